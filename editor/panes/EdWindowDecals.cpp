/*
 * Lays out the window for placing decals and turns its inputs into the angle, size, colour,
 * material and subdivision of the next decal. OnCreateLayout creates the inputs from top to
 * bottom, sets their start values and then applies the dependent states by hand. After that
 * OnInputValueChange keeps the ranges in order, refuses unusable materials and tells the mode when
 * to ask for new values. The Roll methods compute those values, and SetUpCreationData writes the
 * material, name and colour into the data of the new object.
 */
#include "editor/panes/EdWindowDecals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Material.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The lookup category whose folder the material picker starts in.
constexpr int kDecalLookupCategory = 9;

// Unlike HandleHeight in the base pane's file, these two need an input with a handle; they are
// used on inputs just created.
float Height(iEdInput* apInput) { return apInput->GetHandle()->GetSize().y; }
float Width(iEdInput* apInput) { return apInput->GetHandle()->GetSize().x; }

}  // namespace

void cEdWindowDecals::OnCreateLayout() {
  SetHeight(500);
  // Has to come first: the two getters below return null until the surface block exists.
  AddSurfaceControls();
  GetSurfaceBlock()->SetPosition(cVector3f(5, 5, 0.1f));
  GetCreateOnSurfaceInput()->SetValue(true, false);
  // Decals are placed on surfaces, so the box is checked and locked, and the mode is told directly
  // in the next line.
  GetCreateOnSurfaceInput()->SetEnabled(false);
  GetCreatorMode()->SetCreateOnSurface(true);

  cVector3f vPos(5, 5 + Height(GetCreateOnSurfaceInput()) + 10, 0.1f);
  const tWString sStart = GetEditor() ? GetEditor()->GetLookupDir(kDecalLookupCategory) : tWString();
  mpMaterial = CreateInputMaterial(vPos, u"Material", nullptr, -1, -1, sStart);
  vPos.y += Height(mpMaterial) + 10;

  mpRandAngle = CreateInputBool(vPos, u"Randomize angle");
  vPos.y += Height(mpRandAngle) + 5;
  mpMinAngle = CreateInputNumber(vPos, u"Min Angle", nullptr, -1, 15);
  mpMaxAngle = CreateInputNumber(cVector3f(vPos.x + Width(mpMinAngle) + 5, vPos.y, vPos.z), u"Max Angle", nullptr, -1, 15);
  vPos.y += Height(mpMinAngle) + 10;

  mpRandSize = CreateInputBool(vPos, u"Randomize size");
  mpUniform = CreateInputBool(cVector3f(vPos.x + Width(mpRandSize) + 5, vPos.y, vPos.z), u"Uniform");
  vPos.y += Height(mpRandSize) + 5;
  // The two ranges side by side share the window's width.
  const float fHalf = (GetBGWidget()->GetSize().x - 3 * vPos.x) / 2;
  // A background 300 wide with a margin of 5 gives (300 - 15) / 2 = 142.5 for each range: the left
  // one starts at 5, the right one at 152.5, and it ends at 295, which leaves the same margin on
  // the right.
  mpMinSize = CreateInputVec2(vPos, u"Min Size", u"", nullptr, fHalf, 0.5f);
  mpMaxSize = CreateInputVec2(cVector3f(vPos.x + Width(mpMinSize) + 5, vPos.y, vPos.z), u"Max Size", u"", nullptr,
                              fHalf, 0.5f);
  mpMinSize->SetLowerBound(true, 0);
  mpMaxSize->SetLowerBound(true, 0);
  vPos.y += Height(mpMinSize) + 8;

  mpCustomDepth = CreateInputBool(vPos, u"Use custom depth");
  mpDepth = CreateInputNumber(cVector3f(vPos.x + Width(mpCustomDepth) + 5, vPos.y - 3, vPos.z), u"", nullptr, -1, 0.5f);
  mpDepth->SetLowerBound(true, 0);
  vPos.y += std::max(Height(mpCustomDepth), Height(mpDepth)) + 10;

  mpColor = CreateInputColor(vPos, u"Color");
  vPos.y += Height(mpColor) + 10;
  mpSubDiv = CreateInputEnum(vPos, u"SubDiv");
  mpSubDiv->SetMaxShownItems(4);
  // Tall enough to hold the last row, so the window opens with nothing to scroll to.
  const float fBottom = vPos.y + Height(mpSubDiv) + 10;
  // The height set at the start is a minimum; the window grows when the rows need more and does
  // not shrink.
  if (fBottom > GetBGWidget()->GetSize().y) SetHeight(fBottom);

  mpMaterial->SetValueString(u"", true);
  // Reads mpMaterial and fills mpSubDiv, so it has to wait until both exist.
  RefillSubDivs();
  mpRandAngle->SetValue(false, true);
  mpMinAngle->SetValue(0);
  mpMaxAngle->SetValue(0);
  mpRandSize->SetValue(false, true);
  mpUniform->SetValue(true, true);
  mpMinSize->SetValue(cVector2f(1, 1));
  mpMaxSize->SetValue(cVector2f(1, 1));
  mpCustomDepth->SetValue(false, true);
  mpDepth->SetValue(1, true);
  mpColor->SetValue(cColor(1, 1, 1, 1));
  // The hidden window hears none of the changes above: they take effect here.
  for (iEdInput* pInput : {static_cast<iEdInput*>(mpRandAngle), static_cast<iEdInput*>(mpRandSize),
                           static_cast<iEdInput*>(mpCustomDepth)})
    OnInputValueChange(pInput);
  // Item 0 is "Random", which RefillSubDivs puts in front of the numbers.
  if (mpSubDiv->GetNumValues() > 0) mpSubDiv->SetValue(0);
}

bool cEdWindowDecals::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr) return false;
  iEdEditModeScnObjCreator* pMode = GetCreatorMode();
  if (apInput == mpRandAngle) {
    // Marked changed so that turning it off goes back to "Min Angle" instead of keeping the
    // last angle rolled while it was on.
    mbRotationChanged = true;
    mpMaxAngle->SetEnabled(mpRandAngle->GetValue());
    pMode->UpdateCreationRotation();
  } else if (apInput == mpMinAngle || apInput == mpMaxAngle) {
    mbRotationChanged = true;
    const float fMin = mpMinAngle->GetValue(), fMax = mpMaxAngle->GetValue();
    // The input just edited wins and pushes the other one along. With a range of 0 to 45, entering
    // 60 as the minimum raises the maximum to 60; entering 30 as the maximum then lowers the
    // minimum to 30.
    if (fMin > fMax) {
      if (apInput == mpMinAngle)
        mpMaxAngle->SetValue(fMin);
      else
        mpMinAngle->SetValue(fMax);
    }
    pMode->UpdateCreationRotation();
  } else if (apInput == mpRandSize) {
    mpUniform->SetEnabled(mpRandSize->GetValue());
    mpMaxSize->SetEnabled(mpRandSize->GetValue());
    pMode->UpdateCreationScale();
  } else if (apInput == mpCustomDepth) {
    // OnCreateLayout comes through here as well, so the flag is already up when the window is
    // first used.
    mbScaleChanged = true;
    mpDepth->SetEnabled(mpCustomDepth->GetValue());
    pMode->UpdateCreationScale();
  } else if (apInput == mpMinSize || apInput == mpMaxSize) {
    mbScaleChanged = true;
    const cVector2f vMin = mpMinSize->GetValue(), vMax = mpMaxSize->GetValue();
    // Width and height are kept in order separately. With a maximum of (1, 3), a new minimum of
    // (2, 1) makes the maximum (2, 3): the width is raised and the height stays.
    if (apInput == mpMinSize)
      mpMaxSize->SetValue(cVector2f(std::max(vMin.x, vMax.x), std::max(vMin.y, vMax.y)));
    else
      mpMinSize->SetValue(cVector2f(std::min(vMin.x, vMax.x), std::min(vMin.y, vMax.y)));
    pMode->UpdateCreationScale();
  } else if (apInput == mpMaterial) {
    // A material the decals could not draw with is refused, as a file that does not load.
    const tString sFile = cString::To8Char(mpMaterial->GetValueText());
    // An empty file name is a valid state, no material chosen, and gives no reason to refuse.
    const tWString sWhy =
        sFile.empty() ? tWString() : cTypeDecal::WhyMaterialDrawsNothing(mpMaterial->GetMaterial(), sFile);
    if (!sWhy.empty()) {
      Error("Decals are not placed with material '%s': %s\n", sFile.c_str(), cString::To8Char(sWhy).c_str());
      mpMaterial->SetValueString(u"", false);
    }
    // Runs for a refused material too, so the list matches whatever the input holds now.
    RefillSubDivs();
  } else if (apInput == mpSubDiv) {
    // The listener is optional. Under "Random" it receives a number rolled for this call, not -1.
    if (mSubDivChange) mSubDivChange(GetSubDiv());
  } else if (apInput == mpUniform || apInput == mpDepth || apInput == mpColor) {
    // Read when the next values are rolled.
  } else {
    // The sub-type, base name and surface inputs belong to the base pane.
    return iEdScnObjCreatorPane::OnInputValueChange(apInput);
  }
  return true;
}

void cEdWindowDecals::RefillSubDivs() {
  // The choice is read before the list is cleared, and as a user value, not an index: "Random"
  // takes index 0, so subdivision 3 sits at index 4.
  const int lRemembered = mpSubDiv->GetNumValues() > 0 ? mpSubDiv->GetSelectedUserValue() : -1;
  const bool bHadChoice = mpSubDiv->GetNumValues() > 0 && mpSubDiv->GetValue() >= 0;
  cMaterial* pMaterial = mpMaterial->GetValueText().empty() ? nullptr : mpMaterial->GetMaterial();
  const cVector2l vGrid = pMaterial ? pMaterial->GetUvSubDivs() : cVector2l(1, 1);
  // A 2 by 4 grid gives 8 subdivisions, listed as 0 to 7 after "Random". The lower limit of 1
  // keeps the roll in GetSubDiv within a valid range when a grid has a zero side.
  mlSubDivCount = std::max(1, vGrid.x * vGrid.y);
  mpSubDiv->ClearValues();
  mpSubDiv->AddValue(u"Random", nullptr, -1);
  for (int i = 0; i < mlSubDivCount; ++i) mpSubDiv->AddValue(cString::To16Char(std::to_string(i)), nullptr, i);
  // A window that never had a choice starts on the first item.
  mpSubDiv->SetValueByUserValue(bHadChoice ? lRemembered : -1, true);
}

int cEdWindowDecals::GetSubDiv() {
  // "Random" has the user value -1, the same number that stands for no choice, so both lead to the
  // roll below. Two calls may then return different numbers.
  const int lChoice = mpSubDiv && mpSubDiv->GetValue() >= 0 ? mpSubDiv->GetSelectedUserValue() : -1;
  if (lChoice >= 0) return lChoice;
  return cMath::RandRectl(0, mlSubDivCount - 1);
}

const tString& cEdWindowDecals::GetMaterial() {
  // The text is copied into a member so that a reference can be returned; the next call overwrites
  // what that reference shows.
  msMaterial = mpMaterial ? cString::To8Char(mpMaterial->GetValueText()) : tString();
  return msMaterial;
}

// The base pane's stored values are private to it, so this window rolls into its own and needs its
// own getters, although they read the same.
cVector3f cEdWindowDecals::GetScale() {
  RollScale();
  return mvNextScale;
}

cVector3f cEdWindowDecals::GetRotation() {
  RollRotation();
  return mvNextRotation;
}

// This window has a single colour and no range, so the input is read directly and no changed flag
// is needed.
cColor cEdWindowDecals::GetColor() { return mpColor ? mpColor->GetValue() : cColor(1, 1, 1, 1); }

void cEdWindowDecals::RollRotation() {
  // With the random angle on, each call rolls again. With it off, the last angle stays until an
  // input changes. Before the layout exists there is nothing to read.
  if (mpRandAngle == nullptr || (!mbRotationChanged && !mpRandAngle->GetValue())) return;
  mbRotationChanged = false;
  const float fAngle = mpRandAngle->GetValue() ? cMath::RandRectf(mpMinAngle->GetValue(), mpMaxAngle->GetValue())
                                               : mpMinAngle->GetValue();
  // The turn is about the y axis alone, converted from degrees to radians.
  mvNextRotation = cVector3f(0, cMath::ToRad(fAngle), 0);
}

void cEdWindowDecals::RollScale() {
  // Once set, the flag stays: every later roll reads the inputs again.
  if (mpRandSize == nullptr || (!mbScaleChanged && !mpRandSize->GetValue())) return;
  const cVector2f vMin = mpMinSize->GetValue();
  cVector2f vSize = vMin;
  if (mpRandSize->GetValue()) {
    vSize = cMath::RandRectVector2f(vMin, mpMaxSize->GetValue());
    // A zero minimum height has no ratio to keep: the height is then the width.
    if (mpUniform->GetValue()) vSize.y = vMin.y > 0 ? vSize.x * vMin.x / vMin.y : vSize.x;
  }
  // Without a custom depth the larger side is used. The scale holds width, depth and height in
  // that order: a size of 2 by 1 gives a depth of 2 and a scale of (2, 2, 1).
  const float fDepth = mpCustomDepth->GetValue() ? mpDepth->GetValue() : std::max(vSize.x, vSize.y);
  mvNextScale = cVector3f(vSize.x, fDepth, vSize.y);
}

// Returns false and leaves the data untouched when no material is chosen, since a decal needs one.
bool cEdWindowDecals::SetUpCreationData(iEdObjectData* apData) {
  const tString& sMaterial = GetMaterial();
  if (sMaterial.empty()) return false;
  apData->SetString(cTypeDecal::eProp_Material, sMaterial);
  // The new object is named after its material file, without folder and extension.
  apData->SetName(cString::To16Char(cString::SetFileExt(cString::GetFileName(sMaterial), "")));
  apData->SetColor(cTypeDecal::eProp_Color, GetColor());
  apData->SetInt(cTypeDecal::eProp_MaxTriangles, -1);
  apData->SetInt(cTypeDecal::eProp_CurrentSubDiv, mlCurrentSubDiv);
  return true;
}

}  // namespace vyke
