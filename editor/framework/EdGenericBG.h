#pragma once

// cGenericBG: the main background pane "MainBackground". It fills the screen behind every other
// window, carries the main menu and turns Escape, wherever the focus is, into an exit request.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cGenericBG : public iEdPane {
 public:
  explicit cGenericBG(iEditor* apEditor) : iEdPane(apEditor, u"MainBackground") {}

  void OnCreateLayout() override;
  void OnDoAction(iEdAction*) override { RequestRefresh(); }
  void OnUndoAction(iEdAction* apAction) override { cGenericBG::OnDoAction(apAction); }

 private:
  static bool KeyPressCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
};

}  // namespace vyke
