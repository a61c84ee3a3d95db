/*
 * Indexes files under their lower-cased names and picks among files of the same name by the
 * folders in the request. AddDirectory walks a folder tree through ScanFolder, and both it and
 * AddFile end in IndexFile, which skips files already present and lets overrides displace older
 * entries. GetFilePath and GetFilePaths read the same lists, whose order settles ties. IndexFile
 * and FindBestMatch take no lock themselves and rely on their callers. A change of the index
 * raises mlChangeCount, so the holder of an earlier answer can tell when to ask again.
 */
#include "engine/resources/FileSearcher.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

const tWString kPathSeparators = u"/\\";

tWString ForwardSlashes(const tWString& asPath) {
  tWString sPath = asPath;
  std::replace(sPath.begin(), sPath.end(), u'\\', u'/');
  return sPath;
}

// An override compares this many trailing characters of the old folder: "data/textures" gives 14
// with its closing slash. An empty folder counts as 1, so only the closing '/' is compared.
// Lengths above 65535 are capped to fit mlBaseLength.
uint16_t BaseLength(const tWString& asNormalisedFolder) {
  size_t lLength = cString::AddSlashAtEndW(asNormalisedFolder).size();
  if (asNormalisedFolder.empty()) lLength = 1;
  return static_cast<uint16_t>(std::min<size_t>(lLength, std::numeric_limits<uint16_t>::max()));
}

// Matching components counted while walking avWalked from its end and stepping back in
// avMatched only on a match.
template <class tWalked, class tMatched>
int CountMatches(const tWalked& avWalked, const tMatched& avMatched) {
  int lCount = 0;
  int lMatched = static_cast<int>(avMatched.size()) - 1;
  for (int i = static_cast<int>(avWalked.size()) - 1; i >= 0 && lMatched >= 0; --i) {
    if (avWalked[i] == avMatched[lMatched]) {
      ++lCount;
      --lMatched;
    }
  }
  return lCount;
}

// The pieces of a path between '/' and '\', empty ones left out, as views into it.
std::vector<std::u16string_view> SplitFolders(const tWString& asPath) {
  std::vector<std::u16string_view> vPieces;
  size_t lStart = 0;
  while (lStart < asPath.size()) {
    size_t lEnd = asPath.find_first_of(kPathSeparators, lStart);
    if (lEnd == tWString::npos) lEnd = asPath.size();
    if (lEnd > lStart) vPieces.emplace_back(asPath.data() + lStart, lEnd - lStart);
    lStart = lEnd + 1;
  }
  return vPieces;
}

// The shortest names ("a") and bare extensions (".dds") are never looked up.
bool IsSearchableName(const tString& asName) {
  // "ab" passes with 0 < 1 and "a" fails with 0 < 0. The casts to int matter for an empty name:
  // its size less one would wrap around if unsigned, while here 0 < -1 fails.
  int lExtLength = static_cast<int>(cString::GetFileExt(asName).size());
  return lExtLength < static_cast<int>(asName.size()) - 1;
}

}  // namespace

cFileSearcher::cFileSearcher() : mpMutex(cSystem::CreateMutex()) {}

cFileSearcher::~cFileSearcher() { ClearAll(); }

void cFileSearcher::AddDirectory(const tWString& asPath, const tString& asMask, bool abAddSubDirs, bool abLock,
                                 bool abAlreadyRegistered, bool abOverride) {
  // Without abLock the caller must keep other threads off the index while the top folder is
  // scanned.
  cMutexLock lock(abLock ? mpMutex.get() : nullptr);
  ScanFolder(asPath, asMask, abAddSubDirs, true, abAlreadyRegistered, abOverride);
}

void cFileSearcher::ScanFolder(const tWString& asPath, const tString& asMask, bool abAddSubDirs, bool abTopLevel,
                               bool abAlreadyRegistered, bool abOverride) {
  // The top level runs under the caller's choice of lock; sub-folders always lock.
  cMutexLock lock(abTopLevel ? nullptr : mpMutex.get());
  tWString sFolder = ForwardSlashes(asPath);

  if (abTopLevel && !abAlreadyRegistered) {
    // Ids only grow between clears, which keeps the map in scanning order. The path is stored as
    // given, and RemoveDirectory finds the record by that exact spelling.
    mmapFolders[mlNextFolderId++] = cResourceDirectory(asPath, abAddSubDirs, asMask, abOverride);
  }

  // The listing comes sorted by name, so which of two same-named files is found first does
  // not depend on the order the file system keeps.
  tWStringList lstFiles;
  cSystem::FindFilesInDir(lstFiles, sFolder, cString::To16Char(asMask), false);
  for (const tWString& sFile : lstFiles) IndexFile(sFolder, sFile, abOverride);

  if (!abAddSubDirs) return;
  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sFolder, false, false);
  // An empty folder is the working folder: its sub-folders must not turn into root folders.
  tWString sPrefix = cString::AddSlashAtEndW(sFolder);
  for (const tWString& sSubFolder : lstFolders) {
    // With abTopLevel false a sub-folder gets no record of its own. Its files take their base
    // length from the sub-folder's path, not from the top folder's.
    ScanFolder(sPrefix + sSubFolder, asMask, true, false, abAlreadyRegistered, abOverride);
  }
}

tWStringVec cFileSearcher::GetDirectoryPaths() {
  cMutexLock lock(mpMutex.get());
  tWStringVec vPaths;
  for (const auto& [lId, dir] : mmapFolders) vPaths.push_back(dir.msPath);
  return vPaths;
}

tWString cFileSearcher::GetFolderOfPath(const tWString& asPath) {
  size_t lSlash = asPath.find_last_of(kPathSeparators);
  return ForwardSlashes(lSlash == tWString::npos ? tWString() : asPath.substr(0, lSlash + 1));
}

void cFileSearcher::AddFile(const tWString& asPath, bool abLock, bool abOverride) {
  cMutexLock lock(abLock ? mpMutex.get() : nullptr);
  tWString sFolder = GetFolderOfPath(asPath);
  IndexFile(sFolder, cString::GetFileNameW(asPath), abOverride);
}

void cFileSearcher::IndexFile(const tWString& asFolder, const tWString& asFileName, bool abOverride) {
  cFileSearcherEntry entry;
  entry.mlBaseLength = BaseLength(asFolder);
  entry.msFullPath = ForwardSlashes(cSystem::GetFullFilePath(cString::AddSlashAtEndW(asFolder) + asFileName));
  cString::GetStringVecW(entry.msFullPath, entry.mvComponents, &kPathSeparators);
  const tString sKey = cString::ToLowerCase(cString::To8Char(asFileName));

  const tWString sNewFolder = GetFolderOfPath(entry.msFullPath);
  bool bPresent = false;
  size_t lCount = 0;
  std::vector<cFileSearcherEntry>& vEntries = m_mapFiles[sKey];
  std::vector<bool> vReplaced(vEntries.size(), false);
  size_t lReplaced = 0;
  for (size_t i = 0; i < vEntries.size(); ++i) {
    ++lCount;
    const cFileSearcherEntry& old = vEntries[i];
    if (old.msFullPath == entry.msFullPath) {
      bPresent = true;
      // With an override the loop goes on, since entries after the file's own may still have to
      // give way.
      if (!abOverride) break;
      continue;
    }
    if (!abOverride) continue;
    // An override replaces files at the same location relative to their resource directory:
    // the last base-length characters of the old folder against as many of the new one.
    tWString sOldFolder = GetFolderOfPath(old.msFullPath);
    // For an old file in "c:/game/data/textures/" that was scanned as "data/textures", 14
    // characters are compared. A new file in "c:/mod/data/textures/" replaces it; one in
    // "c:/mod/textures/" does not, as its last 14 are "/mod/textures/".
    size_t lCompared = std::min<size_t>(old.mlBaseLength, sOldFolder.size());
    if (sNewFolder.size() < lCompared) continue;
    if (sOldFolder.compare(sOldFolder.size() - lCompared, lCompared, sNewFolder, sNewFolder.size() - lCompared,
                           lCompared) == 0) {
      vReplaced[i] = true;
      ++lReplaced;
    }
  }
  if (bPresent && !abOverride) return;

  if (lReplaced > 0) {
    size_t lKept = 0;
    for (size_t i = 0; i < vEntries.size(); ++i) {
      if (!vReplaced[i]) vEntries[lKept++] = std::move(vEntries[i]);
    }
    vEntries.resize(lKept);
    mlChangeCount.fetch_add(1, std::memory_order_acq_rel);
  }
  // Only the survivors count: with three entries and one replaced, the new file gets duplicate
  // index 2. The entries that stay keep the indexes they had.
  lCount -= lReplaced;
  if (bPresent) return;

  // Beyond 255 earlier entries the index stays at 255 instead of wrapping to 0.
  entry.mlDuplicateIndex = static_cast<uint8_t>(std::min<size_t>(lCount, std::numeric_limits<uint8_t>::max()));
  vEntries.push_back(std::move(entry));
  mlChangeCount.fetch_add(1, std::memory_order_acq_rel);
}

tWString cFileSearcher::GetFilePath(const tString& asName, int* apMatchScore) {
  if (!IsSearchableName(asName)) return tWString();
  cMutexLock lock(mpMutex.get());
  // FindBestMatch returns a reference into the index, so the copy for the caller has to be made
  // while the lock is held.
  return FindBestMatch(asName, apMatchScore);
}

const tWString& cFileSearcher::FindBestMatch(const tString& asName, int* apMatchScore) {
  const auto found = m_mapFiles.find(cString::ToLowerCase(cString::GetFileName(asName)));
  if (found == m_mapFiles.end() || found->second.empty()) {
    if (apMatchScore) *apMatchScore = 0;
    return msEmptyPath;
  }
  const std::vector<cFileSearcherEntry>& vEntries = found->second;
  // A lone file is returned whatever folders the request names; they matter only for the score or
  // for a choice.
  if (vEntries.size() == 1 && apMatchScore == nullptr) return vEntries.front().msFullPath;

  // A name without any extension counts as a folder path as a whole.
  const tWString sRequestFolder = cString::To16Char(cString::GetFilePath(asName));
  if (sRequestFolder.empty()) return vEntries.front().msFullPath;

  const std::vector<std::u16string_view> vRequest = SplitFolders(sRequestFolder);
  size_t lBest = 0;
  int lBestScore = 0;
  for (size_t i = 0; i < vEntries.size(); ++i) {
    const tWStringVec& vEntry = vEntries[i].mvComponents;
    // Each direction skips pieces only in the path it walks, so the better count is taken. For
    // "textures/wood/a.dds" against the components data, textures, old, wood, a.dds, walking the
    // entry passes over a.dds and old and scores 2, while walking the request never gets past
    // a.dds and scores 0.
    int lScore = std::max(CountMatches(vEntry, vRequest), CountMatches(vRequest, vEntry));
    // The strict comparison leaves ties, and requests that match no folder, with the entry indexed
    // first.
    if (lScore > lBestScore) {
      lBestScore = lScore;
      lBest = i;
    }
  }
  if (apMatchScore) *apMatchScore = lBestScore;
  return vEntries[lBest].msFullPath;
}

tWStringList cFileSearcher::GetFilePaths(const tString& asName, bool abSortByDuplicateIndex) {
  tWStringList lstPaths;
  if (!IsSearchableName(asName)) return lstPaths;
  cMutexLock lock(mpMutex.get());

  std::vector<const cFileSearcherEntry*> vEntries;
  const auto found = m_mapFiles.find(cString::ToLowerCase(cString::GetFileName(asName)));
  if (found != m_mapFiles.end()) {
    for (const cFileSearcherEntry& entry : found->second) vEntries.push_back(&entry);
  }
  if (abSortByDuplicateIndex) {
    // Indexes can repeat: when the first of the entries 0, 1, 2 is replaced, the new file gets 2
    // as well. The stable sort keeps such entries in the order they were added.
    std::stable_sort(vEntries.begin(), vEntries.end(), [](const cFileSearcherEntry* a, const cFileSearcherEntry* b) {
      return a->mlDuplicateIndex < b->mlDuplicateIndex;
    });
  }
  for (const cFileSearcherEntry* pEntry : vEntries) lstPaths.push_back(pEntry->msFullPath);
  return lstPaths;
}

// The folder goes through the same steps as a file's path in IndexFile, with "x" as the file name
// that GetFolderOfPath cuts off again, so that both are spelled alike. The folders are compared
// for equality, not as prefixes, so files in sub-folders stay indexed.
void cFileSearcher::RemoveDirectory(const tWString& asPath) {
  cMutexLock lock(mpMutex.get());
  // The folder as the entries' full paths give theirs.
  const tWString sFolder =
      GetFolderOfPath(ForwardSlashes(cSystem::GetFullFilePath(cString::AddSlashAtEndW(ForwardSlashes(asPath)) + u"x")));
  for (auto it = m_mapFiles.begin(); it != m_mapFiles.end();) {
    std::vector<cFileSearcherEntry>& vEntries = it->second;
    vEntries.erase(std::remove_if(vEntries.begin(), vEntries.end(),
                                  [&](const cFileSearcherEntry& aEntry) {
                                    return GetFolderOfPath(aEntry.msFullPath) == sFolder;
                                  }),
                   vEntries.end());
    it = vEntries.empty() ? m_mapFiles.erase(it) : std::next(it);
  }
  for (auto it = mmapFolders.begin(); it != mmapFolders.end();) {
    it = it->second.msPath == asPath ? mmapFolders.erase(it) : std::next(it);
  }
  mlChangeCount.fetch_add(1, std::memory_order_acq_rel);
}

void cFileSearcher::ClearAll() {
  cMutexLock lock(mpMutex.get());
  m_mapFiles.clear();
  mmapFolders.clear();
  // The counter is raised, not reset along with the ids, so an answer from before the clear cannot
  // pass for a current one.
  mlChangeCount.fetch_add(1, std::memory_order_acq_rel);
  mlNextFolderId = 0;
}

}  // namespace vyke
