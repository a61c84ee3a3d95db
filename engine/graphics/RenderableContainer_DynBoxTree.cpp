/*
 * Keeps a binary tree of boxes over objects that come, go and move. Add descends from the root to
 * a node; moves are only noted by the entity callback and replayed together in
 * UpdateBeforeCulling. Nodes put off their own repair until UpdateBeforeUse, which merges,
 * tightens and splits them. An object's node pointer, its slot and the list link stored under that
 * slot must agree at all times, so links are spliced between nodes and never copied. Adds,
 * removals and moves between nodes run down a countdown, after which the tree is flattened and
 * grows anew.
 */
#include "engine/graphics/RenderableContainer_DynBoxTree.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <new>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {

constexpr uint32_t kContainerNodeCategory = 11;
constexpr uint32_t kDynBoxTreeNodeSubId = 0;
// An object box this close to a node face may have been what held the face out.
constexpr float kFaceTolerance = 0.0001f;

void ObjectBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax) {
  cBoundingVolume* pBV = apObject->GetRenderBV();
  if (pBV == nullptr) {
    avMin = avMax = cVector3f(0);
    return;
  }
  avMin = pBV->GetMin();
  avMax = pBV->GetMax();
}

// Fit for trace lines only: where pointers are wider than int, the upper part is lost and two
// addresses may share an id.
int AddressId(const void* apX) { return static_cast<int>(reinterpret_cast<intptr_t>(apX)); }

tString FormatVector(const cVector3f& avX) {
  char sBuffer[96];
  std::snprintf(sBuffer, sizeof(sBuffer), "%f : %f : %f", avX.x, avX.y, avX.z);
  return sBuffer;
}

// The tree's trace lines, written for objects flagged for container debugging. The finer trace of
// its upkeep (box and split recalculations, splits, merges, node removals) belongs to a build-time
// switch that is always off, so those lines are not built at all.
void DebugLine(iRenderable* apObject, const char* asFormat, ...) __attribute__((format(printf, 2, 3)));
void DebugLine(iRenderable* apObject, const char* asFormat, ...) {
  if (apObject == nullptr || (apObject->GetRenderFlags() & eRenderableFlag_ContainerDebug) == 0) return;
  char sBuffer[512];
  va_list args;
  va_start(args, asFormat);
  std::vsnprintf(sBuffer, sizeof(sBuffer), asFormat, args);
  va_end(args);
  Log("%s", sBuffer);
}

// Widens the node box to hold the object; true when it grew.
bool ExpandBoxToContain(iRenderableContainerNode* apNode, const cVector3f& avMin, const cVector3f& avMax) {
  bool bGrew = false;
  for (int i = 0; i < 3; ++i) {
    if (avMin[i] < apNode->mvMin[i]) {
      apNode->mvMin[i] = avMin[i];
      bGrew = true;
    }
    if (avMax[i] > apNode->mvMax[i]) {
      apNode->mvMax[i] = avMax[i];
      bGrew = true;
    }
  }
  return bGrew;
}

// True when taking the object away might let the node shrink. In a node from 0 to 3, a box from 1
// to 3 touches the maximum face; one from 1 to 2 touches nothing on that axis.
bool TouchesBoxFaces(iRenderableContainerNode* apNode, const cVector3f& avMin, const cVector3f& avMax) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(avMin[i] - apNode->mvMin[i]) <= kFaceTolerance) return true;
    if (std::abs(avMax[i] - apNode->mvMax[i]) <= kFaceTolerance) return true;
  }
  return false;
}

// Climbs only to the first node already marked, so many objects moving under one branch pay for
// the shared climb once. UpdateBeforeUse consumes the mark.
void MarkCollectionCheck(cRCNode_DynBoxTree* apNode) {
  for (cRCNode_DynBoxTree* pNode = apNode; pNode; pNode = static_cast<cRCNode_DynBoxTree*>(pNode->mpParent)) {
    if (pNode->mbCollectionCheck) break;
    pNode->mbCollectionCheck = true;
  }
}

}  // namespace

// ---- Nodes ----

cRCNode_DynBoxTree::cRCNode_DynBoxTree() { mbPruneWhenEmpty = false; }

cRCNode_DynBoxTree::~cRCNode_DynBoxTree() {
  for (iRenderableContainerNode* pChild : mlstChildNodes) Destroy(static_cast<cRCNode_DynBoxTree*>(pChild));
  mlstChildNodes.clear();
}

cRCNode_DynBoxTree* cRCNode_DynBoxTree::Create() {
  void* pMem = cMemoryManager::PoolAllocate(kContainerNodeCategory, kDynBoxTreeNodeSubId, sizeof(cRCNode_DynBoxTree),
                                            alignof(cRCNode_DynBoxTree));
  if (pMem == nullptr) return nullptr;
  return new (pMem) cRCNode_DynBoxTree();
}

void cRCNode_DynBoxTree::Destroy(cRCNode_DynBoxTree* apNode) {
  cMemoryManager::PoolFree(apNode, kContainerNodeCategory, kDynBoxTreeNodeSubId);
}

void cRCNode_DynBoxTree::RecalculateBox() {
  mbBoxDirty = false;
  if (!mlstObjects.empty()) CalculateObjectBounds(mvMin, mvMax);
  for (iRenderableContainerNode* pChild : mlstChildNodes) cMath::ExpandAABB(mvMin, mvMax, pChild->mvMin, pChild->mvMax);
  UpdateSphereCornersAndPlanes();
}

// The steps build on each other: merging changes which objects the node holds, the box is computed
// from those, the axis and split position come from the box and its contents, and Split needs
// both. A node without a container is left as it is.
void cRCNode_DynBoxTree::UpdateBeforeUse() {
  cRenderableContainer_DynBoxTree* pTree = mpContainer;
  if (pTree == nullptr) return;
  const int lMax = pTree->mlMaxNodeObjects;

  if (mbCollectionCheck) {
    // Spreads the costly check over several marked passes. With an interval of 3, three passes
    // only count down and the fourth does the work.
    if (mlCollectionCountdown > 0) {
      --mlCollectionCountdown;
    } else {
      mbBoxDirty = true;
      mlCollectionCountdown = pTree->mlCollectionInterval;
      if (mlstChildNodes.size() == 2) {
        auto* pFirst = static_cast<cRCNode_DynBoxTree*>(mlstChildNodes.front());
        auto* pSecond = static_cast<cRCNode_DynBoxTree*>(mlstChildNodes.back());
        // Two leaf children are taken back only if the total stays below the limit, so the merged
        // node is not at once full enough to split again.
        const size_t lTotal = mlstObjects.size() + pFirst->mlstObjects.size() + pSecond->mlstObjects.size();
        if (pFirst->mlstChildNodes.empty() && pSecond->mlstChildNodes.empty() &&
            lTotal < static_cast<size_t>(lMax)) {
          for (cRCNode_DynBoxTree* pChild : {pFirst, pSecond}) {
            for (iRenderable* pObject : pChild->mlstObjects) pObject->mpContainerNode = this;
            // Splicing leaves list iterators valid, so the links stored in the container still
            // lead to the moved objects.
            mlstObjects.splice(mlstObjects.end(), pChild->mlstObjects);
            Destroy(pChild);
          }
          mlstChildNodes.clear();
          mbSplitTried = false;
          mbAxisDirty = true;
        }
      }
      if (mlstObjects.size() >= static_cast<size_t>(lMax)) mbAxisDirty = true;
    }
  }

  if (mbBoxDirty) RecalculateBox();

  // A leaf below the limit needs no split position, so the request is dropped. A full node that
  // has not tried yet gets one.
  if (mbSplitDirty && mlstObjects.size() < static_cast<size_t>(lMax) && mlstChildNodes.empty()) mbSplitDirty = false;
  if (!mbSplitDirty && !mbSplitTried && mlstObjects.size() >= static_cast<size_t>(lMax)) mbSplitDirty = true;

  if (mbSplitDirty) {
    mbSplitDirty = false;
    if (mbAxisDirty) {
      mbAxisDirty = false;
      const cVector3f vExtent = mvMax - mvMin;
      // Picks the longest side; on a tie the earlier axis wins, so extents of 4, 4, 3 give x.
      mlSplitAxis = 0;
      if (vExtent.x < vExtent.y) mlSplitAxis = 1;
      if (std::max(vExtent.x, vExtent.y) < vExtent.z) mlSplitAxis = 2;
    }
    // The split position is a mean in which each child weighs as much as a full node. With a limit
    // of 10, objects at 1 and 3 and one child at 8 give (1 + 3 + 10 * 8) / (2 + 10) = 7. An object
    // without a bounding volume counts as lying at 0.
    const float fWeight = static_cast<float>(lMax);
    float fSum = 0;
    for (iRenderable* pObject : mlstObjects) {
      cBoundingVolume* pBV = pObject->GetRenderBV();
      if (pBV) fSum += pBV->GetPosition()[mlSplitAxis];
    }
    for (iRenderableContainerNode* pChildBase : mlstChildNodes) {
      auto* pChild = static_cast<cRCNode_DynBoxTree*>(pChildBase);
      // A child split on the same axis offers its own split position, otherwise the centre of its
      // box stands for it.
      fSum += fWeight * (pChild->mlSplitAxis == mlSplitAxis ? pChild->mfSplitPos : pChild->mvCenter[mlSplitAxis]);
    }
    const float fCount = static_cast<float>(mlstObjects.size()) + fWeight * static_cast<float>(mlstChildNodes.size());
    if (fCount > 0) mfSplitPos = fSum / fCount;
  }

  if (mlstObjects.size() >= static_cast<size_t>(lMax) && mlstChildNodes.empty()) {
    if (!mbSplitTried) {
      Split();
    } else if (mbCollectionCheck) {
      // After a fruitless split the node waits, counting only passes on which it was marked. Once
      // the count runs out, the next use computes a new position and tries again.
      --mlSplitCooldown;
      if (mlSplitCooldown <= 0) mbSplitTried = false;
    }
  }
  // Cleared last, because the cooldown above still tests it.
  mbCollectionCheck = false;
}

void cRCNode_DynBoxTree::Split() {
  cRenderableContainer_DynBoxTree* pTree = mpContainer;
  // Set before the early returns, so a failed attempt also waits for the cooldown.
  mbSplitTried = true;
  mlSplitCooldown = pTree->mlSplitRetryDelay;
  // Without an axis the split position means nothing; choose one first.
  if (mlSplitAxis < 0) return;

  // The links are spliced, never copied: the tree keeps where each one is.
  tRenderableList lstObjects;
  lstObjects.swap(mlstObjects);
  tRenderableList lstSide[2];
  const cVector3f vExtent = mvMax - mvMin;
  for (auto it = lstObjects.begin(); it != lstObjects.end();) {
    // The loop iterator moves on first, since the spliced link belongs to another list afterwards.
    const auto itObject = it++;
    const int lSide = pTree->Classify(*itObject, mfSplitPos, mlSplitAxis, vExtent);
    tRenderableList& lstTo = lSide == 2 ? mlstObjects : lstSide[lSide];
    lstTo.splice(lstTo.end(), lstObjects, itObject);
  }
  // With one side empty a split would separate nothing, so the objects return and the node stays a
  // leaf. Their node pointers were not changed yet.
  if (lstSide[0].empty() || lstSide[1].empty()) {
    for (auto& lstList : lstSide) mlstObjects.splice(mlstObjects.end(), lstList);
    return;
  }
  // Side 0 is the high side and goes in first: FindNode takes the front child for 0 and the back
  // child for 1.
  for (auto& lstList : lstSide) {
    cRCNode_DynBoxTree* pChild = Create();
    if (pChild == nullptr) {
      // Out of pool memory: the objects stay in this node.
      mlstObjects.splice(mlstObjects.end(), lstList);
      continue;
    }
    pChild->mpParent = this;
    pChild->mpContainer = pTree;
    pChild->mlstObjects.swap(lstList);
    for (iRenderable* pObject : pChild->mlstObjects) pObject->mpContainerNode = pChild;
    pChild->mbSplitDirty = true;
    pChild->mbBoxDirty = true;
    pChild->CalculateObjectBounds(pChild->mvMin, pChild->mvMax);
    pChild->UpdateSphereCornersAndPlanes();
    // Walked in this same pass, so its aggregated flags must be right at once.
    pChild->UpdateFlags();
    mlstChildNodes.push_back(pChild);
  }
}

// Only notes the move. The tree changes in UpdateBeforeCulling, so an entity moved several times
// in between is refiled once.
void cDynBoxTreeObjectCallback::OnTransformUpdate(iEntity3D* apEntity) {
  if (iRenderable* pObject = apEntity->AsRenderable()) mpContainer->MarkMoved(pObject);
}

// ---- Container ----

cRenderableContainer_DynBoxTree::cRenderableContainer_DynBoxTree()
    : mpObjectCallback(new cDynBoxTreeObjectCallback(this)) {
  mRoot.mpContainer = this;
  mRoot.mbNearPlaneInside = true;
  msetObjects.resize(32);
  // The hash set needs its empty key before the first insert and its deleted key before the first
  // erase. Neither value may be inserted, hence two that no object's address takes.
  m_setMovedObjects.set_empty_key(reinterpret_cast<iRenderable*>(uintptr_t{1}));
  m_setMovedObjects.set_deleted_key(nullptr);
}

cRenderableContainer_DynBoxTree::~cRenderableContainer_DynBoxTree() {
  // Objects that outlive the tree must not call back into it.
  for (iRenderable* pObject : msetObjects) {
    if (pObject->mpContainerCallback != mpObjectCallback) continue;
    pObject->mpContainerCallback = nullptr;
    pObject->mpContainerNode = nullptr;
    pObject->mlContainerSlot = -1;
    pObject->RemoveCallback(mpObjectCallback);
  }
  // Deleted last, because the loop above compares against it and unregisters it.
  delete mpObjectCallback;
}

// Gives 0 for the high side, 1 for the low side and 2 for an object that has to stay in the node.
// With the split at 20, an extent of 50 and a fraction of 0.1, up to 5 may stick out: a box from
// 18 to 32 has 2 below and 12 above and gives 0, while one from 12 to 32 has 8 below and gives 2.
int cRenderableContainer_DynBoxTree::Classify(iRenderable* apObject, float afSplitPos, int alAxis,
                                              const cVector3f& avExtent) const {
  float fLo = 0, fHi = 0;
  if (alAxis >= 0 && alAxis <= 2) {
    cVector3f vMin, vMax;
    ObjectBox(apObject, vMin, vMax);
    fLo = vMin[alAxis];
    fHi = vMax[alAxis];
  }
  if (afSplitPos <= fLo) return 0;
  if (afSplitPos >= fHi) return 1;
  const float fAbove = fHi - afSplitPos;
  const float fBelow = afSplitPos - fLo;
  int lCandidate = 0;
  float fSmaller = fBelow;
  if (fBelow >= fAbove) {
    lCandidate = 1;
    fSmaller = fAbove;
  }
  const float fExtent = (alAxis >= 0 && alAxis <= 2) ? avExtent[alAxis] : 0;
  if (!(fSmaller <= fExtent * mfMaxStraddleFraction)) return 2;
  return lCandidate;
}

// Descends to the node that should hold the object, widening each box on the way so that the path
// encloses it. Nodes above apStart are not touched, so they must hold the object already. The
// caller does the linking.
cRCNode_DynBoxTree* cRenderableContainer_DynBoxTree::FindNode(cRCNode_DynBoxTree* apStart, iRenderable* apObject) {
  cVector3f vMin, vMax;
  ObjectBox(apObject, vMin, vMax);
  cRCNode_DynBoxTree* pNode = apStart;
  // The trace's texts are made only for an object that is traced: adding many objects would
  // otherwise spend most of its time printing numbers nobody reads.
  const bool bTraced = apObject && (apObject->GetRenderFlags() & eRenderableFlag_ContainerDebug) != 0;
  while (true) {
    if (bTraced) {
      DebugLine(apObject, " Testing node %d. Inside: %d Intersect: %d (%s)-(%s) vs (%s)-(%s)\n", AddressId(pNode),
                cMath::CheckAABBInside(vMin, vMax, pNode->mvMin, pNode->mvMax) ? 1 : 0,
                cMath::CheckAABBIntersection(vMin, vMax, pNode->mvMin, pNode->mvMax) ? 1 : 0,
                FormatVector(vMin).c_str(), FormatVector(vMax).c_str(), FormatVector(pNode->mvMin).c_str(),
                FormatVector(pNode->mvMax).c_str());
    }
    if (ExpandBoxToContain(pNode, vMin, vMax)) {
      pNode->UpdateSphereCornersAndPlanes();
      pNode->mbSplitDirty = true;
      DebugLine(apObject, "  Expanded AABB\n");
    }
    if (pNode->mlstChildNodes.empty()) return pNode;
    // Uses the box as just widened, so the straddle limit grows with it.
    const int lSide = Classify(apObject, pNode->mfSplitPos, pNode->mlSplitAxis, pNode->mvMax - pNode->mvMin);
    if (lSide == 2) return pNode;
    pNode = static_cast<cRCNode_DynBoxTree*>(lSide == 0 ? pNode->mlstChildNodes.front() : pNode->mlstChildNodes.back());
  }
}

// The last object is remembered to skip the hash set when one object reports repeatedly. The
// memory has to be cleared whenever the object leaves the set, or its next move would be lost.
void cRenderableContainer_DynBoxTree::MarkMoved(iRenderable* apObject) {
  if (apObject == mpLastMoved) return;
  m_setMovedObjects.insert(apObject);
  mpLastMoved = apObject;
}

void cRenderableContainer_DynBoxTree::Add(iRenderable* apObject) {
  // One probe of the set both checks and files the object.
  if (apObject == nullptr || !msetObjects.insert(apObject).second) return;
  DebugLine(apObject, "Adding object '%s' / %d\n", apObject->GetRenderName().c_str(), AddressId(apObject));
  cRCNode_DynBoxTree* pNode = FindNode(&mRoot, apObject);
  pNode->mlstObjects.push_back(apObject);
  // The slot gives Remove and MoveObject the object's list link without a search. Slots freed by
  // removals are used again before the array grows, and a slot stays with its object through every
  // change of node.
  if (mvFreeLinks.empty()) {
    apObject->mlContainerSlot = static_cast<int32_t>(mvLinks.size());
    mvLinks.push_back(std::prev(pNode->mlstObjects.end()));
  } else {
    apObject->mlContainerSlot = mvFreeLinks.back();
    mvFreeLinks.pop_back();
    mvLinks[static_cast<size_t>(apObject->mlContainerSlot)] = std::prev(pNode->mlstObjects.end());
  }
  apObject->mpContainerNode = pNode;
  pNode->SetNeedsFlagUpdate();
  apObject->mpContainerCallback = mpObjectCallback;
  apObject->AddCallback(mpObjectCallback);
  DebugLine(apObject, "Added object '%s' / %d to Node %d\n", apObject->GetRenderName().c_str(), AddressId(apObject),
            AddressId(pNode));
  DebugLine(apObject, "Objects:\n");
  --mlRebuildCountdown;
}

void cRenderableContainer_DynBoxTree::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return;
  // Pending moves are dropped before anything else, so a removed object is not left waiting for
  // the next update.
  if (apObject == mpLastMoved) mpLastMoved = nullptr;
  if (!m_setMovedObjects.empty()) m_setMovedObjects.erase(apObject);
  auto* pNode = static_cast<cRCNode_DynBoxTree*>(apObject->mpContainerNode);
  if (pNode == nullptr || msetObjects.find(apObject) == msetObjects.end()) return;
  const int32_t lSlot = apObject->mlContainerSlot;
  if (lSlot < 0 || static_cast<size_t>(lSlot) >= mvLinks.size()) return;
  DebugLine(apObject, "Removing object '%s' / %d from node %d\n", apObject->GetRenderName().c_str(),
            AddressId(apObject), AddressId(pNode));
  // Erases by the stored link, in constant time however many objects the node holds.
  pNode->mlstObjects.erase(mvLinks[static_cast<size_t>(lSlot)]);
  mvFreeLinks.push_back(lSlot);
  apObject->mlContainerSlot = -1;
  msetObjects.erase(apObject);
  if (!pNode->mlstChildNodes.empty() || !pNode->mlstObjects.empty() || pNode == &mRoot) {
    DebugLine(apObject, " Iterate AABB update for node %d\n", AddressId(pNode));
    cVector3f vMin, vMax;
    ObjectBox(apObject, vMin, vMax);
    // Only a box the object reached to the edge of can shrink, so the climb stops at the first one
    // it lies clear of. An object from 2 to 3 marks a node from 0 to 3 but, if clear on the other
    // axes too, not a parent from 0 to 10.
    for (auto* pUp = pNode; pUp && TouchesBoxFaces(pUp, vMin, vMax);
         pUp = static_cast<cRCNode_DynBoxTree*>(pUp->mpParent))
      pUp->mbBoxDirty = true;
  } else {
    DebugLine(apObject, " Remove node %d\n", AddressId(pNode));
    RemoveNode(pNode);
  }
  apObject->mpContainerNode = nullptr;
  apObject->mpContainerCallback = nullptr;
  apObject->RemoveCallback(mpObjectCallback);
  --mlRebuildCountdown;
}

// Takes an emptied leaf out of the tree and dissolves its sibling into the parent, which inherits
// the sibling's objects and children. That way no parent is left with a lone child. The root has
// no parent and is kept.
void cRenderableContainer_DynBoxTree::RemoveNode(cRCNode_DynBoxTree* apNode) {
  auto* pParent = static_cast<cRCNode_DynBoxTree*>(apNode->mpParent);
  if (pParent == nullptr) return;
  pParent->mlstChildNodes.remove(apNode);
  cRCNode_DynBoxTree::Destroy(apNode);
  auto* pSibling =
      pParent->mlstChildNodes.empty() ? nullptr : static_cast<cRCNode_DynBoxTree*>(pParent->mlstChildNodes.front());
  pParent->mlstChildNodes.clear();
  if (pSibling) {
    for (iRenderable* pObject : pSibling->mlstObjects) pObject->mpContainerNode = pParent;
    pParent->mlstObjects.splice(pParent->mlstObjects.end(), pSibling->mlstObjects);
    for (iRenderableContainerNode* pChild : pSibling->mlstChildNodes) {
      pChild->mpParent = pParent;
      pParent->mlstChildNodes.push_back(pChild);
    }
    // Emptied first, as the node destructor would otherwise destroy the children just handed to
    // the parent.
    pSibling->mlstChildNodes.clear();
    cRCNode_DynBoxTree::Destroy(pSibling);
  }
  pParent->mbBoxDirty = true;
  pParent->mbSplitTried = false;
  pParent->SetNeedsFlagUpdate();
}

// Climbs until a box holds the object. The root is returned even if it does not, and FindNode then
// widens it.
cRCNode_DynBoxTree* cRenderableContainer_DynBoxTree::FindUpdateStart(cRCNode_DynBoxTree* apNode,
                                                                     const cVector3f& avMin,
                                                                     const cVector3f& avMax) {
  cRCNode_DynBoxTree* pNode = apNode;
  while (pNode->mpParent && !cMath::CheckAABBInside(avMin, avMax, pNode->mvMin, pNode->mvMax))
    pNode = static_cast<cRCNode_DynBoxTree*>(pNode->mpParent);
  return pNode;
}

// Refiles a moved object only if it has left its node's box. The node is marked for a check even
// when the object stays, since its box may have become too loose.
void cRenderableContainer_DynBoxTree::MoveObject(iRenderable* apObject) {
  if (apObject == nullptr || msetObjects.find(apObject) == msetObjects.end()) return;
  auto* pNode = static_cast<cRCNode_DynBoxTree*>(apObject->mpContainerNode);
  if (pNode == nullptr) return;
  MarkCollectionCheck(pNode);
  cVector3f vMin, vMax;
  ObjectBox(apObject, vMin, vMax);
  if (cMath::CheckAABBInside(vMin, vMax, pNode->mvMin, pNode->mvMax)) return;

  // Starts at the parent at the lowest, so the search can reach the sibling.
  cRCNode_DynBoxTree* pStart =
      pNode->mpParent ? FindUpdateStart(static_cast<cRCNode_DynBoxTree*>(pNode->mpParent), vMin, vMax) : pNode;
  cRCNode_DynBoxTree* pFound = FindNode(pStart, apObject);
  if (pFound != pNode) {
    MarkCollectionCheck(pFound);
    --mlRebuildCountdown;
    if (!cMath::CheckAABBInside(vMin, vMax, pFound->mvMin, pFound->mvMax)) pFound->SetNeedsBoundsUpdate();
    apObject->mpContainerNode = pFound;
    pFound->mlstObjects.splice(pFound->mlstObjects.end(), pNode->mlstObjects,
                              mvLinks[static_cast<size_t>(apObject->mlContainerSlot)]);
    pFound->SetNeedsFlagUpdate();
    // Nothing may use pNode after this. RemoveNode can also dissolve pFound if it is the sibling,
    // and then it redirects the object's node pointer itself.
    if (pNode->mlstChildNodes.empty() && pNode->mlstObjects.empty()) {
      RemoveNode(pNode);
      return;
    }
  }
  pNode->SetNeedsBoundsUpdate();
}

// Moves the objects of a whole subtree into the root. The emptied nodes keep their child links, so
// the caller can still destroy them as one subtree.
void cRenderableContainer_DynBoxTree::FlattenSubtree(cRCNode_DynBoxTree* apNode) {
  for (iRenderable* pObject : apNode->mlstObjects) pObject->mpContainerNode = &mRoot;
  mRoot.mlstObjects.splice(mRoot.mlstObjects.end(), apNode->mlstObjects);
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    FlattenSubtree(static_cast<cRCNode_DynBoxTree*>(pChild));
}

void cRenderableContainer_DynBoxTree::UpdateBeforeCulling() {
  if (!m_setMovedObjects.empty()) {
    std::vector<iRenderable*> vMoved(m_setMovedObjects.begin(), m_setMovedObjects.end());
    // Orders by address, so the result does not hang on the iteration order of the hash set.
    std::sort(vMoved.begin(), vMoved.end(), std::less<iRenderable*>());
    m_setMovedObjects.clear();
    mpLastMoved = nullptr;
    for (iRenderable* pObject : vMoved) MoveObject(pObject);
  }
  if (mlRebuildCountdown <= 0) {
    mlRebuildCountdown = mlRebuildInterval;
    for (iRenderableContainerNode* pChild : mRoot.mlstChildNodes) {
      // The objects have to be out before the nodes go, or their links would die with the lists.
      FlattenSubtree(static_cast<cRCNode_DynBoxTree*>(pChild));
      cRCNode_DynBoxTree::Destroy(static_cast<cRCNode_DynBoxTree*>(pChild));
    }
    mRoot.mlstChildNodes.clear();
    // With these marks the root's next use recomputes box, axis and split position and splits
    // afresh; its children follow when they are used themselves.
    mRoot.mbSplitTried = false;
    mRoot.mbAxisDirty = true;
    mRoot.mbBoxDirty = true;
    mRoot.mbSplitDirty = true;
    mRoot.SetNeedsFlagUpdate();
  }
  // Moves and restructuring of this pass changed nodes the flag update has already passed.
  if (mRoot.mbNeedsFlagUpdate) mRoot.UpdateFlags();
  if (mRoot.mbNeedsBoundsUpdate) mRoot.UpdateBounds();
}

void cRenderableContainer_DynBoxTree::RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) {
  (void)apFrustum;
  if (apFunctions == nullptr) return;
  iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return;
  SetDebugDrawState(apFunctions);
  DebugDrawNode(pLowLevel, &mRoot, 0);
}

void cRenderableContainer_DynBoxTree::DebugDrawNode(iLowLevelGraphics* apLowLevel, cRCNode_DynBoxTree* apNode,
                                                    int alDepth) {
  const cColor& color = GetDebugColor(alDepth, true);
  apLowLevel->DrawBoxMinMax(apNode->mvMin, apNode->mvMax, color);
  if (!apNode->mlstChildNodes.empty() && apNode->mlSplitAxis >= 0 && apNode->mlSplitAxis <= 2) {
    cVector3f vMin = apNode->mvMin, vMax = apNode->mvMax;
    // Flattens the box onto the split position, which draws the plane as a rectangle across the
    // node.
    vMin[apNode->mlSplitAxis] = apNode->mfSplitPos;
    vMax[apNode->mlSplitAxis] = apNode->mfSplitPos;
    apLowLevel->DrawBoxMinMax(vMin, vMax, color);
  }
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    DebugDrawNode(apLowLevel, static_cast<cRCNode_DynBoxTree*>(pChild), alDepth + 1);
}

}  // namespace vyke
