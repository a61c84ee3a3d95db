/*
 * Walks a container tree against a frustum and gathers the visible objects, each at most once, and
 * on request the nodes it met. Execute starts FrustumWalk at the top node; once a node lies wholly
 * inside, InsideWalk takes over its subtree without further frustum tests. Both send objects
 * through HandleObject and nodes through ListNode. In shadow caster mode a last pass thins the
 * gathered objects.
 */
#include "engine/graphics/CullContainerJob.h"

#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"

namespace vyke {

// The hash set needs its empty key before first use; null is that key, so a null object must never
// be looked up or inserted.
cCullContainerJob::cCullContainerJob() : msetVisited(32) { msetVisited.set_empty_key(nullptr); }

void cCullContainerJob::Execute(int alThreadId) {
  (void)alThreadId;
  if (mpRenderer && mpNode && mpFrustum) {
    if (mbShadowCasterMode) {
      const bool bCollect = mbCollectNodes;
      // With node collection on, the walks stop at nodes occluded last frame. What the camera
      // can't see may still cast a shadow, so the walk runs with it off.
      mbCollectNodes = false;
      FrustumWalk(mpNode);
      mbCollectNodes = bCollect;
      ApplyShadowCasterFilter();
    } else {
      FrustumWalk(mpNode);
    }
  }
  // Set even when a pointer was missing and nothing was walked, so a thread polling IsDone doesn't
  // wait forever. The release store makes the results visible to whoever reads true.
  mbDone.store(true, std::memory_order_release);
}

void cCullContainerJob::HandleObject(iRenderable* apObject, bool abTestFrustum) {
  if (msetVisited.find(apObject) != msetVisited.end()) return;
  // Marked before the tests, so an object that fails them isn't tested again when another node
  // lists it.
  msetVisited.insert(apObject);
  if (!mpRenderer->CheckRenderableIsVisibleWithoutUpdate(apObject, mlRenderFlags)) return;
  if (abTestFrustum) {
    cBoundingVolume* pBV = apObject->GetRenderBV();
    if (pBV == nullptr ||
        iRenderer::CollideBoxWithFrustum(mpFrustum, pBV->GetMin(), pBV->GetMax(), pBV->GetRadius()) ==
            eCollision_Outside)
      return;
  }
  mvObjects.push_back(apObject);
}

void cCullContainerJob::ListNode(iRenderableContainerNode* apNode, eCollision aCollision) {
  if (!mbCollectNodes) return;
  apNode->mFrustumCollision = aCollision;
  mlstNodes.push_back(apNode);
}

void cCullContainerJob::InsideWalk(iRenderableContainerNode* apNode) {
  // A node occluded last frame is listed, but its objects and children are left out of this walk.
  if (mbCollectNodes && apNode->mbOccludedLastFrame) {
    ListNode(apNode, eCollision_Inside);
    return;
  }
  if (!mpRenderer->CheckBoxAgainstClipPlanes(*apNode, apNode->mbAllCulledByFog)) return;
  ListNode(apNode, eCollision_Inside);
  for (iRenderable* pObject : apNode->mlstObjects) HandleObject(pObject, false);
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) InsideWalk(pChild);
}

void cCullContainerJob::FrustumWalk(iRenderableContainerNode* apNode) {
  if (mbCollectNodes && apNode->mbOccludedLastFrame) {
    const eCollision c = iRenderer::CollideBoxWithFrustum(mpFrustum, apNode->mvMin, apNode->mvMax, apNode->mfRadius);
    if (c != eCollision_Outside) ListNode(apNode, c);
    return;
  }
  if (!mpRenderer->CheckBoxAgainstClipPlanes(*apNode, apNode->mbAllCulledByFog)) return;
  const eCollision c = iRenderer::CollideBoxWithFrustum(mpFrustum, apNode->mvMin, apNode->mvMax, apNode->mfRadius);
  if (c == eCollision_Inside) {
    InsideWalk(apNode);
  } else if (c == eCollision_Intersect) {
    ListNode(apNode, eCollision_Intersect);
    for (iRenderable* pObject : apNode->mlstObjects) HandleObject(pObject, true);
    for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) FrustumWalk(pChild);
  }
}

void cCullContainerJob::ApplyShadowCasterFilter() {
  const std::vector<cPlanef>* pPlanes = mvCasterPlanes.empty() ? nullptr : &mvCasterPlanes;
  for (size_t i = 0; i < mvObjects.size();) {
    iRenderable* pObject = mvObjects[i];
    if (iRenderer::IsShadowCasterCandidateFilter(pObject, mlObjectFilter, mfMinRadius) &&
        mpRenderer->ShadowCasterPlaneTest(pObject, pPlanes)) {
      ++i;
    } else {
      // The last object fills the gap and i stays, so that object is tested next: with A, B, C and
      // A failing, the list becomes C, B and C is tested at index 0. The order of the objects is
      // not kept.
      mvObjects[i] = mvObjects.back();
      mvObjects.pop_back();
    }
  }
}

}  // namespace vyke
