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
#include "engine/graphics/ProgramComboFlagTables.h"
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

// The common gate of the terrain passes: null means there is nothing to do. A terrain that is
// returned also proves that mpCurrentSettings is set, which GenerateTerrainTextures and the
// logging of the draw passes rely on when they read it untested.
cTerrain* cRendererDeferred::GetFrameTerrain() const {
  cWorld* pWorld = mpCurrentWorld;
  if (!pWorld || !mpCurrentSettings || !mpCurrentSettings->mbRenderTerrain || !pWorld->GetTerrainActive()) return nullptr;
  return pWorld->GetTerrain();
}

void cRendererDeferred::CullTerrain(bool abOcclusionCulling) {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !mpCurrentFrustum) return;
  // Levels of detail follow the main view where there is one, even if the patches are culled for
  // another frustum, so both views show the same ground.
  cFrustum* pLodFrustum = GetMainFrustum() ? GetMainFrustum() : mpCurrentFrustum;
  pTerrain->UpdateVisiblePatches(mpCurrentFrustum, pLodFrustum, this, abOcclusionCulling);
  // Drawn straight from the list, the patches take their fog flag here; the occlusion culling's
  // depth draw gives it to the patches it reaches.
  if (!abOcclusionCulling)
    for (int i = 0; i < pTerrain->GetVisiblePatchNum(); ++i) UpdateBeyondFogFlag(pTerrain->GetVisiblePatch(i));
  // The draw records are made from runs of neighbouring patches in this list, so its order decides
  // how the patches are grouped.
  pTerrain->SortVisiblePatchesForDrawing();
}

// Chooses the tiles the visible patches miss. With abDrawNow they are drawn at once; otherwise
// they stay in mvPendingTerrainTiles until DrawPendingTerrainCacheTiles is called. The list is
// emptied before the early returns, so a frame without terrain leaves no older requests behind.
void cRendererDeferred::GenerateTerrainTextures(bool abDrawNow) {
  mvPendingTerrainTiles.clear();
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || pTerrain->GetVisiblePatchNum() == 0) return;
  if (!mpTerrainTextureCaches) mpTerrainTextureCaches = std::make_unique<cTerrainTextureCaches>(mpGraphics);
  // Before the caches are built: the array the first frame makes takes the setting's anisotropy.
  mpTerrainTextureCaches->SetTileAnisotropy(mpCurrentSettings->mfTerrainTileAnisotropy);
  InitTerrainTextureCaches();
  LogPassStart("TerrainTextures");
  mpTerrainTextureCaches->ChooseTiles(pTerrain, mpCurrentSettings->mbIsReflection, false, mvPendingTerrainTiles);
  // Drawing a tile reads neither the slots nor the nodes' flags the choice keeps, so drawing the
  // chosen tiles right after it, in the order chosen, is drawing each as it is chosen.
  if (abDrawNow) {
    DrawPendingTerrainCacheTiles();
    mvPendingTerrainTiles.clear();
  }
  LogPassEnd();
}

namespace {
// The clear colour of each tile kind when the terrain has no blend layer.
const cColor kTerrainTileEmptyColors[cTerrainTextureCaches::kTileKindNum] = {
    cColor(1, 1, 1, 1), cColor(0.5f, 0.5f, 1, 1), cColor(0, 0, 0, 0), cColor(0, 0, 0, 0), cColor(0, 0, 0, 0)};
// Compression programs' id for avTextureSizeMip: LoadTerrainPrograms registers it and
// CompressTerrainCacheTile sets it.
constexpr int kTerrainTextureSizeMipVar = 23;
// The depth draw's patch entries in its block, where batched draws find their run's entries.
constexpr int kTerrainPatchTextureOffset = 400;
// A patch's second group of four floats goes here, its first at kTerrainPatchTextureOffset. Both
// are byte offsets and have to agree with the layout the terrain vertex program reads.
constexpr int kTerrainPatchPositionOffset = 432;
// The bytes of the terrain block the batch leaves to each run: its first entry and entries per patch.
constexpr int kTerrainRunArgumentsOffset = kTerrainPatchTextureOffset;
// G-buffer program flags.
constexpr uint32_t kTerrainFlag_UseVertexNormalMapping = 1;
// These bits belong to program set 0. The depth flags below number the same features differently:
// mipmaps are 2 here and 1 there, the texture buffer 16 here and 4 there, so the two groups must
// not be mixed.
constexpr uint32_t kTerrainFlag_UseMipMap = 2;
constexpr uint32_t kTerrainFlag_UseWallMapping = 4;
constexpr uint32_t kTerrainFlag_UseTextureArray = 8;
constexpr uint32_t kTerrainFlag_UseTextureBuffer = 16;
// Depth program flags.
constexpr uint32_t kTerrainZFlag_UseMipMap = 1;
constexpr uint32_t kTerrainZFlag_UseTextureBuffer = 4;
// The renderer's terrain tessellation level; 0 draws every patch untessellated.
constexpr int kTerrainTessellationLevel = 0;
// Registered for the two instanced depth programs alone, so the id need not differ from those of
// the other programs.
constexpr int kTerrainInstanceOffsetVar = 0;
// The "TerrainTexture" variables, by id.
constexpr int kTerrainTextureCoordScaleVar = 9;
constexpr int kTerrainBaseTextureCoordScaleVar = 10;
constexpr int kTerrainOneMinusFadeStartVar = 11;
constexpr int kTerrainBaseDetailAmountVar = 20;
// Used for two shapes of data: an array of four vectors, one per layer slot, in the layer program,
// and a single vector in the detail decal program.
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

// Builds every program the terrain uses. A program that cannot be made is kept as null, so the
// code using it tests the pointer. DestroyTerrainPrograms is the counterpart and has to release
// the same objects.
void cRendererDeferred::LoadTerrainPrograms() {
  if (!mpGraphics) return;
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  mbTerrainTessellationSupported = pLowLevel && pLowLevel->GetCaps(eGraphicCaps_Tessellation) > 0;
  // GetTerrainProgram reports each failed variant once; emptying its list lets a failure be
  // reported again after the programs are reloaded.
  mvTerrainFailedPrograms.clear();
  // Four sets: 0 draws the G-buffer, 1 draws depth, 2 and 3 are their tessellated forms. The draw
  // passes pass these numbers to GetTerrainProgram.
  mpTerrainProgramManager = std::make_unique<ProgramComboManager>("Terrain", mpGraphics, mpResources, 4);
  {
    cPrepParserVarContainer definesG;
    for (const char* sDefine : {"UseLinearDepth", "TerrainDetailMaps", "UsePositionScale", "MaterialType_Terrain", "UseUv"})
      definesG.Add(sDefine);
    mpTerrainProgramManager->SetupProgramSet(0, "TerrainGBuffer", "deferred_terrain_vtx.vksl",
                                             "deferred_terrain_gbuffer_frag.vksl", gvTerrainGBufferFlags, 6, &definesG);
    cPrepParserVarContainer definesZ;
    definesZ.Add("MaterialType_Terrain");
    mpTerrainProgramManager->SetupProgramSet(1, "TerrainZ", "deferred_terrain_vtx.vksl", "deferred_base_frag.vksl",
                                             gvTerrainZFlags, 3, &definesZ);
    // The tessellated sets are defined only where the device runs tessellation: elsewhere their
    // programs could never link, and the terrain draws with sets 0 and 1.
    if (mbTerrainTessellationSupported) {
      cPrepParserVarContainer definesTessZ;
      for (const char* sDefine : {"MaterialType_Terrain", "UseTesselation"}) definesTessZ.Add(sDefine);
      mpTerrainProgramManager->SetupTessellationProgramSet(
          3, "TerrainZ_Tesslation", "deferred_terrain_vtx.vksl", "deferred_terrain_tess_cs.vksl",
          "deferred_terrain_tess_es.vksl", "deferred_terrain_gbuffer_frag.vksl", gvTerrainZFlags, 3, &definesTessZ);
      cPrepParserVarContainer definesTessG;
      for (const char* sDefine : {"MaterialType_Terrain", "UseTesselation", "UseLinearDepth", "TerrainDetailMaps",
                                  "UsePositionScale", "UseUv"})
        definesTessG.Add(sDefine);
      mpTerrainProgramManager->SetupTessellationProgramSet(
          2, "TerrainGBuffer_Tesselation", "deferred_terrain_vtx.vksl", "deferred_terrain_tess_cs.vksl",
          "deferred_terrain_tess_es.vksl", "deferred_terrain_gbuffer_frag.vksl", gvTerrainGBufferFlags, 6, &definesTessG);
    }
    // Block slot 0 is the one DrawTerrainRecords binds each record's uniform range to.
    for (int lSet = 0; lSet < 4; ++lSet) mpTerrainProgramManager->AddUniformBlock("cTerrainVertexArguments", 0, lSet);
  }
  mpTerrainTextureProgramManager = std::make_unique<ProgramComboManager>("TerrainTexture", mpGraphics, mpResources, 1);
  {
    cPrepParserVarContainer defines;
    defines.Add("UseUv");
    mpTerrainTextureProgramManager->SetupProgramSet(0, "TerrainTexture", "cache_terrain_vtx.vksl",
                                                    "cache_terrain_diffuse_frag.vksl", gvTerrainTextureFlags, 4, &defines);
    const std::pair<const char*, int> kVariables[] = {
        {"avTextureCoordScale", kTerrainTextureCoordScaleVar},   {"afBaseTextureCoordScale", kTerrainBaseTextureCoordScaleVar},
        {"avOneMinusFadeStart", kTerrainOneMinusFadeStartVar},   {"avBaseDetailTextureAmount", kTerrainBaseDetailAmountVar},
        {"avDetailTextureAmount", kTerrainDetailAmountVar},      {"a_mtxModelViewProjection", kTerrainModelViewProjectionVar},
        {"avMul", kTerrainMulVar},                               {"afBaseMul", kTerrainBaseMulVar}};
    // The ids registered here are the ones RenderTerrainCacheTileContent sets its values by, so a
    // new variable needs an entry in this table as well as a constant.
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
    // Filled after the loop, once the diffuse program exists. Both entries point to the same
    // program, which its manager owns, so it is not deleted through this array.
    mvTerrainDecalPrograms[2] = mvTerrainDecalPrograms[0];
  }
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpTerrainCompressionProgram = mpGraphics->CreateGpuProgramFromShaders(
      "DXT YCoCg Compression Shader", "deferred_base_vtx.vksl", "texture_dxt_compression.vksl", &vars);
  // The container is reused, so the normal map variant is compiled with UseUv and UseNMap
  // together.
  vars.Add("UseNMap");
  mpTerrainNMapCompressionProgram = mpGraphics->CreateGpuProgramFromShaders(
      "DXT YCoCg Compression Shader", "deferred_base_vtx.vksl", "texture_dxt_compression.vksl", &vars);
  for (iGpuProgram* pProgram : {mpTerrainCompressionProgram, mpTerrainNMapCompressionProgram}) {
    if (!pProgram) continue;
    pProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
    pProgram->GetVariableAsId("avTextureSizeMip", kTerrainTextureSizeMipVar);
  }
  // The quad covers 0 to 1 on both axes, which matches the 1 x 1 orthographic projection the
  // compression sets, so it fills the target.
  mpTerrainCompressionQuad = CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(0, 0, 0), cVector2f(1, 1),
                                                    cVector2f(0, 0), cVector2f(1, 1), true);

  // The occlusion culling's depth programs.
  const std::vector<const char*> kDepthDefines[4] = {{"UsePositionScale"},
                                                     {"UsePositionScale", "UseMipMap"},
                                                     {"UsePositionScale", "UseInstancing"},
                                                     {"UsePositionScale", "UseInstancing", "UseMipMap"}};
  // The index works as two bits: 1 adds mipmaps and 2 adds instancing, so 3 has both.
  // DrawTerrainPatchDepth picks between 0 and 1 by the height map's mipmaps, and only entries from
  // 2 up have an instance offset to register.
  for (size_t i = 0; i < mvTerrainDepthPrograms.size(); ++i) {
    cPrepParserVarContainer defines;
    for (const char* sDefine : kDepthDefines[i]) defines.Add(sDefine);
    iGpuProgram* pProgram = mpTerrainProgramManager->CreateProgramFromShaders(
        "TerrainZ", "deferred_terrain_vtx.vksl", "deferred_base_frag.vksl", &defines, true);
    if (pProgram) {
      pProgram->GetUniformBlockAsId("cTerrainVertexArguments", 0);
      if (i >= 2) pProgram->GetVariableAsId("alInstanceOffset", kTerrainInstanceOffsetVar);
    }
    mvTerrainDepthPrograms[i] = pProgram;
  }
  mpTerrainDepthBlock = mpGraphics->CreateGpuBufferObject("TerrainDepthBlock", eGpuBufferType_Uniform,
                                                          kTerrainUniformBlockSize);
}

// Ownership decides how each object goes: the managers delete the programs they made, the graphics
// object destroys the compression programs and the depth block it created, and the quad is deleted
// directly. The pointers are set to null afterwards, so a second call finds nothing left to
// release.
void cRendererDeferred::DestroyTerrainPrograms() {
  DestroyTerrainTextureCaches();
  // The managers delete every program they made, the decal programs too.
  mpTerrainProgramManager.reset();
  mpTerrainTextureProgramManager.reset();
  mvTerrainDecalPrograms.fill(nullptr);
  mvTerrainDepthPrograms.fill(nullptr);
  if (mpGraphics && mpTerrainDepthBlock) mpGraphics->DestroyGpuBufferObject(mpTerrainDepthBlock);
  mpTerrainDepthBlock = nullptr;
  if (mpGraphics) {
    if (mpTerrainCompressionProgram) mpGraphics->DestroyGpuProgram(mpTerrainCompressionProgram);
    if (mpTerrainNMapCompressionProgram) mpGraphics->DestroyGpuProgram(mpTerrainNMapCompressionProgram);
  }
  mpTerrainCompressionProgram = nullptr;
  mpTerrainNMapCompressionProgram = nullptr;
  delete mpTerrainCompressionQuad;
  mpTerrainCompressionQuad = nullptr;
}

// Draws the tiles queued by GenerateTerrainTextures. The shared state is set once before the loop.
// The list itself is not emptied here, so calling this twice would draw the same tiles again.
void cRendererDeferred::DrawPendingTerrainCacheTiles() {
  if (mvPendingTerrainTiles.empty() || !mpTerrainTextureCaches) return;
  SetVertexBuffer(nullptr);
  SetBlendMode(eMaterialBlendMode_None);
  SetDepthWriteActive(false);
  SetDepthTestActive(false);
  SetStencilActive(false);
  SetChannelMode(eMaterialChannelMode_RGB, -1);
  for (const cTerrainCacheTileRequest& tile : mvPendingTerrainTiles) DrawTerrainCacheTile(tile.mpSlot, tile.mpNode, tile.mlKind);
  // The tiles left an orthographic projection and no frame buffer bound, so the view's projection
  // and the G-buffer are set again. Depth test and depth write stay off; RenderTerrainGBuffer
  // turns both on for itself.
  SetFrustumProjection();
  SetFrameBuffer(mpFrameBufferGBuffer[GetRenderKind()], true, true);
  SetVertexBuffer(nullptr);
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
}

// A tile is made in two steps: its content is drawn uncompressed into the cache's frame buffer,
// then compressed into the slot. The texture the second step reads belongs to the cache and not to
// the slot, so each tile must be compressed before the next one of that cache is drawn.
void cRendererDeferred::DrawTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, cTerrainTextureNode* apNode, int alKind) {
  if (!apSlot || !apSlot->mpCache || !apNode) return;
  cTerrainTextureCache* pCache = apSlot->mpCache;
  SetFrameBuffer(pCache->mpFrameBuffer, false, false);
  RenderTerrainCacheTileContent(GetFrameTerrain(), apNode, alKind);
  // The compression samples what was just drawn, and a texture must not be read while it is still
  // bound as the render target.
  SetFrameBuffer(nullptr, false, false);
  CompressTerrainCacheTile(apSlot, alKind);
}

// Draws the tile through the compression program into an intermediate target, then copies that
// into the slot's place. The target has one texel per 4 x 4 block, hence the division by 4 when
// the level is chosen: a 1024 tile has 256 blocks a side, so 512 fails, 256 matches and the level
// is 1.
void cRendererDeferred::CompressTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, int alKind) {
  cTerrainTextureCache* pCache = apSlot->mpCache;
  // log2(512 / (size / 4)): 0 for 2048 tiles, 4 for 128 tiles.
  int lLevel = 0;
  while (lLevel < 4 && (512 >> lLevel) > pCache->mlSize / 4) ++lLevel;
  const std::vector<iFrameBuffer*>& vBuffers = mpTerrainTextureCaches->GetCompressionBuffers();
  const std::vector<iTexture*>& vTextures = mpTerrainTextureCaches->GetCompressionTextures();
  iGpuProgram* pProgram = alKind == 1 ? mpTerrainNMapCompressionProgram : mpTerrainCompressionProgram;
  // Leaves before any state is changed or anything is copied, so the slot keeps whatever it held.
  if (!pProgram || static_cast<size_t>(lLevel) >= vBuffers.size() || !vBuffers[lLevel] || !vTextures[lLevel]) return;
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
  SetGpuProgram(pProgram);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetModelMatrix(nullptr);
  SetTexture(0, pCache->mpRenderTexture);
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, pProgram);
  SetVertexBuffer(mpTerrainCompressionQuad);
  // The size given to the program halves with each level, in step with the intermediate targets.
  const float fSize = static_cast<float>(cTerrainTextureCaches::kArraySide >> lLevel);
  pProgram->SetVec3f(kTerrainTextureSizeMipVar, fSize, fSize, 0);
  SetFrameBuffer(vBuffers[lLevel], false, false);
  DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  SetFrameBuffer(nullptr, false, false);

  // A block-compressed texture cannot be rendered to, so the encoded blocks reach it by a copy
  // through a buffer. In array mode the slot names a position and layer in the shared array;
  // otherwise it has a texture of its own and the copy fills it from the origin.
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
  // The render texture is the next tile's target, so it must not stay bound as a source.
  SetTexture(0, nullptr);
}

// Lays down one tile of one kind in a fixed order: the blend layers, or a plain clear where there
// are none, then the colour blend image, then the decals. Later steps blend over earlier ones, so
// the order is part of the result. The kind indexes several tables and is checked first.
void cRendererDeferred::RenderTerrainCacheTileContent(cTerrain* apTerrain, cTerrainTextureNode* apNode, int alKind) {
  SetVertexBuffer(nullptr);
  if (!apTerrain || !apNode || alKind < 0 || alKind >= cTerrainTextureCaches::kTileKindNum) return;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (!pLowLevel) return;

  // The node plus a border: world x along the columns, world z along the rows, reversed.
  const float fBorderDiv = mpTerrainTextureCaches ? mpTerrainTextureCaches->GetBorderDiv() : 128.0f;
  const cVector3f vMin = apNode->mvMin;
  const cVector3f vMax = apNode->mvMax;
  // The border lets filtering at a tile's edge read real neighbouring ground. A node 64 units wide
  // with a divisor of 128 gets 0.5 on each side, so 65 units are drawn.
  const float fBorder = (vMax.x - vMin.x) / fBorderDiv;
  const cVector3f vProjMin(vMin.x - fBorder, vMax.z + fBorder, -10);
  const cVector3f vProjMax(vMax.x + fBorder, vMin.z - fBorder, 10);
  SetOrthoProjectionMinMax(vProjMin, vProjMax);
  // The same bounds serve twice: the renderer's projection is used when no program is set, as for
  // the colour blend image, while the layer and decal programs take this matrix as a variable.
  const cMatrixf mtxProjection = cMath::MatrixOrthographicProjection(vProjMin, vProjMax);
  const cVector3f vQuadPos(vMin.x - fBorder, vMin.z - fBorder, 0);
  const cVector2f vQuadSize(vMax.x - vMin.x + 2 * fBorder, vMax.z - vMin.z + 2 * fBorder);
  // The same border in terrain-relative coordinates. It is divided by the same number as the world
  // border, so the image and the ground stay aligned in the margin.
  const float fTexMargin = apNode->mfRelSize / fBorderDiv;
  const cVector2f vUvMin(apNode->mfRelPosX - fTexMargin, apNode->mfRelPosZ - fTexMargin);
  const cVector2f vUvMax(apNode->mfRelPosX + apNode->mfRelSize + fTexMargin,
                         apNode->mfRelPosZ + apNode->mfRelSize + fTexMargin);
  auto drawQuad = [&]() { DrawQuad(vQuadPos, vQuadSize, vUvMin, vUvMax, false, cColor(1, 1, 1, 1)); };

  const float fWorldWidth = static_cast<float>(apTerrain->GetHeightMapSize()) * apTerrain->GetUnitSize();
  const float fInvBound = apTerrain->mfInvDisplacementBound;
  const eMaterialTexture kindTexture = kTerrainKindTextures[alKind];
  // Works for a null material too, which then gets the default texture of the kind. The base
  // material and decals without a texture depend on that.
  auto kindTextureOf = [&](cMaterial* apMaterial) {
    iTexture* pTexture = apMaterial ? apMaterial->GetTexture(kindTexture) : nullptr;
    return pTexture ? pTexture : GetDefaultTexture(kTerrainKindDefaultTextures[alKind]);
  };

  // The first layer also lays the base material and is drawn without blending, so it overwrites
  // whatever the previous tile left in the target and no clear is needed. Each further layer is
  // blended over it by alpha.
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
        // Texture coordinates run from 0 to 1 over the whole terrain, so tiling is given as
        // repeats over its full width: 1024 units with a tile amount of 0.25 give 256.
        vScale[i] = fWorldWidth * settings.mfTileAmount;
        vFade[i] = 1 - settings.mfStartFadeValue;
        // Every material's height scale is multiplied by the terrain's one factor, so all heights
        // in a tile share a range: a factor of 2.5 and a scale of 0.1 give 0.25. The base material
        // is treated the same way below.
        vMul[i] = fInvBound * settings.mfHeightMapScale;
        vDetail[i * 3 + 0] = settings.mvDetailTextureAmount.x;
        vDetail[i * 3 + 1] = settings.mvDetailTextureAmount.y;
        vDetail[i * 3 + 2] = settings.mvDetailTextureAmount.z;
      }
      pProgram->SetVec4f(kTerrainTextureCoordScaleVar, vScale[0], vScale[1], vScale[2], vScale[3]);
      pProgram->SetVec4f(kTerrainOneMinusFadeStartVar, vFade[0], vFade[1], vFade[2], vFade[3]);
      // Three floats for each of the four slots, packed without padding: slot 2 starts at element
      // 6.
      if (alKind == 3) pProgram->SetVec3fArray(kTerrainDetailAmountVar, vDetail, 4);
      if (alKind == 4) {
        pProgram->SetVec4f(kTerrainMulVar, vMul[0], vMul[1], vMul[2], vMul[3]);
        if (j == 0) pProgram->SetFloat(kTerrainBaseMulVar, fInvBound * apTerrain->mBaseMaterialSettings.mfHeightMapScale);
      }
      pProgram->SetMatrixf(kTerrainModelViewProjectionVar, mtxProjection);
    }
    // A layer without its weight image weighs nothing; a slot without a material lays nothing
    // (its alpha image is the transparent default), whatever the weights say.
    SetTexture(0, pLayer->mpWeightTexture ? pLayer->mpWeightTexture : GetDefaultTexture(0));
    // Texture units are fixed: 0 holds the weights, 1 to 4 the slots' textures, 5 the base texture
    // and 6 to 9 the slots' alpha images. Detail tiles are made of amounts and not of images, so
    // kind 3 leaves units 1 to 5 alone.
    for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i) {
      cMaterial* pMaterial = pLayer->mvMaterials[static_cast<size_t>(i)];
      if (!pMaterial) {
        if (alKind != 3) SetTexture(static_cast<unsigned>(1 + i), GetDefaultTexture(0));
        // Set even for an empty slot, since the unit would otherwise keep the alpha image of the
        // previous layer.
        SetTexture(static_cast<unsigned>(6 + i), GetDefaultTexture(0));
        continue;
      }
      if (alKind != 3) SetTexture(static_cast<unsigned>(1 + i), kindTextureOf(pMaterial));
      iTexture* pAlpha = pMaterial->GetTexture(eMaterialTexture_Alpha);
      // A material without an alpha image gets the white default, so its weight alone decides
      // where it shows.
      SetTexture(static_cast<unsigned>(6 + i), pAlpha ? pAlpha : GetDefaultTexture(1));
    }
    if (j == 0) {
      // Without a base material the colour starts from the white a tile without layers shows.
      if (alKind != 3)
        SetTexture(5, apTerrain->mpBaseMaterial == nullptr && alKind == 0 ? GetDefaultTexture(1)
                                                                          : kindTextureOf(apTerrain->mpBaseMaterial));
      if (pProgram) {
        const cTerrainMaterialSettings& base = apTerrain->mBaseMaterialSettings;
        pProgram->SetFloat(kTerrainBaseTextureCoordScaleVar, fWorldWidth * base.mfTileAmount);
        pProgram->SetVec3f(kTerrainBaseDetailAmountVar, base.mvDetailTextureAmount.x, base.mvDetailTextureAmount.y,
                           base.mvDetailTextureAmount.z);
      }
    }
    drawQuad();
  }

  // With no layer drawn, nothing has overwritten the target, so it is cleared to the kind's
  // neutral value. The clear colour is shared state and goes back to the current settings' colour,
  // as later clears depend on it.
  if (apTerrain->GetBlendLayerNum() == 0) {
    pLowLevel->SetClearColor(kTerrainTileEmptyColors[alKind]);
    ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
    pLowLevel->SetClearColor(mpCurrentSettings ? mpCurrentSettings->mClearColor : cColor(0, 0, 0, 0));
  }

  // Tints the colour tiles alone. It is drawn before the decals, so these keep their own colours.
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
    // Decal heights add to the ground's height, while the other kinds cover what lies below by
    // their alpha.
    SetBlendMode(alKind == 4 ? eMaterialBlendMode_Add : eMaterialBlendMode_Alpha);
    std::vector<cTerrainTileDecalBatch> vBatches;
    GatherTerrainTileDecals(apTerrain, apNode, alKind, vBatches);
    // Drops any vertices left in the shared batch, which would otherwise be drawn with the first
    // decals.
    pLowLevel->ClearBatch();
    for (const cTerrainTileDecalBatch& batch : vBatches) {
      int lIndex = 0;
      // Each decal continues from the index the previous one returned, so all of them land in one
      // draw. An index still at 0 means no quad was added, and the group is skipped without
      // binding its textures.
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

// A failing variant is asked for again on each call, but its error is logged once: the set and
// flags are remembered as a pair in mvTerrainFailedPrograms. Callers must handle null by drawing
// nothing.
iGpuProgram* cRendererDeferred::GetTerrainProgram(int alSet, uint32_t alFlags) {
  if (!mpTerrainProgramManager) return nullptr;
  iGpuProgram* pProgram = mpTerrainProgramManager->GenerateProgram(alSet, alFlags);
  if (!pProgram) {
    const std::pair<int, uint32_t> key(alSet, alFlags);
    if (std::find(mvTerrainFailedPrograms.begin(), mvTerrainFailedPrograms.end(), key) == mvTerrainFailedPrograms.end()) {
      mvTerrainFailedPrograms.push_back(key);
      Error("Terrain program %s could not be made: the terrain is not drawn with it\n",
            mpTerrainProgramManager->GetGeneratedProgramName(alSet, alFlags).c_str());
    }
  }
  return pProgram;
}

// Shared by the G-buffer, fogged and shadow draws. The caller must have set the program, the patch
// mesh, the textures and the instance buffer on unit 15; each record then brings its own uniform
// range, index range and instance count.
void cRendererDeferred::DrawTerrainRecords(const cTerrainDrawRecord* apRecords, int alCount) {
  for (int i = 0; i < alCount; ++i) {
    const cTerrainDrawRecord& record = apRecords[i];
    // A record has no buffer when no room could be reserved for its uniform block. Its instances
    // could not find their entries, so it is passed over.
    if (!record.mpUniformBuffer) continue;
    // Programs bind their own blocks past the renderer's record of bindings: forget it first.
    SetUniformBuffer(0, nullptr, 0, 0);
    SetUniformBuffer(0, record.mpUniformBuffer, record.mlUniformOffset, record.mlUniformSize);
    DrawCurrentInstanced(record.mlInstanceNum, eVertexBufferDrawType_LastEnum, record.mIndexRange.mlFirstIndex,
                         record.mIndexRange.mlIndexCount);
  }
  SetUniformBuffer(0, nullptr, 0, 0);
}

// Draws the patches that BuildTerrainDrawBatches found outside the fog; the fogged ones are in a
// separate list that RenderTerrainFoggedEarlyZ draws.
void cRendererDeferred::RenderTerrainGBuffer() {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || mvTerrainDrawRecords.empty() || !mpTerrainProgramManager) return;
  LogPassStart("TerrainGBuffer_TextureBuffer");
  SetVertexBuffer(nullptr);
  SetTextureRange(nullptr, 0);
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
  // Equality has to pass, so that a surface whose depth has already been laid down can still write
  // its colour.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);

  SetVertexBuffer(pTerrain->GetPatchMesh());
  const bool bTextureArray = mpTerrainTextureCaches && mpTerrainTextureCaches->GetTextureArrayMode();
  SetTexture(1, bTextureArray ? mpTerrainTextureCaches->GetTextureArray() : nullptr);
  SetTexture(0, pTerrain->GetHeightMapTexture());
  SetTexture(8, pTerrain->GetCliffTextureDiffuse());
  SetTexture(9, pTerrain->GetCliffTextureNMap());
  for (int i = 0; i < 3; ++i) {
    // Detail textures take units 5 to 7; a missing one is replaced, so no unit keeps a texture
    // from an earlier pass.
    iTexture* pDetail = pTerrain->GetDetailTexture(i);
    SetTexture(static_cast<unsigned>(5 + i), pDetail ? pDetail : GetDefaultTexture(2));
  }
  SetTexture(15, mpCurrentInstanceBuffer);

  uint32_t lFlags = kTerrainFlag_UseTextureBuffer;
  // Vertex normal mapping is left out in one case: the height map has mipmaps and the terrain was
  // loaded from a map. If either is missing, the flag is set.
  if (!(pTerrain->GetHeightMapTextureHasMipMaps() && pTerrain->mbLoadedFromMap)) lFlags |= kTerrainFlag_UseVertexNormalMapping;
  if (pTerrain->GetHeightMapTextureHasMipMaps()) lFlags |= kTerrainFlag_UseMipMap;
  if (pTerrain->GetCliffTextureDiffuse()) lFlags |= kTerrainFlag_UseWallMapping;
  if (bTextureArray) lFlags |= kTerrainFlag_UseTextureArray;
  // A variant that failed to link draws nothing rather than drawing with no program.
  if (iGpuProgram* pProgram = GetTerrainProgram(0, lFlags)) {
    SetGpuProgram(pProgram);
    DrawTerrainRecords(mvTerrainDrawRecords.data(), static_cast<int>(mvTerrainDrawRecords.size()));
  }
  LogPassEnd();
}

// Returns whether there were fogged patches to handle. That is true even when the program could
// not be made and nothing was drawn; false means the method left before changing any state.
bool cRendererDeferred::RenderTerrainFoggedEarlyZ() {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || mvTerrainFoggedDrawRecords.empty() || !mpTerrainProgramManager) return false;
  // Depth only, as the rest of the early-Z pass draws.
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  // No channel is written, so the pass leaves depth and nothing else.
  SetChannelMode(eMaterialChannelMode_None);
  SetVertexBuffer(pTerrain->GetPatchMesh());
  SetTexture(0, pTerrain->GetHeightMapTexture());
  SetTexture(1, mpTerrainTextureCaches ? mpTerrainTextureCaches->GetTextureArray() : nullptr);
  SetTexture(15, mpCurrentInstanceBuffer);
  uint32_t lFlags = kTerrainZFlag_UseTextureBuffer;
  if (pTerrain->GetHeightMapTextureHasMipMaps()) lFlags |= kTerrainZFlag_UseMipMap;
  if (iGpuProgram* pProgram = GetTerrainProgram(1, lFlags)) {
    SetGpuProgram(pProgram);
    DrawTerrainRecords(mvTerrainFoggedDrawRecords.data(), static_cast<int>(mvTerrainFoggedDrawRecords.size()));
  }
  SetVertexBuffer(nullptr);
  if (mpCurrentSettings->mbLog) Log("----------\n");
  return true;
}

// Culls the terrain for one light and appends its records to the shared shadow list, returning an
// index for RenderTerrainShadowBatch, or -1 if nothing would be drawn. It replaces the terrain's
// visible patches with the light's, and BuildTerrainDrawBatches clears the shadow lists, so the
// camera's batches must be built first in the frame.
int cRendererDeferred::BuildTerrainShadowBatch(cFrustum* apLightFrustum) {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !apLightFrustum || !mpCurrentFrustum) return -1;
  // Levels of detail as the camera sees them, so the shadow falls from the ground that is drawn.
  pTerrain->UpdateVisiblePatchesNoNodeMarks(apLightFrustum, GetMainFrustum() ? GetMainFrustum() : mpCurrentFrustum,
                                            this);
  if (pTerrain->GetVisiblePatchNum() == 0) return -1;
  pTerrain->SortVisiblePatchesForDrawing();
  const int lBefore = static_cast<int>(mvTerrainShadowDrawRecords.size());
  // The light's frustum goes with the camera's position here, and no fogged list is passed, so
  // patches in fog stay in the shadow list with the rest.
  AddTerrainBatchRecords(pTerrain, apLightFrustum, mpCurrentFrustum->GetOrigin(), true, mvTerrainShadowDrawRecords,
                         nullptr);
  const int lAfter = static_cast<int>(mvTerrainShadowDrawRecords.size());
  if (lAfter == lBefore) return -1;
  // The batch is a half-open range of indices: 5 records before and 8 after give (5, 8), three
  // records. Indices stay valid when the vector grows for the next light, where pointers would
  // not.
  mvTerrainShadowBatches.emplace_back(lBefore, lAfter);
  return static_cast<int>(mvTerrainShadowBatches.size()) - 1;
}

// Accepts the -1 of an empty batch and draws nothing. Depth, blend and channel states are not set
// here, so the shadow pass has to set them before the call.
void cRendererDeferred::RenderTerrainShadowBatch(int alIndex) {
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || alIndex < 0 || alIndex >= static_cast<int>(mvTerrainShadowBatches.size()) || !mpTerrainProgramManager)
    return;
  const std::pair<int, int>& batch = mvTerrainShadowBatches[static_cast<size_t>(alIndex)];
  SetVertexBuffer(pTerrain->GetPatchMesh());
  SetTexture(0, pTerrain->GetHeightMapTexture());
  SetTexture(15, mpCurrentInstanceBuffer);
  uint32_t lFlags = kTerrainZFlag_UseTextureBuffer;
  if (pTerrain->GetHeightMapTextureHasMipMaps()) lFlags |= kTerrainZFlag_UseMipMap;
  if (iGpuProgram* pProgram = GetTerrainProgram(1, lFlags)) {
    SetGpuProgram(pProgram);
    DrawTerrainRecords(mvTerrainShadowDrawRecords.data() + batch.first, batch.second - batch.first);
  }
  if (mpCurrentSettings->mbLog) Log("----------\n");
}

// A plain function for callers that know the base types alone. Neither cast is checked, so it must
// be registered for this renderer and be given terrain patches.
bool cRendererDeferred::DrawTerrainPatchDepthCallback(iRenderer* apRenderer, iRenderable* apObject) {
  return static_cast<cRendererDeferred*>(apRenderer)->DrawTerrainPatchDepth(static_cast<cTerrainPatch*>(apObject));
}

// Draws the depth of a single patch during occlusion culling. It returns true on every path,
// including those where nothing could be drawn.
bool cRendererDeferred::DrawTerrainPatchDepth(cTerrainPatch* apPatch) {
  if (!apPatch) return true;
  // The flags are set ahead of the early returns, because CullTerrain leaves the fog flag to this
  // method when occlusion culling is on.
  apPatch->mlRenderPassFlag = 0;
  UpdateBeyondFogFlag(apPatch);
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !mpCurrentFrustum) return true;
  iGpuProgram* pProgram = mvTerrainDepthPrograms[pTerrain->GetHeightMapTextureHasMipMaps() ? 1 : 0];
  SetDepthWriteActive(true);
  if (!pProgram || !mpTerrainDepthBlock) return true;
  SetGpuProgram(pProgram);
  // The program reads the camera and this patch from a block of its own: nothing of the
  // frame's batches exists yet.
  unsigned char vBlock[kTerrainUniformBlockSize] = {};
  cTerrainUniformFrame frame;
  frame.mfCameraFarPlane = mpCurrentFrustum->GetFarPlane();
  frame.mfCameraFov = mpCurrentFrustum->GetFOV();
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  frame.mfScreenHeight = pLowLevel ? pLowLevel->GetScreenSizeFloat().y : 0.0f;
  // The fallback of 128 is the one used when tiles are drawn, so the program and the tiles agree
  // on the border.
  frame.mfBorderDiv = mpTerrainTextureCaches ? mpTerrainTextureCaches->GetBorderDiv() : 128.0f;
  FillTerrainUniformBlock(vBlock, pTerrain, mpCurrentFrustum, mpCurrentFrustum->GetOrigin(), frame);
  float vEntries[8];
  // A depth-only entry without tessellation is eight floats: the first four go to the texture
  // offset of the block and the last four to the position offset.
  FillTerrainPatchInstance(apPatch, vEntries, true, false, false, 1);
  std::memcpy(vBlock + kTerrainPatchTextureOffset, vEntries, 4 * sizeof(float));
  std::memcpy(vBlock + kTerrainPatchPositionOffset, vEntries + 4, 4 * sizeof(float));
  // One buffer serves every patch, so it is rewritten just before each draw.
  mpTerrainDepthBlock->SetData(vBlock, kTerrainUniformBlockSize);
  pProgram->SetUniformBlock(0, mpTerrainDepthBlock);
  // The block was bound through the program, past the renderer's record of slot 0. Clearing the
  // record stops a later SetUniformBuffer from taking the old binding as current.
  SetUniformBuffer(0, nullptr, 0, 0);
  SetTexture(0, pTerrain->GetHeightMapTexture());
  SetVertexBuffer(apPatch->GetVertexBuffer());
  DrawCurrent(eVertexBufferDrawType_LastEnum, apPatch->mIndexRange.mlFirstIndex, apPatch->mIndexRange.mlIndexCount);
  return true;
}

void cRendererDeferred::InitTerrainTextureCaches() {
  if (!mpTerrainTextureCaches) mpTerrainTextureCaches = std::make_unique<cTerrainTextureCaches>(mpGraphics);
  mpTerrainTextureCaches->Init();
}

void cRendererDeferred::CreateTerrainTextureCache(int alSize, int alFormat, int alCompressedFormat, int alSlotCount,
                                                  cVector3l& avPacker) {
  // A cache needs the shared objects that Init builds, so an early request is logged and refused.
  if (!mpTerrainTextureCaches || !mpTerrainTextureCaches->IsInitialized()) {
    Error(eLogLabel_Graphics, "Cannot create terrain texture cache of size %d format: %d before the caches are built\n",
          alSize, alFormat);
    return;
  }
  mpTerrainTextureCaches->CreateCache(alSize, static_cast<ePixelFormat>(alFormat),
                                      static_cast<ePixelFormat>(alCompressedFormat), alSlotCount, avPacker);
}

cTerrainTextureCacheSlot* cRendererDeferred::GetTerrainTextureCacheSlot(int alSize, int alFormat, int alKey,
                                                                        bool* apNeedsGeneration) {
  // Set before anything can fail, so a caller that gets null is not also told to generate a tile.
  if (apNeedsGeneration) *apNeedsGeneration = false;
  if (!mpTerrainTextureCaches) {
    Error(eLogLabel_Graphics, "Could not find terrain texture cache of size %d and format %d!\n", alSize, alFormat);
    return nullptr;
  }
  return mpTerrainTextureCaches->GetSlot(alSize, static_cast<ePixelFormat>(alFormat), alKey, apNeedsGeneration);
}

void cRendererDeferred::ResetTerrainTextureCacheSlots() {
  if (mpTerrainTextureCaches) mpTerrainTextureCaches->ResetSlots();
}

void cRendererDeferred::DestroyTerrainTextureCaches() {
  // The queued requests point to slots inside the caches, so they are dropped before the caches
  // are destroyed.
  mvPendingTerrainTiles.clear();
  mpTerrainTextureCaches.reset();
}

// Starts the terrain's records for the frame. All four lists are cleared before the early return,
// so a frame without terrain draws nothing left over, and shadow batches have to be added after
// this call.
void cRendererDeferred::BuildTerrainDrawBatches() {
  mvTerrainDrawRecords.clear();
  mvTerrainFoggedDrawRecords.clear();
  mvTerrainShadowDrawRecords.clear();
  mvTerrainShadowBatches.clear();
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || pTerrain->GetVisiblePatchNum() == 0 || !mpCurrentFrustum) return;
  pTerrain->SortVisiblePatchesForDrawing();
  AddTerrainBatchRecords(pTerrain, mpCurrentFrustum, mpCurrentFrustum->GetOrigin(), false, mvTerrainDrawRecords,
                         &mvTerrainFoggedDrawRecords);
}

// Turns the visible patches into instanced draws in four steps: split the list into runs, reserve
// one block of instance data for all of them, fill each patch's entries, and give each run its own
// copy of the uniform block. Runs refer to patches by index, so the visible list must not change
// in between.
void cRendererDeferred::AddTerrainBatchRecords(cTerrain* apTerrain, cFrustum* apFrustum, const cVector3f& avCameraPos,
                                               bool abDepthOnly, std::vector<cTerrainDrawRecord>& avRecords,
                                               std::vector<cTerrainDrawRecord>* apFogged) {
  SplitTerrainPatchRuns(apTerrain, mvTerrainRuns);
  int lCovered = 0;
  for (const cTerrainPatchRun& run : mvTerrainRuns) lCovered += run.mlCount;
  if (lCovered == 0) return;

  const bool bTextureArray = mpTerrainTextureCaches && mpTerrainTextureCaches->GetTextureArrayMode();
  const bool bTessellation = mbTerrainTessellationSupported && apTerrain->mfInvDisplacementBound > 0 &&
                             kTerrainTessellationLevel >= 1;
  // The number of four-float entries per patch depends on the same three options that are passed
  // to FillTerrainPatchInstance. They must agree, or patches would overwrite one another.
  const int k = GetTerrainPatchInstanceEntryNum(abDepthOnly, bTextureArray, bTessellation);
  // The frame's instance array is shared; patches beyond what is left of it are not drawn.
  const uint64_t lLeft = kInstanceDataElements - std::min<uint64_t>(GetInstanceDataCount(), kInstanceDataElements);
  // With 100 patches of 3 entries and room for 200, 200 / 3 = 66 patches fit and the other 34 are
  // dropped from the end of the list.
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
  // The far plane and field of view above come from the current view, even for a light's batch;
  // the light comes in through apFrustum alone.
  FillTerrainUniformBlock(vBlock, apTerrain, apFrustum, avCameraPos, frame);

  int lPatch = 0;
  for (const cTerrainPatchRun& run : mvTerrainRuns) {
    // The run that reaches the limit is cut short: with 66 fitting and runs of 40 and 60, the
    // second draws 26. Any run after it gets 0 and ends the loop.
    const int lCount = std::min(run.mlCount, lFitting - lPatch);
    if (lCount <= 0) break;
    cTerrainDrawRecord record;
    record.mIndexRange = run.mIndexRange;
    record.mlInstanceNum = lCount;
    // Counted in entries from the start of the frame's array, not in floats or bytes: a block
    // starting at 500 with 40 patches of 3 entries already placed gives 620.
    record.mlFirstEntry = static_cast<int>(lStart) + lPatch * k;
    for (int i = 0; i < lCount; ++i, ++lPatch)
      FillTerrainPatchInstance(apTerrain->GetVisiblePatch(run.mlFirst + i), pEntries + static_cast<size_t>(lPatch * k) * 4,
                               abDepthOnly, bTextureArray, bTessellation,
                               static_cast<float>(cTerrainTextureCaches::kArraySide));
    // Each run's copy of the block tells its instances where their entries start.
    const float vRun[4] = {static_cast<float>(record.mlFirstEntry), static_cast<float>(k), 0, 0};
    // The rest of the block is the same for all runs, so it is filled once and just these 16 bytes
    // change before each copy.
    std::memcpy(vBlock + kTerrainRunArgumentsOffset, vRun, sizeof(vRun));
    if (iGpuBufferObject* pBuffer = GetSettingsUniformBuffer(true)) {
      const int64_t lOffset = pBuffer->ReserveRange(kTerrainUniformBlockSize);
      // If the reservation fails, the record is still added without a buffer and
      // DrawTerrainRecords skips it. Its patches keep their entries, so the offsets of the runs
      // after it stay right.
      if (lOffset >= 0) {
        record.mpUniformBuffer = pBuffer;
        record.mlUniformOffset = static_cast<int>(lOffset);
        record.mlUniformSize = kTerrainUniformBlockSize;
        pBuffer->WriteToStaging(vBlock, record.mlUniformOffset, kTerrainUniformBlockSize);
      }
    }
    (run.mbInFog && apFogged ? *apFogged : avRecords).push_back(record);
  }
}

}  // namespace vyke
