#pragma once

// cMeshLoaderMSH: meshes and animations from the engine's MSH files, and their writing; also
// the cache of the converting loaders, which keep a pointer to it. Owned by the mesh loader
// handler; it keeps nothing between calls, so the streaming threads may use it too.

#include <functional>
#include <memory>

#include "engine/resources/MeshLoader.h"

namespace vyke {

class cFileReader;
class cSubMesh;

class cMeshLoaderMSH : public iMeshLoader {
 public:
  explicit cMeshLoaderMSH(iLowLevelGraphics* apLowLevelGraphics);

  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override;
  bool SaveMesh(cMesh* apMesh, const tWString& asFile) override;
  cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) override;
  bool SaveAnimation(cAnimation* apAnimation, const tWString& asFile) override;
  bool CanStreamMesh(const tWString&) override { return true; }
  bool CanStreamAnimation(const tWString&) override { return true; }
  cMesh* CreateMeshForStreaming(const tWString& asFile) override;
  cAnimation* CreateAnimationForStreaming(const tWString& asFile) override;
  bool LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) override;
  bool LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) override;

  cMesh* ReadMeshAhead(const tWString& asFile, uint32_t alFlags) override;
  cMesh* FinishMeshAhead(cMesh* apMesh, uint32_t alFlags) override;
  // ReadMeshAhead of the file the reader opened, read from its start.
  cMesh* ReadMeshAheadFromCache(cFileReader& aReader, const tWString& asFile, uint32_t alFlags);

  void CompileMesh(cMesh* apMesh, bool abReleaseBoneData) override;
  iVertexBuffer* CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData, int alBufferType,
                                        int alUsage) override;
  bool SetKeepVertexCpuData(bool abX) override;

  // Whether a cache file may stand in for its source: the source is gone, or the cache is not
  // older (by the second). With abStrictlyNewer the cache must be later.
  static bool IsCacheUsable(const tWString& asSource, const tWString& asCache, bool abStrictlyNewer = false);
  // The mesh cache opened for LoadMeshFromCache when IsCacheUsable holds for it, else null: the
  // check and the read share one open of the cache. The flags are LoadMesh's.
  static std::unique_ptr<cFileReader> OpenUsableMeshCache(const tWString& asSource, const tWString& asCache,
                                                          uint32_t alFlags);
  // LoadMesh of the file the reader opened, read from its start.
  cMesh* LoadMeshFromCache(cFileReader& aReader, const tWString& asFile, uint32_t alFlags);
  // The cache file of a converted source: beside it, with the cache extension. Cache files are
  // named apart ("<name>.<source extension>.<cache extension>") so that a hand-made file of the
  // source's base name is never taken for the cache nor overwritten by a conversion.
  static tWString GetCachePath(const tWString& asSource, const tString& asCacheExt);

 private:
  cMesh* NewMesh(const tWString& asFile);
  cAnimation* NewAnimation(const tWString& asFile);
  // Reads the file into the mesh; abBroken tells whether the broken-mesh rules refuse it.
  // An opened reader is read instead of opening the file.
  bool ReadMesh(const tWString& asFile, cMesh* apMesh, uint32_t alFlags, bool& abBroken,
                cFileReader* apReader = nullptr);
  // The file's records into the mesh; logs a file that does not read. abBrokenAnimations tells
  // whether its animations are refused.
  // Each sub-mesh is passed to aOnSubMesh as soon as it is read, and aOnSubMeshesRead runs after
  // the last one, before the animations.
  bool DecodeFile(const tWString& asFile, cMesh* apMesh, uint32_t alFlags, bool& abBrokenAnimations,
                  cFileReader* apReader, std::function<void(cSubMesh*)> aOnSubMesh = nullptr,
                  std::function<void()> aOnSubMeshesRead = nullptr);
  // Logs what the broken-mesh rules find in a sub-mesh's buffer; true when they refuse it. The
  // tangent and the vertex-count rules apart, and both in that order.
  static bool ReportInvalidTangent(const tString& asPath, cSubMesh* apSubMesh);
  static bool ReportUnweldedBuffer(const tString& asPath, cSubMesh* apSubMesh);
  static bool ReportBrokenBuffer(const tString& asPath, cSubMesh* apSubMesh);
  // The sub-mesh's material, or the override file while the map loaders have one active.
  void CreateSubMeshMaterial(cSubMesh* apSubMesh);
  cMesh* ReadAhead(const tWString& asFile, uint32_t alFlags, cFileReader* apReader);
  bool ReadAnimation(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags, bool abComplete);
};

}  // namespace vyke
