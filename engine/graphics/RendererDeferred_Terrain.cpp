// The deferred renderer's terrain work of a frame: the visible patches for the camera, the
// texture tiles they miss queued in the terrain texture caches, and the instanced draw records
// of the patches with their instance entries and uniform blocks.

#include <algorithm>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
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

namespace {
// The clear colour of each tile kind when the terrain has no blend layer.
const cColor kTerrainTileEmptyColors[cTerrainTextureCaches::kTileKindNum] = {
    cColor(1, 1, 1, 1), cColor(0.5f, 0.5f, 1, 1), cColor(0, 0, 0, 0), cColor(0, 0, 0, 0), cColor(0, 0, 0, 0)};
constexpr int kTerrainTextureSizeMipVar = 23;
}  // namespace

void cRendererDeferred::LoadTerrainPrograms() {
  if (!mpGraphics) return;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpTerrainCompressionProgram = mpGraphics->CreateGpuProgramFromShaders(
      "DXT YCoCg Compression Shader", "deferred_base_vtx.vksl", "texture_dxt_compression.vksl", &vars);
  vars.Add("UseNMap");
  mpTerrainNMapCompressionProgram = mpGraphics->CreateGpuProgramFromShaders(
      "DXT YCoCg Compression Shader", "deferred_base_vtx.vksl", "texture_dxt_compression.vksl", &vars);
  for (iGpuProgram* pProgram : {mpTerrainCompressionProgram, mpTerrainNMapCompressionProgram}) {
    if (!pProgram) continue;
    pProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
    pProgram->GetVariableAsId("avTextureSizeMip", kTerrainTextureSizeMipVar);
  }
  mpTerrainCompressionQuad = CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(0, 0, 0), cVector2f(1, 1),
                                                    cVector2f(0, 0), cVector2f(1, 1), true);
}

void cRendererDeferred::DestroyTerrainPrograms() {
  DestroyTerrainTextureCaches();
  if (mpGraphics) {
    if (mpTerrainCompressionProgram) mpGraphics->DestroyGpuProgram(mpTerrainCompressionProgram);
    if (mpTerrainNMapCompressionProgram) mpGraphics->DestroyGpuProgram(mpTerrainNMapCompressionProgram);
  }
  mpTerrainCompressionProgram = nullptr;
  mpTerrainNMapCompressionProgram = nullptr;
  delete mpTerrainCompressionQuad;
  mpTerrainCompressionQuad = nullptr;
}

void cRendererDeferred::DrawPendingTerrainCacheTiles() {
  if (mvPendingTerrainTiles.empty() || !mpTerrainTextureCaches) return;
  SetVertexBuffer(nullptr);
  SetBlendMode(eMaterialBlendMode_None);
  SetDepthWriteActive(false);
  SetDepthTestActive(false);
  SetStencilActive(false);
  SetChannelMode(eMaterialChannelMode_RGB, -1);
  for (const cTerrainCacheTileRequest& tile : mvPendingTerrainTiles) DrawTerrainCacheTile(tile.mpSlot, tile.mpNode, tile.mlKind);
  SetFrustumProjection();
  SetFrameBuffer(mpFrameBufferGBuffer[GetRenderKind()], true, true);
  SetVertexBuffer(nullptr);
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
}

void cRendererDeferred::DrawTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, cTerrainTextureNode* apNode, int alKind) {
  if (!apSlot || !apSlot->mpCache || !apNode) return;
  cTerrainTextureCache* pCache = apSlot->mpCache;
  SetFrameBuffer(pCache->mpFrameBuffer, false, false);
  RenderTerrainCacheTileContent(GetFrameTerrain(), apNode, alKind);
  SetFrameBuffer(nullptr, false, false);
  CompressTerrainCacheTile(apSlot, alKind);
}

void cRendererDeferred::CompressTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, int alKind) {
  cTerrainTextureCache* pCache = apSlot->mpCache;
  // log2(512 / (size / 4)): 0 for 2048 tiles, 4 for 128 tiles.
  int lLevel = 0;
  while (lLevel < 4 && (512 >> lLevel) > pCache->mlSize / 4) ++lLevel;
  const std::vector<iFrameBuffer*>& vBuffers = mpTerrainTextureCaches->GetCompressionBuffers();
  const std::vector<iTexture*>& vTextures = mpTerrainTextureCaches->GetCompressionTextures();
  iGpuProgram* pProgram = alKind == 1 ? mpTerrainNMapCompressionProgram : mpTerrainCompressionProgram;
  if (!pProgram || static_cast<size_t>(lLevel) >= vBuffers.size() || !vBuffers[lLevel] || !vTextures[lLevel]) return;
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
  SetGpuProgram(pProgram);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetModelMatrix(nullptr);
  SetTexture(0, pCache->mpRenderTexture);
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, pProgram);
  SetVertexBuffer(mpTerrainCompressionQuad);
  const float fSize = static_cast<float>(cTerrainTextureCaches::kArraySide >> lLevel);
  pProgram->SetVec3f(kTerrainTextureSizeMipVar, fSize, fSize, 0);
  SetFrameBuffer(vBuffers[lLevel], false, false);
  DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  SetFrameBuffer(nullptr, false, false);

  if (iGpuBufferObject* pCopy = mpTerrainTextureCaches->GetCopyBuffer()) {
    iTexture* pSource = vTextures[lLevel];
    if (mpTerrainTextureCaches->GetTextureArrayMode()) {
      if (iTexture* pArray = mpTerrainTextureCaches->GetTextureArray())
        pCopy->CopyTexturesThroughBuffer(&pSource, 1, pArray, cVector3l(apSlot->mlX, apSlot->mlY, apSlot->mlLayer),
                                         cVector3l(pCache->mlSize, pCache->mlSize, 1));
    } else if (apSlot->mpTexture) {
      pCopy->CopyTexturesThroughBuffer(&pSource, 1, apSlot->mpTexture, cVector3l(0, 0, 0), apSlot->mpTexture->GetSize());
    }
  }
  SetTexture(0, nullptr);
}

void cRendererDeferred::RenderTerrainCacheTileContent(cTerrain* apTerrain, cTerrainTextureNode* apNode, int alKind) {
  SetVertexBuffer(nullptr);
  if (!apTerrain || !apNode || alKind < 0 || alKind >= cTerrainTextureCaches::kTileKindNum) return;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (apTerrain->GetBlendLayerNum() == 0 && pLowLevel) {
    pLowLevel->SetClearColor(kTerrainTileEmptyColors[alKind]);
    ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
    pLowLevel->SetClearColor(mpCurrentSettings ? mpCurrentSettings->mClearColor : cColor(0, 0, 0, 0));
  }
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
