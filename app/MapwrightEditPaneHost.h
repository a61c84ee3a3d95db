#pragma once

// cMapwrightEditPaneHost: the Select mode as its edit pane sees it, with the pane placed below
// the Select mode's own window at the head of the main window's right-hand column (the whole
// column without that window). Everything else is the mode's.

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
