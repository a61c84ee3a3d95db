#pragma once

// iMeshLoader: the loader kind that reads meshes and animations from one family of files. Owned
// by the mesh loader handler, which hands it the managers when it is added; called from the main
// thread and from the streaming threads, so a loader keeps no state between calls.

#include <cstdint>

#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class cAnimationManager;
class cMaterialManager;
class cMesh;
class cMeshManager;
class cSkeleton;
class iLowLevelGraphics;
class iVertexBuffer;

// Bits of the load flags every mesh and animation load takes.
constexpr uint32_t kMeshLoadFlag_NoMaterials = 0x2;
// A background data load: read in pieces, no materials, no checks, no compile.
constexpr uint32_t kMeshLoadFlag_StreamData = 0x20;
constexpr uint32_t kMeshLoadFlag_KeepBoneData = 0x40;

class iMeshLoader : public iResourceLoader {
 public:
  // The device the loader makes its vertex buffers with; not owned.
  explicit iMeshLoader(iLowLevelGraphics* apLowLevelGraphics) : mpLowLevelGraphics(apLowLevelGraphics) {}

  // A new mesh the caller owns, or null.
  virtual cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) = 0;
  virtual bool SaveMesh(cMesh* apMesh, const tWString& asFile) = 0;
  // The skeleton is the one the animation will drive; it may be null.
  virtual cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) = 0;
  virtual bool SaveAnimation(cAnimation* apAnimation, const tWString& asFile) = 0;
  virtual bool CanStreamMesh(const tWString& asFile) = 0;
  virtual bool CanStreamAnimation(const tWString& asFile) = 0;
  // Empty shells, marked as made for streaming, that a streaming thread fills later.
  virtual cMesh* CreateMeshForStreaming(const tWString& asFile) = 0;
  virtual cAnimation* CreateAnimationForStreaming(const tWString& asFile) = 0;
  virtual bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) = 0;
  virtual bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) = 0;

  // A load read ahead, in two halves. ReadMeshAhead, on any thread: the mesh LoadMesh would
  // give, decoded without its materials and graphics steps and touching no shared engine state;
  // null when this loader does not read its files ahead or the file would not load cleanly (the
  // main thread's LoadMesh then loads it and reports what it finds). The lines it logs are the
  // caller's to hold. FinishMeshAhead, main thread: the rest of the load on such a mesh (its
  // materials, its compile), after which it is what LoadMesh answers.
  virtual cMesh* ReadMeshAhead(const tWString& asFile, uint32_t alFlags) {
    (void)asFile;
    (void)alFlags;
    return nullptr;
  }
  virtual cMesh* FinishMeshAhead(cMesh* apMesh, uint32_t alFlags) {
    (void)alFlags;
    return apMesh;
  }

  // The mesh manager's graphics steps on meshes of this loader's files, main thread only. They
  // live with the loaders because the resources library cannot link the graphics code.
  virtual void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) = 0;
  // A stand-alone copy of the first sub-mesh's vertex buffer, owned by the caller; null when
  // the mesh has no such buffer.
  virtual iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData,
                                                int alBufferType, int alUsage) = 0;
  // Sets the engine-wide keep-vertex-data switch and answers its previous value.
  virtual bool SetKeepVertexCpuData(bool abX) = 0;

  void SetManagers(cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
                   cAnimationManager* apAnimationManager) {
    mpMaterialManager = apMaterialManager;
    mpMeshManager = apMeshManager;
    mpAnimationManager = apAnimationManager;
  }
  cMaterialManager* GetMaterialManager() const { return mpMaterialManager; }
  cMeshManager* GetMeshManager() const { return mpMeshManager; }
  cAnimationManager* GetAnimationManager() const { return mpAnimationManager; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 private:
  cMaterialManager* mpMaterialManager = nullptr;
  cMeshManager* mpMeshManager = nullptr;
  cAnimationManager* mpAnimationManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
