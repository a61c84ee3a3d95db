/*
 * Shows one terrain material as a column of inputs and turns edits into actions. OnCreateLayout
 * builds the inputs, OnInputValueChange matches the changed input to an action and hands it to the
 * editor, and OnRefresh reads the material's values back into the inputs. The stored material
 * pointer may outlive its material, so both handlers go through GetMaterial, which looks the
 * pointer up in the current terrain first.
 */
#include "editor/terrain/EdTerrainMaterialPane.h"

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The lower edge of an input, from which the next row is placed. An input without a widget counts
// as 0, so the layout still gets a usable number.
float Bottom(iEdInput* apInput) {
  if (apInput == nullptr || apInput->GetHandle() == nullptr) return 0;
  return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y;
}

float Right(iEdInput* apInput) {
  if (apInput == nullptr || apInput->GetHandle() == nullptr) return 0;
  return apInput->GetHandle()->GetLocalPosition().x + apInput->GetHandle()->GetSize().x;
}

}  // namespace

// mbBase is settled here and shapes the layout; SetMaterial does not change it. A null material
// counts as a channel's, so its pane gets the "Fade start" input.
cEdTerrainMaterialPane::cEdTerrainMaterialPane(iEditor* apEditor, cTextureSubModePane* apOwner,
                                               cEdTerrainMaterial* apMaterial)
    : iEdPane(apEditor, u"Material pane"),
      mpMaterial(apMaterial),
      mpOwner(apOwner),
      mbBase(apMaterial && apMaterial->IsBaseMaterial()) {}

// The stored pointer is only compared, never followed, until the terrain proves to hold it; a
// pointer to a deleted material therefore ends in null rather than a bad read.
cEdTerrainMaterial* cEdTerrainMaterialPane::GetMaterial() const {
  cEdTerrain* pTerrain = cEdTerrain::GetCurrent();
  if (mpMaterial == nullptr || pTerrain == nullptr) return nullptr;
  // A channel's material goes with its layer: only one still on the terrain is read.
  if (mpMaterial == pTerrain->GetBaseMaterial()) return mpMaterial;
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i) {
    cEdTerrainBlendLayer* pLayer = pTerrain->GetBlendLayer(i);
    for (int c = 0; c < pLayer->GetMaterialNum(); ++c)
      if (pLayer->GetMaterial(c) == mpMaterial) return mpMaterial;
  }
  return nullptr;
}

void cEdTerrainMaterialPane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  pBG->SetClipActive(false);
  mpFile = CreateInputMaterial(cVector3f(0, 0, 0.1f), mbBase ? u"Base material file" : u"Material file", pBG);
  // Each row starts 5 below the one above: a file input at y 0 with height 40 puts this row at 45.
  const float fY = Bottom(mpFile) + 5;
  mpTileAmount = CreateInputNumber(cVector3f(0, fY, 0.1f), u"Tile amount", pBG, -1, 0.1f);
  mpTileAmount->SetLowerBound(true, 0);
  mpHeightMapScale = CreateInputNumber(cVector3f(Right(mpTileAmount) + 5, fY, 0.1f), u"HM scale", pBG, -1, 0.01f);
  mpHeightMapScale->SetLowerBound(true, 0);
  if (!mbBase) {
    mpFadeStart =
        CreateInputNumber(cVector3f(Right(mpHeightMapScale) + 5, fY, 0.1f), u"Fade start", pBG, -1, 0.25f);
    // The fade start is held between 0 and 1, while the tile amount and height-map scale have a
    // lower bound only.
    mpFadeStart->SetLowerBound(true, 0);
    mpFadeStart->SetUpperBound(true, 1);
  }
  // Placed below the tile amount because that input exists in both kinds of pane, unlike "Fade
  // start".
  mpDetailAmount =
      CreateInputVec3(cVector3f(0, Bottom(mpTileAmount) + 5, 0.1f), u"Detail texture amount", u"", pBG, -1, 0.1f);
  mpDetailAmount->SetLowerBound(true, 0);
  mpDetailAmount->SetUpperBound(true, 1);
}

bool cEdTerrainMaterialPane::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr) return false;
  // For the base material mpFadeStart is null; apInput is not null by now, so that comparison
  // cannot match by accident.
  if (apInput != mpFile && apInput != mpTileAmount && apInput != mpFadeStart && apInput != mpHeightMapScale &&
      apInput != mpDetailAmount)
    return false;
  cEdTerrainMaterial* pMaterial = GetMaterial();
  iEdAction* pAction = nullptr;
  // When the terrain no longer holds the material there is nothing to change, yet the input is
  // this pane's own, so the event still counts as handled.
  if (pMaterial == nullptr) {
  } else if (apInput == mpFile) {
    pAction = pMaterial->CreateSetFileAction(cString::To8Char(mpFile->GetValueText()));
  } else if (apInput == mpTileAmount) {
    pAction = pMaterial->CreateSetFloatAction(cEdTerrainMaterial::eFloat_TileAmount, mpTileAmount->GetValue());
  } else if (apInput == mpFadeStart) {
    pAction = pMaterial->CreateSetFloatAction(cEdTerrainMaterial::eFloat_StartFadeValue, mpFadeStart->GetValue());
  } else if (apInput == mpHeightMapScale) {
    pAction = pMaterial->CreateSetFloatAction(cEdTerrainMaterial::eFloat_HeightMapScale, mpHeightMapScale->GetValue());
  } else {
    pAction = pMaterial->CreateSetDetailTextureAmountAction(mpDetailAmount->GetValue());
  }
  if (pAction && GetEditor()) GetEditor()->AddAction(pAction);
  // The refresh puts the material's own values back into the inputs, so a file name it did not
  // keep does not stay on show.
  RequestRefresh();
  return true;
}

void cEdTerrainMaterialPane::OnRefresh() {
  cEdTerrainMaterial* pMaterial = GetMaterial();
  // A null mpFile means the layout has not been built; the inputs used below are created in the
  // same call as mpFile.
  if (pMaterial == nullptr || mpFile == nullptr) return;
  mpFile->SetValueString(cString::To16Char(pMaterial->GetFile()), false);
  mpTileAmount->SetValue(pMaterial->GetTileAmount(), false);
  mpHeightMapScale->SetValue(pMaterial->GetHeightMapScale(), false);
  if (mpFadeStart) mpFadeStart->SetValue(pMaterial->GetStartFadeValue(), false);
  mpDetailAmount->SetValue(pMaterial->GetDetailTextureAmount(), false);
}

}  // namespace vyke
