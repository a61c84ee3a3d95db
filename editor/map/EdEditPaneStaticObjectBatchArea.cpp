/*
 * Fills one read-only tab: the base class's inputs are added in order along a shared position,
 * then disabled, and the change handler writes nothing back.
 */
#include "editor/map/EdEditPaneStaticObjectBatchArea.h"

#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

cEdEditPaneStaticObjectBatchArea::cEdEditPaneStaticObjectBatchArea(iEditor* apEditor,
                                                                   cEdObjStaticObjectBatchArea* apArea,
                                                                   iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apArea, apHost) {}

void cEdEditPaneStaticObjectBatchArea::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cWidgetTab* pGeneral = pFrame ? pFrame->AddTab(u"General") : nullptr;
  if (pGeneral == nullptr) return;
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pGeneral, vPos);
  AddActiveInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddScaleInput(pGeneral, vPos);
  GetScaleInput()->SetLabel(u"Size");
  // The casts give the braced list a single element type, iEdInput*; it couldn't be deduced from
  // differing pointer types. The Add calls must come first, since they create the inputs fetched
  // here.
  for (iEdInput* pInput : {static_cast<iEdInput*>(GetNameInput()), static_cast<iEdInput*>(GetActiveInput()),
                           static_cast<iEdInput*>(GetPositionInput()), static_cast<iEdInput*>(GetScaleInput())})
    pInput->SetEnabled(false);
  LockTabIfObjectLocked(pGeneral);
}

bool cEdEditPaneStaticObjectBatchArea::OnInputValueChange(iEdInput* apInput) {
  (void)apInput;
  // False for whatever input arrives, so no value of the area is written from here.
  return false;
}

}  // namespace vyke
