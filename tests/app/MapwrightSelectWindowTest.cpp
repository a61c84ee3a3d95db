// The Select mode's window in the running editor: its group of type buttons laid out by the
// rule of 17-pixel buttons 4 apart wrapping inside the group, "All" and "MultiSelect" deciding
// which types can be picked, and the selection's pane placed below the window.

#include <gtest/gtest.h>

#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdWindowSelect.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetGroup.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/app/MapEditSupport.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

class MapwrightSelectWindowTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    mpSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditModes().front());
    ASSERT_NE(mpSelect, nullptr);
    mpWindow = dynamic_cast<cEdWindowSelect*>(mpSelect->GetWindow());
    ASSERT_NE(mpWindow, nullptr);
    ASSERT_TRUE(mpWindow->IsActive());
    for (int i = 0; i < 2; ++i) Frame({});
  }
  std::vector<bool> Pressed() const {
    std::vector<bool> v;
    for (cWidgetButton* pButton : mpWindow->GetTypeButtons()) v.push_back(pButton->IsPressed());
    return v;
  }
  std::vector<bool> Selectable() const {
    std::vector<bool> v;
    for (cWidgetButton* pButton : mpWindow->GetTypeButtons()) v.push_back(mpWindow->GetButtonEntry(pButton)->IsSelectable());
    return v;
  }
  void ClickBox(cWidgetCheckBox* apBox) {
    // The box itself, at the left of the widget.
    const cVector3f& vPos = apBox->GetGlobalPosition();
    MoveToSet(cVector2f(vPos.x + 5, vPos.y + apBox->GetSize().y / 2));
    Press();
    Release();
  }

  cEdEditModeSelect* mpSelect = nullptr;
  cEdWindowSelect* mpWindow = nullptr;
};

TEST_F(MapwrightSelectWindowTest, TheTypeButtonsOfTheLevelsTypesWrapInsideTheGroup) {
  EXPECT_FLOAT_EQ(mpWindow->GetBGWidget()->GetSize().y, 95);
  cWidgetGroup* pGroup = mpWindow->GetGroup();
  EXPECT_EQ(pGroup->GetText(), u"Select Object Type");
  EXPECT_EQ(pGroup->GetLocalPosition(), cVector3f(5, 8, 0.1f));
  EXPECT_EQ(pGroup->GetSize(), cVector2f(160, 80));
  EXPECT_EQ(mpWindow->GetAllBox()->GetLocalPosition(), cVector3f(10, 10, 0.1f));
  EXPECT_EQ(mpWindow->GetMultiSelectBox()->GetLocalPosition(), cVector3f(40, 10, 0.1f));

  // One button per top-level type of the level, in the container's order.
  cEdObjectTypeEntry* pRoot = mpMap->GetMainObjectContainer()->GetRootEntry();
  const auto& vButtons = mpWindow->GetTypeButtons();
  ASSERT_EQ(vButtons.size(), pRoot->GetChildEntryNum());
  ASSERT_GE(vButtons.size(), 8u);
  // Seven fit a row of the 160-wide group: x 10, 31, ... 136; the eighth starts the next row.
  float fX = 10, fY = 25;
  for (size_t i = 0; i < vButtons.size(); ++i) {
    SCOPED_TRACE(i);
    const tWString& sType = pRoot->GetChildEntry(static_cast<int>(i))->GetTypeName();
    EXPECT_EQ(vButtons[i]->GetText(), sType.substr(0, 2));
    EXPECT_EQ(vButtons[i]->GetToolTip(), sType);
    EXPECT_EQ(vButtons[i]->GetLocalPosition(), cVector3f(fX, fY, 0.1f));
    EXPECT_EQ(vButtons[i]->GetSize(), cVector2f(17, 17));
    if (160 > fX + 24 + 17) {
      fX += 21;
    } else {
      fX = 10;
      fY += 21;
    }
  }
}

TEST_F(MapwrightSelectWindowTest, AllAndMultiSelectDecideWhichTypesCanBePicked) {
  const auto& vButtons = mpWindow->GetTypeButtons();
  ASSERT_GE(vButtons.size(), 3u);
  const size_t n = vButtons.size();
  // "All" is ticked at start: every button pressed and disabled.
  EXPECT_TRUE(mpWindow->GetAllBox()->IsChecked());
  EXPECT_EQ(Pressed(), std::vector<bool>(n, true));
  for (cWidgetButton* pButton : vButtons) EXPECT_FALSE(pButton->IsEnabled());

  // Unticked with "MultiSelect" off and no button pressed yet: nothing can be picked.
  ClickBox(mpWindow->GetAllBox());
  EXPECT_FALSE(mpSelect->GetSelectionFilter()->GetAllPass());
  EXPECT_EQ(Selectable(), std::vector<bool>(n, false));
  EXPECT_EQ(Pressed(), std::vector<bool>(n, false));
  for (cWidgetButton* pButton : vButtons) EXPECT_TRUE(pButton->IsEnabled());

  // One button, then another: the first is released.
  std::vector<bool> vOnly(n, false);
  ClickWidget(vButtons[0]);
  vOnly[0] = true;
  EXPECT_EQ(Selectable(), vOnly);
  ClickWidget(vButtons[2]);
  vOnly = std::vector<bool>(n, false);
  vOnly[2] = true;
  EXPECT_EQ(Selectable(), vOnly);
  EXPECT_EQ(Pressed(), vOnly);

  // With "MultiSelect" both stay.
  ClickBox(mpWindow->GetMultiSelectBox());
  ClickWidget(vButtons[0]);
  vOnly[0] = true;
  EXPECT_EQ(Selectable(), vOnly);
  EXPECT_EQ(Pressed(), vOnly);
  // Off again: only the button pressed last stays.
  ClickBox(mpWindow->GetMultiSelectBox());
  vOnly[2] = false;
  EXPECT_EQ(Selectable(), vOnly);
  EXPECT_EQ(Pressed(), vOnly);
}

TEST_F(MapwrightSelectWindowTest, TheSelectionsPaneStandsBelowTheWindowDownToTheScreensBottom) {
  AddAssets("objects", {{"cube.dae", test::CubeDocument()}});
  iEdScnObject* pObject = test::MakeStaticObject(mpMap, "Crate", 1,
                                                 cString::To8Char(mHome.Folder().Path("objects/cube.dae")),
                                                 cVector3f(0, 0, 0));
  ASSERT_NE(pObject, nullptr);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pObject}));
  for (int i = 0; i < 3; ++i) Frame({});
  iEdWindow* pPane = mpSelect->GetEditPane();
  ASSERT_NE(pPane, nullptr);
  const cVector3f vWindow = mpWindow->GetBGWidget()->GetGlobalPosition();
  const cVector3f vPane = pPane->GetBGWidget()->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vPane.x, vWindow.x);
  EXPECT_FLOAT_EQ(vPane.y, vWindow.y + 95);
  EXPECT_FLOAT_EQ(pPane->GetBGWidget()->GetSize().x, mpWindow->GetBGWidget()->GetSize().x);
  EXPECT_FLOAT_EQ(vPane.y + pPane->GetBGWidget()->GetSize().y, mpSet->GetVirtualSize().y);
}

}  // namespace
}  // namespace vyke
