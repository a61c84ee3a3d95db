#pragma once

// The Select mode brought up in a viewport test's editor: the world's types built, the mode added
// as the editor's first, the modules reset, the mode made active and one frame run (aFrame runs a
// frame of the test's editor). The handler owns the mode.

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "tests/editor/editmodes/ViewportFixture.h"

namespace vyke::test {

template <class tFrame>
cEdEditModeSelect* StartSelectMode(cViewportTestEditor* apEditor, tFrame&& aFrame) {
  apEditor->mpScnWorld->GetRootType()->PostBuild();
  auto* pMode = new cEdEditModeSelect(apEditor);
  apEditor->GetEditModeHandler()->AddEditMode(pMode);
  apEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  apEditor->GetEditModeHandler()->ActivateFirstEditMode();
  aFrame();
  return pMode;
}

}  // namespace vyke::test
