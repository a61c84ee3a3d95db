/*
 * Files renderables in a stack of grids, so that a walk can go from the root through coarse cells
 * to fine ones. A layer's cells are twice as wide as those of the next finer layer, and a
 * placeable object goes to the finest layer whose cell size its box fits, in up to eight cells, or
 * to the root when no layer can take it. The box used for filing is recorded, because moves and
 * removals find the old cells from it. Objects added before Compile wait in a set; later changes
 * are filed at once, while emptied nodes are cleared and the layer stack is tuned in
 * UpdateBeforeCulling.
 */
#include "engine/graphics/RenderableContainer_HashTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The node map reserves one key for empty slots and one for erased ones, and they must differ from
// each other and from any real key. As decimals they are 268435408 and 218103760, far above the
// 67108864 that AxisCells lets through.
constexpr int kEmptyCellKey = 0x0FFFFFD0;
constexpr int kDeletedCellKey = 0x0CFFFFD0;
// Keys stay well inside the reserved map keys and the float range that maps to whole cells.
constexpr float kMaxCellKey = 67108864.0f;  // 2^26
// Start value for the root box, used inside out: min at +1000000 and max at -1000000. The first
// box merged in then replaces both corners, so a child from 20 to 30 gives exactly 20 to 30.
constexpr float kRootBoxExtent = 1000000.0f;

// The cells of one axis: lo and hi keys, at most one apart.
bool AxisCells(float afMin, float afMax, float afInv, int& alLo, int& alHi) {
  // Floor rather than a plain cast, so cells keep one width across zero: with cells of 10, -5
  // falls in cell -1 and 5 in cell 0. A span from 8 to 12 gives keys 0 and 1.
  const float fLo = std::floor(afMin * afInv);
  const float fHi = std::floor(afMax * afInv);
  // Tested before the casts, since converting a float that int cannot hold is undefined. The
  // negated form also rejects NaN, which fails all four comparisons.
  if (!(fLo >= -kMaxCellKey && fLo <= kMaxCellKey && fHi >= -kMaxCellKey && fHi <= kMaxCellKey)) return false;
  alLo = static_cast<int>(fLo);
  // Rounding can push the top of a box that fits the cell size into a third cell.
  alHi = std::clamp(static_cast<int>(fHi), alLo, alLo + 1);
  return true;
}

// A box of no size (a point-sized light or sprite) is placeable too: it lies in the cell around it.
// Leaving it unfiled would keep it from every walk, so it would never be drawn.
bool BoxIsPlaceable(const cVector3f& avMin, const cVector3f& avMax) {
  // Touching corners pass, inverted ones do not. The box GetObjectBox makes for an object without
  // a volume has valid numbers but fails the second test, which is how such an object ends up in
  // the root.
  if (!cMath::IsValidVector3f(avMin) || !cMath::IsValidVector3f(avMax)) return false;
  return avMax.x >= avMin.x && avMax.y >= avMin.y && avMax.z >= avMin.z;
}

}  // namespace

// The root belongs to no layer, so its size comes from its box; a cell reports the exact size of
// its layer instead of a difference of two rounded corners.
cVector3f cRCNode_HashTree::GetSize() { return mpLayer ? mpLayer->mvCellSize : mvMax - mvMin; }

void* cRCNode_HashTree::operator new(std::size_t alSize) {
  return GetNodePool()->allocate(alSize, alignof(cRCNode_HashTree));
}

// Must hand back the same size and alignment that operator new asked the pool for, as the pool is
// not told them any other way.
void cRCNode_HashTree::operator delete(void* apMemory, std::size_t alSize) noexcept {
  GetNodePool()->deallocate(apMemory, alSize, alignof(cRCNode_HashTree));
}

size_t cCellKeyHash::operator()(const cVector3l& avKey) const {
  // The multiplication after each xor makes the order of the components count, so (1, 2, 0) and
  // (2, 1, 0) do not simply collapse into one bucket as they would with a bare xor. Negative
  // components are sign-extended first.
  uint64_t lHash = 2166136261ull;
  for (int lComp : {avKey.x, avKey.y, avKey.z}) {
    lHash ^= static_cast<uint64_t>(static_cast<int64_t>(lComp));
    lHash *= 16777619ull;
  }
  return static_cast<size_t>(lHash);
}

// ---- Layers ----

cHashTreeLayer::cHashTreeLayer(cRenderableContainer_HashTree* apContainer, int alIndex, const cVector3f& avCellSize)
    : mpContainer(apContainer),
      mlIndex(alIndex),
      mvCellSize(avCellSize),
      mvInvCellSize(1.0f / avCellSize.x, 1.0f / avCellSize.y, 1.0f / avCellSize.z) {
  m_mapNodes.set_empty_key(cVector3l(kEmptyCellKey, kEmptyCellKey, kEmptyCellKey));
  m_mapNodes.set_deleted_key(cVector3l(kDeletedCellKey, kDeletedCellKey, kDeletedCellKey));
  // Cells come and go as objects move; a map that shrank would only grow back.
  m_mapNodes.min_load_factor(0.0f);
}

cHashTreeLayer::~cHashTreeLayer() { DeleteNodes(); }

// The layer owns the nodes in its map. Parents, the root and objects may still point at them
// afterwards, so callers have to clear or rebuild those links themselves.
void cHashTreeLayer::DeleteNodes() {
  for (auto& entry : m_mapNodes) delete entry.second;
  // Keeps the map's table for the layer this one becomes next.
  m_mapNodes.clear_no_resize();
  mlNodeCount = 0;
}

// Gives a retired layer a new place in the stack. The parent link must be dropped, or nodes
// created next would be hung under a layer that may itself be retired; the container stays the
// same because layers are pooled per container.
void cHashTreeLayer::Reuse(int alIndex, const cVector3f& avCellSize) {
  DeleteNodes();
  mpParentLayer = nullptr;
  mlIndex = alIndex;
  mvCellSize = avCellSize;
  mvInvCellSize = cVector3f(1.0f / avCellSize.x, 1.0f / avCellSize.y, 1.0f / avCellSize.z);
}

// Writes the keys of the cells the box touches, one or two per axis, so apKeys needs room for
// eight. Returns false with a count of 0 if any axis lies outside the key range.
bool cHashTreeLayer::GetCellsInBox(const cVector3f& avMin, const cVector3f& avMax, cVector3l* apKeys,
                                   int& alCount) const {
  alCount = 0;
  int lLo[3], lHi[3];
  for (int i = 0; i < 3; ++i)
    if (!AxisCells(avMin[i], avMax[i], mvInvCellSize[i], lLo[i], lHi[i])) return false;
  // With cells of 10, a box from (8, 2, 3) to (12, 5, 6) spans keys 0 to 1 in x and key 0 in y and
  // z, which gives the two cells (0, 0, 0) and (1, 0, 0).
  for (int x = lLo[0]; x <= lHi[0]; ++x)
    for (int y = lLo[1]; y <= lHi[1]; ++y)
      for (int z = lLo[2]; z <= lHi[2]; ++z) apKeys[alCount++] = cVector3l(x, y, z);
  return alCount > 0;
}

// A box exactly as large as the cell still fits. A box that passes overlaps at most two cells per
// axis wherever it lies, which is what bounds the key arrays.
bool cHashTreeLayer::BoxFits(const cVector3f& avMin, const cVector3f& avMax) const {
  const cVector3f vSize = avMax - avMin;
  return vSize.x <= mvCellSize.x && vSize.y <= mvCellSize.y && vSize.z <= mvCellSize.z;
}

cRCNode_HashTree* cHashTreeLayer::FindNode(const cVector3l& avKey) const {
  auto it = m_mapNodes.find(avKey);
  return it == m_mapNodes.end() ? nullptr : it->second;
}

// Creating a cell also creates its missing ancestors: linking asks the parent layer for the parent
// cell through this same method, until the coarsest layer hangs its cell on the root.
cRCNode_HashTree* cHashTreeLayer::GetOrCreateNode(const cVector3l& avKey) {
  if (cRCNode_HashTree* pNode = FindNode(avKey)) return pNode;
  cRCNode_HashTree* pNode = mpContainer->AllocateNode();
  if (pNode == nullptr) return nullptr;
  m_mapNodes[avKey] = pNode;
  ++mlNodeCount;
  pNode->mvKey = avKey;
  pNode->mpLayer = this;
  pNode->mbNeedsFlagUpdate = true;
  // A cell's box is fixed by its key and layer, so unlike the root's it never has to be recounted
  // from its contents.
  pNode->mbNeedsBoundsUpdate = false;
  pNode->mFrustumCollision = eCollision_Inside;
  const cVector3f vMin(static_cast<float>(avKey.x) * mvCellSize.x, static_cast<float>(avKey.y) * mvCellSize.y,
                       static_cast<float>(avKey.z) * mvCellSize.z);
  // The box must be set before linking, because linking a cell of the coarsest layer widens the
  // root by it. A node from the free list would otherwise add the box of its previous cell.
  mpContainer->SetNodeBox(pNode, vMin, vMin + mvCellSize);
  LinkNodeToParent(pNode);
  return pNode;
}

void cHashTreeLayer::LinkNodeToParent(cRCNode_HashTree* apNode) {
  if (mpParentLayer) {
    // The shift halves toward minus infinity, as the grids need. With cells of 10, key -3 covers
    // -30 to -20 and its parent key -2 covers -40 to -20 at size 20; dividing by two would give
    // -1, which covers -20 to 0.
    const cVector3l vParentKey(apNode->mvKey.x >> 1, apNode->mvKey.y >> 1, apNode->mvKey.z >> 1);
    cRCNode_HashTree* pParent = mpParentLayer->GetOrCreateNode(vParentKey);
    if (pParent == nullptr) {
      Warning("Failed to create node (%d %d %d) at layer %d, out of memory?\n", vParentKey.x, vParentKey.y,
              vParentKey.z, mpParentLayer->mlIndex);
      return;
    }
    apNode->mpParent = pParent;
    pParent->mlstChildNodes.push_back(apNode);
    pParent->SetNeedsFlagUpdate();
  } else {
    cRCNode_HashTree* pRoot = &mpContainer->mRoot;
    apNode->mpParent = pRoot;
    pRoot->mlstChildNodes.push_back(apNode);
    // Widening by the new child gives the union a full recount would; recounting every child
    // for every new node would make filing a spread-out world quadratic.
    mpContainer->ExpandRootBox(apNode->mvMin, apNode->mvMax);
  }
}

// Puts the object in the list of each cell its box touches and leaves it naming the last one. A
// false result means the keys were out of range and nothing was filed, so the caller can still
// choose another place.
bool cHashTreeLayer::AddObjectToCells(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax) {
  cVector3l vKeys[kHashTreeMaxCells];
  int lCount = 0;
  if (!GetCellsInBox(avMin, avMax, vKeys, lCount)) return false;
  for (int i = 0; i < lCount; ++i) {
    cRCNode_HashTree* pNode = GetOrCreateNode(vKeys[i]);
    if (pNode == nullptr) continue;
    apObject->mpContainerNode = pNode;
    pNode->mlstObjects.push_back(apObject);
    // The node's aggregated flags must now include the object's.
    pNode->SetNeedsFlagUpdate();
  }
  return true;
}

// The emptied node stays in the map for now; RemoveEmptyNodes collects such nodes later. An object
// hopping back and forth between cells thus does not free and create nodes on each move.
void cHashTreeLayer::RemoveFromNode(cRCNode_HashTree* apNode, iRenderable* apObject) {
  apNode->mlstObjects.remove(apObject);
  if (apNode->mlstObjects.empty() && apNode->mlstChildNodes.empty()) mpContainer->mbEmptyNodesPending = true;
}

// The box has to be the one the object was filed with, not its present one, since the cells are
// worked out again from it.
bool cHashTreeLayer::RemoveObjectFromCells(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax) {
  cVector3l vKeys[kHashTreeMaxCells];
  int lCount = 0;
  if (!GetCellsInBox(avMin, avMax, vKeys, lCount)) return false;
  for (int i = 0; i < lCount; ++i) {
    cRCNode_HashTree* pNode = FindNode(vKeys[i]);
    if (pNode) {
      RemoveFromNode(pNode, apObject);
    } else if (mpContainer->mbLogMissingNodes) {
      Warning("Failed to remove object %s from node (%d %d %d), the node does not exist\n",
              apObject->GetRenderName().c_str(), vKeys[i].x, vKeys[i].y, vKeys[i].z);
    }
  }
  return true;
}

// Touches just the cells that differ between the two boxes, which must both belong to this layer.
// Going from cells {0, 1} to {1, 2} leaves cell 1 alone, removes the object from 0 and adds it to
// 2.
bool cHashTreeLayer::MoveObjectInCells(iRenderable* apObject, const cVector3f& avOldMin, const cVector3f& avOldMax,
                                       const cVector3f& avNewMin, const cVector3f& avNewMax) {
  cVector3l vOld[kHashTreeMaxCells], vNew[kHashTreeMaxCells];
  int lOld = 0, lNew = 0;
  GetCellsInBox(avOldMin, avOldMax, vOld, lOld);
  // The new box has no valid keys: the object is taken out of its old cells first, so that the
  // caller can file it in the root without leaving it in two places.
  if (!GetCellsInBox(avNewMin, avNewMax, vNew, lNew)) {
    RemoveObjectFromCells(apObject, avOldMin, avOldMax);
    return false;
  }
  // Saved now because the matching below reorders and shortens vNew.
  const cVector3l vFirstNew = vNew[0];
  for (int i = 0; i < lOld;) {
    int lMatch = -1;
    for (int j = 0; j < lNew; ++j)
      if (vNew[j] == vOld[i]) lMatch = j;
    if (lMatch < 0) {
      ++i;
      continue;
    }
    // Cells in both lists are dropped by moving the last entry into their place. The index i does
    // not advance, as the entry that just arrived there has not been compared yet.
    vOld[i] = vOld[--lOld];
    vNew[lMatch] = vNew[--lNew];
  }
  for (int i = 0; i < lOld; ++i) {
    cRCNode_HashTree* pNode = FindNode(vOld[i]);
    if (pNode) {
      RemoveFromNode(pNode, apObject);
    } else if (mpContainer->mbLogMissingNodes) {
      Warning("Failed to remove object %s from node (%d %d %d), the node does not exist\n",
              apObject->GetRenderName().c_str(), vOld[i].x, vOld[i].y, vOld[i].z);
    }
  }
  for (int i = 0; i < lNew; ++i) {
    cRCNode_HashTree* pNode = GetOrCreateNode(vNew[i]);
    if (pNode == nullptr) continue;
    pNode->mlstObjects.push_back(apObject);
    pNode->SetNeedsFlagUpdate();
  }
  // The node the object names must be one it is still in.
  apObject->mpContainerNode = FindNode(vFirstNew);
  return true;
}

// Looks up without creating, so cells that do not exist are skipped and the result may be smaller
// than the number of cells touched. apNodes needs room for eight.
int cHashTreeLayer::FindObjectCells(const cVector3f& avMin, const cVector3f& avMax,
                                    cRCNode_HashTree** apNodes) const {
  cVector3l vKeys[kHashTreeMaxCells];
  int lCount = 0;
  if (!GetCellsInBox(avMin, avMax, vKeys, lCount)) return 0;
  int lNodes = 0;
  for (int i = 0; i < lCount; ++i)
    if (cRCNode_HashTree* pNode = FindNode(vKeys[i])) apNodes[lNodes++] = pNode;
  return lNodes;
}

// ---- Container ----

cRenderableContainer_HashTree::cRenderableContainer_HashTree(const cVector3f& avBaseCellSize,
                                                             int alMergeObjectsPerNode, int alSplitObjectsPerNode)
    : mlSplitObjectsPerNode(alSplitObjectsPerNode),
      mlMergeObjectsPerNode(alMergeObjectsPerNode),
      mvBaseCellSize(avBaseCellSize) {
  mRoot.mpContainer = this;
  mRoot.mbNearPlaneInside = true;
  mRoot.mpContainerRoot = &mRoot;
  // Two addresses are reserved as the map's markers: 1, where no aligned object can lie, and null.
  // Null must therefore never be used as a key, and the public entry points return early on it.
  m_mapObjectBoxes.set_empty_key(reinterpret_cast<iRenderable*>(uintptr_t{1}));
  m_mapObjectBoxes.set_deleted_key(nullptr);
  SetNodeBox(&mRoot, cVector3f(kRootBoxExtent), cVector3f(-kRootBoxExtent));
}

cRenderableContainer_HashTree::~cRenderableContainer_HashTree() {
  // Destroying the layers deletes their nodes and moves the layers to the free list, so this has
  // to come before that list is deleted. Nodes waiting for reuse belong to no layer and are
  // deleted separately.
  DestroyLayers();
  for (cHashTreeLayer* pLayer : mvFreeLayers) delete pLayer;
  for (cRCNode_HashTree* pNode : mlstFreeNodes) delete pNode;
  mRoot.mlstChildNodes.clear();
}

void cRenderableContainer_HashTree::GetObjectBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax) {
  cBoundingVolume* pBV = apObject->GetRenderBV();
  if (pBV == nullptr) {
    // No volume gives an inverted box with valid numbers: not placeable in a cell, yet accepted by
    // InsertObject, which keeps the object in the root.
    avMin = cVector3f(0);
    avMax = cVector3f(-1);
    return;
  }
  avMin = pBV->GetMin();
  avMax = pBV->GetMax();
}

bool cRenderableContainer_HashTree::GetRecordedBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax) const {
  auto it = m_mapObjectBoxes.find(apObject);
  if (it == m_mapObjectBoxes.end()) return false;
  avMin = it->second.mvMin;
  avMax = it->second.mvMax;
  return true;
}

// Before Compile the object is merely remembered in the set. The callback is set in both cases, so
// the object's later changes are reported here.
void cRenderableContainer_HashTree::Add(iRenderable* apObject) {
  if (apObject == nullptr) return;
  msetObjects.insert(apObject);
  if (mbCompiled) InsertObject(apObject);
  apObject->mpContainerCallback = this;
}

void cRenderableContainer_HashTree::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return;
  msetObjects.erase(apObject);
  if (mbCompiled) RemoveObjectFromLayers(apObject);
  apObject->mpContainerCallback = nullptr;
}

// The list runs from finest to coarsest, so the first fit is the smallest cell that holds the box.
// Filing and removal both use this rule, so no layer is stored per object; any change to the stack
// must refile the objects whose answer it alters.
cHashTreeLayer* cRenderableContainer_HashTree::FittingLayer(const cVector3f& avMin, const cVector3f& avMax) const {
  for (cHashTreeLayer* pLayer : mlstLayers)
    if (pLayer->BoxFits(avMin, avMax)) return pLayer;
  return nullptr;
}

// Doubles the cell size until the box fits or the index limit is reached. With a coarsest cell of
// 10 and a box 35 wide it adds layers of 20 and 40 and returns the latter. Layers added on the way
// stay even when none fits.
cHashTreeLayer* cRenderableContainer_HashTree::GrowToFit(const cVector3f& avMin, const cVector3f& avMax) {
  if (mlstLayers.empty()) return nullptr;
  for (int i = mlstLayers.back()->mlIndex; i < mlMaxLayers; ++i) {
    cHashTreeLayer* pLayer = AddCoarserLayer(mlstLayers.back());
    if (pLayer->BoxFits(avMin, avMax)) return pLayer;
  }
  return nullptr;
}

void cRenderableContainer_HashTree::InsertObject(iRenderable* apObject) {
  cVector3f vMin, vMax;
  GetObjectBox(apObject, vMin, vMax);
  // A box with an infinite or undefined corner has no place anywhere and no walk can see it.
  if (!cMath::IsValidVector3f(vMin) || !cMath::IsValidVector3f(vMax)) return;
  cHashTreeLayer* pLayer = nullptr;
  if (BoxIsPlaceable(vMin, vMax)) {
    pLayer = FittingLayer(vMin, vMax);
    if (pLayer == nullptr) pLayer = GrowToFit(vMin, vMax);
  }
  if (pLayer && pLayer->AddObjectToCells(apObject, vMin, vMax)) {
    m_mapObjectBoxes[apObject] = cObjectBox{vMin, vMax};
    return;
  }
  AddRootObject(apObject, vMin, vMax);
}

// Keeps an object that no cell can take. The set is what marks it as a root object: removals,
// moves and flag changes check it before they ask for a fitting layer, and it stops a second entry
// in the list.
void cRenderableContainer_HashTree::AddRootObject(iRenderable* apObject, const cVector3f& avMin,
                                                  const cVector3f& avMax) {
  m_mapObjectBoxes[apObject] = cObjectBox{avMin, avMax};
  if (msetRootObjects.insert(apObject).second) mRoot.mlstObjects.push_back(apObject);
  apObject->mpContainerNode = &mRoot;
  mRoot.SetNeedsFlagUpdate();
  // The corners are sorted first, since the box may be inverted. An object without a volume, from
  // 0 to -1, widens the root by the span from -1 to 0.
  ExpandRootBox(cMath::ExpandAABBMin(avMin, avMax), cMath::ExpandAABBMax(avMin, avMax));
}

void cRenderableContainer_HashTree::RemoveRootObject(iRenderable* apObject) {
  msetRootObjects.erase(apObject);
  mRoot.mlstObjects.remove(apObject);
  m_mapObjectBoxes.erase(apObject);
  if (apObject->mpContainerNode == &mRoot) apObject->mpContainerNode = nullptr;
  mRoot.SetNeedsFlagUpdate();
  // The recount comes last, after the object has left the list and the record map; earlier it
  // would still be counted and the box could not shrink.
  UpdateRootBox();
}

void cRenderableContainer_HashTree::RemoveObjectFromLayers(iRenderable* apObject) {
  if (msetRootObjects.find(apObject) != msetRootObjects.end()) {
    RemoveRootObject(apObject);
    return;
  }
  auto it = m_mapObjectBoxes.find(apObject);
  if (it == m_mapObjectBoxes.end()) return;
  // Copied because the erase ends the life of the record, while the box is still needed to find
  // the cells.
  const cObjectBox box = it->second;
  m_mapObjectBoxes.erase(it);
  apObject->mpContainerNode = nullptr;
  if (cHashTreeLayer* pLayer = FittingLayer(box.mvMin, box.mvMax))
    pLayer->RemoveObjectFromCells(apObject, box.mvMin, box.mvMax);
}

// Refiles an object after its box changed, comparing the recorded box with the present one. Within
// one layer just the differing cells change; otherwise the object leaves its old layer and enters
// the new one, or falls back to the root.
void cRenderableContainer_HashTree::MoveObject(iRenderable* apObject) {
  // Before Compile nothing is filed; Compile files every object where it is then.
  if (apObject == nullptr || !mbCompiled) return;
  auto it = m_mapObjectBoxes.find(apObject);
  if (it == m_mapObjectBoxes.end()) {
    InsertObject(apObject);
    return;
  }
  if (msetRootObjects.find(apObject) != msetRootObjects.end()) {
    // Taken out and filed afresh, because it may now fit a layer.
    RemoveRootObject(apObject);
    InsertObject(apObject);
    return;
  }
  const cObjectBox oldBox = it->second;
  cVector3f vMin, vMax;
  GetObjectBox(apObject, vMin, vMax);
  if (!BoxIsPlaceable(vMin, vMax)) {
    RemoveObjectFromLayers(apObject);
    InsertObject(apObject);
    return;
  }

  cHashTreeLayer* pOldLayer = nullptr;
  cHashTreeLayer* pNewLayer = nullptr;
  // One pass finds both layers, each being the first fit as in FittingLayer. Growing the stack
  // below only appends coarser layers, so the old layer found here stays the right one.
  for (cHashTreeLayer* pLayer : mlstLayers) {
    if (pOldLayer == nullptr && pLayer->BoxFits(oldBox.mvMin, oldBox.mvMax)) pOldLayer = pLayer;
    if (pNewLayer == nullptr && pLayer->BoxFits(vMin, vMax)) pNewLayer = pLayer;
    if (pOldLayer && pNewLayer) break;
  }
  if (pNewLayer == nullptr) pNewLayer = GrowToFit(vMin, vMax);

  bool bLanded = false;
  if (pOldLayer == nullptr) {
    Warning("Failed to move object %s in hash container, node for previous location doesn't seem to exist\n",
            apObject->GetRenderName().c_str());
    if (pNewLayer) bLanded = pNewLayer->AddObjectToCells(apObject, vMin, vMax);
  } else if (pOldLayer == pNewLayer) {
    bLanded = pOldLayer->MoveObjectInCells(apObject, oldBox.mvMin, oldBox.mvMax, vMin, vMax);
  } else {
    pOldLayer->RemoveObjectFromCells(apObject, oldBox.mvMin, oldBox.mvMax);
    if (pNewLayer) bLanded = pNewLayer->AddObjectToCells(apObject, vMin, vMax);
  }
  if (bLanded) {
    m_mapObjectBoxes[apObject] = cObjectBox{vMin, vMax};
  } else {
    // Too large for the coarsest layer or beyond the cell keys: the root keeps it.
    m_mapObjectBoxes.erase(apObject);
    AddRootObject(apObject, vMin, vMax);
  }
}

void cRenderableContainer_HashTree::OnRenderFlagsChange(iRenderable* apObject) {
  if (!mbCompiled || apObject == nullptr) return;
  if (msetRootObjects.find(apObject) != msetRootObjects.end()) {
    mRoot.SetNeedsFlagUpdate();
    return;
  }
  auto it = m_mapObjectBoxes.find(apObject);
  if (it == m_mapObjectBoxes.end()) return;
  // The recorded box leads to the cells the object is really in, even if it has moved since
  // without MoveObject having run.
  cHashTreeLayer* pLayer = FittingLayer(it->second.mvMin, it->second.mvMax);
  if (pLayer == nullptr) return;
  // Every cell that holds the object aggregates its flags, not only the one it names.
  cRCNode_HashTree* vNodes[kHashTreeMaxCells];
  const int lNodes = pLayer->FindObjectCells(it->second.mvMin, it->second.mvMax, vNodes);
  for (int i = 0; i < lNodes; ++i) vNodes[i]->SetNeedsFlagUpdate();
}

void cRenderableContainer_HashTree::SetNodeBox(iRenderableContainerNode* apNode, const cVector3f& avMin,
                                               const cVector3f& avMax) {
  apNode->mvMin = avMin;
  apNode->mvMax = avMax;
  // The sphere, corners and planes are derived from the two corners, so boxes should be changed
  // through here; writing mvMin or mvMax directly would leave them stale.
  apNode->UpdateSphereCornersAndPlanes();
}

// Recounts the root box from scratch, which is the way it can shrink; ExpandRootBox can only widen
// it. With no children and no objects it stays inside out.
void cRenderableContainer_HashTree::UpdateRootBox() {
  cVector3f vMin(kRootBoxExtent), vMax(-kRootBoxExtent);
  for (iRenderableContainerNode* pChild : mRoot.mlstChildNodes) {
    vMin = cMath::ExpandAABBMin(vMin, pChild->mvMin);
    vMax = cMath::ExpandAABBMax(vMax, pChild->mvMax);
  }
  // The root's own objects are tested one by one, so the root box must reach them.
  for (iRenderable* pObject : mRoot.mlstObjects) {
    auto it = m_mapObjectBoxes.find(pObject);
    if (it == m_mapObjectBoxes.end()) continue;
    const cVector3f vObjMin = cMath::ExpandAABBMin(it->second.mvMin, it->second.mvMax);
    const cVector3f vObjMax = cMath::ExpandAABBMax(it->second.mvMin, it->second.mvMax);
    vMin = cMath::ExpandAABBMin(vMin, vObjMin);
    vMax = cMath::ExpandAABBMax(vMax, vObjMax);
  }
  SetNodeBox(&mRoot, vMin, vMax);
  mRoot.mbNeedsFlagUpdate = true;
  mRoot.mbNeedsBoundsUpdate = false;
}

void cRenderableContainer_HashTree::ExpandRootBox(const cVector3f& avMin, const cVector3f& avMax) {
  SetNodeBox(&mRoot, cMath::ExpandAABBMin(mRoot.mvMin, avMin), cMath::ExpandAABBMax(mRoot.mvMax, avMax));
  mRoot.mbNeedsFlagUpdate = true;
  mRoot.mbNeedsBoundsUpdate = false;
}

// Reuses a recycled node if there is one. The generation goes up each time a node is handed out,
// so two uses of the same address carry different numbers. Key, layer and box are left for
// GetOrCreateNode to fill in.
cRCNode_HashTree* cRenderableContainer_HashTree::AllocateNode() {
  cRCNode_HashTree* pNode = nullptr;
  if (!mlstFreeNodes.empty()) {
    pNode = mlstFreeNodes.back();
    mlstFreeNodes.pop_back();
  } else {
    pNode = new cRCNode_HashTree();
  }
  ++pNode->mlGeneration;
  pNode->mpContainer = this;
  pNode->mpContainerRoot = &mRoot;
  return pNode;
}

// Expects the node to have left its layer's map already, because from here on the free list owns
// it. The search through the parent's children is skipped when the caller has cleared mpParent.
void cRenderableContainer_HashTree::RecycleNode(cRCNode_HashTree* apNode) {
  if (apNode->mpParent) {
    apNode->mpParent->mlstChildNodes.remove(apNode);
    apNode->mpParent = nullptr;
  }
  apNode->mlstObjects.clear();
  apNode->mlstChildNodes.clear();
  mlstFreeNodes.push_back(apNode);
}

cHashTreeLayer* cRenderableContainer_HashTree::AddCoarserLayer(cHashTreeLayer* apCoarsest) {
  cHashTreeLayer* pLayer = NewLayer(apCoarsest->mlIndex + 1, apCoarsest->mvCellSize * 2.0f);
  mlstLayers.push_back(pLayer);
  // Set before relinking, as LinkNodeToParent uses it to decide between a parent cell and the
  // root.
  apCoarsest->mpParentLayer = pLayer;
  for (auto& entry : apCoarsest->m_mapNodes) apCoarsest->LinkNodeToParent(entry.second);
  // The list still holds the old top cells, plus the new ones that were hung on the root as they
  // were created. Clearing it and linking the new layer once leaves each new cell in it a single
  // time.
  mRoot.mlstChildNodes.clear();
  for (auto& entry : pLayer->m_mapNodes) pLayer->LinkNodeToParent(entry.second);
  UpdateRootBox();
  return pLayer;
}

// Adds a layer of half the cell size in front and moves down the objects that now fit it. This
// keeps the rule that an object lies in its first fitting layer, on which later removals depend.
cHashTreeLayer* cRenderableContainer_HashTree::AddFinerLayer(cHashTreeLayer* apFinest) {
  cHashTreeLayer* pLayer = NewLayer(apFinest->mlIndex - 1, apFinest->mvCellSize * 0.5f);
  pLayer->mpParentLayer = apFinest;
  mlstLayers.push_front(pLayer);

  // The objects are gathered in a set first, because one may lie in up to eight cells but must be
  // moved once, and because moving them changes the lists and the map being read.
  cRenderableSet& setObjects = msetScratchObjects;
  setObjects.clear_no_resize();
  for (auto& entry : apFinest->m_mapNodes)
    for (iRenderable* pObject : entry.second->mlstObjects) setObjects.insert(pObject);
  for (iRenderable* pObject : setObjects) {
    auto it = m_mapObjectBoxes.find(pObject);
    if (it == m_mapObjectBoxes.end()) {
      InsertObject(pObject);
      continue;
    }
    const cObjectBox box = it->second;
    if (!pLayer->BoxFits(box.mvMin, box.mvMax)) continue;
    if (pLayer->AddObjectToCells(pObject, box.mvMin, box.mvMax)) {
      apFinest->RemoveObjectFromCells(pObject, box.mvMin, box.mvMax);
    } else {
      // Beyond the finer layer's keys: the root keeps it, so its fitting layer stays defined.
      apFinest->RemoveObjectFromCells(pObject, box.mvMin, box.mvMax);
      AddRootObject(pObject, box.mvMin, box.mvMax);
    }
  }
  return pLayer;
}

// Drops this layer and the finer ones and refiles their objects in what remains. The coarsest
// layer is refused, so at least one layer is left to take them.
void cRenderableContainer_HashTree::RemoveLayersUpTo(cHashTreeLayer* apLayer) {
  if (apLayer->mpParentLayer == nullptr) return;
  cRenderableSet& setObjects = msetScratchObjects;
  setObjects.clear_no_resize();
  std::vector<iRenderableContainerNode*>& vStack = mvScratchNodes;
  vStack.clear();
  // Cells of finer layers hang below those of this one, so walking down from here reaches their
  // objects too. It must be done before the layers are freed, which deletes the nodes.
  for (auto& entry : apLayer->m_mapNodes) vStack.push_back(entry.second);
  while (!vStack.empty()) {
    iRenderableContainerNode* pNode = vStack.back();
    vStack.pop_back();
    for (iRenderable* pObject : pNode->mlstObjects) setObjects.insert(pObject);
    for (iRenderableContainerNode* pChild : pNode->mlstChildNodes) vStack.push_back(pChild);
  }
  while (!mlstLayers.empty()) {
    cHashTreeLayer* pFinest = mlstLayers.front();
    mlstLayers.pop_front();
    FreeLayer(pFinest);
    if (pFinest == apLayer) break;
  }
  // These child lists still point at the deleted cells of the layers just freed, so they are
  // emptied before anything is filed again.
  for (auto& entry : mlstLayers.front()->m_mapNodes) entry.second->mlstChildNodes.clear();
  for (iRenderable* pObject : setObjects) {
    m_mapObjectBoxes.erase(pObject);
    InsertObject(pObject);
  }
  // Nodes of the new finest layer may have lost their last child.
  mbEmptyNodesPending = true;
}

// Retires coarse layers without cells, always keeping one, and hangs the cells of the new top
// layer directly on the root, whose box is then recounted.
void cRenderableContainer_HashTree::CollapseEmptyTopLayers(cHashTreeLayer* apLayer) {
  if (mlstLayers.empty() || apLayer != mlstLayers.back() || mlstLayers.size() < 2) return;
  while (mlstLayers.size() > 1 && mlstLayers.back()->m_mapNodes.empty()) {
    FreeLayer(mlstLayers.back());
    mlstLayers.pop_back();
  }
  cHashTreeLayer* pTop = mlstLayers.back();
  pTop->mpParentLayer = nullptr;
  mRoot.mlstChildNodes.clear();
  for (auto& entry : pTop->m_mapNodes) {
    entry.second->mpParent = &mRoot;
    mRoot.mlstChildNodes.push_back(entry.second);
  }
  UpdateRootBox();
}

void cRenderableContainer_HashTree::DestroyLayers() {
  for (cHashTreeLayer* pLayer : mlstLayers) FreeLayer(pLayer);
  mlstLayers.clear();
}

cHashTreeLayer* cRenderableContainer_HashTree::NewLayer(int alIndex, const cVector3f& avCellSize) {
  if (mvFreeLayers.empty()) return new cHashTreeLayer(this, alIndex, avCellSize);
  cHashTreeLayer* pLayer = mvFreeLayers.back();
  mvFreeLayers.pop_back();
  pLayer->Reuse(alIndex, avCellSize);
  return pLayer;
}

// Deletes the nodes but keeps the layer for NewLayer. Taking it out of mlstLayers is left to the
// caller.
void cRenderableContainer_HashTree::FreeLayer(cHashTreeLayer* apLayer) {
  apLayer->DeleteNodes();
  mvFreeLayers.push_back(apLayer);
}

// Files the whole set from scratch; calling it again discards the previous stack and starts over
// at the base cell size.
void cRenderableContainer_HashTree::Compile() {
  if (mbCompiled) {
    mRoot.mlstChildNodes.clear();
    DestroyLayers();
  }
  mRoot.mlstObjects.clear();
  msetRootObjects.clear();
  m_mapObjectBoxes.clear();
  // One layer must exist before objects are filed, since GrowToFit has nothing to double on an
  // empty list and they would all land in the root.
  mlstLayers.push_back(NewLayer(0, mvBaseCellSize));
  for (iRenderable* pObject : msetObjects) InsertObject(pObject);
  UpdateRootBox();
  mbCompiled = true;
}

void cRenderableContainer_HashTree::Reset() {
  // The objects would otherwise name nodes that are about to go.
  for (iRenderable* pObject : msetObjects) pObject->mpContainerNode = nullptr;
  msetObjects.clear();
  DestroyLayers();
  mRoot.mlstChildNodes.clear();
  mRoot.mlstObjects.clear();
  msetRootObjects.clear();
  // The records go too: an object made later at a freed object's address would otherwise be
  // taken for filed and moved out of cells it was never put in.
  m_mapObjectBoxes.clear();
  mbCompiled = false;
  UpdateRootBox();
}

void cRenderableContainer_HashTree::RemoveEmptyNodes() {
  std::vector<cVector3l>& vEmpty = mvScratchKeys;
  std::vector<iRenderableContainerNode*>& vParents = mvScratchNodes;
  std::vector<cRCNode_HashTree*>& vRecycled = mvScratchRecycled;
  // Going from fine to coarse lets one call clear a whole branch: when the last child of a coarser
  // cell goes, that cell is found empty in the next turn.
  for (cHashTreeLayer* pLayer : mlstLayers) {
    vEmpty.clear();
    for (auto& entry : pLayer->m_mapNodes)
      if (entry.second->mlstChildNodes.empty() && entry.second->mlstObjects.empty()) vEmpty.push_back(entry.first);
    if (vEmpty.empty()) continue;
    // Parents drop their recycled children in one pass each: the root may have thousands.
    vParents.clear();
    vRecycled.clear();
    for (const cVector3l& vKey : vEmpty) {
      auto it = pLayer->m_mapNodes.find(vKey);
      cRCNode_HashTree* pNode = it->second;
      pLayer->m_mapNodes.erase(it);
      --pLayer->mlNodeCount;
      // A null layer marks the node as leaving; the pass over the parents below drops the children
      // that carry this mark.
      pNode->mpLayer = nullptr;
      if (pNode->mpParent) vParents.push_back(pNode->mpParent);
      vRecycled.push_back(pNode);
    }
    // Sorting by address brings equal parents together so that unique can drop the repeats; a
    // parent losing a hundred children is then walked once.
    std::sort(vParents.begin(), vParents.end());
    vParents.erase(std::unique(vParents.begin(), vParents.end()), vParents.end());
    for (iRenderableContainerNode* pParent : vParents)
      pParent->mlstChildNodes.remove_if(
          [](iRenderableContainerNode* apChild) { return static_cast<cRCNode_HashTree*>(apChild)->mpLayer == nullptr; });
    for (cRCNode_HashTree* pNode : vRecycled) {
      // Already unlinked by the pass above, so RecycleNode need not search the parent's list
      // again.
      pNode->mpParent = nullptr;
      RecycleNode(pNode);
    }
  }
  if (!mlstLayers.empty() && mlstLayers.back()->m_mapNodes.empty()) CollapseEmptyTopLayers(mlstLayers.back());
  mbEmptyNodesPending = false;
}

// Adjusts the stack by at most one step per run. The countdown restarts at 8, so eight calls pass
// and the ninth does the work. Both per-node figures are divisors and must not be zero.
void cRenderableContainer_HashTree::CheckRestructure() {
  const int lCountdown = mlRestructureCountdown;
  mlRestructureCountdown = lCountdown - 1;
  if (lCountdown > 0 || mlstLayers.empty()) return;
  mlRestructureCountdown = 8;

  const int lObjects = static_cast<int>(msetObjects.size());
  const int lSplit = lObjects / mlSplitObjectsPerNode;
  const int lMerge = lObjects / mlMergeObjectsPerNode;
  for (cHashTreeLayer* pLayer : mlstLayers) {
    // Too many cells for the objects held: with 1000 objects and a merge figure of 10, a layer of
    // more than 100 nodes goes, along with the finer ones. Raising the split figure lowers the
    // node count below which a finer layer is added, so the stack is less apt to swing back.
    if (pLayer->mpParentLayer && pLayer->mlNodeCount > lMerge) {
      RemoveLayersUpTo(pLayer);
      ++mlSplitObjectsPerNode;
      return;
    }
  }
  if (static_cast<int>(mlstLayers.size()) >= mlMaxLayers) return;
  cHashTreeLayer* pFinest = mlstLayers.front();
  cHashTreeLayer* pCoarsest = mlstLayers.back();
  // With 1000 objects and a split figure of 50, a finest layer of fewer than 20 nodes is crowded
  // and gets a finer one. Failing that, a coarser layer is added when the top one has more than 8
  // nodes, to shorten the root's child list.
  if (pFinest->mlNodeCount < lSplit) {
    AddFinerLayer(pFinest);
  } else if (pCoarsest->mlNodeCount > 8) {
    AddCoarserLayer(pCoarsest);
  }
}

void cRenderableContainer_HashTree::UpdateBeforeCulling() {
  // Emptied cells go first, so that the node counts CheckRestructure compares are not inflated by
  // them.
  if (mbEmptyNodesPending) RemoveEmptyNodes();
  CheckRestructure();
}

void cRenderableContainer_HashTree::CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags) {
  iRenderableContainer::CullAndCollectVisible(apRenderer, alRenderFlags);
}

void cRenderableContainer_HashTree::RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) {
  if (apFunctions == nullptr || apFrustum == nullptr) return;
  iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return;
  SetDebugDrawState(apFunctions);
  pLowLevel->ClearBatch();
  // Runs on through the whole recursion. Vertices are not shared, so the count is also the number
  // of the next vertex, and a node adds 24: two ends for each of 12 edges.
  int lIndexCount = 0;
  DebugDrawNode(pLowLevel, apFrustum, &mRoot, 0, lIndexCount);
  pLowLevel->UpdateBatchBuffer(6);
  pLowLevel->DrawBatchRange(eVertexBufferDrawType_Line, 0, lIndexCount);
  pLowLevel->ClearBatch();
}

void cRenderableContainer_HashTree::DebugDrawNode(iLowLevelGraphics* apLowLevel, cFrustum* apFrustum,
                                                  iRenderableContainerNode* apNode, int alDepth, int& alIndexCount) {
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    if (apFrustum->CollideNode(pChild) != eCollision_Outside)
      DebugDrawNode(apLowLevel, apFrustum, pChild, alDepth + 1, alIndexCount);
  // Pairs of corners whose numbers differ in one bit, such as 1 and 5, are the edges of a box.
  // This relies on mvCorners being numbered with one bit per axis.
  static const int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                    {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
  const cColor& color = GetDebugColor(alDepth, false);
  for (const auto& edge : kEdges) {
    for (int lEnd : edge) {
      apLowLevel->AddVertexToBatchPosColorTex(apNode->mvCorners[lEnd], color, cVector3f(0));
      apLowLevel->AddIndexToBatch(alIndexCount++);
    }
  }
}

}  // namespace vyke
