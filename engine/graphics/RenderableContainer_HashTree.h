#pragma once

// cRenderableContainer_HashTree: a hierarchy of uniform grids (layers) whose cells exist only
// where objects are. Each layer's cells are twice the size of the layer below; an object sits in
// every cell it overlaps of the finest layer whose cells are at least its size. The layer count
// follows the object count through a periodic check. The default container of a compiled world.
// Objects that no cell can hold (inverted boxes, boxes larger than the coarsest layer allows,
// positions beyond the key range) are held by the root, which walks test one by one.

#include <list>
#include <vector>

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include "engine/graphics/EntityCallback.h"
#include "engine/graphics/NodePool.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"

namespace vyke {

class cHashTreeLayer;
class cRenderableContainer_HashTree;

class cRCNode_HashTree : public iRenderableContainerNode {
 public:
  cVector3f GetSize() override;

  // Cells come and go with the objects and the layers: their memory comes from the node pool,
  // which keeps it for the next cell.
  static void* operator new(std::size_t alSize);
  static void operator delete(void* apMemory, std::size_t alSize) noexcept;

  cHashTreeLayer* mpLayer = nullptr;
  cRenderableContainer_HashTree* mpContainer = nullptr;
  cVector3l mvKey = cVector3l(-1, -1, -1);
};

struct cCellKeyHash {
  size_t operator()(const cVector3l& avKey) const;
};

using tHashTreeNodeMap = google::dense_hash_map<cVector3l, cRCNode_HashTree*, cCellKeyHash>;

// Finest first; its links come from the node pool, since layers come and go as the container adapts.
using tHashTreeLayerList = std::list<cHashTreeLayer*, cNodePoolAllocator<cHashTreeLayer*>>;

// At most two cells per axis hold a box that fits its layer.
inline constexpr int kHashTreeMaxCells = 8;

class cHashTreeLayer {
 public:
  cHashTreeLayer(cRenderableContainer_HashTree* apContainer, int alIndex, const cVector3f& avCellSize);
  ~cHashTreeLayer();
  cHashTreeLayer(const cHashTreeLayer&) = delete;
  cHashTreeLayer& operator=(const cHashTreeLayer&) = delete;

  // The keys of the cells the box covers; false (no keys) when a key would leave the range the
  // maps can hold or the box is not finite.
  bool GetCellsInBox(const cVector3f& avMin, const cVector3f& avMax, cVector3l* apKeys, int& alCount) const;
  bool BoxFits(const cVector3f& avMin, const cVector3f& avMax) const;
  cRCNode_HashTree* GetOrCreateNode(const cVector3l& avKey);
  cRCNode_HashTree* FindNode(const cVector3l& avKey) const;
  void LinkNodeToParent(cRCNode_HashTree* apNode);
  bool AddObjectToCells(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax);
  bool RemoveObjectFromCells(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax);
  bool MoveObjectInCells(iRenderable* apObject, const cVector3f& avOldMin, const cVector3f& avOldMax,
                         const cVector3f& avNewMin, const cVector3f& avNewMax);
  // The existing nodes of the box's cells, into an array of kHashTreeMaxCells; answers their count.
  int FindObjectCells(const cVector3f& avMin, const cVector3f& avMax, cRCNode_HashTree** apNodes) const;

  // Deletes the nodes and empties the map, keeping its table.
  void DeleteNodes();
  // Empties the layer and makes it the layer of the index and cell size.
  void Reuse(int alIndex, const cVector3f& avCellSize);

  cRenderableContainer_HashTree* mpContainer;
  cHashTreeLayer* mpParentLayer = nullptr;
  int mlIndex;
  cVector3f mvCellSize;
  cVector3f mvInvCellSize;
  int mlNodeCount = 0;
  tHashTreeNodeMap m_mapNodes;

 private:
  void RemoveFromNode(cRCNode_HashTree* apNode, iRenderable* apObject);
};

class cRenderableContainer_HashTree : public iRenderableContainer,
                                      public iRenderableCallback,
                                      public iEntityCallback {
  friend class cHashTreeLayer;

 public:
  cRenderableContainer_HashTree(const cVector3f& avBaseCellSize, int alMergeObjectsPerNode, int alSplitObjectsPerNode);
  ~cRenderableContainer_HashTree() override;

  void CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags) override;
  void Add(iRenderable* apObject) override;
  void Remove(iRenderable* apObject) override;
  iRenderableContainerNode* GetRoot() override { return &mRoot; }
  cRenderableSet* GetObjectSet() override { return &msetObjects; }
  void Compile() override;
  void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) override;
  void Reset() override;
  cMatrixf* GetFirstTransform() override { return &m_mtxFirst; }
  cMatrixf* GetSecondTransform() override { return &m_mtxSecond; }
  bool IsLimitedToArea() override { return false; }
  cVector3f GetWorldMinCopy() override { return mRoot.mvMin; }
  cVector3f GetWorldMaxCopy() override { return mRoot.mvMax; }
  cVector3f GetWorldMin() override { return mvAreaMin; }
  cVector3f GetWorldMax() override { return mvAreaMax; }
  void MoveObject(iRenderable* apObject) override;
  void MarkObjectChanged(iRenderable* apObject) override { OnRenderFlagsChange(apObject); }
  void UpdateBeforeCulling() override;

  void OnVisibleChange(iRenderable* apObject) override { OnRenderFlagsChange(apObject); }
  void OnRenderFlagsChange(iRenderable* apObject) override;
  // Never registered with an object: moves reach the container through MoveObject.
  void OnTransformUpdate(iEntity3D* apEntity) override { (void)apEntity; }

  void SetLogMissingNodes(bool abX) { mbLogMissingNodes = abX; }
  bool GetLogMissingNodes() const { return mbLogMissingNodes; }
  static void GetObjectBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax);

  // ---- Inspection, for the world's tools and tests ----
  const tHashTreeLayerList& GetLayers() const { return mlstLayers; }
  int GetSplitObjectsPerNode() const { return mlSplitObjectsPerNode; }
  int GetMergeObjectsPerNode() const { return mlMergeObjectsPerNode; }
  size_t GetFreeNodeCount() const { return mlstFreeNodes.size(); }
  bool IsCompiled() const { return mbCompiled; }
  // The recorded box of a filed object; false when it is not filed.
  bool GetRecordedBox(iRenderable* apObject, cVector3f& avMin, cVector3f& avMax) const;
  // Objects held by the root because no cell can take them.
  size_t GetRootObjectCount() const { return mRoot.mlstObjects.size(); }

 private:
  struct cObjectBox {
    cVector3f mvMin;
    cVector3f mvMax;
  };
  using tObjectBoxMap = google::dense_hash_map<iRenderable*, cObjectBox, cRenderablePointerHash>;

  void InsertObject(iRenderable* apObject);
  void RemoveObjectFromLayers(iRenderable* apObject);
  cHashTreeLayer* FittingLayer(const cVector3f& avMin, const cVector3f& avMax) const;
  // Adds coarser layers until one fits the box; null at the layer limit.
  cHashTreeLayer* GrowToFit(const cVector3f& avMin, const cVector3f& avMax);
  void AddRootObject(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax);
  void RemoveRootObject(iRenderable* apObject);
  void SetNodeBox(iRenderableContainerNode* apNode, const cVector3f& avMin, const cVector3f& avMax);
  void UpdateRootBox();
  void ExpandRootBox(const cVector3f& avMin, const cVector3f& avMax);
  cRCNode_HashTree* AllocateNode();
  void RecycleNode(cRCNode_HashTree* apNode);
  cHashTreeLayer* AddCoarserLayer(cHashTreeLayer* apCoarsest);
  cHashTreeLayer* AddFinerLayer(cHashTreeLayer* apFinest);
  void RemoveLayersUpTo(cHashTreeLayer* apLayer);
  void CollapseEmptyTopLayers(cHashTreeLayer* apLayer);
  void DestroyLayers();
  // Layers taken out of the list wait in mvFreeLayers with their map tables for the next one.
  cHashTreeLayer* NewLayer(int alIndex, const cVector3f& avCellSize);
  void FreeLayer(cHashTreeLayer* apLayer);
  void RemoveEmptyNodes();
  void CheckRestructure();
  void DebugDrawNode(iLowLevelGraphics* apLowLevel, cFrustum* apFrustum, iRenderableContainerNode* apNode,
                     int alDepth, int& alIndexCount);

  cRCNode_HashTree mRoot;
  int mlMaxLayers = 18;
  int mlSplitObjectsPerNode;
  int mlMergeObjectsPerNode;
  int mlRestructureCountdown = 8;
  bool mbCompiled = false;
  bool mbEmptyNodesPending = false;
  bool mbLogMissingNodes = true;
  cVector3f mvBaseCellSize;
  cVector3f mvAreaMin = cVector3f(0);
  cVector3f mvAreaMax = cVector3f(0);
  cMatrixf m_mtxFirst = cMatrixf_Identity;
  cMatrixf m_mtxSecond = cMatrixf_Identity;
  cMatrixf m_mtxThird = cMatrixf_Identity;
  cRenderableSet msetObjects;
  tObjectBoxMap m_mapObjectBoxes;
  cRenderableSet msetRootObjects;
  std::vector<cRCNode_HashTree*> mlstFreeNodes;
  tHashTreeLayerList mlstLayers;
  std::vector<cHashTreeLayer*> mvFreeLayers;

  // Working storage of the restructuring steps, kept so that they reuse it.
  cRenderableSet msetScratchObjects;
  std::vector<iRenderableContainerNode*> mvScratchNodes;
  std::vector<cVector3l> mvScratchKeys;
  std::vector<cRCNode_HashTree*> mvScratchRecycled;
};

}  // namespace vyke
