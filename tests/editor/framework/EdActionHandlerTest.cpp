/*
 * Runs the undo handler with actions that record the calls made on them, then checks call order,
 * destruction order and broadcasts. An action writes into a cActionEvents owned by the test, so
 * its record is still readable once the handler has destroyed it. The fixture places the handler
 * and a recording module on one test editor, which is how broadcasts end up in mvMessages. Action
 * numbers act as identities in the expected lists, as in "7 Do" or {3, 2}.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "engine/system/ConfigFile.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cReceived;
using test::cRecordingModule;
using test::cTestEditor;

// What happened to the actions of one test, by action number.
struct cActionEvents {
  // Entries read "7 Create": the number, a space and the call, in the order the calls came across
  // all actions of the test.
  std::vector<std::string> mvEvents;
  // Kept in order of destruction, so a test can check which action went first and not just how
  // many went.
  std::vector<int> mvDestroyed;
  // Set when anything reached an action after it was destroyed.
  bool mbUsedAfterDestroy = false;
};

class cCountingAction : public iEdAction {
 public:
  // The name ends in a single digit, alId % 10: action 5 is "Action 5", and action 12 would be
  // "Action 2". The refused-action test matches this name in the log. Passing false for abCreates
  // makes Create() refuse.
  cCountingAction(int alId, cActionEvents* apEvents, bool abCreates = true)
      : iEdAction(u"Action " + std::u16string(1, static_cast<char16_t>(u'0' + alId % 10))),
        mlId(alId), mpEvents(apEvents), mbCreates(abCreates) {}
  // Writes through mpEvents, so the record has to outlive the action, however late the handler
  // lets go of it.
  ~cCountingAction() override {
    mpEvents->mvDestroyed.push_back(mlId);
    mbAlive = false;
  }

  // The attempt is recorded even when it is refused.
  bool Create() override {
    Note("Create");
    return mbCreates;
  }
  void Do() override { Note("Do"); }
  void Undo() override { Note("Undo"); }
  void OnAdded(cEdUndoContext* apContext) override {
    Note("OnAdded");
    // The context must already be set on the action by the time it is told, and it must be the one
    // passed in.
    EXPECT_EQ(apContext, GetContext());
  }

 private:
  void Note(const char* asWhat) {
    if (!mbAlive) mpEvents->mbUsedAfterDestroy = true;
    mpEvents->mvEvents.push_back(std::to_string(mlId) + " " + asWhat);
  }

  int mlId;
  cActionEvents* mpEvents;
  bool mbCreates;
  bool mbAlive = true;
};

class EdActionHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mEditor.AddModule(new cRecordingModule(&mEditor, u"Listener", &mvMessages));
    mpHandler->OnReset();
  }

  // The action is handed over to the handler; the tests never delete one themselves and learn of
  // its end from mvDestroyed.
  void Add(int alId, bool abCreates = true) { mpHandler->AddAction(new cCountingAction(alId, &mEvents, abCreates)); }
  // Compares whole entries, so "1 Do" does not count "11 Do".
  int Count(const std::string& asEvent) const {
    return static_cast<int>(std::count(mEvents.mvEvents.begin(), mEvents.mvEvents.end(), asEvent));
  }
  int Messages(int alMessage) const {
    return static_cast<int>(std::count_if(mvMessages.begin(), mvMessages.end(),
                                          [alMessage](const cReceived& r) { return r.mlMessage == alMessage; }));
  }

  // Outlive the editor, whose modules and actions write to them while it is destroyed.
  cActionEvents mEvents;
  std::vector<cReceived> mvMessages;
  // Members are destroyed in reverse order of declaration, so standing below the two records makes
  // the editor go first.
  cTestEditor mEditor;
  cEdActionHandler* mpHandler = nullptr;
};

TEST_F(EdActionHandlerTest, FiftyOneActionsKeepFiftyAndDestroyTheFirst) {
  for (int i = 1; i <= 51; ++i) Add(i);
  // The limit here is 50 without any setting, so the 51st add pushes out action 1 and leaves 2 to
  // 51.
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 50u);
  EXPECT_EQ(mEvents.mvDestroyed, std::vector<int>{1});
  // The trimmed action was broadcast too when it was done, hence 51 and not 50.
  EXPECT_EQ(Messages(eEdModuleMsg_DoAction), 51);
  EXPECT_FALSE(mEvents.mbUsedAfterDestroy);
}

TEST_F(EdActionHandlerTest, AddingAfterTwoUndosDestroysTheRedoList) {
  Add(1);
  Add(2);
  Add(3);
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(Messages(eEdModuleMsg_UndoAction), 2);
  EXPECT_TRUE(mpHandler->CanRedo());
  Add(4);
  // The undos moved 3 and then 2 to the redo list, and they are destroyed in that same order.
  EXPECT_EQ(mEvents.mvDestroyed, (std::vector<int>{3, 2}));
  EXPECT_FALSE(mpHandler->CanRedo());
  // From here the record holds only what Redo() causes; with an empty redo list that must be
  // nothing.
  mEvents.mvEvents.clear();
  mpHandler->Redo();
  EXPECT_TRUE(mEvents.mvEvents.empty());
  // Action 1, which was never undone, and the new action 4.
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 2u);
}

TEST_F(EdActionHandlerTest, RedoDoesTheActionAgainWithoutASecondOnAdded) {
  Add(1);
  mpHandler->Undo();
  // Drops the broadcast of the add, so the single message counted below belongs to the redo.
  // mEvents is kept, which is why "1 Do" counts two.
  mvMessages.clear();
  mpHandler->Redo();
  EXPECT_EQ(Count("1 Do"), 2);
  EXPECT_EQ(Count("1 OnAdded"), 1);
  EXPECT_EQ(Messages(eEdModuleMsg_DoAction), 1);
  EXPECT_TRUE(mpHandler->CanUndo());
  EXPECT_FALSE(mpHandler->CanRedo());
}

TEST_F(EdActionHandlerTest, OrderOfAddIsCreateDoBroadcastThenOnAdded) {
  mEvents.mvEvents.clear();
  auto* pAction = new cCountingAction(7, &mEvents);
  // The listener sees the action done while it is not yet told it was added.
  bool bAddedBeforeBroadcast = true;
  auto* pListener = new cRecordingModule(&mEditor, u"Order", &mvMessages);
  // The flag starts out true, so the test also fails if the broadcast never arrives.
  pListener->mOnMessage = [&](int alMessage) {
    if (alMessage == eEdModuleMsg_DoAction) bAddedBeforeBroadcast = Count("7 OnAdded") > 0;
  };
  mEditor.AddModule(pListener);
  mpHandler->AddAction(pAction);
  EXPECT_EQ(mEvents.mvEvents, (std::vector<std::string>{"7 Create", "7 Do", "7 OnAdded"}));
  EXPECT_FALSE(bAddedBeforeBroadcast);
  EXPECT_EQ(pAction->GetContext(), mpHandler->GetCurrentContext());
}

// The redo list is cleared and the oldest actions trimmed before the new action hears it was
// added: it finds the history as it stays.
TEST_F(EdActionHandlerTest, AddedActionFindsTheRedoListClearedAndTheHistoryTrimmed) {
  // Reads the counts from inside OnAdded(), since counts read after AddAction() returns could not
  // show what came first.
  class cHistoryReader : public cCountingAction {
   public:
    using cCountingAction::cCountingAction;
    void OnAdded(cEdUndoContext* apContext) override {
      // Keeps the base class's record and its check of the context.
      cCountingAction::OnAdded(apContext);
      mlUndoNum = apContext->GetUndoNum();
      mlRedoNum = apContext->GetRedoNum();
    }
    // 99 is a count this test cannot reach, so a missing OnAdded() shows up as a failure.
    size_t mlUndoNum = 99, mlRedoNum = 99;
  };
  for (int i = 1; i <= 4; ++i) Add(i);
  mpHandler->Undo();
  // Four adds and one undo leave 1, 2, 3 to undo and 4 to redo. A limit of 3 therefore trims
  // nothing yet, and the redo list stays as it is.
  mpHandler->SetMaxUndoSteps(3);
  ASSERT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 3u);
  ASSERT_EQ(mpHandler->GetCurrentContext()->GetRedoNum(), 1u);
  mEvents.mvDestroyed.clear();
  auto* pAction = new cHistoryReader(5, &mEvents);
  mpHandler->AddAction(pAction);
  EXPECT_EQ(pAction->mlRedoNum, 0u);
  // Adding 5 makes the undo list 1, 2, 3, 5, one over the limit, so 1 goes and three remain.
  EXPECT_EQ(pAction->mlUndoNum, 3u);
  // The undone 4 and the oldest, 1, went before it was told.
  EXPECT_EQ(mEvents.mvDestroyed, (std::vector<int>{4, 1}));
}

TEST_F(EdActionHandlerTest, RefusedActionIsLoggedOnceDestroyedAndNotBroadcast) {
  test::cLogCapture log;
  mvMessages.clear();
  // Create() returns false, so the handler stops before Do() and destroys the action.
  Add(5, false);
  EXPECT_EQ(log.Count("ERROR: Error adding action Action 5\n"), 1);
  // The looser match makes sure no second line with other wording after the message was logged.
  EXPECT_EQ(log.CountContaining("Error adding action"), 1);
  EXPECT_EQ(mEvents.mvDestroyed, std::vector<int>{5});
  EXPECT_EQ(Count("5 Do"), 0);
  EXPECT_TRUE(mvMessages.empty());
  EXPECT_FALSE(mpHandler->CanUndo());
}

TEST_F(EdActionHandlerTest, LimitOfZeroTellsTheActionItWasAddedBeforeItGoes) {
  mpHandler->SetMaxUndoSteps(0);
  Add(1);
  // With a limit of zero the new action is itself the one to trim. Trimming before OnAdded(), as
  // happens with older actions, would destroy it too early, so here it goes afterwards.
  EXPECT_EQ(mEvents.mvEvents, (std::vector<std::string>{"1 Create", "1 Do", "1 OnAdded"}));
  EXPECT_EQ(mEvents.mvDestroyed, std::vector<int>{1});
  EXPECT_FALSE(mEvents.mbUsedAfterDestroy);
  EXPECT_FALSE(mpHandler->CanUndo());
}

TEST_F(EdActionHandlerTest, LoweringTheLimitTrimsEveryContextAtOnce) {
  for (int i = 1; i <= 5; ++i) Add(i);
  mpHandler->PushContext(nullptr);
  for (int i = 6; i <= 9; ++i) Add(i);
  mpHandler->SetMaxUndoSteps(2);
  // The limit applies to each context by itself: the base keeps 4 and 5, the pushed one keeps 8
  // and 9. The base context is trimmed first.
  EXPECT_EQ(mEvents.mvDestroyed, (std::vector<int>{1, 2, 3, 6, 7}));
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 2u);
}

TEST_F(EdActionHandlerTest, ConfiguredLimitTakesEffectAtTheNextAdd) {
  for (int i = 1; i <= 5; ++i) Add(i);
  test::cTempFolder folder;
  cConfigFile config(folder.Write("settings.cfg", "<General UndoStackSize=\"3\" />"));
  ASSERT_TRUE(config.Load());
  mpHandler->DispatchMessage(eEdModuleMsg_LoadGlobalConfig, &config);
  EXPECT_EQ(mpHandler->GetMaxUndoSteps(), 3u);
  // Unlike SetMaxUndoSteps(), loading the setting trims nothing by itself.
  EXPECT_TRUE(mEvents.mvDestroyed.empty());
  Add(6);
  // The sixth action makes six in the history; the three oldest go in one add.
  EXPECT_EQ(mEvents.mvDestroyed, (std::vector<int>{1, 2, 3}));
}

TEST_F(EdActionHandlerTest, ConfiguredLimitTable) {
  struct cCase {
    const char* msFile;
    uint64_t mlExpected;
  };
  // The rows share one handler, so their order matters: the third follows a limit of 10 and still
  // expects 50. A missing key therefore brings back the default and does not keep the previous
  // limit.
  const cCase vCases[] = {
      {"<General UndoStackSize=\"-1\" />", UINT64_MAX},
      {"<General UndoStackSize=\"10\" />", 10},
      {"<Other UndoStackSize=\"10\" />", 50},
      {"", 50},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msFile);
    test::cTempFolder folder;
    cConfigFile config(folder.Write("settings.cfg", c.msFile));
    config.Load();
    mpHandler->DispatchMessage(eEdModuleMsg_LoadGlobalConfig, &config);
    EXPECT_EQ(mpHandler->GetMaxUndoSteps(), c.mlExpected);
  }
}

TEST_F(EdActionHandlerTest, NegativeConfiguredLimitNeverTrims) {
  test::cTempFolder folder;
  cConfigFile config(folder.Write("settings.cfg", "<General UndoStackSize=\"-1\" />"));
  ASSERT_TRUE(config.Load());
  mpHandler->DispatchMessage(eEdModuleMsg_LoadGlobalConfig, &config);
  // More than twice the default of 50, so a limit left at the default would show.
  for (int i = 1; i <= 120; ++i) Add(i);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetUndoNum(), 120u);
  EXPECT_TRUE(mEvents.mvDestroyed.empty());
}

TEST_F(EdActionHandlerTest, ResetEmptiesTheHistoryAndLeavesOneBaseContext) {
  Add(1);
  Add(2);
  mpHandler->Undo();
  mpHandler->PushContext(nullptr);
  Add(3);
  mpHandler->DispatchMessage(eEdModuleMsg_Reset, nullptr);
  EXPECT_EQ(mpHandler->GetContextNum(), 1u);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetOwner(), nullptr);
  EXPECT_FALSE(mpHandler->CanUndo());
  EXPECT_FALSE(mpHandler->CanRedo());
  // One action was waiting to be undone, one to be redone and one sat in the pushed context; the
  // reset destroys all three.
  EXPECT_EQ(mEvents.mvDestroyed.size(), 3u);
}

TEST_F(EdActionHandlerTest, ModeContextKeepsItsHistoryApartAndGoesWithItsPop) {
  Add(1);
  // Serves only as a distinct non-null pointer to compare. There is no edit mode at that address,
  // so it must not be dereferenced.
  auto* pOwner = reinterpret_cast<iEdEditMode*>(&mEvents);
  cEdUndoContext* pModeContext = mpHandler->PushContext(pOwner);
  EXPECT_EQ(pModeContext->GetOwner(), pOwner);
  // Action 1 is still in the base context, but undo looks only at the current one.
  EXPECT_FALSE(mpHandler->CanUndo());
  Add(2);
  mpHandler->Undo();
  EXPECT_EQ(Count("1 Undo"), 0);
  mpHandler->PopContext();
  // Action 2 had been undone, so popping a context destroys its redo list as well.
  EXPECT_EQ(mEvents.mvDestroyed, std::vector<int>{2});
  EXPECT_TRUE(mpHandler->CanUndo());
  mpHandler->Undo();
  EXPECT_EQ(Count("1 Undo"), 1);
}

TEST_F(EdActionHandlerTest, ResetWhileAModeContextIsActiveStillLeavesAContextToAddTo) {
  mpHandler->PushContext(reinterpret_cast<iEdEditMode*>(&mEvents));
  // The reset replaces every context with a base one; then the mode is deactivated and pops.
  mpHandler->OnReset();
  // Only the base context is left, and the pop must not remove it, or the add below would have
  // nowhere to go.
  mpHandler->PopContext();
  ASSERT_NE(mpHandler->GetCurrentContext(), nullptr);
  EXPECT_EQ(mpHandler->GetCurrentContext()->GetOwner(), nullptr);
  Add(1);
  EXPECT_TRUE(mpHandler->CanUndo());
}

TEST(EdActionHandlerFresh, AddsToABaseContextEvenBeforeTheFirstReset) {
  cActionEvents events;
  cTestEditor editor;
  cEdActionHandler handler(&editor);
  EXPECT_FALSE(handler.CanUndo());
  EXPECT_FALSE(handler.CanRedo());
  // Nothing has been added or pushed, so these three calls have nothing to act on and must leave
  // the handler usable.
  handler.Undo();
  handler.Redo();
  handler.PopContext();
  handler.AddAction(new cCountingAction(1, &events));
  EXPECT_TRUE(handler.CanUndo());
  // A null action is ignored: the count stays at 1.
  handler.AddAction(nullptr);
  EXPECT_EQ(handler.GetCurrentContext()->GetUndoNum(), 1u);
}

}  // namespace
}  // namespace vyke
