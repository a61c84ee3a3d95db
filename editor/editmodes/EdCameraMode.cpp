/*
 * Keeps a camera's position, target, render mode and controller for each camera mode, and swaps
 * them as modes change. A mode holds the lists of controllers and render modes and sets up the
 * projection; a state ties one camera to a mode and stores indices into those lists. SetActive
 * drives the swap: deactivating saves the live positions, activating restores them, and the
 * derived hook runs last. While a state is current the camera holds the live positions and the
 * saved pair may be stale, so saving, loading and resetting check IsCurrent.
 */
#include "editor/editmodes/EdCameraMode.h"

#include <cmath>

#include "editor/editmodes/EdCamControllers.h"
#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Viewport.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// ---- iEdCameraMode ----

iEdCameraMode::~iEdCameraMode() {
  // The ownership flags run parallel to the pointers. Entries added as not owned are left alone,
  // since another object may still use them.
  for (size_t i = 0; i < mvControllers.size(); ++i)
    if (mvControllerOwned[i]) delete mvControllers[i];
  for (size_t i = 0; i < mvRenderModes.size(); ++i)
    if (mvRenderModeOwned[i]) delete mvRenderModes[i];
}

void iEdCameraMode::AddController(iEdCameraController* apController, bool abOwned) {
  // A null is dropped before either vector grows, which keeps pointers and flags in step.
  if (apController == nullptr) return;
  mvControllers.push_back(apController);
  mvControllerOwned.push_back(abOwned);
}

void iEdCameraMode::AddRenderMode(cEdRenderModeEntry* apEntry) {
  mvRenderModes.push_back(apEntry);
  mvRenderModeOwned.push_back(false);
}

void iEdCameraMode::AddOwnedRenderMode(const tWString& asName, int alIndex) {
  mvRenderModes.push_back(new cEdRenderModeEntry{asName, alIndex});
  mvRenderModeOwned.push_back(true);
}

iEdCameraController* iEdCameraMode::GetController(int alIndex) const {
  // An index out of range, negative ones included, gives null, so callers must check the result.
  return alIndex >= 0 && alIndex < GetControllerNum() ? mvControllers[alIndex] : nullptr;
}

cEdRenderModeEntry* iEdCameraMode::GetRenderMode(int alIndex) const {
  return alIndex >= 0 && alIndex < GetRenderModeNum() ? mvRenderModes[alIndex] : nullptr;
}

cVector3f iEdCameraMode::GetViewSpacePosition(cEdViewportCamera* apCamera, const cVector3f& avWorldPos) {
  cCamera* pCamera = apCamera ? apCamera->GetEngineCamera() : nullptr;
  return pCamera ? cMath::MatrixMul(pCamera->GetViewMatrix(), avWorldPos) : avWorldPos;
}

cVector3f iEdCameraMode::GetScreenConstantSize(cEdViewportCamera* apCamera, const cVector3f& avSize,
                                               float afViewDistance, const cVector3f& avWorldPos) {
  // A distance of 0 means "measure it from the camera". Growing the size with the distance cancels
  // the perspective shrink: size 0.1 at a view depth of 5, of either sign, gives 0.5.
  if (afViewDistance == 0) afViewDistance = GetViewSpacePosition(apCamera, avWorldPos).z;
  return avSize * std::fabs(afViewDistance);
}

// ---- iEdCameraModeState ----

iEdCameraModeState::iEdCameraModeState(cEdViewportCamera* apCamera, iEdCameraMode* apMode)
    : mpCamera(apCamera),
      mpMode(apMode),
      mvSavedCamPos(apMode->GetDefaultCameraPosition()),
      mvSavedTarget(apMode->GetDefaultTargetPosition()) {
  if (apMode->GetControllerNum() > 0 && apMode->GetController(0)) mlController = 0;
  // Derived hooks do not run yet: only the index is taken.
  if (apMode->GetRenderMode(0)) mlRenderMode = 0;
}

iEdCameraModeState::~iEdCameraModeState() {
  // Otherwise the mode belongs to someone else and must outlive this state, which uses mpMode
  // without checks.
  if (mbOwnsMode) delete mpMode;
}

bool iEdCameraModeState::IsCurrent() const { return mpCamera && mpCamera->IsCurrentModeState(this); }

cEdRenderModeEntry* iEdCameraModeState::GetRenderMode() const { return mpMode->GetRenderMode(mlRenderMode); }

iEdCameraController* iEdCameraModeState::GetController() const { return mpMode->GetController(mlController); }

void iEdCameraModeState::SetRenderMode(int alIndex) {
  // Choosing the present index again runs no hook, and an index out of range, perhaps from a saved
  // file, leaves the choice as it is.
  if (alIndex == mlRenderMode || alIndex < 0 || alIndex >= mpMode->GetRenderModeNum()) return;
  cEdRenderModeEntry* pEntry = mpMode->GetRenderMode(alIndex);
  if (pEntry == nullptr) return;
  // Stored before the hook runs, so GetRenderMode already returns the new entry there. The int8_t
  // limits usable indices to 127.
  mlRenderMode = static_cast<int8_t>(alIndex);
  // Only the current state may touch the viewport's renderer. For another state the index waits
  // until SetActive applies it.
  if (IsCurrent() && mpCamera->GetViewport()) mpCamera->GetViewport()->SetRendererIndex(pEntry->mlIndex);
  OnRendererChange(pEntry);
}

void iEdCameraModeState::SetController(int alIndex) {
  if (alIndex == mlController || alIndex < 0 || alIndex >= mpMode->GetControllerNum()) return;
  iEdCameraController* pController = mpMode->GetController(alIndex);
  if (pController == nullptr) return;
  mlController = static_cast<int8_t>(alIndex);
  OnControllerChange(pController);
}

void iEdCameraModeState::SetActive(bool abActive) {
  // The mode goes first so that projection and orientation are set before the positions are pushed
  // to the engine camera below.
  mpMode->OnSetActive(abActive, mpCamera);
  iEdViewport* pViewport = mpCamera->GetViewport();
  if (abActive) {
    if (pViewport) pViewport->OnGridChange();
    mpCamera->SetCameraPosition(mvSavedCamPos);
    mpCamera->SetTargetPosition(mvSavedTarget);
    mpCamera->UpdateEngineCamera();
    if (cEdRenderModeEntry* pEntry = GetRenderMode())
      if (pViewport) pViewport->SetRendererIndex(pEntry->mlIndex);
  } else {
    // The camera's movements since activation reach the saved pair here, ready for the next
    // activation.
    SetSavedPositions(mpCamera->GetCameraPosition(), mpCamera->GetTargetPosition());
  }
  // Runs last, so the derived state sees the camera and renderer already switched.
  OnSetActive(abActive);
}

void iEdCameraModeState::Reset() {
  SetSavedPositions(mpMode->GetDefaultCameraPosition(), mpMode->GetDefaultTargetPosition());
  if (IsCurrent()) {
    mpCamera->SetCameraPosition(mvSavedCamPos);
    mpCamera->SetTargetPosition(mvSavedTarget);
    mpCamera->UpdateEngineCamera();
  }
  OnReset();
}

void iEdCameraModeState::SaveSpecificToElement(cXmlElement* apElement) {
  if (apElement == nullptr) return;
  // With fewer than two entries there is nothing to choose, so the attribute is left out; loading
  // then falls back to index 0.
  if (mpMode->GetRenderModeNum() >= 2) apElement->SetAttributeInt("Renderer", mlRenderMode);
  if (mpMode->GetControllerNum() >= 2) apElement->SetAttributeInt("Controller", mlController);
}

void iEdCameraModeState::LoadSpecificFromElement(cXmlElement* apElement) {
  if (apElement == nullptr) return;
  SetRenderMode(apElement->GetAttributeInt("Renderer", 0));
  SetController(apElement->GetAttributeInt("Controller", 0));
}

void iEdCameraModeState::SaveToElement(cXmlElement* apParent) {
  if (apParent == nullptr) return;
  // The mode's name is the element's tag, and LoadFromElement takes the first child with that tag,
  // so modes saved under one parent need different names.
  cXmlElement* pElement = apParent->CreateChildElement(cString::To8Char(mpMode->GetName()));
  const bool bCurrent = IsCurrent();
  pElement->SetAttributeVector3f("CameraPos", bCurrent ? mpCamera->GetCameraPosition() : mvSavedCamPos);
  pElement->SetAttributeVector3f("TargetPos", bCurrent ? mpCamera->GetTargetPosition() : mvSavedTarget);
}

void iEdCameraModeState::LoadFromElement(cXmlElement* apParent) {
  cXmlElement* pElement = apParent ? apParent->GetFirstElement(cString::To8Char(mpMode->GetName())) : nullptr;
  if (pElement == nullptr) return;
  // A missing attribute keeps the position already saved, so a partial element changes only what
  // it holds.
  SetSavedPositions(pElement->GetAttributeVector3f("CameraPos", mvSavedCamPos),
                    pElement->GetAttributeVector3f("TargetPos", mvSavedTarget));
  if (IsCurrent()) {
    mpCamera->SetCameraPosition(mvSavedCamPos);
    mpCamera->SetTargetPosition(mvSavedTarget);
    mpCamera->UpdateEngineCamera();
  }
}

// ---- Perspective ----

void cCamModePerspective::OnSetActive(bool abActive, cEdViewportCamera* apCamera) {
  if (!abActive) return;
  apCamera->SetOrientationFixed(false);
  if (cCamera* pCamera = apCamera->GetEngineCamera()) {
    pCamera->SetProjectionType(eProjectionType_Perspective);
    pCamera->SetInifintiveFarPlane(true);
  }
}

// Keeps the viewing direction and changes the distance to 1.2 x radius / tan(FOV / 2), which
// leaves a margin around the sphere. With a 90 degree FOV the tangent is 1, so radius 2 puts the
// camera 2.4 away. If the camera sits on its target there is no direction to keep, and the tiny
// offset is used as it is.
void cCamModePerspective::FocusOnPoint(cEdViewportCamera* apCamera, const cVector3f& avPoint, float afRadius) {
  cCamera* pCamera = apCamera->GetEngineCamera();
  const float fTan = pCamera ? std::tan(pCamera->GetFOV() / 2) : 1.0f;
  cVector3f vOffset = apCamera->GetCameraPosition() - apCamera->GetTargetPosition();
  const float fLen = vOffset.Length();
  if (fLen > 1e-8f) vOffset = vOffset / fLen * std::fabs(afRadius * 1.2f / fTan);
  apCamera->SetTargetPosition(avPoint);
  apCamera->SetCameraPosition(avPoint + vOffset);
}

iEdCameraModeState* cCamModePerspective::CreateState(cEdViewportCamera* apCamera) {
  return new cCamModeStatePerspective(apCamera, this);
}

namespace {

void SetToneMapping(cEdViewportCamera* apCamera, bool abX) {
  iEdViewport* pViewport = apCamera->GetViewport();
  cViewport* pEngineViewport = pViewport ? pViewport->GetEngineViewport() : nullptr;
  if (pEngineViewport && pEngineViewport->GetToneMappingEffect()) pEngineViewport->GetToneMappingEffect()->SetActive(abX);
}

}  // namespace

void cCamModeStatePerspective::OnSetActive(bool abActive) {
  cEdRenderModeEntry* pEntry = GetRenderMode();
  // Tone mapping runs only for the active "Shaded" render mode; deactivating switches it off
  // whatever the entry.
  SetToneMapping(mpCamera, abActive && pEntry && pEntry->msName == u"Shaded");
  if (iEdViewport* pViewport = mpCamera->GetViewport()) pViewport->GetGrid()->SetAxis(mlGridAxis);
}

void cCamModeStatePerspective::OnRendererChange(cEdRenderModeEntry* apEntry) {
  SetToneMapping(mpCamera, IsCurrent() && apEntry && apEntry->msName == u"Shaded");
}

// ---- Orthographic ----

void cCamModeOrtho::OnSetActive(bool abActive, cEdViewportCamera* apCamera) {
  if (!abActive) return;
  if (cCamera* pCamera = apCamera->GetEngineCamera()) {
    pCamera->SetProjectionType(eProjectionType_Orthographic);
    // An aspect of 0 or less counts as 1 to avoid a division by zero. Each activation starts again
    // at width 10; an aspect of 2 gives height 5.
    const float fAspect = pCamera->GetAspect() > 0 ? pCamera->GetAspect() : 1.0f;
    pCamera->SetOrthoViewSize(cVector2f(10, 10 / fAspect));
    pCamera->SetInifintiveFarPlane(true);
  }
  apCamera->SetOrientationFixed(true);
  if (iEdViewport* pViewport = apCamera->GetViewport()) pViewport->GetGrid()->SetAxis(mlGridAxis);
  apCamera->SetFixedOrientation(mvRight, mvUp, mvBack);
}

cVector3f cCamModeOrtho::GetScreenConstantSize(cEdViewportCamera* apCamera, const cVector3f& avSize, float,
                                               const cVector3f&) {
  cCamera* pCamera = apCamera->GetEngineCamera();
  // Distance does not change size in an orthographic view, so the view width sets the scale
  // instead: size 0.1 at width 10 gives 0.75.
  return avSize * 0.75f * (pCamera ? pCamera->GetOrthoViewSize().x : 10.0f);
}

// Moves camera and target together, keeping their offset, and frames the radius by the view width
// instead of the distance. Radius 4 gives width 6, and height 4 at an aspect of 1.5; a radius of 0
// stops at width 0.1.
void cCamModeOrtho::FocusOnPoint(cEdViewportCamera* apCamera, const cVector3f& avPoint, float afRadius) {
  const cVector3f vOffset = apCamera->GetCameraPosition() - apCamera->GetTargetPosition();
  apCamera->SetTargetPosition(avPoint);
  apCamera->SetCameraPosition(avPoint + vOffset);
  if (cCamera* pCamera = apCamera->GetEngineCamera()) {
    const float fSize = std::max(afRadius * 1.5f, 0.1f);
    const float fAspect = pCamera->GetAspect() > 0 ? pCamera->GetAspect() : 1.0f;
    pCamera->SetOrthoViewSize(cVector2f(fSize, fSize / fAspect));
  }
}

// ---- Simple ----

cEdCamModeSimple::cEdCamModeSimple(int alId, bool abAllowMiddleButton)
    : iEdCameraMode(alId, u"Simple", cVector3f(10, 10, 10), cVector3f(0, 0, 0)) {
  // Each simple mode makes its own controller, so drag state is not shared between modes. The base
  // destructor deletes it and the render mode entry, as both are added as owned.
  AddController(new cEdCamControllerSimple(abAllowMiddleButton), true);
  AddOwnedRenderMode(u"Main", 0);
}

iEdCameraModeState* cEdCamModeSimple::CreateState(cEdViewportCamera* apCamera) {
  return new cEdCamModeStateSimple(apCamera, this);
}

iEdCameraModeState* cCamModeOrtho::CreateState(cEdViewportCamera* apCamera) {
  return new cCamModeStateOrtho(apCamera, this);
}

void cCamModeStateOrtho::OnReset() {
  // The cast relies on CreateState pairing this state with a cCamModeOrtho. The saved camera goes
  // 100 units along the back axis, facing the origin: back (0, 0, 1) gives (0, 0, 100).
  SetSavedPositions(static_cast<cCamModeOrtho*>(mpMode)->GetBack() * 100, cVector3f(0, 0, 0));
}

}  // namespace vyke
