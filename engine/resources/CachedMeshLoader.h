#pragma once

// iCachedMeshLoader: the base of the loaders of outside formats (COLLADA, FBX) that keep what
// they convert as the engine's MSH files beside the source ("msh" for meshes, "anm" for
// animations). Everything the streaming threads do goes through those caches and the MSH
// loader; only the conversion itself is the format's own. A cache is only ever written inside
// the resource folders, from a complete conversion.

#include "engine/resources/MeshLoader.h"

namespace vyke {

class cMeshLoaderMSH;

class iCachedMeshLoader : public iMeshLoader {
 public:
  // The MSH loader is not owned; without one the caches are off. With
  // abAnimationCacheStrictlyNewer an animation cache of the source's own date doesn't count.
  iCachedMeshLoader(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader, bool abUseMshCache,
                    bool abAnimationCacheStrictlyNewer);

  bool CanStreamMesh(const tWString& asFile) override;
  bool CanStreamAnimation(const tWString& asFile) override;
  cMesh* CreateMeshForStreaming(const tWString& asFile) override;
  cAnimation* CreateAnimationForStreaming(const tWString& asFile) override;
  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) override;
  bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) override;
  // Read ahead only from a usable cache; a source to convert is left to LoadMesh.
  cMesh* ReadMeshAhead(const tWString& asFile, uint32_t alFlags) override;
  cMesh* FinishMeshAhead(cMesh* apMesh, uint32_t alFlags) override;
  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override;
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData, int alBufferType,
                                        int alUsage) override;
  bool SetKeepVertexCpuData(bool abX) override;

  // The folders caches may be written in when the loader serves no mesh manager (a loader used
  // on its own); with one, they are the resource folders of the manager's file searcher.
  void SetCacheFolders(const tWStringVec& avFolders) { mvCacheFolders = avFolders; }

 protected:
  // Whether a cache may be written at the path: not through a symbolic link, and the real path
  // of its folder (every link above it followed) inside a resource folder. Logs one line when not.
  bool CacheWritable(const tWString& asCache);
  // Gives a mesh read from its cache what the cache cannot carry of a conversion's names; may
  // run on a thread reading ahead, so it touches only the mesh.
  virtual void RestoreConvertedNames(cMesh* apMesh) { (void)apMesh; }
  // An empty animation named as a conversion of the source names it; asCache is its cache.
  virtual cAnimation* NewConvertedAnimation(const tWString& asSource, const tWString& asCache) = 0;
  // The source's mesh read from its cache when the cache is on and usable, named as the source
  // and with the conversion's names restored; null when there is no such cache (abCacheFound
  // false) or it cannot be read (abCacheFound true).
  cMesh* LoadMeshFromCache(const tWString& asSource, uint32_t alFlags, bool& abCacheFound);
  // The cache's animation under the names a conversion gives, or null when it cannot be read.
  cAnimation* LoadAnimationFromCache(const tWString& asSource, const tWString& asCache);
  // The resource name an animation cache was written with; empty when it cannot be read.
  static tString ReadCachedAnimationName(const tWString& asCache);

  cMeshLoaderMSH* mpMshLoader;
  bool mbUseMshCache;

 private:
  bool mbAnimationCacheStrictlyNewer;
  tWStringVec mvCacheFolders;
};

}  // namespace vyke
