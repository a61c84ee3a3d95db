/*
 * Checks the pane the editor shows for several selected scene objects: which pane a selection
 * gets, how a shared base name is numbered over the selection, and what the relative transform
 * rows show. The fixture builds a test world and one selection, and mHost holds a raw pointer to
 * that selection. A test makes objects, selects them and shows the pane through the window
 * handler. It then reads the results from the objects, the undo context and the GUI set's pop-ups.
 * Where a test looks at the refilled list or a closed message box, it runs a frame first.
 */
#include "editor/panes/EdEditPaneScnObjGroup.h"

#include <gtest/gtest.h>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/panes/EdSelectionEditPane.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/panes/EdEditPaneTestHost.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A group pane made by the Box type itself, to tell it from the one every type inherits.
class cBoxGroupPane : public iEdEditPaneScnObjGroup {
 public:
  using iEdEditPaneScnObjGroup::iEdEditPaneScnObjGroup;
};

class EdEditPaneScnObjGroupTest : public cEdWindowTest {
 protected:
  // The order matters. The static object type joins the world before the world becomes an editor
  // module, and the makers are installed after the reset. The Box maker is set after
  // InstallEditPaneMakers, so nothing later in the setup replaces it.
  void SetUp() override {
    cEdWindowTest::SetUp();
    PinTimeZoneAndLocale();
    mpWorld = new cTestScnWorld(mpEditor);
    mpWorld->AddType(new cTypeStaticObject());
    mpEditor->AddModule(mpWorld);
    mpWorld->GetRootType()->PostBuild();
    mpWorld->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
    // mpSelection is then null, which its reset accepts.
    ASSERT_TRUE(InstallEditPaneMakers(mpWorld));
    // Boxes get the common scene-object pane, as static objects do.
    mpWorld->GetTypeByName(u"Box")->SetEditPaneMaker([this](iEdObject* apObject) -> iEdEditPane* {
      // The host argument is null here, yet the first test finds mHost as the pane's host, so the
      // host is attached after the maker returns.
      return new iEdScnObjEditPane(mpEditor, static_cast<iEdScnObject*>(apObject), nullptr);
    });
    mpSelection = std::make_unique<cEdSelection>(nullptr, mpWorld);
    mpSelection->SetObjectContainer(mpWorld->GetMainObjectContainer());
    mHost.mpSelection = mpSelection.get();
  }
  // The selection was built on mpWorld, which the editor holds as a module, so it goes before the
  // base class tears the editor down.
  void TearDown() override {
    mpSelection.reset();
    cEdWindowTest::TearDown();
  }
  // The cast is unchecked, so asType must name a type whose objects are scene objects.
  iEdScnObject* Make(const tWString& asType, const tWString& asName) {
    return static_cast<iEdScnObject*>(
        MakeNamedObject(mpWorld->GetTypeByName(asType), mpWorld->GetMainObjectContainer(), asName));
  }
  // Replaces the earlier selection and keeps the order of the arguments. That order shows in the
  // pane's list and decides which object gets which number in a rename.
  void Select(std::initializer_list<iEdScnObject*> alstObjects) {
    std::list<uint32_t> lstIDs;
    for (iEdScnObject* p : alstObjects) lstIDs.push_back(p->GetID());
    mpSelection->SelectObjectsByID(lstIDs);
  }
  // Builds the selection's pane as the select mode does and lets the handler show and fill it.
  iEdEditPane* ShowPane() {
    // An empty selection gives a null pane, which is passed on, so callers assert on the result
    // before they use it.
    iEdEditPane* pPane = CreateSelectionEditPane(mpSelection.get(), &mHost);
    if (pPane == nullptr) return nullptr;
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    mlstShown.push_back(pPane);
    return pPane;
  }
  // Hides the pane before destroying it and runs a frame so the handler can finish. The pane and
  // its widgets must not be used afterwards.
  void ClosePane(iEdEditPane* apPane) {
    apPane->SetActive(false);
    mpHandler->DestroyWindow(apPane);
    Frame({});
  }
  // Gives null both when there is no pane and when the pane is of another kind, since dynamic_cast
  // passes null through.
  iEdEditPaneScnObjGroup* ShowGroupPane() { return dynamic_cast<iEdEditPaneScnObjGroup*>(ShowPane()); }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  // Sets the text first because the button is enabled by a non-empty name box. The press is sent
  // to the button as a message, so no mouse position is involved.
  void PressRename(iEdEditPaneScnObjGroup* apPane, const tWString& asBase) {
    apPane->GetNameBox()->SetText(asBase);
    apPane->GetRenameButton()->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
  }

  cTestScnWorld* mpWorld = nullptr;
  std::unique_ptr<cEdSelection> mpSelection;
  cTestHost mHost;
  std::list<iEdEditPane*> mlstShown;
};

// Covers the choice of pane by number and type of the selected objects. Panes are compared by
// their dynamic type and, for what is really drawn, by one pixel of a screenshot.
TEST_F(EdEditPaneScnObjGroupTest, OneObjectShowsItsPaneAndTwoOfATypeTheGroupPane) {
  iEdScnObject* pA = Make(u"Box", u"A");
  iEdScnObject* pB = Make(u"Box", u"B");
  iEdScnObject* pLamp = Make(u"Lamp", u"L");
  // The kinds' own panes come from the root type's maker; nothing selected, no pane.
  EXPECT_TRUE(mpWorld->GetRootType()->GetEditPaneMaker());
  EXPECT_EQ(CreateSelectionEditPane(mpSelection.get(), &mHost), nullptr);

  Select({pA});
  iEdEditPane* pOwn = ShowPane();
  ASSERT_NE(pOwn, nullptr);
  EXPECT_EQ(pOwn->GetObject(), pA);
  EXPECT_EQ(pOwn->GetHost(), &mHost);
  EXPECT_EQ(dynamic_cast<iEdEditPaneScnObjGroup*>(pOwn), nullptr);
  // The unchecked cast holds because the maker set for Box in SetUp creates an iEdScnObjEditPane.
  EXPECT_EQ(static_cast<iEdScnObjEditPane*>(pOwn)->GetNameInput()->GetValueText(), u"A");

  // Where the group pane's name box lies (right of any single pane's input), the single pane
  // has nothing: the screenshot tells them apart.
  ClosePane(pOwn);
  Select({pA, pB});
  iEdEditPaneScnObjGroup* pGroup = ShowGroupPane();
  ASSERT_NE(pGroup, nullptr);
  // The group pane edits the selection object itself, not one of its members.
  EXPECT_EQ(pGroup->GetObject(), mpSelection.get());
  const cVector3f vBox = pGroup->GetNameBox()->GetGlobalPosition();
  const cVector2f vBoxSize = pGroup->GetNameBox()->GetSize();
  // The sample point lies 10 units in from the box's right edge and halfway down. It is kept as
  // window coordinates, so the same pixel can be read after the group pane and its widgets are
  // gone.
  const int x = ToWindowX(vBox.x + vBoxSize.x - 10), y = ToWindowY(vBox.y + vBoxSize.y / 2);
  const cColor kBox = SkinColor(eGuiSkinGfx_TextBoxBackground);
  Shot();
  EXPECT_TRUE(PixelIs(x, y, kBox));
  ClosePane(pGroup);
  Select({pA});
  pOwn = ShowPane();
  Shot();
  EXPECT_FALSE(PixelIs(x, y, kBox));
  ClosePane(pOwn);

  // The nearest shared type decides: the Box type's own group pane for two boxes, the root's for
  // a box and a lamp.
  static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Box"))->SetGroupEditPaneMaker([this](iEdScnObject* apSel) {
    return new cBoxGroupPane(mpEditor, apSel, nullptr);
  });
  Select({pA, pB});
  // This pane is not given to the window handler, so the test deletes it itself. The same goes for
  // the mixed one below.
  iEdEditPane* pBoxes = CreateSelectionEditPane(mpSelection.get(), &mHost);
  EXPECT_NE(dynamic_cast<cBoxGroupPane*>(pBoxes), nullptr);
  delete pBoxes;
  Select({pA, pLamp});
  iEdEditPane* pMixed = CreateSelectionEditPane(mpSelection.get(), &mHost);
  ASSERT_NE(dynamic_cast<iEdEditPaneScnObjGroup*>(pMixed), nullptr);
  // The box is the first object selected, yet its type's maker must not be used, because the lamp
  // does not share that type.
  EXPECT_EQ(dynamic_cast<cBoxGroupPane*>(pMixed), nullptr);
  delete pMixed;
}

// Follows one rename from the button's state to the undo. Two objects change their names, but one
// undo step must bring both back.
TEST_F(EdEditPaneScnObjGroupTest, TheListShowsTheSelectionAndRenameNumbersItInOneStep) {
  iEdScnObject* pA = Make(u"Box", u"A");
  iEdScnObject* pB = Make(u"Box", u"B");
  // B is selected before A although it was made after it, so the checks tell selection order from
  // creation order. B therefore becomes Crate_1 and A Crate_2.
  Select({pB, pA});
  iEdEditPaneScnObjGroup* pPane = ShowGroupPane();
  ASSERT_NE(pPane, nullptr);
  ASSERT_EQ(pPane->GetObjectList()->GetItemNum(), 2);
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(0), u"B");
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(1), u"A");
  // Empty box, disabled button; a typed blank is refused.
  EXPECT_FALSE(pPane->GetRenameButton()->IsEnabled());
  pPane->GetNameBox()->SetText(u"Crate");
  EXPECT_TRUE(pPane->GetRenameButton()->IsEnabled());
  pPane->GetNameBox()->SetText(u"");
  EXPECT_FALSE(pPane->GetRenameButton()->IsEnabled());
  // The blank goes through the focused box as a key stroke, since SetText would not test what
  // typing refuses.
  mpSet->SetFocusedWidget(pPane->GetNameBox());
  Type(" ");
  EXPECT_EQ(pPane->GetNameBox()->GetText(), u"");

  // No object is called Crate_1 or Crate_2 yet, so the rename must go through without a question.
  const int lPopUps = mpSet->GetPopUpCount();
  PressRename(pPane, u"Crate");
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps);
  EXPECT_EQ(pB->GetName(), u"Crate_1");
  EXPECT_EQ(pA->GetName(), u"Crate_2");
  EXPECT_EQ(UndoSteps(), 1u);
  // The list follows the new names, and the old ones again after the undo.
  Frame({});
  ASSERT_EQ(pPane->GetObjectList()->GetItemNum(), 2);
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(0), u"Crate_1");
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(1), u"Crate_2");
  // The objects have their old names as soon as Undo returns. The list is read after another
  // frame, when the pane has refilled it.
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pB->GetName(), u"B");
  EXPECT_EQ(pA->GetName(), u"A");
  Frame({});
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(0), u"B");
  EXPECT_EQ(pPane->GetObjectList()->GetItemText(1), u"A");
}

// Tests the search for a free run of numbers by itself first, then through the message box with
// both answers, and last the box's end when its pane is destroyed.
TEST_F(EdEditPaneScnObjGroupTest, ACollisionAsksAndOKNumbersFromTheFirstStartThatFits) {
  iEdScnObject* pA = Make(u"Box", u"A");
  iEdScnObject* pB = Make(u"Box", u"B");
  iEdScnObject* pC = Make(u"Box", u"C");
  // The start found for each set of taken names, three objects.
  struct Case {
    std::vector<const char16_t*> mvTaken;
    int mlStart;
  };
  // Three objects need three free numbers in a row. With 2 and 5 taken, a start at 1 hits 2 and a
  // start at 3 hits 5, so 6 is the first that fits. With 1, 4 and 7 taken, the runs from 2 and
  // from 5 end on 4 and 7, which leaves 8.
  for (const Case& c : {Case{{}, 1}, Case{{u"Crate_2"}, 3}, Case{{u"Crate_2", u"Crate_5"}, 6},
                        Case{{u"Crate_1", u"Crate_4", u"Crate_7"}, 8}}) {
    std::vector<iEdScnObject*> vTakers;
    for (const char16_t* sName : c.mvTaken) vTakers.push_back(Make(u"Box", sName));
    EXPECT_EQ(iEdEditPaneScnObjGroup::FindFreeStartIndex(u"Crate_", {pA, pB, pC}), c.mlStart) << c.mlStart;
    // The takers go after each case, or their names would count as taken in the next one.
    for (iEdScnObject* p : vTakers) mpWorld->GetMainObjectContainer()->DestroyObject(p, true, false);
  }
  Make(u"Box", u"Crate_2");

  Select({pA, pB, pC});
  iEdEditPaneScnObjGroup* pPane = ShowGroupPane();
  ASSERT_NE(pPane, nullptr);
  // Cancel: no name changes, the text is selected in the focused box.
  const int lPopUps = mpSet->GetPopUpCount();
  // Numbering from 1 would need Crate_2, which a box outside the selection holds. The pane asks
  // and renames nothing until it has an answer.
  PressRename(pPane, u"Crate");
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  // The answer is passed straight to the pane instead of clicking the message box: 1 for Cancel, 0
  // further down for OK.
  pPane->OnCollisionAnswer(1);
  EXPECT_EQ(pA->GetName(), u"A");
  EXPECT_EQ(UndoSteps(), 0u);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pPane->GetNameBox());
  // Anchor 0 and marker 5 enclose the five letters of "Crate", so typing would replace the whole
  // name.
  EXPECT_EQ(pPane->GetNameBox()->GetSelectionAnchor(), 0);
  EXPECT_EQ(pPane->GetNameBox()->GetMarkerPos(), 5);
  // OK: Crate_2 is taken, so 3, 4, 5.
  pPane->OnCollisionAnswer(0);
  EXPECT_EQ(pA->GetName(), u"Crate_3");
  EXPECT_EQ(pB->GetName(), u"Crate_4");
  EXPECT_EQ(pC->GetName(), u"Crate_5");
  EXPECT_EQ(UndoSteps(), 1u);

  // An answer closes the box; a pane destroyed while its box waits takes the box with it.
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps);
  // The selected boxes are now Crate_3 to Crate_5 and Crate_2 still belongs to the other box, so a
  // start at 1 collides again and the question returns.
  PressRename(pPane, u"Crate");
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  ClosePane(pPane);
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps);
}

// The relative rows display how far the selection has moved since the pane took it up, and
// entering values there must not change the objects. The last part checks which rows exist for a
// type without scaling.
TEST_F(EdEditPaneScnObjGroupTest, RelativeTranslationFollowsTheSelectionAndNoRelativeRowActs) {
  iEdScnObject* pA = Make(u"Box", u"A");
  iEdScnObject* pB = Make(u"Box", u"B");
  // B stands away from A, so the two share no position while the pane must still show a zero
  // offset.
  pB->SetTranslation(cVector3f(2, 0, 0));
  Select({pA, pB});
  iEdEditPaneScnObjGroup* pPane = ShowGroupPane();
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetRelativeTranslationInput(), nullptr);
  ASSERT_NE(pPane->GetRelativeRotationInput(), nullptr);
  ASSERT_NE(pPane->GetRelativeScaleInput(), nullptr);
  EXPECT_EQ(pPane->GetRelativeTranslationInput()->GetValue(), cVector3f(0, 0, 0));
  // They act on nothing, so the user cannot type into them.
  for (iEdInput* pInput : std::initializer_list<iEdInput*>{pPane->GetRelativeTranslationInput(),
                                                           pPane->GetRelativeRotationInput(),
                                                           pPane->GetRelativeScaleInput()})
    EXPECT_FALSE(pInput->GetHandle()->IsEnabled());
  const cVector3f vStart = mpSelection->GetTranslation();
  // The move goes straight to the selection, not through the pane. The new value is the start plus
  // (1, 0, 2), and the pane must show that difference and not the absolute position.
  mpEditor->AddAction(mpSelection->CreateSetPropertyActionVector3f(0, vStart + cVector3f(1, 0, 2)));
  // The refresh is a request that the next frame carries out, so the input is read after Frame.
  pPane->RequestRefresh();
  Frame({});
  const cVector3f vShown = pPane->GetRelativeTranslationInput()->GetValue();
  EXPECT_NEAR(vShown.x, 1, 1e-4f);
  EXPECT_NEAR(vShown.y, 0, 1e-4f);
  EXPECT_NEAR(vShown.z, 2, 1e-4f);
  // Counted after the move above, so a step added by one of the two entries below would show up.
  const size_t lSteps = UndoSteps();
  pPane->GetRelativeTranslationInput()->SetValue(cVector3f(5, 5, 5), true);
  pPane->GetRelativeScaleInput()->SetValue(cVector3f(2, 2, 2), true);
  EXPECT_EQ(UndoSteps(), lSteps);
  // The check box sets the selection's flag.
  EXPECT_FALSE(mpSelection->GetGlobalTransform());
  pPane->GetGlobalTransformInput()->SetValue(true, true);
  EXPECT_TRUE(mpSelection->GetGlobalTransform());
  ClosePane(pPane);

  // A type without scaling shows no scale row.
  static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Lamp"))->SetScaleManipulatorMode(iEdScnObjType::eScaleMode_None);
  Select({Make(u"Lamp", u"L1"), Make(u"Lamp", u"L2")});
  pPane = ShowGroupPane();
  ASSERT_NE(pPane, nullptr);
  EXPECT_NE(pPane->GetRelativeTranslationInput(), nullptr);
  EXPECT_NE(pPane->GetRelativeRotationInput(), nullptr);
  EXPECT_EQ(pPane->GetRelativeScaleInput(), nullptr);
}

}  // namespace
}  // namespace vyke::test
