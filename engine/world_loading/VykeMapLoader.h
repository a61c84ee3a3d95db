#pragma once

// iVykeMapLoader: the base of the engine's map loaders. It owns the load sequence of a map into
// a new world (the world and its physics world, the format's contents reader, compilation and the
// timing log), the object elements every format shares (entities, areas, lights and the other
// non-static kinds, with the connections of billboards, particle systems and masks to their
// lights), the file-index tables of map sections and the shared element readers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/graphics/SubMesh.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/world_loading/WorldStreamerListener.h"
#include "engine/scene/WorldXmlObjects.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;
class cDate;
class cDetailMeshContainer;
class cHeightMap;
class cMeshEntity;
class cNode3D;
class cRenderableContainer_BoxTree;
class cRenderableContainer_CustomArea;
class cSubMeshEntity;
class cTerrain;
class cTerrainDecal;
class iRenderableContainerNode;
class cMeshManager;
class cWorld;
class cXmlElement;
class iPhysicsWorld;
class iXmlDocument;
class iWorldStreamer;

// Bits of the load flags of LoadMap and ReloadMap.
enum eVykeMapLoadFlag : int {
  eVykeMapLoadFlag_NoLights = 0x01,
  eVykeMapLoadFlag_NoEntitiesOrOthers = 0x02,
  eVykeMapLoadFlag_NoEntitiesOrAreas = 0x04,
  eVykeMapLoadFlag_RestrictedEntities = 0x08,
  eVykeMapLoadFlag_FastBodies = 0x10,
  eVykeMapLoadFlag_FastNoDecals = 0x20,
  eVykeMapLoadFlag_OverrideEntityMaterials = 0x40,
};

// The map-loading resource switch, defined with the resource managers that read it
// (engine/resources/ResourceManager.h).
extern std::atomic<bool> gbLoadingMapResources;

// What a map's preload cache lists, in file order.
struct cPreloadCacheLists {
  std::vector<tString> mvMaterials;
  std::vector<tString> mvEntityFiles;
  std::vector<tString> mvParticleSystems;
  // Names that are joined into file paths: only plain names, without folders or "..".
  std::vector<tString> mvAINodes;
};

// The connections an entity-and-area step collects and resolves once every object exists.
struct cMapObjectConnections {
  tWorldLightConnectionList mvBillboards;
  tWorldLightConnectionList mvParticleSystems;
  tWorldLightMaskLinkList mvLightMasks;
};

// How one sub-mesh entity of a static object takes part in combining.
struct cStaticCombineInfo {
  cVector3f mvScale = cVector3f(1, 1, 1);
  bool mbCollideNonCharacter = false;
  bool mbCollideCharacter = false;
  // May continue a mesh run that an earlier entity started.
  bool mbJoinable = true;
  // Belongs in the combined render mesh (colliders do not).
  bool mbRenderMesh = true;
};

// One collision shape of a static shape body: box size, or radius and height in x and y, and
// its offset from the body.
struct cShapeDesc {
  int mlID = 0;
  eCollideShapeType mType = eCollideShapeType_Null;
  cVector3f mvSize = cVector3f(0, 0, 0);
  cMatrixf m_mtxOffset = cMatrixf_Identity;
};

// One static body of shapes.
struct cShapeBodyDesc {
  tString msMaterial;
  bool mbCollideNonCharacter = true;
  bool mbCollideCharacter = true;
  bool mbBlocksLight = true;
  bool mbBlocksSound = false;
  cMatrixf m_mtxTransform = cMatrixf_Identity;
  // Whether its cylinders and capsules were turned a quarter about z when its body was made (the
  // bodies of entity files, not those of mesh colliders); the map cache keeps it so that a
  // restored body lies as the built one did.
  bool mbTurnAxis = false;
  // The bone the body follows until the object's pose is applied: its matrix is then relative
  // to that bone. Null for bodies placed at once.
  cNode3D* mpAttachNode = nullptr;
  std::vector<cShapeDesc> mvShapes;
};

class cBinaryBuffer;
class cMesh;
class iCollideShape;
class iPhysicsBody;
class iVertexBuffer;

// One mesh-shape body record of the map cache, read apart from the body it makes: the shape is
// decoded into the physics world (the expensive part), the body is made from it later. The
// shape belongs to the world; one that no body took is destroyed through it.
struct cCachedBodyRecord {
  tString msName;
  tString msMaterial;
  bool mbBlocksLight = false;
  bool mbCollideCharacter = false;
  bool mbCollide = false;
  iCollideShape* mpShape = nullptr;
};

class iVykeMapLoader : public iWorldLoader {
 public:
  iVykeMapLoader();
  ~iVykeMapLoader() override;

  cWorld* LoadMap(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) override;
  virtual cWorld* ReloadMap(cWorld* apWorld, int alFlags, iWorldStreamerListener* apListener) = 0;
  // A streamer that loads this format's maps in the background, owned by the caller; null for
  // formats that cannot be streamed.
  virtual iWorldStreamer* CreateWorldStreamer() { return nullptr; }

  // ---- Shared readers ----
  // The table "FileIndex_<name>" of the element into avFiles ("NumOfFiles" slots, each child's
  // path attribute at its "Id"); avFiles is left alone without the table. A negative count is
  // refused and the size is capped at the entries present; an "Id" outside the slots is skipped.
  static void ReadFileIndexTable(cXmlElement* apElement, const tString& asTableName, std::vector<tString>& avFiles,
                                 const tString& asPathAttribute);
  // One non-static object of a map; pParticleConnections may be null (nothing is recorded then).
  void CreateMapObject(cWorld* apWorld, cXmlElement* apElement, const std::vector<tString>& avEntityFiles, int alFlags,
                       tWorldLightConnectionList* apBillboardConnections,
                       tWorldLightConnectionList* apParticleConnections,
                       tWorldLightMaskLinkList* apLightMaskConnections);
  void CreateMapEntity(cWorld* apWorld, const tString& asName, const std::vector<tString>& avEntityFiles,
                       const tID& aID, bool abActive, const cVector3f& avPos, const cVector3f& avRotation,
                       const cVector3f& avScale, cXmlElement* apElement, int alFlags);
  void LoadArea(cWorld* apWorld, const tString& asName, const tID& aID, bool abActive, const cVector3f& avPos,
                const cVector3f& avRotation, const cVector3f& avScale, cXmlElement* apElement, int alFlags);
  // Attaches what the lists name to their lights; a missing light or object is warned about. The
  // older format's warnings end without a line break (abLineBreaks false).
  static void AttachConnections(cWorld* apWorld, const cMapObjectConnections& aConnections, bool abLineBreaks);
  // Creates the set the element describes in the world.
  void LoadEnvironmentParticles(cWorld* apWorld, cXmlElement* apElement);
  // The "EnvParticles" of the contents' "GlobalSettings": the world's sets are replaced.
  void LoadGlobalSettings(cWorld* apWorld, cXmlElement* apContents);
  // The contents' "OcclusionPlanes": the world's occlusion quads and at most 32 sort planes.
  static void LoadOcclusionPlanes(cWorld* apWorld, cXmlElement* apContents);
  // The detail meshes of the element (by "Sections" or directly) into the world's container.
  void LoadDetailMeshes(cWorld* apWorld, cXmlElement* apElement);
  void LoadDetailMeshList(cWorld* apWorld, cXmlElement* apList);
  // One detail mesh and its instances; a mesh whose instance lists are too short is skipped.
  void LoadDetailMesh(cXmlElement* apElement, cDetailMeshContainer* apContainer, cMeshManager* apMeshManager);

  // ---- Terrain ----
  // The element's activity and patch sizes; an active one gets the world's terrain.
  static void LoadTerrainSettings(cWorld* apWorld, cXmlElement* apElement);
  // The settings, the height map ("<base>_heightmap.dds", else ".png") and the properties. A
  // height map that does not load switches the terrain off.
  void LoadTerrain(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath);
  // False without an active terrain; apHeightMap null loads the map's file.
  bool LoadTerrainHeightMap(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath,
                            cHeightMap* apHeightMap);
  // Base material, heights, undergrowth distances, detail, cliff and colour-blend textures and
  // the blend layers. Each undergrowth value left out takes its default.
  void LoadTerrainProperties(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath);
  // One terrain decal, its material from the table or "Material"; an index past the table is
  // refused with an error. The decal made, or null.
  cTerrainDecal* LoadTerrainDecal(cXmlElement* apElement, cTerrain* apTerrain, const std::vector<tString>& avFiles);
  // The sections' decals and undergrowth areas, then the terrain's collision body "Terrain".
  void LoadTerrainSections(cWorld* apWorld, cXmlElement* apElement);
  // The static height-field body "Terrain" of the world's terrain, when it has a height map.
  static void CreateTerrainBody(cWorld* apWorld);

  // ---- Shapes and bodies ----
  // "box", "cylinder", "sphere" or "capsule" in any case; the null type, logged, for others.
  static eCollideShapeType GetCollideShapeType(const tString& asName);
  // The static body "ShapeBody" of the description's shapes (a compound of several, in order);
  // with abTurnAxis cylinders and capsules are turned a quarter about z first. Null when the
  // world makes no shapes or the description has none.
  static iPhysicsBody* CreateShapeBody(iPhysicsWorld* apWorld, const cShapeBodyDesc& aDesc, bool abTurnAxis);
  // The shape body of one record of the map cache (material, matrix, the collide and blocking
  // bytes, the turn flag, the shapes), made as the record's turn flag says; null, logged, for a
  // record that runs past the buffer.
  static iPhysicsBody* LoadCachedShapeBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld);
  void CombineBodySequence(const std::vector<cSubMeshEntity*>& avCandidates, size_t alFirst, size_t alLast);
  const std::vector<iPhysicsBody*>& GetCombinedBodies() const { return mvBodies; }

  // ---- Static geometry ----
  // The static pass: static objects read into temporary entities, combined per container node
  // into "CombinedObjects<n>" world meshes.
  void LoadStaticGeometry(iXmlDocument* apDocument);
  // One static-object element; the entity goes to avTempEntities and its sub-meshes into the
  // area container, or the box tree when no area takes them.
  void LoadStaticObject(cXmlElement* apElement, const std::vector<tString>& avFiles,
                        std::vector<cMeshEntity*>& avTempEntities, cRenderableContainer_BoxTree* apBoxTree,
                        cRenderableContainer_CustomArea* apAreas);
  // A free-standing mesh entity of the mesh file, or of the entity file beside it; null, logged.
  // The entity file's bodies are made at once, but those that follow a bone go to avBoneBodies
  // for the caller to finish after the pose; the flags tell whether one of them collides with
  // characters and whether one collides with other bodies.
  cMeshEntity* CreateStaticObjectMeshEntity(const tString& asFile, const cVector3f& avPos,
                                            const cVector3f& avRotation, const cVector3f& avScale,
                                            bool& abCharacterBody, bool& abNonCharacterBody,
                                            std::vector<std::unique_ptr<cShapeBodyDesc>>& avBoneBodies);
  // The static bodies of one sub-mesh's colliders: the ordinary ones and the character ones.
  void CreateSubMeshColliderBodies(cSubMeshEntity* apEntity, const cMatrixf& a_mtxObject, const cVector3f& avScale);
  // The descriptions of the static shape bodies of the last load.
  const std::vector<std::unique_ptr<cShapeBodyDesc>>& GetShapeBodies() const { return mvShapeBodies; }
  // A decal whose triangles the element stores, or a "Plane" primitive, as static geometry.
  void LoadDecal(cXmlElement* apElement, const std::vector<tString>& avFiles, std::vector<cMeshEntity*>& avTempEntities,
                 cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas);
  void LoadPrimitive(cXmlElement* apElement, std::vector<cMeshEntity*>& avTempEntities,
                     cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas);
  // A batch: the static objects its "ObjIds" name are taken out of avTempEntities and the
  // containers and combined among themselves.
  void LoadStaticObjectBatch(cXmlElement* apElement, std::vector<cMeshEntity*>& avTempEntities,
                             cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas);
  // The render sort priority of a decal's offset: 0 at 0.01 (and below), 32 at 0.1.
  static int DecalSortPriority(float afOffset);
  void CombineContainerNode(iRenderableContainerNode* apNode);
  void CombineObjectList(const std::vector<cSubMeshEntity*>& avObjects);
  void CombineMeshSequence(const std::vector<cSubMeshEntity*>& avCandidates, size_t alFirst, size_t alLast);
  // The combined meshes' sub-meshes, sorted by material, moved into shared buffers of at most
  // about kMaxMergedIndices indices and kMaxMergedBytes bytes each. Making a buffer's storage
  // costs in proportion to its size and is one step of a streamed map, so the byte limit keeps
  // that step as short for a large map as for a small one.
  void MergeStaticVertexBuffers(const std::vector<cMeshEntity*>& avMeshEntities);
  static constexpr int kMaxMergedIndices = 0x100000;
  static constexpr int64_t kMaxMergedBytes = 1024 * 1024;
  const cStaticCombineInfo* GetCombineInfo(cSubMeshEntity* apEntity) const;
  const std::vector<cMeshEntity*>& GetCombinedMeshes() const { return mvCombinedMeshes; }

  // ---- Map cache ----
  // The map's path with the cache extension of the last load's flags.
  tWString GetMapCachePath(const tWString& asMapPath) const;
  // Stores the combined static geometry of the last load beside the map, unless the load read
  // it. The file is written under a temporary name and renamed over the old one.
  bool WriteMapCache(const tWString& asMapPath);
  // Restores the static geometry from the cache when it is at least as new as the newest of the
  // dependencies (the map file itself without any) and no source file, nor the entity file
  // beside a source mesh, is newer than it. Every count and index is checked against the
  // bytes and lists read; a damaged file leaves nothing behind and the flag unset, so the static
  // pass rebuilds. True, with the bodies-from-cache flag set, after a whole read.
  bool ReadMapCache(const tWString& asMapPath, const std::vector<tWString>& avDependencies);
  bool IsBodiesFromCache() const { return mbBodiesFromCache; }
  // No file of the list (found by the file searcher), nor the entity file beside a mesh of it,
  // is newer than the date. Any thread.
  bool SourcesNotNewerThan(const cDate& aCacheDate, const std::vector<tString>& avSourceFiles) const;
  // The file names the static objects of the map being loaded are made of, for the cache's
  // source check.
  virtual std::vector<tString> GetSourceFiles() const = 0;
  // Whether the map cache at asCachePath is older than the files the map's static part is read
  // from, dates compared from the year down to the seconds (a missing file has the zero date).
  // The load itself checks its cache through ReadMapCache.
  virtual bool IsCacheOutOfDate(const tWString& asMapPath, const tWString& asCachePath) const = 0;
  // The record readers; null on a damaged record (logged).
  iVertexBuffer* LoadCachedVertexBuffer(cBinaryBuffer* apBuffer, int alFlags, bool abCompile);
  cMesh* LoadCachedMesh(cBinaryBuffer* apBuffer, const std::vector<iVertexBuffer*>& avBuffers, int alFlags);
  // A record without visible parts gives null and abOk true; a damaged one null and abOk false.
  cMeshEntity* LoadCachedMeshEntity(cBinaryBuffer* apBuffer, const std::vector<cMesh*>& avMeshes, cWorld* apWorld,
                                    bool& abOk);
  // A world that stores no mesh shapes makes no body; abOk tells a damaged record from that.
  iPhysicsBody* LoadCachedBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, bool& abOk);
  iPhysicsBody* LoadCachedShapeBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, bool& abOk);
  // The two halves of LoadCachedBody: the read, which decodes the shape (false on a damaged
  // record or a world that stores no mesh shapes), and the making of the body from it.
  static bool ReadCachedBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, cCachedBodyRecord& aRecord);
  static iPhysicsBody* CreateCachedBody(iPhysicsWorld* apWorld, const cCachedBodyRecord& aRecord);
  // The read half of LoadCachedShapeBody; the body is CreateShapeBody's, with the description's
  // turn flag.
  static bool ReadCachedShapeBody(cBinaryBuffer* apBuffer, cShapeBodyDesc& aDesc);
  // Count strings; false when the bytes run out first.
  static bool ReadCacheStrings(cBinaryBuffer* apBuffer, int alCount, std::vector<tString>& avStrings);

  // ---- Preload cache ----
  // Lists the material files of the loaded world in "<map>.preload_cache", each with the place
  // it was first met ("%f : %f : %f") or "DetailMesh".
  bool WritePreloadCache(const tWString& asMapPath);
  // The lists of a preload-cache document: every child's "Path" of "Materials", "EntFiles",
  // "ParticleSystems" and "AINodes"; an AI-node name with a separator or ".." is refused with an
  // error. False for a document that is not a preload cache.
  static bool ReadPreloadCache(iXmlDocument* apDocument, cPreloadCacheLists& aLists);
  // The folder holding the working folder, lower-case with forward slashes ("c:/game/" for
  // "C:\Game\Run"), and a material name made relative to it the same way.
  static tString PreloadBaseFolder(const tString& asWorkingDir);
  static tString NormalisePreloadPath(const tString& asName, const tString& asBaseFolder);

  // ---- State of the last load ----
  const tWString& GetCacheFileName() const { return msCacheFileName; }
  int GetLoadFlags() const { return mlLoadFlags; }
  cWorld* GetLoadedWorld() const { return mpWorld; }
  // Decoding of packed vertex data: signed 16-bit / 32767, signed 8-bit / 127, unsigned 8-bit / 255.
  float DecodeShort(uint16_t alValue) const { return mvShortTable[alValue]; }
  float DecodeSignedByte(uint8_t alValue) const { return mvSignedByteTable[alValue]; }
  float DecodeUnsignedByte(uint8_t alValue) const { return mvUnsignedByteTable[alValue]; }

 protected:
  // The format's contents; the timer cells receive each step's start and length (ms).
  virtual bool LoadMapContents(iXmlDocument* apDocument, bool abLog, uint32_t* apTimerStart,
                               uint32_t* apTimerResult) = 0;
  // Frees what the contents reader kept for the load.
  virtual void ClearLoadedData() = 0;
  // The format's static sections: the combo areas' element (or null) and the static objects.
  virtual cXmlElement* LoadStaticComboAreas(iXmlDocument* apDocument) = 0;
  virtual void LoadStaticObjectsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                        cRenderableContainer_BoxTree* apBoxTree,
                                        cRenderableContainer_CustomArea* apAreas) = 0;
  virtual void LoadPrimitivesSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                     cRenderableContainer_BoxTree* apBoxTree,
                                     cRenderableContainer_CustomArea* apAreas) = 0;
  virtual void LoadDecalsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                 cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas) = 0;
  virtual void LoadStaticObjectBatches(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                       cRenderableContainer_BoxTree* apBoxTree,
                                       cRenderableContainer_CustomArea* apAreas) = 0;

  // Steps 4 to 6 of a load: the per-load state and the cache name the flags choose.
  void ResetLoadState(int alFlags);
  // The physics settings every loaded world gets.
  static void SetupPhysicsWorld(iPhysicsWorld* apPhysicsWorld);

  cWorld* mpWorld = nullptr;
  iPhysicsWorld* mpPhysicsWorld = nullptr;
  bool mbBodiesFromCache = false;
  int mlBodiesCreated = 0;
  int mlMeshesCreated = 0;
  int mlLoadFlags = 0;
  tWString msCacheFileName;
  int mlCombinedMeshCounter = 0;
  int mlCombinedBodyCounter = 0;
  uint32_t mlBodiesTime = 0;
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<std::unique_ptr<cShapeBodyDesc>> mvShapeBodies;
  uint32_t mlSortingTime = 0;
  uint32_t mlMeshesTime = 0;
  std::vector<cMeshEntity*> mvCombinedMeshes;
  std::vector<std::unique_ptr<cStaticCombineInfo>> mvCombineInfos;
  std::unordered_map<cSubMeshEntity*, cStaticCombineInfo*> mmapCombineInfos;

 private:
  // Keeps the description and makes its body.
  void AddShapeBody(std::unique_ptr<cShapeBodyDesc> apDesc, bool abTurnAxis);
  // Files the sub-mesh entities of a temporary static entity for combining.
  void AddCombineInfos(cMeshEntity* apEntity, const cVector3f& avScale, bool abCollides,
                       cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas);

 protected:

 private:
  std::vector<float> mvShortTable;
  std::vector<float> mvSignedByteTable;
  std::vector<float> mvUnsignedByteTable;
};

}  // namespace vyke
