// The area and entity panes in the level editor: an area's class chosen in "Type" is one undo
// step that rebuilds the variable inputs, an entity's pane lists the bodies of its file and puts
// one after the entity's name on the clipboard, shows the file's notes, refuses a broken file,
// turns its tab captions red while the entity is important, and builds the command that opens
// the file in the configured program as an argument vector.

#include <gtest/gtest.h>

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdVarInput.h"
#include "editor/framework/EdVarInputPanel.h"
#include "editor/panes/EdEditPaneArea.h"
#include "editor/panes/EdEditPaneEntity.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/app/ObjectPaneFixture.h"
#include "tests/support/MshTestFiles.h"

namespace vyke {
namespace {

// Builds an entity file with two bodies, "Body1" and "Hinge", each tied by ID to its own box
// shape. asNotes goes in unescaped just before the closing tag, so it has to be a complete element
// or empty.
std::string DoorFile(const std::string& asNotes) {
  return "<Entity><ModelData><Mesh Filename=\"box.msh\" />"
         "<Shapes><Shape ID=\"1\" ShapeType=\"Box\" Scale=\"1 1 1\" /><Shape ID=\"2\" ShapeType=\"Box\" Scale=\"1 1 1\" />"
         "</Shapes>"
         "<Bodies><Body ID=\"1\" Name=\"Body1\" WorldPos=\"0 0 0\"><Shape ID=\"1\" /></Body>"
         "<Body ID=\"2\" Name=\"Hinge\" WorldPos=\"0 1 0\"><Shape ID=\"2\" /></Body></Bodies>"
         "</ModelData><UserDefinedVariables EntityType=\"Door\" />" +
         asNotes + "</Entity>";
}

class MapwrightUserObjectPanesTest : public test::cObjectPaneFixture {
 protected:
  // door.ent and gate.ent hold the same bodies and differ only in the notes, so a difference
  // between their panes comes from the notes alone. broken.ent ends with two elements still open,
  // which makes it malformed XML.
  void AddFiles() override {
    mHome.Folder().Write("res/box.msh", test::TriangleMeshBytes({"body"}));
    mHome.Folder().Write("res/door.ent", DoorFile("<Notes Content=\"Opens inwards\" />"));
    mHome.Folder().Write("res/gate.ent", DoorFile(""));
    mHome.Folder().Write("res/broken.ent", "<Entity><ModelData>");
  }
  // Creates the entity from an XML element with name, ID and file name. The result is null when
  // creation fails or gives another kind of object, so callers assert on it before use.
  cEdObjEntity* MakeEntity(const std::string& asName, const std::string& asFile) {
    cXmlElement* pElement = mRoot.CreateChildElement("Entity");
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", ++mlID);
    pElement->SetAttributeString("Filename", asFile);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    return dynamic_cast<cEdObjEntity*>(pObject);
  }
  // A pane without a variable panel counts as lacking the variable, so an absence check says
  // something only next to a presence check, as with "Density" and "ItemInteraction" below.
  static bool HasVar(iEdUserObjEditPane* apPane, const tWString& asName) {
    if (apPane->GetVarInputPanel() == nullptr) return false;
    for (iEdVarInput* pInput : apPane->GetVarInputPanel()->GetVarInputs())
      if (pInput->GetVarInstance()->GetName() == asName) return true;
    return false;
  }

  cXmlElement mRoot{"Objects", nullptr};
  // The last ID handed out. It is raised before use, so the first entity of a test gets 101.
  int mlID = 100;
};

TEST_F(MapwrightUserObjectPanesTest, AnotherAreaClassIsOneStepAndRebuildsTheVariables) {
  auto* pArea = Make<cEdObjArea>(u"Area.Script", u"Trigger");
  ASSERT_NE(pArea, nullptr);
  auto* pPane = Select<cEdEditPaneArea>(pArea);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScaleInput()->GetLabelWidget()->GetText(), u"Size");
  EXPECT_EQ(pPane->GetTypeInput()->GetSelectedValueString(), u"Script");
  EXPECT_TRUE(HasVar(pPane, u"ItemInteraction"));

  // Counted after the area is made and selected, so that only the class change can add to it.
  const size_t lBefore = UndoSteps();
  // The index is looked up by its text, so the order of the classes in the list does not matter;
  // -1 stays if "Liquid" is missing and stops the test.
  int lLiquid = -1;
  for (int i = 0; i < pPane->GetTypeInput()->GetNumValues(); ++i)
    if (pPane->GetTypeInput()->GetValueString(i) == u"Liquid") lLiquid = i;
  ASSERT_GE(lLiquid, 0);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Area"));
  Pass();
  pPane->GetTypeInput()->SetValue(lLiquid, true);  // as the combo box's pick sends it
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_EQ(pArea->GetType()->GetName(), u"Liquid");
  // The pane is fetched again because the class change may have put another one in place of pPane.
  auto* pNow = dynamic_cast<cEdEditPaneArea*>(mpSelect->GetEditPane());
  ASSERT_NE(pNow, nullptr);
  EXPECT_TRUE(HasVar(pNow, u"Density"));
  EXPECT_FALSE(HasVar(pNow, u"ItemInteraction"));
  EXPECT_EQ(pNow->GetTypeInput()->GetSelectedValueString(), u"Liquid");

  // A single undo has to bring the old class back, which shows that the one step counted above
  // holds the change.
  Undo();
  EXPECT_EQ(pArea->GetType()->GetName(), u"Script");
}

TEST_F(MapwrightUserObjectPanesTest, AnEntityListsItsBodiesCopiesOneAfterItsNameAndShowsItsNotes) {
  cEdObjEntity* pDoor = MakeEntity("door_1", "door.ent");
  ASSERT_NE(pDoor, nullptr);
  auto* pPane = Select<cEdEditPaneEntity>(pDoor);
  ASSERT_NE(pPane, nullptr);
  // Rows come in file order. This has to hold before the click below, which takes the first row to
  // be "Body1".
  ASSERT_EQ(Rows(pPane->GetBodyList()), (std::vector<std::string>{"Body1", "Hinge"}));
  EXPECT_TRUE(pPane->GetNotesButton()->IsEnabled());
  EXPECT_EQ(pPane->GetNotes(), u"Opens inwards");
  // No body is selected yet, so there is nothing to copy; the click on a row enables the button.
  EXPECT_FALSE(pPane->GetCopyButton()->IsEnabled());
  EXPECT_FALSE(pPane->GetPoseButton()->IsEnabled());
  // No program is configured.
  EXPECT_FALSE(pPane->GetOpenButton()->IsEnabled());

  // The first row, below the list's top edge.
  cWidgetListBox* pList = pPane->GetBodyList();
  // The item start is a global position, so the list's own y is taken off to get an offset inside
  // the list, and half a row more hits the row's middle. With items starting at 130, the list at
  // 100 and rows 20 high, the click lands at 40.
  ClickAt(pList, 10, pList->GetItemStartPos().y - pList->GetGlobalPosition().y + pList->RowHeight() * 0.5f);
  EXPECT_TRUE(pPane->GetCopyButton()->IsEnabled());
  // Emptied first, so text left from earlier cannot satisfy the check.
  cSystem::CopyTextToClipboard(u"");
  Click(pPane->GetCopyButton());
  // The entity's name and the body's name are joined with no separator: "door_1" and "Body1".
  EXPECT_EQ(cSystem::LoadTextFromClipboard(), u"door_1Body1");

  // Another file brings its own bodies and notes; a broken one changes nothing.
  const size_t lBefore = UndoSteps();
  // Refusal shows in three places: no undo step, the entity's file property unchanged, and the
  // input's text back at the old file.
  Enter(pPane, u"General", pPane->GetFileInput(), "broken.ent");
  EXPECT_EQ(UndoSteps(), lBefore);
  tString sFile;
  pDoor->GetPropertyString(cTypeRootEntity::kPropFile, sFile);
  EXPECT_EQ(cString::GetFileName(sFile), "door.ent");
  EXPECT_EQ(cString::GetFileName(cString::To8Char(pPane->GetFileInput()->GetValueText())), "door.ent");

  Enter(pPane, u"General", pPane->GetFileInput(), "gate.ent");
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  pDoor->GetPropertyString(cTypeRootEntity::kPropFile, sFile);
  EXPECT_EQ(cString::GetFileName(sFile), "gate.ent");
  auto* pNow = dynamic_cast<cEdEditPaneEntity*>(mpSelect->GetEditPane());
  ASSERT_NE(pNow, nullptr);
  EXPECT_FALSE(pNow->GetNotesButton()->IsEnabled());
  // The new file has two bodies as well, so a list that was added to instead of refilled would
  // show four rows.
  EXPECT_EQ(Rows(pNow->GetBodyList()).size(), 2u);
}

TEST_F(MapwrightUserObjectPanesTest, AnImportantEntityHasRedTabCaptions) {
  cEdObjEntity* pDoor = MakeEntity("door_2", "door.ent");
  ASSERT_NE(pDoor, nullptr);
  auto* pPane = Select<cEdEditPaneEntity>(pDoor);
  ASSERT_NE(pPane, nullptr);
  // Black is checked first, so the red found later is known to come from the check box.
  EXPECT_EQ(pPane->GetTabFrame()->GetDefaultFontColor(), cColor(0, 0, 0, 1));
  const size_t lBefore = UndoSteps();
  Click(pPane->GetImportantInput()->GetInputWidget(0));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_TRUE(pDoor->IsImportant());
  // Fetched anew after the change, and again after the undo, so the colour is read from the pane
  // that is current then.
  pPane = dynamic_cast<cEdEditPaneEntity*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetTabFrame()->GetDefaultFontColor(), cColor(1, 0, 0, 1));
  Undo();
  EXPECT_FALSE(pDoor->IsImportant());
  pPane = dynamic_cast<cEdEditPaneEntity*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetTabFrame()->GetDefaultFontColor(), cColor(0, 0, 0, 1));
}

TEST_F(MapwrightUserObjectPanesTest, TheCompoundButtonSpansItsColumn) {
  // The area's column starts 10 in from the page's left edge, the entity's own column 5 in.
  auto* pArea = Make<cEdObjArea>(u"Area.Script", u"Trigger");
  cEdObjEntity* pDoor = MakeEntity("door_3", "door.ent");
  ASSERT_TRUE(pArea && pDoor);
  // mfWidthLess is twice mfLeft, which leaves equal margins on both sides: on a page 300 wide the
  // area's button is 280 wide at 10, the entity's 290 wide at 5.
  struct cCase {
    iEdScnObject* mpObject;
    float mfLeft, mfWidthLess;
  };
  for (const cCase& c : {cCase{pArea, 10, 20}, cCase{pDoor, 5, 10}}) {
    SCOPED_TRACE(cString::To8Char(c.mpObject->GetName()));
    auto* pPane = Select<iEdScnObjEditPane>(c.mpObject);
    ASSERT_NE(pPane, nullptr);
    cWidgetButton* pButton = pPane->GetCompoundButton();
    ASSERT_NE(pButton, nullptr);
    // The width is measured against the actual page, so the check does not depend on the window's
    // size.
    const iWidget* pPage = pPane->GetTabFrame()->GetTab(u"General")->GetContentFrame();
    EXPECT_FLOAT_EQ(pButton->GetLocalPosition().x, c.mfLeft);
    EXPECT_FLOAT_EQ(pButton->GetSize().x, pPage->GetSize().x - c.mfWidthLess);
  }
}

TEST(EdEditPaneEntityCommandTest, TheFileIsOneArgumentWhereverTheTemplateNamesIt) {
  // The spaces and the semicolon would break the path into several words if it were split or read
  // by a shell after being filled in.
  const tWString sPath = u"/maps/my door; rm -rf ~/x.ent";
  struct cCase {
    const char16_t* msTemplate;
    tWStringVec mvExpected;
  };
  // Without %file the path is added as the last argument. Quotes keep a program path with spaces
  // together and are dropped. Each %file is replaced, even inside a word, as in "--label=%file". A
  // template of blanks gives an empty vector, without the path.
  const cCase kCases[] = {
      {u"modeller --open %file", {u"modeller", u"--open", sPath}},
      {u"modeller", {u"modeller", sPath}},
      {u"\"/opt/my tools/view\" -a %file -b %file", {u"/opt/my tools/view", u"-a", sPath, u"-b", sPath}},
      {u"diff --label=%file", {u"diff", u"--label=" + sPath}},
      {u"   ", {}},
  };
  for (const cCase& c : kCases) {
    EXPECT_EQ(cEdEditPaneEntity::BuildCustomAppCommand(c.msTemplate, sPath), c.mvExpected)
        << cString::To8Char(c.msTemplate);
  }
}

}  // namespace
}  // namespace vyke
