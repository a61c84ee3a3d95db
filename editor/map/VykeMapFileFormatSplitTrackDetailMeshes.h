#pragma once

// cVykeMapFileFormatSplitTrackDetailMeshes: the track of the map's detail meshes and their
// range. Per registered user one "Section" holds a "DetailMesh" element per mesh with copies in
// it, meshes in the order of their lowest copy ID.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class cXmlElement;
class iEdObjectType;

class cVykeMapFileFormatSplitTrackDetailMeshes : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cVykeMapFileFormatSplitTrackDetailMeshes(cVykeMapFileFormatSplit* apFormat);
  ~cVykeMapFileFormatSplitTrackDetailMeshes() override;

  // When the detail-mesh entities' entry changed, or the range differs from the one on disk.
  bool NeedsSave() override;
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  // The incoming revision replaces the local detail meshes.
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;
  // Copy by copy on "ModStamp" against the base: a newer copy replaces the live one (merged value
  // by value when both changed), a new one is added, one the revision dropped is removed.
  void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) override;
  void OnSaved() override;
  // A new map keeps nothing of the last one.
  void Reset() override;

  // Null when the map has no such type.
  iEdObjectType* GetEntityType() const { return mpEntityType; }
  // The "DetailMesh" elements of meshes that do not load here kept at the last load, each with
  // its section.
  std::vector<std::pair<tString, const cXmlElement*>> GetKeptMeshes() const;
  // The copy IDs of a "DetailMesh" element's ID list, which a kept element holds.
  static std::vector<uint32_t> KeptCopyIDs(cXmlElement* apElement);

 private:
  void ReadSection(cXmlElement* apSection, const tString& asName);
  // A "DetailMesh" element whose mesh does not load here, kept as read so that the save writes
  // it back in its section; the IDs of its copies stay out of new objects' reach.
  void Keep(const tString& asSection, cXmlElement* apElement);

  struct sKeptMesh {
    tString msSection;
    std::unique_ptr<cXmlElement> mpElement;
  };

  iEdObjectType* mpEntityType = nullptr;
  float mfRangeOnDisk;
  std::vector<sKeptMesh> mvKept;
};

}  // namespace vyke
