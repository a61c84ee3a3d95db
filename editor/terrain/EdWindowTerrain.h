#pragma once

// The terrain edit mode's side window: "Create Terrain" (which opens the setup pop-up), the
// terrain's "Visible" switch, the "Terrain Edition Mode" chooser of the current sub-mode and,
// below them, the sub-modes' panes. cEdPopUpTerrainSetup picks the sizes of a new terrain; making
// it cannot be undone, so it asks first and empties the undo history.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdEditModeTerrain;
class cWidgetButton;
class cWidgetDummy;
class cWidgetLabel;

// Items e x e for each power of two e from alSmallest to alLargest, with the user value e.
void FillSizeEnum(cEdInputEnum* apInput, int alSmallest, int alLargest);

// The terrain window owns the sub-modes' panes it hangs; a sub-mode calls this as it goes, and a
// pane neither hung there nor held by the window handler goes with it.
void DestroyUnhostedSubModePane(iEdEditMode* apSubMode);

class cEdWindowTerrain : public iEdEditModePane {
 public:
  explicit cEdWindowTerrain(cEdEditModeTerrain* apMode);

  void OnReset() override;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  cWidgetButton* GetCreateButton() const { return mpCreateButton; }
  cEdInputBool* GetVisibleInput() const { return mpVisible; }
  cEdInputEnum* GetSubModeInput() const { return mpSubMode; }
  // The holder of the sub-modes' panes.
  cWidgetDummy* GetSubModePaneHolder() const { return mpSubModePanes; }

 private:
  static bool CreateButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetButton* mpCreateButton = nullptr;
  cEdInputBool* mpVisible = nullptr;
  cEdInputEnum* mpSubMode = nullptr;
  cWidgetDummy* mpSubModePanes = nullptr;
};

class cEdPopUpTerrainSetup : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Terrain Setup";

  explicit cEdPopUpTerrainSetup(iEditor* apEditor);

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void UpdateInfoLabels();
  void ShowCreateConfirmation();
  // Button 0 ("Yes") empties the undo history and makes the new terrain; either way the pop-up closes.
  void OnConfirmCreate(int alButton);

  cEdInputEnum* GetHeightMapSizeInput() const { return mpHeightMapSize; }
  cEdInputEnum* GetGeometryPatchSizeInput() const { return mpGeometryPatchSize; }
  cEdInputEnum* GetTexturePatchSizeInput() const { return mpTexturePatchSize; }
  cEdInputNumber* GetUnitSizeInput() const { return mpUnitSize; }
  cEdInputNumber* GetMaxHeightInput() const { return mpMaxHeight; }
  cWidgetLabel* GetTerrainSizeLabel() const { return mpTerrainSizeLabel; }
  cWidgetLabel* GetTexelsLabel() const { return mpTexelsLabel; }
  cWidgetButton* GetCreateButton() const { return mpCreateButton; }

 private:
  static bool CreateButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ConfirmCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdInputEnum* mpGeometryPatchSize = nullptr;
  cEdInputEnum* mpTexturePatchSize = nullptr;
  cEdInputEnum* mpHeightMapSize = nullptr;
  cEdInputNumber* mpMaxHeight = nullptr;
  cEdInputNumber* mpUnitSize = nullptr;
  cWidgetLabel* mpTerrainSizeLabel = nullptr;
  cWidgetLabel* mpTexelsLabel = nullptr;
  cWidgetButton* mpCreateButton = nullptr;
};

}  // namespace vyke
