#pragma once

// cEdWindowEditModeSidebar: the narrow pane at the main window's left edge with one toggle
// button per registered edit mode. A button or its shortcut (keys 1 to 9, then Ctrl+0 and on)
// makes its mode the active one; the buttons show the active mode and grey out disabled ones.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cWidgetButton;

class cEdWindowEditModeSidebar : public iEdPane {
 public:
  explicit cEdWindowEditModeSidebar(iEditor* apEditor) : iEdPane(apEditor, u"EditMode Sidebar") {}

  const std::vector<cWidgetButton*>& GetButtons() const { return mvButtons; }

  void OnCreateLayout() override;
  void OnRefresh() override;
  void OnReset() override { RequestRefresh(); }
  void OnWorldLoad() override { RequestRefresh(); }
  void OnSelectionChange() override { RequestRefresh(); }

 private:
  static bool ButtonPressedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  // The widgets belong to the pane's tree.
  std::vector<cWidgetButton*> mvButtons;
};

}  // namespace vyke
