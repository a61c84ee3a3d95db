#pragma once

// cPlane: the plane a·x + b·y + c·z + d = 0; a point is in front when the sum is >= 0.

#include <cmath>

#include "engine/system/Vector3.h"

namespace vyke {

template <class T>
class cPlane {
 public:
  T a, b, c, d;

  constexpr cPlane() : a(0), b(0), c(0), d(0) {}
  constexpr cPlane(T afA, T afB, T afC, T afD) : a(afA), b(afB), c(afC), d(afD) {}
  cPlane(const cVector3<T>& avNormal, const cVector3<T>& avPoint) { FromNormalPoint(avNormal, avPoint); }
  cPlane(const cVector3<T>& avPoint0, const cVector3<T>& avPoint1, const cVector3<T>& avPoint2) {
    FromPoints(avPoint0, avPoint1, avPoint2);
  }

  // The normal is kept as given, not normalised.
  constexpr void FromNormalPoint(const cVector3<T>& avNormal, const cVector3<T>& avPoint) {
    a = avNormal.x;
    b = avNormal.y;
    c = avNormal.z;
    d = -(avNormal.x * avPoint.x + avNormal.y * avPoint.y + avNormal.z * avPoint.z);
  }

  // The points must not be collinear: the normal's length is divided by without a check.
  void FromPoints(const cVector3<T>& avPoint0, const cVector3<T>& avPoint1, const cVector3<T>& avPoint2) {
    cVector3<T> vE1 = avPoint1 - avPoint0;
    cVector3<T> vE2 = avPoint2 - avPoint0;
    cVector3<T> vNormal(vE1.y * vE2.z - vE1.z * vE2.y, vE1.z * vE2.x - vE1.x * vE2.z,
                        vE1.x * vE2.y - vE1.y * vE2.x);
    vNormal *= T(1) / vNormal.Length();
    FromNormalPoint(vNormal, avPoint0);
  }

  void Normalize() {
    T fLength = std::sqrt(a * a + b * b + c * c);
    a /= fLength;
    b /= fLength;
    c /= fLength;
    d /= fLength;
  }

  constexpr cVector3<T> GetNormal() const { return cVector3<T>(a, b, c); }

  constexpr cPlane operator*(T afVal) const { return cPlane(a * afVal, b * afVal, c * afVal, d * afVal); }
  constexpr cPlane& operator*=(T afVal) {
    a *= afVal;
    b *= afVal;
    c *= afVal;
    d *= afVal;
    return *this;
  }
  constexpr bool operator==(const cPlane& aP) const { return a == aP.a && b == aP.b && c == aP.c && d == aP.d; }
};

}  // namespace vyke
