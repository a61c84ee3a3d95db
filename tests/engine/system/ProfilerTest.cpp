/*
 * Drives the profiler with a clock moved by hand and checks the tree of timed nodes, the choice of
 * the frame to keep and the reuse of nodes. Starts and ends reach a profiler directly or through
 * global hooks, which act on the one installed with SetProfiler. FrameStep finishes the recorded
 * frame, either keeps or drops it, and leaves an empty one for the next start.
 */
#include <gtest/gtest.h>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Profiler.h"

namespace vyke {
namespace {

// Shared by the tests and not set back between them, so they compare differences or a value noted
// beforehand.
int64_t glNow = 0;
uint64_t FakeClock() { return static_cast<uint64_t>(glNow); }

tString gsLogText;
// Appends instead of replacing, so an unexpected second message would also break the exact
// comparisons.
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

void RecordFrame(cProfiler& aProfiler, int64_t alDuration) {
  aProfiler.StartNode("Frame", "Frame");
  glNow += alDuration;
  aProfiler.EndNode("Frame");
}

TEST(ProfilerTest, Nodes_NestUnderTheFrameRoot) {
  cProfiler profiler(FakeClock);
  SetProfiler(&profiler);
  ProfileStart("A", "script", 0);
  ProfileStart("B", "Engine.cpp", 12);
  glNow += 5;
  // An end is matched by name alone: B was started with another file and line.
  ProfileEnd("B", "", 0);
  ProfileEnd("A", "", 0);
  // The profiler is a local object, so the hooks must let go of it before any assertion below can
  // leave the test.
  SetProfiler(nullptr);

  const cProfilerNode& root = profiler.GetRecordedFrame();
  ASSERT_EQ(root.mvChildren.size(), 1u);
  const cProfilerNode& a = *root.mvChildren[0];
  EXPECT_EQ(a.msLabel, "A (script Ln. 0)");
  EXPECT_EQ(a.mlLevel, 1);
  ASSERT_EQ(a.mvChildren.size(), 1u);
  EXPECT_EQ(a.mvChildren[0]->msLabel, "B (Engine.cpp Ln. 12)");
  EXPECT_EQ(a.mvChildren[0]->mlLevel, 2);
  EXPECT_EQ(a.mvChildren[0]->mlEndTime - a.mvChildren[0]->mlStartTime, 5);
  EXPECT_EQ(profiler.GetCurrentNode(), &root);
}

TEST(ProfilerTest, MismatchedEnd_WarnsAndKeepsCurrentNode) {
  cProfiler profiler(FakeClock);
  profiler.StartNode("A", "A (x Ln. 1)");
  profiler.StartNode("B", "B (x Ln. 2)");
  gsLogText.clear();
  SetLogListener(RecordLog);
  // B is the innermost open node, so only B may end. The message shows the open node's label but
  // the bare name that was passed.
  profiler.EndNode("A");
  SetLogListener(nullptr);
  EXPECT_EQ(gsLogText, "Error in profiler, node B (x Ln. 2) not closed. Tried to close A instead\n");
  EXPECT_EQ(profiler.GetCurrentNode()->msName, "B");
}

TEST(ProfilerTest, FrameStep_KeepsLatestOrSlowestAndRecyclesNodes) {
  cProfiler profiler(FakeClock);
  RecordFrame(profiler, 30);
  // The first flag allows the finished frame to be kept, and the second keeps it only if it is
  // slower than the one held. So 10 doesn't displace 30 below, (true, false) then takes 10, and
  // (false, false) drops 50.
  profiler.FrameStep(true, true);
  EXPECT_EQ(profiler.GetKeptFrame().mlEndTime - profiler.GetKeptFrame().mlStartTime, 30);
  EXPECT_TRUE(profiler.GetRecordedFrame().mvChildren.empty());
  EXPECT_EQ(profiler.GetCurrentNode(), nullptr);

  RecordFrame(profiler, 10);
  profiler.FrameStep(true, true);
  EXPECT_EQ(profiler.GetKeptFrame().mlEndTime - profiler.GetKeptFrame().mlStartTime, 30);
  // This is the node of the dropped frame; the kept frame still holds its own.
  EXPECT_EQ(profiler.GetPoolSize(), 1u);

  RecordFrame(profiler, 10);
  profiler.FrameStep(true, false);
  EXPECT_EQ(profiler.GetKeptFrame().mlEndTime - profiler.GetKeptFrame().mlStartTime, 10);

  RecordFrame(profiler, 50);
  profiler.FrameStep(false, false);
  EXPECT_EQ(profiler.GetKeptFrame().mlEndTime - profiler.GetKeptFrame().mlStartTime, 10);
  EXPECT_EQ(profiler.GetRecordedFrame().mlStartTime, 0);
}

TEST(ProfilerTest, StartAndEnd_TimeTheRootAndReuseTheLastPooledNodeFirst) {
  cProfiler profiler(FakeClock);
  gsLogText.clear();
  SetLogListener(RecordLog);
  // Nothing is open yet: an end changes nothing and says nothing.
  profiler.EndNode("A");
  SetLogListener(nullptr);
  EXPECT_EQ(gsLogText, "");
  EXPECT_EQ(profiler.GetCurrentNode(), nullptr);

  const int64_t lFirstStart = static_cast<int64_t>(glNow);
  profiler.StartNode("A", "A label");
  EXPECT_EQ(profiler.GetRecordedFrame().mlStartTime, lFirstStart);
  EXPECT_EQ(profiler.GetRecordedFrame().mlEndTime, lFirstStart);
  EXPECT_EQ(profiler.GetCurrentNode()->mpParent, &profiler.GetRecordedFrame());
  profiler.StartNode("B", "B label");
  // The addresses remain usable later because frames and pool pass the same node objects around.
  const cProfilerNode* pA = profiler.GetRecordedFrame().mvChildren[0].get();
  const cProfilerNode* pB = pA->mvChildren[0].get();
  profiler.EndNode("B");
  profiler.EndNode("A");
  glNow += 7;

  // The hook reaches the installed profiler. Children are pooled before their parents, so
  // A is the last pooled and the first taken again.
  SetProfiler(&profiler);
  ProfilerFrameStep(true, false);
  SetProfiler(nullptr);
  // Both nodes ended before the clock moved, so the 7 shows that the step itself sets the root's
  // end time.
  EXPECT_EQ(profiler.GetKeptFrame().mlEndTime - profiler.GetKeptFrame().mlStartTime, 7);
  EXPECT_EQ(profiler.GetPoolSize(), 0u);
  EXPECT_EQ(profiler.GetRecordedFrame().mlStartTime, 0);
  EXPECT_EQ(profiler.GetRecordedFrame().mlEndTime, 0);
  EXPECT_EQ(profiler.GetCurrentNode(), nullptr);

  // At the next step the kept frame goes back to recording and its nodes to the pool.
  SetProfiler(&profiler);
  ProfilerFrameStep(true, false);
  SetProfiler(nullptr);
  EXPECT_EQ(profiler.GetPoolSize(), 2u);
  profiler.StartNode("C", "C label");
  EXPECT_EQ(profiler.GetCurrentNode(), pA);
  EXPECT_EQ(profiler.GetCurrentNode()->msLabel, "C label");
  EXPECT_EQ(profiler.GetCurrentNode()->mlLevel, 1);
  profiler.StartNode("D", "D label");
  EXPECT_EQ(profiler.GetCurrentNode(), pB);
  EXPECT_EQ(profiler.GetCurrentNode()->mlLevel, 2);
}

TEST(ProfilerTest, Hooks_DoNothingWithoutProfiler) {
  SetProfiler(nullptr);
  ProfileStart("A", "script", 0);
  ProfileEnd("A", "script", 0);
  ProfilerFrameStep(true, false);
  EXPECT_EQ(GetProfiler(), nullptr);
}

}  // namespace
}  // namespace vyke
