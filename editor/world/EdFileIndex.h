#pragma once

// cEdFileIndex: resource files many objects share (meshes, materials, textures), kept once per
// group key under a number that objects store instead of the path. It counts users, notes files
// that were listed but are gone, and remaps the numbers of an index read into a world that already
// holds files. cEdIndexedFile is one such file. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "engine/system/Date.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdFileIndex;
class cFileSearcher;
class cXmlElement;
class iEdWorld;

class cEdIndexedFile {
 public:
  cEdIndexedFile(cEdFileIndex* apIndex, const tString& asGroup, const tString& asPath)
      : mpIndex(apIndex), msGroup(asGroup), msPath(asPath) {}

  void AddUser() { ++mlUsers; }
  // Without users left, a file of an index that drops unused files moves to its unused list.
  void Release();

  cEdFileIndex* GetIndex() const { return mpIndex; }
  int GetNumber() const { return mlNumber; }
  // The index then finds the file under its new number.
  void SetNumber(int alX);
  const tString& GetGroup() const { return msGroup; }
  const tString& GetPath() const { return msPath; }
  int GetUsers() const { return mlUsers; }
  const cDate& GetDate() const { return mDate; }
  void SetDate(const cDate& aDate) { mDate = aDate; }

 private:
  cEdFileIndex* mpIndex;
  int mlNumber = -1;
  tString msGroup;
  tString msPath;
  int mlUsers = 0;
  cDate mDate;
};

class cEdFileIndex {
 public:
  using tFileList = std::list<std::unique_ptr<cEdIndexedFile>>;

  // The world makes paths relative to the editor's folders; without one they stay as given.
  // Lookups by number and by path are hashed, so a map's objects find their files in constant
  // time each.
  cEdFileIndex(iEdWorld* apWorld, const tString& asName, bool abDropUnused = false);
  ~cEdFileIndex();
  cEdFileIndex(const cEdFileIndex&) = delete;
  cEdFileIndex& operator=(const cEdFileIndex&) = delete;

  // The file of that stored path in the group, or a new one with the group's next number. The
  // caller raises its user count.
  cEdIndexedFile* AddFile(const tString& asPath, const tString& asGroup = "");
  // The number goes through the group's renumbering of the last load first.
  cEdIndexedFile* GetFile(int alNumber, const tString& asGroup = "") const;
  // The path a number read names in the group, the number mapped as GetFile maps it, also for
  // a file that was listed but not found; empty when the group lists no such number.
  tString GetListedPath(int alNumber, const tString& asGroup = "") const;
  // The number the group lists the path under now, found or not; -1 when it lists it nowhere.
  // A file listed but missing keeps its entry (and path) through every save of the group, so an
  // element kept as read still names it after the others are renumbered.
  int GetListedNumber(const tString& asPath, const tString& asGroup = "") const;
  // Lists a path the group does not have yet (a file missing from disk), as read files are
  // listed; its number is returned.
  int ListPath(const tString& asPath, const tString& asGroup = "");
  int NextNumber(const tString& asGroup);

  // Renumbers the group's files 0, 1, 2... in list order and writes them under the parent.
  void Save(cXmlElement* apParent, const tString& asGroup);
  void Load(cXmlElement* apElement, const tString& asGroup);
  // Writes every group as one list, for a file with a single index: the first group's files
  // numbered as Save numbers them, then those of the other groups in name order, a path listed
  // already taking the number it has. Every file takes its number in the list, so the objects
  // of all groups write numbers the list names.
  void SaveMerged(cXmlElement* apParent, const tString& asFirstGroup);
  void Clear();
  void ClearRenumbering() { mmapRenumbering.clear(); }

  const tString& GetName() const { return msName; }
  tString GetElementName() const { return "FileIndex_" + msName; }
  bool DropsUnused() const { return mbDropUnused; }
  // Null for a group that has none.
  const tFileList* GetFiles(const tString& asGroup) const;
  size_t GetUnusedFileNum() const { return mlstUnused.size(); }
  const std::map<int, tString>& GetMissingFiles() const { return mmapMissing; }

  // Called by a released file; moves it to the unused list.
  void OnFileUnused(cEdIndexedFile* apFile);
  // Called by a file whose number changed.
  void OnFileRenumbered(cEdIndexedFile* apFile, int alOldNumber);

  // Where an entry's path names a file on disk, empty when nowhere: the path as written
  // (relative to the working folder), then relative to the folder of the world's map, then the
  // file of that name in the resource folders. The found file's modification date goes into
  // apDate, when given, from the same look at the file.
  tWString FindOnDisk(const tString& asPath, cDate* apDate = nullptr) const;

 private:
  // Files by number. The numbers a group hands out and a save writes run from 0 up: those sit in
  // an array looked into by the number, which a map's objects do in number order for every file;
  // a hashed lookup fetched a node from anywhere in memory each time at the size of a large level.
  // Numbers far beyond the count of files, and negative ones, go into a hash map beside it.
  class cNumberTable {
   public:
    cEdIndexedFile* Find(int alNumber) const;
    // Keeps a file already under that number.
    void Emplace(int alNumber, cEdIndexedFile* apFile);
    // Replaces a file already under that number.
    void Set(int alNumber, cEdIndexedFile* apFile);
    // Only when that file is the one under the number.
    void EraseIf(int alNumber, const cEdIndexedFile* apFile);
    void Clear();
    void Reserve(size_t alFiles);

   private:
    cEdIndexedFile** Slot(int alNumber, bool abMake);
    std::vector<cEdIndexedFile*> mvDense;
    std::unordered_map<int, cEdIndexedFile*> m_mapSparse;
    size_t mlCount = 0;
  };

  // A file by its path: the key is a view of the file's own path, which never changes, with its
  // hash, so a probe of another slot is told apart without reading that file's path.
  struct sPathKey {
    size_t mlHash;
    std::string_view msPath;
    bool operator==(const sPathKey& aOther) const { return mlHash == aOther.mlHash && msPath == aOther.msPath; }
  };
  struct sPathKeyHash {
    size_t operator()(const sPathKey& aKey) const { return aKey.mlHash; }
  };
  static sPathKey PathKey(std::string_view asPath) { return {std::hash<std::string_view>()(asPath), asPath}; }
  struct sPathEntry {
    tFileList::iterator mitFile;
    cEdIndexedFile* mpFile;
  };

  // The files of one group in insertion order, with their lookups.
  struct sGroup {
    sGroup();
    tFileList mlstFiles;
    // Listed but missing on disk: no object gets them, the group's save still writes them.
    std::map<tString, int> m_mapMissingByPath;
    cNumberTable m_mapByNumber;
    // Open addressing, the file beside its key: a lookup of a path reads its slot and the path,
    // where a node per file, the one before it and the list's node were fetched from anywhere in
    // memory for each lookup of a large index.
    google::dense_hash_map<sPathKey, sPathEntry, sPathKeyHash> m_mapByPath;
  };

  tString ToStoredPath(const tString& asPath) const;
  // The engine's resource file search; null without an engine.
  cFileSearcher* GetFileSearcher() const;
  void MakeFindable(const tString& asPath, const tWString& asFound) const;
  cEdIndexedFile* FindByNumber(const tString& asGroup, int alNumber) const;
  cEdIndexedFile* FindByPath(const tString& asGroup, const tString& asPath) const;
  // Lists a file read but missing on disk under its number, or the next one when that is taken.
  void ListMissing(sGroup& aGroup, const tString& asGroup, int alRead, const tString& asPath);
  // Appends the file to the group and files it under its number and path.
  cEdIndexedFile* Append(sGroup& aGroup, std::unique_ptr<cEdIndexedFile> apFile);

  iEdWorld* mpWorld;
  tString msName;
  bool mbDropUnused;
  std::map<tString, sGroup> mmapGroups;
  std::map<tString, int> mmapLastNumbers;
  std::map<tString, std::map<int, int>> mmapRenumbering;
  std::map<int, tString> mmapMissing;
  tFileList mlstUnused;
};

}  // namespace vyke
