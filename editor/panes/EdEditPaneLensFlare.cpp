/*
 * Builds the three tabs of a lens flare's pane, turns edits into property actions and copies the
 * flare's values back into the inputs. Inputs whose value is stored as shown are bound in mInputs
 * to a kind and a property id, which then creates their actions and refreshes them. The three cone
 * angles stay out of it because they are shown in degrees and stored in radians, so
 * OnInputValueChange and UpdateInputs convert them by hand. The seed has a button instead of an
 * input, and its callback leads straight to an action.
 */
#include "editor/panes/EdEditPaneLensFlare.h"

#include <cstdlib>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLensFlare.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kBillboardsCategory = 2;
// Indexed by sub type, so the order must match the properties that start at eProp_SubType.
const char16_t* const kSubTypeLabels[cTypeLensFlare::kSubTypes] = {u"Anamorphic", u"Halo", u"MultiIris"};

// An input that is null or has no widget counts as 0 high, so the layout sums below need no checks
// of their own.
float Height(const iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0; }

}  // namespace

cEdEditPaneLensFlare::cEdEditPaneLensFlare(iEditor* apEditor, cEdObjLensFlare* apFlare, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apFlare, apHost), mpFlare(apFlare) {}

// Without a tab frame or gui set nothing is built and the tab, button and angle members stay null,
// which is why the other methods test the angle inputs before using them.
void cEdEditPaneLensFlare::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpTypesTab = pFrame->AddTab(u"Flare Types");
  mpParamsTab = pFrame->AddTab(u"Flare Params");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);

  using K = cEdPanePropertyInputs;
  // The folder is handed to each material input; without an editor it is an empty string.
  const tWString sBillboards = mpEditor ? mpEditor->GetLookupDir(kBillboardsCategory) : tWString();
  iWidget* pPage = mpTypesTab->GetContentFrame();
  vPos = cVector3f(5, 22, 0.1f);
  for (int i = 0; i < cTypeLensFlare::kSubTypes; ++i) {
    const tWString sName = kSubTypeLabels[i];
    // One id serves four inputs of a sub type, told apart by their kind. For i = 1, Halo, the
    // switch, material, color and size are all bound to eProp_SubType + 1, as Bool, String, Color
    // and Vector2. Two inputs of the same kind could not share an id this way.
    const int lId = cTypeLensFlare::eProp_SubType + i;
    iEdInput* pActive = mInputs.Bind(CreateInputBool(vPos, sName + u" active", pPage), K::eKind_Bool, lId);
    vPos.y += Height(pActive) + 4;
    iEdInput* pMaterial =
        mInputs.Bind(CreateInputMaterial(vPos, sName + u" material", pPage, -1, -1, sBillboards), K::eKind_String, lId);
    vPos.y += Height(pMaterial) + 4;
    iEdInput* pColor = mInputs.Bind(CreateInputColor(vPos, sName + u" color", pPage), K::eKind_Color, lId);
    vPos.y += Height(pColor) + 4;
    iEdInput* pSize = mInputs.Bind(CreateInputVec2(vPos, sName + u" size", u"", pPage, -1, 0.1f), K::eKind_Vector2, lId);
    vPos.y += Height(pSize) + 10;
  }

  pPage = mpParamsTab->GetContentFrame();
  vPos = cVector3f(5, 22, 0.1f);
  // The button is no iEdInput, so its height is added by hand: it starts at y 22, is 20 high and
  // leaves a gap of 5, which puts the brightness row at 47.
  mpSeedButton = pSet->CreateWidgetButton(vPos, cVector2f(pFrame->GetSize().x - 10, 20), u"Change MultiIris seed", pPage);
  mpSeedButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneLensFlare::SeedCallback);
  vPos.y += 20 + 5;
  // Each row goes below the one before, 4 apart within a group and 10 after a group's last.
  auto Next = [&vPos](const iEdInput* apInput, bool abLastOfGroup) { vPos.y += Height(apInput) + (abLastOfGroup ? 10 : 4); };
  // Captures vPos and pPage by reference, so a number box lands wherever vPos stands at the call;
  // the position has to be moved on before the next input is made. A lower bound is 0 whenever it
  // is asked for, and afUpper counts only with abUpper set.
  auto Number = [&](const tWString& asLabel, float afStep, bool abLower, bool abUpper, float afUpper) {
    cEdInputNumber* pInput = CreateInputNumber(vPos, asLabel, pPage, -1, afStep);
    if (abLower) pInput->SetLowerBound(true, 0);
    if (abUpper) pInput->SetUpperBound(true, afUpper);
    return pInput;
  };
  cEdInputNumber* pBrightness = mInputs.Bind(Number(u"Brightness", 0.1f, true, false, 0), K::eKind_Float,
                                             cTypeLensFlare::eProp_Brightness);
  vPos.y += Height(pBrightness) + 5;
  mpInpCount = mInputs.Bind(Number(u"MultiIris count", 1, true, false, 0), K::eKind_Int,
                            cTypeLensFlare::eProp_MultiIrisCount);
  // Whole numbers show without decimals anyway; a box of none would refuse the point of a typed
  // 7.8, whose whole part is taken.
  Next(mpInpCount, false);
  cEdInputVec2* pGrid = CreateInputVec2(vPos, u"MultiIris texture atlas grid", u"", pPage, -1, 1);
  // A grid has at least one column and one row, and both are whole numbers.
  pGrid->SetLowerBound(true, 1);
  pGrid->SetDecimals(0);
  mInputs.Bind(pGrid, K::eKind_Vector2, cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid);
  Next(pGrid, true);
  Next(mInputs.Bind(CreateInputBool(vPos, u"Use parent mesh for occlusion", pPage), K::eKind_Bool,
                    cTypeLensFlare::eProp_UseParentMeshForOcclusion),
       false);
  Next(mInputs.Bind(CreateInputBool(vPos, u"Shrink when occluded", pPage), K::eKind_Bool,
                    cTypeLensFlare::eProp_ShrinkWhenOccluded),
       false);
  Next(mInputs.Bind(CreateInputBool(vPos, u"Mul Glare with MultiIris", pPage), K::eKind_Bool,
                    cTypeLensFlare::eProp_MulMultiIrisWithGlare),
       true);
  cEdInputVec2* pMax = CreateInputVec2(vPos, u"Max Range", u"", pPage, -1, 0.1f);
  pMax->SetLowerBound(true, 0);
  Next(mInputs.Bind(pMax, K::eKind_Vector2, cTypeLensFlare::eProp_RangeMax), false);
  cEdInputVec2* pMin = CreateInputVec2(vPos, u"Min Range", u"", pPage, -1, 0.1f);
  pMin->SetLowerBound(true, 0);
  Next(mInputs.Bind(pMin, K::eKind_Vector2, cTypeLensFlare::eProp_RangeMin), true);
  // Not bound in mInputs, since that would store the degrees as they are. The same goes for the
  // outer and glare cones below.
  mpInpInnerFOV = Number(u"InnerFOV", 15, true, true, 360);
  Next(mpInpInnerFOV, false);
  mpInpOuterFOV = Number(u"OuterFOV", 15, true, true, 360);
  Next(mpInpOuterFOV, true);
  Next(mInputs.Bind(Number(u"Glare brightness", 0.25f, true, false, 0), K::eKind_Float,
                    cTypeLensFlare::eProp_GlareBrightness),
       false);
  mpInpGlareFOV = Number(u"Glare FOV", 15, true, true, 360);
  Next(mpInpGlareFOV, false);
  // The one number box here with no bound on either side, so it takes negative values too.
  Next(mInputs.Bind(Number(u"Glare StareAt", 0.1f, false, false, 0), K::eKind_Float, cTypeLensFlare::eProp_GlareStareAt),
       false);
  Next(mInputs.Bind(CreateInputVec2(vPos, u"Glare Range", u"", pPage, -1, 0.5f), K::eKind_Vector2,
                    cTypeLensFlare::eProp_GlareRange),
       true);
  cEdInputVec3* pSource = CreateInputVec3(vPos, u"Source size", u"", pPage, -1, 0.5f);
  pSource->SetLowerBound(true, 0);
  Next(mInputs.Bind(pSource, K::eKind_Vector3, cTypeLensFlare::eProp_SourceSize), true);
  // Limited to 0 to 1 and stored as shown, without any scaling.
  mInputs.Bind(Number(u"Size change based on distance(%)", 0.1f, true, true, 1), K::eKind_Float,
               cTypeLensFlare::eProp_SizeChangeBasedOnDistance);
  LockTabIfObjectLocked(mpGeneralTab);
}

// Bound inputs are handled first, then the three angles, and whatever is left goes to the base
// pane, which owns the common inputs of the General tab.
bool cEdEditPaneLensFlare::OnInputValueChange(iEdInput* apInput) {
  if (mpFlare == nullptr) return false;
  if (mInputs.Has(apInput)) {
    AddAction(mInputs.CreateAction(mpFlare, apInput));
    return true;
  }
  const std::pair<cEdInputNumber*, int> kAngles[] = {{mpInpInnerFOV, cTypeLensFlare::eProp_InnerFOV},
                                                     {mpInpOuterFOV, cTypeLensFlare::eProp_OuterFOV},
                                                     {mpInpGlareFOV, cTypeLensFlare::eProp_GlareFOV}};
  for (const auto& [pInput, lId] : kAngles) {
    // The second test keeps a null apInput from matching an angle input that was not built.
    if (apInput == pInput && pInput) {
      // The box holds degrees and the property radians: 90 is stored as about 1.571.
      AddAction(mpFlare->CreateSetPropertyActionFloat(lId, cMath::ToRad(pInput->GetValue())));
      return true;
    }
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

// The reverse path of OnInputValueChange; both tables must pair the same inputs with the same ids,
// or an edit would come back in another box.
void cEdEditPaneLensFlare::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpFlare == nullptr) return;
  mInputs.Refresh(mpFlare);
  const std::pair<cEdInputNumber*, int> kAngles[] = {{mpInpInnerFOV, cTypeLensFlare::eProp_InnerFOV},
                                                     {mpInpOuterFOV, cTypeLensFlare::eProp_OuterFOV},
                                                     {mpInpGlareFOV, cTypeLensFlare::eProp_GlareFOV}};
  for (const auto& [pInput, lId] : kAngles) {
    float fRadians = 0;
    // When the property can't be read the box keeps what it shows.
    if (pInput && mpFlare->GetPropertyFloat(lId, fRadians)) pInput->SetValue(cMath::ToDeg(fRadians), false);
  }
}

void cEdEditPaneLensFlare::OnChangeSeedPressed() {
  // The seed is drawn once and kept in the action, so the pattern is a stored property value. It
  // lies between 0 and RAND_MAX.
  if (mpFlare) AddAction(mpFlare->CreateSetPropertyActionInt(cTypeLensFlare::eProp_MultiIrisSeed, std::rand()));
}

bool cEdEditPaneLensFlare::SeedCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // apObject is the this pointer given to AddCallback, so the cast must name the same class as
  // that call.
  static_cast<cEdEditPaneLensFlare*>(apObject)->OnChangeSeedPressed();
  return true;
}

}  // namespace vyke
