// The scene world's walks over the engine world's dynamic renderables that gather the objects a
// viewport may pick or draws.

#include <functional>

#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

using tPickVisit = std::function<void(iEdScnObject*)>;

// Each node before its children; a node whose box misses the frustum's box is left out with its
// subtree, except the root, which is always entered.
void WalkPickNode(iRenderableContainerNode* apNode, cFrustum* apFrustum, cBoundingVolume* apFrustumBV,
                  const tPickVisit& aVisit) {
  // The node is brought up to date before its box and its lists are read below.
  apNode->UpdateBeforeUse();
  // This test compares two axis-aligned boxes, so a node may pass although it lies outside the
  // slanted sides of the frustum. The tests per renderable below sort those cases out.
  if (apNode->mpParent != nullptr &&
      !cMath::CheckAABBIntersection(apNode->mvMin, apNode->mvMax, apFrustumBV->GetMin(), apFrustumBV->GetMax()))
    return;
  for (iRenderable* pRenderable : apNode->mlstObjects) {
    // The cast is unchecked: a user object set on a renderable in this container must be an
    // iEdScnObject.
    auto* pObject = static_cast<iEdScnObject*>(pRenderable->GetUserObject());
    if (pObject == nullptr || !pRenderable->IsVisible()) continue;
    iEdScnObjType* pType = pObject->GetScnType();
    // An object without a type counts as visible; a hidden type hides all its objects.
    if ((pType && !pType->IsVisible()) || pObject->IsClipped()) continue;
    // The bounding volume is tested first, and the frustum itself is asked only when that test
    // passes.
    if (!pRenderable->CollidesWithBV(apFrustumBV) ||
        !pRenderable->CollidesWithFrustum(apFrustum))
      continue;
    // The visit is made per renderable, so an object that owns several can be passed on more than
    // once.
    aVisit(pObject);
  }
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) WalkPickNode(pChild, apFrustum, apFrustumBV, aVisit);
}

void WalkPickable(cWorld* apWorld, cEdViewport* apViewport, const tPickVisit& aVisit) {
  if (apWorld == nullptr || apViewport == nullptr || apViewport->GetCamera() == nullptr) return;
  cFrustum* pFrustum = apViewport->GetCamera()->GetFrustum();
  // Only the dynamic container is walked.
  iRenderableContainer* pContainer = apWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
  if (pFrustum == nullptr || pContainer == nullptr) return;
  // A copy: the renderables' test takes a mutable volume.
  cBoundingVolume frustumBV = pFrustum->GetBoundingVolume();
  // Dirty nodes are updated before the root is fetched, so that the walk starts from the current
  // tree.
  pContainer->UpdateDirtyNodes();
  if (iRenderableContainerNode* pRoot = pContainer->GetRoot()) WalkPickNode(pRoot, pFrustum, &frustumBV, aVisit);
}

}  // namespace

void iEdScnWorld::CollectPickCandidates(cEdViewport* apViewport) {
  if (apViewport == nullptr) return;
  const int lRound = cEdViewport::GetPickRound();
  WalkPickable(GetEngineWorld(), apViewport, [&](iEdScnObject* apObject) {
    // The stamp keeps an object from being added twice. In round 7 its first renderable stamps it
    // with 7 and its others are skipped; stamps of earlier rounds differ and need no clearing.
    if (apObject->GetPickRoundStamp() == lRound) return;
    apObject->SetPickRoundStamp(lRound);
    apViewport->AddPickCandidate(apObject);
  });
  // Terrain objects are gathered by a separate ray test after the walk.
  PickTerrainObjectsRay(apViewport);
}

void iEdScnWorld::CollectObjectsInFrustum(cEdViewport* apViewport, int alFilterFlag,
                                          std::vector<iEdScnObject*>& avList) {
  // The list is emptied before the viewport is checked, so a null viewport yields an empty list
  // and not the old one.
  avList.clear();
  if (apViewport == nullptr) return;
  WalkPickable(GetEngineWorld(), apViewport, [&](iEdScnObject* apObject) {
    if (CheckObjectFilter(alFilterFlag, apObject, nullptr)) avList.push_back(apObject);
  });
  PickTerrainObjectsBox(apViewport, alFilterFlag, avList);
}

void iEdScnWorld::CollectVisibleDrawables(cEdViewport* apViewport) {
  if (apViewport == nullptr) return;
  const int lStamp = cEdViewport::GetDrawableCollectionStamp();
  WalkPickable(GetEngineWorld(), apViewport, [&](iEdScnObject* apObject) {
    // The stamp is compared here but not written.
    if (apObject->GetCollectionStamp() != lStamp) apViewport->AddVisibleDrawable(apObject);
  });
}

}  // namespace vyke
