/*
 * Turns a drag on a handle into a scale written live to the target. The base class picks the
 * handle under the mouse; at the press that handle sets the drag plane and start hit, and each
 * drag step then intersects the mouse ray with the plane, has the handle derive a scale from the
 * hit and applies it. Plane, hits and scales live in the manipulator, which the handles read and
 * write. The start scale must be stored before the first step, since both kinds of handle work
 * from it.
 */
#include "editor/editmodes/ScaleManipulator.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

const cColor kHoveredColor(1, 1, 0, 1);
const cColor kDraggedColor(1, 1, 1, 1);

}  // namespace

// ---- Axes ----

cScaleAxis::cScaleAxis(cScaleManipulator* apManipulator, const cMatrixf& a_mtxAxis, iVertexBuffer* apDrawBuffer)
    : iManipulatorComponent(apManipulator),
      mpDrawBuffer(apDrawBuffer),
      mCollision(cManipulatorShape::Rod(0.1f, 1, 6)),
      m_mtxAxis(a_mtxAxis) {
  const cVector3f v = cMath::MatrixMul(m_mtxAxis, cVector3f(0, 1, 0));
  // A quarter turn in floats leaves a tiny remainder where 0 belongs. Rounding gives exact
  // directions such as (1, 0, 0), which OnStartDrag needs to pick out a single component.
  mvDirection = cVector3f(cMath::RoundFloatToDecimals(v.x, 3), cMath::RoundFloatToDecimals(v.y, 3),
                          cMath::RoundFloatToDecimals(v.z, 3));
  SetColor(cColor(mvDirection.x, mvDirection.y, mvDirection.z, 1));
}

cScaleAxis::~cScaleAxis() { delete mpDrawBuffer; }

cMatrixf cScaleAxis::GetWorldMatrix(float afSize) const {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  iEdScnObject* pTarget = mpManipulator->GetTargetObject();
  // Applied from right to left: size, turn onto the axis, turn with the target, then the move to
  // it. The target's own scale is left out, so the handle keeps its size during a drag.
  cMatrixf mtx = cMath::MatrixMul(pManipulator->GetTargetRotation(),
                                  cMath::MatrixMul(m_mtxAxis, cMath::MatrixScale(cVector3f(afSize))));
  if (pTarget) mtx = cMath::MatrixMul(cMath::MatrixTranslate(pTarget->GetTranslation()), mtx);
  return mtx;
}

void cScaleAxis::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  (void)aView;
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  cColor color = GetColor();
  if (IsCurrent()) color = pManipulator->IsActive() ? kDraggedColor : kHoveredColor;
  apCanvas->SetDepthTestActive(false);
  apCanvas->SetDepthWriteActive(false);
  apCanvas->DrawVertexBufferFlat(mpDrawBuffer, GetWorldMatrix(pManipulator->GetDrawSize()), color);
}

bool cScaleAxis::HitTest(const cEdManipulatorView& aView, float* apT) {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  mbHit = mCollision.CheckWorldLineIntersection(aView.mvRayStart, aView.mvRayEnd,
                                                GetWorldMatrix(pManipulator->GetHitTestSize()), &mvHitPoint, apT);
  return mbHit;
}

bool cScaleAxis::OnStartDrag() {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  const cVector3f& vRayStart = pManipulator->GetFocusedView().mvRayStart;
  const cVector3f vToHit = cMath::Vector3Normalize(mvHitPoint - vRayStart);
  // The axis's own direction, not turned by the target: the plane holds it and faces the eye.
  cVector3f vNormal = cMath::Vector3Cross(cMath::Vector3Cross(mvDirection, vToHit), mvDirection);
  // The double cross product leaves the part of the view direction perpendicular to the axis: axis
  // (1, 0, 0) and view (0.6, 0, -0.8) give (0, 0, -0.8), normalised to (0, 0, -1).
  vNormal.Normalize();
  pManipulator->SetDragPlane(cPlanef(vNormal, mvHitPoint));
  cVector3f vHit = mvHitPoint;
  pManipulator->IntersectDragPlane(vHit);
  const cMatrixf mtxInvRotation = cMath::MatrixInverse(pManipulator->GetTargetRotation());
  // The product with the direction keeps only the component along the axis. It is still measured
  // from the world origin, not from the target; that offset cancels when UpdateDrag subtracts this
  // value.
  pManipulator->SetStartHit(cMath::MatrixMul(mtxInvRotation, vHit) * mvDirection);
  return true;
}

void cScaleAxis::UpdateDrag() {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  const cMatrixf mtxInvRotation = cMath::MatrixInverse(pManipulator->GetTargetRotation());
  const cVector3f vHit =
      cMath::Vector3Project(cMath::MatrixMul(mtxInvRotation, pManipulator->GetCurrentHit()), mvDirection);
  // With start hit (2, 0, 0), current hit (2.6, 0, 0) and start scale (1, 1, 1) this gives (1.6,
  // 1, 1), and snapping makes x 1.5. The other two components have no difference to add, but are
  // snapped and clamped as well.
  pManipulator->SetCurrentScale(vHit + pManipulator->GetStartScale() - pManipulator->GetStartHit());
}

// ---- The circle ----

cUniformScaler::cUniformScaler(cScaleManipulator* apManipulator) : iManipulatorComponent(apManipulator) {}

void cUniformScaler::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  (void)aView;
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  const cColor color = IsCurrent() && !pManipulator->IsActive() ? kHoveredColor : kDraggedColor;
  // The circle is placed in view space, facing the viewer.
  apCanvas->SetModelViewMatrix(cMatrixf_Identity);
  apCanvas->SetDepthTestActive(false);
  apCanvas->SetDepthWriteActive(false);
  // The view position and draw size are those cScaleManipulator::Draw took for this view just
  // before. HitTest uses the same factor of 0.25.
  apCanvas->DrawCircle(2, pManipulator->GetViewPosition(), 0.25f * pManipulator->GetDrawSize(), color, 32);
  apCanvas->SetModelMatrix(nullptr);
}

bool cUniformScaler::HitTest(const cEdManipulatorView& aView, float* apT) {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  iEdScnObject* pTarget = mpManipulator->GetTargetObject();
  mbHit = false;
  if (pTarget == nullptr) return false;
  float fT1 = 0, fT2 = 0;
  cVector3f vHit1, vHit2;
  // A whole sphere is tested, so a press inside the drawn circle grabs it too.
  if (!cMath::CheckSphereLineIntersection(pTarget->GetTranslation(), 0.25f * pManipulator->GetHitTestSize(),
                                          aView.mvRayStart, aView.mvRayEnd, &fT1, &vHit1, &fT2, &vHit2)) {
    return false;
  }
  mbHit = true;
  mvHitPoint = vHit1;
  if (apT) *apT = fT1;
  return true;
}

bool cUniformScaler::OnStartDrag() {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  iEdScnObject* pTarget = mpManipulator->GetTargetObject();
  if (pTarget == nullptr) return false;
  const cVector3f& vRayStart = pManipulator->GetFocusedView().mvRayStart;
  const cVector3f vNormal = cMath::Vector3Normalize(vRayStart - pTarget->GetTranslation());
  // The plane lies 5 units from the ray's start towards the target, however far away that is. Its
  // centre point becomes the start hit because UpdateDrag measures from the centre, not from the
  // press.
  const cVector3f vCenter = vRayStart - vNormal * 5.0f;
  pManipulator->SetDragPlane(cPlanef(vNormal, vCenter));
  pManipulator->SetStartHit(vCenter);
  // Preset to the centre, so that a ray parallel to the plane gives distance 0 and is refused
  // below.
  cVector3f vHit = vCenter;
  pManipulator->IntersectDragPlane(vHit);
  pManipulator->SetCurrentHit(vHit);
  mfStartDistance = (vHit - vCenter).Length();
  // Negated so that a NaN distance is refused too; a plain less-than would let it through.
  if (!(mfStartDistance >= kMinStartDistance)) {
    mfStartDistance = mfStartDistanceInv = 0;
    return false;
  }
  mfStartDistanceInv = 1.0f / mfStartDistance;
  return true;
}

void cUniformScaler::UpdateDrag() {
  auto* pManipulator = static_cast<cScaleManipulator*>(mpManipulator);
  // A press 0.5 from the centre stores the inverse 2; at distance 0.75 the factor is 1.5, and a
  // start scale of (1, 2, 1) becomes (1.5, 3, 1.5).
  const float f = (pManipulator->GetCurrentHit() - pManipulator->GetStartHit()).Length() * mfStartDistanceInv;
  pManipulator->SetCurrentScale(pManipulator->GetStartScale() * f);
}

// ---- The manipulator ----

cScaleManipulator::cScaleManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind)
    : iScnObjManipulator(alKind, asName, "icon_scale.tga"), mpMeshManager(apMeshManager) {}

cScaleAxis* cScaleManipulator::NewAxis(const cMatrixf& a_mtxAxis) {
  iVertexBuffer* pBuffer =
      mpMeshManager ? mpMeshManager->CreateVertexBufferFromMesh("scale_axis.dae", iVertexBuffer::kAllElementBits, false,
                                                                eVertexBufferType_BufferObject, eVertexBufferUsage_Static)
                    : nullptr;
  return new cScaleAxis(this, a_mtxAxis, pBuffer);
}

void cScaleManipulator::CreateComponents() {
  const float kQuarter = cMath::ToRad(90);
  AddComponent(NewAxis(cMath::MatrixRotateZ(-kQuarter)));
  AddComponent(NewAxis(cMatrixf_Identity));
  AddComponent(NewAxis(cMath::MatrixRotateX(kQuarter)));
  AddComponent(new cUniformScaler(this));
}

bool cScaleManipulator::IntersectDragPlane(cVector3f& avPos) const {
  const cEdManipulatorView& view = GetFocusedView();
  // Leaves avPos untouched on a parallel ray. Callers rely on that and pass in a fallback: the
  // handle's hit point, the centre or the last hit.
  if (std::fabs(cMath::Vector3Dot(mDragPlane.GetNormal(), view.mvRayEnd - view.mvRayStart)) < 1e-12f) return false;
  cMath::CheckPlaneLineIntersection(mDragPlane, view.mvRayStart, view.mvRayEnd, &avPos, nullptr);
  return true;
}

void cScaleManipulator::SetCurrentScale(const cVector3f& avX) {
  // Snapping comes first, since it can land on 0: 0.1 on a step of 0.25 snaps to 0 and is then
  // raised to 0.001. Negative values are raised as well.
  for (int i = 0; i < 3; ++i) mvCurrentScale[i] = std::max(SnapValue(avX[i], kSnapStep), kMinScale);
}

void cScaleManipulator::UpdateGizmoTransform(float afTimeStep) {
  (void)afTimeStep;
  iManipulatorComponent* pComponent = GetCurrentComponent();
  if (pComponent == nullptr) return;
  IntersectDragPlane(mvCurrentHit);
  pComponent->UpdateDrag();
  ApplyCurrentTransform();
}

void cScaleManipulator::StoreStartTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) mvStartScale = mvCurrentScale = pTarget->GetScale();
}

void cScaleManipulator::StoreEndTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) mvEndScale = pTarget->GetScale();
}

void cScaleManipulator::ApplyCurrentTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) pTarget->SetScale(mvCurrentScale);
}

// Only the target goes back; mvCurrentScale keeps the dragged value, which CreateTransformAction
// reads afterwards.
void cScaleManipulator::RestoreStartTransform() {
  if (iEdScnObject* pTarget = GetTargetObject()) pTarget->SetScale(mvStartScale);
}

bool cScaleManipulator::HasTransformChanged() {
  iEdScnObject* pTarget = GetTargetObject();
  return pTarget && !(pTarget->GetScale() == mvStartScale);
}

void cScaleManipulator::OnSetTargetObject(iEdScnObject* apTarget) {
  iEdScnObjType* pType = apTarget ? apTarget->GetScnType() : nullptr;
  // SetTargetObject has just made every component visible, so only hiding is needed here. A hidden
  // axis is skipped in drawing and in hit-testing alike.
  if (pType == nullptr || pType->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_UniformOnly) return;
  for (iManipulatorComponent* pComponent : GetComponents()) {
    if (dynamic_cast<cScaleAxis*>(pComponent)) pComponent->SetVisible(false);
  }
}

void cScaleManipulator::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr) return;
  // Both values must be set before the base class draws the components, which read them. They are
  // taken anew for each view drawn.
  mvViewPosition = cMath::MatrixMul(aView.m_mtxView, pTarget->GetTranslation());
  mfDrawSize = aView.GetScreenConstantSize(pTarget->GetTranslation(), kScreenSize);
  iScnObjManipulator::Draw(aView, apCanvas);
}

iEdAction* cScaleManipulator::CreateTransformAction() {
  iEdScnObject* pTarget = GetTargetObject();
  return pTarget ? pTarget->CreateSetPropertyActionVector3f(2, mvCurrentScale) : nullptr;
}

}  // namespace vyke
