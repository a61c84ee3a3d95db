#pragma once

// iRenderableContainer: a spatial container of a world's renderables, a tree of nodes that the
// renderers walk to find what lies in a view. A container holds its objects without owning
// them; the world owns the containers. Main thread only: cull jobs may read a tree while nobody
// changes it.

#include <cstddef>
#include <vector>

#include <sparsehash/dense_hash_set>

#include "engine/graphics/Renderable.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cBoundingVolume;
class cFrustum;
class iLowLevelGraphics;
class iRenderFunctions;
class iRenderableContainerNode;
class iRenderer;

// Pointer keys spread over the buckets by a multiplicative generator step.
struct cRenderablePointerHash {
  size_t operator()(const iRenderable* apObject) const;
};

// The set of every object a container holds.
class cRenderableSet : public google::dense_hash_set<iRenderable*, cRenderablePointerHash> {
 public:
  cRenderableSet();
};
using tRenderableSet = cRenderableSet;
using tRenderableVec = std::vector<iRenderable*>;

// Which objects a collecting walk takes.
enum eRenderableCollectFilter {
  eRenderableCollectFilter_Static = 1,
  eRenderableCollectFilter_Dynamic = 2,
  eRenderableCollectFilter_All = 3,
};

class iRenderableContainer {
 public:
  virtual ~iRenderableContainer() = default;

  // Adds what lies in the renderer's current frustum and passes its tests to its render list.
  virtual void CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags);
  // Appends the shadow casters (or reflection objects) in the frustum to avObjects, each once.
  virtual void CollectObjectsInFrustum(iRenderer* apRenderer, tRenderableVec& avObjects, cFrustum* apFrustum,
                                       int alObjectFilter, float afMinRadius, cBoundingVolume* apBV);
  virtual void Add(iRenderable* apObject) = 0;
  virtual void Remove(iRenderable* apObject) = 0;
  virtual iRenderableContainerNode* GetRoot() = 0;
  virtual cRenderableSet* GetObjectSet() = 0;
  virtual void Compile() = 0;
  // Draws the node boxes, for debugging.
  virtual void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) = 0;
  virtual void Reset() = 0;
  virtual cMatrixf* GetFirstTransform() = 0;
  virtual cMatrixf* GetSecondTransform() = 0;
  virtual bool IsLimitedToArea() = 0;
  virtual cVector3f GetWorldMinCopy() { return GetWorldMin(); }
  virtual cVector3f GetWorldMaxCopy() { return GetWorldMax(); }
  virtual cVector3f GetWorldMin() = 0;
  virtual cVector3f GetWorldMax() = 0;
  virtual bool IsInsideArea(iRenderable* apObject, const cVector3f& avMin, const cVector3f& avMax) {
    (void)apObject, (void)avMin, (void)avMax;
    return true;
  }
  virtual void MoveObject(iRenderable* apObject) { (void)apObject; }
  // Marks the object's node and its ancestors for a flag update.
  virtual void MarkObjectChanged(iRenderable* apObject);
  virtual void UpdateBeforeCulling() {}

  // Brings the marked flags and bounds of the tree up to date; every walk starts with it.
  void UpdateDirtyNodes();

  // Reading the set changes nothing; the slot is not const only because callers may fill it.
  const cRenderableSet& GetObjects() const { return *const_cast<iRenderableContainer*>(this)->GetObjectSet(); }
  bool Contains(iRenderable* apObject) const {
    const cRenderableSet& setObjects = GetObjects();
    return apObject && setObjects.find(apObject) != setObjects.end();
  }

  // The number of the current container walk; objects a walk handled carry it in mlCullPassCount.
  static int GetWalkCount() { return mlWalkCount; }
  // Starts a new walk and answers its number.
  static int IncreaseWalkCount() { return ++mlWalkCount; }

 protected:
  // The frustum walk shared by the containers: nodes outside the frustum are skipped, below a
  // node wholly inside it no test but the renderer's visibility check is made.
  static void CullNode(iRenderer* apRenderer, cFrustum* apFrustum, iRenderableContainerNode* apNode,
                       int alRenderFlags, bool abInside);
  static void CollectNode(iRenderer* apRenderer, tRenderableVec& avObjects, cFrustum* apFrustum,
                          iRenderableContainerNode* apNode, int alObjectFilter, float afMinRadius,
                          cBoundingVolume* apBV, bool abInside);
  // The debug colour of a node at a depth of its tree.
  static const cColor& GetDebugColor(int alDepth, bool abDynBoxTree);
  static void SetDebugDrawState(iRenderFunctions* apFunctions);

 private:
  static bool PassesCollectTests(iRenderer* apRenderer, iRenderable* apObject, cFrustum* apFrustum,
                                 int alObjectFilter, float afMinRadius, cBoundingVolume* apBV, bool abInside);

  static inline int mlWalkCount = 0;
};

// The callback of the containers whose objects carry their node: a change marks that node.
class cRenderableContainerObjectCallback : public iRenderableCallback {
 public:
  void OnVisibleChange(iRenderable* apObject) override;
  void OnRenderFlagsChange(iRenderable* apObject) override;
};

}  // namespace vyke
