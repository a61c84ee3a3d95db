#pragma once

// A track of notes for the split map format's tests: it writes one "Note" element, counts what
// it read, and has changes of its own to save only when the test says so.

#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/system/XmlElement.h"

namespace vyke::test {

class cNotesTrack : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cNotesTrack(cVykeMapFileFormatSplit* apFormat) : iVykeMapFileFormatSplitTrack(apFormat, u"Notes", u"Notes", "") {}
  bool NeedsSave() override { return mbChanged; }
  bool Read(cXmlElement* apRoot) override {
    mlRead = static_cast<int>(apRoot->GetChildren().size());
    return true;
  }
  bool Write(cXmlElement* apRoot) override {
    apRoot->CreateChildElement("Note");
    return true;
  }
  bool Merge(cXmlElement*, cXmlElement*, cVykeMapMergeResults&) override { return true; }
  bool mbChanged = false;
  int mlRead = -1;
};

}  // namespace vyke::test
