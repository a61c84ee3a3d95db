/*
 * Builds the tabs for an area, shows its mesh and class in them, and turns edits into undo
 * actions. AddSpecificInputs creates the boxes, UpdateInputs copies the area's current values into
 * them, and OnInputValueChange carries an edit the other way through AddAction, without writing to
 * the area itself. Changes of other inputs are passed on to iEdUserObjEditPane.
 */
#include "editor/panes/EdEditPaneArea.h"

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdPanePropertyInputs.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdUserType.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/String.h"

namespace vyke {

cEdEditPaneArea::cEdEditPaneArea(iEditor* apEditor, cEdObjArea* apArea, iEdEditPaneHost* apHost)
    : iEdUserObjEditPane(apEditor, apArea, apHost), mpArea(apArea) {}

void cEdEditPaneArea::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpAreaTab = pFrame->AddTab(u"Area");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddActiveInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);
  // Must come after AddScaleInput: GetScaleInput is null until then.
  GetScaleInput()->SetLabel(u"Size");

  iWidget* pPage = mpAreaTab->GetContentFrame();
  vPos = cVector3f(10, 10, 0.1f);
  mpInpMesh = CreateInputModel(vPos, u"Mesh", pPage);
  cEdPanePropertyInputs::Below(mpInpMesh, vPos, 5);
  mpInpType = CreateInputEnum(vPos, u"Type", pPage);
  auto* pNode = mpArea ? dynamic_cast<iUserTypeNode*>(mpArea->GetType()) : nullptr;
  // The choices are the child types under the root of the area's own type; without a root the list
  // stays empty. Null children are skipped, so children A, null, B put B at list index 1, not 2.
  if (iUserTypeRoot* pRoot = pNode ? pNode->GetUserTypeRoot() : nullptr) {
    for (int i = 0; i < pRoot->GetChildTypeNum(); ++i) {
      iEdObjectType* pClass = pRoot->GetChildType(i);
      if (pClass) mpInpType->AddValue(pClass->GetName(), pClass);
    }
  }
  cEdPanePropertyInputs::Below(mpInpType, vPos, 5);
  AddUserVarInputs(mpAreaTab, vPos);
  LockTabIfObjectLocked(mpGeneralTab);
}

bool cEdEditPaneArea::OnInputValueChange(iEdInput* apInput) {
  if (mpArea == nullptr) return false;
  if (apInput == mpInpType) {
    // AddValue was given an iEdObjectType pointer, so the user data is cast back to that type
    // before the check for a user type node. If the check fails, the change is consumed without an
    // action.
    auto* pClass = dynamic_cast<iUserTypeNode*>(static_cast<iEdObjectType*>(mpInpType->GetSelectedUserData()));
    if (pClass == nullptr) return true;
    RequestRefresh();
    AddAction(mpArea->CreateSetUserTypeAction(pClass));
    return true;
  }
  if (apInput == mpInpMesh) {
    AddAction(mpArea->CreateSetPropertyActionString(cTypeRootArea::kPropMesh, cString::To8Char(mpInpMesh->GetValueText())));
    return true;
  }
  return iEdUserObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneArea::UpdateInputs() {
  iEdUserObjEditPane::UpdateInputs();
  if (mpArea == nullptr) return;
  // The entry is found by name and the first match wins: with entries A, B, C and class B the loop
  // stops at 1. No match leaves index 0.
  if (mpInpType) {
    const tWString sClass = mpArea->GetType() ? mpArea->GetType()->GetName() : tWString();
    int lIndex = 0;
    for (int i = 0; i < mpInpType->GetNumValues(); ++i) {
      if (mpInpType->GetValueString(i) == sClass) {
        lIndex = i;
        break;
      }
    }
    mpInpType->SetValue(lIndex, false);
  }
  if (mpInpMesh) mpInpMesh->SetValueString(cString::To16Char(mpArea->GetMesh()), false);
}

}  // namespace vyke
