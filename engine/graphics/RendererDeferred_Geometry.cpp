// The deferred renderer's geometry passes: the G-buffer set-up, early Z, the G-buffer, decals,
// illumination and detail meshes, each walking batches the compile jobs prepared, and the depth
// unpack that turns the normal target's depth into the linear depth texture.

#include <cstring>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Binding points of a compiled batch's blocks; 0 is the matrix block.
constexpr int kFrameBlockSlot = eRendererUniformBlock_FrameArguments;
// WalkContainer and RenderDetailMeshes rebind these at different rates: the frame block per
// material type, the material block per material batch and the batch block for each draw.
constexpr int kMaterialBlockSlot = eRendererUniformBlock_MaterialArguments;
constexpr int kBatchBlockSlot = eRendererUniformBlock_BatchArguments;
// The dissolve and instance textures are bound once before a walk, while material textures are
// rebound throughout it. Materials must therefore keep off units 14 and 15, or later batches would
// read the wrong texture.
constexpr unsigned int kDissolveUnit = 14;
constexpr unsigned int kInstanceUnit = 15;
// Float index of a_vDrawArguments in the matrix block.
constexpr int kDrawArgumentsFloat = 48;

}  // namespace

// Both log helpers do nothing without current settings or with logging off, so passes can call
// them unconditionally.
void cRendererDeferred::LogPassStart(const char* asName) const {
  if (mpCurrentSettings && mpCurrentSettings->mbLog) Log("----------\n -- Start Rendering %s:\n----------\n", asName);
}

void cRendererDeferred::LogPassEnd() const {
  if (mpCurrentSettings && mpCurrentSettings->mbLog) Log("----------\n");
}

// Switches the matrix block to instanced drawing. It must come before the walk, because the walk
// uploads the block for each program, and it must be paired with EndInstancedDraws.
void cRendererDeferred::BeginInstancedDraws() {
  // The first float is the instancing flag and the second the inverse far plane: a far plane of
  // 1000 gives 0.001, and one that is not positive gives 0.
  float vArgs[2] = {1.0f, mfFarPlane > 0 ? 1.0f / mfFarPlane : 0.0f};
  // The offset is in bytes: float 48 is byte 192, just behind the space of three 4x4 matrices.
  std::memcpy(mvMatrixBlock + kDrawArgumentsFloat * 4, vArgs, sizeof(vArgs));
  SetModelMatrix(nullptr);
  mbInstancedDraws = true;
}

void cRendererDeferred::EndInstancedDraws() {
  // Single draws of other passes upload the block again and must see the flag off.
  std::memset(mvMatrixBlock + kDrawArgumentsFloat * 4, 0, 8);
  mbInstancedDraws = false;
}

// Draws a compiled container by walking four nested levels: material type, program, material and
// object batch. Each level holds a first and an end index into the next flat array, with the end
// excluded, so equal indices mean an empty group. State is set at the outermost level where it
// changes, which keeps rebinding low. The caller sets depth, channels and shared textures and
// brackets the call with BeginInstancedDraws and EndInstancedDraws.
void cRendererDeferred::WalkContainer(const cRenderListContainer& aContainer, bool abSetBlendPerMaterial) {
  for (const cRenderListMaterialTypeGroup& typeGroup : aContainer.mvMaterialTypeGroups) {
    SetUniformBuffer(kFrameBlockSlot, typeGroup.mpUniformBuffer, typeGroup.mlUniformOffset, typeGroup.mlUniformSize);
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& programGroup = aContainer.mvProgramGroups[static_cast<size_t>(g)];
      SetGpuProgram(programGroup.mpProgram);
      // Runs after the program is set and once for each, so that every program in the walk sees
      // the instancing arguments.
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, programGroup.mpProgram);
      for (int m = programGroup.mlFirstMaterialBatch; m < programGroup.mlEndMaterialBatch; ++m) {
        const cRenderListMaterialBatch& materialBatch = aContainer.mvMaterialBatches[static_cast<size_t>(m)];
        SetUniformBuffer(kMaterialBlockSlot, materialBatch.mpUniformBuffer, materialBatch.mlUniformOffset,
                         materialBatch.mlUniformSize);
        BindTextureRuns(materialBatch.mpTextures, materialBatch.mpTextureUnitRuns);
        // Only a pass whose materials blend differently asks for this; the others keep the one
        // mode set before the walk. A batch without a material keeps the mode of the batch before
        // it.
        if (abSetBlendPerMaterial && materialBatch.mpMaterial) SetBlendMode(materialBatch.mpMaterial->GetBlendMode());
        for (int b = materialBatch.mlFirstObjectBatch; b < materialBatch.mlEndObjectBatch; ++b) {
          const cRenderListObjectBatch& batch = aContainer.mvObjectBatches[static_cast<size_t>(b)];
          SetUniformBuffer(kBatchBlockSlot, batch.mpUniformBuffer, batch.mlUniformOffset, batch.mlUniformSize);
          SetVertexBuffer(batch.mpVertexBuffer);
          // One call draws all objects of the batch, which share the same vertex buffer and index
          // range.
          DrawCurrentInstanced(batch.mlObjectCount, eVertexBufferDrawType_LastEnum, batch.mlIndexStart,
                               batch.mlIndexCount);
        }
      }
    }
  }
}

// Binds and clears the G-buffer of the current render kind. It has to run before the early Z and
// G-buffer passes, which draw into the bound target without setting one.
void cRendererDeferred::RenderGBufferSetup() {
  LogPassStart("GBufferSetup");
  SetFrameBuffer(mpFrameBufferGBuffer[GetRenderKind()], true, true);
  // A depth of 1 is the farthest value, so the first surface drawn at a pixel passes the
  // less-or-equal test.
  if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->SetClearDepth(1);
  ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth, true);
  LogPassEnd();
}

// Lays down depth ahead of the G-buffer pass, so that hidden surfaces there fail the depth test
// before being shaded. The terrain, when asked for, is drawn first and does not depend on the
// container having batches.
void cRendererDeferred::RenderEarlyZ(bool abDrawTerrain) {
  LogPassStart("EarlyZ");
  if (abDrawTerrain) RenderTerrainEarlyZ();
  const cRenderListContainer& container = mpCurrentRenderList->GetContainer(eRenderListContainerType_Z);
  if (!container.mvMaterialTypeGroups.empty()) {
    SetVertexBuffer(nullptr);
    SetDepthTestActive(true);
    SetDepthWriteActive(true);
    SetBlendMode(eMaterialBlendMode_None);
    // Only depth is written; the G-buffer colours stay as they are.
    SetChannelMode(eMaterialChannelMode_None);
    SetTexture(kDissolveUnit, mpDissolveArrayTexture);
    SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
    BeginInstancedDraws();
    WalkContainer(container, false);
    EndInstancedDraws();
  }
  LogPassEnd();
}

// Fills the G-buffer with the diffuse container and then with the detail meshes.
void cRendererDeferred::RenderGBuffer() {
  LogPassStart("GBuffer");
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  // Surfaces already drawn by RenderEarlyZ meet their own depth here, so equality has to pass or
  // they would vanish.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetTexture(kDissolveUnit, mpDissolveArrayTexture);
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
  BeginInstancedDraws();
  WalkContainer(mpCurrentRenderList->GetContainer(eRenderListContainerType_Diffuse), false);
  EndInstancedDraws();
  // Comes after EndInstancedDraws because it opens an instanced section of its own. For diffuse it
  // sets only the channel mode, so depth and blend state carry over from this pass.
  RenderDetailMeshes(eMaterialRenderMode_Diffuse);
  LogPassEnd();
}

// Blends decals onto the G-buffer colours, testing against the scene's depth without changing it.
void cRendererDeferred::RenderDecals() {
  const cRenderListContainer& container = mpCurrentRenderList->GetContainer(eRenderListContainerType_Decal);
  if (container.IsEmpty()) return;
  LogPassStart("Decals");
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  // Alpha is masked out, so whatever the targets hold there survives the decals. The full mask is
  // restored after the walk.
  SetChannelMode(eMaterialChannelMode_RGB);
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
  BeginInstancedDraws();
  // Decal materials each bring their own blend mode, so the walk sets it for each material.
  WalkContainer(container, true);
  EndInstancedDraws();
  SetChannelMode(eMaterialChannelMode_RGBA);
  LogPassEnd();
}

// Adds self-lit colour on top of what is already in the target, first from the container and then
// from the detail meshes. Depth is tested but not written, and alpha is left as it is.
void cRendererDeferred::RenderIllumination() {
  LogPassStart("Illumination");
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetBlendMode(eMaterialBlendMode_Add);
  SetChannelMode(eMaterialChannelMode_RGB);
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
  BeginInstancedDraws();
  WalkContainer(mpCurrentRenderList->GetContainer(eRenderListContainerType_Illumination), false);
  EndInstancedDraws();
  RenderDetailMeshes(eMaterialRenderMode_Illumination);
  // RenderDetailMeshes may leave the test at equal, which would reject nearly everything a later
  // pass draws, so the usual test and depth writes are restored here.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthWriteActive(true);
  LogPassEnd();
}

// Does the work of WalkContainer for detail meshes, which have their own batch type with an
// instance count. It serves two passes: illumination sets its full blend and depth state here,
// while diffuse relies on what RenderGBuffer has set.
void cRendererDeferred::RenderDetailMeshes(int alRenderMode) {
  if (mbDebugRenderOccludersOnly) return;
  const cRenderListDetailMeshSet& set =
      mpCurrentRenderList->GetDetailMeshSet(alRenderMode == eMaterialRenderMode_Illumination ? 1 : 0);
  if (set.IsEmpty()) return;
  SetVertexBuffer(nullptr);
  if (alRenderMode == eMaterialRenderMode_Illumination) {
    SetDepthWriteActive(false);
    // The meshes put their depth down in the diffuse pass. Testing for equality lights only the
    // pixels where that same surface is in front, so both passes must compute identical positions.
    SetDepthTestFunc(eDepthTestFunc_Equal);
    SetBlendMode(eMaterialBlendMode_Add);
    SetChannelMode(eMaterialChannelMode_RGB);
  } else {
    SetChannelMode(eMaterialChannelMode_RGBA);
  }
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
  BeginInstancedDraws();
  for (const cRenderListMaterialTypeGroup& typeGroup : set.mvMaterialTypeGroups) {
    SetUniformBuffer(kFrameBlockSlot, typeGroup.mpUniformBuffer, typeGroup.mlUniformOffset, typeGroup.mlUniformSize);
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& programGroup = set.mvProgramGroups[static_cast<size_t>(g)];
      // A group without a program is skipped whole, with all its material batches.
      if (programGroup.mpProgram == nullptr) continue;
      SetGpuProgram(programGroup.mpProgram);
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, programGroup.mpProgram);
      for (int m = programGroup.mlFirstMaterialBatch; m < programGroup.mlEndMaterialBatch; ++m) {
        const cRenderListMaterialBatch& materialBatch = set.mvMaterialBatches[static_cast<size_t>(m)];
        SetUniformBuffer(kMaterialBlockSlot, materialBatch.mpUniformBuffer, materialBatch.mlUniformOffset,
                         materialBatch.mlUniformSize);
        BindTextureRuns(materialBatch.mpTextures, materialBatch.mpTextureUnitRuns);
        for (int b = materialBatch.mlFirstObjectBatch; b < materialBatch.mlEndObjectBatch; ++b) {
          const cRenderListDetailMeshBatch& batch = set.mvDetailBatches[static_cast<size_t>(b)];
          SetUniformBuffer(kBatchBlockSlot, batch.mpUniformBuffer, batch.mlUniformOffset, batch.mlUniformSize);
          SetVertexBuffer(batch.mpVertexBuffer);
          DrawCurrentInstanced(batch.mlInstanceCount, eVertexBufferDrawType_LastEnum, batch.mlIndexStart,
                               batch.mlIndexCount);
        }
      }
    }
  }
  EndInstancedDraws();
}

// Creates the program RenderDepthUnpack draws with. Without graphics or resources it returns and
// leaves the member as it was.
void cRendererDeferred::LoadDepthUnpackProgram() {
  if (mpGraphics == nullptr || mpResources == nullptr) return;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpUnpackDepthProgram = mpGraphics->CreateGpuProgramFromShaders("UnpackDepth", "deferred_posteffect_quad_vtx.vksl",
                                                                  "deferred_unpack_depth_frag.vksl", &vars);
  // Registers the variable under id 3, the number RenderDepthUnpack passes to SetVec2f; the two
  // must stay equal.
  if (mpUnpackDepthProgram) mpUnpackDepthProgram->GetVariableAsId("avInvScreenSize", 3);
}

void cRendererDeferred::DestroyDepthUnpackProgram() {
  if (mpGraphics && mpUnpackDepthProgram) mpGraphics->DestroyGpuProgram(mpUnpackDepthProgram);
  // Clearing the pointer makes a second call harmless and lets RenderDepthUnpack see that there is
  // no program.
  mpUnpackDepthProgram = nullptr;
}

// Tells whether a later pass samples linear depth beside its own pixel: ambient occlusion that is
// both switched on and loaded, depth of field outside reflections, or any translucent object in
// the list. A new pass that reads neighbouring depth must be added here, or it would find unfilled
// depth at the view's edge.
bool cRendererDeferred::IsLinearDepthReadAroundPixels() const {
  if (mpCurrentSettings && mpCurrentSettings->mbSSAOActive && mbSSAOLoaded) return true;
  if (!IsRenderingReflection() && mpCurrentWorld && mpCurrentWorld->IsDepthOfFieldActive()) return true;
  return mpCurrentRenderList && !mpCurrentRenderList->mvTranslucentObjects.empty();
}

// Draws a full-screen quad that writes linear depth for every covered pixel. It runs after the
// passes that fill the normal target and before those that read GetLinearDepthTexture, the fog
// among them.
void cRendererDeferred::RenderDepthUnpack() {
  SetDepthTestActive(false);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  // Each pixel takes its own G-buffer pixel, so the view's rectangle is enough unless a pass reads
  // the depth around its pixels, which at the view's edge reaches outside it.
  SetFrameBuffer(mpFrameBufferLinearDepth[GetRenderKind()], !IsLinearDepthReadAroundPixels(), true);
  SetTexture(0, GetNormalTexture());
  SetGpuProgram(mpUnpackDepthProgram);
  if (mpUnpackDepthProgram) {
    // Read after SetFrameBuffer, so it is the linear depth target's size: 1920 by 1080 gives
    // 1/1920 and 1/1080. A side of zero gives 0 instead of a division by zero.
    const cVector2l& vSize = GetCurrentFrameBufferSize();
    mpUnpackDepthProgram->SetVec2f(3, vSize.x > 0 ? 1.0f / static_cast<float>(vSize.x) : 0.0f,
                                   vSize.y > 0 ? 1.0f / static_cast<float>(vSize.y) : 0.0f);
  }
  DrawFullScreenQuad();
  // Depth test and writes were turned off for the quad and are put back for the passes that
  // follow.
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
}

}  // namespace vyke
