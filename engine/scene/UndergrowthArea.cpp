#include "engine/scene/UndergrowthArea.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

void cUndergrowthArea_Circle::UpdateBounds() {
  mvBoundsMin = cVector2f(mvCenter.x - mfRadius, mvCenter.y - mfRadius);
  mvBoundsMax = cVector2f(mvCenter.x + mfRadius, mvCenter.y + mfRadius);
}

void cUndergrowthArea_ConvexPoly::SetPoints(const std::vector<cVector2f>& avPoints) {
  mvPoints = avPoints;
  if (mvPoints.empty()) {
    mvBoundsMin = mvBoundsMax = cVector2f(0, 0);
    return;
  }
  mvBoundsMin = mvBoundsMax = mvPoints[0];
  for (const cVector2f& vPoint : mvPoints) {
    mvBoundsMin = cVector2f(std::min(mvBoundsMin.x, vPoint.x), std::min(mvBoundsMin.y, vPoint.y));
    mvBoundsMax = cVector2f(std::max(mvBoundsMax.x, vPoint.x), std::max(mvBoundsMax.y, vPoint.y));
  }
}

cTerrainUndergrowthMaterial* LoadUndergrowthMaterialFromFile(const tString& asFile, cTerrain* apTerrain,
                                                             cResources* apResources) {
  if (apTerrain == nullptr) return nullptr;
  if (cTerrainUndergrowthMaterial* pMaterial = apTerrain->GetUndergrowthMaterial(asFile)) return pMaterial;
  iXmlDocument* pDoc = apResources && !asFile.empty() ? apResources->LoadXmlDocument(asFile) : nullptr;
  if (pDoc == nullptr) {
    Error("Could not create undergrowth material from file %s\n", asFile.c_str());
    return nullptr;
  }
  apResources->DestroyXmlDocument(pDoc);
  return apTerrain->CreateUndergrowthMaterial(asFile);
}

}  // namespace vyke
