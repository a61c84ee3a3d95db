// Frames: the scroll bars follow the content, scroll the children, and take the mouse wheel.

#include "engine/gui/WidgetFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetSlider.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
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

// A frame deleted on its own takes its bars and their arrow buttons with it; the set is left as
// it was before the frame came.
TEST_F(WidgetFrameTest, AFrameDeletedAloneTakesItsBarsWithIt) {
  const size_t lBefore = mpSet->GetWidgetList().size();
  cWidgetFrame* pFrame =
      mpSet->CreateWidgetFrame(cVector3f(300, 100, 0), cVector2f(100, 100), true, nullptr, true, true);
  ASSERT_NE(pFrame->GetHScrollBar(), nullptr);
  ASSERT_NE(pFrame->GetVScrollBar(), nullptr);
  // The frame, two bars and two arrow buttons on each.
  EXPECT_EQ(mpSet->GetWidgetList().size(), lBefore + 7);
  mpSet->DestroyWidget(pFrame);
  EXPECT_EQ(mpSet->GetWidgetList().size(), lBefore);
  mpSet->Update(0.01f);
}

// The horizontal bar follows a wide child as the vertical one follows a tall one: a child of
// 300 x 50 in a 100 x 100 frame with only a horizontal bar overflows by 200 (maximum 201, handle
// round(200 x 100 / 300) = 67, steps of 10), scrolls the child left, is pulled back to a smaller
// overflow and goes to 0, hidden and disabled, when the child fits. Without a vertical bar the
// wheel is not the frame's.
TEST(WidgetFrameHorizontalTest, AWideChildShowsAHorizontalBarThatScrollsAndIsPulledBack) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(100, 100, 0), cVector2f(100, 100), false, nullptr, true, false);
  cTestWidget* pChild = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(300, 50), pFrame);
  pSet->Update(0.01f);
  cWidgetSlider* pBar = pFrame->GetHScrollBar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pFrame->GetVScrollBar(), nullptr);
  EXPECT_TRUE(pBar->IsVisible());
  EXPECT_TRUE(pBar->IsEnabled());
  EXPECT_EQ(pBar->GetMaxValue(), 201);
  EXPECT_EQ(pBar->GetBarValueSize(), 67);
  EXPECT_EQ(pBar->GetButtonValueAdd(), 10);
  EXPECT_EQ(pBar->GetBarClickValueAdd(), 67);
  EXPECT_FALSE(pBar->GetAffectedByScroll());
  EXPECT_FLOAT_EQ(pBar->GetLocalPosition().x, 0);
  EXPECT_FLOAT_EQ(pBar->GetLocalPosition().y, 82);
  EXPECT_FLOAT_EQ(pBar->GetLocalPosition().z, 0.7f);
  EXPECT_FLOAT_EQ(pBar->GetSize().x, 100);
  EXPECT_FLOAT_EQ(pBar->GetSize().y, 18);
  EXPECT_FLOAT_EQ(pFrame->GetContentExtent().x, 300);
  EXPECT_FLOAT_EQ(pFrame->GetContentExtent().y, 50);

  pBar->SetValue(150);
  pSet->Update(0.01f);
  EXPECT_FLOAT_EQ(pChild->GetGlobalPosition().x, 100 - 150);
  EXPECT_FLOAT_EQ(pBar->GetGlobalPosition().x, 100);
  EXPECT_FALSE(pFrame->ProcessMessage(eGuiMessage_MouseDown, cGuiMessageData(eGuiMouseButton_WheelDown)));
  EXPECT_EQ(pBar->GetValue(), 150);

  pChild->SetSize(cVector2f(200, 50));
  pSet->Update(0.01f);
  EXPECT_EQ(pBar->GetValue(), 100);
  EXPECT_FLOAT_EQ(pFrame->GetScrollAmount().x, 100);
  pChild->SetSize(cVector2f(50, 50));
  pSet->Update(0.01f);
  EXPECT_EQ(pBar->GetValue(), 0);
  EXPECT_FALSE(pBar->IsVisible());
  EXPECT_FALSE(pBar->IsEnabled());
  EXPECT_FLOAT_EQ(pFrame->GetScrollAmount().x, 0);
}

// With both bars shown, a new size leaves each bar short of the other: a 120 x 100 frame gives
// the horizontal bar 102 x 18 at (0, 82) and the vertical one 18 x 82 at (102, 0), both at z 0.7.
// A hidden child counts in neither the overflow nor the extent.
TEST(WidgetFrameHorizontalTest, ShownBarsLeaveRoomForEachOtherAndHiddenChildrenDoNotCount) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(100, 100), false, nullptr, true, true);
  cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(250, 300), pFrame);
  cTestWidget* pHidden = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(900, 900), pFrame);
  pHidden->SetVisible(false);
  pSet->Update(0.01f);
  EXPECT_FLOAT_EQ(pFrame->GetContentExtent().x, 250);
  EXPECT_FLOAT_EQ(pFrame->GetContentExtent().y, 300);
  EXPECT_EQ(pFrame->GetHScrollBar()->GetMaxValue(), 250 - 100 + 18 + 1);
  pFrame->SetSize(cVector2f(120, 100));
  const struct {
    cWidgetSlider* mpBar;
    cVector2f mvSize;
    cVector3f mvPos;
  } vBars[] = {{pFrame->GetHScrollBar(), cVector2f(102, 18), cVector3f(0, 82, 0.7f)},
               {pFrame->GetVScrollBar(), cVector2f(18, 82), cVector3f(102, 0, 0.7f)}};
  for (const auto& c : vBars) {
    SCOPED_TRACE(c.mvPos.x);
    EXPECT_EQ(c.mpBar->GetSize(), c.mvSize);
    EXPECT_FLOAT_EQ(c.mpBar->GetLocalPosition().x, c.mvPos.x);
    EXPECT_FLOAT_EQ(c.mpBar->GetLocalPosition().y, c.mvPos.y);
    EXPECT_FLOAT_EQ(c.mpBar->GetLocalPosition().z, c.mvPos.z);
  }
}

// A hidden frame leaves its bars as they are; shown, it lays them out at its next update.
TEST(WidgetFrameHorizontalTest, AHiddenFrameLaysOutItsBarsOnlyOnceShown) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(100, 100), false, nullptr, false, true);
  pFrame->SetVisible(false);
  cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(100, 300), pFrame);
  pSet->Update(0.01f);
  EXPECT_FALSE(pFrame->GetVScrollBar()->IsVisible());
  EXPECT_EQ(pFrame->GetVScrollBar()->GetMaxValue(), 0);
  pFrame->SetVisible(true);
  pSet->Update(0.01f);
  EXPECT_TRUE(pFrame->GetVScrollBar()->IsVisible());
  EXPECT_EQ(pFrame->GetVScrollBar()->GetMaxValue(), 201);
}

// Each basic widget names its class and type, and starts from its defaults.
TEST(BasicWidgetsTest, EachNamesItsClassAndTypeAndStartsFromItsDefaults) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetButton* pButton = pSet->CreateWidgetButton();
  cWidgetImage* pImage = pSet->CreateWidgetImage();
  cWidgetDummy* pDummy = pSet->CreateWidgetDummy();
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(10, 10), false);
  cWidgetLabel* pLabel = pSet->CreateWidgetLabel();
  const struct {
    iWidget* mpWidget;
    const char* msClass;
    eWidgetType mType;
  } vCases[] = {
      {pButton, "cWidgetButton", eWidgetType_Button}, {pImage, "cWidgetImage", eWidgetType_Image},
      {pDummy, "cWidgetDummy", eWidgetType_Window},   {pFrame, "cWidgetFrame", eWidgetType_Frame},
      {pLabel, "cWidgetLabel", eWidgetType_Label},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msClass);
    EXPECT_EQ(c.mpWidget->GetScriptableClassName(), c.msClass);
    EXPECT_EQ(c.mpWidget->GetType(), c.mType);
  }
  EXPECT_FALSE(pButton->IsPressed());
  EXPECT_FALSE(pButton->IsToggleable());
  EXPECT_FALSE(pButton->GetRepeatActive());
  EXPECT_FLOAT_EQ(pButton->GetRepeatPeriod(), 1);
  EXPECT_EQ(pButton->GetImage(), nullptr);
  EXPECT_EQ(pImage->GetImage(), nullptr);
  EXPECT_TRUE(pDummy->GetEncloseChildrenHorizontal());
  EXPECT_TRUE(pDummy->GetEncloseChildrenVertical());
  EXPECT_FALSE(pFrame->GetDrawFrame());
  EXPECT_FALSE(pFrame->GetDrawBackground());
  EXPECT_FLOAT_EQ(pFrame->GetBackgroundZ(), -0.5f);
  EXPECT_EQ(pFrame->GetBackGroundColor(), cColor(1, 1, 1, 1));
  EXPECT_TRUE(pFrame->GetClipActive());
  EXPECT_TRUE(pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(10, 10), true)->GetDrawFrame());
  EXPECT_EQ(pLabel->GetTextAlign(), eFontAlign_Left);
  EXPECT_FALSE(pLabel->GetWordWrap());
  EXPECT_FLOAT_EQ(pLabel->GetTextHeight(), 0);
  EXPECT_FLOAT_EQ(pLabel->GetScrollOffset(), 0);
  EXPECT_FLOAT_EQ(pLabel->GetScrollSpeedMul(), 1);
  EXPECT_FLOAT_EQ(pLabel->GetScrollWaitTime(), 1);
  EXPECT_FALSE(pLabel->GetDrawBackGround());
  EXPECT_EQ(pLabel->GetBackGroundColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pLabel->GetMaxTextLength(), -1);
  EXPECT_FALSE(pLabel->GetAutogenerateSize());
}

// A dummy told to enclose neither way keeps its size; turned back on it encloses at once,
// hidden children included, and it never moves itself.
TEST(WidgetDummyTest, EnclosesAtOnceWhenTurnedOnAndCountsHiddenChildren) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cWidgetDummy* pDummy = pSet->CreateWidgetDummy(cVector3f(10, 10, 0));
  pDummy->SetEncloseChildren(false, false);
  pDummy->SetSize(cVector2f(5, 5));
  cTestWidget::Create(pSet.get(), cVector3f(10, 20, 0), cVector2f(10, 10), pDummy);
  cTestWidget* pHidden = cTestWidget::Create(pSet.get(), cVector3f(40, 0, 0), cVector2f(20, 5), pDummy);
  pHidden->SetVisible(false);
  EXPECT_EQ(pDummy->GetSize(), cVector2f(5, 5));
  pDummy->SetEncloseChildren(true, false);
  // From x 10 to 60 wide, the height left as it was.
  EXPECT_EQ(pDummy->GetSize(), cVector2f(50, 5));
  EXPECT_FLOAT_EQ(pDummy->GetLocalPosition().x, 10);
  EXPECT_FLOAT_EQ(pDummy->GetLocalPosition().y, 10);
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


// A 100 x 100 frame at (50, 40) with a vertical bar over a green child of 100 x 300 that carries a
// red 10 x 10 marker at (10, 60).
class WidgetFrameScreenshotTest : public test::cWidgetScreenshotTest {
 protected:
  void SetUp() override {
    cWidgetScreenshotTest::SetUp();
    if (HasFatalFailure()) return;
    mpFrame = mpSet->CreateWidgetFrame(cVector3f(50, 40, 1), cVector2f(100, 100), false, nullptr, false, true);
    cWidgetImage* pChild = mpSet->CreateWidgetImage("", cVector3f(0, 0, 0), cVector2f(100, 300), eGuiMaterial_Alpha,
                                                    false, mpFrame);
    pChild->SetImage(mpGui->CreateGfxFilledRect(cColor(0, 1, 0, 1), eGuiMaterial_Alpha));
    cWidgetImage* pMarker = mpSet->CreateWidgetImage("", cVector3f(10, 60, 0.5f), cVector2f(10, 10),
                                                     eGuiMaterial_Alpha, false, mpFrame);
    pMarker->SetImage(mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Alpha));
    Shot();
  }

  // The handle's rows in the bar's middle column: what is neither track nor black between the
  // arrow buttons. A filled rectangle has no image size, so of the handle's frame the test skin
  // shows the background, inset by the corners' active sizes.
  std::pair<int, int> HandleRows(float afButtonSize) const {
    const cColor track = SkinColor(eGuiSkinGfx_SliderVertBackground);
    const int lX = 50 + 82 + 9;
    int lFirst = -1, lEnd = -1;
    for (int y = 40 + static_cast<int>(std::ceil(afButtonSize)); y < 140 - static_cast<int>(std::ceil(afButtonSize));
         ++y) {
      if (PixelIs(lX, y, track) || PixelIs(lX, y, cColor(0, 0, 0, 1))) continue;
      if (lFirst < 0) lFirst = y;
      lEnd = y + 1;
    }
    return {lFirst, lEnd};
  }

  cWidgetFrame* mpFrame = nullptr;
};

TEST_F(WidgetFrameScreenshotTest, BarShowsTheHandleOfItsShareAndScrollingMovesTheChildUp) {
  const cColor red(1, 0, 0, 1), green(0, 1, 0, 1), black(0, 0, 0, 1);
  cWidgetSlider* pBar = mpFrame->GetVScrollBar();
  ASSERT_EQ(pBar->GetMaxValue(), 201);
  ASSERT_EQ(pBar->GetBarValueSize(), 67);

  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize).x;
  const float fTrack = 100 - 2 * fButton;
  const float fMinHandle =
      ActiveSize(eGuiSkinGfx_SliderHandleCornerLD).y + ActiveSize(eGuiSkinGfx_SliderHandleCornerLU).y + 2;
  const float fHandle = std::max(67.0f / 202.0f * fTrack, fMinHandle);
  const float fPerValue = (fTrack - fHandle) / 201.0f;
  const float fInsetTop = ActiveSize(eGuiSkinGfx_SliderHandleCornerLU).y;
  const float fInsets = fInsetTop + ActiveSize(eGuiSkinGfx_SliderHandleCornerRD).y;

  // At 0: the marker at (60..70, 100..110), the child from the frame's top, the handle at the top.
  EXPECT_TRUE(PixelIs(65, 105, red));
  EXPECT_TRUE(PixelIs(100, 41, green));
  EXPECT_TRUE(PixelIs(100, 139, green));
  EXPECT_TRUE(PixelIs(100, 38, black));
  std::pair<int, int> rows = HandleRows(fButton);
  EXPECT_NEAR(rows.first, 40 + fButton + fInsetTop, 1.01f);
  EXPECT_NEAR(rows.second - rows.first, fHandle - fInsets, 1.01f);

  // At 50 everything scrolled is drawn 50 higher and cut at the frame; the bar stays.
  pBar->SetValue(50);
  Shot();
  EXPECT_TRUE(PixelIs(65, 55, red));
  EXPECT_TRUE(PixelIs(65, 105, green));
  EXPECT_TRUE(PixelIs(100, 38, black));
  EXPECT_TRUE(PixelIs(100, 141, black));
  rows = HandleRows(fButton);
  EXPECT_NEAR(rows.first, 40 + fButton + 50 * fPerValue + fInsetTop, 1.01f);
  EXPECT_NEAR(rows.second - rows.first, fHandle - fInsets, 1.01f);
  EXPECT_FALSE(PixelIs(145, 90, green));
}

TEST_F(WidgetFrameScreenshotTest, WheelScrollsTheContentThirtyUpButNotWithCtrl) {
  const cColor red(1, 0, 0, 1);
  mpGui->ForwardMouseMove(cVector2l(100, 90), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_WheelDown, eKeyModifier_Ctrl);
  mpGui->ForwardMouseUp(eGuiMouseButton_WheelDown, eKeyModifier_Ctrl);
  Shot();
  EXPECT_TRUE(PixelIs(65, 105, red));
  mpGui->ForwardMouseDown(eGuiMouseButton_WheelDown);
  mpGui->ForwardMouseUp(eGuiMouseButton_WheelDown);
  Shot();
  // Three steps of round(100 x 0.1) = 30 units: the marker now at y 70..80.
  EXPECT_FALSE(PixelIs(65, 105, red));
  EXPECT_TRUE(PixelIs(65, 75, red));
  EXPECT_FALSE(PixelIs(65, 68, red));
  EXPECT_FALSE(PixelIs(65, 82, red));
}

class WidgetFrameLookTest : public test::cWidgetScreenshotTest {};

// An image widget draws its gfx over exactly its own rectangle, tinted by its colour multiplier:
// a white image in a 40 x 30 widget at (20, 20) with the multiplier (0.5, 1, 0.25) fills
// (20, 20)-(60, 50) in that colour.
TEST_F(WidgetFrameLookTest, AnImageFillsItsRectangleTintedByTheColourMultiplier) {
  cWidgetImage* pImage = mpSet->CreateWidgetImage("", cVector3f(20, 20, 0), cVector2f(40, 30));
  pImage->SetImage(mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha));
  pImage->SetColorMul(cColor(0.5f, 1, 0.25f, 1));
  Shot();
  const cColor tinted(0.5f, 1, 0.25f, 1);
  for (auto [x, y] : {std::pair{20, 20}, std::pair{59, 49}, std::pair{40, 35}})
    EXPECT_TRUE(PixelIs(x, y, tinted)) << x << ", " << y;
  for (auto [x, y] : {std::pair{19, 35}, std::pair{60, 35}, std::pair{40, 19}, std::pair{40, 50}})
    EXPECT_TRUE(PixelIs(x, y, cColor(0, 0, 0, 1))) << x << ", " << y;
}

// A frame of 100 x 50 at (150, 150): without its background the inside stays black; with it, the
// background in the chosen colour fills exactly the rectangle. (The test skin's borders are filled
// rectangles without an image size, so they take no room.)
TEST_F(WidgetFrameLookTest, TheBackgroundFillsTheRectangleInItsColour) {
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(cVector3f(150, 150, 0), cVector2f(100, 50), true);
  const cColor black(0, 0, 0, 1);
  Shot();
  EXPECT_TRUE(PixelIs(151, 151, black));
  EXPECT_TRUE(PixelIs(248, 198, black));

  pFrame->SetDrawBackground(true);
  const cColor tint(0.5f, 1, 1, 1);
  pFrame->SetBackGroundColor(tint);
  Shot();
  const cColor back = SkinColor(eGuiSkinGfx_FrameBackground);
  const cColor tinted(back.r * tint.r, back.g * tint.g, back.b * tint.b, 1);
  for (auto [x, y] : {std::pair{150, 150}, std::pair{249, 199}, std::pair{200, 175}})
    EXPECT_TRUE(PixelIs(x, y, tinted)) << x << ", " << y;
  for (auto [x, y] : {std::pair{149, 175}, std::pair{250, 175}, std::pair{200, 149}, std::pair{200, 200}})
    EXPECT_TRUE(PixelIs(x, y, black)) << x << ", " << y;
}

// An image widget only shows the gfx it is given: deleting the widget leaves the gfx to its
// owner, still live.
TEST_F(WidgetFrameLookTest, AnImageWidgetDeletedLeavesItsGfxLive) {
  cGuiGfxElement* pGfx = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha);
  cWidgetImage* pImage = mpSet->CreateWidgetImage("", cVector3f(20, 20, 0), cVector2f(40, 30));
  pImage->SetImage(pGfx);
  EXPECT_EQ(pImage->GetImage(), pGfx);
  mpSet->DestroyWidget(pImage);
  Shot();
  EXPECT_TRUE(mpGui->IsGfxLive(pGfx));
  EXPECT_FALSE(mpGui->IsGfxPending(pGfx));
}

// The background stands at the frame's z plus the background z: at the default -0.5 a child at
// the frame's own depth is drawn over it; raised to 0.5 the background covers the child.
TEST_F(WidgetFrameLookTest, TheBackgroundZPutsTheBackgroundBehindOrInFrontOfTheChildren) {
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(cVector3f(150, 150, 0), cVector2f(100, 50), false);
  pFrame->SetDrawBackground(true);
  cWidgetImage* pChild =
      mpSet->CreateWidgetImage("", cVector3f(10, 10, 0), cVector2f(20, 20), eGuiMaterial_Alpha, false, pFrame);
  pChild->SetImage(mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Alpha));
  const cColor red(1, 0, 0, 1);
  const cColor back = SkinColor(eGuiSkinGfx_FrameBackground);
  Shot();
  EXPECT_TRUE(PixelIs(170, 170, red));
  EXPECT_TRUE(PixelIs(200, 190, back));
  pFrame->SetBackgroundZ(0.5f);
  EXPECT_FLOAT_EQ(pFrame->GetBackgroundZ(), 0.5f);
  Shot();
  EXPECT_TRUE(PixelIs(170, 170, back));
  EXPECT_TRUE(PixelIs(200, 190, back));
}

// With frame elements that have an image size (each 2 x 2) the drawn frame stands around the
// frame's rectangle: from the position less the left-up corner's size, grown by both corners'
// sizes. A frame of 100 x 50 at (150, 150) is thus framed over (148, 148)-(252, 202), its inside
// left black as it draws no background; without draw frame nothing is drawn.
TEST_F(WidgetFrameLookTest, TheFrameIsDrawnAroundTheRectangleByTheCornersSizes) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"FrameBorderRight", "FrameBorderLeft", "FrameBorderUp", "FrameBorderDown", "FrameCornerLU", "FrameCornerRU",
       "FrameCornerRD", "FrameCornerLD"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(cVector3f(150, 150, 0), cVector2f(100, 50), true);
  ASSERT_TRUE(pFrame->GetDrawFrame());
  Shot();
  const cColor black(0, 0, 0, 1);
  EXPECT_EQ(ColumnRun(200, 0, kH, SkinColor(eGuiSkinGfx_FrameBorderUp)), (std::pair<int, int>{148, 150}));
  EXPECT_EQ(ColumnRun(200, 0, kH, SkinColor(eGuiSkinGfx_FrameBorderDown)), (std::pair<int, int>{200, 202}));
  EXPECT_EQ(RowRun(175, 0, kW, SkinColor(eGuiSkinGfx_FrameBorderLeft)), (std::pair<int, int>{148, 150}));
  EXPECT_EQ(RowRun(175, 0, kW, SkinColor(eGuiSkinGfx_FrameBorderRight)), (std::pair<int, int>{250, 252}));
  EXPECT_TRUE(PixelIs(148, 148, SkinColor(eGuiSkinGfx_FrameCornerLU)));
  EXPECT_TRUE(PixelIs(251, 201, SkinColor(eGuiSkinGfx_FrameCornerRD)));
  for (auto [x, y] : {std::pair{150, 150}, std::pair{200, 175}, std::pair{249, 199}})
    EXPECT_TRUE(PixelIs(x, y, black)) << x << ", " << y;

  pFrame->SetDrawFrame(false);
  Shot();
  for (auto [x, y] : {std::pair{149, 175}, std::pair{200, 149}, std::pair{251, 175}, std::pair{200, 201}})
    EXPECT_TRUE(PixelIs(x, y, black)) << x << ", " << y;
  mpSet->DestroyWidget(pFrame);
  mpSet->SetSkin(mpSkin);
}

}  // namespace
}  // namespace vyke
