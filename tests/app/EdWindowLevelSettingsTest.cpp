// The "Level Settings" window of the level editor on the real display: opened from Edit > Level
// Settings by clicks, laid out on its nine tab pages, refreshed from the open map without making
// actions, and edited through its inputs, each edit one undo step where the level's settings
// make one.

#include "app/EdWindowLevelSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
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
    Click(apInput->GetInputWidget(alBox));
    TypeOver(asText, 12);
    Pass();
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
