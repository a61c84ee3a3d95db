// The deferred renderer's light pass: the light programs and meshes, the frame's light groups
// and batches with their instance records, the box-light buffer, and the lights drawn into the
// accumulation buffer.

#include <algorithm>
#include <cstring>

#include "engine/graphics/DeferredLightBatch.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LightPrograms.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kLightLogLabel = eLogLabel_Graphics;
// Indexed by the box light's blend function, so the order must follow the enum: LoadLightData
// compiles program j with entry j, and GetLightProgram later picks the program by the light's
// GetBlendFunc value.
const char* const kvBoxBlendDefines[eLightBoxBlendFunc_LastEnum] = {"Blend_Replace", "Blend_Add", "Blend_Blend"};

}  // namespace

// ---- Loading ----

void cRendererDeferred::LoadLightData() {
  // Creates the GPU resources that the light pass uses again each frame; DestroyLightData is the
  // counterpart. A failed box-light buffer or mesh merge is logged and does not stop the rest of
  // the loading.
  CreateBoxLightBuffer();
  CreateShadowMaps();

  // Box lights: one program per blend function, without and with irradiance.
  for (int j = 0; j < eLightBoxBlendFunc_LastEnum; ++j) {
    cPrepParserVarContainer vars;
    AddLinearColorSpaceVars(vars);
    vars.Add("UseTextureBuffer");
    vars.Add("LightType_Box");
    vars.Add(kvBoxBlendDefines[j]);
    if (mbUnderwaterFogEnabled) vars.Add("UseUnderwaterFog");
    mpBoxLightPrograms[j] = mpProgramManager->CreateProgramFromShaders("LightBoxNormal", "deferred_light_vtx.vksl",
                                                                       "deferred_light_box_frag.vksl", &vars, true);
    // The same variable set is extended, so the irradiance variant keeps the defines of the plain
    // one. It must be added after the first program is created, or both variants would be compiled
    // with it.
    vars.Add("UseIrradiance");
    // Irradiance variants sit three slots after the plain ones. The 3 is the number of blend
    // functions, and GetLightProgram adds the same offset, so a new blend function means changing
    // both places.
    mpBoxLightPrograms[j + 3] = mpProgramManager->CreateProgramFromShaders(
        "LightBoxNormalIrradiance", "deferred_light_vtx.vksl", "deferred_light_box_frag.vksl", &vars, true);
  }
  {
    cPrepParserVarContainer vars;
    AddLinearColorSpaceVars(vars);
    vars.Add("UseTextureBuffer");
    vars.Add("LightType_Box");
    vars.Add("DebugComplexity");
    vars.Add("Blend_Add");
    mpBoxLightDebugProgram = mpProgramManager->CreateProgramFromShaders("DebugBox", "deferred_light_vtx.vksl",
                                                                        "deferred_light_box_frag.vksl", &vars, true);
  }
  mpBoxLightResolveProgram = mpProgramManager->CreateProgramFromShaders(
      "Resolve", "deferred_posteffect_quad_vtx.vksl", "deferred_light_box_resolve_frag.vksl", nullptr, true);

  cPrepParserVarContainer lightVars;
  // The shadow jitter size, sample count and map quality become defines here, so the programs keep
  // the values that were current at load time.
  cLightPrograms::AddFixedDefines(lightVars, mlShadowJitterSize, mlShadowJitterSamples, mShadowMapQuality);
  cLightPrograms::DefineProgramSets(mpProgramManager.get(), &lightVars);

  // The meshes keep their vertex data on the CPU until they are merged into one buffer. The
  // renderer's own unit box has let go of its vertex data, so the box is loaded again for the merge.
  mpLightSphereHigh = LoadVertexBufferFromMesh("core_12_12_sphere.msh", eVertexBufferType_BufferObject, false);
  mpLightSphereMedium = LoadVertexBufferFromMesh("core_7_7_sphere.msh", eVertexBufferType_BufferObject, false);
  mpLightSphereLow = LoadVertexBufferFromMesh("core_5_5_sphere.msh", eVertexBufferType_BufferObject, false);
  mpLightPyramid = LoadVertexBufferFromMesh("core_pyramid.msh", eVertexBufferType_BufferObject, false);
  mpLightBox = LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false);

  // The light programs place the quad by its positions alone and read none of its texture
  // coordinates, so they run 0 to 1.
  mpLightQuad = CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(0, 0, 0), cVector2f(1, 1),
                                       cVector2f(0, 0), cVector2f(1, 1), true);
  // Moves the corners from 0..1 to -1..1 (start -1 plus size 2), which is the whole of clip space
  // for a program that uses the positions without a transform.
  if (mpLightQuad) SetQuadVertexPositions(mpLightQuad, cVector3f(-1, -1, 0), cVector2f(2, 2), true);

  // The slots are indexed by the light mesh enum, because the ranges are copied out under the same
  // index and GetLightShape looks them up by it.
  tVertexBufferPieceVec vPieces(eLightMesh_LastEnum);
  vPieces[eLightMesh_Box].mpVtxBuffer = mpLightBox;
  vPieces[eLightMesh_Pyramid].mpVtxBuffer = mpLightPyramid;
  vPieces[eLightMesh_Sphere5].mpVtxBuffer = mpLightSphereLow;
  vPieces[eLightMesh_Sphere7].mpVtxBuffer = mpLightSphereMedium;
  vPieces[eLightMesh_Sphere12].mpVtxBuffer = mpLightSphereHigh;
  cMeshCreator* pCreator = mpGraphics ? mpGraphics->GetMeshCreator() : nullptr;
  // Only positions are merged, since light volumes need no other vertex element. Sharing one
  // buffer lets batches of different shapes differ just in their index range.
  if (pCreator && pCreator->MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0,
                                               1 << eVertexBufferElement_Position, false)) {
    // After the merge the pieces refer to the merged buffer and hold each mesh's index range in
    // it. The source meshes stay owned by their own members and are deleted separately.
    mpLightMeshBuffer = vPieces[0].mpVtxBuffer;
    for (int i = 0; i < eLightMesh_LastEnum; ++i) {
      mvLightMeshRanges[i][0] = vPieces[static_cast<size_t>(i)].mlIndexStart;
      mvLightMeshRanges[i][1] = vPieces[static_cast<size_t>(i)].mlIndexCount;
    }
  } else {
    Error(kLightLogLabel, "Could not merge the light meshes\n");
  }
}

// Releases what LoadLightData made, plus the directional shadow data. Pointers are nulled as they
// are released, so a second call finds nothing to free twice.
void cRendererDeferred::DestroyLightData() {
  for (iVertexBuffer** ppBuffer :
       {&mpLightSphereLow, &mpLightSphereMedium, &mpLightSphereHigh, &mpLightPyramid, &mpLightBox,
        &mpLightMeshBuffer, &mpLightQuad}) {
    // Deleting a null pointer does nothing, so meshes that failed to load or merge need no test
    // here.
    delete *ppBuffer;
    *ppBuffer = nullptr;
  }
  DestroyShadowMaps();
  if (mpShadowOffsetTexture && mpGraphics) mpGraphics->DestroyTexture(mpShadowOffsetTexture);
  mpShadowOffsetTexture = nullptr;
  DestroyShadowMapRecord(mpDirectionalShadowMap);
  mpDirectionalShadowMap = nullptr;
  // The jobs are members and outlive their shadow maps. Clearing mbRender matters because the
  // instance row count and the directional program choice both read it.
  for (cShadowMapJob& job : mDirectionalShadowJobs) {
    job.Reset();
    job.mbRender = false;
  }
  DestroyBoxLightBuffers();
}

// Can be called again, as the old buffers are destroyed first. Returns false without graphics,
// without a frame buffer or when validation fails; in the last case both objects are kept.
bool cRendererDeferred::CreateBoxLightBuffer() {
  if (mpGraphics == nullptr) return false;
  DestroyBoxLightBuffers();
  const cVector2l vSize = GetTargetSize();
  mpBoxLightTexture = mpGraphics->CreateTexture("BoxLightTexture", eTextureType_2D, eTextureUsage_RenderTarget);
  if (mpBoxLightTexture) {
    // The size is held to at least 1 by 1, so a target with a zero dimension still yields a valid
    // texture.
    mpBoxLightTexture->CreateFromRawData(cVector3l(std::max(vSize.x, 1), std::max(vSize.y, 1), 1),
                                         ePixelFormat_RGBA16, nullptr);
    mpBoxLightTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  }
  mpBoxLightFrameBuffer = mpGraphics->CreateFrameBuffer("BoxLightBuffer");
  if (mpBoxLightFrameBuffer == nullptr) return false;
  mpBoxLightFrameBuffer->SetTexture2D(0, mpBoxLightTexture);
  // Shares the depth-stencil buffer instead of owning one, so box volumes are tested against the
  // depth already stored there.
  mpBoxLightFrameBuffer->SetDepthStencilBuffer(GetDepthStencilBuffer(0));
  // The pass still draws into an invalid buffer; only the log tells.
  if (!mpBoxLightFrameBuffer->CompileAndValidate()) {
    Error(kLightLogLabel, "Could not create box light buffer\n");
    return false;
  }
  return true;
}

void cRendererDeferred::DestroyBoxLightBuffers() {
  if (mpGraphics) {
    // The frame buffer goes before the texture, because the texture is attached to it.
    if (mpBoxLightFrameBuffer) mpGraphics->DestroyFrameBuffer(mpBoxLightFrameBuffer);
    if (mpBoxLightTexture) mpGraphics->DestroyTexture(mpBoxLightTexture);
  }
  mpBoxLightFrameBuffer = nullptr;
  mpBoxLightTexture = nullptr;
}

// ---- Programs, meshes and records ----

cLightProgramContext cRendererDeferred::GetLightProgramContext() const {
  // Gathers the frame-wide conditions that affect the program choice. World reflection counts as
  // on when there are no settings. Underwater fog needs the renderer's own switch as well as a
  // world whose fog is both active and marked underwater.
  cLightProgramContext context;
  context.mbRenderWorldReflection = mpCurrentSettings == nullptr || mpCurrentSettings->mbRenderWorldReflection;
  context.mbUnderwaterFog =
      mbUnderwaterFogEnabled && mpCurrentWorld && mpCurrentWorld->GetFogActive() && mpCurrentWorld->GetFogUnderwater();
  context.mbDebugComplexity = mbDebugRenderLightComplexity;
  return context;
}

// Box lights pick from the fixed array filled at load time, while other lights get a program
// generated from flags. Null is returned for a missing light or a box blend function out of range,
// and callers then leave the light undrawn.
iGpuProgram* cRendererDeferred::GetLightProgram(int alSet, iLight* apLight, bool abShadowed, int alBaseFlags) {
  if (apLight == nullptr) return nullptr;
  if (apLight->GetLightType() == eLightType_Box) {
    if (mbDebugRenderLightComplexity) return mpBoxLightDebugProgram;
    auto* pBox = static_cast<cLightBox*>(apLight);
    const int lFunc = pBox->GetBlendFunc();
    if (lFunc < 0 || lFunc >= eLightBoxBlendFunc_LastEnum) return nullptr;
    // A light with spherical harmonics and blend function 1 uses slot 3 + 1 = 4, the irradiance
    // variant of the same blend.
    return mpBoxLightPrograms[(pBox->GetUseSphericalHarmonics() ? 3 : 0) + lFunc];
  }
  const uint32_t lFlags = cLightInstanceData::GetProgramFlags(apLight, abShadowed, static_cast<uint32_t>(alBaseFlags),
                                                              GetLightProgramContext());
  return mpProgramManager->GenerateProgram(alSet, lFlags);
}

// Gives the size of one light's record in rows of four floats. It depends on the same shadow and
// debug state that WriteLightInstanceData passes on, so that state must not change between sizing
// and writing.
int cRendererDeferred::GetLightInstanceRowCount(cDeferredLightBatch* apBatch, iLight* apLight) {
  const bool bJob = apBatch && apBatch->mpShadowJob;
  return cLightInstanceData::GetRowCount(apLight, bJob, mDirectionalShadowJobs[0].mbRender,
                                         mbDebugRenderLightComplexity);
}

// Returns the shared mesh buffer and the index range of the light's volume. A directional light
// has no volume: it gets null, and the two outputs are left untouched.
iVertexBuffer* cRendererDeferred::GetLightShape(iLight* apLight, int alSphereLevel, int* apFirst, int* apCount) {
  int lMesh = eLightMesh_Box;
  switch (apLight->GetLightType()) {
    case eLightType_Directional: return nullptr;
    // Relies on the three sphere entries being consecutive in the enum, from coarse to fine.
    // InitLightBatch passes level 1, which gives Sphere5 + 1, the middle sphere.
    case eLightType_Point: lMesh = eLightMesh_Sphere5 + std::clamp(alSphereLevel, 0, 2); break;
    case eLightType_Spot: lMesh = eLightMesh_Pyramid; break;
    default: break;
  }
  // A mask overrides the shape chosen above, so a masked point or spot light is drawn as a box.
  if (apLight->GetMask()) lMesh = eLightMesh_Box;
  if (apFirst) *apFirst = mvLightMeshRanges[lMesh][0];
  if (apCount) *apCount = mvLightMeshRanges[lMesh][1];
  return mpLightMeshBuffer;
}

float cRendererDeferred::GetLightComplexity(cDeferredLightBatch* apBatch, iLight* apLight) {
  return cLightInstanceData::GetLightComplexity(apLight, apBatch ? apBatch->mpShadowJob : nullptr);
}

// Writes one light's record of alRows rows. The batch must not be null here, unlike in
// GetLightInstanceRowCount and GetLightComplexity, because its shadow job is read directly.
void cRendererDeferred::WriteLightInstanceData(cDeferredLightBatch* apBatch, iLight* apLight, float* apRows,
                                               int alRows) {
  cLightRecordContext context;
  context.mvCameraPos = mpCurrentFrustum ? mpCurrentFrustum->GetOrigin() : cVector3f(0, 0, 0);
  // Distance fading goes into the record per light, so lights at different distances can still
  // share a batch.
  context.mfFade = mbDistanceCullActive ? GetDistanceFadeAlpha(apLight) : 1.0f;
  // The GL programs read every matrix column by column.
  context.mbTranspose = true;
  context.mbComplexityView = mbDebugRenderLightComplexity;
  context.mpShadowJob = apBatch->mpShadowJob;
  context.mbDirectionalShadowRendered = mDirectionalShadowJobs[0].mbRender;
  const float fComplexity = mbDebugRenderLightComplexity ? GetLightComplexity(apBatch, apLight) : 0.0f;
  cLightInstanceData::WriteRecord(apRows, alRows, apLight, context, fComplexity);
}

// Reserves one continuous block for the lights and writes their records back to back. An empty
// list succeeds with zero rows; a failed allocation returns false, and the callers then drop the
// batch.
bool cRendererDeferred::WriteLightBatchInstanceData(cDeferredLightBatch* apBatch, iLight* const* apLights,
                                                    int alCount, uint32_t& alFirstRow, uint32_t& alRowsPerLight) {
  alFirstRow = 0;
  alRowsPerLight = 0;
  if (alCount <= 0) return true;
  // The first light sets the record size for the whole batch, so the lights of one run must all
  // need the same number of rows. With 5 rows, light 2 starts at float 2 * 5 * 4 = 40.
  const int lRows = GetLightInstanceRowCount(apBatch, apLights[0]);
  float* pData = AllocateInstanceData(static_cast<uint64_t>(alCount) * static_cast<uint64_t>(lRows), alFirstRow);
  if (pData == nullptr) return false;
  for (int i = 0; i < alCount; ++i)
    WriteLightInstanceData(apBatch, apLights[i], pData + static_cast<size_t>(i) * lRows * 4, lRows);
  alRowsPerLight = static_cast<uint32_t>(lRows);
  return true;
}

// ---- The frame's set-up ----

cDeferredLightBatch* cRendererDeferred::TakeLightBatch() {
  // Reuses a released batch if there is one. The store holds unique pointers, so batch addresses
  // stay valid when the vector grows. A reused batch still has its old contents, which
  // InitLightBatch and SetupLightInstancing overwrite.
  cDeferredLightBatch* pBatch = nullptr;
  if (!mvFreeLightBatches.empty()) {
    pBatch = mvFreeLightBatches.back();
    mvFreeLightBatches.pop_back();
  } else {
    mvLightBatchStore.push_back(std::make_unique<cDeferredLightBatch>());
    pBatch = mvLightBatchStore.back().get();
  }
  ++mlLightBatchesInUse;
  return pBatch;
}

// Returns the batch to the free list and gives up its shadow job. The caller must drop its own
// pointers to the batch, since the next TakeLightBatch may hand it out again.
void cRendererDeferred::ReleaseLightBatch(cDeferredLightBatch* apBatch) {
  --mlLightBatchesInUse;
  if (apBatch->mpShadowJob) ReleaseShadowJob(apBatch->mpShadowJob);
  apBatch->mpShadowJob = nullptr;
  mvFreeLightBatches.push_back(apBatch);
}

// Fills in what depends on the light's shape, gobo and blending. One light stands for its whole
// run, so lights in a run must agree on these. Program, records and constants are set by the
// caller.
void cRendererDeferred::InitLightBatch(cDeferredLightBatch* apBatch, iLight* apLight) {
  apBatch->mpVertexBuffer = GetLightShape(apLight, 1, &apBatch->mlIndexStart, &apBatch->mlIndexCount);
  apBatch->mlGoboFrame = apLight->GetGoboNextFrame();
  apBatch->mpGoboTexture = apLight->GetGoboTexture();
  // An animated gobo is resolved to its current frame here, so the draw loop just binds a plain
  // texture.
  if (apBatch->mpGoboTexture && apBatch->mpGoboTexture->IsAnimated())
    apBatch->mpGoboTexture = apBatch->mpGoboTexture->GetFrameTexture(apBatch->mlGoboFrame);
  // Must be cleared because the batch may come from the pool, and because box lights return before
  // the shadow search.
  apBatch->mpShadowJob = nullptr;
  if (apLight->GetLightType() == eLightType_Box) {
    switch (static_cast<cLightBox*>(apLight)->GetBlendFunc()) {
      case eLightBoxBlendFunc_Replace: apBatch->mBlendMode = eMaterialBlendMode_Alpha; break;
      case eLightBoxBlendFunc_Add: apBatch->mBlendMode = eMaterialBlendMode_ModulateAdd; break;
      default: apBatch->mBlendMode = eMaterialBlendMode_Add; break;
    }
    // The complexity view adds up the cost of overlapping lights, so it replaces whichever blend
    // mode the light asked for.
    if (mbDebugRenderLightComplexity) apBatch->mBlendMode = eMaterialBlendMode_Add;
    return;
  }
  apBatch->mBlendMode = eMaterialBlendMode_Add;
  // Looks for the job that SetupShadowMapJobs made for this light. Without a match the pointer
  // stays null and the light is given an unshadowed program.
  if (apLight->GetLightType() == eLightType_Spot && apLight->GetCastShadows()) {
    for (cShadowMapJob* pJob : mvShadowJobs) {
      if (pJob->mpLight == apLight) {
        apBatch->mpShadowJob = pJob;
        break;
      }
    }
  }
}

// Builds the frame's light batches in a fixed order: release the old ones, group and sort the
// lights, set up shadow jobs, then cut each group into runs and write their records and constants.
// RenderLights later draws from the result.
void cRendererDeferred::SetupLightInstancing() {
  if (mpCurrentSettings && mpCurrentSettings->mbLog) Log(" -- Setup Light Instancing\n----------\n");

  // Last frame's batches still hold shadow jobs, so they are released before SetupShadowMapJobs
  // runs for the new frame.
  for (cDeferredLightBatch* pBatch : mvLightBatches) ReleaseLightBatch(pBatch);
  mvLightBatches.clear();
  for (auto& vGroup : mvLightBatchGroups) vGroup.clear();
  for (auto& vGroup : mvLightGroups) vGroup.clear();

  // Kept for SetupDirectionalLight, which writes it into the directional block. Without a frustum
  // the previous inverse stays.
  if (mpCurrentFrustum) m_mtxInvView = cMath::MatrixInverse(mpCurrentFrustum->GetViewMatrix());
  SetClipPlanesActive(false);

  if (mpCurrentRenderList) {
    for (iRenderable* pObject : mpCurrentRenderList->mvLights) {
      auto* pLight = static_cast<iLight*>(pObject);
      if (pLight->GetBeyondFogFlag()) continue;
      // Box lights form their own group even if they cast shadows. Another light counts as
      // shadowed only if it casts shadows and its size index is below kNoShadowMap; otherwise it
      // joins the normal group.
      if (pLight->GetLightType() == eLightType_Box)
        mvLightGroups[eDeferredLightGroup_Box].push_back(pLight);
      else if (pLight->GetCastShadows() && GetShadowMapSizeIndex(pLight) < cShadowMapSchedule::kNoShadowMap)
        mvLightGroups[eDeferredLightGroup_Shadowed].push_back(pLight);
      else
        mvLightGroups[eDeferredLightGroup_Normal].push_back(pLight);
    }
  }
  // Sorting has to precede SplitRuns, which describes a batch as a first and an end index and so
  // can only join neighbouring lights.
  for (int g = 0; g < eDeferredLightGroup_LastEnum; ++g)
    cLightBatching::Sort(static_cast<eDeferredLightGroup>(g), mvLightGroups[g], mvLightSortScratch);

  SetClipPlanesActive(false);
  // Both calls must come before the batches are built: InitLightBatch searches the shadow jobs,
  // and the row count reads mbRender of the first directional job.
  SetupShadowMapJobs();
  SetupDirectionalShadowSlices();

  for (int g = 0; g < eDeferredLightGroup_LastEnum; ++g) {
    const auto group = static_cast<eDeferredLightGroup>(g);
    const std::vector<iLight*>& vLights = mvLightGroups[g];
    cLightBatching::SplitRuns(group, vLights, mvLightRuns);
    // The end index is exclusive: a run of (3, 7) holds the four lights 3 to 6, and light 3
    // represents them.
    for (const auto& [lFirst, lEnd] : mvLightRuns) {
      cDeferredLightBatch* pBatch = TakeLightBatch();
      iLight* pLight = vLights[static_cast<size_t>(lFirst)];
      InitLightBatch(pBatch, pLight);
      // A job alone is not enough; without a depth texture the unshadowed program is chosen.
      const bool bShadowed = pBatch->mpShadowJob && pBatch->mpShadowJob->mpDepthTexture;
      pBatch->mpProgram = GetLightProgram(cLightPrograms::kLightProgramSet, pLight, bShadowed, 0);
      if (pBatch->mpProgram == nullptr) {
        ReleaseLightBatch(pBatch);
        continue;
      }
      pBatch->mlLightCount = lEnd - lFirst;
      if (!WriteLightBatchInstanceData(pBatch, &vLights[static_cast<size_t>(lFirst)], pBatch->mlLightCount,
                                       pBatch->mlFirstInstanceRow, pBatch->mlRowsPerLight)) {
        ReleaseLightBatch(pBatch);
        continue;
      }
      // mvLightPassBlock holds the constants shared by the batches. Its two row fields are patched
      // for this batch and the block is then copied to staging, so the next batch can patch it
      // again.
      cLightInstanceData::WriteInt(mvLightPassBlock, cLightInstanceData::kBlockFirstRowOffset,
                                   static_cast<int32_t>(pBatch->mlFirstInstanceRow));
      cLightInstanceData::WriteInt(mvLightPassBlock, cLightInstanceData::kBlockRowsPerLightOffset,
                                   static_cast<int32_t>(pBatch->mlRowsPerLight));
      pBatch->mpUniformBuffer = GetSettingsUniformBuffer(true);
      pBatch->mlUniformOffset = 0;
      pBatch->mlUniformSize = cDeferredLightBatch::kUniformBlockSize;
      if (pBatch->mpUniformBuffer) {
        // A negative offset means the buffer has no room left. Otherwise each batch gets its own
        // range, so constants written earlier in the frame stay intact.
        const int64_t lOffset = pBatch->mpUniformBuffer->ReserveRange(cDeferredLightBatch::kUniformBlockSize);
        if (lOffset >= 0) {
          pBatch->mpUniformBuffer->WriteToStaging(mvLightPassBlock, static_cast<int>(lOffset),
                                                  cDeferredLightBatch::kUniformBlockSize);
          pBatch->mlUniformOffset = static_cast<uint32_t>(lOffset);
        } else {
          // A full settings buffer leaves the batch without constants rather than overwriting others.
          pBatch->mpUniformBuffer = nullptr;
        }
      }
      // The batch goes into both lists: the flat one is used to release it next frame, the group
      // one to draw it.
      mvLightBatches.push_back(pBatch);
      mvLightBatchGroups[g].push_back(pBatch);
    }
  }

  SetupDirectionalLight();
}

// Prepares the single directional light in a batch that is a member, not one from the pool. A null
// program marks the light as not to be drawn, so it is cleared before the first early return.
void cRendererDeferred::SetupDirectionalLight() {
  mDirectionalLightBatch.mpProgram = nullptr;
  if (mpCurrentWorld == nullptr || !mpCurrentWorld->GetDirectionalLightActive()) return;
  cLightDirectional* pLight = mpCurrentWorld->GetDirectionalLight();
  if (pLight == nullptr) return;

  cDeferredLightBatch& batch = mDirectionalLightBatch;
  InitLightBatch(&batch, pLight);
  // Set after InitLightBatch, which clears the pointer. The job is attached even if no shadow was
  // rendered, so users must check mbRender too.
  batch.mpShadowJob = &mDirectionalShadowJobs[0];
  const bool bShadowed = mDirectionalShadowJobs[0].mbRender && mDirectionalShadowJobs[0].mpDepthTexture;
  batch.mpProgram = GetLightProgram(cLightPrograms::kLightProgramSet, pLight, bShadowed, 0);
  if (batch.mpProgram == nullptr) return;

  batch.mlLightCount = 1;
  iLight* vLights[1] = {pLight};
  if (!WriteLightBatchInstanceData(&batch, vLights, 1, batch.mlFirstInstanceRow, batch.mlRowsPerLight)) {
    batch.mpProgram = nullptr;
    return;
  }

  // The shared constants are copied first and the row fields and directional values written over
  // the copy, which leaves mvLightPassBlock itself untouched. The order matters, as a later copy
  // would undo those writes.
  std::memcpy(mDirectionalLightBlock, mvLightPassBlock, kLightPassBlockSize);
  cLightInstanceData::WriteInt(mDirectionalLightBlock, cLightInstanceData::kBlockFirstRowOffset,
                               static_cast<int32_t>(batch.mlFirstInstanceRow));
  cLightInstanceData::WriteInt(mDirectionalLightBlock, cLightInstanceData::kBlockRowsPerLightOffset,
                               static_cast<int32_t>(batch.mlRowsPerLight));
  const cMatrixf mtxView = mpCurrentFrustum ? mpCurrentFrustum->GetViewMatrix() : cMatrixf_Identity;
  cLightInstanceData::WriteDirectionalBlock(mDirectionalLightBlock, pLight, mtxView, m_mtxInvView);

  batch.mpUniformBuffer = GetSettingsUniformBuffer(true);
  batch.mlUniformOffset = 0;
  batch.mlUniformSize = kDirectionalBlockSize;
  if (batch.mpUniformBuffer) {
    const int64_t lOffset = batch.mpUniformBuffer->ReserveRange(kDirectionalBlockSize);
    if (lOffset >= 0) {
      batch.mpUniformBuffer->WriteToStaging(mDirectionalLightBlock, static_cast<int>(lOffset), kDirectionalBlockSize);
      batch.mlUniformOffset = static_cast<uint32_t>(lOffset);
    } else {
      batch.mpUniformBuffer = nullptr;
    }
  }
}

// ---- The light pass ----

void cRendererDeferred::ClearLightBuffer() {
  // Clears colour to zero and also the stencil. The channel mask is opened first because a clear
  // obeys it, and the settings' clear colour is put back for later clears.
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  SetChannelMode(eMaterialChannelMode_RGBA);
  pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
  ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Stencil, true);
  pLowLevel->SetClearColor(mpCurrentSettings->mClearColor);
}

// Depth testing of volumes replaces the stencil, so that branch turns the stencil off. The other
// branch only drops the depth test and leaves the stencil state as it is.
void cRendererDeferred::SetLightVolumeDepthState() {
  if (mbDepthTestLightVolumes) {
    SetStencilActive(false);
    SetDepthTestActive(true);
  } else {
    SetDepthTestActive(false);
  }
}

// Runs the light pass on the batches that SetupLightInstancing prepared. mpCurrentSettings must be
// set: the log test tolerates null, but the next test reads it directly.
void cRendererDeferred::RenderLights() {
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "Lights");

  if (!mpCurrentSettings->mbRenderLights) {
    // With lights switched off the accumulation buffer is still bound and cleared, so it does not
    // keep an older image.
    SetAccumulationFrameBuffer();
    ClearLightBuffer();
    if (bLog) Log("----------\n");
    return;
  }

  // Shadow maps come first because the light draws sample them, and because the state set below
  // would not survive rendering them.
  RenderShadowMaps();

  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_Add);
  // Light volumes are drawn by their far side: the reversed culling keeps the inner faces, and the
  // reversed depth test passes where such a face lies at or behind the scene. This still works
  // when the camera is inside the volume.
  SetCullMode(eCullMode_Clockwise);
  SetDepthTestFunc(eDepthTestFunc_GreaterOrEqual);
  SetVertexBuffer(nullptr);

  // The box pass must be first, as it clears or overwrites the accumulation buffer; the later
  // lights add to it. Occlusion then multiplies the sum, and the minimum is raised last so that
  // this product cannot fall below it.
  RenderLightsBox();
  RenderLightsDirectional();
  RenderLightsBackInstanced(mvLightBatchGroups[eDeferredLightGroup_Normal], false);
  RenderLightsBackInstanced(mvLightBatchGroups[eDeferredLightGroup_Shadowed], true);
  ApplySSAOToLights();
  RaiseLightBufferMinimum();

  SetStencilActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetCullMode(eCullMode_CounterClockwise);
  if (bLog) Log("----------\n");
}

// Draws each batch with one instanced call. The program, mesh range, gobo and constants change per
// batch, while blending and the instance buffer are bound once.
void cRendererDeferred::RenderLightsBackInstanced(const std::vector<cDeferredLightBatch*>& avBatches, bool abShadows) {
  if (avBatches.empty()) return;
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) {
    Log("---\nRendering Lights RenderBack Begin\n");
    Log("----------\n -- Start Rendering %s:\n----------\n",
        abShadows ? "RenderLights_RenderBack_Shadows_Instancing" : "RenderLights_RenderBack_Instancing");
  }
  SetLightVolumeDepthState();
  SetBlendMode(eMaterialBlendMode_Add);
  // One buffer holds the records of all batches. Record i of a batch starts at its first row plus
  // i times its rows per light: from row 120 with 5 rows each, light 2 starts at row 130.
  SetTexture(15, mpCurrentInstanceBuffer);
  SetChannelMode(eMaterialChannelMode_RGBA);

  int lLightsDrawn = 0;
  for (cDeferredLightBatch* pBatch : avBatches) {
    lLightsDrawn += pBatch->mlLightCount;
    if (bLog)
      Log(abShadows ? " Rendering instanced lights with shadow: %d / %d\n" : " Rendering instanced lights: %d / %d\n",
          pBatch->mlLightCount, lLightsDrawn);
    SetGpuProgram(pBatch->mpProgram);
    SetUniformBuffer(eRendererUniformBlock_LightArguments, pBatch->mpUniformBuffer,
                     static_cast<int>(pBatch->mlUniformOffset), static_cast<int>(pBatch->mlUniformSize));
    SetVertexBuffer(pBatch->mpVertexBuffer);
    SetTexture(5, pBatch->mpGoboTexture);
    if (abShadows) {
      // A batch without a shadow job binds null, so the unit does not keep the previous batch's
      // map.
      SetTexture(6, pBatch->mpShadowJob ? pBatch->mpShadowJob->mpDepthTexture : nullptr);
      SetTexture(7, mpShadowOffsetTexture);
    }
    DrawCurrentInstanced(pBatch->mlLightCount, eVertexBufferDrawType_LastEnum, pBatch->mlIndexStart,
                         pBatch->mlIndexCount);
  }
  if (bLog) {
    Log("----------\n");
    Log("Rendering Lights RenderBack End\n---\n");
  }
}

void cRendererDeferred::RenderLightsDirectional() {
  if (mpCurrentWorld == nullptr || !mpCurrentWorld->GetDirectionalLightActive() ||
      mDirectionalLightBatch.mpProgram == nullptr)
    return;
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("---\nRendering Lights RenderLights_Directional Begin\n");
  // The quad covers the whole view and has no volume to test, so culling and depth testing are off
  // for this draw and switched on again below for the volumes that follow.
  SetCullActive(false);
  SetDepthTestActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetBlendMode(eMaterialBlendMode_Add);
  SetVertexBuffer(mpLightQuad);
  SetGpuProgram(mDirectionalLightBatch.mpProgram);
  SetTexture(5, mDirectionalLightBatch.mpGoboTexture);
  const cShadowMapJob* pJob = mDirectionalLightBatch.mpShadowJob;
  // The job is always attached to this batch, so mbRender decides whether its depth texture
  // belongs to this frame.
  SetTexture(6, pJob && pJob->mbRender ? pJob->mpDepthTexture : nullptr);
  SetTexture(7, mpShadowOffsetTexture);
  SetUniformBuffer(eRendererUniformBlock_DirectionalLightArguments, mDirectionalLightBatch.mpUniformBuffer,
                   static_cast<int>(mDirectionalLightBatch.mlUniformOffset),
                   static_cast<int>(mDirectionalLightBatch.mlUniformSize));
  SetTexture(15, mpCurrentInstanceBuffer);
  // A single instance is enough, but the instanced call keeps the record layout the same as for
  // other lights. No index range is given, since the quad has a buffer of its own.
  DrawCurrentInstanced(1);
  SetCullActive(true);
  SetDepthTestActive(true);
  SetCullMode(eCullMode_Clockwise);
  if (bLog) Log("Rendering Lights RenderLights_Directional End\n---\n");
}

// Draws a quad that spans the whole frame buffer even when the target is only a part of it, so the
// UVs refer to the full buffer. Callers must have set the 1 by 1 orthographic projection.
void cRendererDeferred::DrawTargetQuad(const cVector2f& avMinUV, const cVector2f& avMaxUV) {
  cVector3f vPos(0, 0, 0);
  cVector2f vSize(1, 1);
  const cRenderTarget* pTarget = GetRenderTarget();
  if (pTarget && pTarget->mvSize.x > 0 && pTarget->mvSize.y > 0) {
    const cVector2l& vFrame = GetCurrentFrameBufferSize();
    // For a 1920 by 1080 buffer and a 960 by 1080 target at x 480, the size is (2, 1) and the
    // position (-0.5, 0). In target units the quad thus starts at the buffer's left edge and ends
    // at its right edge.
    vSize = cVector2f(static_cast<float>(vFrame.x) / static_cast<float>(pTarget->mvSize.x),
                      static_cast<float>(vFrame.y) / static_cast<float>(pTarget->mvSize.y));
    vPos = cVector3f(-static_cast<float>(pTarget->mvPos.x) / static_cast<float>(pTarget->mvSize.x),
                     -static_cast<float>(pTarget->mvPos.y) / static_cast<float>(pTarget->mvSize.y), 0);
  }
  DrawQuad(vPos, vSize, avMinUV, avMaxUV, false, cColor(1, 1, 1, 1));
}

// Draws the box lights and leaves them as the starting content of the accumulation buffer, either
// directly, through the resolve copy, or as a plain clear when there are none. It ends with the
// volume state that RenderLights set.
void cRendererDeferred::RenderLightsBox() {
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "RenderLights_Box");
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();

  const bool bBoxLights = !mvLightBatchGroups[eDeferredLightGroup_Box].empty();
  // The main view's accumulation buffer has the box light buffer's format and depth, so its box
  // lights are drawn there at once: the same blending over the same start gives the same texels
  // as drawing them apart and copying them over, without the extra target and copy. Only the
  // copy's alpha of 0 is left to write. A reflection's accumulation buffer has a depth of its own.
  const bool bInPlace = bBoxLights && GetRenderKind() == 0 && mpBoxLightTexture &&
                        mpAccumulationTexture[0] && mpBoxLightTexture->GetWidth() == mpAccumulationTexture[0]->GetWidth() &&
                        mpBoxLightTexture->GetHeight() == mpAccumulationTexture[0]->GetHeight();
  if (bBoxLights) {
    SetFrameBuffer(bInPlace ? mpFrameBufferAccumulation[0] : mpBoxLightFrameBuffer, true, true);
    SetChannelMode(eMaterialChannelMode_RGBA);
    // Alpha starts one 16-bit step above zero instead of at zero; the colour starts black.
    pLowLevel->SetClearColor(cColor(0, 0, 0, 1.0f / 65535.0f));
    ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
    pLowLevel->SetClearColor(mpCurrentSettings->mClearColor);
    for (int i = 0; i < GetGBufferTextureNum(); ++i) SetTexture(static_cast<unsigned int>(i), GetGBufferTexture(i));
    RenderBoxLightsInstanced();
  }

  // The resolve copies the box lights over the accumulation buffer, which starts the lit image.
  SetAccumulationFrameBuffer();
  // The resolve has to replace what is in the target, so blending is off.
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetCullMode(eCullMode_CounterClockwise);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(false);
  SetStencilActive(false);
  SetVertexBuffer(nullptr);
  if (bInPlace) {
    // Only alpha is open for this clear, so the box lights' colour survives. The mask must be
    // opened again afterwards, or the following lights would write nothing but alpha.
    SetChannelMode(eMaterialChannelMode_A);
    pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
    ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
    pLowLevel->SetClearColor(mpCurrentSettings->mClearColor);
    SetChannelMode(eMaterialChannelMode_RGBA);
  } else if (bBoxLights) {
    SetGpuProgram(mpBoxLightResolveProgram);
    SetTexture(0, mpBoxLightTexture);
    DrawTargetQuad(cVector2f(0, 0), cVector2f(1, 1));
  } else {
    // Without box lights the resolve would copy the cleared buffer's black with the alpha it
    // writes, 0: a clear of the view gives the same image without the two passes.
    pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
    ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
    pLowLevel->SetClearColor(mpCurrentSettings->mClearColor);
  }
  // The resolve put the box light texture on unit 0, so the G-buffer textures are bound again for
  // the remaining lights.
  for (int i = 0; i < GetGBufferTextureNum(); ++i) SetTexture(static_cast<unsigned int>(i), GetGBufferTexture(i));
  SetFrustumProjection();
  SetBlendMode(eMaterialBlendMode_Add);
  SetDepthTestActive(true);
  SetCullMode(eCullMode_Clockwise);
  SetDepthTestFunc(eDepthTestFunc_GreaterOrEqual);
  if (bLog) Log("----------\n");
}

void cRendererDeferred::RenderBoxLightsInstanced() {
  const std::vector<cDeferredLightBatch*>& vBatches = mvLightBatchGroups[eDeferredLightGroup_Box];
  if (vBatches.empty()) return;
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("---\nRendering Lights Box_Instancing Begin\n");
  SetLightVolumeDepthState();
  SetChannelMode(eMaterialChannelMode_RGBA);
  // GetLightShape returns this buffer for box lights, so it is bound once and the batches differ
  // only in their index range.
  SetVertexBuffer(mpLightMeshBuffer);
  SetTexture(15, mpCurrentInstanceBuffer);
  eMaterialBlendMode lastBlend = eMaterialBlendMode_Add;
  SetBlendMode(lastBlend);
  for (cDeferredLightBatch* pBatch : vBatches) {
    SetGpuProgram(pBatch->mpProgram);
    SetUniformBuffer(eRendererUniformBlock_LightArguments, pBatch->mpUniformBuffer,
                     static_cast<int>(pBatch->mlUniformOffset), static_cast<int>(pBatch->mlUniformSize));
    // The mode is switched only when it differs from the previous batch's. lastBlend starts as Add
    // to match the mode set just before the loop.
    if (pBatch->mBlendMode != lastBlend) {
      SetBlendMode(pBatch->mBlendMode);
      lastBlend = pBatch->mBlendMode;
    }
    DrawCurrentInstanced(pBatch->mlLightCount, eVertexBufferDrawType_LastEnum, pBatch->mlIndexStart,
                         pBatch->mlIndexCount);
  }
  SetBlendMode(eMaterialBlendMode_Add);
  if (bLog) Log("Rendering Lights Box_RenderBack End\n---\n");
}

// Multiplies the light gathered so far by the occlusion texture, so it must run after the lights
// have been added. It puts back the projection, the additive blending and the depth test.
void cRendererDeferred::ApplySSAOToLights() {
  // Only when the SSAO pass itself ran this frame.
  if (!mbSSAOLoaded || mbDebugRenderLightComplexity || mpCurrentSettings == nullptr ||
      !mpCurrentSettings->mbSSAOActive || mpSSAOUpsampleProgram == nullptr || mpSSAOTemporalTexture == nullptr)
    return;
  SetCullMode(eCullMode_CounterClockwise);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(false);
  SetStencilActive(false);
  SetVertexBuffer(nullptr);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetGpuProgram(mpSSAOUpsampleProgram);
  SetBlendMode(eMaterialBlendMode_Mul);
  SetTexture(0, mpSSAOTemporalTexture);
  SetTexture(1, GetLinearDepthTexture());
  const float fW = static_cast<float>(std::max(mpSSAOTemporalTexture->GetWidth(), 1));
  const float fH = static_cast<float>(std::max(mpSSAOTemporalTexture->GetHeight(), 1));
  // The UVs are shifted by half a texel of the occlusion texture: at a width of 960 they run from
  // -0.00052 to 0.99948.
  DrawTargetQuad(cVector2f(-0.5f / fW, -0.5f / fH), cVector2f(1 - 0.5f / fW, 1 - 0.5f / fH));
  SetFrustumProjection();
  SetBlendMode(eMaterialBlendMode_Add);
  SetDepthTestActive(true);
}

// Lifts each channel to at least 1e-5 with a full-view quad and max blending: (0, 0.2, 0, 0)
// becomes (1e-5, 0.2, 1e-5, 1e-5). Brighter values stay as they are.
void cRendererDeferred::RaiseLightBufferMinimum() {
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetCullMode(eCullMode_CounterClockwise);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(false);
  SetStencilActive(false);
  SetVertexBuffer(nullptr);
  SetGpuProgram(nullptr);
  SetTexture(0, nullptr);
  SetBlendMode(eMaterialBlendMode_Max);
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 0), cVector2f(1, 1), false,
           cColor(1e-5f, 1e-5f, 1e-5f, 1e-5f));
  SetFrustumProjection();
  SetBlendMode(eMaterialBlendMode_Add);
  SetDepthTestActive(true);
}

}  // namespace vyke
