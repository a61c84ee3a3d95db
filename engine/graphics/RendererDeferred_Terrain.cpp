// The deferred renderer's terrain work of a frame: the visible patches for the camera, the
// texture tiles they miss queued in the terrain texture caches, and the instanced draw records
// of the patches with their instance entries and uniform blocks.

#include <algorithm>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cTerrain* cRendererDeferred::GetFrameTerrain() const {
  cWorld* pWorld = mpCurrentWorld;
  if (!pWorld || !mpCurrentSettings || !mpCurrentSettings->mbRenderTerrain || !pWorld->GetTerrainActive()) return nullptr;
  return pWorld->GetTerrain();
}

void cRendererDeferred::CullTerrain(bool abOcclusionCulling) {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !mpCurrentFrustum) return;
  pTerrain->UpdateVisiblePatches(mpCurrentFrustum, mpCurrentFrustum, this, abOcclusionCulling);
  pTerrain->SortVisiblePatchesForDrawing();
}

void cRendererDeferred::GenerateTerrainTextures() {
  mvPendingTerrainTiles.clear();
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || pTerrain->GetVisiblePatchNum() == 0) return;
  if (!mpTerrainTextureCaches) mpTerrainTextureCaches = std::make_unique<cTerrainTextureCaches>(mpGraphics);
  mpTerrainTextureCaches->ChooseTiles(pTerrain, mpCurrentSettings->mbIsReflection, false, mvPendingTerrainTiles);
}

void cRendererDeferred::ResetTerrainTextureCacheSlots() {
  if (mpTerrainTextureCaches) mpTerrainTextureCaches->ResetSlots();
}

void cRendererDeferred::DestroyTerrainTextureCaches() {
  mvPendingTerrainTiles.clear();
  mpTerrainTextureCaches.reset();
}

void cRendererDeferred::BuildTerrainDrawBatches() {
  mvTerrainDrawRecords.clear();
  mvTerrainFoggedDrawRecords.clear();
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || pTerrain->GetVisiblePatchNum() == 0 || !mpCurrentFrustum) return;
  pTerrain->SortVisiblePatchesForDrawing();
  SplitTerrainPatchRuns(pTerrain, mvTerrainRuns);
  int lCovered = 0;
  for (const cTerrainPatchRun& run : mvTerrainRuns) lCovered += run.mlCount;
  if (lCovered == 0) return;

  const bool bTextureArray = mpTerrainTextureCaches && mpTerrainTextureCaches->GetTextureArrayMode();
  const int k = GetTerrainPatchInstanceEntryNum(false, bTextureArray, false);
  // The frame's instance array is shared; patches beyond what is left of it are not drawn.
  const uint64_t lLeft = kInstanceDataElements - std::min<uint64_t>(GetInstanceDataCount(), kInstanceDataElements);
  const int lFitting = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(lCovered), lLeft / static_cast<uint64_t>(k)));
  if (lFitting < lCovered)
    Warning("Terrain has run out of instance data: %d of %d patches are drawn\n", lFitting, lCovered);
  if (lFitting == 0) return;
  uint32_t lStart = 0;
  float* pEntries = AllocateInstanceData(static_cast<uint64_t>(lFitting) * static_cast<uint64_t>(k), lStart);
  if (!pEntries) return;

  unsigned char vBlock[kTerrainUniformBlockSize] = {};
  cTerrainUniformFrame frame;
  frame.mfCameraFarPlane = mpCurrentFrustum->GetFarPlane();
  frame.mfCameraFov = mpCurrentFrustum->GetFOV();
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  frame.mfScreenHeight = pLowLevel ? pLowLevel->GetScreenSizeFloat().y : 0.0f;
  frame.mfBorderDiv = mpTerrainTextureCaches ? mpTerrainTextureCaches->GetBorderDiv() : 128.0f;
  FillTerrainUniformBlock(vBlock, pTerrain, mpCurrentFrustum, mpCurrentFrustum->GetOrigin(), frame);

  int lPatch = 0;
  for (const cTerrainPatchRun& run : mvTerrainRuns) {
    const int lCount = std::min(run.mlCount, lFitting - lPatch);
    if (lCount <= 0) break;
    cTerrainDrawRecord record;
    record.mIndexRange = run.mIndexRange;
    record.mlInstanceNum = lCount;
    record.mlFirstEntry = static_cast<int>(lStart) + lPatch * k;
    for (int i = 0; i < lCount; ++i, ++lPatch)
      FillTerrainPatchInstance(pTerrain->GetVisiblePatch(run.mlFirst + i), pEntries + static_cast<size_t>(lPatch * k) * 4,
                               false, bTextureArray, false, static_cast<float>(cTerrainTextureCaches::kArraySide));
    if (iGpuBufferObject* pBuffer = GetSettingsUniformBuffer(true)) {
      const int64_t lOffset = pBuffer->ReserveRange(kTerrainUniformBlockSize);
      if (lOffset >= 0) {
        record.mpUniformBuffer = pBuffer;
        record.mlUniformOffset = static_cast<int>(lOffset);
        record.mlUniformSize = kTerrainUniformBlockSize;
        pBuffer->WriteToStaging(vBlock, record.mlUniformOffset, kTerrainUniformBlockSize);
      }
    }
    (run.mbInFog ? mvTerrainFoggedDrawRecords : mvTerrainDrawRecords).push_back(record);
  }
}

}  // namespace vyke
