/*
 * Turns a mouse drag on one of six handles into a new position for the target object. The arrows'
 * hit tests refresh their directions, which the squares then read. StartTransform freezes a drag
 * plane, the start position and the offset to the grabbed point; UpdateGizmoTransform meets the
 * current mouse ray with that plane and computes the position afresh from those values. OnMouseUp
 * ends the drag, and CreateTransformAction wraps the stored end position as an undoable edit.
 */
#include "editor/editmodes/TranslateManipulator.h"

#include <cmath>

#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/world/EdScnObject.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

const cColor kHoveredColor(1, 1, 0, 1);
const cColor kDraggedColor(1, 1, 1, 1);
// Below this the mouse's hit has not moved.
constexpr float kStillDistance = 1e-4f;

// Clears the tiny residue a rotation leaves, so an axis direction comes out as exact zeros and
// ones.
cVector3f RoundVector(const cVector3f& avX, int alDecimals) {
  return cVector3f(cMath::RoundFloatToDecimals(avX.x, alDecimals), cMath::RoundFloatToDecimals(avX.y, alDecimals),
                   cMath::RoundFloatToDecimals(avX.z, alDecimals));
}

// Where the whole line through the segment meets the plane; false only when it runs parallel.
bool LinePlane(const cPlanef& aPlane, const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avPos) {
  float fT = 0;
  cVector3f vPos;
  cMath::CheckPlaneLineIntersection(aPlane, avStart, avEnd, &vPos, &fT);
  // The dot product is the segment's travel along the normal. Near zero there is no single meeting
  // point, and avPos keeps the caller's value, which during a drag is the last hit.
  if (std::fabs(cMath::Vector3Dot(aPlane.GetNormal(), avEnd - avStart)) < 1e-12f) return false;
  avPos = vPos;
  return true;
}

// The plane that holds the axis through the point and faces the ray's start as far as it can.
cPlanef AxisDragPlane(const cVector3f& avDirection, const cVector3f& avPoint, const cVector3f& avRayStart) {
  const cVector3f vToPoint = cMath::Vector3Normalize(avPoint - avRayStart);
  // For a unit direction the double cross product is the view ray with its part along the axis
  // removed. With axis (1, 0, 0) and ray (0.6, 0, -0.8) the inner product is (0, 0.8, 0) and the
  // outer one (0, 0, -0.8), normalised to (0, 0, -1).
  cVector3f vNormal = cMath::Vector3Cross(cMath::Vector3Cross(avDirection, vToPoint), avDirection);
  vNormal.Normalize();
  return cPlanef(vNormal, avPoint);
}

}  // namespace

// ---- Arrows ----

cTranslateAxis::cTranslateAxis(iScnObjManipulator* apManipulator, const cMatrixf& a_mtxAxis,
                               iVertexBuffer* apDrawBuffer)
    : iTranslateComponent(apManipulator),
      mpDrawBuffer(apDrawBuffer),
      mCollision(cManipulatorShape::Rod(0.1f, 1, 6)),
      m_mtxAxis(a_mtxAxis) {
  mvBaseDirection = RoundVector(cMath::MatrixMul(m_mtxAxis, cVector3f(0, 1, 0)), 3);
  mvDirection = mvBaseDirection;
  // The rounded direction doubles as the RGB colour, so the arrow along (1, 0, 0) is red.
  SetColor(cColor(std::round(mvBaseDirection.x), std::round(mvBaseDirection.y), std::round(mvBaseDirection.z), 1));
}

// The arrow owns its buffer, so two arrows must not share one; null is fine here.
cTranslateAxis::~cTranslateAxis() { delete mpDrawBuffer; }

// Called for its side effect as well: it brings mvDirection in line with the coordinate system and
// target rotation in force, on which the drag plane, ProjectPoint and MovesX to MovesZ rely.
cMatrixf cTranslateAxis::GetWorldMatrix(float afSize) {
  auto* pManipulator = static_cast<cTranslateManipulator*>(mpManipulator);
  cMatrixf mtxWorld = cMath::MatrixMul(m_mtxAxis, cMath::MatrixScale(cVector3f(afSize)));
  if (cTranslateManipulator::IsLocalCoordSystem()) {
    mtxWorld = cMath::MatrixMul(pManipulator->GetTargetRotation(), mtxWorld);
    mvDirection = cMath::Vector3Normalize(cMath::MatrixMul(pManipulator->GetTargetRotation(), mvBaseDirection));
  } else {
    mvDirection = mvBaseDirection;
  }
  if (iEdScnObject* pTarget = mpManipulator->GetTargetObject()) mtxWorld.SetTranslation(pTarget->GetTranslation());
  return mtxWorld;
}

bool cTranslateAxis::HitTest(const cEdManipulatorView& aView, float* apT) {
  auto* pManipulator = static_cast<cTranslateManipulator*>(mpManipulator);
  mbHit = mCollision.CheckWorldLineIntersection(aView.mvRayStart, aView.mvRayEnd,
                                                GetWorldMatrix(pManipulator->GetHitTestSize()), &mvHitPoint, apT);
  return mbHit;
}

bool cTranslateAxis::IsLit() const {
  if (IsCurrent()) return true;
  // Squares have no picture of their own, so both arrows of a current square light up in its
  // place.
  for (cTranslatePlane* pPlane : mvPlanes) {
    if (pPlane->IsCurrent()) return true;
  }
  return false;
}

void cTranslateAxis::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  (void)aView;
  auto* pManipulator = static_cast<cTranslateManipulator*>(mpManipulator);
  const cMatrixf mtxWorld = GetWorldMatrix(pManipulator->GetDrawSize());
  cColor color = GetColor();
  if (IsLit()) color = pManipulator->IsActive() ? kDraggedColor : kHoveredColor;
  // Without the depth test the arrow stays visible through objects in front of it.
  apCanvas->SetDepthTestActive(false);
  apCanvas->SetDepthWriteActive(false);
  apCanvas->DrawVertexBufferFlat(mpDrawBuffer, mtxWorld, color);
}

cPlanef cTranslateAxis::GetDragPlane() {
  return AxisDragPlane(mvDirection, mvHitPoint, mpManipulator->GetFocusedView().mvRayStart);
}

// Keeps the part along the arrow, measured from the world origin: along X, (5, 2, 3) becomes (5,
// 0, 0). The manipulator's offset puts the lost coordinates back.
cVector3f cTranslateAxis::ProjectPoint(const cVector3f& avPoint) { return cMath::Vector3Project(avPoint, mvDirection); }

// In local coordinates a turned arrow can move several coordinates at once: direction (0.707, 0,
// 0.707) moves X and Z, while Y is left unsnapped.
bool cTranslateAxis::MovesX() { return std::fabs(mvDirection.x) > 1e-4f; }
bool cTranslateAxis::MovesY() { return std::fabs(mvDirection.y) > 1e-4f; }
bool cTranslateAxis::MovesZ() { return std::fabs(mvDirection.z) > 1e-4f; }

// ---- Squares ----

cTranslatePlane::cTranslatePlane(iScnObjManipulator* apManipulator, cTranslateAxis* apAxisA, cTranslateAxis* apAxisB)
    : iTranslateComponent(apManipulator), mpAxisA(apAxisA), mpAxisB(apAxisB) {
  mpAxisA->AddPlane(this);
  mpAxisB->AddPlane(this);
}

// The square spans 0 to its size along both axes from the centre, seen from either side; the
// arrows' hit tests of the same pass have brought their directions up to date. It is never
// drawn, so it is tested as the flat square it is instead of through a two-sided plane mesh:
// the same hits without a device.
bool cTranslatePlane::HitTest(const cEdManipulatorView& aView, float* apT) {
  auto* pManipulator = static_cast<cTranslateManipulator*>(mpManipulator);
  iEdScnObject* pTarget = mpManipulator->GetTargetObject();
  mbHit = false;
  if (pTarget == nullptr) return false;
  const cVector3f vA = mpAxisA->GetDirection(), vB = mpAxisB->GetDirection();
  const cVector3f vCenter = pTarget->GetTranslation();
  float fT = 0;
  cVector3f vPos;
  if (!cMath::CheckPlaneLineIntersection(cPlanef(cMath::Vector3Cross(vA, vB), vCenter), aView.mvRayStart,
                                         aView.mvRayEnd, &vPos, &fT)) {
    return false;
  }
  const float fSize = kSize * pManipulator->GetHitTestSize();
  // Distances along the two arrows from the centre. With a hit size of 2 the square reaches 0.6: a
  // point at 0.5 and 0.4 hits, one at 0.5 and 0.7 misses.
  const float fU = cMath::Vector3Dot(vPos - vCenter, vA), fV = cMath::Vector3Dot(vPos - vCenter, vB);
  if (fU < 0 || fV < 0 || fU > fSize || fV > fSize) return false;
  mbHit = true;
  mvHitPoint = vPos;
  if (apT) *apT = fT;
  return true;
}

cPlanef cTranslatePlane::GetDragPlane() {
  return cPlanef(cMath::Vector3Normalize(cMath::Vector3Cross(mpAxisA->GetDirection(), mpAxisB->GetDirection())),
                 mvHitPoint);
}

// ---- The manipulator ----

cTranslateManipulator::cTranslateManipulator(cMeshManager* apMeshManager)
    : iScnObjManipulator(eKind_Translate, "GenericTranslate", "icon_translate.tga"), mpMeshManager(apMeshManager) {}

void cTranslateManipulator::CreateComponents() {
  const auto DrawBuffer = [this]() -> iVertexBuffer* {
    if (mpMeshManager == nullptr) return nullptr;
    return mpMeshManager->CreateVertexBufferFromMesh("translate_axis.dae", iVertexBuffer::kAllElementBits, false,
                                                     eVertexBufferType_BufferObject, eVertexBufferUsage_Static);
  };
  const float kQuarter = cMath::ToRad(90);
  // Each matrix turns the modelled +Y onto its axis: -90 degrees about Z takes (0, 1, 0) to (1, 0,
  // 0), while a turn about Y leaves it in place.
  auto* pX = new cTranslateAxis(this, cMath::MatrixRotate(cVector3f(0, 0, -kQuarter), eEulerRotationOrder_XYZ),
                                DrawBuffer());
  auto* pY = new cTranslateAxis(this, cMath::MatrixRotate(cVector3f(0, kQuarter, 0), eEulerRotationOrder_XYZ),
                                DrawBuffer());
  auto* pZ = new cTranslateAxis(
      this, cMath::MatrixRotate(cVector3f(kQuarter, 0, -2 * kQuarter), eEulerRotationOrder_XYZ), DrawBuffer());
  // The arrows go in ahead of the squares, whose hit test reads directions that the arrows' hit
  // tests refresh.
  AddComponent(pX);
  AddComponent(pY);
  AddComponent(pZ);
  AddComponent(new cTranslatePlane(this, pX, pY));
  AddComponent(new cTranslatePlane(this, pX, pZ));
  AddComponent(new cTranslatePlane(this, pY, pZ));
}


bool cTranslateManipulator::StartTransform() {
  auto* pComponent = static_cast<iTranslateComponent*>(GetCurrentComponent());
  if (pComponent == nullptr) return false;
  SetTransforming(true);
  StoreStartTransform();
  // StoreStartTransform has to run first, as the offset needs mvStartPosition. With the target at
  // (10, 4, 2) and the X arrow grabbed at (10.8, 4.05, 2), the start hit is (10.8, 0, 0) and the
  // offset (-0.8, 4, 2), so the target does not jump to the mouse.
  mvStartHit = pComponent->ProjectPoint(pComponent->GetHitPoint());
  mvOffset = mvStartPosition - mvStartHit;
  mDragPlane = pComponent->GetDragPlane();
  // Seeded so that a first ray parallel to the plane reads as no movement.
  mvCurrentHit = pComponent->GetHitPoint();
  return true;
}

void cTranslateManipulator::UpdateGizmoTransform(float afTimeStep) {
  (void)afTimeStep;
  auto* pComponent = static_cast<iTranslateComponent*>(GetCurrentComponent());
  iEdScnObject* pTarget = GetTargetObject();
  if (pComponent == nullptr || pTarget == nullptr) return;
  LinePlane(mDragPlane, GetFocusedView().mvRayStart, GetFocusedView().mvRayEnd, mvCurrentHit);
  // A press without movement leaves the target where it was, neither moved by rounding noise
  // nor snapped, so a still click adds no undo step.
  const cVector3f vMoved = pComponent->ProjectPoint(mvCurrentHit) - mvStartHit;
  if (std::fabs(vMoved.x) < kStillDistance && std::fabs(vMoved.y) < kStillDistance &&
      std::fabs(vMoved.z) < kStillDistance) {
    pTarget->SetTranslation(mvStartPosition);
    return;
  }
  // Computed from the drag's start, so snapping errors do not add up. With an offset of (-0.8, 4,
  // 2) and a projected hit of (13.1, 0, 0) this gives (12.3, 4, 2); just X is then snapped, and an
  // off-grid Y or Z stays as it was.
  cVector3f vPos = mvOffset + pComponent->ProjectPoint(mvCurrentHit);
  const float fStep = GetSnapSeparation();
  if (pComponent->MovesX()) vPos.x = SnapValue(vPos.x, fStep);
  if (pComponent->MovesY()) vPos.y = SnapValue(vPos.y, fStep);
  if (pComponent->MovesZ()) vPos.z = SnapValue(vPos.z, fStep);
  pTarget->SetTranslation(vPos);
}

bool cTranslateManipulator::OnMouseUp(int alButtons) {
  (void)alButtons;
  if (GetCurrentComponent() == nullptr || !IsActive()) return false;
  FollowMouseToRelease();
  // The drag is ended before the comparison, which needs the mvEndPosition that StoreEndTransform
  // writes.
  EndTransform();
  return !(mvStartPosition == mvEndPosition);
}

void cTranslateManipulator::StoreStartTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) mvStartPosition = pTarget->GetTranslation();
}

void cTranslateManipulator::StoreEndTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) mvEndPosition = pTarget->GetTranslation();
}

void cTranslateManipulator::RestoreStartTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) pTarget->SetTranslation(mvStartPosition);
}

bool cTranslateManipulator::HasTransformChanged() {
  iEdScnObject* pTarget = GetTargetObject();
  return pTarget && !(pTarget->GetTranslation() == mvStartPosition);
}

void cTranslateManipulator::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr) return;
  // Set before the base class draws, since the arrows scale themselves by GetDrawSize.
  mfDrawSize = aView.GetScreenConstantSize(pTarget->GetTranslation(), kScreenSize);
  iScnObjManipulator::Draw(aView, apCanvas);
}

iEdAction* cTranslateManipulator::CreateTransformAction() {
  iEdScnObject* pTarget = GetTargetObject();
  // Takes the position stored by StoreEndTransform, not the target's present one; without a target
  // the result is null.
  return pTarget ? pTarget->CreateSetPropertyActionVector3f(0, mvEndPosition) : nullptr;
}

}  // namespace vyke
