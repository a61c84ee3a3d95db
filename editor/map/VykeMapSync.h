#pragma once

// cVykeMapSync: brings an open split map up to date with its repository and commits it. The
// sync window shows its state; the flow itself needs no window. Each step starts from the
// listener of the step before, so the flow is only as far as the handler's queued commands:
// a status check; when the repository has news, a backup, a save, the exports of base and
// head, the merge of every track, the update that fetches the tracks, the application of the
// merge to the world and its save, and a status check again; then, in commit mode, the
// commit. A step that fails stops the flow with a status saying so, and leaves the map's
// files as they were.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdSVNHandler;
class cEdSVNWorkingCopy;
class cVykeMap;
class cVykeMapMergeResults;
class iEdSVNCommand;

class cVykeMapSync {
 public:
  static constexpr const char* kDefaultCommitMessage = "Mapwright automated commit";

  // Backup copies go into the folder given, which is made when needed.
  cVykeMapSync(cVykeMap* apMap, cEdSVNWorkingCopy* apWorkingCopy, bool abBackup, bool abCommitMode,
               const tWString& asBackupFolder);
  ~cVykeMapSync();

  cVykeMapSync(const cVykeMapSync&) = delete;
  cVykeMapSync& operator=(const cVykeMapSync&) = delete;

  // Registers the map's track files with the working copy and checks the status.
  void Start();
  // Commits the commit list; an empty message becomes the default one.
  void Commit(const tWString& asMessage);

  const tString& GetStatus() const { return msStatus; }
  bool IsCloseEnabled() const { return mbCloseEnabled; }
  bool IsUpdateFrameShown() const { return mbUpdateFrameShown; }
  bool IsCommitFrameShown() const { return mbCommitFrameShown; }
  bool IsShowDetailsShown() const { return mbShowDetailsShown; }
  const tWStringVec& GetMergedTracks() const { return mvMergedTracks; }
  const tWStringVec& GetCommitFiles() const { return mvCommitFiles; }
  // Section, name and type name of what the last merge brought: new, updated and deleted.
  struct cReportRow {
    tWString msSection, msName, msType;
  };
  const std::vector<cReportRow>& GetNewRows() const { return mvNewRows; }
  const std::vector<cReportRow>& GetUpdatedRows() const { return mvUpdatedRows; }
  const std::vector<cReportRow>& GetDeletedRows() const { return mvDeletedRows; }
  // ".backup" and the creation time, shared by every backup copy of this sync.
  const tWString& GetBackupSuffix() const { return msBackupSuffix; }
  // Called after every step the commands' listeners took, for a window to show the new state.
  void SetChangeCallback(std::function<void()> aCallback) { mChangeCallback = std::move(aCallback); }
  void NotifyChanged() const {
    if (mChangeCallback) mChangeCallback();
  }
  // Counts the merges that changed the world, so a window knows when there is a new report.
  int GetAppliedMergeCount() const { return mlAppliedMerges; }
  cEdSVNWorkingCopy* GetWorkingCopy() const { return mpWorkingCopy; }
  // The working copy's handler, which outlives the sync.
  cEdSVNHandler* GetHandler() const { return mpHandler; }

 private:
  static void OnStatusKnown(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnExportsDone(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnRevisionsFetched(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnUpdateFinished(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnCommitDone(void* apObject, iEdSVNCommand* apCommand, int alState);

  void StartUpdate();
  void MergeTracks();
  void FetchRevisions();
  void ApplyMerge();
  void RestoreSetAside();
  void ShowCommitState();
  void Stop(const tString& asStatus);

  cVykeMap* mpMap;
  cEdSVNWorkingCopy* mpWorkingCopy;
  cEdSVNHandler* mpHandler;
  int mlAppliedMerges = 0;
  std::function<void()> mChangeCallback;
  bool mbBackup;
  bool mbCommitMode;
  tWString msBackupFolder;
  tWString msBackupSuffix;
  tString msStatus;
  bool mbCloseEnabled = true;
  bool mbUpdateFrameShown = false;
  bool mbCommitFrameShown = false;
  bool mbShowDetailsShown = false;
  tWStringVec mvMergedTracks;
  tWStringVec mvCommitFiles;
  std::vector<cReportRow> mvNewRows, mvUpdatedRows, mvDeletedRows;
  std::unique_ptr<cVykeMapMergeResults> mpResults;
  // The merge list of the status that started the update.
  tWStringVec mvToMerge;
  // Files moved aside before the update: the path and where it went.
  std::vector<std::pair<tWString, tWString>> mvSetAside;
  // The files changed locally when the update started (the commit list of its status).
  tWStringVec mvChangedHere;
  // Of those set aside, the user's versions of files no track holds that changed on both sides:
  // kept where they went.
  std::vector<std::pair<tWString, tWString>> mvKeptLocal;
};

}  // namespace vyke
