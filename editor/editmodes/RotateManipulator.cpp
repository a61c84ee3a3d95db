/*
 * Turns the target about one of its own axes by dragging a ring. While idle, each update sizes the
 * rings for the focused view and tests the mouse ray against them, recording the hovered ring, the
 * hit point and the ring's direction on screen. A left press turns the hovered ring into the
 * grabbed one, and later updates convert mouse travel along that recorded direction into an angle.
 * The hover results therefore have to stay untouched during a drag, which is why an update runs
 * either the hover test or the drag, not both.
 */
#include "editor/editmodes/RotateManipulator.h"

#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Math.h"

namespace vyke {

cRotateManipulator::cRotateManipulator() : iScnObjManipulator(eKind_Rotate, "GenericRotate", "icon_rotate.tga") {}

// The rings are grabbed by the same triangles as the ring mesh "rotation_tool.dae" (radius 1,
// the same tube, one ring across each axis), built here on the CPU rather than loaded through
// the mesh manager: hovering needs no device, and there is no mesh to give back.
void cRotateManipulator::CreateComponents() {
  mfSize = mfDefaultSize;
  for (int i = 0; i < 3; ++i) {
    // 48 segments with 6 tube sides make 576 triangles per ring. The radius stays 1 here; screen
    // size enters through the matrix in UpdateTransform.
    mRings[i] = cManipulatorShape::Ring(i, cManipulatorShape::kRingTubeRadius, 48, 6);
    mbHovered[i] = mbGrabbed[i] = false;
  }
  mRingColors[0] = cColor(1, 0, 0, 1);
  mRingColors[1] = cColor(0, 1, 0, 1);
  mRingColors[2] = cColor(0, 0, 1, 1);
  mHoveredColor = cColor(0.5f, 0.5f, 0, 1);
  mGrabbedColor = cColor(1, 1, 0, 1);
}

int cRotateManipulator::GetGrabbedRing() const {
  for (int i = 0; i < 3; ++i) {
    if (mbGrabbed[i]) return i;
  }
  return -1;
}

// The front plane faces the viewer 0.1 behind the target's centre: the rings' far halves lie
// behind it and cannot be grabbed. The focused view sets it for the hit test, each drawing
// viewport for its drawing, so the test never uses another viewport's camera.
void cRotateManipulator::SetFrontPlane(const cEdManipulatorView& aView) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr) return;
  // With the camera looking along (0, 0, -1) at a target in the origin, the normal is (0, 0, 1)
  // and the plane passes through (0, 0, -0.1).
  const cVector3f vNormal = cMath::Vector3Normalize(aView.mvCameraForward) * -1.0f;
  mFrontPlane = cPlanef(vNormal, pTarget->GetTranslation() - vNormal * 0.1f);
}

void cRotateManipulator::UpdateTransform(float afTimeStep) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr) return;
  const cEdManipulatorView& view = GetFocusedView();
  mfSize = view.GetScreenConstantSize(pTarget->GetTranslation(), kScreenSize);
  const cMatrixf mtxRing = cMath::MatrixMul(cMath::MatrixMul(pTarget->GetTranslationMatrix(), pTarget->GetRotationMatrix()),
                                            cMath::MatrixScale(cVector3f(mfSize)));
  // The inverse takes the world mouse ray into the space of the unit rings, so they needn't be
  // rebuilt when the target moves or the size changes.
  m_mtxWorldToRing = cMath::MatrixInverse(mtxRing);
  if (IsActive()) {
    UpdateGizmoTransform(afTimeStep);
  } else {
    HoverTest();
  }
}

void cRotateManipulator::HoverTest() {
  iEdScnObject* pTarget = GetTargetObject();
  const cEdManipulatorView& view = GetFocusedView();
  SetFrontPlane(view);
  float fBest = 99999;
  float fFront = 0;
  // The plane's fraction becomes the limit a ring hit has to beat. Plane and ring fractions are
  // comparable because both run along the same ray, and the matrix into ring space preserves them.
  if (cMath::CheckPlaneLineIntersection(mFrontPlane, view.mvRayStart, view.mvRayEnd, nullptr, &fFront)) fBest = fFront;
  int lCandidate = -1;
  for (int i = 0; i < 3; ++i) {
    mbHovered[i] = false;
    float fT = 0;
    cVector3f vHit;
    if (!mRings[i].CheckLineIntersection(view.mvRayStart, view.mvRayEnd, m_mtxWorldToRing, &vHit, &fT)) continue;
    if (fT >= fBest) continue;
    lCandidate = i;
    fBest = fT;
    mvRingHit = vHit;
    mvWorldHit = view.mvRayStart + (view.mvRayEnd - view.mvRayStart) * fT;
    // Reduced to a unit direction in ring space, so that Draw can scale it to the size of the
    // viewport being drawn.
    mvRingHit.Normalize();
  }
  if (lCandidate >= 0) mbHovered[lCandidate] = true;
  // Y is flipped to grow upwards, as in view space: in a viewport 600 high, a mouse y of 100
  // becomes 500. The last hover test before a press thus leaves the origin of the drag here.
  mvGrabMousePos = cVector2f(view.mvMousePos.x, view.mvViewportSize.y - view.mvMousePos.y);
  if (lCandidate >= 0) {
    cVector3f vAxis(0, 0, 0);
    vAxis[lCandidate] = 1;
    vAxis = cMath::MatrixMul(pTarget->GetRotationMatrix().GetRotation(), vAxis);
    // The cross product of the arm to the hit and the ring's axis runs along the ring at the
    // grabbed point. Rotated into view space, with depth dropped and the length made 1, it is the
    // direction in which mouse travel counts.
    mvWorldTangent = cMath::Vector3Cross(mvWorldHit - pTarget->GetTranslation(), vAxis);
    mvScreenTangent = cMath::MatrixMul(view.m_mtxView.GetRotation(), mvWorldTangent);
    mvScreenTangent.z = 0;
    mvScreenTangent.Normalize();
  }
  mvAngles = cVector3f(0, 0, 0);
}

bool cRotateManipulator::OnMouseDown(int alButtons) {
  iEdScnObject* pTarget = GetTargetObject();
  if ((alButtons & kButtonLeft) == 0 || pTarget == nullptr) return false;
  bool bAny = false;
  for (int i = 0; i < 3; ++i) {
    // Relies on the flags of the latest HoverTest, which marks at most one ring; with none hovered
    // the press is declined and no transform starts.
    mbGrabbed[i] = mbHovered[i];
    bAny = bAny || mbGrabbed[i];
  }
  if (!bAny) return false;
  StartTransform();
  mvStartRotation = pTarget->GetRotation();
  m_mtxStartRotation = pTarget->GetRotationMatrix();
  return true;
}

void cRotateManipulator::UpdateGizmoTransform(float afTimeStep) {
  (void)afTimeStep;
  iEdScnObject* pTarget = GetTargetObject();
  const int lRing = GetGrabbedRing();
  if (pTarget == nullptr || lRing < 0) return;
  const cEdManipulatorView& view = GetFocusedView();
  mvCurrentMousePos = cVector2f(view.mvMousePos.x, view.mvViewportSize.y - view.mvMousePos.y);
  // The travel is measured from the grab point, not the previous update, so rounding and snapping
  // don't build up. The negative factor offsets the tangent's direction: for an unrotated target
  // seen along -Z and grabbed on the z ring at (1, 0, 0), the tangent is (0, -1, 0), and 50 pixels
  // upwards give (0, -0.5, 0) and an angle of 0.5 radians.
  const cVector3f vMoved((mvCurrentMousePos.x - mvGrabMousePos.x) * -0.01f,
                         (mvCurrentMousePos.y - mvGrabMousePos.y) * -0.01f, 0);
  float fAngle = cMath::Vector3Dot(vMoved, mvScreenTangent);
  fAngle = SnapValue(fAngle, cMath::ToRad(kSnapStepDegrees));
  mvAngles = cVector3f(0, 0, 0);
  mvAngles[lRing] = fAngle;
  // Multiplying on the right of the start rotation turns the target about its own axis rather than
  // the world's. Only one angle is nonzero, so the Euler order has no effect.
  pTarget->SetRotationMatrix(
      cMath::MatrixMul(m_mtxStartRotation, cMath::MatrixRotate(mvAngles, eEulerRotationOrder_XYZ)));
}

bool cRotateManipulator::OnMouseUp(int alButtons) {
  (void)alButtons;
  iEdScnObject* pTarget = GetTargetObject();
  if (!IsActive() || pTarget == nullptr) return false;
  FollowMouseToRelease();
  // The flags are cleared only after the last mouse movement is followed, because
  // UpdateGizmoTransform does nothing without a grabbed ring.
  for (int i = 0; i < 3; ++i) mbHovered[i] = mbGrabbed[i] = false;
  EndTransform();
  mvEndRotation = pTarget->GetRotation();
  pTarget->SetRotation(mvStartRotation);
  return true;
}

iEdAction* cRotateManipulator::CreateTransformAction() {
  iEdScnObject* pTarget = GetTargetObject();
  return pTarget ? pTarget->CreateSetPropertyActionVector3f(1, mvEndRotation) : nullptr;
}

bool cRotateManipulator::HasTransformChanged() {
  iEdScnObject* pTarget = GetTargetObject();
  return pTarget && !(pTarget->GetRotation() == mvStartRotation);
}

void cRotateManipulator::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr || apCanvas == nullptr) return;
  apCanvas->SetDepthTestActive(false);
  apCanvas->SetModelMatrix(nullptr);
  // Computed for the view being drawn; mfSize belongs to the focused view and could give the wrong
  // size in another viewport.
  const float fSize = aView.GetScreenConstantSize(pTarget->GetTranslation(), kScreenSize);
  SetFrontPlane(aView);
  cColor colors[3];
  for (int i = 0; i < 3; ++i) colors[i] = mbGrabbed[i] ? mGrabbedColor : mbHovered[i] ? mHoveredColor : mRingColors[i];
  const int lRing = GetGrabbedRing();
  // Drawn in world space, before the model matrix is set, so this line keeps pointing at the
  // grabbed spot. The red line below turns with the target, and the gap between the two shows the
  // angle turned.
  if (lRing >= 0) apCanvas->DrawLine(pTarget->GetTranslation(), mvWorldHit, cColor(0.5f, 0.5f, 0.5f, 1));
  const cMatrixf mtxModel = cMath::MatrixMul(pTarget->GetTranslationMatrix(), pTarget->GetRotationMatrix());
  apCanvas->SetModelMatrix(&mtxModel);
  const cVector3f vOrigin(0, 0, 0);
  if (lRing >= 0) {
    apCanvas->DrawCircle(lRing, vOrigin, fSize, colors[lRing], 32);
    apCanvas->DrawLine(vOrigin, mvRingHit * fSize, cColor(1, 0, 0, 1));
  } else {
    apCanvas->DrawSphereAxisColors(vOrigin, fSize, colors[0], colors[1], colors[2], 32);
  }
  // Returns the canvas to world space, so the target's matrix doesn't carry over to whatever is
  // drawn next.
  apCanvas->SetModelMatrix(nullptr);
}

}  // namespace vyke
