#pragma once

// iRenderableContainerNode: a node of a spatial container of renderables. Each container kind
// derives its own nodes and frees them itself; the base keeps the aggregated flags and box that
// every walk reads, recomputed lazily along the paths that changes marked.

#include <cstdint>
#include <list>

#include "engine/graphics/NodePool.h"
#include "engine/system/Collision.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iRenderable;
class iRenderableContainerNode;

// Their links come from the node pool: cells gain and lose objects and children all the time.
using tRenderableList = std::list<iRenderable*, cNodePoolAllocator<iRenderable*>>;
using tRenderableContainerNodeList =
    std::list<iRenderableContainerNode*, cNodePoolAllocator<iRenderableContainerNode*>>;

// The box of a node and the sphere around it (half its diagonal, centred on it).
class cNodeAABB {
 public:
  cVector3f mvMin;
  cVector3f mvMax;
  float mfRadius = 0;
  cVector3f mvCenter;
};

// Boxes start inverted so that widening them by the first box gives that box.
inline constexpr float kEmptyNodeBoxExtent = 100000.0f;

class iRenderableContainerNode : public cNodeAABB {
 public:
  iRenderableContainerNode() = default;
  virtual ~iRenderableContainerNode() = default;
  iRenderableContainerNode(const iRenderableContainerNode&) = delete;
  iRenderableContainerNode& operator=(const iRenderableContainerNode&) = delete;

  // Called by every walk on the node before testing it; lazy containers restructure here.
  virtual void UpdateBeforeUse() {}
  // Transform of the node's box for its occlusion query box; null for a plain box.
  virtual cMatrixf* GetBoxTransform() { return nullptr; }
  virtual cVector3f GetSize() { return mvMax - mvMin; }

  void SetNeedsFlagUpdate();
  void SetNeedsBoundsUpdate();
  void UpdateBoxCornersAndPlanes();
  void UpdateFlags();
  void UpdateBounds();
  void CalculateObjectBounds(cVector3f& avMin, cVector3f& avMax);
  // Centre and radius from the box, then corners and planes.
  void UpdateSphereCornersAndPlanes();

  int32_t mlRenderFlags = 0;
  bool mbHasVisibleObjects = false;
  bool mbNeedsFlagUpdate = true;
  bool mbNeedsBoundsUpdate = false;
  bool mbPruneWhenEmpty = false;
  bool mbAllCulledByDistance = true;
  bool mbAllCulledByFog = true;
  float mfViewDepth = 0;
  bool mbNearPlaneInside = false;
  uint32_t mlOcclusionPlaneMask = 0;
  eCollision mFrustumCollision = eCollision_Outside;
  bool mbOccludedLastFrame = false;
  // (X,Y,Z), (X,Y,z), (X,y,Z), (X,y,z), (x,Y,Z), (x,Y,z), (x,y,Z), (x,y,z); capitals are the maximum.
  cVector3f mvCorners[8];
  // Positive side inside the box: the faces at max x, min x, max y, min y, max z, min z in that order.
  cPlanef mvPlanes[6];
  iRenderableContainerNode* mpContainerRoot = nullptr;
  iRenderableContainerNode* mpParent = nullptr;
  tRenderableContainerNodeList mlstChildNodes;
  tRenderableList mlstObjects;
  int32_t mlGeneration = 0;
};

}  // namespace vyke
