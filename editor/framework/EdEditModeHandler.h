#pragma once

// cEdEditModeHandler: the module that owns the editor's edit modes and keeps the stack of
// active ones. In this least form it holds no modes: every reset activates none.

#include "editor/framework/EdModule.h"

namespace vyke {

class iEdEditMode;

class cEdEditModeHandler : public iEdModule {
 public:
  explicit cEdEditModeHandler(iEditor* apEditor) : iEdModule(apEditor, u"EditModeHandler") {}

  // The top of the stack, or none.
  iEdEditMode* GetActiveEditMode() const { return nullptr; }
  // Makes the first registered mode the active one; none while no mode is registered.
  void ActivateFirstEditMode() {}
};

}  // namespace vyke
