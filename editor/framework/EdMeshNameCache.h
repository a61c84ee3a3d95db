#pragma once

// cEdMeshNameCache: while one lives, cEdLoader::LoadMesh calls on its thread that keep the mesh
// hand out the mesh the manager gave for the same file name before, with a user more, without
// asking the manager again: a map's objects name few files many times. Only meshes the manager
// gave are kept, so a name that failed fails (and logs) at every call as without the cache.
// Each kept mesh holds a user of the cache's own, so it stays loaded while kept; the users go
// back when the cache ends. A change of the resource search (a folder added or removed) empties
// it, as the names may then find other files.

#include <sparsehash/dense_hash_map>

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;
class cMesh;
class cMeshManager;

class cEdMeshNameCache {
 public:
  // Over the editor singleton's engine's mesh manager; does nothing without one.
  cEdMeshNameCache();
  ~cEdMeshNameCache();

  cEdMeshNameCache(const cEdMeshNameCache&) = delete;
  cEdMeshNameCache& operator=(const cEdMeshNameCache&) = delete;

  // The innermost cache alive on this thread, or null.
  static cEdMeshNameCache* GetActive();

  // The mesh kept under the name, with one user more for the caller; null when none is kept.
  cMesh* Take(const tString& asFile);
  // Keeps a mesh the manager gave for the name (the caller's user stays the caller's).
  void Keep(const tString& asFile, cMesh* apMesh);

  bool Serves(const cMeshManager* apManager) const { return apManager && apManager == mpManager; }
  size_t GetNum() const { return mmapMeshes.size(); }

 private:
  void ReleaseAll();
  // False, after emptying the cache, when the search changed since the meshes were kept.
  bool SearchUnchanged();

  cEdMeshNameCache* mpOuter = nullptr;
  cMeshManager* mpManager = nullptr;
  cFileSearcher* mpSearcher = nullptr;
  uint64_t mlSearchChange = 0;
  // Found by hash in one flat table, the short names within it: the objects between two
  // look-ups push a table of nodes out of the caches. Its empty key is the empty name, which
  // names no file.
  google::dense_hash_map<tString, cMesh*> mmapMeshes;
  // The entry found last: objects read one after another often share their mesh.
  tString msLastName;
  cMesh* mpLastMesh = nullptr;
};

}  // namespace vyke
