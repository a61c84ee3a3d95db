#pragma once

// The select mode's side of an edit pane in the pane tests: its manipulators, the current one,
// the selection, and the pane's place on screen.

#include "editor/panes/EdEditPane.h"
#include "editor/editmodes/EdEditPaneHost.h"

namespace vyke::test {

inline const cVector3f kPanePos(700, 100, 1);
inline const cVector2f kPaneSize(300, 500);

class cTestHost : public iEdEditPaneHost {
 public:
  const tEdManipulatorVec& GetManipulators() const override { return mvManipulators; }
  void SetCurrentManipulator(iEdManipulator* apManipulator) override { mpCurrent = apManipulator; }
  int GetPreviousManipulatorKind() const override { return mlPreviousKind; }
  iEdScnObject* GetSelectionObject() override { return mpSelection; }
  void PlaceEditPane(iEdEditPane* apPane) override {
    apPane->SetPosition(kPanePos);
    apPane->SetSize(kPaneSize);
  }

  tEdManipulatorVec mvManipulators;
  iEdManipulator* mpCurrent = nullptr;
  int mlPreviousKind = -1;
  iEdScnObject* mpSelection = nullptr;
};

}  // namespace vyke::test
