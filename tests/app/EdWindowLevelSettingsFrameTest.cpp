// A level setting changed in "Level Settings" as its user does it, input sent through the X
// server to the running editor's window: the window opened from Edit > Level Settings, the
// directional light's "Brightness" typed; the next frames show the ground lit by the new value.

#include <gtest/gtest.h>

#include "app/EdWindowLevelSettings.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/EdTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class EdWindowLevelSettingsFrameTest : public test::cLiveEditorFixture {
 protected:
  cWidgetMenuItem* MenuItem(const std::vector<cWidgetMenuItem*>& avItems, const tWString& asText) const {
    for (cWidgetMenuItem* pItem : avItems)
      if (pItem->GetText() == asText) return pItem;
    return nullptr;
  }
  cEdWindowLevelSettings* Find() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (pWindow->GetName() == cEdWindowLevelSettings::kName) return dynamic_cast<cEdWindowLevelSettings*>(pWindow);
    return nullptr;
  }
  static cVector2f Centre(iWidget* apWidget) {
    const cVector3f v = apWidget->GetGlobalPosition();
    return cVector2f(v.x + apWidget->GetSize().x * 0.5f, v.y + apWidget->GetSize().y * 0.5f);
  }
};

TEST_F(EdWindowLevelSettingsFrameTest, TheDirectionalLightsBrightnessShowsInTheNextFrames) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  ASSERT_NE(pMap, nullptr);
  cEdMainEditionViewport* pView = PerspectiveViewport();
  ASSERT_NE(pView, nullptr);
  constexpr float kLight = 0.5f;
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(pMap, pView, kLight));
  pMap->GetTerrain()->SetActive(true);
  auto* pMenu = dynamic_cast<iEdMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
  ASSERT_TRUE(pMenu && pMenu->GetMainMenu());
  cWidgetMenuItem* pEdit = MenuItem(pMenu->GetMainMenu()->GetMenuItems(), u"Edit");
  ASSERT_NE(pEdit, nullptr);
  ASSERT_NE(pEdit->GetChildMenu(), nullptr);

  // Flat ground below the light, where the window will not cover the view: c² × brightness.
  const float fX = 0.3f, fY = 0.85f;
  Frames(5);
  Do([&] {
    Shot();
    EXPECT_NEAR(Median(pView, fX, fY), ToneMapped(pView, kLight * kLight), 0.02f);
  });
  ClickWidget(pEdit);
  Click([&] { return Centre(MenuItem(pEdit->GetChildMenu()->GetMenuItems(), u"Level Settings")); });
  cEdWindowLevelSettings* pWindow = nullptr;
  iEdInput* pBrightness = nullptr;
  size_t lSteps = 0;
  Do([&] {
    pWindow = Find();
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"Directional Light"));
    pBrightness = pWindow->FindInput(u"Directional Light", u"Brightness");
    ASSERT_NE(pBrightness, nullptr);
    lSteps = mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum();
  });
  Frames(2);
  Click([&] {
    const cVector3f v = pBrightness->GetInputWidget()->GetGlobalPosition();
    return cVector2f(v.x + 4, v.y + pBrightness->GetInputWidget()->GetSize().y * 0.5f);
  });
  for (int i = 0; i < 8; ++i) Press(XK_BackSpace);
  for (int i = 0; i < 8; ++i) Press(XK_Delete);
  Type("2.5");
  Press(XK_Return);
  Frames(3);
  Do([&] {
    EXPECT_FLOAT_EQ(pMap->GetDirLightBrightness(), 2.5f);
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 1);
    Shot();
    EXPECT_NEAR(Median(pView, fX, fY), ToneMapped(pView, kLight * kLight * 2.5f), 0.02f);
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
