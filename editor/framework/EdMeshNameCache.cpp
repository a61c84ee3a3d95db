/*
 * Keeps a per-thread chain of mesh caches, each pointing to the one that was active before it.
 * Keep stores a mesh with a user of its own, and Take hands it out with one more for the caller.
 * Both first compare the file searcher's change count and drop everything when it has moved.
 */
#include "editor/framework/EdMeshNameCache.h"

#include <utility>

#include "editor/framework/Editor.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"

namespace vyke {

namespace {
thread_local cEdMeshNameCache* gpActive = nullptr;
}  // namespace

cEdMeshNameCache::cEdMeshNameCache() : mpOuter(gpActive) {
  // dense_hash_map needs its empty key before the first insert, which is why Take and Keep refuse
  // empty names.
  mmapMeshes.set_empty_key(tString());
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  mpManager = pResources ? pResources->GetMeshManager() : nullptr;
  mpSearcher = pResources ? pResources->GetFileSearcher() : nullptr;
  if (mpSearcher) mlSearchChange = mpSearcher->GetChangeCount();
  gpActive = this;
}

cEdMeshNameCache::~cEdMeshNameCache() {
  ReleaseAll();
  // Restoring the outer cache is right only if nested caches end in the reverse order of their
  // creation.
  gpActive = mpOuter;
}

cEdMeshNameCache* cEdMeshNameCache::GetActive() { return gpActive; }

void cEdMeshNameCache::ReleaseAll() {
  // The last-found entry only borrows its pointer, so it is forgotten before the users go back.
  msLastName.clear();
  mpLastMesh = nullptr;
  if (mpManager) {
    for (const auto& [sName, pMesh] : mmapMeshes) mpManager->Destroy(pMesh);
  }
  mmapMeshes.clear();
}

bool cEdMeshNameCache::SearchUnchanged() {
  if (mpSearcher == nullptr) return true;
  const uint64_t lChange = mpSearcher->GetChangeCount();
  if (lChange == mlSearchChange) return true;
  ReleaseAll();
  mlSearchChange = lChange;
  return false;
}

cMesh* cEdMeshNameCache::Take(const tString& asFile) {
  if (mpManager == nullptr || asFile.empty() || mmapMeshes.empty() || !SearchUnchanged()) return nullptr;
  cMesh* pMesh = nullptr;
  // Repeated names skip the hash look-up.
  if (mpLastMesh && msLastName == asFile) {
    pMesh = mpLastMesh;
  } else {
    auto it = mmapMeshes.find(asFile);
    if (it == mmapMeshes.end()) return nullptr;
    msLastName = asFile;
    mpLastMesh = pMesh = it->second;
  }
  pMesh->IncUserCount();
  return pMesh;
}

void cEdMeshNameCache::Keep(const tString& asFile, cMesh* apMesh) {
  if (mpManager == nullptr || apMesh == nullptr || asFile.empty() || !SearchUnchanged()) return;
  // A name kept already hands out its mesh, so the manager is not asked for it again.
  if (!mmapMeshes.insert(std::make_pair(asFile, apMesh)).second) return;
  apMesh->IncUserCount();
  msLastName = asFile;
  mpLastMesh = apMesh;
}

}  // namespace vyke
