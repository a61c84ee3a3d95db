/*
 * Builds a light mask's tabs, fills them from the mask and turns a size edit into an undoable
 * action. UpdateInputs copies the mask's lights and size into the widgets that AddSpecificInputs
 * made. The Connect button hands the work to a connector running on the select mode, and each
 * change it reports asks for a refresh, which fills the light list again.
 */
#include "editor/panes/EdEditPaneLightMask.h"

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdLightMaskConnector.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightMask.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

cEdEditPaneLightMask::cEdEditPaneLightMask(iEditor* apEditor, iEdObjLightMask* apMask, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apMask, apHost), mpMask(apMask) {}

// Defined here, where the connector's full type is included: the header only declares it, and the
// unique_ptr needs the full type to delete it.
cEdEditPaneLightMask::~cEdEditPaneLightMask() = default;

void cEdEditPaneLightMask::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr || mpMask == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  iWidget* pPage = pGeneral->GetContentFrame();
  const float fWidth = pGeneral->GetContentFrame()->GetSize().x - 20;
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(pGeneral, vPos);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  vPos.y += 5;
  mpConnectButton = pSet->CreateWidgetButton(vPos, cVector2f(fWidth, 25), u"Connect lights", pPage, false);
  mpConnectButton->SetDefaultFontSize(cVector2f(12, 12));
  mpConnectButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneLightMask::ConnectCallback);
  vPos.y += 25 + 10;
  mpLightList = pSet->CreateWidgetListBox(cVector3f(vPos.x, vPos.y, 0.6f), cVector2f(fWidth, 100), pPage);

  const tWString sKind = mpMask->GetType() ? mpMask->GetType()->GetName() : tWString();
  cWidgetTab* pKind = pFrame->AddTab(sKind);
  // For another kind the tab stays empty and mpInpSize stays null, which the other methods allow
  // for.
  if (sKind == u"Box") {
    mpInpSize = CreateInputVec3(cVector3f(10, 10, 0.1f), u"Size", u"X Y Z", pKind->GetContentFrame(), -1, 0.25f);
  }
  LockTabIfObjectLocked(pGeneral);
}

void cEdEditPaneLightMask::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpMask == nullptr) return;
  if (mpLightList) {
    mpLightList->ClearItems();
    for (iEdObjLight* pLight : mpMask->GetLights()) {
      // The row keeps a raw pointer to its light beside the name, valid only as long as the light
      // lives.
      if (pLight) mpLightList->AddItem(pLight->GetName())->SetUserData(pLight);
    }
  }
  cVector3f vSize;
  if (mpInpSize && mpMask->GetPropertyVector3f(cTypeLightMaskBox::kPropSize, vSize)) mpInpSize->SetValue(vSize, false);
}

bool cEdEditPaneLightMask::OnInputValueChange(iEdInput* apInput) {
  // Without the null test a null input would equal a missing mpInpSize, and the next line would
  // dereference it.
  if (mpMask && apInput != nullptr && apInput == mpInpSize) {
    AddAction(mpMask->CreateSetPropertyActionVector3f(cTypeLightMaskBox::kPropSize, mpInpSize->GetValue()));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneLightMask::OnConnectLightsPressed() {
  // The host may itself be the select mode; if not, the mode is looked up by name. With neither,
  // the press does nothing.
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(GetHost());
  if (pSelect == nullptr && mpEditor && mpEditor->GetEditModeHandler()) {
    pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  }
  if (pSelect == nullptr) return;
  // On a second press the new connector is built first, then the assignment destroys the former
  // one before Start runs.
  mpConnector = std::make_unique<cEdLightMaskConnector>(pSelect, mpMask);
  mpConnector->SetOnChange(&cEdEditPaneLightMask::OnConnectionChange, this);
  mpConnector->Start();
}

bool cEdEditPaneLightMask::ConnectCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdEditPaneLightMask*>(apObject)->OnConnectLightsPressed();
  return true;
}

void cEdEditPaneLightMask::OnConnectionChange(void* apObject) { static_cast<cEdEditPaneLightMask*>(apObject)->RequestRefresh(); }

}  // namespace vyke
