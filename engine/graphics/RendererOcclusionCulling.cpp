// Deciding what a frame draws from the world's containers: the plain frustum walk, coherent
// hierarchical occlusion culling within the frame or trusting the last frame's queries, the
// delayed node queries and the occlusion objects other code asked for.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <set>

#include "engine/graphics/CullContainerJob.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/NodePool.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainQuadTreeNode.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kMaxOcclusionPlanes = 32;
constexpr int kMaxDelayedFirstQueries = 256;
constexpr int kMaxDelayedSecondQueries = 255;
constexpr int kSmallQueryBoxPixels = 32;
// Object queries of one delayed walk; objects past this many are filed untested.
constexpr int kMaxDelayedObjectQueries = 4096;
// A mesh found visible is tested again in one frame of this many.
constexpr uintptr_t kVisibleObjectRetestFrames = 32;
// Meshes last found hidden are tested together in batches of at most this many.
constexpr int kHiddenObjectBatch = 8;
// Candidates the walk gathers before it queries them while waiting for node answers; fewer wait
// for the next pause or the walk's end.
constexpr size_t kMinEarlyCandidateRun = 16;
// The growth of an object's query box, so that its own surfaces in the depth buffer never hide it.
constexpr float kObjectQueryBoxExpand = 0.05f;
// What a run's queries say of each candidate: filed and seen, left out, or filed with its
// answer read late.
enum : char { kCandidateVisible = 0, kCandidateHidden = 1, kCandidateRetestLate = 2 };

// Whether a mesh or leaf found visible is tested again this frame: in one frame of
// kVisibleObjectRetestFrames, spread over them by their addresses.
bool IsObjectRetestFrame(const void* apObject) {
  const uintptr_t lSpread = (reinterpret_cast<uintptr_t>(apObject) >> 4) * 2654435761u;
  return (lSpread >> 16) % kVisibleObjectRetestFrames ==
         static_cast<uintptr_t>(iRenderer::GetRenderFrameCount()) % kVisibleObjectRetestFrames;
}

int AddressForLog(const void* apPointer) { return static_cast<int>(reinterpret_cast<intptr_t>(apPointer)); }

// Nodes with fewer occlusion planes between them and the camera first, then nodes the near
// plane cuts, then the nearest; equal keys keep the order they came in (multiset insertion).
struct cNodeQueueLess {
  bool operator()(const iRenderableContainerNode* apA, const iRenderableContainerNode* apB) const {
    if (apA->mlOcclusionPlaneMask != apB->mlOcclusionPlaneMask)
      return apA->mlOcclusionPlaneMask < apB->mlOcclusionPlaneMask;
    if (apA->mbNearPlaneInside != apB->mbNearPlaneInside) return apA->mbNearPlaneInside;
    return apA->mfViewDepth > apB->mfViewDepth;
  }
};

struct cNodeQueryRecord {
  iRenderableContainerNode* mpNode;
  iOcclusionQuery* mpQuery;
  bool mbObjectsDrawn;
  // The count of flushes when it was issued: it reached the device once the count is past it.
  int mlFlush;
  std::chrono::steady_clock::time_point mIssued;
};

}  // namespace

// Filled and emptied every frame: their nodes come from the node pool.
struct iRenderer::cNodeQueue
    : std::multiset<iRenderableContainerNode*, cNodeQueueLess, cNodePoolAllocator<iRenderableContainerNode*>> {};
struct iRenderer::cNodeQueryQueue : std::deque<cNodeQueryRecord, cNodePoolAllocator<cNodeQueryRecord>> {};

//------------------------------------------------------------------------------------------------
// The plain frustum walk

void iRenderer::CullNodeFrustumOnly(iRenderableContainerNode* apNode, int alRenderFlags) {
  if (apNode == nullptr || mpCurrentFrustum == nullptr) return;
  apNode->UpdateBeforeUse();
  eCollision collision;
  iRenderableContainerNode* pParent = apNode->mpParent;
  if (pParent == nullptr || pParent->mFrustumCollision == eCollision_Intersect)
    collision = mpCurrentFrustum->CollideNode(apNode);
  else
    collision = pParent->mFrustumCollision;
  apNode->mFrustumCollision = collision;
  if (collision == eCollision_Outside) return;
  if (!CheckBoxAgainstClipPlanes(*apNode, apNode->mbAllCulledByFog)) return;

  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) CullNodeFrustumOnly(pChild, alRenderFlags);
  for (iRenderable* pObject : apNode->mlstObjects) {
    if (!CheckRenderableIsVisible(pObject, alRenderFlags)) continue;
    if (collision == eCollision_Inside || pObject->CollidesWithFrustum(mpCurrentFrustum))
      mpCurrentRenderList->AddObject(pObject);
  }
}

//------------------------------------------------------------------------------------------------
// Walk steps

bool iRenderer::AddObjectAndDrawOccluder(iRenderer* apRenderer, iRenderable* apObject) {
  cRenderList* pList = apRenderer->GetCurrentRenderList();
  const bool bOccluder = apObject->IsOccluder();
  if (apRenderer->mbCollectObjectCandidates) apRenderer->mvObjectCandidates.push_back(apObject);
  else if (bOccluder) pList->AddObject(apObject);
  else pList->AddObjectLater(apObject);
  cMaterial* pMaterial = apObject->GetMaterial();
  if (!bOccluder || pMaterial == nullptr || (pMaterial->GetType() && pMaterial->GetType()->IsTranslucent()))
    return false;
  if (apRenderer->mbCollectObjectCandidates) {
    // An occluder the last walk found hidden would add nothing to the depth of those it found
    // seen: it waits for its own test with the other candidates.
    if (apRenderer->mpCollectData->WasObjectUnseen(apObject)) return false;
    // Not filed yet: the object is brought up to this frame as filing it would, before it is drawn.
    const int lFrame = GetRenderFrameCount();
    if (apObject->mlRenderFrameCount != lFrame) {
      apObject->mlRenderFrameCount = lFrame;
      apObject->UpdateGraphicsForFrame(apRenderer->mfCurrentFrameTime);
    }
    apObject->mpModelMatrix = apObject->GetModelMatrix(apRenderer->mpCurrentFrustum);
  }
  // The occluder must reach the depth buffer the node queries test against.
  apRenderer->SetDepthTestActive(true);
  apRenderer->SetDepthWriteActive(true);
  apRenderer->DrawRenderableImmediately(apObject, nullptr);
  return true;
}

void iRenderer::UpdateChildNearPlaneFlags(iRenderableContainerNode* apNode) {
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    pChild->mbNearPlaneInside = mpCurrentFrustum->CheckNodeNearPlaneIntersection(pChild, 0);
}

void iRenderer::PushChildNodes(cNodeQueue& aQueue, iRenderableContainerNode* apNode, int alRenderFlags) {
  const cVector3f vCamera = mpCurrentFrustum->GetOrigin();
  const cMatrixf& mtxView = mpCurrentFrustum->GetViewMatrix();
  const int lPlanes = mpCurrentWorld ? std::min(mpCurrentWorld->GetSortPlaneNum(), kMaxOcclusionPlanes) : 0;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) {
    pChild->UpdateBeforeUse();
    if (pChild->mbPruneWhenEmpty &&
        (!pChild->mbHasVisibleObjects || (pChild->mlRenderFlags & alRenderFlags) != alRenderFlags))
      continue;
    eCollision collision = eCollision_Inside;
    if (apNode->mFrustumCollision != eCollision_Inside) {
      collision = mpCurrentFrustum->CollideNode(pChild);
      if (collision == eCollision_Outside) continue;
    }
    if (!CheckBoxAgainstClipPlanes(*pChild, pChild->mbAllCulledByFog)) continue;
    const bool bNearPlane = mpCurrentFrustum->CheckNodeNearPlaneIntersection(pChild, 0);
    pChild->mFrustumCollision = collision;

    uint32_t lMask = 0;
    for (int i = 0; i < lPlanes; ++i) {
      const cPlanef plane = mpCurrentWorld->GetSortPlane(i);
      const bool bCameraSide = cMath::PlaneToPointDist(plane, vCamera) >= 0;
      const bool bNodeSide = cMath::PlaneToPointDist(plane, pChild->mvCenter) >= 0;
      if (bCameraSide != bNodeSide) lMask |= 1u << i;
    }
    pChild->mlOcclusionPlaneMask = lMask;

    if (bNearPlane) {
      pChild->mfViewDepth = cMath::MatrixMul(mtxView, pChild->mvCenter).z;
      pChild->mbNearPlaneInside = true;
    } else {
      const cVector3f vNearest(std::clamp(vCamera.x, pChild->mvMin.x, pChild->mvMax.x),
                               std::clamp(vCamera.y, pChild->mvMin.y, pChild->mvMax.y),
                               std::clamp(vCamera.z, pChild->mvMin.z, pChild->mvMax.z));
      pChild->mfViewDepth = cMath::MatrixMul(mtxView, vNearest).z;
      pChild->mbNearPlaneInside = false;
    }
    aQueue.insert(pChild);
  }
}

int iRenderer::RenderNodeObjects(iRenderableContainerNode* apNode, tObjectCallback apObjectCallback,
                                 int alRenderFlags, tObjectCallback apTerrainCallback) {
  const int lWalk = iRenderableContainer::GetWalkCount();
  int lDrawn = 0;
  for (iRenderable* pObject : apNode->mlstObjects) {
    if (pObject->mlCullPassCount == lWalk) continue;
    pObject->mlCullPassCount = lWalk;
    if (pObject->GetRenderType() == eRenderableType_TerrainPatch) {
      if (apTerrainCallback && apTerrainCallback(this, pObject)) ++lDrawn;
      continue;
    }
    if (!CheckRenderableIsVisible(pObject, alRenderFlags)) continue;
    if (apNode->mFrustumCollision != eCollision_Inside && !pObject->CollidesWithFrustum(mpCurrentFrustum)) continue;
    if (apObjectCallback(this, pObject)) ++lDrawn;
  }
  return lDrawn;
}

void iRenderer::DrawQueryBox(const cMatrixf& a_mtxBox) {
  const cMatrixf& mtxView = mpCurrentFrustum->GetViewMatrix();
  SetViewMatrix(cMath::MatrixMul(mtxView, a_mtxBox));
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpDepthOnlyProgram);
  if (mpQueryBox == nullptr) {
    // Both faces: a box seen from inside, or one whose faces wind the other way, still counts
    // the samples of its near side.
    SetCullActive(false);
    SetVertexBuffer(mpShapeBox);
    DrawCurrent();
    return;
  }
  // Only the faces towards the camera: they cover on screen all that the whole box does, at
  // half the samples drawn, whichever way the box or the view turn. A box around the camera is
  // drawn whole.
  const cVector3f vLocal = cMath::MatrixMul(cMath::MatrixInverse(a_mtxBox), mpCurrentFrustum->GetOrigin());
  auto Side = [](float afCoord) { return afCoord > 0.5f ? 2 : (afCoord < -0.5f ? 0 : 1); };
  const int lRegion = Side(vLocal.x) * 9 + Side(vLocal.y) * 3 + Side(vLocal.z);
  SetCullActive(false);
  SetVertexBuffer(mpQueryBox);
  DrawCurrent(eVertexBufferDrawType_Tri, mvQueryBoxRanges[lRegion][0], mvQueryBoxRanges[lRegion][1]);
}

void iRenderer::IssueNodeQuery(cNodeQueryQueue& aQueue, iRenderableContainerNode* apNode, bool abObjectsDrawn,
                               int alFlush) {
  iOcclusionQuery* pQuery = GetOcclusionQuery();
  if (mpCurrentSettings->mbLog) Log("CHC: Testing query %d on node: %d\n", AddressForLog(pQuery), AddressForLog(apNode));
  RenderNodeOcclusionBox(apNode, pQuery);
  SetCullActive(true);
  // The box is drawn through the view matrix; objects drawn next need the camera's own.
  SetViewMatrix(mpCurrentFrustum->GetViewMatrix());
  aQueue.push_back({apNode, pQuery, abObjectsDrawn, alFlush, std::chrono::steady_clock::now()});
}

void iRenderer::MarkNodeAndAncestorsVisible(cOcclusionCullingData* apData, iRenderableContainerNode* apNode) {
  for (iRenderableContainerNode* pNode = apNode; pNode; pNode = pNode->mpParent) apData->AddVisibleNode(pNode);
}

void iRenderer::GetCullContainers(int alContainerMask, std::vector<iRenderableContainer*>& avContainers) const {
  avContainers.clear();
  if (mpCurrentWorld == nullptr) return;
  if (cRenderableContainer_Manager* pManager = mpCurrentWorld->GetContainerManager()) {
    if (alContainerMask & 1) avContainers.push_back(pManager);
    return;
  }
  if (alContainerMask & 1)
    if (iRenderableContainer* p = mpCurrentWorld->GetRenderableContainer(eWorldContainerType_Static))
      avContainers.push_back(p);
  if (alContainerMask & 2)
    if (iRenderableContainer* p = mpCurrentWorld->GetRenderableContainer(eWorldContainerType_Dynamic))
      avContainers.push_back(p);
}

//------------------------------------------------------------------------------------------------
// Immediate variant

void iRenderer::CullWithCHC(cOcclusionCullingData* apData, cTerrain* apTerrain, int alContainerMask,
                            int alRenderFlags, bool abSetupState, tObjectCallback apObjectCallback,
                            tObjectCallback apTerrainCallback) {
  if (apData == nullptr || mpCurrentFrustum == nullptr || mpCurrentSettings == nullptr ||
      mpCurrentRenderList == nullptr)
    return;
  if (apObjectCallback == nullptr) apObjectCallback = &iRenderer::AddObjectAndDrawOccluder;
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "CHC_Culling");
  if (abSetupState) {
    SetDepthTestActive(true);
    SetDepthWriteActive(false);
    SetBlendMode(eMaterialBlendMode_None);
    SetChannelMode(eMaterialChannelMode_None);
    SetTextureRange(nullptr, 0);
  }
  iRenderableContainer::IncreaseWalkCount();

  std::vector<iRenderableContainer*>& vContainers = mvCullContainers;
  GetCullContainers(alContainerMask, vContainers);
  mpCurrentSettings->mlOcclusionQueryCount = 0;
  apData->BeginFrame();
  for (iRenderableContainer* pContainer : vContainers) pContainer->UpdateDirtyNodes();

  cNodeQueue queue;
  for (iRenderableContainer* pContainer : vContainers) {
    iRenderableContainerNode* pRoot = pContainer->GetRoot();
    if (pRoot == nullptr) continue;
    pRoot->UpdateBeforeUse();
    pRoot->mbNearPlaneInside = true;
    pRoot->mFrustumCollision = mpCurrentFrustum->CollideNode(pRoot);
    if (pRoot->mFrustumCollision == eCollision_Outside) continue;
    queue.insert(pRoot);
  }
  // The terrain's geometry tree, as the terrain left it this frame: its patches reach the
  // terrain callback.
  if (iRenderableContainerNode* pRoot = apTerrain && apTerrainCallback ? apTerrain->GetGeometryRoot() : nullptr) {
    pRoot->mbNearPlaneInside = true;
    pRoot->mFrustumCollision = mpCurrentFrustum->CollideNode(pRoot);
    if (pRoot->mFrustumCollision != eCollision_Outside) queue.insert(pRoot);
  }
  for (iRenderableContainerNode* pNode : queue) UpdateChildNearPlaneFlags(pNode);

  apData->ReleaseObjectQueries(this);
  apData->BeginSeenObjectFrame();
  mvObjectCandidates.clear();
  mlObjectCandidatesIssued = 0;
  ReserveQueryBoxBuffers();
  mbCollectObjectCandidates = true;
  mpCollectData = apData;

  // Queries whose answers the walk needs go to pending, read oldest first; the retests of leaves
  // seen last frame go to late: their objects are drawn anyway, so their answers only matter to
  // the next frame and are read once everything else is submitted.
  cNodeQueryQueue pending, late;
  int lLeft = mpCurrentSettings->mlMinimumObjectsBeforeOcclusionTesting;
  // A query is only polled once the commands before it went to the device: asking sooner makes
  // some drivers flush on every poll, which costs more than the query saves.
  int lFlushes = 0;
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  auto flush = [&] {
    if (!pending.empty() && pending.back().mlFlush == lFlushes) {
      if (pLowLevel) pLowLevel->FlushRendering();
      ++lFlushes;
    }
  };
  const auto waitLimit = std::chrono::milliseconds(cOcclusionCullingData::GetResultWaitLimitMs());

  for (;;) {
    if (!queue.empty()) {
      iRenderableContainerNode* pNode = *queue.begin();
      queue.erase(queue.begin());
      const bool bVisibleBefore = apData->WasNodeVisible(pNode);
      if (pNode->mbNearPlaneInside || lLeft > 0 || (bVisibleBefore && !pNode->mlstChildNodes.empty())) {
        if (bLog) {
          if (lLeft < 1)
            Log("CHC: Near plane inside node %d, pushing children and rendering nodes!\n", AddressForLog(pNode));
          else
            Log("CHC: Rendered objects left: %d node %d, pushing children and rendering nodes!\n", lLeft,
                AddressForLog(pNode));
        }
        PushChildNodes(queue, pNode, alRenderFlags);
        lLeft -= RenderNodeObjects(pNode, apObjectCallback, alRenderFlags, apTerrainCallback);
      } else if (pNode->mlstChildNodes.empty() && bVisibleBefore) {
        // A leaf seen last frame stays seen and is drawn now; its query is taken again in one
        // frame of a few only, spread over the leaves, and read late.
        if (IsObjectRetestFrame(pNode)) IssueNodeQuery(late, pNode, true, lFlushes);
        else MarkNodeAndAncestorsVisible(apData, pNode);
        RenderNodeObjects(pNode, apObjectCallback, alRenderFlags, apTerrainCallback);
      } else {
        IssueNodeQuery(pending, pNode, false, lFlushes);
      }
    } else {
      if (pending.empty()) break;
      // Nothing left to walk: what was issued goes to the device before its answers are awaited.
      flush();
    }

    // Answers that have come are taken as they come; the oldest is waited for only when the walk
    // has nothing else to do.
    while (!pending.empty() && pending.front().mlFlush < lFlushes) {
      cNodeQueryRecord& record = pending.front();
      int lSamples;
      if (record.mpQuery == nullptr) {
        // No query could be made: the node is drawn as if it passed.
        lSamples = cOcclusionCullingData::kTimedOutSampleCount;
      } else if (record.mpQuery->FetchResults()) {
        lSamples = record.mpQuery->GetSampleCount();
        ReleaseOcclusionQuery(record.mpQuery);
      } else if (std::chrono::steady_clock::now() - record.mIssued > waitLimit) {
        // A device that never answers must not hang the frame: the node counts as visible.
        lSamples = cOcclusionCullingData::kTimedOutSampleCount;
        AddOcclusionQueryToRelease(record.mpQuery);
      } else {
        if (queue.empty()) {
          // The device is still answering and the walk has nothing else to do: the candidates
          // gathered so far are drawn and queried meanwhile, their answers read after the walk.
          if (mvObjectCandidates.size() >= mlObjectCandidatesIssued + kMinEarlyCandidateRun) {
            IssueObjectCandidateRun(apData, mlObjectCandidatesIssued, mvObjectCandidates.size());
            if (pLowLevel) pLowLevel->FlushRendering();
          }
          mpCurrentRenderList->AddPendingObjects();
        }
        break;
      }
      const cNodeQueryRecord done = record;
      pending.pop_front();
      if (bLog)
        Log("CHC: Fetching query %d on node: %d, samples: %d\n", AddressForLog(done.mpQuery),
            AddressForLog(done.mpNode), lSamples);
      if (lSamples > mpCurrentSettings->mlSampleVisibilityLimit) {
        if (bLog) Log("CHC: Rendering objects in node %d\n", AddressForLog(done.mpNode));
        MarkNodeAndAncestorsVisible(apData, done.mpNode);
        PushChildNodes(queue, done.mpNode, alRenderFlags);
        if (!done.mbObjectsDrawn) RenderNodeObjects(done.mpNode, apObjectCallback, alRenderFlags, apTerrainCallback);
      } else if (bLog) {
        Log("CHC: Skipping node %d\n", AddressForLog(done.mpNode));
      }
    }
  }

  mbCollectObjectCandidates = false;
  mpCollectData = nullptr;
  FileObjectsPassingQueries(apData);
  // The late retests went to the device before the objects' queries were read: their answers
  // are there, and a leaf they find hidden is tested before it is drawn next frame.
  for (cNodeQueryRecord& record : late) {
    if (cOcclusionCullingData::WaitForSampleCount(record.mpQuery, this) > mpCurrentSettings->mlSampleVisibilityLimit)
      MarkNodeAndAncestorsVisible(apData, record.mpNode);
    else if (bLog)
      Log("CHC: Leaf %d no longer seen\n", AddressForLog(record.mpNode));
    cOcclusionCullingData::ReleaseQuery(record.mpQuery, this);
  }
  mpCurrentRenderList->AddPendingObjects();
  if (mpCurrentWorld && mpCurrentWorld->GetDetailMeshes())
    mpCurrentWorld->GetDetailMeshes()->UpdateVisibility(mpCurrentFrustum);
  if (bLog) Log("----------\n");
}

bool iRenderer::ObjectNeedsNoQuery(iRenderable* apObject, float afExpand, cMatrixf* apBox) const {
  // Only meshes: lights, flares, particles and the rest reach past their boxes or keep their own
  // visibility.
  if (apObject->GetRenderType() != eRenderableType_SubMesh) return true;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  if (pBV == nullptr) return true;
  const cVector3f vMin = pBV->GetMin() - cVector3f(afExpand), vMax = pBV->GetMax() + cVector3f(afExpand);
  const cVector3f vCamera = mpCurrentFrustum->GetOrigin();
  if (!(vMin.x <= vMax.x && vMin.y <= vMax.y && vMin.z <= vMax.z)) return true;
  if (vCamera.x >= vMin.x && vCamera.x <= vMax.x && vCamera.y >= vMin.y && vCamera.y <= vMax.y &&
      vCamera.z >= vMin.z && vCamera.z <= vMax.z)
    return true;
  if (mpCurrentFrustum->CheckAABBNearPlaneIntersection(vMin, vMax)) return true;
  *apBox = cMath::MatrixScale(vMax - vMin);
  apBox->SetTranslation((vMin + vMax) * 0.5f);
  return false;
}

void iRenderer::FileObjectsPassingQueries(cOcclusionCullingData* apData) {
  // The candidates the walk did not issue while it waited, then the answers of all: the frame
  // waits for the device once. The meshes seen last walk are in the depth buffer by then, so those
  // that are no occluders hide what is behind them too.
  IssueObjectCandidateRun(apData, mlObjectCandidatesIssued, mvObjectCandidates.size());
  ReadObjectCandidateRuns(apData);
  // An occluder the walk left out that is seen now was missing from the depth the others were
  // tested against. Less depth hides less, so those found hidden are hidden all the same; those
  // found seen may not be: they are listed, and each is tested alone by the next walk.
  bool bDepthComplete = true;
  for (size_t i = 0; i < mvObjectCandidates.size() && bDepthComplete; ++i)
    bDepthComplete = mvObjectCandidateHidden[i] == kCandidateHidden || !mvObjectCandidates[i]->IsOccluder() ||
                     !apData->WasObjectUnseen(mvObjectCandidates[i]);
  for (size_t i = 0; i < mvObjectCandidates.size(); ++i) {
    iRenderable* pObject = mvObjectCandidates[i];
    const char lState = mvObjectCandidateHidden[i];
    const bool bLeftOut = pObject->IsOccluder() && apData->WasObjectUnseen(pObject);
    if (lState == kCandidateHidden) {
      apData->AddUnseenObject(pObject);
      continue;
    }
    // One retested late is counted seen only by its answer.
    if (lState == kCandidateVisible) {
      if (bDepthComplete || bLeftOut) apData->AddSeenObject(pObject);
      else apData->AddBatchSeenObject(pObject);
    }
    if (pObject->IsOccluder()) mpCurrentRenderList->AddObject(pObject);
    else mpCurrentRenderList->AddObjectLater(pObject);
  }
  // The retests went to the device before the batches' answers were read, or are the last
  // commands: an answer is waited for here only when no batch was.
  const int lLimit = mpCurrentSettings->mlSampleVisibilityLimit;
  for (const auto& [pObject, pQuery] : mvLateObjectQueries) {
    if (cOcclusionCullingData::WaitForSampleCount(pQuery, this) > lLimit) apData->AddSeenObject(pObject);
    else apData->AddUnseenObject(pObject);
    cOcclusionCullingData::ReleaseQuery(pQuery, this);
  }
  mvLateObjectQueries.clear();
  mlMostObjectCandidates = std::max(mlMostObjectCandidates, mvObjectCandidates.size());
  mvObjectCandidates.clear();
  mvObjectCandidateQueries.clear();
  mvObjectCandidateBoxes.clear();
  mvObjectCandidateHidden.clear();
  mvObjectCandidateKinds.clear();
  mvObjectCandidateRanges.clear();
  mvObjectBatchSizes.clear();
  mlObjectCandidatesIssued = 0;
  std::fill(mvQueryBoxBufferUsed.begin(), mvQueryBoxBufferUsed.end(), 0);
}

// A walk of C candidates makes at most C / 16 + 1 runs, since each but the last takes at least
// kMinEarlyCandidateRun of them, and its runs' boxes add up to at most C: however the answers time
// the runs, the j-th largest run (from 0) has at most C / (j + 1) boxes. Buffer j holds that many,
// and a run takes the smallest free buffer that fits it, which always leaves one for each run
// after it. That is about C * (ln(C / 16) + 0.6) boxes of 272 bytes (eight corners of four
// floats, 36 indices) in all: 1.3 MB for 1000 candidates, 8.6 MB for 5000.
size_t iRenderer::QueryBoxBuffersFor(size_t alCandidates) { return alCandidates / kMinEarlyCandidateRun + 1; }

int iRenderer::QueryBoxesOfBuffer(size_t alCandidates, size_t alBuffer) {
  return static_cast<int>(alCandidates / (alBuffer + 1));
}

int iRenderer::PickQueryBoxBuffer(const std::vector<int>& avCapacities, const std::vector<char>& avUsed,
                                  size_t alBoxes) {
  int lBest = -1;
  for (size_t j = 0; j < avCapacities.size() && j < avUsed.size(); ++j) {
    if (avUsed[j]) continue;
    const int lHeld = avCapacities[j];
    if (lBest < 0) {
      lBest = static_cast<int>(j);
      continue;
    }
    const int lBestHeld = avCapacities[static_cast<size_t>(lBest)];
    const bool bFits = static_cast<size_t>(lHeld) >= alBoxes, bBestFits = static_cast<size_t>(lBestHeld) >= alBoxes;
    if (bFits ? !bBestFits || lHeld < lBestHeld : !bBestFits && lHeld > lBestHeld) lBest = static_cast<int>(j);
  }
  return lBest;
}

void iRenderer::ReserveQueryBoxBuffers() {
  std::fill(mvQueryBoxBufferUsed.begin(), mvQueryBoxBufferUsed.end(), 0);
  const size_t lCandidates = mlMostObjectCandidates;
  if (lCandidates <= mlQueryBoxPoolCandidates || GetLowLevelGraphicsForRender() == nullptr) return;
  mlQueryBoxPoolCandidates = lCandidates;
  const size_t lBuffers = QueryBoxBuffersFor(lCandidates);
  for (size_t j = 0; j < lBuffers; ++j) {
    if (j == mvQueryBoxBuffers.size() && !AddQueryBoxBuffer()) break;
    const int lBoxes = QueryBoxesOfBuffer(lCandidates, j);
    if (mvQueryBoxCapacities[j] >= lBoxes) continue;
    // Grown and emptied again: the arrays keep what they took.
    iVertexBuffer* pBuffer = mvQueryBoxBuffers[j];
    pBuffer->ResizeArrayForOverwrite(eVertexBufferElement_Position, lBoxes * 32);
    pBuffer->ResizeIndicesForOverwrite(lBoxes * 36);
    pBuffer->ResizeArrayForOverwrite(eVertexBufferElement_Position, 0);
    pBuffer->ResizeIndicesForOverwrite(0);
    mvQueryBoxCapacities[j] = lBoxes;
  }
  // A walk has no more batches, nor retests read late, than candidates.
  mvObjectBatchSizes.reserve(lCandidates);
  mvLateObjectQueries.reserve(lCandidates);
}

bool iRenderer::AddQueryBoxBuffer() {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return false;
  iVertexBuffer* pNew = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                      eVertexBufferUsage_Dynamic, false, 0, 0);
  if (pNew == nullptr) return false;
  pNew->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pNew->Compile(0);
  mvQueryBoxBuffers.push_back(pNew);
  mvQueryBoxCapacities.push_back(0);
  mvQueryBoxBufferUsed.push_back(0);
  return true;
}

int iRenderer::TakeQueryBoxBuffer(size_t alBoxes) {
  int lBuffer = PickQueryBoxBuffer(mvQueryBoxCapacities, mvQueryBoxBufferUsed, alBoxes);
  if (lBuffer < 0) {
    // More runs than the buffers were made for: only in a walk with more candidates than any before.
    if (!AddQueryBoxBuffer()) return -1;
    lBuffer = static_cast<int>(mvQueryBoxBuffers.size() - 1);
  }
  mvQueryBoxBufferUsed[static_cast<size_t>(lBuffer)] = 1;
  int& lHeld = mvQueryBoxCapacities[static_cast<size_t>(lBuffer)];
  lHeld = std::max(lHeld, static_cast<int>(alBoxes));
  return lBuffer;
}

bool iRenderer::WriteObjectCandidateBoxes(size_t alStart, size_t alEnd) {
  enum : char { kNoQuery = 0, kAlone = 1 };
  size_t lBoxes = 0;
  for (size_t i = alStart; i < alEnd; ++i) lBoxes += mvObjectCandidateKinds[i] != kNoQuery;
  const int lBuffer = TakeQueryBoxBuffer(lBoxes);
  if (lBuffer < 0) return false;
  iVertexBuffer* pBuffer = mvQueryBoxBuffers[static_cast<size_t>(lBuffer)];
  pBuffer->ResizeArrayForOverwrite(eVertexBufferElement_Position, static_cast<int>(lBoxes * 32));
  // At most three faces of a box are seen from outside it; all six from inside.
  pBuffer->ResizeIndicesForOverwrite(static_cast<int>(lBoxes * 36));
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  uint32_t* pIndices = pBuffer->GetIndices();
  // A buffer that cannot hold them all is not written past its end.
  if (pPos == nullptr || pIndices == nullptr || pBuffer->GetVertexNum() < static_cast<int>(lBoxes * 8) ||
      pBuffer->GetIndexNum() < static_cast<int>(lBoxes * 36))
    return false;

  const cVector3f vCamera = mpCurrentFrustum->GetOrigin();
  uint32_t lVertex = 0;
  int lIndex = 0;
  auto write = [&](size_t alCandidate) {
    // The candidates' boxes are axis-aligned: corner 0 is the least, corner 7 the greatest.
    const cMatrixf& mtxBox = mvObjectCandidateBoxes[alCandidate];
    cVector3f vCorners[8];
    for (int c = 0; c < 8; ++c) {
      vCorners[c] = cMath::MatrixMul(
          mtxBox, cVector3f((c & 4) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 1) ? 0.5f : -0.5f));
      *pPos++ = vCorners[c].x;
      *pPos++ = vCorners[c].y;
      *pPos++ = vCorners[c].z;
      *pPos++ = 1.0f;
    }
    int vSide[3];
    for (int lAxis = 0; lAxis < 3; ++lAxis)
      vSide[lAxis] = vCamera[lAxis] < vCorners[0][lAxis] ? -1 : (vCamera[lAxis] > vCorners[7][lAxis] ? 1 : 0);
    const bool bInside = vSide[0] == 0 && vSide[1] == 0 && vSide[2] == 0;
    const int lFirst = lIndex;
    for (int lAxis = 0; lAxis < 3; ++lAxis) {
      for (int lSign : {-1, 1}) {
        if (!bInside && vSide[lAxis] != lSign) continue;
        const uint32_t lBit = 4u >> lAxis, lOther1 = 4u >> ((lAxis + 1) % 3), lOther2 = 4u >> ((lAxis + 2) % 3);
        const uint32_t lBase = lSign > 0 ? lBit : 0;
        const uint32_t v0 = lBase, v1 = lBase | lOther1, v2 = lBase | lOther1 | lOther2, v3 = lBase | lOther2;
        for (uint32_t lCorner : {v0, v1, v2, v2, v3, v0}) pIndices[lIndex++] = lVertex + lCorner;
      }
    }
    mvObjectCandidateRanges[alCandidate] = {lBuffer, lFirst, lIndex - lFirst};
    lVertex += 8;
  };
  for (size_t i = alStart; i < alEnd; ++i)
    if (mvObjectCandidateKinds[i] == kAlone) write(i);
  for (size_t i = alStart; i < alEnd; ++i)
    if (mvObjectCandidateKinds[i] != kNoQuery && mvObjectCandidateKinds[i] != kAlone) write(i);
  pBuffer->ResizeIndices(lIndex);
  pBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position), true);
  return true;
}

void iRenderer::DrawObjectCandidateBoxes(size_t alFirst, size_t alLast) {
  ++mpCurrentSettings->mlOcclusionBoxCount;
  const int lBuffer = mvObjectCandidateRanges[alFirst].mlBuffer;
  if (lBuffer < 0) {
    for (size_t i = alFirst; i <= alLast; ++i) DrawQueryBox(mvObjectCandidateBoxes[i]);
    mbQueryBoxViewSet = false;
    return;
  }
  if (!mbQueryBoxViewSet) {
    // The boxes are written in world space: drawn through the camera's view alone.
    SetViewMatrix(mpCurrentFrustum->GetViewMatrix());
    UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpDepthOnlyProgram);
    mbQueryBoxViewSet = true;
  }
  const int lStart = mvObjectCandidateRanges[alFirst].mlFirst;
  const int lEnd = mvObjectCandidateRanges[alLast].mlFirst + mvObjectCandidateRanges[alLast].mlCount;
  SetCullActive(false);
  SetVertexBuffer(mvQueryBoxBuffers[static_cast<size_t>(lBuffer)]);
  DrawCurrent(eVertexBufferDrawType_Tri, lStart, lEnd - lStart);
}

namespace {
enum : char { kNoQuery = 0, kAlone = 1, kInBatch = 2 };
}  // namespace

void iRenderer::IssueObjectCandidateRun(cOcclusionCullingData* apData, size_t alStart, size_t alEnd) {
  mlObjectCandidatesIssued = alEnd;
  if (alStart >= alEnd) return;
  mvObjectCandidateQueries.resize(alEnd, nullptr);
  mvObjectCandidateBoxes.resize(alEnd);
  mvObjectCandidateHidden.resize(alEnd, kCandidateVisible);
  mvObjectCandidateKinds.resize(alEnd, kNoQuery);
  mvObjectCandidateRanges.resize(alEnd);

  // A mesh seen in the last walk and due for its test goes alone; the others, mostly hidden, go in
  // batches of several boxes in one query, and only a batch that is seen has its meshes tested one
  // by one after it.
  iOcclusionQuery* pBatch = nullptr;
  bool bAnyQuery = false;
  const int lFrame = GetRenderFrameCount();
  bool bDrawing = false;
  for (size_t i = alStart; i < alEnd; ++i) {
    iRenderable* pObject = mvObjectCandidates[i];
    const bool bSeen = apData->WasObjectSeen(pObject);
    // A mesh in the depth buffer (an occluder the walk drew, or a mesh seen last walk drawn now)
    // needs its box to stand clear of its surfaces.
    const float fExpand = bSeen || pObject->IsOccluder() ? kObjectQueryBoxExpand : 0.0f;
    cMaterial* pMaterial = pObject->GetMaterial();
    if (bSeen && !pObject->IsOccluder() && pObject->GetRenderType() == eRenderableType_SubMesh &&
        pMaterial != nullptr && !(pMaterial->GetType() && pMaterial->GetType()->IsTranslucent())) {
      if (!bDrawing) {
        bDrawing = true;
        SetDepthTestActive(true);
        SetDepthWriteActive(true);
      }
      if (pObject->mlRenderFrameCount != lFrame) {
        pObject->mlRenderFrameCount = lFrame;
        pObject->UpdateGraphicsForFrame(mfCurrentFrameTime);
      }
      pObject->mpModelMatrix = pObject->GetModelMatrix(mpCurrentFrustum);
      DrawRenderableImmediately(pObject, nullptr);
    }
    if (ObjectNeedsNoQuery(pObject, fExpand, &mvObjectCandidateBoxes[i])) continue;
    if (bSeen && !IsObjectRetestFrame(pObject)) continue;
    if (bSeen) {
      mvObjectCandidateQueries[i] = GetOcclusionQuery();
      if (mvObjectCandidateQueries[i]) mvObjectCandidateKinds[i] = kAlone;
    } else if (apData->WasObjectBatchSeen(pObject)) {
      // Of a batch seen last walk: tested alone, its answer awaited with the batches'.
      iOcclusionQuery* pAlone = GetOcclusionQuery();
      if (pAlone == nullptr) continue;
      mvObjectBatchSizes.push_back(1);
      mvObjectCandidateQueries[i] = pAlone;
      mvObjectCandidateKinds[i] = kInBatch;
      pBatch = nullptr;
    } else {
      if (pBatch == nullptr || mvObjectBatchSizes.back() >= kHiddenObjectBatch) {
        pBatch = GetOcclusionQuery();
        if (pBatch == nullptr) continue;
        mvObjectBatchSizes.push_back(0);
      }
      mvObjectCandidateQueries[i] = pBatch;
      mvObjectCandidateKinds[i] = kInBatch;
      ++mvObjectBatchSizes.back();
    }
    bAnyQuery = bAnyQuery || mvObjectCandidateQueries[i] != nullptr;
  }
  if (bDrawing) SetDepthWriteActive(false);
  if (!bAnyQuery) return;

  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetGpuProgram(mpDepthOnlyProgram);
  // The meshes drawn before left their own matrices in the block.
  mbQueryBoxViewSet = false;
  WriteObjectCandidateBoxes(alStart, alEnd);
  for (size_t i = alStart; i < alEnd; ++i) {
    if (mvObjectCandidateKinds[i] != kAlone) continue;
    mvObjectCandidateQueries[i]->Begin();
    DrawObjectCandidateBoxes(i, i);
    mvObjectCandidateQueries[i]->End();
  }
  // A batch's boxes follow each other among the batched meshes, a batch after the one before:
  // each batch is one draw.
  for (size_t i = alStart; i < alEnd;) {
    if (mvObjectCandidateKinds[i] != kInBatch) {
      ++i;
      continue;
    }
    iOcclusionQuery* pQuery = mvObjectCandidateQueries[i];
    size_t lLast = i;
    for (size_t j = i + 1; j < alEnd; ++j) {
      if (mvObjectCandidateKinds[j] != kInBatch) continue;
      if (mvObjectCandidateQueries[j] != pQuery) break;
      lLast = j;
    }
    pQuery->Begin();
    DrawObjectCandidateBoxes(i, lLast);
    pQuery->End();
    i = lLast + 1;
  }
  // The meshes seen last walk are filed whatever their retest says: their answers are read late,
  // for the next walk. Only the batches of meshes hidden last walk are waited for.
  for (size_t i = alStart; i < alEnd; ++i) {
    if (mvObjectCandidateKinds[i] != kAlone) continue;
    mvLateObjectQueries.emplace_back(mvObjectCandidates[i], mvObjectCandidateQueries[i]);
    mvObjectCandidateQueries[i] = nullptr;
    mvObjectCandidateHidden[i] = kCandidateRetestLate;
  }
  // What the walk draws next expects culling on and the camera's own view.
  SetCullActive(true);
  SetViewMatrix(mpCurrentFrustum->GetViewMatrix());
  mbQueryBoxViewSet = false;
}

void iRenderer::ReadObjectCandidateRuns(cOcclusionCullingData* apData) {
  const int lLimit = mpCurrentSettings->mlSampleVisibilityLimit;
  const size_t lNum = mvObjectCandidateQueries.size();
  if (!mvObjectBatchSizes.empty()) {
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->FlushRendering();
  }

  iOcclusionQuery* pRead = nullptr;
  bool bBatchHidden = false;
  size_t lBatch = 0;
  bool bAnyRetest = false;
  for (size_t i = 0; i < lNum; ++i) {
    iOcclusionQuery* pQuery = mvObjectCandidateQueries[i];
    if (pQuery == nullptr) continue;
    mvObjectCandidateQueries[i] = nullptr;
    // The first member of a batch reads it for all of them.
    if (pQuery != pRead) {
      pRead = pQuery;
      bBatchHidden = cOcclusionCullingData::WaitForSampleCount(pQuery, this) <= lLimit;
      cOcclusionCullingData::ReleaseQuery(pQuery, this);
      ++lBatch;
    }
    mvObjectCandidateHidden[i] = bBatchHidden ? kCandidateHidden : kCandidateVisible;
    if (bBatchHidden || mvObjectBatchSizes[lBatch - 1] == 1) continue;
    iRenderable* pObject = mvObjectCandidates[i];
    if (apData->WasObjectUnseen(pObject)) {
      // Hidden last walk, in a batch seen now: listed, and tested alone by the next walk, whose
      // answer is awaited with that walk's batches rather than after them.
      mvObjectCandidateHidden[i] = kCandidateRetestLate;
      apData->AddBatchSeenObject(pObject);
    } else {
      // New to the walk and seen as one of several: tested alone now.
      mvObjectCandidateQueries[i] = GetOcclusionQuery();
      if (mvObjectCandidateQueries[i]) bAnyRetest = true;
    }
  }
  if (bAnyRetest) {
    SetDepthTestActive(true);
    SetDepthWriteActive(false);
    SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    SetGpuProgram(mpDepthOnlyProgram);
    mbQueryBoxViewSet = false;
    for (size_t i = 0; i < lNum; ++i) {
      if (mvObjectCandidateQueries[i] == nullptr) continue;
      mvObjectCandidateQueries[i]->Begin();
      DrawObjectCandidateBoxes(i, i);
      mvObjectCandidateQueries[i]->End();
    }
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->FlushRendering();
    for (size_t i = 0; i < lNum; ++i) {
      iOcclusionQuery* pQuery = mvObjectCandidateQueries[i];
      if (pQuery == nullptr) continue;
      mvObjectCandidateHidden[i] =
          cOcclusionCullingData::WaitForSampleCount(pQuery, this) <= lLimit ? kCandidateHidden : kCandidateVisible;
      cOcclusionCullingData::ReleaseQuery(pQuery, this);
      mvObjectCandidateQueries[i] = nullptr;
    }
    SetCullActive(true);
    SetViewMatrix(mpCurrentFrustum->GetViewMatrix());
  }
}

bool iRenderer::KeepObjectByLastQuery(cOcclusionCullingData* apData, iRenderable* apObject, float afExpand,
                                      bool abCollectedLastFrame) {
  cMatrixf mtxBox;
  if (ObjectNeedsNoQuery(apObject, afExpand, &mtxBox)) return true;
  if (mlDelayedObjectQueryCount >= kMaxDelayedObjectQueries) return true;
  const bool bHidden = apData->WasObjectHidden(apObject);
  const bool bSeenInBatch = !bHidden && apData->WasObjectInSeenBatch(apObject);
  // A mesh new to the walk, and one of a batch that was seen, is tested alone every frame; a
  // visible one, whose test costs about what drawing it does, in one frame of
  // kVisibleObjectRetestFrames, spread over the objects.
  if (!bHidden && !bSeenInBatch && abCollectedLastFrame && !IsObjectRetestFrame(apObject)) return true;
  // A mesh left out is not in the depth buffer its query meets, so its box needs no margin.
  if (bHidden && ObjectNeedsNoQuery(apObject, 0.0f, &mtxBox)) return true;
  ++mlDelayedObjectQueryCount;
  if (bHidden) {
    // Hidden meshes mostly stay hidden: several share one query, which costs the device about
    // what one does, and only a batch that is seen has its meshes tested one by one next frame.
    if (!apData->AddObjectToBatch(this, apObject, mtxBox, kHiddenObjectBatch)) return true;
    return false;
  }
  iOcclusionQuery* pQuery = GetOcclusionQuery();
  if (pQuery == nullptr) return true;
  apData->AddPendingObjectQuery(apObject, pQuery, mtxBox);
  return true;
}

//------------------------------------------------------------------------------------------------
// Delayed variant

void iRenderer::ReadLastFrameQueries(cOcclusionCullingData* apData) {
  const int lLimit = mpCurrentSettings->mlSampleVisibilityLimit;
  for (cOcclusionPendingQuery& record : apData->GetPendingQueries()) {
    if (record.mpQuery == nullptr) {
      apData->AddTestedNode(record.mpNode, true, record.mlGeneration);
      continue;
    }
    const int lSamples = cOcclusionCullingData::WaitForSampleCount(record.mpQuery, this);
    if (record.mpSecondQuery) {
      const int lAllSamples = cOcclusionCullingData::WaitForSampleCount(record.mpSecondQuery, this);
      // A box that covers too few samples to judge is left untested.
      if (lAllSamples > lLimit) apData->AddTestedNode(record.mpNode, lSamples > lLimit, record.mlGeneration);
      cOcclusionCullingData::ReleaseQuery(record.mpSecondQuery, this);
    } else {
      apData->AddTestedNode(record.mpNode, lSamples > lLimit, record.mlGeneration);
    }
    cOcclusionCullingData::ReleaseQuery(record.mpQuery, this);
  }
}

namespace {

void MarkOccludedLastFrame(iRenderableContainerNode* apNode, const cOcclusionCullingData* apData) {
  apNode->mbOccludedLastFrame =
      apData->WasNodeTested(apNode, apNode->mlGeneration) && !const_cast<cOcclusionCullingData*>(apData)->WasNodeVisible(apNode);
  if (apNode->mbOccludedLastFrame) return;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) MarkOccludedLastFrame(pChild, apData);
}

}  // namespace

void iRenderer::CullWithCHCDelayed(cOcclusionCullingData* apData, cTerrain* apTerrain, int alContainerMask,
                                   int alRenderFlags, float afQueryBoxExpand) {
  (void)apTerrain;
  if (apData == nullptr || mpCurrentFrustum == nullptr || mpCurrentSettings == nullptr ||
      mpCurrentRenderList == nullptr)
    return;
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "CHC_Culling_Delayed");
  iRenderableContainer::IncreaseWalkCount();

  std::vector<iRenderableContainer*>& vContainers = mvCullContainers;
  GetCullContainers(alContainerMask, vContainers);
  for (iRenderableContainer* pContainer : vContainers) pContainer->UpdateDirtyNodes();

  std::vector<iRenderableContainerNode*>& vRoots = mvCullRoots;
  std::vector<iRenderableContainerNode*>& vTopNodes = mvCullTopNodes;
  vRoots.clear();
  vTopNodes.clear();
  cRenderableContainer_Manager* pManager = mpCurrentWorld ? mpCurrentWorld->GetContainerManager() : nullptr;
  for (iRenderableContainer* pContainer : vContainers) {
    iRenderableContainerNode* pRoot = pContainer->GetRoot();
    if (pRoot == nullptr) continue;
    vRoots.push_back(pRoot);
    if (pContainer == pManager) {
      for (iRenderableContainerNode* pChild : pRoot->mlstChildNodes) {
        pChild->mbNearPlaneInside = true;
        vTopNodes.push_back(pChild);
      }
    } else {
      pRoot->mbNearPlaneInside = true;
      vTopNodes.push_back(pRoot);
    }
  }

  const void* pContainerNow = pManager;
  if (pContainerNow == nullptr && mpCurrentWorld)
    pContainerNow = mpCurrentWorld->GetRenderableContainer(eWorldContainerType_Static);
  if (pContainerNow != nullptr && pContainerNow == mpCurrentSettings->mpLastContainer) {
    ReadLastFrameQueries(apData);
    apData->ReadObjectQueries(this, mpCurrentSettings->mlSampleVisibilityLimit);
  } else {
    apData->ReleaseObjectQueries(this);
    // Records of another world's nodes say nothing about these.
    if (mpCurrentSettings->mpOcclusionCullingData)
      mpCurrentSettings->mpOcclusionCullingData->ReleaseOcclusionObjectQueries(
          this, mpCurrentSettings->mbUseDelayedOcclusionQueries);
    for (cOcclusionPendingQuery& record : apData->GetPendingQueries()) {
      cOcclusionCullingData::ReleaseQuery(record.mpQuery, this);
      cOcclusionCullingData::ReleaseQuery(record.mpSecondQuery, this);
    }
  }
  apData->GetPendingQueries().clear();

  mpCurrentSettings->mlOcclusionQueryCount = 0;
  apData->BeginFrame();
  for (iRenderableContainerNode* pRoot : vRoots) UpdateChildNearPlaneFlags(pRoot);

  std::vector<cCullContainerJob*>& vJobs = mvCullJobsOfWalk;
  vJobs.clear();
  for (iRenderableContainerNode* pTop : vTopNodes) {
    MarkOccludedLastFrame(pTop, apData);
    cCullContainerJob* pJob = GetCullJob(pTop, mpCurrentFrustum, alRenderFlags, true);
    vJobs.push_back(pJob);
    if (mpJobManager) mpJobManager->AddJob(pJob, false);
  }
  if (mpJobManager) {
    mpJobManager->StartJobs();
    mpJobManager->WaitForAllJobs();
  } else {
    for (cCullContainerJob* pJob : vJobs) pJob->Execute(0);
  }

  const int lWalk = iRenderableContainer::IncreaseWalkCount();
  // Another walk since (a shadow or a reflection) makes every object look new, which only tests more.
  const int lLastWalk = apData->GetLastObjectWalk();
  apData->SetLastObjectWalk(lWalk);
  for (cCullContainerJob* pJob : vJobs) {
    for (iRenderable* pObject : pJob->mvObjects) {
      if (pObject->mlCullPassCount == lWalk) continue;
      const bool bCollectedLastFrame = lLastWalk >= 0 && pObject->mlCullPassCount == lLastWalk;
      pObject->mlCullPassCount = lWalk;
      if (CheckRenderableIsVisible(pObject, alRenderFlags) &&
          KeepObjectByLastQuery(apData, pObject, std::max(afQueryBoxExpand, kObjectQueryBoxExpand),
                                bCollectedLastFrame))
        mpCurrentRenderList->AddObjectLater(pObject);
    }
    AddDelayedNodeQueries(pJob->mlstNodes, apData, afQueryBoxExpand);
    ReturnCullJob(pJob);
  }

  mpCurrentRenderList->AddPendingObjects();
  if (mpCurrentWorld && mpCurrentWorld->GetDetailMeshes())
    mpCurrentWorld->GetDetailMeshes()->UpdateVisibility(mpCurrentFrustum);
  if (bLog) Log("----------\n");
}

void iRenderer::AddDelayedNodeQueries(const tRenderableContainerNodeList& alstNodes,
                                      cOcclusionCullingData* apData, float afExpand) {
  for (iRenderableContainerNode* pNode : alstNodes) {
    if (mpCurrentFrustum->CheckNodeNearPlaneIntersection(pNode, afExpand) || pNode->mlstObjects.empty())
      apData->AddPendingQuery(pNode, nullptr, nullptr, cMatrixf_Identity, pNode->mlGeneration);
    else
      AddDelayedNodeQuery(pNode, apData, afExpand);
  }
}

void iRenderer::AddDelayedNodeQuery(iRenderableContainerNode* apNode, cOcclusionCullingData* apData,
                                    float afExpand) {
  const cVector3f vSize = apNode->GetSize() + cVector3f(afExpand);
  cMatrixf mtxBox = cMath::MatrixScale(vSize);
  if (const cMatrixf* pTransform = apNode->GetBoxTransform()) mtxBox = cMath::MatrixMul(*pTransform, mtxBox);
  mtxBox.SetTranslation((apNode->mvMin + apNode->mvMax) * 0.5f);

  iOcclusionQuery* pSecond = nullptr;
  if (apNode->mFrustumCollision == eCollision_Intersect) {
    cVector3f vMin, vMax;
    if (!cMath::GetNormalizedClipRectFromBoxCorners(vMin, vMax, apNode->mvCorners, 8, *mpCurrentFrustum,
                                                    mfTanHalfFov))
      return;
    const cRect2l rect = cMath::GetClipRectFromNormalizedMinMax(vMin, vMax, GetRenderTargetSize());
    const int lSmaller = std::min(rect.w, rect.h);
    if (lSmaller <= 0) return;
    if (lSmaller < kSmallQueryBoxPixels && mlDelayedQueryCount < kMaxDelayedSecondQueries) {
      pSecond = GetOcclusionQuery();
      if (pSecond) ++mlDelayedQueryCount;
    }
  }
  iOcclusionQuery* pFirst = nullptr;
  if (mlDelayedQueryCount < kMaxDelayedFirstQueries) {
    pFirst = GetOcclusionQuery();
    if (pFirst) ++mlDelayedQueryCount;
  }
  apData->AddPendingQuery(apNode, pFirst, pSecond, mtxBox, apNode->mlGeneration);
}

void iRenderer::RenderDelayedOcclusionQueries(cOcclusionCullingData* apData, bool abSetFrameBuffer,
                                              iFrameBuffer* apFrameBuffer, bool abUsePosAndSize) {
  if (apData == nullptr || mpCurrentFrustum == nullptr) return;
  if (apData->GetPendingQueries().empty() && apData->GetPendingObjectQueries().empty() &&
      apData->GetPendingObjectBatches().empty())
    return;
  if (abSetFrameBuffer) SetFrameBuffer(apFrameBuffer, abUsePosAndSize, true);
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "DelayedOcclusionCullingQueries");
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_None);
  SetGpuProgram(mpDepthOnlyProgram);
  SetModelMatrix(nullptr);

  const cMatrixf& mtxView = mpCurrentFrustum->GetViewMatrix();
  bool bAnySecond = false;
  for (cOcclusionPendingQuery& record : apData->GetPendingQueries()) {
    if (record.mpSecondQuery) bAnySecond = true;
    if (record.mpQuery == nullptr) continue;
    record.mpQuery->Begin();
    DrawQueryBox(record.m_mtxBox);
    record.mpQuery->End();
    if (mpCurrentSettings) ++mpCurrentSettings->mlOcclusionQueryCount;
  }
  for (cOcclusionPendingObjectQuery& record : apData->GetPendingObjectQueries()) {
    if (record.mpQuery == nullptr) continue;
    record.mpQuery->Begin();
    DrawQueryBox(record.m_mtxBox);
    record.mpQuery->End();
    if (mpCurrentSettings) ++mpCurrentSettings->mlOcclusionQueryCount;
  }
  iOcclusionQuery* pOpenBatch = nullptr;
  for (cOcclusionPendingObjectQuery& record : apData->GetPendingObjectBatches()) {
    if (record.mpQuery != pOpenBatch) {
      if (pOpenBatch) pOpenBatch->End();
      pOpenBatch = record.mpQuery;
      if (pOpenBatch == nullptr) continue;
      pOpenBatch->Begin();
      if (mpCurrentSettings) ++mpCurrentSettings->mlOcclusionQueryCount;
    }
    if (pOpenBatch == nullptr) continue;
    DrawQueryBox(record.m_mtxBox);
  }
  if (pOpenBatch) pOpenBatch->End();
  if (bAnySecond) {
    SetDepthTestActive(false);
    for (cOcclusionPendingQuery& record : apData->GetPendingQueries()) {
      if (record.mpSecondQuery == nullptr) continue;
      record.mpSecondQuery->Begin();
      DrawQueryBox(record.m_mtxBox);
      record.mpSecondQuery->End();
      if (mpCurrentSettings) ++mpCurrentSettings->mlOcclusionQueryCount;
    }
  }
  SetViewMatrix(mtxView);
  SetCullActive(true);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetDepthTestActive(true);
  if (bLog) Log("----------\n");
}

//------------------------------------------------------------------------------------------------
// Occlusion objects

void iRenderer::AddOcclusionObject(const void* apSource, int alCustomID, iVertexBuffer* apVtxBuffer,
                                   int alIndexStart, int alIndexCount, const cMatrixf* apMatrix, bool abDepthTest) {
  if (mpCurrentSettings == nullptr) return;
  if (mpCurrentSettings->mbLog)
    Log("  Creating occlusion object from source %d with custom ID: %d . VtxBuffer: %d Matrix: %d Depthtest: %d\n",
        AddressForLog(apSource), alCustomID, AddressForLog(apVtxBuffer), AddressForLog(apMatrix),
        abDepthTest ? 1 : 0);
  if (cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get())
    pData->AddOcclusionObject(this, apSource, alCustomID, apVtxBuffer, alIndexStart, alIndexCount, apMatrix,
                              abDepthTest);
}

int iRenderer::RetrieveOcclusionObject(const void* apSource, int alCustomID) {
  if (mpCurrentSettings == nullptr) return -1;
  int lSamples = -1;
  if (cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get())
    lSamples = pData->GetOcclusionObjectSamples(this, apSource, alCustomID,
                                                mpCurrentSettings->mbUseDelayedOcclusionQueries);
  if (mpCurrentSettings->mbLog)
    Log("  Retrieved %d samples from occlusion object with source %d and custom ID: %d.\n", lSamples,
        AddressForLog(apSource), alCustomID);
  return lSamples;
}

void iRenderer::RetrieveAllOcclusionObjects() {
  if (mpCurrentSettings == nullptr) return;
  if (mpCurrentSettings->mbLog) Log("  Retrieving sample count for all active occlusion queries.\n");
  if (cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get())
    pData->RetrieveAllOcclusionObjectSamples(this, mpCurrentSettings->mbUseDelayedOcclusionQueries);
}

void iRenderer::RenderOcclusionObjects(bool abSetFrameBuffer, iFrameBuffer* apFrameBuffer, bool abUsePosAndSize) {
  if (mpCurrentSettings == nullptr || mpCurrentRenderList == nullptr) return;
  cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get();
  if (pData == nullptr) return;
  for (iRenderable* pObject : mpCurrentRenderList->mvOcclusionQueryObjects) pObject->AssignOcclusionQuery(this);
  cOcclusionCullingData::tOcclusionObjectMap& mapObjects = pData->GetOcclusionObjectMap(false);
  if (mapObjects.empty()) return;
  if (abSetFrameBuffer) SetFrameBuffer(apFrameBuffer, abUsePosAndSize, true);
  mpCurrentSettings->mlOcclusionQueryCount += static_cast<int>(mapObjects.size());
  const bool bLog = mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "OcclusionObjects");

  mvSortedOcclusionObjects.clear();
  for (auto& entry : mapObjects) mvSortedOcclusionObjects.push_back(entry.second);
  StableSortWithScratch(mvSortedOcclusionObjects, mvSortedOcclusionScratch,
                        [](const cOcclusionObject* a, const cOcclusionObject* b) {
                          if (a->mpVtxBuffer != b->mpVtxBuffer)
                            return std::less<const void*>()(a->mpVtxBuffer, b->mpVtxBuffer);
                          if (a->mbDepthTest != b->mbDepthTest) return a->mbDepthTest;
                          return std::less<const void*>()(a->mpMatrix, b->mpMatrix);
                        });

  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_None);
  SetGpuProgram(mpDepthOnlyProgram);
  for (cOcclusionObject* pObject : mvSortedOcclusionObjects) {
    SetDepthTestFunc(pObject->mbDepthTest ? eDepthTestFunc_LessOrEqual : eDepthTestFunc_Always);
    SetModelMatrix(pObject->mpMatrix);
    UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpDepthOnlyProgram);
    SetVertexBuffer(pObject->mpVtxBuffer);
    if (pObject->mpQuery) pObject->mpQuery->Begin();
    if (pObject->mpVtxBuffer) DrawCurrent(eVertexBufferDrawType_LastEnum, pObject->mlIndexStart, pObject->mlIndexCount);
    if (pObject->mpQuery) pObject->mpQuery->End();
  }
  if (!mpCurrentSettings->mbUseDelayedOcclusionQueries)
    if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->FlushRendering();
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetChannelMode(eMaterialChannelMode_RGBA);
  if (bLog) Log("----------\n");
}

}  // namespace vyke
