/*
 * Clicks and types in the colour picker pop-up as a user would, then checks the resulting colour,
 * the box texts and the callbacks. Open() points the picker at mColor and gives both callbacks the
 * same mLog, which counts reported changes apart from confirmed results. Ok writes the colour and
 * reports a result, while cancel only reports the old colour as a change. The last test reaches
 * the picker through a colour input and has to find its widgets by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/framework/EdInputColor.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "tests/editor/framework/EdWindowFixture.h"

namespace vyke {
namespace {

struct cPickerLog {
  int mlResults = 0;
  int mlChanges = 0;
  cColor mLastChange = cColor(0, 0, 0, 0);
};

// apObject is the pointer given next to the callback when the picker is created, here the
// fixture's mLog.
bool OnResult(void* apObject, iWidget*, const cGuiMessageData&) {
  ++static_cast<cPickerLog*>(apObject)->mlResults;
  return true;
}

bool OnChange(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pLog = static_cast<cPickerLog*>(apObject);
  ++pLog->mlChanges;
  // The data of a change is the colour itself; it is copied so that it can be read after the
  // picker has closed.
  pLog->mLastChange = *static_cast<cColor*>(aData.mpData);
  return true;
}

class EdColorPickerTest : public test::cEdWindowTest {
 protected:
  cGuiPopUpColorPicker* Open(const cColor& aColor) {
    mColor = aColor;
    // The picker keeps working with the address of mColor, so the colour is a fixture member and
    // not a local of this function.
    cGuiPopUpColorPicker* pPicker = mpSet->CreatePopUpColorPicker(&mColor, &mLog, &OnResult, &mLog, &OnChange);
    Frame({});
    return pPicker;
  }
  // The global position is the top left corner, so half the size is added on each axis.
  cVector2f Centre(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    return cVector2f(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f);
  }
  void ClickOn(iWidget* apWidget) {
    const cVector2f v = Centre(apWidget);
    Click(v.x, v.y);
  }
  // The click gives the box the keyboard and Return commits the text. The typed text takes the
  // place of the old: "ff8000" typed over a full hex text is read alone.
  void TypeInto(iWidget* apBox, const char* asText) {
    ClickOn(apBox);
    Type(asText);
    PressKey(SDLK_RETURN);
  }

  cColor mColor;
  cPickerLog mLog;
};

TEST_F(EdColorPickerTest, OkWithoutAChangeWritesNothing) {
  cGuiPopUpColorPicker* pPicker = Open(cColor(0.2f, 0.4f, 0.6f, 1));
  // Taken once the picker is open, so changes reported while opening do not count against Ok.
  const int lChanges = mLog.mlChanges;
  ClickOn(pPicker->GetOkButton());
  Frame({});
  EXPECT_EQ(mLog.mlResults, 0);
  EXPECT_EQ(mLog.mlChanges, lChanges);
  EXPECT_FLOAT_EQ(mColor.g, 0.4f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
}

TEST_F(EdColorPickerTest, GreyHasNoHueAndTypedComponentsAreScaledAndBounded) {
  cGuiPopUpColorPicker* pPicker = Open(cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(pPicker->GetHSB().x, 0);
  EXPECT_FLOAT_EQ(pPicker->GetHSB().y, 0);
  EXPECT_EQ(pPicker->GetHSBBox(0)->GetText(), u"0");

  // Saturation is typed as a percentage: 50 becomes 0.5.
  TypeInto(pPicker->GetHSBBox(1), "50");
  EXPECT_FLOAT_EQ(pPicker->GetHSB().y, 0.5f);
  TypeInto(pPicker->GetHSBBox(0), "400");
  EXPECT_FLOAT_EQ(pPicker->GetHSB().x, 360) << "the box bounds the hue";

  // "Ok" after a change writes the colour and tells the caller once.
  ClickOn(pPicker->GetOkButton());
  Frame({});
  EXPECT_EQ(mLog.mlResults, 1);
  // Hue 360 is red again. At brightness 0.5 and saturation 0.5, red is 0.5 and green is 0.5 * (1 -
  // 0.5) = 0.25.
  EXPECT_NEAR(mColor.r, 0.5f, 1e-4f);
  EXPECT_NEAR(mColor.g, 0.25f, 1e-4f);
  // The list of recent colours is static, so it can be read without a picker; the confirmed colour
  // comes first.
  EXPECT_FLOAT_EQ(cGuiPopUpColorPicker::GetRecentColors().front().g, mColor.g);
}

TEST_F(EdColorPickerTest, HexTextIsFilledUpAndTheAlphaBoxFollowsItsCheckBox) {
  cGuiPopUpColorPicker* pPicker = Open(cColor(1, 1, 1, 0.5f));
  // Six digits are filled up on the right to FF800000. The last pair is alpha, so the colour turns
  // fully transparent, not opaque.
  TypeInto(pPicker->GetHexBox(), "ff8000");
  EXPECT_FLOAT_EQ(pPicker->GetColor().r, 1);
  EXPECT_NEAR(pPicker->GetColor().g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(pPicker->GetColor().b, 0);
  EXPECT_FLOAT_EQ(pPicker->GetColor().a, 0) << "the missing digits are zeros";
  EXPECT_EQ(pPicker->GetHexBox()->GetText(), u"FF800000");
  EXPECT_FLOAT_EQ(mLog.mLastChange.a, 0);

  // Unchecking forces alpha to 1 and locks its box, while the picker remembers 0.5 and restores it
  // when checked again.
  pPicker->SetColor(cColor(0.1f, 0.2f, 0.3f, 0.5f));
  ClickOn(pPicker->GetAlphaCheckBox());
  EXPECT_FALSE(pPicker->GetAlphaCheckBox()->IsChecked());
  EXPECT_FLOAT_EQ(pPicker->GetColor().a, 1);
  EXPECT_FALSE(pPicker->GetAlphaBox()->IsEnabled());
  ClickOn(pPicker->GetAlphaCheckBox());
  EXPECT_FLOAT_EQ(pPicker->GetColor().a, 0.5f);
  EXPECT_TRUE(pPicker->GetAlphaBox()->IsEnabled());
}

TEST_F(EdColorPickerTest, InRGBModesTheBoxGivesThePixelUnderThePointer) {
  cGuiPopUpColorPicker* pPicker = Open(cColor(0.3f, 0.6f, 0.9f, 1));
  ClickOn(pPicker->GetModeCheckBox(3));
  ASSERT_EQ(pPicker->GetCurrentModeIndex(), 3);
  EXPECT_TRUE(pPicker->GetModeCheckBox(3)->IsChecked());
  EXPECT_FALSE(pPicker->GetModeCheckBox(0)->IsChecked());

  cWidgetImage* pBox = pPicker->GetColorBox();
  const cVector3f vBox = pBox->GetGlobalPosition();
  const float fX = 0.25f, fY = 0.75f;
  Click(vBox.x + pBox->GetSize().x * fX, vBox.y + pBox->GetSize().y * fY);
  // The pointer went through the window's pixels; the pick is where it landed in set units.
  const cVector2f vMouse = mpSet->GetMousePos();
  // Clamped to 0..1, so the pixel computed from it lies within 0..255 on each axis.
  const float fPickX = std::clamp((vMouse.x - vBox.x) / pBox->GetSize().x, 0.0f, 1.0f);
  const float fPickY = std::clamp((vMouse.y - vBox.y) / pBox->GetSize().y, 0.0f, 1.0f);
  unsigned char vPixel[4];
  // The cast cuts off the fraction: 0.25 of 255 is 63.75, which gives pixel 63.
  pPicker->GetBoxBitmap()->GetPixel(0, 0, cVector3l(static_cast<int>(255 * fPickX), static_cast<int>(255 * fPickY), 0),
                                    vPixel);
  EXPECT_FLOAT_EQ(pPicker->GetColor().r, vPixel[0] / 255.0f);
  EXPECT_FLOAT_EQ(pPicker->GetColor().g, vPixel[1] / 255.0f);
  EXPECT_FLOAT_EQ(pPicker->GetColor().b, vPixel[2] / 255.0f);
  // Red is the slider's: in the box green runs left to right and blue bottom to top.
  EXPECT_NEAR(pPicker->GetColor().g, fPickX, 1.5f / 255);
  // Screen y grows downwards, so a pick three quarters down gives blue of about 0.25. The
  // tolerance of one and a half steps covers the cut to whole pixels.
  EXPECT_NEAR(pPicker->GetColor().b, 1 - fPickY, 1.5f / 255);
}

TEST_F(EdColorPickerTest, ThePickerTakesItsTexturesWithIt) {
  cGraphics* pGraphics = mpEngine->GetGraphics();
  // The count before opening is the baseline that closing must return to.
  const size_t lBefore = pGraphics->GetTextureNum();
  cGuiPopUpColorPicker* pPicker = Open(cColor(1, 0, 0, 1));
  EXPECT_NE(pPicker->GetAlphaSliderTexture(), nullptr);
  EXPECT_GT(pGraphics->GetTextureNum(), lBefore);
  ClickOn(pPicker->GetCancelButton());
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(pGraphics->GetTextureNum(), lBefore);
  EXPECT_EQ(mLog.mlResults, 0);
  EXPECT_FLOAT_EQ(mLog.mLastChange.r, 1) << "cancel hands the old colour back";
}

TEST_F(EdColorPickerTest, AColourInputOpensThePickerAndTakesItsResult) {
  auto* pPane = new test::cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, -1, true);
  HandlerPass();
  pPane->SetSize(cVector2f(kVirtualW, kVirtualH));
  cEdInputColor* pInput = pPane->CreateInputColor(cVector3f(100, 100, 0), u"Tint");
  pInput->SetValue(cColor(0.5f, 0.5f, 0.5f, 1));
  Frame({});
  ClickOn(pInput->GetSwatch());
  ASSERT_EQ(mpSet->GetPopUpCount(), 1);
  // The input creates the picker itself, so the test has no pointer to it and starts from the
  // widget that holds the attention.
  auto* pWindow = mpSet->GetAttentionWidget();
  ASSERT_NE(pWindow, nullptr);
  cWidgetTextBox* pHex = nullptr;
  cWidgetButton* pOk = nullptr;
  for (iWidget* pChild : pWindow->GetChildren()) {
    for (iWidget* pGrand : pChild->GetChildren()) {
      // The hex box lies one level deeper than the buttons and is recognised by its limit of eight
      // characters, two for each of the four components.
      if (auto* pBox = dynamic_cast<cWidgetTextBox*>(pGrand); pBox && pBox->GetMaxTextLength() == 8) pHex = pBox;
    }
    if (auto* pButton = dynamic_cast<cWidgetButton*>(pChild); pButton && pButton->GetText() == u"Ok") pOk = pButton;
  }
  ASSERT_NE(pHex, nullptr);
  ASSERT_NE(pOk, nullptr);
  TypeInto(pHex, "00FF00FF");
  ClickOn(pOk);
  Frame({});
  EXPECT_EQ(pInput->GetValueAsString(), "0 1 0 1");
  // The count covers the pane's whole life: SetValue(), the typed hex text and Ok together give a
  // single notice.
  EXPECT_EQ(std::count(pPane->mvChanged.begin(), pPane->mvChanged.end(), pInput), 1);
}

}  // namespace
}  // namespace vyke
