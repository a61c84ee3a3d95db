#pragma once

// The creation pane of the undergrowth sub-mode: the map's undergrowth grid size and fade
// distances (each edit one undoable step on the terrain), and the material, blend type and kind
// of the next undergrowth area. Its top button opens the undergrowth material editor.

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdInputFile;
class cGuiMessageData;
class iWidget;
class cEdInputNumber;
class cEdInputVec2;
class cTerrainEditSubModeUndergrowth;

class cUndergrowthSubModeCreatePane : public iEdScnObjCreatorPane {
 public:
  explicit cUndergrowthSubModeCreatePane(cTerrainEditSubModeUndergrowth* apMode);

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  tWString GetMaterialFile() const;
  // 0 "Add", 1 "Sub".
  int GetBlendType() const;

  cWidgetButton* GetMaterialEditorButton() const { return mpMaterialEditorButton; }
  cEdInputNumber* GetGridSizeInput() const { return mpGridSize; }
  cEdInputVec2* GetFadeInput() const { return mpFade; }
  cEdInputFile* GetMaterialInput() const { return mpMaterial; }
  cEdInputEnum* GetBlendTypeInput() const { return mpBlendType; }

 private:
  static bool MaterialEditorCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cTerrainEditSubModeUndergrowth* mpSubMode;
  cWidgetButton* mpMaterialEditorButton = nullptr;
  cEdInputNumber* mpGridSize = nullptr;
  cEdInputVec2* mpFade = nullptr;
  cEdInputFile* mpMaterial = nullptr;
  cEdInputEnum* mpBlendType = nullptr;
};

}  // namespace vyke
