// Frames: the scroll bars follow the content, scroll the children, and take the mouse wheel.

#include "engine/gui/WidgetFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetSlider.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cTestWidget;

class WidgetFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpSet.reset(test::NewTestSet());
    mpFrame = mpSet->CreateWidgetFrame(cVector3f(100, 100, 0), cVector2f(100, 100), false, nullptr, false, true);
    mpChild = cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(100, 300), mpFrame);
    mpSet->Update(0.01f);
  }

  std::unique_ptr<cGuiSet> mpSet;
  cWidgetFrame* mpFrame = nullptr;
  cTestWidget* mpChild = nullptr;
};

TEST_F(WidgetFrameTest, TallChildShowsAVerticalBarOverTheOverflow) {
  cWidgetSlider* pBar = mpFrame->GetVScrollBar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(mpFrame->GetHScrollBar(), nullptr);
  EXPECT_TRUE(pBar->IsVisible());
  EXPECT_TRUE(pBar->IsEnabled());
  // Overflow 300 - 100 = 200: maximum 201, handle round(200 x 100 / 300) = 67, steps of 10.
  EXPECT_EQ(pBar->GetMaxValue(), 201);
  EXPECT_EQ(pBar->GetBarValueSize(), 67);
  EXPECT_EQ(pBar->GetButtonValueAdd(), 10);
  EXPECT_EQ(pBar->GetBarClickValueAdd(), 67);
  // The bar stands at the right edge over the whole height and does not scroll.
  EXPECT_FLOAT_EQ(pBar->GetLocalPosition().x, 82);
  EXPECT_FLOAT_EQ(pBar->GetSize().y, 100);
  EXPECT_FALSE(pBar->GetAffectedByScroll());

  const float fChildY = mpChild->GetGlobalPosition().y;
  pBar->SetValue(50);
  mpSet->Update(0.01f);
  EXPECT_FLOAT_EQ(mpChild->GetGlobalPosition().y, fChildY - 50);
  EXPECT_FLOAT_EQ(pBar->GetGlobalPosition().y, 100);
}

TEST_F(WidgetFrameTest, ShrinkingContentPullsTheScrollBackToTheNewOverflow) {
  cWidgetSlider* pBar = mpFrame->GetVScrollBar();
  pBar->SetValue(150);
  mpSet->Update(0.01f);
  mpChild->SetSize(cVector2f(100, 200));
  mpSet->Update(0.01f);
  EXPECT_EQ(pBar->GetValue(), 100);
  EXPECT_FLOAT_EQ(mpFrame->GetScrollAmount().y, 100);

  // Content that fits hides the bar and scrolls back to the top.
  mpChild->SetSize(cVector2f(50, 50));
  mpSet->Update(0.01f);
  EXPECT_FALSE(pBar->IsVisible());
  EXPECT_EQ(pBar->GetValue(), 0);
  EXPECT_FLOAT_EQ(mpFrame->GetScrollAmount().y, 0);
}

TEST_F(WidgetFrameTest, WheelScrollsThreeButtonStepsButNotWithAModifier) {
  cWidgetSlider* pBar = mpFrame->GetVScrollBar();
  // Over the child, which leaves the wheel to the frame.
  test::MoveMouse(mpSet.get(), cVector2f(120, 150));
  struct tCase {
    int mlButton, mlModifier, mlExpected;
  };
  const tCase cases[] = {
      {eGuiMouseButton_WheelDown, 0, 30},
      {eGuiMouseButton_WheelDown, 0, 60},
      {eGuiMouseButton_WheelDown, eKeyModifier_Ctrl, 60},
      {eGuiMouseButton_WheelUp, eKeyModifier_Shift, 60},
      {eGuiMouseButton_WheelUp, 0, 30},
  };
  for (const tCase& c : cases) {
    test::MouseDown(mpSet.get(), c.mlButton, c.mlModifier);
    test::MouseUp(mpSet.get(), c.mlButton);
    EXPECT_EQ(pBar->GetValue(), c.mlExpected) << c.mlButton << " " << c.mlModifier;
  }
  // Left and right clicks stop at the frame.
  EXPECT_TRUE(test::MouseDown(mpSet.get(), eGuiMouseButton_Right));
}

TEST_F(WidgetFrameTest, ScrollToPositionTakesAFractionOfEachBar) {
  mpFrame->ScrollToPosition(cVector2f(0, 0.5f));
  EXPECT_EQ(mpFrame->GetVScrollBar()->GetValue(), 101);
  mpFrame->ScrollToPosition(cVector2f(0, 1));
  EXPECT_EQ(mpFrame->GetVScrollBar()->GetValue(), 201);
}

TEST_F(WidgetFrameTest, BothBarsMakeRoomForEachOther) {
  cWidgetFrame* pFrame =
      mpSet->CreateWidgetFrame(cVector3f(300, 100, 0), cVector2f(100, 100), true, nullptr, true, true);
  cTestWidget::Create(mpSet.get(), cVector3f(0, 0, 0), cVector2f(250, 300), pFrame);
  mpSet->Update(0.01f);
  ASSERT_TRUE(pFrame->GetHScrollBar()->IsVisible());
  ASSERT_TRUE(pFrame->GetVScrollBar()->IsVisible());
  // Each overflow grows by the other bar's thickness.
  EXPECT_EQ(pFrame->GetHScrollBar()->GetMaxValue(), 250 - 100 + 18 + 1);
  EXPECT_EQ(pFrame->GetVScrollBar()->GetMaxValue(), 300 - 100 + 18 + 1);
  mpSet->DestroyWidget(pFrame, true);
  // Left: the first frame with its child, its bar and the bar's two arrow buttons.
  EXPECT_EQ(mpSet->GetWidgetList().size(), 5u);
}

TEST(WidgetDummyTest, EnclosesItsChildrenWithoutMovingThem) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetDummy* pDummy = pSet->CreateWidgetDummy(cVector3f(10, 10, 0));
  cTestWidget* pA = cTestWidget::Create(pSet.get(), cVector3f(5, 5, 0), cVector2f(10, 10), pDummy);
  cTestWidget::Create(pSet.get(), cVector3f(20, 30, 0), cVector2f(10, 20), pDummy);
  EXPECT_FLOAT_EQ(pDummy->GetSize().x, 25);
  EXPECT_FLOAT_EQ(pDummy->GetSize().y, 45);
  pDummy->SetEncloseChildren(false, true);
  pA->SetPosition(cVector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(pDummy->GetSize().x, 25);
  EXPECT_FLOAT_EQ(pDummy->GetSize().y, 50);
  EXPECT_FLOAT_EQ(pDummy->GetLocalPosition().x, 10);
}

TEST(WidgetImageTest, LeavesTheWheelToItsParentAndTakesClicks) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(100, 100), false, nullptr, false, true);
  pSet->CreateWidgetImage("", cVector3f(0, 0, 1), cVector2f(100, 400), eGuiMaterial_Alpha, false, pFrame);
  pSet->Update(0.01f);
  test::MoveMouse(pSet.get(), cVector2f(50, 50));
  test::MouseDown(pSet.get(), eGuiMouseButton_WheelDown);
  EXPECT_EQ(pFrame->GetVScrollBar()->GetValue(), 30);
  EXPECT_TRUE(test::MouseDown(pSet.get(), eGuiMouseButton_Middle));
}

}  // namespace
}  // namespace vyke
