// The editor's windows hold what they lay out: in the running editor, every shown control of the
// Terrain Setup pop-up, the group window, the Combos window and the Decals window lies inside its
// window's rectangle, the group window's "Visible" lies below its name box, and the Decals window
// opens with nothing scrolled.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/framework/EdInput.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/map/EdWindowGroup.h"
#include "editor/panes/EdWindowDecals.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/system/String.h"
#include "tests/app/CreatorModeFixture.h"

namespace vyke {
namespace {

class MapwrightWindowsHoldTheirControlsTest : public test::cCreatorModeFixture {
 protected:
  // The shown widgets below the window's background that reach out of its rectangle.
  static std::vector<std::string> Outside(iEdWindow* apWindow) {
    std::vector<std::string> vOut;
    iWidget* pBG = apWindow->GetBGWidget();
    const cVector3f vMin = pBG->GetGlobalPosition();
    const cVector2f vSize = pBG->GetSize();
    std::function<void(iWidget*)> Visit = [&](iWidget* apWidget) {
      for (iWidget* pChild : apWidget->GetChildren()) {
        if (!pChild->IsVisible()) continue;
        const cVector3f v = pChild->GetGlobalPosition();
        const cVector2f s = pChild->GetSize();
        // A pixel for the rounding of the layout.
        if (v.x < vMin.x - 1 || v.y < vMin.y - 1 || v.x + s.x > vMin.x + vSize.x + 1 || v.y + s.y > vMin.y + vSize.y + 1) {
          vOut.push_back(cString::To8Char(pChild->GetText()) + " at " + std::to_string(v.x - vMin.x) + "," +
                         std::to_string(v.y - vMin.y) + " size " + std::to_string(s.x) + "x" + std::to_string(s.y) +
                         " in " + std::to_string(vSize.x) + "x" + std::to_string(vSize.y));
        }
        Visit(pChild);
      }
    };
    Visit(pBG);
    return vOut;
  }
  // The frames of the window that show a scroll bar moved off its start.
  static int ScrolledFrames(iEdWindow* apWindow) {
    int lScrolled = 0;
    std::function<void(iWidget*)> Visit = [&](iWidget* apWidget) {
      if (auto* pFrame = dynamic_cast<cWidgetFrame*>(apWidget)) {
        for (cWidgetSlider* pBar : {pFrame->GetHScrollBar(), pFrame->GetVScrollBar()})
          if (pBar && pBar->IsVisible() && pBar->GetValue() != 0) ++lScrolled;
      }
      for (iWidget* pChild : apWidget->GetChildren()) Visit(pChild);
    };
    Visit(apWindow->GetBGWidget());
    return lScrolled;
  }
  template <class T>
  T* Shown(T* apPopUp) {
    mpEditor->ShowPopUp(apPopUp, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return apPopUp;
  }
};

TEST_F(MapwrightWindowsHoldTheirControlsTest, EachWindowHoldsItsControls) {
  cEdPopUpTerrainSetup* pSetup = Shown(new cEdPopUpTerrainSetup(mpEditor));
  EXPECT_EQ(Outside(pSetup), std::vector<std::string>{}) << "Terrain Setup";
  ASSERT_NE(pSetup->GetCreateButton(), nullptr);
  EXPECT_TRUE(pSetup->GetCreateButton()->IsVisible());
  pSetup->SetActive(false);
  for (int i = 0; i < 3; ++i) Frame({});

  cEdWindowGroup* pGroups = Shown(new cEdWindowGroup(mpEditor));
  EXPECT_EQ(Outside(pGroups), std::vector<std::string>{}) << "Groups";
  // The "Visible" check box lies below the name box.
  iWidget* pName = pGroups->GetNameInput()->GetHandle();
  iWidget* pVisible = pGroups->GetVisibleInput()->GetHandle();
  EXPECT_GE(pVisible->GetGlobalPosition().y, pName->GetGlobalPosition().y + pName->GetSize().y);
  pGroups->SetActive(false);
  for (int i = 0; i < 3; ++i) Frame({});

  auto* pCombos = PickMode<cEdEditModeCombos>(u"Combos");
  ASSERT_NE(pCombos, nullptr);
  for (int i = 0; i < 3; ++i) Frame({});
  ASSERT_NE(pCombos->GetCombosWindow(), nullptr);
  EXPECT_EQ(Outside(pCombos->GetCombosWindow()), std::vector<std::string>{}) << "Combos";

  iEdEditMode* pDecals = PickMode<iEdEditMode>(u"Decals");
  ASSERT_NE(pDecals, nullptr);
  for (int i = 0; i < 3; ++i) Frame({});
  auto* pDecalWindow = dynamic_cast<cEdWindowDecals*>(pDecals->GetWindow());
  ASSERT_NE(pDecalWindow, nullptr);
  EXPECT_EQ(Outside(pDecalWindow), std::vector<std::string>{}) << "Decals";
  EXPECT_EQ(ScrolledFrames(pDecalWindow), 0) << "the Decals window opens scrolled";
}

}  // namespace
}  // namespace vyke
