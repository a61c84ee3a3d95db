// The "Preferences" window of the level editor on the real display: opened from Edit >
// Preferences by clicks, laid out on its two tab pages, read back from the window, and edited
// through its inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/EdOptionsSettings.h"
#include "app/EdWindowOptions.h"
#include "app/Mapwright.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/input/InputTypes.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "engine/scene/Light.h"
#include "tests/app/GuiClickFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

using test::cChangeCounter;
using test::cCountedAction;

class EdWindowOptionsTest : public test::cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    // Every element of the test skin is one plain colour, so the window can be worked out.
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    mpCounter = new cChangeCounter(mpEditor);
    mpEditor->AddModule(mpCounter);
    for (int i = 0; i < 3; ++i) Pass();
  }
  // The Performance page is taller than the window: its frame scrolls (at the next update)
  // until the input's widget lies inside the page's frame.
  void ScrollTo(iEdInput* apInput) {
    auto* pTab = dynamic_cast<cWidgetTab*>(apInput->GetHandle()->GetParent() ? apInput->GetHandle()->GetParent()->GetParent() : nullptr);
    if (pTab == nullptr) return;
    cWidgetFrame* pFrame = pTab->GetContentFrame();
    iWidget* pWidget = apInput->GetInputWidget(0);
    for (int i = 0; i <= 20; ++i) {
      pFrame->ScrollToPosition(cVector2f(0, i / 20.0f));
      Pass();
      const float fTop = pWidget->GetGlobalPosition().y, fFrameTop = pFrame->GetGlobalPosition().y;
      if (fTop >= fFrameTop && fTop + pWidget->GetSize().y <= fFrameTop + pFrame->GetSize().y) return;
    }
  }
  // Clicks into the input's first text box, types the text and presses Enter.
  void Enter(iEdInput* apInput, const char* asText) {
    ScrollTo(apInput);
    Click(apInput->GetInputWidget(0));
    TypeOver(asText, 8);
    Pass();
  }

  // Edit > Preferences, by clicks on the main menu.
  iEdWindowOptions* OpenFromMenu() {
    cWidgetMenuItem* pEdit = OpenMainMenu(u"Edit");
    if (pEdit == nullptr || pEdit->GetChildMenu() == nullptr || !pEdit->GetChildMenu()->IsVisible()) return nullptr;
    cWidgetMenuItem* pPreferences = MenuItemOf(pEdit, u"Preferences");
    if (pPreferences == nullptr) return nullptr;
    mpSet->SetSkin(mpSkin);
    Click(pPreferences);
    for (int i = 0; i < 2; ++i) Pass();
    return Find();
  }
  iEdWindowOptions* Find() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) {
      if (pWindow->GetName() == u"Preferences") return dynamic_cast<iEdWindowOptions*>(pWindow);
    }
    return nullptr;
  }

  bool Is(float afX, float afY, eGuiSkinGfx aType) const {
    const cColor c = Pixel(afX, afY), e = mpSkin->GetGfx(aType)->GetVertex(0).mCol;
    const float fTol = 3.0f / 255;
    return std::fabs(c.r - e.r) <= fTol && std::fabs(c.g - e.g) <= fTol && std::fabs(c.b - e.b) <= fTol;
  }
  // The first and one-past-last set unit of the element's colour along a row or a column.
  std::pair<float, float> Run(bool abRow, float afAt, float afFrom, float afTo, eGuiSkinGfx aType) const {
    float fFirst = -1, fEnd = -1;
    for (float f = afFrom; f < afTo; f += 1) {
      if (!(abRow ? Is(f, afAt, aType) : Is(afAt, f, aType))) continue;
      if (fFirst < 0) fFirst = f;
      fEnd = f + 1;
    }
    return {fFirst, fEnd};
  }
  static cVector3f Local(iEdInput* apInput) { return apInput->GetHandle()->GetLocalPosition(); }
  static cVector2f Size(iEdInput* apInput) { return apInput->GetHandle()->GetSize(); }

  cChangeCounter* mpCounter = nullptr;
  // Outlives the editor, which destroys the actions it still holds.
  std::vector<int> mvDestroyed;
};

TEST_F(EdWindowOptionsTest, EditPreferencesOpensTheWindowLaidOutOnTwoTabs) {
  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  ASSERT_TRUE(pOptions->IsActive());
  iWidget* pBG = pOptions->GetBGWidget();
  EXPECT_EQ(pBG->GetText(), u"Preferences");
  ASSERT_EQ(pBG->GetSize(), cVector2f(640, 240));
  const cVector2f vVirtual = mpSet->GetVirtualSize();
  const float fX = (vVirtual.x - 640) * 0.5f, fY = (vVirtual.y - 240) * 0.5f;
  EXPECT_EQ(pBG->GetGlobalPosition().x, fX);
  EXPECT_EQ(pBG->GetGlobalPosition().y, fY);

  cWidgetTabFrame* pTabs = pOptions->GetTabFrame();
  ASSERT_NE(pTabs, nullptr);
  EXPECT_EQ(pTabs->GetLocalPosition(), cVector3f(10, 35, 0.1f));
  EXPECT_EQ(pTabs->GetSize(), cVector2f(620, 195));
  ASSERT_EQ(pTabs->GetTabNum(), 2);
  EXPECT_EQ(pTabs->GetTab(0)->GetText(), u"General");
  EXPECT_EQ(pTabs->GetTab(1)->GetText(), u"Performance");
  EXPECT_EQ(pTabs->GetFocusedTab(), pTabs->GetTab(0));

  // General: undo steps, the colour beside it 15 further, the coverage 15 below the colour.
  EXPECT_EQ(Local(pOptions->GetMaxUndoSteps()), cVector3f(15, 12, 0.1f));
  EXPECT_EQ(Local(pOptions->GetBGColor()), cVector3f(15 + Size(pOptions->GetMaxUndoSteps()).x + 15, 12, 0.1f));
  EXPECT_EQ(Local(pOptions->GetDisabledMeshCoverage()), cVector3f(15, 12 + Size(pOptions->GetBGColor()).y + 15, 0.1f));

  // Performance: each row below the one before by its height and the row's gap; the
  // undergrowth row runs right, with "End" under "Start".
  struct cStep {
    iEdInput* mpFrom;
    iEdInput* mpTo;
    float mfDx, mfDy;  // added to mpFrom's position, in units of its own size plus the gap
  };
  const cStep vSteps[] = {
      {pOptions->GetTextureQuality(), pOptions->GetLightsActive(), -1, 10},
      {pOptions->GetLightsActive(), pOptions->GetParticleSystemsActive(), -1, 10},
      {pOptions->GetParticleSystemsActive(), pOptions->GetShowSSAO(), -1, 10},
      {pOptions->GetShowSSAO(), pOptions->GetShowUndergrowth(), -1, 10},
      {pOptions->GetShowUndergrowth(), pOptions->GetCustomUndergrowthFade(), 5, -1},
      {pOptions->GetCustomUndergrowthFade(), pOptions->GetFadeStart(), 5, -1},
      {pOptions->GetFadeStart(), pOptions->GetFadeEnd(), -1, 5},
      {pOptions->GetClipPlanes(), pOptions->GetShowSkybox(), -1, 15},
      {pOptions->GetShowSkybox(), pOptions->GetShowFog(), -1, 10},
      {pOptions->GetShowFog(), pOptions->GetContinuousRendering(), -1, 15},
      {pOptions->GetContinuousRendering(), pOptions->GetDistanceCulling(), -1, 15},
  };
  EXPECT_EQ(Local(pOptions->GetTextureQuality()), cVector3f(15, 15, 0.1f));
  for (const cStep& step : vSteps) {
    SCOPED_TRACE(cString::To8Char(step.mpTo->GetLabelWidget()->GetText()));
    const cVector3f vFrom = Local(step.mpFrom);
    const cVector2f vSize = Size(step.mpFrom);
    const cVector3f vExpected(step.mfDx < 0 ? vFrom.x : vFrom.x + vSize.x + step.mfDx,
                              step.mfDy < 0 ? vFrom.y : vFrom.y + vSize.y + step.mfDy, 0.1f);
    EXPECT_EQ(Local(step.mpTo), vExpected);
  }
  EXPECT_EQ(Local(pOptions->GetClipPlanes()),
            cVector3f(15, Local(pOptions->GetFadeEnd()).y + Size(pOptions->GetFadeEnd()).y + 10, 0.1f));

  // By screenshot: the window's background fills its 640 x 240, the tab page spans the frame
  // from x 10 to 630 and ends 10 above the window's bottom, inside its borders.
  Shot();
  const float fMidY = fY + 150;
  auto [fWin0, fWin1] = Run(true, fY + 120, fX - 20, fX + 660, eGuiSkinGfx_WindowBackground);
  EXPECT_NEAR(fWin0, fX + 2, 1.5f);
  EXPECT_NEAR(fWin1, fX + 638, 1.5f);
  auto [fPage0, fPage1] = Run(true, fMidY, fX, fX + 640, eGuiSkinGfx_TabBackground);
  const float fBorder = mpSkin->GetGfx(eGuiSkinGfx_TabBorderLeft)->GetActiveSize().x;
  EXPECT_NEAR(fPage0, fX + 10 + fBorder, 1.5f);
  EXPECT_NEAR(fPage1, fX + 630 - fBorder, 1.5f);
  // The page's content ends above the corner and the label's lower border.
  const float fBelow = mpSkin->GetGfx(eGuiSkinGfx_TabCornerRD)->GetActiveSize().y +
                       mpSkin->GetGfx(eGuiSkinGfx_TabLabelBorderDown)->GetActiveSize().y;
  auto [fTop, fBottom] = Run(false, fX + 400, fY, fY + 240, eGuiSkinGfx_TabBackground);
  EXPECT_GT(fTop, fY + 35);
  EXPECT_NEAR(fBottom, fY + 35 + 195 - fBelow, 1.5f);
}

TEST_F(EdWindowOptionsTest, EditsTakeEffectAtOnceAndAnnounceThemselvesOnce) {
  std::vector<int>& vDestroyed = mvDestroyed;
  for (int i = 0; i < 30; ++i) mpEditor->AddAction(new cCountedAction(i, &vDestroyed));
  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  cEdOptionsSettings& settings = mpEditor->GetOptionsSettings();

  int lBefore = mpCounter->mlChanges;
  Enter(pOptions->GetMaxUndoSteps(), "10");
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetMaxUndoSteps(), 10u);
  ASSERT_EQ(vDestroyed.size(), 20u);
  EXPECT_EQ(vDestroyed.front(), 0);
  EXPECT_EQ(vDestroyed.back(), 19);

  lBefore = mpCounter->mlChanges;
  Enter(pOptions->GetDisabledMeshCoverage(), "1.5");
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);
  EXPECT_FLOAT_EQ(pOptions->GetDisabledMeshCoverage()->GetValue(), 1);
  EXPECT_FLOAT_EQ(settings.GetValue(eEdOption_DisabledMeshCoverage), 1);

  // The same value again still announces itself.
  lBefore = mpCounter->mlChanges;
  Enter(pOptions->GetDisabledMeshCoverage(), "1");
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);

  // The other page's inputs take input once it is in front.
  pOptions->GetTabFrame()->SetFocusedTabByIndex(1);
  Pass();
  lBefore = mpCounter->mlChanges;
  pOptions->GetTextureQuality()->SetValueString(u"Low", true);
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);
  EXPECT_EQ(mpEditor->GetConfigHandler()->mlTextureQuality, 2);

  lBefore = mpCounter->mlChanges;
  ScrollTo(pOptions->GetShowFog());
  Click(pOptions->GetShowFog()->GetInputWidget(0));
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);
  EXPECT_TRUE(mpEditor->GetConfigHandler()->mbShowFog);
}

TEST_F(EdWindowOptionsTest, TheFadeSlidersKeepTheStartAtOrBelowTheEnd) {
  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  pOptions->GetTabFrame()->SetFocusedTabByIndex(1);
  Pass();
  cEdConfigHandler* pConfig = mpEditor->GetConfigHandler();
  Enter(pOptions->GetFadeEnd(), "40");
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeEnd, 40);
  EXPECT_TRUE(pConfig->mbUndergrowthFadeChanged);
  // The start's text is now bounded to the end.
  Enter(pOptions->GetFadeStart(), "60");
  EXPECT_FLOAT_EQ(pOptions->GetFadeStart()->GetValue(), 40);
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeStart, 40);
  Enter(pOptions->GetFadeStart(), "25");
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeStart, 25);
  // And the end cannot go below the start.
  Enter(pOptions->GetFadeEnd(), "10");
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeEnd, 25);
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeStart, 25);
}

// A refresh reads every row back from its setting; of the rows only "Show Undergrowth" passes
// through its change, so each refresh announces the settings once.
TEST_F(EdWindowOptionsTest, ARefreshReadsTheRowsBackAndAnnouncesOnce) {
  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  cEdConfigHandler* pConfig = mpEditor->GetConfigHandler();
  pConfig->mlTextureQuality = 3;
  pConfig->mbShowSkybox = !pOptions->GetShowSkybox()->GetValue();
  pConfig->mbDistanceCulling = !pOptions->GetDistanceCulling()->GetValue();
  pConfig->mbShowUndergrowth = !pOptions->GetShowUndergrowth()->GetValue();
  pConfig->mbCustomUndergrowthFading = !pOptions->GetCustomUndergrowthFade()->GetValue();
  const bool bUndergrowth = pConfig->mbShowUndergrowth;
  const int lBefore = mpCounter->mlChanges;
  pOptions->RequestRefresh();
  Pass();
  EXPECT_EQ(mpCounter->mlChanges, lBefore + 1);
  EXPECT_EQ(pOptions->GetTextureQuality()->GetValue(), 3);
  EXPECT_EQ(pOptions->GetTextureQuality()->GetSelectedValueString(), u"Very Low");
  EXPECT_EQ(pOptions->GetShowSkybox()->GetValue(), pConfig->mbShowSkybox);
  EXPECT_EQ(pOptions->GetDistanceCulling()->GetValue(), pConfig->mbDistanceCulling);
  EXPECT_EQ(pOptions->GetCustomUndergrowthFade()->GetValue(), pConfig->mbCustomUndergrowthFading);
  EXPECT_EQ(pOptions->GetShowUndergrowth()->GetValue(), bUndergrowth);
  EXPECT_EQ(pConfig->mbShowUndergrowth, bUndergrowth) << "the row's change writes back what it read";
  const cVector2f vPlanes = pOptions->GetClipPlanes()->GetValue();
  EXPECT_FLOAT_EQ(vPlanes.x, 0.05f);
  EXPECT_FLOAT_EQ(vPlanes.y, 1000);
  EXPECT_FLOAT_EQ(pOptions->GetDisabledMeshCoverage()->GetValue(), 0.5f);
  EXPECT_TRUE(pOptions->GetContinuousRendering()->GetValue() ==
              (mpEditor->GetOptionsSettings().GetValue(eEdOption_ContinuousRendering) != 0));

  // Rows of the second page write their settings and reach the world.
  pOptions->GetTabFrame()->SetFocusedTabByIndex(1);
  Pass();
  auto* pScene = dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld());
  ASSERT_NE(pScene, nullptr);
  int lChanges = mpCounter->mlChanges;
  ScrollTo(pOptions->GetShowSkybox());
  Click(pOptions->GetShowSkybox()->GetInputWidget(0));
  EXPECT_EQ(mpCounter->mlChanges, lChanges + 1);
  EXPECT_EQ(pConfig->mbShowSkybox, pOptions->GetShowSkybox()->GetValue());
  EXPECT_EQ(pScene->GetShowSkyBox(), pConfig->mbShowSkybox);
  lChanges = mpCounter->mlChanges;
  ScrollTo(pOptions->GetDistanceCulling());
  Click(pOptions->GetDistanceCulling()->GetInputWidget(0));
  EXPECT_EQ(mpCounter->mlChanges, lChanges + 1);
  EXPECT_EQ(pScene->GetShowDistanceCulling(), pConfig->mbDistanceCulling);
  lChanges = mpCounter->mlChanges;
  Enter(pOptions->GetClipPlanes(), "0.5");
  EXPECT_EQ(mpCounter->mlChanges, lChanges + 1);
  EXPECT_FLOAT_EQ(mpEditor->GetOptionsSettings().GetValue(eEdOption_ClipPlaneNear), 0.5f);
  EXPECT_FLOAT_EQ(mpEditor->GetOptionsSettings().GetValue(eEdOption_ClipPlaneFar), 1000);
}

TEST_F(EdWindowOptionsTest, TheCloseButtonDeletesTheWindowAndTheMenuMakesANewOne) {
  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  // Asking again while it is open gives the open one.
  EXPECT_EQ(mpEditor->ShowPreferencesWindow(), pOptions);
  auto* pWindow = static_cast<cWidgetWindow*>(pOptions->GetBGWidget());
  ASSERT_NE(pWindow->GetCloseButton(), nullptr);
  Click(pWindow->GetCloseButton());
  for (int i = 0; i < 2; ++i) Pass();
  EXPECT_EQ(Find(), nullptr);
  iEdWindowOptions* pAgain = OpenFromMenu();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_TRUE(pAgain->IsActive());
}

// "Lights Active" switches the map's lights: unticked, the Light type is disabled and a point
// light already in the map goes dark at once; ticked again, it shines.
TEST_F(EdWindowOptionsTest, LightsActiveTurnsTheMapsLightsOffAndOn) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  ASSERT_NE(pMap, nullptr);
  auto* pLights = dynamic_cast<iEdScnObjType*>(pMap->GetTypeByName(u"Light"));
  iEdObjectType* pPoint = pMap->GetTypeByName(u"Light.Point");
  ASSERT_NE(pLights, nullptr);
  ASSERT_NE(pPoint, nullptr);
  iEdObjectData* pData = pPoint->CreateData();
  pData->SetName(u"Lamp");
  pMap->AssignCurrentSection(pData);
  auto* pLamp = dynamic_cast<iEdObjLight*>(test::CreateFinishedObject(pData, pMap->GetMainObjectContainer()));
  ASSERT_NE(pLamp, nullptr);
  for (int i = 0; i < 2; ++i) Pass();
  iLight* pEngineLight = pLamp->GetEngineLight();
  ASSERT_NE(pEngineLight, nullptr);
  ASSERT_TRUE(pEngineLight->IsVisible());

  iEdWindowOptions* pOptions = OpenFromMenu();
  ASSERT_NE(pOptions, nullptr);
  pOptions->GetTabFrame()->SetFocusedTabByIndex(1);
  Pass();
  ScrollTo(pOptions->GetLightsActive());
  ASSERT_TRUE(pOptions->GetLightsActive()->GetValue());
  Click(pOptions->GetLightsActive()->GetInputWidget(0));
  Pass();
  EXPECT_FALSE(pOptions->GetLightsActive()->GetValue());
  EXPECT_FALSE(pLights->IsEnabled());
  EXPECT_FALSE(pEngineLight->IsVisible());

  Click(pOptions->GetLightsActive()->GetInputWidget(0));
  Pass();
  EXPECT_TRUE(pLights->IsEnabled());
  EXPECT_TRUE(pEngineLight->IsVisible());
}

}  // namespace
}  // namespace vyke
