/*
 * Drives cUpdateManager with cRecordingUpdate objects that write each call they get into a
 * journal, so a test can compare the exact order of delivery. Callbacks set in mOnUpdate change
 * the manager in the middle of a send. Flag requests made there wait until the outermost send has
 * ended, while additions, removals and container switches take effect at once. Switching
 * containers also writes enter and leave entries, so several tests clear the journal between setup
 * and the send they check.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"

namespace vyke {
namespace {

// Texts are joined with nothing between them, so a comparison also shows whether a message carries
// a line end.
tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

// Appends "<name>:<message>" to a shared journal for every operation it receives.
class cRecordingUpdate : public iUpdateable {
 public:
  cRecordingUpdate(const tString& asName, tStringVec* apJournal) : iUpdateable(asName), mpJournal(apJournal) {}

  // The noted digits are the message numbers given to RunMessage: sending 7 must appear as
  // "<name>:7". Enter and leave are noted by word, as they come from SetCurrentContainer and not
  // from a numbered message.
  void OnPostBufferSwap() override { Note("0"); }
  void OnStart() override { Note("1"); }
  void OnDraw(float afTime) override { NoteTime("2", afTime); }
  void OnPostSceneDraw(float afTime) override { NoteTime("3", afTime); }
  void Update(float afTimeStep) override {
    mfLastTime = afTimeStep;
    // Noted before the callback runs, so whatever the callback causes stands after this entry in
    // the journal.
    Note("4");
    if (mOnUpdate) mOnUpdate();
  }
  void PostUpdate(float afTime) override { NoteTime("5", afTime); }
  void VariableUpdate(float afTime) override { NoteTime("6", afTime); }
  void OnExit() override { Note("7"); }
  void Reset() override { Note("8"); }
  void OnEnterContainer(const tString& asOld) override { Note("enter(" + asOld + ")"); }
  void OnLeaveContainer(const tString& asNew) override { Note("leave(" + asNew + ")"); }
  void AppGotInputFocus() override { Note("9"); }
  void AppLostInputFocus() override { Note("10"); }
  void AppDeviceWasPlugged() override { Note("11"); }
  void AppDeviceWasRemoved() override { Note("12"); }

  std::function<void()> mOnUpdate;
  // Starts at a value that no test sends, so a missing Update can't look like a delivered time.
  float mfLastTime = -1;
  // "<message>=<time>" for the messages that carry a time, Update aside.
  tStringVec mvTimes;

 private:
  void Note(const tString& asWhat) { mpJournal->push_back(msName + ":" + asWhat); }
  void NoteTime(const tString& asWhat, float afTime) {
    mvTimes.push_back(asWhat + "=" + std::to_string(afTime));
    Note(asWhat);
  }
  // Not owned; the journal must outlive the updateable.
  tStringVec* mpJournal;
};

class UpdateManagerTest : public ::testing::Test {
 protected:
  tStringVec mvJournal;
  cUpdateManager mManager;
};

TEST_F(UpdateManagerTest, RunMessage_ReachesGlobalsThenCurrentContainerOnly) {
  cRecordingUpdate global("A", &mvJournal), inDefault("B", &mvJournal), inOther("C", &mvJournal);
  mManager.AddGlobalUpdate(&global);
  mManager.AddContainer("Default");
  mManager.AddContainer("Other");
  ASSERT_TRUE(mManager.AddUpdate("Default", &inDefault));
  ASSERT_TRUE(mManager.AddUpdate("Other", &inOther));
  ASSERT_TRUE(mManager.SetCurrentContainer("Default"));
  // SetCurrentContainer has just written an enter entry for B, which is not part of the send under
  // test.
  mvJournal.clear();

  mManager.RunMessage(eUpdateableMessage_Update, 0.25f);
  EXPECT_EQ(mvJournal, (tStringVec{"A:4", "B:4"}));
  EXPECT_FLOAT_EQ(global.mfLastTime, 0.25f);

  mvJournal.clear();
  // Goes to the globals and to both containers, so C is reached although "Other" is not current.
  mManager.RunMessageToAll(eUpdateableMessage_OnStart, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"A:1", "B:1", "C:1"}));
}

TEST_F(UpdateManagerTest, RunMessage_MapsEveryNumberToItsOperation) {
  cRecordingUpdate update("U", &mvJournal);
  mManager.AddGlobalUpdate(&update);
  // Each message gets its own time, such as 4.5 for message 4, so a time handed to the wrong
  // operation would show. 13 is one past the last message and must leave no entry.
  for (uint32_t lMsg = 0; lMsg <= 13; ++lMsg) mManager.RunMessage(lMsg, 0.5f + lMsg);
  EXPECT_EQ(mvJournal, (tStringVec{"U:0", "U:1", "U:2", "U:3", "U:4", "U:5", "U:6", "U:7", "U:8", "U:9", "U:10",
                                   "U:11", "U:12"}));
  // Messages 2 to 6 hand their time on.
  EXPECT_EQ(update.mvTimes, (tStringVec{"2=" + std::to_string(2.5f), "3=" + std::to_string(3.5f),
                                        "5=" + std::to_string(5.5f), "6=" + std::to_string(6.5f)}));
  EXPECT_FLOAT_EQ(update.mfLastTime, 4.5f);
}

// One row of the flag test. The name labels a failure and also decides, by its first word, where
// the updateable is registered.
struct cFlagCase {
  const char* mpName;
  std::function<void(cUpdateManager&)> mSetFlag;
  tStringVec mvExpected;
};

TEST_F(UpdateManagerTest, Flags_FilterTheMessagesOfTheirFamily) {
  // Pausing updates holds back 4, 5 and 6; pausing draws holds back 0, 2 and 3. The buffer swap
  // message 0 thus belongs to the draw family, while reset and the focus and device messages pass
  // both. An inactive updateable gets none of them.
  const tStringVec vAllButUpdates{"U:0", "U:1", "U:2", "U:3", "U:7", "U:8", "U:9", "U:10", "U:11", "U:12"};
  const tStringVec vAllButDraws{"U:1", "U:4", "U:5", "U:6", "U:7", "U:8", "U:9", "U:10", "U:11", "U:12"};
  const std::vector<cFlagCase> vCases{
      {"paused", [](cUpdateManager& m) { m.SetGlobalUpdaterPaused("U", true); }, vAllButUpdates},
      {"draw paused", [](cUpdateManager& m) { m.SetGlobalUpdaterDrawPaused("U", true); }, vAllButDraws},
      {"inactive", [](cUpdateManager& m) { m.SetGlobalUpdaterActive("U", false); }, {}},
      {"all paused", [](cUpdateManager& m) { m.SetAllGlobalUpdatersPaused(true); }, vAllButUpdates},
      {"container paused", [](cUpdateManager& m) { m.SetUpdaterPaused("Box", "U", true); }, vAllButUpdates},
      {"container all draw paused", [](cUpdateManager& m) { m.SetAllUpdatersDrawPaused("Box", true); },
       vAllButDraws},
      {"container all inactive", [](cUpdateManager& m) { m.SetAllUpdatersActive("Box", false); }, {}},
  };
  for (const cFlagCase& test : vCases) {
    SCOPED_TRACE(test.mpName);
    // Journal, updateable and manager are new for each case, so a flag set by one case can't leak
    // into the next.
    tStringVec vJournal;
    cRecordingUpdate update("U", &vJournal);
    cUpdateManager manager;
    manager.AddContainer("Box");
    manager.SetCurrentContainer("Box");
    // rfind with position 0 can match only at the start, which makes this a prefix test:
    // "container paused" registers in Box, "paused" as a global.
    if (tString(test.mpName).rfind("container", 0) == 0) {
      manager.AddUpdate("Box", &update);
    } else {
      manager.AddGlobalUpdate(&update);
    }
    test.mSetFlag(manager);
    for (uint32_t lMsg = 0; lMsg <= 12; ++lMsg) manager.RunMessage(lMsg, 0);
    EXPECT_EQ(vJournal, test.mvExpected);
  }
}

TEST_F(UpdateManagerTest, SingleNameOperations_ChangeOnlyTheFirstMatch) {
  cRecordingUpdate first("Twin", &mvJournal), second("Twin", &mvJournal);
  mManager.AddGlobalUpdate(&first);
  mManager.AddGlobalUpdate(&second);
  mManager.SetGlobalUpdaterPaused("Twin", true);
  EXPECT_TRUE(first.IsUpdatePaused());
  EXPECT_FALSE(second.IsUpdatePaused());

  // Names that match nothing must be ignored. The second call uses a name that does exist, but
  // only among the globals, so the lookup must not fall back to them.
  mManager.SetGlobalUpdaterActive("Nobody", false);
  mManager.SetUpdaterActive("NoSuchContainer", "Twin", false);
  EXPECT_TRUE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
}

TEST_F(UpdateManagerTest, FlagChangeDuringSend_TakesEffectAfterTheSend) {
  cRecordingUpdate pauser("P", &mvJournal), target("T", &mvJournal);
  // T is registered after P, so this request comes before T has had its turn in the same send.
  pauser.mOnUpdate = [this] { mManager.SetGlobalUpdaterPaused("T", true); };
  mManager.AddGlobalUpdate(&pauser);
  mManager.AddGlobalUpdate(&target);

  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"P:4", "T:4"}));
  EXPECT_TRUE(target.IsUpdatePaused());

  mvJournal.clear();
  // Without the callback no new request is made, so T's absence from the second send is due to the
  // flag already applied.
  pauser.mOnUpdate = nullptr;
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"P:4"}));
}

TEST_F(UpdateManagerTest, RequestsQueuedDuringNestedSends_WaitForTheOutermostAndRunInTheirOrder) {
  cRecordingUpdate changer("C", &mvJournal), target("T", &mvJournal), boxed("B", &mvJournal);
  mManager.AddGlobalUpdate(&changer);
  mManager.AddGlobalUpdate(&target);
  mManager.AddContainer("Box");
  mManager.AddUpdate("Box", &boxed);
  bool bNestedSent = false;
  changer.mOnUpdate = [&] {
    // Keeps the second send, further down, from queuing the requests again;
    // SetAllGlobalUpdatersPaused(false) would then lift the pause that the test sets by hand.
    if (bNestedSent) return;
    // The last of two requests for one flag wins, as they run in the order queued.
    mManager.SetGlobalUpdaterPaused("T", true);
    // Follows a request for T alone, so requests for one name and for all must keep their common
    // order: T is paused, then released, and ends up not paused.
    mManager.SetAllGlobalUpdatersPaused(false);
    mManager.SetAllUpdatersDrawPaused("Box", true);
    mManager.SetGlobalUpdaterActive("T", false);
    mManager.SetGlobalUpdaterActive("T", true);
    // A nested send ends before the outer one: nothing may change yet.
    mManager.RunMessageToAll(eUpdateableMessage_OnStart, 0);
    bNestedSent = true;
    EXPECT_FALSE(boxed.IsDrawPaused());
    EXPECT_FALSE(target.IsUpdatePaused());
  };

  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_TRUE(bNestedSent);
  // C notes 4, and its callback then sends OnStart to C, T and B before the outer send goes on to
  // T. B gets no 4, because Box was not made the current container and RunMessage passes it by.
  EXPECT_EQ(mvJournal, (tStringVec{"C:4", "C:1", "T:1", "B:1", "T:4"}));
  EXPECT_FALSE(target.IsUpdatePaused());
  EXPECT_TRUE(target.IsActive());
  EXPECT_TRUE(boxed.IsDrawPaused());

  // The queue was emptied: a later send changes nothing again.
  target.SetUpdatePaused(true);
  // If the old requests were still queued, they would run again after this send and clear the
  // pause just set.
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_TRUE(target.IsUpdatePaused());
}

TEST_F(UpdateManagerTest, RunMessageToAll_VisitsContainersInNameOrderNotInTheOrderAdded) {
  cRecordingUpdate inZeta("Z", &mvJournal), inAlpha("A", &mvJournal), inLower("l", &mvJournal);
  // Byte-wise order puts upper case before lower case.
  mManager.AddContainer("zeta");
  mManager.AddContainer("Zeta");
  mManager.AddContainer("Alpha");
  mManager.AddUpdate("zeta", &inLower);
  mManager.AddUpdate("Zeta", &inZeta);
  mManager.AddUpdate("Alpha", &inAlpha);
  mManager.RunMessageToAll(eUpdateableMessage_OnExit, 0);
  // Added as zeta, Zeta, Alpha but visited as Alpha, Zeta, zeta. The last entry is the updateable
  // named l, which sits in "zeta".
  EXPECT_EQ(mvJournal, (tStringVec{"A:7", "Z:7", "l:7"}));
}

TEST_F(UpdateManagerTest, ContainerSwitchDuringSend_StopsDeliveryToBothContainers) {
  cRecordingUpdate switcher("S", &mvJournal), rest("R", &mvJournal), other("O", &mvJournal);
  mManager.AddContainer("First");
  mManager.AddContainer("Second");
  mManager.AddUpdate("First", &switcher);
  mManager.AddUpdate("First", &rest);
  mManager.AddUpdate("Second", &other);
  mManager.SetCurrentContainer("First");
  // A switch is not queued as flag changes are: the leave and enter calls happen inside this
  // callback, while the send is still on its first updateable.
  switcher.mOnUpdate = [this] { mManager.SetCurrentContainer("Second"); };
  mvJournal.clear();

  mManager.RunMessage(eUpdateableMessage_Update, 0);
  // R gets the leave call but no 4, as its container is no longer current when its turn would
  // come. O gets the enter call but no 4, as the send does not move over to the new container.
  EXPECT_EQ(mvJournal, (tStringVec{"S:4", "S:leave(Second)", "R:leave(Second)", "O:enter(First)"}));
  EXPECT_EQ(mManager.GetCurrentContainerName(), "Second");
}

TEST_F(UpdateManagerTest, UpdateAddedDuringSend_IsReachedBySameSend) {
  cRecordingUpdate adder("A", &mvJournal), late("L", &mvJournal);
  mManager.AddContainer("Default");
  mManager.SetCurrentContainer("Default");
  mManager.AddUpdate("Default", &adder);
  adder.mOnUpdate = [&] {
    // Added behind the one now running, so the send has not passed that place yet. The loop in the
    // manager must cope with a container that grows while it is being walked.
    mManager.AddUpdate("Default", &late);
    adder.mOnUpdate = nullptr;
  };
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"A:4", "L:4"}));
}

TEST_F(UpdateManagerTest, RemovalDuringSend_SkipsTheRemovedAndKeepsTheRest) {
  cRecordingUpdate remover("R", &mvJournal), victim("V", &mvJournal), after("A", &mvJournal);
  mManager.AddContainer("Default");
  mManager.SetCurrentContainer("Default");
  mManager.AddUpdate("Default", &remover);
  mManager.AddUpdate("Default", &victim);
  mManager.AddUpdate("Default", &after);
  // The container holds R, V and A while R is running. After both removals A stands first, so a
  // loop that simply stepped on to the second place would miss it.
  remover.mOnUpdate = [&] {
    EXPECT_TRUE(mManager.RemoveUpdate("Default", &victim));
    EXPECT_TRUE(mManager.RemoveUpdate("Default", &remover));
  };
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"R:4", "A:4"}));

  mvJournal.clear();
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"A:4"}));
  // The removal during the send already took it out, so a second one finds nothing and reports
  // false. An unknown container gives the same answer.
  EXPECT_FALSE(mManager.RemoveUpdate("Default", &victim));
  EXPECT_FALSE(mManager.RemoveUpdate("Missing", &after));

  // Globals follow the same rule: the first removal succeeds and the second reports false.
  mManager.AddGlobalUpdate(&victim);
  EXPECT_TRUE(mManager.RemoveGlobalUpdate(&victim));
  EXPECT_FALSE(mManager.RemoveGlobalUpdate(&victim));
}

TEST_F(UpdateManagerTest, Containers_SwitchingAndReAddingKeepState) {
  cRecordingUpdate update("U", &mvJournal);
  EXPECT_EQ(mManager.GetCurrentContainerName(), "");
  EXPECT_FALSE(mManager.SetCurrentContainer("Missing"));
  EXPECT_TRUE(mManager.AddContainer("Default"));
  mManager.AddUpdate("Default", &update);
  EXPECT_TRUE(mManager.SetCurrentContainer("Default"));
  // No container was current before, so the old name handed to the enter call is empty.
  EXPECT_EQ(mvJournal, (tStringVec{"U:enter()"}));

  mvJournal.clear();
  // Choosing the current container again succeeds without leave or enter calls, which is why the
  // journal below holds nothing but the draw.
  EXPECT_TRUE(mManager.SetCurrentContainer("Default"));
  // Adding a name that exists also reports success and must keep the contents; U still receives
  // the draw.
  EXPECT_TRUE(mManager.AddContainer("Default"));
  EXPECT_FALSE(mManager.SetCurrentContainer("Missing"));
  // The failed switch must leave the previous choice in place.
  EXPECT_EQ(mManager.GetCurrentContainerName(), "Default");
  mManager.RunMessage(eUpdateableMessage_OnDraw, 0);
  EXPECT_EQ(mvJournal, (tStringVec{"U:2"}));
}

TEST_F(UpdateManagerTest, AddUpdate_RefusesNullAndUnknownContainer) {
  cRecordingUpdate update("U", &mvJournal);
  gsLogText.clear();
  SetLogListener(RecordLog);
  mManager.AddContainer("Default");
  EXPECT_FALSE(mManager.AddUpdate("Default", nullptr));
  EXPECT_FALSE(mManager.AddUpdate("Missing", &update));
  EXPECT_FALSE(mManager.AddGlobalUpdate(nullptr));
  SetLogListener(nullptr);
  // One line per null, worded as it stands and with no line end; the unknown container
  // logs nothing.
  EXPECT_EQ(gsLogText, "ERROR: Couldn't add NULL updatable!ERROR: Couldn't add NULL updatable!");

  gsLogText.clear();
  SetLogListener(RecordLog);
  // Repeated alone with an empty text, so that the silence of this one refusal is checked apart
  // from the two null errors.
  EXPECT_FALSE(mManager.AddUpdate("Missing", &update));
  SetLogListener(nullptr);
  EXPECT_EQ(gsLogText, "");
}

TEST_F(UpdateManagerTest, ContainerSwitch_ReachesUpdateablesWhateverTheirFlags) {
  cRecordingUpdate leaving("L", &mvJournal), entering("E", &mvJournal);
  mManager.AddContainer("Old");
  mManager.AddContainer("New");
  mManager.AddUpdate("Old", &leaving);
  mManager.AddUpdate("New", &entering);
  mManager.SetCurrentContainer("Old");
  // No send is running here, so these requests take effect at once and the flags are set before
  // the switch.
  mManager.SetAllUpdatersActive("Old", false);
  mManager.SetAllUpdatersActive("New", false);
  mManager.SetAllUpdatersPaused("New", true);
  mManager.SetAllUpdatersDrawPaused("New", true);
  mvJournal.clear();

  ASSERT_TRUE(mManager.SetCurrentContainer("New"));
  // Leave and enter calls skip the flag filter, so an updateable that is inactive or paused still
  // learns that its container was left or entered.
  EXPECT_EQ(mvJournal, (tStringVec{"L:leave(New)", "E:enter(Old)"}));
}

TEST_F(UpdateManagerTest, RunMessageToAll_KeepsSendingAfterAContainerSwitch) {
  cRecordingUpdate switcher("S", &mvJournal), rest("R", &mvJournal), other("O", &mvJournal);
  mManager.AddContainer("A");
  mManager.AddContainer("B");
  mManager.AddUpdate("A", &switcher);
  mManager.AddUpdate("A", &rest);
  mManager.AddUpdate("B", &other);
  mManager.SetCurrentContainer("A");
  switcher.mOnUpdate = [this] { mManager.SetCurrentContainer("B"); };
  mvJournal.clear();

  mManager.RunMessageToAll(eUpdateableMessage_Update, 0);
  // The switch happens in the middle as with RunMessage, but here R and O still get their 4,
  // because a send to all does not depend on which container is current.
  EXPECT_EQ(mvJournal, (tStringVec{"S:4", "S:leave(B)", "R:leave(B)", "O:enter(A)", "R:4", "O:4"}));
}

TEST_F(UpdateManagerTest, QueuedSingleNameRequestWithEmptyNameChangesOnlyThatName) {
  cRecordingUpdate trigger("T", &mvJournal), named("N", &mvJournal), unnamed("", &mvJournal);
  mManager.AddGlobalUpdate(&trigger);
  mManager.AddGlobalUpdate(&named);
  mManager.AddGlobalUpdate(&unnamed);
  // Made during a send, so the request passes through the queue. There a request for one name must
  // stay distinct from one for all: if an empty name were taken to mean all, T and N would be
  // paused too.
  trigger.mOnUpdate = [this] { mManager.SetGlobalUpdaterPaused("", true); };
  mManager.RunMessage(eUpdateableMessage_Update, 0);
  EXPECT_FALSE(trigger.IsUpdatePaused());
  EXPECT_FALSE(named.IsUpdatePaused());
  EXPECT_TRUE(unnamed.IsUpdatePaused());
}

}  // namespace
}  // namespace vyke
