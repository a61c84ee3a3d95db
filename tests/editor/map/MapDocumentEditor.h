#pragma once

// An editor whose world is the map document, with no menu, edit modes or viewports: for tests
// that run the map over a real engine. It becomes the editor singleton.

#include "editor/map/VykeMap.h"
#include "tests/support/BareEditor.h"

namespace vyke::test {

class cMapDocumentEditor : public cBareEditor {
 public:
  explicit cMapDocumentEditor(const tString& asName) : cBareEditor("Mapwright", asName) { SetSingleton(this); }
  cVykeMap* mpMap = nullptr;

 protected:
  iEdDocument* CreateWorld() override { return mpMap = new cVykeMap(this); }
};

}  // namespace vyke::test
