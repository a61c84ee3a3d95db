#pragma once

// cMapwrightEditPaneHost: the Select mode as its edit pane sees it, with the pane placed in the
// main window's right-hand column under the menu bar (the column the Select mode's own window
// is to head; until it exists the pane takes the whole column). Everything else is the mode's.

#include "editor/editmodes/EdEditPaneHost.h"

namespace vyke {

class cEdEditModeSelect;
class cEdWindowHandler;

class cMapwrightEditPaneHost : public iEdEditPaneHost {
 public:
  // The layout block of the right-hand column.
  static constexpr int kColumnBlock = 2;

  cMapwrightEditPaneHost(cEdEditModeSelect* apMode, cEdWindowHandler* apWindows)
      : mpMode(apMode), mpWindows(apWindows) {}

  const tEdManipulatorVec& GetManipulators() const override;
  void SetCurrentManipulator(iEdManipulator* apManipulator) override;
  int GetPreviousManipulatorKind() const override;
  iEdScnObject* GetSelectionObject() override;
  void PlaceEditPane(iEdEditPane* apPane) override;
  void RequestEditPaneRebuild() override;

 private:
  cEdEditModeSelect* mpMode;
  cEdWindowHandler* mpWindows;
};

}  // namespace vyke
