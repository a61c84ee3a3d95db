// The static-object batcher in the running editor as its user works it, input sent through the
// X server to its window: the mode picked in the sidebar, its windows laid out as their numbers
// say, the batch sub-mode picked in "Batcher Mode", a combo made with "Add" and chosen in
// "Batches", a cube clicked in the perspective view joining it as one undo step and drawn over in
// the combo's colour at half alpha, Ctrl+Z taking it out of the combo and its member list, and a
// box dragged around it in "Toggle" adding it back as one "Add objects to combo".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/EdWindowStaticObjectBatcher.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"
#include "tests/app/MapEditSupport.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

class MapwrightStaticObjectBatcherTest : public test::cLiveEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cLiveEditorFixture::SetUp());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpMode = dynamic_cast<cEdEditModeStaticObjectBatcher*>(
        mpEditor->GetEditModeHandler()->GetEditMode(u"StaticObjectBatcher"));
    ASSERT_NE(mpMode, nullptr);
    mpView = PerspectiveViewport();
    ASSERT_NE(mpView, nullptr);
  }
  // The pixel at a point of a window's background, in set units from its corner.
  test::cRgb At(iEdWindow* apWindow, float afX, float afY) const {
    const cVector3f vOrigin = apWindow->GetBGWidget()->GetGlobalPosition();
    return ShotAt(cVector2f(vOrigin.x + afX, vOrigin.y + afY));
  }
  // Whether the widget's rectangle is drawn: its middle unlike the background, the background
  // again 3 units outside each of its edges.
  void ExpectDrawnRect(iEdWindow* apWindow, const cVector2f& avPos, const cVector2f& avSize,
                       const test::cRgb& aBackground, const char* asWhat) const {
    SCOPED_TRACE(asWhat);
    const float fTol = 3.0f / 255;
    const cVector2f vMid = avPos + avSize * 0.5f;
    EXPECT_FALSE(test::Near(At(apWindow, vMid.x, avPos.y + 3), aBackground, fTol)) << "inside";
    EXPECT_TRUE(test::Near(At(apWindow, avPos.x - 3, vMid.y), aBackground, fTol)) << "left";
    EXPECT_TRUE(test::Near(At(apWindow, avPos.x + avSize.x + 3, vMid.y), aBackground, fTol)) << "right";
    EXPECT_TRUE(test::Near(At(apWindow, vMid.x, avPos.y + avSize.y + 3), aBackground, fTol)) << "below";
  }

  cVykeMap* mpMap = nullptr;
  cEdEditModeStaticObjectBatcher* mpMode = nullptr;
  cEdMainEditionViewport* mpView = nullptr;
};

TEST_F(MapwrightStaticObjectBatcherTest, AComboIsMadeAndACubeClickedIntoItAsOneUndoStep) {
  mHome.Folder().Write("blocks/cube.dae", test::UnitCubeDocument());
  mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("blocks"), true);
  iEdScnObject* pCube =
      test::MakeStaticObject(mpMap, "Block", 1, cString::To8Char(mHome.Folder().Path("blocks/cube.dae")),
                             cVector3f(0, 0, 0));
  ASSERT_NE(pCube, nullptr);
  cWidgetButton* pModeButton = SidebarButton(mpMode);
  ASSERT_NE(pModeButton, nullptr);

  // The mode from the sidebar: "Batcher Mode" lists the sub-modes, the areas one current, its
  // "Refresh batching" button 20 high across its window, that window 70 high in the frame.
  ClickWidget(pModeButton);
  auto* pWindow = dynamic_cast<cEdWindowStaticObjectBatcher*>(mpMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  auto* pAreas = dynamic_cast<cEdWindowStaticObjectBatcherAreas*>(mpMode->GetSubMode(0)->GetWindow());
  auto* pBatch = dynamic_cast<cEdWindowStaticObjectBatcherBatch*>(mpMode->GetSubMode(1)->GetWindow());
  ASSERT_NE(pAreas, nullptr);
  ASSERT_NE(pBatch, nullptr);
  Frames(3);
  Do([&] {
    EXPECT_EQ(mpEditor->GetActiveEditMode(), mpMode);
    EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(0));
    cEdInputEnum* pChooser = pWindow->GetModeInput();
    ASSERT_EQ(pChooser->GetNumValues(), 2);
    EXPECT_EQ(pChooser->GetValueString(0), u"StaticComboAreas");
    EXPECT_EQ(pChooser->GetValueString(1), u"StaticObject Batch");
    EXPECT_EQ(pChooser->GetSelectedValueString(), u"StaticComboAreas");
    EXPECT_TRUE(pAreas->IsActive());
    EXPECT_FALSE(pBatch->IsActive());
    // The frame is 20 narrower than the window and reaches its bottom, which is the screen's.
    const cVector2f& vWindow = pWindow->GetBGWidget()->GetSize();
    cWidgetFrame* pFrame = pWindow->GetSubModeFrame();
    EXPECT_FLOAT_EQ(pFrame->GetSize().x, vWindow.x - 20);
    EXPECT_FLOAT_EQ(pFrame->GetGlobalPosition().y + pFrame->GetSize().y,
                    pWindow->GetBGWidget()->GetGlobalPosition().y + vWindow.y);
    EXPECT_FLOAT_EQ(pAreas->GetBGWidget()->GetSize().y, 70);
    Shot();
    const test::cRgb background = At(pAreas, pAreas->GetBGWidget()->GetSize().x / 2, 55);
    // The button runs from edge to edge: drawn 3 below its top, the background 3 below it.
    const float fMid = pAreas->GetBGWidget()->GetSize().x / 2;
    EXPECT_FALSE(test::Near(At(pAreas, fMid, 13), background, 3.0f / 255));
    EXPECT_TRUE(test::Near(At(pAreas, fMid, 33), background, 3.0f / 255));
  });

  // The batch sub-mode from the chooser: its window shows instead, nothing chosen yet, so the
  // colour, the member list and "Rem" are disabled.
  ChooseRow(pWindow->GetModeInput(), 1);
  Frames(3);
  Do([&] {
    EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(1));
    EXPECT_TRUE(pBatch->IsActive());
    EXPECT_FALSE(pAreas->IsActive());
    EXPECT_EQ(pBatch->GetSelectedCombo(), nullptr);
    EXPECT_FALSE(pBatch->GetColorInput()->GetInputWidget()->IsEnabled());
    EXPECT_FALSE(pBatch->GetMembersList()->IsEnabled());
    EXPECT_FALSE(pBatch->GetRemoveButton()->IsEnabled());
    // "Add" and "Rem" 40 x 20 side by side, the member list 160 x 300, each drawn where it is.
    Shot();
    const test::cRgb background = At(pBatch, pBatch->GetBGWidget()->GetSize().x - 4, 5);
    const cVector3f vAdd = pBatch->GetAddButton()->GetLocalPosition();
    EXPECT_EQ(pBatch->GetAddButton()->GetSize(), cVector2f(40, 20));
    EXPECT_EQ(pBatch->GetRemoveButton()->GetLocalPosition().y, vAdd.y);
    EXPECT_EQ(pBatch->GetRemoveButton()->GetLocalPosition().x, vAdd.x + 45);
    ExpectDrawnRect(pBatch, cVector2f(vAdd.x, vAdd.y), cVector2f(40, 20), background, "Add");
    ExpectDrawnRect(pBatch, cVector2f(vAdd.x + 45, vAdd.y), cVector2f(40, 20), background, "Rem");
    const cVector3f vList = pBatch->GetMembersList()->GetLocalPosition();
    EXPECT_EQ(vList.x, 10);
    EXPECT_EQ(pBatch->GetMembersList()->GetSize(), cVector2f(160, 300));
    ExpectDrawnRect(pBatch, cVector2f(vList.x, vList.y), cVector2f(160, 300), background, "member list");
    // The boxes stand one below the other from (10, 10), "Add" set.
    EXPECT_EQ(pBatch->GetShowAllInput()->GetHandle()->GetLocalPosition(), cVector3f(10, 10, 0.1f));
    EXPECT_EQ(pBatch->GetClickMode(), 0);
  });

  // "Add": the new combo is chosen in "Batches" as Combo_00; its colour set to green.
  ClickWidget(pBatch->GetAddButton());
  Frames(3);
  size_t lSteps = 0;
  Do([&] {
    ASSERT_EQ(mpMap->GetCombos().size(), 1u);
    EXPECT_EQ(pBatch->GetBatchesInput()->GetSelectedValueString(), u"Combo_00");
    EXPECT_EQ(pBatch->GetSelectedCombo(), mpMap->GetCombos().front().get());
    EXPECT_TRUE(pBatch->GetColorInput()->GetInputWidget()->IsEnabled());
    EXPECT_TRUE(pBatch->GetRemoveButton()->IsEnabled());
    pBatch->GetColorInput()->SetValue(cColor(0, 1, 0, 1), true);
    EXPECT_EQ(mpMap->GetCombos().front()->GetColor(), cColor(0, 1, 0, 1));
  });
  // The mode's choice is "Remove" and then "Add" again, clicked in the window.
  ClickWidget(pBatch->GetModeInput(1)->GetInputWidget(), 6);
  Do([&] {
    EXPECT_EQ(pBatch->GetClickMode(), 1);
    EXPECT_FALSE(pBatch->GetModeInput(0)->GetValue());
  });
  ClickWidget(pBatch->GetModeInput(0)->GetInputWidget(), 6);
  test::cRgb before{};
  // A point of the cube's right face, which hides the axis lines behind it.
  const cVector2f kOnCube = ViewportPoint(mpView, 0.508f, 0.505f);
  MoveTo(ViewportPoint(mpView, 0.95f, 0.95f));
  Frames(5);
  Do([&] {
    EXPECT_EQ(pBatch->GetClickMode(), 0);
    lSteps = UndoSteps();
    Shot();
    before = ShotAt(kOnCube);
  });

  // A click on the cube: one "Add object to combo" step; away from it, no highlight, the cube
  // is drawn over in green at half alpha.
  Click(ViewportPoint(mpView, 0.5f, 0.5f));
  MoveTo(ViewportPoint(mpView, 0.95f, 0.95f));
  Frames(5);
  Do([&] {
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    cEdStaticObjectCombo* pCombo = mpMap->GetCombos().front().get();
    EXPECT_TRUE(pCombo->HasObject(pCube));
    EXPECT_EQ(pCombo->GetObjects().size(), 1u);
    ASSERT_EQ(pBatch->GetMembersList()->GetItemNum(), 1);
    EXPECT_EQ(pBatch->GetMembersList()->GetItem(0)->GetUserData(), pCube);
    Shot();
    const test::cRgb after = ShotAt(kOnCube);
    EXPECT_NEAR(after.r, 0.5f * before.r, 0.03f);
    EXPECT_NEAR(after.g, 0.5f + 0.5f * before.g, 0.03f);
    EXPECT_NEAR(after.b, 0.5f * before.b, 0.03f);
  });
  // Ctrl+Z: the cube leaves the combo and the list.
  Press(XK_z, true);
  Frames(5);
  Do([&] {
    EXPECT_EQ(UndoSteps(), lSteps);
    EXPECT_FALSE(mpMap->GetCombos().front()->HasObject(pCube));
    EXPECT_EQ(pBatch->GetMembersList()->GetItemNum(), 0);
  });
  // In "Toggle", a box dragged around the cube: one "Add objects to combo" step that adds it.
  ClickWidget(pBatch->GetModeInput(2)->GetInputWidget(), 6);
  MoveTo(ViewportPoint(mpView, 0.45f, 0.45f));
  Button(1, true);
  MoveTo(ViewportPoint(mpView, 0.55f, 0.55f));
  Button(1, false);
  Frames(3);
  Do([&] {
    EXPECT_EQ(pBatch->GetClickMode(), 2);
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    iEdAction* pLast = mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo();
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->GetName(), u"Add objects to combo");
    EXPECT_TRUE(mpMap->GetCombos().front()->HasObject(pCube));
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
