#pragma once

// cCollidePoint and cCollideData: the contact points a shape-against-shape test of a physics
// world writes. The caller sizes the buffer to at least the point limit it passes to the test,
// which overwrites the first points and sets the count. Reference-counted so scripts can hold
// them by handle; main thread or the thread that runs the test.

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cCollidePoint : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cCollidePoint"; }

  // Undefined until a test writes them.
  cVector3f mvPoint;
  cVector3f mvNormal;
  float mfDepth = 0;
};

class cCollideData : public iScriptableReferenceClass {
 public:
  cCollideData() = default;
  // Copies only the points the last test wrote.
  cCollideData(const cCollideData& aOther);
  cCollideData& operator=(const cCollideData&) = delete;

  tString GetScriptableClassName() const override { return "cCollideData"; }

  // Leaves the point count as it is.
  void SetMaxSize(int alSize);
  int GetPointNum() const { return mlNumOfPoints; }
  cCollidePoint& GetPoint(int alIdx) { return mvContactPoints[alIdx]; }

  std::vector<cCollidePoint> mvContactPoints;
  int32_t mlNumOfPoints = 0;
};

}  // namespace vyke
