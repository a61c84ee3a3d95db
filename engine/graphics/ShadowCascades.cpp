/*
 * Works in two stages: one of the split methods fills the caller's four slice ranges, then
 * FitSlice turns one range at a time into view, projection and shadow matrices, taking its
 * rotation from CalcLightBasis. Nothing is kept between calls, so the range arrays passed in must
 * have room for kSliceNum entries. The slices lie side by side in one map, and both the bias
 * matrix in FitSlice and GetSliceViewport encode that layout, so they have to change together.
 */
#include "engine/graphics/ShadowCascades.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kMergeLength = 5;
// Both crossed vectors have unit length, so the length tested is the sine of the angle between
// them and only a practically vertical light falls below this.
constexpr float kBasisEpsilon = 1e-6f;

}  // namespace

// As a float 0.9 is slightly below the double 0.9, so an alpha of exactly 0.9f still returns
// afFar.
float cShadowCascades::GetAutoSplitFar(float afFar, bool abFogActive, float afFogAlpha, float afFogEnd) {
  if (abFogActive && static_cast<double>(afFogAlpha) >= 0.9) return afFogEnd;
  return afFar;
}

// Blends logarithmic and linear splits, and divides by afNear, which must be above 0. From 1 to
// 32, a log term of 1 splits at 2, 4 and 8, and a log term of 0 at 8.75, 16.5 and 24.25.
void cShadowCascades::CalcAutoSplits(float afNear, float afFar, float afLogTerm, cShadowSliceRange* apSlices) {
  float vSplit[kSliceNum + 1];
  vSplit[0] = afNear;
  for (int i = 1; i < kSliceNum; ++i) {
    const float fLog = std::pow(afFar / afNear, 0.2f * static_cast<float>(i)) * afLogTerm * afNear;
    const float fLinear = ((afFar - afNear) * 0.25f * static_cast<float>(i) + afNear) * (1 - afLogTerm);
    vSplit[i] = fLog + fLinear;
  }
  vSplit[kSliceNum] = afFar;
  for (int i = 0; i < kSliceNum; ++i) apSlices[i] = cShadowSliceRange{vSplit[i], vSplit[i + 1], true};

  // The test takes the first two slices together. Splits 1, 2, 4, 8, 32 span 3 units there, so
  // slice 0 becomes 1-4 and the rest move down; the next pass measures 7 and stops.
  for (int lMerge = 0; lMerge < 3; ++lMerge) {
    if (apSlices[1].mfFar - apSlices[0].mfNear >= kMergeLength) break;
    apSlices[0].mfFar = apSlices[1].mfFar;
    for (int i = 1; i < kSliceNum - 1; ++i) apSlices[i] = apSlices[i + 1];
    apSlices[kSliceNum - 1] = cShadowSliceRange{5000, 10000, false};
  }
}

void cShadowCascades::CalcManualSplits(float afNear, const float* apFarPlanes, cShadowSliceRange* apSlices) {
  float fStart = afNear;
  for (int i = 0; i < kSliceNum; ++i) {
    apSlices[i] = cShadowSliceRange{fStart, apFarPlanes[i], true};
    fStart = apFarPlanes[i];
  }
}

// Slices of 1-4 and 4-10 give 0.5 for the second one.
float cShadowCascades::GetOffsetMul(const cShadowSliceRange* apSlices, int alSlice) {
  const float fLength = apSlices[alSlice].mfFar - apSlices[alSlice].mfNear;
  // Two manual slices ending at the same distance leave one of them empty: an infinite bias for
  // a slice that draws nothing would only poison the light's block.
  if (fLength == 0) return 1;
  return (apSlices[0].mfFar - apSlices[0].mfNear) / fLength;
}

void cShadowCascades::CalcLightBasis(const cVector3f& avLightDir, cVector3f& avRight, cVector3f& avUp,
                                     cVector3f& avToLight) {
  avToLight = cMath::Vector3Normalize(avLightDir * -1.0f);
  cVector3f vRight = cMath::Vector3Cross(cVector3f(0, 1, 0), avToLight);
  // A light straight up or down has no right from the world up; any other axis gives it one,
  // where the plain cross product would leave a zero basis and an unusable slice.
  if (vRight.Length() < kBasisEpsilon) vRight = cMath::Vector3Cross(cVector3f(0, 0, 1), avToLight);
  avRight = cMath::Vector3Normalize(vRight);
  // Crossing in this order keeps the basis right-handed: a light along (0, 0, -1) gives right +x,
  // up +y and +z towards the light.
  avUp = cMath::Vector3Normalize(cMath::Vector3Cross(avToLight, avRight));
}

void cShadowCascades::FitSlice(const cFrustum& aCamera, const cShadowSliceRange& aRange, const cVector3f& avLightDir,
                               float afCasterDistance, int alMapHeight, int alSlice, cShadowSliceFit& aFit) {
  cVector3f vCentre;
  float fRadius = 0;
  cMath::GetFrustumBoundingSphere(aRange.mfNear, aRange.mfFar, aCamera.GetFOV(), aCamera.GetAspect(),
                                  aCamera.GetViewMatrix().GetForward(), aCamera.GetOrigin(), vCentre, fRadius);

  cVector3f vRight, vUp, vToLight;
  CalcLightBasis(avLightDir, vRight, vUp, vToLight);
  // The eye stands at least one radius away, so the whole sphere is in front of it, and further
  // back when casters outside the slice must be caught. Radius 20 with caster distance 100 gives a
  // reach of 100 and a far plane at 120.
  const float fReach = std::max(fRadius, afCasterDistance);
  aFit.mvEye = vCentre + vToLight * fReach;
  cMatrixf mtxRot = cMatrixf_Identity;
  mtxRot.SetRight(vRight);
  mtxRot.SetUp(vUp);
  mtxRot.SetForward(vToLight);
  aFit.m_mtxView = cMath::MatrixMul(mtxRot, cMath::MatrixTranslate(aFit.mvEye * -1.0f));

  // Side of the cube inscribed in the sphere: a radius of 30 gives about 34.6.
  aFit.mfSize = 2 * std::sqrt(fRadius * fRadius / 3);
  aFit.mfNear = 0.1f;
  aFit.mfFar = fRadius + fReach;
  aFit.m_mtxProj = cMath::MatrixOrthographicProjection(aFit.mfNear, aFit.mfFar, cVector2f(aFit.mfSize, aFit.mfSize));

  // Snap the projection so the world origin lands on a texel corner: the slice then moves in
  // whole texels and its shadow edges stay still while the camera moves.
  const cVector3f vOrigin = cMath::MatrixMul(cMath::MatrixMul(aFit.m_mtxProj, aFit.m_mtxView), cVector3f(0, 0, 0));
  // Clip space is 2 units wide, so one unit covers half the map's texels. At height 1024 an origin
  // at 0.3 is texel 153.6, rounds to 154 and moves by about 0.0008.
  const float fK = static_cast<float>(alMapHeight) / 2;
  const cVector3f vSnap(std::floor(vOrigin.x * fK + 0.5f) / fK - vOrigin.x,
                        std::floor(vOrigin.y * fK + 0.5f) / fK - vOrigin.y, 0);
  // The shift multiplies from the left so that it acts after projection, and it must come before
  // m_mtxShadow is built or lookups would miss the snap.
  aFit.m_mtxProj = cMath::MatrixMul(cMath::MatrixTranslate(vSnap), aFit.m_mtxProj);

  // Maps x from -1..1 into the slice's quarter, 0.5 to 0.75 for slice 2, and y and z into 0..1.
  const cMatrixf mtxBias(0.125f, 0, 0, 0.25f * static_cast<float>(alSlice) + 0.125f,  //
                         0, 0.5f, 0, 0.5f,                                           //
                         0, 0, 0.5f, 0.5f,                                           //
                         0, 0, 0, 1);
  aFit.m_mtxShadow = cMath::MatrixMul(mtxBias, cMath::MatrixMul(aFit.m_mtxProj, aFit.m_mtxView));
}

void cShadowCascades::CalcCasterPlanes(const std::vector<cVector3f>& avEdgePoints, const cVector3f& avLightDir,
                                       std::vector<cPlanef>& avPlanes) {
  avPlanes.clear();
  // Writing the bound as i + 1 keeps an empty list from wrapping around and ignores an unpaired
  // last point. Each plane contains its edge and runs parallel to the light; swapping P and Q
  // would flip its normal.
  for (size_t i = 0; i + 1 < avEdgePoints.size(); i += 2) {
    const cVector3f& vP = avEdgePoints[i];
    const cVector3f& vQ = avEdgePoints[i + 1];
    avPlanes.emplace_back(cMath::Vector3Normalize(cMath::Vector3Cross(vQ - vP, avLightDir)), vP);
  }
}

void cShadowCascades::GetSliceViewport(int alSlice, int alMapHeight, int* apRect) {
  apRect[0] = alSlice * alMapHeight;
  apRect[1] = 0;
  apRect[2] = alMapHeight;
  apRect[3] = alMapHeight;
}

}  // namespace vyke
