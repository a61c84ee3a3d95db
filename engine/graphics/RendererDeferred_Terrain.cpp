// The deferred renderer's terrain work of a frame: the visible patches for the camera, the
// texture tiles they miss queued in the terrain texture caches, and the instanced draw records
// of the patches with their instance entries and uniform blocks.

#include <algorithm>
#include <cstring>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/TerrainTileDecals.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/TerrainQuadTreeNode.h"
#include "engine/system/Math.h"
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
// The bytes of the terrain block the batch leaves to each run: its first entry and entries per patch.
constexpr int kTerrainRunArgumentsOffset = 400;
// G-buffer program flags.
constexpr uint32_t kTerrainFlag_UseVertexNormalMapping = 1;
constexpr uint32_t kTerrainFlag_UseMipMap = 2;
constexpr uint32_t kTerrainFlag_UseWallMapping = 4;
constexpr uint32_t kTerrainFlag_UseTextureArray = 8;
constexpr uint32_t kTerrainFlag_UseTextureBuffer = 16;
// The "TerrainTexture" variables, by id.
constexpr int kTerrainTextureCoordScaleVar = 9;
constexpr int kTerrainBaseTextureCoordScaleVar = 10;
constexpr int kTerrainOneMinusFadeStartVar = 11;
constexpr int kTerrainBaseDetailAmountVar = 20;
constexpr int kTerrainDetailAmountVar = 21;
constexpr int kTerrainModelViewProjectionVar = 25;
constexpr int kTerrainMulVar = 31;
constexpr int kTerrainBaseMulVar = 32;
// "TerrainTexture" flags.
constexpr uint32_t kTerrainTextureFlag_UseBaseTexture = 1;
constexpr uint32_t kTerrainTextureFlag_ContainsNormalMaps = 2;
constexpr uint32_t kTerrainTextureFlag_UseDetailAmount = 4;
constexpr uint32_t kTerrainTextureFlag_UseBump = 8;
// The material texture unit of each kind; the detail amounts use the diffuse unit for decals.
const eMaterialTexture kTerrainKindTextures[cTerrainTextureCaches::kTileKindNum] = {
    eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular, eMaterialTexture_Diffuse,
    eMaterialTexture_Height};
// The renderer's default texture standing in for a missing material texture of each kind:
// black, the flat normal, black, (unused), white.
constexpr int kTerrainKindDefaultTextures[cTerrainTextureCaches::kTileKindNum] = {0, 3, 0, 0, 1};
// The element mask of the decal batch: position, colour and texture coordinates.
constexpr int kTerrainDecalBatchElements = (1 << eVertexBufferElement_Position) | (1 << eVertexBufferElement_Color0) |
                                           (1 << eVertexBufferElement_TexCoord0);
}  // namespace

void cRendererDeferred::LoadTerrainPrograms() {
  if (!mpGraphics) return;
  mpTerrainProgramManager = std::make_unique<ProgramComboManager>("Terrain", mpGraphics, mpResources, 4);
  {
    static const cProgramComboFlag kFlags[] = {
        {"UseVertexNormalMapping", eProgramComboStage_Vertex | eProgramComboStage_Fragment | eProgramComboStage_Tessellation, 0},
        {"UseMipMap", eProgramComboStage_Vertex, 0},
        {"UseWallMapping", eProgramComboStage_Fragment, 0},
        {"UseTextureArray", eProgramComboStage_Vertex | eProgramComboStage_Fragment | eProgramComboStage_Tessellation, 0},
        {"UseTextureBuffer", eProgramComboStage_Vertex | eProgramComboStage_Fragment | eProgramComboStage_Tessellation, 0},
        {"UseCheapMaterial", eProgramComboStage_Vertex | eProgramComboStage_Fragment, 0}};
    cPrepParserVarContainer defines;
    for (const char* sDefine : {"UseLinearDepth", "TerrainDetailMaps", "UsePositionScale", "MaterialType_Terrain", "UseUv"})
      defines.Add(sDefine);
    mpTerrainProgramManager->SetupProgramSet(0, "TerrainGBuffer", "deferred_terrain_vtx.vksl",
                                             "deferred_terrain_gbuffer_frag.vksl", kFlags, 6, &defines);
    mpTerrainProgramManager->AddUniformBlock("cTerrainVertexArguments", 0, 0);
  }
  mpTerrainTextureProgramManager = std::make_unique<ProgramComboManager>("TerrainTexture", mpGraphics, mpResources, 1);
  {
    static const cProgramComboFlag kFlags[] = {{"UseBaseTexture", eProgramComboStage_Fragment, 0},
                                               {"ContainsNormalMaps", eProgramComboStage_Fragment, 0},
                                               {"UseDetailAmount", eProgramComboStage_Fragment, 0},
                                               {"UseBump", eProgramComboStage_Fragment, 0}};
    cPrepParserVarContainer defines;
    defines.Add("UseUv");
    mpTerrainTextureProgramManager->SetupProgramSet(0, "TerrainTexture", "cache_terrain_vtx.vksl",
                                                    "cache_terrain_diffuse_frag.vksl", kFlags, 4, &defines);
    const std::pair<const char*, int> kVariables[] = {
        {"avTextureCoordScale", kTerrainTextureCoordScaleVar},   {"afBaseTextureCoordScale", kTerrainBaseTextureCoordScaleVar},
        {"avOneMinusFadeStart", kTerrainOneMinusFadeStartVar},   {"avBaseDetailTextureAmount", kTerrainBaseDetailAmountVar},
        {"avDetailTextureAmount", kTerrainDetailAmountVar},      {"a_mtxModelViewProjection", kTerrainModelViewProjectionVar},
        {"avMul", kTerrainMulVar},                               {"afBaseMul", kTerrainBaseMulVar}};
    for (const auto& var : kVariables) mpTerrainTextureProgramManager->AddVariable(var.first, var.second, 0);
  }
  {
    cPrepParserVarContainer defines;
    defines.Add("UseUv");
    defines.Add("UseColor");
    const char* kDecalShaders[cTerrainTextureCaches::kTileKindNum] = {
        "cache_terrain_decal_diffuse_frag.vksl", "cache_terrain_decal_nmap_frag.vksl",
        "cache_terrain_decal_diffuse_frag.vksl", "cache_terrain_decal_detail_frag.vksl",
        "cache_terrain_decal_bump_frag.vksl"};
    for (int lKind = 0; lKind < cTerrainTextureCaches::kTileKindNum; ++lKind) {
      // Specular tiles share the diffuse decal program.
      if (lKind == 2) continue;
      iGpuProgram* pProgram = mpTerrainTextureProgramManager->CreateProgramFromShaders(
          lKind == 1 ? "TerrainTextureDecalNMap" : "TerrainTextureDecalDiffuse", "cache_terrain_vtx.vksl",
          kDecalShaders[lKind], &defines, true);
      if (pProgram) {
        pProgram->GetVariableAsId("a_mtxModelViewProjection", kTerrainModelViewProjectionVar);
        if (lKind == 3) pProgram->GetVariableAsId("avDetailTextureAmount", kTerrainDetailAmountVar);
      }
      mvTerrainDecalPrograms[lKind] = pProgram;
    }
    mvTerrainDecalPrograms[2] = mvTerrainDecalPrograms[0];
  }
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
  // The managers delete every program they made, the decal programs too.
  mpTerrainProgramManager.reset();
  mpTerrainTextureProgramManager.reset();
  mvTerrainDecalPrograms.fill(nullptr);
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
  if (!pLowLevel) return;

  // The node plus a border: world x along the columns, world z along the rows, reversed.
  const float fBorderDiv = mpTerrainTextureCaches ? mpTerrainTextureCaches->GetBorderDiv() : 128.0f;
  const cVector3f vMin = apNode->mvMin;
  const cVector3f vMax = apNode->mvMax;
  const float fBorder = (vMax.x - vMin.x) / fBorderDiv;
  const cVector3f vProjMin(vMin.x - fBorder, vMax.z + fBorder, -10);
  const cVector3f vProjMax(vMax.x + fBorder, vMin.z - fBorder, 10);
  SetOrthoProjectionMinMax(vProjMin, vProjMax);
  const cMatrixf mtxProjection = cMath::MatrixOrthographicProjection(vProjMin, vProjMax);
  const cVector3f vQuadPos(vMin.x - fBorder, vMin.z - fBorder, 0);
  const cVector2f vQuadSize(vMax.x - vMin.x + 2 * fBorder, vMax.z - vMin.z + 2 * fBorder);
  const float fTexMargin = apNode->mfRelSize / fBorderDiv;
  const cVector2f vUvMin(apNode->mfRelPosX - fTexMargin, apNode->mfRelPosZ - fTexMargin);
  const cVector2f vUvMax(apNode->mfRelPosX + apNode->mfRelSize + fTexMargin,
                         apNode->mfRelPosZ + apNode->mfRelSize + fTexMargin);
  auto drawQuad = [&]() { DrawQuad(vQuadPos, vQuadSize, vUvMin, vUvMax, false, cColor(1, 1, 1, 1)); };

  const float fWorldWidth = static_cast<float>(apTerrain->GetHeightMapSize()) * apTerrain->GetUnitSize();
  const float fInvBound = apTerrain->mfInvDisplacementBound;
  const eMaterialTexture kindTexture = kTerrainKindTextures[alKind];
  auto kindTextureOf = [&](cMaterial* apMaterial) {
    iTexture* pTexture = apMaterial ? apMaterial->GetTexture(kindTexture) : nullptr;
    return pTexture ? pTexture : GetDefaultTexture(kTerrainKindDefaultTextures[alKind]);
  };

  for (int j = 0; j < apTerrain->GetBlendLayerNum(); ++j) {
    cTerrainBlendLayer* pLayer = apTerrain->GetBlendLayer(j);
    uint32_t lFlags = alKind == 1 ? kTerrainTextureFlag_ContainsNormalMaps
                      : alKind == 3 ? kTerrainTextureFlag_UseDetailAmount
                      : alKind == 4 ? kTerrainTextureFlag_UseBump
                                    : 0u;
    if (j == 0) lFlags |= kTerrainTextureFlag_UseBaseTexture;
    SetBlendMode(j == 0 ? eMaterialBlendMode_None : eMaterialBlendMode_Alpha);
    iGpuProgram* pProgram =
        mpTerrainTextureProgramManager ? mpTerrainTextureProgramManager->GenerateProgram(0, lFlags) : nullptr;
    SetGpuProgram(pProgram);
    if (pProgram) {
      float vScale[4], vFade[4], vMul[4], vDetail[12];
      for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i) {
        const cTerrainMaterialSettings& settings = pLayer->mvSettings[static_cast<size_t>(i)];
        vScale[i] = fWorldWidth * settings.mfTileAmount;
        vFade[i] = 1 - settings.mfStartFadeValue;
        vMul[i] = fInvBound * settings.mfHeightMapScale;
        vDetail[i * 3 + 0] = settings.mvDetailTextureAmount.x;
        vDetail[i * 3 + 1] = settings.mvDetailTextureAmount.y;
        vDetail[i * 3 + 2] = settings.mvDetailTextureAmount.z;
      }
      pProgram->SetVec4f(kTerrainTextureCoordScaleVar, vScale[0], vScale[1], vScale[2], vScale[3]);
      pProgram->SetVec4f(kTerrainOneMinusFadeStartVar, vFade[0], vFade[1], vFade[2], vFade[3]);
      if (alKind == 3) pProgram->SetVec3fArray(kTerrainDetailAmountVar, vDetail, 4);
      if (alKind == 4) {
        pProgram->SetVec4f(kTerrainMulVar, vMul[0], vMul[1], vMul[2], vMul[3]);
        if (j == 0) pProgram->SetFloat(kTerrainBaseMulVar, fInvBound * apTerrain->mBaseMaterialSettings.mfHeightMapScale);
      }
      pProgram->SetMatrixf(kTerrainModelViewProjectionVar, mtxProjection);
    }
    SetTexture(0, pLayer->mpWeightTexture);
    for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i) {
      cMaterial* pMaterial = pLayer->mvMaterials[static_cast<size_t>(i)];
      if (!pMaterial) continue;
      if (alKind != 3) SetTexture(static_cast<unsigned>(1 + i), kindTextureOf(pMaterial));
      iTexture* pAlpha = pMaterial->GetTexture(eMaterialTexture_Alpha);
      SetTexture(static_cast<unsigned>(6 + i), pAlpha ? pAlpha : GetDefaultTexture(1));
    }
    if (j == 0) {
      if (alKind != 3) SetTexture(5, kindTextureOf(apTerrain->mpBaseMaterial));
      if (pProgram) {
        const cTerrainMaterialSettings& base = apTerrain->mBaseMaterialSettings;
        pProgram->SetFloat(kTerrainBaseTextureCoordScaleVar, fWorldWidth * base.mfTileAmount);
        pProgram->SetVec3f(kTerrainBaseDetailAmountVar, base.mvDetailTextureAmount.x, base.mvDetailTextureAmount.y,
                           base.mvDetailTextureAmount.z);
      }
    }
    drawQuad();
  }

  if (apTerrain->GetBlendLayerNum() == 0) {
    pLowLevel->SetClearColor(kTerrainTileEmptyColors[alKind]);
    ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
    pLowLevel->SetClearColor(mpCurrentSettings ? mpCurrentSettings->mClearColor : cColor(0, 0, 0, 0));
  }

  if (alKind == 0 && apTerrain->mpColorBlendTexture) {
    SetBlendMode(apTerrain->mColorBlendMode);
    SetGpuProgram(nullptr);
    SetTexture(0, apTerrain->mpColorBlendTexture);
    drawQuad();
  }

  if (apTerrain->GetDecalNum() > 0) {
    iGpuProgram* pProgram = mvTerrainDecalPrograms[static_cast<size_t>(alKind)];
    if (pProgram) pProgram->SetMatrixf(kTerrainModelViewProjectionVar, mtxProjection);
    SetGpuProgram(pProgram);
    SetBlendMode(alKind == 4 ? eMaterialBlendMode_Add : eMaterialBlendMode_Alpha);
    std::vector<cTerrainTileDecalBatch> vBatches;
    GatherTerrainTileDecals(apTerrain, apNode, alKind, vBatches);
    pLowLevel->ClearBatch();
    for (const cTerrainTileDecalBatch& batch : vBatches) {
      int lIndex = 0;
      for (const cTerrainDecal* pDecal : batch.mvDecals) lIndex = pDecal->AddQuadToBatch(pLowLevel, lIndex, alKind);
      if (lIndex == 0) continue;
      if (alKind != 3) SetTexture(0, batch.mpKindTexture ? batch.mpKindTexture : kindTextureOf(nullptr));
      SetTexture(1, batch.mpAlphaTexture ? batch.mpAlphaTexture : GetDefaultTexture(5));
      if (alKind == 3 && pProgram)
        pProgram->SetVec3f(kTerrainDetailAmountVar, batch.mvDetailAmount.x, batch.mvDetailAmount.y,
                           batch.mvDetailAmount.z);
      pLowLevel->FlushQuadBatch(kTerrainDecalBatchElements, true);
    }
  }
  SetGpuProgram(nullptr);
}

void cRendererDeferred::RenderTerrainGBuffer() {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || mvTerrainDrawRecords.empty() || !mpTerrainProgramManager) return;
  if (mpCurrentSettings->mbLog) Log("TerrainGBuffer_TextureBuffer\n");
  SetVertexBuffer(nullptr);
  SetTextureRange(nullptr, 0);
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);

  SetVertexBuffer(pTerrain->GetPatchMesh());
  const bool bTextureArray = mpTerrainTextureCaches && mpTerrainTextureCaches->GetTextureArrayMode();
  SetTexture(1, bTextureArray ? mpTerrainTextureCaches->GetTextureArray() : nullptr);
  SetTexture(0, pTerrain->GetHeightMapTexture());
  SetTexture(15, mpCurrentInstanceBuffer);

  uint32_t lFlags = kTerrainFlag_UseTextureBuffer;
  if (!(pTerrain->GetHeightMapTextureHasMipMaps() && pTerrain->mbLoadedFromMap)) lFlags |= kTerrainFlag_UseVertexNormalMapping;
  if (pTerrain->GetHeightMapTextureHasMipMaps()) lFlags |= kTerrainFlag_UseMipMap;
  (void)kTerrainFlag_UseWallMapping;
  if (bTextureArray) lFlags |= kTerrainFlag_UseTextureArray;
  iGpuProgram* pProgram = mpTerrainProgramManager->GenerateProgram(0, lFlags);
  if (!pProgram) return;
  SetGpuProgram(pProgram);
  for (const cTerrainDrawRecord& record : mvTerrainDrawRecords) {
    if (!record.mpUniformBuffer) continue;
    SetUniformBuffer(0, record.mpUniformBuffer, record.mlUniformOffset, record.mlUniformSize);
    DrawCurrentInstanced(record.mlInstanceNum, eVertexBufferDrawType_LastEnum, record.mIndexRange.mlFirstIndex,
                         record.mIndexRange.mlIndexCount);
  }
  if (mpCurrentSettings->mbLog) Log("----------\n");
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
    // Each run's copy of the block tells its instances where their entries start.
    const float vRun[4] = {static_cast<float>(record.mlFirstEntry), static_cast<float>(k), 0, 0};
    std::memcpy(vBlock + kTerrainRunArgumentsOffset, vRun, sizeof(vRun));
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
