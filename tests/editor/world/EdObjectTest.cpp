/*
 * Takes a crate through the steps of an object's life: cloning, renaming, a new ID, property
 * access, a refused action, saving and destruction. The tests change an object and then read the
 * effect back from what keeps it, such as the name registry, the main container, the undo context
 * or the log. Creation has two steps, making the object from its data and finishing it, after
 * which GetData is null. Until then OwnsData tells whether the object has to free that data or its
 * maker does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cCrate;

class EdObjectTest : public test::cWorldFixture {};

TEST_F(EdObjectTest, ClonesCountOnFromTheNameTable) {
  struct cCase {
    std::vector<std::u16string> mvExisting;
    const char16_t* msSource;
    const char16_t* msExpected;
  };
  // Counting goes on from the source's own number: Crate_7 gives Crate_8, or Crate_9 when Crate_8
  // is taken. A source without a number starts at 1.
  const std::vector<cCase> vCases = {
      {{}, u"Crate", u"Crate_1"},
      {{}, u"Crate_7", u"Crate_8"},
      {{u"Crate_8"}, u"Crate_7", u"Crate_9"},
      {{u"Crate_1"}, u"Crate", u"Crate_2"},
  };
  for (const cCase& c : vCases) {
    // The reset clears the names of the case before. Without it the Crate_8 cloned in the second
    // case would still hold its name when the third case makes its own.
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    for (const std::u16string& sName : c.mvExisting) ASSERT_NE(MakeCrate(sName), nullptr);
    cCrate* pSource = MakeCrate(c.msSource, iEdObject::kNoID, 100);
    pSource->SetModStamp(300);
    pSource->mlCount = 42;
    tEdObjectIDVec vIDs;
    pSource->GetNewIDs(vIDs);
    ASSERT_EQ(vIDs.size(), 1u);
    iEdObject* pClone = pSource->Clone(vIDs, true, true);
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetName(), c.msExpected);
    EXPECT_EQ(pClone->GetID(), vIDs.back());
    EXPECT_EQ(static_cast<cCrate*>(pClone)->mlCount, 42);
    // The clone takes over the modification stamp but gets a creation stamp of its own, later than
    // the source's 100.
    EXPECT_EQ(pClone->GetModStamp(), 300u);
    EXPECT_GT(pClone->GetCreStamp(), 100u);
    EXPECT_EQ(pClone->GetData(), nullptr);
    EXPECT_EQ(Main()->GetObjectByID(pClone->GetID()), pClone);
  }
}

TEST_F(EdObjectTest, RenamingToATakenNameLeavesTheObjectOutsideTheRegistry) {
  cCrate* pA = MakeCrate(u"A");
  cCrate* pB = MakeCrate(u"B");
  cEdObjectNameRegistry* pRegistry = pA->GetEntry()->GetNameRegistry();
  EXPECT_FALSE(pA->SetName(u"A"));
  // False does not mean that nothing changed: the object is now called B without an entry, and its
  // old entry under A is gone.
  EXPECT_FALSE(pA->SetName(u"B"));
  EXPECT_EQ(pA->GetName(), u"B");
  EXPECT_EQ(pRegistry->GetObject(u"B"), pB);
  EXPECT_TRUE(pRegistry->IsNameFree(u"A"));
  // Renamed again, it leaves B's entry where it is.
  EXPECT_TRUE(pA->SetName(u"C"));
  EXPECT_EQ(pRegistry->GetObject(u"B"), pB);
  // A free name does not bring the object back: SetName returned true, yet the registry has no
  // entry for C.
  EXPECT_EQ(pRegistry->GetObject(u"C"), nullptr);
  EXPECT_TRUE(pB->SetName(u"D"));
  EXPECT_EQ(pRegistry->GetObject(u"D"), pB);
  EXPECT_TRUE(pRegistry->IsNameFree(u"B"));
}

TEST_F(EdObjectTest, TheNameIsTheStringPropertyZero) {
  cCrate* pCrate = MakeCrate(u"Crate");
  EXPECT_TRUE(pCrate->SetPropertyString(iEdObject::kPropName, "Two words"));
  // Blanks are replaced only when loading.
  EXPECT_EQ(pCrate->GetName(), u"Two words");
  pCrate->SetName(u"K\u00e9\u4e2d");
  tString sName;
  EXPECT_TRUE(pCrate->GetPropertyString(iEdObject::kPropName, sName));
  // The narrow string has one byte per character: U+00E9 fits as E9, while U+4E2D does not fit and
  // becomes an underscore.
  EXPECT_EQ(sName, "K\xe9_");
  EXPECT_FALSE(pCrate->GetPropertyString(55, sName));
}

TEST_F(EdObjectTest, ChangingTheIDMovesItsPoolEntry) {
  cCrate* pCrate = MakeCrate(u"Crate", 4);
  pCrate->SetID(12);
  EXPECT_EQ(Main()->GetObjectByID(4), nullptr);
  EXPECT_EQ(Main()->GetObjectByID(12), pCrate);
}

TEST_F(EdObjectTest, AFloatActionOnAMissingPropertyIsRefusedWhenAdded) {
  cCrate* pCrate = MakeCrate(u"Crate");
  // The action is made although the crate has no property 77. The refusal comes in AddAction, so
  // the undo list stays empty and the modification counter at 0.
  iEdAction* pAction = pCrate->CreateSetPropertyActionFloat(77, 1.0f);
  ASSERT_NE(pAction, nullptr);
  test::cLogCapture log;
  mpHandler->AddAction(pAction);
  EXPECT_EQ(log.Count("Error creating action: NULL property passed\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Error adding action Set Property \n"), 1);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 0u);
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
}

TEST_F(EdObjectTest, SavingWritesTheObjectsDataOrReportsWhyNot) {
  cCrate* pCrate = MakeCrate(u"Crate", 3);
  pCrate->mfMass = 2.5f;
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = nullptr;
  ASSERT_TRUE(pCrate->SaveToElement(&root, &pElement));
  ASSERT_NE(pElement, nullptr);
  EXPECT_STREQ(pElement->GetAttribute("Mass"), "2.5");
  EXPECT_STREQ(pElement->GetAttribute("ID"), "3");
  test::cLogCapture log;
  EXPECT_FALSE(pCrate->SaveToElement(nullptr));
  EXPECT_EQ(log.Count("ERROR: Failed saving of entity named Crate of type Crate - no parent element found\n"), 1);
  mJournal.mbSaveSpecificFails = true;
  EXPECT_FALSE(pCrate->SaveToElement(&root));
  // The line break right after the type name keeps this text apart from the longer message counted
  // above.
  EXPECT_EQ(log.Count("ERROR: Failed saving of entity named Crate of type Crate\n"), 1);
}

TEST_F(EdObjectTest, AnObjectDestroyedUnfinishedFreesTheDataItWasHandedAndLeavesDataItsMakerKeeps) {
  // Read from a file: nobody but the object holds the data, destroyed early or left in the world
  // when it resets.
  cXmlElement element("Crate", nullptr);
  element.SetAttributeString("Name", "loaded");
  iEdObject* pLoaded = iEdObjectData::CreateObjectFromElement(Main(), &element);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_TRUE(pLoaded->OwnsData());
  EXPECT_TRUE(Main()->DestroyObject(pLoaded, true, false));
  ASSERT_NE(iEdObjectData::CreateObjectFromElement(Main(), &element), nullptr);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);

  // A clone not yet finished, undone before its batch is done.
  cCrate* pSource = MakeCrate(u"source");
  tEdObjectIDVec vIDs;
  pSource->GetNewIDs(vIDs);
  // False as the second argument leaves the clone unfinished, so it still holds its data. The
  // first test passes true and finds GetData null.
  iEdObject* pClone = pSource->Clone(vIDs, false, true);
  ASSERT_NE(pClone, nullptr);
  EXPECT_TRUE(pClone->OwnsData());
  EXPECT_TRUE(Main()->DestroyObject(pClone, true, false));

  // Data an action keeps to make the object again at every redo stays the action's.
  std::unique_ptr<iEdObjectData> pKept(Crates()->CreateData());
  pKept->SetName(u"kept");
  iEdObject* pMade = pKept->CreateObject(Main());
  ASSERT_NE(pMade, nullptr);
  EXPECT_FALSE(pMade->OwnsData());
  EXPECT_TRUE(Main()->DestroyObject(pMade, true, false));
  // Making a second object from the same data shows that destroying the first did not free it. If
  // it had, this call would read freed memory and pKept would free it again.
  pMade = pKept->CreateObject(Main());
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(pMade->GetName(), u"kept");
  pMade->FinishCreation(false);
  EXPECT_EQ(pMade->GetData(), nullptr);

  // Finished without the delete flag, an owning object still lets its data go for good.
  iEdObject* pRead = iEdObjectData::CreateObjectFromElement(Main(), &element);
  ASSERT_NE(pRead, nullptr);
  pRead->FinishCreation(false);
  EXPECT_EQ(pRead->GetData(), nullptr);
  EXPECT_FALSE(pRead->OwnsData());
}

}  // namespace
}  // namespace vyke
