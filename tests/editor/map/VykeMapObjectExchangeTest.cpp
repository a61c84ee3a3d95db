#include "editor/map/VykeMapObjectExchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/map/EdMapUsers.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdSelection.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/CompoundMapFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

class VykeMapObjectExchangeTest : public test::cCompoundMapFixture {
 protected:
  // The import hands its step to the editor's own action handler.
  void SetUp() override {
    mEditor.CreateModules();
    test::cCompoundMapFixture::SetUp();
    mpUndo = mEditor.GetActionHandler();
    ASSERT_NE(mpUndo, nullptr);
  }
  // Live objects; destroyed ones waiting for their deletion have no ID.
  int ObjectCount() const {
    int lCount = 0;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      if (it.Next()->GetID() != iEdObject::kNoID) ++lCount;
    }
    return lCount;
  }
  cEdActionHandler* mpUndo = nullptr;
  tString CurrentUser() const { return cSystem::WideToUtf8(mpMap->GetCurrentUser()->GetID()); }
};

TEST_F(VykeMapObjectExchangeTest, EmptyExportWritesOnlyTheRootAndImportsNothing) {
  tWString sPath = mFolder.Path("empty.expobj");
  ASSERT_TRUE(cVykeMapObjectExchange::ExportObjects({}, sPath));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sPath));
  EXPECT_EQ(doc.GetValue(), "ExportedMapObjects");
  EXPECT_TRUE(doc.GetChildren().empty());
  std::vector<iEdObject*> vImported;
  EXPECT_TRUE(cVykeMapObjectExchange::ImportObjects(mpMap, sPath, vImported));
  EXPECT_TRUE(vImported.empty());
  EXPECT_FALSE(mpUndo->CanUndo());

  // A write that cannot happen is reported.
  cLogCapture log;
  EXPECT_FALSE(cVykeMapObjectExchange::ExportObjects({}, mFolder.Path("no/such/folder/x.expobj")));
}

// Imported objects belong to the importing user: his section, IDs of his pool, even for IDs
// of another user's pool in this map; and undoing "Import" removes them all at once.
TEST_F(VykeMapObjectExchangeTest, ImportTakesTheUsersSectionAndPoolAndUndoesAsOne) {
  mpMap->RegisterUser(u"other@pc", 0);
  test::cMapObject* pA = Make(u"alpha");
  test::cMapObject* pB = Make(u"beta", u"Static Object");
  tWString sPath = mFolder.Path("two.expobj");
  ASSERT_TRUE(cVykeMapObjectExchange::ExportObjects({pA, pB}, sPath));

  // The file now claims another section and, for one object, an ID of the other user's pool.
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sPath));
  ASSERT_EQ(doc.GetChildren().size(), 2u);
  cXmlElement* pFirst = doc.GetFirstElement();
  EXPECT_EQ(pFirst->GetValue(), "Crate");
  EXPECT_EQ(pFirst->GetAttributeString("Name", ""), "alpha");
  const uint32_t lForeignID = 17u << 24;
  pFirst->SetAttributeString("ID", std::to_string(lForeignID));
  for (iXmlNode* pNode : doc.GetChildren()) pNode->ToElement()->SetAttributeString("Section", "other@pc");
  ASSERT_TRUE(doc.SaveToFile(sPath));

  const int lBefore = ObjectCount();
  std::vector<iEdObject*> vImported;
  ASSERT_TRUE(cVykeMapObjectExchange::ImportObjects(mpMap, sPath, vImported));
  ASSERT_EQ(vImported.size(), 2u);
  EXPECT_EQ(ObjectCount(), lBefore + 2);
  cEdObjectIdPool* pPool = Main()->GetPoolForNewIDs();
  for (iEdObject* pObject : vImported) {
    auto* pScn = dynamic_cast<iEdScnObject*>(pObject);
    ASSERT_NE(pScn, nullptr);
    EXPECT_EQ(pScn->GetSection(), CurrentUser());
    EXPECT_NE(pObject->GetID(), lForeignID);
    EXPECT_TRUE(pPool->IsValidFor(pObject->GetID())) << pObject->GetID();
    EXPECT_NE(pObject, pA);
    EXPECT_NE(pObject, pB);
  }
  ASSERT_TRUE(mpUndo->CanUndo());
  mpUndo->Undo();
  EXPECT_EQ(ObjectCount(), lBefore);
  EXPECT_FALSE(mpUndo->CanUndo());
  mpUndo->Redo();
  EXPECT_EQ(ObjectCount(), lBefore + 2);
}

// The imported objects become the Select mode's selection in the same step, so one undo takes
// them away and brings back what was selected before.
TEST_F(VykeMapObjectExchangeTest, ImportSelectsTheImportedObjectsAndItsUndoRestoresTheSelection) {
  auto* pMode = new cEdEditModeSelect(&mEditor);
  mEditor.GetEditModeHandler()->AddEditMode(pMode);
  cEdSelection* pSelection = pMode->GetSelection();
  ASSERT_NE(pSelection, nullptr);
  // This editor has no world of its own for the mode to take the container from.
  pSelection->SetObjectContainer(Main());
  test::cMapObject* pKept = Make(u"kept");
  mEditor.AddAction(pSelection->CreateSelectObjectsAction({pKept}));
  ASSERT_TRUE(pSelection->HasObject(pKept));

  tWString sPath = mFolder.Path("two.expobj");
  ASSERT_TRUE(cVykeMapObjectExchange::ExportObjects({Make(u"alpha"), Make(u"beta")}, sPath));
  std::vector<iEdObject*> vImported;
  ASSERT_TRUE(cVykeMapObjectExchange::ImportObjects(mpMap, sPath, vImported));
  ASSERT_EQ(vImported.size(), 2u);
  for (iEdObject* pObject : vImported) EXPECT_TRUE(pSelection->HasObject(dynamic_cast<iEdScnObject*>(pObject)));
  EXPECT_FALSE(pSelection->HasObject(pKept));

  // Of a compound and its parts, all come back, and only the compound is selected.
  test::cMapObject* pPart = Place(u"part", cVector3f(1, 0, 0));
  cEdObjCompound* pCompound = MakeCompound({pPart});
  ASSERT_NE(pCompound, nullptr);
  tWString sCompoundPath = mFolder.Path("compound.expobj");
  ASSERT_TRUE(cVykeMapObjectExchange::ExportObjects({pPart, pCompound}, sCompoundPath));
  std::vector<iEdObject*> vParts;
  ASSERT_TRUE(cVykeMapObjectExchange::ImportObjects(mpMap, sCompoundPath, vParts));
  ASSERT_EQ(vParts.size(), 2u);
  auto* pNewPart = dynamic_cast<iEdScnObject*>(vParts[0]);
  auto* pNewCompound = dynamic_cast<cEdObjCompound*>(vParts[1]);
  ASSERT_NE(pNewPart, nullptr);
  ASSERT_NE(pNewCompound, nullptr);
  EXPECT_NE(pNewCompound, pCompound);
  EXPECT_EQ(pNewPart->GetAggregate(), pNewCompound);
  EXPECT_FALSE(pSelection->HasObject(pNewPart));
  EXPECT_TRUE(pSelection->HasObject(pNewCompound));
  mpUndo->Undo();

  const int lWith = ObjectCount();
  mpUndo->Undo();
  EXPECT_EQ(ObjectCount(), lWith - 2);
  EXPECT_TRUE(pSelection->HasObject(pKept));
}

// A file that is no export, or one that stops at an element no type reads, changes nothing.
TEST_F(VykeMapObjectExchangeTest, BadFilesLeaveTheMapAsItWas) {
  Make(u"kept");
  const int lBefore = ObjectCount();
  std::vector<iEdObject*> vImported;
  cLogCapture log;
  EXPECT_FALSE(cVykeMapObjectExchange::ImportObjects(mpMap, mFolder.Write("a.expobj", "<Other><Crate/></Other>"),
                                                     vImported));
  EXPECT_FALSE(cVykeMapObjectExchange::ImportObjects(mpMap, mFolder.Write("b.expobj", "<ExportedMapObjects>"),
                                                     vImported));
  EXPECT_FALSE(cVykeMapObjectExchange::ImportObjects(
      mpMap,
      mFolder.Write("c.expobj",
                    "<ExportedMapObjects><Crate ID=\"5\" Name=\"first\" UID=\"16 1 5\" />"
                    "<Nope Name=\"odd\" UID=\"16 7 9\" /><Crate Name=\"never\" /></ExportedMapObjects>"),
      vImported));
  EXPECT_EQ(log.CountContaining("Couldn't find object type for xml object <Nope>, name \"odd\", ID 7\n"), 1);
  EXPECT_TRUE(vImported.empty());
  EXPECT_EQ(ObjectCount(), lBefore);
  EXPECT_FALSE(mpUndo->CanUndo());
}

}  // namespace
}  // namespace vyke
