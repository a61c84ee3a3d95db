// The edit pane's compound button: "Create Compound" on B for a loose object, "Detach from
// Compound" for a component, none in a world without compounds. The compound's own pane:
// "Destroy Compound" and "Save as Combo" through the save picker.

#include <gtest/gtest.h>

#include <memory>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdEditPaneCompound.h"
#include "editor/panes/EdSelectionEditPane.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/System.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// Gives the pane the little it asks of a host: no manipulators, the fixture's selection as the
// object to act on, and a fixed place.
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
  // Only counts the request. The pane stays as it is, so a test can go on using its pointer
  // afterwards.
  void RequestEditPaneRebuild() override { ++mlRebuilds; }

  tEdManipulatorVec mvManipulators;
  iEdScnObject* mpSelection = nullptr;
  int mlRebuilds = 0;
};

// The compound button first on the General tab, the name below it.
class cCompoundPane : public iEdScnObjEditPane {
 public:
  using iEdScnObjEditPane::iEdScnObjEditPane;
  // Both calls share vPos: the compound controls move it down when they add a button and leave it
  // alone when they add none. The name input thus starts at y = 10 without a button, and at 10 +
  // button height + 5 with one.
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
  // Lets a derived fixture leave the compound type out. It is called from SetUp, not from a
  // constructor, so the override takes effect.
  virtual bool WithCompounds() const { return true; }
  void SetUp() override {
    cEdWindowTest::SetUp();
    mpWorld = new cTestScnWorld(mpEditor);
    mpEditor->AddModule(mpWorld);
    // The optional type joins before PostBuild and the reset, so both work on the full set of
    // types.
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
    // The selection was built on a pointer to the mode, so it goes before the mode. Left to the
    // destructor, both would outlive the base class's TearDown.
    mpSelection.reset();
    // A mode asks the editor for its window handler when it goes, so it goes first.
    mpMode.reset();
    cEdWindowTest::TearDown();
  }
  cBox* MakeBox(const tWString& asName) {
    iEdObject* pObject = MakeNamedObject(mpWorld->GetTypeByName(u"Box"), mpWorld->GetMainObjectContainer(), asName);
    return static_cast<cBox*>(pObject);
  }
  // Runs three frames without input before returning, as the tests read the widgets' positions and
  // sizes straight away.
  cCompoundPane* ShowPane(iEdScnObject* apObject) {
    auto* pPane = new cCompoundPane(mpEditor, apObject, &mHost);
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return pPane;
  }
  // Selecting goes through the editor's actions too, so tests take their undo count after this
  // call.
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
  // The button leaves 10 free on both sides: a content frame 280 wide gives a button 260 wide.
  EXPECT_FLOAT_EQ(pButton->GetSize().x, pPane->mpTab->GetContentFrame()->GetSize().x - 20);
  // The name input follows 5 below the button.
  EXPECT_FLOAT_EQ(pPane->GetNameInput()->GetHandle()->GetLocalPosition().y, 10 + pButton->GetSize().y + 5);

  const size_t lSteps = UndoSteps();
  PressKey(SDLK_b);
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  // Without this check the next comparison would also hold for two loose boxes, as null equals
  // null.
  ASSERT_NE(mpFirst->GetAggregate(), nullptr);
  EXPECT_EQ(mpFirst->GetAggregate(), mpSecond->GetAggregate());
  // The new compound replaces the two boxes in the selection.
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
  // The key is pressed with a detach button showing, and an unchanged undo count means that it did
  // nothing.
  PressKey(SDLK_b);
  EXPECT_EQ(UndoSteps(), lSteps);

  pButton->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_EQ(mpFirst->GetAggregate(), nullptr);
  // Detaching one of two components does not dissolve the compound; it lives on with the other.
  EXPECT_EQ(pCompound->GetComponents(), (tEdScnObjList{mpSecond}));
  // The box is loose now, so the pane's "Detach from Compound" button no longer fits it and the
  // host is asked for a new pane.
  EXPECT_EQ(mHost.mlRebuilds, 1);
}

class EdEditPaneOfCompoundTest : public EdEditPaneCompoundTest {
 protected:
  void SetUp() override {
    EdEditPaneCompoundTest::SetUp();
    // The makers have to be installed before ShowCompoundPane asks a compound for its pane.
    ASSERT_TRUE(InstallEditPaneMakers(mpWorld));
  }
  // The action does not hand out the compound it makes, so it is fetched as the first box's
  // aggregate. The result is null if none was made, which callers check.
  cEdObjCompound* MakeCompound() {
    Select({mpFirst, mpSecond});
    mpEditor->AddAction(mpSelection->CreateCompoundAction());
    return dynamic_cast<cEdObjCompound*>(mpFirst->GetAggregate());
  }
  cEdEditPaneCompound* ShowCompoundPane(cEdObjCompound* apCompound) {
    auto* pPane = dynamic_cast<cEdEditPaneCompound*>(apCompound->CreateEditPane());
    if (pPane == nullptr) return nullptr;
    // The host is set before the window handler gets the pane, so it is there from the first frame
    // on.
    pPane->SetHost(&mHost);
    mpHandler->AddWindow(pPane, -1, true);
    for (int i = 0; i < 3; ++i) Frame({});
    return pPane;
  }
  // Clicks the middle of the widget: one at (710, 110) and 80 by 20 in size is clicked at (750,
  // 120). The extra frame lets the result of the click show.
  void ClickWidget(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    Click(vPos.x + apWidget->GetSize().x / 2, vPos.y + apWidget->GetSize().y / 2);
    Frame({});
  }
  // The open save picker's window, found by its title; null when none is open.
  cWidgetWindow* Picker() const {
    for (iWidget* pWindow : mpSet->GetWindows()) {
      if (pWindow->GetText() == u"Save file" && pWindow->IsVisible()) return static_cast<cWidgetWindow*>(pWindow);
    }
    return nullptr;
  }
  // Returns the first direct child of the type, without looking into nested widgets. An empty text
  // matches any child of that type.
  static iWidget* Child(iWidget* apWindow, eWidgetType aType, const tWString& asText = tWString()) {
    for (iWidget* pChild : apWindow->GetChildren()) {
      if (pChild->GetType() == aType && (asText.empty() || pChild->GetText() == asText)) return pChild;
    }
    return nullptr;
  }
};

TEST_F(EdEditPaneOfCompoundTest, SaveAsComboWritesTheChosenFileInTheCombosFolder) {
  cTempFolder folder;
  folder.MakeFolder("combos");
  // The test enters the temporary folder so that the combos folder made above is the one the
  // picker opens on. Declared after the folder, this object is destroyed before it.
  cWorkingFolder here(std::filesystem::path(cString::To8Char(folder.Path())));
  cEdObjCompound* pCompound = MakeCompound();
  ASSERT_NE(pCompound, nullptr);
  mpFirst->SetTranslation(cVector3f(0, 0, 0));
  mpSecond->SetTranslation(cVector3f(2, 0, 0));
  // Applies the two moves before saving. With boxes at x = 0 and 2 the compound sits halfway, at x
  // = 1.
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cEdEditPaneCompound* pPane = ShowCompoundPane(pCompound);
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetSaveButton(), nullptr);
  EXPECT_EQ(pPane->GetSaveButton()->GetText(), u"Save as Combo");

  // Cancelled: nothing written.
  ClickWidget(pPane->GetSaveButton());
  cWidgetWindow* pPicker = Picker();
  ASSERT_NE(pPicker, nullptr);
  bool bCategory = false;
  for (iWidget* pChild : pPicker->GetChildren()) {
    // The type is checked before the cast, as the picker holds other kinds of widgets too.
    auto* pCombo = pChild->GetType() == eWidgetType_ComboBox ? static_cast<cWidgetComboBox*>(pChild) : nullptr;
    if (pCombo && pCombo->GetItemNum() == 1 && pCombo->GetItemText(0) == u"Saved Combos (*.cmb)") bCategory = true;
  }
  EXPECT_TRUE(bCategory);
  ASSERT_NE(Child(pPicker, eWidgetType_Button, u"Cancel"), nullptr);
  ClickWidget(Child(pPicker, eWidgetType_Button, u"Cancel"));
  Frame({});
  EXPECT_EQ(Picker(), nullptr);
  EXPECT_FALSE(cSystem::FileExists(folder.Path("combos/pair.cmb")));

  ClickWidget(pPane->GetSaveButton());
  // The picker is looked up again, because the earlier pointer belongs to the window that was
  // cancelled.
  pPicker = Picker();
  ASSERT_NE(pPicker, nullptr);
  // The picker opens on the combos folder: the file lands there.
  iWidget* pName = nullptr;
  for (iWidget* pChild : pPicker->GetChildren()) {
    // The name box is recognised by its height in the window, so moving it in the picker's layout
    // means changing the 425 here.
    if (pChild->GetType() == eWidgetType_TextBox && pChild->GetLocalPosition().y == 425) pName = pChild;
  }
  ASSERT_NE(pName, nullptr);
  pName->SetText(u"pair");
  ASSERT_NE(Child(pPicker, eWidgetType_Button, u"Save file"), nullptr);
  ClickWidget(Child(pPicker, eWidgetType_Button, u"Save file"));
  Frame({});
  ASSERT_TRUE(cSystem::FileExists(folder.Path("combos/pair.cmb")));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(folder.Path("combos/pair.cmb")));
  cXmlElement* pComponents = doc.GetFirstElement("Components");
  ASSERT_NE(pComponents, nullptr);
  std::vector<float> vXs;
  for (iXmlNode* pChild : pComponents->GetChildren()) {
    // A component without the attribute would give 9, which cannot be mistaken for an expected
    // value. The boxes give 0 - 1 = -1 and 2 - 1 = 1.
    vXs.push_back(pChild->ToElement()->GetAttributeVector3f("WorldPos", cVector3f(9, 9, 9)).x);
  }
  // Relative to the compound at x = 1.
  EXPECT_EQ(vXs, (std::vector<float>{-1, 1}));
}

TEST_F(EdEditPaneOfCompoundTest, DestroyCompoundFreesItsComponentsInOneStep) {
  cEdObjCompound* pCompound = MakeCompound();
  ASSERT_NE(pCompound, nullptr);
  cEdEditPaneCompound* pPane = ShowCompoundPane(pCompound);
  ASSERT_NE(pPane, nullptr);
  const size_t lSteps = UndoSteps();
  ClickWidget(pPane->GetDestroyButton());
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_EQ(mpFirst->GetAggregate(), nullptr);
  EXPECT_EQ(mpSecond->GetAggregate(), nullptr);
  // A single undo has to bring both boxes back into one compound, which shows that freeing them
  // was one step and not one for each.
  mpEditor->GetActionHandler()->Undo();
  EXPECT_NE(mpFirst->GetAggregate(), nullptr);
  EXPECT_EQ(mpFirst->GetAggregate(), mpSecond->GetAggregate());
}

class EdEditPaneWithoutCompoundsTest : public EdEditPaneCompoundTest {
 protected:
  bool WithCompounds() const override { return false; }
};

TEST_F(EdEditPaneWithoutCompoundsTest, AWorldWithoutCompoundsGetsNoButton) {
  cCompoundPane* pPane = ShowPane(mpFirst);
  // The world has no compound type to make, so the button stays null and the name input moves up
  // into its place.
  EXPECT_EQ(pPane->GetCompoundButton(), nullptr);
  EXPECT_FLOAT_EQ(pPane->GetNameInput()->GetHandle()->GetLocalPosition().y, 10);
}

}  // namespace
}  // namespace vyke::test
