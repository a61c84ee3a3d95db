// The check box on the real window with the test skin: clicks on the box and its label toggle it,
// leaving in between cancels, and the box shows the image of its enabled and checked state.

#include "engine/gui/WidgetCheckBox.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/WidgetLabel.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

class WidgetCheckBoxTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpBox = mpSet->CreateWidgetCheckBox(cVector3f(50, 50, 1), cVector2f(0, 0), u"Snap to grid");
    mChanges.Watch(mpBox, eGuiMessage_CheckChange);
  }
  cWidgetCheckBox* mpBox = nullptr;
  test::cMessageCounter mChanges;
};

TEST_F(WidgetCheckBoxTest, LabelStandsBesideTheBoxAndSizesTheWidget) {
  // The test skin's box is 12 x 12.
  cWidgetLabel* pLabel = mpBox->GetLabel();
  ASSERT_NE(pLabel, nullptr);
  EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().x, 12 + 3);
  EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().y, (12 - DefaultFontHeight()) * 0.5f);
  EXPECT_NEAR(mpBox->GetSize().x, 15 + TextWidth(u"Snap to grid"), 1e-3f);
  EXPECT_FLOAT_EQ(mpBox->GetSize().y, std::max(12.0f, pLabel->GetSize().y));
}

TEST_F(WidgetCheckBoxTest, PressAndReleaseOnTheBoxOrLabelToggleAndLeavingCancels) {
  Shot();
  EXPECT_TRUE(PixelIs(56, 56, SkinColor(eGuiSkinGfx_CheckBoxEnabledUnchecked))) << PixelText(56, 56);

  Click(56, 56);
  EXPECT_TRUE(mpBox->IsChecked());
  ASSERT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mChanges.mLastData.mlVal, 1);
  Shot();
  EXPECT_TRUE(PixelIs(56, 56, SkinColor(eGuiSkinGfx_CheckBoxEnabledChecked)));

  // On the label.
  Click(50 + 15 + 4, 56);
  EXPECT_FALSE(mpBox->IsChecked());
  EXPECT_EQ(mChanges.mlCount, 2);
  EXPECT_EQ(mChanges.mLastData.mlVal, 0);

  // Pressed, then the mouse leaves before the release.
  MoveTo(56, 56);
  Press();
  MoveTo(200, 200);
  Release();
  EXPECT_FALSE(mpBox->IsChecked());
  EXPECT_EQ(mChanges.mlCount, 2);
}

TEST_F(WidgetCheckBoxTest, SettingTheCurrentStateSendsNothing) {
  mpBox->SetChecked(false);
  EXPECT_EQ(mChanges.mlCount, 0);
  mpBox->SetChecked(true, false);
  EXPECT_EQ(mChanges.mlCount, 0);
  mpBox->SetChecked(true);
  EXPECT_EQ(mChanges.mlCount, 0);
  mpBox->SetChecked(false);
  EXPECT_EQ(mChanges.mlCount, 1);
}

TEST_F(WidgetCheckBoxTest, DisabledBoxShowsTheDisabledImageAndIgnoresItsLabel) {
  mpBox->SetChecked(true, false);
  mpBox->SetEnabled(false);
  Shot();
  EXPECT_TRUE(PixelIs(56, 56, SkinColor(eGuiSkinGfx_CheckBoxDisabledChecked)));
  Click(50 + 15 + 4, 56);
  EXPECT_TRUE(mpBox->IsChecked());
  EXPECT_EQ(mChanges.mlCount, 0);
}

// The pad's first button works the box that has the focus as a left click does; another button,
// or a box without the focus, does nothing.
TEST_F(WidgetCheckBoxTest, ThePadsFirstButtonTogglesTheFocusedBox) {
  struct tCase {
    bool mbFocused;
    int mlButton;
    bool mbToggles;
  };
  const tCase cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mbFocused) + " " + std::to_string(c.mlButton));
    mpSet->SetFocusedWidget(c.mbFocused ? static_cast<iWidget*>(mpBox) : nullptr);
    const bool bBefore = mpBox->IsChecked();
    const int lChanges = mChanges.mlCount;
    mpSet->SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(c.mlButton));
    EXPECT_EQ(mpBox->IsChecked(), bBefore) << "the press alone changes nothing";
    mpSet->SendMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(c.mlButton));
    EXPECT_EQ(mpBox->IsChecked(), c.mbToggles ? !bBefore : bBefore);
    EXPECT_EQ(mChanges.mlCount, lChanges + (c.mbToggles ? 1 : 0));
  }
  Shot();
  EXPECT_TRUE(PixelIs(56, 56, SkinColor(eGuiSkinGfx_CheckBoxEnabledChecked))) << PixelText(56, 56);
}

}  // namespace
}  // namespace vyke
