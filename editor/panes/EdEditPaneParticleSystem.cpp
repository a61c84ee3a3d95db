/*
 * Lays out a particle system's two tabs and keeps them in step with the object. Most rows are
 * bound in mInputs to a property id and a value kind, and that one table serves both directions:
 * OnInputValueChange turns an edited row into an action, and UpdateInputs refreshes the bound rows
 * from the system. The connected light stays outside the table. Its new value comes from the
 * connector that the Connect button starts, which calls back with a light name.
 */
#include "editor/panes/EdEditPaneParticleSystem.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjParticleSystem.h"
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

// Handed to the editor's GetLookupDir for the folder in which the file input starts.
constexpr int kParticlesCategory = 6;

}  // namespace

cEdEditPaneParticleSystem::cEdEditPaneParticleSystem(iEditor* apEditor, cEdObjParticleSystem* apSystem,
                                                     iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apSystem, apHost), mpSystem(apSystem), mConnector(apEditor, apHost) {}

void cEdEditPaneParticleSystem::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpSystemTab = pFrame->AddTab(u"Particle System");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);

  using K = cEdPanePropertyInputs;
  // Below moves vPos past the row just made, plus the given gap, so the rows must be created in
  // the order in which they are shown.
  const auto Below = &cEdPanePropertyInputs::Below;
  iWidget* pPage = mpSystemTab->GetContentFrame();
  vPos = cVector3f(15, 35, 0.1f);
  cEdInputParticleSystem* pFile = CreateInputParticleSystem(vPos, u"Particle System file", pPage);
  pFile->SetStartFolder(mpEditor ? mpEditor->GetLookupDir(kParticlesCategory) : tWString());
  Below(mInputs.Bind(pFile, K::eKind_String, cTypeParticleSystem::eProp_File), vPos, 5);
  Below(mInputs.Bind(CreateInputColor(vPos, u"Color", pPage), K::eKind_Color, cTypeParticleSystem::eProp_Color), vPos, 5);
  cEdInputNumber* pBrightness = CreateInputNumber(vPos, u"Brightness", pPage, -1, 0.1f);
  pBrightness->SetLowerBound(true, 0);
  Below(mInputs.Bind(pBrightness, K::eKind_Float, cTypeParticleSystem::eProp_Brightness), vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Fade at distance", pPage), K::eKind_Bool,
                     cTypeParticleSystem::eProp_FadeAtDistance),
        vPos, 5);
  // The four distances differ only in label and property id, so one loop makes their rows in this
  // order.
  const std::pair<const char16_t*, int> kDistances[] = {
      {u"Min End", cTypeParticleSystem::eProp_MinFadeDistanceEnd},
      {u"Min Start", cTypeParticleSystem::eProp_MinFadeDistanceStart},
      {u"Max Start", cTypeParticleSystem::eProp_MaxFadeDistanceStart},
      {u"Max End", cTypeParticleSystem::eProp_MaxFadeDistanceEnd},
  };
  for (const auto& [sLabel, lId] : kDistances) {
    Below(mInputs.Bind(CreateInputNumber(vPos, sLabel, pPage), K::eKind_Float, lId), vPos, 5);
  }
  // Not bound in mInputs: the row only displays the name, which UpdateInputs reads from the
  // system.
  mpInpConnectedLight = CreateInputString(vPos, u"Connected light name", pPage);
  mpInpConnectedLight->SetCanEdit(false);
  // Puts the button 5 to the right of the text box: at x 15 with a box 150 wide it starts at 170.
  // Without a text box the width counts as 0.
  const float fBoxWidth = mpInpConnectedLight->GetTextBox() ? mpInpConnectedLight->GetTextBox()->GetSize().x : 0;
  mpConnectButton = pSet->CreateWidgetButton(cVector3f(vPos.x + fBoxWidth + 5, vPos.y + 12, vPos.z), cVector2f(50, 20),
                                             u"Connect", pPage);
  mpConnectButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneParticleSystem::ConnectCallback);
  LockTabIfObjectLocked(mpGeneralTab);
}

bool cEdEditPaneParticleSystem::OnInputValueChange(iEdInput* apInput) {
  if (mInputs.Has(apInput)) {
    AddAction(mInputs.CreateAction(mpSystem, apInput));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneParticleSystem::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  mInputs.Refresh(mpSystem);
  tString sLight;
  if (mpSystem && mpInpConnectedLight && mpSystem->GetPropertyString(cTypeParticleSystem::eProp_ConnectLight, sLight)) {
    mpInpConnectedLight->SetValueString(cString::To16Char(sLight), false);
  }
}

bool cEdEditPaneParticleSystem::ConnectCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdEditPaneParticleSystem*>(apObject)->OnConnectButtonPressed();
  return true;
}

void cEdEditPaneParticleSystem::OnConnectButtonPressed() {
  if (mpSystem == nullptr) return;
  cEdObjParticleSystem* pSystem = mpSystem;
  // The function given here captures the pane and the system as raw pointers, so both must still
  // exist when the connector calls it.
  mConnector.Start(pSystem, pSystem->GetConnectedLight(), [this, pSystem](const tWString& asName) {
    tString sCurrent;
    pSystem->GetPropertyString(cTypeParticleSystem::eProp_ConnectLight, sCurrent);
    // The property is read at the time of the pick, not of the button press. Picking the light
    // that is already connected adds no action, which keeps an empty step out of the undo history.
    if (cString::To8Char(asName) != sCurrent) {
      AddAction(pSystem->CreateSetPropertyActionString(cTypeParticleSystem::eProp_ConnectLight, cString::To8Char(asName)));
    }
  });
}

}  // namespace vyke
