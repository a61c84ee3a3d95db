// Scripts build windows, buttons, tabs and menus in a real GUI set on the window with the
// filled-rectangle test skin; the mouse and the keyboard go through SDL, the input module and the
// GUI module to the set, and the scripts read back what the widgets did. Expected pixels come from
// the skin's sizes and the positions the scripts gave. One script engine serves the suite.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/input/Keyboard.h"
#include "engine/resources/FontData.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/system/String.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

cGuiSet* gpSet = nullptr;
cImGui* gpImGui = nullptr;
cGuiMessageData* gpData = nullptr;
cGuiSet* TestSet() { return gpSet; }
cImGui* TestImGui() { return gpImGui; }
// A handle the script receives carries a reference of its own.
cGuiMessageData* TestData() {
  gpData->AddRef();
  return gpData;
}

// The picture the immediate-mode cases draw: 16 x 8 of one colour.
const cColor kImageColor(0.2f, 0.6f, 0.8f, 1);
constexpr int kImageW = 16, kImageH = 8;

class GuiScriptApiWindowTest : public cControlsWindowTest {
 protected:
  static void SetUpTestSuite() {
    cControlsWindowTest::SetUpTestSuite();
    mpFolder = new cTempFolder();
    const tWString sImage = mpFolder->Write("script_image.tga");
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(kImageW, kImageH, 1), ePixelFormat_RGBA);
    bitmap.Clear(kImageColor, 0, 0);
    cBitmapLoaderDevilMisc writer;
    ASSERT_TRUE(writer.SaveBitmap(&bitmap, sImage, 0));
    Resources()->AddResourceDir(mpFolder->Path(""), false);

    mpEngine = new cScriptApiTestEngine();
    for (const std::string& sLine : mpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
    AngelScript::asIScriptEngine* pEngine = mpEngine->Engine();
    pEngine->RegisterGlobalFunction("cGuiSet@ TestSet()", AngelScript::asFUNCTION(TestSet), AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cImGui@ TestImGui()", AngelScript::asFUNCTION(TestImGui),
                                    AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cGuiMessageData@ TestData()", AngelScript::asFUNCTION(TestData),
                                    AngelScript::asCALL_CDECL);
  }
  static void TearDownTestSuite() {
    delete mpEngine;
    mpEngine = nullptr;
    delete mpFolder;
    mpFolder = nullptr;
  }

  // The GUI module gets the input module, whose keyboard names the shortcuts.
  void SetUp() override {
    cControlsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mpGui.reset();
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, mpInput.get());
    mpSkin = mpGui->CreateSkin("gui_test_rects.skin");
    ASSERT_NE(mpSkin, nullptr);
    mpSet = mpGui->CreateSet("Scripts", mpSkin);
    mpSet->SetVirtualSize(cVector2f(kW, kH), -1000, 1000);
    mpGui->SetFocus(mpSet);
    gpSet = mpSet;
    gpData = new cGuiMessageData();
  }
  void TearDown() override {
    gpSet = nullptr;
    gpImGui = nullptr;
    if (gpData) gpData->Release();
    gpData = nullptr;
    cControlsWindowTest::TearDown();
  }

  AngelScript::asIScriptModule* Build(const std::string& asCode) { return mpEngine->Build("window", asCode); }
  template <class R>
  R Call(AngelScript::asIScriptModule* apModule, const char* apDecl) {
    return mpEngine->Call<R>(apModule, apDecl);
  }

  static cScriptApiTestEngine* mpEngine;
  static cTempFolder* mpFolder;
};
cScriptApiTestEngine* GuiScriptApiWindowTest::mpEngine = nullptr;
cTempFolder* GuiScriptApiWindowTest::mpFolder = nullptr;

// A window of 150 x 100 at (20, 20) and a toggle button of 80 x 30 at (200, 140), both made by
// the script; a click on the button through the window presses it and the script sees it.
TEST_F(GuiScriptApiWindowTest, AScriptWindowAndButtonDrawWhereTheLayoutPutsThemAndTheButtonTakesAClick) {
  auto* pModule = Build(R"(
    cWidgetButton@ gButton;
    void Make() {
      cWidgetWindow@ w = TestSet().CreateWidgetWindow(0, cVector3f(20, 20, 0), cVector2f(150, 100),
                                                      tWString(tString("Caption")), null, "window");
      @gButton = TestSet().CreateWidgetButton(cVector3f(200, 140, 0), cVector2f(80, 30), tWString(), null, true, "button");
    }
    bool Pressed() { return gButton.IsPressed(); }
    bool MouseOver() { return gButton.GetMouseIsOver(); }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(mpEngine->Run(pModule, "void Make()"));
  iWidget* pWindow = mpSet->GetWidgetFromName("window");
  auto* pButton = dynamic_cast<cWidgetButton*>(mpSet->GetWidgetFromName("button"));
  ASSERT_NE(pWindow, nullptr);
  ASSERT_NE(pButton, nullptr);
  cMessageCounter presses;
  presses.Watch(pButton, eGuiMessage_ButtonPressed);
  mpSet->SetFocusedWidget(pWindow);

  Shot();
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU), vRD = ActiveSize(eGuiSkinGfx_WindowCornerRD);
  const float fCaptionH = 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                          mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  // Right of the caption text: the caption bar, then the window background down to the corner.
  std::pair<int, int> column = ColumnRun(20 + 120, 0, kH, SkinColor(eGuiSkinGfx_WindowLabel));
  EXPECT_NEAR(column.first, 20 + vLU.y, 1.01f);
  EXPECT_NEAR(column.second, 20 + vLU.y + fCaptionH, 1.01f);
  column = ColumnRun(20 + 120, 0, kH, SkinColor(eGuiSkinGfx_WindowBackground));
  EXPECT_NEAR(column.first, 20 + vLU.y + fCaptionH, 1.01f);
  EXPECT_NEAR(column.second, 20 + 100 - vRD.y, 1.01f);
  // The button's up background inset by its corners.
  std::pair<int, int> row = RowRun(155, 180, kW, SkinColor(eGuiSkinGfx_ButtonUpBackground));
  EXPECT_NEAR(row.first, 200 + ActiveSize(eGuiSkinGfx_ButtonUpCornerLU).x, 1.01f);
  EXPECT_NEAR(row.second, 280 - ActiveSize(eGuiSkinGfx_ButtonUpCornerRD).x, 1.01f);
  EXPECT_FALSE(Call<bool>(pModule, "bool Pressed()"));

  MoveTo(240, 155);
  EXPECT_TRUE(Call<bool>(pModule, "bool MouseOver()"));
  Press();
  Release();
  EXPECT_TRUE(Call<bool>(pModule, "bool Pressed()"));
  EXPECT_EQ(presses.mlCount, 1);
  // Toggled on, it keeps the down look after the release.
  Shot();
  row = RowRun(155, 180, kW, SkinColor(eGuiSkinGfx_ButtonDownBackground));
  EXPECT_NEAR(row.first, 200 + ActiveSize(eGuiSkinGfx_ButtonDownCornerLU).x, 1.01f);
  EXPECT_NEAR(row.second, 280 - ActiveSize(eGuiSkinGfx_ButtonDownCornerRD).x, 1.01f);
}

TEST_F(GuiScriptApiWindowTest, AClickOnAScriptTabsLabelFocusesItAndTheScriptReadsTheFocus) {
  auto* pModule = Build(R"(
    cWidgetTabFrame@ gFrame;
    cWidgetTab@ gFirst;
    cWidgetTab@ gSecond;
    void Make() {
      @gFrame = TestSet().CreateWidgetTabFrame(cVector3f(10, 20, 0), cVector2f(300, 150), tWString(), null, false, false, "tabs");
      @gFirst = gFrame.AddTab(tWString(tString("First")));
      @gSecond = gFrame.AddTab(tWString(tString("Second")));
    }
    int Focused() { return gFrame.GetFocusedTab() is gSecond ? 2 : gFrame.GetFocusedTab() is gFirst ? 1 : 0; }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(mpEngine->Run(pModule, "void Make()"));
  auto* pFrame = dynamic_cast<cWidgetTabFrame*>(mpSet->GetWidgetFromName("tabs"));
  ASSERT_NE(pFrame, nullptr);
  cMessageCounter selections;
  selections.Watch(pFrame, eGuiMessage_SelectionChange);
  EXPECT_EQ(Call<int>(pModule, "int Focused()"), 1);

  cWidgetTab* pSecond = pFrame->GetTab(1);
  const cVector3f vPos = pSecond->GetGlobalPosition();
  const cRect2f rect = pSecond->GetLabelRect();
  Click(vPos.x + rect.x + rect.w * 0.5f, vPos.y + rect.h * 0.5f);
  EXPECT_EQ(Call<int>(pModule, "int Focused()"), 2);
  ASSERT_EQ(selections.mlCount, 1);
  EXPECT_EQ(selections.mLastData.mlVal, 1);
  // The focused label shows the active background, the other the plain one.
  Shot();
  auto LabelPixel = [&](cWidgetTab* apTab) {
    const cVector3f& vTab = apTab->GetGlobalPosition();
    const cRect2f& label = apTab->GetLabelRect();
    return Pixel(static_cast<int>(vTab.x + label.x + label.w - 3), static_cast<int>(vTab.y + label.y + 2));
  };
  EXPECT_TRUE(Near(LabelPixel(pSecond), SkinColor(eGuiSkinGfx_TabLabelBackgroundActive)));
  EXPECT_TRUE(Near(LabelPixel(pFrame->GetTab(0)), SkinColor(eGuiSkinGfx_TabLabelBackground)));
}

// A menu item's shortcut always presses the item, visible or not, and never while it is
// disabled, whatever message and bypass flags the script asks for; through an iWidget handle the
// item's own AddShortcut runs as well.
TEST_F(GuiScriptApiWindowTest, AMenuItemsShortcutsPressItAndWidenTheMenu) {
  auto* pModule = Build(R"(
    cWidgetContextMenu@ gMenu;
    cWidgetMenuItem@ gSave;
    void Make() {
      @gMenu = TestSet().CreateWidgetContextMenu(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), null, "menu");
      @gSave = gMenu.AddMenuItem(tWString(tString("Save")));
      gSave.SetName("save");
    }
    float Width() { return gSave.GetSize().x; }
    void AddFirst() { gSave.AddShortcut(0, eKey_F2, eGuiMessage_MouseMove, TestData(), false, true); }
    void AddSecond() { iWidget@ w = gSave; w.AddShortcut(0, eKey_F3, eGuiMessage_MouseMove, TestData(), false, true); }
    tWString Text() { return gSave.GetShortcutText(); }
    float TextLength() { return gSave.GetTextLength(); }
    void Show() { TestSet().ShowContextMenu(gMenu, cVector3f(10, 10, 0)); }
    bool Visible() { return gMenu.IsVisible(); }
    void Disable() { gSave.SetEnabled(false); }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(mpEngine->Run(pModule, "void Make()"));
  auto* pSave = dynamic_cast<cWidgetMenuItem*>(mpSet->GetWidgetFromName("save"));
  ASSERT_NE(pSave, nullptr);
  cMessageCounter presses, moves;
  presses.Watch(pSave, eGuiMessage_ButtonPressed);
  moves.Watch(pSave, eGuiMessage_MouseMove);
  const float fPlainWidth = Call<float>(pModule, "float Width()");
  const float fPlainText = Call<float>(pModule, "float TextLength()");

  ASSERT_TRUE(mpEngine->Run(pModule, "void AddFirst()"));
  ASSERT_TRUE(mpEngine->Run(pModule, "void AddSecond()"));
  iKeyboard* pKeyboard = mpInput->GetKeyboard();
  const std::string sText = pKeyboard->KeyToString(eKey_F2) + "," + pKeyboard->KeyToString(eKey_F3);
  EXPECT_EQ(Call<tWString>(pModule, "tWString Text()"), cString::To16Char(sText));
  // The item's text length now counts the shortcut text, and the item grew by as much.
  const cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  const float fShortcut = pFont->mpFont->GetLength(cVector2f(iWidgetMenu::kFontSize, iWidgetMenu::kFontSize),
                                                   cString::To16Char(sText));
  EXPECT_NEAR(Call<float>(pModule, "float TextLength()"), fPlainText + fShortcut, 1e-3f);
  EXPECT_NEAR(Call<float>(pModule, "float Width()"), fPlainWidth + fShortcut, 1e-3f);

  // The menu is hidden: the shortcut presses the item anyway, as a press, not a mouse move.
  EXPECT_FALSE(Call<bool>(pModule, "bool Visible()"));
  PressKey(SDLK_F2);
  EXPECT_EQ(presses.mlCount, 1);
  EXPECT_EQ(moves.mlCount, 0);
  PressKey(SDLK_F3);
  EXPECT_EQ(presses.mlCount, 2);

  // Shown by the script, the item under the mouse is highlighted across its widened width.
  ASSERT_TRUE(mpEngine->Run(pModule, "void Show()"));
  EXPECT_TRUE(Call<bool>(pModule, "bool Visible()"));
  const cVector3f vItem = pSave->GetGlobalPosition();
  MoveTo(vItem.x + 5, vItem.y + pSave->GetSize().y / 2);
  Shot();
  const std::pair<int, int> row =
      RowRun(static_cast<int>(vItem.y + 1), 0, kW, SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack));
  EXPECT_NEAR(row.first, vItem.x, 1.01f);
  EXPECT_NEAR(row.second, vItem.x + fPlainWidth + fShortcut, 1.01f);

  // Disabled, the item is not pressed by its shortcut.
  ASSERT_TRUE(mpEngine->Run(pModule, "void Disable()"));
  PressKey(SDLK_F2);
  EXPECT_EQ(presses.mlCount, 2);
}

// A set's DrawGfx from a script: with only the element and a position the picture is drawn at its
// own size in its own colours; with a size and a colour it is stretched and tinted by them. A name
// no widget has finds nothing.
TEST_F(GuiScriptApiWindowTest, ASetsDrawGfxFromAScriptDrawsAtTheElementsSizeOrTheOneGiven) {
  cGuiGfxElement* pGfx = mpGui->CreateGfxImage("script_image.tga", eGuiMaterial_Alpha);
  ASSERT_NE(pGfx, nullptr);
  auto* pModule = Build(R"(
    bool Draw(cGuiGfxElement@ g) {
      cGuiSet@ s = TestSet();
      s.DrawGfx(g, cVector3f(40, 60, 0));
      s.DrawGfx(g, cVector3f(120, 60, 0), cVector2f(32, 4), cColor(1, 0.5f, 0.5f, 1));
      return s.GetWidgetFromName("no such widget") is null;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("bool Draw(cGuiGfxElement@)"));
  pCtx->SetArgObject(0, pGfx);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_TRUE(pCtx->GetReturnByte());
  pCtx->Release();
  Shot();
  // 16 x 8 from (40, 60) in the picture's colour.
  EXPECT_EQ(RowRun(64, 0, 110, kImageColor), std::make_pair(40, 40 + kImageW)) << PixelText(45, 64);
  EXPECT_EQ(ColumnRun(48, 20, 100, kImageColor), std::make_pair(60, 60 + kImageH));
  // 32 x 4 from (120, 60), the picture times (1, 0.5, 0.5).
  const cColor tinted(kImageColor.r, kImageColor.g * 0.5f, kImageColor.b * 0.5f, 1);
  EXPECT_EQ(RowRun(62, 110, 200, tinted), std::make_pair(120, 152)) << PixelText(130, 62);
  EXPECT_EQ(ColumnRun(136, 20, 100, tinted), std::make_pair(60, 64));
  mpGui->DestroyGfx(pGfx);
}

// A script's DrawFont writes from its position to the right in the colour given; DrawFontEx
// takes its alignment, so a right-aligned text ends at its position. The text's extent is the
// skin font's length at the glyph size given.
TEST_F(GuiScriptApiWindowTest, ASetsDrawFontFromAScriptStartsAtItsPositionAndDrawFontExAligns) {
  iFontData* pFont = mpSkin->GetFont(eGuiSkinFont_Default)->mpFont;
  ASSERT_NE(pFont, nullptr);
  auto* pModule = Build(R"(
    void Draw(iFontData@ f) {
      cGuiSet@ s = TestSet();
      s.DrawFont("WWWW", f, cVector3f(40, 100, 0), cVector2f(16, 16), cColor(1, 0, 0, 1));
      s.DrawFontEx("WWWW", f, cVector3f(280, 150, 0), cVector2f(16, 16), cColor(0, 1, 0, 1), eFontAlign_Right,
                   eGuiMaterial_FontNormal);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("void Draw(iFontData@)"));
  pCtx->SetArgObject(0, pFont);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  pCtx->Release();
  Shot();
  const float fLength = pFont->GetLength(cVector2f(16, 16), u"WWWW");
  ASSERT_GT(fLength, 16);
  // The horizontal extent of the pixels of one colour channel in rows [alY0, alY1).
  auto Ink = [&](int alY0, int alY1, int alChannel) {
    int lFirst = kW, lLast = -1;
    for (int y = alY0; y < alY1; ++y) {
      for (int x = 0; x < kW; ++x) {
        const cColor c = Pixel(x, y);
        const float vChannels[3] = {c.r, c.g, c.b};
        if (vChannels[alChannel] < 0.5f) continue;
        EXPECT_LT(vChannels[(alChannel + 1) % 3] + vChannels[(alChannel + 2) % 3], 0.05f) << PixelText(x, y);
        lFirst = std::min(lFirst, x);
        lLast = std::max(lLast, x);
      }
    }
    return std::make_pair(lFirst, lLast);
  };
  // Red, from x = 40 over the text's length (the glyphs' own margins may leave a few pixels).
  const auto [lRedFirst, lRedLast] = Ink(96, 124, 0);
  EXPECT_GE(lRedFirst, 40);
  EXPECT_LT(lRedFirst, 40 + 8);
  EXPECT_LE(lRedLast, 40 + static_cast<int>(fLength) + 1);
  EXPECT_GT(lRedLast, 40 + static_cast<int>(fLength) - 8);
  // Green, ending at x = 280.
  const auto [lGreenFirst, lGreenLast] = Ink(146, 174, 1);
  EXPECT_GE(lGreenFirst, 280 - static_cast<int>(fLength) - 1);
  EXPECT_LT(lGreenFirst, 280 - static_cast<int>(fLength) + 8);
  EXPECT_LE(lGreenLast, 280);
  EXPECT_GT(lGreenLast, 280 - 8);
}

// A column a script narrows below its header's text keeps the text's width in the skin's font;
// a wider one takes the width given.
TEST_F(GuiScriptApiWindowTest, AColumnNarrowerThanItsHeaderTextKeepsTheTextsWidth) {
  auto* pModule = Build(R"(
    float Column(float afWidth) {
      cWidgetMultiPropertyListBox@ l = TestSet().CreateWidgetMultiPropertyListBox(cVector3f(10, 10, 0),
                                                                                 cVector2f(300, 120), null, "list");
      l.AddColumn("Name", 0);
      l.SetColumnWidth(0, afWidth);
      return l.GetColumnWidth(0);
    }
    float Narrow() { return Column(1); }
    float Wide() { return Column(250); }
  )");
  ASSERT_NE(pModule, nullptr);
  const float fNarrow = Call<float>(pModule, "float Narrow()");
  iWidget* pList = mpSet->GetWidgetFromName("list");
  ASSERT_NE(pList, nullptr);
  ASSERT_NE(pList->GetDefaultFontType(), nullptr);
  const float fText = pList->GetDefaultFontType()->GetLength(pList->GetDefaultFontSize(), u"Name");
  ASSERT_GT(fText, 1);
  EXPECT_FLOAT_EQ(fNarrow, fText);
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float Wide()"), 250);
}

// Immediate-mode drawing from a script: DrawGfx with only its gfx and position draws the picture
// at its own size in its own colours; DoLabel without data draws with what SetDefaultLabel gave.
TEST_F(GuiScriptApiWindowTest, ImmediateModeDefaultsDrawThePictureAtItsSizeAndTheDefaultLabel) {
  gpImGui = mpGui->CreateImGui("script", mpSet);
  ASSERT_NE(gpImGui, nullptr);
  auto* pModule = Build(R"(
    void Frame() {
      cImGui@ g = TestImGui();
      g.Begin(1.0f / 60);
      g.DrawGfx(cImGuiGfx("script_image.tga"), cVector3f(150, 100, 0));
      cImGuiLabelData@ d = cImGuiLabelData();
      d.mbUseBackgroundGfx = true;
      d.mGfxBackground.SetFile("script_image.tga");
      d.mColorBase = cColor(1, 0.5f, 0.5f, 1);
      g.SetDefaultLabel(d);
      g.DoLabel(tWString(), cVector3f(240, 180, 0), cVector2f(40, 20));
      g.End();
      g.DrawAll();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(mpEngine->Run(pModule, "void Frame()"));
  Shot();
  // The picture: 16 x 8 from (150, 100), white-tinted.
  EXPECT_EQ(RowRun(104, 100, 220, kImageColor), std::make_pair(150, 150 + kImageW));
  EXPECT_EQ(ColumnRun(158, 60, 150, kImageColor), std::make_pair(100, 100 + kImageH));
  // The label's background: the picture stretched over 40 x 20, times the default label's colour.
  const cColor label(kImageColor.r, kImageColor.g * 0.5f, kImageColor.b * 0.5f, 1);
  EXPECT_EQ(RowRun(190, 200, kW, label), std::make_pair(240, 280)) << PixelText(260, 190);
  EXPECT_EQ(ColumnRun(260, 150, kH, label), std::make_pair(180, 200));
  mpGui->DestroyImGui(gpImGui);
  gpImGui = nullptr;
}

}  // namespace
}  // namespace vyke::test
