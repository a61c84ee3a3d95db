/*
 * Converts rotations between angle and axis, 3x3 matrix and quaternion form. The two matrix
 * conversions share one sign convention, so they must be changed together.
 */
#include "engine/system/Quaternion.h"

#include <cmath>

namespace vyke {

cQuaternion::cQuaternion(float afAngle, const cVector3<float>& avAxis) { FromAngleAxis(afAngle, avAxis); }

cQuaternion::cQuaternion(const cMatrix<float>& aMtx) { FromRotationMatrix(aMtx); }

float cQuaternion::Normalize() {
  float fLength = Length();
  v /= fLength;
  w /= fLength;
  return fLength;
}

float cQuaternion::Length() const { return std::sqrt(SqrLength()); }

void cQuaternion::FromAngleAxis(float afAngle, const cVector3<float>& avAxis) {
  float fHalf = afAngle * 0.5f;
  // The angle is in radians: pi about (0, 0, 1) gives w = 0 and v = (0, 0, 1). An axis that is not
  // of unit length gives a quaternion that is not either.
  w = std::cos(fHalf);
  v = avAxis * std::sin(fHalf);
}

void cQuaternion::FromRotationMatrix(const cMatrix<float>& aMtx) {
  const auto& m = aMtx.m;
  float fX, fY, fZ, fW, fSum;
  // Each branch builds the quaternion around its largest component, so 1/sqrt(sum) stays well away from 0.
  if (m[2][2] >= 0.f) {
    if (m[0][0] >= -m[1][1]) {
      fSum = 1.f + m[0][0] + m[1][1] + m[2][2];
      fX = m[1][2] - m[2][1];
      fY = m[2][0] - m[0][2];
      fZ = m[0][1] - m[1][0];
      fW = fSum;
    } else {
      fSum = 1.f - m[0][0] - m[1][1] + m[2][2];
      fX = m[2][0] + m[0][2];
      fY = m[2][1] + m[1][2];
      fZ = fSum;
      fW = m[0][1] - m[1][0];
    }
  } else {
    if (m[1][1] < m[0][0]) {
      fSum = 1.f + m[0][0] - m[1][1] - m[2][2];
      fX = fSum;
      fY = m[1][0] + m[0][1];
      fZ = m[2][0] + m[0][2];
      fW = m[1][2] - m[2][1];
    } else {
      fSum = 1.f - m[0][0] + m[1][1] - m[2][2];
      fX = m[1][0] + m[0][1];
      fY = fSum;
      fZ = m[2][1] + m[1][2];
      fW = m[2][0] - m[0][2];
    }
  }

  // For a rotation matrix the sum is four times the square of the chosen component; the identity
  // gives 4, a scale of 0.25 and w = 1.
  float fScale = 0.5f / std::sqrt(fSum);
  // A quaternion and its negation are the same rotation, so flipping all four signs is free.
  if (fW < 0.f) fScale = -fScale;

  w = fW * fScale;
  // The differences above are negated relative to ToRotationMatrix, where m[0][1] - m[1][0] is
  // -4wz; the minus undoes that.
  v = cVector3<float>(-(fX * fScale), -(fY * fScale), -(fZ * fScale));
}

void cQuaternion::ToRotationMatrix(cMatrix<float>& aMtx) const {
  const float x = v.x, y = v.y, z = v.z;
  auto& m = aMtx.m;
  // These formulas presume unit length, which is not checked here.
  m[0][0] = 1.f - 2.f * (y * y + z * z);
  m[0][1] = 2.f * (x * y - w * z);
  m[0][2] = 2.f * (x * z + w * y);
  m[1][0] = 2.f * (x * y + w * z);
  m[1][1] = 1.f - 2.f * (x * x + z * z);
  m[1][2] = 2.f * (y * z - w * x);
  m[2][0] = 2.f * (x * z - w * y);
  m[2][1] = 2.f * (y * z + w * x);
  m[2][2] = 1.f - 2.f * (x * x + y * y);
}

}  // namespace vyke
