#pragma once

// cRenderableContainer_BoxTree: a static tree of boxes built once from a fixed set of objects.
// The map loader fills it with the static geometry no static-combo area took, compiles it and
// merges the objects of each leaf into combined geometry, so it is tuned for tight leaves of
// many objects rather than for culling. Objects are not owned.

#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"

namespace vyke {

class cRCNode_BoxTree : public iRenderableContainerNode {
 public:
  cRCNode_BoxTree() { mbPruneWhenEmpty = true; }
  // Deletes the subtree.
  ~cRCNode_BoxTree() override;

  static cRCNode_BoxTree* Create();
  static void Destroy(cRCNode_BoxTree* apNode);
};

class cBoxTreeBuildRecord;

class cRenderableContainer_BoxTree : public iRenderableContainer {
 public:
  explicit cRenderableContainer_BoxTree(bool abActiveTerrain);
  ~cRenderableContainer_BoxTree() override;

  void Add(iRenderable* apObject) override;
  void Remove(iRenderable* apObject) override;
  iRenderableContainerNode* GetRoot() override { return mpRoot; }
  cRenderableSet* GetObjectSet() override { return &msetObjects; }
  void Compile() override;
  void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) override;
  void Reset() override;
  cMatrixf* GetFirstTransform() override { return nullptr; }
  cMatrixf* GetSecondTransform() override { return nullptr; }
  bool IsLimitedToArea() override { return false; }
  cVector3f GetWorldMin() override { return mpRoot ? mpRoot->mvMin : cVector3f(0); }
  cVector3f GetWorldMax() override { return mpRoot ? mpRoot->mvMax : cVector3f(0); }

  void SetMaxNodeObjects(int alX) { mlMaxNodeObjects = alX; }
  void SetSortThreshold(int alX) { mlSortThreshold = alX; }
  int GetMaxNodeObjects() const { return mlMaxNodeObjects; }
  float GetMinNodeSize() const { return mfMinNodeSize; }
  float GetMaxNodeSize() const { return mfMaxNodeSize; }
  float GetMaxStraddle() const { return mfMaxStraddle; }

  // 0 high side, 1 low side, 2 middle (crosses the plane by too much).
  int ClassifyObject(iRenderable* apObject, float afSplitPos, int alAxis, const cVector3f& avExtent) const;
  float FindBestSplit(const tRenderableVec& avObjects, int alAxis, const cVector3f& avExtent) const;

 private:
  void SplitRecord(cBoxTreeBuildRecord* apRecord, int alDepth, int alAxis);
  void BuildNodes(cBoxTreeBuildRecord* apRecord, cRCNode_BoxTree* apNode, int alDepth);
  void DebugDrawNode(iLowLevelGraphics* apLowLevel, iRenderableContainerNode* apNode, int alDepth);

  cRCNode_BoxTree* mpRoot;
  int mlMaxNodeObjects;
  float mfMinNodeSize;
  float mfMaxNodeSize;
  float mfMaxStraddle;
  int mlSortThreshold = 200;
  float mfMaxPushExtent = 0.8f;
  cRenderableSet msetObjects;
  cRenderableContainerObjectCallback* mpObjectCallback;
};

}  // namespace vyke
