/*
 * Multiplies, converts and blends quaternions made of a scalar w and a vector part v. The blends
 * are layered: QuaternionSlerp falls back on QuaternionNlerp, which normalises the result of
 * QuaternionLerp. Inputs that stand for rotations are expected to have unit length.
 */
#include <algorithm>
#include <cmath>

#include "engine/system/Math.h"

namespace vyke {

cQuaternion cMath::QuaternionMul(const cQuaternion& aqA, const cQuaternion& aqB) { return aqA * aqB; }

// For unit quaternions this is the cosine of half the angle between the rotations; q and -q give
// -1 although they rotate alike.
float cMath::QuaternionDot(const cQuaternion& aqA, const cQuaternion& aqB) {
  return aqA.v.x * aqB.v.x + aqA.v.y * aqB.v.y + aqA.v.z * aqB.v.z + aqA.w * aqB.w;
}

cQuaternion cMath::QuaternionConjugate(const cQuaternion& aqA) {
  return cQuaternion(aqA.w, -aqA.v.x, -aqA.v.y, -aqA.v.z);
}

cQuaternion cMath::QuaternionInverse(const cQuaternion& aqA) {
  return QuaternionConjugate(aqA) * (1.f / aqA.Length());
}

cQuaternion cMath::QuaternionNormalize(const cQuaternion& aqA) {
  cQuaternion qResult = aqA;
  qResult.Normalize();
  return qResult;
}

cQuaternion cMath::QuaternionMatrix(const cMatrixf& a_mtxA) { return cQuaternion(a_mtxA); }

cQuaternion cMath::QuaternionEuler(const cVector3f& avEuler, eEulerRotationOrder aOrder) {
  cQuaternion qX(avEuler.x, cVector3f(1, 0, 0));
  cQuaternion qY(avEuler.y, cVector3f(0, 1, 0));
  cQuaternion qZ(avEuler.z, cVector3f(0, 0, 1));
  // Same factor order as MatrixRotate: the axis that acts first is rightmost.
  switch (aOrder) {
    case eEulerRotationOrder_XYZ: return qZ * qY * qX;
    case eEulerRotationOrder_XZY: return qY * qZ * qX;
    case eEulerRotationOrder_YXZ: return qZ * qX * qY;
    case eEulerRotationOrder_YZX: return qX * qZ * qY;
    case eEulerRotationOrder_ZXY: return qY * qX * qZ;
    case eEulerRotationOrder_ZYX: return qX * qY * qZ;
    default: return cQuaternion_Identity;
  }
}

// The conjugate equals the inverse only at unit length; a quaternion of length 2 would also
// stretch the vector by 4.
cVector3f cMath::QuaternionRotateVector(const cQuaternion& aqA, const cVector3f& avVec) {
  cQuaternion qVec(0.f, avVec.x, avVec.y, avVec.z);
  return (aqA * qVec * QuaternionConjugate(aqA)).v;
}

// The result is not renormalised: halfway between two perpendicular unit quaternions its length is
// about 0.707.
cQuaternion cMath::QuaternionLerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB) {
  return aqA * (1.f - afT) + aqB * afT;
}

cQuaternion cMath::QuaternionNlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB) {
  return QuaternionNormalize(QuaternionLerp(afT, aqA, aqB));
}

cQuaternion cMath::QuaternionSlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB, bool abShortestPath) {
  float fDot = QuaternionDot(aqA, aqB);
  // Nearly parallel: the sine below would vanish, and a normalised lerp is as good.
  if (fDot > 0.9995f) return QuaternionNlerp(afT, aqA, aqB);

  // Rounding can put the dot of two opposite unit quaternions just below -1, where acos has no value.
  float fTheta = std::acos(std::max(fDot, -1.f));
  float fInvSin = 1.f / std::sin(fTheta);
  // The weights hold the turning speed constant: at 90 degrees and afT = 0.5 both are 0.707.
  float fWeightA = std::sin((1.f - afT) * fTheta) * fInvSin;
  float fWeightB = std::sin(afT * fTheta) * fInvSin;

  // Negating one end keeps its rotation but takes the nearer way round. The weights then miss unit
  // length: for a dot of -0.5 at halfway the sum is 1.73 long, so it is normalised.
  if (fDot < 0.f && abShortestPath) return QuaternionNormalize(aqA * (-fWeightA) + aqB * fWeightB);
  return aqA * fWeightA + aqB * fWeightB;
}

}  // namespace vyke
