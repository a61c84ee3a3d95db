#include "engine/physics/CollideData.h"

#include <algorithm>

namespace vyke {

cCollideData::cCollideData(const cCollideData& aOther) : iScriptableReferenceClass(aOther), mlNumOfPoints(aOther.mlNumOfPoints) {
  const size_t lNum = std::min<size_t>(std::max(aOther.mlNumOfPoints, 0), aOther.mvContactPoints.size());
  mvContactPoints.assign(aOther.mvContactPoints.begin(), aOther.mvContactPoints.begin() + lNum);
}

void cCollideData::SetMaxSize(int alSize) { mvContactPoints.resize(static_cast<size_t>(std::max(alSize, 0))); }

}  // namespace vyke
