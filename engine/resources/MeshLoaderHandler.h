#pragma once

// cMeshLoaderHandler: the registry of the mesh loaders (MSH and the converting loaders). Owned by
// the resources module; the mesh and animation managers load through it, also from their
// streaming threads, once the module has filled it at start.

#include <cstdint>

#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class cMesh;
class cResources;
class cScene;
class cSkeleton;
class iVertexBuffer;

class cMeshLoaderHandler : public iResourceLoaderHandler {
 public:
  // Neither is owned. Every loader added gets the module's material, mesh and animation managers.
  cMeshLoaderHandler(cResources* apResources, cScene* apScene);

  // Each picks the loader by the file's extension; without one: null or false.
  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags);
  cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton);
  bool CanStreamMesh(const tWString& asFile);
  bool CanStreamAnimation(const tWString& asFile);
  cMesh* CreateMeshForStreaming(const tWString& asFile);
  cAnimation* CreateAnimationForStreaming(const tWString& asFile);
  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags);
  bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags);

  // The two halves of a load read ahead (iMeshLoader::ReadMeshAhead, FinishMeshAhead).
  cMesh* ReadMeshAhead(const tWString& asFile, uint32_t alFlags);
  cMesh* FinishMeshAhead(const tWString& asFile, cMesh* apMesh, uint32_t alFlags);

  // The mesh manager's graphics steps, done by the loader of the mesh's file.
  bool CompileMesh(const tWString& asFile, cMesh* apMesh, bool abReleaseBoneData);
  iVertexBuffer* CreateVertexBufferCopy(const tWString& asFile, cMesh* apMesh, int alElementMask,
                                        bool abReleaseCpuData, int alBufferType, int alUsage);
  // The previous value of the engine-wide switch; false, with nothing set, without a loader.
  bool SetKeepVertexCpuData(const tWString& asFile, bool abX);

  cResources* GetResources() const { return mpResources; }
  cScene* GetScene() const { return mpScene; }

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  cResources* mpResources;
  cScene* mpScene;
};

}  // namespace vyke
