/*
 * Shows a compound's name and the transforms its type permits, with one button to dissolve it and
 * one to save it. It does not override OnInputValueChange, so edits in the boxes are handled by
 * iEdScnObjEditPane. Destroying goes through the undo handler as a transaction, while saving calls
 * the compound directly and adds no action.
 */
#include "editor/panes/EdEditPaneCompound.h"

#include "editor/world/EdObjCompound.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/input/InputTypes.h"

namespace vyke {

cEdEditPaneCompound::cEdEditPaneCompound(iEditor* apEditor, cEdObjCompound* apCompound, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apCompound, apHost), mpCompound(apCompound) {}

void cEdEditPaneCompound::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(mpGeneralTab, vPos);
  // A missing or different type counts as permitting every transform. A box that is not added
  // leaves its getter null and does not move vPos, so the column has no gap.
  auto* pType = mpCompound ? dynamic_cast<iEdScnObjType*>(mpCompound->GetType()) : nullptr;
  if (pType == nullptr || pType->UsesTranslateManipulator()) AddPositionInput(mpGeneralTab, vPos);
  if (pType == nullptr || pType->UsesRotateManipulator()) AddRotationInput(mpGeneralTab, vPos);
  if (pType == nullptr || pType->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_None) {
    AddScaleInput(mpGeneralTab, vPos);
  }
  iWidget* pPage = mpGeneralTab->GetContentFrame();
  // A tab is as wide as its frame.
  const cVector2f vButton(pFrame->GetSize().x - 20, 25);
  mpDestroyButton = pSet->CreateWidgetButton(vPos, vButton, u"Destroy Compound", pPage);
  mpDestroyButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneCompound::ButtonCallback);
  // B is also the key of "Create Compound", but this pane never calls AddCompoundControls, so the
  // two do not meet here.
  AddShortcut(mpDestroyButton->AddShortcut(0, eKey_B, eGuiMessage_ButtonPressed, cGuiMessageData(), false, false));
  vPos.y += vButton.y + 10;
  mpSaveButton = pSet->CreateWidgetButton(vPos, vButton, u"Save as Combo", pPage);
  mpSaveButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneCompound::ButtonCallback);
  LockTabIfObjectLocked(mpGeneralTab);
}

// Serves both buttons and tells them apart by the widget pointer.
bool cEdEditPaneCompound::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneCompound*>(apObject);
  if (apWidget == pPane->mpDestroyButton) pPane->OnDestroyPressed();
  if (apWidget == pPane->mpSaveButton) pPane->OnSavePressed();
  return true;
}

void cEdEditPaneCompound::OnDestroyPressed() {
  if (mpCompound == nullptr) return;
  auto* pTransaction = new cEdTransaction(u"Destroy compound");
  // All components leave in a single action. Nothing here deletes the compound itself; that
  // follows from its last component leaving.
  pTransaction->AddAction(mpCompound->CreateRemoveComponentsAction(mpCompound->GetComponents()));
  AddAction(pTransaction);
}

void cEdEditPaneCompound::OnSavePressed() {
  if (mpCompound) mpCompound->SaveAsCombo();
}

}  // namespace vyke
