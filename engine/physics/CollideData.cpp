/*
 * Ties the lifetime of contact points to the collide data that stores them. A reference to an
 * owned point also counts on its owner, and the point's own hold count tells SetMaxSize which
 * points it may not drop. Copying and growing set the owner on each new point.
 */
#include "engine/physics/CollideData.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

void cCollidePoint::AddRef() {
  if (mpOwner == nullptr) {
    iScriptableReferenceClass::AddRef();
    return;
  }
  ++mlHoldCount;
  mpOwner->AddRef();
}

void cCollidePoint::Release() {
  if (mpOwner == nullptr) {
    iScriptableReferenceClass::Release();
    return;
  }
  // The count drops first, since the owner's Release may free the collide data and this point with
  // it.
  --mlHoldCount;
  mpOwner->Release();
}

cCollideData::cCollideData(const cCollideData& aOther) : iScriptableReferenceClass(aOther), mlNumOfPoints(aOther.mlNumOfPoints) {
  const size_t lNum = std::min<size_t>(std::max(aOther.mlNumOfPoints, 0), aOther.mvContactPoints.size());
  mvContactPoints.assign(aOther.mvContactPoints.begin(), aOther.mvContactPoints.begin() + lNum);
  for (cCollidePoint& point : mvContactPoints) point.mpOwner = this;
}

bool cCollideData::SetMaxSize(int alSize) {
  if (alSize > kMaxPoints) {
    Error(eLogLabel_Physics, "Collide data holds at most %d points, not %d\n", kMaxPoints, alSize);
    return false;
  }
  size_t lSize = static_cast<size_t>(std::max(alSize, 0));
  bool bAll = true;
  // Scans from the end: with 8 points, 2 asked for and point 4 held, it stops at i = 5 and keeps 5
  // points.
  for (size_t i = mvContactPoints.size(); i > lSize; --i) {
    if (mvContactPoints[i - 1].mlHoldCount > 0) {
      Error(eLogLabel_Physics, "Collide data keeps %d points: point %d is still held\n", static_cast<int>(i),
            static_cast<int>(i - 1));
      lSize = i;
      bAll = false;
      break;
    }
  }
  const size_t lOld = mvContactPoints.size();
  mvContactPoints.resize(lSize);
  for (size_t i = lOld; i < mvContactPoints.size(); ++i) mvContactPoints[i].mpOwner = this;
  return bAll;
}

}  // namespace vyke
