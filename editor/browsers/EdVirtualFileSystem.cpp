/*
 * Keeps a tree of folder and file records and updates it in place on each Refresh. Scan recurses
 * from the root folder: it lists the disk, matches the findings with the records it holds, creates
 * or deletes the difference and stamps the files. A record that survives keeps its attachment and
 * its last stamp, and UpdateTimeStamps compares the old stamp with the new one to choose the event
 * to send. Folders read the roots, extensions and creator from the file system, so it must outlive
 * them.
 */
#include "editor/browsers/EdVirtualFileSystem.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "engine/system/Date.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Root indices are stored in a uint8_t; 255 roots use the indices 0 to 254, which fit.
constexpr size_t glMaxRoots = 255;

// Letters outside A to Z are left alone, so accented letters that differ in case still count as
// different.
tWChar FoldAscii(tWChar c) { return (c >= u'A' && c <= u'Z') ? static_cast<tWChar>(c - u'A' + u'a') : c; }

// Names that differ only in ASCII letter case are one name for a scan.
struct cCaseInsensitiveLess {
  // For "Rock.dae" and "rock.DAE" neither is less than the other, so a set or map treats them as
  // one key.
  bool operator()(const tWString& a, const tWString& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](tWChar x, tWChar y) { return FoldAscii(x) < FoldAscii(y); });
  }
};

// The closing slash is required because GetFullPath joins root and relative path without adding
// one: "C:\Data" becomes "C:/Data/".
tWString NormalisedRoot(const tWString& asPath) {
  tWString sPath = asPath;
  std::replace(sPath.begin(), sPath.end(), u'\\', u'/');
  if (sPath.empty() || sPath.back() != u'/') sPath += u'/';
  return sPath;
}

}  // namespace

// ---- cEdVirtualFile ----

cEdVirtualFile::cEdVirtualFile(const tWString& asName, uint8_t alRootIndex, cEdVirtualDirectory* apDir)
    : msName(asName), mlRootIndex(alRootIndex), mpDir(apDir) {}

tWString cEdVirtualFile::GetRelativePath() const { return mpDir->GetRelativePath() + msName; }

tWString cEdVirtualFile::GetFullPath() const {
  const tWStringVec& vRoots = mpDir->GetFileSystem()->GetRootDirs();
  const tWString sRoot = mlRootIndex < vRoots.size() ? vRoots[mlRootIndex] : tWString();
  return sRoot + GetRelativePath();
}

// The year is rebased for std::tm, 2024 becoming 124. The month is passed on as it is, so it must
// count from 0 as tm_mon does.
int64_t cEdVirtualFile::GetTimeStamp(const cDate& aDate) {
  std::tm brokenDown{};
  brokenDown.tm_sec = aDate.seconds;
  brokenDown.tm_min = aDate.minutes;
  brokenDown.tm_hour = aDate.hours;
  brokenDown.tm_mday = aDate.month_day;
  brokenDown.tm_mon = aDate.month;
  brokenDown.tm_year = static_cast<int>(aDate.year) - 1900;
  // Always standard time: the stamps kept in the index caches were made this way.
  brokenDown.tm_isdst = 0;
  // The zero date of a missing file is no date.
  if (aDate.year == 0 && aDate.month_day == 0) return -1;
  return static_cast<int64_t>(std::mktime(&brokenDown));
}

bool cEdVirtualFile::UpdateTimeStamps() {
  // Kept before the stamp is overwritten, since both the result and the choice of event depend on
  // the old value.
  const int64_t lOldTime = mlModificationTime;
  const tWString sPath = GetFullPath();
  mlCreationTime = GetTimeStamp(cSystem::FileCreationDate(sPath));
  mlModificationTime = GetTimeStamp(cSystem::FileModifiedDate(sPath));
  const bool bChanged = mlModificationTime != lOldTime;
  if (mpAttachment && bChanged) {
    // The first stamp is tested first, so a new record whose file cannot be examined is still
    // announced as added. A change from -1 back to a real time counts as modified.
    if (lOldTime == 0)
      mpAttachment->OnFileAdded();
    else if (mlModificationTime == -1)
      mpAttachment->OnFileRemoved();
    else
      mpAttachment->OnFileModified();
  }
  return bChanged;
}

// ---- cEdVirtualDirectory ----

cEdVirtualDirectory::cEdVirtualDirectory(const tWString& asName, cEdVirtualFileSystem* apFileSystem,
                                         cEdVirtualDirectory* apParent)
    : msName(asName), mpFileSystem(apFileSystem), mpParent(apParent) {}

// Attachments are released without a removal event. The creator is fetched from the file system
// and must still exist here.
cEdVirtualDirectory::~cEdVirtualDirectory() {
  for (auto& [sName, pDir] : mmapSubDirs) delete pDir;
  iEdVirtualFileAttachmentCreator* pCreator = mpFileSystem->GetAttachmentCreator();
  for (auto& [sName, pFile] : mmapFiles) {
    if (pCreator) pCreator->ReleaseAttachment(pFile->mpAttachment);
    delete pFile;
  }
}

// Built by recursion up to the root folder: "" then "static/" then "static/rocks/".
tWString cEdVirtualDirectory::GetRelativePath() const {
  if (!mpParent) return tWString();
  return cString::AddSlashAtEndW(mpParent->GetRelativePath() + msName);
}

bool cEdVirtualDirectory::Scan() {
  bool bChanged = false;
  const tWString sRelPath = GetRelativePath();
  const tWStringVec& vRoots = mpFileSystem->GetRootDirs();

  std::vector<uint8_t> vCandidates;
  // A sub-folder can exist only under roots where its parent was found, so other roots are not
  // searched. This needs the parent's mvRootIndices to be filled before it scans its children.
  if (mpParent) {
    vCandidates = mpParent->mvRootIndices;
  } else {
    for (size_t i = 0; i < vRoots.size() && i < glMaxRoots; ++i) vCandidates.push_back(static_cast<uint8_t>(i));
  }

  mvRootIndices.clear();
  std::set<tWString, cCaseInsensitiveLess> setFoundDirs;
  std::map<tWString, uint8_t, cCaseInsensitiveLess> mapFoundFiles;
  for (uint8_t lRoot : vCandidates) {
    const tWString sDiskDir = cString::AddSlashAtEndW(vRoots[lRoot]) + sRelPath;
    tWStringList lstDirs;
    cSystem::FindFoldersInDir(lstDirs, sDiskDir, false, false);
    tWStringList lstFiles;
    for (const tWString& sExt : mpFileSystem->GetExtensions()) {
      cSystem::FindFilesInDir(lstFiles, sDiskDir, u"*." + sExt, false);
    }
    // A root is kept only if it has a sub-folder or a file with an accepted extension here.
    if (!lstDirs.empty() || !lstFiles.empty()) mvRootIndices.push_back(lRoot);
    for (const tWString& sDir : lstDirs) setFoundDirs.insert(sDir);
    // emplace leaves an existing key alone and the roots come in ascending order, so a file found
    // under roots 0 and 2 gets index 0.
    for (const tWString& sFile : lstFiles) mapFoundFiles.emplace(sFile, lRoot);
  }

  // Sub-folders first, so their events come before those of this folder's files.
  tSubDirMap mapOldDirs = mmapSubDirs;
  // Each folder found again is taken out of mapOldDirs; what remains there afterwards was not
  // found in this scan.
  for (const tWString& sName : setFoundDirs) {
    cEdVirtualDirectory* pDir = nullptr;
    auto it = mapOldDirs.find(sName);
    if (it != mapOldDirs.end()) {
      pDir = it->second;
      mapOldDirs.erase(it);
    } else {
      pDir = new cEdVirtualDirectory(sName, mpFileSystem, this);
      mmapSubDirs[sName] = pDir;
    }
    bChanged |= pDir->Scan();
  }
  if (!mapOldDirs.empty()) bChanged = true;
  for (auto& [sName, pDir] : mapOldDirs) {
    // Nothing is found on disk any more: this sends the removals of everything below.
    pDir->Scan();
    // The loop walks the copy, so erasing from the member map does not disturb it.
    mmapSubDirs.erase(sName);
    delete pDir;
  }

  iEdVirtualFileAttachmentCreator* pCreator = mpFileSystem->GetAttachmentCreator();
  tFileMap mapOldFiles = mmapFiles;
  for (const auto& [sName, lRoot] : mapFoundFiles) {
    cEdVirtualFile* pFile = nullptr;
    auto it = mapOldFiles.find(sName);
    if (it != mapOldFiles.end()) {
      pFile = it->second;
      // Updated before the stamps are read, because the full path is built from this index and the
      // file may now come from another root.
      pFile->mlRootIndex = lRoot;
      mapOldFiles.erase(it);
    } else {
      pFile = new cEdVirtualFile(sName, lRoot, this);
      // The attachment has to be in place before the first UpdateTimeStamps, or it would miss
      // OnFileAdded.
      pFile->mpAttachment = pCreator ? pCreator->CreateAttachment(pFile) : nullptr;
      mmapFiles[sName] = pFile;
    }
    bChanged |= pFile->UpdateTimeStamps();
  }
  if (!mapOldFiles.empty()) bChanged = true;
  for (auto& [sName, pFile] : mapOldFiles) {
    // For a file that is gone this sets the time to -1 and sends OnFileRemoved. It must come
    // before the attachment is released and the record deleted.
    pFile->UpdateTimeStamps();
    mmapFiles.erase(sName);
    if (pCreator) pCreator->ReleaseAttachment(pFile->mpAttachment);
    delete pFile;
  }
  return bChanged;
}

// ---- cEdVirtualFileSystem ----

cEdVirtualFileSystem::cEdVirtualFileSystem(const tWString& asName, const tWStringVec& avRootDirs,
                                           const tWString& asExtensions, iEdVirtualFileAttachmentCreator* apCreator)
    : msName(asName), mpAttachmentCreator(apCreator ? apCreator : new iEdVirtualFileAttachmentCreator()) {
  for (const tWString& sRoot : avRootDirs) mvRootDirs.push_back(NormalisedRoot(sRoot));
  if (mvRootDirs.size() > glMaxRoots) {
    Warning("Virtual filesystem %s has %zu roots, only the first %zu are used\n", cSystem::WideToUtf8(msName).c_str(),
            mvRootDirs.size(), glMaxRoots);
    mvRootDirs.resize(glMaxRoots);
  }
  const tWString sSeparator = u",";
  cString::GetStringVecW(asExtensions, mvExtensions, &sSeparator);
}

// The tree goes first, as its destructors hand the attachments back to the creator. Before any
// refresh the root is null, and deleting null does nothing.
cEdVirtualFileSystem::~cEdVirtualFileSystem() {
  delete mpRootDir;
  delete mpAttachmentCreator;
}

bool cEdVirtualFileSystem::Refresh() {
  const uint32_t lStart = cSystem::GetApplicationTime();
  // The root record is made on the first refresh; the constructor itself does not look at the
  // disk.
  if (!mpRootDir) mpRootDir = new cEdVirtualDirectory(tWString(), this, nullptr);
  const bool bChanged = mpRootDir->Scan();
  const uint32_t lElapsed = cSystem::GetApplicationTime() - lStart;
  Log("Virtual filesystem %s refreshed in %.3f seconds\n", cSystem::WideToUtf8(msName).c_str(),
      static_cast<double>(lElapsed) / 1000.0);
  return bChanged;
}

}  // namespace vyke
