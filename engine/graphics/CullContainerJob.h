#pragma once

// cCullContainerJob: one frustum walk over a container node and everything below it, run on a
// job manager's worker. The delayed occlusion culling gives each top node of a world's
// containers one job, the shadow set-up each child of the container manager's root. The
// renderer pools the jobs and hands them out; a job writes only its own members and the
// collision fields of the nodes it lists.

#include <atomic>
#include <vector>

#include <sparsehash/dense_hash_set>

#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/system/Collision.h"
#include "engine/system/Job.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cFrustum;
class iRenderable;
class iRenderableContainerNode;
class iRenderer;

class cCullContainerJob : public iJob {
 public:
  cCullContainerJob();

  void Execute(int alThreadId) override;
  bool IsDone() const { return mbDone.load(std::memory_order_acquire); }

  iRenderer* mpRenderer = nullptr;
  iRenderableContainerNode* mpNode = nullptr;
  cFrustum* mpFrustum = nullptr;
  int mlRenderFlags = 0;
  std::vector<iRenderable*> mvObjects;
  google::dense_hash_set<iRenderable*, cRenderablePointerHash> msetVisited;
  tRenderableContainerNodeList mlstNodes;
  // Set last by Execute, on the worker; the main thread may poll it while the job runs, and
  // once it reads true the job's output is complete.
  std::atomic<bool> mbDone{false};
  bool mbCollectNodes = false;
  bool mbShadowCasterMode = false;
  // 1 static objects, 2 the others, 3 all; any other value keeps none.
  int mlObjectFilter = 3;
  float mfMinRadius = 0;
  std::vector<cPlanef> mvCasterPlanes;

 private:
  void HandleObject(iRenderable* apObject, bool abTestFrustum);
  void ListNode(iRenderableContainerNode* apNode, eCollision aCollision);
  void InsideWalk(iRenderableContainerNode* apNode);
  void FrustumWalk(iRenderableContainerNode* apNode);
  void ApplyShadowCasterFilter();
};

}  // namespace vyke
