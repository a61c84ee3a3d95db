#pragma once

// cVykeMapFileFormatSplitTrackStaticObjectBatches: the track of the map's static-object combos,
// one "Combo" element each. Combos name their members by object ID, so the track loads after
// the type tracks; an incoming revision replaces the local combos as a whole.

#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class cVykeMapFileFormatSplitTrackStaticObjectBatches : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cVykeMapFileFormatSplitTrackStaticObjectBatches(cVykeMapFileFormatSplit* apFormat);

  bool NeedsSave() override { return true; }
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;
  void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) override;
  bool LoadsAfterObjects() const override { return true; }

 private:
  // Every combo goes, its members leaving it first.
  void RemoveAllCombos();
};

}  // namespace vyke
