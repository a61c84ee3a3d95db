#pragma once

// cVykeMapFileFormatTundraOld: the older world file format of the map, the whole level in one XML file
// "<name>.map" with the root "Map": "MapData" holds the level settings as attributes, an "SSAO"
// child and "MapContents" with the file indices, the objects in five sections and the
// static-object combos, and the environment particles. It keeps no users, groups, irradiance sets or session data. The map asks
// it after the split format. An object element it can make no object of is kept as read and
// written back at its place in its section; so are a "DetailMesh" element whose mesh does not
// load here and a terrain decal or undergrowth element the terrain could make no object of.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "editor/map/EdKeptElements.h"
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "editor/map/VykeMapSaveCommit.h"
#include "editor/world/EdWorldFileFormat.h"

namespace vyke {

class cResourceReadAhead;
class cVykeMap;
class cXmlDocumentTiny;
class cXmlElement;
class iEdScnWorld;

class cVykeMapFileFormatTundraOld : public iEdWorldFileFormat {
 public:
  static constexpr const char* kDefaultScript = "editor/default.vks";

  explicit cVykeMapFileFormatTundraOld(cVykeMap* apMap);
  ~cVykeMapFileFormatTundraOld() override;

  // The extension "map", in any case; deep, a root holding "MapData" with "MapContents". A file
  // that passes the deep test is kept parsed for the load that follows, while it is unchanged.
  bool CanLoad(const tWString& asPath, bool abDeep) override;
  tWString GetExtension() const override { return u"map"; }
  // False, the file left as it was, when an object cannot be written or the write fails.
  bool Save(const tWString& asPath) override;
  bool Load(const tWString& asPath) override;
  // A new map keeps nothing of the last one read.
  void ResetSharedState() override { ClearKept(); }
  // No export or import of objects: the world exports and imports through the split format, and
  // the base's answer false here says that nothing was written or read, rather than success.

  void LogLoadSummary() const;
  // The object elements of the last load that made no object, by the name of their section.
  const cEdKeptElements& GetKeptElements() const { return mKept; }
  // The "DetailMesh" elements of the last load whose mesh did not load, as read.
  const std::vector<std::unique_ptr<cXmlElement>>& GetKeptDetailMeshes() const { return mvKeptDetailMeshes; }
  const std::vector<cVykeMapFileFormatSplitTrackTerrain::sKeptElement>& GetKeptTerrainElements() const {
    return mKeptTerrain.mvElements;
  }
  // The IDs outside every ID pool that the elements kept at the last load hold.
  const cEdKeptIDs& GetKeptIDs() const { return mKeptIDs; }
  // The type whose split track carries an element of no type that this format read in that
  // section: the section's own type, the first type of "Entities" for that one.
  static tWString TrackTypeOfSection(iEdWorld* apWorld, const tString& asSection);

  // The level settings as attributes of "MapData" and its "SSAO" child. Reading leaves SSAO
  // alone without the child, and distance culling alone without its attributes.
  static void WriteSettings(iEdScnWorld* apWorld, cXmlElement* apMapData);
  static void ReadSettings(iEdScnWorld* apWorld, cXmlElement* apMapData);

 private:
  bool WriteSections(cXmlElement* apContents) const;
  // The elements the split format's type tracks kept at its last load, each with the section (of
  // kSections) it goes to.
  std::vector<std::pair<size_t, const cEdKeptElements::sKept*>> SplitKeptElements() const;
  // The section (of kSections) that holds the objects of an element of that name; an element of
  // no type goes to the section of the track that kept it.
  size_t SectionOfElement(const tString& asElement, const tWString& asTrackType) const;
  void ReadSections(cXmlElement* apContents);
  // The mesh files of the indexed files read so far, read ahead while the objects load them.
  std::unique_ptr<cResourceReadAhead> ReadIndexedMeshesAhead() const;
  void ReadCombos(cXmlElement* apContents) const;
  // Every copy goes to the opener's list; the element of a mesh that does not load is kept.
  void ReadDetailMeshes(cXmlElement* apDetailMeshes);
  void KeepDetailMesh(const cXmlElement* apElement);
  void WriteDetailMeshes(cXmlElement* apDetailMeshes) const;
  // Forgets every element kept and lets go of the IDs they held.
  void ClearKept();
  // The terrain's layer images lie beside the map: "<path without extension>_heightmap.dds"...
  static tWString TerrainLayerPrefix(const tWString& asPath);
  // Finishes or drops what a save cut short left beside the map (see cVykeMapSaveCommit).
  bool FinishInterruptedSave(const tWString& asPath, bool abLoading);
  // The map file and its layer images, by name.
  static cVykeMapSaveCommit::tIsMapFile MapFileMatcher(const tWString& asPath);
  // The document the last deep test parsed, when it is of that file as it is now; else null.
  std::unique_ptr<cXmlDocumentTiny> TakeCheckedDocument(const tWString& asPath);
  // Hands a document no longer needed to mDocumentRelease.
  void ReleaseDocument(std::unique_ptr<cXmlDocumentTiny> apDoc);

  cVykeMap* mpMap;
  // Shared by every store of kept elements below.
  cEdKeptIDs mKeptIDs;
  cEdKeptElements mKept;
  std::vector<std::unique_ptr<cXmlElement>> mvKeptDetailMeshes;
  cVykeMapFileFormatSplitTrackTerrain::sKeptElements mKeptTerrain;
  std::unique_ptr<cXmlDocumentTiny> mpCheckedDoc;
  // Frees the document of the last load, which nothing refers to once the load is over: a large
  // map's tree takes a while to take apart, and the opened map need not wait for it. Joined
  // before the next one is started, so at most one tree is being freed.
  std::jthread mDocumentRelease;
  tWString msCheckedPath;
  uintmax_t mlCheckedSize = 0;
  int64_t mlCheckedTime = 0;
};

}  // namespace vyke
