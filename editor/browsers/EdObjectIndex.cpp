/*
 * Builds a tree of folders and their object entries under one root path and keeps it in a cache
 * file between runs. Refresh loads the tree from the cache and checks it against the disk, or
 * scans the disk when there is no usable cache. Differences found on the way mark the shared index
 * dirty, which makes Refresh save the tree and queue a task, if a factory supplies one, to
 * complete the entries; otherwise the continuation is called. A new entry starts with time stamp
 * 0, and Complete gives it the real one once its file was read. Each folder owns its entries and
 * sub-folders, and the index owns the root.
 */
#include "editor/browsers/EdObjectIndex.h"

#include <algorithm>
#include <memory>

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/framework/EdFunction.h"
#include "editor/framework/EdTaskHandler.h"
#include "editor/framework/Editor.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {
tString Narrow(const tWString& asText) { return cString::To8Char(asText); }
tString Utf8(const tWString& asText) { return cSystem::WideToUtf8(asText); }

// An indexed folder becomes a resource directory of its own, so that the resource managers find
// the files the user picks from it by name.
void AddToResources(iEdObjectIndex* apIndex, const tWString& asFolder) {
  iEditor* pEditor = apIndex->GetEditor();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  if (pEngine && pEngine->GetResources()) pEngine->GetResources()->AddResourceDir(asFolder, false, "*.*");
}
}  // namespace

// ---- iEdObjectIndex ----

iEdObjectIndex::iEdObjectIndex(iEditor* apEditor, const tWString& asRootPath, const tWString& asCacheExt,
                               const tString& asName, const tString& asEntryElementName,
                               const tString& asExtensions, int alSubDirLevels)
    : mpEditor(apEditor),
      msName(asName),
      msEntryElementName(asEntryElementName),
      msRootPath(asRootPath),
      msCacheExt(asCacheExt),
      mlSubDirLevels(alSubDirLevels) {
  tStringVec vExtensions;
  const tString sSeparators = ", ";
  cString::GetStringVec(asExtensions, vExtensions, &sSeparators);
  for (const tString& sExt : vExtensions) {
    if (sExt.empty()) continue;
    mvFileMasks.push_back(cString::SetFileExtW(u"*", cString::To16Char(sExt)));
  }
  // Root "data/objects/" loses its last slash, which GetFullPath adds back, and gives the folder
  // name "objects". The cache name is built from that last part alone, so msCacheExt has to tell
  // apart indexes over folders of the same name.
  if (!msRootPath.empty() && msRootPath.back() == u'/') msRootPath.pop_back();
  const size_t lSlash = msRootPath.rfind(u'/');
  msFolderName = lSlash == tWString::npos ? msRootPath : msRootPath.substr(lSlash + 1);
  const tWString sTemp = mpEditor ? mpEditor->GetTempDir() : tWString();
  msCachePath = sTemp + msFolderName + u"." + msCacheExt;
}

iEdObjectIndex::~iEdObjectIndex() {
  // A completion task still queued would work on the entries deleted here.
  CancelCompletionTask();
  delete mpRootDir;
  delete mpTaskNotifier;
  delete mpContinuation;
}

void iEdObjectIndex::SetTaskNotifier(iEdTaskNotifier* apNotifier) {
  // Takes ownership. Setting the same object again must do nothing, or it would be deleted and
  // then kept as a dangling pointer.
  if (apNotifier == mpTaskNotifier) return;
  delete mpTaskNotifier;
  mpTaskNotifier = apNotifier;
}

void iEdObjectIndex::SetContinuation(iEdFunction* apFunction) {
  if (apFunction == mpContinuation) return;
  delete mpContinuation;
  mpContinuation = apFunction;
}

int64_t iEdObjectIndex::GetFileTime(const tWString& asPath) {
  return cEdVirtualFile::GetTimeStamp(cSystem::FileModifiedDate(asPath));
}

void iEdObjectIndex::SaveCache(iXmlDocument* apDoc) {
  // Refresh passes in the document it loaded, so the old tree is cleared before the new one is
  // written.
  apDoc->DestroyChildren();
  apDoc->SetValue(msName);
  apDoc->SetAttributeString("Version", gsObjectIndexVersion);
  if (mpRootDir) {
    cXmlElement* pRoot = apDoc->CreateChildElement("RootDir");
    mpRootDir->SaveToElement(pRoot, mlSubDirLevels != 0);
  }
  apDoc->SaveToFile(msCachePath);
}

void iEdObjectIndex::Save() {
  cXmlDocumentTiny doc;
  SaveCache(&doc);
}

void iEdObjectIndex::Rebuild() {
  // The cache is still used here: Refresh fills the new, empty root from it when the version fits.
  // Refresh fills a root but does not make one, so one has to exist before it is called.
  delete mpRootDir;
  mpRootDir = CreateDir(nullptr);
  Refresh();
}

void iEdObjectIndex::CancelCompletionTask() {
  iEdTask* pTask = mpCompletionTask;
  mpCompletionTask = nullptr;
  if (pTask == nullptr || mpEditor == nullptr || mpEditor->GetTaskHandler() == nullptr) return;
  // A cancelled task tells nobody: its observer may be going away with the index's owner.
  pTask->SetNotifier(nullptr, false);
  mpEditor->GetTaskHandler()->CancelTask(pTask);
}

bool iEdObjectIndex::Refresh() {
  const uint32_t lStart = cSystem::GetApplicationTime();
  // The refresh rebuilds the entries an earlier completion task still points at.
  CancelCompletionTask();
  cXmlDocumentTiny doc;
  bool bCacheUsed = false;
  if (doc.CreateFromFile(msCachePath) && doc.GetAttributeString("Version") == gsObjectIndexVersion) {
    cXmlElement* pRootElement = doc.GetFirstElement("RootDir");
    // A cache without its folder holds nothing: it is as good as none, and the disk decides.
    if (pRootElement) {
      bCacheUsed = true;
      if (mpRootDir) mpRootDir->LoadFromElement(pRootElement, mlSubDirLevels);
    }
  }
  if (!bCacheUsed) {
    mbDirty = true;
    if (mpRootDir) mpRootDir->ScanDisk(nullptr, u"", mlSubDirLevels);
  }

  if (mbDirty) {
    mbDirty = false;
    // Saved before the entries are completed, so new ones go out with stamp 0 and without their
    // specific data. Unless a later save replaces them, the next load compares 0 with the file's
    // time, finds them changed and has completion asked for again.
    SaveCache(&doc);
    iEdTask* pTask = mpCompletionTaskFactory ? mpCompletionTaskFactory(this) : nullptr;
    if (pTask) {
      if (mpTaskNotifier) pTask->SetNotifier(mpTaskNotifier, false);
      cEdTaskHandler* pHandler = mpEditor ? mpEditor->GetTaskHandler() : nullptr;
      if (pHandler) {
        mpCompletionTask = pTask;
        pHandler->AddTask(pTask);
      } else {
        delete pTask;
      }
    }
  } else if (mpContinuation) {
    // Runs only when nothing had changed; otherwise this function leaves the follow-up to the task
    // and its notifier.
    mpContinuation->Call();
  }
  Log("Refreshing index %s took %d\n", msName.c_str(), static_cast<int>(cSystem::GetApplicationTime() - lStart));
  return true;
}

void iEdObjectIndex::ListFiles(tWStringList& alstFiles, const tWString& asFolder) const {
  tWStringList lstFound;
  for (const tWString& sMask : mvFileMasks) cSystem::FindFilesInDir(lstFound, asFolder, sMask, false);
  // Sorted across the masks, so the order does not depend on the disk: chair.dae comes before
  // chair.msh and is the one that gets the entry name chair in ScanDisk.
  lstFound.sort();
  alstFiles.splice(alstFiles.end(), lstFound);
}

// ---- iEdObjectIndexDir ----

iEdObjectIndexDir::~iEdObjectIndexDir() { Clear(); }

void iEdObjectIndexDir::Clear() {
  for (auto& [sName, pEntry] : mmapEntries) delete pEntry;
  mmapEntries.clear();
  for (auto& [sName, pDir] : mmapSubDirs) delete pDir;
  mmapSubDirs.clear();
}

const tWString& iEdObjectIndexDir::GetRelPath() {
  // Built on first use and kept: parent "furniture" and name "chairs" give "furniture/chairs", and
  // an empty parent path adds no slash. Whoever changes the name or the parent must clear both
  // cached paths, as ScanDisk and LoadFromElement do.
  if (msRelPath.empty()) {
    const tWString sParent = mpParent ? mpParent->GetRelPath() : tWString();
    msRelPath = sParent.empty() ? msName : sParent + u"/" + msName;
  }
  return msRelPath;
}

const tWString& iEdObjectIndexDir::GetFullPath() {
  // For a folder with an empty relative path the result ends in a slash, which is why callers
  // strip it before asking for the file time.
  if (msFullPath.empty()) msFullPath = mpIndex->GetRootPath() + u"/" + GetRelPath();
  return msFullPath;
}

bool iEdObjectIndexDir::HasDateChanged() {
  return iEdObjectIndex::GetFileTime(cString::RemoveSlashAtEndW(GetFullPath())) != mlDateModified;
}

// False for a folder that yields no entries and no sub-folders, so that the calling folder drops
// it.
bool iEdObjectIndexDir::ScanDisk(iEdObjectIndexDir* apParent, const tWString& asName, int alLevels) {
  if (asName == u".") return false;
  mpParent = apParent;
  Clear();
  msName = asName;
  msRelPath.clear();
  msFullPath.clear();
  const tWString sPath = cString::RemoveSlashAtEndW(GetFullPath());
  mlDateModified = iEdObjectIndex::GetFileTime(sPath);
  AddToResources(mpIndex, sPath);

  tWStringList lstFiles;
  mpIndex->ListFiles(lstFiles, sPath);
  for (const tWString& sFile : lstFiles) {
    std::unique_ptr<iEdObjectIndexEntry> pEntry(CreateEntry());
    if (!pEntry->SetFile(sFile)) continue;
    // A name taken already keeps its first entry.
    if (mmapEntries.emplace(pEntry->GetEntryName(), pEntry.get()).second) pEntry.release();
  }

  if (alLevels != 0) {
    tWStringList lstFolders;
    cSystem::FindFoldersInDir(lstFolders, sPath, false, false);
    for (const tWString& sFolder : lstFolders) {
      std::unique_ptr<iEdObjectIndexDir> pDir(mpIndex->CreateDir(this));
      if (!pDir->ScanDisk(this, sFolder, 1)) continue;
      if (mmapSubDirs.emplace(sFolder, pDir.get()).second) pDir.release();
    }
  }
  return !mmapEntries.empty() || !mmapSubDirs.empty();
}

bool iEdObjectIndexDir::LoadFromElement(cXmlElement* apElement, int alLevels) {
  Clear();
  msName = cString::To16Char(apElement->GetAttributeString("RelPath"));
  msRelPath.clear();
  msFullPath.clear();
  mlDateModified = static_cast<int64_t>(apElement->GetAttributeUInt64("DateModified"));
  bool bChanged = false;
  const tWString sPath = cString::RemoveSlashAtEndW(GetFullPath());
  const int64_t lTime = iEdObjectIndex::GetFileTime(sPath);
  if (lTime != mlDateModified) {
    mlDateModified = lTime;
    bChanged = true;
  }

  AddToResources(mpIndex, sPath);
  // Starts with the matching files on disk; each cached entry strikes off its own, and what is
  // left is new. Disk a, b, c against cache a, b, d: d fails to load as its file is gone, and c is
  // left over and gets a fresh entry.
  tWStringList lstUnaccounted;
  mpIndex->ListFiles(lstUnaccounted, sPath);
  if (cXmlElement* pEntries = apElement->GetFirstElement("Entries")) {
    for (iXmlNode* pNode : pEntries->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (!pChild) continue;
      std::unique_ptr<iEdObjectIndexEntry> pEntry(CreateEntry());
      if (!pEntry->LoadFromElement(pChild)) continue;
      if (pEntry->IsFileChanged() || !pEntry->IsComplete()) bChanged = true;
      // File name and key are copied now, because release() empties pEntry before the list is
      // searched.
      const tWString sFile = cString::To16Char(cString::GetFileName(pEntry->GetFilename()));
      const tString sKey = pEntry->GetEntryName();
      auto it = mmapEntries.find(sKey);
      if (it == mmapEntries.end()) {
        mmapEntries.emplace(sKey, pEntry.release());
      } else if (pEntry->IsFileChanged()) {
        // Two cached entries with one name: the later wins only when its file changed; otherwise
        // the first stays and pEntry frees the later.
        delete it->second;
        it->second = pEntry.release();
      }
      auto itFile = std::find(lstUnaccounted.begin(), lstUnaccounted.end(), sFile);
      if (itFile != lstUnaccounted.end()) lstUnaccounted.erase(itFile);
    }
  }
  for (const tWString& sFile : lstUnaccounted) {
    std::unique_ptr<iEdObjectIndexEntry> pEntry(CreateEntry());
    if (!pEntry->SetFile(sFile)) continue;
    const tString sKey = pEntry->GetEntryName();
    auto it = mmapEntries.find(sKey);
    if (it != mmapEntries.end()) {
      // Unlike in ScanDisk, a new file takes over a name already present; the old entry is deleted
      // first, as the map owns it.
      delete it->second;
      it->second = pEntry.release();
    } else {
      mmapEntries.emplace(sKey, pEntry.release());
    }
    bChanged = true;
  }

  if (alLevels != 0) {
    tWStringList lstFolders;
    cSystem::FindFoldersInDir(lstFolders, sPath, false, false);
    if (cXmlElement* pSubDirs = apElement->GetFirstElement("SubDirs")) {
      for (iXmlNode* pNode : pSubDirs->GetChildren()) {
        cXmlElement* pChild = pNode->ToElement();
        if (!pChild) continue;
        std::unique_ptr<iEdObjectIndexDir> pDir(mpIndex->CreateDir(this));
        // The count drops by one for each level: with 2, a child gets 1 and its children 0, where
        // the descent stops. A negative count does not meet 0 on the way down.
        pDir->LoadFromElement(pChild, alLevels - 1);
        auto itFolder = std::find(lstFolders.begin(), lstFolders.end(), pDir->GetName());
        if (itFolder == lstFolders.end()) {
          Warning("Error finding Directory %s in list for path %s\n", Utf8(pDir->GetName()).c_str(),
                  Utf8(GetFullPath()).c_str());
          bChanged = true;
          continue;
        }
        // Struck off before the test for emptiness, or an emptied folder would be scanned again
        // below.
        lstFolders.erase(itFolder);
        if (pDir->GetEntries().empty() && pDir->GetSubDirs().empty()) continue;
        const tWString sName = pDir->GetName();
        if (mmapSubDirs.emplace(sName, pDir.get()).second) pDir.release();
      }
    }
    for (const tWString& sFolder : lstFolders) {
      std::unique_ptr<iEdObjectIndexDir> pDir(mpIndex->CreateDir(this));
      // A folder without anything to index does not mark a change, or its mere presence would make
      // every refresh rewrite the cache.
      if (!pDir->ScanDisk(this, sFolder, 1)) continue;
      if (mmapSubDirs.emplace(sFolder, pDir.get()).second) {
        pDir.release();
        bChanged = true;
      }
    }
  }
  if (bChanged) mpIndex->SetDirty();
  return true;
}

void iEdObjectIndexDir::SaveToElement(cXmlElement* apElement, bool abRecursive) {
  apElement->SetAttributeString("RelPath", Narrow(msName));
  apElement->SetAttributeUInt64("DateModified", static_cast<uint64_t>(mlDateModified));
  if (!mmapEntries.empty()) {
    cXmlElement* pEntries = apElement->CreateChildElement("Entries");
    for (auto& [sName, pEntry] : mmapEntries) pEntry->SaveToElement(pEntries->CreateChildElement());
  }
  if (abRecursive && !mmapSubDirs.empty()) {
    cXmlElement* pSubDirs = apElement->CreateChildElement("SubDirs");
    for (auto& [sName, pDir] : mmapSubDirs) pDir->SaveToElement(pSubDirs->CreateChildElement("Dir"), true);
  }
}

// ---- iEdObjectIndexEntry ----

tWString iEdObjectIndexEntry::GetFullPath() const {
  return cString::AddSlashAtEndW(mpDir->GetFullPath()) + cString::To16Char(msFilename);
}

bool iEdObjectIndexEntry::HasFileChanged() const { return iEdObjectIndex::GetFileTime(GetFullPath()) != mlDateModified; }

bool iEdObjectIndexEntry::SetFile(const tWString& asFile) {
  msFilename = Narrow(asFile);
  if (!cSystem::FileExists(GetFullPath())) return false;
  // 0 marks the file as not read yet; Complete stores the real time.
  mlDateModified = 0;
  MakeEntryName(msEntryName);
  return true;
}

void iEdObjectIndexEntry::MakeEntryName(tString& asName) {
  // "chair.old.msh" gives "chair.old": only the part from the last dot is cut, and a name without
  // a dot is used whole.
  const size_t lDot = msFilename.rfind('.');
  tString sName = lDot == tString::npos ? msFilename : msFilename.substr(0, lDot);
  const size_t lSlash = sName.find_last_of("/\\");
  asName = lSlash == tString::npos ? sName : sName.substr(lSlash + 1);
}

bool iEdObjectIndexEntry::LoadFromElement(cXmlElement* apElement) {
  msFilename = apElement->GetAttributeString("Filename");
  msEntryName = apElement->GetAttributeString("EntryName");
  mlDateModified = static_cast<int64_t>(apElement->GetAttributeUInt64("DateModified"));
  if (!cSystem::FileExists(GetFullPath())) return false;
  mbFileChanged = HasFileChanged();
  // SetFile resets the stamp and makes the name anew but leaves mbFileChanged true, which later
  // has Complete ask for a new thumbnail even where one exists.
  if (mbFileChanged) return SetFile(cString::To16Char(msFilename));
  msThumbnailPath = GetThumbnailPath();
  mbThumbnailNeeded = !cSystem::FileExists(msThumbnailPath);
  return true;
}

void iEdObjectIndexEntry::SaveToElement(cXmlElement* apElement) {
  apElement->SetValue(mpDir->GetIndex()->GetEntryElementName());
  apElement->SetAttributeString("Filename", msFilename);
  apElement->SetAttributeString("EntryName", msEntryName);
  apElement->SetAttributeUInt64("DateModified", static_cast<uint64_t>(mlDateModified));
  if (mlDateModified != 0) SaveSpecificToElement(apElement);
}

bool iEdObjectIndexEntry::Complete() {
  // The stamp is stored only after a successful read. After a failure a 0 stays 0, so the next
  // load sees the file as changed and it can be tried again.
  if (!ReadFileData()) {
    Error("Broken entry: %s\n", Utf8(GetFullPath()).c_str());
    return false;
  }
  msThumbnailPath = GetThumbnailPath();
  // mbFileChanged has to be used before the next line clears it.
  mbThumbnailNeeded = mbFileChanged || !cSystem::FileExists(msThumbnailPath);
  mbFileChanged = false;
  mlDateModified = iEdObjectIndex::GetFileTime(GetFullPath());
  return true;
}

}  // namespace vyke
