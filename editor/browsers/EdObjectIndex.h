#pragma once

// iEdObjectIndex: the cached catalogue of the asset files of one folder. Per file it keeps the
// names and the modification time under which the file was last examined, plus data that is
// slow to obtain, in an XML cache file in the editor's temp folder, so that a second visit only
// re-examines what changed. A refresh reconciles the index with the disk; entries whose files
// changed are completed afterwards by a task of the editor's task queue. Main thread only.
//
// The folder nodes (iEdObjectIndexDir) own their entries (iEdObjectIndexEntry) and sub-folders;
// each kind of asset specialises the three classes.

#include <cstdint>
#include <map>

#include "engine/system/String.h"

namespace vyke {

class cXmlElement;
class iEdFunction;
class iEdObjectIndexDir;
class iEdObjectIndexEntry;
class iEdTask;
class iEdTaskNotifier;
class iEditor;
class iXmlDocument;

class iEdObjectIndex {
  friend class iEdObjectIndexDir;

 public:
  using tCompletionTaskFactory = iEdTask* (*)(iEdObjectIndex* apIndex);

  // asExtensions lists extensions separated by ',' and blanks ("dds, png, mat").
  iEdObjectIndex(iEditor* apEditor, const tWString& asRootPath, const tWString& asCacheExt, const tString& asName,
                 const tString& asEntryElementName, const tString& asExtensions, int alSubDirLevels);
  virtual ~iEdObjectIndex();
  iEdObjectIndex(const iEdObjectIndex&) = delete;
  iEdObjectIndex& operator=(const iEdObjectIndex&) = delete;

  // Writes the whole index into the document and saves it to the cache path.
  virtual void SaveCache(iXmlDocument* apDoc);
  // A new root node, then Refresh.
  virtual void Rebuild();
  // Reads the cache, reconciles it with the disk; when anything changed, writes the cache and
  // queues the completion task, otherwise runs the continuation.
  virtual bool Refresh();
  virtual bool IsValid() { return true; }
  virtual iEdObjectIndexDir* CreateDir(iEdObjectIndexDir* apParent) = 0;

  void Save();
  // The names of the folder's files matching the masks, sorted by UTF-16 code units, appended.
  void ListFiles(tWStringList& alstFiles, const tWString& asFolder) const;

  iEditor* GetEditor() const { return mpEditor; }
  const tString& GetName() const { return msName; }
  const tString& GetEntryElementName() const { return msEntryElementName; }
  const tWString& GetFolderName() const { return msFolderName; }
  const tWString& GetRootPath() const { return msRootPath; }
  const tWString& GetCacheExt() const { return msCacheExt; }
  const tWStringVec& GetFileMasks() const { return mvFileMasks; }
  const tWString& GetCachePath() const { return msCachePath; }
  void SetCachePath(const tWString& asPath) { msCachePath = asPath; }
  int GetSubDirLevels() const { return mlSubDirLevels; }
  bool IsDirty() const { return mbDirty; }
  void SetDirty() { mbDirty = true; }
  iEdObjectIndexDir* GetRootDir() const { return mpRootDir; }

  void SetCompletionTaskFactory(tCompletionTaskFactory apFactory) { mpCompletionTaskFactory = apFactory; }
  // Takes ownership of both.
  void SetTaskNotifier(iEdTaskNotifier* apNotifier);
  void SetContinuation(iEdFunction* apFunction);
  iEdTaskNotifier* GetTaskNotifier() const { return mpTaskNotifier; }
  // The completion task queued by the last refresh while the queue holds it. The index cancels it
  // when it is destroyed first; the task calls ForgetCompletionTask when it is deleted.
  iEdTask* GetCompletionTask() const { return mpCompletionTask; }
  // Takes the completion task out of the queue; a running one is ended (and writes the cache).
  void CancelCompletionTask();
  void ForgetCompletionTask(iEdTask* apTask) {
    if (mpCompletionTask == apTask) mpCompletionTask = nullptr;
  }

  // Whole seconds of a file's or folder's modification time, as the cache stores them.
  static int64_t GetFileTime(const tWString& asPath);

 protected:
  iEditor* mpEditor;
  tString msName;
  tString msEntryElementName;
  tWString msFolderName;
  tWString msRootPath;
  tWString msCacheExt;
  tWStringVec mvFileMasks;
  tWString msCachePath;
  int mlSubDirLevels;
  bool mbDirty = false;
  iEdObjectIndexDir* mpRootDir = nullptr;
  tCompletionTaskFactory mpCompletionTaskFactory = nullptr;
  iEdTaskNotifier* mpTaskNotifier = nullptr;
  iEdFunction* mpContinuation = nullptr;
  iEdTask* mpCompletionTask = nullptr;
};

class iEdObjectIndexDir {
 public:
  using tEntryMap = std::map<tString, iEdObjectIndexEntry*>;
  using tDirMap = std::map<tWString, iEdObjectIndexDir*>;

  iEdObjectIndexDir(iEdObjectIndex* apIndex, iEdObjectIndexDir* apParent) : mpIndex(apIndex), mpParent(apParent) {}
  virtual ~iEdObjectIndexDir();
  iEdObjectIndexDir(const iEdObjectIndexDir&) = delete;
  iEdObjectIndexDir& operator=(const iEdObjectIndexDir&) = delete;

  virtual iEdObjectIndexEntry* CreateEntry() = 0;
  // Builds the node from the disk alone; true when it holds any entry or sub-folder afterwards.
  virtual bool ScanDisk(iEdObjectIndexDir* apParent, const tWString& asName, int alLevels);
  virtual void SaveToElement(cXmlElement* apElement, bool abRecursive);
  // Rebuilds the node from its cache element and reconciles it with the disk.
  bool LoadFromElement(cXmlElement* apElement, int alLevels);

  const tWString& GetRelPath();
  // Ends with '/'.
  const tWString& GetFullPath();
  bool HasDateChanged();
  void Clear();

  const tWString& GetName() const { return msName; }
  int64_t GetDateModified() const { return mlDateModified; }
  iEdObjectIndex* GetIndex() const { return mpIndex; }
  iEdObjectIndexDir* GetParent() const { return mpParent; }
  const tEntryMap& GetEntries() const { return mmapEntries; }
  const tDirMap& GetSubDirs() const { return mmapSubDirs; }

 protected:
  tWString msName;
  tWString msRelPath;
  tWString msFullPath;
  int64_t mlDateModified = 0;
  iEdObjectIndex* mpIndex;
  iEdObjectIndexDir* mpParent;
  tDirMap mmapSubDirs;
  tEntryMap mmapEntries;
};

class iEdObjectIndexEntry {
 public:
  explicit iEdObjectIndexEntry(iEdObjectIndexDir* apDir) : mpDir(apDir) {}
  virtual ~iEdObjectIndexEntry() = default;
  iEdObjectIndexEntry(const iEdObjectIndexEntry&) = delete;
  iEdObjectIndexEntry& operator=(const iEdObjectIndexEntry&) = delete;

  // False when the entry is to be dropped (its file is gone).
  virtual bool LoadFromElement(cXmlElement* apElement);
  virtual const tString& GetFilename() const { return msFilename; }
  virtual bool BuildThumbnail() = 0;
  virtual bool ReadFileData() = 0;
  virtual void SaveSpecificToElement(cXmlElement* apElement) = 0;
  // The file name without its last extension and folder part.
  virtual void MakeEntryName(tString& asName);
  virtual tWString GetThumbnailPath() = 0;

  void SaveToElement(cXmlElement* apElement);
  tWString GetFullPath() const;
  // False when the file does not exist; otherwise the entry is incomplete under its new name.
  bool SetFile(const tWString& asFile);
  bool HasFileChanged() const;
  // Reads the file's data; false (logged) leaves the entry incomplete.
  bool Complete();

  iEdObjectIndexDir* GetDir() const { return mpDir; }
  const tString& GetEntryName() const { return msEntryName; }
  int64_t GetDateModified() const { return mlDateModified; }
  bool IsComplete() const { return mlDateModified != 0; }
  const tWString& GetThumbnailPathCached() const { return msThumbnailPath; }
  bool IsFileChanged() const { return mbFileChanged; }
  bool IsThumbnailNeeded() const { return mbThumbnailNeeded; }
  void SetThumbnailNeeded(bool abX) { mbThumbnailNeeded = abX; }

 protected:
  iEdObjectIndexDir* mpDir;
  tString msEntryName;
  tString msFilename;
  int64_t mlDateModified = 0;
  tWString msThumbnailPath;
  bool mbFileChanged = false;
  bool mbThumbnailNeeded = false;
};

}  // namespace vyke
