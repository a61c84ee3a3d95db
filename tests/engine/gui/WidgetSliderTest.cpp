// The slider as the frames use it: value range, handle layout, track clicks, dragging and the
// arrow buttons. Skinless set: the arrow buttons are 0 long, the track is the whole slider.

#include "engine/gui/WidgetSlider.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/gui/WidgetButton.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;

class WidgetSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpSet.reset(test::NewTestSet());
    // Vertical, 20 x 200 at (100, 100), values 0 ... 90 with a handle of 10 of 91 values.
    mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(100, 100, 0),
                                         cVector2f(20, 200), 90);
    mpSlider->SetBarValueSize(10);
    mMoves.Watch(mpSlider, eGuiMessage_SliderMove);
    mReleases.Watch(mpSlider, eGuiMessage_SliderRelease);
  }

  void Press(float afY) {
    test::MoveMouse(mpSet.get(), cVector2f(110, afY));
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  }

  std::unique_ptr<cGuiSet> mpSet;
  cWidgetSlider* mpSlider = nullptr;
  cMessageCounter mMoves;
  cMessageCounter mReleases;
};

TEST_F(WidgetSliderTest, ValuesAreClampedAndAnUnchangedValueSendsNothing) {
  mpSlider->SetValue(40);
  EXPECT_EQ(mMoves.mlCount, 1);
  EXPECT_EQ(mReleases.mlCount, 1);
  EXPECT_EQ(mMoves.mLastData.mlVal, 40);
  const float fHandleY = mpSlider->GetHandlePosition().y;
  mpSlider->SetValue(40);
  EXPECT_EQ(mMoves.mlCount, 1);
  EXPECT_FLOAT_EQ(mpSlider->GetHandlePosition().y, fHandleY);
  mpSlider->SetValue(500, false);
  EXPECT_EQ(mpSlider->GetValue(), 90);
  EXPECT_EQ(mMoves.mlCount, 1);
  // Lowering the maximum does not clamp the value, but the handle's share.
  mpSlider->SetMaxValue(5);
  EXPECT_EQ(mpSlider->GetBarValueSize(), 5);
  EXPECT_EQ(mpSlider->GetValue(), 90);
  mpSlider->SetBarValueSize(100);
  EXPECT_EQ(mpSlider->GetBarValueSize(), 6);
}

TEST_F(WidgetSliderTest, HandleCoversItsShareOfTheTrackAndFillsItWithoutRange) {
  // 10 / 91 of 200, moved (200 - 21.98) / 90 per value.
  EXPECT_NEAR(mpSlider->GetHandleSize().y, 200 * 10.0f / 91, 1e-3f);
  mpSlider->SetValue(45, false);
  EXPECT_NEAR(mpSlider->GetHandlePosition().y, 45 * (200 - 200 * 10.0f / 91) / 90, 1e-3f);
  mpSlider->SetMaxValue(0);
  mpSlider->SetBarValueSize(1);
  EXPECT_FLOAT_EQ(mpSlider->GetHandleSize().y, 200);
  EXPECT_FLOAT_EQ(mpSlider->GetHandlePosition().y, 0);
}

TEST_F(WidgetSliderTest, TrackClicksStepByTheBarClickValueTowardTheMouse) {
  mpSlider->SetValue(50, false);
  Press(101);  // above the handle
  EXPECT_EQ(mpSlider->GetValue(), 40);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  Press(299);  // below it
  EXPECT_EQ(mpSlider->GetValue(), 50);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  // The wheel is left to the parent.
  test::MoveMouse(mpSet.get(), cVector2f(110, 150));
  EXPECT_FALSE(test::MouseDown(mpSet.get(), eGuiMouseButton_WheelDown));
}

TEST_F(WidgetSliderTest, DraggingStopsAtTheEndsAndReleaseSnapsToTheValue) {
  const float fHandleMid = 100 + mpSlider->GetHandlePosition().y + mpSlider->GetHandleSize().y / 2;
  Press(fHandleMid);
  test::MoveMouse(mpSet.get(), cVector2f(110, fHandleMid + 1000));
  EXPECT_EQ(mpSlider->GetValue(), 90);
  const int lReleasesWhileDragging = mReleases.mlCount;
  test::MoveMouse(mpSet.get(), cVector2f(110, fHandleMid - 1000));
  EXPECT_EQ(mpSlider->GetValue(), 0);
  EXPECT_EQ(mReleases.mlCount, lReleasesWhileDragging);
  test::MoveMouse(mpSet.get(), cVector2f(110, fHandleMid + 33.3f));
  const int lValue = mpSlider->GetValue();
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(mReleases.mlCount, lReleasesWhileDragging + 1);
  const float fPerValue = (200 - mpSlider->GetHandleSize().y) / 90;
  EXPECT_NEAR(mpSlider->GetHandlePosition().y, lValue * fPerValue, 1e-3f);
}

TEST_F(WidgetSliderTest, ArrowButtonsStepByTheButtonValueAdd) {
  cWidgetButton* pUp = mpSlider->GetArrowButton(0);
  cWidgetButton* pDown = mpSlider->GetArrowButton(1);
  ASSERT_NE(pUp, nullptr);
  ASSERT_EQ(pUp->GetParent(), mpSlider);
  mpSlider->SetButtonValueAdd(7);
  pUp->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
  EXPECT_EQ(mMoves.mlCount, 0);  // at 0 already
  pDown->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
  EXPECT_EQ(mpSlider->GetValue(), 7);
  pUp->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
  EXPECT_EQ(mpSlider->GetValue(), 0);
  EXPECT_EQ(mMoves.mlCount, 2);
  EXPECT_EQ(mReleases.mlCount, 2);
  mpSet->DestroyWidget(mpSlider);
  EXPECT_TRUE(mpSet->GetWidgetList().empty());
}

// Steps and shares near the int range's ends stop at the range instead of wrapping around.
TEST_F(WidgetSliderTest, ArrowStepsAndHandleShareAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    const char* msName;
    int mlMax, mlValue, mlAdd, mlButton, mlExpected;
  } vCases[] = {
      {"DownPastTheLargestInt", kMax, kMax - 3, 7, 1, kMax},
      {"DownByTheLargestInt", kMax, 5, kMax, 1, kMax},
      {"UpByTheSmallestInt", kMax, 1, kMin, 0, kMax},
      {"UpByANegativeStep", kMax, 2, -5, 0, 7},
      {"DownByTheSmallestInt", kMax, 9, kMin, 1, 0},
      {"UpPastZero", kMax, 3, kMax, 0, 0},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpSlider->SetMaxValue(c.mlMax);
    mpSlider->SetValue(c.mlValue, false);
    ASSERT_EQ(mpSlider->GetValue(), c.mlValue);
    mpSlider->SetButtonValueAdd(c.mlAdd);
    mpSlider->GetArrowButton(c.mlButton)
        ->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
    EXPECT_EQ(mpSlider->GetValue(), c.mlExpected);
  }
  // A handle of every value fills the track; one of ten is its shortest and ends at the track's end.
  mpSlider->SetMaxValue(kMax);
  mpSlider->SetBarValueSize(kMax);
  EXPECT_EQ(mpSlider->GetBarValueSize(), kMax);
  EXPECT_NEAR(mpSlider->GetHandleSize().y, 200, 1e-3f);
  mpSlider->SetBarValueSize(10);
  mpSlider->SetValue(kMax, false);
  EXPECT_FLOAT_EQ(mpSlider->GetHandleSize().y, 2);
  EXPECT_NEAR(mpSlider->GetHandlePosition().y + mpSlider->GetHandleSize().y, 200, 1e-3f);
}

TEST_F(WidgetSliderTest, WithoutRangeEveryPositionGivesZero) {
  mpSlider->SetMaxValue(0);
  mpSlider->SetBarValueSize(1);
  Press(150);  // the handle fills the track: a drag starts
  test::MoveMouse(mpSet.get(), cVector2f(110, 290));
  EXPECT_EQ(mpSlider->GetValue(), 0);
  test::MoveMouse(mpSet.get(), cVector2f(110, 50));
  EXPECT_EQ(mpSlider->GetValue(), 0);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_FLOAT_EQ(mpSlider->GetHandlePosition().y, 0);
  EXPECT_EQ(mMoves.mlCount, 0);
  // With a handle shorter than the track, a track click steps by nothing.
  mpSlider->SetBarValueSize(0);
  Press(290);
  EXPECT_EQ(mpSlider->GetValue(), 0);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
}

}  // namespace
}  // namespace vyke
