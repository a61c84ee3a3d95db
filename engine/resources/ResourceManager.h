#pragma once

// iResourceManager: the base of every asset manager. Owns the resources in its set, keyed by
// the hash of their full path, so that one file is loaded once and counted by its users.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;
class iLowLevelResources;
class iLowLevelSystem;
class iMutex;
class iResourceBase;

using tResourceBaseMap = std::multimap<uint32_t, iResourceBase*>;

// Process-wide: a map the scene loaded is running. A resource read from its file while it runs
// is reported with a warning ("Loaded resource '%s' while the map was running."), since it
// stalls the running map; main thread only.
extern std::atomic<bool> gbMapRunning;
// Process-wide: while on, resource loads are part of a map load and not reported as loads made
// while the map runs. The map loaders raise it around their loads and restore it afterwards; the
// world streamer's thread switches it too, so any thread may set it.
extern std::atomic<bool> gbLoadingMapResources;

class iResourceManager {
 public:
  iResourceManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
                   iLowLevelSystem* apLowLevelSystem, bool abThreadSafe);
  virtual ~iResourceManager();

  iResourceManager(const iResourceManager&) = delete;
  iResourceManager& operator=(const iResourceManager&) = delete;

  virtual void Destroy(iResourceBase* apResource) = 0;
  virtual void DestroyAll();
  virtual void Unload(iResourceBase* apResource) = 0;
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void UpdateStreaming(float afTimeStep) { (void)afTimeStep; }

  // The loaded resource of the name, or null; then asFullPath holds the file to load (empty
  // when the name is not indexed).
  iResourceBase* FindLoadedResource(const tString& asName, tWString& asFullPath, int* apMatchScore = nullptr);
  iResourceBase* FindLoadedResourceByFullPath(const tWString& asFullPath);
  // The same, with one user more taken under the set's lock, so that another thread cannot
  // release it in between; null when none is loaded.
  iResourceBase* TakeLoadedResourceByFullPath(const tWString& asFullPath);
  // False (nothing added, the caller keeps the resource) when a thread-safe manager already
  // holds a resource of the same full path.
  bool AddResource(iResourceBase* apResource, bool abAddToSet = true);
  // Forgets the resource without deleting it; false when the set does not hold it.
  bool RemoveResource(iResourceBase* apResource);
  // Deletes unused resources beyond the alMaxToKeep most used and most recent.
  void DestroyUnused(int alMaxToKeep);

  void BeginLoad() {}
  void EndLoad() {}

  size_t GetResourceNum();
  cFileSearcher* GetFileSearcher() const { return mpFileSearcher; }

 protected:
  void LockSet();
  void UnlockSet();
  // The plain Destroy: takes one user away and deletes the resource when none is left.
  // Managers that stream call it under their creation lock.
  void DestroyWhenUnused(iResourceBase* apResource);

  cFileSearcher* mpFileSearcher;
  iLowLevelResources* mpLowLevelResources;
  iLowLevelSystem* mpLowLevelSystem;

  // Guarded by mpMutex when the manager is thread safe.
  tResourceBaseMap m_mapResources;

 private:
  // What FindLoadedResource found for a name: the file searcher's answer, good while its index
  // is unchanged (lChange) and the resource is still held under that path. Forgotten whenever
  // a resource leaves the set. Guarded as the set.
  struct tFoundByName {
    iResourceBase* mpResource;
    tWString msFullPath;
    uint64_t mlChange;
    int mlMatchScore;
  };
  std::unordered_map<tString, tFoundByName> m_mapFoundByName;

  // The resource of the set held under the full path, or null; the caller holds the set's lock.
  iResourceBase* FindInSetByFullPath(const tWString& asFullPath) const;

 private:
  std::unique_ptr<iMutex> mpMutex;
};

}  // namespace vyke
