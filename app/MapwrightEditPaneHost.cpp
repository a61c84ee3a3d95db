/*
 * Passes the edit pane's requests on to the Select mode and decides only one thing itself, where
 * the pane is placed. The mode's pointer is used without a check throughout, so the mode must
 * outlive this host.
 */
#include "app/MapwrightEditPaneHost.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdWindowSelect.h"

namespace vyke {

const tEdManipulatorVec& cMapwrightEditPaneHost::GetManipulators() const { return mpMode->GetManipulators(); }

void cMapwrightEditPaneHost::SetCurrentManipulator(iEdManipulator* apManipulator) {
  mpMode->SetCurrentManipulator(apManipulator);
}

int cMapwrightEditPaneHost::GetPreviousManipulatorKind() const { return mpMode->GetPreviousManipulatorKind(); }

iEdScnObject* cMapwrightEditPaneHost::GetSelectionObject() { return mpMode->GetSelectionObject(); }

void cMapwrightEditPaneHost::PlaceEditPane(iEdEditPane* apPane) {
  if (auto* pWindow = dynamic_cast<cEdWindowSelect*>(mpMode->GetWindow())) {
    pWindow->PlacePaneBelow(apPane);
    return;
  }
  // Without a Select window the pane takes the column block's position and width, raised by 5 in
  // z. A null pane ends here, whereas the branch above passes it on.
  cEdLayoutBlock* pColumn = mpWindows ? mpWindows->GetLayoutBlock(kColumnBlock) : nullptr;
  if (apPane == nullptr || pColumn == nullptr) return;
  apPane->SetPosition(pColumn->mvPos + cVector3f(0, 0, 5));
  apPane->SetWidth(pColumn->mvSize.x);
  apPane->SetHeight(-1);
}

void cMapwrightEditPaneHost::RequestEditPaneRebuild() { mpMode->RequestEditPaneRebuild(); }

}  // namespace vyke
