/*
 * Turns one frame of mouse movement into a camera step, and decides when navigation in a main
 * viewport starts and stops. UpdateInput sets the state that IsBusy reads; Update then packs the
 * mouse position and movement into a click, passes it to UpdateCamera and pushes the result to the
 * engine camera. The axis helpers build the back, up and right vectors from a pair of orbit
 * angles.
 */
#include "editor/editmodes/EdCameraController.h"

#include "editor/editmodes/EdCameraControllerState.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdInputHandler.h"
#include "editor/framework/Editor.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// A vector of length 1e-8 or less comes back unchanged, so a camera sitting on its target yields
// zero axes instead of a division by zero.
cVector3f Unit(const cVector3f& avX) {
  const float fLen = avX.Length();
  return fLen > 1e-8f ? avX / fLen : avX;
}

}  // namespace

void iEdCameraController::AxesFromAngles(const cVector2f& avAngles, const cVector3f& avCentre,
                                         const cVector3f& avFrom, const cVector3f& avTo, cVector3f* apBack,
                                         cVector3f* apUp, cVector3f* apRight) {
  // When the angles match the line from avTo to avFrom, an untilted vH would be parallel to vBack
  // and their cross product zero. The 0.1 rad leaves a usable product about 0.0998 long, which
  // Unit scales to 1.
  const cVector2f vTilted(avAngles.x - 0.1f, avAngles.y);
  const cVector3f vH = Unit(cMath::GetPoint3DFromSphericalCoords(avCentre, 1, vTilted) - avCentre);
  const cVector3f vBack = Unit(avFrom - avTo);
  const cVector3f vRight = Unit(cMath::Vector3Cross(vH, vBack));
  const cVector3f vUp = Unit(cMath::Vector3Cross(vBack, vRight));
  *apBack = vBack;
  *apRight = vRight;
  *apUp = vUp;
}

void iEdCameraController::ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos,
                                            const cVector3f& avTarget, cVector3f* apBack, cVector3f* apUp,
                                            cVector3f* apRight) {
  AxesFromAngles(apCamera->GetOrbitAngles(), avTarget, avPos, avTarget, apBack, apUp, apRight);
}

bool iEdCameraController::LoadFromElement(cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  SetLockToGrid(apElement->GetAttributeBool("LockToGrid", false));
  return true;
}

bool iEdCameraController::SaveToElement(cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  apElement->SetAttributeBool("LockToGrid", GetLockToGrid());
  return true;
}

iEdCameraControllerState* iEdCameraController::CreateState() { return new iEdCameraControllerState(); }

void iEdCameraController::Update(cEdViewportCamera* apCamera) {
  if (!IsBusy() && !mbChanged) return;
  // Cleared before UpdateCamera runs, so a step that sets it again gets another frame.
  mbChanged = false;
  iEdViewport* pViewport = apCamera->GetViewport();
  cEdViewportClick click;
  click.mpViewport = pViewport;
  cEdInputHandler* pInput =
      pViewport && pViewport->GetEditor() ? pViewport->GetEditor()->GetInputHandler() : nullptr;
  // Without a viewport or input handler the click keeps its default values and UpdateCamera still
  // runs.
  if (pViewport) click.mvPos = pViewport->GetMousePosInViewport();
  if (pInput) click.mvRel = cVector2f(static_cast<float>(pInput->mvMouseRel.x), static_cast<float>(pInput->mvMouseRel.y));
  UpdateCamera(click);
  apCamera->UpdateEngineCamera();
}

}  // namespace vyke

#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetImage.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace vyke {

void iEdMainEditionViewportCameraController::UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
  iEdViewport* pViewport = apCamera ? apCamera->GetViewport() : nullptr;
  cInput* pInput = apInput ? apInput->GetInput() : nullptr;
  const bool bAlt = pInput && pInput->GetKeyboard() && pInput->GetKeyboard()->KeyIsDown(eKey_LeftAlt);
  const bool bArmed = bAlt && pViewport && pViewport->IsMouseOver();
  bool bNavigating = false;
  if (bArmed) {
    cGuiSet* pSet = pViewport->GetGuiSet();
    iWidget* pAttention = pSet ? pSet->GetAttentionWidget() : nullptr;
    // A widget holding the attention decides alone: only the viewport's own image allows
    // navigation, and keyboard focus is not looked at.
    if (pAttention) {
      bNavigating = pAttention == pViewport->GetImage();
    } else {
      iWidget* pFocused = pSet ? pSet->GetFocusedWidget() : nullptr;
      bNavigating = pFocused == nullptr || pFocused->GetType() != eWidgetType_TextBox;
    }
  }
  const int lState = bNavigating ? 2 : (bArmed ? 1 : 0);
  // An unchanged state returns here, so the hooks run on a change and not on each frame. Entering
  // state 1 calls neither hook.
  if (lState == mlNavigationState) return;
  mlNavigationState = lState;
  if (lState == 2) OnNavigationStart(apInput);
  if (lState == 0) OnNavigationEnd(apInput);
}

}  // namespace vyke
