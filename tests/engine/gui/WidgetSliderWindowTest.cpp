// The slider on the real window with the test skin: track clicks step the value by ten and move
// the handle, a drag stops at either end, and a slider without range keeps its handle over the
// whole track and every position at 0. The handle is found on the screenshot by its colour.

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/WidgetSlider.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

constexpr float kSliderX = 50, kSliderY = 20, kSliderH = 200;

class WidgetSliderWindowTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(kSliderX, kSliderY, 1),
                                         cVector2f(14, kSliderH), 90);
    mpSlider->SetBarValueSize(10);
    mpSlider->SetValue(50, false);
    mMoves.Watch(mpSlider, eGuiMessage_SliderMove);
  }
  // The test skin's arrow buttons are 14 long; the handle is 10 of 91 values of the track.
  float Track() const { return kSliderH - 2 * 14; }
  float HandleLength() const { return 10.0f / 91 * Track(); }
  float HandleTop(int alValue) const {
    return kSliderY + 14 + static_cast<float>(alValue) * (Track() - HandleLength()) / 90;
  }
  std::pair<int, int> HandleRun() const {
    return ColumnRun(static_cast<int>(kSliderX + 7), static_cast<int>(kSliderY + 14),
                     static_cast<int>(kSliderY + kSliderH - 14), SkinColor(eGuiSkinGfx_SliderHandleBackground));
  }

  cWidgetSlider* mpSlider = nullptr;
  test::cMessageCounter mMoves;
};

TEST_F(WidgetSliderWindowTest, ClickingTheTrackAboveTheHandleLowersTheValueByTen) {
  Shot();
  auto run = HandleRun();
  // The handle's background lies inside its 2-pixel border.
  EXPECT_NEAR(run.first, HandleTop(50) + 2, 1.5f);
  EXPECT_NEAR(run.second, HandleTop(50) + HandleLength() - 2, 1.5f);
  Click(kSliderX + 7, kSliderY + 40);
  EXPECT_EQ(mpSlider->GetValue(), 40);
  ASSERT_EQ(mMoves.mlCount, 1);
  EXPECT_EQ(mMoves.mLastData.mlVal, 40);
  Shot();
  run = HandleRun();
  EXPECT_NEAR(run.first, HandleTop(40) + 2, 1.5f);
  // Below the handle: one step of ten up.
  Click(kSliderX + 7, kSliderY + kSliderH - 20);
  EXPECT_EQ(mpSlider->GetValue(), 50);
}

TEST_F(WidgetSliderWindowTest, ADragPastEitherEndStopsThereAndTheReleaseSnaps) {
  const float fMid = HandleTop(50) + HandleLength() / 2;
  MoveTo(kSliderX + 7, fMid);
  Press();
  MoveTo(kSliderX + 7, 235);
  EXPECT_EQ(mpSlider->GetValue(), 90);
  MoveTo(kSliderX + 7, 2);
  EXPECT_EQ(mpSlider->GetValue(), 0);
  Release();
  Shot();
  EXPECT_NEAR(HandleRun().first, HandleTop(0) + 2, 1.5f);
}

TEST_F(WidgetSliderWindowTest, WithoutRangeTheHandleFillsTheTrackAndEveryPositionGivesZero) {
  mpSlider->SetMaxValue(0);
  mpSlider->SetBarValueSize(1);
  EXPECT_EQ(mpSlider->GetValue(), 50);  // the maximum does not clamp the value
  mpSlider->SetValue(0, false);
  Shot();
  const auto run = HandleRun();
  EXPECT_NEAR(run.first, kSliderY + 14 + 2, 1.5f);
  EXPECT_NEAR(run.second, kSliderY + kSliderH - 14 - 2, 1.5f);
  MoveTo(kSliderX + 7, kSliderY + 100);
  Press();
  for (float fY : {0.0f, 60.0f, 150.0f, 239.0f}) {
    MoveTo(kSliderX + 7, fY);
    EXPECT_EQ(mpSlider->GetValue(), 0) << fY;
  }
  Release();
  EXPECT_EQ(mMoves.mlCount, 0);
}

// A release reports the end of a change: after a drag or a track click, not after a click on the
// handle that did not move it (a number input in live mode would preview a stale value and record
// an edit that changes nothing), nor for a press that began elsewhere.
TEST_F(WidgetSliderWindowTest, OnlyAPressThatChangedTheValueReportsItsRelease) {
  test::cMessageCounter releases;
  releases.Watch(mpSlider, eGuiMessage_SliderRelease);
  const float fHandleMid = HandleTop(50) + HandleLength() / 2;
  const float fPerValue = (Track() - HandleLength()) / 90;
  struct tCase {
    const char* msName;
    float mfPressX, mfPressY, mfReleaseY;
    int mlValue;  // after the release; a release is reported when it differs from 50
  };
  const tCase cases[] = {
      {"click on the handle", kSliderX + 7, fHandleMid, fHandleMid, 50},
      {"drag of the handle by five values", kSliderX + 7, fHandleMid, fHandleMid + 5 * fPerValue, 55},
      {"click on the track above the handle", kSliderX + 7, kSliderY + 40, kSliderY + 40, 40},
      {"press beside the slider released over it", kSliderX + 100, kSliderY + 40, fHandleMid, 50},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    mpSlider->SetValue(50, false);
    mMoves.mlCount = 0;
    releases.mlCount = 0;
    MoveTo(c.mfPressX, c.mfPressY);
    Press();
    MoveTo(kSliderX + 7, c.mfReleaseY);
    Release();
    EXPECT_EQ(mpSlider->GetValue(), c.mlValue);
    const int lReleases = c.mlValue != 50 ? 1 : 0;
    EXPECT_EQ(releases.mlCount, lReleases);
    if (lReleases) {
      EXPECT_EQ(releases.mLastData.mlVal, c.mlValue);
    }
    EXPECT_EQ(mMoves.mlCount > 0, lReleases == 1);
  }
}

// A horizontal slider lays out along x: its track drawn between the two square arrow buttons, the
// handle over its share of the track at value x pixels per value past the left button, the right
// button one step up and the left one step down. The pad's arrows step it as the buttons do: left
// and right for a horizontal slider, up and down for a vertical one, and no other arrow.
TEST_F(WidgetSliderWindowTest, AHorizontalSliderRunsAlongXAndThePadArrowsStepItLikeItsButtons) {
  // Below the fixture's vertical slider, inside the 320 x 240 window.
  constexpr float kX = 20, kY = 222, kW = 280;
  cWidgetSlider* pSlider =
      mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(kX, kY, 1), cVector2f(kW, 14), 90);
  pSlider->SetBarValueSize(10);
  pSlider->SetValue(50, false);
  test::cMessageCounter moves;
  moves.Watch(pSlider, eGuiMessage_SliderMove);
  const cColor track = SkinColor(eGuiSkinGfx_SliderHoriBackground);
  const cColor handle = SkinColor(eGuiSkinGfx_SliderHandleBackground);
  ASSERT_FALSE(Near(track, handle));
  const float fTrack = kW - 2 * 14;
  const float fHandle = 10.0f / 91 * fTrack;
  const auto HandleLeft = [&](int alValue) { return kX + 14 + static_cast<float>(alValue) * (fTrack - fHandle) / 90; };
  const int lRow = static_cast<int>(kY + 7);

  Shot();
  const auto trackRun = RowRun(lRow, static_cast<int>(kX) - 5, static_cast<int>(kX + kW) + 5, track);
  EXPECT_EQ(trackRun.first, kX + 14);
  EXPECT_EQ(trackRun.second, kX + kW - 14);
  auto run = RowRun(lRow, static_cast<int>(kX), static_cast<int>(kX + kW), handle);
  EXPECT_NEAR(run.first, HandleLeft(50) + 2, 1.5f);
  EXPECT_NEAR(run.second, HandleLeft(50) + fHandle - 2, 1.5f);

  Click(kX + kW - 7, kY + 7);
  EXPECT_EQ(pSlider->GetValue(), 51);
  Shot();
  run = RowRun(lRow, static_cast<int>(kX), static_cast<int>(kX + kW), handle);
  EXPECT_NEAR(run.first, HandleLeft(51) + 2, 1.5f);
  Click(kX + 7, kY + 7);
  EXPECT_EQ(pSlider->GetValue(), 50);
  EXPECT_EQ(moves.mlCount, 2);

  struct tCase {
    cWidgetSlider* mpSlider;
    eUIArrow mArrow;
    int mlStep;  // 0: not handled
  };
  const tCase cases[] = {
      {pSlider, eUIArrow_Right, 1}, {pSlider, eUIArrow_Left, -1}, {pSlider, eUIArrow_Up, 0},
      {pSlider, eUIArrow_Down, 0},  {mpSlider, eUIArrow_Down, 1}, {mpSlider, eUIArrow_Up, -1},
      {mpSlider, eUIArrow_Left, 0}, {mpSlider, eUIArrow_Right, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mpSlider == pSlider) + " " + std::to_string(c.mArrow));
    // Arrows reach the focused widget when it takes part in focus navigation.
    mpSet->SetFocusedWidget(c.mpSlider);
    mpSet->SetDefaultFocusNavWidget(c.mpSlider);
    const int lBefore = c.mpSlider->GetValue();
    mpSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(c.mArrow)));
    mpSet->SendMessage(eGuiMessage_UIArrowRelease, cGuiMessageData(static_cast<int>(c.mArrow)));
    EXPECT_EQ(c.mpSlider->GetValue(), lBefore + c.mlStep);
  }
}

}  // namespace
}  // namespace vyke
