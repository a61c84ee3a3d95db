// The value sliders scripts can name: limits, clamping, limit pushing, handle placement along the
// axis and the move and release messages of each handle.

#include "engine/gui/WidgetValueSliders.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;

class WidgetValueSlidersTest : public ::testing::Test {
 protected:
  void SetUp() override { mpSet.reset(test::NewTestSet()); }

  template <class T>
  T* Add(int alAxis) {
    T* pSlider = new T(mpSet.get(), nullptr, alAxis);
    mpSet->AddWidget(pSlider, nullptr);
    // The maximum first: a minimum is kept not above the maximum (0 at construction).
    pSlider->SetMaxValue(50);
    pSlider->SetMinValue(10);
    pSlider->SetPixelsPerValue(2);
    pSlider->SetValueOffset(5);
    return pSlider;
  }

  std::unique_ptr<cGuiSet> mpSet;
};

TEST_F(WidgetValueSlidersTest, ASingleValueIsClampedPlacedAndAnnounced) {
  auto* pSlider = Add<cWidgetSingleValueSlider>(1);
  cMessageCounter moves, releases;
  moves.Watch(pSlider, eGuiMessage_SliderMove);
  releases.Watch(pSlider, eGuiMessage_SliderRelease);
  const struct {
    int mlSet;
    bool mbMessages;
    int mlValue;
    int mlMessages;  // moves and releases so far
  } kCases[] = {
      {20, true, 20, 1},  {20, true, 20, 1},  // unchanged: nothing sent
      {99, true, 50, 2},  {-4, false, 10, 2}, {30, false, 30, 2},
  };
  for (const auto& c : kCases) {
    pSlider->SetValue(c.mlSet, c.mbMessages);
    EXPECT_EQ(pSlider->GetValue(), c.mlValue) << c.mlSet;
    // Along y: value x 2 pixels + 5.
    EXPECT_FLOAT_EQ(pSlider->GetHandle().mvPosition.y, c.mlValue * 2.0f + 5.0f) << c.mlSet;
    EXPECT_FLOAT_EQ(pSlider->GetHandle().mvPosition.x, 0.0f) << c.mlSet;
    EXPECT_EQ(moves.mlCount, c.mlMessages) << c.mlSet;
    EXPECT_EQ(releases.mlCount, c.mlMessages) << c.mlSet;
  }
  EXPECT_EQ(moves.mLastData.mlVal, 50);
  // A dragged handle holds its release back.
  cWidgetValueSliderHandle dragged(pSlider, eGuiMessage_SliderMove, eGuiMessage_SliderRelease);
  pSlider->SetDraggedHandle(&dragged);
  pSlider->SetValue(40);
  EXPECT_EQ(moves.mlCount, 3);
  EXPECT_EQ(releases.mlCount, 2);
}

TEST_F(WidgetValueSlidersTest, ARangeKeepsItsStartBeforeItsEndByStoppingOrPushing) {
  auto* pSlider = Add<cWidgetRangeSlider>(0);
  cMessageCounter startMoves, endMoves;
  startMoves.Watch(pSlider, eGuiMessage_RangeSliderMinMove);
  endMoves.Watch(pSlider, eGuiMessage_RangeSliderMaxMove);
  pSlider->SetRangeEnd(40);
  pSlider->SetRangeStart(20);
  EXPECT_EQ(pSlider->GetRangeStart(), 20);
  EXPECT_EQ(pSlider->GetRangeEnd(), 40);
  // The bar between them: start at 45, end at 85 pixels along x.
  EXPECT_FLOAT_EQ(pSlider->GetMiddleHandle().mvPosition.x, 65.0f);
  const struct {
    bool mbPush;
    bool mbStart;  // else the end is set
    int mlSet;
    int mlStart, mlEnd;
  } kCases[] = {
      {false, true, 45, 40, 40},  // stops at the end
      {false, false, 10, 40, 40},  // the end stops at the start
      {true, true, 48, 48, 48},   // pushes the end along
      {true, false, 12, 12, 12},  // pushes the start back
      {true, false, 30, 12, 30},
  };
  for (const auto& c : kCases) {
    pSlider->SetAllowLimitPushing(c.mbPush);
    EXPECT_EQ(pSlider->GetAllowLimitPushing(), c.mbPush);
    if (c.mbStart) {
      pSlider->SetRangeStart(c.mlSet);
    } else {
      pSlider->SetRangeEnd(c.mlSet);
    }
    EXPECT_EQ(pSlider->GetRangeStart(), c.mlStart) << c.mlSet;
    EXPECT_EQ(pSlider->GetRangeEnd(), c.mlEnd) << c.mlSet;
    EXPECT_FLOAT_EQ(pSlider->GetStartHandle().mvPosition.x, c.mlStart * 2.0f + 5.0f) << c.mlSet;
    EXPECT_FLOAT_EQ(pSlider->GetMiddleHandle().mvPosition.x, (c.mlStart + c.mlEnd) * 2.0f * 0.5f + 5.0f) << c.mlSet;
  }
  // 40, 20; then the start to 40, the end pushed to 48 with the start, the start to 12 with the
  // end, the end to 30.
  EXPECT_EQ(startMoves.mlCount, 4);
  EXPECT_EQ(endMoves.mlCount, 4);
  EXPECT_EQ(pSlider->GetMinValue(), 10);
  EXPECT_EQ(pSlider->GetMaxValue(), 50);
}

// Each limit keeps the other side of the other one, and a changed limit places the handles again
// at value x pixels per value + offset; the bar between a range's handles takes their span as the
// length of its graphic along the axis.
TEST_F(WidgetValueSlidersTest, LimitsStayInOrderAndTheRangeBarSpansItsHandles) {
  auto* pSingle = Add<cWidgetSingleValueSlider>(1);
  const struct {
    bool mbMin;
    int mlSet;
    int mlMin, mlMax;
  } kCases[] = {
      {true, 60, 50, 50},   // a minimum above the maximum stops at it
      {false, 5, 50, 50},   // a maximum below the minimum stops at it
      {true, -20, -20, 50},
      {false, 80, -20, 80},
  };
  for (const auto& c : kCases) {
    if (c.mbMin) {
      pSingle->SetMinValue(c.mlSet);
    } else {
      pSingle->SetMaxValue(c.mlSet);
    }
    EXPECT_EQ(pSingle->GetMinValue(), c.mlMin) << c.mlSet;
    EXPECT_EQ(pSingle->GetMaxValue(), c.mlMax) << c.mlSet;
  }
  pSingle->SetValue(30, false);
  EXPECT_FLOAT_EQ(pSingle->GetHandle().mvPosition.y, 30 * 2.0f + 5.0f);
  pSingle->SetValueOffset(7);
  pSingle->SetMaxValue(90);
  EXPECT_FLOAT_EQ(pSingle->GetHandle().mvPosition.y, 30 * 2.0f + 7.0f);

  auto* pRange = Add<cWidgetRangeSlider>(0);
  cGuiGfxElement bar(nullptr);
  bar.SetActiveSize(cVector2f(3, 12));
  pRange->SetMiddleGfx(&bar);
  pRange->SetRangeEnd(40);
  pRange->SetRangeStart(20);
  // Start at 45, end at 85 along x: the bar is 40 long and keeps its height.
  EXPECT_FLOAT_EQ(bar.GetActiveSize().x, 40.0f);
  EXPECT_FLOAT_EQ(bar.GetActiveSize().y, 12.0f);
  pRange->SetPixelsPerValue(3);
  pRange->SetMinValue(0);
  EXPECT_FLOAT_EQ(pRange->GetStartHandle().mvPosition.x, 20 * 3.0f + 5.0f);
  EXPECT_FLOAT_EQ(pRange->GetEndHandle().mvPosition.x, 40 * 3.0f + 5.0f);
  EXPECT_FLOAT_EQ(pRange->GetMiddleHandle().mvPosition.x, 30 * 3.0f + 5.0f);
  EXPECT_FLOAT_EQ(bar.GetActiveSize().x, 60.0f);
}

}  // namespace
}  // namespace vyke
