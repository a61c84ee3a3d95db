#pragma once

// cEdVirtualFileSystem: several root folders merged into one tree of folders and files, keyed by
// the path relative to a root, kept in step with the disk by Refresh. Where one relative path
// exists under several roots, the earliest root supplies it. The owner hangs an attachment on
// every file record and hears through it when the file is added, modified or removed.
// Not safe for concurrent use: the owner refreshes and walks the tree under its own lock.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/system/String.h"

namespace vyke {

class cDate;
class cEdVirtualDirectory;
class cEdVirtualFile;
class cEdVirtualFileSystem;

class iEdVirtualFileAttachment {
 public:
  virtual ~iEdVirtualFileAttachment() = default;
  // The file was stamped for the first time since its record was created.
  virtual void OnFileAdded() = 0;
  virtual void OnFileModified() = 0;
  // The file can no longer be examined.
  virtual void OnFileRemoved() = 0;
};

// Makes the attachment of a new file record and takes it back when the record goes; the base
// attaches nothing. Owned by the file system.
class iEdVirtualFileAttachmentCreator {
 public:
  // Virtual so that the file system, which deletes its creator through this base, runs the
  // owner's own destructor.
  virtual ~iEdVirtualFileAttachmentCreator() = default;
  virtual iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) {
    (void)apFile;
    return nullptr;
  }
  virtual void ReleaseAttachment(iEdVirtualFileAttachment* apAttachment) { (void)apAttachment; }
};

class cEdVirtualFile {
  friend class cEdVirtualDirectory;

 public:
  cEdVirtualFile(const tWString& asName, uint8_t alRootIndex, cEdVirtualDirectory* apDir);

  const tWString& GetName() const { return msName; }
  uint8_t GetRootIndex() const { return mlRootIndex; }
  cEdVirtualDirectory* GetDir() const { return mpDir; }
  // Seconds since 1970 as of the last scan; 0 = never stamped, -1 = cannot be examined.
  int64_t GetCreationTime() const { return mlCreationTime; }
  int64_t GetModificationTime() const { return mlModificationTime; }
  iEdVirtualFileAttachment* GetAttachment() const { return mpAttachment; }

  // The folder's relative path and the file name, e.g. "static/rocks/rock01.dae".
  tWString GetRelativePath() const;
  tWString GetFullPath() const;
  // Reads the dates again and tells the attachment; true when the modification time changed.
  bool UpdateTimeStamps();

  // Local date and time taken as standard time, seconds since 1970; -1 for a date the C library
  // rejects (the zero date of a missing file).
  static int64_t GetTimeStamp(const cDate& aDate);

 private:
  tWString msName;
  uint8_t mlRootIndex;
  cEdVirtualDirectory* mpDir;
  int64_t mlCreationTime = 0;
  int64_t mlModificationTime = 0;
  iEdVirtualFileAttachment* mpAttachment = nullptr;
};

class cEdVirtualDirectory {
 public:
  using tSubDirMap = std::map<tWString, cEdVirtualDirectory*>;
  using tFileMap = std::map<tWString, cEdVirtualFile*>;

  cEdVirtualDirectory(const tWString& asName, cEdVirtualFileSystem* apFileSystem, cEdVirtualDirectory* apParent);
  // Deletes the sub-folders and file records, handing each attachment back to the creator.
  ~cEdVirtualDirectory();
  cEdVirtualDirectory(const cEdVirtualDirectory&) = delete;
  cEdVirtualDirectory& operator=(const cEdVirtualDirectory&) = delete;

  const tWString& GetName() const { return msName; }
  cEdVirtualDirectory* GetParent() const { return mpParent; }
  cEdVirtualFileSystem* GetFileSystem() const { return mpFileSystem; }
  const std::vector<uint8_t>& GetRootIndices() const { return mvRootIndices; }
  const tSubDirMap& GetSubDirs() const { return mmapSubDirs; }
  const tFileMap& GetFiles() const { return mmapFiles; }

  // Empty for the root folder, else the parent's path, the name and a '/'.
  tWString GetRelativePath() const;
  // Brings this folder and everything below it in step with the disk; true when anything changed.
  bool Scan();

 private:
  tWString msName;
  std::vector<uint8_t> mvRootIndices;
  cEdVirtualFileSystem* mpFileSystem;
  cEdVirtualDirectory* mpParent;
  tSubDirMap mmapSubDirs;
  tFileMap mmapFiles;
};

class cEdVirtualFileSystem {
 public:
  // asExtensions: accepted extensions without the dot, separated by ','. Takes ownership of the
  // creator; null attaches nothing. At most 255 roots are used.
  cEdVirtualFileSystem(const tWString& asName, const tWStringVec& avRootDirs, const tWString& asExtensions,
                       iEdVirtualFileAttachmentCreator* apCreator);
  ~cEdVirtualFileSystem();
  cEdVirtualFileSystem(const cEdVirtualFileSystem&) = delete;
  cEdVirtualFileSystem& operator=(const cEdVirtualFileSystem&) = delete;

  // True when any file was added, modified or removed, or a folder vanished.
  bool Refresh();

  const tWString& GetName() const { return msName; }
  const tWStringVec& GetRootDirs() const { return mvRootDirs; }
  const tWStringVec& GetExtensions() const { return mvExtensions; }
  // Null until the first refresh.
  cEdVirtualDirectory* GetRootDir() const { return mpRootDir; }
  iEdVirtualFileAttachmentCreator* GetAttachmentCreator() const { return mpAttachmentCreator; }

 private:
  tWString msName;
  tWStringVec mvRootDirs;
  tWStringVec mvExtensions;
  cEdVirtualDirectory* mpRootDir = nullptr;
  iEdVirtualFileAttachmentCreator* mpAttachmentCreator;
};

}  // namespace vyke
