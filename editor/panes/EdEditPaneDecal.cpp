/*
 * Shows a decal's properties as inputs and carries edits back to the decal. AddSpecificInputs
 * builds the widgets, OnInputValueChange turns an edited input into a property action, and
 * UpdateInputs reads the decal's state into the inputs again. The target buttons take a path of
 * their own, from TypeButtonCallback to SetTargets. The material ties the parts together: the
 * loaded material held by its input fills the sub-division list, and two stored reasons, one for
 * the decal's own material and one for a refused pick, decide what the note says.
 */
#include "editor/panes/EdEditPaneDecal.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdPanePropertyInputs.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjectType.h"
#include "engine/graphics/Material.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

cEdEditPaneDecal::cEdEditPaneDecal(iEditor* apEditor, cEdObjDecal* apDecal, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apDecal, apHost), mpDecal(apDecal) {}

// The square packs low layers closer together than high ones: layer 1 gives about 0.01002, layer 2
// about 0.0102 and layer 32 about 0.0972. OffsetToLayer inverts this, so 0.01, 0.09 and the half
// must change in both methods together.
float cEdEditPaneDecal::LayerToOffset(float afLayer) {
  const float fStep = (afLayer - 0.5f) / static_cast<float>(kMaxLayer);
  return 0.01f + 0.09f * fStep * fStep;
}

int cEdEditPaneDecal::OffsetToLayer(float afOffset) {
  // The negated comparison also sends NaN here, and it keeps the square root below from a negative
  // argument.
  if (!(afOffset >= 0.01f)) return 0;
  // The whole part, as the renderer's draw order takes it, so an offset between two layers shows
  // the lower one. An exact layer n gives n - 0.5 here; the small slack keeps a rounding error
  // just below it from showing n - 1.
  constexpr float kSlack = 1e-3f;
  const float fHalfBelow = std::sqrt((afOffset - 0.01f) / 0.09f) * kMaxLayer;
  // An offset of 0.05 gives 21.33 above and 21.83 here, which the cast cuts to 21; layers 21 and
  // 22 lie at about 0.0469 and 0.0506. An offset past the last layer is clamped: 0.15 would give
  // 40 and shows 32.
  return std::clamp(static_cast<int>(fHalfBelow + 0.5f + kSlack), 0, kMaxLayer);
}

void cEdEditPaneDecal::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpDecalTab = pFrame->AddTab(u"Decal");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);

  iWidget* pPage = mpDecalTab->GetContentFrame();
  GetLayoutDefaults().mfNumberWidth1 = 0.8f * pFrame->GetSize().x;
  vPos = cVector3f(10, 30, 0.1f);
  // One button per entry of the target map, captioned with the first two characters of the type's
  // name, or left blank for a null type. The stored type pointer is the key by which
  // OnTypeButtonPressed and UpdateInputs find the entry again.
  if (mpDecal) {
    for (const auto& [pType, bOn] : mpDecal->GetTargets()) {
      const tWString sCaption = pType ? pType->GetName().substr(0, 2) : tWString();
      cWidgetButton* pButton = pSet->CreateWidgetButton(vPos, cVector2f(20, 20), sCaption, pPage, true);
      pButton->mpUserData = pType;
      // Set before the callback is added, so giving the button its first state cannot reach
      // OnTypeButtonPressed.
      pButton->SetPressed(bOn, false);
      pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneDecal::TypeButtonCallback);
      mvTypeButtons.push_back(pButton);
      vPos.x += 25;
    }
  }
  const auto Below = &cEdPanePropertyInputs::Below;
  // The buttons start at y 30 and are 20 high, so the inputs begin 5 below them.
  vPos = cVector3f(10, 55, 0.1f);
  mpInpMaterial = CreateInputMaterial(vPos, u"Material", pPage);
  // The pane decides what a typed name does: the input would empty a name that does not load,
  // which would clear the material.
  mpInpMaterial->SetCheckFile(false);
  Below(mpInpMaterial, vPos, 10);
  mpInpColor = CreateInputColor(vPos, u"Color", pPage);
  Below(mpInpColor, vPos, 10);
  mpInpSubDiv = CreateInputEnum(vPos, u"Current SubDiv", pPage, 50);
  Below(mpInpSubDiv, vPos, 10);
  mpInpLayer = CreateInputNumber(vPos, u"Layer", pPage, -1, 1);
  mpInpLayer->SetDecimals(0);
  // The bounds match the range OffsetToLayer returns, so any layer it gives can be shown.
  mpInpLayer->SetLowerBound(true, 0);
  mpInpLayer->SetUpperBound(true, kMaxLayer);
  Below(mpInpLayer, vPos, 10);
  mpInpMaxTriangles = CreateInputNumber(vPos, u"Max triangles", pPage, -1, 10);
  mpInpMaxTriangles->SetDecimals(0);
  mpInpMaxTriangles->SetLowerBound(true, 1);
  Below(mpInpMaxTriangles, vPos, 10);
  // The width follows the frame but never drops under 50: a frame 300 wide gives 270, one 60 wide
  // gives 50 and not 30.
  mpNote = pSet->CreateWidgetLabel(vPos, cVector2f(std::max(pFrame->GetSize().x - 30, 50.0f), 60), u"", pPage);
  mpNote->SetWordWrap(true);
  LockTabIfObjectLocked(mpGeneralTab);
}

// The object pointer is the pane that was passed to AddCallback as a void pointer, so it must be
// cast back to exactly this class.
bool cEdEditPaneDecal::TypeButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cEdEditPaneDecal*>(apObject)->OnTypeButtonPressed(static_cast<cWidgetButton*>(apWidget));
  return true;
}

// Works on a copy of the target map, changes the one entry and hands the whole map back, so the
// other targets keep their state. A type that is no longer in the map is ignored. This calls
// SetTargets itself and does not go through AddAction.
void cEdEditPaneDecal::OnTypeButtonPressed(cWidgetButton* apButton) {
  if (mpDecal == nullptr || apButton == nullptr) return;
  tEdDecalTargets mapTargets = mpDecal->GetTargets();
  auto it = mapTargets.find(static_cast<iEdObjectType*>(apButton->mpUserData));
  if (it == mapTargets.end()) return;
  it->second = apButton->IsPressed();
  mpDecal->SetTargets(mapTargets);
}

// Returns true for an input of this tab, even when the value is refused, so the base class is
// asked only about inputs it made itself.
bool cEdEditPaneDecal::OnInputValueChange(iEdInput* apInput) {
  if (mpDecal == nullptr) return false;
  if (apInput == mpInpMaterial) {
    const tString sFile = cString::To8Char(mpInpMaterial->GetValueText());
    // A material that does not load is not taken; the box keeps the text until the next refresh.
    cMaterial* pMaterial = nullptr;
    // An empty name skips the load and goes on with a null material, which is how the box can
    // clear the decal's material.
    if (!sFile.empty() && !cEdLoader::LoadMaterial(sFile, &pMaterial)) return true;
    // Nor is one the decal could not draw with.
    const tWString sWhy = cTypeDecal::WhyMaterialDrawsNothing(pMaterial, sFile);
    cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
    // The material was loaded only to be judged. The reason is already held in a string of its
    // own, so the material can be given back before that reason is used.
    if (pMaterial && pEngine) pEngine->GetResources()->GetMaterialManager()->Destroy(pMaterial);
    if (!sWhy.empty()) {
      Error("Decal '%s' does not take material '%s': %s\n", cString::To8Char(mpDecal->GetName()).c_str(),
            sFile.c_str(), cString::To8Char(sWhy).c_str());
      msRefused = u"Not taken: " + sWhy;
      ShowNote();
      return true;
    }
    // A material that is taken ends the earlier refusal; without this the note would go on showing
    // it.
    msRefused.clear();
    AddAction(mpDecal->CreateSetPropertyActionString(cTypeDecal::eProp_Material, sFile));
    ShowNote();
    return true;
  }
  if (apInput == mpInpColor) {
    AddAction(mpDecal->CreateSetPropertyActionColor(cTypeDecal::eProp_Color, mpInpColor->GetValue()));
    return true;
  }
  if (apInput == mpInpSubDiv) {
    // Filling the list in RefreshSubDivList can send change messages, which would otherwise write
    // a sub-division the user never chose.
    if (!mbRebuildingSubDivs) {
      AddAction(mpDecal->CreateSetPropertyActionInt(cTypeDecal::eProp_CurrentSubDiv, mpInpSubDiv->GetValue()));
    }
    return true;
  }
  if (apInput == mpInpLayer) {
    AddAction(mpDecal->CreateSetPropertyActionFloat(cTypeDecal::eProp_Offset, LayerToOffset(mpInpLayer->GetValue())));
    return true;
  }
  if (apInput == mpInpMaxTriangles) {
    AddAction(mpDecal->CreateSetPropertyActionInt(cTypeDecal::eProp_MaxTriangles,
                                                  static_cast<int>(mpInpMaxTriangles->GetValue())));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

// The decal's own trouble goes before a refused pick. A refusal stays stored behind it and shows
// once the decal's material draws again.
void cEdEditPaneDecal::ShowNote() {
  if (mpNote == nullptr) return;
  mpNote->SetText(msDrawsNothing.empty() ? msRefused : msDrawsNothing);
}

// Needs the material input to be refreshed first, since the entries come from the material it
// holds. It also relies on the caller having checked mpDecal. With no material the input is
// disabled and its old entries stay.
void cEdEditPaneDecal::RefreshSubDivList() {
  if (mpInpSubDiv == nullptr) return;
  cMaterial* pMaterial = mpInpMaterial ? mpInpMaterial->GetMaterial() : nullptr;
  mpInpSubDiv->SetEnabled(pMaterial != nullptr);
  if (pMaterial) {
    mbRebuildingSubDivs = true;
    mpInpSubDiv->ClearValues();
    const cVector2l& vSubDivs = pMaterial->GetUvSubDivs();
    // One entry per cell, numbered from 0: 4 by 2 sub-divisions give 0 to 7.
    const int lNum = vSubDivs.x * vSubDivs.y;
    for (int i = 0; i < lNum; ++i) mpInpSubDiv->AddValue(cString::ToStringW(i, 0));
    mbRebuildingSubDivs = false;
  }
  int lCurrent = 0;
  mpDecal->GetPropertyInt(cTypeDecal::eProp_CurrentSubDiv, lCurrent);
  mpInpSubDiv->SetValue(lCurrent, false);
}

void cEdEditPaneDecal::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpDecal == nullptr) return;
  tString sMaterial;
  mpDecal->GetPropertyString(cTypeDecal::eProp_Material, sMaterial);
  if (mpInpMaterial) {
    // Checked as it is shown, so the input holds the loaded material the sub-divisions come from.
    mpInpMaterial->SetCheckFile(true);
    mpInpMaterial->SetValueString(cString::To16Char(sMaterial), false);
    mpInpMaterial->SetCheckFile(false);
    // A map may name a material of another kind; it is kept, and the pane says what it does.
    const tWString sWhy = cTypeDecal::WhyMaterialDrawsNothing(mpInpMaterial->GetMaterial(), sMaterial);
    // Worked out anew at each refresh, while msRefused is left alone, so a refusal outlives a
    // refresh until another material is taken.
    msDrawsNothing = sWhy.empty() ? tWString() : u"Nothing is drawn: " + sWhy;
    ShowNote();
  }
  cColor color;
  if (mpInpColor && mpDecal->GetPropertyColor(cTypeDecal::eProp_Color, color)) mpInpColor->SetValue(color, false);
  RefreshSubDivList();
  float fOffset = 0;
  mpDecal->GetPropertyFloat(cTypeDecal::eProp_Offset, fOffset);
  if (mpInpLayer) mpInpLayer->SetValue(static_cast<float>(OffsetToLayer(fOffset)), false);
  int lMaxTriangles = 0;
  mpDecal->GetPropertyInt(cTypeDecal::eProp_MaxTriangles, lMaxTriangles);
  if (mpInpMaxTriangles) mpInpMaxTriangles->SetValue(static_cast<float>(lMaxTriangles), false);
  for (cWidgetButton* pButton : mvTypeButtons) {
    // The iterator is compared with the end from a second call, so GetTargets must return a
    // reference to one map and not a copy.
    auto it = mpDecal->GetTargets().find(static_cast<iEdObjectType*>(pButton->mpUserData));
    if (it != mpDecal->GetTargets().end()) pButton->SetPressed(it->second, false);
  }
}

}  // namespace vyke
