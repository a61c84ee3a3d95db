/*
 * Builds, combines, inverts and decomposes 4x4 matrices held as m[row][column] and applied to
 * column vectors, so translation sits in the last column and the right-hand factor of a product
 * acts first. Angles are in radians. The axis rotations feed MatrixRotate, and the Euler functions
 * read such a product back into angles. The general inverse goes through the cofactor helpers and
 * serves Vector3UnProject. The projections look down negative z and map depth to -1 at the near
 * plane and 1 at the far one.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPif = std::numbers::pi_v<float>;

// The determinant of the 3x3 minor left when row alRow and column alCol are struck out.
float Minor(const cMatrixf& aMtx, int alRow, int alCol) {
  float fM[3][3];
  for (int r = 0, mr = 0; r < 4; ++r) {
    if (r == alRow) continue;
    for (int c = 0, mc = 0; c < 4; ++c) {
      if (c == alCol) continue;
      fM[mr][mc++] = aMtx.m[r][c];
    }
    // Reached for kept rows only, so the struck row leaves no gap in fM.
    ++mr;
  }
  return fM[0][0] * (fM[1][1] * fM[2][2] - fM[1][2] * fM[2][1]) -
         fM[0][1] * (fM[1][0] * fM[2][2] - fM[1][2] * fM[2][0]) +
         fM[0][2] * (fM[1][0] * fM[2][1] - fM[1][1] * fM[2][0]);
}

float Cofactor(const cMatrixf& aMtx, int alRow, int alCol) {
  float fMinor = Minor(aMtx, alRow, alCol);
  // The signs form a checkerboard: row 0, column 1 sums to an odd number and is negated, while row
  // 1, column 1 is not.
  return ((alRow + alCol) & 1) ? -fMinor : fMinor;
}

// The pair (afA, afB) normalised, turned into the signed angle whose cosine is the second value.
float SignedAcosOfPair(float afA, float afB, bool abNegateWhenFirstPositive) {
  // With both values near zero there is no direction to measure, so the angle is taken as 0
  // instead of being read from noise.
  if (std::fabs(afA) < 1e-4f && std::fabs(afB) < 1e-4f) return 0.f;
  float fLength = std::sqrt(afA * afA + afB * afB);
  if (fLength > 1e-8f) {
    afA /= fLength;
    afB /= fLength;
  }
  // The clamp absorbs rounding past 1, where acos would give NaN. Since acos covers only 0 to pi,
  // the sign of the first value picks the half: (-1, 0) gives pi/2, then -pi/2 when the flag is
  // false.
  float fAngle = std::acos(std::clamp(afB, -1.f, 1.f));
  bool bNegate = abNegateWhenFirstPositive ? afA > 0.f : afA < 0.f;
  return bNegate ? -fAngle : fAngle;
}

}  // namespace

cMatrixf cMath::MatrixMul(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB) {
  cMatrixf mtxResult;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      mtxResult.m[r][c] = a_mtxA.m[r][0] * a_mtxB.m[0][c] + a_mtxA.m[r][1] * a_mtxB.m[1][c] +
                          a_mtxA.m[r][2] * a_mtxB.m[2][c] + a_mtxA.m[r][3] * a_mtxB.m[3][c];
    }
  }
  return mtxResult;
}

// Treats the vector as a point with w = 1, so the last column is added. The bottom row is not
// read; a projection needs MatrixMulDivideW.
cVector3f cMath::MatrixMul(const cMatrixf& a_mtxA, const cVector3f& avB) {
  const auto& m = a_mtxA.m;
  return cVector3f(m[0][0] * avB.x + m[0][1] * avB.y + m[0][2] * avB.z + m[0][3],
                   m[1][0] * avB.x + m[1][1] * avB.y + m[1][2] * avB.z + m[1][3],
                   m[2][0] * avB.x + m[2][1] * avB.y + m[2][2] * avB.z + m[2][3]);
}

// Leaves the last column out, which suits directions and offsets that must turn but not move.
cVector3f cMath::MatrixMul3x3(const cMatrixf& a_mtxA, const cVector3f& avB) {
  const auto& m = a_mtxA.m;
  return cVector3f(m[0][0] * avB.x + m[0][1] * avB.y + m[0][2] * avB.z,
                   m[1][0] * avB.x + m[1][1] * avB.y + m[1][2] * avB.z,
                   m[2][0] * avB.x + m[2][1] * avB.y + m[2][2] * avB.z);
}

cVector3f cMath::MatrixMulDivideW(const cMatrixf& a_mtxA, const cVector3f& avB) {
  const auto& m = a_mtxA.m;
  // The bottom row supplies w, which must not be 0. Under MatrixPerspectiveProjection w is -z, so
  // a point at z = -4 is divided by 4.
  float fInvW = 1.f / (m[3][0] * avB.x + m[3][1] * avB.y + m[3][2] * avB.z + m[3][3]);
  return MatrixMul(a_mtxA, avB) * fInvW;
}

// Scales the bottom row too, so this does not resize what is transformed: after a divide by w the
// mapping is the same as before.
cMatrixf cMath::MatrixMulScalar(const cMatrixf& a_mtxA, float afB) {
  cMatrixf mtxResult = a_mtxA;
  for (auto& vRow : mtxResult.m)
    for (float& fVal : vRow) fVal *= afB;
  return mtxResult;
}

float cMath::MatrixDeterminant(const cMatrixf& a_mtxA) {
  float fDet = 0.f;
  for (int c = 0; c < 4; ++c) fDet += a_mtxA.m[0][c] * Cofactor(a_mtxA, 0, c);
  return fDet;
}

cMatrixf cMath::MatrixInverse(const cMatrixf& a_mtxA) {
  // A singular matrix has determinant 0 and yields no finite inverse, so the input must be
  // invertible.
  float fInvDet = 1.f / MatrixDeterminant(a_mtxA);
  cMatrixf mtxResult;
  // Row and column swap on writing, which turns the cofactors into the adjugate: the one for row
  // 0, column 3 lands in row 3, column 0.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mtxResult.m[c][r] = Cofactor(a_mtxA, r, c) * fInvDet;
  return mtxResult;
}

// Inverts the upper-left 3x3 block alone; the fourth row and column stay as default construction
// leaves them. With abTranspose the result is the inverse transpose, the form that keeps normals
// perpendicular under uneven scale.
cMatrixf cMath::MatrixInverse3x3(const cMatrixf& a_mtxA, bool abTranspose) {
  const auto& m = a_mtxA.m;
  float fAdj[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      int r0 = (c + 1) % 3, r1 = (c + 2) % 3;
      int c0 = (r + 1) % 3, c1 = (r + 2) % 3;
      // Cyclic indices give the signed cofactor directly; stored transposed, it is the adjugate.
      fAdj[r][c] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    }
  }
  float fDet = m[0][0] * fAdj[0][0] + m[0][1] * fAdj[1][0] + m[0][2] * fAdj[2][0];
  // Near 1 the adjugate is kept as it is: exact for rotations, and saves the division.
  if ((fDet - 1.f) * (fDet - 1.f) > 1e-4f) {
    // The test squares the difference, so this runs when the determinant is more than about 0.01
    // from 1: 1.02 gives 0.0004 and is divided, 1.005 gives 0.000025 and is not.
    float fInvDet = 1.f / fDet;
    for (auto& vRow : fAdj)
      for (float& fVal : vRow) fVal *= fInvDet;
  }
  cMatrixf mtxResult;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mtxResult.m[r][c] = abTranspose ? fAdj[c][r] : fAdj[r][c];
  return mtxResult;
}

bool cMath::MatrixIsEqual(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB, float afEpsilon) {
  // The negated comparison makes a NaN element count as different. The limit is strict, so an
  // epsilon of 0 never reports equality.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(a_mtxA.m[r][c] - a_mtxB.m[r][c]) < afEpsilon)) return false;
  return true;
}

// A positive angle turns y towards z; likewise MatrixRotateY turns z towards x and MatrixRotateZ
// turns x towards y.
cMatrixf cMath::MatrixRotateX(float afAngle) {
  float fC = std::cos(afAngle), fS = std::sin(afAngle);
  return cMatrixf(1, 0, 0, 0, 0, fC, -fS, 0, 0, fS, fC, 0, 0, 0, 0, 1);
}

cMatrixf cMath::MatrixRotateY(float afAngle) {
  float fC = std::cos(afAngle), fS = std::sin(afAngle);
  return cMatrixf(fC, 0, fS, 0, 0, 1, 0, 0, -fS, 0, fC, 0, 0, 0, 0, 1);
}

cMatrixf cMath::MatrixRotateZ(float afAngle) {
  float fC = std::cos(afAngle), fS = std::sin(afAngle);
  return cMatrixf(fC, -fS, 0, 0, fS, fC, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

cMatrixf cMath::MatrixRotate(const cVector3f& avRot, eEulerRotationOrder aOrder) {
  cMatrixf mtxX = MatrixRotateX(avRot.x), mtxY = MatrixRotateY(avRot.y), mtxZ = MatrixRotateZ(avRot.z);
  // The order names the axes as they act, so the first axis is the rightmost factor.
  switch (aOrder) {
    case eEulerRotationOrder_XYZ: return MatrixMul(mtxZ, MatrixMul(mtxY, mtxX));
    case eEulerRotationOrder_XZY: return MatrixMul(mtxY, MatrixMul(mtxZ, mtxX));
    case eEulerRotationOrder_YXZ: return MatrixMul(mtxZ, MatrixMul(mtxX, mtxY));
    case eEulerRotationOrder_YZX: return MatrixMul(mtxX, MatrixMul(mtxZ, mtxY));
    case eEulerRotationOrder_ZXY: return MatrixMul(mtxY, MatrixMul(mtxX, mtxZ));
    case eEulerRotationOrder_ZYX: return MatrixMul(mtxX, MatrixMul(mtxY, mtxZ));
    // An order outside the six gives no rotation at all.
    default: return cMatrixf_Identity;
  }
}

cMatrixf cMath::MatrixScale(const cVector3f& avScale) {
  return cMatrixf(avScale.x, 0, 0, 0, 0, avScale.y, 0, 0, 0, 0, avScale.z, 0, 0, 0, 0, 1);
}

cMatrixf cMath::MatrixTranslate(const cVector3f& avTrans) {
  return cMatrixf(1, 0, 0, avTrans.x, 0, 1, 0, avTrans.y, 0, 0, 1, avTrans.z, 0, 0, 0, 1);
}

cMatrixf cMath::MatrixQuaternion(const cQuaternion& aqRot) {
  cMatrixf mtxResult;
  aqRot.ToRotationMatrix(mtxResult);
  return mtxResult;
}

// The axes become the columns, so (1, 0, 0) maps to avRight plus the translation. They are used as
// given: vectors that are not unit length and perpendicular bring in scale or shear.
cMatrixf cMath::MatrixUnitVectors(const cVector3f& avRight, const cVector3f& avUp, const cVector3f& avForward,
                                  const cVector3f& avTranslate) {
  return cMatrixf(avRight.x, avUp.x, avForward.x, avTranslate.x, avRight.y, avUp.y, avForward.y, avTranslate.y,
                  avRight.z, avUp.z, avForward.z, avTranslate.z, 0, 0, 0, 1);
}

// Subtracts twice the signed distance along the normal, which must have unit length. For the plane
// (0, 1, 0, -2), the height y = 2, a point at y = 5 goes to -5 + 4 = -1.
cMatrixf cMath::MatrixPlaneMirror(const cPlanef& aPlane) {
  const float n[3] = {aPlane.a, aPlane.b, aPlane.c};
  cMatrixf mtxResult;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) mtxResult.m[r][c] = (r == c ? 1.f : 0.f) - 2.f * n[r] * n[c];
    mtxResult.m[r][3] = -2.f * aPlane.d * n[r];
  }
  return mtxResult;
}

cMatrixf cMath::MatrixSlerp(float afT, const cMatrixf& a_mtxA, const cMatrixf& a_mtxB, bool abShortestPath) {
  // Values outside 0 to 1 do not extrapolate, and the ends return the input matrices themselves,
  // untouched by the trip through quaternions.
  if (afT <= 0.f) return a_mtxA;
  if (afT >= 1.f) return a_mtxB;

  cQuaternion qA(a_mtxA), qB(a_mtxB);
  cMatrixf mtxResult = MatrixQuaternion(QuaternionSlerp(afT, qA, qB, abShortestPath));
  // Translation is blended apart from the rotation and set last, as a quaternion carries none.
  mtxResult.SetTranslation(a_mtxA.GetTranslation() * (1.f - afT) + a_mtxB.GetTranslation() * afT);
  return mtxResult;
}

// Reads the layout of an XYZ-order MatrixRotate, where m[2][0] is minus the sine of y and each
// atan2 pair shares the factor cos y. The clamp keeps a rounded element within asin's domain.
cVector3f cMath::MatrixToEulerAngles(const cMatrixf& a_mtxA, eEulerRotationOrder) {
  const auto& m = a_mtxA.m;
  return cVector3f(std::atan2(m[2][1], m[2][2]), -std::asin(std::clamp(m[2][0], -1.f, 1.f)),
                   std::atan2(m[1][0], m[0][0]));
}

void cMath::MatrixToEulerAnglesMultiSolution(const cMatrixf& a_mtxA, eEulerRotationOrder aOrder,
                                             cVector3f& avSolution1, cVector3f& avSolution2) {
  const auto& m = a_mtxA.m;
  // At exactly -1 or 1 the cosine of y vanishes and x and z turn about the same line, so dividing
  // by it is avoided here.
  if (m[2][0] > -1.f && m[2][0] < 1.f) {
    float fBeta1 = -std::asin(m[2][0]);
    // Two y angles share one sine: m[2][0] = -0.5 gives 30 degrees and 150 degrees.
    float fBeta2 = kPif + std::asin(m[2][0]);
    auto Solve = [&m](float afBeta) {
      // Only the sign of fK affects atan2. The cosine is negative for the second solution, which
      // moves x and z by half a turn to match its y.
      float fK = 1.f / std::cos(afBeta);
      return cVector3f(std::atan2(m[2][1] * fK, m[2][2] * fK), afBeta, std::atan2(m[1][0] * fK, m[0][0] * fK));
    };
    avSolution1 = Solve(fBeta1);
    avSolution2 = Solve(fBeta2);
    return;
  }

  avSolution1 = MatrixToEulerAngles(a_mtxA, aOrder);
  // Shifting x and z by half a turn and mirroring y about pi/2 describes the same orientation.
  avSolution2 = cVector3f(avSolution1.x - kPif, kPif - avSolution1.y, avSolution1.z - kPif);
  if (std::fabs(avSolution2.x) < 1e-4f) avSolution2.x = 0.f;
  if (std::fabs(avSolution2.z) < 1e-4f) avSolution2.z = 0.f;
}

cVector3f cMath::MatrixEulerAngleDistance(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB) {
  // The transpose stands in for the inverse, so both inputs must be pure rotations. The product is
  // the first rotation seen in the second's axes; equal inputs give the identity and zero angles.
  cMatrixf mtxR = MatrixMul(a_mtxB.GetTranspose(), a_mtxA);
  const auto& r = mtxR.m;

  float fAngleX = SignedAcosOfPair(r[1][2], r[2][2], false);
  // The second value is the z of column 2 once the x turn is applied, so this angle brings that
  // column onto the z axis.
  float fAngleY = SignedAcosOfPair(r[0][2], std::sin(fAngleX) * r[1][2] + std::cos(fAngleX) * r[2][2], true);

  // With column 2 on the z axis, column 1 must lie in the xy plane, and a single z angle finishes
  // the alignment.
  cMatrixf mtxM = MatrixMul(MatrixRotateY(fAngleY), MatrixRotateX(fAngleX));
  cVector3f vCol1(r[0][1], r[1][1], r[2][1]);
  cVector3f vRotated = MatrixMul3x3(mtxM, vCol1);
  float fAngleZ = SignedAcosOfPair(vRotated.x, vRotated.y, false);

  return MatrixMul3x3(a_mtxB, cVector3f(fAngleX, fAngleY, fAngleZ));
}

cMatrixf cMath::MatrixPerspectiveProjection(float afNearClipPlane, float afFarClipPlane, float afFOV,
                                            float afAspect, bool abInfFarPlane) {
  // The field of view is vertical and the aspect is width over height: 90 degrees with aspect 2
  // gives m[1][1] = 1 and m[0][0] = 0.5.
  float fTop = afNearClipPlane * std::tan(afFOV * 0.5f);
  float fRight = fTop * afAspect;
  float fDepth = afFarClipPlane - afNearClipPlane;

  cMatrixf mtxResult = cMatrixf_Zero;
  mtxResult.m[0][0] = 2.f * afNearClipPlane / (2.f * fRight);
  mtxResult.m[1][1] = 2.f * afNearClipPlane / (2.f * fTop);
  // The infinite case is the limit as the far plane recedes, so the far distance drops out. With
  // near 1 and far 3 the row is -2, -3, taking z = -1 to -1 and z = -3 to 3 / 3 = 1.
  mtxResult.m[2][2] = abInfFarPlane ? -1.f : -(afFarClipPlane + afNearClipPlane) / fDepth;
  mtxResult.m[2][3] = abInfFarPlane ? -2.f * afNearClipPlane : -2.f * afFarClipPlane * afNearClipPlane / fDepth;
  mtxResult.m[3][2] = -1.f;
  return mtxResult;
}

cMatrixf cMath::MatrixOrthographicProjection(float afNearClipPlane, float afFarClipPlane,
                                             const cVector2f& avViewSize) {
  float fDepth = afFarClipPlane - afNearClipPlane;
  cMatrixf mtxResult = cMatrixf_Zero;
  mtxResult.m[0][0] = 2.f / avViewSize.x;
  mtxResult.m[1][1] = 2.f / avViewSize.y;
  mtxResult.m[2][2] = -2.f / fDepth;
  mtxResult.m[2][3] = -(afFarClipPlane + afNearClipPlane) / fDepth;
  mtxResult.m[3][3] = 1.f;
  return mtxResult;
}

// The z bounds are distances in front of the viewer, not z coordinates: with 1 and 3, z = -1 maps
// to -1 and z = -3 to 1. No side of the box may be zero.
cMatrixf cMath::MatrixOrthographicProjection(const cVector3f& avMin, const cVector3f& avMax) {
  cVector3f vSize = avMax - avMin;
  cVector3f vSum = avMax + avMin;
  cMatrixf mtxResult = cMatrixf_Zero;
  mtxResult.m[0][0] = 2.f / vSize.x;
  mtxResult.m[0][3] = -vSum.x / vSize.x;
  mtxResult.m[1][1] = 2.f / vSize.y;
  mtxResult.m[1][3] = -vSum.y / vSize.y;
  mtxResult.m[2][2] = -2.f / vSize.z;
  mtxResult.m[2][3] = -vSum.z / vSize.z;
  mtxResult.m[3][3] = 1.f;
  return mtxResult;
}

cMatrixf cMath::ProjectionMatrixObliqueNearClipPlane(const cMatrixf& a_mtxProjMatrix, const cPlanef& aClipPlane) {
  const auto& m = a_mtxProjMatrix.m;
  auto Sgn = [](float afX) { return afX > 0.f ? 1.f : (afX < 0.f ? -1.f : 0.f); };

  // The clip-space corner opposite the plane, taken back to view space.
  cVector4f vQ((Sgn(aClipPlane.a) + m[0][2]) / m[0][0], (Sgn(aClipPlane.b) + m[1][2]) / m[1][1], -1.f,
               (1.f + m[2][2]) / m[2][3]);
  // Chosen so vQ lands on the far plane: the scaled plane dotted with vQ gives 2, and taking off
  // its w of 1 leaves z equal to w.
  float fScale =
      2.f / (aClipPlane.a * vQ.x + aClipPlane.b * vQ.y + aClipPlane.c * vQ.z + aClipPlane.d * vQ.w);

  cMatrixf mtxResult = a_mtxProjMatrix;
  // The depth row becomes the scaled plane minus the bottom row (0, 0, -1, 0), hence the + 1 on c.
  // Points on the plane then get z = -w, the near limit.
  mtxResult.m[2][0] = aClipPlane.a * fScale;
  mtxResult.m[2][1] = aClipPlane.b * fScale;
  mtxResult.m[2][2] = aClipPlane.c * fScale + 1.f;
  mtxResult.m[2][3] = aClipPlane.d * fScale;
  return mtxResult;
}

cVector3f cMath::Vector3UnProject(const cVector3f& avVec, const cRect2f& aScreenRect, const cMatrixf& a_mtxViewProj) {
  cMatrixf mtxInv = MatrixInverse(a_mtxViewProj);
  const auto& m = mtxInv.m;
  // Screen position goes to the -1 to 1 range, with y flipped because it grows downwards on
  // screen. In a rectangle 800 wide starting at 0, x = 600 becomes 0.5.
  float fN[4] = {(avVec.x - aScreenRect.x) * 2.f / aScreenRect.w - 1.f,
                 -((avVec.y - aScreenRect.y) * 2.f / aScreenRect.h - 1.f), avVec.z * 2.f - 1.f, 1.f};
  float fOut[4];
  for (int r = 0; r < 4; ++r) fOut[r] = m[r][0] * fN[0] + m[r][1] * fN[1] + m[r][2] * fN[2] + m[r][3] * fN[3];
  // Callers rely on the negated point.
  return cVector3f(-fOut[0] / fOut[3], -fOut[1] / fOut[3], -fOut[2] / fOut[3]);
}

}  // namespace vyke
