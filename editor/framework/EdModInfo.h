#pragma once

// cEdModInfo and cEdModPool: the work-in-progress mod the editor can work on, and the mods it
// depends on. Both live only during the editor's start-up. In this least form the pool knows
// only the mods added to it: it cannot list the mods installed on the machine yet.

#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdModPool;

enum eEdModType : int {
  eEdModType_Standalone = 0,
  eEdModType_Addon = 1,
  eEdModType_Invalid = 2,
};

class cEdModInfo {
 public:
  explicit cEdModInfo(const tWString& asEntryFilePath) : msEntryFilePath(asEntryFilePath) {}

  // Reads the entry file; true for a standalone or addon mod whose entry file parsed.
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
  // Empty when the mod has no resource-directory file.
  const tString& GetResourcesConfigPath() const { return msResourcesConfigPath; }
  const tString& GetDependencyText() const { return msDependencyText; }
  bool HasDependencies() const;
  const std::vector<cEdModInfo*>& GetDependencies() const { return mvDependencies; }

 private:
  tWString msEntryFilePath;
  tString msUID;
  eEdModType mType = eEdModType_Invalid;
  tString msResourcesConfigPath;
  tString msDependencyText;
  // Records of the pool, not owned.
  std::vector<cEdModInfo*> mvDependencies;
};

class cEdModPool {
 public:
  cEdModPool() = default;
  cEdModPool(const cEdModPool&) = delete;
  cEdModPool& operator=(const cEdModPool&) = delete;

  // Registers every mod available on the machine. Not available yet: false, with the reason in
  // the error text.
  bool AddAllAvailableMods();
  // Takes the record.
  void AddMod(cEdModInfo* apMod);
  cEdModInfo* GetModByUID(const tString& asUID) const;
  bool ResolveDependencies();
  // The mod's dependencies in load order, each before the mods that need it, without repeats.
  void GetModDependencies(cEdModInfo* apMod, std::vector<cEdModInfo*>& avMods) const;

  const tWString& GetErrorText() const { return msErrorText; }
  void SetItemFetchLogPath(const tWString& asPath) { msItemFetchLogPath = asPath; }
  const tWString& GetItemFetchLogPath() const { return msItemFetchLogPath; }

 private:
  std::vector<std::unique_ptr<cEdModInfo>> mvMods;
  tWString msErrorText;
  tWString msItemFetchLogPath;
};

}  // namespace vyke
