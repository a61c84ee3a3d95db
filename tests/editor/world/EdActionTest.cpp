/*
 * Runs editor actions through the undo handler, or by hand, and checks the order of calls, the
 * container's modification counter, the broadcast messages and the undo history. The note-taking
 * actions append to one list per test, so a single comparison covers both which calls were made
 * and their order. New actions are handed to the handler or to a transaction, which take them over
 * even when they refuse them. The list has to outlive the actions, because deleting one can write
 * a note as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdActionSetObjectProperty.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiMessageData.h"
#include "tests/editor/world/WorldFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cCrate;
using test::cNoteModifier;

// A plain action that notes its calls and the context it was told about.
class cNoteAction : public iEdAction {
 public:
  // abCreates is the answer Create gives; false makes an action that its receiver has to refuse.
  cNoteAction(const std::string& asName, std::vector<std::string>* apNotes, bool abCreates = true)
      : iEdAction(u"Plain"), msName(asName), mpNotes(apNotes), mbCreates(abCreates) {}
  // Noting the deletion lets a test see that a refused action was freed.
  ~cNoteAction() override { mpNotes->push_back("deleted " + msName); }
  bool Create() override { return mbCreates; }
  void Do() override { mpNotes->push_back("do " + msName); }
  void Undo() override { mpNotes->push_back("undo " + msName); }
  // A context other than the action's own adds a suffix to the note, so the comparison of the
  // lists fails.
  void OnAdded(cEdUndoContext* apContext) override {
    mpNotes->push_back(std::string("added ") + msName + (apContext == GetContext() ? "" : " (wrong context)"));
  }

 private:
  std::string msName;
  std::vector<std::string>* mpNotes;
  bool mbCreates;
};

class EdActionTest : public test::cWorldFixture {
 protected:
  // The history goes while the notes its actions write into still exist.
  void TearDown() override { mpHandler->OnReset(); }
  // Destroyed before the base fixture, so a cNoteAction still in the history at that point would
  // write into a dead list from its destructor.
  std::vector<std::string> mvNotes;
};

TEST_F(EdActionTest, ATransactionDoesInOrderAndUndoesInReverse) {
  auto* pTransaction = new cEdTransaction(u"Three");
  for (const char* sName : {"A", "B", "C"}) pTransaction->AddAction(new cNoteModifier(Main(), sName, &mvNotes));
  mpHandler->AddAction(pTransaction);
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do A", "do B", "do C"}));
  mvNotes.clear();
  mpHandler->Undo();
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"undo C", "undo B", "undo A"}));
  mvNotes.clear();
  mpHandler->Redo();
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do A", "do B", "do C"}));
  // The three modifiers count up to 3, the undo takes that back and the redo counts up again, so
  // the result is 3 and not 6.
  EXPECT_EQ(Main()->GetModificationCounter(), 3u);
}

TEST_F(EdActionTest, ATransactionBuiltWhileDoingOnlyUndoesAfterwards) {
  auto* pTransaction = new cEdTransaction(u"Built");
  for (const char* sName : {"A", "B"}) {
    pTransaction->AddAction(new cNoteAction(sName, &mvNotes));
    // Does the sub-action just added and moves it from the pending to the done ones.
    pTransaction->DoNextAction();
  }
  // Nothing is pending any more, so adding the transaction does not do A and B a second time;
  // their "do" notes appear once.
  mpHandler->AddAction(pTransaction);
  // The done list is told first to last: the sub-action done last first.
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do A", "do B", "added B", "added A"}));
  mvNotes.clear();
  mpHandler->Undo();
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"undo B", "undo A"}));
}

TEST_F(EdActionTest, ATransactionsCallbacksRunAfterAWholeDoAndUndoWhenBothHalvesAreSet) {
  struct cCalls {
    std::vector<std::string>* mpNotes;
    std::string msWhat;
  };
  // One function serves both callbacks and tells them apart by the object it is handed. It
  // captures nothing, so it can be passed as a plain function pointer.
  auto note = [](void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    auto* pCalls = static_cast<cCalls*>(apObject);
    pCalls->mpNotes->push_back(pCalls->msWhat + (apWidget == nullptr && aData.mlVal == 0 ? "" : " (not empty)"));
    return true;
  };
  // The transaction is given the bare addresses of these two, so they have to live until its last
  // do or undo.
  cCalls done{&mvNotes, "done"};
  cCalls undone{&mvNotes, "undone"};
  auto* pTransaction = new cEdTransaction(u"Called");
  pTransaction->AddAction(new cNoteAction("A", &mvNotes));
  pTransaction->SetDoneCallback(&done, note);
  pTransaction->SetUndoneCallback(&undone, note);
  mpHandler->AddAction(pTransaction);
  mpHandler->Undo();
  // The done callback runs at the end of Do, before the sub-actions are told that they were added.
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do A", "done", "added A", "undo A", "undone"}));

  // An object without a function, or the reverse, makes no call.
  mvNotes.clear();
  // This transaction stays on the stack and is done by hand, so no "added" note is expected.
  cEdTransaction halves(u"Halves");
  halves.AddAction(new cNoteAction("B", &mvNotes));
  halves.SetDoneCallback(&done, nullptr);
  halves.SetUndoneCallback(nullptr, note);
  halves.Do();
  halves.Undo();
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do B", "undo B"}));
  mvNotes.clear();
}

TEST_F(EdActionTest, RefusedSubActionsAndEmptyTransactionsAreDropped) {
  cEdTransaction transaction(u"Some");
  transaction.AddAction(new cNoteAction("refused", &mvNotes, false));
  EXPECT_TRUE(transaction.IsEmpty());
  // The transaction deletes the sub-action that refused creation, at once and without doing it.
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"deleted refused"}));
  EXPECT_FALSE(transaction.Create());
  // With nothing done there is nothing to undo, and a null action is ignored; both calls have to
  // leave the transaction empty.
  transaction.UndoLastAction();
  transaction.AddAction(nullptr);
  EXPECT_TRUE(transaction.IsEmpty());

  test::cLogCapture log;
  mpHandler->AddAction(new cEdTransaction(u"Nothing"));
  EXPECT_EQ(log.Count("ERROR: Error adding action Nothing\n"), 1);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 0u);
}

TEST_F(EdActionTest, UndoingWorldModifiersOutOfOrderDoesNothing) {
  cNoteModifier x(Main(), "X", &mvNotes);
  cNoteModifier y(Main(), "Y", &mvNotes);
  x.Do();
  y.Do();
  // Drops the messages of the two Do calls, so the counts below belong to the undos alone.
  mpCounter->Clear();
  // Y was done after X, so X is not the latest change and may not be undone yet. The refusal
  // leaves the counter at 2 and sends no message; once Y is undone, X goes through.
  EXPECT_FALSE(x.UndoChecked());
  EXPECT_EQ(Main()->GetModificationCounter(), 2u);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 0);
  EXPECT_TRUE(y.UndoChecked());
  EXPECT_TRUE(x.UndoChecked());
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do X", "do Y", "undo Y", "undo X"}));
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 2);
}

TEST_F(EdActionTest, EveryDoAndSuccessfulUndoBroadcastsOneWorldModify) {
  mpHandler->AddAction(new cNoteModifier(Main(), "A", &mvNotes));
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 1);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_DoAction), 1);
  mpHandler->Undo();
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 2);
  mpHandler->Redo();
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 3);
  // World modify comes before the handler's done message.
  EXPECT_EQ(mpCounter->mvOrder.front(), eEdModuleMsg_WorldModify);
}

TEST_F(EdActionTest, SetPropertyEditsCarryTheirLabelAndGiveBackTheModStamp) {
  cCrate* pCrate = MakeCrate(u"Crate");
  // A known stamp, so the test can tell that the edit replaces it and that the undo restores
  // exactly this value.
  pCrate->SetModStamp(1234);
  mpHandler->AddAction(pCrate->CreateSetPropertyActionFloat(test::eCrateProp_Mass, 2.5f));
  ASSERT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 1u);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetLastUndo()->GetName(), u"Set Property Mass");
  EXPECT_FLOAT_EQ(pCrate->mfMass, 2.5f);
  EXPECT_NE(pCrate->GetModStamp(), 1234u);
  EXPECT_TRUE(pCrate->IsModified());
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 1);
  const uint64_t lDoneStamp = pCrate->GetModStamp();
  mpHandler->Undo();
  EXPECT_FLOAT_EQ(pCrate->mfMass, 0.1f);
  EXPECT_EQ(pCrate->GetModStamp(), 1234u);
  mpHandler->Redo();
  // A redo writes the same time as the first do.
  EXPECT_EQ(pCrate->GetModStamp(), lDoneStamp);
  // The engine side is brought up to date at the next update.
  float fStep = 0.1f;
  // The message carries its time step as a pointer to a float.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  EXPECT_FALSE(pCrate->IsModified());
}

TEST_F(EdActionTest, AnEditToTheSameValueMakesNoUndoStepTable) {
  cCrate* pCrate = MakeCrate(u"Crate");
  // Each value equals what a new crate already holds, so these edits have nothing to change.
  std::vector<iEdAction*> vActions = {
      pCrate->CreateSetPropertyActionInt(test::eCrateProp_Count, 3),
      pCrate->CreateSetPropertyActionUInt(test::eCrateProp_Flags, 7),
      pCrate->CreateSetPropertyActionFloat(test::eCrateProp_Mass, 0.1f),
      pCrate->CreateSetPropertyActionVector2f(test::eCrateProp_Uv, cVector2f(0.5f, 2)),
      pCrate->CreateSetPropertyActionVector3f(test::eCrateProp_Offset, cVector3f(1, 2, 3)),
      pCrate->CreateSetPropertyActionColor(test::eCrateProp_Tint, cColor(1, 0.5f, 0, 1)),
      pCrate->CreateSetPropertyActionString(test::eCrateProp_Label, "fragile"),
      pCrate->CreateSetPropertyActionBool(test::eCrateProp_Open, true),
  };
  for (iEdAction* pAction : vActions) mpHandler->AddAction(pAction);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 0u);
  // A counter still at 0 shows that the edits were refused before being done, not done and then
  // left out of the history.
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
  EXPECT_FALSE(mpWorld->IsModified());
  // Each kind does record a real change.
  mpHandler->AddAction(pCrate->CreateSetPropertyActionVector3f(test::eCrateProp_Offset, cVector3f(1, 2, 4)));
  mpHandler->AddAction(pCrate->CreateSetPropertyActionString(test::eCrateProp_Label, "sturdy"));
  mpHandler->AddAction(pCrate->CreateSetPropertyActionString(iEdObject::kPropName, "Box"));
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 2u);
  EXPECT_EQ(pCrate->mvOffset, cVector3f(1, 2, 4));
  EXPECT_EQ(pCrate->msLabel, "sturdy");
}

TEST_F(EdActionTest, AnActionWhoseObjectWentIsRefused) {
  cCrate* pCrate = MakeCrate(u"Crate");
  iEdAction* pAction = pCrate->CreateSetPropertyActionInt(test::eCrateProp_Count, 9);
  // The object goes after the action was made but before it is added, so the action has to notice
  // the loss when it is created by the handler.
  Main()->DestroyObject(pCrate, false, false);
  test::cLogCapture log;
  mpHandler->AddAction(pAction);
  EXPECT_EQ(log.Count("Error creating action: no objects to modify\n"), 1);
  EXPECT_EQ(Main()->GetModificationCounter(), 0u);
}

TEST_F(EdActionTest, SubActionsOfATransactionHearTheyWereAddedWithItsContext) {
  auto* pTransaction = new cEdTransaction(u"Pair");
  pTransaction->AddAction(new cNoteAction("A", &mvNotes));
  pTransaction->AddAction(new cNoteAction("B", &mvNotes));
  mpHandler->AddAction(pTransaction);
  // Both sub-actions are done before either is told; the telling then starts with the one done
  // last.
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do A", "do B", "added B", "added A"}));
  mvNotes.clear();
  // Sub-actions still pending when it is added are told before the done ones.
  auto* pHalf = new cEdTransaction(u"Half");
  pHalf->AddAction(new cNoteAction("C", &mvNotes));
  pHalf->DoNextAction();
  pHalf->AddAction(new cNoteAction("D", &mvNotes));
  // Called directly, without the handler, so D is told while still pending and is never done.
  pHalf->OnAdded(mpHandler->GetCurrentContext());
  EXPECT_EQ(mvNotes, (std::vector<std::string>{"do C", "added D", "added C"}));
  // The handler was not given this transaction, so the test has to delete it.
  delete pHalf;
}

}  // namespace
}  // namespace vyke
