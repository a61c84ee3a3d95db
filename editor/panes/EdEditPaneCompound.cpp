#include "editor/panes/EdEditPaneCompound.h"

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

namespace {

constexpr float kFontSize = 12;

iEditor* EditorOfCompound(cEdObjCompound* apCompound) {
  iEdWorld* pWorld = apCompound ? apCompound->GetWorld() : nullptr;
  return pWorld ? pWorld->GetEditor() : nullptr;
}

}  // namespace

cEdEditPaneCompound::cEdEditPaneCompound(cEdObjCompound* apCompound)
    : iEdScnObjEditPane(EditorOfCompound(apCompound), apCompound, nullptr), mpCompound(apCompound) {}

void cEdEditPaneCompound::AddSpecificInputs() {
  cGuiSet* pSet = GetGuiSet();
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pSet == nullptr || pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  cWidgetFrame* pPage = pGeneral->GetContentFrame();
  const float fWidth = pPage ? pPage->GetSize().x - 20 : 0;
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddRotationInput(pGeneral, vPos);
  AddScaleInput(pGeneral, vPos);

  auto AddButton = [&](const tWString& asText, tGuiCallbackFunc apCallback) {
    cWidgetButton* pButton = pSet->CreateWidgetButton(vPos, cVector2f(fWidth, kFontSize + 8), asText, pPage, false);
    pButton->SetDefaultFontSize(cVector2f(kFontSize));
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, apCallback);
    vPos.y += pButton->GetSize().y + 5;
    return pButton;
  };
  vPos.y += 5;
  mpDestroyButton = AddButton(u"Destroy Compound", &cEdEditPaneCompound::DestroyCallback);
  mpSaveButton = AddButton(u"Save as Combo", &cEdEditPaneCompound::SaveCallback);
  LockTabIfObjectLocked(pGeneral);
}

bool cEdEditPaneCompound::DestroyCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneCompound*>(apObject);
  cEdObjCompound* pCompound = pPane->mpCompound;
  if (pCompound == nullptr || pCompound->GetComponents().empty()) return true;
  // Removing the last component destroys the compound: the pane is rebuilt for what is left.
  pPane->AddAction(pCompound->CreateRemoveComponentsAction(pCompound->GetComponents()));
  if (pPane->GetHost()) pPane->GetHost()->RequestEditPaneRebuild();
  return true;
}

bool cEdEditPaneCompound::SaveCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneCompound*>(apObject);
  if (pPane->mpCompound) pPane->mpCompound->SaveAsCombo();
  return true;
}

}  // namespace vyke
