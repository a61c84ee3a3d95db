/*
 * Checks how a lipsync result answers time queries, whether its articulations come from cache
 * frames given to the constructor or from phoneme records put in its list. Both kinds are read
 * through the same calls, so one set of expected values serves for the two. Times go in as
 * milliseconds and come out as seconds, and percentages come out as weights from 0 to 1. The later
 * tests follow single labels and records into cache frames, and a phoneme list through BuildFrames
 * into frames of equal length.
 */
#include "engine/backends/lipsync/AnnoLipsyncResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vyke {
namespace {

// Makes a frame with one entry. Labels should have at most two characters: strncpy copies three
// bytes and adds no terminator when the label fills them all.
anno::tArticulationFrame Frame(int alStart, int alEnd, const char* asLabel = "AA", float afWeight = 1) {
  anno::tArticulationFrame frame;
  frame.mlStartMs = alStart;
  frame.mlEndMs = alEnd;
  frame.mlCount = 1;
  std::strncpy(frame.mvEntries[0].msLabel, asLabel, 3);
  frame.mvEntries[0].mfWeight = afWeight;
  return frame;
}

// The same two articulations, [0, 0.1) s and [0.1, 0.2) s, from the cache and from an analysis.
TEST(AnnoLipsyncResultTest, MouthShapesAreFoundByTimeWithTheirBlendFactor) {
  cAnnoLipsyncResult cached("x.anno", u"x.anno", {Frame(0, 100), Frame(100, 200, "m")});
  cAnnoLipsyncResult analysed;
  // The fields are percentage, start, end and label, so these records cover the same times as the
  // frames above.
  analysed.GetPhonemeList()->mvRecords = {{100, 0, 100, "AA"}, {100, 100, 200, "m"}};
  for (cAnnoLipsyncResult* pResult : {&cached, &analysed}) {
    // The factor is (time - start) / (end - start) of the current articulation and is not clamped:
    // 0.25 s gives (0.25 - 0.1) / 0.1 = 1.5. Times outside the result use the nearest
    // articulation, and the last one is its own next.
    const struct {
      float mfTime;
      int mlCurrent, mlNext;
      float mfFactor;
    } vCases[] = {{0.05f, 0, 1, 0.5f}, {0.25f, 1, 1, 1.5f}, {-0.05f, 0, 1, -0.5f}, {0.15f, 1, 1, 0.5f}};
    for (const auto& c : vCases) {
      iArticulation* pCurrent = nullptr;
      iArticulation* pNext = nullptr;
      EXPECT_NEAR(pResult->GetMouthShapeAtTime(c.mfTime, &pCurrent, &pNext), c.mfFactor, 1e-5f) << c.mfTime;
      // Pointers are compared, so GetArticulation must hand out the same object that the time
      // query returned.
      EXPECT_EQ(pCurrent, pResult->GetArticulation(c.mlCurrent)) << c.mfTime;
      EXPECT_EQ(pNext, pResult->GetArticulation(c.mlNext)) << c.mfTime;
    }
    EXPECT_FLOAT_EQ(pResult->GetTotalLength(), 0.2f);
    EXPECT_EQ(pResult->GetArticulation(1)->GetEntryPhoneme(0), 28);
  }
}

// Scripts see a result through its scriptable base, by the name they know it by; a result is
// never reloaded from a file.
TEST(AnnoLipsyncResultTest, AResultIsAScriptableResourceThatDoesNotReload) {
  cAnnoLipsyncResult result("x.anno", u"x.anno", {Frame(0, 100)});
  iLipsyncResult* pResult = &result;
  iScriptableBaseClass* pScriptable = pResult;
  EXPECT_EQ(pScriptable->GetScriptableClassName(), "iLipsyncResult");
  EXPECT_FALSE(pResult->Reload());
  EXPECT_EQ(pResult->GetName(), "x.anno");
}

TEST(AnnoLipsyncResultTest, EmptyAndZeroLengthResultsAnswerWithoutDividingByZero) {
  cAnnoLipsyncResult empty("e.anno", u"e.anno", {});
  // The pointers start as non-null markers, never dereferenced, so the null checks below prove
  // that the call wrote to them.
  iArticulation* pCurrent = reinterpret_cast<iArticulation*>(1);
  iArticulation* pNext = reinterpret_cast<iArticulation*>(1);
  EXPECT_FLOAT_EQ(empty.GetMouthShapeAtTime(0.1f, &pCurrent, &pNext), 0);
  EXPECT_EQ(pCurrent, nullptr);
  EXPECT_EQ(pNext, nullptr);
  EXPECT_FLOAT_EQ(empty.GetTotalLength(), 0);
  EXPECT_EQ(empty.GetFramesPerSecond(), 1);

  // Start equals end, so the plain formula would compute 0 / 0 at 0.1 s. The expected factor is 1,
  // and the frame rate falls back to 1 as for an empty result.
  cAnnoLipsyncResult point("p.anno", u"p.anno", {Frame(100, 100)});
  EXPECT_EQ(point.GetFramesPerSecond(), 1);
  const float fFactor = point.GetMouthShapeAtTime(0.1f, &pCurrent, &pNext);
  EXPECT_TRUE(std::isfinite(fFactor));
  EXPECT_FLOAT_EQ(fFactor, 1);

  // Lengths of 33 and 34 ms give 30.3 and 29.4 frames a second; rounding to the nearest gives 30,
  // where cutting off the fraction could give 29.
  cAnnoLipsyncResult frames("f.anno", u"f.anno", {Frame(0, 33), Frame(33, 67)});
  EXPECT_EQ(frames.GetFramesPerSecond(), 30);
  // A result from the cache has no phoneme list: Clear only drops its articulations.
  frames.Clear();
  EXPECT_FLOAT_EQ(frames.GetTotalLength(), 0);
  EXPECT_TRUE(frames.IsValid());
}

TEST(AnnoLipsyncResultTest, LabelsGiveTheirPhonemeIndexAndPercentagesTheirWeight) {
  // Labels match by case: "ZH" is 38, while "zh" gets 39, the same answer as the unknown "x".
  const struct {
    const char* msLabel;
    int mlIndex;
  } vCases[] = {{"ZH", 38}, {"zh", 39}, {"x", 39}, {"AA", 0}, {"", 39}, {"s", 33}, {"NG", 30}, {"l", 14}};
  for (const auto& c : vCases) EXPECT_EQ(AnnoPhonemeIndex(c.msLabel), c.mlIndex) << c.msLabel;

  anno::tPhonemeRecord record{80, 10, 20, "SH"};
  cAnnoArticulation articulation(&record);
  // Start values that differ from the expected ones show that GetPhoneme fills both outputs.
  int lPhoneme = -1;
  float fWeight = 0;
  articulation.GetPhoneme(&lPhoneme, &fWeight, 0);
  EXPECT_EQ(lPhoneme, 32);
  EXPECT_FLOAT_EQ(fWeight, 0.8f);
  EXPECT_EQ(articulation.GetPhonemeNum(), 1);
  const anno::tArticulationFrame frame = articulation.ToCacheFrame();
  EXPECT_EQ(frame.mlCount, 1);
  EXPECT_EQ(std::string(frame.mvEntries[0].msLabel), "SH");
  EXPECT_FLOAT_EQ(frame.mvEntries[0].mfWeight, 0.8f);

  // A copied frame's labels lose whatever follows their end.
  anno::tArticulationFrame dirty = Frame(0, 10, "s");
  // The label's bytes are now 's', 0, 'Q'. The stray byte must not reach the cache frame, where it
  // would make equal labels differ in their bytes.
  dirty.mvEntries[0].msLabel[2] = 'Q';
  EXPECT_EQ(cAnnoArticulation(dirty).ToCacheFrame().mvEntries[0].msLabel[2], 0);
}

TEST(AnnoLipsyncResultTest, BuildingFramesTurnsPhonemesIntoFixedRateArticulations) {
  cAnnoLipsyncResult result;
  result.GetPhonemeList()->mvRecords = {{100, 0, 100, "AA"}, {50, 100, 200, "m"}};
  // 200 ms at 10 frames a second makes two frames of 100 ms.
  result.BuildFrames(10);
  EXPECT_EQ(result.GetFramesPerSecond(), 10);
  ASSERT_EQ(result.GetArticulationNum(), 2);
  const anno::tArticulationFrame first = result.GetArticulation(0)->ToCacheFrame();
  EXPECT_EQ(first.mlStartMs, 0);
  EXPECT_EQ(first.mlEndMs, 100);
  // Its own phoneme whole, and the next one's first quarter frame faded in.
  ASSERT_EQ(first.mlCount, 2);
  EXPECT_FLOAT_EQ(first.mvEntries[0].mfWeight, 1);
  // The next phoneme's own weight, 50 percent, is multiplied by its fade of 0.25, giving 0.125.
  EXPECT_FLOAT_EQ(first.mvEntries[1].mfWeight, 0.5f * 0.25f);
  result.Clear();
  EXPECT_EQ(result.GetArticulationNum(), 0);
}

}  // namespace
}  // namespace vyke
