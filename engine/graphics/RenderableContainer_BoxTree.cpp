/*
 * Gathers objects into a set and, on Compile, cuts that set top down into a tree of boxes. The
 * cutting works on temporary records: SplitRecord divides a record into high, low and middle
 * groups and recurses, then BuildNodes turns the finished records into pool nodes and files the
 * objects in the leaves. An added object reaches a node only at the next Compile, whereas Remove
 * takes it out of its leaf at once. The callback pointer on an object tells whether this tree has
 * filed it.
 */
#include "engine/graphics/RenderableContainer_BoxTree.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {

constexpr uint32_t kContainerNodeCategory = 11;
constexpr uint32_t kBoxTreeNodeSubId = 1;
// ClassifyObject returns these and they index the class arrays. High and low must stay 0 and 1,
// since fGroupExtent in SplitRecord has room for just those two.
constexpr int kHigh = 0, kLow = 1, kMiddle = 2;

// An object without a bounding volume counts as a point at the origin and pulls the box of its
// group out to there.
void ObjectBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax) {
  cBoundingVolume* pBV = apObject->GetRenderBV();
  if (pBV == nullptr) {
    avMin = avMax = cVector3f(0);
    return;
  }
  avMin = pBV->GetMin();
  avMax = pBV->GetMax();
}

template <class tContainer>
void GroupBounds(const tContainer& avObjects, cVector3f& avMin, cVector3f& avMax) {
  // An empty group leaves the box inverted, with extents of -100000 - 100000 = -200000, which
  // SplitRecord takes as too small to divide.
  avMin = cVector3f(kEmptyNodeBoxExtent);
  avMax = cVector3f(-kEmptyNodeBoxExtent);
  for (iRenderable* pObject : avObjects) {
    cVector3f vMin, vMax;
    ObjectBox(pObject, vMin, vMax);
    cMath::ExpandAABB(avMin, avMax, vMin, vMax);
  }
}

float LargestExtent(const cVector3f& avMin, const cVector3f& avMax) {
  const cVector3f vExtent = avMax - avMin;
  return std::max(vExtent.x, std::max(vExtent.y, vExtent.z));
}

}  // namespace

// A group of objects while the tree is built; keeps its own list after handing objects on.
class cBoxTreeBuildRecord {
 public:
  cBoxTreeBuildRecord* mpParent = nullptr;
  int mlTries = 0;
  std::vector<std::unique_ptr<cBoxTreeBuildRecord>> mvChildren;
  // The child of each class, while the split that made them runs.
  cBoxTreeBuildRecord* mpClass[3] = {nullptr, nullptr, nullptr};
  // Stays complete when children are made, so a failed split can start over from it and BuildNodes
  // can take an inner node's box from it.
  tRenderableVec mvObjects;

  void RemoveChild(int alClass) {
    cBoxTreeBuildRecord* pChild = mpClass[alClass];
    mpClass[alClass] = nullptr;
    std::erase_if(mvChildren, [pChild](const auto& apX) { return apX.get() == pChild; });
  }
};

cRCNode_BoxTree::~cRCNode_BoxTree() {
  for (iRenderableContainerNode* pChild : mlstChildNodes) Destroy(static_cast<cRCNode_BoxTree*>(pChild));
  mlstChildNodes.clear();
}

cRCNode_BoxTree* cRCNode_BoxTree::Create() {
  void* pMem = cMemoryManager::PoolAllocate(kContainerNodeCategory, kBoxTreeNodeSubId, sizeof(cRCNode_BoxTree),
                                            alignof(cRCNode_BoxTree));
  if (pMem == nullptr) return nullptr;
  return new (pMem) cRCNode_BoxTree();
}

void cRCNode_BoxTree::Destroy(cRCNode_BoxTree* apNode) {
  cMemoryManager::PoolFree(apNode, kContainerNodeCategory, kBoxTreeNodeSubId);
}

// The flag selects coarser leaves: 32 objects instead of 24, sizes from 8 to 160 instead of 2 to
// 60, and a straddle limit of 10% instead of 3%.
cRenderableContainer_BoxTree::cRenderableContainer_BoxTree(bool abActiveTerrain)
    : mpRoot(cRCNode_BoxTree::Create()),
      mlMaxNodeObjects(abActiveTerrain ? 32 : 24),
      mfMinNodeSize(abActiveTerrain ? 8.0f : 2.0f),
      mfMaxNodeSize(abActiveTerrain ? 160.0f : 60.0f),
      mfMaxStraddle(abActiveTerrain ? 0.1f : 0.03f),
      mpObjectCallback(new cRenderableContainerObjectCallback()) {
  if (mpRoot) {
    mpRoot->mfViewDepth = 0;
    mpRoot->mbNearPlaneInside = true;
  }
}

cRenderableContainer_BoxTree::~cRenderableContainer_BoxTree() {
  // The map loader deletes the tree while the objects live on: they must not keep its callback.
  for (iRenderable* pObject : msetObjects) {
    if (pObject->mpContainerCallback != mpObjectCallback) continue;
    pObject->mpContainerCallback = nullptr;
    pObject->mpContainerNode = nullptr;
  }
  cRCNode_BoxTree::Destroy(mpRoot);
  delete mpObjectCallback;
}

void cRenderableContainer_BoxTree::Add(iRenderable* apObject) {
  if (apObject) msetObjects.insert(apObject);
}

void cRenderableContainer_BoxTree::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return;
  msetObjects.erase(apObject);
  // A compiled tree lets go of the object too, so it never names a leaf it left.
  if (apObject->mpContainerCallback == mpObjectCallback) {
    if (apObject->mpContainerNode) apObject->mpContainerNode->mlstObjects.remove(apObject);
    apObject->mpContainerCallback = nullptr;
    apObject->mpContainerNode = nullptr;
  }
}

void cRenderableContainer_BoxTree::Reset() {
  // Each filed object lets go of the tree as Remove does: kept, its callback and leaf would
  // outlive the next Compile or the tree itself.
  const std::vector<iRenderable*> vObjects(msetObjects.begin(), msetObjects.end());
  // Remove erases from msetObjects, so the loop has to run over a copy. The nodes stay until the
  // next Compile.
  for (iRenderable* pObject : vObjects) Remove(pObject);
}

// An object that crosses the plane still goes to the side of its larger part if the smaller part
// is at most mfMaxStraddle of the group's extent. With the split at 10, an extent of 100 and a
// limit of 0.03, a box from 9 to 15 has 1 below: 1 / 100 = 0.01, so it is high. A box from 5 to 15
// gives 0.05 and is middle.
int cRenderableContainer_BoxTree::ClassifyObject(iRenderable* apObject, float afSplitPos, int alAxis,
                                                 const cVector3f& avExtent) const {
  cVector3f vMin, vMax;
  ObjectBox(apObject, vMin, vMax);
  const float fLo = vMin[alAxis], fHi = vMax[alAxis];
  // Tested first, so a box lying flat in the plane counts as high.
  if (fLo >= afSplitPos) return kHigh;
  if (fHi <= afSplitPos) return kLow;
  const float fA = fHi - afSplitPos, fB = afSplitPos - fLo;
  int lCandidate = kHigh;
  float fSmaller = fB;
  if (fB >= fA) {
    lCandidate = kLow;
    fSmaller = fA;
  }
  if (fSmaller / avExtent[alAxis] > mfMaxStraddle) return kMiddle;
  return lCandidate;
}

// Tries the low face of each object as the plane and keeps the cheapest, the earlier one on a tie.
// Every candidate classifies the whole group again, so 199 objects take 199 * 199 = 39601
// classifications. An empty list gives 0.
float cRenderableContainer_BoxTree::FindBestSplit(const tRenderableVec& avObjects, int alAxis,
                                                  const cVector3f& avExtent) const {
  float fBest = 0, fBestCost = 0;
  bool bFirst = true;
  for (iRenderable* pCandidate : avObjects) {
    cVector3f vMin, vMax;
    ObjectBox(pCandidate, vMin, vMax);
    const float fSplit = vMin[alAxis];
    cVector3f vClassMin[3], vClassMax[3];
    int lCount[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
      vClassMin[c] = cVector3f(kEmptyNodeBoxExtent);
      vClassMax[c] = cVector3f(-kEmptyNodeBoxExtent);
    }
    for (iRenderable* pObject : avObjects) {
      const int c = ClassifyObject(pObject, fSplit, alAxis, avExtent);
      cVector3f vObjMin, vObjMax;
      ObjectBox(pObject, vObjMin, vObjMax);
      cMath::ExpandAABB(vClassMin[c], vClassMax[c], vObjMin, vObjMax);
      ++lCount[c];
    }
    float fCost = 0;
    for (int c = 0; c < 3; ++c) {
      if (lCount[c] == 0) continue;
      const cVector3f vSize = vClassMax[c] - vClassMin[c];
      // Count times box volume: 3 objects in a 10 x 10 x 10 box and 2 in a 10 x 10 x 20 box cost
      // 3000 + 4000 = 7000. A class whose box is flat on some axis adds nothing.
      fCost += static_cast<float>(lCount[c]) * vSize.x * vSize.y * vSize.z;
    }
    if (bFirst || fCost < fBestCost) {
      bFirst = false;
      fBest = fSplit;
      fBestCost = fCost;
    }
  }
  return fBest;
}

// Divides a record along one axis and recurses into the groups. A negative alAxis asks for the
// longest axis; the retry at the end passes a definite one. The record stays a leaf if it is too
// small to divide or no axis yields more than one group.
void cRenderableContainer_BoxTree::SplitRecord(cBoxTreeBuildRecord* apRecord, int alDepth, int alAxis) {
  cVector3f vMin, vMax;
  GroupBounds(apRecord->mvObjects, vMin, vMax);
  const cVector3f vExtent = vMax - vMin;
  const float fLargest = LargestExtent(vMin, vMax);
  if (fLargest < mfMinNodeSize) return;
  const int lCount = static_cast<int>(apRecord->mvObjects.size());
  // Below the root, a group is divided only from twice the leaf limit up (48 objects for a limit
  // of 24) or when its box is too large.
  if (!(lCount >= 2 * mlMaxNodeObjects || apRecord->mpParent == nullptr || fLargest >= mfMaxNodeSize)) return;

  int lAxis = alAxis;
  if (lAxis < 0) lAxis = vExtent.x == fLargest ? 0 : (vExtent.y == fLargest ? 1 : 2);

  tRenderableVec vObjects = apRecord->mvObjects;
  float fSplit = 0;
  if (lCount < mlSortThreshold) {
    fSplit = FindBestSplit(vObjects, lAxis, vExtent);
  } else {
    // Large groups avoid the quadratic search: the plane goes through the low face of the object
    // halfway in the order of centres.
    auto center = [lAxis](iRenderable* apObject) {
      cBoundingVolume* pBV = apObject->GetRenderBV();
      return pBV ? pBV->GetWorldCenter()[lAxis] : 0.0f;
    };
    std::stable_sort(vObjects.begin(), vObjects.end(),
                     [&](iRenderable* apA, iRenderable* apB) { return center(apA) < center(apB); });
    cVector3f vMedMin, vMedMax;
    ObjectBox(vObjects[lCount / 2], vMedMin, vMedMax);
    fSplit = vMedMin[lAxis];
  }

  for (iRenderable* pObject : vObjects) {
    const int c = ClassifyObject(pObject, fSplit, lAxis, vExtent);
    if (apRecord->mpClass[c] == nullptr) {
      auto pChild = std::make_unique<cBoxTreeBuildRecord>();
      pChild->mpParent = apRecord;
      apRecord->mpClass[c] = pChild.get();
      apRecord->mvChildren.push_back(std::move(pChild));
    }
    apRecord->mpClass[c]->mvObjects.push_back(pObject);
  }

  float fGroupExtent[2] = {0, 0};
  for (int c : {kHigh, kLow}) {
    if (apRecord->mpClass[c] == nullptr) continue;
    cVector3f vGroupMin, vGroupMax;
    GroupBounds(apRecord->mpClass[c]->mvObjects, vGroupMin, vGroupMax);
    fGroupExtent[c] = LargestExtent(vGroupMin, vGroupMax);
  }

  cBoxTreeBuildRecord* pMiddle = apRecord->mpClass[kMiddle];
  // A middle group small in count and size hands its objects to the sides, except those longer
  // than mfMaxPushExtent of the extent: at 0.8 and an extent of 100, an object 85 long stays. The
  // others follow their larger part: a box from 30 to 50 with the plane at 35 has 15 above and 5
  // below and goes high.
  if (pMiddle && static_cast<int>(pMiddle->mvObjects.size()) < mlMaxNodeObjects) {
    cVector3f vMidMin, vMidMax;
    GroupBounds(pMiddle->mvObjects, vMidMin, vMidMax);
    if (LargestExtent(vMidMin, vMidMax) < mfMaxNodeSize) {
      cBoxTreeBuildRecord* pHigh = apRecord->mpClass[kHigh];
      cBoxTreeBuildRecord* pLow = apRecord->mpClass[kLow];
      tRenderableVec vStay;
      for (iRenderable* pObject : pMiddle->mvObjects) {
        cVector3f vObjMin, vObjMax;
        ObjectBox(pObject, vObjMin, vObjMax);
        const float fLo = vObjMin[lAxis], fHi = vObjMax[lAxis];
        if (fHi - fLo > vExtent[lAxis] * mfMaxPushExtent) {
          vStay.push_back(pObject);
        } else if (pHigh && (fHi - fSplit > fSplit - fLo || pLow == nullptr)) {
          pHigh->mvObjects.push_back(pObject);
        } else if (pLow) {
          pLow->mvObjects.push_back(pObject);
        } else {
          vStay.push_back(pObject);
        }
      }
      pMiddle->mvObjects.swap(vStay);
      if (pMiddle->mvObjects.empty()) apRecord->RemoveChild(kMiddle);
    }
  }

  // Read again, because the middle record may just have been freed.
  pMiddle = apRecord->mpClass[kMiddle];
  if (pMiddle) {
    // If a middle group remains, small sides are folded into it. Both may go, which leaves a
    // single child and leads to the retry below.
    for (int c : {kHigh, kLow}) {
      cBoxTreeBuildRecord* pSide = apRecord->mpClass[c];
      if (pSide == nullptr || static_cast<int>(pSide->mvObjects.size()) >= mlMaxNodeObjects ||
          fGroupExtent[c] >= mfMaxNodeSize)
        continue;
      pMiddle->mvObjects.insert(pMiddle->mvObjects.end(), pSide->mvObjects.begin(), pSide->mvObjects.end());
      apRecord->RemoveChild(c);
    }
  }

  if (apRecord->mvChildren.size() > 1) {
    for (int c : {kHigh, kLow, kMiddle})
      if (apRecord->mpClass[c]) SplitRecord(apRecord->mpClass[c], alDepth + 1, -1);
    return;
  }
  // A single group gains nothing, so the children are dropped and the next axis is tried on the
  // untouched list. If the longest axis was y, the order is y, z, x, after which the record stays
  // a leaf.
  apRecord->mvChildren.clear();
  for (auto& pClass : apRecord->mpClass) pClass = nullptr;
  ++apRecord->mlTries;
  if (apRecord->mlTries < 3) SplitRecord(apRecord, alDepth, (lAxis + 1) % 3);
}

// A node gets the box of all objects in its record, but only records without children put objects
// in their node's list. Filing also sets the object's callback and node, which Remove needs to
// find it again.
void cRenderableContainer_BoxTree::BuildNodes(cBoxTreeBuildRecord* apRecord, cRCNode_BoxTree* apNode, int alDepth) {
  GroupBounds(apRecord->mvObjects, apNode->mvMin, apNode->mvMax);
  apNode->UpdateSphereCornersAndPlanes();
  apNode->mbNeedsBoundsUpdate = true;
  if (apRecord->mvChildren.empty()) {
    for (iRenderable* pObject : apRecord->mvObjects) {
      apNode->mlstObjects.push_back(pObject);
      pObject->mpContainerCallback = mpObjectCallback;
      pObject->mpContainerNode = apNode;
    }
  }
  for (auto& pChildRecord : apRecord->mvChildren) {
    cRCNode_BoxTree* pChild = cRCNode_BoxTree::Create();
    if (pChild == nullptr) continue;
    pChild->mpParent = apNode;
    apNode->mlstChildNodes.push_back(pChild);
    BuildNodes(pChildRecord.get(), pChild, alDepth + 1);
  }
}

// Filed objects still name the destroyed nodes until BuildNodes overwrites their links, so nothing
// may follow those links in between.
void cRenderableContainer_BoxTree::Compile() {
  cRCNode_BoxTree::Destroy(mpRoot);
  mpRoot = cRCNode_BoxTree::Create();
  if (mpRoot == nullptr) return;
  mpRoot->mfViewDepth = 0;
  mpRoot->mbNearPlaneInside = true;
  cBoxTreeBuildRecord root;
  root.mvObjects.assign(msetObjects.begin(), msetObjects.end());
  SplitRecord(&root, 0, -1);
  BuildNodes(&root, mpRoot, 0);
}

void cRenderableContainer_BoxTree::RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) {
  (void)apFrustum;
  if (apFunctions == nullptr || mpRoot == nullptr) return;
  iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return;
  SetDebugDrawState(apFunctions);
  DebugDrawNode(pLowLevel, mpRoot, 0);
}

// Draws a parent before its children and picks the colour by depth.
void cRenderableContainer_BoxTree::DebugDrawNode(iLowLevelGraphics* apLowLevel, iRenderableContainerNode* apNode,
                                                 int alDepth) {
  apLowLevel->DrawBoxMinMax(apNode->mvMin, apNode->mvMax, GetDebugColorForLevel(alDepth));
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) DebugDrawNode(apLowLevel, pChild, alDepth + 1);
}

}  // namespace vyke
