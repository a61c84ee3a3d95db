#pragma once

// cEdModInfo and cEdModPool: the work-in-progress mod the editor can work on, and the mods it
// depends on. Both live only during the editor's start-up. A mod is a folder with an entry
// file ("entry.vkc") naming its UID, its type and the UIDs it needs; the pool keeps the mods
// found by UID, the later registration of a UID replacing the earlier one.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdModPool;
class iEdModHelper;

enum eEdModType : int {
  eEdModType_Standalone = 0,
  eEdModType_Addon = 1,
  eEdModType_Invalid = 2,
};

class cEdModInfo {
 public:
  static constexpr const char* kEntryFileName = "entry.vkc";

  explicit cEdModInfo(const tWString& asEntryFilePath) : msEntryFilePath(asEntryFilePath) {}

  // Reads the entry file; true for a standalone or addon mod whose entry file parsed. Paths
  // the entry file or init file name are taken only when they stay inside the mod folder.
  bool Load();
  // Rebuilds the dependency list from the pool; false (a line added to asErrors) for a UID
  // the pool does not hold.
  bool ResolveDependencies(cEdModPool* apPool, tWString& asErrors);
  static eEdModType GetTypeFromString(const tString& asType);

  const tWString& GetEntryFilePath() const { return msEntryFilePath; }
  // The entry file's folder, ending in "/".
  tWString GetFolderPath() const;
  eEdModType GetType() const { return mType; }
  const tString& GetUID() const { return msUID; }
  // Standalone mods only: the init configuration file.
  const tWString& GetInitConfigPath() const { return msInitConfigPath; }
  // Empty when the mod has no resource-directory file.
  const tString& GetResourcesConfigPath() const { return msResourcesConfigPath; }
  // Ends in "/"; empty when the mod has none.
  const tString& GetLanguageFolder() const { return msLanguageFolder; }
  const tString& GetDependencyText() const { return msDependencyText; }
  bool HasDependencies() const;
  const std::vector<cEdModInfo*>& GetDependencies() const { return mvDependencies; }

 private:
  // The mod folder plus the relative path; empty (logged) when it leads outside the folder.
  tWString InsideFolder(const tWString& asFolder, const tWString& asRelative, const char* apWhat) const;

  tWString msEntryFilePath;
  tString msUID;
  eEdModType mType = eEdModType_Invalid;
  tWString msInitConfigPath;
  tString msResourcesConfigPath;
  tString msLanguageFolder;
  tString msDependencyText;
  // Records of the pool, not owned.
  std::vector<cEdModInfo*> mvDependencies;
};

class cEdModPool {
 public:
  using tModList = std::list<cEdModInfo*>;

  cEdModPool() = default;
  ~cEdModPool();
  cEdModPool(const cEdModPool&) = delete;
  cEdModPool& operator=(const cEdModPool&) = delete;

  // The program of the working folder that lists the installed items, asked when no helper is
  // set and the file is there.
  static constexpr const char16_t* kItemFetchProgram = u"Brackwell.exe";

  // Registers every installed mod with a valid entry file and a UID: the helper's item folders
  // first (without a helper, those kItemFetchProgram prints), then the sub-folders of the
  // "mods" folder of the working folder; then resolves the whole pool.
  bool FindAvailableMods();
  // The former name of FindAvailableMods.
  bool AddAllAvailableMods() { return FindAvailableMods(); }
  // Takes the record: it goes into the UID table when it has a UID, and it waits in the
  // pending list for the next resolution.
  void AddMod(cEdModInfo* apMod, bool abResolveNow = false);
  // Takes the record; a record of the same UID is replaced and deleted.
  void RegisterMod(cEdModInfo* apMod);
  cEdModInfo* GetModByUID(const tString& asUID) const;
  bool ResolveDependencies();
  bool HoldsMod(const cEdModInfo* apMod) const;

  // Appends the mod's dependencies that the list does not hold yet, each once and after its
  // own, in the order the dependency texts name them. A cycle is fatal.
  static void CollectDependencies(cEdModInfo* apMod, tModList& alstOut, tModList& alstVisiting);
  // CollectDependencies without the fatal end: false, with the error text, on a cycle.
  static bool FindDependencyOrder(cEdModInfo* apMod, tModList& alstOut, tModList& alstVisiting, tString& asError);
  // The dependency order as a vector (CollectDependencies).
  void GetModDependencies(cEdModInfo* apMod, std::vector<cEdModInfo*>& avMods) const;

  const tWString& GetErrorText() const { return msErrorText; }
  void SetItemFetchLogPath(const tWString& asPath) { msItemFetchLogPath = asPath; }
  const tWString& GetItemFetchLogPath() const { return msItemFetchLogPath; }
  // The helper that lists installed items, in place of kItemFetchProgram. Not owned.
  void SetModHelper(iEdModHelper* apHelper) { mpHelper = apHelper; }
  // The folder whose sub-folders are the local mods; the working folder's "mods/" by default.
  void SetLocalModsFolder(const tWString& asFolder) { msLocalModsFolder = asFolder; }

 private:
  bool mbChanged = false;
  std::map<uint64_t, std::map<tString, std::unique_ptr<cEdModInfo>>> m_mapUIDs;
  tModList mlstPending;
  // Records added without a UID: pending until resolved, owned until the pool goes.
  std::vector<std::unique_ptr<cEdModInfo>> mvUnregistered;
  tWString msErrorText;
  tWString msItemFetchLogPath;
  iEdModHelper* mpHelper = nullptr;
  tWString msLocalModsFolder;
};

}  // namespace vyke
