// Buttons: presses on release inside, cancelling by dragging off, toggling, auto-repeat, and the
// image drawn in the middle, faint while disabled.

#include "engine/gui/WidgetButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Texture.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;

class WidgetButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpSet.reset(test::NewTestSet());
    mpButton = mpSet->CreateWidgetButton(cVector3f(10, 10, 0), cVector2f(80, 30), u"Go");
    mPresses.Watch(mpButton, eGuiMessage_ButtonPressed);
    test::MoveMouse(mpSet.get(), cVector2f(20, 20));
  }

  std::unique_ptr<cGuiSet> mpSet;
  cWidgetButton* mpButton = nullptr;
  cMessageCounter mPresses;
};

TEST_F(WidgetButtonTest, PlainButtonPressesOnReleaseInsideOnly) {
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_TRUE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 0);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(mPresses.mlCount, 1);
  EXPECT_FALSE(mpButton->IsPressed());

  // Pressed, dragged off and released: nothing.
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MoveMouse(mpSet.get(), cVector2f(300, 300));
  EXPECT_FALSE(mpButton->IsPressed());
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(mPresses.mlCount, 1);

  // Other buttons are not the button's.
  test::MoveMouse(mpSet.get(), cVector2f(20, 20));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Right);
  EXPECT_FALSE(mpButton->IsPressed());
}

TEST_F(WidgetButtonTest, ToggleButtonSendsOnMouseDownAndFlips) {
  mpButton->SetToggleable(true);
  for (bool bExpected : {true, false, true}) {
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
    EXPECT_EQ(mpButton->IsPressed(), bExpected);
    test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
    EXPECT_EQ(mpButton->IsPressed(), bExpected);
  }
  EXPECT_EQ(mPresses.mlCount, 3);
  mpButton->SetPressed(false, false);
  EXPECT_FALSE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 3);
  mpButton->SetPressed(true);
  EXPECT_EQ(mPresses.mlCount, 4);
}

TEST_F(WidgetButtonTest, SetPressedOnAPlainButtonChangesNothing) {
  mpButton->SetPressed(true);
  EXPECT_FALSE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 0);
}

// Period 0.25 s stepped in 0.05 s: a repeat fires when the timer passes the period.
TEST_F(WidgetButtonTest, RepeatButtonHeldSendsOnePressPerPeriodAndNothingOnRelease) {
  struct tCase {
    int mlSteps;  // of 0.05 s
    int mlWhileHeld;
    int mlAfterRelease;
  };
  // 2.5 periods: two repeats, none on release; half a period: none held, one on release.
  const tCase cases[] = {{13, 2, 2}, {3, 0, 1}};
  for (const tCase& c : cases) {
    mPresses.mlCount = 0;
    mpButton->SetRepeatActive(true);
    mpButton->SetRepeatFreq(4);
    EXPECT_FLOAT_EQ(mpButton->GetRepeatPeriod(), 0.25f);
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
    for (int i = 0; i < c.mlSteps; ++i) mpSet->Update(0.05f);
    EXPECT_EQ(mPresses.mlCount, c.mlWhileHeld) << c.mlSteps;
    test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
    EXPECT_EQ(mPresses.mlCount, c.mlAfterRelease) << c.mlSteps;
    // Nothing more once released.
    for (int i = 0; i < 10; ++i) mpSet->Update(0.05f);
    EXPECT_EQ(mPresses.mlCount, c.mlAfterRelease) << c.mlSteps;
  }
}

TEST_F(WidgetButtonTest, DisabledButtonIgnoresTheMouse) {
  mpButton->SetEnabled(false);
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_FALSE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 0);
}


TEST_F(WidgetButtonTest, FirstUIButtonReleasedOnTheFocusedButtonPressesIt) {
  mpSet->SetFocusedWidget(mpButton);
  mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(2));
  EXPECT_EQ(mPresses.mlCount, 0);
  // A release without a press before it does not report: only a pressed button does.
  mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1));
  EXPECT_EQ(mPresses.mlCount, 0);
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MoveMouse(mpSet.get(), cVector2f(20, 21));
  EXPECT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  EXPECT_EQ(mPresses.mlCount, 1);
  EXPECT_FALSE(mpButton->IsPressed());
}

// A pad alone presses the focused button: its button 1 goes down as the left mouse button, and the
// release reports the press wherever the mouse is; another pad button or an unfocused button no.
TEST_F(WidgetButtonTest, APadsButtonOnePressAndReleasePressesTheFocusedButton) {
  EXPECT_FALSE(mpButton->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
  EXPECT_FALSE(mpButton->IsPressed());
  mpSet->SetFocusedWidget(mpButton);
  EXPECT_FALSE(mpButton->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(2)));
  EXPECT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
  EXPECT_TRUE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 0);
  EXPECT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  EXPECT_EQ(mPresses.mlCount, 1);
  EXPECT_FALSE(mpButton->IsPressed());
}

// A press carries the data of the event that made it: a toggle button and a repeat the mouse-down
// data (held with Shift here), a plain button's release the mouse-up data (no modifier).
TEST_F(WidgetButtonTest, PressesCarryTheMouseDownDataOrTheReleasesData) {
  const struct {
    const char* msName;
    bool mbToggle, mbRepeat;
    int mlUpdates;  // of 0.3 s, period 0.25 s
    int mlModifier;
  } vCases[] = {
      {"toggle", true, false, 0, eKeyModifier_Shift},
      {"repeat", false, true, 1, eKeyModifier_Shift},
      {"release", false, false, 0, 0},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpButton->SetToggleable(c.mbToggle);
    mpButton->SetRepeatActive(c.mbRepeat);
    mpButton->SetRepeatFreq(4);
    mPresses.mlCount = 0;
    mPresses.mLastData = cGuiMessageData();
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left, eKeyModifier_Shift);
    for (int i = 0; i < c.mlUpdates; ++i) mpSet->Update(0.3f);
    test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
    ASSERT_EQ(mPresses.mlCount, 1);
    EXPECT_EQ(mPresses.mLastData.mKeyPress.GetModifier(), c.mlModifier);
    EXPECT_EQ(mPresses.mLastData.mlVal, eGuiMouseButton_Left);
    if (c.mbToggle) mpButton->SetPressed(false, false);
  }
}

// Losing the focus cancels a plain button's press as leaving it does, so its release reports
// nothing; a toggle button stays pressed when the mouse leaves it or it loses the focus.
TEST_F(WidgetButtonTest, LosingTheFocusCancelsAPlainPressButNotAToggledOne) {
  cWidgetButton* pOther = mpSet->CreateWidgetButton(cVector3f(200, 10, 0), cVector2f(80, 30), u"Other");
  mpSet->SetFocusedWidget(mpButton);
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(mpButton->IsPressed());
  mpSet->SetFocusedWidget(pOther);
  EXPECT_FALSE(mpButton->IsPressed());
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(mPresses.mlCount, 0);

  mpButton->SetToggleable(true);
  mpSet->SetFocusedWidget(mpButton);
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(mpButton->IsPressed());
  test::MoveMouse(mpSet.get(), cVector2f(300, 300));
  mpSet->SetFocusedWidget(pOther);
  EXPECT_TRUE(mpButton->IsPressed());
  EXPECT_EQ(mPresses.mlCount, 1);
}

// A pad's release on the focused button counts the mouse as over it, wherever the mouse is; an
// unfocused button takes no pad release.
TEST_F(WidgetButtonTest, APadReleaseCountsTheMouseAsOverTheButton) {
  test::MoveMouse(mpSet.get(), cVector2f(300, 300));
  mpSet->SetFocusedWidget(mpButton);
  ASSERT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
  mpSet->SetFocusedWidget(nullptr);
  EXPECT_FALSE(mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  EXPECT_EQ(mPresses.mlCount, 0);
  mpSet->SetFocusedWidget(mpButton);
  ASSERT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
  EXPECT_TRUE(mpButton->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  EXPECT_EQ(mPresses.mlCount, 1);
}

class WidgetButtonScreenshotTest : public test::cWidgetScreenshotTest {};

// A button given its image to destroy (the default) has the GUI destroy it when the button goes;
// one told not to leaves it, and an owned image replaced by another is not destroyed.
TEST_F(WidgetButtonScreenshotTest, AButtonDestroysTheImageItOwnsThroughTheGui) {
  cGuiGfxElement* pOwned = mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Alpha);
  cGuiGfxElement* pKept = mpGui->CreateGfxFilledRect(cColor(0, 1, 0, 1), eGuiMaterial_Alpha);
  cGuiGfxElement* pReplaced = mpGui->CreateGfxFilledRect(cColor(0, 0, 1, 1), eGuiMaterial_Alpha);
  cWidgetButton* pOwner = mpSet->CreateWidgetButton(cVector3f(10, 10, 0), cVector2f(80, 30), u"");
  cWidgetButton* pLender = mpSet->CreateWidgetButton(cVector3f(10, 50, 0), cVector2f(80, 30), u"");
  pOwner->SetImage(pReplaced);
  pOwner->SetImage(pOwned);
  EXPECT_EQ(pOwner->GetImage(), pOwned);
  pLender->SetImage(pKept, false);
  mpSet->DestroyWidget(pOwner);
  mpSet->DestroyWidget(pLender);
  EXPECT_TRUE(mpGui->IsGfxPending(pOwned));
  EXPECT_TRUE(mpGui->IsGfxLive(pKept));
  EXPECT_TRUE(mpGui->IsGfxLive(pReplaced));
}


// A button of 80 x 30 at (100, 100): the up background inset by the up corners; while held, the
// down background inset by the down corners; dragged off, up again.
TEST_F(WidgetButtonScreenshotTest, HeldButtonShowsItsDownLookUntilReleasedOrLeft) {
  mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  struct tLook {
    eGuiSkinGfx mBackground, mCornerLU, mCornerRD;
  };
  const tLook up{eGuiSkinGfx_ButtonUpBackground, eGuiSkinGfx_ButtonUpCornerLU, eGuiSkinGfx_ButtonUpCornerRD};
  const tLook down{eGuiSkinGfx_ButtonDownBackground, eGuiSkinGfx_ButtonDownCornerLU, eGuiSkinGfx_ButtonDownCornerRD};
  auto Check = [&](const tLook& aLook, const char* asWhen) {
    Shot();
    std::pair<int, int> row = RowRun(115, 0, kW, SkinColor(aLook.mBackground));
    EXPECT_NEAR(row.first, 100 + ActiveSize(aLook.mCornerLU).x, 1.01f) << asWhen;
    EXPECT_NEAR(row.second, 180 - ActiveSize(aLook.mCornerRD).x, 1.01f) << asWhen;
  };
  Check(up, "at rest");
  mpGui->ForwardMouseMove(cVector2l(140, 115), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  Check(down, "held");
  mpGui->ForwardMouseMove(cVector2l(250, 200), cVector2l(1, 1));
  Check(up, "dragged off");
}

// With border and corner elements that have an image size (each 2 x 2) a button of 80 x 30 at
// (100, 100) is framed inside its rectangle: borders 2 wide along each edge, a corner in each of
// its four corners; at rest from the up group, held from the down group, each in its own place.
TEST_F(WidgetButtonScreenshotTest, EachBorderAndCornerOfTheUpAndDownLooksStandsInItsPlace) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"ButtonUpBorderRight", "ButtonUpBorderLeft", "ButtonUpBorderUp", "ButtonUpBorderDown", "ButtonUpCornerLU",
       "ButtonUpCornerRU", "ButtonUpCornerRD", "ButtonUpCornerLD", "ButtonDownBorderRight", "ButtonDownBorderLeft",
       "ButtonDownBorderUp", "ButtonDownBorderDown", "ButtonDownCornerLU", "ButtonDownCornerRU",
       "ButtonDownCornerRD", "ButtonDownCornerLD"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  // Background, borders Right, Left, Up, Down, corners LU, RU, RD, LD, as the skin orders them.
  auto Check = [&](eGuiSkinGfx aBackground, const char* asWhen) {
    SCOPED_TRACE(asWhen);
    const bool bUp = aBackground == eGuiSkinGfx_ButtonUpBackground;
    const eGuiSkinGfx first = bUp ? eGuiSkinGfx_ButtonUpBorderRight : eGuiSkinGfx_ButtonDownBorderRight;
    auto Part = [&](int alIndex) { return SkinColor(static_cast<eGuiSkinGfx>(first + alIndex)); };
    Shot();
    EXPECT_EQ(RowRun(115, 0, kW, Part(0)), (std::pair<int, int>{178, 180}));
    EXPECT_EQ(RowRun(115, 0, kW, Part(1)), (std::pair<int, int>{100, 102}));
    EXPECT_EQ(ColumnRun(140, 0, kH, Part(2)), (std::pair<int, int>{100, 102}));
    EXPECT_EQ(ColumnRun(140, 0, kH, Part(3)), (std::pair<int, int>{128, 130}));
    EXPECT_TRUE(PixelIs(100, 100, Part(4)));
    EXPECT_TRUE(PixelIs(179, 100, Part(5)));
    EXPECT_TRUE(PixelIs(179, 129, Part(6)));
    EXPECT_TRUE(PixelIs(100, 129, Part(7)));
  };
  Check(eGuiSkinGfx_ButtonUpBackground, "at rest");
  mpGui->ForwardMouseMove(cVector2l(140, 115), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  Check(eGuiSkinGfx_ButtonDownBackground, "held");
  mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  Check(eGuiSkinGfx_ButtonUpBackground, "released");
  mpSet->SetSkin(mpSkin);
}

// Through the GUI module's input and the frames of the window: 2.5 periods held, two presses.
TEST_F(WidgetButtonScreenshotTest, RepeatButtonHeldTwoAndAHalfPeriodsSendsTwoPresses) {
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  pButton->SetRepeatActive(true);
  pButton->SetRepeatFreq(4);
  cMessageCounter presses;
  presses.Watch(pButton, eGuiMessage_ButtonPressed);
  mpGui->ForwardMouseMove(cVector2l(140, 115), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  for (int i = 0; i < 25; ++i) Shot(0.025f);  // 0.625 s
  EXPECT_EQ(presses.mlCount, 2);
  EXPECT_TRUE(PixelIs(140, 105, SkinColor(eGuiSkinGfx_ButtonDownBackground)));
  mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  Shot(0.025f);
  EXPECT_EQ(presses.mlCount, 2);
  EXPECT_TRUE(PixelIs(140, 105, SkinColor(eGuiSkinGfx_ButtonUpBackground)));
}

// A button of 80 x 30 at (100, 100) with a red image of 20 x 10: the image sits in the middle,
// at (130, 110)-(150, 120), at its own size; a disabled button draws it at alpha 0.2 over the up
// background.
TEST_F(WidgetButtonScreenshotTest, TheImageSitsInTheMiddleAtItsSizeAndIsFaintWhileDisabled) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("button_image", eTextureType_2D, eTextureUsage_Normal));
  std::vector<unsigned char> vTexels(20 * 10 * 4);
  for (size_t i = 0; i < vTexels.size(); i += 4) {
    vTexels[i] = 255;
    vTexels[i + 3] = 255;
  }
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(20, 10, 1), ePixelFormat_RGBA, vTexels.data()));
  pTexture->SetFilter(eTextureFilter_Nearest);
  cGuiGfxElement* pImage = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false);
  pImage->SetAutoDestroyTexture(false);
  pImage->AddTexture(pTexture.get());
  ASSERT_EQ(pImage->GetImageSize(), cVector2f(20, 10));
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  pButton->SetImage(pImage, false);
  const cColor kBack = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const cColor kRed(1, 0, 0, 1);
  Shot();
  EXPECT_TRUE(PixelIs(131, 111, kRed));
  EXPECT_TRUE(PixelIs(148, 118, kRed));
  for (auto [x, y] : {std::pair{128, 115}, std::pair{152, 115}, std::pair{140, 108}, std::pair{140, 122}})
    EXPECT_TRUE(PixelIs(x, y, kBack)) << x << ", " << y;

  pButton->SetEnabled(false);
  Shot();
  const cColor kFaint(0.2f + 0.8f * kBack.r, 0.8f * kBack.g, 0.8f * kBack.b, 1);
  EXPECT_TRUE(PixelIs(140, 115, kFaint));
  pButton->SetImage(nullptr, false);
  delete pImage;
}

// While held, the button's content moves by the skin's pressed-content offset (1, 1): the red
// image of 20 x 10 in the middle of an 80 x 30 button at (100, 100) goes from (130, 110)-(150, 120)
// to (131, 111)-(151, 121) over the down background, and back on release.
TEST_F(WidgetButtonScreenshotTest, AHeldButtonMovesItsImageByTheSkinsPressedOffset) {
  const cVector3f vOffset = mpSkin->GetAttribute(eGuiSkinAttribute_ButtonPressedContentOffset);
  ASSERT_FLOAT_EQ(vOffset.x, 1);
  ASSERT_FLOAT_EQ(vOffset.y, 1);
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("pressed_image", eTextureType_2D, eTextureUsage_Normal));
  std::vector<unsigned char> vTexels(20 * 10 * 4);
  for (size_t i = 0; i < vTexels.size(); i += 4) {
    vTexels[i] = 255;
    vTexels[i + 3] = 255;
  }
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(20, 10, 1), ePixelFormat_RGBA, vTexels.data()));
  pTexture->SetFilter(eTextureFilter_Nearest);
  cGuiGfxElement* pImage = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false);
  pImage->SetAutoDestroyTexture(false);
  pImage->AddTexture(pTexture.get());
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  pButton->SetImage(pImage, false);
  const cColor kRed(1, 0, 0, 1);
  Shot();
  EXPECT_TRUE(PixelIs(130, 110, kRed));
  EXPECT_FALSE(PixelIs(150, 120, kRed));
  mpGui->ForwardMouseMove(cVector2l(160, 125), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  Shot();
  ASSERT_TRUE(pButton->IsPressed());
  EXPECT_TRUE(PixelIs(150, 120, kRed));
  EXPECT_TRUE(PixelIs(131, 111, kRed));
  EXPECT_TRUE(PixelIs(130, 115, SkinColor(eGuiSkinGfx_ButtonDownBackground)));
  EXPECT_TRUE(PixelIs(140, 110, SkinColor(eGuiSkinGfx_ButtonDownBackground)));
  mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  Shot();
  EXPECT_TRUE(PixelIs(130, 110, kRed));
  EXPECT_FALSE(PixelIs(150, 120, kRed));
  pButton->SetImage(nullptr, false);
  delete pImage;
}

// The caption is centred on the button: on an 80 x 30 button at (100, 100) its ink spans the
// text's width around x 140 and its font height around y 115. Disabled, it is drawn in grey 0.5:
// at the caption's most covered pixel the step from the up background goes towards 0.5 instead
// of the font colour, by the same coverage.
TEST_F(WidgetButtonScreenshotTest, TheCaptionIsCentredAndGreyWhileDisabled) {
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"MMM");
  iFontData* pFont = pButton->GetDefaultFontType();
  ASSERT_NE(pFont, nullptr);
  const cVector2f vFont = pButton->GetDefaultFontSize();
  const float fLength = pFont->GetLength(vFont, u"MMM");
  const cColor back = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const cColor font = pButton->GetDefaultFontColor();
  Shot();
  int lLeft = kW, lRight = -1, lTop = kH, lBottom = -1, lBestX = -1, lBestY = -1;
  float fBest = 0;
  // The red channel's step from the background, as a share of the way to the font colour.
  const float fSpan = font.r - back.r;
  ASSERT_GT(std::fabs(fSpan), 0.3f);
  ASSERT_GT(std::fabs(0.5f - back.r), 0.1f);
  for (int y = 100 + 3; y < 130 - 3; ++y)
    for (int x = 100 + 3; x < 180 - 3; ++x) {
      const float fStep = (Pixel(x, y).r - back.r) / fSpan;
      if (fStep < 0.25f) continue;
      lLeft = std::min(lLeft, x);
      lRight = std::max(lRight, x);
      lTop = std::min(lTop, y);
      lBottom = std::max(lBottom, y);
      if (fStep > fBest) {
        fBest = fStep;
        lBestX = x;
        lBestY = y;
      }
    }
  ASSERT_GE(lRight, 0);
  EXPECT_GE(lLeft, 140 - fLength / 2 - 1);
  EXPECT_LE(lRight, 140 + fLength / 2 + 1);
  EXPECT_LE(lLeft, 140 - fLength / 2 + fLength / 6);
  EXPECT_GE(lRight, 140 + fLength / 2 - fLength / 6);
  EXPECT_GE(lTop, 115 - vFont.y / 2 - 1);
  EXPECT_LE(lBottom, 115 + vFont.y / 2 + 1);

  pButton->SetEnabled(false);
  Shot();
  EXPECT_NEAR(Pixel(lBestX, lBestY).r, back.r + fBest * (0.5f - back.r), 4.0f / 255);
}

class WidgetButtonWindowTest : public test::cControlsWindowTest {};

// The up and down buttons of a number input repeat. A press that fired a repeat or ran part of a
// period and then ended off the button leaves nothing behind: the next click reports on its
// release, and the next hold waits a whole period for its first repeat. Frames of 1/60 s through
// the window; the period is 0.25 s.
TEST_F(WidgetButtonWindowTest, APressEndedOffARepeatButtonLeavesTheNextClickAndHoldWhole) {
  cWidgetButton* pButton = mpSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), u"");
  pButton->SetRepeatActive(true);
  pButton->SetRepeatFreq(4);
  cMessageCounter presses;
  presses.Watch(pButton, eGuiMessage_ButtonPressed);
  auto Hold = [&](int alFrames) {
    for (int i = 0; i < alFrames; ++i) Frame({});
  };
  struct tCase {
    const char* msName;
    int mlHeldFrames;  // before dragging off
    int mlRepeats;
  };
  // 20 frames: one repeat at 16; 12 frames: 0.2 s of the period run, no repeat.
  const tCase cases[] = {{"after a repeat", 20, 1}, {"within the period", 12, 0}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    presses.mlCount = 0;
    MoveTo(140, 115);
    Press();
    Hold(c.mlHeldFrames);
    EXPECT_EQ(presses.mlCount, c.mlRepeats);
    MoveTo(250, 200);
    Release();
    EXPECT_EQ(presses.mlCount, c.mlRepeats);
    EXPECT_FALSE(pButton->IsPressed());

    Click(140, 115);
    EXPECT_EQ(presses.mlCount, c.mlRepeats + 1) << "the click after";
    // A new hold: the press frame and 8 more (0.15 s) stay within the first period.
    Press();
    Hold(8);
    EXPECT_EQ(presses.mlCount, c.mlRepeats + 1) << "a repeat came early";
    Hold(8);
    EXPECT_EQ(presses.mlCount, c.mlRepeats + 2) << "one repeat after a whole period";
    Release();
    EXPECT_EQ(presses.mlCount, c.mlRepeats + 2);
  }
}

}  // namespace
}  // namespace vyke
