/*
 * Keeps the full set of renderables and passes the spatial work to a default container, whose tree
 * hangs under a root node together with the roots of other shown containers. Until Compile runs,
 * Add only records objects; Compile then files them all, and later additions are filed at once.
 * Filed objects have an entry in mmapPlacementBoxes, and unplacing, moving and flag changes are
 * ignored for objects without one. Transform callbacks only queue an object, and
 * UpdateBeforeCulling re-files the queue and then rebuilds the root box. Both walks bring nodes up
 * to date first, then descend from each child of the root.
 */
#include "engine/graphics/RenderableContainer_Manager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

cRenderableContainer_Manager::cRenderableContainer_Manager() : mpRootNode(std::make_unique<cRCNode_Manager>()) {
  // dense_hash_map needs its empty key before the first insert and its deleted key before the
  // first erase. The two must differ and can never be stored as objects, which is why Add turns
  // null away.
  mmapPlacementBoxes.set_empty_key(reinterpret_cast<iRenderable*>(uintptr_t{1}));
  mmapPlacementBoxes.set_deleted_key(nullptr);
  UpdateRootBox(mpRootNode.get());
}

cRenderableContainer_Manager::~cRenderableContainer_Manager() {
  // The root's children are the shown containers' roots, which those containers free.
  if (mpRootNode) mpRootNode->mlstChildNodes.clear();
  mpDefaultContainer.reset();
}

// Takes ownership; null leaves the manager without a default. The old root is unlinked before its
// container is deleted, or the child list would keep a dangling pointer. Compile files into
// whichever container is set at that moment, so set it first.
void cRenderableContainer_Manager::SetDefaultContainer(iRenderableContainer* apContainer) {
  if (mpDefaultContainer) mpRootNode->mlstChildNodes.remove(mpDefaultContainer->GetRoot());
  mpDefaultContainer.reset(apContainer);
  if (mpDefaultContainer) mpRootNode->mlstChildNodes.push_back(mpDefaultContainer->GetRoot());
}

// Being shown means having the root in the child list. The search before adding prevents a
// duplicate entry, which would have the same tree walked twice.
void cRenderableContainer_Manager::SetContainerVisible(iRenderableContainer* apContainer, bool abVisible) {
  if (apContainer == nullptr) return;
  iRenderableContainerNode* pRoot = apContainer->GetRoot();
  tRenderableContainerNodeList& lstChildren = mpRootNode->mlstChildNodes;
  if (!abVisible) {
    lstChildren.remove(pRoot);
  } else if (std::find(lstChildren.begin(), lstChildren.end(), pRoot) == lstChildren.end()) {
    lstChildren.push_back(pRoot);
  }
}

bool cRenderableContainer_Manager::GetContainerVisible(iRenderableContainer* apContainer) const {
  if (apContainer == nullptr) return false;
  const tRenderableContainerNodeList& lstChildren = mpRootNode->mlstChildNodes;
  return std::find(lstChildren.begin(), lstChildren.end(), apContainer->GetRoot()) != lstChildren.end();
}

void cRenderableContainer_Manager::SetLogMissingNodes(bool abX) {
  if (auto* pHashTree = dynamic_cast<cRenderableContainer_HashTree*>(mpDefaultContainer.get()))
    pHashTree->SetLogMissingNodes(abX);
}

// The map entry marks the object as filed. With no default container none is made, so later moves
// and removals of the object do nothing here.
void cRenderableContainer_Manager::PlaceObject(iRenderable* apObject) {
  if (mpDefaultContainer == nullptr) return;
  cVector3f vMin, vMax;
  cRenderableContainer_HashTree::GetObjectBox(apObject, vMin, vMax);
  mpDefaultContainer->Add(apObject);
  mmapPlacementBoxes[apObject] = cPlacementBox{vMin, vMax};
}

void cRenderableContainer_Manager::UnplaceObject(iRenderable* apObject) {
  auto it = mmapPlacementBoxes.find(apObject);
  if (it == mmapPlacementBoxes.end()) return;
  if (mpDefaultContainer) mpDefaultContainer->Remove(apObject);
  mmapPlacementBoxes.erase(it);
}

void cRenderableContainer_Manager::Add(iRenderable* apObject) {
  if (apObject == nullptr) return;
  msetObjects.insert(apObject);
  if (!mbCompiled) return;
  PlaceObject(apObject);
  apObject->mpContainerCallback = this;
  // Remove repeats this IsStatic test, so the answer must not change while the object is held, or
  // the callback would stay registered.
  if (!apObject->IsStatic()) apObject->AddCallback(this);
}

void cRenderableContainer_Manager::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return;
  msetObjects.erase(apObject);
  // A removed object may be deleted before the next walk would re-file it.
  msetMovedObjects.erase(apObject);
  if (!mbCompiled) return;
  UnplaceObject(apObject);
  apObject->mpContainerCallback = nullptr;
  if (!apObject->IsStatic()) apObject->RemoveCallback(this);
}

// Starts from an inverted box so that the first child sets it: on one axis, children spanning 0 to
// 10 and -5 to 3 give -5 to 10. With no children it stays inverted.
void cRenderableContainer_Manager::UpdateRootBox(iRenderableContainerNode* apRoot) {
  apRoot->mvMin = cVector3f(kEmptyNodeBoxExtent);
  apRoot->mvMax = cVector3f(-kEmptyNodeBoxExtent);
  for (iRenderableContainerNode* pChild : apRoot->mlstChildNodes)
    cMath::ExpandAABB(apRoot->mvMin, apRoot->mvMax, pChild->mvMin, pChild->mvMax);
  apRoot->UpdateSphereCornersAndPlanes();
}

void cRenderableContainer_Manager::Compile() {
  if (mbCompiled) return;
  mbCompiled = true;
  for (iRenderable* pObject : msetObjects) {
    PlaceObject(pObject);
    pObject->mpContainerCallback = this;
    if (!pObject->IsStatic()) pObject->AddCallback(this);
  }
  if (mpDefaultContainer) mpDefaultContainer->Compile();

  auto pNewRoot = std::make_unique<cRCNode_Manager>();
  for (iRenderableContainerNode* pChild : mpRootNode->mlstChildNodes)
    pNewRoot->mlstChildNodes.push_back(pChild->mpContainerRoot ? pChild->mpContainerRoot : pChild);
  UpdateRootBox(pNewRoot.get());
  // The new root has taken over the children, so the old one is emptied before the assignment
  // destroys it.
  mpRootNode->mlstChildNodes.clear();
  mpRootNode = std::move(pNewRoot);
}

void cRenderableContainer_Manager::Reset() {
  mmapPlacementBoxes.clear();
  msetObjects.clear();
  if (mpDefaultContainer) mpDefaultContainer->Reset();
  mbCompiled = false;
}

void cRenderableContainer_Manager::RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) {
  if (mpDefaultContainer) mpDefaultContainer->RenderDebug(apFunctions, apFrustum);
}

// The iterator is used again after the container's move, so that call must not insert into
// mmapPlacementBoxes.
void cRenderableContainer_Manager::MoveObject(iRenderable* apObject) {
  auto it = mmapPlacementBoxes.find(apObject);
  if (it == mmapPlacementBoxes.end()) return;
  if (mpDefaultContainer) mpDefaultContainer->MoveObject(apObject);
  cRenderableContainer_HashTree::GetObjectBox(apObject, it->second.mvMin, it->second.mvMax);
  apObject->mpContainerCallback = this;
}

void cRenderableContainer_Manager::MarkObjectChanged(iRenderable* apObject) {
  if (apObject == nullptr || mpDefaultContainer == nullptr) return;
  // Visibility and flag changes must reach the cells' aggregated flags, or the fog and flag
  // tests of a node would go on judging it by the old values.
  if (mmapPlacementBoxes.find(apObject) != mmapPlacementBoxes.end()) mpDefaultContainer->MarkObjectChanged(apObject);
}

void cRenderableContainer_Manager::OnRenderFlagsChange(iRenderable* apObject) {
  if (mbCompiled) MarkObjectChanged(apObject);
}

// Only queues the object. As the queue is a set, an entity that moves five times between walks is
// re-filed once, at its last position. Entities that aren't renderable are skipped.
void cRenderableContainer_Manager::OnTransformUpdate(iEntity3D* apEntity) {
  if (!mbCompiled || apEntity == nullptr) return;
  if (auto* pRenderable = dynamic_cast<iRenderableEntity*>(apEntity))
    msetMovedObjects.insert(static_cast<iRenderable*>(pRenderable));
}

void cRenderableContainer_Manager::UpdateBeforeCulling() {
  if (!msetMovedObjects.empty()) {
    // Copied first: a move may run callbacks that add to the set.
    const std::vector<iRenderable*> vMoved(msetMovedObjects.begin(), msetMovedObjects.end());
    // Cleared before the moves, so an object queued again by a callback stays for the next update
    // instead of being lost.
    msetMovedObjects.clear();
    for (iRenderable* pObject : vMoved) MoveObject(pObject);
  }
  if (mpDefaultContainer) mpDefaultContainer->UpdateDirtyNodes();
  // Comes last because it reads the children's boxes, which the steps above may change.
  UpdateRootBox(mpRootNode.get());
}

void cRenderableContainer_Manager::CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags) {
  if (apRenderer == nullptr) return;
  IncreaseWalkCount();
  UpdateDirtyNodes();
  cFrustum* pFrustum = apRenderer->GetCurrentFrustum();
  if (pFrustum == nullptr) return;
  // The root's own box isn't tested; each shown tree starts its own descent, with its near plane
  // flag set first.
  for (iRenderableContainerNode* pChild : mpRootNode->mlstChildNodes) {
    pChild->mbNearPlaneInside = pFrustum->CheckNodeNearPlaneIntersection(pChild, 0);
    iRenderableContainer::CullNode(apRenderer, pFrustum, pChild, alRenderFlags, false);
  }
}

// Walks like CullAndCollectVisible, but with the caller's frustum instead of the renderer's
// current one. avObjects isn't cleared here, so pass it empty unless earlier entries should stay.
void cRenderableContainer_Manager::CollectObjectsInFrustum(iRenderer* apRenderer, tRenderableVec& avObjects,
                                                           cFrustum* apFrustum, int alObjectFilter,
                                                           float afMinRadius, cBoundingVolume* apBV) {
  if (apRenderer == nullptr || apFrustum == nullptr) return;
  IncreaseWalkCount();
  UpdateDirtyNodes();
  for (iRenderableContainerNode* pChild : mpRootNode->mlstChildNodes) {
    pChild->mbNearPlaneInside = apFrustum->CheckNodeNearPlaneIntersection(pChild, 0);
    CollectNode(apRenderer, avObjects, apFrustum, pChild, alObjectFilter, afMinRadius, apBV, false);
  }
}

}  // namespace vyke
