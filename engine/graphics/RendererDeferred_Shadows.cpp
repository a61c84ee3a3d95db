// The deferred renderer's shadow maps: the pools of spot-light maps and the directional map with
// its jitter texture, the frame's shadow jobs (which maps are drawn again, the directional
// slices), the caster collection on the job manager, and the shadow-map renders.

#include <algorithm>
#include <cmath>

#include "engine/graphics/CullContainerJob.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/ShadowCascades.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/graphics/ShadowOffsetTexture.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kShadowLogLabel = eLogLabel_Graphics;

}  // namespace

// ---- Maps ----

void cRendererDeferred::CreateShadowMaps() {
  // Creates the spot-light pools, the jitter texture, the directional map and the slice frustums.
  // One resolution level decides all map sizes. A map that cannot be made just leaves its pool
  // shorter, so code using a pool has to go by its real length and not by kPoolMapCounts.
  const int lLevel = cShadowMapSchedule::GetResolutionLevel(mShadowMapResolution);
  for (int lPool = 2; lPool >= 0; --lPool) {
    const int lSize = cShadowMapSchedule::GetPoolMapSize(lPool, lLevel);
    for (int i = 0; i < cShadowMapSchedule::kPoolMapCounts[lPool]; ++i)
      AddShadowMapToPool(lPool, cVector3l(lSize, lSize, 1), ePixelFormat_Depth16);
    mvShadowMapPoolSizes[lPool] = static_cast<float>(lSize);
  }

  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  const bool bShaderModel4 = pLowLevel && pLowLevel->GetCaps(eGraphicCaps_ShaderModel_4) != 0;
  // Fills in the jitter size and sample count from the quality and the shader model. A size of 0
  // means no jitter, and mpShadowOffsetTexture then stays null.
  cShadowMapSchedule::GetJitter(mShadowMapQuality, bShaderModel4, mlShadowJitterSize, mlShadowJitterSamples);

  mpShadowOffsetTexture = nullptr;
  if (mlShadowJitterSize > 0 && mpGraphics) {
    mpShadowOffsetTexture = mpGraphics->CreateTexture("ShadowOffset", eTextureType_2D, eTextureUsage_Normal);
    if (mpShadowOffsetTexture)
      GenerateShadowOffsetTexture(mpShadowOffsetTexture, mlShadowJitterSize, mlShadowJitterSamples, true);
  }

  const cVector2l vDirSize = cShadowMapSchedule::GetDirectionalMapSize(lLevel);
  mpDirectionalShadowMap = CreateShadowMap("DirectionalShadowMap", cVector3l(vDirSize.x, vDirSize.y, 1),
                                           ePixelFormat_Depth16);
  // Made once and kept: later calls leave existing frustums alone. SetupDirectionalShadowSlices
  // uses them without a null check, so this method has to run first.
  for (auto& pFrustum : mDirectionalSliceFrustums)
    if (!pFrustum) pFrustum = std::make_unique<cFrustum>();
}

// The number in the map's name is the pool's length before the map is added, so it equals the
// map's index. On failure the pool is unchanged and false is returned.
bool cRendererDeferred::AddShadowMapToPool(int alPool, const cVector3l& avSize, ePixelFormat aFormat) {
  std::vector<cShadowMapRecord*>& vPool = mvShadowMapPools[alPool];
  const tString sName = cShadowMapSchedule::GetPoolMapName(avSize.x, avSize.y, static_cast<int>(vPool.size()));
  cShadowMapRecord* pRecord = CreateShadowMap(sName, avSize, aFormat);
  if (pRecord == nullptr) return false;
  vPool.push_back(pRecord);
  return true;
}

// Returns a record that the caller owns, or null. The depth texture and frame buffer are required;
// the colour texture is optional and exists only for drivers or settings that ask for one.
cShadowMapRecord* cRendererDeferred::CreateShadowMap(const tString& asName, const cVector3l& avSize,
                                                     ePixelFormat aFormat) {
  if (mpGraphics == nullptr) return nullptr;
  auto pRecord = std::make_unique<cShadowMapRecord>();
  pRecord->mpDepthTexture =
      mpGraphics->CreateTexture(asName + "_Texture", eTextureType_2D, eTextureUsage_RenderTarget);
  if (pRecord->mpDepthTexture) {
    pRecord->mpDepthTexture->CreateFromRawData(avSize, aFormat, nullptr);
    // With compare mode on, a shadow lookup returns the outcome of comparing the reference depth
    // with the stored one, here less-or-equal, and not the depth itself.
    pRecord->mpDepthTexture->SetCompareMode(eTextureCompareMode_RToTexture);
    pRecord->mpDepthTexture->SetCompareFunc(eTextureCompareFunc_LessOrEqual);
    pRecord->mpDepthTexture->SetFilter(eTextureFilter_Nearest);
    // Clamping keeps lookups just past the border on the edge texel instead of wrapping to the
    // opposite side of the map.
    pRecord->mpDepthTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  }
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  // Either the driver's capability or the setting is enough for a colour texture. The setting also
  // picks the format: RGBA when it is on, otherwise alpha alone.
  if ((pLowLevel && pLowLevel->GetCaps(eGraphicCaps_OGL_ATIFragmentShader)) || mbShadowMapColorTexture) {
    pRecord->mpColorTexture =
        mpGraphics->CreateTexture(asName + "_TempDiff", eTextureType_2D, eTextureUsage_RenderTarget);
    if (pRecord->mpColorTexture)
      pRecord->mpColorTexture->CreateFromRawData(avSize, mbShadowMapColorTexture ? ePixelFormat_RGBA : ePixelFormat_Alpha,
                                                 nullptr);
  }
  pRecord->mpFrameBuffer = mpGraphics->CreateFrameBuffer(asName + "_Buffer");
  if (pRecord->mpFrameBuffer) {
    if (pRecord->mpColorTexture) pRecord->mpFrameBuffer->SetTexture2D(0, pRecord->mpColorTexture);
    pRecord->mpFrameBuffer->SetDepthTexture2D(pRecord->mpDepthTexture);
  }
  // The order of the tests matters: CompileAndValidate is reached only when both the texture and
  // the buffer exist.
  if (pRecord->mpDepthTexture == nullptr || pRecord->mpFrameBuffer == nullptr ||
      !pRecord->mpFrameBuffer->CompileAndValidate()) {
    Error(kShadowLogLabel, "Shadow map frame buffer '%s' is not valid!\n", asName.c_str());
    // The release hands the record over for destruction. It may be half filled at this point, with
    // any of its three pointers null.
    DestroyShadowMapRecord(pRecord.release());
    return nullptr;
  }
  return pRecord.release();
}

// Chooses the map size for a light, or kNoShadowMap if it is no spot light, casts no shadows or
// shadows are off. It also has a side effect others rely on: it refreshes the camera distance
// cached in the light.
int cRendererDeferred::GetShadowMapSizeIndex(iLight* apLight) {
  if (apLight == nullptr || apLight->GetLightType() != eLightType_Spot || !apLight->GetCastShadows() ||
      mpCurrentSettings == nullptr || !mpCurrentSettings->mbRenderShadows)
    return cShadowMapSchedule::kNoShadowMap;
  const cVector3f vCamera = mpCurrentFrustum ? mpCurrentFrustum->GetOrigin() : cVector3f(0, 0, 0);
  const float fDist = cLightInstanceData::GetCameraDistance(apLight, vCamera);
  // The liquid amount serves as the cached camera distance. SetupShadowMapJobs reads it for its
  // distance test and the priority, so this call has to come before those.
  apLight->SetLiquidAmount(cShadowMapSchedule::UpdateCachedDistance(apLight->GetLiquidAmount(), fDist));
  // Uses the distance just measured, not the cached one.
  return cShadowMapSchedule::ChooseSizeIndex(fDist, apLight->GetShadowMapResolution(),
                                             mpCurrentSettings->mlMaxShadowMapSize,
                                             static_cast<cLightSpot*>(apLight)->GetShadowFadeRange(),
                                             mfShadowDistanceNear, mfShadowDistanceMid, mfShadowDistanceFar);
}

// ---- Jobs ----

cShadowMapJob* cRendererDeferred::TakeShadowJob() {
  cShadowMapJob* pJob = nullptr;
  if (!mvFreeShadowJobs.empty()) {
    pJob = mvFreeShadowJobs.back();
    mvFreeShadowJobs.pop_back();
  } else {
    mvShadowJobStore.push_back(std::make_unique<cShadowMapJob>());
    pJob = mvShadowJobStore.back().get();
  }
  ++mlShadowJobsInUse;
  pJob->Reset();
  return pJob;
}

// Counterpart of TakeShadowJob. A job must be given back once per take: a second release would put
// it on the free list twice and two lights would then share it.
void cRendererDeferred::ReleaseShadowJob(cShadowMapJob* apJob) {
  // The directional slice jobs belong to the renderer, not to the pool.
  for (const cShadowMapJob& job : mDirectionalShadowJobs)
    if (&job == apJob) return;
  --mlShadowJobsInUse;
  apJob->Reset();
  mvFreeShadowJobs.push_back(apJob);
}

// Makes one job per shadowed light, ranks the jobs and starts caster collection for those within
// the frame's budget. It clears mvShadowJobs, so it has to run before
// SetupDirectionalShadowSlices, which appends. The lights of this group must be spot lights, since
// they are cast to that type unchecked.
void cRendererDeferred::SetupShadowMapJobs() {
  mvShadowJobs.clear();
  const std::vector<iLight*>& vLights = mvLightGroups[eDeferredLightGroup_Shadowed];
  if (vLights.empty()) return;

  const int lFrame = GetRenderFrameCount();
  int lMustRender = 0;
  for (iLight* pLight : vLights) {
    auto* pSpot = static_cast<cLightSpot*>(pLight);
    cShadowMapJob* pJob = TakeShadowJob();
    pJob->mpLight = pLight;
    pJob->mlSizeIndex = GetShadowMapSizeIndex(pLight);
    pJob->mpShadowMap = GetShadowMapFromPool(pJob->mlSizeIndex, pLight, true);
    // A negative priority means do not draw. Every early continue below leaves it so, and the job
    // stays in the list with mbRender false.
    pJob->mlPriority = -1;
    pJob->mbCastTerrainShadow = pLight->GetCastTerrainShadow();
    pJob->mpFrustum = pSpot->GetFrustum();
    pJob->mfBiasMul = pLight->GetShadowMapBiasMul();
    pJob->mfSlopeScaleBiasMul = pLight->GetShadowMapSlopeScaleBiasMul();
    pJob->mbRender = false;
    pJob->mlCasterContainer = -1;
    pJob->mlTerrainShadowIndex = -1;
    pJob->mlCasterCount = 0;
    pJob->mbClear = true;
    pJob->mpViewport = nullptr;
    mvShadowJobs.push_back(pJob);

    cShadowMapRecord* pMap = pJob->mpShadowMap;
    if (pMap == nullptr) continue;
    pJob->mpDepthTexture = pMap->mpDepthTexture;

    // Uses the pixel count of the light's volume from an earlier query to save map renders. The
    // old result is fetched before a new query is assigned.
    if (mbOcclusionQueryShadowLights && mpCurrentSettings->mbUseDelayedOcclusionQueries) {
      const int lSamples = RetrieveOcclusionObjectSamples(pLight, 0);
      const bool bMask = pLight->GetMask() != nullptr;
      const bool bNearTouches = mpCurrentFrustum &&
                                (bMask ? mpCurrentFrustum->CheckBVNearPlaneIntersection(*pLight->GetBoundingVolume())
                                       : mpCurrentFrustum->CheckPyramidNearPlaneIntersection(*pSpot->GetFrustum()));
      // No query is issued while the volume touches the camera's near plane: the plane would cut
      // the volume's faces away and a light around the camera could count as hidden.
      if (!bNearTouches) {
        // A reference to the light's own matrix. Its address goes to the query, so it has to
        // outlive this loop step.
        cMatrixf& mtxVolume = pSpot->GetLightVolumeMatrix();
        cLightInstanceData::CalcLightVolumeMatrix(mtxVolume, pLight, cLightInstanceData::kVolumeScale);
        const int lMesh = bMask ? eLightMesh_Box : eLightMesh_Pyramid;
        AssignOcclusionObject(pLight, 0, mpLightMeshBuffer, mvLightMeshRanges[lMesh][0], mvLightMeshRanges[lMesh][1],
                              &mtxVolume, true);
      }
      // A count of 0 skips the light. -1 is not a pixel count and skips only lights beyond the
      // middle distance. 1 to 127 pixels skip a light whose map needs no update. From 128 on the
      // light takes part normally.
      if (lSamples == 0) continue;
      if (lSamples == -1 && pLight->GetLiquidAmount() > mfShadowDistanceMid) continue;
      if (lSamples >= 1 && lSamples <= 127 && !ShadowMapNeedsUpdate(pLight, pMap)) continue;
    }
    // A map that needs an update has to be drawn this frame. The others compete for what is left
    // of the budget by the map's last rendered frame, size and distance.
    if (ShadowMapNeedsUpdate(pLight, pMap)) {
      pJob->mlPriority = cShadowMapSchedule::kMustRenderPriority;
      ++lMustRender;
    } else {
      pJob->mlPriority = cShadowMapSchedule::CalcPriority(lFrame, pMap->mlLastRenderedFrame, pJob->mlSizeIndex,
                                                          pLight->GetLiquidAmount(), mfShadowDistanceFar);
    }
  }

  // Highest priority first; the stable sort keeps lights of equal priority in their group order,
  // so the choice does not flicker between them. The budget below works only if
  // kMustRenderPriority sorts ahead of what CalcPriority returns.
  StableSortWithScratch(mvShadowJobs, mvShadowJobSortScratch,
                        [](const cShadowMapJob* a, const cShadowMapJob* b) { return a->mlPriority > b->mlPriority; });

  // Required maps can raise the budget but never lower it. With a budget of 4 and one required
  // map, three others may be refreshed; with six required maps, six are drawn.
  const int lBudget = std::max(cShadowMapSchedule::GetRenderBudget(mShadowMapResolution), lMustRender);
  const int lVisit = std::min(lBudget, static_cast<int>(mvShadowJobs.size()));
  for (int i = 0; i < lVisit; ++i) {
    cShadowMapJob* pJob = mvShadowJobs[static_cast<size_t>(i)];
    if (pJob->mlPriority < 0) continue;
    // The frame is noted when the job is chosen, not when it is drawn, and feeds the next frames'
    // priorities.
    pJob->mpShadowMap->mlLastRenderedFrame = lFrame;
    pJob->mbRender = true;
    pJob->mpFrameBuffer = pJob->mpShadowMap->mpFrameBuffer;
    pJob->mlTerrainShadowIndex = -1;
    // Spot lights pass no caster planes and a minimum radius of -1; those two belong to the
    // directional slices.
    StartShadowCasterCollection(pJob, pJob->mpLight->GetShadowCastersAffected(), nullptr, -1);
  }
  if (mpJobManager) mpJobManager->StartJobs();
}

// Splits the camera's view into depth slices, fits an orthographic frustum to each, writes the
// lighting data and queues a job for each active slice. It appends after the sort of the
// spot-light jobs, so the slices stay together and in order at the end of the list.
void cRendererDeferred::SetupDirectionalShadowSlices() {
  if (mpCurrentWorld == nullptr || !mpCurrentWorld->GetDirectionalLightActive()) return;
  // Resets the slice jobs before the checks below, so a return from there leaves none of them
  // marked for drawing from the last frame.
  for (cShadowMapJob& job : mDirectionalShadowJobs) {
    job.Reset();
    job.mbRender = false;
    job.mlCasterContainer = -1;
    job.mlTerrainShadowIndex = -1;
  }
  cLightDirectional* pLight = mpCurrentWorld->GetDirectionalLight();
  if (pLight == nullptr || mpCurrentSettings->mbIsReflection || !pLight->GetCastShadows() ||
      !mpCurrentSettings->mbRenderShadows || mpCurrentFrustum == nullptr)
    return;
  // Without a directional map there is nothing to draw into; the light then shines unshadowed.
  if (mpDirectionalShadowMap == nullptr || mpDirectionalShadowMap->mpFrameBuffer == nullptr) return;

  const float fNear = mpCurrentFrustum->GetNearPlane();
  float fFar = mpCurrentFrustum->GetFarPlane();
  const bool bAuto = pLight->GetAutoShadowSliceSettings();
  if (bAuto) {
    // The far plane for the automatic splits also depends on the fog's state, alpha and end.
    // Manual splits take each slice's far plane from the light instead.
    fFar = cShadowCascades::GetAutoSplitFar(fFar, mpCurrentWorld->GetFogActive(), mpCurrentWorld->GetFogColor().a,
                                            mpCurrentWorld->GetFogEnd());
    cShadowCascades::CalcAutoSplits(fNear, fFar, pLight->GetAutoShadowSliceLogTerm(), mDirectionalSliceRanges);
  } else {
    float vFar[kDirectionalSliceNum];
    for (int i = 0; i < kDirectionalSliceNum; ++i) vFar[i] = pLight->GetShadowSliceProperties(i)->mfFarPlane;
    cShadowCascades::CalcManualSplits(fNear, vFar, mDirectionalSliceRanges);
  }

  const int lMapHeight = mpDirectionalShadowMap->mpDepthTexture ? mpDirectionalShadowMap->mpDepthTexture->GetHeight() : 0;
  const cVector3f vLightDir = pLight->GetDirection();
  float vNear[kDirectionalSliceNum], vFarOut[kDirectionalSliceNum], vOffsetMul[kDirectionalSliceNum];
  for (int j = 0; j < kDirectionalSliceNum; ++j) {
    const cShadowSliceRange& range = mDirectionalSliceRanges[j];
    // Stored negated because the camera looks along negative z: a slice from 10 to 40 units is
    // written as -10 and -40.
    vNear[j] = -range.mfNear;
    vFarOut[j] = -range.mfFar;
    vOffsetMul[j] = cShadowCascades::GetOffsetMul(mDirectionalSliceRanges, j);

    cShadowSliceFit fit;
    cShadowCascades::FitSlice(*mpCurrentFrustum, range, vLightDir, pLight->GetShadowCasterDistance(), lMapHeight, j,
                              fit);
    cFrustum* pSlice = mDirectionalSliceFrustums[j].get();
    pSlice->SetupOrthoProj(fit.m_mtxProj, fit.m_mtxView, fit.mfFar, fit.mfNear, cVector2f(fit.mfSize, fit.mfSize),
                           fit.mvEye);
    // The lighting works in view space, so the matrix first goes back to world space and then into
    // the shadow map. A matrix of 16 floats takes 64 bytes, which puts slice 2 at 128 bytes past
    // the start.
    cLightInstanceData::WriteMatrix(mDirectionalLightBlock, cLightInstanceData::kDirSliceMatrixOffset + j * 64,
                                    cMath::MatrixMul(fit.m_mtxShadow, m_mtxInvView), true);
    cShadowCascades::GetSliceViewport(j, lMapHeight, mDirectionalSliceViewports[j]);

    // The casters that can shadow this part of the view lie inside the planes through the
    // slice's silhouette seen along the light.
    cFrustum cameraSlice;
    // The camera's own frustum cut down to this slice's depth range. It is needed just for its
    // silhouette.
    cameraSlice.SetupPerspectiveProj(
        cMath::MatrixPerspectiveProjection(range.mfNear, range.mfFar, mpCurrentFrustum->GetFOV(),
                                           mpCurrentFrustum->GetAspect(), false),
        mpCurrentFrustum->GetViewMatrix(), range.mfFar, range.mfNear, mpCurrentFrustum->GetFOV(),
        mpCurrentFrustum->GetAspect(), mpCurrentFrustum->GetOrigin());
    // A buffer shared by all slices, emptied first so that no points of the previous slice take
    // part.
    mvSilhouettePoints.clear();
    cameraSlice.GetSilhouetteEdges(vLightDir, mvSilhouettePoints);
    cShadowCascades::CalcCasterPlanes(mvSilhouettePoints, vLightDir, mvDirectionalCasterPlanes[j]);

    int lMask = pLight->GetShadowCastersAffected();
    float fBiasMul = vOffsetMul[j];
    float fSlopeMul = 1;
    // Manual slices bring their own caster mask and biases, which replace the light-wide values
    // set above.
    if (!bAuto) {
      const cLightDirectional_ShadowSlice* pProps = pLight->GetShadowSliceProperties(j);
      lMask = pProps->mCastersAffected;
      fBiasMul = pProps->mfOffsetBias;
      fSlopeMul = pProps->mfOffsetSlopeScaleBias;
    }
    // Placed after the matrix and viewport are written: an inactive slice still has its lighting
    // data but gets no job and no casters.
    if (!range.mbActive) continue;

    cShadowMapJob& job = mDirectionalShadowJobs[j];
    job.mfBiasMul = fBiasMul;
    job.mfSlopeScaleBiasMul = fSlopeMul;
    job.mlCasterCount = 0;
    job.mpFrameBuffer = mpDirectionalShadowMap->mpFrameBuffer;
    job.mpDepthTexture = mpDirectionalShadowMap->mpDepthTexture;
    job.mbRender = true;
    job.mpLight = pLight;
    job.mpFrustum = pSlice;
    job.mpViewport = mDirectionalSliceViewports[j];
    // All slices share one map, so the first one clears it for all. A clear by a later slice would
    // wipe those already drawn.
    job.mbClear = j == 0;
    job.mbCastTerrainShadow = pLight->GetCastTerrainShadow();
    job.mlPriority = -1;
    // The minimum radius grows with the area a slice covers and shrinks with map height: a size of
    // 64 on a map 1024 high gives 8 * 64 / 1024 = 0.5. The max keeps a missing depth texture from
    // dividing by zero.
    StartShadowCasterCollection(&job, lMask, &mvDirectionalCasterPlanes[j],
                                8 * fit.mfSize / static_cast<float>(std::max(lMapHeight, 1)));
    mvShadowJobs.push_back(&job);
  }
  // The count of 4 is written out here, so the arrays, sized by kDirectionalSliceNum, have to hold
  // at least four values.
  cLightInstanceData::WriteFloats(mDirectionalLightBlock, cLightInstanceData::kDirSplitsNearOffset, vNear, 4);
  cLightInstanceData::WriteFloats(mDirectionalLightBlock, cLightInstanceData::kDirSplitsFarOffset, vFarOut, 4);
  cLightInstanceData::WriteFloats(mDirectionalLightBlock, cLightInstanceData::kDirSplitOffsetMulOffset, vOffsetMul, 4);
  if (mpJobManager) mpJobManager->StartJobs();
}

// Finds the casters inside a job's frustum, either at once on this thread when there is no
// container tree, or through cull jobs. mbUseCullJobs records which way was taken, and
// FinishShadowCasterCollection follows it. Without a world or frustum the job ends up with no
// casters.
void cRendererDeferred::StartShadowCasterCollection(cShadowMapJob* apJob, int alCasterMask,
                                                    std::vector<cPlanef>* apPlanes, float afMinRadius) {
  apJob->mbUseCullJobs = false;
  if (mpCurrentWorld == nullptr || apJob->mpFrustum == nullptr) return;
  cRenderableContainer_Manager* pManager = mpCurrentWorld->GetContainerManager();
  if (pManager == nullptr || pManager->GetRoot() == nullptr) {
    CollectShadowCasters(apJob->mpLight, apJob->mpFrustum, alCasterMask, &apJob->mvCasters, false, apPlanes,
                         afMinRadius);
    return;
  }
  // One cull job per container the manager shows; they run from the next StartJobs until
  // FinishShadowCasterCollection, and the main thread leaves their nodes and output alone.
  for (iRenderableContainerNode* pChild : pManager->GetRoot()->mlstChildNodes) {
    pChild->mFrustumCollision = apJob->mpFrustum->CollideNode(pChild);
    // Containers fully outside the frustum get no cull job. If that holds for all of them,
    // mbUseCullJobs stays false and the job goes on with an empty caster list.
    if (pChild->mFrustumCollision == eCollision_Outside) continue;
    // Borrowed until TakeShadowCullJobResults returns it.
    cCullContainerJob* pCullJob = GetCullJob(pChild, apJob->mpFrustum, eRenderableFlag_ShadowCaster, false);
    pCullJob->mbShadowCasterMode = true;
    pCullJob->mfMinRadius = afMinRadius;
    pCullJob->mlObjectFilter = alCasterMask;
    // The planes are copied, so the running job does not depend on the caller's vector. A job may
    // have served before, hence the clear when there are none.
    if (apPlanes) pCullJob->mvCasterPlanes = *apPlanes;
    else pCullJob->mvCasterPlanes.clear();
    // A queued job waits for the caller's StartJobs. With no job manager it runs right here and is
    // finished when this method returns.
    if (mpJobManager) mpJobManager->AddJob(pCullJob, false);
    else pCullJob->Execute(0);
    apJob->mlstCullJobs.push_back(pCullJob);
    apJob->mbUseCullJobs = true;
  }
}

// Asks without waiting. A job with no cull jobs counts as done.
bool cRendererDeferred::ShadowCullJobsDone(const cShadowMapJob* apJob) const {
  for (const cCullContainerJob* pCullJob : apJob->mlstCullJobs)
    if (!pCullJob->IsDone()) return false;
  return true;
}

// Merges the objects found by a job's cull jobs into mvCasters, each once, and prepares those not
// yet updated this frame. Call it only when the cull jobs have ended.
void cRendererDeferred::TakeShadowCullJobResults(cShadowMapJob* apJob) {
  const int lFrame = GetRenderFrameCount();
  // A fresh number makes the marks of all earlier walks stale, so duplicates are found without
  // clearing the objects first.
  const int lWalk = iRenderableContainer::IncreaseWalkCount();
  for (cCullContainerJob* pCullJob : apJob->mlstCullJobs) {
    for (iRenderable* pObject : pCullJob->mvObjects) {
      // One object may come from two containers' jobs.
      if (pObject->mlCullPassCount == lWalk) continue;
      pObject->mlCullPassCount = lWalk;
      if (pObject->mlRenderFrameCount != lFrame) {
        // The jobs asked without writing the per-object stamps. Objects of the render list had
        // theirs written by this frame's culling (and the sort jobs read them now); the others
        // get them here, with the same answer the jobs had.
        if (!CheckRenderableIsVisible(pObject, eRenderableFlag_ShadowCaster)) continue;
        pObject->mlRenderFrameCount = lFrame;
        pObject->UpdateGraphicsForFrame(mfCurrentFrameTime);
        // Uses the camera's frustum, not the light's, so an object has the same model matrix in
        // the shadow map as in the visible scene.
        pObject->mpModelMatrix = pObject->GetModelMatrix(mpCurrentFrustum);
      }
      apJob->mvCasters.push_back(pObject);
    }
    // The job goes back after its objects have been copied out; its list must not be read after
    // this.
    ReturnCullJob(pCullJob);
  }
  apJob->mlstCullJobs.clear();
}

// Ends the collection begun by both setup methods: waits, gathers casters, builds their render
// containers and terrain batches, and drops jobs that will not be drawn. It has to run before
// RenderShadowMaps, which relies on the indices set here.
void cRendererDeferred::FinishShadowCasterCollection() {
  const int lFrame = GetRenderFrameCount();
  // Taking results writes the casters' per-frame state, which jobs still running read: all
  // of them end first. The main thread helps with what is left instead of spinning on flags.
  bool bAllDone = true;
  for (const cShadowMapJob* pJob : mvShadowJobs)
    if (pJob->mbUseCullJobs && !ShadowCullJobsDone(pJob)) bAllDone = false;
  if (!bAllDone && mpJobManager) mpJobManager->WaitForAllJobs();

  for (cShadowMapJob* pJob : mvShadowJobs) {
    if (!pJob->mbRender) continue;
    if (pJob->mbUseCullJobs) {
      TakeShadowCullJobResults(pJob);
    } else {
      // Casters collected on this thread: each object once, updated for the frame.
      const int lWalk = iRenderableContainer::IncreaseWalkCount();
      // Compacts the list in place: A, B, A, C becomes A, B, C with lKept 3. The write position
      // never passes the read position, so no entry is overwritten before it has been looked at.
      size_t lKept = 0;
      for (iRenderable* pObject : pJob->mvCasters) {
        if (pObject->mlCullPassCount == lWalk) continue;
        pObject->mlCullPassCount = lWalk;
        if (pObject->mlRenderFrameCount != lFrame) {
          pObject->mlRenderFrameCount = lFrame;
          pObject->UpdateGraphicsForFrame(mfCurrentFrameTime);
          pObject->mpModelMatrix = pObject->GetModelMatrix(mpCurrentFrustum);
        }
        pJob->mvCasters[lKept++] = pObject;
      }
      pJob->mvCasters.resize(lKept);
    }
    // Every job's casters become one container, once.
    pJob->mlCasterContainer =
        pJob->mvCasters.empty() || mpCurrentRenderList == nullptr
            ? -1
            : mpCurrentRenderList->AddShadowCasterContainer(pJob->mpFrustum, pJob->mvCasters, mpJobManager);
    // Counted after duplicates are gone. A job with no casters keeps container index -1 but is
    // still drawn, so its map is cleared.
    pJob->mlCasterCount = static_cast<int>(pJob->mvCasters.size());
    // After the camera's terrain batches: the shadow batch refills the terrain's visible list.
    pJob->mlTerrainShadowIndex = pJob->mbCastTerrainShadow ? BuildTerrainShadowBatch(pJob->mpFrustum) : -1;
  }
  // Jobs not chosen this frame leave the list. remove_if keeps the order of the rest, so the first
  // slice still comes before the slices that rely on its clear.
  mvShadowJobs.erase(std::remove_if(mvShadowJobs.begin(), mvShadowJobs.end(),
                                    [](const cShadowMapJob* apJob) { return !apJob->mbRender; }),
                     mvShadowJobs.end());
  SetClipPlanesActive(true);
}

// ---- The shadow-map pass ----

void cRendererDeferred::RenderShadowMaps() {
  if (mvShadowJobs.empty()) return;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();

  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  // No colour is written; these passes are after depth alone.
  SetChannelMode(eMaterialChannelMode_None);
  // The opposite of the clockwise mode set again at the end.
  SetCullMode(eCullMode_CounterClockwise);
  SetClipPlanesActive(false);
  const bool bScissor = GetScissorActive();
  // A scissor rectangle would limit the clears as well as the draws. Its previous state is put
  // back at the end.
  pLowLevel->SetScissorActive(false);
  pLowLevel->SetPolygonOffsetActive(true);
  SetTexture(14, mpDissolveArrayTexture);
  SetTexture(15, mpCurrentInstanceBuffer);
  // SetFrustum makes each light's frustum the current one, so the camera's has to be kept for
  // afterwards.
  cFrustum* pSavedFrustum = mpCurrentFrustum;

  for (cShadowMapJob* pJob : mvShadowJobs) {
    // Global bias settings times the job's own factors: the light's for spot lights, the slice's
    // for the directional light.
    pLowLevel->SetPolygonOffset(mpCurrentSettings->mfShadowMapBias * pJob->mfBiasMul,
                                mpCurrentSettings->mfShadowMapSlopeScaleBias * pJob->mfSlopeScaleBiasMul);
    SetFrustum(pJob->mpFrustum);
    // Directional maps draw both sides of the casters; spot lights keep face culling.
    const bool bCull = pJob->mpLight == nullptr || pJob->mpLight->GetLightType() != eLightType_Directional;
    SetCullActive(bCull);
    // The frame buffer is bound here and nowhere else in the loop. A slice that does not clear
    // draws into the buffer bound by an earlier job, so the slice jobs have to stay next to each
    // other.
    if (pJob->mbClear) {
      pLowLevel->SetCurrentFrameBuffer(pJob->mpFrameBuffer, cVector2l(0, 0), cVector2l(-1, -1));
      pLowLevel->SetClearDepth(1);
      pLowLevel->ClearFrameBuffer(eClearFrameBufferFlag_Depth);
    }
    // Set after the clear, so the clear is done for the whole map and only the draws are confined
    // to the slice's part.
    if (pJob->mpViewport)
      pLowLevel->SetFrameBufferViewport(cVector2l(pJob->mpViewport[0], pJob->mpViewport[1]),
                                        cVector2l(pJob->mpViewport[2], pJob->mpViewport[3]));
    if (pJob->mbCastTerrainShadow && pJob->mlTerrainShadowIndex >= 0) {
      RenderTerrainShadowBatch(pJob->mlTerrainShadowIndex);
      // The terrain draws with its own programs and buffers; the casters expect the pass's state.
      SetCullMode(eCullMode_CounterClockwise);
      SetTexture(14, mpDissolveArrayTexture);
      SetTexture(15, mpCurrentInstanceBuffer);
      SetCullActive(bCull);
    }
    SetVertexBuffer(nullptr);
    // Index -1 means no casters. The map was cleared all the same, so shadows from an earlier
    // frame do not remain in it.
    if (pJob->mlCasterContainer >= 0) DrawShadowCasterContainer(pJob->mlCasterContainer);
  }

  // The camera's frustum comes back before the projection, which is taken from the current
  // frustum.
  SetFrustum(pSavedFrustum);
  SetFrustumProjection();
  pLowLevel->SetPolygonOffsetActive(false);
  SetDepthWriteActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  // From here on state is set for adding light: additive blending, no depth writes and a
  // greater-or-equal depth test, followed by the G-buffer textures and the accumulation buffer.
  SetBlendMode(eMaterialBlendMode_Add);
  SetDepthTestFunc(eDepthTestFunc_GreaterOrEqual);
  SetCullMode(eCullMode_Clockwise);
  SetCullActive(true);
  pLowLevel->SetScissorActive(bScissor);
  for (int i = 0; i < GetGBufferTextureNum(); ++i) SetTexture(static_cast<unsigned int>(i), GetGBufferTexture(i));
  SetAccumulationFrameBuffer();
}

// Draws one caster container as instanced batches. The walk has to lie between the begin and end
// calls. An index without a container draws nothing.
void cRendererDeferred::DrawShadowCasterContainer(int alIndex) {
  cRenderListContainer* pContainer = mpCurrentRenderList->GetShadowContainer(alIndex);
  if (pContainer == nullptr) return;
  BeginInstancedDraws();
  WalkContainer(*pContainer, false);
  EndInstancedDraws();
}

}  // namespace vyke
