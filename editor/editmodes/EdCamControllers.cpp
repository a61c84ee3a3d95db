/*
 * Turns mouse and keyboard input into camera movement for the editor's viewports, in four schemes:
 * orthographic, Maya, fly and simple. UpdateInput stores the camera and works out which actions
 * are under way; UpdateCamera then applies the mouse position and movement to that stored camera,
 * so it does nothing until UpdateInput has supplied one. Panning and tracking note the camera, the
 * target and the point under the mouse when they begin, and work out later positions from that
 * start, which keeps rounding errors from piling up. The ortho and Maya controllers zoom in powers
 * of 1.5, so equal steps scale the view by equal ratios.
 */
#include "editor/editmodes/EdCamControllers.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/EdCameraControllerPanel.h"
#include "editor/editmodes/EdCameraControllerState.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdInputHandler.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/LowLevelInput.h"
#include "engine/input/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kLog15 = 0.405465108f;  // ln 1.5

// The inverse of pow(1.5, x): Log15(2.25) is 2. The argument has to be above zero.
float Log15(float afX) { return std::log(afX) / kLog15; }

// Where the line from a to b meets the plane; false when parallel.
bool LinePlane(const cPlanef& aPlane, const cVector3f& avA, const cVector3f& avB, cVector3f* apHit) {
  const cVector3f vDir = avB - avA;
  // The plane's normal times the direction: zero when the line runs along the plane, where the
  // division below would have no answer. apHit is left untouched in that case.
  const float fDen = aPlane.a * vDir.x + aPlane.b * vDir.y + aPlane.c * vDir.z;
  if (std::fabs(fDen) < 1e-12f) return false;
  // fT is not held to 0..1, so the two points only give the line's direction and the hit may lie
  // beyond either of them.
  const float fT = -(aPlane.a * avA.x + aPlane.b * avA.y + aPlane.c * avA.z + aPlane.d) / fDen;
  *apHit = avA + vDir * fT;
  return true;
}

// Where the target goes so that the point hit at the start of a track stays under the mouse: the
// mouse ray as seen from the start position meets the track plane.
bool TrackTarget(cEdViewportCamera* apCamera, const cVector2f& avMouse, const cPlanef& aPlane,
                 const cVector3f& avStartPos, const cVector3f& avStartTarget, const cVector3f& avStartHit,
                 cVector3f* apTarget) {
  iEdViewport* pViewport = apCamera->GetViewport();
  // The camera has already moved since the start, and the shift takes that movement out of the
  // ray. Without it each step would feed back into the next hit. If the start hit has x = 10 and
  // the mouse now meets the plane at x = 12, a target that began at x = 5 goes to 5 - 12 + 10 = 3.
  const cVector3f vShift = avStartPos - apCamera->GetCameraPosition();
  cVector3f vStart, vDir, vHit;
  if (pViewport == nullptr || !pViewport->UnProject(avMouse, &vStart, &vDir) ||
      !LinePlane(aPlane, vStart + vShift, vStart + vShift + vDir, &vHit))
    return false;
  *apTarget = avStartTarget - vHit + avStartHit;
  return true;
}

}  // namespace

// Without an input handler, input, mouse or keyboard the matching fields keep their initial
// values, so callers can use the result without checks of their own.
cEdCameraInputState cEdCameraInputState::Read(cEdInputHandler* apInput) {
  cEdCameraInputState state;
  cInput* pInput = apInput ? apInput->GetInput() : nullptr;
  if (pInput == nullptr) return state;
  if (iMouse* pMouse = pInput->GetMouse()) {
    state.mbLeft = pMouse->ButtonIsDown(eMouseButton_Left);
    state.mbMiddle = pMouse->ButtonIsDown(eMouseButton_Middle);
    state.mbRight = pMouse->ButtonIsDown(eMouseButton_Right);
    state.mbWheelUp = pMouse->ButtonIsDown(eMouseButton_WheelUp);
    state.mbWheelDown = pMouse->ButtonIsDown(eMouseButton_WheelDown);
  }
  if (iKeyboard* pKeyboard = pInput->GetKeyboard()) {
    const int lMod = pKeyboard->GetModifier();
    state.mbCtrl = (lMod & eKeyModifier_Ctrl) != 0;
    state.mbShift = (lMod & eKeyModifier_Shift) != 0;
    state.mbAlt = (lMod & eKeyModifier_Alt) != 0;
  }
  return state;
}

// ---- Ortho ----

iEdCameraControllerPanel* cCamControllerOrtho::CreatePanel(iEdWindow* apWindow, iWidget* apParent) {
  return new cCamControllerOrthoPanel(this, apWindow, apParent);
}

iEdCameraControllerState* cCamControllerMaya::CreateState() { return new cCamControllerStateMaya(); }

iEdCameraControllerPanel* cCamControllerMaya::CreatePanel(iEdWindow* apWindow, iWidget* apParent) {
  return new cCamControllerMayaPanel(this, apWindow, apParent);
}

void cCamControllerOrtho::SetLevel(cEdViewportCamera* apCamera, float afLevel) {
  cCamera* pCamera = apCamera ? apCamera->GetEngineCamera() : nullptr;
  if (pCamera == nullptr) return;
  // Level 0 gives a width of 0.5 and level 2 gives 2.25 * 0.5 = 1.125. The lower bound of 0.1
  // keeps the view from shrinking to nothing, and keeps the logarithm taken from the width later
  // on finite.
  const float fSize = std::max(std::pow(1.5f, afLevel) * 0.5f, 0.1f);
  // An aspect of zero or less is replaced by 1, so the height below never comes from a division by
  // zero.
  const float fAspect = pCamera->GetAspect() > 0 ? pCamera->GetAspect() : 1.0f;
  pCamera->SetOrthoViewSize(cVector2f(fSize, fSize / fAspect));
  if (apCamera->GetViewport()) apCamera->GetViewport()->SetNeedsRedraw();
}

void cCamControllerOrtho::UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
  iEdMainEditionViewportCameraController::UpdateInput(apInput, apCamera);
  mpCamera = apCamera;
  iEdViewport* pViewport = apCamera ? apCamera->GetViewport() : nullptr;
  if (pViewport == nullptr) return;
  const cEdCameraInputState input = cEdCameraInputState::Read(apInput);
  // In this state held buttons pan or zoom and the method ends here. In the others both actions
  // are cleared and only the wheel is looked at.
  if (GetNavigationState() == 2) {
    const bool bWasPanning = mbPanning;
    mbPanning = input.mbMiddle;
    // The start is noted only when the button goes down. Noting it at each call would measure the
    // drag from a camera that has already moved.
    if (mbPanning && !bWasPanning) {
      mvStartPos = apCamera->GetCameraPosition();
      mvStartTarget = apCamera->GetTargetPosition();
      mvOffset = mvStartTarget - mvStartPos;
      mvStartHit = pViewport->GetMouseWorldPosition(true);
    }
    // Panning wins when both buttons are held.
    mbZooming = input.mbRight && !mbPanning;
    return;
  }
  mbPanning = mbZooming = false;
  if (!pViewport->IsMouseOver() || input.mbAlt || input.mbCtrl || input.mbShift) return;
  cCamera* pCamera = apCamera->GetEngineCamera();
  if (pCamera == nullptr || !(input.mbWheelUp || input.mbWheelDown)) return;
  // Undoes the formula in SetLevel: a width of 1.125 gives Log15(2.25) = 2. The level is taken
  // from the camera's real width and not stored, so after the lower bound has been reached a step
  // outwards takes effect at once.
  const float fLevel = Log15(2 * pCamera->GetOrthoViewSize().x);
  SetLevel(apCamera, input.mbWheelUp ? fLevel - gfWheelZoom : fLevel + gfWheelZoom);
  mbChanged = true;
}

void cCamControllerOrtho::UpdateCamera(const cEdViewportClick& aClick) {
  cEdViewportCamera* pCamera = mpCamera;
  iEdViewport* pViewport = pCamera ? pCamera->GetViewport() : nullptr;
  if (pViewport == nullptr) return;
  if (mbPanning) {
    // The ray as seen from where the camera stood at the start, so the start point stays put.
    cCamera* pEngine = pCamera->GetEngineCamera();
    const cVector3f vShift = mvStartPos - pCamera->GetCameraPosition();
    cVector3f vStart, vDir;
    if (pEngine && pViewport->UnProject(aClick.mvPos, &vStart, &vDir)) {
      cVector3f vHit;
      // A ray parallel to the grid has no hit, and the camera then stays where it is for this
      // step.
      if (LinePlane(pViewport->GetGrid()->GetPlane(), vStart + vShift, vStart + vShift + vDir, &vHit)) {
        const cVector3f vTarget = mvStartTarget - vHit + mvStartHit;
        pCamera->SetTargetPosition(vTarget);
        // The offset from the start of the pan puts the camera back at the same distance and
        // direction from its target, so panning does not turn the view.
        pCamera->SetCameraPosition(vTarget - mvOffset);
      }
    }
  }
  if (mbZooming && pCamera->GetEngineCamera()) {
    // The drag is added to the level and not to the width, so the same drag scales a near and a
    // far view by the same ratio.
    SetLevel(pCamera, Log15(2 * pCamera->GetEngineCamera()->GetOrthoViewSize().x) + gfZoomFactor * aClick.mvRel.y);
  }
}

// ---- Maya ----

void cCamControllerMaya::UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
  iEdMainEditionViewportCameraController::UpdateInput(apInput, apCamera);
  mpCamera = apCamera;
  iEdViewport* pViewport = apCamera ? apCamera->GetViewport() : nullptr;
  if (pViewport == nullptr) return;
  const cEdCameraInputState input = cEdCameraInputState::Read(apInput);
  if (GetNavigationState() == 2) {
    // Tumbling does not exclude the other actions, so it can run together with tracking or
    // zooming. Zooming gives way to tracking.
    mbTumbling = input.mbLeft;
    const bool bWasTracking = mbTracking;
    mbTracking = input.mbMiddle;
    if (mbTracking && !bWasTracking) {
      mvStartPos = apCamera->GetCameraPosition();
      mvStartTarget = apCamera->GetTargetPosition();
      // The plane is chosen once and kept for the whole track: the grid when locked to it, else
      // the plane through the target that faces the camera. Changing it midway would no longer fit
      // the start point.
      if (mbLockToGrid) {
        mTrackPlane = pViewport->GetGrid()->GetPlane();
      } else if (cCamera* pEngine = apCamera->GetEngineCamera()) {
        mTrackPlane = cPlanef(pEngine->GetForward(), mvStartTarget);
      }
      LinePlane(mTrackPlane, pViewport->GetMouseRayStart(), pViewport->GetMouseRayEnd(), &mvStartHit);
    }
    mbZooming = input.mbRight && !mbTracking;
  } else {
    mbTumbling = mbTracking = mbZooming = false;
    // Outside navigation the wheel counts only over this viewport. During navigation this check is
    // skipped, so the wheel still works when a drag has left the viewport.
    if (!pViewport->IsMouseOver()) return;
  }
  if (input.mbCtrl || input.mbShift || !(input.mbWheelUp || input.mbWheelDown)) return;
  // The distance is 0.5 * 1.5^level, so 1.125 is level 2 and one whole level further out is
  // 1.6875. The distance has to be above zero for the logarithm.
  const float fLevel = Log15(2 * apCamera->GetDistance());
  apCamera->SetDistance(std::pow(1.5f, input.mbWheelUp ? fLevel - gfWheelZoom : fLevel + gfWheelZoom) * 0.5f);
  mbChanged = true;
}

void cCamControllerMaya::UpdateCamera(const cEdViewportClick& aClick) {
  cEdViewportCamera* pCamera = mpCamera;
  iEdViewport* pViewport = pCamera ? pCamera->GetViewport() : nullptr;
  cCamera* pEngine = pCamera ? pCamera->GetEngineCamera() : nullptr;
  if (pViewport == nullptr || pEngine == nullptr) return;
  if (mbTumbling) {
    cVector2f vAngles = pCamera->GetOrbitAngles();
    const float fTurn = gfTumbleFactor * aClick.mvRel.x;
    // When the camera's up vector no longer points upwards the view is upside down, and the turn
    // is reversed so that the scene still follows the mouse sideways.
    vAngles.y += pEngine->GetUp().y < 1e-4f ? -fTurn : fTurn;
    vAngles.x -= gfTumbleFactor * aClick.mvRel.y;
    pCamera->SetOrbitAngles(vAngles);
  }
  cVector3f vTarget;
  if (mbTracking && TrackTarget(pCamera, aClick.mvPos, mTrackPlane, mvStartPos, mvStartTarget, mvStartHit, &vTarget)) {
    // Puts the target on the grid even if it was off it when the track began, since the track
    // itself only moves it parallel to the plane.
    if (mbLockToGrid) vTarget = pViewport->GetGrid()->ProjectToPlane(vTarget);
    // Translate gets the step from the present target and not from the start, because the earlier
    // steps of this track are already in the camera.
    pCamera->Translate(vTarget - pCamera->GetTargetPosition());
  }
  if (mbZooming) {
    pCamera->SetDistance(std::pow(1.5f, Log15(2 * pCamera->GetDistance()) + gfZoomFactor * aClick.mvRel.y) * 0.5f);
  }
}

// ---- Fly ----

namespace {

// The order is shared with the keys in the constructor and with the numbers used in UpdateInput:
// index 1 is left, on A. All three have to change together.
const char* const kFlyActions[6] = {"FlyCam_Fwd", "FlyCam_Lft", "FlyCam_Bck", "FlyCam_Rgt", "FlyCam_Up", "FlyCam_Dwn"};

}  // namespace

cCamControllerFly::cCamControllerFly(cInput* apInput) : iEdMainEditionViewportCameraController(u"Fly") {
  if (apInput == nullptr) return;
  const eKey vKeys[6] = {eKey_W, eKey_A, eKey_S, eKey_D, eKey_Q, eKey_E};
  for (int i = 0; i < 6; ++i) {
    // An action that already exists keeps its keys, so making a second controller does not bind
    // them again and a binding set up earlier is respected.
    if (apInput->GetAction(kFlyActions[i])) continue;
    if (cAction* pAction = apInput->CreateAction(kFlyActions[i])) pAction->AddKey(vKeys[i]);
  }
}

void cCamControllerFly::ComputeCameraAxes(cEdViewportCamera* apCamera, const cVector3f& avPos,
                                          const cVector3f& avTarget, cVector3f* apBack, cVector3f* apUp,
                                          cVector3f* apRight) {
  AxesFromAngles(apCamera->GetLookAngles(), avPos, avPos, avTarget, apBack, apUp, apRight);
}

// Grabbing the window and using relative mouse movement let the view keep turning without the
// pointer stopping at a screen edge. OnNavigationEnd switches both off, so each start needs its
// end or the pointer stays captured.
void cCamControllerFly::OnNavigationStart(cEdInputHandler* apInput) {
  cInput* pInput = apInput ? apInput->GetInput() : nullptr;
  if (pInput && pInput->GetLowLevel()) pInput->GetLowLevel()->SetWindowGrabActive(true);
  if (pInput && pInput->GetMouse()) pInput->GetMouse()->SetRelativeMouseModeActive(true);
}

void cCamControllerFly::OnNavigationEnd(cEdInputHandler* apInput) {
  cInput* pInput = apInput ? apInput->GetInput() : nullptr;
  if (pInput && pInput->GetLowLevel()) pInput->GetLowLevel()->SetWindowGrabActive(false);
  if (pInput && pInput->GetMouse()) pInput->GetMouse()->SetRelativeMouseModeActive(false);
}

void cCamControllerFly::UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
  iEdMainEditionViewportCameraController::UpdateInput(apInput, apCamera);
  mpCamera = apCamera;
  // Clears every direction as well as the speed, so a key still held when navigation ends does not
  // keep moving the camera through UpdateCamera.
  if (GetNavigationState() != 2) {
    mbForward = mbLeft = mbBack = mbRight = mbUp = mbDown = mbMouseLook = false;
    mfSpeed = 0.05f;
    return;
  }
  cInput* pInput = apInput ? apInput->GetInput() : nullptr;
  auto triggered = [&](int i) { return pInput && pInput->IsTriggered(kFlyActions[i]); };
  mbForward = triggered(0);
  mbLeft = triggered(1);
  mbBack = triggered(2);
  mbRight = triggered(3);
  mbUp = triggered(4);
  mbDown = triggered(5);
  mbMouseLook = apInput && apInput->mbMouseMoved;
  // Released keys stop the ramp at once, not at the next camera step.
  if (!(mbForward || mbLeft || mbBack || mbRight || mbUp || mbDown)) mfSpeed = 0.05f;
}

void cCamControllerFly::UpdateCamera(const cEdViewportClick& aClick) {
  cEdViewportCamera* pCamera = mpCamera;
  cCamera* pEngine = pCamera ? pCamera->GetEngineCamera() : nullptr;
  if (pEngine == nullptr) return;
  if (mbMouseLook) {
    cVector2f vAngles = pCamera->GetLookAngles();
    // A mouse movement of 100 turns the angle by 0.25.
    const float fTurn = 0.0025f * aClick.mvRel.x;
    vAngles.y += pEngine->GetUp().y < 1e-4f ? -fTurn : fTurn;
    vAngles.x += 0.0025f * aClick.mvRel.y;
    pCamera->SetLookAngles(vAngles);
  }
  if (!(mbForward || mbLeft || mbBack || mbRight || mbUp || mbDown)) {
    mfSpeed = 0.05f;
    return;
  }
  // The ramp counts calls and not time: from 0.05 the first moving step uses 0.051, and after 50
  // steps the speed is 0.1. The limit is tested before adding, so the speed can end up to one step
  // above mfMaxSpeed.
  if (mfSpeed < mfMaxSpeed) mfSpeed += 0.001f;
  const cVector3f vForward = pEngine->GetForward(), vRight = pEngine->GetRight(), vUp = pEngine->GetUp();
  // The directions are summed without normalising: opposite keys cancel out, while forward and
  // right together at speed 0.1 move the camera about 0.141.
  cVector3f vMove(0, 0, 0);
  if (mbForward) vMove += vForward * mfSpeed;
  if (mbBack) vMove -= vForward * mfSpeed;
  if (mbLeft) vMove -= vRight * mfSpeed;
  if (mbRight) vMove += vRight * mfSpeed;
  if (mbUp) vMove += vUp * mfSpeed;
  if (mbDown) vMove -= vUp * mfSpeed;
  pCamera->Translate(vMove);
}

// ---- Simple ----

void cEdCamControllerSimple::UpdateInput(cEdInputHandler* apInput, cEdViewportCamera* apCamera) {
  mpCamera = apCamera;
  iEdViewport* pViewport = apCamera ? apCamera->GetViewport() : nullptr;
  if (pViewport == nullptr || !pViewport->IsMouseOver()) return;
  const cEdCameraInputState input = cEdCameraInputState::Read(apInput);
  mbOrbiting = input.mbLeft;
  // Has to be read before the next line clears the flag, or every call would look like the start
  // of a new track and take a new start point.
  const bool bWasTracking = mbTracking;
  mbZooming = mbTracking = false;
  if (mbMiddleAllowed && input.mbMiddle) {
    cInput* pInput = apInput ? apInput->GetInput() : nullptr;
    // The middle button tracks while left Alt is held and zooms otherwise, so pressing or
    // releasing Alt during a drag switches between the two.
    mbTracking = pInput && pInput->GetKeyboard() && pInput->GetKeyboard()->KeyIsDown(eKey_LeftAlt);
    mbZooming = !mbTracking;
    cCamera* pEngine = apCamera->GetEngineCamera();
    if (mbTracking && !bWasTracking && pEngine) {
      mvStartPos = apCamera->GetCameraPosition();
      mvStartTarget = apCamera->GetTargetPosition();
      mvOffset = mvStartTarget - mvStartPos;
      mTrackPlane = cPlanef(pEngine->GetForward(), mvStartTarget);
      LinePlane(mTrackPlane, pViewport->GetMouseRayStart(), pViewport->GetMouseRayEnd(), &mvStartHit);
    }
  }
  // The wheel is only noted here and applied in UpdateCamera, unlike in the ortho and Maya
  // controllers, which change the view as soon as they read it.
  mbWheelDownPending = input.mbWheelDown;
  mbWheelUpPending = input.mbWheelUp;
}

void cEdCamControllerSimple::UpdateCamera(const cEdViewportClick& aClick) {
  cEdViewportCamera* pCamera = mpCamera;
  cCamera* pEngine = pCamera ? pCamera->GetEngineCamera() : nullptr;
  if (pEngine == nullptr) return;
  // Cleared on use, so one wheel step counts once even if UpdateCamera runs again before the next
  // input. The step is a fixed length and not a ratio: a distance of 3 becomes 2.5.
  if (mbWheelUpPending) {
    mbWheelUpPending = false;
    pCamera->SetDistance(pCamera->GetDistance() - 0.5f);
  }
  if (mbWheelDownPending) {
    mbWheelDownPending = false;
    pCamera->SetDistance(pCamera->GetDistance() + 0.5f);
  }
  if (mbOrbiting) {
    cVector2f vAngles = pCamera->GetOrbitAngles();
    const float fTurn = 0.01f * aClick.mvRel.x;
    vAngles.y += pEngine->GetUp().y < 1e-4f ? -fTurn : fTurn;
    vAngles.x -= 0.01f * aClick.mvRel.y;
    pCamera->SetOrbitAngles(vAngles);
  }
  // Also linear: a drag of 50 changes the distance by 0.5, as much as one wheel step.
  if (mbZooming) pCamera->SetDistance(pCamera->GetDistance() + 0.01f * aClick.mvRel.y);
  cVector3f vTarget;
  // vTarget is set only when TrackTarget succeeds, so the order of the two conditions and the
  // return value both matter. If the ray misses the plane the camera stays put for this step.
  if (mbTracking && TrackTarget(pCamera, aClick.mvPos, mTrackPlane, mvStartPos, mvStartTarget, mvStartHit, &vTarget))
    pCamera->Translate(vTarget - pCamera->GetTargetPosition());
}

}  // namespace vyke
