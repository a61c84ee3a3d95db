#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"
#include "engine/system/TimeSource.h"

namespace vyke {

// One timed, named region of a frame; owns its children.
class cProfilerNode {
 public:
  tString msLabel;
  tString msName;
  int64_t mlStartTime = 0;
  int64_t mlEndTime = 0;
  int mlLevel = 0;
  cProfilerNode* mpParent = nullptr;
  std::vector<std::unique_ptr<cProfilerNode>> mvChildren;
};

// A tree of timing nodes per frame, keeping the latest (or slowest) finished frame.
// Recycles its nodes, so steady frames allocate nothing. Main thread only.
class cProfiler {
 public:
  explicit cProfiler(tMicroSecsClockFunc apClock = nullptr);

  void StartNode(const tString& asName, const tString& asLabel);
  void EndNode(const tString& asName);
  void FrameStep(bool abActive, bool abKeepSlowest);

  const cProfilerNode& GetKeptFrame() const { return *mpKeptFrame; }
  const cProfilerNode& GetRecordedFrame() const { return *mpRecordedFrame; }
  const cProfilerNode* GetCurrentNode() const { return mpCurrentNode; }
  size_t GetPoolSize() const { return mvPool.size(); }

 private:
  int64_t Now() const;
  void ReleaseChildren(cProfilerNode* apNode);

  tMicroSecsClockFunc mpClock;
  std::unique_ptr<cProfilerNode> mpRecordedFrame;
  std::unique_ptr<cProfilerNode> mpKeptFrame;
  cProfilerNode* mpCurrentNode = nullptr;
  std::vector<std::unique_ptr<cProfilerNode>> mvPool;
};

// The profiler slot of the low-level system: empty unless a profiler is installed, and the
// hooks below do nothing while it is empty. The low-level system deletes an installed profiler
// and empties the slot when it is destroyed; a caller that keeps its profiler empties the slot
// itself before then.
void SetProfiler(cProfiler* apProfiler);
cProfiler* GetProfiler();

void ProfileStart(const tString& asName, const tString& asFile, int alLine);
void ProfileEnd(const tString& asName, const tString& asFile, int alLine);
void ProfilerFrameStep(bool abActive, bool abKeepSlowest);

}  // namespace vyke
