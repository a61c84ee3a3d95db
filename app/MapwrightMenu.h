#pragma once

// cMapwrightMenu: the level editor's menu bar, "File" and "Edit".

#include "editor/framework/EdMenu.h"

namespace vyke {

class cMapwrightMenu : public cEdScnEditorMenu {
 public:
  explicit cMapwrightMenu(iEdWindow* apWindow) : cEdScnEditorMenu(apWindow) {}

  void OnCreateLayout() override;
};

}  // namespace vyke
