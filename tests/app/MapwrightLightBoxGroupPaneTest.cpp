// The group pane of several box lights in the level editor: its "BoxLights" tab lists the sets
// all the lights share and the sets none of them is in, and makes a new set of them as one undo
// step.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/framework/EdInput.h"
#include "editor/map/EdEditPaneLightBoxGroup.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

// Works the pane by clicks and then reads back three things: the rows it lists, the sets each
// light is in and the number of undo steps. A test first makes its two lights and keeps them in
// the shared members, because SelectBoth selects exactly those two and returns the pane they bring
// up. Join changes the sets from outside the pane. A change of sets can replace the pane, so the
// tests fetch it again before reading its lists, and frames are run between an input and its
// check.
class MapwrightLightBoxGroupPaneTest : public test::cObjectPaneFixture {
 protected:
  // Gives null when the selection brings up a pane of another kind, so callers assert the result
  // before using it.
  cEdEditPaneLightBoxGroup* SelectBoth() {
    // Selecting is itself added as an action, so the tests take their undo count only after this
    // call.
    mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({mpA, mpB}));
    for (int i = 0; i < 3; ++i) Frame();
    return dynamic_cast<cEdEditPaneLightBoxGroup*>(mpSelect->GetEditPane());
  }
  void Join(cEdIrradianceSet* apSet, std::vector<cEdObjBoxLight*> avLights) {
    mpEditor->AddAction(CreateAddLightsAction(apSet, avLights));
    Frame();
  }
  // A click on a list's row, counted from its first item.
  void ClickRow(cWidgetListBox* apList, int alRow) {
    const cVector3f vStart = apList->GetItemStartPos() - apList->GetGlobalPosition();
    // The item start is a global position, made relative to the list above because the click is
    // given within the widget. The half row aims at the middle of a row: row 0 is hit 0.5 row
    // heights below the start, row 2 at 2.5.
    ClickAt(apList, vStart.x + 10, vStart.y + apList->RowHeight() * (static_cast<float>(alRow) + 0.5f));
    Frame();
  }
  // Build windows opened so far and still listed by the window handler.
  int BuildWindows() const {
    int lNum = 0;
    // Counts by name alone, whether or not a window is active, so a closed window counts until the
    // handler has dropped it.
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      lNum += pPopUp->GetName() == cEdWindowIrradianceSetsBuildStatus::kName;
    return lNum;
  }
  void CloseBuildWindows() {
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      if (pPopUp->GetName() == cEdWindowIrradianceSetsBuildStatus::kName) pPopUp->SetActive(false);
    // Deactivating does not shorten the handler's list here; the frames let it do so before the
    // next count.
    for (int i = 0; i < 3; ++i) Frame();
  }
  cEdObjBoxLight* mpA = nullptr;
  cEdObjBoxLight* mpB = nullptr;
};

TEST_F(MapwrightLightBoxGroupPaneTest, TheCommonAndOtherSetsAndANewSetOfTheLightsAsOneStep) {
  cEdIrradianceSet* pS1 = mpMap->AddIrradianceSet("S1");
  cEdIrradianceSet* pS2 = mpMap->AddIrradianceSet("S2");
  ASSERT_TRUE(mpMap->AddIrradianceSet("S3") && pS1 && pS2);
  mpA = Make<cEdObjBoxLight>(u"Light.Box", u"A");
  mpB = Make<cEdObjBoxLight>(u"Light.Box", u"B");
  ASSERT_TRUE(mpA && mpB);

  // In no set: no list of shared sets, and every set may be joined.
  cEdEditPaneLightBoxGroup* pPane = SelectBoth();
  ASSERT_NE(pPane, nullptr);
  // With nothing shared the getters give null instead of an empty list or a disabled button, so
  // later checks must test for null first.
  EXPECT_EQ(pPane->GetCommonSetList(), nullptr);
  EXPECT_EQ(pPane->GetRemoveButton(), nullptr);
  EXPECT_EQ(Rows(pPane->GetOtherSetList()), (std::vector<std::string>{"Default", "S1", "S2", "S3"}));
  // This button is there from the start, but stays disabled until a row of the list is picked.
  EXPECT_FALSE(pPane->GetAddToSetButton()->IsEnabled());

  // After these two joins S1 holds only A, S2 holds both and S3 neither. S2 is therefore shared
  // and S3 free, while S1, with just one of the lights, belongs in neither list. "Default" is no
  // longer offered either.
  Join(pS1, {mpA});
  Join(pS2, {mpA, mpB});
  pPane = SelectBoth();
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetCommonSetList(), nullptr);
  EXPECT_EQ(Rows(pPane->GetCommonSetList()), std::vector<std::string>{"S2"});
  EXPECT_EQ(Rows(pPane->GetOtherSetList()), std::vector<std::string>{"S3"});
  EXPECT_FALSE(pPane->GetRemoveButton()->IsEnabled());
  EXPECT_FALSE(pPane->GetRebuildButton()->IsEnabled());

  // The lights start from different memberships, A in S1 and S2 but B in S2 alone, so the undo has
  // to give each light its own sets back and not one common state.
  const std::set<tString> setA = mpA->GetIrradianceSetNames(), setB = mpB->GetIrradianceSetNames();
  const size_t lBefore = UndoSteps();
  // The button stands on this tab, so the tab is brought forward before the click.
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"BoxLights"));
  Pass();
  Click(pPane->GetAddToNewButton());
  for (int i = 0; i < 3; ++i) Frame();
  // Making the set and putting two lights into it would be several edits if done singly; they must
  // count as one.
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  cEdIrradianceSet* pNew = mpMap->GetIrradianceSet("NewIrrSet_1");
  ASSERT_NE(pNew, nullptr);
  EXPECT_TRUE(pNew->HasLight(mpA));
  EXPECT_TRUE(pNew->HasLight(mpB));

  // A single undo takes back both the set and the memberships. pNew is not used from here on.
  Undo();
  EXPECT_EQ(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
  EXPECT_EQ(mpA->GetIrradianceSetNames(), setA);
  EXPECT_EQ(mpB->GetIrradianceSetNames(), setB);
}

TEST_F(MapwrightLightBoxGroupPaneTest, JoiningASetRebuildsItAfterTheStepAndItsUndoAndRemovingLeavesTheSharedList) {
  cEdIrradianceSet* pS2 = mpMap->AddIrradianceSet("S2");
  cEdIrradianceSet* pS3 = mpMap->AddIrradianceSet("S3");
  ASSERT_TRUE(pS2 && pS3);
  mpA = Make<cEdObjBoxLight>(u"Light.Box", u"A");
  mpB = Make<cEdObjBoxLight>(u"Light.Box", u"B");
  ASSERT_TRUE(mpA && mpB);
  // S2 is shared from the start and S3 is free, which leaves one row in each list to pick.
  Join(pS2, {mpA, mpB});
  cEdEditPaneLightBoxGroup* pPane = SelectBoth();
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"BoxLights"));
  Pass();
  ASSERT_EQ(Rows(pPane->GetOtherSetList()), std::vector<std::string>{"S3"});

  // "Add probes to IrrSet" waits for a pick below it, and a press without one does nothing.
  const size_t lBefore = UndoSteps();
  Click(pPane->GetAddToSetButton());
  Frame();
  EXPECT_EQ(UndoSteps(), lBefore);
  ClickRow(pPane->GetOtherSetList(), 0);
  ASSERT_TRUE(pPane->GetAddToSetButton()->IsEnabled());
  // Joining S2 above may have left a build window open. Clearing it first means the count of 1
  // below comes from this press.
  CloseBuildWindows();
  Click(pPane->GetAddToSetButton());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_TRUE(pS3->HasLight(mpA) && pS3->HasLight(mpB));
  EXPECT_EQ(BuildWindows(), 1) << "the set is built once the step is done";
  // The pane was built anew: S3 is shared now and nothing is left to join.
  pPane = dynamic_cast<cEdEditPaneLightBoxGroup*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(Rows(pPane->GetCommonSetList()), (std::vector<std::string>{"S2", "S3"}));
  EXPECT_TRUE(Rows(pPane->GetOtherSetList()).empty());

  CloseBuildWindows();
  Undo();
  // Fails if even one of the two lights is still in S3.
  EXPECT_FALSE(pS3->HasLight(mpA) || pS3->HasLight(mpB));
  EXPECT_EQ(BuildWindows(), 1) << "undone, the set is built again";
  CloseBuildWindows();

  // "Remove from set" takes the picked shared set from both lights in one step.
  pPane = dynamic_cast<cEdEditPaneLightBoxGroup*>(mpSelect->GetEditPane());
  // The undo changed the sets too, so the pane is fetched again and its tab focused again.
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"BoxLights"));
  Pass();
  ASSERT_EQ(Rows(pPane->GetCommonSetList()), std::vector<std::string>{"S2"});
  EXPECT_FALSE(pPane->GetRemoveButton()->IsEnabled());
  ClickRow(pPane->GetCommonSetList(), 0);
  ASSERT_TRUE(pPane->GetRemoveButton()->IsEnabled());
  // Counted afresh, since the undo has changed the number since lBefore was taken.
  const size_t lBeforeRemove = UndoSteps();
  Click(pPane->GetRemoveButton());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBeforeRemove + 1);
  EXPECT_FALSE(pS2->HasLight(mpA) || pS2->HasLight(mpB));
  pPane = dynamic_cast<cEdEditPaneLightBoxGroup*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetCommonSetList(), nullptr) << "in no set now, the lights share none";
}

TEST_F(MapwrightLightBoxGroupPaneTest, TheBatchNameTakesBlanksAndTheTabUsesTheEditorsFontSize) {
  mpA = Make<cEdObjBoxLight>(u"Light.Box", u"A");
  mpB = Make<cEdObjBoxLight>(u"Light.Box", u"B");
  ASSERT_TRUE(mpA && mpB);
  cEdEditPaneLightBoxGroup* pPane = SelectBoth();
  ASSERT_NE(pPane, nullptr);
  for (iWidget* pWidget : std::vector<iWidget*>{pPane->GetOtherSetList(), pPane->GetAddToNewButton(), pPane->GetAddToSetButton()})
    EXPECT_EQ(pWidget->GetDefaultFontSize(), cVector2f(kEdInputFontSize));

  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"General"));
  Pass();
  Click(pPane->GetNameBox());
  TypeOver("Sky probe", 40);
  Frame();
  EXPECT_EQ(pPane->GetNameBox()->GetText(), u"Sky probe");
  // Taken after the typing, so the one step below is the button's alone.
  const size_t lBefore = UndoSteps();
  Click(pPane->GetRenameButton());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  // The typed text is only the stem: each light gets its own number after it, A as the first of
  // the selection "_1" and B "_2", both within the one step.
  EXPECT_EQ(mpA->GetName(), u"Sky probe_1");
  EXPECT_EQ(mpB->GetName(), u"Sky probe_2");
}

}  // namespace
}  // namespace vyke
