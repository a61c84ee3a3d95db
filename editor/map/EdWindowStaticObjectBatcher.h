#pragma once

// The static-object batcher's side window: the "Batcher Mode" chooser of the current sub-mode
// and, below it, the sub-modes' own windows. "Areas" refreshes the batch areas' contents;
// "Batch" lists the map's combos, adds and removes them, sets a combo's colour, lists its
// members and holds the batch sub-mode's choices: the selected combo, the click mode (one of
// "Add", "Remove", "Toggle") and "Show all batches".

#include "editor/framework/EdWindow.h"
#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdEditModeStaticObjectBatcher;
class cEdEditModeStaticObjectBatcherAreas;
class cEdEditModeStaticObjectBatcherBatch;
class cEdInputColor;
class cEdStaticObjectCombo;
class cGuiMessageData;
class cWidgetButton;
class cWidgetFrame;
class cWidgetListBox;

class cEdWindowStaticObjectBatcher : public iEdEditModePane {
 public:
  explicit cEdWindowStaticObjectBatcher(cEdEditModeStaticObjectBatcher* apMode);

  void OnCreateLayout() override;
  void OnReset() override;
  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputEnum* GetModeInput() const { return mpMode; }
  cWidgetFrame* GetSubModeFrame() const { return mpFrame; }

 private:
  cEdInputEnum* mpMode = nullptr;
  cWidgetFrame* mpFrame = nullptr;
};

class cEdWindowStaticObjectBatcherAreas : public iEdScnObjCreatorPane {
 public:
  static constexpr float kHeight = 70;
  explicit cEdWindowStaticObjectBatcherAreas(cEdEditModeStaticObjectBatcherAreas* apMode);

  void OnCreateLayout() override;
  cWidgetButton* GetRefreshButton() const { return mpRefresh; }

 private:
  static bool RefreshCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* mpRefresh = nullptr;
};

class cEdWindowStaticObjectBatcherBatch : public iEdEditModePane {
 public:
  explicit cEdWindowStaticObjectBatcherBatch(cEdEditModeStaticObjectBatcherBatch* apMode);

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;
  void OnDoAction(iEdAction* apAction) override;
  void OnUndoAction(iEdAction* apAction) override;

  // Null while no combo is selected.
  cEdStaticObjectCombo* GetSelectedCombo() const;
  // 0 add, 1 remove, 2 toggle: the first of the three boxes that is set; 0 when none is.
  int GetClickMode() const;
  bool GetShowAllBatches() const;

  void OnAddPressed();
  void OnRemovePressed();

  cEdInputBool* GetShowAllInput() const { return mpShowAll; }
  cEdInputEnum* GetBatchesInput() const { return mpBatches; }
  cWidgetButton* GetAddButton() const { return mpAdd; }
  cWidgetButton* GetRemoveButton() const { return mpRemove; }
  cEdInputBool* GetModeInput(int alIdx) const { return alIdx >= 0 && alIdx < 3 ? mvModes[alIdx] : nullptr; }
  cEdInputColor* GetColorInput() const { return mpColor; }
  cWidgetListBox* GetMembersList() const { return mpMembers; }

 private:
  static bool AddCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RemoveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // Colour and members of the selected combo, or a blank while none is selected.
  void ShowSelectedCombo();

  cEdInputBool* mpShowAll = nullptr;
  cEdInputEnum* mpBatches = nullptr;
  cWidgetButton* mpAdd = nullptr;
  cWidgetButton* mpRemove = nullptr;
  cEdInputBool* mvModes[3] = {nullptr, nullptr, nullptr};
  cEdInputColor* mpColor = nullptr;
  cWidgetListBox* mpMembers = nullptr;
  bool mbJustAdded = false;
};

}  // namespace vyke
