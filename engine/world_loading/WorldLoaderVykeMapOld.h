#pragma once

// cWorldLoaderVykeMapOld: the loader of the older single-file maps ("map"), one document whose
// "MapData" holds everything in "MapContents": the global settings as its attributes, the file
// tables, the static geometry, the detail meshes and the objects. It fills the world with the
// readers the split loader uses; a reload loads the file into a new world.

#include <cstdint>
#include <vector>

#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

class cXmlElement;
class iXmlDocument;

class cWorldLoaderVykeMapOld : public iVykeMapLoader {
 public:
  cWorldLoaderVykeMapOld();
  ~cWorldLoaderVykeMapOld() override;

  // A new world of the given world's file; null for a null world.
  cWorld* ReloadMap(cWorld* apWorld, int alFlags, iWorldStreamerListener* apListener) override;
  std::vector<tString> GetSourceFiles() const override { return mvStaticObjectFiles; }
  // True when the map file is newer than the cache.
  bool IsCacheOutOfDate(const tWString& asMapPath, const tWString& asCachePath) const override;

  // The "MapData" element: the root, or the child of a root "Map" (the editor's layout).
  static cXmlElement* GetMapData(iXmlDocument* apDocument);
  // The "MapContents" of "MapData"; null when either is missing.
  static cXmlElement* GetContents(iXmlDocument* apDocument);
  // Where the global settings are: the attributes of "MapContents", or of "MapData" when
  // "MapContents" has none.
  static cXmlElement* GetSettingsElement(iXmlDocument* apDocument);
  // The global settings the attributes of the element hold.
  void LoadContentsSettings(cXmlElement* apContents, cWorld* apWorld);

 protected:
  bool LoadMapContents(iXmlDocument* apDocument, bool abLog, uint32_t* apTimerStart, uint32_t* apTimerResult) override;
  void ClearLoadedData() override {}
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
  void LoadFileIndexTables(cXmlElement* apContents);
  void LoadEntities(cXmlElement* apContents);

  std::vector<tString> mvStaticObjectFiles;
  std::vector<tString> mvEntityFiles;
  std::vector<tString> mvDecalFiles;
};

}  // namespace vyke
