#pragma once

// cWorldLoaderVykeMapSplit: the loader of split maps, a main file ("vkm") with the global
// settings and one XML file per track beside it ("<main>_<track>"). It reads the tracks in a
// fixed order into a new world and reloads the tracks changed since a world's load into it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

class cXmlElement;
class iXmlDocument;

class cWorldLoaderVykeMapSplit : public iVykeMapLoader {
 public:
  cWorldLoaderVykeMapSplit();
  ~cWorldLoaderVykeMapSplit() override;

  cWorld* ReloadMap(cWorld* apWorld, int alFlags, iWorldStreamerListener* apListener) override;

  // The track's file beside the main file: its path, "_" unless it ends with one, the name.
  static tWString GetTrackPath(const tWString& asMainFile, const tString& asTrack);
  // The parsed track, kept until the load ends; null when the file is missing (silently) or
  // does not parse (reported by the XML layer).
  iXmlDocument* OpenTrackDocument(iXmlDocument* apMainDocument, const tString& asTrack);
  // False when the track is missing; true when it was written after the world was loaded.
  bool IsTrackNewerThanWorld(iXmlDocument* apMainDocument, const tString& asTrack, cWorld* apWorld) const;

  void LoadFogSkyDirLightSettings(iXmlDocument* apMainDocument, cWorld* apWorld);
  void LoadGlobalSettingsTextures(iXmlDocument* apMainDocument, cWorld* apWorld);
  static void LoadIrradianceSets(cXmlElement* apElement, cWorld* apWorld);

  // The static part of a streamed map into its world: the map cache when it is current and whole,
  // else the static tracks built afresh and the cache written again.
  void LoadStreamedStaticPart(iXmlDocument* apMainDocument, cWorld* apWorld, iPhysicsWorld* apPhysicsWorld,
                              int alFlags);
  // A streamer of this format's maps, owned by the caller.
  iWorldStreamer* CreateWorldStreamer() override;

  // The "StaticObjects" file table of each section of the static track read so far.
  const std::map<tString, std::vector<tString>>& GetStaticObjectFileTables() const { return mmapStaticObjectFiles; }
  // The "Entities" file table of each section of the entity track read so far.
  const std::map<tString, std::vector<tString>>& GetEntityFileTables() const { return mmapEntityFiles; }
  // Every name of the static-object file tables of the map being loaded.
  std::vector<tString> GetSourceFiles() const override;
  // True when one of the five static tracks is newer than the cache.
  bool IsCacheOutOfDate(const tWString& asMapPath, const tWString& asCachePath) const override;

 protected:
  bool LoadMapContents(iXmlDocument* apDocument, bool abLog, uint32_t* apTimerStart, uint32_t* apTimerResult) override;
  void ClearLoadedData() override;
  cXmlElement* LoadStaticComboAreas(iXmlDocument* apDocument) override;
  void LoadStaticObjectsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                cRenderableContainer_BoxTree* apBoxTree,
                                cRenderableContainer_CustomArea* apAreas) override;
  void LoadPrimitivesSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                             cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas) override;
  void LoadDecalsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                         cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas) override;
  void LoadStaticObjectBatches(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                               cRenderableContainer_BoxTree* apBoxTree,
                               cRenderableContainer_CustomArea* apAreas) override;

 private:
  void LoadEntitiesAndAreas(iXmlDocument* apMainDocument);
  void LoadEntityTrack(iXmlDocument* apMainDocument, cMapObjectConnections& aConnections);
  void LoadTrackObjects(iXmlDocument* apTrack, cMapObjectConnections& aConnections);
  void LoadSectionObjects(cXmlElement* apSection, const std::vector<tString>& avEntityFiles,
                          cMapObjectConnections& aConnections);
  // The "Terrain" track's terrain, its images named after the track file.
  void LoadTerrainTrack(iXmlDocument* apMainDocument, bool abLog, uint32_t* apTimerStart, uint32_t* apTimerResult);
  void LoadDetailMeshesTrack(iXmlDocument* apMainDocument);
  // The static-object file tables of this map's sections, afresh.
  void ReadStaticObjectFileTables(iXmlDocument* apMainDocument);
  // The map cache over the five static tracks; sets the bodies-from-cache flag when it was read.
  void ReadMapCacheOfTracks(iXmlDocument* apMainDocument);
  // True when the static geometry was built again (and the map cache wants writing).
  bool ReloadMapContents(iXmlDocument* apMainDocument);

  std::vector<std::unique_ptr<iXmlDocument>> mvTrackDocuments;
  std::map<tWString, iXmlDocument*> mmapOpenTracks;
  std::map<tString, std::vector<tString>> mmapEntityFiles;
  std::map<tString, std::vector<tString>> mmapStaticObjectFiles;
  std::map<tString, std::vector<tString>> mmapDecalFiles;
};

}  // namespace vyke
