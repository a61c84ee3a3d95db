/*
 * Builds the undergrowth creation pane and turns edits of its terrain settings into editor
 * actions. The layout stacks its inputs downwards, each placed from the measured bottom of the one
 * before. OnRefresh copies grid size and fade from the terrain into the inputs; OnInputValueChange
 * takes the other direction through an action. The material and blend type stay in their inputs
 * and are read from there through the getters. The terrain is fetched from the sub-mode at every
 * use, because it may be null.
 */
#include "editor/terrain/EdUndergrowthSubModeCreatePane.h"

#include "editor/framework/EdAction.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"
#include "editor/terrain/EdWindowUndergrowthTintwright.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"

namespace vyke {

namespace {

constexpr float kRowGap = 10;
constexpr float kButtonHeight = 18;

// Gives the y just below an input, in its parent's coordinates. A missing input or handle counts
// as 0, so the next row then starts at kRowGap.
float Bottom(iEdInput* apInput) {
  if (apInput == nullptr || apInput->GetHandle() == nullptr) return 0;
  return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y;
}

}  // namespace

cUndergrowthSubModeCreatePane::cUndergrowthSubModeCreatePane(cTerrainEditSubModeUndergrowth* apMode)
    : iEdScnObjCreatorPane(apMode), mpSubMode(apMode) {}

void cUndergrowthSubModeCreatePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  mpMaterialEditorButton = pSet->CreateWidgetButton(cVector3f(0, 0, 0.1f), cVector2f(pBG->GetSize().x, kButtonHeight),
                                                    u"Undergrowth Material editor", pBG);
  mpMaterialEditorButton->AddCallback(eGuiMessage_ButtonPressed, this,
                                      &cUndergrowthSubModeCreatePane::MaterialEditorCallback);
  // The first row starts at 18 + 10 = 28, which clears the button and one gap.
  cVector3f vPos(0, kButtonHeight + kRowGap, 0.1f);
  mpGridSize = CreateInputNumber(vPos, u"GridSize", pBG, -1, 0.5f);
  vPos.y = Bottom(mpGridSize) + kRowGap;
  mpFade = CreateInputVec2(vPos, u"Fade", u"Start End", pBG, -1, 0.5f);
  vPos.y = Bottom(mpFade) + kRowGap;
  mpMaterial = CreateInputFile(vPos, u"Material", u"Undergrowth Materials", pBG, -1, -1, tWString());
  mpMaterial->AddExtension(u"tum");
  vPos.y = Bottom(mpMaterial) + kRowGap;
  mpBlendType = CreateInputEnum(vPos, u"BlendType", pBG);
  mpBlendType->AddValue(u"Add", nullptr, 0);
  mpBlendType->AddValue(u"Sub", nullptr, 1);
  vPos.y = Bottom(mpBlendType) + kRowGap;
  // The sub-type input is made by the base class, so it has to be moved to the end of the column
  // afterwards.
  AddSubTypeInput();
  if (cEdInputEnum* pSubType = GetSubTypeInput()) pSubType->SetPosition(vPos);
  mpBlendType->SetValue(0, false);
}

void cUndergrowthSubModeCreatePane::OnRefresh() {
  cEdTerrain* pTerrain = mpSubMode->GetTerrain();
  // A null mpGridSize means the layout has not been built, and then mpFade is null as well.
  if (pTerrain == nullptr || mpGridSize == nullptr) return;
  mpGridSize->SetValue(pTerrain->GetUndergrowthGridSize(), false);
  mpFade->SetValue(cVector2f(pTerrain->GetUndergrowthFadeStart(), pTerrain->GetUndergrowthFadeEnd()), false);
}

bool cUndergrowthSubModeCreatePane::OnInputValueChange(iEdInput* apInput) {
  cEdTerrain* pTerrain = mpSubMode->GetTerrain();
  iEdAction* pAction = nullptr;
  if (pTerrain && apInput && apInput == mpGridSize) {
    pAction = pTerrain->CreateSetUndergrowthGridSizeAction(mpGridSize->GetValue());
  } else if (pTerrain && apInput && apInput == mpFade) {
    pAction = pTerrain->CreateSetUndergrowthFadeAction(mpFade->GetValue());
  }
  // The editor takes the action over. Without an editor it is deleted here so that it does not
  // leak; when no terrain input changed it is null and the delete does nothing.
  if (pAction && GetEditor()) GetEditor()->AddAction(pAction);
  else delete pAction;
  return iEdScnObjCreatorPane::OnInputValueChange(apInput);
}

bool cUndergrowthSubModeCreatePane::MaterialEditorCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<cUndergrowthSubModeCreatePane*>(apObject);
  // A second press while the editor is open leaves the open one (Open refuses a second window).
  cEdWindowUndergrowthTintwright::Open(pPane->GetEditor());
  return true;
}

tWString cUndergrowthSubModeCreatePane::GetMaterialFile() const {
  return mpMaterial ? mpMaterial->GetValueText() : tWString();
}

// Falls back to 0, the same value as "Add", before the layout exists or while the list is empty.
int cUndergrowthSubModeCreatePane::GetBlendType() const {
  return mpBlendType && mpBlendType->GetNumValues() > 0 ? mpBlendType->GetSelectedUserValue() : 0;
}

}  // namespace vyke
