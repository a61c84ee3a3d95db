// GUI sets shown in the world: each frame decides per GUI-set entity whether its GUI lives in a
// cell of the shared 4 x 4 cache texture (redrawn only when it lost its cell) or is drawn into
// the corner of the direct texture at a resolution following its size on screen; the cells that
// need it are redrawn together with one frame-buffer switch before the world reflection and the
// translucent objects read the cache.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/GuiSetEntity.h"

namespace vyke {

namespace {

constexpr int kCellsPerRow = 4;
// The GUI's viewport starts this many pixels inside its cell on both axes. SetCacheSlotRect is
// given the same border, so the rectangle an entity samples and the place its GUI is drawn have to
// change together.
constexpr int kCellBorder = 8;

// Cells run left to right, then row by row: index 6 with 256-pixel cells is column 6 % 4 = 2 and
// row 6 / 4 = 1, so (512, 256). The second modulo wraps an index past the last cell back to the
// first row instead of leaving the texture.
cVector2l CellPosition(int alIndex, int alCellSize) {
  return cVector2l(alCellSize * (alIndex % kCellsPerRow), alCellSize * ((alIndex / kCellsPerRow) % kCellsPerRow));
}

}  // namespace

void cRendererDeferred::UpdateSpatialGuiEntities() {
  if (mpCurrentRenderList == nullptr) return;
  const int f = GetRenderFrameCount();
  for (iRenderable* pRenderable : mpCurrentRenderList->mvGuiSets) {
    auto* pEntity = static_cast<cGuiSetEntity*>(pRenderable);
    // The stamp keeps an entity from being decided twice in a frame, which would clear its
    // refreshed flag before the redraw has read it. An entity that returns early is not stamped
    // and is simply tested again.
    if (pEntity->GetFrameStamp() != f) UpdateSpatialGuiEntity(pEntity);
  }
}

// Picks the pixel size for a GUI that covers alGuiUnits on screen. With scale 1 and 256-pixel
// cells, 271 units still fit (255 < 256) and 272 do not. Beyond that the size is one and a half
// times the units, raised to the next even number and capped at the base size: 300 gives 450, then
// 452, and 301 gives 451, then 452 as well.
int cRendererDeferred::GetSpatialGuiResolution(int alGuiUnits, bool& abFitsCell) {
  abFitsCell = (alGuiUnits - 16) * mlSpatialGuiScale < mlSpatialGuiCellSize;
  if (abFitsCell) return mlSpatialGuiCellSize;
  const int v = (3 * alGuiUnits) / 2;
  return std::min(mlSpatialGuiBaseSize, v + 2 - (v % 2));
}

void cRendererDeferred::UpdateSpatialGuiEntity(cGuiSetEntity* apEntity) {
  // Cleared ahead of the tests, so that an entity which is inactive or has lost its GUI set is not
  // collected for a redraw on the strength of an older frame's flag.
  apEntity->SetImageRefreshed(false);
  if (!apEntity->IsActive() || !apEntity->HasGuiSet() || mpCurrentFrustum == nullptr) return;
  const int f = GetRenderFrameCount();
  apEntity->SetFrameStamp(f);
  const int s = mlSpatialGuiScale;

  // Its size on screen, in units of the GUI's reference resolution.
  cRect2l rect;
  const cVector2l vViewport = GetRenderTargetSize();
  // The viewport is divided by the GUI scale here, and the scale is multiplied back in when the
  // resolution is compared with a cell and when the region is drawn.
  cMath::GetClipRectFromBV(rect, *apEntity->GetRenderBV(), *mpCurrentFrustum,
                           cVector2l(vViewport.x / s, vViewport.y / s), mfTanHalfFov);
  const cVector2f& vVirtual = apEntity->GetRenderSource()->GetVirtualSize();
  // Scales the rectangle from the GUI's own virtual width to a reference of 1024: 200 pixels
  // showing a GUI 512 units wide count as 400. A virtual size of zero or less would break the
  // division, so the plain pixel size stands in for it.
  const int lW = vVirtual.x > 0 ? static_cast<int>(1024.0f * static_cast<float>(rect.w) / vVirtual.x) : rect.w;
  const int lH = vVirtual.y > 0 ? static_cast<int>(1024.0f * static_cast<float>(rect.h) / vVirtual.y) : rect.h;
  const int m = std::max(lW, lH);

  bool bFits = false;
  const int t = GetSpatialGuiResolution(m, bFits);

  cBoundingVolume* pBV = apEntity->GetBoundingVolume();
  const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
  const float d2 = GetPointToBoxDistanceSqr(mvCameraPos, vMin, vMax);
  float vExtent[3] = {vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z};
  // After sorting, the mean of the two largest extents stands for the size of the box, so the
  // thickness of a flat screen does not count: 0.1 x 1 x 2 gives 1.5.
  std::sort(vExtent, vExtent + 3);
  const float a = (vExtent[1] + vExtent[2]) * 0.5f;
  const float H = apEntity->GetRangeFactor();
  // Compares squares, which spares a square root. With a = 1.5, mfTanHalfFov = 0.5 and a range
  // factor of 0.25, 0.5625 >= 0.0625 * d2 holds up to d2 = 9, a distance of 3. A negative factor
  // makes the entity count as large at any distance.
  const bool bLarge = H < 0 || (a * mfTanHalfFov) * (a * mfTanHalfFov) >= H * H * d2;

  // Writing -1 makes the cell older than any used one, so the search below takes it first. The
  // slot index is checked against the array before the write, and the entity forgets its slot in
  // either case.
  auto giveBackCell = [&]() {
    const int lCell = apEntity->GetCacheSlot();
    if (lCell < 0) return;
    if (lCell < static_cast<int>(mvSpatialGuiCellFrames.size())) mvSpatialGuiCellFrames[static_cast<size_t>(lCell)] = -1;
    apEntity->SetCacheSlot(-1);
  };
  auto finish = [&](bool abUsesCache) {
    apEntity->SetImageRefreshed(true);
    apEntity->SetDrawnByCache(abUsesCache);
  };

  if (bLarge && !bFits) {
    giveBackCell();
    apEntity->SetCacheResolution(t);
    finish(false);
    return;
  }

  const int lCell = apEntity->GetCacheSlot();
  // A cell is still the entity's own when its frame equals the entity's stamp. If the entity last
  // used cell 5 in frame 90 and another took it in frame 100, 100 differs from 90 and the image is
  // gone. A large entity never counts as holding its cell, so it is redrawn.
  const bool k = lCell >= 0 && lCell < static_cast<int>(mvSpatialGuiCellFrames.size()) &&
                 mvSpatialGuiCellFrames[static_cast<size_t>(lCell)] == apEntity->GetCacheStamp() && !bLarge;
  if (apEntity->GetCacheDelay() <= 0) {
    if (k) {
      mvSpatialGuiCellFrames[static_cast<size_t>(lCell)] = f;
      apEntity->SetCacheStamp(f);
      // The image in the cell is still good: both stamps move on together and the refreshed flag
      // stays false, so nothing is redrawn.
      return;
    }
  } else {
    // k was computed before this call and has to be, since giving the cell back overwrites the
    // frame it compares. A GUI that still held its cell goes to the direct texture; one that had
    // lost it goes on to take a new cell.
    giveBackCell();
    if (k) {
      apEntity->SetCacheResolution(t);
      finish(false);
      return;
    }
  }

  // The least recently used cell; a free one carries -1 and comes first.
  int lBest = 0;
  for (int i = 1; i < static_cast<int>(mvSpatialGuiCellFrames.size()); ++i)
    if (mvSpatialGuiCellFrames[static_cast<size_t>(i)] < mvSpatialGuiCellFrames[static_cast<size_t>(lBest)]) lBest = i;
  const cVector2l vPos = CellPosition(lBest, mlSpatialGuiCellSize);
  apEntity->SetCacheSlotRect(vPos.x, vPos.y, kCellBorder, mlSpatialGuiCellSize, mlSpatialGuiCacheSize);
  apEntity->SetCacheSlot(lBest);
  apEntity->SetCacheStamp(f);
  // The cell and the entity get the same frame number, which is what the ownership test compares
  // the next time.
  mvSpatialGuiCellFrames[static_cast<size_t>(lBest)] = f;
  finish(true);
}

// Draws one entity's GUI into its cell or into the direct texture and returns that texture. With
// abRestoreState the method binds the target itself and puts the renderer's state back; without it
// the caller must have bound the cache frame buffer and must restore the state, as
// RenderSpatialGuiCacheCells does for a whole batch.
iTexture* cRendererDeferred::RenderSpatialGuiTexture(cGuiSetEntity* apEntity, bool abRestoreState) {
  if (apEntity == nullptr || !apEntity->IsActive() || !apEntity->HasGuiSet()) return nullptr;
  iGuiSetRenderSource* pSet = apEntity->GetRenderSource();
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  const bool bCache = apEntity->GetDrawnByCache();
  iTexture* pResult = bCache ? mpSpatialGuiCacheTexture : mpSpatialGuiTexture;
  if (pLowLevel == nullptr) return pResult;

  // Read before the target is switched, as these are the values the restore at the end hands back.
  iFrameBuffer* pOldBuffer = pLowLevel->GetCurrentFrameBuffer();
  const cVector2l vOldPos = pLowLevel->GetFrameBufferViewportPosition();
  const cVector2l vOldSize = pLowLevel->GetFrameBufferViewportSize();

  if (abRestoreState) {
    pLowLevel->SetCurrentFrameBuffer(bCache ? mpSpatialGuiCacheFrameBuffer : mpSpatialGuiFrameBuffer);
    // A target made since the last draw starts cleared once.
    iFrameBuffer* pTarget = bCache ? mpSpatialGuiCacheFrameBuffer : mpSpatialGuiFrameBuffer;
    if (pTarget != mpSpatialGuiClearedFrameBuffer[bCache ? 1 : 0]) {
      mpSpatialGuiClearedFrameBuffer[bCache ? 1 : 0] = pTarget;
      pLowLevel->SetScissorActive(false);
      pLowLevel->SetClearColor(cColor(0, 0, 0, 1));
      pLowLevel->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    }
    SetTextureRange(nullptr, 0);
    SetVertexBuffer(nullptr);
    SetGpuProgram(nullptr);
    SetChannelMode(eMaterialChannelMode_RGBA);
  }

  cVector2l vScissorPos(0, 0), vOrigin(0, 0);
  int c = 0;
  float fScale = 1;
  if (bCache) {
    apEntity->SetImageRefreshed(false);
    c = mlSpatialGuiCellSize;
    vScissorPos = CellPosition(apEntity->GetCacheSlot(), c);
    vOrigin = cVector2l(vScissorPos.x + kCellBorder, vScissorPos.y + kCellBorder);
  } else {
    c = mlSpatialGuiScale * apEntity->GetCacheResolution();
    fScale = static_cast<float>(mlSpatialGuiScale);
  }
  const cVector2f& vVirtual = pSet->GetVirtualSize();
  const float fC = static_cast<float>(c);
  // Rounds to the nearest pixel, adds one and stays within the region: with c = 512, a GUI of 1024
  // x 768 gets min(512, 513) = 512 by min(512, 385) = 385.
  const cVector2l vSize(std::min(c, static_cast<int>(std::floor(fC * vVirtual.x / 1024.0f + 0.5f)) + 1),
                        std::min(c, static_cast<int>(std::floor(fC * vVirtual.y / 1024.0f + 0.5f)) + 1));

  // Only the region is cleared, then the pass's own scissor comes back. The clear writes alpha
  // too: the GUI before it in a batch left the channels at RGB, and a cell whose alpha kept an
  // older value would show through its quad as that, not as its set's clear colour.
  SetChannelMode(eMaterialChannelMode_RGBA);
  pLowLevel->SetScissorRect(vScissorPos, cVector2l(c, c));
  pLowLevel->SetScissorActive(true);
  pLowLevel->SetClearColor(pSet->GetRenderClearColor());
  pLowLevel->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  pLowLevel->SetScissorActive(GetScissorActive());
  if (GetScissorActive()) pLowLevel->SetScissorRect(GetScissorPos(), GetScissorSize());

  pLowLevel->SetFrameBufferViewport(vOrigin, vSize);

  pSet->SetRenderToTexture(true);
  pSet->SetTexturePixelMapping(cVector2f(static_cast<float>(vOrigin.x), static_cast<float>(vOrigin.y)),
                               cVector2f(static_cast<float>(vSize.x), static_cast<float>(vSize.y)), fScale);
  // From here the GUI writes colour only, so its blending leaves the alpha that the clear has just
  // laid down.
  SetChannelMode(eMaterialChannelMode_RGB);
  if (iImmediateGuiSource* pImGui = apEntity->GetImmediateGui()) pImGui->DrawAll();
  pSet->DrawAll(mfCurrentFrameTime);
  pSet->Render(nullptr);
  pSet->SetRenderToTexture(false);

  if (mpCurrentSettings && mpCurrentSettings->mbLog)
    Log("  Generating spatial gui texture for GuiSet: '%s'\n", pSet->GetName().c_str());

  if (abRestoreState) {
    SetTextureRange(nullptr, 0);
    SetVertexBuffer(nullptr);
    for (int i = 0; i < kMaxUniformBuffers; ++i) SetUniformBuffer(i, nullptr, 0, 0);
    // Inside a material pass the program set for this entity has been replaced by the GUI's, so it
    // is chosen again; the LastEnum mode means there is none to bring back.
    if (mlCurrentMaterialMode != eMaterialRenderMode_LastEnum)
      SetProgramForRenderable(static_cast<eMaterialRenderMode>(mlCurrentMaterialMode), apEntity);
    pLowLevel->SetMatrix(eMatrix_Projection, GetProjectionMatrixForRender());
    pLowLevel->SetCurrentFrameBuffer(pOldBuffer, vOldPos, vOldSize);
    ReapplyCachedState(true);
  }
  return pResult;
}

// Needs a current render list and must follow UpdateSpatialGuiEntities, whose flags choose the
// cells. The entities are gathered first, so a frame with nothing to redraw returns without
// touching the frame buffer or any state.
void cRendererDeferred::RenderSpatialGuiCacheCells() {
  std::vector<cGuiSetEntity*>& vCells = mvSpatialGuiRedraws;
  vCells.clear();
  for (iRenderable* pRenderable : mpCurrentRenderList->mvGuiSets) {
    auto* pEntity = static_cast<cGuiSetEntity*>(pRenderable);
    if (pEntity->IsActive() && pEntity->HasGuiSet() && pEntity->GetDrawnByCache() && pEntity->GetImageRefreshed() &&
        IsPlaneFacingCamera(pEntity, mpCurrentFrustum))
      vCells.push_back(pEntity);
  }
  if (vCells.empty() || mpSpatialGuiCacheFrameBuffer == nullptr) return;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return;
  pLowLevel->SetCurrentFrameBuffer(mpSpatialGuiCacheFrameBuffer);
  SetTextureRange(nullptr, 0);
  SetVertexBuffer(nullptr);
  SetGpuProgram(nullptr);
  SetChannelMode(eMaterialChannelMode_RGBA);
  for (cGuiSetEntity* pEntity : vCells) RenderSpatialGuiTexture(pEntity, false);
  SetTextureRange(nullptr, 0);
  SetVertexBuffer(nullptr);
  for (int i = 0; i < kMaxUniformBuffers; ++i) SetUniformBuffer(i, nullptr, 0, 0);
  ReapplyCachedState(false);
  // The cells were drawn with no restore of their own, so the accumulation buffer is bound once
  // here for the passes that follow.
  SetAccumulationFrameBuffer();
}

}  // namespace vyke
