#pragma once

// cResourceDirectory: one registered resource folder, kept exactly as the caller gave it.
// cResourceDirectoryList: the resources module's directories in registration order; it reads
// resource-directory files and has every folder it registers scanned by the file searcher.

#include <functional>
#include <list>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;
class iXmlDocument;

class cResourceDirectory {
 public:
  cResourceDirectory() = default;
  cResourceDirectory(const tWString& asPath, bool abAddSubDirs, const tString& asMask, bool abOverride)
      : msPath(asPath), mbAddSubDirs(abAddSubDirs), msMask(asMask), mbOverride(abOverride) {}

  bool operator==(const cResourceDirectory& aOther) const = default;

  tWString msPath;
  bool mbAddSubDirs = false;
  tString msMask;
  bool mbOverride = false;
};

// Makes an empty XML document with the given root name; the caller owns it.
using tXmlDocumentFactory = std::function<iXmlDocument*(const tString& asRootName)>;

class cResourceDirectoryList {
 public:
  // Neither the searcher nor the factory's documents are owned.
  cResourceDirectoryList(cFileSearcher* apFileSearcher, tXmlDocumentFactory aCreateXmlDocument);

  // Registers and scans one folder; a folder registered before is only rescanned. Always true.
  bool AddResourceDir(const tWString& asDir, bool abAddSubDirectories, const tString& asMask, bool abOverride);
  // Forgets a directory registered without its sub-folders, and the files indexed in it.
  void RemoveResourceDir(const tWString& asDir);
  // Forgets every directory and empties the searcher.
  void ClearResourceDirs();
  // Registers the directories of a resource-directory file (such as "resources.cfg").
  bool LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abOverride);
  // Indexes one new file when it lies directly in a registered directory.
  bool AddResourceFile(const tWString& asPath, bool abLock);

  const std::list<cResourceDirectory>& GetDirectories() const { return mlstDirectories; }

  // Resource folders named by data files (resource-directory and language files) are taken
  // relative to a folder the program was given; true when the path stays inside it, so it is
  // neither absolute nor climbs above it with "..".
  static bool StaysInsideBase(const tWString& asPath);

 private:
  cFileSearcher* mpFileSearcher;
  tXmlDocumentFactory mCreateXmlDocument;
  std::list<cResourceDirectory> mlstDirectories;
};

}  // namespace vyke
