#pragma once

// cQuaternion: a rotation held as v = (x, y, z) and w, w stored last; products are Hamilton products.

#include "engine/system/Matrix.h"
#include "engine/system/Vector3.h"

namespace vyke {

class cQuaternion {
 public:
  cVector3<float> v;
  float w;

  constexpr cQuaternion() : v(0.f, 0.f, 0.f), w(1.f) {}
  // The scalar part comes first here although it is stored last.
  constexpr cQuaternion(float afW, float afX, float afY, float afZ) : v(afX, afY, afZ), w(afW) {}
  cQuaternion(float afAngle, const cVector3<float>& avAxis);
  explicit cQuaternion(const cMatrix<float>& aMtx);

  constexpr bool operator==(const cQuaternion& aQ) const { return v == aQ.v && w == aQ.w; }

  constexpr cQuaternion operator+(const cQuaternion& aQ) const {
    return cQuaternion(w + aQ.w, v.x + aQ.v.x, v.y + aQ.v.y, v.z + aQ.v.z);
  }
  constexpr cQuaternion operator-(const cQuaternion& aQ) const {
    return cQuaternion(w - aQ.w, v.x - aQ.v.x, v.y - aQ.v.y, v.z - aQ.v.z);
  }
  constexpr cQuaternion operator/(const cQuaternion& aQ) const {
    return cQuaternion(w / aQ.w, v.x / aQ.v.x, v.y / aQ.v.y, v.z / aQ.v.z);
  }
  constexpr cQuaternion operator*(const cQuaternion& aQ) const {
    return cQuaternion(w * aQ.w - v.x * aQ.v.x - v.y * aQ.v.y - v.z * aQ.v.z,
                       w * aQ.v.x + v.x * aQ.w + v.y * aQ.v.z - v.z * aQ.v.y,
                       w * aQ.v.y - v.x * aQ.v.z + v.y * aQ.w + v.z * aQ.v.x,
                       w * aQ.v.z + v.x * aQ.v.y - v.y * aQ.v.x + v.z * aQ.w);
  }
  constexpr cQuaternion operator*(float afVal) const {
    return cQuaternion(w * afVal, v.x * afVal, v.y * afVal, v.z * afVal);
  }

  // Divides by the four-dimensional length without a guard; returns that length.
  float Normalize();

  // The axis is used as given, not normalised.
  void FromAngleAxis(float afAngle, const cVector3<float>& avAxis);
  // Reads only the upper 3x3; the result always has w >= 0.
  void FromRotationMatrix(const cMatrix<float>& aMtx);
  // Writes only the upper 3x3 of the matrix; the other elements keep their values.
  void ToRotationMatrix(cMatrix<float>& aMtx) const;

  constexpr float SqrLength() const { return v.x * v.x + v.y * v.y + v.z * v.z + w * w; }
  float Length() const;
  constexpr float SqrLengthXYZ() const { return v.SqrLength(); }
  float LengthXYZ() const { return v.Length(); }
  constexpr void SetXYZ(const cVector3<float>& avVector) { v = avVector; }
};

}  // namespace vyke
