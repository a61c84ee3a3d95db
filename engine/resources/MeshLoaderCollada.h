#pragma once

// cMeshLoaderCollada: meshes and animations from COLLADA documents. A load first fills the plain
// records of ColladaRecords.h, from the document or its dae_cache, and builds engine objects from
// those alone; the engine's MSH files beside the document serve as its mesh and animation cache.
// Owned by the mesh loader handler. Per-load state lives in members, so mesh and animation loads
// must not overlap (the managers call under their creation lock); the streaming operations only
// reach the MSH loader.

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/resources/ColladaRecords.h"
#include "engine/resources/CachedMeshLoader.h"

namespace vyke {

class cAnimationTrack;
class cBone;
class cMeshLoaderMSH;
class cXmlElement;

class cMeshLoaderCollada : public iCachedMeshLoader {
 public:
  // The MSH loader is not owned; with abUseMshCache the "msh" and "anm" caches are used and written.
  cMeshLoaderCollada(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader, bool abUseMshCache);

  cMesh* LoadMesh(const tWString& asFile, uint32_t alFlags) override;
  bool SaveMesh(cMesh*, const tWString&) override { return false; }
  cAnimation* LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) override;
  bool SaveAnimation(cAnimation*, const tWString&) override { return false; }

  // Broken meshes are drawn in a warning colour with the debug material while this is on.
  static void SetShowBrokenMeshes(bool abX) { gbShowBrokenMeshes = abX; }
  static bool GetShowBrokenMeshes() { return gbShowBrokenMeshes; }

  // ---- Reading: the dae_cache or the document; null collections are neither read nor parsed ----
  bool ReadColladaFile(const tWString& asFile, std::vector<cColladaImage>* apImages,
                       std::vector<cColladaTexture>* apTextures, std::vector<cColladaMaterial>* apMaterials,
                       std::vector<cColladaLight>* apLights, std::vector<cColladaGeometry>* apGeometries,
                       std::vector<cColladaController>* apControllers, std::vector<cColladaAnimation>* apAnimations,
                       cColladaScene* apScene, bool abUseCache);
  bool ReadCache(const tWString& asFile, std::vector<cColladaImage>* apImages,
                 std::vector<cColladaTexture>* apTextures, std::vector<cColladaMaterial>* apMaterials,
                 std::vector<cColladaLight>* apLights, std::vector<cColladaGeometry>* apGeometries,
                 std::vector<cColladaController>* apControllers, std::vector<cColladaAnimation>* apAnimations,
                 cColladaScene* apScene);
  bool ParseDocument(const tWString& asFile, std::vector<cColladaImage>* apImages,
                     std::vector<cColladaTexture>* apTextures, std::vector<cColladaMaterial>* apMaterials,
                     std::vector<cColladaLight>* apLights, std::vector<cColladaGeometry>* apGeometries,
                     std::vector<cColladaController>* apControllers, std::vector<cColladaAnimation>* apAnimations,
                     cColladaScene* apScene);
  // Whole record sets, as the builders ask for them.
  bool ReadColladaFile(const tWString& asFile, cColladaRecordSet& aSet, bool abGeometries, bool abControllers,
                       bool abAnimations, bool abOthers);
  static tWString GetColladaCachePath(const tWString& asFile);

  // ---- Library readers, each appending to its collection ----
  void LoadLights(cXmlElement* apLibrary, std::vector<cColladaLight>& avLights);
  void LoadImages(cXmlElement* apLibrary, std::vector<cColladaImage>& avImages);
  void LoadTextures(cXmlElement* apLibrary, std::vector<cColladaTexture>& avTextures);
  void LoadMaterials(cXmlElement* apLibrary, std::vector<cColladaMaterial>& avMaterials);
  void LoadGeometry(cXmlElement* apLibrary, std::vector<cColladaGeometry>& avGeometries);
  void LoadControllers(cXmlElement* apLibrary, std::vector<cColladaController>& avControllers,
                       std::vector<cColladaGeometry>* apGeometries);
  void LoadAnimations(cXmlElement* apLibrary, std::vector<cColladaAnimation>& avAnimations);
  void LoadSceneNode(cXmlElement* apNode, cColladaNode* apParent, cColladaScene& aScene,
                     const std::vector<cColladaLight>* apLights);
  void LoadVertexArray(cXmlElement* apSource, std::vector<cVector3f>& avArray);

  // ---- Operations on finished records ----
  cVector3f ConvertAxis(const cVector3f& avVec) const;
  // A key frame's translation brought into the engine's axes and units. An event track's key
  // carries the event's visibility in x, a value and no position: it is scaled back from the
  // unit its key was stored in, never turned.
  cVector3f ConvertKeyTranslation(const cAnimationTrack* apTrack, const cVector3f& avTrans) const;
  int WeldVertices(std::vector<cColladaGeometry>& avGeometries);
  static void CreateTangents(cColladaGeometry& aGeometry);
  iVertexBuffer* CreateVertexBuffer(const cColladaGeometry& aGeometry, int alUsage);
  static tString GetTextureFile(const tString& asMaterial, const std::vector<cColladaMaterial>& avMaterials,
                                const std::vector<cColladaTexture>& avTextures,
                                const std::vector<cColladaImage>& avImages);
  static void CreateBones(const cColladaNode* apNode, cBone* apParentBone);
  // Bones with the bind-pose mark hold a world-space bind matrix that is turned into a local one.
  static void MakeBonesLocal(cBone* apBone, const cMatrixf& a_mtxParentWorld);
  cAnimationTrack* CreateAnimationTrack(cAnimation* apAnimation, cSkeleton* apSkeleton,
                                        const cColladaAnimation& aAnimation, const cColladaScene& aScene);
  void AddMissingTracks(cAnimation* apAnimation, cSkeleton* apSkeleton, const cColladaScene& aScene);

  // Settings of the last document read.
  float GetUnitScale() const { return mfUnitScale; }
  bool IsZUp() const { return mbZUp; }
  bool HasExtraScaling() const { return mbExtraScaling; }
  const cMatrixf& GetAxisMatrix() const { return m_mtxAxis; }

 private:
  void ResetDocumentSettings();
  // Mesh building steps.
  void CheckAndRepairGeometry(const tWString& asFile, std::vector<cColladaGeometry>& avGeometries);
  cMesh* AssembleMesh(const tWString& asFile, cColladaRecordSet& aSet);
  cSkeleton* CreateSkeleton(const cColladaRecordSet& aSet, const char* asMissingBoneFormat);
  cAnimation* CreateAnimation(const tWString& asFile, cMesh* apMesh, cSkeleton* apSkeleton, cColladaRecordSet& aSet);
  tString GetRelativeName(const tWString& asFile) const;
  void ConvertSkeletonAndAnimation(cSkeleton* apSkeleton, cAnimation* apAnimation, bool abToDocument);
  cAnimation* NewConvertedAnimation(const tWString& asSource, const tWString& asCache) override;
  void RestoreConvertedNames(cMesh* apMesh) override;

  inline static std::atomic<bool> gbShowBrokenMeshes{true};

  float mfUnitScale = 1;
  bool mbZUp = false;
  cMatrixf m_mtxAxis;
  bool mbExtraScaling = false;
  uint32_t mlLoadFlags = 0;
  bool mbMeshSound = true;
  // The names of the event tracks of the animation being built, whose keys carry visibility
  // values instead of translations.
  std::set<tString> msetEventTracks;
  // Cleared when a part of the document was lost on the way (a geometry or controller library
  // read stopped, a vertex buffer could not be made): such a load never writes a cache.
  bool mbLoadComplete = true;
};

}  // namespace vyke
