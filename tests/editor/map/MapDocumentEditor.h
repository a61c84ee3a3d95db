#pragma once

// An editor whose world is the map document, with no menu, edit modes or viewports: for tests
// that run the map over a real engine. It becomes the editor singleton.

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"

namespace vyke::test {

class cMapDocumentEditor : public iEditor {
 public:
  explicit cMapDocumentEditor(const tString& asName) : iEditor("Mapwright", asName, 1) { SetSingleton(this); }
  cVykeMap* mpMap = nullptr;

 protected:
  void SetEngineEditorMode() override {}
  void ApplyEngineSettings(cEngine*) override {}
  iEdModule* CreateMenu() override { return nullptr; }
  iEdDocument* CreateWorld() override { return mpMap = new cVykeMap(this); }
  void SetUpObjectIndexCategories() override {}
  void CreateEditModes() override {}
  iEdPreferences* CreatePreferences() override { return new iEdPreferences(); }
  void CreateViewports() override {}
};

}  // namespace vyke::test
