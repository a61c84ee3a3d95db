/*
 * Runs the update and commit of a split map as a chain of listeners, where each one reads the
 * result of a queued command and starts the next. Start leads to OnStatusKnown, which either ends
 * the check or enters StartUpdate, MergeTracks and FetchRevisions; OnRevisionsFetched then changes
 * the world and saves it. The merge is gathered in mpResults first and reaches the world only
 * after the fetch has worked, so a failed fetch can be undone by moving the files in mvSetAside
 * back. The status text and the frame flags are the state a window reads after each listener.
 */
#include "editor/map/VykeMapSync.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <filesystem>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNCommand.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// The fields are zero-padded to a fixed width, so the suffixes sort by time as plain text. tm_year
// counts from 1900 and tm_mon from 0, so 99 and 0 are written as 1999 and 01.
tWString MakeBackupSuffix() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char vText[64];
  std::snprintf(vText, sizeof(vText), ".backup%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return cSystem::Utf8ToWide(vText);
}

// Null both for a missing map and for a map whose "Split" format is of another class, so callers
// have one case to test.
cVykeMapFileFormatSplit* SplitFormat(cVykeMap* apMap) {
  return apMap ? dynamic_cast<cVykeMapFileFormatSplit*>(apMap->GetFileFormat("Split")) : nullptr;
}

// A file moved away under a name of its own beside it, one no file has yet; false when it
// could not be moved.
bool MoveAside(const tWString& asPath, tWString& asAside) {
  asAside = asPath + u".local";
  // Tries ".local" first, then ".local1", ".local2" and so on until the name is free. A copy kept
  // by an earlier update is therefore not overwritten by the rename below.
  for (int i = 1; cSystem::FileExists(asAside); ++i) asAside = asPath + u".local" + cString::To16Char(std::to_string(i));
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(cSystem::WideToUtf8(asPath)),
                          std::filesystem::path(cSystem::WideToUtf8(asAside)), ec);
  return !ec;
}

// Tells the sync's watcher once the listener that made it is done, whichever way it ends.
class cChangeNotice {
 public:
  // Declared first in a listener, so it is destroyed last: the watcher is called after a Stop in a
  // return statement has set its status. Listeners can nest, as when FetchRevisions calls
  // OnRevisionsFetched directly, and then the callback runs once for each. The callback must leave
  // the sync alive, since an outer notice or listener may still use it.
  explicit cChangeNotice(const void* apSync) : mpSync(apSync) {}
  ~cChangeNotice() { static_cast<const cVykeMapSync*>(mpSync)->NotifyChanged(); }
  cChangeNotice(const cChangeNotice&) = delete;
  cChangeNotice& operator=(const cChangeNotice&) = delete;

 private:
  const void* mpSync;
};

}  // namespace

// The handler is fetched once here, so the destructor can reach it without going through the
// working copy. The suffix is also made once, which gives all the backups of this sync the same
// time.
cVykeMapSync::cVykeMapSync(cVykeMap* apMap, cEdSVNWorkingCopy* apWorkingCopy, bool abBackup, bool abCommitMode,
                           const tWString& asBackupFolder)
    : mpMap(apMap),
      mpWorkingCopy(apWorkingCopy),
      mpHandler(apWorkingCopy ? apWorkingCopy->GetHandler() : nullptr),
      mbBackup(abBackup),
      mbCommitMode(abCommitMode),
      msBackupFolder(asBackupFolder),
      msBackupSuffix(MakeBackupSuffix()) {}

cVykeMapSync::~cVykeMapSync() {
  // Commands still queued finish without this sync.
  if (mpHandler) mpHandler->ForgetListener(this);
}

// Ends the flow simply by queuing no further command. It returns void so that a step can leave
// with "return Stop(...)", and it enables closing again because no later listener will do so.
void cVykeMapSync::Stop(const tString& asStatus) {
  msStatus = asStatus;
  mbCloseEnabled = true;
  Log("%s\n", asStatus.c_str());
}

// Needs a working copy. A map without a split format still gets its status check; StartUpdate is
// what turns it down, and only if an update is due.
void cVykeMapSync::Start() {
  msStatus = "Checking synched files latest status";
  mbCloseEnabled = false;
  mbShowDetailsShown = false;
  mbCommitFrameShown = false;
  mbUpdateFrameShown = false;
  mvMergedTracks.clear();
  mvNewRows.clear();
  mvUpdatedRows.clear();
  mvDeletedRows.clear();
  if (cVykeMapFileFormatSplit* pFormat = SplitFormat(mpMap)) {
    const tWString sMain = mpMap->GetCurrentFile();
    for (const auto& pTrack : pFormat->GetTracks()) {
      mpWorkingCopy->AddTrackedFile(cString::GetFileNameW(pTrack->MakeFilePath(sMain)));
      // With the files a track keeps beside its own (the terrain's layer images).
      if (pTrack->GetFilePath() == pTrack->MakeFilePath(sMain)) pTrack->RegisterWithWorkingCopy(mpWorkingCopy);
    }
  }
  // Returns at once as far as the flow is concerned: the rest happens in OnStatusKnown.
  mpWorkingCopy->CheckStatus({this, &cVykeMapSync::OnStatusKnown});
}

void cVykeMapSync::ShowCommitState() {
  // The frame needs both commit mode and something to commit, but the list is refilled in either
  // mode, so GetCommitFiles is current outside commit mode too.
  mbCommitFrameShown = mbCommitMode && mpWorkingCopy->HasFilesToCommit();
  mvCommitFiles.clear();
  for (int i = 0; i < mpWorkingCopy->GetCommitFileNum(); ++i) mvCommitFiles.push_back(mpWorkingCopy->GetCommitFile(i));
}

void cVykeMapSync::OnStatusKnown(void* apObject, iEdSVNCommand*, int alState) {
  cChangeNotice notice(apObject);
  auto* pThis = static_cast<cVykeMapSync*>(apObject);
  pThis->mbCloseEnabled = true;
  if (alState != eEdConsoleCommandState_Done) return pThis->Stop("Status check failed (see the SVN output)");
  if (pThis->mpWorkingCopy->NeedsUpdate()) {
    pThis->msStatus = "Performing update and merge";
    pThis->mbUpdateFrameShown = true;
    pThis->StartUpdate();
    return;
  }
  pThis->msStatus = "No updating needed.";
  pThis->ShowCommitState();
}

void cVykeMapSync::StartUpdate() {
  cVykeMapFileFormatSplit* pFormat = SplitFormat(mpMap);
  const tWString sMain = mpMap->GetCurrentFile();
  if (pFormat == nullptr || sMain.empty()) return Stop("Update stopped: the map has no split file");
  // The backup comes before the save below, so it holds the files as they were on disk before this
  // update wrote to them.
  if (mbBackup) {
    // The folder string is joined directly to the file name further down, so it has to end with a
    // separator.
    cSystem::CreateFolder(msBackupFolder);
    for (const auto& pTrack : pFormat->GetTracks()) {
      const tWString sFile = pTrack->MakeFilePath(sMain);
      // A track that has no file yet has nothing to back up and is no reason to stop.
      if (!cSystem::FileExists(sFile)) continue;
      if (!cSystem::CloneFile(sFile, msBackupFolder + cString::GetFileNameW(sFile) + msBackupSuffix, false))
        return Stop("Update stopped: could not back up " + cSystem::WideToUtf8(sFile));
    }
  }
  // The merge compares against what is saved, so unsaved work must reach the files first.
  if (!mpMap->Save(sMain)) return Stop("Update stopped: the map could not be saved");
  // Fresh results for each update, so nothing left from a stopped one can be applied to the world.
  mpResults = std::make_unique<cVykeMapMergeResults>();
  // Copied now, because MergeTracks needs the list that belongs to this status check.
  mvToMerge = mpWorkingCopy->GetMergeList();
  // Changed here as well as in the repository: the local version of a file the merge cannot
  // read is the user's work, which the update must not take away.
  mvChangedHere = mpWorkingCopy->GetCommitList();
  mvKeptLocal.clear();
  // With nothing to merge there are no base and head to export, and MergeTracks goes straight on
  // to fetching.
  if (mpWorkingCopy->GetMergeList().empty())
    MergeTracks();
  else
    mpWorkingCopy->ExportForMerge({this, &cVykeMapSync::OnExportsDone});
}

// The state is not looked at here: MergeTracks checks for each track whether its two exports
// exist.
void cVykeMapSync::OnExportsDone(void* apObject, iEdSVNCommand*, int) {
  cChangeNotice notice(apObject);
  static_cast<cVykeMapSync*>(apObject)->MergeTracks();
}

// Only collects changes and moves files; the world is untouched until ApplyMerge. Tracks are
// merged by content, while other files are replaced whole by the repository's revision.
void cVykeMapSync::MergeTracks() {
  cVykeMapFileFormatSplit* pFormat = SplitFormat(mpMap);
  const tWString sMain = mpMap->GetCurrentFile();
  mvMergedTracks.clear();
  mvSetAside.clear();
  for (const auto& pTrack : pFormat->GetTracks()) {
    const tWString sFile = pTrack->MakeFilePath(sMain);
    cXmlDocumentTiny base, head;
    // A merge needs both exports, so a track lacking either one is passed over and its file stays
    // in place.
    if (!cSystem::FileExists(sFile + u".base") || !cSystem::FileExists(sFile + u".head")) continue;
    bool bParsed = base.ParseFile(sFile + u".base") && head.ParseFile(sFile + u".head");
    // Removed whether or not they parsed, so that a later update does not take these old revisions
    // for its own.
    cSystem::RemoveFile(sFile + u".base");
    cSystem::RemoveFile(sFile + u".head");
    if (!bParsed) continue;
    pTrack->MergeRevisions(&base, &head, *mpResults);
    mvMergedTracks.push_back(pTrack->GetName());
    // The update fetches the repository's file in its place; the local one waits aside
    // until the update worked.
    tWString sAside;
    if (!MoveAside(sFile, sAside)) {
      // The file that would not move is not in mvSetAside yet, so this puts back just the ones
      // moved before it.
      RestoreSetAside();
      return Stop("Update stopped: could not move " + cSystem::WideToUtf8(sFile) + " aside");
    }
    mvSetAside.emplace_back(sFile, sAside);
    mpWorkingCopy->AddNewFile(cString::GetFileNameW(sFile));
  }
  // Out-of-date files that are no track (the terrain's images) cannot be merged: the
  // repository's revision is fetched with the tracks.
  for (const tWString& sName : mvToMerge) {
    // Track files are recognised by file name and left to the loop above.
    bool bTrack = false;
    for (const auto& pTrack : pFormat->GetTracks())
      bTrack = bTrack || cString::GetFileNameW(pTrack->MakeFilePath(sMain)) == sName;
    if (bTrack) continue;
    const tWString sFile = mpWorkingCopy->GetFolder() + sName;
    // The exports of a file that cannot be merged serve no purpose and would otherwise stay in the
    // folder.
    cSystem::RemoveFile(sFile + u".base");
    cSystem::RemoveFile(sFile + u".head");
    tWString sAside;
    if (cSystem::FileExists(sFile)) {
      if (!MoveAside(sFile, sAside)) {
        RestoreSetAside();
        return Stop("Update stopped: could not move " + cSystem::WideToUtf8(sFile) + " aside");
      }
      mvSetAside.emplace_back(sFile, sAside);
      // The file is out of date, being in mvToMerge; if it was also changed here, its aside copy
      // is marked to survive the update. An unchanged one is dropped once the fetch has worked.
      if (std::find(mvChangedHere.begin(), mvChangedHere.end(), sName) != mvChangedHere.end())
        mvKeptLocal.emplace_back(sFile, sAside);
    }
    mpWorkingCopy->AddNewFile(sName);
  }
  FetchRevisions();
}

void cVykeMapSync::FetchRevisions() {
  if (mpWorkingCopy->GetFetchList().empty()) {
    // With nothing to fetch, the listener is called as if a command had succeeded. It gets a null
    // command and runs inside this call, so the merge has been applied by the time this returns.
    OnRevisionsFetched(this, nullptr, eEdConsoleCommandState_Done);
    return;
  }
  mpWorkingCopy->UpdateNewFiles({this, &cVykeMapSync::OnRevisionsFetched});
}

void cVykeMapSync::RestoreSetAside() {
  for (const auto& [sFile, sAside] : mvSetAside) {
    // A fetch that failed halfway may already have put a file here, and it has to give way to the
    // local one.
    cSystem::RemoveFile(sFile);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(cSystem::WideToUtf8(sAside)),
                            std::filesystem::path(cSystem::WideToUtf8(sFile)), ec);
    // One failure does not stop the loop, so the other files still come back. The copy that could
    // not be moved remains under its aside name, which the log gives.
    if (ec) Error("Could not move '%s' back\n", cSystem::WideToUtf8(sAside).c_str());
  }
  mvSetAside.clear();
}

void cVykeMapSync::OnRevisionsFetched(void* apObject, iEdSVNCommand*, int alState) {
  cChangeNotice notice(apObject);
  auto* pThis = static_cast<cVykeMapSync*>(apObject);
  if (alState != eEdConsoleCommandState_Done) {
    // The map stays as it was: its own files come back and the merge is dropped.
    pThis->RestoreSetAside();
    // The results hold pointers to live objects, which could be destroyed before another update,
    // so they are not kept.
    pThis->mpResults.reset();
    return pThis->Stop("Update failed: the map was left as it was (see the SVN output)");
  }
  // The copies set aside go, but for the user's versions of files changed on both sides: those
  // stay beside the repository's, and the status names them.
  for (const auto& entry : pThis->mvSetAside) {
    // Compared by the aside path, which MoveAside made unique among the files.
    const bool bKept = std::any_of(pThis->mvKeptLocal.begin(), pThis->mvKeptLocal.end(),
                                   [&](const auto& aKept) { return aKept.second == entry.second; });
    if (!bKept) cSystem::RemoveFile(entry.second);
  }
  pThis->mvSetAside.clear();
  pThis->ApplyMerge();
  // Numbers the load renumbered belong to the files before the update.
  for (size_t i = 0; i < pThis->mpMap->GetFileIndexCount(); ++i)
    pThis->mpMap->GetFileIndex(i)->ClearRenumbering();
  // The merged world is written over the fetched tracks.
  if (!pThis->mpMap->Save(pThis->mpMap->GetCurrentFile()))
    return pThis->Stop("Update stopped: the merged map could not be saved");
  // The merge destroyed and created objects without going through actions, so the action handler
  // is reset before the modules are told that the world changed.
  if (iEditor* pEditor = pThis->mpMap->GetEditor()) {
    if (pEditor->GetActionHandler()) pEditor->GetActionHandler()->OnReset();
    pEditor->BroadcastModuleMsg(eEdModuleMsg_WorldModify);
  }
  // Saving the merged tracks can make them differ from the repository, so the commit list has to
  // come from a new status check.
  pThis->mpWorkingCopy->CheckStatus({pThis, &cVykeMapSync::OnUpdateFinished});
}

void cVykeMapSync::ApplyMerge() {
  mvNewRows.clear();
  mvUpdatedRows.clear();
  mvDeletedRows.clear();
  // The rows are cleared before this test, so an empty merge gives an empty report and does not
  // raise the merge count.
  if (mpResults == nullptr || mpResults->IsEmpty()) return;
  auto DataRow = [](const iEdObjectData* apData) {
    return cReportRow{cSystem::Utf8ToWide(apData->GetString(cEdScnObjRoot::eStrProp_Section)), apData->GetName(),
                      apData->GetType() ? apData->GetType()->GetName() : tWString()};
  };
  // The report is made before anything is changed: the objects to remove are destroyed below, and
  // the lists of data are emptied.
  for (iEdObject* pObject : mpResults->msetRemove) {
    auto* pScn = dynamic_cast<iEdScnObject*>(pObject);
    mvDeletedRows.push_back({pScn ? cSystem::Utf8ToWide(pScn->GetSection()) : tWString(), pObject->GetName(),
                             pObject->GetType() ? pObject->GetType()->GetName() : tWString()});
  }
  for (const auto& pData : mpResults->mvAdded) mvNewRows.push_back(DataRow(pData.get()));
  for (const auto& pData : mpResults->mvChanged) mvUpdatedRows.push_back(DataRow(pData.get()));

  ++mlAppliedMerges;
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  pMain->DoModify(nullptr);
  // A changed object is replaced, not edited: the live object with its ID joins the removals and
  // is made again from the merged data. This comes after the deleted rows were written, so a
  // changed object is reported as updated only. An ID with no live object is simply created.
  for (const auto& pData : mpResults->mvChanged)
    if (iEdObject* pLive = pMain->GetObjectByID(pData->GetID())) mpResults->msetRemove.insert(pLive);
  for (iEdObject* pObject : mpResults->msetRemove) pMain->DestroyObject(pObject, true, false);
  // The pointers in the set are dangling from here on.
  mpResults->msetRemove.clear();
  for (auto* pList : {&mpResults->mvAdded, &mpResults->mvChanged}) {
    for (auto& pData : *pList) {
      iEdObject* pObject = pData->CreateObject(pMain);
      if (pObject == nullptr) continue;
      // Once an object was made from the data, the list gives it up without deleting it. Data that
      // made no object stays in the list and is freed by the clear below.
      pData.release();
      pObject->FinishCreation(true);
      pObject->SetModified(true);
    }
    pList->clear();
  }
  // The tracks take up what the merge made: kept elements follow the objects they belong to.
  if (cVykeMapFileFormatSplit* pFormat = SplitFormat(mpMap))
    for (const auto& pTrack : pFormat->GetTracks()) pTrack->OnMergeApplied();
  pMain->UpdateModifiedObjects();
}

void cVykeMapSync::OnUpdateFinished(void* apObject, iEdSVNCommand*, int alState) {
  cChangeNotice notice(apObject);
  auto* pThis = static_cast<cVykeMapSync*>(apObject);
  pThis->mbCloseEnabled = true;
  if (alState != eEdConsoleCommandState_Done) return pThis->Stop("Status check after the update failed");
  pThis->msStatus = "Update and merge successful.";
  if (!pThis->mvKeptLocal.empty()) {
    pThis->msStatus += " Changed here and in the repository, your version kept beside it:";
    for (const auto& [sFile, sAside] : pThis->mvKeptLocal) {
      pThis->msStatus += " " + cSystem::WideToUtf8(cString::GetFileNameW(sFile)) + " as " +
                         cSystem::WideToUtf8(cString::GetFileNameW(sAside));
    }
    Log("%s\n", pThis->msStatus.c_str());
  }
  pThis->mbShowDetailsShown = true;
  pThis->ShowCommitState();
  // Just one of the two frames is left showing: the commit frame if there is something to commit
  // in commit mode, otherwise the update frame.
  pThis->mbUpdateFrameShown = !pThis->mbCommitFrameShown;
}

void cVykeMapSync::Commit(const tWString& asMessage) {
  // The frame flag is also the permission to commit. It is cleared below before the command is
  // queued, so a second call while the first is running does nothing.
  if (!mbCommitFrameShown) return;
  tWString sMessage = asMessage.empty() ? cSystem::Utf8ToWide(kDefaultCommitMessage) : asMessage;
  mbCommitFrameShown = false;
  mbCloseEnabled = false;
  msStatus = "Committing files...";
  mpWorkingCopy->Commit(sMessage, {this, &cVykeMapSync::OnCommitDone});
}

void cVykeMapSync::OnCommitDone(void* apObject, iEdSVNCommand* apCommand, int alState) {
  cChangeNotice notice(apObject);
  auto* pThis = static_cast<cVykeMapSync*>(apObject);
  pThis->mbCloseEnabled = true;
  // A command can finish and still report an error, so Done alone is not success. The null test
  // stands before the use of the command.
  bool bFailed = alState != eEdConsoleCommandState_Done || apCommand == nullptr || apCommand->GetErrorCode() != 0;
  pThis->msStatus = bFailed ? "Something wrong happened during commit" : "Commit completed successfully";
}

}  // namespace vyke
