#include <algorithm>
#include <cmath>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Truncates like a plain cast, but a value no int can hold (a sphere grazing the eye plane gives
// infinities) is held to a far-off-screen range instead of being undefined.
int TruncToPixel(float afX) {
  if (std::isnan(afX)) return 0;
  return static_cast<int>(std::clamp(afX, -1.0e9f, 1.0e9f));
}

float TanHalfFov(const cFrustum& aFrustum, float afTanHalfFov) {
  return afTanHalfFov > 0 ? afTanHalfFov : std::tan(aFrustum.GetFOV() * 0.5f);
}

}  // namespace

bool cMath::GetNormalizedClipRectFromBoxCorners(cVector3f& avDestMin, cVector3f& avDestMax,
                                                const cVector3f* apCorners, int alCount, const cFrustum& aFrustum,
                                                float afTanHalfFov) {
  // The edge walk joins corner k to k ^ 1, k ^ 2 and k ^ 4, so it needs a whole box.
  if (apCorners == nullptr || alCount != 8) {
    Error("GetNormalizedClipRectFromBoxCorners: needs the 8 corners of a box, got %d!\n", apCorners ? alCount : 0);
    return false;
  }

  const float fNear = aFrustum.GetNearPlane();
  const float fHalfHeight = fNear * TanHalfFov(aFrustum, afTanHalfFov);
  const float fHalfWidth = fHalfHeight * aFrustum.GetAspect();
  const bool bOrtho = aFrustum.GetProjectionType() == eProjectionType_Orthographic;

  cVector3f vView[8];
  for (int i = 0; i < 8; ++i) vView[i] = MatrixMul(aFrustum.GetViewMatrix(), apCorners[i]);

  cVector2f vPoints[24];
  int lPointNum = 0;
  bool bAnyInFront = false;
  for (int k = 0; k < 8; ++k) {
    const cVector3f& vCorner = vView[k];
    if (vCorner.z < 0) bAnyInFront = true;

    if (bOrtho) {
      const cVector3f vProj = MatrixMul(aFrustum.GetProjectionMatrix(), vCorner);
      vPoints[lPointNum++] = cVector2f(vProj.x, vProj.y);
    } else if (vCorner.z > 0) {
      // Behind the eye: use where the edges towards corners in front cross the near plane.
      for (int lBit = 1; lBit <= 4; lBit <<= 1) {
        const cVector3f& vNeighbour = vView[k ^ lBit];
        if (vNeighbour.z >= 0) continue;
        const float fW = (-fNear - vNeighbour.z) / (vCorner.z - vNeighbour.z);
        const cVector3f vCut = vNeighbour + (vCorner - vNeighbour) * fW;
        vPoints[lPointNum++] = cVector2f(vCut.x / fHalfWidth, vCut.y / fHalfHeight);
      }
    } else {
      const float fZ = vCorner.z == 0 ? 1e-4f : vCorner.z;
      vPoints[lPointNum++] =
          cVector2f(-vCorner.x * fNear / fZ / fHalfWidth, -vCorner.y * fNear / fZ / fHalfHeight);
    }
  }
  if (!bAnyInFront) return false;

  avDestMin = cVector3f(10000.0f);
  avDestMax = cVector3f(-10000.0f);
  for (int i = 0; i < lPointNum; ++i) {
    avDestMin.x = std::min(avDestMin.x, vPoints[i].x);
    avDestMin.y = std::min(avDestMin.y, vPoints[i].y);
    avDestMax.x = std::max(avDestMax.x, vPoints[i].x);
    avDestMax.y = std::max(avDestMax.y, vPoints[i].y);
  }
  return true;
}

bool cMath::GetNormalizedClipRectFromBV(cVector3f& avDestMin, cVector3f& avDestMax, const cBoundingVolume& aBV,
                                        const cFrustum& aFrustum, float afTanHalfFov) {
  const cVector3f vMin = aBV.GetMin();
  const cVector3f vMax = aBV.GetMax();
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    vCorners[i] = cVector3f((i & 4) ? vMin.x : vMax.x, (i & 2) ? vMin.y : vMax.y, (i & 1) ? vMin.z : vMax.z);
  }
  return GetNormalizedClipRectFromBoxCorners(avDestMin, avDestMax, vCorners, 8, aFrustum, afTanHalfFov);
}

cRect2l cMath::GetClipRectFromNormalizedMinMax(const cVector3f& avMin, const cVector3f& avMax,
                                               const cVector2l& avScreenSize) {
  const float fW = static_cast<float>(avScreenSize.x);
  const float fH = static_cast<float>(avScreenSize.y);
  const int lX = TruncToPixel((std::max(avMin.x, -1.0f) + 1) * fW / 2);
  const int lW = TruncToPixel((std::min(avMax.x, 1.0f) + 1) * fW / 2) - lX;
  const int lY = TruncToPixel((1 - std::min(avMax.y, 1.0f)) * fH / 2);
  const int lH = TruncToPixel((1 - std::max(avMin.y, -1.0f)) * fH / 2) - lY;
  return cRect2l(lX, lY, lW, lH);
}

bool cMath::GetClipRectFromBV(cRect2l& aDestRect, const cBoundingVolume& aBV, const cFrustum& aFrustum,
                              const cVector2l& avScreenSize, float afTanHalfFov) {
  cVector3f vMin, vMax;
  if (!GetNormalizedClipRectFromBV(vMin, vMax, aBV, aFrustum, afTanHalfFov)) {
    aDestRect = cRect2l(0, 0, avScreenSize.x, avScreenSize.y);
    return false;
  }
  aDestRect = GetClipRectFromNormalizedMinMax(vMin, vMax, avScreenSize);
  return true;
}

cRect2l cMath::GetClipRectFromSphere(const cVector3f& avPosition, float afRadius, const cFrustum& aFrustum,
                                     const cVector2l& avScreenSize, bool abPositionIsScreenSpace,
                                     float afTanHalfFov) {
  const cVector3f vL = abPositionIsScreenSpace ? avPosition : MatrixMul(aFrustum.GetViewMatrix(), avPosition);
  const int lW = avScreenSize.x;
  const int lH = avScreenSize.y;
  // A centre on the eye plane has no tangent planes to solve for; the whole screen is the safe answer.
  if (vL.z == 0) return cRect2l(0, 0, lW, lH);

  const float fNear = aFrustum.GetNearPlane();
  const float fHalfHeight = fNear * TanHalfFov(aFrustum, afTanHalfFov);
  const float fHalfWidth = fHalfHeight * aFrustum.GetAspect();
  const float fR = afRadius;
  const float fR2 = fR * fR;
  const float fLz = vL.z;
  const float fLz2 = fLz * fLz;

  int lLeft = 0, lRight = lW - 1, lTop = 0, lBottom = lH - 1;

  // The planes through the eye that touch the sphere, solved on one screen axis; afL is the
  // centre's coordinate on that axis. acBound gets (root index, pixel, whether it bounds the far side).
  auto solveAxis = [&](float afL, auto acBound) {
    const float fL2 = afL * afL;
    const float fSum = fL2 + fLz2;
    const float fD = fR2 * fL2 - fSum * (fR2 - fLz2);
    if (fD < 0) return;
    const float fSqrtD = std::sqrt(fD);
    for (int lRoot = 0; lRoot < 2; ++lRoot) {
      const float fN = (fR * afL + (lRoot == 0 ? fSqrtD : -fSqrtD)) / fSum;
      const float fNz = (fR - fN * afL) / fLz;
      const float fPz = (fSum - fR2) / (fLz - (fNz / fN) * afL);
      if (!(fPz < 0)) continue;
      const float fP = -fPz * fNz / fN;
      acBound(lRoot, fNz * fNear / fN, fP);
    }
  };

  solveAxis(vL.x, [&](int alRoot, float afNearX, float afPx) {
    const int lX = TruncToPixel((afNearX / fHalfWidth + 1) * lW / 2);
    if (afPx >= vL.x) {
      lRight = std::min(lRight, lX);
    } else if (alRoot == 0) {
      if (lX >= 0) lLeft = lX;
    } else {
      lLeft = std::max(lLeft, lX);
    }
  });

  solveAxis(vL.y, [&](int alRoot, float afNearY, float afPy) {
    // Screen y grows downward.
    const int lY = TruncToPixel(lH / 2.0f - (afNearY / fHalfHeight) * lH / 2.0f);
    if (afPy <= vL.y) {
      lBottom = std::min(lBottom, lY);
    } else if (alRoot == 0) {
      if (lY >= 0) lTop = lY;
    } else {
      lTop = std::max(lTop, lY);
    }
  });

  return cRect2l(lLeft, lTop, lRight - lLeft + 1, lBottom - lTop + 1);
}

void cMath::GetFrustumBoundingSphere(float afNear, float afFar, float afFOV, float afAspect,
                                     const cVector3f& avBackAxis, const cVector3f& avOrigin, cVector3f& avCenter,
                                     float& afRadius) {
  const float fHalfDepth = (afFar - afNear) * 0.5f;
  avCenter = avOrigin - avBackAxis * (afNear + fHalfDepth);
  // Seen from the centre the far corners are the farthest: half the depth back and the far
  // rectangle's half diagonal across. The depth term is that half depth: near - half depth, the
  // other form in use, gives a sphere that misses the far corners and culls what is in view.
  const float fFarHalfHeight = afFar * std::tan(afFOV * 0.5f);
  const float fFarHalfWidth = fFarHalfHeight * afAspect;
  afRadius = std::sqrt(fFarHalfHeight * fFarHalfHeight + fFarHalfWidth * fFarHalfWidth + fHalfDepth * fHalfDepth);
}

}  // namespace vyke
