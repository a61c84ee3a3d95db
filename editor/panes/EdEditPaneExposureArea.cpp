/*
 * Shows an exposure area's three numbers through tables that share one index. AddSpecificInputs
 * fills the input slots, UpdateInputs reads each property into its slot, and OnInputValueChange
 * finds the edited slot and writes the property with the same index.
 */
#include "editor/panes/EdEditPaneExposureArea.h"

#include "editor/framework/EdInputNumber.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

namespace {

// The order must match kLabels, mvInputs and the header's getters: 0 is exposure, 1 the white
// point, 2 the transition time.
constexpr int kPropIds[3] = {cTypeExposureArea::eProp_Exposure, cTypeExposureArea::eProp_WhiteCut,
                             cTypeExposureArea::eProp_TransitionTime};

// A free function because the editor is needed for the base constructor's arguments, before the
// pane exists. A null area or world gives a null editor.
iEditor* EditorOfArea(cEdObjExposureArea* apArea) {
  iEdWorld* pWorld = apArea ? apArea->GetWorld() : nullptr;
  return pWorld ? pWorld->GetEditor() : nullptr;
}

}  // namespace

cEdEditPaneExposureArea::cEdEditPaneExposureArea(cEdObjExposureArea* apArea)
    : iEdScnObjEditPane(EditorOfArea(apArea), apArea, nullptr), mpArea(apArea) {}

void cEdEditPaneExposureArea::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(pGeneral, vPos);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddRotationInput(pGeneral, vPos);
  AddScaleInput(pGeneral, vPos);
  if (GetScaleInput()) GetScaleInput()->SetLabel(u"Size");

  cWidgetTab* pExposure = pFrame->AddTab(u"Exposure");
  iWidget* pPage = pExposure->GetContentFrame();
  static const char16_t* const kLabels[3] = {u"Exposure", u"WhitePoint", u"Transition Time"};
  vPos = cVector3f(10, 10, 0.1f);
  for (size_t i = 0; i < mvInputs.size(); ++i) {
    mvInputs[i] = CreateInputNumber(vPos, kLabels[i], pPage, -1, 0.1f);
    vPos.y += mvInputs[i]->GetHandle()->GetSize().y;
  }
  // The bounds go by slot; the white point in slot 1 gets none.
  mvInputs[0]->SetLowerBound(true, -10);
  mvInputs[0]->SetUpperBound(true, 10);
  mvInputs[2]->SetLowerBound(true, 0);
  LockTabIfObjectLocked(pGeneral);
}

void cEdEditPaneExposureArea::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  if (mpArea == nullptr) return;
  for (size_t i = 0; i < mvInputs.size(); ++i) {
    float fValue = 0;
    // A property that cannot be read leaves the shown value as it was.
    if (mvInputs[i] && mpArea->GetPropertyFloat(kPropIds[i], fValue)) mvInputs[i]->SetValue(fValue, false);
  }
}

bool cEdEditPaneExposureArea::OnInputValueChange(iEdInput* apInput) {
  for (size_t i = 0; i < mvInputs.size(); ++i) {
    // Slots are null until the tabs are built, so without the first test a null input would match
    // one.
    if (apInput == nullptr || apInput != mvInputs[i]) continue;
    AddAction(mpArea->CreateSetPropertyActionFloat(kPropIds[i], mvInputs[i]->GetValue()));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

}  // namespace vyke
