/*
 * Records each frame as a tree of timed regions, where the current node marks the innermost open
 * one: StartNode descends, EndNode climbs to the parent. FrameStep ends the frame, may swap its
 * tree with the kept one, and recycles the tree it will record into next through the pool
 * StartNode draws from. The free functions forward to the installed profiler.
 */
#include "engine/system/Profiler.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
cProfiler* gpProfiler = nullptr;
}

cProfiler::cProfiler(tMicroSecsClockFunc apClock)
    : mpClock(apClock),
      mpRecordedFrame(std::make_unique<cProfilerNode>()),
      mpKeptFrame(std::make_unique<cProfilerNode>()) {}

int64_t cProfiler::Now() const {
  return static_cast<int64_t>(mpClock ? mpClock() : cSystem::GetApplicationTimeMicroSecs());
}

void cProfiler::StartNode(const tString& asName, const tString& asLabel) {
  const int64_t lNow = Now();
  // The first region of a frame opens the root, which takes the same start time as that region.
  if (mpCurrentNode == nullptr) {
    mpCurrentNode = mpRecordedFrame.get();
    mpCurrentNode->mlStartTime = lNow;
    mpCurrentNode->mlEndTime = lNow;
  }

  std::unique_ptr<cProfilerNode> pNode;
  if (!mvPool.empty()) {
    // Pooled nodes have no children left, so setting the fields below fully renews one.
    pNode = std::move(mvPool.back());
    mvPool.pop_back();
  } else {
    pNode = std::make_unique<cProfilerNode>();
  }
  pNode->msName = asName;
  pNode->msLabel = asLabel;
  pNode->mlLevel = mpCurrentNode->mlLevel + 1;
  pNode->mpParent = mpCurrentNode;
  pNode->mlStartTime = lNow;
  pNode->mlEndTime = lNow;

  cProfilerNode* pRaw = pNode.get();
  mpCurrentNode->mvChildren.push_back(std::move(pNode));
  mpCurrentNode = pRaw;
}

void cProfiler::EndNode(const tString& asName) {
  if (mpCurrentNode == nullptr) return;
  // A mismatch leaves the current node open: with B open inside A, ending A is refused until B has
  // ended.
  if (mpCurrentNode->msName != asName) {
    Log("Error in profiler, node %s not closed. Tried to close %s instead\n", mpCurrentNode->msLabel.c_str(),
        asName.c_str());
    return;
  }
  mpCurrentNode->mlEndTime = Now();
  mpCurrentNode = mpCurrentNode->mpParent;
}

void cProfiler::FrameStep(bool abActive, bool abKeepSlowest) {
  mpRecordedFrame->mlEndTime = Now();
  if (abActive) {
    const int64_t lKept = mpKeptFrame->mlEndTime - mpKeptFrame->mlStartTime;
    const int64_t lRecorded = mpRecordedFrame->mlEndTime - mpRecordedFrame->mlStartTime;
    // Only the pointers change places. When keeping the slowest, a kept 900 stays against a
    // recorded 700, and a tie also keeps the old frame.
    if (!abKeepSlowest || lKept < lRecorded) std::swap(mpRecordedFrame, mpKeptFrame);
  }
  mpRecordedFrame->mlStartTime = 0;
  mpRecordedFrame->mlEndTime = 0;
  ReleaseChildren(mpRecordedFrame.get());
  // Regions still open now lie in the pool or the kept frame, so the pointer must not survive the
  // step.
  mpCurrentNode = nullptr;
}

void cProfiler::ReleaseChildren(cProfilerNode* apNode) {
  for (std::unique_ptr<cProfilerNode>& pChild : apNode->mvChildren) {
    // Descendants go first, so a node enters the pool with its own child list already empty.
    ReleaseChildren(pChild.get());
    pChild->mpParent = nullptr;
    mvPool.push_back(std::move(pChild));
  }
  apNode->mvChildren.clear();
}

void SetProfiler(cProfiler* apProfiler) { gpProfiler = apProfiler; }
cProfiler* GetProfiler() { return gpProfiler; }

void ProfileStart(const tString& asName, const tString& asFile, int alLine) {
  if (gpProfiler == nullptr) return;
  gpProfiler->StartNode(asName, asName + " (" + asFile + " Ln. " + std::to_string(alLine) + ")");
}

void ProfileEnd(const tString& asName, const tString& asFile, int alLine) {
  (void)asFile;
  (void)alLine;
  if (gpProfiler) gpProfiler->EndNode(asName);
}

void ProfilerFrameStep(bool abActive, bool abKeepSlowest) {
  if (gpProfiler) gpProfiler->FrameStep(abActive, abKeepSlowest);
}

}  // namespace vyke
