#pragma once

// cEdWindowSelect: the Select mode's side window. A group "Select Object Type" with "All", which
// lets every type be selected, "MultiSelect", which lets several type buttons stay pressed, and
// one toggle button per top-level type of the level's container, pressed while its type can be
// selected. The selection's edit pane stands below it. Main thread only.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdEditModeSelect;
class cEdObjectTypeEntry;
class cGuiMessageData;
class cWidgetButton;
class cWidgetCheckBox;
class cWidgetGroup;
class iEdEditPane;
class iWidget;

class cEdWindowSelect : public iEdEditModePane {
 public:
  explicit cEdWindowSelect(cEdEditModeSelect* apMode);

  void OnCreateLayout() override;
  void OnRefresh() override;
  void OnSetActive(bool abX) override;
  void OnReset() override { RequestRefresh(); }
  // The "All" or "MultiSelect" box, or a type button, changed.
  void OnFilterChange(iWidget* apWidget);
  // Below this window, as wide, down to the bottom of the screen.
  void PlacePaneBelow(iEdEditPane* apPane);

  cWidgetGroup* GetGroup() const { return mpGroup; }
  cWidgetCheckBox* GetAllBox() const { return mpAll; }
  cWidgetCheckBox* GetMultiSelectBox() const { return mpMultiSelect; }
  const std::vector<cWidgetButton*>& GetTypeButtons() const { return mvTypeButtons; }
  cEdObjectTypeEntry* GetButtonEntry(cWidgetButton* apButton) const;
  cWidgetButton* GetRememberedButton() const { return mpRemembered; }

 private:
  void RebuildTypeButtons(cEdObjectTypeEntry* apRoot);
  void OnTypeButtonChange(cWidgetButton* apButton);
  void ApplyMultiSelect();
  // The entry's objects may be picked, or not, by the selection's filter too.
  void SetEntrySelectable(cEdObjectTypeEntry* apEntry, bool abX);
  static bool FilterCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdEditModeSelect* mpSelectMode;
  cWidgetGroup* mpGroup = nullptr;
  cWidgetCheckBox* mpAll = nullptr;
  cWidgetCheckBox* mpMultiSelect = nullptr;
  std::vector<cWidgetButton*> mvTypeButtons;
  // The type entry of each button, in the same order.
  std::vector<cEdObjectTypeEntry*> mvButtonEntries;
  cWidgetButton* mpRemembered = nullptr;
  bool mbHandling = false;
};

}  // namespace vyke
