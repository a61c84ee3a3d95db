/*
 * Drives the world's object containers through a fixture that supplies a world, an undo handler, a
 * message counter and a journal of object events. Edits go through the undo handler and raise the
 * main container's modification counter, which is compared with the stamp taken at the last save
 * to decide whether the world reads as modified. Crates are added, parked, removed and updated,
 * and the tests then read the entries, the broadcast counts and the journal. Parked deletions and
 * engine updates take effect only when an update message is broadcast, so the order of broadcasts
 * and checks matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "engine/system/String.h"
#include "tests/editor/world/WorldFixture.h"

namespace vyke {
namespace {

using test::cCrate;
using test::cNoteModifier;

class EdObjectContainerTest : public test::cWorldFixture {
 protected:
  // One call is one undoable step: the counter rises by one, so five calls after a reset leave it
  // at 5.
  void Modify(const std::string& asName) { mpHandler->AddAction(new cNoteModifier(Main(), asName, &mvNotes)); }
  std::vector<std::string> mvNotes;
};

TEST_F(EdObjectContainerTest, AResetWorldHasOneUnmodifiedContainerWithARootEntry) {
  EXPECT_EQ(mpWorld->GetObjectContainerNum(), 1u);
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main(), mpWorld->GetActiveObjectContainer());
  EXPECT_NE(Main()->GetRootEntry(), nullptr);
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
  EXPECT_EQ(Main()->GetSavedStamp(), 0u);
  EXPECT_FALSE(mpWorld->IsModified());
  // An edit mode's container has no root entry until it makes one.
  cEdObjectContainer* pModeContainer = mpWorld->PushObjectContainer(reinterpret_cast<iEdEditMode*>(this));
  EXPECT_EQ(pModeContainer->GetRootEntry(), nullptr);
  // This container was pushed with a non-null owner, so it must not count as ownerless.
  EXPECT_FALSE(pModeContainer->IsOwnerless());
  EXPECT_EQ(mpWorld->GetActiveObjectContainer(), pModeContainer);
  mpWorld->PopObjectContainer();
  EXPECT_EQ(mpWorld->GetActiveObjectContainer(), Main());
}

TEST_F(EdObjectContainerTest, UndoingBelowTheSavedStampAndAddingLeavesTheWorldModified) {
  for (int i = 0; i < 5; ++i) Modify("m" + std::to_string(i));
  Main()->MarkSaved();
  EXPECT_EQ(Main()->GetSavedStamp(), 5u);
  EXPECT_FALSE(mpWorld->IsModified());
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(Main()->GetModificationCounter(), 3u);
  EXPECT_TRUE(mpWorld->IsModified());
  // The new edit throws away the two undone steps, and the saved state at 5 was one of them.
  Modify("new");
  EXPECT_EQ(Main()->GetModificationCounter(), 4u);
  // The new action gets stamp 4, a number a discarded action had before it. Numbers are reused, so
  // a saved stamp left at 5 would match again after one more edit, with different content.
  EXPECT_EQ(static_cast<iEdActionWorldModifier*>(mpHandler->GetCurrentContext()->GetLastUndo())->GetStamp(), 4u);
  // The saved state lay in the discarded redo history.
  EXPECT_EQ(Main()->GetSavedStamp(), cEdObjectContainer::kNoSavedState);
  EXPECT_TRUE(mpWorld->IsModified());
  EXPECT_TRUE(mpWorld->HasUnsavedChanges());
}

TEST_F(EdObjectContainerTest, ASavedStateLostWithTheRedoHistoryIsNotFoundAgainAtTheFirstStep) {
  // Saved after one edit, that edit undone and another made in its place: the saved state is
  // gone with the redo history, so no count of undos makes the world read as saved again.
  Modify("first");
  Main()->MarkSaved();
  EXPECT_FALSE(mpWorld->IsModified());
  mpHandler->Undo();
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
  EXPECT_TRUE(mpWorld->IsModified());
  Modify("other");
  EXPECT_TRUE(mpWorld->IsModified());
  // The counter is back at 0, so a lost saved state must not be recorded as 0 either, or this undo
  // would make the world read as saved.
  mpHandler->Undo();
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
  EXPECT_TRUE(mpWorld->IsModified());
  // The entries must agree with the world here, even though no object was added or removed.
  EXPECT_TRUE(Main()->GetRootEntry()->HasChangedSinceSave());
  EXPECT_TRUE(Crates()->GetMainEntry()->HasChangedSinceSave());
  // The redo brings the counter to 1, the very number that was saved, but this step is "other" and
  // not "first".
  mpHandler->Redo();
  EXPECT_TRUE(mpWorld->IsModified());
  // Only a save makes it saved again.
  Main()->MarkSaved();
  EXPECT_FALSE(mpWorld->IsModified());
  EXPECT_FALSE(Crates()->GetMainEntry()->HasChangedSinceSave());
}

TEST_F(EdObjectContainerTest, AnEditAfterTheSaveCanBeUndoneBackToUnmodified) {
  for (int i = 0; i < 5; ++i) Modify("m" + std::to_string(i));
  Main()->MarkSaved();
  Modify("after");
  EXPECT_EQ(Main()->GetModificationCounter(), 6u);
  EXPECT_EQ(Main()->GetSavedStamp(), 5u);
  EXPECT_TRUE(mpWorld->IsModified());
  // The saved step 5 lies in the undo history, not in a discarded redo history, so going from 6
  // back to 5 matches the stamp again.
  mpHandler->Undo();
  EXPECT_FALSE(mpWorld->IsModified());
}

TEST_F(EdObjectContainerTest, SortedIterationGivesAscendingIDsWithinAnEntry) {
  // Created out of order, so neither creation order nor its reverse can pass for sorted. The
  // largest ID comes first, so the highest ID cannot simply be that of the last object added.
  for (uint32_t lID : {7u, 3u, 5u}) ASSERT_NE(MakeCrate(u"Crate" + cString::ToStringW(static_cast<int>(lID), 0), lID), nullptr);
  cEdObjectIterator it;
  Main()->GetObjectIterator(it, true);
  std::vector<uint32_t> vIDs;
  while (it.HasNext()) vIDs.push_back(it.Next()->GetID());
  EXPECT_EQ(vIDs, (std::vector<uint32_t>{3, 5, 7}));
  EXPECT_EQ(Main()->GetObjectNum(), 3u);
  EXPECT_EQ(Crates()->GetMainEntry()->GetHighestID(), 7u);
  EXPECT_FALSE(it.HasNext());
  // An exhausted iterator keeps answering null.
  EXPECT_EQ(it.Next(), nullptr);
}

TEST_F(EdObjectContainerTest, AddingAndRemovingObjectsIsBroadcastAndMovesTheEntryStamps) {
  // Two edits bring the counter to 2, so the stamps checked below can be told from an untouched 0.
  for (int i = 0; i < 2; ++i) Modify("m");
  cCrate* pCrate = MakeCrate(u"Crate");
  ASSERT_NE(pCrate, nullptr);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectAdd), 1);
  cEdObjectTypeEntry* pEntry = pCrate->GetEntry();
  EXPECT_EQ(pEntry->GetChangeStamp(), 2u);
  EXPECT_EQ(Main()->GetRootEntry()->GetChangeStamp(), 2u);
  EXPECT_TRUE(pEntry->HasChangedSinceSave());
  Main()->MarkSaved();
  EXPECT_FALSE(pEntry->HasChangedSinceSave());

  // Read before the destruction, because the crate is deleted later in this test while the ID is
  // still needed.
  const uint32_t lID = pCrate->GetID();
  // The last argument asks for parking. With false the object leaves the container at once, as the
  // forced-destruction test shows.
  EXPECT_TRUE(Main()->DestroyObject(pCrate, false, true));
  // Parked: its ID and name are free at once, the object goes at the next update.
  EXPECT_EQ(Main()->GetObjectByID(lID), nullptr);
  EXPECT_TRUE(pEntry->GetNameRegistry()->IsNameFree(u"Crate"));
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectRemove), 0);
  // One update carries no time step and the next carries one. The removal must be announced once
  // over both.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, nullptr);
  float fStep = 0.1f;
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectRemove), 1);
  // The name was given up when the crate was parked, so the journal shows an empty one here,
  // unlike the "deleted Crate" of a reset.
  EXPECT_EQ(mJournal.mvEvents.back(), "deleted ");
  EXPECT_EQ(Main()->GetObjectNum(), 0u);
}

// The array walks and saves read holds the entry's objects in ascending address order after
// every change, read between the changes or not.
TEST_F(EdObjectContainerTest, AnEntrysObjectArrayFollowsItsSetThroughAddsAndRemovals) {
  cCrate* pFirst = MakeCrate(u"CrateA");
  ASSERT_NE(pFirst, nullptr);
  cEdObjectTypeEntry* pEntry = pFirst->GetEntry();
  // Together these checks prove the array equals the set: sorted order puts duplicates side by
  // side, each element is in the entry, and the sizes match. std::less is used because plain < on
  // unrelated pointers has no guaranteed order.
  auto expectSameAsSet = [&](const char* asWhen) {
    const std::vector<iEdObject*>& vArray = pEntry->GetObjectArray();
    EXPECT_TRUE(std::is_sorted(vArray.begin(), vArray.end(), std::less<iEdObject*>())) << asWhen;
    EXPECT_EQ(std::adjacent_find(vArray.begin(), vArray.end()), vArray.end()) << asWhen;
    for (iEdObject* pObject : vArray) EXPECT_TRUE(pEntry->HasObject(pObject)) << asWhen;
    EXPECT_EQ(pEntry->GetObjectNum(false), vArray.size()) << asWhen;
  };
  expectSameAsSet("after the first add");
  cCrate* pSecond = MakeCrate(u"CrateB");
  cCrate* pThird = MakeCrate(u"CrateC");
  expectSameAsSet("after two more adds");
  EXPECT_EQ(pEntry->GetObjectArray().size(), 3u);
  // Removal from the entry does not delete the object, so the test takes ownership until it is
  // added back.
  std::unique_ptr<cCrate> pKept(pSecond);
  pEntry->RemoveObject(pSecond);
  expectSameAsSet("after a removal");
  ASSERT_EQ(pEntry->GetObjectArray().size(), 2u);
  EXPECT_EQ(std::count(pEntry->GetObjectArray().begin(), pEntry->GetObjectArray().end(), pSecond), 0);
  // Two changes without a read between them.
  pEntry->AddObject(pKept.release());
  // The size is 2 again, as at the last read, but the content went from A and C to A and B. An
  // array refreshed only when the size differs would miss this.
  pEntry->RemoveObject(pThird);
  std::unique_ptr<cCrate> pThirdKept(pThird);
  expectSameAsSet("after an add and a removal unread");
  EXPECT_EQ(std::count(pEntry->GetObjectArray().begin(), pEntry->GetObjectArray().end(), pSecond), 1);
}

TEST_F(EdObjectContainerTest, AParkedObjectTakenOutOfItsEntryIsNotDeleted) {
  cCrate* pCrate = MakeCrate(u"Crate");
  ASSERT_TRUE(Main()->DestroyObject(pCrate, false, true));
  // An action takes the object out of its entry and keeps it.
  std::unique_ptr<cCrate> pKept(pCrate);
  // This must also cancel the parking. Otherwise the update below would delete the crate and pKept
  // would delete it a second time.
  pCrate->GetEntry()->RemoveObject(pCrate);
  float fStep = 0.1f;
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(std::count(mJournal.mvEvents.begin(), mJournal.mvEvents.end(), "before delete "), 0);
  EXPECT_TRUE(Main()->GetPendingDestruction().empty());
}

TEST_F(EdObjectContainerTest, AnObjectOfAnotherContainerIsDestroyedOnlyWhenForced) {
  cCrate* pCrate = MakeCrate(u"Crate");
  cEdObjectContainer* pOther = mpWorld->PushObjectContainer(reinterpret_cast<iEdEditMode*>(this));
  // The refusal must leave the crate whole, since its own container destroys it afterwards.
  EXPECT_FALSE(pOther->DestroyObject(pCrate, false, false));
  mpWorld->PopObjectContainer();
  EXPECT_TRUE(Main()->DestroyObject(pCrate, false, false));
  EXPECT_EQ(Main()->GetObjectNum(), 0u);
}

TEST_F(EdObjectContainerTest, AFailingEngineUpdateIsRetriedEveryFrameWithoutModifyMessages) {
  cCrate* pCrate = MakeCrate(u"Crate");
  // The first two engine updates fail and the third succeeds.
  mJournal.mlUpdateFailures = 2;
  pCrate->SetModified(true);
  float fStep = 0.1f;
  for (int i = 0; i < 2; ++i) {
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    EXPECT_TRUE(pCrate->IsModified());
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 0);
  }
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_FALSE(pCrate->IsModified());
  // Failed attempts count as well: two failures and one success make 3.
  EXPECT_EQ(pCrate->mlUpdates, 3);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 1);
  EXPECT_TRUE(Main()->GetModifiedObjects().empty());
}

// Objects changed together are announced in one message with all of them, so windows refresh
// once per edit; one whose engine update failed is left out and announced alone once it works.
TEST_F(EdObjectContainerTest, ObjectsChangedTogetherAreAnnouncedOnceWithEveryOneThatWasApplied) {
  // Records both kinds of announcement, since several objects arrive as a list and a single one
  // through the other method.
  class cListRecorder : public iEdModule {
   public:
    explicit cListRecorder(iEditor* apEditor) : iEdModule(apEditor, u"Lists") {}
    void OnObjectsModify(const tEdModuleObjectList& avObjects) override { mvLists.push_back(avObjects); }
    void OnObjectModify(iEdObject* apObject) override { mvSingles.push_back(apObject); }
    std::vector<tEdModuleObjectList> mvLists;
    std::vector<iEdObject*> mvSingles;
  };
  auto* pRecorder = new cListRecorder(&mEditor);
  mEditor.AddModule(pRecorder);
  std::vector<cCrate*> vCrates = {MakeCrate(u"A"), MakeCrate(u"B"), MakeCrate(u"C"), MakeCrate(u"D")};
  float fStep = 0.1f;
  // Flushes what creating the crates left pending, so the counts below come from the edit alone.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  mpCounter->Clear();
  pRecorder->mvLists.clear();
  pRecorder->mvSingles.clear();

  // One failure among four crates leaves three to be listed.
  mJournal.mlUpdateFailures = 1;
  for (cCrate* pCrate : vCrates) pCrate->SetModified(true);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectsModify), 1);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 0);
  ASSERT_EQ(pRecorder->mvLists.size(), 1u);
  const tEdModuleObjectList& vList = pRecorder->mvLists[0];
  ASSERT_EQ(vList.size(), 3u);
  // Which crate fails is not fixed, so it is found as the one absent from the list, and it must be
  // the one still modified.
  iEdObject* pFailed = nullptr;
  for (cCrate* pCrate : vCrates) {
    const bool bListed = std::count(vList.begin(), vList.end(), static_cast<iEdObject*>(pCrate)) == 1;
    EXPECT_EQ(bListed, !pCrate->IsModified()) << pCrate->Name();
    if (!bListed) pFailed = pCrate;
  }
  ASSERT_NE(pFailed, nullptr);

  // The one left over is retried alone: the message of one object, as before.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 1);
  EXPECT_EQ(pRecorder->mvSingles, std::vector<iEdObject*>{pFailed});
  EXPECT_TRUE(Main()->GetModifiedObjects().empty());
}

TEST_F(EdObjectContainerTest, ResetDeletesEveryObjectAndStartsAFreshContainer) {
  cCrate* pCrate = MakeCrate(u"Crate", 9);
  ASSERT_NE(pCrate, nullptr);
  Modify("m");
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mJournal.mvEvents.back(), "deleted Crate");
  // Main() is asked again after the reset, because the container is a fresh one.
  EXPECT_EQ(Main()->GetObjectByID(9), nullptr);
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
  EXPECT_EQ(Crates()->GetMainEntry()->GetObjectNum(false), 0u);
}

// A viewport that only counts how often it is asked to draw again.
class cRedrawCounter : public iEdLayoutViewport {
 public:
  iEdViewport* GetMessageViewport() override { return nullptr; }
  void SetFocused(bool) override {}
  void SetNeedsRedraw() override { ++mlRedraws; }
  void SetInputFocus(bool) override {}
  void UpdateCameraInput(cEdInputHandler*) override {}
  iEdWindow* GetLayoutWindow() override { return nullptr; }
  void SetEnlarged(bool) override {}
  bool HasEnlargedSize() const override { return false; }
  bool SaveToElement(cXmlElement*, cXmlElement**) override { return false; }
  bool LoadFromElement(cXmlElement*) override { return false; }
  int mlRedraws = 0;
};

TEST_F(EdObjectContainerTest, DeletingAllOfAContainersObjectsRedrawsEveryViewport) {
  cRedrawCounter first, second;
  mEditor.AddLayoutViewport(&first);
  mEditor.AddLayoutViewport(&second);
  ASSERT_NE(MakeCrate(u"Crate", 9), nullptr);

  // An edit mode's own container of temporary objects, popped with its objects.
  cEdObjectContainer* pOwn = mpWorld->PushObjectContainer(nullptr);
  ASSERT_NE(pOwn, nullptr);
  // Cleared after the push, so only redraws caused by the pop are counted. The checks ask for at
  // least one, as repeated requests do no harm.
  first.mlRedraws = second.mlRedraws = 0;
  mpWorld->PopObjectContainer();
  EXPECT_GE(first.mlRedraws, 1);
  EXPECT_GE(second.mlRedraws, 1);

  // The reset deletes the map's objects without a message each.
  first.mlRedraws = second.mlRedraws = 0;
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mJournal.mvEvents.back(), "deleted Crate");
  EXPECT_GE(first.mlRedraws, 1);
  EXPECT_GE(second.mlRedraws, 1);
  // The viewports are locals, so the editor must let go of their addresses before they leave
  // scope.
  mEditor.RemoveLayoutViewport(&first);
  mEditor.RemoveLayoutViewport(&second);
}

TEST(EdObjectTypeEntry, AnEntryOfTheSelectionTypeHoldsEveryObject) {
  test::cPlainType root(u"Object", "");
  auto* pSelection = new test::cPlainType(u"Selection", "Selection");
  root.AddChildType(pSelection);
  root.AddChildType(new test::cPlainType(u"Other", "Other"));
  cEdObjectContainer container(nullptr, nullptr);
  // The child types are added first, because this call gives each of them the main entry used
  // below.
  container.CreateRootEntry(&root);
  // Never added to any container, so only the selection entry's blanket answer can make HasObject
  // true.
  test::cCrate stranger(nullptr, nullptr);
  EXPECT_TRUE(pSelection->GetMainEntry()->HasObject(&stranger));
  EXPECT_FALSE(root.GetChildType(1)->GetMainEntry()->HasObject(&stranger));
  // The root entry asks its children.
  EXPECT_TRUE(container.HasObject(&stranger));
  // Selectability belongs to the single entry: switching it off in a child leaves the parent as it
  // was.
  pSelection->GetMainEntry()->SetSelectable(false);
  EXPECT_FALSE(pSelection->GetMainEntry()->IsSelectable());
  EXPECT_TRUE(root.GetMainEntry()->IsSelectable());
}

}  // namespace
}  // namespace vyke
