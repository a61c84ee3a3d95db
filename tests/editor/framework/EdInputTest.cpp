#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/scene/Scene.h"
#include "engine/system/String.h"
#include "tests/editor/framework/EdResourceTree.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cRecordingPane;

// A shown pane to hold inputs, with a resource tree for the file inputs.
class EdInputTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mTree.WriteTo(mpEngine->GetResources());
    mpWorld = mpEngine->GetScene()->CreateWorld("EdInputWorld");
    mpEditor->mpWorldDocument->mpWorld = mpWorld;
    mpPane = new cRecordingPane(mpEditor, u"Inputs");
    mpHandler->AddWindow(mpPane, -1, true);
    HandlerPass();
    mpPane->SetPosition(cVector3f(0, 0, 1));
    mpPane->SetSize(cVector2f(kVirtualW, kVirtualH));
  }
  void TearDown() override {
    if (mpWorld) {
      mpEditor->mpWorldDocument->mpWorld = nullptr;
      mpEngine->GetScene()->DestroyWorld(mpWorld);
    }
    cEdWindowTest::TearDown();
  }

  cVector2f Centre(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    return cVector2f(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f);
  }
  void ClickOn(iWidget* apWidget, Uint8 alButton = SDL_BUTTON_LEFT) {
    const cVector2f v = Centre(apWidget);
    Click(v.x, v.y, alButton);
  }
  // Clicks into the box, types and presses Enter.
  void TypeInto(iWidget* apBox, const char* asText) {
    ClickOn(apBox);
    Type(asText);
    PressKey(SDLK_RETURN);
  }
  size_t ChangesOf(iEdInput* apInput) const {
    return static_cast<size_t>(std::count(mpPane->mvChanged.begin(), mpPane->mvChanged.end(), apInput));
  }

  test::cEdResourceTree mTree;
  cWorld* mpWorld = nullptr;
  cRecordingPane* mpPane = nullptr;
};

TEST_F(EdInputTest, TheWindowHandsItsDefaultFlagsToNewInputs) {
  cEdInputBool* pBool = mpPane->CreateInputBool(cVector3f(10, 10, 0), u"Bool");
  cEdInputString* pString = mpPane->CreateInputString(cVector3f(10, 40, 0), u"String");
  EXPECT_EQ(pBool->GetLayoutFlags(), 25);
  EXPECT_EQ(pString->GetLayoutFlags(), 5);
  pBool->SetLayoutFlags(5);
  EXPECT_EQ(pBool->GetLayoutFlags(), 25) << "a bool input takes only 9 and 25";
  EXPECT_EQ(iEdInput::FromHandle(pString->GetHandle()), pString);
  // Label above: the text box stands 14 below the label.
  EXPECT_FLOAT_EQ(pString->GetWidgetArea()->GetLocalPosition().y, 14);
  EXPECT_FLOAT_EQ(pString->GetWidgetArea()->GetSize().x, 150);
  mpPane->DestroyInput(pString);
  EXPECT_EQ(mpPane->GetInputs().size(), 1u);
}

TEST_F(EdInputTest, ALeftClickOnABoolLabelTogglesWithOneEvent) {
  cEdInputBool* pBool = mpPane->CreateInputBool(cVector3f(100, 100, 0), u"Visible");
  Frame({});
  ClickOn(pBool->GetLabelWidget());
  EXPECT_TRUE(pBool->GetValue());
  EXPECT_EQ(pBool->GetValueAsString(), "true");
  EXPECT_EQ(ChangesOf(pBool), 1u);
  ClickOn(pBool->GetLabelWidget(), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(pBool->GetValue());
  EXPECT_EQ(ChangesOf(pBool), 1u) << "the right button does nothing";

  // A program change on a hidden input reaches the window only when checks are skipped.
  mpPane->SetActive(false);
  pBool->SetValue(false, true, true, false);
  EXPECT_EQ(ChangesOf(pBool), 1u);
  pBool->SetValue(true, true, true, true);
  EXPECT_EQ(ChangesOf(pBool), 2u);
}

TEST_F(EdInputTest, StringsAreTypedAndEnumsFallBackToTheirFirstItem) {
  cEdInputString* pString = mpPane->CreateInputString(cVector3f(100, 100, 0), u"Name");
  Frame({});
  TypeInto(pString->GetTextBox(), "lamp");
  EXPECT_EQ(pString->GetValueAsString(), "lamp");
  EXPECT_EQ(ChangesOf(pString), 1u);

  cEdInputEnum* pEnum = mpPane->CreateInputEnum(cVector3f(100, 200, 0), u"Kind");
  pEnum->AddValue(u"Point", nullptr, 7);
  pEnum->AddValue(u"Spot", nullptr, 8);
  pEnum->SetValueString(u"Spot");
  EXPECT_EQ(pEnum->GetValue(), 1);
  EXPECT_EQ(pEnum->GetSelectedUserValue(), 8);
  pEnum->SetValueString(u"Nothing");
  EXPECT_EQ(pEnum->GetValue(), 0);
  EXPECT_EQ(pEnum->GetSelectedValueString8(), "Point");
  // A value text that matches nothing in any letter case shows no selection.
  pEnum->iEdInput::SetValueString(u"SPOT");
  EXPECT_EQ(pEnum->GetValue(), 1);
  pEnum->iEdInput::SetValueString(u"none");
  EXPECT_EQ(pEnum->GetValue(), -1);
  EXPECT_EQ(pEnum->GetValueString(5), u"");
  EXPECT_EQ(pEnum->GetValueUserValue(-1), -1);
  const size_t lBefore = ChangesOf(pEnum);
  pEnum->ClearValues();
  EXPECT_EQ(ChangesOf(pEnum), lBefore);
  EXPECT_EQ(pEnum->GetValueAsString(), "");
}

// Where the label and the widget area stand for each placement of the label, and how wide the
// area is by default: beside (in the window's label column, or right of the widget with 16),
// above (the area at the window's indent, 14 down), or neither (both at the origin). A label
// beside is centred on the area's height; the handle takes the contents' size.
TEST_F(EdInputTest, TheLabelAndWidgetAreaStandWhereTheFlagsPutThem) {
  cEdInputLayoutDefaults& defaults = mpPane->GetLayoutDefaults();
  defaults.mfIndent = 7;
  defaults.mfStringWidth1 = 120;
  defaults.mfStringWidth2 = 170;
  defaults.mfEnumWidth1 = 110;
  defaults.mfEnumWidth2 = 160;
  struct tCase {
    const char* msWhat;
    iEdInput* mpInput;
    float mfColumn;  // the window's label column while the input is laid out
    float mfAreaX, mfAreaY, mfAreaW;
    float mfLabelX;  // < 0: right of the widget area, 5 apart
    bool mbCentred;
  };
  auto Make = [&](float afColumn, auto aCreate) {
    defaults.mfLabelColumnWidth = afColumn;
    return aCreate();
  };
  cVector3f vPos(10, 10, 0);
  auto Next = [&vPos]() { return vPos += cVector3f(0, 40, 0); };
  cEdInputBool* pBool = Make(-1, [&] { return mpPane->CreateInputBool(Next(), u"Visible"); });
  const float fBox = pBool->GetInputWidget(0)->GetSize().x;
  ASSERT_GT(fBox, 0);
  const std::vector<tCase> vCases = {
      {"bool, window default 25", pBool, -1, 0, 0, fBox, -1, true},
      {"bool 9 in an 80 column", Make(80, [&] { return mpPane->CreateInputBool(Next(), u"Visible", nullptr, 9); }), 80,
       80, 0, fBox, 0, true},
      {"string 5", Make(-1, [&] { return mpPane->CreateInputString(Next(), u"Name", nullptr, -1, 5); }), -1, 7, 14,
       170, 0, false},
      {"string 9 in a 60 column", Make(60, [&] { return mpPane->CreateInputString(Next(), u"Name", nullptr, -1, 9); }),
       60, 60, 0, 120, 0, true},
      {"string 24", Make(-1, [&] { return mpPane->CreateInputString(Next(), u"Name", nullptr, -1, 24); }), -1, 0, 0,
       120, -1, true},
      {"string 0, 90 wide", Make(-1, [&] { return mpPane->CreateInputString(Next(), u"Name", nullptr, 90, 0); }), -1,
       0, 0, 90, 0, false},
      {"enum 5", Make(-1, [&] { return mpPane->CreateInputEnum(Next(), u"Kind", nullptr, -1, 5); }), -1, 7, 14, 110, 0,
       false},
      {"enum 9 in a 50 column", Make(50, [&] { return mpPane->CreateInputEnum(Next(), u"Kind", nullptr, -1, 9); }), 50,
       50, 0, 160, 0, true},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    iEdInput* pInput = c.mpInput;
    const cVector3f& vArea = pInput->GetWidgetArea()->GetLocalPosition();
    const cVector2f& vAreaSize = pInput->GetWidgetArea()->GetSize();
    EXPECT_FLOAT_EQ(vArea.x, c.mfAreaX);
    EXPECT_FLOAT_EQ(vArea.y, c.mfAreaY);
    EXPECT_FLOAT_EQ(vAreaSize.x, c.mfAreaW);
    EXPECT_FLOAT_EQ(pInput->GetInputWidget(0)->GetSize().x, c.mfAreaW) << "the value widget fills the area";
    cWidgetLabel* pLabel = pInput->GetLabelWidget();
    const cVector3f& vLabel = pLabel->GetLocalPosition();
    EXPECT_FLOAT_EQ(vLabel.x, c.mfLabelX < 0 ? vAreaSize.x + 5 : c.mfLabelX);
    EXPECT_FLOAT_EQ(vLabel.y, c.mbCentred ? (vAreaSize.y - pLabel->GetSize().y) * 0.5f : 0);
    EXPECT_EQ(pInput->GetHandle()->GetSize(), pInput->GetContents()->GetSize());
  }
}

TEST_F(EdInputTest, ALabelTooWideForItsColumnIsCutAndShownWhole) {
  mpPane->GetLayoutDefaults().mfLabelColumnWidth = 40;
  cEdInputString* pLong = mpPane->CreateInputString(cVector3f(10, 10, 0), u"A very long label text", nullptr, -1, 9);
  const tWString sCut = pLong->GetLabelWidget()->GetText();
  ASSERT_GE(sCut.size(), 3u);
  EXPECT_EQ(sCut.substr(sCut.size() - 3), u"...");
  EXPECT_LT(sCut.size(), std::u16string(u"A very long label text").size());
  EXPECT_EQ(pLong->GetLabelWidget()->GetToolTip(), u"A very long label text");
  EXPECT_FLOAT_EQ(pLong->GetWidgetArea()->GetLocalPosition().x, 40);
  cEdInputString* pShort = mpPane->CreateInputString(cVector3f(10, 40, 0), u"X", nullptr, -1, 9);
  EXPECT_EQ(pShort->GetLabelWidget()->GetText(), u"X");
}

// Every later layout (a tool tip given to the input lays it out again) cuts from the whole text:
// the label keeps its first cut, and resting the mouse on it shows the whole text in the tool tip.
// Wide letters first: the cut, taken in proportion to the letters, is still wider than the column.
TEST_F(EdInputTest, ALabelCutToItsColumnStaysCutOnceThroughLaterLayouts) {
  const tWString sWhole = u"WWWWWWWWMMMM label text iiiiiiiiiiii";
  mpPane->GetLayoutDefaults().mfLabelColumnWidth = 40;
  cEdInputString* pInput = mpPane->CreateInputString(cVector3f(10, 10, 0), sWhole, nullptr, -1, 9);
  cWidgetLabel* pLabel = pInput->GetLabelWidget();
  const tWString sCut = pLabel->GetText();
  ASSERT_NE(sCut, sWhole);
  ASSERT_GT(pLabel->GetSize().x + 5, 40) << "the cut must still be too wide for the column";
  for (const char16_t* sTip : {u"first", u"second", u"third"}) {
    pInput->SetToolTip(sTip);
    EXPECT_EQ(pLabel->GetText(), sCut) << "after tool tip " << cString::To8Char(sTip);
    EXPECT_EQ(pLabel->GetToolTip(), sWhole);
  }
  MoveTo(pLabel->GetGlobalPosition().x + 2, pLabel->GetGlobalPosition().y + pLabel->GetSize().y * 0.5f);
  for (int i = 0; i < 45; ++i) Frame({});
  cGuiSet* pSet = mpPane->GetGuiSet();
  ASSERT_TRUE(pSet->GetToolTipFrame()->IsVisible());
  EXPECT_EQ(pSet->GetToolTipLabel()->GetText(), sWhole);
}

TEST_F(EdInputTest, ColoursAreWrittenAsFourShortNumbers) {
  cEdInputColor* pColor = mpPane->CreateInputColor(cVector3f(10, 10, 0), u"Tint");
  EXPECT_EQ(pColor->GetLayoutFlags(), 9);
  pColor->SetValue(cColor(0.25f, 0.5f, 1, 0.5f));
  EXPECT_EQ(pColor->GetValueAsString(), "0.25 0.5 1 0.5");
  const cColor& swatch = pColor->GetSwatch()->GetBackGroundColor();
  EXPECT_FLOAT_EQ(swatch.r, 0.25f);
  EXPECT_FLOAT_EQ(swatch.b, 1);
  EXPECT_FLOAT_EQ(swatch.a, 1) << "the swatch shows the colour opaque";
  pColor->SetValueString(u"1 2 3");
  EXPECT_FLOAT_EQ(pColor->GetValue().g, 1) << "three numbers read as white";
}

// A colour's text is four numbers apart by blanks, tabs, line breaks or commas; anything else
// reads as white. The value text stays as given.
TEST_F(EdInputTest, ColourTextsTable) {
  cEdInputColor* pColor = mpPane->CreateInputColor(cVector3f(10, 10, 0), u"Tint");
  struct tCase {
    const char16_t* msText;
    cColor mColor;
  };
  const cColor white(1, 1, 1, 1);
  const std::vector<tCase> vCases = {
      {u"1,0,0,1", cColor(1, 0, 0, 1)},
      {u"1 0 0 1", cColor(1, 0, 0, 1)},
      {u"0.25, 0.5,1 ,0.5", cColor(0.25f, 0.5f, 1, 0.5f)},
      {u"0\t1\n0\r\n1", cColor(0, 1, 0, 1)},
      {u"1 0 0", white},
      {u"1,0,0,1,1", white},
      {u"", white},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msText));
    pColor->SetValue(cColor(0.5f, 0.5f, 0.5f, 0.5f));
    pColor->SetValueString(c.msText);
    EXPECT_EQ(pColor->GetValueAsString(), cString::To8Char(c.msText));
    const cColor& got = pColor->GetValue();
    EXPECT_FLOAT_EQ(got.r, c.mColor.r);
    EXPECT_FLOAT_EQ(got.g, c.mColor.g);
    EXPECT_FLOAT_EQ(got.b, c.mColor.b);
    EXPECT_FLOAT_EQ(got.a, c.mColor.a);
    const cColor& swatch = pColor->GetSwatch()->GetBackGroundColor();
    EXPECT_FLOAT_EQ(swatch.r, c.mColor.r);
    EXPECT_FLOAT_EQ(swatch.a, 1);
  }
}

// The swatch is filled with the colour itself, opaque, inside its frame: a white colour shows
// white and a picked red shows that red, whatever the skin's frame background looks like.
TEST_F(EdInputTest, TheSwatchShowsTheColourOpaque) {
  cEdInputColor* pColor = mpPane->CreateInputColor(cVector3f(40, 40, 0), u"Tint");
  cWidgetFrame* pSwatch = pColor->GetSwatch();
  const cColor frameBackground = SkinColor(eGuiSkinGfx_FrameBackground);
  ASSERT_FALSE(frameBackground.r == 1 && frameBackground.g == 1 && frameBackground.b == 1)
      << "the test skin's frame background must not be white, or the fill could not be told from it";
  // Every window pixel whose centre lies inside the swatch's 15 x 15 units, one unit in from its
  // edge, shows the colour.
  auto ExpectFilled = [&](const cColor& aShown) {
    Shot();
    const cVector3f vPos = pSwatch->GetGlobalPosition();
    ASSERT_EQ(pSwatch->GetSize(), cVector2f(15, 15));
    for (int y = ToWindowY(vPos.y + 1); y < ToWindowY(vPos.y + 14); ++y) {
      for (int x = ToWindowX(vPos.x + 1); x < ToWindowX(vPos.x + 14); ++x) {
        ASSERT_TRUE(PixelIs(x, y, aShown)) << "at " << x << ", " << y << ": " << Pixel(x, y).r << " "
                                           << Pixel(x, y).g << " " << Pixel(x, y).b;
      }
    }
  };
  for (const cColor& shown : {cColor(1, 1, 1, 1), cColor(0.25f, 0.5f, 1, 1)}) {
    // Half transparent, the swatch still shows the colour opaque.
    pColor->SetValue(cColor(shown.r, shown.g, shown.b, 0.5f));
    ExpectFilled(shown);
  }

  // Picked as the user picks: a click on the swatch opens the picker, the red typed into its hex
  // box, then "Ok".
  Frame({});
  ClickOn(pSwatch);
  ASSERT_EQ(mpSet->GetPopUps().size(), 1u);
  auto* pPicker = dynamic_cast<cGuiPopUpColorPicker*>(mpSet->GetPopUps().front());
  ASSERT_NE(pPicker, nullptr);
  TypeInto(pPicker->GetHexBox(), "FA0606FF");
  ClickOn(pPicker->GetOkButton());
  for (int i = 0; i < 2; ++i) Frame({});
  EXPECT_TRUE(mpSet->GetPopUps().empty());
  EXPECT_NEAR(pColor->GetValue().r, 250 / 255.0f, 1e-6f);
  EXPECT_NEAR(pColor->GetValue().g, 6 / 255.0f, 1e-6f);
  ExpectFilled(cColor(250 / 255.0f, 6 / 255.0f, 6 / 255.0f, 1));
}

// The input's transparency option reaches the picker it opens: without it the picker's new-colour
// swatch shows a half-transparent colour opaque; with it (the default) the alpha shows.
TEST_F(EdInputTest, TheSwatchOpensAPickerThatShowsTheAlphaOnlyWhenAsked) {
  for (bool bShowAlpha : {false, true}) {
    SCOPED_TRACE(bShowAlpha ? "alpha shown" : "alpha not shown");
    cEdInputColor* pColor = mpPane->CreateInputColor(cVector3f(40, 40, 0), u"Tint", nullptr, bShowAlpha);
    pColor->SetValue(cColor(1, 0, 0, 0.5f));
    Frame({});
    ClickOn(pColor->GetSwatch());
    ASSERT_EQ(mpSet->GetPopUps().size(), 1u);
    auto* pPicker = dynamic_cast<cGuiPopUpColorPicker*>(mpSet->GetPopUps().front());
    ASSERT_NE(pPicker, nullptr);
    cWidgetFrame* pNew = pPicker->GetNewColorSwatch();
    ASSERT_NE(pNew, nullptr);
    EXPECT_FLOAT_EQ(pNew->GetBackGroundColor().a, bShowAlpha ? 0.5f : 1);
    Frame({});
    Shot();
    const cVector3f vPos = pNew->GetGlobalPosition();
    const int lX = ToWindowX(vPos.x + pNew->GetSize().x * 0.5f);
    const int lY = ToWindowY(vPos.y + pNew->GetSize().y * 0.5f);
    EXPECT_EQ(PixelIs(lX, lY, cColor(1, 0, 0, 1)), !bShowAlpha)
        << Pixel(lX, lY).r << " " << Pixel(lX, lY).g << " " << Pixel(lX, lY).b;
    ClickOn(pPicker->GetCancelButton());
    for (int i = 0; i < 2; ++i) Frame({});
    ASSERT_TRUE(mpSet->GetPopUps().empty());
    mpPane->DestroyInput(pColor);
  }
}

TEST_F(EdInputTest, NumbersSlidersAndVectors) {
  cEdInputNumber* pPlain = mpPane->CreateInputNumber(cVector3f(10, 10, 0), u"Plain", nullptr, -1, 0);
  EXPECT_FALSE(static_cast<cWidgetTextBox*>(pPlain->GetInputWidget(0))->GetShowButtons());
  cEdInputNumber* pStepped = mpPane->CreateInputNumber(cVector3f(10, 60, 0), u"Stepped", nullptr, -1, 0.5f);
  EXPECT_TRUE(static_cast<cWidgetTextBox*>(pStepped->GetInputWidget(0))->GetShowButtons());

  cEdInputNumber* pSlider = mpPane->CreateInputSlider(cVector3f(10, 110, 0), u"Amount", 0, 1, false, true);
  ASSERT_NE(pSlider->GetSlider(), nullptr);
  EXPECT_EQ(pSlider->GetSlider()->GetMaxValue(), 100);
  pSlider->GetSlider()->SetValue(25, true);
  EXPECT_EQ(pSlider->GetValueAsString(), "0.25");
  EXPECT_EQ(cString::To8Char(pSlider->GetInputWidget(0)->GetText()), "0.25");
  EXPECT_EQ(ChangesOf(pSlider), 1u) << "slider moves are ordinary changes";

  cEdInputNumber* pLog = mpPane->CreateInputSlider(cVector3f(10, 160, 0), u"Log", 0, 10, true, false);
  pLog->GetSlider()->SetValue(0, false);
  EXPECT_NEAR(pLog->GetSliderValue(), 0.0001f, 1e-7f);

  cEdInputVec3* pVec = mpPane->CreateInputVec3(cVector3f(10, 210, 0), u"Pos", u"X Y Z", nullptr, 300, 0, 1 | 4);
  Frame({});
  // The three boxes share what the captions leave; each caption sits before its box.
  cWidgetTextBox* pBox1 = static_cast<cWidgetTextBox*>(pVec->GetInputWidget(1));
  const float fCaptions = pVec->GetCaption(0)->GetSize().x + pVec->GetCaption(1)->GetSize().x +
                          pVec->GetCaption(2)->GetSize().x + 6;
  EXPECT_NEAR(pBox1->GetSize().x, (300 - fCaptions - 6) / 3, 0.01f);
  EXPECT_FLOAT_EQ(pVec->GetCaption(1)->GetLocalPosition().y, (pBox1->GetSize().y - 12) * 0.5f);
  TypeInto(pBox1, "4");
  EXPECT_EQ(pVec->GetLastEnteredBox(), 1);
  EXPECT_EQ(ChangesOf(pVec), 1u);
  EXPECT_FLOAT_EQ(pVec->GetValue().y, 4);
  pVec->SetValue(cVector3f(1, 2.5f, 3));
  EXPECT_EQ(pVec->GetValueAsString(), "1 2.5 3 ");
}

// A number box is the window's number width; its slider follows 3 to its right, 2 down and 4 less
// high than the box, and ends where the window's slider width ends. The slider's bar is 15 % of
// its positions and a button step 1 %. A column of boxes stands under each other 4 apart, right
// of the widest caption.
TEST_F(EdInputTest, NumberBoxesSlidersAndColumnsAreSizedByTheirFlags) {
  cEdInputLayoutDefaults& defaults = mpPane->GetLayoutDefaults();
  defaults.mfNumberWidth2 = 40;
  defaults.mfLabelColumnWidth = 70;
  struct tCase {
    const char* msWhat;
    cEdInputNumber* mpInput;
    float mfBox, mfAll;
    int mlPositions, mlBar, mlButton;
  };
  const std::vector<tCase> vCases = {
      {"label above (window default 5)", mpPane->CreateInputSlider(cVector3f(10, 10, 0), u"A", 0, 1, false, true), 50,
       150, 100, 15, 1},
      {"label beside",
       mpPane->CreateInputSlider(cVector3f(10, 60, 0), u"B", 0, 10, false, true, nullptr, -1, 9), 40, 100, 1000, 150,
       10},
      {"label above, 30 wide box",
       mpPane->CreateInputSlider(cVector3f(10, 110, 0), u"C", 0, 0.5f, false, true, nullptr, 30, 5), 30, 150, 50, 8,
       1},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    iWidget* pBox = c.mpInput->GetInputWidget(0);
    cWidgetSlider* pSlider = c.mpInput->GetSlider();
    ASSERT_NE(pSlider, nullptr);
    EXPECT_FLOAT_EQ(pBox->GetSize().x, c.mfBox);
    const cVector3f& vBox = pBox->GetLocalPosition();
    EXPECT_EQ(pSlider->GetLocalPosition(), cVector3f(vBox.x + c.mfBox + 3, 2, vBox.z));
    EXPECT_EQ(pSlider->GetSize(), cVector2f(c.mfAll - (c.mfBox + 3), pBox->GetSize().y - 4));
    EXPECT_EQ(pSlider->GetMaxValue(), c.mlPositions);
    EXPECT_EQ(pSlider->GetBarValueSize(), c.mlBar);
    EXPECT_EQ(pSlider->GetBarClickValueAdd(), c.mlBar);
    EXPECT_EQ(pSlider->GetButtonValueAdd(), c.mlButton);
  }

  cEdInputVec3* pColumn = mpPane->CreateInputVec3(cVector3f(10, 200, 0), u"Pos", u"X Y Z", nullptr, 200, 0, 2 | 4);
  cEdInputVec2* pBare = mpPane->CreateInputVec2(cVector3f(250, 200, 0), u"Size", u"", nullptr, 120, 0, 2 | 4);
  float fCaptions = 0;
  for (int i = 0; i < 3; ++i) fCaptions = std::max(fCaptions, pColumn->GetCaption(i)->GetSize().x + 2);
  ASSERT_GT(fCaptions, 2);
  struct tColumn {
    cEdInputNumberArray* mpInput;
    int mlBoxes;
    float mfLeft, mfWidth;
  };
  for (const tColumn& c : {tColumn{pColumn, 3, fCaptions, 200 - fCaptions}, tColumn{pBare, 2, 0, 120}}) {
    float fY = 0;
    for (int i = 0; i < c.mlBoxes; ++i) {
      SCOPED_TRACE(i);
      iWidget* pBox = c.mpInput->GetInputWidget(i);
      EXPECT_EQ(pBox->GetLocalPosition(), cVector3f(c.mfLeft, fY, 0));
      EXPECT_FLOAT_EQ(pBox->GetSize().x, c.mfWidth);
      if (c.mlBoxes == 3) {
        EXPECT_EQ(pColumn->GetCaption(i)->GetLocalPosition(), cVector3f(0, fY + (pBox->GetSize().y - 12) * 0.5f, 0));
      }
      fY += pBox->GetSize().y + 4;
    }
  }
}

// Typed over a number box's text and entered: the value is the box's number at 3 decimals
// without trailing zeros, held inside the slider's range when the slider sets bounds; the slider then stands at the nearest of its positions. On a logarithmic scale
// the positions are spaced by the logarithm of the value.
TEST_F(EdInputTest, TypedNumbersAreReadBoundedAndShownOnTheSlider) {
  cEdInputNumber* pPlain = mpPane->CreateInputNumber(cVector3f(10, 10, 0), u"Plain", nullptr, -1, 1);
  cEdInputNumber* pBounded = mpPane->CreateInputSlider(cVector3f(10, 60, 0), u"Bounded", 0, 2, false, true);
  cEdInputNumber* pLog = mpPane->CreateInputSlider(cVector3f(10, 110, 0), u"Log", 0.01f, 100, true, false);
  Frame({});
  struct tCase {
    cEdInputNumber* mpInput;
    const char* msTyped;
    const char* msValue;
  };
  for (const tCase& c : {tCase{pPlain, "2.50000", "2.5"}, tCase{pPlain, "1.23456", "1.235"}, tCase{pPlain, "-7", "-7"},
                         tCase{pPlain, "0", "0"}, tCase{pBounded, "5", "2"}, tCase{pBounded, "-3", "0"},
                         tCase{pBounded, "0.755", "0.755"}, tCase{pLog, "10", "10"}, tCase{pLog, "0.5", "0.5"}}) {
    SCOPED_TRACE(std::string(cString::To8Char(c.mpInput->GetLabelWidget()->GetText())) + " typed " + c.msTyped);
    iWidget* pBox = c.mpInput->GetInputWidget(0);
    const size_t lBefore = ChangesOf(c.mpInput);
    ClickOn(pBox);
    for (int i = 0; i < 10; ++i) PressKey(SDLK_BACKSPACE);
    for (int i = 0; i < 10; ++i) PressKey(SDLK_DELETE);
    Type(c.msTyped);
    PressKey(SDLK_RETURN);
    EXPECT_EQ(c.mpInput->GetValueAsString(), c.msValue);
    EXPECT_EQ(cString::To8Char(pBox->GetText()), c.msValue);
    EXPECT_EQ(ChangesOf(c.mpInput), lBefore + 1);
    cWidgetSlider* pSlider = c.mpInput->GetSlider();
    if (pSlider == nullptr) continue;
    const double fValue = std::atof(c.msValue);
    double fLow = 0, fHigh = 2, fX = fValue;
    if (c.mpInput == pLog) {
      fLow = std::log(0.01), fHigh = std::log(100.0), fX = std::log(fValue);
    }
    const int lPositions = static_cast<int>(100 * (fHigh - fLow));
    ASSERT_EQ(pSlider->GetMaxValue(), lPositions);
    const double fStep = (fHigh - fLow) / lPositions;
    EXPECT_EQ(pSlider->GetValue(), static_cast<int>(std::floor((fX - fLow) / fStep + 0.5)));
    const double fShown = fLow + pSlider->GetValue() * fStep;
    EXPECT_NEAR(c.mpInput->GetSliderValue(), c.mpInput == pLog ? std::exp(fShown) : fShown, 1e-3);
  }
}

// Records the live callback's values.
std::vector<float> gvLive;
bool LiveCallback(void*, iWidget*, const cGuiMessageData& aData) {
  gvLive.push_back(aData.mfVal);
  return true;
}

TEST_F(EdInputTest, ALiveSliderPreviewsEachStepAndReportsOnceOnRelease) {
  cEdInputNumber* pSlider = mpPane->CreateInputSlider(cVector3f(10, 10, 0), u"Live", 0, 10, false, true);
  pSlider->SetLiveMode(true);
  int lObject = 0;
  pSlider->SetSliderCallback(&lObject, &LiveCallback);
  pSlider->SetValue(1, false, true);
  gvLive.clear();
  cWidgetSlider* pBar = pSlider->GetSlider();
  // A drag: moves without releases, then one release.
  auto Move = [pBar](int alPos) {
    pBar->SetValue(alPos, false);
    pBar->ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(alPos), true, true);
  };
  Move(200);
  Move(300);
  EXPECT_EQ(ChangesOf(pSlider), 0u);
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  ASSERT_EQ(gvLive.size(), 3u);
  EXPECT_FLOAT_EQ(gvLive[0], 2);
  EXPECT_FLOAT_EQ(gvLive[1], 3);
  EXPECT_FLOAT_EQ(gvLive[2], 1) << "the value from before the drag comes back";
  EXPECT_EQ(ChangesOf(pSlider), 1u);
  EXPECT_FLOAT_EQ(pSlider->GetValue(), 3);

  // Released where it started: no event.
  gvLive.clear();
  Move(400);
  Move(300);
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  EXPECT_EQ(ChangesOf(pSlider), 1u);
}

// Through the window: a click on a live slider's handle that does not move it previews nothing
// and records no edit; a click on its track previews the new value, then the old one, and
// records one edit.
TEST_F(EdInputTest, AClickOnALiveSlidersHandlePreviewsAndRecordsNothing) {
  cEdInputNumber* pSlider = mpPane->CreateInputSlider(cVector3f(10, 10, 0), u"Live", 0, 10, false, true);
  pSlider->SetLiveMode(true);
  int lObject = 0;
  pSlider->SetSliderCallback(&lObject, &LiveCallback);
  pSlider->SetValue(5, false, true);
  gvLive.clear();
  cWidgetSlider* pBar = pSlider->GetSlider();
  const cVector3f vBar = pBar->GetGlobalPosition();
  const cVector3f& vHandle = pBar->GetHandlePosition();
  const cVector2f& vHandleSize = pBar->GetHandleSize();
  Click(vBar.x + vHandle.x + vHandleSize.x * 0.5f, vBar.y + vHandle.y + vHandleSize.y * 0.5f);
  EXPECT_TRUE(gvLive.empty());
  EXPECT_EQ(ChangesOf(pSlider), 0u);
  EXPECT_FLOAT_EQ(pSlider->GetValue(), 5);

  // The track right of the handle: one step of the bar up.
  Click(vBar.x + pBar->GetSize().x - pBar->GetSize().y - 3, vBar.y + pBar->GetSize().y * 0.5f);
  EXPECT_GT(pSlider->GetValue(), 5);
  ASSERT_EQ(gvLive.size(), 2u);
  EXPECT_FLOAT_EQ(gvLive[0], pSlider->GetValue());
  EXPECT_FLOAT_EQ(gvLive[1], 5) << "the value from before the click comes back";
  EXPECT_EQ(ChangesOf(pSlider), 1u);
}

// A file input's box leaves room for its 20-wide "..." button at the right end of the area, 5
// apart; entity and material inputs put "..." and "+" 2 apart at the right, the material's "+"
// ending 2 before the area's right edge. The area is the window's file width 1 with flag 1 or 4,
// else its width 2.
TEST_F(EdInputTest, FileInputsMakeRoomForTheirButtons) {
  cEdInputLayoutDefaults& defaults = mpPane->GetLayoutDefaults();
  defaults.mfFileWidth1 = 150;
  defaults.mfFileWidth2 = 210;
  defaults.mfLabelColumnWidth = 60;
  cEdInputFile* pFile = mpPane->CreateInputFile(cVector3f(10, 10, 0), u"Notes", u"Texts");
  cEdInputModel* pBeside = mpPane->CreateInputModel(cVector3f(10, 60, 0), u"Mesh", nullptr, -1, 8);
  cEdInputEntity* pEntity = mpPane->CreateInputEntity(cVector3f(10, 110, 0), u"Entity");
  cEdInputMaterial* pMaterial = mpPane->CreateInputMaterial(cVector3f(10, 160, 0), u"Material");
  struct tCase {
    const char* msWhat;
    cEdInputFile* mpInput;
    cWidgetButton* mpEdit;
    float mfArea;
  };
  for (const tCase& c : {tCase{"file", pFile, nullptr, 150}, tCase{"model, label beside", pBeside, nullptr, 210},
                         tCase{"entity", pEntity, pEntity->GetEditButton(), 150},
                         tCase{"material", pMaterial, pMaterial->GetEditButton(), 150}}) {
    SCOPED_TRACE(c.msWhat);
    const float fA = c.mfArea;
    EXPECT_FLOAT_EQ(c.mpInput->GetWidgetArea()->GetSize().x, fA);
    cWidgetTextBox* pBox = c.mpInput->GetTextBox();
    cWidgetButton* pBrowse = c.mpInput->GetBrowseButton();
    EXPECT_EQ(pBrowse->GetSize(), cVector2f(20, 20));
    EXPECT_EQ(pBrowse->GetText(), u"...");
    const cVector3f& vBox = pBox->GetLocalPosition();
    if (c.mpEdit == nullptr) {
      EXPECT_FLOAT_EQ(pBox->GetSize().x, fA - 25);
      EXPECT_EQ(pBrowse->GetLocalPosition(), cVector3f(vBox.x + fA - 20, vBox.y, vBox.z));
      continue;
    }
    // The entity's box first leaves room for "..." alone, the material's does not.
    const float fRight = vBox.x + (c.mpInput == pMaterial ? fA : fA - 25);
    const float fX = fRight - 2 * 22;
    EXPECT_FLOAT_EQ(pBox->GetSize().x, fX - vBox.x - 2);
    EXPECT_EQ(pBrowse->GetLocalPosition(), cVector3f(fX, vBox.y, vBox.z));
    EXPECT_EQ(c.mpEdit->GetLocalPosition(), cVector3f(fX + 22, vBox.y, vBox.z));
    EXPECT_EQ(c.mpEdit->GetSize(), cVector2f(20, 20));
    EXPECT_EQ(c.mpEdit->GetText(), u"+");
  }
  EXPECT_FLOAT_EQ(pMaterial->GetEditButton()->GetLocalPosition().x + 20,
                  pMaterial->GetTextBox()->GetLocalPosition().x + 148);
}

TEST_F(EdInputTest, FileInputsCheckWhatTheyAreGiven) {
  cEdInputModel* pModel = mpPane->CreateInputModel(cVector3f(10, 10, 0), u"Mesh");
  pModel->SetValueString(u"broken.dae", true, true, false);
  EXPECT_EQ(pModel->GetValueAsString(), "");
  EXPECT_EQ(cString::To8Char(pModel->GetTextBox()->GetText()), "");
  EXPECT_EQ(ChangesOf(pModel), 1u) << "a refused file still reports a change";

  pModel->SetValueString(u"models/props/crate.dae", true, true, false);
  EXPECT_EQ(pModel->GetValueAsString(), "models/props/crate.dae");
  EXPECT_EQ(cString::To8Char(pModel->GetTextBox()->GetText()), "crate.dae");
  EXPECT_NE(pModel->GetFullPath().find(u"props/crate.dae"), tWString::npos);
  EXPECT_EQ(ChangesOf(pModel), 2u);

  // Typed names are checked like picked ones, and a refused one is logged with the reason; the
  // program's own refused values above (a refresh showing a stored name) are not.
  Frame({});
  {
    test::cLogCapture capture;
    TypeInto(pModel->GetTextBox(), "nothing.dae");
    EXPECT_EQ(pModel->GetValueAsString(), "");
    EXPECT_EQ(capture.CountContaining("File 'nothing.dae' not taken: no resource folder holds it"), 1);
    pModel->SetValueString(u"broken.dae", true, true, false);
    EXPECT_EQ(capture.CountContaining("not taken"), 1);
  }

  cEdInputTexture* pTexture = mpPane->CreateInputTexture2D(cVector3f(10, 60, 0), u"Texture");
  pTexture->SetupPreview(cVector3f(0, 30, 0), cVector2f(32, 32));
  pTexture->SetValueString(u"stone.dds");
  ASSERT_NE(pTexture->GetTexture(), nullptr);
  ASSERT_NE(pTexture->GetPreviewImage()->GetImage(), nullptr);
  pTexture->SetValueString(u"missing.dds");
  EXPECT_EQ(pTexture->GetPreviewImage()->GetImage(), nullptr) << "a refused texture empties the preview";

  // The preview's graphic goes with the input, and with each texture the preview drops.
  pTexture->SetValueString(u"stone.dds");
  cGuiGfxElement* pPreview = pTexture->GetPreviewImage()->GetImage();
  ASSERT_NE(pPreview, nullptr);
  cGui* pGui = mpEngine->GetGui();
  EXPECT_TRUE(pGui->IsGfxLive(pPreview));
  pTexture->SetValueString(u"missing.dds");
  EXPECT_FALSE(pGui->IsGfxLive(pPreview));
  pTexture->SetValueString(u"stone.dds");
  pPreview = pTexture->GetPreviewImage()->GetImage();
  ASSERT_NE(pPreview, nullptr);
  mpPane->DestroyInput(pTexture);
  EXPECT_FALSE(pGui->IsGfxLive(pPreview));

  cEdInputMaterial* pMaterial = mpPane->CreateInputMaterial(cVector3f(10, 120, 0), u"Material");
  pMaterial->SetValueString(u"stone.mat");
  EXPECT_NE(pMaterial->GetMaterial(), nullptr);
  cEdInputParticleSystem* pSystem = mpPane->CreateInputParticleSystem(cVector3f(10, 170, 0), u"Particles");
  pSystem->SetValueString(u"smoke.ps");
  EXPECT_EQ(pSystem->GetValueAsString(), "smoke.ps");

  cEdInputSound* pSound = mpPane->CreateInputSound(cVector3f(10, 270, 0), u"Sound");
  pSound->SetValueString(u"step.wav", true);
  EXPECT_EQ(ChangesOf(pSound), 0u) << "plain sound files are ignored";
  pSound->SetValueString(u"no_such_event", true);
  EXPECT_EQ(pSound->GetValueAsString(), "");
  EXPECT_EQ(ChangesOf(pSound), 1u);
  // Typed, the same two are logged with their reasons.
  test::cLogCapture capture;
  TypeInto(pSound->GetTextBox(), "no_such_event");
  EXPECT_EQ(capture.CountContaining("File 'no_such_event' not taken: no sound event has that name"), 1);
  TypeInto(pSound->GetTextBox(), "x.wav");
  // The click puts the cursor inside the old text: whatever the box holds now has an extension.
  EXPECT_EQ(capture.CountContaining("' not taken: only sound entity files (.snt) and sound event names are taken"), 1);

  cEdInputEntity* pEntity = mpPane->CreateInputEntity(cVector3f(10, 220, 0), u"Entity");
  pEntity->SetValueString(u"crate.ent");
  EXPECT_EQ(pEntity->GetValueAsString(), "crate.ent");
  // The sibling tool is not here: the press is logged and the input carries on.
  ClickOn(pEntity->GetEditButton());
  EXPECT_EQ(pEntity->GetValueAsString(), "crate.ent");
}

}  // namespace
}  // namespace vyke
