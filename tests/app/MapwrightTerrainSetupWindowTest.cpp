// The terrain window and its setup pop-up as their user meets them, input sent through the X
// server to the editor's window: the window's layout, "Create Terrain" clicked twice opening one
// setup pop-up, a size chosen from its list, its "Create" asking first, and either answer closing
// the pop-up and freeing it with every widget it made; "No" keeps the undo history and the
// terrain, "Yes" empties the history and makes the terrain of the chosen size.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightTerrainSetupWindowTest : public test::cTerrainLiveEditorFixture {
 protected:
  // The setup pop-ups the window handler holds in any list, the deletion queue included.
  std::vector<cEdPopUpTerrainSetup*> Setups() const {
    std::vector<cEdPopUpTerrainSetup*> v;
    cEdWindowHandler* pWindows = mpEditor->GetWindowHandler();
    for (const std::list<iEdWindow*>* pList : {&pWindows->GetPendingWindows(), &pWindows->GetLiveWindows()})
      for (iEdWindow* pWindow : *pList)
        if (auto* pSetup = dynamic_cast<cEdPopUpTerrainSetup*>(pWindow)) {
          if (std::find(v.begin(), v.end(), pSetup) == v.end()) v.push_back(pSetup);
        }
    return v;
  }
  cGuiPopUpMessageBox* MessageBox() const {
    for (iGuiPopUp* pPopUp : mpSet->GetPopUps())
      if (auto* pBox = dynamic_cast<cGuiPopUpMessageBox*>(pPopUp)) return pBox;
    return nullptr;
  }
  static cVector2f Centre(iWidget* apWidget) {
    return cVector2f(apWidget->GetGlobalPosition().x + apWidget->GetSize().x / 2,
                     apWidget->GetGlobalPosition().y + apWidget->GetSize().y / 2);
  }
  cEdWindowTerrain* Window() const { return dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow()); }
  cEdPopUpTerrainSetup* Setup() const { return Setups().empty() ? nullptr : Setups().front(); }
  cVector2f CreateTerrainButton() const { return Centre(Window()->GetCreateButton()); }

  // As the fixture's ChooseRow, for the list of a pop-up that exists only once the step runs.
  void ChooseHeightMapRow(int alRow) {
    Click([this] {
      iWidget* pBox = Setup()->GetHeightMapSizeInput()->GetInputWidget();
      return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                       pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
    });
    Click([this, alRow] {
      iWidget* pBox = Setup()->GetHeightMapSizeInput()->GetInputWidget();
      const cVector3f vPos = pBox->GetGlobalPosition();
      const float fRow = pBox->GetDefaultFontSize().y + 2;
      return cVector2f(vPos.x + 20, vPos.y + pBox->GetSize().y + 9 + fRow * (alRow + 0.5f));
    });
  }

  // "Create Terrain" clicked, then 128 x 128 chosen from the height-map list (its fourth row,
  // after 16, 32 and 64) and the pop-up's "Create" clicked: the question is open.
  void OpenAndAsk() {
    Click([this] { return CreateTerrainButton(); });
    Frames(3);
    Do([this] { ASSERT_EQ(Setups().size(), 1u); });
    ChooseHeightMapRow(3);
    Click([this] { return Centre(Setup()->GetCreateButton()); });
    Frames(3);
    Do([this] {
      EXPECT_EQ(Setup()->GetHeightMapSizeInput()->GetSelectedUserValue(), 128);
      EXPECT_EQ(Setup()->GetGeometryPatchSizeInput()->GetSelectedUserValue(), 32);
      cGuiPopUpMessageBox* pBox = MessageBox();
      ASSERT_NE(pBox, nullptr) << "\"Create\" asks first";
      EXPECT_EQ(pBox->GetWindow()->GetText(), u"Warning!");
      EXPECT_EQ(pBox->GetLabel()->GetText(),
                u"Creating a new terrain cannot be undone and will also clear the undo stack, are you sure you "
                u"want to continue?");
      ASSERT_NE(pBox->GetButton(1), nullptr);
      EXPECT_EQ(pBox->GetButton(0)->GetText(), u"Yes");
      EXPECT_EQ(pBox->GetButton(1)->GetText(), u"No");
      // Nothing is made before the answer.
      EXPECT_EQ(Terrain()->GetHeightMapSize(), 64);
    });
  }

  size_t mlWidgets = 0;
  size_t mlWithSetup = 0;
  cEdPopUpTerrainSetup* mpFirst = nullptr;
};

TEST_F(MapwrightTerrainSetupWindowTest, CreateTerrainOpensOneSetupAndEitherAnswerClosesAndFreesIt) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  // The window's layout: the chooser at (10, 45) and the panes' holder 5 under it, as wide as the
  // window less 20 and reaching to 10 above its bottom; each sub-mode's pane a child window of
  // this one hung on the holder, and the chooser's rows the sub-modes with the user value -1.
  Do([this] {
    cEdWindowTerrain* pWindow = Window();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(mpEditor->GetActiveEditMode(), mpMode);
    const iWidget* pBG = pWindow->GetBGWidget();
    const iWidget* pChooser = pWindow->GetSubModeInput()->GetHandle();
    EXPECT_EQ(pChooser->GetLocalPosition().x, 10);
    EXPECT_EQ(pChooser->GetLocalPosition().y, 45);
    const cWidgetDummy* pHolder = pWindow->GetSubModePaneHolder();
    ASSERT_NE(pHolder, nullptr);
    EXPECT_EQ(pHolder->GetParent(), pBG);
    EXPECT_FLOAT_EQ(pHolder->GetLocalPosition().x, 10);
    EXPECT_FLOAT_EQ(pHolder->GetLocalPosition().y, 45 + pChooser->GetSize().y + 5);
    EXPECT_FLOAT_EQ(pHolder->GetSize().x, pBG->GetSize().x - 20);
    EXPECT_FLOAT_EQ(pHolder->GetLocalPosition().y + pHolder->GetSize().y, pBG->GetSize().y - 10);
    ASSERT_EQ(pWindow->GetSubModeInput()->GetNumValues(), mpMode->GetSubModeNum());
    for (int i = 0; i < mpMode->GetSubModeNum(); ++i) {
      iEdEditMode* pSub = mpMode->GetSubMode(i);
      EXPECT_EQ(pWindow->GetSubModeInput()->GetValueUserData(i), pSub) << i;
      EXPECT_EQ(pWindow->GetSubModeInput()->GetValueUserValue(i), -1) << i;
      ASSERT_NE(pSub->GetWindow(), nullptr) << i;
      EXPECT_EQ(pSub->GetWindow()->GetParentWindow(), pWindow) << i;
      EXPECT_EQ(pSub->GetWindow()->GetHostWidget(), pHolder) << i;
    }
    // A step to undo, which "No" must keep.
    mpEditor->AddAction(Terrain()->CreateSetMaterialSpecularPowerAction(0.9f));
    ASSERT_TRUE(mpEditor->GetActionHandler()->CanUndo());
    mlWidgets = mpSet->GetWidgetList().size();
    ASSERT_TRUE(Setups().empty());
  });

  // "Create Terrain" twice: the second click reaches the button and still one pop-up is open.
  Click([this] { return CreateTerrainButton(); });
  Frames(3);
  Do([this] {
    ASSERT_EQ(Setups().size(), 1u);
    mpFirst = Setup();
    mlWithSetup = mpSet->GetWidgetList().size();
    EXPECT_GT(mlWithSetup, mlWidgets);
    // Its layout: 500 wide, "HeightMap Size" at (30, 30), the labels at x = 300 from y = 30, 10
    // apart, written from the terrain as it is (64 texels of 1 unit, texture patches of 32).
    EXPECT_EQ(mpFirst->GetBGWidget()->GetSize().x, 500);
    EXPECT_GE(mpFirst->GetBGWidget()->GetSize().y, 200);
    EXPECT_EQ(mpFirst->GetHeightMapSizeInput()->GetHandle()->GetLocalPosition().x, 30);
    EXPECT_EQ(mpFirst->GetHeightMapSizeInput()->GetHandle()->GetLocalPosition().y, 30);
    const cWidgetLabel* pSize = mpFirst->GetTerrainSizeLabel();
    const cWidgetLabel* pTexels = mpFirst->GetTexelsLabel();
    EXPECT_EQ(pSize->GetLocalPosition().x, 300);
    EXPECT_EQ(pSize->GetLocalPosition().y, 30);
    EXPECT_EQ(pTexels->GetLocalPosition().x, 300);
    EXPECT_FLOAT_EQ(pTexels->GetLocalPosition().y, 30 + pSize->GetSize().y + 10);
    EXPECT_EQ(pSize->GetText(), u"Terrain size: 64x64 meters");
    EXPECT_EQ(pTexels->GetText(), u"Texels per unit: 64");
    EXPECT_EQ(mpFirst->GetCreateButton()->GetSize(), cVector2f(100, 25));
  });
  MoveTo([this] { return CreateTerrainButton(); });
  Do([this] { EXPECT_EQ(mpSet->GetWidgetUnderMouse(), Window()->GetCreateButton()); });
  Button(1, true);
  Button(1, false);
  Frames(3);
  Do([this] {
    ASSERT_EQ(Setups().size(), 1u);
    EXPECT_EQ(Setup(), mpFirst);
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWithSetup) << "the refused pop-up left widgets behind";
    // Closed without making anything: the pop-up and its widgets go.
    mpFirst->OnConfirmCreate(1);
  });
  Frames(5);
  Do([this] {
    EXPECT_TRUE(Setups().empty());
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWidgets);
  });

  // "No" on the question: the pop-up and its widgets are gone, the history and the terrain are as
  // they were.
  OpenAndAsk();
  Click([this] { return Centre(MessageBox()->GetButton(1)); });
  Frames(5);
  Do([this] {
    EXPECT_EQ(MessageBox(), nullptr);
    EXPECT_TRUE(Setups().empty()) << "\"No\" leaves the pop-up open";
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWidgets);
    EXPECT_TRUE(mpEditor->GetActionHandler()->CanUndo());
    EXPECT_EQ(Terrain()->GetHeightMapSize(), 64);
  });

  // "Yes": the history emptied and the terrain made at the chosen size.
  OpenAndAsk();
  Click([this] { return Centre(MessageBox()->GetButton(0)); });
  Frames(5);
  Do([this] {
    EXPECT_EQ(MessageBox(), nullptr);
    EXPECT_TRUE(Setups().empty()) << "\"Yes\" leaves the pop-up open";
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWidgets);
    EXPECT_FALSE(mpEditor->GetActionHandler()->CanUndo());
    EXPECT_EQ(Terrain()->GetHeightMapSize(), 128);
    EXPECT_EQ(Terrain()->GetHeightMapLayer()->GetSize(), 128);
    EXPECT_EQ(Terrain()->GetGeometryPatchSize(), 32);
    EXPECT_EQ(Terrain()->GetTexturePatchSize(), 32);
  });
  RunScript();
}

// The window's switch and chooser as the user meets them: "Create Terrain" at (10, 10), 100 x 25,
// and "Visible" at (115, 18); the check box clicked on and off shows and hides the terrain, a row
// of the chooser makes its sub-mode current, and an editor reset hides the terrain again, clears
// the check box and makes the first sub-mode current.
TEST_F(MapwrightTerrainSetupWindowTest, TheVisibleSwitchAndTheChooserWorkFromTheWindowAndAResetUndoesBoth) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  Do([this] {
    cEdWindowTerrain* pWindow = Window();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(mpEditor->GetActiveEditMode(), mpMode);
    EXPECT_EQ(pWindow->GetCreateButton()->GetLocalPosition().x, 10);
    EXPECT_EQ(pWindow->GetCreateButton()->GetLocalPosition().y, 10);
    EXPECT_EQ(pWindow->GetCreateButton()->GetSize(), cVector2f(100, 25));
    EXPECT_EQ(pWindow->GetVisibleInput()->GetHandle()->GetLocalPosition().x, 115);
    EXPECT_EQ(pWindow->GetVisibleInput()->GetHandle()->GetLocalPosition().y, 18);
    // Start from a hidden terrain the check box shows as such.
    pWindow->GetVisibleInput()->SetValue(false, true);
    ASSERT_FALSE(Terrain()->IsActive());
  });
  auto CheckBox = [this] {
    iWidget* pBox = Window()->GetVisibleInput()->GetInputWidget();
    return cVector2f(pBox->GetGlobalPosition().x + 6, pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
  };
  for (bool bVisible : {true, false, true}) {
    Click(CheckBox);
    Frames(2);
    Do([this, bVisible] {
      EXPECT_EQ(Window()->GetVisibleInput()->GetValue(), bVisible);
      EXPECT_EQ(Terrain()->IsActive(), bVisible) << "the check box clicked to " << bVisible;
    });
  }
  // The chooser's third row, opened by its arrow.
  Click([this] {
    iWidget* pBox = Window()->GetSubModeInput()->GetInputWidget();
    return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                     pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
  });
  Click([this] {
    iWidget* pBox = Window()->GetSubModeInput()->GetInputWidget();
    const cVector3f vPos = pBox->GetGlobalPosition();
    const float fRow = pBox->GetDefaultFontSize().y + 2;
    return cVector2f(vPos.x + 20, vPos.y + pBox->GetSize().y + 9 + fRow * 2.5f);
  });
  Frames(2);
  Do([this] {
    EXPECT_EQ(Window()->GetSubModeInput()->GetValue(), 2);
    EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(2));
    ASSERT_TRUE(Terrain()->IsActive());
    mpEditor->Reset();
  });
  Frames(3);
  Do([this] {
    EXPECT_FALSE(Terrain()->IsActive()) << "the reset leaves the terrain shown";
    EXPECT_FALSE(Window()->GetVisibleInput()->GetValue());
    EXPECT_EQ(Window()->GetSubModeInput()->GetValue(), 0);
    EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(0));
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
