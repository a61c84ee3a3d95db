/*
 * Collects points from mouse presses and releases and turns them into a box, a sphere or a vector.
 * Between clicks Update moves mvCurrentPoint with the mouse, first on the grid plane and, for box
 * and vector once two points are fixed, along the grid axis. The number of stored points is the
 * state: it selects the phase, decides IsDone and picks what the getters return. Box and vector
 * need Update to run before a click, since their handlers store the point it last computed.
 */
#include "editor/editmodes/EdShapeCreator.h"

#include <cmath>
#include <limits>

#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// Points closer than this count as one, and a dragged radius must exceed it to replace the
// default.
constexpr float gfMinSpan = 1e-4f;
const cColor gWhite(1, 1, 1, 1);

bool Apart(const cVector3f& a, const cVector3f& b) { return (b - a).Length() >= gfMinSpan; }

// Box and vector: three points; when disabled two; or two that coincide.
bool TwoPhaseShapeDone(const std::vector<cVector3f>& avPoints, bool abEnabled) {
  // Three points finish the shape whether enabled or not. A press and release on one spot leave
  // two equal points, which finish it too, so a plain click skips the height phase.
  if (avPoints.size() == 3) return true;
  if (!abEnabled && avPoints.size() >= 2) return true;
  return avPoints.size() == 2 && !Apart(avPoints[0], avPoints[1]);
}
}  // namespace

// ---- iShapeCreator ----

iShapeCreator::iShapeCreator(iEditor* apEditor, const tWString& asName) : mpEditor(apEditor), msName(asName) {}

iEdViewport* iShapeCreator::GetFocusedViewport() const {
  return mpEditor ? dynamic_cast<iEdViewport*>(mpEditor->GetFocusedViewport()) : nullptr;
}

// Leaves apView untouched on failure. The grid it returns may be null, so callers check it before
// asking for its axis.
bool iShapeCreator::ReadView(iEdViewport* apViewport, cShapeCreatorView* apView) {
  if (!apViewport) return false;
  apView->mvMouseWorldPos = apViewport->GetMouseWorldPosition();
  apView->mvRayStart = apViewport->GetMouseRayStart();
  apView->mvRayEnd = apViewport->GetMouseRayEnd();
  cCamera* pCamera = apViewport->GetEngineCamera();
  apView->mvCameraRight = pCamera ? pCamera->GetRight() : cVector3f(1, 0, 0);
  apView->mpGrid = apViewport->GetGrid();
  return true;
}

// On failure the current point keeps its last value; box and vector then leave mvPlanePoint alone
// as well.
bool iShapeCreator::UpdateBasePoint() {
  cShapeCreatorView view;
  if (!ReadView(GetFocusedViewport(), &view)) return false;
  mvCurrentPoint = cEdGrid::SnapToPlane(view.mpGrid, view.mvMouseWorldPos, false);
  return true;
}

// Finds where the mouse ray meets a plane through the current point, then takes only the alAxis
// coordinate from there; the other two come from the second point. With that point at (2, 0, 3),
// axis 1 and a meeting at (5, 4, 1), the current point becomes (2, 4, 3).
void iShapeCreator::UpdateHeightPoint(int alAxis) {
  cShapeCreatorView view;
  if (!ReadView(GetFocusedViewport(), &view) || mvPoints.size() < 2) return;
  if (alAxis < 0 || alAxis > 2) alAxis = 1;
  cVector3f vAxis(0, 0, 0);
  vAxis[alAxis] = 1;
  // A plane that holds the grid axis and faces the camera as well as it can.
  cVector3f vNormal = cMath::Vector3Cross(view.mvCameraRight, vAxis);
  if (vNormal.Length() > 1e-8f) vNormal = cMath::Vector3Normalize(vNormal);
  mHeightPlane = cPlanef(vNormal, mvCurrentPoint);

  // Starts as NaN to tell a ray with no crossing from one that crosses beyond its ends, where
  // bOnSegment is false but fT is a number.
  float fT = std::numeric_limits<float>::quiet_NaN();
  cVector3f vMeeting(0, 0, 0);
  const bool bOnSegment =
      cMath::CheckPlaneLineIntersection(mHeightPlane, view.mvRayStart, view.mvRayEnd, &vMeeting, &fT);
  if (std::isnan(fT)) return;  // the ray runs parallel to the plane
  mvCurrentPoint = vMeeting;
  if (bOnSegment) {
    mvPlanePoint = vMeeting;
    mvCurrentPoint = mvPoints[1];
    mvCurrentPoint[alAxis] = vMeeting[alAxis];
  }
  // Snapping comes last and covers all three axes, including the coordinates taken from the second
  // point.
  if (cEdGrid::GetSnapEnabled()) mvCurrentPoint = cEdGrid::SnapVector(mvCurrentPoint, true, true, true);
}

void iShapeCreator::ResetRenderState(cRendererCallbackFunctions* apFunctions) {
  apFunctions->SetProgram(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetMatrix(nullptr);
}

// ---- cBoxCreator ----

cBoxCreator::cBoxCreator(iEditor* apEditor) : iShapeCreator(apEditor, u"Box") {}

void cBoxCreator::OnMouseDown(const cEdViewportClick* apClick) {
  if (!apClick) return;
  if (apClick->mbLeft)
    AddPoint(mvCurrentPoint);
  else if (apClick->mbRight)
    RemoveLastPoint();
}

void cBoxCreator::OnMouseUp(const cEdViewportClick* apClick) {
  if (!apClick || !apClick->mbLeft) return;
  // The release that ends the drag stores the second corner; the one after the third press finds
  // three points and adds none.
  if (mvPoints.size() < 3) AddPoint(mvCurrentPoint);
  cShapeCreatorView view;
  // The axis comes from the clicked viewport and is kept for the height phase, even if the focus
  // moves to a viewport with another grid axis.
  if (ReadView(apClick->mpViewport, &view) && view.mpGrid) mlGridAxis = view.mpGrid->GetAxis();
}

void cBoxCreator::Update() {
  if (mvPoints.size() < 2) {
    if (UpdateBasePoint()) mvPlanePoint = mvCurrentPoint;
  } else {
    UpdateHeightPoint(mlGridAxis);
  }
}

bool cBoxCreator::IsDone() const { return TwoPhaseShapeDone(mvPoints, mbEnabled); }

// Two points mean a click without drag when enabled, centred on the press; when disabled the
// release point counts. With three, the first and third are opposite corners: (0, 0, 0) and (2, 3,
// 4) give (1, 1.5, 2).
cVector3f cBoxCreator::GetCenter() const {
  if (mvPoints.empty()) return cVector3f(0, 0, 0);
  if (mvPoints.size() == 2) return mbEnabled ? mvPoints[0] : mvPoints[1];
  if (mvPoints.size() < 3) return mvPoints[0];
  return (mvPoints[0] + mvPoints[2]) * 0.5f;
}

cVector3f cBoxCreator::GetSize() const {
  if (mbEnabled && mvPoints.size() >= 3 && Apart(mvPoints[0], mvPoints[2])) {
    // The drag may run towards negative coordinates, so the span is made positive on each axis.
    const cVector3f vSpan = mvPoints[2] - mvPoints[0];
    return cVector3f(std::fabs(vSpan.x), std::fabs(vSpan.y), std::fabs(vSpan.z));
  }
  return mvDefaultSize;
}

void cBoxCreator::Draw(cRendererCallbackFunctions* apFunctions) {
  if (!apFunctions) return;
  ResetRenderState(apFunctions);
  if (mvPoints.empty() || !mbEnabled) return;
  iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
  const cVector3f& vFirst = mvPoints[0];
  // The first point can be any corner of the box, so minimum and maximum are sorted out per axis.
  pLow->DrawBoxMinMax(cMath::Vector3Min(vFirst, mvCurrentPoint), cMath::Vector3Max(vFirst, mvCurrentPoint), gWhite);
  pLow->DrawSphere((vFirst + mvCurrentPoint) * 0.5f, 0.1f, cColor(0, 0, 1, 1), 32);
}

// ---- cSphereCreator ----

cSphereCreator::cSphereCreator(iEditor* apEditor) : iShapeCreator(apEditor, u"Sphere") {}

bool cSphereCreator::ReadClickPosition(const cEdViewportClick* apClick, cVector3f* apPos) {
  cShapeCreatorView view;
  if (!ReadView(apClick->mpViewport, &view)) return false;
  *apPos = view.mvMouseWorldPos;
  return true;
}

void cSphereCreator::OnMouseDown(const cEdViewportClick* apClick) {
  if (!apClick) return;
  if (apClick->mbLeft) {
    cVector3f vPos;
    if (ReadClickPosition(apClick, &vPos)) AddPoint(vPos);
  } else if (apClick->mbRight) {
    RemoveLastPoint();
  }
}

void cSphereCreator::OnMouseUp(const cEdViewportClick* apClick) {
  if (!apClick || !apClick->mbLeft || mvPoints.size() >= 2) return;
  cVector3f vPos;
  // The second point only marks the sphere as done; its radius is the one Update last measured.
  if (ReadClickPosition(apClick, &vPos)) AddPoint(vPos);
}

void cSphereCreator::Update() {
  UpdateBasePoint();
  if (!mvPoints.empty()) mfCurrentRadius = (mvCurrentPoint - mvPoints[0]).Length();
}

void cSphereCreator::Reset() {
  iShapeCreator::Reset();
  // A radius left from the last sphere must not size a click without drag.
  mfCurrentRadius = 0;
}

cVector3f cSphereCreator::GetCenter() const { return mvPoints.size() == 2 ? mvPoints[0] : cVector3f(0, 0, 0); }

// A click without drag leaves a radius near zero and so gets the default, as does a disabled
// creator.
float cSphereCreator::GetRadius() const {
  return mbEnabled && mfCurrentRadius > gfMinSpan ? mfCurrentRadius : mfDefaultRadius;
}

void cSphereCreator::Draw(cRendererCallbackFunctions* apFunctions) {
  if (!apFunctions) return;
  ResetRenderState(apFunctions);
  if (mvPoints.empty() || !mbEnabled) return;
  iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
  const cVector3f& vCentre = mvPoints[0];
  for (int i = 0; i < 3; ++i) {
    cVector3f vHalf(0, 0, 0);
    // Half the length of each arm of the cross that marks the centre, 0.1 in total.
    vHalf[i] = 0.05f;
    pLow->DrawLine(vCentre - vHalf, vCentre + vHalf, gWhite);
  }
  pLow->DrawLine(vCentre, mvCurrentPoint, gWhite);
  pLow->DrawSphere(vCentre, mfCurrentRadius, gWhite, 32);
}

// ---- cEdShapeCreatorVector ----

cEdShapeCreatorVector::cEdShapeCreatorVector(iEditor* apEditor) : iShapeCreator(apEditor, u"Vector") {}

void cEdShapeCreatorVector::OnMouseDown(const cEdViewportClick* apClick) {
  if (!apClick) return;
  if (apClick->mbLeft)
    AddPoint(mvCurrentPoint);
  else if (apClick->mbRight)
    RemoveLastPoint();
}

void cEdShapeCreatorVector::OnMouseUp(const cEdViewportClick* apClick) {
  if (!apClick || !apClick->mbLeft) return;
  if (mvPoints.size() < 2) AddPoint(mvCurrentPoint);
}

void cEdShapeCreatorVector::Update() {
  if (mvPoints.size() < 2) {
    if (UpdateBasePoint()) mvPlanePoint = mvCurrentPoint;
    return;
  }
  cShapeCreatorView view;
  if (!ReadView(GetFocusedViewport(), &view)) return;
  // Reads the axis from the focused viewport on every update, unlike the box, and uses Y without a
  // grid.
  UpdateHeightPoint(view.mpGrid ? view.mpGrid->GetAxis() : 1);
}

bool cEdShapeCreatorVector::IsDone() const { return TwoPhaseShapeDone(mvPoints, mbEnabled); }

// A vector finished after two points ends at the second; before that it has no length, as end and
// start are equal.
cVector3f cEdShapeCreatorVector::GetEnd() const {
  if (mvPoints.size() == 2) return mvPoints[1];
  if (mvPoints.size() >= 3) return mvPoints[2];
  return GetStart();
}

void cEdShapeCreatorVector::Draw(cRendererCallbackFunctions* apFunctions) {
  if (!apFunctions) return;
  ResetRenderState(apFunctions);
  iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
  // Drawn before the first press too, to show where the start would land.
  pLow->DrawSphere(mvCurrentPoint, 0.1f, gWhite, 32);
  if (mvPoints.empty()) return;
  pLow->DrawSphere(mvPoints[0], 0.1f, gWhite, 32);
  if (mvPoints.size() >= 2) {
    const cColor grey(0.5f, 0.5f, 0.5f, 1);
    pLow->DrawLine(mvPoints[0], mvPoints[1], grey);
    pLow->DrawLine(mvPoints[1], mvCurrentPoint, grey);
  }
  pLow->DrawLine(mvPoints[0], mvCurrentPoint, gWhite);
}

}  // namespace vyke
