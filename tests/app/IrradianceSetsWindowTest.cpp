// The "Manage SH" window in the level editor: opened from Edit > Manage SH by clicks, it lists the
// open map's irradiance sets, keeps the first set ("Default") from being deleted or renamed,
// refuses a name already in use with a message box, makes every change to a set one undo step
// (the Preview flag excepted) and queues every set in a build window for "Build all sets". Its
// layout is read back from the screen.

#include "editor/map/EdWindowIrradianceSets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "app/Mapwright.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "tests/app/GuiClickFixture.h"

namespace vyke {
namespace {

class IrradianceSetsWindowTest : public test::cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    for (int i = 0; i < 3; ++i) Pass();
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }

  // Edit > Manage SH, by clicks on the main menu.
  cEdWindowIrradianceSets* Open() {
    cWidgetMenuItem* pManage = MenuItemOf(OpenMainMenu(u"Edit"), u"Manage SH");
    if (pManage == nullptr || !pManage->IsEnabled()) return nullptr;
    mpSet->SetSkin(mpSkin);
    Click(pManage);
    for (int i = 0; i < 2; ++i) Pass();
    return Find<cEdWindowIrradianceSets>();
  }
  template <class T>
  T* Find() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<T*>(pWindow)) return pFound;
    return nullptr;
  }
  void Select(cEdWindowIrradianceSets* apWindow, int alRow) {
    apWindow->GetSetList()->SetSelectedItem(alRow, true, true);
    Pass();
  }
  static std::vector<std::string> Rows(cWidgetListBox* apList) {
    std::vector<std::string> vRows;
    for (int i = 0; i < apList->GetItemNum(); ++i) vRows.push_back(cString::To8Char(apList->GetItem(i)->GetText()));
    return vRows;
  }

  cVykeMap* mpMap = nullptr;
};

TEST_F(IrradianceSetsWindowTest, DefaultAloneCannotBeDeletedOrRenamedAndCreateIsOneStep) {
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(Rows(pWindow->GetSetList()), std::vector<std::string>{"Default"});
  Select(pWindow, 0);
  auto* pName = static_cast<cEdInputString*>(pWindow->GetInput(u"Name"));
  ASSERT_NE(pName, nullptr);
  EXPECT_EQ(pName->GetValueText(), u"Default");
  EXPECT_FALSE(pName->GetTextBox()->GetCanEdit());
  EXPECT_FALSE(pWindow->GetButton(u"Delete")->IsEnabled());
  EXPECT_TRUE(pWindow->GetButton(u"Clone")->IsEnabled());
  EXPECT_EQ(pWindow->GetDestinationList()->GetItemNum(), 0);
  EXPECT_FALSE(pWindow->GetButton(u">")->IsEnabled());

  // "Create" by a click: one step, a set of its own name, which may be deleted and renamed.
  Click(pWindow->GetButton(u"Create"));
  Pass();
  EXPECT_EQ(UndoSteps(), 1u);
  EXPECT_EQ(Rows(pWindow->GetSetList()), (std::vector<std::string>{"Default", "NewIrrSet_1"}));
  Select(pWindow, 1);
  EXPECT_TRUE(pName->GetTextBox()->GetCanEdit());
  EXPECT_TRUE(pWindow->GetButton(u"Delete")->IsEnabled());
  // From "Default" the new set is the one destination.
  Select(pWindow, 0);
  ASSERT_EQ(pWindow->GetDestinationList()->GetItemNum(), 1);
  EXPECT_EQ(pWindow->GetDestinationList()->GetItem(0)->GetText(), u"NewIrrSet_1");

  mpEditor->GetActionHandler()->Undo();
  Pass();
  Pass();
  EXPECT_EQ(Rows(pWindow->GetSetList()), std::vector<std::string>{"Default"});
}

// The drawn window: its list boxes and buttons where the layout puts them, in window units from
// the window's corner (the right column from the property group at (190, 35)), the window being
// 640 x 410 and centred in the set.
TEST_F(IrradianceSetsWindowTest, TheScreenShowsListsAndButtonsAtTheirLayoutPositions) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  Select(pWindow, 1);
  Pass();
  const cVector2f vVirtual = mpSet->GetVirtualSize();
  const float fX = (vVirtual.x - 640) * 0.5f, fY = (vVirtual.y - 410) * 0.5f;
  ASSERT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(640, 410));
  Shot();
  const cColor list = mpSkin->GetGfx(eGuiSkinGfx_ListBoxBackground)->GetVertex(0).mCol;
  const cColor button = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground)->GetVertex(0).mCol;
  const cColor text = mpSkin->GetGfx(eGuiSkinGfx_TextBoxBackground)->GetVertex(0).mCol;
  const float kComboButton = mpSkin->GetAttribute(eGuiSkinAttribute_ComboBoxButtonWidth).x;
  ASSERT_FALSE(Near(list, button, 3.0f / 255));
  ASSERT_FALSE(Near(text, button, 3.0f / 255));
  struct cBox {
    const char* msWhat;
    float mfX, mfY, mfW, mfH;
    cColor mColor;
  };
  const float fGroupX = 190, fGroupY = 35;
  const cBox vBoxes[] = {
      {"set list", 20, 35, 150, 150, list},
      {"Create", 20, 190, 70, 20, button},
      {"Delete", 95, 190, 70, 20, button},
      {"Clone", 20, 220, 150, 20, button},
      {"Build all sets", 20, 260, 150, 20, button},
      {"probe list", fGroupX + 200, fGroupY, 150, 200, list},
      {">", fGroupX + 200, fGroupY + 210, 20, 20, button},
      {"Remove probes", fGroupX + 200, fGroupY + 235, 150, 20, button},
      // The destination box's text field from 10 right of ">" to the probe list's right edge,
      // less the box's own drop-down button.
      {"destination", fGroupX + 230, fGroupY + 210, 120 - kComboButton, 20, text},
  };
  // The extent of the colour along a line a few units inside the box's top-left corner, looked
  // for from 4 units outside the box on either side; borders take up to 3 units.
  const auto Extent = [&](bool abAcross, const cBox& aBox) {
    const float fFrom = abAcross ? aBox.mfX - 4 : aBox.mfY - 4;
    const float fTo = abAcross ? aBox.mfX + aBox.mfW + 4 : aBox.mfY + aBox.mfH + 4;
    float fFirst = -100, fLast = -100;
    for (float t = fFrom; t < fTo; t += 0.5f) {
      const cColor at = abAcross ? Pixel(fX + t, fY + aBox.mfY + 4) : Pixel(fX + aBox.mfX + 4, fY + t);
      if (!Near(at, aBox.mColor, 3.0f / 255)) continue;
      if (fFirst < -99) fFirst = t;
      fLast = t;
    }
    return std::pair<float, float>(fFirst, fLast);
  };
  for (const cBox& aBox : vBoxes) {
    SCOPED_TRACE(aBox.msWhat);
    const auto [fLeft, fRight] = Extent(true, aBox);
    EXPECT_NEAR(fLeft, aBox.mfX, 3.5f);
    EXPECT_NEAR(fRight, aBox.mfX + aBox.mfW, 3.5f);
    const auto [fTop, fBottom] = Extent(false, aBox);
    EXPECT_NEAR(fTop, aBox.mfY, 3.5f);
    EXPECT_NEAR(fBottom, aBox.mfY + aBox.mfH, 3.5f);
  }
}

TEST_F(IrradianceSetsWindowTest, PropertiesAreUndoStepsExceptPreviewAndATakenNameIsRefused) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  Select(pWindow, 1);
  cEdIrradianceSet* pCave = mpMap->GetIrradianceSet("Cave");
  ASSERT_EQ(pWindow->GetSelectedSet(), pCave);

  // The set's own name is in use as well.
  auto* pName = static_cast<cEdInputString*>(pWindow->GetInput(u"Name"));
  const int lPopUps = mpSet->GetPopUpCount();
  pName->SetValueString(u"Cave", true);
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  EXPECT_EQ(UndoSteps(), 0u);

  static_cast<cEdInputBool*>(pWindow->GetInput(u"Preview"))->SetValue(false, true);
  EXPECT_FALSE(pCave->GetPreview());
  EXPECT_EQ(UndoSteps(), 0u);

  static_cast<cEdInputNumber*>(pWindow->GetInput(u"BounceNum"))->SetValue(5, true);
  EXPECT_EQ(pCave->GetBounceNum(), 5);
  static_cast<cEdInputEnum*>(pWindow->GetInput(u"Quality"))->SetValue(2, true);
  EXPECT_EQ(pCave->GetQualityText(), "Production");
  pName->SetValueString(u"Attic", true);
  EXPECT_EQ(pCave->GetName(), "Attic");
  EXPECT_EQ(UndoSteps(), 3u);
  Pass();
  Pass();
  EXPECT_EQ(Rows(pWindow->GetSetList()), (std::vector<std::string>{"Default", "Attic"}));
  for (int i = 0; i < 3; ++i) mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pCave->GetName(), "Cave");
  EXPECT_EQ(pCave->GetBounceNum(), 3);
}

TEST_F(IrradianceSetsWindowTest, BuildAllSetsQueuesEverySetInListOrder) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  ASSERT_NE(mpMap->AddIrradianceSet("Attic"), nullptr);
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  Click(pWindow->GetButton(u"Build all sets"));
  auto* pBuild = Find<cEdWindowIrradianceSetsBuildStatus>();
  for (int i = 0; i < 4 && (pBuild == nullptr || pBuild->GetSetLabel() == nullptr ||
                            pBuild->GetSetLabel()->GetText().empty());
       ++i) {
    Pass();
    pBuild = Find<cEdWindowIrradianceSetsBuildStatus>();
  }
  ASSERT_NE(pBuild, nullptr);
  EXPECT_EQ(pBuild->GetSetLabel()->GetText(), u"Building set Default, 2 left");
  // A second request while it runs is dropped.
  Click(pWindow->GetButton(u"Build all sets"));
  int lBuildWindows = 0;
  for (iEdWindow* pLive : mpEditor->GetWindowHandler()->GetLiveWindows())
    if (dynamic_cast<cEdWindowIrradianceSetsBuildStatus*>(pLive)) ++lBuildWindows;
  EXPECT_EQ(lBuildWindows, 1);
}

}  // namespace
}  // namespace vyke
