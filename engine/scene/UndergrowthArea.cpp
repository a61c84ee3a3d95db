/*
 * Keeps each undergrowth area registered in the grid cells its bounds overlap, and computes how
 * strongly a circle or convex polygon acts at a point. A setter changes the shape and calls
 * UpdateBounds, which stores the cell range of the old bounds, writes the new ones and lets
 * UpdateCellRegistration move the area between cells. That order matters, since the old range
 * cannot be found once the bounds are overwritten. While the terrain's grid waits for a rebuild,
 * these steps leave the cells alone.
 */
#include "engine/scene/UndergrowthArea.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Terrain.h"

namespace vyke {

tString UndergrowthBlendTypeToString(int alType) {
  switch (alType) {
    case eUndergrowthBlendType_Add:
      return "Add";
    case eUndergrowthBlendType_Sub:
      return "Sub";
    default:
      return "";
  }
}

// ---- Cell registration ----

void iUndergrowthArea::GetCellRange(cVector2l& avMin, cVector2l& avMax) const {
  avMin = mpTerrain->GetUndergrowthGridPosFromWorldPos(cVector2f(mfMinX, mfMinZ));
  avMax = mpTerrain->GetUndergrowthGridPosFromWorldPos(cVector2f(mfMaxX, mfMaxZ));
}

template <class F>
void iUndergrowthArea::ForEachCell(const cVector2l& avMin, const cVector2l& avMax, F&& aFunc) {
  // Both ends are included; a range whose minimum exceeds its maximum visits nothing.
  for (int y = avMin.y; y <= avMax.y; ++y)
    for (int x = avMin.x; x <= avMax.x; ++x) aFunc(x, y);
}

void iUndergrowthArea::AddToCells() {
  if (mpTerrain == nullptr) return;
  cVector2l vMin, vMax;
  GetCellRange(vMin, vMax);
  ForEachCell(vMin, vMax, [this](int x, int y) {
    cUndergrowthGridCell* pCell = mpTerrain->GetUndergrowthGridCell(cVector2l(x, y));
    if (pCell == nullptr) return;
    // An area already registered has to be removed first, as a second entry would count its
    // influence twice.
    pCell->mlstAreas.push_back(this);
    mpTerrain->InvalidateUndergrowthCell(cVector2l(x, y));
  });
}

void iUndergrowthArea::RemoveFromRange(const cVector2l& avMin, const cVector2l& avMax) {
  ForEachCell(avMin, avMax, [this](int x, int y) {
    cUndergrowthGridCell* pCell = mpTerrain->GetUndergrowthGridCell(cVector2l(x, y));
    if (pCell == nullptr) return;
    pCell->mlstAreas.remove(this);
    mpTerrain->InvalidateUndergrowthCell(cVector2l(x, y));
  });
}

// Works from the current bounds, so it has to run before they change.
void iUndergrowthArea::RemoveFromCells() {
  if (mpTerrain == nullptr) return;
  cVector2l vMin, vMax;
  GetCellRange(vMin, vMax);
  RemoveFromRange(vMin, vMax);
}

void iUndergrowthArea::StoreRegisteredCellRange() {
  if (mpTerrain == nullptr || mpTerrain->GetUndergrowthGridDirty()) return;
  GetCellRange(mvRegisteredCellMin, mvRegisteredCellMax);
}

void iUndergrowthArea::SetBounds(float afMinX, float afMinZ, float afMaxX, float afMaxZ) {
  mfMinX = afMinX;
  mfMinZ = afMinZ;
  mfMaxX = afMaxX;
  mfMaxZ = afMaxZ;
}

void iUndergrowthArea::UpdateCellRegistration() {
  // A grid waiting for its rebuild registers every area afresh.
  if (mpTerrain == nullptr || mpTerrain->GetUndergrowthGridDirty()) return;
  cVector2l vMin, vMax;
  GetCellRange(vMin, vMax);
  // A change within the same cells keeps the registration and its order, and only flags the cells.
  if (vMin == mvRegisteredCellMin && vMax == mvRegisteredCellMax) {
    ForEachCell(vMin, vMax, [this](int x, int y) { mpTerrain->InvalidateUndergrowthCell(cVector2l(x, y)); });
    return;
  }
  RemoveFromRange(mvRegisteredCellMin, mvRegisteredCellMax);
  AddToCells();
}

// ---- Circle ----

bool cUndergrowthArea_Circle::IsPointInside(const cVector2f& avPos) const {
  const float dx = mvCenter.x - avPos.x, dz = mvCenter.y - avPos.y;
  return dx * dx + dz * dz <= mfRadius * mfRadius;
}

float cUndergrowthArea_Circle::GetInfluence(const cVector2f& avPos) const {
  const float dx = mvCenter.x - avPos.x, dz = mvCenter.y - avPos.y;
  const float fDistSqr = dx * dx + dz * dz;
  if (fDistSqr > mfRadius * mfRadius) return 0;
  const float fBorderDist = mfRadius - std::sqrt(fDistSqr);
  if (fBorderDist > GetFadeBorder()) return GetMaxInfluence();
  // Ramps from 0 at the rim to the full value at the fade border's depth: with radius 10, fade
  // border 4 and a distance of 8, the point lies 2 deep and gets half.
  return GetMaxInfluence() * fBorderDist / GetFadeBorder();
}

void cUndergrowthArea_Circle::UpdateBounds() {
  StoreRegisteredCellRange();
  SetBounds(mvCenter.x - mfRadius, mvCenter.y - mfRadius, mvCenter.x + mfRadius, mvCenter.y + mfRadius);
  UpdateCellRegistration();
}

void cUndergrowthArea_Circle::SetCenter(const cVector2f& avCenter) {
  mvCenter = avCenter;
  UpdateBounds();
}

void cUndergrowthArea_Circle::SetRadius(float afRadius) {
  mfRadius = afRadius;
  UpdateBounds();
}

// ---- Convex polygon ----

void cUndergrowthArea_ConvexPoly::SetPoints(const std::vector<cVector2f>& avPoints) {
  mvPoints = avPoints;
  mvEdgeLines.clear();
  if (mvPoints.empty()) return;
  cVector2f vCentre(0, 0);
  for (const cVector2f& vPoint : mvPoints) vCentre += vPoint;
  vCentre = vCentre / static_cast<float>(mvPoints.size());
  mvEdgeLines.reserve(mvPoints.size());
  for (size_t i = 0; i < mvPoints.size(); ++i) {
    const cVector2f& p = mvPoints[i];
    const cVector2f& q = mvPoints[(i + 1) % mvPoints.size()];
    // Perpendicular to the edge, then flipped if the centre lies on its negative side, so both
    // windings give inward normals. For the edge (0, 0) to (4, 0) of a square reaching up to 4
    // this starts as (0, -4), becomes (0, -1) and is turned to (0, 1).
    cVector2f vNormal(q.y - p.y, p.x - q.x);
    const float fLength = std::sqrt(vNormal.x * vNormal.x + vNormal.y * vNormal.y);
    if (fLength > 1e-8f) vNormal = vNormal / fLength;
    if (vNormal.x * (vCentre.x - p.x) + vNormal.y * (vCentre.y - p.y) < 0) vNormal = vNormal * -1.0f;
    // The offset makes the line's expression 0 on the edge itself, so it yields the distance
    // inwards.
    mvEdgeLines.emplace_back(vNormal.x, vNormal.y, -(vNormal.x * p.x + vNormal.y * p.y));
  }
  UpdateBounds();
}

float cUndergrowthArea_ConvexPoly::GetMinEdgeDistance(const cVector2f& avPos) const {
  float fMin = 1e8f;
  for (const cVector3f& vLine : mvEdgeLines) {
    const float s = vLine.x * avPos.x + vLine.y * avPos.y + vLine.z;
    // One negative distance is enough, as a convex polygon lies on the inner side of all its
    // lines.
    if (s < 0) return -1;
    fMin = std::min(fMin, s);
  }
  return fMin;
}

// Points exactly on an edge do not count as inside, unlike in the circle's test.
bool cUndergrowthArea_ConvexPoly::IsPointInside(const cVector2f& avPos) const { return GetMinEdgeDistance(avPos) > 0; }

float cUndergrowthArea_ConvexPoly::GetInfluence(const cVector2f& avPos) const {
  const float m = GetMinEdgeDistance(avPos);
  if (!(m >= 0)) return 0;
  if (m > GetFadeBorder()) return GetMaxInfluence();
  return GetMaxInfluence() * m / GetFadeBorder();
}

void cUndergrowthArea_ConvexPoly::UpdateBounds() {
  StoreRegisteredCellRange();
  if (mvPoints.empty()) {
    SetBounds(0, 0, 0, 0);
    return;
  }
  float fMinX = mvPoints[0].x, fMinZ = mvPoints[0].y, fMaxX = fMinX, fMaxZ = fMinZ;
  for (const cVector2f& vPoint : mvPoints) {
    fMinX = std::min(fMinX, vPoint.x);
    fMinZ = std::min(fMinZ, vPoint.y);
    fMaxX = std::max(fMaxX, vPoint.x);
    fMaxZ = std::max(fMaxZ, vPoint.y);
  }
  SetBounds(fMinX, fMinZ, fMaxX, fMaxZ);
  UpdateCellRegistration();
}

}  // namespace vyke
