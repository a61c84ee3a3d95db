#pragma once

// cCollidePoint and cCollideData: the contact points a shape-against-shape test of a physics
// world writes. The caller sizes the buffer to at least the point limit it passes to the test,
// which overwrites the first points and sets the count. Reference-counted so scripts can hold
// them by handle: a point held in a collide data counts on its collide data, and growing the
// buffer never moves a point. Main thread or the thread that runs the test.

#include <cstdint>
#include <deque>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cCollideData;

class cCollidePoint : public iScriptableReferenceClass {
 public:
  cCollidePoint() = default;
  // A copy belongs to no collide data.
  cCollidePoint(const cCollidePoint& aOther)
      : iScriptableReferenceClass(aOther), mvPoint(aOther.mvPoint), mvNormal(aOther.mvNormal), mfDepth(aOther.mfDepth) {}
  cCollidePoint& operator=(const cCollidePoint& aOther) {
    iScriptableReferenceClass::operator=(aOther);
    mvPoint = aOther.mvPoint, mvNormal = aOther.mvNormal, mfDepth = aOther.mfDepth;
    return *this;
  }

  tString GetScriptableClassName() const override { return "cCollidePoint"; }
  // A point of a collide data counts on it (and how many handles hold the point itself).
  void AddRef() override;
  void Release() override;
  int GetHoldCount() const { return mlHoldCount; }

  // Undefined until a test writes them.
  cVector3f mvPoint;
  cVector3f mvNormal;
  float mfDepth = 0;

 private:
  friend class cCollideData;
  cCollideData* mpOwner = nullptr;
  int mlHoldCount = 0;
};

class cCollideData : public iScriptableReferenceClass {
 public:
  cCollideData() = default;
  // Copies only the points the last test wrote.
  cCollideData(const cCollideData& aOther);
  cCollideData& operator=(const cCollideData&) = delete;

  tString GetScriptableClassName() const override { return "cCollideData"; }

  // Leaves the point count as it is. Removing a point that a handle still holds is refused
  // (logged, false): the buffer then shrinks to just past the last held point. A size above
  // kMaxPoints is refused, logged.
  bool SetMaxSize(int alSize);
  // Far more than a test writes (the back ends stop at a few hundred).
  static constexpr int kMaxPoints = 65536;
  int GetPointNum() const { return mlNumOfPoints; }
  cCollidePoint& GetPoint(int alIdx) { return mvContactPoints[alIdx]; }

  std::deque<cCollidePoint> mvContactPoints;
  int32_t mlNumOfPoints = 0;
};

}  // namespace vyke
