#pragma once

// cMapwrightSessionData: the map's part of the editor session file, the element "EditorSession"
// with the viewport layout ("ViewportConfig": one element per layout viewport, which one has the
// focus and whether it is enlarged) and the clip planes ("ClipPlanes", only when there are any). The world writes and
// reads the file around it.

#include "editor/world/EdSessionData.h"

namespace vyke {

class cVykeMap;

class cMapwrightSessionData : public iEdSessionData {
 public:
  explicit cMapwrightSessionData(cVykeMap* apMap) : mpMap(apMap) {}

  void Load(cXmlElement* apRoot) override { LoadFromElement(apRoot); }
  void Save(cXmlElement* apRoot) override { SaveToElement(apRoot); }

  bool SaveToElement(cXmlElement* apParent);
  // False, and nothing changed, without an "EditorSession" child.
  bool LoadFromElement(cXmlElement* apParent);

 private:
  cVykeMap* mpMap;
};

}  // namespace vyke
