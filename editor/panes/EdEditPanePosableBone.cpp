/*
 * Puts the shared name, position and rotation inputs on a single General tab and leaves refreshing
 * and reacting to edits to the base pane; without a tab frame it adds nothing.
 */
#include "editor/panes/EdEditPanePosableBone.h"

#include "editor/world/EdObjBone.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

cEdEditPanePosableBone::cEdEditPanePosableBone(iEditor* apEditor, cEdObjPosableBone* apBone, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apBone, apHost) {}

void cEdEditPanePosableBone::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddRotationInput(pGeneral, vPos);
}

}  // namespace vyke
