/*
 * Checks the pane of a single scene object: its row of tool buttons, the name and transform
 * inputs, and the tab it opens on. The fixture supplies a world with boxes and a host that holds
 * the manipulators, the current one and the selection. A test fills the host first and then shows
 * a cBoxPane through the window handler, because the pane takes its buttons from the host. It then
 * works the pane by values, clicks or keys, and compares the object, the inputs and the number of
 * undo steps.
 */
#include "editor/panes/EdEditPane.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/editmodes/TranslateManipulator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/Math.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/panes/EdEditPaneTestHost.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A scene object's pane with the common inputs on its General tab, recording refusals.
class cBoxPane : public iEdScnObjEditPane {
 public:
  using iEdScnObjEditPane::iEdScnObjEditPane;
  // vPos is handed from one call to the next, so the order of the calls is the order of the rows
  // from top to bottom. The lock comes after the inputs, when the tab already holds them.
  void AddSpecificInputs() override {
    cWidgetTab* pTab = GetTabFrame()->AddTab(u"General");
    cVector3f vPos(10, 10, 0.1f);
    AddNameInput(pTab, vPos);
    AddActiveInput(pTab, vPos);
    AddPositionInput(pTab, vPos);
    AddRotationInput(pTab, vPos);
    AddScaleInput(pTab, vPos);
    LockTabIfObjectLocked(pTab);
    // An empty second tab, index 1, gives the tests of the remembered tab something to switch to.
    GetTabFrame()->AddTab(u"Box");
  }
  // Notes the message and still calls the base class, so the message box appears as usual and a
  // test can check both.
  void OnNameEntryRefused(const tWString& asMessage) override {
    mvRefusals.push_back(asMessage);
    iEdScnObjEditPane::OnNameEntryRefused(asMessage);
  }
  std::vector<tWString> mvRefusals;
};

// A box the tests lock at will, as a locked layer would.
class cLockBox : public iEdScnObject {
 public:
  explicit cLockBox(iEdObjectData* apData) : iEdScnObject(apData) {}
  bool IsLocked() const override { return mbLocked; }
  // True from the start, so a new LockBox is locked before its pane is built.
  bool mbLocked = true;
};

// Links the type to the object: the type creates this data, and the data creates the cLockBox.
class cLockBoxData : public iEdScnObjData {
 public:
  explicit cLockBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cLockBox(this); }
};

class cLockBoxType : public iEdScnObjType {
 public:
  cLockBoxType() : iEdScnObjType(u"LockBox", "LockBox") { AddBoolProperty(iEdScnObject::kPropActive, "Active", true); }
  iEdObjectData* CreateTypeSpecificData() override { return new cLockBoxData(this); }
  // Lets a LockBox exist without an engine object, so the tests need not supply one.
  bool AllowNullEngineObject() const override { return true; }
};

// Owns the manipulators in mHost, while the world is handed to the editor as a module. mpBox is
// the object a pane shows unless a test passes another one.
class EdEditPaneTest : public cEdWindowTest {
 protected:
  // The manipulator maker has to be installed before a test calls Manipulators. Crate2 is there to
  // be the taken name in the rename test. With one object selected, the box itself serves as the
  // host's selection.
  void SetUp() override {
    cEdWindowTest::SetUp();
    PinTimeZoneAndLocale();
    mpWorld = new cTestScnWorld(mpEditor);
    mpWorld->AddType(new cLockBoxType());
    mpEditor->AddModule(mpWorld);
    mpWorld->GetRootType()->PostBuild();
    mpWorld->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    cEdManipulatorMaker::Install(nullptr);
    mpBox = MakeBox(u"Crate");
    MakeBox(u"Crate2");
    mHost.mpSelection = mpBox;
  }
  void TearDown() override {
    cEdManipulatorMaker::Uninstall();
    for (iEdManipulator* p : mHost.mvManipulators) delete p;
    cEdWindowTest::TearDown();
  }
  cBox* MakeBox(const tWString& asName) { return static_cast<cBox*>(Make(u"Box", asName)); }
  iEdScnObject* Make(const tWString& asType, const tWString& asName) {
    return static_cast<iEdScnObject*>(
        MakeNamedObject(mpWorld->GetTypeByName(asType), mpWorld->GetMainObjectContainer(), asName));
  }
  // Call it before ShowPane. The order of the kinds becomes the order of the buttons, and a kind
  // may occur more than once.
  void Manipulators(std::initializer_list<int> alstKinds) {
    for (int lKind : alstKinds) {
      iEdManipulator* p = iEdManipulator::Make(lKind);
      p->Init();
      mHost.mvManipulators.push_back(p);
    }
  }
  // Registers the pane as the select mode does and lets the handler build, show and fill it.
  cBoxPane* ShowPane(iEdScnObject* apObject = nullptr) {
    // Passing an object does not change mHost.mpSelection. A test that edits another object
    // through the pane must set that as well, or the inputs would act on mpBox.
    auto* pPane = new cBoxPane(mpEditor, apObject ? apObject : mpBox, &mHost);
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return pPane;
  }
  // Clicks the middle of the widget: at (10, 20) with a size of 30 by 30 the click lands on (25,
  // 35). The widget must already be laid out, which the frames in ShowPane see to.
  void ClickOn(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    Click(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f);
  }
  // Clicks into the box, puts the caret at the end, types and presses Enter.
  void TypeAtEnd(iWidget* apBox, const char* asText, bool abEnter = true) {
    ClickOn(apBox);
    PressKey(SDLK_END);
    Type(asText);
    if (abEnter) PressKey(SDLK_RETURN);
  }
  // Index 0, 1 or 2 picks the X, Y or Z box. The cast is unchecked and relies on the vector input
  // being made of text boxes.
  static cWidgetTextBox* Box(cEdInputVec3* apInput, int alIdx) {
    return static_cast<cWidgetTextBox*>(apInput->GetInputWidget(alIdx));
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cTestScnWorld* mpWorld = nullptr;
  cBox* mpBox = nullptr;
  cTestHost mHost;
};

// Covers the layout of the button row, the keys, and the rule that one button is pressed at a
// time.
TEST_F(EdEditPaneTest, TheFirstFiveToolButtonsAnswerQWERTAndWorkAsARadioGroup) {
  // The kinds repeat on purpose, so a button must lead to the manipulator at its own index and not
  // to the first of its kind.
  Manipulators({0, 1, 2, 0, 1, 2});
  cBoxPane* pPane = ShowPane();
  const auto& vButtons = pPane->GetManipulatorButtons();
  ASSERT_EQ(vButtons.size(), 6u);
  for (size_t i = 0; i < vButtons.size(); ++i) {
    EXPECT_EQ(vButtons[i].second, mHost.mvManipulators[i]);
    // The buttons are 30 wide and start 32.5 apart, at 3, 35.5, 68 and so on, which leaves 2.5
    // between neighbours.
    EXPECT_FLOAT_EQ(vButtons[i].first->GetLocalPosition().x, 3 + 32.5f * static_cast<float>(i));
    EXPECT_EQ(vButtons[i].first->GetSize(), cVector2f(30, 30));
  }
  // Nothing was current before: the first button is pressed.
  EXPECT_EQ(mHost.mpCurrent, mHost.mvManipulators[0]);
  const SDL_Keycode vKeys[] = {SDLK_q, SDLK_w, SDLK_e, SDLK_r, SDLK_t};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    PressKey(vKeys[i]);
    EXPECT_EQ(mHost.mpCurrent, mHost.mvManipulators[i]);
    // The whole row is checked after each key: the new button is down and the one before it has
    // come up.
    for (size_t j = 0; j < vButtons.size(); ++j) EXPECT_EQ(vButtons[j].first->IsPressed(), i == j);
  }
  // The sixth button has no key.
  PressKey(SDLK_y);
  // T was the last key that did something, so the fifth manipulator, index 4, stays current.
  EXPECT_EQ(mHost.mpCurrent, mHost.mvManipulators[4]);
  // The pane's row and "Local coord system" box sit above its tab frame.
  ASSERT_NE(pPane->GetLocalCoordSystemBox(), nullptr);
  EXPECT_FLOAT_EQ(pPane->GetLocalCoordSystemBox()->GetLocalPosition().y, 37.5f);
  EXPECT_EQ(pPane->GetTabFrame()->GetLocalPosition(), cVector3f(3, 55, 0.1f));
  // The frame starts at 55 and is 70 shorter than the pane, so it ends 15 above the pane's bottom.
  // Being 6 narrower leaves 3 on either side.
  EXPECT_EQ(pPane->GetTabFrame()->GetSize(), cVector2f(kPaneSize.x - 6, kPaneSize.y - 70));
}

// The name is built from the type and not from the object, so the panes of two boxes have the same
// name.
TEST_F(EdEditPaneTest, APaneIsNamedAfterItsObjectsType) {
  cBoxPane* pPane = ShowPane();
  ASSERT_NE(mpBox->GetType(), nullptr);
  EXPECT_EQ(pPane->GetName(), u"EditPane: " + mpBox->GetType()->GetName());
}

TEST_F(EdEditPaneTest, TheButtonOfTheKindCurrentBeforeIsPressedFirst) {
  struct Case {
    int mlPreviousKind;
    std::vector<int> mvKinds;
    size_t mlPressed;
  };
  // In the first case kind 2 was current and stands at indices 2 and 4, and the last match, 4, is
  // pressed. In the second, kind 1 is not among the buttons, so the pane falls back to index 0.
  for (const Case& c : {Case{2, {0, 1, 2, 0, 2}, 4}, Case{1, {0, 2}, 0}}) {
    SCOPED_TRACE(c.mlPreviousKind);
    // The pane of the case before is already destroyed, so nothing shows these manipulators any
    // more. The list is cleared as well, or TearDown would delete them a second time.
    for (iEdManipulator* p : mHost.mvManipulators) delete p;
    mHost.mvManipulators.clear();
    for (int lKind : c.mvKinds) {
      iEdManipulator* p = iEdManipulator::Make(lKind);
      p->Init();
      mHost.mvManipulators.push_back(p);
    }
    // Set before the pane is shown, because the pane chooses its first button while it is being
    // built and filled.
    mHost.mlPreviousKind = c.mlPreviousKind;
    cBoxPane* pPane = ShowPane();
    EXPECT_EQ(mHost.mpCurrent, mHost.mvManipulators[c.mlPressed]);
    EXPECT_TRUE(pPane->GetManipulatorButtons()[c.mlPressed].first->IsPressed());
    pPane->SetActive(false);
    mpHandler->DestroyWindow(pPane);
    Frame({});
  }
}

TEST_F(EdEditPaneTest, ThePaneIsDrawnWhileItLivesAndTheLocalBoxSetsLocalCoordinates) {
  Manipulators({0, 1, 2});
  const cColor kPaneColor = SkinColor(eGuiSkinGfx_FrameBackground, cColor(0.82f, 0.81f, 0.79f, 1));
  // Between the tab frame's bottom and the pane's lies the pane's own background.
  const int x = ToWindowX(kPanePos.x + 1.5f), y = ToWindowY(kPanePos.y + kPaneSize.y - 6);
  Shot();
  // The pixel is also read without a pane, before and after, so the colour must come from the pane
  // and not from what is behind it.
  EXPECT_FALSE(PixelIs(x, y, kPaneColor));
  cBoxPane* pPane = ShowPane();
  Shot();
  EXPECT_TRUE(PixelIs(x, y, kPaneColor));
  // The setting is static and outlives a test, so it gets a known value before the check box is
  // tried.
  cTranslateManipulator::SetLocalCoordSystem(false);
  pPane->GetLocalCoordSystemBox()->SetChecked(true, true);
  EXPECT_TRUE(cTranslateManipulator::IsLocalCoordSystem());
  pPane->GetLocalCoordSystemBox()->SetChecked(false, true);
  EXPECT_FALSE(cTranslateManipulator::IsLocalCoordSystem());
  pPane->SetActive(false);
  mpHandler->DestroyWindow(pPane);
  Frame({});
  Shot();
  EXPECT_FALSE(PixelIs(x, y, kPaneColor));
}

// Tests the conversion through the input of a shown pane and then directly through the static
// function.
TEST_F(EdEditPaneTest, RotationsShowInDegreesBetweenZeroAnd360) {
  Manipulators({0});
  // Set before the pane is shown, so the input is filled from these angles.
  mpBox->SetRotation(cVector3f(cMath::ToRad(-90), cMath::ToRad(360), cMath::ToRad(45)));
  cBoxPane* pPane = ShowPane();
  const cVector3f vShown = pPane->GetRotationInput()->GetValue();
  EXPECT_NEAR(vShown.x, 270, 1e-3f);
  EXPECT_NEAR(vShown.y, 360, 1e-3f);
  EXPECT_NEAR(vShown.z, 45, 1e-3f);
  struct Case {
    float mfRadians, mfShown;
  };
  // -90 gains a full turn and shows as 270, and 450 loses one and shows as 90. A turn of 360 or
  // -360 shows as 360 and not as 0, while a true zero stays 0.
  for (const Case& c : {Case{cMath::ToRad(-90), 270}, Case{cMath::ToRad(360), 360}, Case{cMath::ToRad(0), 0},
                        Case{cMath::ToRad(450), 90}, Case{cMath::ToRad(-360), 360}}) {
    EXPECT_NEAR(iEdScnObjEditPane::AngleToShownDegrees(c.mfRadians), c.mfShown, 1e-3f) << c.mfRadians;
  }
}

TEST_F(EdEditPaneTest, AnEmptyOrTakenNameBringsTheMessageBoxAndTheOldNameBack) {
  Manipulators({0});
  cBoxPane* pPane = ShowPane();
  cEdInputString* pName = pPane->GetNameInput();
  ASSERT_NE(pName, nullptr);
  EXPECT_EQ(pName->GetValueText(), u"Crate");
  struct Case {
    const char16_t* msTyped;
    const char16_t* msMessage;
  };
  for (const Case& c : {Case{u"", u"Name must not be empty"}, Case{u"   ", u"Name must not be empty"},
                        Case{u"Crate2", u"There is an object with same name"}}) {
    const int lPopUps = mpSet->GetPopUpCount();
    pPane->mvRefusals.clear();
    // The value is set directly because the name box takes no typed blanks. That way a name made
    // of blanks reaches the check too.
    pName->SetValueString(c.msTyped, true);
    ASSERT_EQ(pPane->mvRefusals.size(), 1u);
    EXPECT_EQ(pPane->mvRefusals[0], c.msMessage);
    // The test closes none of these message boxes, so they add up and the count is taken anew for
    // each case.
    EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
    EXPECT_EQ(pName->GetValueText(), u"Crate");
    EXPECT_EQ(mpBox->GetName(), u"Crate");
    EXPECT_EQ(UndoSteps(), 0u);
  }
  // The current name again is accepted and changes nothing; a free one renames, undoably.
  pPane->mvRefusals.clear();
  // The object's own name does not count as taken by another. Since nothing changes, no undo step
  // may be added.
  pName->SetValueString(u"Crate", true);
  EXPECT_TRUE(pPane->mvRefusals.empty());
  EXPECT_EQ(UndoSteps(), 0u);
  pName->SetValueString(u"Barrel", true);
  EXPECT_EQ(mpBox->GetName(), u"Barrel");
  EXPECT_EQ(UndoSteps(), 1u);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(mpBox->GetName(), u"Crate");
}

// The three entries must make three undo steps, each covering a whole vector. The last undo shows
// this by restoring X and Y of the scale together.
TEST_F(EdEditPaneTest, TransformInputsActOnTheSelectionOneStepEach) {
  Manipulators({0});
  cBoxPane* pPane = ShowPane();
  pPane->GetPositionInput()->SetValue(cVector3f(1, 2, 3), true);
  EXPECT_EQ(mpBox->GetTranslation(), cVector3f(1, 2, 3));
  pPane->GetRotationInput()->SetValue(cVector3f(0, 90, 0), true);
  // The input works in degrees and the object stores radians, so the 90 entered is compared after
  // conversion.
  EXPECT_NEAR(mpBox->GetRotation().y, cMath::ToRad(90), 1e-5f);
  // Scale boxes stop at their lower bound.
  pPane->GetScaleInput()->SetValue(cVector3f(2, 0.0001f, 1), true);
  EXPECT_NEAR(mpBox->GetScale().y, 0.001f, 1e-6f);
  EXPECT_EQ(UndoSteps(), 3u);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(mpBox->GetScale(), cVector3f(1, 1, 1));
}

// The tab is remembered for the type and not for the object, so the pane of a second box opens
// where the first box's pane was left.
TEST_F(EdEditPaneTest, APaneShowsTheTabItsTypeShowedLast) {
  Manipulators({0});
  cBoxPane* pFirst = ShowPane();
  // The first pane of a type shows its first tab.
  EXPECT_EQ(pFirst->GetTabFrame()->GetTabOnTopIndex(), 0);
  pFirst->GetTabFrame()->SetFocusedTabByIndex(1);
  pFirst->SetActive(false);
  mpHandler->DestroyWindow(pFirst);
  Frame({});
  // Another object of the type: the pane opens on the tab looked at last.
  mpBox = MakeBox(u"Crate3");
  cBoxPane* pSecond = ShowPane();
  EXPECT_EQ(pSecond->GetTabFrame()->GetTabOnTopIndex(), 1);
  EXPECT_EQ(pSecond->GetNameInput()->GetValueText(), u"Crate3");
}

// Destroyed while it is shown, a pane stores the tab it shows; destroyed by the editor's
// shutdown, it leaves the type's tab as it was.
TEST_F(EdEditPaneTest, APaneDestroyedAtShutdownLeavesTheRememberedTab) {
  Manipulators({0});
  // The main type is the key under which the tab is remembered, so the test asks with it and not
  // with the object's own type.
  iEdObjectType* pMainType = mpBox->GetType()->GetMainType();
  ASSERT_NE(pMainType, nullptr);
  cBoxPane* pFirst = ShowPane();
  pFirst->GetTabFrame()->SetFocusedTabByIndex(1);
  // Destroyed without being hidden first, unlike in the other tests, so the tab must be stored by
  // the destruction itself.
  mpHandler->DestroyWindow(pFirst);
  Frame({});
  EXPECT_EQ(iEdEditPane::GetRememberedTab(pMainType), 1);

  cBoxPane* pSecond = ShowPane();
  ASSERT_EQ(pSecond->GetTabFrame()->GetTabOnTopIndex(), 1);
  pSecond->GetTabFrame()->SetFocusedTabByIndex(0);
  // The editor takes its window handler, and with it the pane, before the world and its types.
  delete mpEditor;
  // Cleared so that the base TearDown does not delete the editor again.
  mpEditor = nullptr;
  // The second pane showed tab 0 when the editor went down. Finding 1 here means that it stored
  // nothing on the way.
  EXPECT_EQ(iEdEditPane::GetRememberedTab(pMainType), 1);
}

// The step buttons of the transform boxes, clicked: each press is the box's step and one undo
// step; a scale stepped down past the smallest stops there.
TEST_F(EdEditPaneTest, TheTransformBoxesStepByTheirOwnAmounts) {
  Manipulators({0});
  mpBox->SetRotation(cVector3f(0, cMath::ToRad(30), 0));
  mpBox->SetScale(cVector3f(1, 0.3f, 1));
  cBoxPane* pPane = ShowPane();
  struct Case {
    const char* msName;
    cEdInputVec3* mpInput;
    // A function and not a value, because the object has to be read again after each click.
    std::function<cVector3f()> mGet;
    cVector3f mvAfterUp;    // the X box's "+" pressed
    cVector3f mvAfterDown;  // then the Y box's "-"
  };
  // The steps are 0.25 for position, 15 degrees for rotation and 0.5 for scale. Rotation Y goes
  // from 30 to 15. Scale Y would go from 0.3 to -0.2 and stops at kMinScale.
  const Case vCases[] = {
      {"position", pPane->GetPositionInput(), [&] { return mpBox->GetTranslation(); }, cVector3f(0.25f, 0, 0),
       cVector3f(0.25f, -0.25f, 0)},
      {"rotation", pPane->GetRotationInput(), [&] { return cMath::Vector3ToDeg(mpBox->GetRotation()); },
       cVector3f(15, 30, 0), cVector3f(15, 15, 0)},
      // 0.3 less 0.5 is below the smallest scale.
      {"scale", pPane->GetScaleInput(), [&] { return mpBox->GetScale(); }, cVector3f(1.5f, 0.3f, 1),
       cVector3f(1.5f, iEdScnObjEditPane::kMinScale, 1)},
  };
  size_t lSteps = 0;
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    ASSERT_NE(c.mpInput, nullptr);
    // Value button 0 is the "+" and button 1 the "-". The count runs on through the cases, two
    // steps for each input.
    ClickOn(Box(c.mpInput, 0)->GetValueButton(0));
    EXPECT_EQ(UndoSteps(), ++lSteps);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.mGet()[i], c.mvAfterUp[i], 1e-4f) << i;
    ClickOn(Box(c.mpInput, 1)->GetValueButton(1));
    EXPECT_EQ(UndoSteps(), ++lSteps);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.mGet()[i], c.mvAfterDown[i], 1e-4f) << i;
    // The input must show the result as well, including a scale that was stopped at the bound.
    EXPECT_NEAR(c.mpInput->GetValue().y, c.mvAfterDown.y, 1e-4f);
  }
  // The scale's boxes all stop at the smallest scale.
  for (int i = 0; i < 3; ++i) {
    cWidgetTextBox* pBox = Box(pPane->GetScaleInput(), i);
    // The number goes straight into the text box, so the bound has to be kept by the box and not
    // just by the step buttons.
    pBox->SetNumericValue(-5);
    EXPECT_FLOAT_EQ(pBox->GetNumericValue(), iEdScnObjEditPane::kMinScale) << i;
  }
}

// A number typed into a transform box is kept and shown to 3 decimals; the boxes stand in a
// column under their label, and each input starts 5 below the one above.
TEST_F(EdEditPaneTest, ATypedTransformShowsThreeDecimalsInAColumnOfBoxes) {
  Manipulators({0});
  cBoxPane* pPane = ShowPane();
  cWidgetTextBox* pX = Box(pPane->GetPositionInput(), 0);
  ClickOn(pX);
  PressKey(SDLK_END);
  // The old text is erased from the end first, so the typed digits are not simply added to it.
  for (int i = 0; i < 4; ++i) PressKey(SDLK_BACKSPACE);
  Type("1.23456");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(pX->GetText(), u"1.235");
  // The rounding applies to the value and not just to its display: the object gets 1.235, not
  // 1.23456.
  EXPECT_NEAR(mpBox->GetTranslation().x, 1.235f, 1e-5f);
  EXPECT_EQ(UndoSteps(), 1u);

  // Listed from top to bottom, since the loop at the end compares each input with the one before
  // it.
  cEdInputVec3* vInputs[] = {pPane->GetPositionInput(), pPane->GetRotationInput(), pPane->GetScaleInput()};
  for (cEdInputVec3* pInput : vInputs) {
    EXPECT_EQ(pInput->GetLayoutFlags(), eEdInputLayout_Vertical | eEdInputLayout_LabelAbove);
    EXPECT_EQ(pInput->GetDecimals(), 3);
    for (int i = 1; i < 3; ++i) {
      EXPECT_FLOAT_EQ(Box(pInput, i)->GetGlobalPosition().x, Box(pInput, 0)->GetGlobalPosition().x);
      // A box may start where the one above it ends but not overlap it. The 0.01 allows for
      // rounding in the positions.
      EXPECT_GT(Box(pInput, i)->GetGlobalPosition().y, Box(pInput, i - 1)->GetGlobalPosition().y +
                                                           Box(pInput, i - 1)->GetSize().y - 0.01f);
    }
    EXPECT_GT(Box(pInput, 0)->GetGlobalPosition().y, pInput->GetLabelWidget()->GetGlobalPosition().y);
  }
  for (int i = 1; i < 3; ++i) {
    const cWidgetDummy* pAbove = vInputs[i - 1]->GetHandle();
    // An input at 10 with a height of 20 puts the next one at 35. The height is that of the whole
    // input, label and boxes together.
    EXPECT_FLOAT_EQ(vInputs[i]->GetHandle()->GetLocalPosition().y,
                    pAbove->GetLocalPosition().y + pAbove->GetSize().y + 5);
  }
}

// A locked object's transform boxes take neither typing nor steps.
TEST_F(EdEditPaneTest, ALockedObjectsTransformBoxesRefuseTyping) {
  Manipulators({0});
  iEdScnObject* pLocked = Make(u"LockBox", u"Locked");
  ASSERT_NE(pLocked, nullptr);
  // The host's selection is changed along with the pane's object, so an entry that got through
  // would act on the locked object, where the test looks for it.
  mHost.mpSelection = pLocked;
  cBoxPane* pPane = ShowPane(pLocked);
  for (cEdInputVec3* pInput : {pPane->GetPositionInput(), pPane->GetRotationInput(), pPane->GetScaleInput()}) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Box(pInput, i)->GetCanEdit());
  }
  cWidgetTextBox* pX = Box(pPane->GetPositionInput(), 0);
  const tWString sShown = pX->GetText();
  // Enter is pressed too, so a digit that got into the box would be committed and show up in the
  // object and the undo count.
  TypeAtEnd(pX, "7");
  ClickOn(pX->GetValueButton(0));
  EXPECT_EQ(pX->GetText(), sShown);
  EXPECT_EQ(pLocked->GetTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(UndoSteps(), 0u);
}

// The name box takes no blank as it is typed, and nothing at all for a type whose objects keep
// their names.
TEST_F(EdEditPaneTest, TheNameBoxRefusesBlanksAndNamesOfAFixedType) {
  Manipulators({0});
  cBoxPane* pPane = ShowPane();
  iWidget* pName = pPane->GetNameInput()->GetInputWidget();
  // Without Enter the text is read before it is committed, which shows that the blank is dropped
  // while typing and not cleaned up later.
  TypeAtEnd(pName, " ", false);
  EXPECT_EQ(pPane->GetNameInput()->GetTextBox()->GetText(), u"Crate");
  // The blank between the letters is dropped and the rest is added to the old name, giving CrateAB
  // as one rename.
  TypeAtEnd(pName, "A B");
  EXPECT_EQ(mpBox->GetName(), u"CrateAB");
  EXPECT_EQ(UndoSteps(), 1u);
  pPane->SetActive(false);
  mpHandler->DestroyWindow(pPane);
  Frame({});

  // Changed while no pane is open, so the next pane finds the setting when it is built.
  mpBox->GetType()->SetCanRename(false);
  cBoxPane* pFixed = ShowPane();
  EXPECT_FALSE(pFixed->GetNameInput()->GetTextBox()->GetCanEdit());
  TypeAtEnd(pFixed->GetNameInput()->GetInputWidget(), "X");
  EXPECT_EQ(pFixed->GetNameInput()->GetTextBox()->GetText(), u"CrateAB");
  EXPECT_EQ(mpBox->GetName(), u"CrateAB");
  // The one step left is the rename made through the first pane.
  EXPECT_EQ(UndoSteps(), 1u);
}

}  // namespace
}  // namespace vyke::test
