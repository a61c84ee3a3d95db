#pragma once

// cVykeMapFileFormatSplitTrackTerrain: the map's terrain track. The XML holds the terrain's
// settings and layers and, by section as in the type tracks, the terrain decals and undergrowth
// areas; the raster layers are image files beside it ("<track file>_heightmap.dds",
// "_blendlayer_<ID>.dds", "_diffusecolorblend.dds"), written with the rest of the save and
// watched with the track file for changes on disk.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class cEdKeptIDs;
class cXmlElement;
class iEdObjectType;

class cVykeMapFileFormatSplitTrackTerrain : public iVykeMapFileFormatSplitTrack {
 public:
  // A terrain decal or undergrowth element the load could make no object of (unreadable, or of
  // a kind without a type), kept as read so that the save writes it back in its section.
  struct sKeptElement {
    tString msSection;
    bool mbDecal = false;
    std::unique_ptr<cXmlElement> mpElement;
    // The path its "FileIndex" named in the section's part of the terrain's index when read;
    // empty when it names none.
    tString msIndexPath;
  };
  // The kept elements and who holds the IDs outside every pool they carry.
  struct sKeptElements {
    std::vector<sKeptElement> mvElements;
    cEdKeptIDs* mpIDs = nullptr;
    const void* mpHolder = nullptr;
    // Forgets every element and lets go of the IDs held outside the pools.
    void Clear();
    // Appends copies of the elements; the copies hold no IDs of their own.
    void AddCopies(const std::vector<sKeptElement>& avElements);
  };

  explicit cVykeMapFileFormatSplitTrackTerrain(cVykeMapFileFormatSplit* apFormat);
  ~cVykeMapFileFormatSplitTrackTerrain() override;

  bool NeedsSave() override;
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  // The incoming revision replaces the local terrain as a whole.
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;
  void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) override;
  bool StageSideFiles(std::vector<std::pair<tWString, tWString>>& avStaged) override;
  // Removes the side files of layers that no longer exist.
  void OnSaved() override;
  bool IsChangedOnDisk() const override;
  void StoreFileDate() override;
  // The track file, then every side file: the layer images go to and come from the repository
  // with the XML that names them.
  void RegisterWithWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy) const override;
  // A new map keeps nothing of the last one.
  void Reset() override;
  const std::vector<sKeptElement>& GetKeptElements() const { return mKept.mvElements; }

  // The track file's path and "_".
  tWString GetSideFilePrefix() const { return GetFilePath() + u"_"; }
  // The side files present, full paths: only names the track makes, regular files, no links.
  std::vector<tWString> ListSideFiles() const;

  // The terrain's element and its layer images as both map formats keep them. They are read and
  // written here rather than by the terrain itself: the images are staged and committed with the
  // map's own files, and the decals and areas are made in the map's sections, which the terrain
  // library never sees. The images are
  // named from the prefix ("<prefix>heightmap.dds" ...); Write notes the files it means to
  // write, StageLayerImages writes each under "<file>.saving" and lists it with its final path.
  // With abOneSection every decal and undergrowth area belongs to asOnlySection. With a kept
  // store, the read fills it with the elements it made no object of and the write puts them back.
  // With apOneGroup the element has no sections: one file index of each kind (that group's files
  // numbered first), one "Decals" and one "Undergrowth" list with the undergrowth settings, as
  // the single-file map keeps them.
  static void WriteTerrain(cVykeMap* apMap, cXmlElement* apParent, const tWString& asLayerPrefix,
                           std::set<tWString>& asetWritten, const sKeptElements* apKept = nullptr,
                           const tString* apOneGroup = nullptr);
  static bool ReadTerrain(cVykeMap* apMap, cXmlElement* apParent, const tWString& asLayerPrefix,
                          const tString& asOnlySection, bool abOneSection, sKeptElements* apKept = nullptr);
  static bool StageLayerImages(cVykeMap* apMap, const tWString& asLayerPrefix,
                               std::vector<std::pair<tWString, tWString>>& avStaged);
  // The layer images beside the prefix: only names the terrain makes, regular files, no links.
  static std::vector<tWString> ListLayerFiles(const tWString& asLayerPrefix);
  // Whether the rest of a file name after the prefix is one the terrain gives a layer image.
  static bool IsLayerFileName(const tString& asName);

 private:
  void DestroyTerrainObjects();
  static void ReadSection(cVykeMap* apMap, cXmlElement* apSection, const tString& asName, float afFadeStart,
                          float afFadeEnd, float afGridSize, sKeptElements* apKept);
  static void Keep(cVykeMap* apMap, const tString& asSection, bool abDecal, cXmlElement* apElement,
                   sKeptElements& aKept);

  iEdObjectType* mpDecalType;
  iEdObjectType* mpUndergrowthType;
  std::map<tWString, int64_t> mmapSideFileDates;
  // The side files the last Write is to write, by final path.
  std::set<tWString> msetWritten;
  sKeptElements mKept;
};

}  // namespace vyke
