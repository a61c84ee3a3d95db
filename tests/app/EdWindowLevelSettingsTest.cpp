// The "Level Settings" window of the level editor on the real display: opened from Edit > Level
// Settings by clicks, laid out on its nine tab pages, refreshed from the open map without making
// actions, and edited through its inputs, each edit one undo step where the level's settings
// make one.

#include "app/EdWindowLevelSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/Mapwright.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdInputFile.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/scene/Camera.h"
#include "engine/system/String.h"
#include "tests/app/GuiClickFixture.h"
#include "tests/support/SolidDdsFile.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class EdWindowLevelSettingsTest : public test::cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    for (int i = 0; i < 3; ++i) Pass();
  }
  cVykeMap* Map() const { return dynamic_cast<cVykeMap*>(mpEditor->GetWorld()); }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  // Edit > Level Settings, by clicks on the main menu.
  void ClickMenu() {
    cWidgetMenuItem* pEdit = OpenMainMenu(u"Edit");
    ASSERT_NE(pEdit, nullptr);
    ASSERT_TRUE(pEdit->GetChildMenu() && pEdit->GetChildMenu()->IsVisible());
    cWidgetMenuItem* pLevel = MenuItemOf(pEdit, u"Level Settings");
    ASSERT_NE(pLevel, nullptr);
    ASSERT_TRUE(pLevel->IsEnabled());
    mpSet->SetSkin(mpSkin);
    Click(pLevel);
    for (int i = 0; i < 2; ++i) Pass();
  }
  int CountOpen() const {
    int lCount = 0;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (pWindow->GetName() == cEdWindowLevelSettings::kName) ++lCount;
    return lCount;
  }
  cEdWindowLevelSettings* Find() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (pWindow->GetName() == cEdWindowLevelSettings::kName) return dynamic_cast<cEdWindowLevelSettings*>(pWindow);
    return nullptr;
  }
  cEdWindowLevelSettings* Open() {
    ClickMenu();
    return Find();
  }
  // Brings the input's tab to the front, clicks into its first text box, types the text and
  // presses Enter, as the user does.
  void Enter(cEdWindowLevelSettings* apWindow, const tWString& asTab, iEdInput* apInput, const char* asText,
             int alBox = 0) {
    apWindow->GetTabFrame()->SetFocusedTab(apWindow->GetTabFrame()->GetTab(asTab));
    Pass();
    ScrollIntoView(apWindow->GetTabFrame()->GetTab(asTab)->GetContentFrame(), apInput->GetInputWidget(alBox));
    Click(apInput->GetInputWidget(alBox));
    TypeOver(asText, 12);
    Pass();
  }
  // The mouse wheel turned over the tab's page until the widget stands wholly inside it.
  void ScrollIntoView(cWidgetFrame* apPage, iWidget* apWidget) {
    if (apPage == nullptr) return;
    for (int i = 0; i < 100; ++i) {
      const cVector3f vPage = apPage->GetGlobalPosition();
      const float fBottom = vPage.y + apPage->GetSize().y - cWidgetFrame::kScrollBarThickness;
      const float fTop = apWidget->GetGlobalPosition().y;
      const bool bUp = fTop < vPage.y;
      if (!bUp && fTop + apWidget->GetSize().y <= fBottom) return;
      MoveTo(cVector2f(vPage.x + apPage->GetSize().x * 0.5f, vPage.y + 10));
      const eGuiMouseButton wheel = bUp ? eGuiMouseButton_WheelUp : eGuiMouseButton_WheelDown;
      mpEngine->GetGui()->ForwardMouseDown(wheel);
      mpEngine->GetGui()->ForwardMouseUp(wheel);
      Pass();
    }
  }
  template <class T>
  T* Input(cEdWindowLevelSettings* apWindow, const tWString& asTab, const tWString& asLabel) {
    auto* pInput = dynamic_cast<T*>(apWindow->FindInput(asTab, asLabel));
    EXPECT_NE(pInput, nullptr) << cString::To8Char(asTab) << " / " << cString::To8Char(asLabel);
    return pInput;
  }

};

TEST_F(EdWindowLevelSettingsTest, TheMenuOpensOneWindowOf700By500WithNineTabsAndShowsTheMap) {
  Map()->SetFogStart(12.5f);
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  ASSERT_TRUE(pWindow->IsActive());
  iWidget* pBG = pWindow->GetBGWidget();
  EXPECT_EQ(pBG->GetText(), u"Level Settings");
  ASSERT_EQ(pBG->GetSize(), cVector2f(700, 500));
  cWidgetTabFrame* pTabs = pWindow->GetTabFrame();
  ASSERT_NE(pTabs, nullptr);
  EXPECT_EQ(pTabs->GetLocalPosition(), cVector3f(10, 35, 0.1f));
  EXPECT_EQ(pTabs->GetSize(), cVector2f(680, 460));
  const char16_t* kTabs[] = {u"SkyBox",        u"Fog",          u"SecondaryFog", u"Decals",         u"Directional Light",
                             u"Env Particles", u"PostEffects", u"DetailMeshes", u"DistanceCulling"};
  ASSERT_EQ(pTabs->GetTabNum(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pTabs->GetTab(i)->GetText(), kTabs[i]);
  // Shown: the map's values, and no action made by showing them.
  EXPECT_FLOAT_EQ(Input<cEdInputNumber>(pWindow, u"Fog", u"Start")->GetValue(), 12.5f);
  EXPECT_EQ(UndoSteps(), 0u);

  // By screenshot: the window's background across its 700 units, centred in the set.
  Shot();
  const cVector2f vVirtual = mpSet->GetVirtualSize();
  const float fX = (vVirtual.x - 700) * 0.5f, fY = (vVirtual.y - 500) * 0.5f;
  const cColor background = mpSkin->GetGfx(eGuiSkinGfx_WindowBackground)->GetVertex(0).mCol;
  float fFirst = -1, fLast = -1;
  for (float x = fX - 20; x < fX + 720; x += 1) {
    if (!Near(Pixel(x, fY + 30), background, 3.0f / 255)) continue;
    if (fFirst < 0) fFirst = x;
    fLast = x;
  }
  EXPECT_NEAR(fFirst, fX + 2, 2.5f);
  EXPECT_NEAR(fLast, fX + 700 - 3, 2.5f);

  // The menu again: still one window. Shown again after a change the window did not hear of: the
  // new value, and still no action.
  ClickMenu();
  EXPECT_EQ(CountOpen(), 1);
  Map()->SetFogStart(3);
  pWindow->SetActive(true);
  Pass();
  EXPECT_FLOAT_EQ(Input<cEdInputNumber>(pWindow, u"Fog", u"Start")->GetValue(), 3);
  EXPECT_EQ(UndoSteps(), 0u);

  // Its close button destroys it; the menu then builds a new one, shown with the map's values.
  auto* pFrame = static_cast<cWidgetWindow*>(pWindow->GetBGWidget());
  ASSERT_NE(pFrame->GetCloseButton(), nullptr);
  Click(pFrame->GetCloseButton());
  for (int i = 0; i < 2; ++i) Pass();
  EXPECT_EQ(CountOpen(), 0);
  Map()->SetFogStart(4);
  cEdWindowLevelSettings* pAgain = Open();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(CountOpen(), 1);
  EXPECT_TRUE(pAgain->IsActive());
  EXPECT_FLOAT_EQ(Input<cEdInputNumber>(pAgain, u"Fog", u"Start")->GetValue(), 4);
}

// Where the inputs of a tab stand: each under the one before with the gap its row gives, in
// their own column; a row's place comes from the size of the input it follows.
TEST_F(EdWindowLevelSettingsTest, TheInputsStandWhereTheirGapsAndColumnsPutThem) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  auto Pos = [](iEdInput* apInput) { return apInput->GetHandle()->GetLocalPosition(); };
  auto Size = [](iEdInput* apInput) { return apInput->GetHandle()->GetSize(); };
  // The inputs beside a given one in the order they were made, whatever their labels.
  auto InputsBeside = [&](iEdInput* apInput) {
    std::vector<iEdInput*> vInputs;
    for (iWidget* pChild : apInput->GetHandle()->GetParent()->GetChildren()) {
      iEdInput* pInput = dynamic_cast<cWidgetDummy*>(pChild) ? iEdInput::FromHandle(pChild) : nullptr;
      if (pInput && pInput->GetHandle() == pChild) vInputs.push_back(pInput);
    }
    return vInputs;
  };
  auto Label = [](iEdInput* apInput) { return cString::To8Char(apInput->GetLabelWidget()->GetText()); };
  auto ExpectAt = [&](iEdInput* apInput, float afX, float afY) {
    ASSERT_NE(apInput, nullptr);
    EXPECT_NEAR(Pos(apInput).x, afX, 1e-3f) << Label(apInput);
    EXPECT_NEAR(Pos(apInput).y, afY, 1e-3f) << Label(apInput);
  };
  auto Below = [&](iEdInput* apAbove, iEdInput* apInput, float afGap) {
    ASSERT_NE(apAbove, nullptr);
    ExpectAt(apInput, Pos(apAbove).x, Pos(apAbove).y + Size(apAbove).y + afGap);
  };

  // Sky box: "Texture" on the row of "Color", 20 to its right and 4 higher.
  iEdInput* pSkyActive = Input<iEdInput>(pWindow, u"SkyBox", u"Active");
  iEdInput* pSkyColor = Input<iEdInput>(pWindow, u"SkyBox", u"Color");
  ExpectAt(pSkyActive, 10, 10);
  Below(pSkyActive, pSkyColor, 10);
  ExpectAt(Input<iEdInput>(pWindow, u"SkyBox", u"Texture"), Pos(pSkyColor).x + Size(pSkyColor).x + 20,
           Pos(pSkyColor).y - 4);
  Below(pSkyColor, Input<iEdInput>(pWindow, u"SkyBox", u"Brightness"), 10);

  // Both fogs: the second column 50 right of "Active" and 4 higher, "End" 10 right of "Start".
  for (const char16_t* sTab : {u"Fog", u"SecondaryFog"}) {
    SCOPED_TRACE(cString::To8Char(sTab));
    iEdInput* pActive = Input<iEdInput>(pWindow, sTab, u"Active");
    iEdInput* pStart = Input<iEdInput>(pWindow, sTab, u"Start");
    iEdInput* pFalloff = Input<iEdInput>(pWindow, sTab, u"Falloff Exp");
    ExpectAt(pActive, 10, 10);
    ExpectAt(pStart, 10 + Size(pActive).x + 50, 6);
    ExpectAt(Input<iEdInput>(pWindow, sTab, u"End"), Pos(pStart).x + Size(pStart).x + 10, 6);
    Below(pStart, pFalloff, 5);
    Below(pFalloff, Input<iEdInput>(pWindow, sTab, u"Color"), 5);
  }
  iEdInput* pFogBrightness = Input<iEdInput>(pWindow, u"Fog", u"Brightness");
  Below(Input<iEdInput>(pWindow, u"Fog", u"Color"), pFogBrightness, 5);
  iEdInput* pStrength = Input<iEdInput>(pWindow, u"Fog", u"(Underwater) Noise strength");
  Below(pFogBrightness, pStrength, 10);
  Below(pStrength, Input<iEdInput>(pWindow, u"Fog", u"(Underwater) Noise size"), 5);
  iEdInput* pPrevious = Input<iEdInput>(pWindow, u"Fog", u"Active");
  for (const char16_t* sLabel : {u"Culling", u"Underwater", u"Use Skybox"}) {
    iEdInput* pBox = Input<iEdInput>(pWindow, u"Fog", sLabel);
    Below(pPrevious, pBox, 10);
    pPrevious = pBox;
  }

  // The directional light's button: 100 by 25, on the row of "Direction", 10 to its right.
  iEdInput* pDirection = Input<iEdInput>(pWindow, u"Directional Light", u"Direction");
  cWidgetButton* pButton = pWindow->GetFromCameraButton();
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetText(), u"Get from camera");
  EXPECT_EQ(pButton->GetSize(), cVector2f(100, 25));
  EXPECT_NEAR(pButton->GetLocalPosition().x, Pos(pDirection).x + Size(pDirection).x + 10, 1e-3f);
  EXPECT_NEAR(pButton->GetLocalPosition().y, Pos(pDirection).y, 1e-3f);

  // Environment particles: one column; the gap below each row, with "Both Dirs" beside the second
  // "Random amount".
  struct cRow {
    const char* msLabel;
    float mfGapBelow;
  };
  const cRow kRows[] = {{"Active", 10},
                        {"Color", 10},
                        {"Brightness", 10},
                        {"Box Size", 5},
                        {"Box Distance", 5},
                        {"Num Particles", 5},
                        {"Particle Size", 5},
                        {"SubDivs", 5},
                        {"Affected by light", 5},
                        {"Texture", 15},
                        {"Num of iterations", 15},
                        {"Gravity Velocity", 5},
                        {"Random amount", 15},
                        {"Wind Velocity", 5},
                        {"Wind Speed Random amount", 5},
                        {"Wind Direction Random amount", 15},
                        {"Rotate Velocity", 5},
                        {"Random amount", 15},
                        {"Fade In", 5},
                        {"Fade Out", 0}};
  std::vector<iEdInput*> vColumn;
  iEdInput* pBothDirs = nullptr;
  iEdInput* pFirst = Input<iEdInput>(pWindow, u"Env Particles", u"Active");
  ASSERT_NE(pFirst, nullptr);
  for (iEdInput* pInput : InputsBeside(pFirst)) {
    if (Label(pInput) == "Both Dirs") {
      pBothDirs = pInput;
    } else {
      vColumn.push_back(pInput);
    }
  }
  ASSERT_EQ(vColumn.size(), std::size(kRows));
  ExpectAt(vColumn[0], 10, 10);
  for (size_t i = 0; i < vColumn.size(); ++i) {
    EXPECT_EQ(Label(vColumn[i]), kRows[i].msLabel);
    if (i > 0) Below(vColumn[i - 1], vColumn[i], kRows[i - 1].mfGapBelow);
  }
  iEdInput* pSecondRandom = vColumn[17];
  ExpectAt(pBothDirs, Pos(pSecondRandom).x + Size(pSecondRandom).x + 10, Pos(pSecondRandom).y);

  // Post effects: three groups as wide as the tab frame less 30 and 70 high, 10 apart, each with
  // its inputs in one row from (10, 15), 10 apart.
  const char16_t* kGroups[] = {u"ToneMapping", u"ColorGrading", u"SSAO"};
  const char16_t* kFirsts[] = {u"MiddleGrey", u"Color Grading texture", u"NormalMap"};
  const size_t kInputs[] = {3, 1, 7};
  std::vector<cWidgetGroup*> vGroups;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cString::To8Char(kGroups[i]));
    iEdInput* pFirstOfGroup = Input<iEdInput>(pWindow, u"PostEffects", kFirsts[i]);
    ASSERT_NE(pFirstOfGroup, nullptr);
    vGroups.push_back(dynamic_cast<cWidgetGroup*>(pFirstOfGroup->GetHandle()->GetParent()));
    ASSERT_NE(vGroups[i], nullptr);
    const std::vector<iEdInput*> vRow = InputsBeside(pFirstOfGroup);
    EXPECT_EQ(vGroups[i]->GetText(), kGroups[i]);
    EXPECT_EQ(vGroups[i]->GetSize(), cVector2f(680 - 30, 70));
    EXPECT_EQ(vGroups[i]->GetLocalPosition(), cVector3f(10, 10 + 80 * static_cast<float>(i), 0.1f));
    ASSERT_EQ(vRow.size(), kInputs[i]);
    ExpectAt(vRow[0], 10, 15);
    for (size_t j = 1; j < vRow.size(); ++j)
      ExpectAt(vRow[j], Pos(vRow[j - 1]).x + Size(vRow[j - 1]).x + 10, 15);
  }
}

// The amount the up and down buttons of each number box add, and no buttons where it is 0; then
// the buttons clicked as the user does.
TEST_F(EdWindowLevelSettingsTest, EachNumberBoxStepsByItsOwnAmount) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  struct cStep {
    const char16_t* msTab;
    const char16_t* msLabel;
    float mfStep;
  };
  const cStep kSteps[] = {
      {u"SkyBox", u"Brightness", 0.1f},
      {u"Fog", u"Start", 1},
      {u"Fog", u"End", 1},
      {u"Fog", u"Falloff Exp", 0.1f},
      {u"Fog", u"Brightness", 0.1f},
      {u"Fog", u"(Underwater) Noise strength", 0.1f},
      {u"Fog", u"(Underwater) Noise size", 0.1f},
      {u"Fog", u"(Underwater) Noise turbulence", 0.1f},
      {u"SecondaryFog", u"Start", 1},
      {u"SecondaryFog", u"End", 1},
      {u"SecondaryFog", u"Falloff Exp", 0.1f},
      {u"Decals", u"Global Max Triangles per decal", 10},
      {u"Directional Light", u"Direction", 0},
      {u"Directional Light", u"Brightness", 0.1f},
      {u"Directional Light", u"GoboAnimStartTime", 0},
      {u"Directional Light", u"GoboAnimFrameTime", 0},
      {u"Directional Light", u"GoboScale", 0},
      {u"Directional Light", u"Shadow Map Bias Mul", 0.1f},
      {u"Directional Light", u"Shadow map Slope Scale Bias Mul", 0.1f},
      {u"Directional Light", u"Shadow Caster Distance", 0},
      {u"Directional Light", u"Shadow Blur Amount", 0.25f},
      {u"Env Particles", u"Brightness", 0.1f},
      {u"Env Particles", u"Box Size", 1},
      {u"Env Particles", u"Box Distance", 0.5f},
      {u"Env Particles", u"Num Particles", 5},
      {u"Env Particles", u"Particle Size", 0.1f},
      {u"Env Particles", u"SubDivs", 1},
      {u"Env Particles", u"Num of iterations", 1},
      {u"Env Particles", u"Gravity Velocity", 0.25f},
      {u"Env Particles", u"Random amount", 0.1f},
      {u"Env Particles", u"Wind Velocity", 0.25f},
      {u"Env Particles", u"Wind Speed Random amount", 0.1f},
      {u"Env Particles", u"Wind Direction Random amount", 0.1f},
      {u"Env Particles", u"Rotate Velocity", 0.25f},
      {u"Env Particles", u"Fade In", 0.1f},
      {u"Env Particles", u"Fade Out", 0.1f},
      {u"PostEffects", u"MiddleGrey", 0.1f},
      {u"PostEffects", u"Exposure", 0.25f},
      {u"PostEffects", u"WhitePoint", 0.25f},
      {u"PostEffects", u"NumOfDirections", 1},
      {u"PostEffects", u"NumOfSteps", 1},
      {u"PostEffects", u"AngleBias", 0.1f},
      {u"PostEffects", u"Power", 0.1f},
      {u"PostEffects", u"Radius", 0.1f},
      {u"PostEffects", u"BufferSizeDiv", 0.1f},
      {u"DetailMeshes", u"Max Range", 10},
  };
  auto Check = [](cEdInputNumberArray* apInput, float afStep) {
    ASSERT_NE(apInput, nullptr);
    ASSERT_GT(apInput->GetBoxNum(), 0);
    for (int i = 0; i < apInput->GetBoxNum(); ++i) {
      auto* pBox = dynamic_cast<cWidgetTextBox*>(apInput->GetInputWidget(i));
      ASSERT_NE(pBox, nullptr);
      EXPECT_FLOAT_EQ(pBox->GetNumericAdd(), afStep) << "box " << i;
      EXPECT_EQ(pBox->GetShowButtons(), afStep != 0) << "box " << i;
    }
  };
  for (const cStep& c : kSteps) {
    SCOPED_TRACE(cString::To8Char(c.msTab) + " / " + cString::To8Char(c.msLabel));
    Check(Input<cEdInputNumberArray>(pWindow, c.msTab, c.msLabel), c.mfStep);
  }
  // The second "Random amount" of the particles, the rotation's, steps by 0.5.
  std::vector<cEdInputNumberArray*> vRandom;
  iEdInput* pFadeIn = Input<iEdInput>(pWindow, u"Env Particles", u"Fade In");
  ASSERT_NE(pFadeIn, nullptr);
  for (iWidget* pChild : pFadeIn->GetHandle()->GetParent()->GetChildren()) {
    iEdInput* pInput = dynamic_cast<cWidgetDummy*>(pChild) ? iEdInput::FromHandle(pChild) : nullptr;
    if (pInput && pInput->GetHandle() == pChild && pInput->GetLabelWidget()->GetText() == u"Random amount")
      vRandom.push_back(dynamic_cast<cEdInputNumberArray*>(pInput));
  }
  ASSERT_EQ(vRandom.size(), 2u);
  Check(vRandom[1], 0.5f);

  // Clicked: the fog's "Falloff Exp" rises by 0.1 in one undo step, its "Start" falls by 1.
  struct cClick {
    const char16_t* msLabel;
    int mlButton;
    float mfChange;
    float (iEdScnWorld::*mGet)() const;
  };
  const cClick kClicks[] = {{u"Falloff Exp", 0, 0.1f, &iEdScnWorld::GetFogFalloffExp},
                            {u"Start", 1, -1, &iEdScnWorld::GetFogStart}};
  pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"Fog"));
  Pass();
  for (const cClick& c : kClicks) {
    SCOPED_TRACE(cString::To8Char(c.msLabel));
    auto* pBox = dynamic_cast<cWidgetTextBox*>(Input<iEdInput>(pWindow, u"Fog", c.msLabel)->GetInputWidget(0));
    ASSERT_NE(pBox, nullptr);
    const float fBefore = (Map()->*c.mGet)();
    const size_t lBefore = UndoSteps();
    Click(pBox->GetValueButton(c.mlButton));
    Pass();
    EXPECT_NEAR((Map()->*c.mGet)(), fBefore + c.mfChange, 1e-4f);
    EXPECT_EQ(UndoSteps() - lBefore, 1u);
  }
}

// Typed past a bound, a box keeps the bound; a box without one keeps what was typed. Two boxes
// show whole numbers only.
TEST_F(EdWindowLevelSettingsTest, TypedValuesStayWithinEachBoxsBounds) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  struct cTyped {
    const char16_t* msTab;
    const char16_t* msLabel;
    const char* msTyped;
    float mfShown;
  };
  const cTyped kCases[] = {
      {u"SkyBox", u"Brightness", "-3", 0},
      {u"Fog", u"Brightness", "-3", 0},
      {u"Fog", u"Start", "-3", -3},
      {u"Directional Light", u"Brightness", "-1", 0},
      {u"Directional Light", u"Shadow Map Bias Mul", "-1", -1},
      {u"Directional Light", u"Shadow Blur Amount", "-2", -2},
      {u"Env Particles", u"Brightness", "-1", 0},
      {u"Env Particles", u"Box Size", "-1", 0},
      {u"Env Particles", u"Box Distance", "-1", 0},
      {u"Env Particles", u"Num Particles", "-5", 0},
      {u"Env Particles", u"Num of iterations", "-2", 0},
      {u"Env Particles", u"Random amount", "5", 1},
      {u"Env Particles", u"Wind Speed Random amount", "-1", 0},
      {u"Env Particles", u"Wind Direction Random amount", "5", 1},
      {u"PostEffects", u"MiddleGrey", "5", 2},
      {u"PostEffects", u"MiddleGrey", "-1", 0},
      {u"PostEffects", u"Exposure", "-1", -1},
  };
  for (const cTyped& c : kCases) {
    SCOPED_TRACE(cString::To8Char(c.msLabel) + " " + c.msTyped);
    auto* pInput = Input<cEdInputNumber>(pWindow, c.msTab, c.msLabel);
    ASSERT_NE(pInput, nullptr);
    Enter(pWindow, c.msTab, pInput, c.msTyped);
    Pass();
    EXPECT_NEAR(pInput->GetValue(), c.mfShown, 1e-4f);
  }
  // The vector boxes of the particle size and subdivisions have a lower bound 0 as well.
  for (const char16_t* sLabel : {u"Particle Size", u"SubDivs"}) {
    SCOPED_TRACE(cString::To8Char(sLabel));
    auto* pInput = Input<cEdInputVec2>(pWindow, u"Env Particles", sLabel);
    ASSERT_NE(pInput, nullptr);
    Enter(pWindow, u"Env Particles", pInput, "-4", 1);
    Pass();
    EXPECT_NEAR(pInput->GetValue().y, 0, 1e-4f);
  }
  EXPECT_EQ(Input<cEdInputVec2>(pWindow, u"Env Particles", u"SubDivs")->GetDecimals(), 0);
  EXPECT_EQ(Input<cEdInputNumber>(pWindow, u"Env Particles", u"Num of iterations")->GetDecimals(), 0);
  EXPECT_NE(Input<cEdInputVec2>(pWindow, u"Env Particles", u"Particle Size")->GetDecimals(), 0);
}

TEST_F(EdWindowLevelSettingsTest, EditsAreUndoStepsWhereTheSettingsMakeThem) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  struct cCase {
    const char* msWhat;
    const char16_t* msTab;
    const char16_t* msLabel;
    const char* msTyped;
    size_t mlSteps;
  };
  // The fog's actions always pass their check, the directional light's refuse an unchanged value.
  const float fStart = Map()->GetFogStart();
  const float fBrightness = Map()->GetDirLightBrightness();
  const std::string sStart = cString::ToString(fStart, 3);
  const std::string sBrightness = cString::ToString(fBrightness, 3);
  const cCase kCases[] = {
      {"fog start, same value", u"Fog", u"Start", sStart.c_str(), 1},
      {"fog start, new value", u"Fog", u"Start", "7", 1},
      {"light brightness, same value", u"Directional Light", u"Brightness", sBrightness.c_str(), 0},
      {"light brightness, new value", u"Directional Light", u"Brightness", "2.5", 1},
  };
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    const size_t lBefore = UndoSteps();
    Enter(pWindow, c.msTab, Input<cEdInputNumber>(pWindow, c.msTab, c.msLabel), c.msTyped);
    EXPECT_EQ(UndoSteps() - lBefore, c.mlSteps);
  }
  EXPECT_FLOAT_EQ(Map()->GetFogStart(), 7);
  EXPECT_FLOAT_EQ(Map()->GetDirLightBrightness(), 2.5f);
  // Undo takes the light back, and the window shows it after its refresh.
  mpEditor->GetActionHandler()->Undo();
  Pass();
  EXPECT_FLOAT_EQ(Map()->GetDirLightBrightness(), fBrightness);
  EXPECT_FLOAT_EQ(Input<cEdInputNumber>(pWindow, u"Directional Light", u"Brightness")->GetValue(), fBrightness);

  // "NormalMap" has no setting: a step, and the box shows false again.
  auto* pNormal = Input<cEdInputBool>(pWindow, u"PostEffects", u"NormalMap");
  pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"PostEffects"));
  Pass();
  const size_t lBefore = UndoSteps();
  Click(pNormal->GetInputWidget(0));
  EXPECT_EQ(UndoSteps() - lBefore, 1u);
  Pass();
  EXPECT_FALSE(pNormal->GetValue());

  // A change of an input that is none of the window's is taken and makes no step.
  const size_t lSteps = UndoSteps();
  iEdWindow* pAsWindow = pWindow;
  EXPECT_TRUE(pAsWindow->OnInputValueChange(nullptr));
  EXPECT_EQ(UndoSteps(), lSteps);
}

// A texture typed by its name is written as the editor stores a found file, and the map opens with
// it again; a name this machine does not find (a colleague's texture) is written as the map had it.
TEST_F(EdWindowLevelSettingsTest, TheParticleTextureIsSavedAsTheEditorStoresItAndOpensAgain) {
  mHome.Folder().MakeFolder("flakes");
  ASSERT_TRUE(test::SaveSolidDds(mHome.Folder().Path("flakes/flake.dds"), 200, 200, 220));
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("flakes"), false);
  const tString sStored = cString::To8Char(mpEditor->GetRelativePath(mHome.Folder().Path("flakes/flake.dds")));
  ASSERT_NE(sStored, "flake.dds");
  const fs::path file = mHome.Folder().Root() / "work" / "flakes.map";
  auto SavedText = [&] {
    EXPECT_TRUE(Map()->Save(cString::To16Char(file.string())));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  auto* pTexture = Input<cEdInputTexture>(pWindow, u"Env Particles", u"Texture");
  ASSERT_NE(pTexture, nullptr);
  Enter(pWindow, u"Env Particles", pTexture, "flake.dds");
  ASSERT_EQ(Map()->GetEnvParticles()->GetTexture(), "flake.dds");
  const std::string sText = SavedText();
  EXPECT_NE(sText.find("Texture=\"" + sStored + "\""), std::string::npos) << sText;
  ASSERT_TRUE(Map()->Load(cString::To16Char(file.string())));
  EXPECT_EQ(Map()->GetEnvParticles()->GetTexture(), sStored);
  EXPECT_NE(Map()->GetEnvParticles()->GetEngineParticles()->GetTexture(), nullptr);

  Map()->GetEnvParticles()->SetTexture("textures/from_a_colleague.dds");
  const std::string sKept = SavedText();
  EXPECT_NE(sKept.find("Texture=\"textures/from_a_colleague.dds\""), std::string::npos) << sKept;
}

TEST_F(EdWindowLevelSettingsTest, TheDecalLimitIsAProgramDefaultWithoutStepAndNotSaved) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(iEdScnWorld::GetDefaultDecalMaxTriangles(), 300);
  Enter(pWindow, u"Decals", Input<cEdInputNumber>(pWindow, u"Decals", u"Global Max Triangles per decal"), "12.7");
  EXPECT_EQ(iEdScnWorld::GetDefaultDecalMaxTriangles(), 12);
  EXPECT_EQ(UndoSteps(), 0u);
  // Saved in the old single-file format, the map holds no trace of it.
  const fs::path file = mHome.Folder().Root() / "work" / "decals.map";
  ASSERT_TRUE(Map()->Save(cString::To16Char(file.string())));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_EQ(text.str().find("Triangles"), std::string::npos);
  iEdScnWorld::SetDefaultDecalMaxTriangles(300);
}

TEST_F(EdWindowLevelSettingsTest, TheDistanceSlidersBoundTheirBoxesAndGetFromCameraTakesTheViewDown) {
  cEdWindowLevelSettings* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  struct cBound {
    const char16_t* msLabel;
    const char* msTyped;
    float mfStored;
  };
  const cBound kBounds[] = {{u"Min Range", "20000", 10000}, {u"Min Range", "-5", 0}, {u"Screen size", "5", 1}};
  for (const cBound& b : kBounds) {
    SCOPED_TRACE(b.msTyped);
    Enter(pWindow, u"DistanceCulling", Input<cEdInputNumber>(pWindow, u"DistanceCulling", b.msLabel), b.msTyped);
  }
  EXPECT_FLOAT_EQ(Map()->GetDistanceCullingMinRange(), 0);
  EXPECT_FLOAT_EQ(Map()->GetDistanceCullingScreenSize(), 1);

  // The main viewport that looks straight down has the focus.
  cEdMainEditionViewport* pDown = nullptr;
  for (cEdMainEditionViewport* pViewport : mpEditor->GetMainViewports()) {
    const cVector3f vFwd = pViewport->GetEngineCamera()->GetForward();
    if (std::fabs(vFwd.y + 1) < 1e-4f) pDown = pViewport;
  }
  ASSERT_NE(pDown, nullptr) << "no main viewport looks straight down";
  mpEditor->SetFocusedViewport(pDown);
  pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"Directional Light"));
  Pass();
  const size_t lBefore = UndoSteps();
  Click(pWindow->GetFromCameraButton());
  EXPECT_EQ(UndoSteps() - lBefore, 1u);
  const cVector3f vDir = Map()->GetDirLightDirection();
  EXPECT_NEAR(vDir.x, 0, 1e-4f);
  EXPECT_NEAR(vDir.y, -1, 1e-4f);
  EXPECT_NEAR(vDir.z, 0, 1e-4f);
}

}  // namespace
}  // namespace vyke
