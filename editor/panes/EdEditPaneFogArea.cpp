/*
 * Lays out the fog area's inputs and binds each one on the "Fog" tab to a property. The binding
 * table mInputs then does the work in both directions: an edited input yields the action that sets
 * its property, and a refresh reads the properties back into the inputs. A further property
 * therefore needs only a Bind call here, with a kind that fits both the input and the property.
 */
#include "editor/panes/EdEditPaneFogArea.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObjFogArea.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

cEdEditPaneFogArea::cEdEditPaneFogArea(iEditor* apEditor, cEdObjFogArea* apFogArea, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apFogArea, apHost), mpFogArea(apFogArea) {}

void cEdEditPaneFogArea::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  // Without a frame nothing is bound, and the table stays as it was.
  if (pFrame == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpFogTab = pFrame->AddTab(u"Fog");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddActiveInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);
  // Only the caption changes; the input still edits the object's scale.
  GetScaleInput()->SetLabel(u"Size");

  using K = cEdPanePropertyInputs;
  const auto Below = &cEdPanePropertyInputs::Below;
  iWidget* pPage = mpFogTab->GetContentFrame();
  vPos = cVector3f(10, 10, 0.1f);
  Below(mInputs.Bind(CreateInputColor(vPos, u"Color", pPage), K::eKind_Color, cTypeFogArea::eProp_Color), vPos, 5);
  // Held in a variable because the bound has to be set on the number input before it is handed to
  // Bind.
  cEdInputNumber* pBrightness = CreateInputNumber(vPos, u"Brightness", pPage, -1, 0.1f);
  pBrightness->SetLowerBound(true, 0);
  Below(mInputs.Bind(pBrightness, K::eKind_Float, cTypeFogArea::eProp_Brightness), vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Start", pPage), K::eKind_Float, cTypeFogArea::eProp_Start), vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"End", pPage), K::eKind_Float, cTypeFogArea::eProp_End), vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"FalloffExp", pPage), K::eKind_Float, cTypeFogArea::eProp_FalloffExp),
        vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Show backside when inside", pPage), K::eKind_Bool,
                     cTypeFogArea::eProp_ShownBacksideWhenInside),
        vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Show backside when outside", pPage), K::eKind_Bool,
                     cTypeFogArea::eProp_ShownBacksideWhenOutside),
        vPos, 5);
  Below(mInputs.Bind(CreateInputBool(vPos, u"Underwater", pPage), K::eKind_Bool, cTypeFogArea::eProp_Underwater), vPos,
        5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Noise strength", pPage, -1, 0.1f), K::eKind_Float,
                     cTypeFogArea::eProp_NoiseStrength),
        vPos, 5);
  Below(mInputs.Bind(CreateInputNumber(vPos, u"Noise size", pPage, -1, 0.1f), K::eKind_Float,
                     cTypeFogArea::eProp_NoiseSize),
        vPos, 5);
  Below(mInputs.Bind(CreateInputVec3(vPos, u"Noise turbulence", u"", pPage, -1, 0.1f), K::eKind_Vector3,
                     cTypeFogArea::eProp_NoiseTurbulence),
        vPos, 5);
  // The last input of the column, so vPos need not move on.
  mInputs.Bind(CreateInputBool(vPos, u"Use Skybox", pPage), K::eKind_Bool, cTypeFogArea::eProp_Skybox);
  LockTabIfObjectLocked(mpGeneralTab);
}

// An input outside the table, such as the name or position, makes no action here. The base class
// is called in either case, and its answer is the one returned.
bool cEdEditPaneFogArea::OnInputValueChange(iEdInput* apInput) {
  if (mInputs.Has(apInput)) AddAction(mInputs.CreateAction(mpFogArea, apInput));
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

// The base class refreshes the common inputs, the table those of the "Fog" tab.
void cEdEditPaneFogArea::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  mInputs.Refresh(mpFogArea);
}

}  // namespace vyke
