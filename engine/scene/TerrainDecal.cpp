/*
 * Keeps a decal's placement in step with the terrain and turns it into quads for a batch. Until
 * the decal grid is built, the placement setters only store values; afterwards they also dirty the
 * texture tiles under the decal. Drawing reads the stored placement, UV cell and colour.
 */
#include "engine/scene/TerrainDecal.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"

namespace vyke {

cTerrainDecal::~cTerrainDecal() {
  if (mpMaterial && mpResources && mpResources->GetMaterialManager())
    mpResources->GetMaterialManager()->Destroy(mpMaterial);
}

void cTerrainDecal::MarkRectDirty() {
  mpTerrain->InvalidateTexturesInRect(mvPosition - mvSize * 0.5f, mvPosition + mvSize * 0.5f);
}

void cTerrainDecal::SetPosition(const cVector2f& avPos) {
  if (!mpTerrain->IsDecalGridBuilt()) {
    mvPosition = avPos;
    return;
  }
  // Removal comes before the assignment, while the decal still has the position it was filed
  // under, since the grid goes by the bounding square.
  mpTerrain->RemoveDecalFromGrid(this);
  mvPosition = avPos;
  mpTerrain->AddDecalToGrid(this);
  MarkRectDirty();
}

void cTerrainDecal::SetSize(const cVector2f& avSize) {
  if (!mpTerrain->IsDecalGridBuilt()) {
    mvSize = avSize;
    return;
  }
  mpTerrain->RemoveDecalFromGrid(this);
  mvSize = avSize;
  mpTerrain->AddDecalToGrid(this);
  MarkRectDirty();
}

void cTerrainDecal::SetAngle(float afAngle) {
  mfAngle = afAngle;
  // The decal stays in its grid cells: the bounding square depends on position and size, not on
  // the angle.
  if (mpTerrain->IsDecalGridBuilt()) MarkRectDirty();
}

void cTerrainDecal::SetCurrentUVSubDiv(int alIdx) {
  const cVector2l vSubDivs = mpMaterial ? mpMaterial->GetUvSubDivs() : cVector2l(1, 1);
  if (!mpMaterial || (vSubDivs.x <= 1 && vSubDivs.y < 2) || alIdx < 0) {
    mvUVMin = cVector2f(0, 0);
    mvUVMax = cVector2f(1, 1);
    return;
  }
  const int c = std::max(vSubDivs.x, 1);
  const int r = std::max(vSubDivs.y, 1);
  // With 4 by 2 cells, index 6 is column 2, row 1: minimum (0.5, 0.5), maximum (0.75, 1).
  mvUVMin = cVector2f(static_cast<float>(alIdx % c) / static_cast<float>(c),
                      static_cast<float>(alIdx / c) / static_cast<float>(r));
  mvUVMax = mvUVMin + cVector2f(1.0f / static_cast<float>(c), 1.0f / static_cast<float>(r));
}

void cTerrainDecal::GetBoundingSquare(cVector2f& avMin, cVector2f& avSize) const {
  // The diagonal is the widest extent at any rotation: a 3 by 4 decal gets side 5, starting 2.5
  // before its centre.
  const float fSide = std::sqrt(mvSize.x * mvSize.x + mvSize.y * mvSize.y);
  avMin = mvPosition - fSide / 2;
  avSize = cVector2f(fSide, fSide);
}

int cTerrainDecal::AddQuadToBatch(iLowLevelGraphics* apLowLevel, int alFirstIndex, int alColorMode) const {
  const float fCos = std::cos(mfAngle);
  const float fSin = std::sin(mfAngle);
  cColor color;
  switch (alColorMode) {
    case 0:
      color = mColor;
      break;
    case 1:
      // Cosine and sine are moved from -1..1 to 0..1 to fit a colour: angle 0 gives red 1, green
      // 0.5.
      color = cColor((fCos + 1) / 2, (fSin + 1) / 2, 1, mColor.a);
      break;
    case 2:
      color = cColor(1, 1, 1, mColor.a);
      break;
    case 4: {
      const float v = mpTerrain->mfInvDisplacementBound * mfHeightMapScale;
      color = cColor(v, v, v, 1);
      break;
    }
    default:
      color = cColor(0, 0, 0, 1);
      break;
  }
  const cVector2f vOffsets[4] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
  const cVector2f vUVs[4] = {{mvUVMin.x, mvUVMax.y}, {mvUVMin.x, mvUVMin.y}, {mvUVMax.x, mvUVMin.y}, {mvUVMax.x, mvUVMax.y}};
  for (int i = 0; i < 4; ++i) {
    const float fX = vOffsets[i].x * mvSize.x;
    const float fY = vOffsets[i].y * mvSize.y;
    const cVector3f vPos(fX * fCos - fY * fSin + mvPosition.x, fX * fSin + fY * fCos + mvPosition.y, 0);
    apLowLevel->AddVertexToBatchPosColorTex(vPos, color, cVector3f(vUVs[i].x, vUVs[i].y, 0));
    // One index per vertex, in order, so the returned value can serve as the next quad's first
    // index.
    apLowLevel->AddIndexToBatch(alFirstIndex + i);
  }
  return alFirstIndex + 4;
}

}  // namespace vyke
