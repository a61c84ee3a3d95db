#pragma once

// cVykeMapFileFormatSplitTrackKept: a track file beside the map ("<name>.vkm_<kind>", root
// "VYKEMapTrack_<kind>") of a kind of object this editor has no type for. It is read like any
// track, shared ID included, and kept as read: a save leaves the file alone, unless the map's
// shared ID or users changed, when it writes the same content under the new header. The IDs of
// the objects in it stay reserved, so the map's own objects never take them. Made by the split
// format for each such file it finds at a load.

#include <memory>

#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class cXmlElement;

class cVykeMapFileFormatSplitTrackKept : public iVykeMapFileFormatSplitTrack {
 public:
  cVykeMapFileFormatSplitTrackKept(cVykeMapFileFormatSplit* apFormat, const tWString& asSuffix);
  ~cVykeMapFileFormatSplitTrackKept() override;

  // Its file is written only when every track is.
  bool NeedsSave() override { return false; }
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  // A conflict on a kind without type: the later revision is taken as it is.
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;

  // The root as read; null before a read.
  const cXmlElement* GetContent() const { return mpContent.get(); }

  // The names of the files beside the map that are tracks of no kind the format has a track
  // for: "<main file name>_" followed by letters and digits only.
  static bool IsKeptTrackName(const tWString& asMainFileName, const tWString& asFileName, tWString& asSuffix);

 private:
  std::unique_ptr<cXmlElement> mpContent;
};

}  // namespace vyke
