/*
 * Captures a camera and mouse position as plain values, so that hit tests, drags and drawing can
 * use them without going back to the camera.
 */
#include "editor/editmodes/EdManipulatorView.h"

#include "engine/scene/Camera.h"
#include "engine/system/Math.h"

namespace vyke {

cEdManipulatorView cEdManipulatorView::FromCamera(cCamera* apCamera, const cVector2f& avMousePos,
                                                  const cVector2f& avSize) {
  cEdManipulatorView view;
  view.mvMousePos = avMousePos;
  view.mvViewportSize = avSize;
  // Without a camera the mouse and size are kept, while ray, matrix and directions stay at their
  // defaults.
  if (apCamera == nullptr) return view;
  cVector3f vStart, vDir;
  apCamera->UnProject(&vStart, &vDir, avMousePos, avSize);
  view.mvRayStart = vStart;
  view.mvRayEnd = vStart + vDir * apCamera->GetFarClipPlane();
  view.m_mtxView = apCamera->GetViewMatrix();
  view.mvCameraPos = apCamera->GetPosition();
  view.mvCameraForward = apCamera->GetForward();
  view.mbOrtho = apCamera->GetProjectionType() == eProjectionType_Orthographic;
  view.mfOrthoViewWidth = apCamera->GetOrthoViewSize().x;
  return view;
}

// Size 0.1 gives 1.5 in an orthographic view 20 wide, and 1 in perspective at depth 10.
float cEdManipulatorView::GetScreenConstantSize(const cVector3f& avPos, float afSize) const {
  if (mbOrtho) return afSize * 0.75f * mfOrthoViewWidth;
  return afSize * cMath::Vector3Dot(avPos - mvCameraPos, mvCameraForward);
}

}  // namespace vyke
