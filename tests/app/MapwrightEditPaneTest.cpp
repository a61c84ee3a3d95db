// The level editor's Select mode shows the pane of what is selected in the main window's
// right-hand column: one static object its own pane, two the group pane, none for nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdEditPaneScnObjGroup.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/Gui.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

class MapwrightEditPaneTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditModes().front());
    ASSERT_NE(mpSelect, nullptr);
    // Every element of the test skin is one plain colour, so the pane's background can be worked out.
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    mpSet->SetSkin(mpSkin);
    const tWString sMesh = mHome.Folder().Write("models/cube.dae", test::CubeDocument());
    mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("models"), false);
    for (const char* sName : {"CrateA", "CrateB"}) {
      mvObjects.push_back(test::MakeStaticObject(mpMap, sName, static_cast<int>(mvObjects.size()) + 1,
                                                 cString::To8Char(sMesh), cVector3f(0, 0, 0)));
      ASSERT_NE(mvObjects.back(), nullptr);
    }
    Frames(3);
  }
  void Frames(int alNum) {
    for (int i = 0; i < alNum; ++i) {
      float fStep = 1.0f / 60;
      mpEngine->GetGui()->Update(fStep);
      mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    }
  }
  void Select(const tEdScnObjList& alstObjects) {
    mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction(alstObjects));
    Frames(3);
  }
  // The pane's background at the middle of the right-hand column, above the General tab's inputs.
  bool PaneShown() {
    Shot();
    const cVector2f vSet = mpSet->GetVirtualSize();
    const float fColumn = cMapwright::GetRightColumnWidth(vSet.x);
    // The panes' background colour times the skin's frame background.
    const cColor c = mpSkin->GetGfx(eGuiSkinGfx_FrameBackground)->GetVertex(0).mCol;
    const cColor kBackground(c.r * 0.82f, c.g * 0.81f, c.b * 0.79f, 1);
    return Near(Pixel(vSet.x - fColumn / 2, vSet.y - 10), kBackground, 3.0f / 255);
  }

  cVykeMap* mpMap = nullptr;
  cEdEditModeSelect* mpSelect = nullptr;
  std::vector<iEdScnObject*> mvObjects;
};

TEST_F(MapwrightEditPaneTest, OneObjectShowsItsPaneTwoTheGroupPaneInTheRightColumn) {
  EXPECT_EQ(mpSelect->GetEditPane(), nullptr);
  EXPECT_FALSE(PaneShown());

  Select({mvObjects[0]});
  auto* pOwn = dynamic_cast<iEdScnObjEditPane*>(mpSelect->GetEditPane());
  ASSERT_NE(pOwn, nullptr);
  EXPECT_EQ(dynamic_cast<iEdEditPaneScnObjGroup*>(pOwn), nullptr);
  EXPECT_EQ(pOwn->GetObject(), mvObjects[0]);
  ASSERT_NE(pOwn->GetNameInput(), nullptr);
  EXPECT_EQ(pOwn->GetNameInput()->GetValueText(), u"CrateA");
  // The pane's buttons are the Select mode's manipulators.
  EXPECT_EQ(pOwn->GetManipulatorButtons().size(), static_cast<size_t>(mpSelect->GetManipulatorNum()));
  EXPECT_TRUE(PaneShown());

  Select({mvObjects[0], mvObjects[1]});
  auto* pGroup = dynamic_cast<iEdEditPaneScnObjGroup*>(mpSelect->GetEditPane());
  ASSERT_NE(pGroup, nullptr);
  ASSERT_NE(pGroup->GetObjectList(), nullptr);
  EXPECT_EQ(pGroup->GetObjectList()->GetItemNum(), 2);
  EXPECT_TRUE(PaneShown());

  Select({});
  EXPECT_EQ(mpSelect->GetEditPane(), nullptr);
  EXPECT_FALSE(PaneShown());
}

}  // namespace
}  // namespace vyke
