/*
 * Keeps a plane's axis and its three heights, answers distance and projection queries from the
 * height of the current axis, and makes the undoable actions that change either. The setters drop
 * values that change nothing; a real change marks the cached plane dirty and then calls OnChange,
 * and GetPlane rebuilds the cache when next asked. The actions record the old and new values at
 * construction and write them back through the same setters.
 */
#include "editor/world/EdAxisAlignedPlane.h"

#include <cmath>

#include "engine/system/EngineConstants.h"

namespace vyke {

const char16_t* iEdAxisAlignedPlane::GetAxisName(int alAxis) {
  if (alAxis < 0 || alAxis > 2) return u"";
  return gvAxisAlignedPlaneNames[static_cast<size_t>(alAxis)].c_str();
}

// OnChange comes last, so an override already sees the new axis and a dirty plane.
void iEdAxisAlignedPlane::SetAxis(int alAxis) {
  if (alAxis < 0 || alAxis > 2 || alAxis == mlAxis) return;
  mlAxis = alAxis;
  mbPlaneDirty = true;
  OnChange();
}

void iEdAxisAlignedPlane::SetHeights(const cVector3f& avHeights) {
  if (avHeights == mvHeights) return;
  mvHeights = avHeights;
  mbPlaneDirty = true;
  OnChange();
}

const cPlanef& iEdAxisAlignedPlane::GetPlane() {
  if (mbPlaneDirty) {
    cVector3f vNormal(0, 0, 0);
    vNormal[mlAxis] = 1;
    // The last term is the negated height: axis 1 at height 3 gives (0, 1, 0, -3), which a point
    // with y = 3 brings to zero.
    mPlane = cPlanef(vNormal.x, vNormal.y, vNormal.z, -GetHeight());
    mbPlaneDirty = false;
  }
  return mPlane;
}

cVector3f iEdAxisAlignedPlane::ProjectToPlane(const cVector3f& avPoint) const {
  cVector3f vPoint = avPoint;
  vPoint[mlAxis] = GetHeight();
  return vPoint;
}

float iEdAxisAlignedPlane::GetDistance(const cVector3f& avPoint, float* apAbs) const {
  const float fDistance = avPoint[mlAxis] - GetHeight();
  if (apAbs) *apAbs = std::fabs(fDistance);
  return fDistance;
}

iEdAction* iEdAxisAlignedPlane::CreateSetHeightsAction(const cVector3f& avHeights) {
  return new cEdActionPlaneChangeHeight(this, avHeights);
}

iEdAction* iEdAxisAlignedPlane::CreateSetAxisAction(int alAxis) { return new cEdActionPlaneChangeNormal(this, alAxis); }

// The second modulo brings negative axes into 0..2 too: -1 % 3 is -1, plus 3 is 2, so -1 becomes
// axis 2, while 4 becomes 1.
cEdActionPlaneChangeNormal::cEdActionPlaneChangeNormal(iEdAxisAlignedPlane* apPlane, int alAxis)
    : iEdActionAxisAlignedPlane(apPlane),
      mlNewAxis(((alAxis % 3) + 3) % 3),
      mlOldAxis(apPlane ? apPlane->GetAxis() : 0) {}

void cEdActionPlaneChangeNormal::Do() {
  if (iEdAxisAlignedPlane* pPlane = GetPlane()) pPlane->SetAxis(mlNewAxis);
}

void cEdActionPlaneChangeNormal::Undo() {
  if (iEdAxisAlignedPlane* pPlane = GetPlane()) pPlane->SetAxis(mlOldAxis);
}

cEdActionPlaneChangeHeight::cEdActionPlaneChangeHeight(iEdAxisAlignedPlane* apPlane, const cVector3f& avHeights)
    : iEdActionAxisAlignedPlane(apPlane),
      mvNewHeights(avHeights),
      mvOldHeights(apPlane ? apPlane->GetHeights() : cVector3f(0, 0, 0)) {}

void cEdActionPlaneChangeHeight::Do() {
  if (iEdAxisAlignedPlane* pPlane = GetPlane()) pPlane->SetHeights(mvNewHeights);
}

void cEdActionPlaneChangeHeight::Undo() {
  if (iEdAxisAlignedPlane* pPlane = GetPlane()) pPlane->SetHeights(mvOldHeights);
}

}  // namespace vyke
