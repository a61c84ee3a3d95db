/*
 * Shows a decal's properties as inputs on two tabs and turns each edit into an action on the
 * decal. AddSpecificInputs builds the inputs, UpdateInputs fills them from the decal, and
 * OnInputValueChange finds the edited input by its pointer and sends the new value the other way.
 * Conversions such as degrees to radians must therefore mirror each other in the last two.
 */
#include "editor/terrain/EdEditPaneTerrainDecal.h"

#include <algorithm>
#include <string>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "engine/graphics/Material.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Moves the layout position down past an input: from y = 10, an input 40 high with a gap of 5
// leads to 55. If the input or its handle is missing, only the gap is added.
void PlaceBelow(iEdInput* apInput, cVector3f& avPos, float afGap) {
  if (apInput && apInput->GetHandle()) avPos.y += apInput->GetHandle()->GetSize().y;
  avPos.y += afGap;
}

}  // namespace

cEdEditPaneTerrainDecal::cEdEditPaneTerrainDecal(iEditor* apEditor, cEdTerrainDecal* apDecal, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apDecal, apHost), mpDecal(apDecal) {}

void cEdEditPaneTerrainDecal::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  // Without a tab frame no input is created and all the input members stay null, which
  // UpdateInputs checks for.
  if (pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  iWidget* pParent = pGeneral ? pGeneral->GetContentFrame() : nullptr;
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pGeneral, vPos);
  mpPosition = CreateInputVec2(vPos, u"Position", u"X Y", pParent, -1, 0.25f);
  PlaceBelow(mpPosition, vPos, 5);
  mpSize = CreateInputVec2(vPos, u"Size", u"X Y", pParent, -1, 0.1f);
  PlaceBelow(mpSize, vPos, 5);
  mpAngle = CreateInputNumber(vPos, u"Angle", pParent, -1, 15);

  cWidgetTab* pOwn = pFrame->AddTab(u"Terrain Decal");
  pParent = pOwn ? pOwn->GetContentFrame() : nullptr;
  // The second tab has its own content frame, so the layout starts again from its top.
  vPos = cVector3f(10, 10, 0.1f);
  mpMaterial = CreateInputMaterial(vPos, u"Material", pParent);
  PlaceBelow(mpMaterial, vPos, 5);
  mpUVSubDiv = CreateInputEnum(vPos, u"Current UV subdiv", pParent);
  PlaceBelow(mpUVSubDiv, vPos, 5);
  mpColor = CreateInputColor(vPos, u"Color", pParent);
  PlaceBelow(mpColor, vPos, 10);
  mpUseDetailAmount = CreateInputBool(vPos, u"Use detail amount", pParent);
  PlaceBelow(mpUseDetailAmount, vPos, 5);
  mpDetailAmount = CreateInputVec3(vPos, u"DetailAmount", u"1 2 3", pParent, -1, 0.1f);
  PlaceBelow(mpDetailAmount, vPos, 5);
  mpHeightMapScale = CreateInputNumber(vPos, u"HeightMap Scale", pParent, -1, 0.01f);
  LockTabIfObjectLocked(pGeneral);
}

void cEdEditPaneTerrainDecal::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  // The position input is the first one created here, so it stands for the whole set: null means
  // that the inputs were not built.
  if (mpPosition == nullptr) return;
  mpPosition->SetValue(mpDecal->GetDecalPosition(), false);
  mpSize->SetValue(mpDecal->GetDecalSize(), false);
  // The decal keeps radians and the input shows degrees, for example 1.5708 as 90.
  // OnInputValueChange converts back.
  mpAngle->SetValue(cMath::ToDeg(mpDecal->GetDecalAngle()), false);
  // Emptied before the items are added again, as the number of cells depends on the current
  // material and old items would otherwise pile up.
  mpMaterial->SetValueString(cString::To16Char(mpDecal->GetMaterialName()), false);
  // One item per cell of the material's UV grid.
  mpUVSubDiv->ClearValues();
  cTerrainDecal* pEngine = mpDecal->GetEngineDecal();
  const cMaterial* pMaterial = pEngine ? pEngine->GetMaterial() : nullptr;
  // A decal with no engine object or no material counts as a 1 x 1 grid and gets the single item
  // "0".
  const cVector2l vSubDivs = pMaterial ? pMaterial->GetUvSubDivs() : cVector2l(1, 1);
  // At least one cell, so that the upper limit lCells - 1 below never falls under 0, as std::clamp
  // needs.
  const int lCells = std::max(vSubDivs.x * vSubDivs.y, 1);
  for (int i = 0; i < lCells; ++i) mpUVSubDiv->AddValue(cString::To16Char(std::to_string(i)));
  // A 4 x 2 grid gives the items 0 to 7, so a stored cell of 9 is shown as 7. Only the display is
  // clamped; the decal keeps its own value. As the items are added in order from 0, an item's
  // index is also its cell number.
  mpUVSubDiv->SetValue(std::clamp(mpDecal->GetUVSubDiv(), 0, lCells - 1), false);
  mpColor->SetValue(mpDecal->GetDecalColor(), false);
  mpUseDetailAmount->SetValue(mpDecal->GetUseDetailAmount() != 0, false);
  mpDetailAmount->SetValue(mpDecal->GetDetailAmount(), false);
  mpHeightMapScale->SetValue(mpDecal->GetHeightMapScale(), false);
}

bool cEdEditPaneTerrainDecal::OnInputValueChange(iEdInput* apInput) {
  iEdAction* pAction = nullptr;
  // Must come before the comparisons: input members are null until built, so a null argument would
  // match the first of them.
  if (apInput == nullptr) return false;
  if (apInput == mpPosition) {
    pAction = mpDecal->CreateSetPropertyActionVector2f(cTypeTerrainDecal::eProp_Position, mpPosition->GetValue());
  } else if (apInput == mpSize) {
    pAction = mpDecal->CreateSetPropertyActionVector2f(cTypeTerrainDecal::eProp_Size, mpSize->GetValue());
  } else if (apInput == mpAngle) {
    pAction = mpDecal->CreateSetPropertyActionFloat(cTypeTerrainDecal::eProp_Angle, cMath::ToRad(mpAngle->GetValue()));
  } else if (apInput == mpMaterial) {
    pAction = mpDecal->CreateSetPropertyActionString(cTypeTerrainDecal::eProp_Material,
                                                     cString::To8Char(mpMaterial->GetValueText()));
  } else if (apInput == mpUVSubDiv) {
    pAction = mpDecal->CreateSetPropertyActionInt(cTypeTerrainDecal::eProp_CurrentUVSubDiv, mpUVSubDiv->GetValue());
  } else if (apInput == mpColor) {
    pAction = mpDecal->CreateSetPropertyActionColor(cTypeTerrainDecal::eProp_Color, mpColor->GetValue());
  } else if (apInput == mpUseDetailAmount) {
    pAction = mpDecal->CreateSetPropertyActionBool(cTypeTerrainDecal::eProp_UseDetailAmount,
                                                   mpUseDetailAmount->GetValue());
  } else if (apInput == mpDetailAmount) {
    pAction = mpDecal->CreateSetPropertyActionVector3f(cTypeTerrainDecal::eProp_DetailAmount, mpDetailAmount->GetValue());
  } else if (apInput == mpHeightMapScale) {
    pAction = mpDecal->CreateSetPropertyActionFloat(cTypeTerrainDecal::eProp_HeightMapScale,
                                                    mpHeightMapScale->GetValue());
  } else {
    // An input that isn't among the members above, such as the name, is left to the base class,
    // which also decides the result.
    return iEdScnObjEditPane::OnInputValueChange(apInput);
  }
  // Reached only by the branches that built an action here, so a change passed to the base class
  // is not added a second time.
  AddAction(pAction);
  return true;
}

}  // namespace vyke
