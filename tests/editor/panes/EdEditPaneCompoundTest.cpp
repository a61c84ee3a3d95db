// The edit pane's compound button: "Create Compound" on B for a loose object, "Detach from
// Compound" for a component, none in a world without compounds.

#include <gtest/gtest.h>

#include <memory>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/panes/EdEditPane.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

class cCompoundHost : public iEdEditPaneHost {
 public:
  const tEdManipulatorVec& GetManipulators() const override { return mvManipulators; }
  void SetCurrentManipulator(iEdManipulator*) override {}
  int GetPreviousManipulatorKind() const override { return -1; }
  iEdScnObject* GetSelectionObject() override { return mpSelection; }
  void PlaceEditPane(iEdEditPane* apPane) override {
    apPane->SetPosition(cVector3f(700, 100, 1));
    apPane->SetSize(cVector2f(300, 500));
  }
  void RequestEditPaneRebuild() override { ++mlRebuilds; }

  tEdManipulatorVec mvManipulators;
  iEdScnObject* mpSelection = nullptr;
  int mlRebuilds = 0;
};

// The compound button first on the General tab, the name below it.
class cCompoundPane : public iEdScnObjEditPane {
 public:
  using iEdScnObjEditPane::iEdScnObjEditPane;
  void AddSpecificInputs() override {
    mpTab = GetTabFrame()->AddTab(u"General");
    cVector3f vPos(10, 10, 0.1f);
    AddCompoundControls(mpTab, vPos);
    AddNameInput(mpTab, vPos);
  }
  cWidgetTab* mpTab = nullptr;
};

class EdEditPaneCompoundTest : public cEdWindowTest {
 protected:
  virtual bool WithCompounds() const { return true; }
  void SetUp() override {
    cEdWindowTest::SetUp();
    mpWorld = new cTestScnWorld(mpEditor);
    mpEditor->AddModule(mpWorld);
    if (WithCompounds()) mpWorld->AddType(new cTypeCompound());
    mpWorld->GetRootType()->PostBuild();
    mpWorld->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    mpMode = std::make_unique<iEdEditMode>(mpEditor, u"Select");
    mpSelection = std::make_unique<cEdSelection>(mpMode.get(), mpWorld);
    mpSelection->SetObjectContainer(mpWorld->GetMainObjectContainer());
    mHost.mpSelection = mpSelection.get();
    mpFirst = MakeBox(u"first");
    mpSecond = MakeBox(u"second");
  }
  void TearDown() override {
    mpSelection.reset();
    // A mode asks the editor for its window handler when it goes, so it goes first.
    mpMode.reset();
    cEdWindowTest::TearDown();
  }
  cBox* MakeBox(const tWString& asName) {
    iEdObjectData* pData = mpWorld->GetTypeByName(u"Box")->CreateData();
    pData->SetName(asName);
    iEdObject* pObject = pData->CreateObject(mpWorld->GetMainObjectContainer());
    pObject->FinishCreation(true);
    return static_cast<cBox*>(pObject);
  }
  cCompoundPane* ShowPane(iEdScnObject* apObject) {
    auto* pPane = new cCompoundPane(mpEditor, apObject, &mHost);
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return pPane;
  }
  void Select(const tEdScnObjList& alstObjects) {
    mpEditor->AddAction(mpSelection->CreateSelectObjectsAction(alstObjects));
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cTestScnWorld* mpWorld = nullptr;
  std::unique_ptr<iEdEditMode> mpMode;
  std::unique_ptr<cEdSelection> mpSelection;
  cCompoundHost mHost;
  cBox* mpFirst = nullptr;
  cBox* mpSecond = nullptr;
};

TEST_F(EdEditPaneCompoundTest, BMakesTheSelectionOneCompoundInOneStep) {
  Select({mpFirst, mpSecond});
  cCompoundPane* pPane = ShowPane(mpFirst);
  cWidgetButton* pButton = pPane->GetCompoundButton();
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetText(), u"Create Compound");
  EXPECT_EQ(pButton->GetLocalPosition(), cVector3f(10, 10, 0.1f));
  EXPECT_FLOAT_EQ(pButton->GetSize().x, pPane->mpTab->GetContentFrame()->GetSize().x - 20);
  // The name input follows 5 below the button.
  EXPECT_FLOAT_EQ(pPane->GetNameInput()->GetHandle()->GetLocalPosition().y, 10 + pButton->GetSize().y + 5);

  const size_t lSteps = UndoSteps();
  PressKey(SDLK_b);
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  ASSERT_NE(mpFirst->GetAggregate(), nullptr);
  EXPECT_EQ(mpFirst->GetAggregate(), mpSecond->GetAggregate());
  EXPECT_EQ(mpSelection->GetComponents(),
            (tEdScnObjList{dynamic_cast<cEdObjCompound*>(mpFirst->GetAggregate())}));
}

TEST_F(EdEditPaneCompoundTest, AComponentsButtonDetachesItAndAsksForANewPane) {
  Select({mpFirst, mpSecond});
  mpEditor->AddAction(mpSelection->CreateCompoundAction());
  auto* pCompound = dynamic_cast<cEdObjCompound*>(mpFirst->GetAggregate());
  ASSERT_NE(pCompound, nullptr);
  cCompoundPane* pPane = ShowPane(mpFirst);
  cWidgetButton* pButton = pPane->GetCompoundButton();
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetText(), u"Detach from Compound");

  // B belongs to "Create Compound" only.
  const size_t lSteps = UndoSteps();
  PressKey(SDLK_b);
  EXPECT_EQ(UndoSteps(), lSteps);

  pButton->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_EQ(mpFirst->GetAggregate(), nullptr);
  EXPECT_EQ(pCompound->GetComponents(), (tEdScnObjList{mpSecond}));
  EXPECT_EQ(mHost.mlRebuilds, 1);
}

class EdEditPaneWithoutCompoundsTest : public EdEditPaneCompoundTest {
 protected:
  bool WithCompounds() const override { return false; }
};

TEST_F(EdEditPaneWithoutCompoundsTest, AWorldWithoutCompoundsGetsNoButton) {
  cCompoundPane* pPane = ShowPane(mpFirst);
  EXPECT_EQ(pPane->GetCompoundButton(), nullptr);
  EXPECT_FLOAT_EQ(pPane->GetNameInput()->GetHandle()->GetLocalPosition().y, 10);
}

}  // namespace
}  // namespace vyke::test
