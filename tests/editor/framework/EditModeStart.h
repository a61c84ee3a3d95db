#pragma once

// An edit mode brought up in a test the way the editor brings up its own: added to the handler,
// its layout made between the two init steps with frames between, then made the active mode and
// given frames to settle. The mode forwards its protected init steps; aFrame runs one frame of the
// test's editor.

#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"

namespace vyke::test {

template <class tMode, class tFrame>
void AddLaidOutAndActivate(iEditor* apEditor, tMode* apMode, tFrame&& aFrame) {
  apEditor->GetEditModeHandler()->AddEditMode(apMode);
  apMode->ForwardPreCreateLayoutInit();
  apMode->ForwardCreateLayout();
  for (int i = 0; i < 2; ++i) aFrame();
  apMode->ForwardPostCreateLayoutInit();
  apEditor->GetEditModeHandler()->SetActiveEditMode(apMode);
  for (int i = 0; i < 3; ++i) aFrame();
}

}  // namespace vyke::test
