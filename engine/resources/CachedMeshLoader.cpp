/*
 * Serves meshes and animations of a converted format from the caches kept for their source files,
 * and decides where such a cache may be written. The public methods take the source path;
 * GetCachePath turns it into the cache path and the MSH loader does the reading. Meshes then get
 * the source's path and names back, so they appear as the source and not as its cache. For
 * streaming, the CanStream methods test the cache, the Create methods make the object, and the
 * Load...Data methods fill it.
 */
#include "engine/resources/CachedMeshLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/Animation.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kCacheLogMask = 36;

}  // namespace

// The flag is true only when there is an MSH loader, so a method that has tested mbUseMshCache may
// use mpMshLoader without a null test.
iCachedMeshLoader::iCachedMeshLoader(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader,
                                     bool abUseMshCache, bool abAnimationCacheStrictlyNewer)
    : iMeshLoader(apLowLevelGraphics),
      mpMshLoader(apMshLoader),
      mbUseMshCache(abUseMshCache && apMshLoader),
      mbAnimationCacheStrictlyNewer(abAnimationCacheStrictlyNewer) {}

bool iCachedMeshLoader::CanStreamMesh(const tWString& asFile) {
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(asFile, "msh");
  return mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sMsh) && mpMshLoader->CanStreamMesh(sMsh);
}

bool iCachedMeshLoader::CanStreamAnimation(const tWString& asFile) {
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(asFile, "anm");
  return mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sAnm, mbAnimationCacheStrictlyNewer) &&
         mpMshLoader->CanStreamAnimation(sAnm);
}

cMesh* iCachedMeshLoader::CreateMeshForStreaming(const tWString& asFile) {
  if (!mbUseMshCache) return nullptr;
  cMesh* pMesh = mpMshLoader->CreateMeshForStreaming(cMeshLoaderMSH::GetCachePath(asFile, "msh"));
  if (pMesh) pMesh->SetFullPath(asFile);
  return pMesh;
}

cAnimation* iCachedMeshLoader::CreateAnimationForStreaming(const tWString& asFile) {
  if (!mbUseMshCache) return nullptr;
  // Named as the conversion names it, so a streamed animation is the same resource as a loaded one.
  cAnimation* pAnim = NewConvertedAnimation(asFile, cMeshLoaderMSH::GetCachePath(asFile, "anm"));
  if (pAnim) pAnim->SetStreamingPending(true);
  return pAnim;
}

cMesh* iCachedMeshLoader::LoadMeshFromCache(const tWString& asSource, uint32_t alFlags, bool& abCacheFound) {
  abCacheFound = false;
  if (!mbUseMshCache) return nullptr;
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(asSource, "msh");
  // The reader returned by the usability test is the one handed to the loader below, so the cache
  // is not opened a second time here.
  std::unique_ptr<cFileReader> pCache = cMeshLoaderMSH::OpenUsableMeshCache(asSource, sMsh, alFlags);
  if (!pCache) return nullptr;
  abCacheFound = true;
  cMesh* pMesh = mpMshLoader->LoadMeshFromCache(*pCache, sMsh, alFlags);
  if (!pMesh) return nullptr;
  pMesh->SetFullPath(asSource);
  RestoreConvertedNames(pMesh);
  return pMesh;
}

// Null covers caches switched off, no usable cache and a failed read alike; unlike
// LoadMeshFromCache, the caller is not told which.
cMesh* iCachedMeshLoader::ReadMeshAhead(const tWString& asFile, uint32_t alFlags) {
  if (!mbUseMshCache) return nullptr;
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(asFile, "msh");
  std::unique_ptr<cFileReader> pCache = cMeshLoaderMSH::OpenUsableMeshCache(asFile, sMsh, alFlags);
  cMesh* pMesh = pCache ? mpMshLoader->ReadMeshAheadFromCache(*pCache, sMsh, alFlags) : nullptr;
  if (!pMesh) return nullptr;
  pMesh->SetFullPath(asFile);
  RestoreConvertedNames(pMesh);
  return pMesh;
}

// Tests the loader and not the cache flag, so it also works with caches off; with no loader the
// mesh comes back unchanged.
cMesh* iCachedMeshLoader::FinishMeshAhead(cMesh* apMesh, uint32_t alFlags) {
  return mpMshLoader ? mpMshLoader->FinishMeshAhead(apMesh, alFlags) : apMesh;
}

// Uses mpMshLoader without a test, so call it only when mbUseMshCache is true. An animation whose
// data cannot be read is deleted here.
cAnimation* iCachedMeshLoader::LoadAnimationFromCache(const tWString& asSource, const tWString& asCache) {
  cAnimation* pAnim = NewConvertedAnimation(asSource, asCache);
  if (pAnim && !mpMshLoader->LoadAnimationData(asCache, pAnim, 0)) {
    delete pAnim;
    return nullptr;
  }
  return pAnim;
}

tString iCachedMeshLoader::ReadCachedAnimationName(const tWString& asCache) {
  // The record's name follows the magic number and the version: a zero-ended string.
  std::ifstream file(std::filesystem::path(cString::To8Char(asCache)), std::ios::binary);
  char vHeader[8];
  if (!file.read(vHeader, sizeof(vHeader))) return "";
  tString sName;
  constexpr size_t kMaxName = 4096;
  for (char c = 0; file.get(c) && c != 0;) {
    // Names of up to 4096 characters are accepted; one more before the zero gives an empty result,
    // which bounds the read on a damaged file.
    if (sName.size() >= kMaxName) return "";
    sName.push_back(c);
  }
  // Running out of file before the ending zero leaves the stream failed, and the partial name is
  // dropped.
  return file ? sName : tString();
}

bool iCachedMeshLoader::CacheWritable(const tWString& asCache) {
  namespace fs = std::filesystem;
  const tString sCache = cString::To8Char(asCache);
  std::error_code error;
  // A cache is written only as a plain file: never through a link that could point anywhere.
  if (fs::is_symlink(fs::path(sCache), error)) {
    Error(kCacheLogMask, "Cache '%s' is a symbolic link, not written\n", sCache.c_str());
    return false;
  }
  tWStringVec vFolders = mvCacheFolders;
  // With a manager, mvCacheFolders is not consulted; a manager without a file searcher leaves the
  // list empty, so the cache is refused.
  if (cMeshManager* pManager = GetMeshManager()) {
    vFolders = pManager->GetFileSearcher() ? pManager->GetFileSearcher()->GetDirectoryPaths() : tWStringVec();
  }
  // The real path of the cache's folder, every link above the file followed, must lie inside the
  // real path of a resource folder.
  const fs::path folder = fs::absolute(fs::path(sCache), error).parent_path();
  // canonical needs an existing path, so the folder is resolved and not the cache file, which may
  // not be written yet. A missing folder sets error, and the loop below then accepts nothing.
  const fs::path real = fs::canonical(folder, error);
  bool bInside = false;
  for (const tWString& sFolder : vFolders) {
    if (bInside || error) break;
    std::error_code rootError;
    const fs::path root = fs::canonical(fs::path(cString::To8Char(sFolder.empty() ? tWString(u".") : sFolder)), rootError);
    // A resource folder that cannot be resolved is passed over; the others can still match.
    if (rootError) continue;
    // Compares whole path components: /data/models contains /data/models/props because the root
    // runs out first, while /data/models2 differs in its last component and is outside.
    const auto [itRoot, itReal] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    bInside = itRoot == root.end();
  }
  if (!bInside) {
    Error(kCacheLogMask, "Cache '%s' would lie outside the resource folders, not written\n", sCache.c_str());
    return false;
  }
  return true;
}

bool iCachedMeshLoader::LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) {
  if (!mbUseMshCache || !mpMshLoader->LoadMeshData(cMeshLoaderMSH::GetCachePath(asFile, "msh"), apMesh, alFlags)) {
    return false;
  }
  RestoreConvertedNames(apMesh);
  return true;
}

bool iCachedMeshLoader::LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) {
  return mbUseMshCache &&
         mpMshLoader->LoadAnimationData(cMeshLoaderMSH::GetCachePath(asFile, "anm"), apAnimation, alFlags);
}

void iCachedMeshLoader::CompileMesh(cMesh* apMesh, bool abReleaseBoneData) {
  if (apMesh) apMesh->Compile(abReleaseBoneData);
}

iVertexBuffer* iCachedMeshLoader::CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData,
                                                         int alBufferType, int alUsage) {
  return mpMshLoader ? mpMshLoader->CreateVertexBufferCopy(apMesh, alElementMask, abReleaseCpuData, alBufferType,
                                                           alUsage)
                     : nullptr;
}

// Returns the setting it replaced, so a caller can put it back afterwards.
bool iCachedMeshLoader::SetKeepVertexCpuData(bool abX) {
  const bool bBefore = gbKeepVertexCpuData;
  gbKeepVertexCpuData = abX;
  return bBefore;
}

}  // namespace vyke
