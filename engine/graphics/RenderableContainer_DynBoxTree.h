#pragma once

// cRenderableContainer_DynBoxTree: a binary tree of boxes built and repaired while the program
// runs, for the objects of a world that is still loading. Objects descend from the root along
// split planes; most upkeep (box shrinking, splits, merges) is lazy and runs in the nodes the
// walks visit, and every few hundred changes the tree is flattened into the root to be rebuilt.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sparsehash/dense_hash_set>

#include "engine/graphics/EntityCallback.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"

namespace vyke {

class cRenderableContainer_DynBoxTree;

// By address, for the tree's own lookups: renderables made one after another sit side by side
// and land in neighbouring buckets instead of on a page each of a large table.
struct cRenderableAddressHash {
  size_t operator()(const iRenderable* apObject) const { return reinterpret_cast<uintptr_t>(apObject) >> 3; }
};

class cRCNode_DynBoxTree : public iRenderableContainerNode {
 public:
  cRCNode_DynBoxTree();
  // Deletes the children.
  ~cRCNode_DynBoxTree() override;

  void UpdateBeforeUse() override;

  static cRCNode_DynBoxTree* Create();
  static void Destroy(cRCNode_DynBoxTree* apNode);

  cRenderableContainer_DynBoxTree* mpContainer = nullptr;
  int mlSplitAxis = -1;
  float mfSplitPos = 0;
  bool mbSplitDirty = false;
  bool mbAxisDirty = true;
  bool mbBoxDirty = false;
  bool mbCollectionCheck = false;
  bool mbSplitTried = false;
  int mlSplitCooldown = 0;
  int mlCollectionCountdown = 0;

 private:
  void Split();
  void RecalculateBox();
};

// Tells the tree of an object's visibility, flag and transform changes.
class cDynBoxTreeObjectCallback : public cRenderableContainerObjectCallback, public iEntityCallback {
 public:
  explicit cDynBoxTreeObjectCallback(cRenderableContainer_DynBoxTree* apContainer) : mpContainer(apContainer) {}
  void OnTransformUpdate(iEntity3D* apEntity) override;

 private:
  cRenderableContainer_DynBoxTree* mpContainer;
};

class cRenderableContainer_DynBoxTree : public iRenderableContainer {
  friend class cRCNode_DynBoxTree;
  friend class cDynBoxTreeObjectCallback;

 public:
  cRenderableContainer_DynBoxTree();
  ~cRenderableContainer_DynBoxTree() override;

  void Add(iRenderable* apObject) override;
  void Remove(iRenderable* apObject) override;
  iRenderableContainerNode* GetRoot() override { return &mRoot; }
  cRenderableSet* GetObjectSet() override { return &msetObjects; }
  void Compile() override { mlRebuildCountdown = 10; }
  void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) override;
  void Reset() override {}
  cMatrixf* GetFirstTransform() override { return nullptr; }
  cMatrixf* GetSecondTransform() override { return nullptr; }
  bool IsLimitedToArea() override { return false; }
  cVector3f GetWorldMin() override { return mRoot.mvMin; }
  cVector3f GetWorldMax() override { return mRoot.mvMax; }
  void MoveObject(iRenderable* apObject) override;
  void UpdateBeforeCulling() override;

  // 0 above the plane, 1 below it, 2 stays in the node (straddles too much).
  int Classify(iRenderable* apObject, float afSplitPos, int alAxis, const cVector3f& avExtent) const;

  int GetRebuildCountdown() const { return mlRebuildCountdown; }
  size_t GetMovedObjectCount() const { return m_setMovedObjects.size(); }

 private:
  void MarkMoved(iRenderable* apObject);
  cRCNode_DynBoxTree* FindNode(cRCNode_DynBoxTree* apStart, iRenderable* apObject);
  void RemoveNode(cRCNode_DynBoxTree* apNode);
  cRCNode_DynBoxTree* FindUpdateStart(cRCNode_DynBoxTree* apNode, const cVector3f& avMin, const cVector3f& avMax);
  void FlattenSubtree(cRCNode_DynBoxTree* apNode);
  void DebugDrawNode(iLowLevelGraphics* apLowLevel, cRCNode_DynBoxTree* apNode, int alDepth);

  cRCNode_DynBoxTree mRoot;
  int mlMaxNodeObjects = 30;
  float mfMaxStraddleFraction = 0.2f;
  int mlSplitRetryDelay = 30;
  int mlCollectionInterval = 60;
  int mlRebuildCountdown = 600;
  int mlRebuildInterval = 600;
  // Hashed, not a tree: every entity of a map being opened passes through here once, and a tree
  // insert each grew with the map. Drained in address order all the same.
  google::dense_hash_set<iRenderable*, cRenderableAddressHash> m_setMovedObjects;
  // The last object marked moved, which is in the set: an entity being set up moves several
  // times in a row, and one probe of the set is enough for all of them.
  iRenderable* mpLastMoved = nullptr;
  cDynBoxTreeObjectCallback* mpObjectCallback;
  cRenderableSet msetObjects;
  // Where each object's link sits in its node's list, at the slot the object keeps. Links only
  // ever move between the lists by splicing, which keeps them, so removing or moving an object
  // never scans a list. Slots of removed objects are taken again first.
  std::vector<tRenderableList::iterator> mvLinks;
  std::vector<int32_t> mvFreeLinks;
};

}  // namespace vyke
