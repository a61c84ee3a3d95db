/*
 * Runs an edit pane for user-defined objects in the editor window, with a class family read from a
 * definition file that the fixture writes to a temporary folder. The fixture builds one door
 * object from it, makes it the test host's selection and opens the pane on it. The tests then
 * change values through the pane's inputs, or the class through an action, and compare the pane,
 * the object's variables and the undo history. A changed class reaches the pane only through a
 * requested refresh and some frames, so inputs are looked up again afterwards.
 */
#include "editor/panes/EdUserObjEditPane.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/editmodes/TranslateManipulator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdVarInput.h"
#include "editor/framework/EdVarInputPanel.h"
#include "editor/world/EdUserObject.h"
#include "editor/world/EdUserType.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/panes/EdEditPaneTestHost.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// A user-class family whose objects count what reached their engine side.
class cThing : public iUserObject {
 public:
  explicit cThing(iEdObjectData* apData) : iUserObject(apData) {}
  // Both overrides add to the same count and drop the value; the tests read values from the
  // variable instances instead.
  void ApplyVarValue(cEdVarInstance*, const tWString&) override { ++mlApplied; }
  void ApplyVarValueByName(const tWString&, const tWString&) override { ++mlApplied; }
  int mlApplied = 0;
};

// Middle of the creation chain: the root makes a node per class, the node makes this data, and the
// data makes the cThing.
class cThingData : public iUserObjData {
 public:
  explicit cThingData(iEdObjectType* apType) : iUserObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cThing(this); }
};

class cThingNode : public iUserTypeNode {
 public:
  cThingNode(iUserTypeRoot* apRoot, cEdUserClass* apClass) : iUserTypeNode(apRoot, apClass) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cThingData(this); }
  // A cThing sets up no engine object of its own, so its type has to accept a null one.
  bool AllowNullEngineObject() const override { return true; }
};

class cThingRoot : public iUserTypeRoot {
 public:
  // The file name must match the file SetUp writes, and "InstanceVars" the element that holds each
  // class's variables there.
  cThingRoot() : iUserTypeRoot(u"Things", "Things", "Things.def") { SetCategoryName(2, "InstanceVars"); }
  iUserTypeNode* CreateTypeNode(cEdUserClass* apClass) override { return new cThingNode(this, apClass); }
};

class cThingPane : public iEdUserObjEditPane {
 public:
  using iEdUserObjEditPane::iEdUserObjEditPane;
  void AddSpecificInputs() override { AddUserVarInputs(GetTabFrame()->AddTab(u"Thing"), cVector3f(10, 10, 0.1f)); }
};

class EdUserObjEditPaneTest : public cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    cEdManipulatorMaker::Install(nullptr);
    mFolder.Write("defs/Things.def", R"(<Defs><Classes>
  <Class Name="Door"><InstanceVars>
    <Var Name="Mass" Type="Float" Min="0" Max="2" Slider="true" DefaultValue="1" /><Var Name="Label" />
  </InstanceVars></Class>
  <Class Name="Lamp"><InstanceVars><Var Name="Brightness" Type="Float" DefaultValue="3" /></InstanceVars></Class>
</Classes></Defs>)");
    // The folder is registered before the Things root is made, because the root knows its
    // definition file by bare name only.
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("defs"), true);
    mpWorld = new cTestScnWorld(mpEditor);
    mpEditor->AddModule(mpWorld);
    ASSERT_TRUE(mpWorld->GetRootType()->AddChildType(new cThingRoot()));
    mpWorld->GetRootType()->PostBuild();
    // The world makes the container entries of new types at its reset, so the object can be
    // created only after this.
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    iEdObject* pObject =
        MakeNamedObject(mpWorld->GetTypeByName(u"Things.Door"), mpWorld->GetMainObjectContainer(), u"Door_3");
    ASSERT_NE(pObject, nullptr);
    // The cast holds because every node under the Things root ends in cThingData, which creates
    // nothing but cThing.
    mpThing = static_cast<cThing*>(pObject);
    mHost.mpSelection = mpThing;
    ShowPane();
  }
  // Replaces mpPane without destroying the old pane, so a test that reopens the pane has to
  // destroy the first one before calling this.
  void ShowPane() {
    mpPane = new cThingPane(mpEditor, mpThing, &mHost);
    mpHandler->AddWindow(mpPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  // Gives the first variable group's pane. It is fetched anew on each call, since a reopened pane
  // has its own groups; at(0) throws if there are none.
  cWidgetCollapsiblePane* Group() const {
    return static_cast<cEdUserClassInputPanel*>(mpPane->GetVarInputPanel())->GetGroupPanes().at(0).second;
  }
  void TearDown() override {
    cEdManipulatorMaker::Uninstall();
    // The host holds plain pointers and deletes nothing, so manipulators added by a test are freed
    // here.
    for (iEdManipulator* p : mHost.mvManipulators) delete p;
    cEdWindowTest::TearDown();
  }

  // Null means the pane shows no variable of that name, which the class change test relies on.
  iEdVarInput* VarInput(const tWString& asName) const {
    for (iEdVarInput* p : mpPane->GetVarInputPanel()->GetVarInputs())
      if (p->GetVarInstance()->GetName() == asName) return p;
    return nullptr;
  }
  void TypeInto(iWidget* apBox, const char* asText) {
    const cVector3f& vPos = apBox->GetGlobalPosition();
    Click(vPos.x + apBox->GetSize().x * 0.5f, vPos.y + apBox->GetSize().y * 0.5f);
    Type(asText);
    PressKey(SDLK_RETURN);
  }
  tWString Value(const tWString& asName) const {
    cEdVarInstance* pVar = mpThing->GetVar(asName);
    return pVar ? pVar->GetValue() : u"<none>";
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cTempFolder mFolder;
  cTestScnWorld* mpWorld = nullptr;
  cThing* mpThing = nullptr;
  cThingPane* mpPane = nullptr;
  // The pane is given this member's address, so the host has to outlive every pane shown.
  cTestHost mHost;
};

TEST_F(EdUserObjEditPaneTest, ATypedValueIsOneUndoStepAndASliderDragNone) {
  ASSERT_NE(mpPane->GetVarInputPanel(), nullptr);
  ASSERT_NE(VarInput(u"Label"), nullptr);
  EXPECT_EQ(mpPane->GetEditedObjectName(), u"Door_3") << "the pane tells variable inputs whose names to make";

  // The first pane of a type opens no group; the one opened here is open again in the next pane.
  EXPECT_FALSE(Group()->IsExpanded());
  Group()->SetExpanded(true);
  mpPane->SetActive(false);
  mpHandler->DestroyWindow(mpPane);
  for (int i = 0; i < 3; ++i) Frame({});
  ShowPane();
  EXPECT_TRUE(Group()->IsExpanded());

  const size_t lSteps = UndoSteps();
  TypeInto(VarInput(u"Label")->GetInput()->GetInputWidget(0), "front");
  EXPECT_EQ(Value(u"Label"), u"front");
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Value(u"Label"), u"");
  mpPane->RequestRefresh();  // as the select mode does on the object's modify message
  for (int i = 0; i < 3; ++i) Frame({});
  EXPECT_EQ(VarInput(u"Label")->GetInput()->GetValueText(), u"") << "the refresh shows the undone value";

  // A drag changes the object at once and adds no step; the release commits one.
  cWidgetSlider* pBar = static_cast<cEdInputNumber*>(VarInput(u"Mass")->GetInput())->GetSlider();
  ASSERT_NE(pBar, nullptr);
  // Creating the object may already have applied values, so only the difference from here is
  // compared.
  const int lApplied = mpThing->mlApplied;
  const size_t lBeforeDrag = UndoSteps();
  for (int lPos : {75, 150}) {
    // The bar is set first and the move message sent by hand, so each position applies once: two
    // positions raise the count by 2. Mass runs from 0 to 2, and position 150 gives 1.5.
    pBar->SetValue(lPos, false);
    pBar->ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(lPos), true, true);
  }
  EXPECT_EQ(Value(u"Mass"), u"1.5");
  EXPECT_EQ(mpThing->mlApplied, lApplied + 2);
  EXPECT_EQ(UndoSteps(), lBeforeDrag);
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  EXPECT_EQ(Value(u"Mass"), u"1.5");
  EXPECT_EQ(UndoSteps(), lBeforeDrag + 1);
  // A single undo has to skip the drag's intermediate value: back from 1.5 to the default 1, not
  // to the value at position 75.
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Value(u"Mass"), u"1") << "the step goes back to the value from before the drag";
}

// Switches the object from Door to Lamp beneath an open pane. The manipulator is added after the
// pane was built, so a button for it proves that the refresh rebuilt the row as well as the
// inputs.
TEST_F(EdUserObjEditPaneTest, AClassChangeShowsTheNewClassesVariablesAndRebuildsTheToolRow) {
  iEdManipulator* pManipulator = iEdManipulator::Make(0);
  pManipulator->Init();
  mHost.mvManipulators.push_back(pManipulator);
  ASSERT_NE(VarInput(u"Mass"), nullptr);
  EXPECT_TRUE(mpPane->GetManipulatorButtons().empty()) << "the row was built before the host had tools";

  mpEditor->AddAction(mpThing->CreateSetUserTypeAction(
      dynamic_cast<iUserTypeNode*>(mpWorld->GetTypeByName(u"Things.Lamp"))));
  ASSERT_EQ(mpThing->GetType()->GetName(), u"Lamp");
  mpPane->RequestRefresh();
  for (int i = 0; i < 3; ++i) Frame({});
  EXPECT_EQ(VarInput(u"Mass"), nullptr);
  ASSERT_NE(VarInput(u"Brightness"), nullptr);
  // The 3 is Brightness's default in the definition file; nothing has set it on this object.
  EXPECT_EQ(VarInput(u"Brightness")->GetInput()->GetValueText(), u"3");
  ASSERT_EQ(mpPane->GetManipulatorButtons().size(), 1u);
  // The host reports -1 as the previous kind, yet the rebuilt row still makes its only manipulator
  // the current one.
  EXPECT_EQ(mHost.mpCurrent, pManipulator);
  EXPECT_FALSE(mpThing->GetUserTypeChanged());
}

}  // namespace
}  // namespace vyke::test
