/*
 * Keeps lists of file names for one folder and turns them into version control commands run
 * through the handler. SetUp waits for its commands because it reads their results at once; the
 * other operations queue commands and return, and static callbacks change the lists when those
 * finish. A status fills the add, commit and merge lists from the tracked files, while the fetch
 * list is filled by name. ExportForMerge and Commit work from what the last accepted status left,
 * so a CheckStatus has to finish before they have anything to act on.
 */
#include "editor/map/EdSVNWorkingCopy.h"

#include <algorithm>
#include <memory>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNCommand.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
bool Contains(const tWStringVec& avList, const tWString& asName) {
  return std::find(avList.begin(), avList.end(), asName) != avList.end();
}
// Repeated statuses at one revision report the same files again, so the growing lists take each
// name once.
void AppendOnce(tWStringVec& avList, const tWString& asName) {
  if (!Contains(avList, asName)) avList.push_back(asName);
}
}  // namespace

bool cEdSVNWorkingCopy::SetUp(const tWString& asFolder) {
  msFolder = asFolder;
  // File names are appended directly to the folder, so "maps/a" becomes "maps/a/" and "x" is
  // looked up as "maps/a/x". An empty folder stays empty instead of turning into the root.
  if (!msFolder.empty() && msFolder.back() != u'/') msFolder += u'/';
  mpRepository = nullptr;

  auto pInfo = std::make_unique<cEdSVNCmdInfo>(this);
  mpHandler->RunCommand(pInfo.get(), true, {}, 10.0f);
  if (pInfo->GetErrorCode() == iEdSVNCommand::kNotVersioned) {
    // With the first result dropped, an add that does not finish leaves pInfo null, and the test
    // below then reports no repository.
    pInfo.reset();
    cEdSVNCmdAdd add(this, {});
    int lAddState = mpHandler->RunCommand(&add, true, {}, 10.0f);
    if (lAddState == eEdConsoleCommandState_Done) {
      // The folder has a repository to report only once it is scheduled, so the query runs a
      // second time.
      pInfo = std::make_unique<cEdSVNCmdInfo>(this);
      mpHandler->RunCommand(pInfo.get(), true, {}, 10.0f);
    }
  }
  if (pInfo && pInfo->GetErrorCode() == 0 && pInfo->GetExitCode() == 0 &&
      pInfo->GetState() == eEdConsoleCommandState_Done)
    mpRepository = mpHandler->GetOrCreateRepository(pInfo->GetRepositoryRoot(), pInfo->GetRepositoryUUID());
  return mpRepository != nullptr;
}

void cEdSVNWorkingCopy::AddTrackedFile(const tWString& asName) {
  // A name whose file is missing is ignored without notice; it has to be added again once the file
  // exists.
  if (Contains(mvTracked, asName) || !cSystem::FileExists(msFolder + asName)) return;
  mvTracked.push_back(asName);
}

void cEdSVNWorkingCopy::AddNewFile(const tWString& asName) {
  // A file to fetch need not exist here yet.
  if (asName.empty() || Contains(mvFetch, asName)) return;
  mvFetch.push_back(asName);
}

tWString cEdSVNWorkingCopy::GetCommitFile(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetCommitFileNum()) return tWString();
  return mvCommit[static_cast<size_t>(alIdx)];
}

void cEdSVNWorkingCopy::CheckStatus(const cEdSVNListener& aListener) {
  if (mvTracked.empty()) return;
  mpHandler->RunCommand(new cEdSVNCmdStatus(this), false, {{this, &cEdSVNWorkingCopy::OnStatusDone}, aListener},
                        10.0f, 0.0f);
}

void cEdSVNWorkingCopy::OnStatusDone(void* apObject, iEdSVNCommand* apCommand, int alState) {
  // apObject is the pointer registered with the listener. A command of another type casts to null,
  // which EvaluateStatus rejects.
  static_cast<cEdSVNWorkingCopy*>(apObject)->EvaluateStatus(dynamic_cast<cEdSVNCmdStatus*>(apCommand), alState);
}

void cEdSVNWorkingCopy::EvaluateStatus(const cEdSVNCmdStatus* apStatus, int alState) {
  // A failed status, or one that named no revision, leaves the lists as they were.
  if (apStatus == nullptr || alState != eEdConsoleCommandState_Done || apStatus->GetErrorCode() != 0) return;
  if (!apStatus->IsRootUnversioned() && apStatus->GetHeadRevision() < 0) return;

  // At the same revision the lists only grow: files changed, added or new since the last
  // status join them (a new file would otherwise wait for the next revision to be committed).
  if (apStatus->GetHeadRevision() == mlStatusRevision) {
    // Example: with {a} to commit at revision 12, a second status at 12 that reports b as modified
    // gives {a, b}. The merge and fetch lists are not touched here, and a stays even if it is no
    // longer reported.
    for (const tWString& sFile : mvTracked) {
      if (Contains(apStatus->GetUnversioned(), sFile)) {
        AppendOnce(mvAdd, sFile);
        AppendOnce(mvCommit, sFile);
      } else if (Contains(apStatus->GetModified(), sFile) || Contains(apStatus->GetAdded(), sFile)) {
        AppendOnce(mvCommit, sFile);
      }
    }
    return;
  }
  mvAdd.clear();
  mvCommit.clear();
  mvFetch.clear();
  mvMerge.clear();
  if (apStatus->IsRootUnversioned()) mvCommit.push_back(u".");
  for (const tWString& sFile : mvTracked) {
    if (Contains(apStatus->GetUnversioned(), sFile)) {
      // A file to add goes into both lists, so each name in mvAdd is also in mvCommit. Commit
      // relies on this when it tests only mvCommit for being empty.
      mvAdd.push_back(sFile);
      mvCommit.push_back(sFile);
    } else {
      // These two tests are independent: a file changed both here and in the repository lands in
      // the merge list and in the commit list.
      if (Contains(apStatus->GetOutOfDate(), sFile)) mvMerge.push_back(sFile);
      if (Contains(apStatus->GetAdded(), sFile) || Contains(apStatus->GetModified(), sFile))
        mvCommit.push_back(sFile);
    }
  }
  mlStatusRevision = apStatus->GetHeadRevision();
}

void cEdSVNWorkingCopy::UpdateNewFiles(const cEdSVNListener& aListener) {
  if (mvFetch.empty()) return;
  mpHandler->RunCommand(new cEdSVNCmdUpdate(this, mvFetch, -1), false,
                        {{this, &cEdSVNWorkingCopy::OnUpdateDone}, aListener}, 60.0f, 0.0f);
}

void cEdSVNWorkingCopy::OnUpdateDone(void* apObject, iEdSVNCommand*, int alState) {
  // After a failed update the names stay, so the next UpdateNewFiles asks for them again.
  if (alState == eEdConsoleCommandState_Done) static_cast<cEdSVNWorkingCopy*>(apObject)->mvFetch.clear();
}

void cEdSVNWorkingCopy::ExportForMerge(const cEdSVNListener& aListener) {
  if (mvMerge.empty()) return;
  for (const tWString& sFile : mvMerge) {
    // Two exports per file, written to two different target names. Two files to merge thus queue
    // four exports and one closing command.
    mpHandler->RunCommand(new cEdSVNCmdExport(this, sFile, 0), false, {}, 10.0f, 0.0f);
    mpHandler->RunCommand(new cEdSVNCmdExport(this, sFile, -1), false, {}, 10.0f, 0.0f);
  }
  // Queued last, so its listener stands for the end of the whole batch; the single exports have no
  // listener of their own.
  mpHandler->RunCommand(new cEdSVNCmdDummy(this), false, {{this, &cEdSVNWorkingCopy::OnExportsDone}, aListener},
                        10.0f, 0.0f);
}

void cEdSVNWorkingCopy::OnExportsDone(void* apObject, iEdSVNCommand*, int) {
  auto* pThis = static_cast<cEdSVNWorkingCopy*>(apObject);
  // Success is judged by the exported files on disk, not by the state passed in, which belongs to
  // the closing command only.
  bool bAll = true;
  for (const tWString& sFile : pThis->mvMerge) {
    if (!cSystem::FileExists(pThis->msFolder + cEdSVNCmdExport::GetTargetFile(sFile, 0)) ||
        !cSystem::FileExists(pThis->msFolder + cEdSVNCmdExport::GetTargetFile(sFile, -1)))
      bAll = false;
  }
  if (bAll) {
    pThis->mvMerge.clear();
    return;
  }
  // One missing export discards the whole set, including complete pairs. The merge list is kept,
  // so a later ExportForMerge starts over with no leftovers that could pass for new exports.
  for (const tWString& sFile : pThis->mvMerge) {
    cSystem::RemoveFile(pThis->msFolder + cEdSVNCmdExport::GetTargetFile(sFile, 0));
    cSystem::RemoveFile(pThis->msFolder + cEdSVNCmdExport::GetTargetFile(sFile, -1));
  }
}

void cEdSVNWorkingCopy::Commit(const tWString& asMessage, const cEdSVNListener& aListener) {
  if (mvCommit.empty()) return;
  // The add is queued ahead of the commit, because a commit accepts only files already under
  // version control.
  if (!mvAdd.empty()) mpHandler->RunCommand(new cEdSVNCmdAdd(this, mvAdd), false, {}, 10.0f, 1.0f);
  mpHandler->RunCommand(new cEdSVNCmdCommit(this, mvCommit, asMessage), false, {aListener}, 30.0f, 0.0f);
}

}  // namespace vyke
