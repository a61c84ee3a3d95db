#pragma once

// cRenderableContainer_Manager: the container a compiled world adds, removes and culls through.
// It holds every renderable of the world, files them in its default container (a hash tree it
// owns) when it is compiled, re-files the objects whose entities moved before each walk, and
// walks the trees of the containers it shows. Owned by the world; main thread only.

#include <memory>

#include <sparsehash/dense_hash_map>

#include "engine/graphics/EntityCallback.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"

namespace vyke {

class cRCNode_Manager : public iRenderableContainerNode {};

class cRenderableContainer_Manager : public iRenderableContainer, public iRenderableCallback, public iEntityCallback {
 public:
  cRenderableContainer_Manager();
  ~cRenderableContainer_Manager() override;

  void CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags) override;
  void CollectObjectsInFrustum(iRenderer* apRenderer, tRenderableVec& avObjects, cFrustum* apFrustum,
                               int alObjectFilter, float afMinRadius, cBoundingVolume* apBV) override;
  void Add(iRenderable* apObject) override;
  void Remove(iRenderable* apObject) override;
  iRenderableContainerNode* GetRoot() override { return mpRootNode.get(); }
  cRenderableSet* GetObjectSet() override { return &msetObjects; }
  void Compile() override;
  void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) override;
  void Reset() override;
  cMatrixf* GetFirstTransform() override { return nullptr; }
  cMatrixf* GetSecondTransform() override { return nullptr; }
  bool IsLimitedToArea() override { return false; }
  cVector3f GetWorldMin() override { return mpRootNode ? mpRootNode->mvMin : cVector3f(0); }
  cVector3f GetWorldMax() override { return mpRootNode ? mpRootNode->mvMax : cVector3f(0); }
  void MoveObject(iRenderable* apObject) override;
  void MarkObjectChanged(iRenderable* apObject) override;
  void UpdateBeforeCulling() override;

  void OnVisibleChange(iRenderable* apObject) override { OnRenderFlagsChange(apObject); }
  void OnRenderFlagsChange(iRenderable* apObject) override;
  void OnTransformUpdate(iEntity3D* apEntity) override;

  // The manager owns the default container; a previous one is deleted.
  void SetDefaultContainer(iRenderableContainer* apContainer);
  iRenderableContainer* GetDefaultContainer() const { return mpDefaultContainer.get(); }
  // A hidden container keeps its objects but the walks skip it.
  void SetContainerVisible(iRenderableContainer* apContainer, bool abVisible);
  bool GetContainerVisible(iRenderableContainer* apContainer) const;
  void SetLogMissingNodes(bool abX);
  bool IsCompiled() const { return mbCompiled; }
  size_t GetMovedObjectCount() const { return msetMovedObjects.size(); }

 private:
  struct cPlacementBox {
    cVector3f mvMin;
    cVector3f mvMax;
  };
  using tPlacementBoxMap = google::dense_hash_map<iRenderable*, cPlacementBox, cRenderablePointerHash>;

  void PlaceObject(iRenderable* apObject);
  void UnplaceObject(iRenderable* apObject);
  // The root box from its children's boxes.
  void UpdateRootBox(iRenderableContainerNode* apRoot);

  std::unique_ptr<cRCNode_Manager> mpRootNode;
  bool mbCompiled = false;
  tPlacementBoxMap mmapPlacementBoxes;
  cRenderableSet msetMovedObjects;
  cRenderableSet msetObjects;
  std::unique_ptr<iRenderableContainer> mpDefaultContainer;
};

}  // namespace vyke
