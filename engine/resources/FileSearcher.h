#pragma once

// cFileSearcher: the index of every file of the registered resource directories, keyed by
// lower-cased file name, so that assets are found by name without touching the disk. Owned
// by the resources module; lookups come from the main thread and the streaming threads.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/ResourceDirectory.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iMutex;

// One indexed file.
class cFileSearcherEntry {
 public:
  // Characters of the scanned folder ('/' separated, ending in '/'); tells which trailing part
  // of the folder is the entry's location relative to its resource directory.
  uint16_t mlBaseLength = 0;
  tWString msFullPath;
  tWStringVec mvComponents;
  // Entries under the same key that were present when this one was added.
  uint8_t mlDuplicateIndex = 0;
};

class cFileSearcher {
 public:
  cFileSearcher();
  ~cFileSearcher();

  cFileSearcher(const cFileSearcher&) = delete;
  cFileSearcher& operator=(const cFileSearcher&) = delete;

  // Scans one folder (and its sub-folders when asked). A folder scanned again only adds the
  // files that are new; abAlreadyRegistered keeps it from being recorded twice.
  void AddDirectory(const tWString& asPath, const tString& asMask, bool abAddSubDirs, bool abLock,
                    bool abAlreadyRegistered, bool abOverride);
  void AddFile(const tWString& asPath, bool abLock, bool abOverride);
  // Forgets a folder scanned without its sub-folders: its record and every file indexed
  // directly in it, those added one by one included.
  void RemoveDirectory(const tWString& asPath);

  // The full path of the best match for the name, empty when none. Folder names in front of
  // the file name choose among files of the same name; the score counts the matching folders.
  tWString GetFilePath(const tString& asName, int* apMatchScore = nullptr);
  // Every indexed file of the name, in index order or by ascending duplicate index.
  tWStringList GetFilePaths(const tString& asName, bool abSortByDuplicateIndex);

  void ClearAll();

  // Counts the changes of the index: a lookup's answer stays the same while this does.
  uint64_t GetChangeCount() const { return mlChangeCount.load(std::memory_order_acquire); }

  // The paths of the scanned resource folders, as they were given, in scanning order.
  tWStringVec GetDirectoryPaths();

  // The folder part of a path, up to and including its last separator, with '\' turned into
  // '/'. Unlike cString::GetFilePathW it also cuts the file name when no '.' is in the path.
  static tWString GetFolderOfPath(const tWString& asPath);

 private:
  void ScanFolder(const tWString& asPath, const tString& asMask, bool abAddSubDirs, bool abTopLevel,
                  bool abAlreadyRegistered, bool abOverride);
  void IndexFile(const tWString& asFolder, const tWString& asFileName, bool abOverride);
  const tWString& FindBestMatch(const tString& asName, int* apMatchScore);

  // Guarded by mpMutex (recursive, since a locked scan locks again for each sub-folder). The
  // entries of one key in the order they were added.
  std::unordered_map<tString, std::vector<cFileSearcherEntry>> m_mapFiles;
  std::map<int, cResourceDirectory> mmapFolders;
  int mlNextFolderId = 0;
  std::atomic<uint64_t> mlChangeCount{0};

  std::unique_ptr<iMutex> mpMutex;
  tWString msEmptyPath;
};

}  // namespace vyke
