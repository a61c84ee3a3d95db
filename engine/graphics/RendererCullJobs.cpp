// The renderer's pool of cull jobs and the collection of a light's shadow casters.

#include <memory>

#include "engine/graphics/CullContainerJob.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Light.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

cCullContainerJob* iRenderer::GetCullJob(iRenderableContainerNode* apNode, cFrustum* apFrustum, int alRenderFlags,
                                         bool abCollectNodes) {
  if (mvFreeCullJobs.empty()) {
    mvCullJobs.push_back(std::make_unique<cCullContainerJob>());
    mvFreeCullJobs.push_back(mvCullJobs.back().get());
  }
  cCullContainerJob* pJob = mvFreeCullJobs.back();
  mvFreeCullJobs.pop_back();
  pJob->mpRenderer = this;
  pJob->mpNode = apNode;
  pJob->mpFrustum = apFrustum;
  pJob->mlRenderFlags = alRenderFlags;
  pJob->mbCollectNodes = abCollectNodes;
  pJob->mbDone = false;
  pJob->mbShadowCasterMode = false;
  pJob->mvObjects.clear();
  // Keeps its buckets: a cull job is reused every frame.
  pJob->msetVisited.clear_no_resize();
  pJob->mlstNodes.clear();
  return pJob;
}

void iRenderer::ReturnCullJob(cCullContainerJob* apJob) {
  if (apJob) mvFreeCullJobs.push_back(apJob);
}

bool iRenderer::CollectShadowCasters(iLight* apLight, cFrustum* apFrustum, int alObjectFilter,
                                     std::vector<iRenderable*>* apOut, bool abUseFrustumPlanes,
                                     std::vector<cPlanef>* apPlanes, float afMinRadius) {
  if (apLight == nullptr || apFrustum == nullptr) return false;
  auto dropPreparation = [this] {
    mbShadowCasterPlanesActive = false;
    mvShadowCasterPlanes.clear();
    mpShadowCasterCameraFrustum = nullptr;
    mvShadowCasterCameraPlanes.clear();
    mbShadowOriginBehindNearPlane = false;
  };

  dropPreparation();
  mpShadowCasterCameraFrustum = mpCurrentFrustum;
  if (apPlanes) mvShadowCasterPlanes = *apPlanes;
  mbShadowCasterPlanesActive = abUseFrustumPlanes || apPlanes != nullptr;
  if (abUseFrustumPlanes && mpCurrentFrustum) {
    const cVector3f vForward = apFrustum->GetForward();
    for (int i = 0; i < eFrustumPlane_LastEnum; ++i) {
      const cPlanef& plane = mpCurrentFrustum->GetPlane(static_cast<eFrustumPlane>(i));
      if (cMath::Vector3Dot(cVector3f(plane.a, plane.b, plane.c), vForward) > 0) mvShadowCasterCameraPlanes.push_back(i);
    }
    mbShadowOriginBehindNearPlane =
        cMath::PlaneToPointDist(mpCurrentFrustum->GetPlane(eFrustumPlane_Near), apFrustum->GetOrigin()) < 0;
  }

  if (apLight->GetOcclusionCullShadowCasters()) {
    dropPreparation();
    return true;
  }

  std::vector<iRenderable*>& vOut = apOut ? *apOut : mvDefaultVisibleObjects;
  vOut.clear();
  cWorld* pWorld = mpCurrentWorld;
  if (pWorld) {
    if (cRenderableContainer_Manager* pManager = pWorld->GetContainerManager()) {
      pManager->CollectObjectsInFrustum(this, vOut, apFrustum, alObjectFilter, afMinRadius, nullptr);
    } else {
      // A world that was never compiled still has its casters in the two loading containers.
      // Both are asked with the whole filter: an object filed in the container of the other
      // kind (its static flag changed after it was added) still throws its shadow.
      for (eWorldContainerType type : {eWorldContainerType_Dynamic, eWorldContainerType_Static})
        if (iRenderableContainer* pContainer = pWorld->GetRenderableContainer(type))
          pContainer->CollectObjectsInFrustum(this, vOut, apFrustum, alObjectFilter, afMinRadius, nullptr);
    }
  }
  dropPreparation();
  return !(vOut.empty() && !apLight->GetCastTerrainShadow());
}

}  // namespace vyke
