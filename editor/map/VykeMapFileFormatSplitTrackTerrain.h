#pragma once

// cVykeMapFileFormatSplitTrackTerrain: the map's terrain track. The XML holds the terrain's
// settings and layers and, by section as in the type tracks, the terrain decals and undergrowth
// areas; the raster layers are image files beside it ("<track file>_heightmap.dds",
// "_blendlayer_<ID>.dds", "_diffusecolorblend.dds"), written with the rest of the save and
// watched with the track file for changes on disk.

#include <map>
#include <set>

#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class iEdObjectType;

class cVykeMapFileFormatSplitTrackTerrain : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cVykeMapFileFormatSplitTrackTerrain(cVykeMapFileFormatSplit* apFormat);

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

  // The track file's path and "_".
  tWString GetSideFilePrefix() const { return GetFilePath() + u"_"; }
  // The side files present, full paths: only names the track makes, regular files, no links.
  std::vector<tWString> ListSideFiles() const;

 private:
  void DestroyTerrainObjects();
  void ReadSection(cXmlElement* apSection, const tString& asName, float afFadeStart, float afFadeEnd,
                   float afGridSize);

  iEdObjectType* mpDecalType;
  iEdObjectType* mpUndergrowthType;
  std::map<tWString, int64_t> mmapSideFileDates;
  // The side files the last Write is to write, by final path.
  std::set<tWString> msetWritten;
};

}  // namespace vyke
