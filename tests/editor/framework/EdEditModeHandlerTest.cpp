/*
 * Drives the edit mode handler through a test editor and checks the stack of active modes, the
 * order of the hooks, who deletes a mode, and how undo contexts and messages follow the stack.
 * Modes that log their hooks as text make the order comparable as a list of strings. Registered
 * modes come in through AddEditMode, while temporary ones are handed over by PushEditMode and go
 * when popped. The fixture builds the editor's modules first, because the handler is fetched from
 * the editor after that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "engine/system/String.h"
#include "tests/editor/framework/TestEditor.h"

namespace vyke {
namespace {

using test::cTestEditor;

// A mode that writes what happens to it into a shared log as "Name Event".
class cLoggingMode : public iEdEditMode {
 public:
  // The log must outlive the mode, which keeps the bare pointer. A null apDeleted means that
  // nobody wants to hear of the deletion.
  cLoggingMode(iEditor* apEditor, const tWString& asName, std::vector<std::string>* apLog, bool abTemporary = false,
               bool abOwnUndo = false, bool* apDeleted = nullptr)
      : iEdEditMode(apEditor, asName, abTemporary, abOwnUndo), mpLog(apLog), mpDeleted(apDeleted) {}
  ~cLoggingMode() override {
    // A flag outside the object lets a test see the deletion without touching the deleted mode, so
    // the flag has to outlive it.
    if (mpDeleted) *mpDeleted = true;
  }

  bool IsBusy() const override { return mbBusy; }
  bool CanDelete() const override { return mbCanDelete; }
  void Delete() override { Note("Delete"); }

  void DispatchMessage(int alMessage, void* apData) override {
    // Noted before the base class handles it, so the list holds each message in order of arrival,
    // even one that leads to no hook. The base call must stay, since it does the real dispatch.
    mvMessages.push_back(alMessage);
    iEdEditMode::DispatchMessage(alMessage, apData);
  }

  bool mbBusy = false;
  bool mbCanDelete = false;
  std::vector<int> mvMessages;
  std::function<void()> mOnActivate;

 protected:
  void OnActivate() override {
    Note("Activate");
    // Runs after the note and still inside the activation, which lets a test call back into the
    // handler at that moment.
    if (mOnActivate) mOnActivate();
  }
  void OnSuspend() override { Note("Suspend"); }
  void OnResume() override { Note("Resume"); }
  void OnDeactivate() override { Note("Deactivate"); }
  void SetWindowActive(bool abX) override { Note(abX ? "Show" : "Hide"); }

 private:
  void Note(const char* asWhat) { mpLog->push_back(cString::To8Char(GetName()) + " " + asWhat); }
  std::vector<std::string>* mpLog;
  bool* mpDeleted;
};

class cNoteAction : public iEdAction {
 public:
  explicit cNoteAction(std::vector<int>* apDone, int alId) : iEdAction(u"Note"), mpDone(apDone), mlId(alId) {}
  bool Create() override { return true; }
  // Do writes the id and Undo its negative, so the list reads as a history: doing 3, undoing it
  // and redoing it gives 3, -3, 3. Ids must not be 0, or the two could not be told apart.
  void Do() override { mpDone->push_back(mlId); }
  void Undo() override { mpDone->push_back(-mlId); }

 private:
  std::vector<int>* mpDone;
  int mlId;
};

class EdEditModeHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mEditor.CreateModules();
    mpHandler = mEditor.GetEditModeHandler();
    // Added first, so this is the mode that ActivateFirstEditMode picks.
    mpSelect = new cLoggingMode(&mEditor, u"Select", &mvLog);
    mpLights = new cLoggingMode(&mEditor, u"Lights", &mvLog);
    mpHandler->AddEditMode(mpSelect);
    mpHandler->AddEditMode(mpLights);
    // A null mode is dropped, which is why the tests count two modes after three calls.
    mpHandler->AddEditMode(nullptr);
  }
  std::vector<iEdEditMode*> Stack() const { return mpHandler->GetActiveStack(); }

  cTestEditor mEditor;
  cEdEditModeHandler* mpHandler = nullptr;
  cLoggingMode* mpSelect = nullptr;
  cLoggingMode* mpLights = nullptr;
  std::vector<std::string> mvLog;
};

TEST_F(EdEditModeHandlerTest, SwitchingPopsThenPushes) {
  EXPECT_EQ(mpHandler->GetEditModes().size(), 2u);
  EXPECT_EQ(mpHandler->GetActiveEditMode(), nullptr);
  mpHandler->ActivateFirstEditMode();
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpSelect}));
  EXPECT_TRUE(mpSelect->IsActive());
  mvLog.clear();

  EXPECT_EQ(mpHandler->SetActiveEditMode(mpLights), mpLights);
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpLights}));
  // The old mode is deactivated before its window hides, and the new one's window shows before it
  // is activated. The old mode is finished before the new one hears anything.
  EXPECT_EQ(mvLog, std::vector<std::string>(
                       {"Select Deactivate", "Select Hide", "Lights Show", "Lights Activate"}));
  EXPECT_EQ(mEditor.GetActiveEditMode(), mpLights);

  // The active mode again: nothing happens.
  mvLog.clear();
  mpHandler->SetActiveEditMode(mpLights);
  EXPECT_TRUE(mvLog.empty());

  // None empties the stack.
  EXPECT_EQ(mpHandler->SetActiveEditMode(nullptr), nullptr);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(EdEditModeHandlerTest, TheEditorHandsModesToItsHandler) {
  EXPECT_EQ(mEditor.GetEditModes(), std::vector<iEdEditMode*>({mpSelect, mpLights}));
  EXPECT_TRUE(mEditor.SetActiveEditMode(mpLights));
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpLights}));
  EXPECT_EQ(mEditor.GetActiveEditMode(), mpLights);
  // The result is true for null as well, so it does not mean that a mode is now active.
  EXPECT_TRUE(mEditor.SetActiveEditMode(nullptr));
  EXPECT_EQ(mEditor.GetActiveEditMode(), nullptr);
}

TEST_F(EdEditModeHandlerTest, ATemporaryModeIsBuiltOnPushAndDeletedOnPop) {
  mpHandler->ActivateFirstEditMode();
  bool bDeleted = false;
  // This mode is temporary and not registered with AddEditMode. The handler takes it over with the
  // push, so the test must not delete it.
  auto* pPoser = new cLoggingMode(&mEditor, u"Poser", &mvLog, true, false, &bDeleted);
  mvLog.clear();
  mpHandler->PushEditMode(pPoser);
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpSelect, pPoser}));
  // The mode was not there when the editor sent its layout messages, so the push sends them to
  // this mode alone, followed by a reset.
  EXPECT_EQ(pPoser->mvMessages, std::vector<int>({eEdModuleMsg_PreCreateLayoutInit, eEdModuleMsg_CreateLayout,
                                                  eEdModuleMsg_PostCreateLayoutInit, eEdModuleMsg_Reset}));
  // The mode below stays on the stack, so it is suspended and not deactivated. Here the window
  // hides before the hook, the reverse of a deactivation.
  EXPECT_EQ(mvLog, std::vector<std::string>({"Select Hide", "Select Suspend", "Poser Show", "Poser Activate"}));

  mvLog.clear();
  // Select is already on the stack under Poser, so the handler pops down to it and resumes it
  // without a second activation. From here on pPoser dangles, and just the flag may be read.
  mpHandler->SetActiveEditMode(mpSelect);
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpSelect}));
  EXPECT_EQ(mvLog, std::vector<std::string>(
                       {"Poser Deactivate", "Poser Hide", "Select Show", "Select Resume"}));
}

// Temporary modes still on the stack at shut-down go with the handler, each once.
TEST(EdEditModeHandlerShutDown, TemporaryModesLeftOnTheStackAreDeleted) {
  // The log and the flags stand outside the block because the modes write to them while the editor
  // is being destroyed at its end.
  std::vector<std::string> vLog;
  bool bFirstDeleted = false, bSecondDeleted = false, bRegisteredDeleted = false;
  {
    cTestEditor editor;
    editor.CreateModules();
    cEdEditModeHandler* pHandler = editor.GetEditModeHandler();
    pHandler->AddEditMode(new cLoggingMode(&editor, u"Select", &vLog, false, false, &bRegisteredDeleted));
    pHandler->ActivateFirstEditMode();
    pHandler->PushEditMode(new cLoggingMode(&editor, u"Poser", &vLog, true, false, &bFirstDeleted));
    pHandler->PushEditMode(new cLoggingMode(&editor, u"Painter", &vLog, true, false, &bSecondDeleted));
    // Three entries prove that nothing was popped early, so the flags checked below are set by the
    // shut-down.
    ASSERT_EQ(pHandler->GetActiveStack().size(), 3u);
  }
  EXPECT_TRUE(bFirstDeleted);
  EXPECT_TRUE(bSecondDeleted);
  EXPECT_TRUE(bRegisteredDeleted);
}

TEST_F(EdEditModeHandlerTest, AModeWithItsOwnUndoContextWorksAloneAndGivesTheOlderHistoryBack) {
  cEdActionHandler* pActions = mEditor.GetActionHandler();
  mpHandler->ActivateFirstEditMode();
  std::vector<int> vDone;
  // AddAction carries the action out at once, so 1 and 2 are in vDone before the new mode is
  // pushed.
  mEditor.AddAction(new cNoteAction(&vDone, 1));
  mEditor.AddAction(new cNoteAction(&vDone, 2));
  cEdUndoContext* pBase = pActions->GetCurrentContext();
  EXPECT_EQ(mpSelect->GetObjectContainer(), nullptr);

  bool bDeleted = false;
  auto* pPoser = new cLoggingMode(&mEditor, u"Poser", &mvLog, true, true, &bDeleted);
  mpHandler->PushEditMode(pPoser);
  ASSERT_NE(pActions->GetCurrentContext(), pBase);
  EXPECT_EQ(pActions->GetCurrentContext()->GetOwner(), pPoser);
  // The new context starts empty, so actions 1 and 2 are out of reach while Poser is active.
  EXPECT_FALSE(pActions->CanUndo());
  mEditor.AddAction(new cNoteAction(&vDone, 3));
  pActions->Undo();
  pActions->Undo();  // nothing more in this context
  pActions->Redo();
  // 1 and 2 come from the base context, then 3 is done, undone as -3 and redone. The second Undo
  // adds nothing; had it reached the base context, a -2 would stand after the -3.
  EXPECT_EQ(vDone, std::vector<int>({1, 2, 3, -3, 3}));

  // Its own object container, on top of the world's.
  ASSERT_EQ(mEditor.mpDocument->mvContainers.size(), 1u);
  EXPECT_EQ(pPoser->GetObjectContainer(), mEditor.mpDocument->mvContainers.back());

  // One pop ends the mode, its object container and its undo context together, and makes the base
  // context current again.
  mpHandler->PopActiveEditMode();
  EXPECT_TRUE(bDeleted);
  EXPECT_TRUE(mEditor.mpDocument->mvContainers.empty());
  EXPECT_EQ(pActions->GetCurrentContext(), pBase);
  // Action 3 went with its own context. The base still counts two, so the next Undo takes back 2
  // and writes -2.
  EXPECT_EQ(pBase->GetUndoNum(), 2u);
  pActions->Undo();
  EXPECT_EQ(vDone.back(), -2);
}

TEST_F(EdEditModeHandlerTest, AResetKeepsACurrentUndoContext) {
  // It has its own undo context but is not temporary, so it is registered and survives leaving the
  // stack.
  auto* pOwn = new cLoggingMode(&mEditor, u"Own", &mvLog, false, true);
  mpHandler->AddEditMode(pOwn);
  mpHandler->SetActiveEditMode(pOwn);
  mEditor.Reset();
  ASSERT_NE(mEditor.GetActionHandler()->GetCurrentContext(), nullptr);
  // The context owned by the mode is gone after the reset. An ownerless one is current, and the
  // first registered mode is active again.
  EXPECT_EQ(mEditor.GetActionHandler()->GetCurrentContext()->GetOwner(), nullptr);
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpSelect}));
}

TEST_F(EdEditModeHandlerTest, NamesAreCaseSensitive) {
  EXPECT_EQ(mpHandler->GetEditMode(u"Lights"), mpLights);
  EXPECT_EQ(mpHandler->GetEditMode(u"lights"), nullptr);
  EXPECT_EQ(mpHandler->GetEditMode(u"Nothing"), nullptr);
}

TEST_F(EdEditModeHandlerTest, MessagesReachAllOrTheActiveMode) {
  mpHandler->ActivateFirstEditMode();
  // Drops what set-up and activation delivered, so the lists below hold just the messages sent
  // here.
  mpSelect->mvMessages.clear();
  mpLights->mvMessages.clear();
  float fStep = 0.5f;
  mpHandler->DispatchMessage(eEdModuleMsg_Update, &fStep);
  mpHandler->DispatchMessage(eEdModuleMsg_SelectionChange, nullptr);
  // Select is not busy yet, so this mouse-up is dropped. The same message after mbBusy is set gets
  // through, which is why the expected list has it once.
  mpHandler->DispatchMessage(eEdModuleMsg_ViewportMouseUp, nullptr);
  mpSelect->mbBusy = true;
  mpHandler->DispatchMessage(eEdModuleMsg_ViewportMouseUp, nullptr);
  mpHandler->DispatchMessage(eEdModuleMsg_TerrainLayerChange, nullptr);
  mpHandler->DispatchMessage(eEdModuleMsg_CreateLayout, nullptr);
  mpHandler->DispatchMessage(eEdModuleMsg_WorldParamsChange, nullptr);
  EXPECT_EQ(mpSelect->mvMessages,
            std::vector<int>({eEdModuleMsg_Update, eEdModuleMsg_SelectionChange, eEdModuleMsg_ViewportMouseUp,
                              eEdModuleMsg_TerrainLayerChange, eEdModuleMsg_CreateLayout}));
  // Lights is not active, so it gets just the two messages that go to every registered mode.
  // WorldParamsChange appears in neither list.
  EXPECT_EQ(mpLights->mvMessages, std::vector<int>({eEdModuleMsg_TerrainLayerChange, eEdModuleMsg_CreateLayout}));

  // With an empty stack nothing reaches a mode.
  mpHandler->SetActiveEditMode(nullptr);
  mpSelect->mvMessages.clear();
  mpHandler->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_TRUE(mpSelect->mvMessages.empty());
}

TEST_F(EdEditModeHandlerTest, ASwitchAskedForDuringActivationIsIgnored) {
  // The callback asks for Select while the switch to Lights is still running. Were it obeyed, the
  // stack would change under the handler's own loop and end without Lights alone on it.
  mpLights->mOnActivate = [this] { mpHandler->SetActiveEditMode(mpSelect); };
  mpHandler->SetActiveEditMode(mpLights);
  EXPECT_EQ(Stack(), std::vector<iEdEditMode*>({mpLights}));
}

TEST_F(EdEditModeHandlerTest, InnermostEntryPointsFollowTheSubModes) {
  std::vector<std::string> vLog;
  // A local object with its own log, so its events stay apart from those of Select in mvLog.
  cLoggingMode inner(&mEditor, u"Inner", &vLog);
  inner.mbCanDelete = true;
  mpSelect->SetCurrentSubMode(&inner);
  // Select itself refuses deletion, since its mbCanDelete is false, so the true answer comes from
  // the inner mode.
  EXPECT_TRUE(mpSelect->CanDeleteInnermost());
  EXPECT_FALSE(mpSelect->CanDuplicateInnermost());
  mpSelect->DeleteInnermost();
  // Made current, the sub-mode was activated at once.
  EXPECT_EQ(vLog, std::vector<std::string>({"Inner Show", "Inner Activate", "Inner Delete"}));
  mpHandler->SetActiveEditMode(mpSelect);
  EXPECT_EQ(vLog.back(), "Inner Activate");
  mpHandler->SetActiveEditMode(nullptr);
  // Deactivation goes outer first, then the inner mode.
  EXPECT_EQ(mvLog.back(), "Select Hide");
  EXPECT_EQ(vLog.back(), "Inner Hide");
  // inner ends with this function while Select lives on in the editor, so the pointer to it has to
  // be cleared first.
  mpSelect->SetCurrentSubMode(nullptr);
}

}  // namespace
}  // namespace vyke
