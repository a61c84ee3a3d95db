/*
 * Builds the naming step around the window's own closing: Enter merely deactivates it, and
 * OnSetActive then checks the name and either writes it or opens the window again with an error.
 * The window has itself destroyed once the name is accepted, the naming is cancelled or the set is
 * gone. The set is held by id and looked up at each use, so a set that an undo removed is found
 * missing and not reached through an old pointer.
 */
#include "editor/map/EdWindowIrradianceSetName.h"

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

cEdWindowIrradianceSetName::cEdWindowIrradianceSetName(iEditor* apEditor, iEdEditPaneHost* apHost,
                                                       cEdIrradianceSet* apSet, cEdActionAddIrradianceSet* apAction)
    : iEdPopUp(apEditor, kName, true, true), mpHost(apHost), mlSetID(apSet ? apSet->GetID() : -1), mpAction(apAction) {}

cVykeMap* cEdWindowIrradianceSetName::GetMap() const {
  return GetEditor() ? dynamic_cast<cVykeMap*>(GetEditor()->GetWorld()) : nullptr;
}

void cEdWindowIrradianceSetName::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  pBG->SetText(kName);
  pBG->SetSize(cVector2f(kWidth, kHeight));
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pIrr = pMap ? pMap->GetIrradianceSetByID(mlSetID) : nullptr;
  mpName = pSet->CreateWidgetTextBox(cVector3f(20, 35, 0.1f), cVector2f(110, 20),
                                     pIrr ? cString::To16Char(pIrr->GetName()) : tWString(), pBG);
  // Enter confirms the offered name as well, unchanged.
  mpName->SetForceCallBackOnEnter(true);
  mpName->AddCallback(eGuiMessage_TextBoxEnter, this, &cEdWindowIrradianceSetName::EnterCallback);
}

bool cEdWindowIrradianceSetName::EnterCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdWindowIrradianceSetName*>(apObject)->SetActive(false);
  return true;
}

void cEdWindowIrradianceSetName::OnUndoAction(iEdAction* apAction) {
  if (apAction == nullptr) return;
  const tWString& sLabel = apAction->GetName();
  // The labels are compared in full, so they must stay equal to the names of the transactions that
  // open this window.
  if (sLabel == u"Add light to new Irradiance set" || sLabel == u"Add lights to new SH Irradiance Set as probes") {
    // Set before the window closes, because OnSetActive reads it to tell a cancelled naming from a
    // confirmed one.
    mbCancelled = true;
    if (IsActive()) SetActive(false);
  }
}

void cEdWindowIrradianceSetName::FocusName() {
  if (mpName == nullptr || GetGuiSet() == nullptr) return;
  GetGuiSet()->SetFocusedWidget(mpName);
  mpName->SetSelectedText(0, -1);
}

void cEdWindowIrradianceSetName::OnRefresh() {
  if (!mbFocusOnRefresh || !IsActive() || mbCancelled) return;
  // Dropped at the first refresh that gets this far, so later ones don't take the focus and select
  // the text again while the user types.
  mbFocusOnRefresh = false;
  FocusName();
}

void cEdWindowIrradianceSetName::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  cEdWindowHandler* pHandler = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  if (abX) {
    FocusName();
    return;
  }
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pIrr = pMap ? pMap->GetIrradianceSetByID(mlSetID) : nullptr;
  // Comes before the name checks: a cancelled window closes without an error, whatever its text
  // box holds.
  if (mbCancelled || pIrr == nullptr) {
    if (pHandler) pHandler->DestroyWindow(this);
    return;
  }
  const tString sName = cString::To8Char(mpName ? mpName->GetText() : tWString());
  const char16_t* sError = nullptr;
  // Finding the set itself is no clash, so the offered name can be confirmed unchanged; only
  // another set's name is refused.
  cEdIrradianceSet* pOther = pMap->GetIrradianceSet(sName);
  if (sName.empty()) sError = u"Name must not be empty";
  else if (pOther && pOther != pIrr) sError = u"Name already in use";
  if (sError) {
    // Enters OnSetActive again with true, which just gives the focus back to the name and returns.
    SetActive(true);
    if (GetGuiSet()) GetGuiSet()->CreatePopUpMessageBox(u"Error", sError, u"OK", u"", nullptr, nullptr);
    return;
  }
  if (mpAction) mpAction->SetSetName(sName);
  pIrr->SetName(sName);
  if (mpHost) mpHost->RequestEditPaneRebuild();
  if (pHandler) pHandler->DestroyWindow(this);
}

}  // namespace vyke
