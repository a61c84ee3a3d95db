/*
 * Builds the input column for new terrain decals and turns its fields into concrete values for the
 * next decal. Size, angle and sub-division are rolled into members when their inputs change or the
 * pane resets, so they hold still between rolls. The material, detail and height map settings are
 * read straight from their inputs on request. The layout must exist before the fields mean
 * anything, so the other methods check for missing inputs.
 */
#include "editor/terrain/EdTerrainDecalCreatePane.h"

#include <algorithm>
#include <string>

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/Material.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The y just below an input, from which the next row is spaced: an input at y 25 with height 20
// gives 45. Without an input or a widget it is 0.
float Bottom(iEdInput* apInput) {
  if (apInput == nullptr || apInput->GetHandle() == nullptr) return 0;
  return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y;
}

}  // namespace

cTerrainDecalEditSubModeCreatePane::cTerrainDecalEditSubModeCreatePane(iEdEditModeScnObjCreator* apMode)
    : iEdScnObjCreatorPane(apMode) {}

void cTerrainDecalEditSubModeCreatePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  const tWString sFolder = (GetEditor() ? GetEditor()->GetWorkingDir() : tWString()) + u"textures/terrain/decals/";
  cVector3f vPos(0, 0, 0.1f);
  mpMaterial = CreateInputMaterial(vPos, u"Material", pBG, -1, -1, sFolder);
  vPos.y = Bottom(mpMaterial) + 10;
  mpMinSize = CreateInputVec2(vPos, u"Min size", u"X Y", pBG, -1, 0.25f);
  // Keeps sizes above zero; a zero size would give the decal a matrix that cannot be inverted for
  // picking.
  mpMinSize->SetLowerBound(true, 0.001f);
  vPos.y = Bottom(mpMinSize) + 5;
  mpMaxSize = CreateInputVec2(vPos, u"Max size", u"X Y", pBG, -1, 0.25f);
  mpMaxSize->SetLowerBound(true, 0.001f);
  vPos.y = Bottom(mpMaxSize) + 5;
  mpRandomSize = CreateInputBool(vPos, u"Random size", pBG);
  // The second checkbox shares the row, starting 10 to the right of the first; 110 serves when the
  // first has no widget.
  const float fRight = mpRandomSize->GetHandle() ? mpRandomSize->GetHandle()->GetSize().x + 10 : 110;
  mpUniformSize = CreateInputBool(cVector3f(fRight, vPos.y, 0.1f), u"Uniform size", pBG);
  vPos.y = Bottom(mpRandomSize) + 10;
  mpAngle = CreateInputVec2(vPos, u"Angle", u"Min Max", pBG, -1, 15);
  vPos.y = Bottom(mpAngle) + 5;
  mpRandomAngle = CreateInputBool(vPos, u"Random angle", pBG);
  vPos.y = Bottom(mpRandomAngle) + 10;
  mpSubDiv = CreateInputEnum(vPos, u"Current SubDiv", pBG);
  vPos.y = Bottom(mpSubDiv) + 10;
  mpUseDetailAmount = CreateInputBool(vPos, u"Use detail amount", pBG);
  vPos.y = Bottom(mpUseDetailAmount) + 5;
  mpDetailAmount = CreateInputVec3(vPos, u"Detail amount", u"", pBG, -1, 0.1f);
  vPos.y = Bottom(mpDetailAmount) + 10;
  mpUseHeightMapScale = CreateInputBool(vPos, u"Use HeightMap scale", pBG);
  vPos.y = Bottom(mpUseHeightMapScale) + 5;
  mpHeightMapScale = CreateInputNumber(vPos, u"HeightMap scale", pBG, -1, 0.01f);
}

void cTerrainDecalEditSubModeCreatePane::OnReset() {
  // The material input is the first one made, so null here means the layout has not been built.
  if (mpMaterial == nullptr) return;
  mpMaterial->SetValueString(tWString(), false);
  mpMinSize->SetValue(cVector2f(1, 1), false);
  mpMaxSize->SetValue(cVector2f(1, 1), false);
  mpAngle->SetValue(cVector2f(0, 0), false);
  mpRandomSize->SetValue(false, false);
  mpRandomAngle->SetValue(false, false);
  // The list must hold its "Random" entry before index 0 can be selected on the next line.
  UpdateSubDivList();
  mpSubDiv->SetValue(0, false);
  mpUseDetailAmount->SetValue(false, false);
  mpDetailAmount->SetValue(cVector3f(1, 0, 0), false);
  mpUseHeightMapScale->SetValue(false, false);
  mpHeightMapScale->SetValue(0, false);
  mpMaxSize->SetEnabled(mpRandomSize->GetValue());
  UpdateAngleInput();
  UpdateSubDivList();
  // The rolled members are refreshed last, once the fields they are drawn from have their reset
  // values.
  RollSize();
  RollAngle();
  RollSubDiv();
}

bool cTerrainDecalEditSubModeCreatePane::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr) return false;
  if (apInput == mpMaterial) {
    UpdateSubDivList();
  } else if (apInput == mpMinSize || apInput == mpMaxSize || apInput == mpRandomSize || apInput == mpUniformSize) {
    mpMaxSize->SetEnabled(mpRandomSize->GetValue());
    RollSize();
  } else if (apInput == mpAngle || apInput == mpRandomAngle) {
    UpdateAngleInput();
    RollAngle();
  } else if (apInput == mpSubDiv) {
    RollSubDiv();
  } else {
    // The detail and height map inputs land here: nothing is derived from them, as their getters
    // read the fields directly.
    return false;
  }
  return true;
}

void cTerrainDecalEditSubModeCreatePane::UpdateAngleInput() {
  if (mpAngle == nullptr) return;
  // Widget 1 is the "Max" field, which counts only when the angle is random; otherwise "Min" is
  // the angle itself.
  if (iWidget* pMax = mpAngle->GetInputWidget(1)) pMax->SetEnabled(mpRandomAngle->GetValue());
}

void cTerrainDecalEditSubModeCreatePane::UpdateSubDivList() {
  if (mpSubDiv == nullptr) return;
  int lCells = 0;
  const tString sFile = GetMaterialFile();
  cMaterial* pMaterial = nullptr;
  // The material is loaded just to read its grid and is given back at once. A grid of 4 by 2 gives
  // 8 cells and therefore 9 entries with "Random".
  if (!sFile.empty() && cEdLoader::LoadMaterial(sFile, &pMaterial) && pMaterial) {
    lCells = pMaterial->GetUvSubDivs().x * pMaterial->GetUvSubDivs().y;
    // A single cell is no sub-division: the list keeps "Random" alone.
    if (lCells <= 1) lCells = 0;
    cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
    if (pEngine && pEngine->GetResources()) pEngine->GetResources()->GetMaterialManager()->Destroy(pMaterial);
  }
  // An equal entry count means an identical list, so the selection is left untouched.
  if (mpSubDiv->GetNumValues() == lCells + 1) return;
  // Read before the list is cleared. The choice survives if the new material has that cell: cell 5
  // stays with 8 cells but falls back to "Random" (-1) with 4.
  const int lSelected = mpSubDiv->GetNumValues() > 0 ? mpSubDiv->GetSelectedUserValue() : -1;
  mpSubDiv->ClearValues();
  mpSubDiv->AddValue(u"Random", nullptr, -1);
  for (int i = 0; i < lCells; ++i) mpSubDiv->AddValue(cString::To16Char(std::to_string(i)), nullptr, i);
  mpSubDiv->SetValueByUserValue(lSelected >= 0 && lSelected < lCells ? lSelected : -1, false);
}

void cTerrainDecalEditSubModeCreatePane::RollSize() {
  if (mpMinSize == nullptr) return;
  mvSize = mpMinSize->GetValue();
  if (mpRandomSize->GetValue()) mvSize = cMath::RandRectVector2f(mpMinSize->GetValue(), mpMaxSize->GetValue());
  // Applied after the random draw, so a draw of (1.5, 2.7) becomes (1.5, 1.5).
  if (mpUniformSize->GetValue()) mvSize.y = mvSize.x;
}

void cTerrainDecalEditSubModeCreatePane::RollAngle() {
  if (mpAngle == nullptr) return;
  const cVector2f vRange = mpAngle->GetValue();
  // The inputs are in degrees while the decal works in radians, so 90 is stored as about 1.571.
  const float fDegrees = mpRandomAngle->GetValue() ? cMath::RandRectf(vRange.x, vRange.y) : vRange.x;
  mfAngle = cMath::ToRad(fDegrees);
}

void cTerrainDecalEditSubModeCreatePane::RollSubDiv() {
  if (mpSubDiv == nullptr) return;
  mlSubDiv = mpSubDiv->GetSelectedUserValue();
  // User value -1 asks for a random cell. Taking 2 off the count removes "Random" and turns the
  // count into a last index: 9 entries give 0 to 7. With "Random" alone the result would be -1, so
  // it is held at 0.
  if (mlSubDiv < 0) mlSubDiv = cMath::RandRectl(0, std::max(mpSubDiv->GetNumValues() - 2, 0));
}

tString cTerrainDecalEditSubModeCreatePane::GetMaterialFile() const {
  return mpMaterial ? cString::To8Char(mpMaterial->GetValueText()) : tString();
}

bool cTerrainDecalEditSubModeCreatePane::GetUseDetailAmount() const { return mpUseDetailAmount && mpUseDetailAmount->GetValue(); }

cVector3f cTerrainDecalEditSubModeCreatePane::GetDetailAmount() const {
  // Before the layout exists this gives the same default that a decal starts with.
  return mpDetailAmount ? mpDetailAmount->GetValue() : cVector3f(1, 0, 0);
}

bool cTerrainDecalEditSubModeCreatePane::GetUseHeightMapScale() const {
  return mpUseHeightMapScale && mpUseHeightMapScale->GetValue();
}

float cTerrainDecalEditSubModeCreatePane::GetHeightMapScale() const {
  return mpHeightMapScale ? mpHeightMapScale->GetValue() : 0;
}

}  // namespace vyke
