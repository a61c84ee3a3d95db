#pragma once

// The base of the tests' own editors: no menu, edit modes or viewports, nothing of the engine
// set up for editing, plain preferences and no world. A test's editor makes the world it needs.

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"

namespace vyke::test {

class cBareEditor : public iEditor {
 public:
  cBareEditor(const tString& asName, const tString& asCaption) : iEditor(asName, asCaption, 1) {}

 protected:
  void SetEngineEditorMode() override {}
  void ApplyEngineSettings(cEngine*) override {}
  iEdModule* CreateMenu() override { return nullptr; }
  iEdDocument* CreateWorld() override { return nullptr; }
  void SetUpObjectIndexCategories() override {}
  void CreateEditModes() override {}
  iEdPreferences* CreatePreferences() override { return new iEdPreferences(); }
  void CreateViewports() override {}
};

}  // namespace vyke::test
