#include "editor/panes/EdEditPane.h"

#include <gtest/gtest.h>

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
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/Math.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/panes/EdEditPaneTestHost.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

// A scene object's pane with the common inputs on its General tab, recording refusals.
class cBoxPane : public iEdScnObjEditPane {
 public:
  using iEdScnObjEditPane::iEdScnObjEditPane;
  void AddSpecificInputs() override {
    cWidgetTab* pTab = GetTabFrame()->AddTab(u"General");
    cVector3f vPos(10, 10, 0.1f);
    AddNameInput(pTab, vPos);
    AddActiveInput(pTab, vPos);
    AddPositionInput(pTab, vPos);
    AddRotationInput(pTab, vPos);
    AddScaleInput(pTab, vPos);
    LockTabIfObjectLocked(pTab);
    GetTabFrame()->AddTab(u"Box");
  }
  void OnNameEntryRefused(const tWString& asMessage) override {
    mvRefusals.push_back(asMessage);
    iEdScnObjEditPane::OnNameEntryRefused(asMessage);
  }
  std::vector<tWString> mvRefusals;
};

class EdEditPaneTest : public cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    PinTimeZoneAndLocale();
    mpWorld = new cTestScnWorld(mpEditor);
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
  cBox* MakeBox(const tWString& asName) {
    iEdObjectData* pData = mpWorld->GetTypeByName(u"Box")->CreateData();
    pData->SetName(asName);
    iEdObject* pObject = pData->CreateObject(mpWorld->GetMainObjectContainer());
    if (pObject == nullptr) {
      delete pData;
      return nullptr;
    }
    pObject->FinishCreation(true);
    return static_cast<cBox*>(pObject);
  }
  void Manipulators(std::initializer_list<int> alstKinds) {
    for (int lKind : alstKinds) {
      iEdManipulator* p = iEdManipulator::Make(lKind);
      p->Init();
      mHost.mvManipulators.push_back(p);
    }
  }
  // Registers the pane as the select mode does and lets the handler build, show and fill it.
  cBoxPane* ShowPane() {
    auto* pPane = new cBoxPane(mpEditor, mpBox, &mHost);
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return pPane;
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cTestScnWorld* mpWorld = nullptr;
  cBox* mpBox = nullptr;
  cTestHost mHost;
};

TEST_F(EdEditPaneTest, TheFirstFiveToolButtonsAnswerQWERTAndWorkAsARadioGroup) {
  Manipulators({0, 1, 2, 0, 1, 2});
  cBoxPane* pPane = ShowPane();
  const auto& vButtons = pPane->GetManipulatorButtons();
  ASSERT_EQ(vButtons.size(), 6u);
  for (size_t i = 0; i < vButtons.size(); ++i) {
    EXPECT_EQ(vButtons[i].second, mHost.mvManipulators[i]);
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
    for (size_t j = 0; j < vButtons.size(); ++j) EXPECT_EQ(vButtons[j].first->IsPressed(), i == j);
  }
  // The sixth button has no key.
  PressKey(SDLK_y);
  EXPECT_EQ(mHost.mpCurrent, mHost.mvManipulators[4]);
  // The pane's row and "Local coord system" box sit above its tab frame.
  ASSERT_NE(pPane->GetLocalCoordSystemBox(), nullptr);
  EXPECT_FLOAT_EQ(pPane->GetLocalCoordSystemBox()->GetLocalPosition().y, 37.5f);
  EXPECT_EQ(pPane->GetTabFrame()->GetLocalPosition(), cVector3f(3, 55, 0.1f));
  EXPECT_EQ(pPane->GetTabFrame()->GetSize(), cVector2f(kPaneSize.x - 6, kPaneSize.y - 70));
}

TEST_F(EdEditPaneTest, TheButtonOfTheKindCurrentBeforeIsPressedFirst) {
  struct Case {
    int mlPreviousKind;
    std::vector<int> mvKinds;
    size_t mlPressed;
  };
  for (const Case& c : {Case{2, {0, 1, 2, 0, 2}, 4}, Case{1, {0, 2}, 0}}) {
    SCOPED_TRACE(c.mlPreviousKind);
    for (iEdManipulator* p : mHost.mvManipulators) delete p;
    mHost.mvManipulators.clear();
    for (int lKind : c.mvKinds) {
      iEdManipulator* p = iEdManipulator::Make(lKind);
      p->Init();
      mHost.mvManipulators.push_back(p);
    }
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
  EXPECT_FALSE(PixelIs(x, y, kPaneColor));
  cBoxPane* pPane = ShowPane();
  Shot();
  EXPECT_TRUE(PixelIs(x, y, kPaneColor));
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

TEST_F(EdEditPaneTest, RotationsShowInDegreesBetweenZeroAnd360) {
  Manipulators({0});
  mpBox->SetRotation(cVector3f(cMath::ToRad(-90), cMath::ToRad(360), cMath::ToRad(45)));
  cBoxPane* pPane = ShowPane();
  const cVector3f vShown = pPane->GetRotationInput()->GetValue();
  EXPECT_NEAR(vShown.x, 270, 1e-3f);
  EXPECT_NEAR(vShown.y, 360, 1e-3f);
  EXPECT_NEAR(vShown.z, 45, 1e-3f);
  struct Case {
    float mfRadians, mfShown;
  };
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
    pName->SetValueString(c.msTyped, true);
    ASSERT_EQ(pPane->mvRefusals.size(), 1u);
    EXPECT_EQ(pPane->mvRefusals[0], c.msMessage);
    EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
    EXPECT_EQ(pName->GetValueText(), u"Crate");
    EXPECT_EQ(mpBox->GetName(), u"Crate");
    EXPECT_EQ(UndoSteps(), 0u);
  }
  // The current name again is accepted and changes nothing; a free one renames, undoably.
  pPane->mvRefusals.clear();
  pName->SetValueString(u"Crate", true);
  EXPECT_TRUE(pPane->mvRefusals.empty());
  EXPECT_EQ(UndoSteps(), 0u);
  pName->SetValueString(u"Barrel", true);
  EXPECT_EQ(mpBox->GetName(), u"Barrel");
  EXPECT_EQ(UndoSteps(), 1u);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(mpBox->GetName(), u"Crate");
}

TEST_F(EdEditPaneTest, TransformInputsActOnTheSelectionOneStepEach) {
  Manipulators({0});
  cBoxPane* pPane = ShowPane();
  pPane->GetPositionInput()->SetValue(cVector3f(1, 2, 3), true);
  EXPECT_EQ(mpBox->GetTranslation(), cVector3f(1, 2, 3));
  pPane->GetRotationInput()->SetValue(cVector3f(0, 90, 0), true);
  EXPECT_NEAR(mpBox->GetRotation().y, cMath::ToRad(90), 1e-5f);
  // Scale boxes stop at their lower bound.
  pPane->GetScaleInput()->SetValue(cVector3f(2, 0.0001f, 1), true);
  EXPECT_NEAR(mpBox->GetScale().y, 0.001f, 1e-6f);
  EXPECT_EQ(UndoSteps(), 3u);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(mpBox->GetScale(), cVector3f(1, 1, 1));
}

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
  iEdObjectType* pMainType = mpBox->GetType()->GetMainType();
  ASSERT_NE(pMainType, nullptr);
  cBoxPane* pFirst = ShowPane();
  pFirst->GetTabFrame()->SetFocusedTabByIndex(1);
  mpHandler->DestroyWindow(pFirst);
  Frame({});
  EXPECT_EQ(iEdEditPane::GetRememberedTab(pMainType), 1);

  cBoxPane* pSecond = ShowPane();
  ASSERT_EQ(pSecond->GetTabFrame()->GetTabOnTopIndex(), 1);
  pSecond->GetTabFrame()->SetFocusedTabByIndex(0);
  // The editor takes its window handler, and with it the pane, before the world and its types.
  delete mpEditor;
  mpEditor = nullptr;
  EXPECT_EQ(iEdEditPane::GetRememberedTab(pMainType), 1);
}

}  // namespace
}  // namespace vyke::test
