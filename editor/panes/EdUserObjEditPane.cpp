/*
 * Shows and edits the class variables of a user object in a panel below the common inputs.
 * AddUserVarInputs makes the frame once and the first panel in it; UpdateInputs replaces the panel
 * after the object's class has changed, keeping the frame. A committed value becomes an undoable
 * action, while a live change is written straight to the object. The open groups live in a static
 * map keyed by object type, so they outlast the pane: the destructor stores them and the next pane
 * for that type restores them.
 */
#include "editor/panes/EdUserObjEditPane.h"

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdVarInput.h"
#include "editor/world/EdUserObject.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"

namespace vyke {

iEdUserObjEditPane::iEdUserObjEditPane(iEditor* apEditor, iUserObject* apObject, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apObject, apHost), mpUserObject(apObject) {}

iEdUserObjEditPane::~iEdUserObjEditPane() {
  cGuiSet* pSet = GetGuiSet();
  // The open groups are read from the panel, so this must come before DeleteVarPanel, and it is
  // skipped while the GUI set is destroying its widgets.
  if (mpVarPanel && mpGroupsType && pSet && !pSet->IsDestroyingAll()) {
    tEdVarGroupVec& vGroups = mmapOpenGroups[mpGroupsType];
    // Emptied first, so groups closed in this pane are not remembered as open.
    vGroups.clear();
    mpVarPanel->GetExpandedGroups(vGroups);
  }
  DeleteVarPanel();
}

void iEdUserObjEditPane::DeleteVarPanel() {
  // The panel's widgets go with the GUI set when it is being torn down; only the panel is left.
  delete mpVarPanel;
  mpVarPanel = nullptr;
}

void iEdUserObjEditPane::CreateVarPanel(bool abLivePreview) {
  cEdClassInstance* pVars = mpUserObject ? mpUserObject->GetVariables() : nullptr;
  // Without variables or a frame mpVarPanel stays as it was, null after DeleteVarPanel; the other
  // methods check for that.
  if (pVars == nullptr || mpVarFrame == nullptr) return;
  mpVarPanel = pVars->CreateInputPanel(this, mpVarFrame);
  if (mpVarPanel == nullptr) return;
  mpVarPanel->SetCallback(this, &iEdUserObjEditPane::UserVarChangedCallback);
  if (abLivePreview) mpVarPanel->SetLiveChangeCallback(this, &iEdUserObjEditPane::UserVarLiveCallback);
}

void iEdUserObjEditPane::AddUserVarInputs(cWidgetTab* apTab, const cVector3f& avPos) {
  cGuiSet* pSet = GetGuiSet();
  iWidget* pPage = apTab ? apTab->GetContentFrame() : nullptr;
  // An existing frame means the inputs were already added, so a second call does nothing.
  if (pSet == nullptr || pPage == nullptr || mpVarFrame) return;
  const cVector2f vPage = pPage->GetSize();
  // The side margins equal avPos.x and the frame reaches the bottom of the page: at (5, 100) on a
  // page of 300 by 400 it is 290 by 300.
  mpVarFrame = pSet->CreateWidgetFrame(avPos, cVector2f(vPage.x - 2 * avPos.x, vPage.y - avPos.y), false, pPage,
                                       false, false);
  CreateVarPanel(true);
  mpGroupsType = mpUserObject ? mpUserObject->GetType() : nullptr;
  // A type met for the first time gets an empty list from the map.
  if (mpVarPanel && mpGroupsType) mpVarPanel->SetExpandedGroups(mmapOpenGroups[mpGroupsType]);
}

void iEdUserObjEditPane::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpUserObject == nullptr) return;
  if (mpUserObject->GetUserTypeChanged()) {
    mbRebuildVarInputs = true;
    // The tool buttons depend on the class, so they are made again and the first one is pressed.
    // With no buttons the host's manipulator is cleared, so that one chosen for the old class does
    // not stay active.
    cWidgetButton* pFirst = CreateManipulatorButtons(cVector3f(5, 5, 0.1f));
    if (pFirst) {
      OnManipulatorButtonPressed(pFirst);
    } else if (GetHost()) {
      GetHost()->SetCurrentManipulator(nullptr);
    }
    // Cleared once handled, or the next refresh would build everything again.
    mpUserObject->ClearUserTypeChanged();
  }
  if (mbRebuildVarInputs) {
    mbRebuildVarInputs = false;
    DeleteVarPanel();
    // As the first panel was made only the commit goes to the pane; drags show in the input.
    CreateVarPanel(false);
    // Follows the new type, so the destructor files the open groups under the class the panel now
    // shows.
    mpGroupsType = mpUserObject->GetType();
  }
  if (mpVarPanel) mpVarPanel->Update();
}

bool iEdUserObjEditPane::OnUserVarChanged(iEdVarInput* apInput) {
  if (apInput == nullptr || apInput->GetInput() == nullptr || mpUserObject == nullptr) return false;
  // A drag's input shows the value from before the drag back (and so on the object) before it
  // commits, so the step goes from that value.
  AddAction(mpUserObject->CreateSetVarAction(apInput->GetVarInstance()->GetName(), apInput->GetInput()->GetValueText()));
  RequestRefresh();
  return true;
}

bool iEdUserObjEditPane::OnUserVarLivePreview(iEdVarInput* apInput, const tWString& asValue) {
  if (apInput == nullptr || mpUserObject == nullptr) return false;
  // Set directly, without an action, so the steps of a drag leave nothing to undo; the commit goes
  // through OnUserVarChanged.
  mpUserObject->SetVarInstanceValue(apInput->GetVarInstance(), asValue, false);
  return true;
}

bool iEdUserObjEditPane::UserVarChangedCallback(void* apObject, iEdVarInput* apInput) {
  return static_cast<iEdUserObjEditPane*>(apObject)->OnUserVarChanged(apInput);
}

bool iEdUserObjEditPane::UserVarLiveCallback(void* apObject, iEdVarInput* apInput, const tWString& asValue) {
  return static_cast<iEdUserObjEditPane*>(apObject)->OnUserVarLivePreview(apInput, asValue);
}

}  // namespace vyke
