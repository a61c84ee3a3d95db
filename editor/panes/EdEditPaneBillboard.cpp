/*
 * Lets a billboard's properties be edited through two routes. Most boxes are bound in mInputs to a
 * property and a value kind, so one generic path turns their changes into actions and another
 * refreshes them from the billboard. The connected light stands outside that table: its box only
 * displays the name, and the value changes through mConnector, which is started by the button and
 * finished by OnLightPicked. Both routes end in AddAction, so the pane never sets a property
 * directly.
 */
#include "editor/panes/EdEditPaneBillboard.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kBillboardsCategory = 2;

}  // namespace

cEdEditPaneBillboard::cEdEditPaneBillboard(iEditor* apEditor, cEdObjBillboard* apBillboard, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apBillboard, apHost), mpBillboard(apBillboard), mConnector(apEditor, apHost) {}

void cEdEditPaneBillboard::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpBillboardTab = pFrame->AddTab(u"Billboard");
  // AddScaleInput is not called for this pane, so GetScaleInput stays null here and code shared
  // with other panes has to allow for that.
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddActiveInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);

  using K = cEdPanePropertyInputs;
  // Bind hands the input back, so one statement can create a box, register it and move vPos
  // beneath it. The order of these statements is therefore the order of the boxes on the tab, and
  // the last argument is the gap left under each.
  const auto Below = &cEdPanePropertyInputs::Below;
  iWidget* pPage = mpBillboardTab->GetContentFrame();
  vPos = cVector3f(15, 35, 0.1f);
  // Without an editor the box is given an empty directory in place of the lookup directory.
  cEdInputMaterial* pMaterial = CreateInputMaterial(vPos, u"Material file", pPage, -1, -1,
                                                    mpEditor ? mpEditor->GetLookupDir(kBillboardsCategory) : tWString());
  Below(mInputs.Bind(pMaterial, K::eKind_String, cTypeBillboard::eProp_MaterialFile), vPos, 10);
  mpInpType = CreateInputEnum(vPos, u"Billboard type", pPage);
  for (const char16_t* sType : {u"Point", u"Axis", u"FixedAxis"}) mpInpType->AddValue(sType);
  Below(mInputs.Bind(mpInpType, K::eKind_EnumText, cTypeBillboard::eProp_Type), vPos, 10);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Offset", pPage, -1, 0.5f), K::eKind_Float, cTypeBillboard::eProp_Offset),
        vPos, 10);
  Below(mInputs.Bind(CreateInputVec2(vPos, u"Size", u"", pPage, -1, 0.5f), K::eKind_Vector2, cTypeBillboard::eProp_Size),
        vPos, 10);
  Below(mInputs.Bind(CreateInputColor(vPos, u"Color", pPage), K::eKind_Color, cTypeBillboard::eProp_Color), vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Brightness", pPage, -1, 0.1f), K::eKind_Float,
                     cTypeBillboard::eProp_Brightness),
        vPos, 10);
  Below(mInputs.Bind(CreateInputVec2(vPos, u"Range Min", u"Start End", pPage, -1, 0.5f), K::eKind_Vector2,
                     cTypeBillboard::eProp_RangeMin),
        vPos, 10);
  Below(mInputs.Bind(CreateInputVec2(vPos, u"Range Max", u"Start End", pPage, -1, 0.5f), K::eKind_Vector2,
                     cTypeBillboard::eProp_RangeMax),
        vPos, 10);
  // The light is set by picking, never typed.
  mpInpConnectedLight = CreateInputString(vPos, u"Connected light name", pPage);
  mpInpConnectedLight->SetCanEdit(false);
  const float fBoxWidth = mpInpConnectedLight->GetTextBox() ? mpInpConnectedLight->GetTextBox()->GetSize().x : 0;
  // The button stands 5 to the right of the text box: at x 15 with a box 100 wide it starts at
  // 120. Without a text box the width counts as 0.
  mpConnectButton = pSet->CreateWidgetButton(cVector3f(vPos.x + fBoxWidth + 5, vPos.y + 12, vPos.z),
                                             cVector2f(50, 20), u"Connect", pPage);
  mpConnectButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneBillboard::ConnectCallback);
  // Below is not used for this row, so vPos is moved by hand, by the box height plus 20; a box 25
  // high moves it by 45.
  vPos.y += (mpInpConnectedLight->GetTextBox() ? mpInpConnectedLight->GetTextBox()->GetSize().y : 0) + 20;
  Below(mInputs.Bind(CreateInputBool(vPos, u"Halo", pPage), K::eKind_Bool, cTypeBillboard::eProp_IsHalo), vPos, 5);
  // The last box of the tab, so vPos need not move any further.
  mInputs.Bind(CreateInputVec3(vPos, u"Halo Source Size", u"", pPage, -1, 0.1f), K::eKind_Vector3,
               cTypeBillboard::eProp_HaloSourceSize);
  LockTabIfObjectLocked(mpGeneralTab);
}

// The base class is called for bound inputs too, and its result is what the caller gets, whether
// or not an action was added here.
bool cEdEditPaneBillboard::OnInputValueChange(iEdInput* apInput) {
  if (mInputs.Has(apInput)) AddAction(mInputs.CreateAction(mpBillboard, apInput));
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneBillboard::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  mInputs.Refresh(mpBillboard);
  if (mpInpConnectedLight && mpBillboard) mpInpConnectedLight->SetValueString(mpBillboard->GetConnectedLightName(), false);
}

// The pointer registered with AddCallback was this pane as a cEdEditPaneBillboard, so it must be
// cast back to exactly that type; the pane has more than one base class, and a cast to another of
// them could give a wrong address.
bool cEdEditPaneBillboard::ConnectCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdEditPaneBillboard*>(apObject)->OnConnectButtonPressed();
  return true;
}

void cEdEditPaneBillboard::OnConnectButtonPressed() {
  if (mpBillboard == nullptr) return;
  cEdObjBillboard* pBillboard = mpBillboard;
  // The lambda keeps plain pointers to the pane and the billboard, so it must not run once either
  // is gone. Picking LampB while LampA is connected adds one action; picking LampA again adds
  // none, which keeps empty steps out of the undo history.
  mConnector.Start(pBillboard, pBillboard->GetConnectedLight(), [this, pBillboard](const tWString& asName) {
    // A click on nothing disconnects; the light already connected changes nothing.
    if (asName != pBillboard->GetConnectedLightName()) {
      AddAction(pBillboard->CreateSetPropertyActionString(cTypeBillboard::eProp_ConnectLight, cString::To8Char(asName)));
    }
  });
}

// Adds no action itself: the picked name reaches the billboard through the lambda given to Start,
// so connecting has to be started first.
void cEdEditPaneBillboard::OnLightPicked() { mConnector.OnPicked(); }

}  // namespace vyke
