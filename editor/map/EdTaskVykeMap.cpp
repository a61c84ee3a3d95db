/*
 * Runs a map's slower or delayed work as editor tasks: noticing track files changed on disk,
 * offering a reload, and refreshing browser indexes on a thread. The track check has a follow-up
 * task only when a track changed, and that task stays open until its button is pressed. The index
 * refresh shares two atomic flags with its thread and joins it before the result is used. The
 * cVykeMap methods at the end are the entry points that request this work; they return false when
 * there is nothing to run it on.
 */
#include "editor/map/EdTaskVykeMap.h"

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"

namespace vyke {

namespace {
// Each step may be null, so the tasks also work for a format without a map or a map without an
// editor.
iEditor* EditorOf(cVykeMapFileFormatSplit* apFormat) {
  cVykeMap* pMap = apFormat ? apFormat->GetMap() : nullptr;
  return pMap ? pMap->GetEditor() : nullptr;
}
cGuiSet* SetOf(cVykeMapFileFormatSplit* apFormat) {
  iEditor* pEditor = EditorOf(apFormat);
  return pEditor ? pEditor->GetSet() : nullptr;
}
}  // namespace

// ---- cEdTaskVykeMapCheckForUpdatedTracks ----

cEdTaskVykeMapCheckForUpdatedTracks::cEdTaskVykeMapCheckForUpdatedTracks(cVykeMapFileFormatSplit* apFormat)
    : iEdTask(u"Check for updated map tracks", eEdTaskFlag_KeepEngineAwake, 2), mpFormat(apFormat) {}

void cEdTaskVykeMapCheckForUpdatedTracks::OnEnd() {
  if (!mpFormat) return;
  bool bAnyChanged = false;
  for (const auto& pTrack : mpFormat->GetTracks()) {
    if (!pTrack->IsChangedOnDisk()) continue;
    // The flag is set on each changed track before the follow-up exists, since the save in that
    // task has to know which tracks to leave alone.
    pTrack->SetChangedOutside(true);
    bAnyChanged = true;
  }
  if (bAnyChanged) SetFollowUpTask(new cEdTaskVykeMapSaveLocalTracksAndReloadMap(mpFormat));
}

// ---- cEdTaskVykeMapSaveLocalTracksAndReloadMap ----

cEdTaskVykeMapSaveLocalTracksAndReloadMap::cEdTaskVykeMapSaveLocalTracksAndReloadMap(
    cVykeMapFileFormatSplit* apFormat)
    : iEdTask(u"Save tracks and reload map", 3, 2), mpFormat(apFormat) {}

cEdTaskVykeMapSaveLocalTracksAndReloadMap::~cEdTaskVykeMapSaveLocalTracksAndReloadMap() { DestroyWarning(); }

void cEdTaskVykeMapSaveLocalTracksAndReloadMap::OnStart() {
  cVykeMap* pMap = mpFormat ? mpFormat->GetMap() : nullptr;
  // Marks the dialog as shown from here until OnEnd clears it, even when no window can be made.
  if (pMap) pMap->SetReloadDialogShown(true);
  mvListed.clear();
  if (mpFormat) {
    // The disk is asked again instead of reading the flags, so a track changed since the check is
    // listed too.
    for (const auto& pTrack : mpFormat->GetTracks())
      if (pTrack->IsChangedOnDisk()) mvListed.push_back(pTrack->GetName());
  }
  cGuiSet* pSet = SetOf(mpFormat);
  // Without a GUI set the names are still collected, but there is no button; the task then ends
  // only after a direct call to LoadChanges.
  if (!pSet) return;
  // Global shortcuts stay off while the warning is open and are turned on again in OnEnd.
  pSet->SetGlobalShortcutsActive(false);
  mpWindow = pSet->CreateWidgetWindow(0, cVector3f(0, 0, 1), cVector2f(450, 270), u"Warning");
  pSet->CreateWidgetLabel(cVector3f(15, 30, 0.1f), cVector2f(-1, -1),
                          u"The following tracks were updated outside editor:", mpWindow);
  mpTrackList = pSet->CreateWidgetListBox(cVector3f(30, 60, 0.1f), cVector2f(400, 150), mpWindow);
  for (const tWString& sName : mvListed) mpTrackList->AddItem(sName);
  cWidgetButton* pButton =
      pSet->CreateWidgetButton(cVector3f(110, 230, 0.1f), cVector2f(200, 25), u"Load changes", mpWindow);
  pButton->SetToolTip(
      u"Saves all tracks that have not been changed outside the editor and reloads the whole map (including "
      u"external changes)");
  pButton->SetToolTipEnabled(true);
  pButton->AddCallback(eGuiMessage_ButtonPressed, this, &LoadChangesPressed);
  mpPopUp = pSet->CreatePopUpCustom(mpWindow);
}

bool cEdTaskVykeMapSaveLocalTracksAndReloadMap::LoadChangesPressed(void* apObject, iWidget*, const cGuiMessageData&) {
  // Only marks the task as done. The save and reload happen in OnEnd, so the window is not
  // destroyed from inside its own button's callback.
  static_cast<cEdTaskVykeMapSaveLocalTracksAndReloadMap*>(apObject)->LoadChanges();
  return true;
}

void cEdTaskVykeMapSaveLocalTracksAndReloadMap::OnEnd() {
  cVykeMap* pMap = mpFormat ? mpFormat->GetMap() : nullptr;
  // A task ended before the button was pressed neither saves nor reloads, but still runs the
  // cleanup below.
  if (pMap && mbDone) {
    // A copy, so the name to load stays the same whatever saving and loading do to the map's own
    // name.
    const tWString sFile = pMap->GetFileName();
    mbSaveSucceeded = pMap->SaveCurrent(false);
    if (mbSaveSucceeded) {
      pMap->Load(sFile);
    } else {
      // Reloading now would lose the edits the save could not write; the map stays as it is.
      Error("Map %s could not be saved, not reloaded\n", cSystem::WideToUtf8(sFile).c_str());
    }
  }
  DestroyWarning();
  if (pMap) pMap->SetReloadDialogShown(false);
  if (cGuiSet* pSet = SetOf(mpFormat)) pSet->SetGlobalShortcutsActive(true);
}

void cEdTaskVykeMapSaveLocalTracksAndReloadMap::DestroyWarning() {
  // Runs from OnEnd and again from the destructor; clearing the pointer makes the second call do
  // nothing. The window and list pointers are only forgotten here, not destroyed separately.
  if (mpPopUp) mpPopUp->Destroy();
  mpPopUp = nullptr;
  mpWindow = nullptr;
  mpTrackList = nullptr;
}

// ---- cIndexRefreshFunc ----

int cIndexRefreshFunc::RunThreadedFunc(iThread*) {
  for (iEdObjectBrowserIndex* pIndex : mvIndices) {
    if (!pIndex) continue;
    // The lock is held for one index at a time, so the others stay usable while this one
    // refreshes.
    pIndex->Lock();
    if (pIndex->Refresh()) mbChanged = true;
    pIndex->Unlock();
  }
  // Set after the last index. IsDone waits for this flag, so by the time it reads true mbChanged
  // has its final value.
  mbFinished = true;
  return mbChanged ? 1 : 0;
}

// ---- cEdTaskVykeMapRefreshObjectIndices ----

cEdTaskVykeMapRefreshObjectIndices::cEdTaskVykeMapRefreshObjectIndices(
    cVykeMap* apMap, const std::vector<iEdObjectBrowserIndex*>& avIndices)
    : iEdTask(u"", eEdTaskFlag_KeepEngineAwake, 2), mpMap(apMap), mpFunc(std::make_unique<cIndexRefreshFunc>(avIndices)) {
  // The thread is created here but runs only after OnStart. It holds a plain pointer to the
  // function, which is declared before the thread and therefore destroyed after it.
  mpThread.reset(cSystem::CreateThread(mpFunc.get(), false, "VYKE3Thread"));
}

cEdTaskVykeMapRefreshObjectIndices::~cEdTaskVykeMapRefreshObjectIndices() {
  // A task deleted while its thread runs waits for it: the thread uses the function.
  if (mbStarted && !mbJoined && mpThread) mpThread->Join();
}

void cEdTaskVykeMapRefreshObjectIndices::OnStart() {
  if (!mpThread) return;
  mpThread->Start();
  mbStarted = true;
}

bool cEdTaskVykeMapRefreshObjectIndices::IsDone() {
  // Without a thread there is nothing to wait for.
  return !mpThread || (mbStarted && mpFunc->IsFinished());
}

void cEdTaskVykeMapRefreshObjectIndices::OnEnd() {
  // When the task is ended early this waits for the remaining indexes. mbJoined then keeps the
  // destructor from joining a second time.
  if (mbStarted && !mbJoined && mpThread) {
    mpThread->Join();
    mbJoined = true;
  }
  // Runs after the join, when the thread no longer touches the indexes. Without a thread nothing
  // has changed and the callback is skipped.
  if (mpFunc->HasChanged() && mOnChanged) mOnChanged();
}

// ---- cVykeMap ----

bool cVykeMap::QueueTrackCheck() {
  cEdTaskHandler* pQueue = mpEditor ? mpEditor->GetTaskHandler() : nullptr;
  // The cast gives null when the current file uses another format, as only the split format has
  // tracks. True means that a check was requested, not that a change was found.
  auto* pFormat = dynamic_cast<cVykeMapFileFormatSplit*>(FindFileFormatForCurrentFile());
  if (!pQueue || !pFormat || GetFileName().empty()) return false;
  pFormat->CheckForExternalChanges();
  return true;
}

namespace {

// The browser windows whose indexes the map refreshes in the background.
std::vector<cEdWindowObjectBrowser*> RefreshedBrowsers(iEditor* apEditor) {
  // Modes that are missing, have another kind of window or have no index yet are left out, so the
  // result may be empty but holds no null.
  std::vector<cEdWindowObjectBrowser*> vWindows;
  cEdEditModeHandler* pModes = apEditor ? apEditor->GetEditModeHandler() : nullptr;
  if (pModes == nullptr) return vWindows;
  for (const char16_t* sMode : {u"Static Objects", u"Entities"}) {
    iEdEditMode* pMode = pModes->GetEditMode(sMode);
    auto* pWindow = pMode ? dynamic_cast<cEdWindowObjectBrowser*>(pMode->GetWindow()) : nullptr;
    if (pWindow && pWindow->GetIndex()) vWindows.push_back(pWindow);
  }
  return vWindows;
}

}  // namespace

bool cVykeMap::QueueObjectIndexRefresh() {
  cEdTaskHandler* pQueue = mpEditor ? mpEditor->GetTaskHandler() : nullptr;
  const std::vector<cEdWindowObjectBrowser*> vWindows = RefreshedBrowsers(mpEditor);
  // Checked before the task is made, so no task or thread is created without a queue to take it or
  // an index to refresh.
  if (pQueue == nullptr || vWindows.empty()) return false;
  std::vector<iEdObjectBrowserIndex*> vIndices;
  for (cEdWindowObjectBrowser* pWindow : vWindows) vIndices.push_back(pWindow->GetIndex());
  auto* pTask = new cEdTaskVykeMapRefreshObjectIndices(this, vIndices);
  // Not null here, because a queue was found through it. The callback captures this pointer and
  // not the map, so it does not use a map that may be gone when the task ends.
  iEditor* pEditor = mpEditor;
  // The windows are looked up again when the task ends; a task force-ended at shutdown refreshes
  // nothing.
  pTask->SetOnChanged([pEditor] {
    if (pEditor->IsShuttingDown()) return;
    // A window that closed in the meantime is simply not found. All windows found are refreshed,
    // even if only one index changed, because the task reports a single flag for the whole batch.
    for (cEdWindowObjectBrowser* pWindow : RefreshedBrowsers(pEditor)) pWindow->Refresh();
  });
  pQueue->AddTask(pTask);
  return true;
}

}  // namespace vyke
