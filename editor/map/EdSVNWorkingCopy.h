#pragma once

// cEdSVNWorkingCopy: one working-copy folder holding a map. It turns the client's status into
// the lists that drive a sync: files to add, to commit, to fetch and to merge.

#include "editor/map/EdSVNHandler.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdSVNCmdStatus;

class cEdSVNWorkingCopy {
 public:
  explicit cEdSVNWorkingCopy(cEdSVNHandler* apHandler) : mpHandler(apHandler) {}

  cEdSVNWorkingCopy(const cEdSVNWorkingCopy&) = delete;
  cEdSVNWorkingCopy& operator=(const cEdSVNWorkingCopy&) = delete;

  // Finds the folder's repository, scheduling the folder for addition when it is not under
  // version control yet; false when there is no repository.
  bool SetUp(const tWString& asFolder);

  void AddTrackedFile(const tWString& asName);
  void AddNewFile(const tWString& asName);
  bool NeedsUpdate() const { return !mvFetch.empty() || !mvMerge.empty(); }
  bool HasFilesToCommit() const { return !mvCommit.empty(); }
  int GetCommitFileNum() const { return static_cast<int>(mvCommit.size()); }
  tWString GetCommitFile(int alIdx) const;

  // Each queues its commands and tells the listener after the working copy's own; nothing is
  // queued, and the listener never called, when there is nothing to do.
  void CheckStatus(const cEdSVNListener& aListener);
  void UpdateNewFiles(const cEdSVNListener& aListener);
  void ExportForMerge(const cEdSVNListener& aListener);
  void Commit(const tWString& asMessage, const cEdSVNListener& aListener);

  // Applies a finished status to the lists (the status command's own listener).
  void EvaluateStatus(const cEdSVNCmdStatus* apStatus, int alState);

  cEdSVNHandler* GetHandler() const { return mpHandler; }
  cEdSVNRepository* GetRepository() const { return mpRepository; }
  // Ends with the separator.
  const tWString& GetFolder() const { return msFolder; }
  const tWStringVec& GetTrackedFiles() const { return mvTracked; }
  const tWStringVec& GetAddList() const { return mvAdd; }
  const tWStringVec& GetFetchList() const { return mvFetch; }
  const tWStringVec& GetMergeList() const { return mvMerge; }
  const tWStringVec& GetCommitList() const { return mvCommit; }
  int GetStatusRevision() const { return mlStatusRevision; }

 private:
  static void OnStatusDone(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnUpdateDone(void* apObject, iEdSVNCommand* apCommand, int alState);
  static void OnExportsDone(void* apObject, iEdSVNCommand* apCommand, int alState);

  cEdSVNHandler* mpHandler;
  cEdSVNRepository* mpRepository = nullptr;
  tWString msFolder;
  tWStringVec mvTracked;
  tWStringVec mvAdd;
  tWStringVec mvFetch;
  tWStringVec mvMerge;
  tWStringVec mvCommit;
  int mlStatusRevision = -1;
};

}  // namespace vyke
