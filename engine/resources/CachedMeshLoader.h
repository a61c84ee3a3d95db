#pragma once

// iCachedMeshLoader: the base of the loaders of outside formats (COLLADA, FBX) that keep what
// they convert as the engine's MSH files beside the source ("msh" for meshes, "anm" for
// animations). Everything the streaming threads do goes through those caches and the MSH
// loader; only the conversion itself is the format's own.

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
  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override;
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData, int alBufferType,
                                        int alUsage) override;
  bool SetKeepVertexCpuData(bool abX) override;

 protected:
  cMeshLoaderMSH* mpMshLoader;
  bool mbUseMshCache;

 private:
  bool mbAnimationCacheStrictlyNewer;
};

}  // namespace vyke
