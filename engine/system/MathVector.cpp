/*
 * Implements the vector and angle arithmetic of cMath: distances, products, projections, length
 * limits, per-component operations, stepping toward a target, and conversions between directions
 * and angles. Nothing here keeps state; results go out by value or through reference parameters.
 * The 3D distance variants reduce to the 2D ones, and the angle functions build on Wrap,
 * GetAngleDistance and DirectionAngle. Angles are radians unless a name says Deg or the caller
 * passes the size of the turn. 2D directions count from -y toward +x, unlike the usual
 * mathematical convention.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPif = std::numbers::pi_v<float>;
constexpr float k2Pif = 2.f * kPif;

// The direction angle of (afDX, afDY), 0 along -y and growing toward +x; zero differences are nudged.
float DirectionAngle(float afDX, float afDY) {
  // The nudge keeps both divisors away from zero. It also gives (0, 0) an answer: atan(1) + pi/2,
  // which is 3pi/4.
  if (afDX == 0.f) afDX = 1e-5f;
  if (afDY == 0.f) afDY = 1e-5f;
  // Each quadrant uses the ratio whose atan falls between 0 and pi/2, then adds the angle at which
  // that quadrant starts. (1, 1) gives pi/4 + pi/2 = 3pi/4, while (-1, 0) is nudged to (-1, 1e-5)
  // and gives just under pi/2 + pi.
  if (afDX >= 0.f) return afDY >= 0.f ? std::atan(afDY / afDX) + kPif / 2 : std::atan(-afDX / afDY);
  return afDY >= 0.f ? std::atan(-afDX / afDY) + kPif : std::atan(afDY / afDX) + kPif / 2 + kPif;
}

cVector3f ScaledToLength(const cVector3f& avVec, float afLength) {
  float fCurrent = avVec.Length();
  // A zero vector has no direction to stretch, so it comes back unchanged. Callers that ask for a
  // minimum length can therefore still receive zero.
  if (fCurrent <= 0.f) return avVec;
  return avVec * (afLength / fCurrent);
}

}  // namespace

float cMath::Vector2Dist(const cVector2f& avA, const cVector2f& avB) { return (avA - avB).Length(); }
// Compare squared distances with a squared limit: points 5 apart give 25.
float cMath::Vector2DistSqr(const cVector2f& avA, const cVector2f& avB) { return (avA - avB).SqrLength(); }
// The cVector3f overloads without a plane in their name ignore z and measure in the xy plane.
float cMath::Vector2Dist(const cVector3f& avA, const cVector3f& avB) {
  return Vector2Dist(cVector2f(avA.x, avA.y), cVector2f(avB.x, avB.y));
}
float cMath::Vector2DistSqr(const cVector3f& avA, const cVector3f& avB) {
  return Vector2DistSqr(cVector2f(avA.x, avA.y), cVector2f(avB.x, avB.y));
}
// Height is ignored: x and z are packed into a 2D vector, so points that differ only in y are 0
// apart.
float cMath::Vector2DistXZ(const cVector3f& avA, const cVector3f& avB) {
  return Vector2Dist(cVector2f(avA.x, avA.z), cVector2f(avB.x, avB.z));
}
float cMath::Vector2DistYZ(const cVector3f& avA, const cVector3f& avB) {
  return Vector2Dist(cVector2f(avA.y, avA.z), cVector2f(avB.y, avB.z));
}
float cMath::Vector2DistSqrXZ(const cVector3f& avA, const cVector3f& avB) {
  return Vector2DistSqr(cVector2f(avA.x, avA.z), cVector2f(avB.x, avB.z));
}
float cMath::Vector2DistSqrYZ(const cVector3f& avA, const cVector3f& avB) {
  return Vector2DistSqr(cVector2f(avA.y, avA.z), cVector2f(avB.y, avB.z));
}
float cMath::Vector3Dist(const cVector3f& avStartPos, const cVector3f& avEndPos) {
  return (avEndPos - avStartPos).Length();
}
float cMath::Vector3DistSqr(const cVector3f& avStartPos, const cVector3f& avEndPos) {
  return (avEndPos - avStartPos).SqrLength();
}

float cMath::Vector2Dot(const cVector2f& avVecA, const cVector2f& avVecB) {
  return avVecA.x * avVecB.x + avVecA.y * avVecB.y;
}
float cMath::Vector3Dot(const cVector3f& avVecA, const cVector3f& avVecB) {
  return avVecA.x * avVecB.x + avVecA.y * avVecB.y + avVecA.z * avVecB.z;
}
// The order of the arguments sets the sign: x cross y is +z, and y cross x is -z.
cVector3f cMath::Vector3Cross(const cVector3f& avVecA, const cVector3f& avVecB) {
  return cVector3f(avVecA.y * avVecB.z - avVecA.z * avVecB.y, avVecA.z * avVecB.x - avVecA.x * avVecB.z,
                   avVecA.x * avVecB.y - avVecA.y * avVecB.x);
}

// Both vectors must already have unit length, since the dot product is used directly as the
// cosine.
float cMath::Vector3Angle(const cVector3f& avVecA, const cVector3f& avVecB) {
  float fDot = Vector3Dot(avVecA, avVecB);
  // Rounding can push the dot product of equal unit vectors just above 1, where acos returns NaN.
  // The tolerance also flattens real angles below about 0.014 radians to 0.
  if (std::fabs(fDot - 1.f) <= 1e-4f) return 0.f;
  return std::acos(fDot);
}

// The target need not be normalized, because the division by its squared length cancels its scale.
// Projecting (3, 4, 0) on (2, 0, 0) gives 6 / 4 = 1.5 times the target, or (3, 0, 0). A zero
// target gives zero.
cVector3f cMath::Vector3Project(const cVector3f& avSrcVec, const cVector3f& avDestVec) {
  float fDestSqr = Vector3Dot(avDestVec, avDestVec);
  if (fDestSqr <= 0.f) return cVector3f(0.f);
  return avDestVec * (Vector3Dot(avSrcVec, avDestVec) / fDestSqr);
}

cVector2f cMath::ProjectVector2D(const cVector2f& avSrcVec, const cVector2f& avDestVec) {
  float fDestSqr = Vector2Dot(avDestVec, avDestVec);
  if (fDestSqr <= 0.f) return cVector2f(0.f);
  return avDestVec * (Vector2Dot(avSrcVec, avDestVec) / fDestSqr);
}

// The normal must have unit length; nothing here divides by its squared length as Vector3Project
// does.
cVector3f cMath::Vector3ProjectOnPlane(const cVector3f& avSrcVec, const cVector3f& avPlaneNormal) {
  return avSrcVec - avPlaneNormal * Vector3Dot(avPlaneNormal, avSrcVec);
}

// Removes the part along the unit normal twice, which flips it: (1, -1, 0) against (0, 1, 0) has a
// dot product of -1 and becomes (1, 1, 0).
cVector3f cMath::Vector3Reflect(const cVector3f& avVec, const cVector3f& avNormal) {
  return avVec - avNormal * (2.f * Vector3Dot(avNormal, avVec));
}

cVector2f cMath::Vector2Normalize(const cVector2f& avVec) {
  cVector2f vResult = avVec;
  vResult.Normalize();
  return vResult;
}

cVector3f cMath::Vector3Normalize(const cVector3f& avVec) {
  cVector3f vResult = avVec;
  vResult.Normalize();
  return vResult;
}

// A limit of 0 yields the zero vector here, whereas Vector3ClampToLength treats 0 as no limit.
cVector3f cMath::Vector3MaxLength(const cVector3f& avVec, float afMaxLength) {
  return avVec.Length() > afMaxLength ? ScaledToLength(avVec, afMaxLength) : avVec;
}

cVector3f cMath::Vector3MinLength(const cVector3f& avVec, float afMinLength) {
  return avVec.Length() >= afMinLength ? avVec : ScaledToLength(avVec, afMinLength);
}

// The minimum is tested first, so it wins if the two limits are passed in the wrong order.
cVector3f cMath::Vector3ClampLength(const cVector3f& avVec, float afMinLength, float afMaxLength) {
  float fLength = avVec.Length();
  if (fLength < afMinLength) return ScaledToLength(avVec, afMinLength);
  if (fLength > afMaxLength) return ScaledToLength(avVec, afMaxLength);
  return avVec;
}

void cMath::Vector3ClampToLength(cVector3f& avVec, float afMaxLength) {
  // A limit of zero or less means unlimited and leaves the vector as it is.
  if (afMaxLength <= 0.f) return;
  if (avVec.Length() > afMaxLength) avVec = ScaledToLength(avVec, afMaxLength);
}

// Works per component, so the result may equal neither input: (1, 5) and (3, 0) give (1, 0).
cVector2f cMath::Vector2Min(const cVector2f& avVecA, const cVector2f& avVecB) {
  return cVector2f(std::min(avVecA.x, avVecB.x), std::min(avVecA.y, avVecB.y));
}
cVector2f cMath::Vector2Max(const cVector2f& avVecA, const cVector2f& avVecB) {
  return cVector2f(std::max(avVecA.x, avVecB.x), std::max(avVecA.y, avVecB.y));
}
cVector3f cMath::Vector3Min(const cVector3f& avVecA, const cVector3f& avVecB) {
  return cVector3f(std::min(avVecA.x, avVecB.x), std::min(avVecA.y, avVecB.y), std::min(avVecA.z, avVecB.z));
}
cVector3f cMath::Vector3Max(const cVector3f& avVecA, const cVector3f& avVecB) {
  return cVector3f(std::max(avVecA.x, avVecB.x), std::max(avVecA.y, avVecB.y), std::max(avVecA.z, avVecB.z));
}
float cMath::Vector2MinElement(const cVector2f& avVec) { return std::min(avVec.x, avVec.y); }
float cMath::Vector2MaxElement(const cVector2f& avVec) { return std::max(avVec.x, avVec.y); }
float cMath::Vector3MinElement(const cVector3f& avVec) { return std::min({avVec.x, avVec.y, avVec.z}); }
float cMath::Vector3MaxElement(const cVector3f& avVec) { return std::max({avVec.x, avVec.y, avVec.z}); }

// Rounds toward negative infinity rather than toward zero, so -1.5 becomes -2.
cVector2f cMath::Vector2Floor(const cVector2f& avVec) { return cVector2f(std::floor(avVec.x), std::floor(avVec.y)); }
cVector2f cMath::Vector2Ceil(const cVector2f& avVec) { return cVector2f(std::ceil(avVec.x), std::ceil(avVec.y)); }
cVector2f cMath::Vector2Abs(const cVector2f& avVec) { return cVector2f(std::fabs(avVec.x), std::fabs(avVec.y)); }
cVector3f cMath::Vector3Floor(const cVector3f& avVec) {
  return cVector3f(std::floor(avVec.x), std::floor(avVec.y), std::floor(avVec.z));
}
cVector3f cMath::Vector3Ceil(const cVector3f& avVec) {
  return cVector3f(std::ceil(avVec.x), std::ceil(avVec.y), std::ceil(avVec.z));
}
cVector3f cMath::Vector3Abs(const cVector3f& avVec) {
  return cVector3f(std::fabs(avVec.x), std::fabs(avVec.y), std::fabs(avVec.z));
}

cVector2f cMath::Vector2ToRad(const cVector2f& avVec) { return cVector2f(ToRad(avVec.x), ToRad(avVec.y)); }
cVector2f cMath::Vector2ToDeg(const cVector2f& avVec) { return cVector2f(ToDeg(avVec.x), ToDeg(avVec.y)); }
cVector3f cMath::Vector3ToRad(const cVector3f& avVec) {
  return cVector3f(ToRad(avVec.x), ToRad(avVec.y), ToRad(avVec.z));
}
cVector3f cMath::Vector3ToDeg(const cVector3f& avVec) {
  return cVector3f(ToDeg(avVec.x), ToDeg(avVec.y), ToDeg(avVec.z));
}

// Gram-Schmidt: right keeps its direction, up loses its part along right, and forward loses its
// parts along both. The sources must be nonzero and linearly independent, otherwise a division by
// zero follows. Handedness is kept as given, because forward is not rebuilt from a cross product.
void cMath::Vector3OrthonormalizeBasis(const cVector3f& avSrcRight, const cVector3f& avSrcUp,
                                       const cVector3f& avSrcForward, cVector3f& avRight, cVector3f& avUp,
                                       cVector3f& avForward) {
  const cVector3f& vR = avSrcRight;
  cVector3f vU = avSrcUp - vR * (Vector3Dot(avSrcUp, vR) / Vector3Dot(vR, vR));
  cVector3f vF = avSrcForward - vR * (Vector3Dot(avSrcForward, vR) / Vector3Dot(vR, vR)) -
                 vU * (Vector3Dot(avSrcForward, vU) / Vector3Dot(vU, vU));
  // Outputs are written only after vU and vF are finished, so the source vectors may also be
  // passed as the outputs.
  avRight = Vector3Normalize(vR);
  avUp = Vector3Normalize(vU);
  avForward = Vector3Normalize(vF);
}

// A positive angle turns +x toward +y: (1, 0) turned by pi/2 becomes (0, 1).
cVector2f cMath::Vector2Rotate(const cVector2f& avVec, float afAngle) {
  float fC = std::cos(afAngle), fS = std::sin(afAngle);
  return cVector2f(avVec.x * fC - avVec.y * fS, avVec.y * fC + avVec.x * fS);
}

// afAdd is a positive step size for both directions, and the target is never passed. From 9 toward
// 10 by 3 gives 10; from 5 toward 2 by 2 gives 3.
float cMath::IncreaseTo(float afX, float afAdd, float afDest) {
  if (afX < afDest) return std::min(afX + afAdd, afDest);
  if (afX > afDest) return std::max(afX - afAdd, afDest);
  return afX;
}

cVector2f cMath::Vector2IncreaseTo(const cVector2f& avX, const cVector2f& avAdd, const cVector2f& avDest) {
  return cVector2f(IncreaseTo(avX.x, avAdd.x, avDest.x), IncreaseTo(avX.y, avAdd.y, avDest.y));
}

cVector3f cMath::Vector3IncreaseTo(const cVector3f& avX, const cVector3f& avAdd, const cVector3f& avDest) {
  return cVector3f(IncreaseTo(avX.x, avAdd.x, avDest.x), IncreaseTo(avX.y, avAdd.y, avDest.y),
                   IncreaseTo(avX.z, avAdd.z, avDest.z));
}

float cMath::ToRad(float afAngle) { return afAngle * (1.f / 360.f) * k2Pif; }
float cMath::ToDeg(float afAngle) { return afAngle * (1.f / k2Pif) * 360.f; }

// Signed shortest way from the first angle to the second, where afMaxAngle is a full turn.
float cMath::GetAngleDistance(float afAngle1, float afAngle2, float afMaxAngle) {
  float fW1 = Wrap(afAngle1, 0.f, afMaxAngle);
  float fW2 = Wrap(afAngle2, 0.f, afMaxAngle);
  if (fW1 == fW2) return 0.f;
  float fDiff = fW2 - fW1;
  float fAlt = afMaxAngle - std::fabs(fDiff);
  // From 350 to 10 degrees fDiff is -340 and fAlt is 20, so the way across the seam wins and the
  // result is +20. At exactly half a turn the test fails and the sign flips: 0 to 180 gives -180.
  if (std::fabs(fDiff) < std::fabs(fAlt)) return fDiff;
  return fDiff > 0.f ? -fAlt : fAlt;
}

float cMath::GetAngleDistanceRad(float afAngle1, float afAngle2) { return GetAngleDistance(afAngle1, afAngle2, k2Pif); }
float cMath::GetAngleDistanceDeg(float afAngle1, float afAngle2) { return GetAngleDistance(afAngle1, afAngle2, 360.f); }

cVector2f cMath::GetAngleDistanceVector2f(const cVector2f& avAngle1, const cVector2f& avAngle2, float afMaxAngle) {
  return cVector2f(GetAngleDistance(avAngle1.x, avAngle2.x, afMaxAngle),
                   GetAngleDistance(avAngle1.y, avAngle2.y, afMaxAngle));
}
cVector2f cMath::GetAngleDistanceVector2fRad(const cVector2f& avAngle1, const cVector2f& avAngle2) {
  return GetAngleDistanceVector2f(avAngle1, avAngle2, k2Pif);
}
cVector2f cMath::GetAngleDistanceVector2fDeg(const cVector2f& avAngle1, const cVector2f& avAngle2) {
  return GetAngleDistanceVector2f(avAngle1, avAngle2, 360.f);
}
cVector3f cMath::GetAngleDistanceVector3f(const cVector3f& avAngle1, const cVector3f& avAngle2, float afMaxAngle) {
  return cVector3f(GetAngleDistance(avAngle1.x, avAngle2.x, afMaxAngle),
                   GetAngleDistance(avAngle1.y, avAngle2.y, afMaxAngle),
                   GetAngleDistance(avAngle1.z, avAngle2.z, afMaxAngle));
}
cVector3f cMath::GetAngleDistanceVector3fRad(const cVector3f& avAngle1, const cVector3f& avAngle2) {
  return GetAngleDistanceVector3f(avAngle1, avAngle2, k2Pif);
}
cVector3f cMath::GetAngleDistanceVector3fDeg(const cVector3f& avAngle1, const cVector3f& avAngle2) {
  return GetAngleDistanceVector3f(avAngle1, avAngle2, 360.f);
}

// Moves one step of afSpeed toward the target by the shorter way. Here afMaxAngle is half a turn,
// not the full turn GetAngleDistance takes. The direction comes from the raw difference, so both
// angles should lie within the same turn. From 350 to 10 at speed 5 the difference is -340, below
// -180, so the angle grows to 355. The result is not wrapped and may pass 360 before it reaches
// the target.
float cMath::TurnAngle(float afAngle, float afFinalAngle, float afSpeed, float afMaxAngle) {
  float fAngle = afAngle;
  if (afAngle != afFinalAngle) {
    float fDiff = afFinalAngle - afAngle;
    if (afFinalAngle > afAngle)
      fAngle += fDiff < afMaxAngle ? afSpeed : -afSpeed;
    else
      fAngle += fDiff >= -afMaxAngle ? -afSpeed : afSpeed;
  }
  // The last step snaps onto the target instead of overshooting it.
  float fLeft = GetAngleDistance(fAngle, afFinalAngle, 2.f * afMaxAngle);
  // The margin of 1.5 steps lets one call cover up to 2.5 steps: with 12 left at speed 5, the step
  // leaves 7, which is under 7.5, and the target is returned.
  return std::fabs(fLeft) > 1.5f * afSpeed ? fAngle : afFinalAngle;
}

float cMath::TurnAngleRad(float afAngle, float afFinalAngle, float afSpeed) {
  return TurnAngle(afAngle, afFinalAngle, afSpeed, kPif);
}
float cMath::TurnAngleDeg(float afAngle, float afFinalAngle, float afSpeed) {
  return TurnAngle(afAngle, afFinalAngle, afSpeed, 180.f);
}

// Identical points give 3pi/4, the result of the nudge in DirectionAngle.
float cMath::GetAngleFromPoints2D(const cVector2f& avStartPos, const cVector2f& avGoalPos) {
  return DirectionAngle(avGoalPos.x - avStartPos.x, avGoalPos.y - avStartPos.y);
}

// Inverse of GetAngleFromPoints2D: angle 0 gives (0, -afLength) and pi/2 gives (afLength, 0).
cVector2f cMath::GetVectorFromAngle2D(float afAngle, float afLength) {
  return cVector2f(std::sin(afAngle) * afLength, -std::cos(afAngle) * afLength);
}

// The returned angle is the same value as the one stored in afAngle. A zero vector gives length 0
// and angle 3pi/4.
float cMath::GetAngleFromVector(const cVector2f& avVec, float& afAngle, float& afLength) {
  afLength = avVec.Length();
  afAngle = GetAngleFromPoints2D(cVector2f(0.f), avVec);
  return afAngle;
}

// Returns pitch in x, negated yaw in y and no roll. Yaw 0 looks along -z. A goal at (0, 1, -1)
// from the origin gives a pitch of pi/4 and a yaw of almost 0; a goal below the start has its
// negative pitch wrapped to just under a full turn.
cVector3f cMath::GetAngleFromPoints3D(const cVector3f& avStartPos, const cVector3f& avGoalPos) {
  float fDX = avGoalPos.x - avStartPos.x;
  float fDZ = avGoalPos.z - avStartPos.z;
  // Nudged here as well as in DirectionAngle, so that fH is computed from the same differences as
  // the yaw.
  if (fDX == 0.f) fDX = 1e-5f;
  if (fDZ == 0.f) fDZ = 1e-5f;
  float fYaw = DirectionAngle(fDX, fDZ);

  float fDY = avGoalPos.y - avStartPos.y;
  // Projecting on the yaw direction yields the horizontal distance with a minus sign, which the
  // minus before atan cancels.
  float fH = -std::sin(fYaw) * fDX + std::cos(fYaw) * fDZ;
  if (fDY * fDY < 1e-8f) fDY = 1e-4f;
  // The replacement is negative to keep the sign fH normally has. A goal straight above then gets
  // a pitch close to pi/2 instead of a division by zero.
  if (fH * fH < 1e-8f) fH = -1e-4f;

  return cVector3f(Wrap(-std::atan(fDY / fH), 0.f, k2Pif), -fYaw, 0.f);
}

// x is the polar angle from +y and y is the azimuth from +x toward +z. The point (0, 0, 2) around
// the origin gives (pi/2, pi/2). The radius is not returned.
cVector2f cMath::GetSphericalCoordsFromPoint3D(const cVector3f& avSphCenter, const cVector3f& avSphPoint) {
  cVector3f vDiff = avSphPoint - avSphCenter;
  float fLength = vDiff.Length();
  // The centre itself has no direction; it is given the coordinates of the pole.
  float fPolar = fLength > 0.f ? Wrap(std::acos(std::clamp(vDiff.y / fLength, -1.f, 1.f)), 0.f, k2Pif) : 0.f;
  // On the vertical axis every azimuth fits, so 0 is chosen.
  float fAzimuth = (vDiff.x == 0.f && vDiff.z == 0.f) ? 0.f : Wrap(std::atan2(vDiff.z, vDiff.x), 0.f, k2Pif);
  return cVector2f(fPolar, fAzimuth);
}

// Undoes GetSphericalCoordsFromPoint3D when given the same centre and the original distance as the
// radius.
cVector3f cMath::GetPoint3DFromSphericalCoords(const cVector3f& avSphCenter, float afSphRadius,
                                               const cVector2f& avSphCoords) {
  return avSphCenter + cVector3f(std::cos(avSphCoords.y) * std::sin(avSphCoords.x), std::cos(avSphCoords.x),
                                 std::sin(avSphCoords.y) * std::sin(avSphCoords.x)) *
                           afSphRadius;
}

}  // namespace vyke
