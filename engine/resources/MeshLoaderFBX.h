#pragma once

// cMeshLoaderFBX: meshes and animations from FBX files, read into a cFbxScene by an importer and
// converted from that scene alone; the engine's MSH files beside the source serve as the cache,
// which the streaming threads read. Owned by the mesh loader handler. Per-load state lives in
// members, so loads must not overlap (the managers call under their creation lock).

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/resources/FbxImporter.h"
#include "engine/resources/CachedMeshLoader.h"

namespace vyke {

class cBone;
class cMeshCollider;
class cMeshLoaderMSH;
class cVertexBonePair;

// The working vertex, one per polygon corner until welded.
struct cFbxVertex {
  cVector3f mvPos{0, 0, 0};
  cVector3f mvTex{0, 0, 0};
  cVector3f mvNorm{0, 0, 1};
};

// A converted mesh node, before it becomes a sub-mesh.
struct cFbxSubMeshData {
  iVertexBuffer* mpVertexBuffer = nullptr;
  cMatrixf m_mtxGlobal = cMatrixf_Identity;
  cMatrixf m_mtxLocal = cMatrixf_Identity;
  tString msName;
  tString msTextureFile;
  std::vector<cVertexBonePair> mvVertexBonePairs;
};

class cMeshLoaderFBX : public iCachedMeshLoader {
 public:
  // The MSH loader is not owned; with abUseMshCache the "msh" and "anm" caches are used and written.
  cMeshLoaderFBX(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader, bool abUseMshCache,
                 std::unique_ptr<iFbxImporter> apImporter);
  ~cMeshLoaderFBX() override;

  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override;
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) override;
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }

  // Reads a file into a checked scene; false (logged) when the importer refuses it.
  bool ImportScene(cFbxScene& aScene, const tString& asFile);
  static void PrepareScene(cFbxScene& aScene);
  // Null when the root has no child node.
  static cSkeleton* CreateBonesFromNodes(const cFbxScene& aScene);
  // Bones in aBindPose hold a global bind matrix that becomes a local one.
  static void ConvertBindPosesToLocal(cSkeleton* apSkeleton, const std::set<cBone*>& aBindPose);

  void CollectMeshNodes(const cFbxScene& aScene, std::vector<cFbxSubMeshData>* apOutput, cSkeleton* apSkeleton,
                        bool abSkipWeights, std::set<cBone*>& aBindPose);
  void ConvertMeshNode(const cFbxScene& aScene, int alNode, cSkeleton* apSkeleton,
                       std::vector<cFbxSubMeshData>* apOutput, bool abSkipWeights, std::set<cBone*>& aBindPose);

  // Returns the number of vertices removed; the welded list is sorted by position.
  static int WeldVertices(std::vector<cFbxVertex>& avVertices, std::vector<uint32_t>& avIndices);
  static bool CompareVertices(const cFbxVertex& aA, const cFbxVertex& aB);
  // The first vertex at exactly this position and the count of them.
  static std::optional<std::pair<size_t, size_t>> FindVerticesAtPosition(const std::vector<cFbxVertex>& avVertices,
                                                                         const cVector3f& avPos);

  cAnimation* CreateAnimationFromScene(const cFbxScene& aScene, const tWString& asFile, cSkeleton* apSkeleton);

  const std::vector<std::unique_ptr<cMeshCollider>>& GetColliders() const { return mvColliders; }

 private:
  void ConvertNodeAnimation(const cFbxScene& aScene, int alNode, const tString& asStack, int64_t alStartMs,
                            cSkeleton* apSkeleton, cAnimation* apAnimation);
  cAnimation* NewConvertedAnimation(const tWString& asSource, const tWString& asCache) override;

  std::unique_ptr<iFbxImporter> mpImporter;
  tWString msCurrentFile;
  std::vector<std::unique_ptr<cMeshCollider>> mvColliders;
  // Cleared when a mesh node could not be converted: such a load writes no cache.
  bool mbLoadComplete = true;
};

}  // namespace vyke
