/*
 * Keeps the view of one viewport as a camera position, a target, a distance and two angle pairs
 * that describe the same view in different ways. A setter stores its value and marks dependent
 * values stale; a getter rebuilds a stale value from the others. UpdateEngineCamera pushes the
 * result to the engine camera and returns at once while nothing has changed since the last push.
 * Camera modes are held as states, with mlCurrent naming the active one or -1 for none.
 */
#include "editor/editmodes/EdViewportCamera.h"

#include <algorithm>

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdViewportPane.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/setup/Engine.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdViewportCamera::cEdViewportCamera(iEdViewport* apViewport) : mpViewport(apViewport) {
  cEngine* pEngine = apViewport ? apViewport->GetEngine() : nullptr;
  if (pEngine && pEngine->GetScene()) mpCamera = pEngine->GetScene()->CreateCamera(eCameraMoveMode_Fly);
  // UpdateEngineCamera sets the three axes outright, which needs the matrix mode rather than
  // angles.
  if (mpCamera) mpCamera->SetRotateMode(eCameraRotateMode_Matrix);
}

cEdViewportCamera::~cEdViewportCamera() {
  // The states are owned here; the engine camera belongs to the scene and is given back to it.
  for (iEdCameraModeState* pState : mvStates) delete pState;
  cEngine* pEngine = mpViewport ? mpViewport->GetEngine() : nullptr;
  if (mpCamera && pEngine && pEngine->GetScene()) pEngine->GetScene()->DestroyCamera(mpCamera);
}

// ---- Lazy values ----

float cEdViewportCamera::GetDistance() {
  if (mbDistanceStale) {
    mfDistance = (mvTarget - mvPos).Length();
    mbDistanceStale = false;
  }
  return mfDistance;
}

const cVector2f& cEdViewportCamera::GetOrbitAngles() {
  if (mbOrbitStale) {
    // Angles of the camera as seen from the target; GetLookAngles swaps the two points and gets
    // those of the target as seen from the camera.
    mvOrbit = cMath::GetSphericalCoordsFromPoint3D(GetTargetPosition(), GetCameraPosition());
    mbOrbitStale = false;
  }
  return mvOrbit;
}

const cVector2f& cEdViewportCamera::GetLookAngles() {
  if (mbLookStale) {
    mvLook = cMath::GetSphericalCoordsFromPoint3D(GetCameraPosition(), GetTargetPosition());
    mbLookStale = false;
  }
  return mvLook;
}

const cVector3f& cEdViewportCamera::GetCameraPosition() {
  if (mbPosStale) {
    // Cleared before the rebuild, because the angles and the target may ask for this position in
    // turn; with both positions stale the calls would otherwise never end. Such an inner call gets
    // the last stored position.
    mbPosStale = false;
    const cVector2f vAngles = GetOrbitAngles();
    mvPos = cMath::GetPoint3DFromSphericalCoords(GetTargetPosition(), GetDistance(), vAngles);
  }
  return mvPos;
}

const cVector3f& cEdViewportCamera::GetTargetPosition() {
  if (mbTargetStale) {
    mbTargetStale = false;
    const cVector2f vAngles = GetLookAngles();
    mvTarget = cMath::GetPoint3DFromSphericalCoords(GetCameraPosition(), GetDistance(), vAngles);
  }
  return mvTarget;
}

void cEdViewportCamera::Refresh() {
  GetCameraPosition();
  GetTargetPosition();
  GetDistance();
  GetOrbitAngles();
  GetLookAngles();
}

// ---- Setters ----
// A set value is fresh: its own stale mark goes, else the next get would rebuild it from the
// other values and drop what was just set.

void cEdViewportCamera::SetCameraPosition(const cVector3f& avX) {
  if (avX == mvPos) return;
  mvPos = avX;
  mbPosStale = false;
  mbChanged = mbOrbitStale = mbDistanceStale = true;
}

void cEdViewportCamera::SetTargetPosition(const cVector3f& avX) {
  if (avX == mvTarget) return;
  mvTarget = avX;
  mbTargetStale = false;
  mbChanged = mbLookStale = mbDistanceStale = true;
}

void cEdViewportCamera::SetOrbitAngles(const cVector2f& avX) {
  if (avX == mvOrbit) return;
  mvOrbit = avX;
  mbOrbitStale = false;
  // The target and the distance stay, and the camera is rebuilt from them: it moves on a sphere
  // round the target.
  mbChanged = mbPosStale = true;
}

void cEdViewportCamera::SetLookAngles(const cVector2f& avX) {
  if (avX == mvLook) return;
  mvLook = avX;
  mbLookStale = false;
  mbChanged = mbTargetStale = true;
}

void cEdViewportCamera::SetDistance(float afX) {
  if (afX == mfDistance) return;
  const float fFar = mpCamera ? mpCamera->GetFarClipPlane() : 1000.0f;
  // With a far plane of 1000 the upper limit is 950. The inner max keeps that limit from falling
  // below 0.1 for a very near far plane, as std::clamp is undefined when its bounds cross.
  mfDistance = std::clamp(afX, 0.1f, std::max(0.1f, 0.95f * fFar));
  mbDistanceStale = false;
  mbChanged = mbPosStale = true;
}

void cEdViewportCamera::Translate(const cVector3f& avX) {
  mvPos = GetCameraPosition() + avX;
  mvTarget = GetTargetPosition() + avX;
  mbChanged = true;
}

void cEdViewportCamera::SetFixedOrientation(const cVector3f& avRight, const cVector3f& avUp,
                                            const cVector3f& avBack) {
  mvFixedRight = avRight;
  mvFixedUp = avUp;
  mvFixedBack = avBack;
}

void cEdViewportCamera::SetClipPlanes(float afNear, float afFar) {
  if (mpCamera == nullptr) return;
  mpCamera->SetNearClipPlane(afNear);
  mpCamera->SetFarClipPlane(afFar);
}

void cEdViewportCamera::UpdateEngineCamera() {
  if (!mbChanged) return;
  // What lies in the view changes with it.
  if (mpViewport) {
    mpViewport->SetNeedsRedraw();
    mpViewport->SetDrawablesDirty();
  }
  const cVector3f vPos = GetCameraPosition();
  const cVector3f vTarget = GetTargetPosition();
  cVector3f vBack = mvFixedBack, vUp = mvFixedUp, vRight = mvFixedRight;
  iEdCameraModeState* pState = GetCurrentModeState();
  iEdCameraController* pController = pState ? pState->GetController() : nullptr;
  // The axes start out as the fixed ones, which therefore stand when the orientation is fixed or
  // the current mode has no controller.
  if (!mbFixed && pController) pController->ComputeCameraAxes(this, vPos, vTarget, &vBack, &vUp, &vRight);
  if (mpCamera) {
    mpCamera->SetPosition(vPos);
    mpCamera->SetForward(vBack);
    mpCamera->SetRight(vRight);
    mpCamera->SetUp(vUp);
  }
  if (mpViewport) mpViewport->SetCameraTarget(vTarget);
  mbChanged = false;
}

// ---- Modes ----

void cEdViewportCamera::AddCameraMode(iEdCameraMode* apMode, bool abOwned) {
  if (apMode == nullptr) return;
  iEdCameraModeState* pState = apMode->CreateState(this);
  pState->SetOwnsMode(abOwned);
  mvStates.push_back(pState);
  // The first mode added becomes the current one; later ones wait for SetCurrentMode.
  if (mlCurrent == -1) {
    mlCurrent = static_cast<int8_t>(mvStates.size() - 1);
    pState->SetActive(true);
  }
}

iEdCameraModeState* cEdViewportCamera::GetModeState(int alIndex) const {
  return alIndex >= 0 && alIndex < static_cast<int>(mvStates.size()) ? mvStates[alIndex] : nullptr;
}

iEdCameraMode* cEdViewportCamera::GetMode(int alIndex) const {
  iEdCameraModeState* pState = GetModeState(alIndex);
  return pState ? pState->GetMode() : nullptr;
}

void cEdViewportCamera::SetCurrentMode(int alIndex) {
  if (alIndex == mlCurrent) return;
  // -1 is let through and leaves no mode current; another index without a state is ignored and the
  // current mode stays.
  if (alIndex != -1 && GetModeState(alIndex) == nullptr) return;
  if (iEdCameraModeState* pOld = GetCurrentModeState()) {
    pOld->GetMode()->OnSetActive(false, this);
    // Saved before the new mode is made active, so the old state holds the view as it was left.
    pOld->SetSavedPositions(GetCameraPosition(), GetTargetPosition());
    pOld->OnSetActive(false);
  }
  mlCurrent = static_cast<int8_t>(alIndex);
  if (iEdCameraModeState* pNew = GetCurrentModeState()) pNew->SetActive(true);
}

void cEdViewportCamera::SetCurrentModeById(int alId) {
  for (size_t i = 0; i < mvStates.size(); ++i) {
    if (mvStates[i]->GetMode()->GetId() == alId) {
      SetCurrentMode(static_cast<int>(i));
      return;
    }
  }
}

void cEdViewportCamera::FocusOnBoundingVolume(cBoundingVolume* apVolume) {
  iEdCameraMode* pMode = GetCurrentMode();
  if (apVolume == nullptr || pMode == nullptr) return;
  float fRadius = apVolume->GetRadius();
  // A very small volume is treated as a larger one, so the view doesn't close in on a point: 0.05
  // becomes 0.4, while 0.1 stays.
  if (fRadius < 0.1f) fRadius = 0.4f;
  // The middle of the box: the volume's position for a box laid around its middle (the
  // selection's), and still the middle for one whose box lies off its position.
  pMode->FocusOnPoint(this, apVolume->GetWorldCenter(), fRadius);
  UpdateEngineCamera();
}

// ---- Saved views ----

void cEdViewportCamera::Save(cXmlElement* apParent) {
  if (apParent == nullptr) return;
  cXmlElement* pStates = apParent->CreateChildElement("CameraModeStates");
  for (iEdCameraModeState* pState : mvStates) pState->SaveToElement(pStates);
}

bool cEdViewportCamera::Load(cXmlElement* apParent) {
  cXmlElement* pStates = apParent ? apParent->GetFirstElement("CameraModeStates") : nullptr;
  // Data without the element leaves the states as they are and still counts as loaded.
  if (pStates == nullptr) return true;
  for (iEdCameraModeState* pState : mvStates) pState->LoadFromElement(pStates);
  return true;
}

}  // namespace vyke
