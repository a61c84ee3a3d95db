#pragma once

// iEdObjectBrowserIndex: what one object browser knows of the asset files of its category under
// the category's folders. A virtual file system merges the folders and hangs a browser entry on
// every file; each entry points at a record (display name, state, triangle count and bounding
// box) in a table keyed by the hash of the file's relative path. The table is kept between runs
// in "<name>.index" in the editor's temp folder. The index may be refreshed on a worker thread:
// every user takes Lock around a whole operation.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "editor/browsers/EdVirtualFileSystem.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdObjectBrowserEntryCreatorTest;
class cEdThumbnailBuilder;
class cWorld;
class iEdObjectBrowserEntry;
class iEdObjectBrowserEntryCreator;
class iEditor;
class iEntity3D;
class iMutex;
class iXmlDocument;

enum eEdObjectBrowserFileStatus {
  eEdObjectBrowserFileStatus_New = 0,
  eEdObjectBrowserFileStatus_Outdated = 1,
  eEdObjectBrowserFileStatus_Failed = 2,
  eEdObjectBrowserFileStatus_Removed = 3,
  eEdObjectBrowserFileStatus_Valid = 4,
};

class cEdObjectBrowserFileInfo {
 public:
  int64_t mlTimeStamp = 0;
  // 255: never computed.
  uint8_t mlRootIndex = 255;
  tWString msName;
  eEdObjectBrowserFileStatus mStatus = eEdObjectBrowserFileStatus_New;
  cVector3f mvBVMin = cVector3f(0, 0, 0);
  cVector3f mvBVMax = cVector3f(0, 0, 0);
  int mlTriangles = 0;
};

class iEdObjectBrowserIndex {
 public:
  // Takes the creator. Reads nothing from disk.
  iEdObjectBrowserIndex(iEditor* apEditor, const tWString& asName, const tWString& asExtensions,
                        const tWStringVec& avRootDirs, iEdObjectBrowserEntryCreator* apCreator);
  virtual ~iEdObjectBrowserIndex();
  iEdObjectBrowserIndex(const iEdObjectBrowserIndex&) = delete;
  iEdObjectBrowserIndex& operator=(const iEdObjectBrowserIndex&) = delete;

  // Loads the cache, refreshes, and marks the index loaded; the refresh's answer.
  virtual bool Init();
  // Rescans the folders and saves the cache; true when any file changed.
  virtual bool Refresh();

  void LoadCache();
  // Reads the records of a parsed cache document; a document of another version is ignored.
  void LoadCache(iXmlDocument* apDoc);
  // Writes the cache when the table changed since.
  void SaveCache();
  void WriteCache(iXmlDocument* apDoc) const;

  // Re-entrant: the holder may lock again, and unlocks as often.
  void Lock();
  void Unlock();
  bool IsBusy() const { return mbBusy; }
  bool IsLoaded() const { return mbLoaded; }

  cEdVirtualDirectory* GetRootDir() const { return mpFileSystem->GetRootDir(); }
  cEdVirtualFileSystem* GetFileSystem() const { return mpFileSystem.get(); }
  cEdObjectBrowserFileInfo* FindOrCreateFileInfo(iEdObjectBrowserEntry* apEntry);
  const std::map<uint64_t, cEdObjectBrowserFileInfo>& GetFileInfos() const { return mmapFileInfos; }
  void SetCacheChanged() { mbCacheChanged = true; }
  bool IsCacheChanged() const { return mbCacheChanged; }

  // Entries whose files left the tree: they drop their file at once and are deleted only here,
  // once no list points at them.
  void AddReleasedEntry(iEdVirtualFileAttachment* apEntry);
  void DeleteReleasedEntries();
  size_t GetReleasedEntryNum() const { return mlstReleasedEntries.size(); }

  iEditor* GetEditor() const { return mpEditor; }
  const tWString& GetName() const { return msName; }
  const tWString& GetCachePath() const { return msCachePath; }
  // The world objects are made in to measure them: the editor world's temporary world.
  virtual cWorld* GetMeasureWorld() const;

 private:
  iEditor* mpEditor;
  tWString msName;
  tWString msCachePath;
  std::atomic<bool> mbBusy{false};
  bool mbLoaded = false;
  std::unique_ptr<cEdVirtualFileSystem> mpFileSystem;
  std::map<uint64_t, cEdObjectBrowserFileInfo> mmapFileInfos;
  bool mbCacheChanged = false;
  std::list<iEdVirtualFileAttachment*> mlstReleasedEntries;
  std::unique_ptr<iMutex> mpMutex;
};

class iEdObjectBrowserEntry : public iEdVirtualFileAttachment {
  friend class iEdObjectBrowserEntryCreator;

 public:
  explicit iEdObjectBrowserEntry(cEdVirtualFile* apFile) : mpFile(apFile) {}

  void OnFileAdded() override;
  void OnFileModified() override;
  void OnFileRemoved() override;

  // A new entity of the file in the world, inactive and invisible; null when it cannot be made.
  virtual iEntity3D* CreateEntity(cWorld* apWorld);
  virtual bool AcceptEntity(iEntity3D* apEntity) = 0;
  virtual bool IsAvailable() = 0;
  virtual void BuildThumbnail(cEdThumbnailBuilder* apBuilder, const tWString& asPath);

  const tWString& GetEntryName() const;
  eEdObjectBrowserFileStatus GetStatus() const;
  cVector3f GetBVMin() const { return mpInfo ? mpInfo->mvBVMin : cVector3f(0, 0, 0); }
  cVector3f GetBVMax() const { return mpInfo ? mpInfo->mvBVMax : cVector3f(0, 0, 0); }
  int GetTriangles() const { return mpInfo ? mpInfo->mlTriangles : 0; }
  // Measures the object when its record is not Valid; false without a record or file, or Removed.
  bool UpdateInfo();
  // The picture, rendered first when missing or older than the record.
  tWString GetThumbnailPath();

  // Null once the file left the tree.
  cEdVirtualFile* GetFile() const { return mpFile; }
  cEdObjectBrowserFileInfo* GetInfo() const { return mpInfo; }
  iEdObjectBrowserIndex* GetIndex() const;

 protected:
  cEdVirtualFile* mpFile;
  cEdObjectBrowserFileInfo* mpInfo = nullptr;
};

// Makes the entries of one index and hands released ones to it.
class iEdObjectBrowserEntryCreator : public iEdVirtualFileAttachmentCreator {
 public:
  void ReleaseAttachment(iEdVirtualFileAttachment* apAttachment) override;
  iEdObjectBrowserIndex* GetIndex() const { return mpIndex; }
  void SetIndex(iEdObjectBrowserIndex* apIndex) { mpIndex = apIndex; }

 private:
  iEdObjectBrowserIndex* mpIndex = nullptr;
};

}  // namespace vyke
