/*
 * Draws random numbers, vectors, colours and points, either from a cRandomGenerator object or
 * through cMath functions that share gRandom. Each draw advances the generator, so the number and
 * order of draws decide what a seed reproduces. FastRandomFloat and Vector3SphereSurfacePoint
 * depend on their arguments alone.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/RandomGenerator.h"

namespace vyke {

namespace {

constexpr float k2Pif = 2.f * std::numbers::pi_v<float>;

// The process-wide generator behind cMath's draws, main thread only; it draws 0 to 32767 on
// every platform, as the conversions assume (the C library's rand() reaches 2^31 - 1 here).
cRandomGenerator gRandom(1);

float DrawUnit() { return gRandom.DrawUnit(); }

float SignedCubeRoot(float afX) { return afX < 0.f ? -std::cbrt(-afX) : std::cbrt(afX); }

}  // namespace

int cRandomGenerator::RandRectl(int alMin, int alMax) {
  // Both ends are included. The 64-bit sum keeps the full int span from overflowing; the range is
  // 0 only when alMax is alMin - 1.
  int64_t lRange = int64_t(alMax) - int64_t(alMin) + 1;
  if (lRange == 0) {
    Error("RandRectl: empty range %d to %d\n", alMin, alMax);
    return alMin;
  }
  // For 5 to 7 a draw of 10 gives 10 % 3 = 1, hence 6.
  return int(int64_t(alMin) + int64_t(Draw()) % lRange);
}

cVector2f cRandomGenerator::RandRectVector2f(const cVector2f& avMin, const cVector2f& avMax) {
  cVector2f vResult;
  // Components are drawn last to first, here and in the functions below. Reordering them would
  // change the results of a given seed.
  vResult.y = RandRectf(avMin.y, avMax.y);
  vResult.x = RandRectf(avMin.x, avMax.x);
  return vResult;
}

cVector3f cRandomGenerator::RandRectVector3f(const cVector3f& avMin, const cVector3f& avMax) {
  cVector3f vResult;
  vResult.z = RandRectf(avMin.z, avMax.z);
  vResult.y = RandRectf(avMin.y, avMax.y);
  vResult.x = RandRectf(avMin.x, avMax.x);
  return vResult;
}

cColor cRandomGenerator::RandRectColor(const cColor& aMin, const cColor& aMax) {
  cColor result;
  result.a = RandRectf(aMin.a, aMax.a);
  result.b = RandRectf(aMin.b, aMax.b);
  result.g = RandRectf(aMin.g, aMax.g);
  result.r = RandRectf(aMin.r, aMax.r);
  return result;
}

cVector3f cRandomGenerator::RandomSphereSectorPoint(const cVector2f& avMinAngles, const cVector2f& avMaxAngles,
                                                    float afMinRadius, float afMaxRadius) {
  cVector2f vAngles = RandRectVector2f(avMinAngles, avMaxAngles);
  cMatrixf mtxRot = cMath::MatrixRotate(cVector3f(vAngles.x, vAngles.y, 0.f), eEulerRotationOrder_XYZ);

  // Bounds may be negative, so the larger magnitude does the scaling and the signs survive in the
  // cubes.
  float fMaxRadius = std::max(std::fabs(afMinRadius), std::fabs(afMaxRadius));
  float fRadius = fMaxRadius;
  if (fMaxRadius > 1e-4f) {
    // Uniform over the shell's volume: draw the cubed radius, scaled to [-1, 1] for precision.
    float fA = afMinRadius / fMaxRadius, fB = afMaxRadius / fMaxRadius;
    float fA3 = fA * fA * fA, fB3 = fB * fB * fB;
    // For radii 0 to 2, a draw of 0.125 gives a cube root of 0.5 and radius 1, which encloses an
    // eighth of the ball.
    float fS = DrawUnit() * (fB3 - fA3) + fA3;
    fRadius = SignedCubeRoot(fS) * fMaxRadius;
  }
  // The point starts on the y axis, so the x angle tilts it away from that axis and the y angle
  // then swings it around.
  return cMath::MatrixMul3x3(mtxRot, cVector3f(0.f, fRadius, 0.f));
}

int cMath::RandRectl(int alMin, int alMax) { return gRandom.RandRectl(alMin, alMax); }

float cMath::RandRectf(float alMin, float alMax) { return gRandom.RandRectf(alMin, alMax); }

cVector2l cMath::RandRectVector2l(const cVector2l& avMin, const cVector2l& avMax) {
  cVector2l vResult;
  vResult.y = RandRectl(avMin.y, avMax.y);
  vResult.x = RandRectl(avMin.x, avMax.x);
  return vResult;
}

cVector2f cMath::RandRectVector2f(const cVector2f& avMin, const cVector2f& avMax) {
  return gRandom.RandRectVector2f(avMin, avMax);
}

cVector3f cMath::RandRectVector3f(const cVector3f& avMin, const cVector3f& avMax) {
  return gRandom.RandRectVector3f(avMin, avMax);
}

cColor cMath::RandRectColor(const cColor& aMin, const cColor& aMax) { return gRandom.RandRectColor(aMin, aMax); }

void cMath::Randomize(int alSeed) {
  // A seed of -1 means the clock. On common platforms it counts whole seconds, so two such calls
  // within one second restart the same sequence.
  gRandom.Seed(alSeed == -1 ? uint32_t(std::time(nullptr)) : uint32_t(alSeed));
}

// Hashes the seed without touching gRandom, so equal seeds give equal values. Unsigned arithmetic
// makes the wrap-around well defined, and the 31 kept bits map to the range 1 down to -1.
float cMath::FastRandomFloat(int alSeed) {
  uint32_t lX = uint32_t(alSeed);
  lX = (lX << 13) ^ lX;
  uint32_t lV = (lX * (lX * lX * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return 1.f - float(lV) * (1.f / 1073741824.f);
}

cVector2f cMath::RandomCircleEdgePoint(float afRadius) {
  float fAngle = DrawUnit() * k2Pif;
  return cVector2f(std::cos(fAngle), std::sin(fAngle)) * afRadius;
}

cVector2f cMath::RandomRingPoint2D(float afMinRadius, float afMaxRadius) {
  float fAngle = DrawUnit() * k2Pif;
  // Uniform over the area: draw the squared radius, keeping the sign of each bound.
  float fA = afMinRadius * std::fabs(afMinRadius);
  float fB = afMaxRadius * std::fabs(afMaxRadius);
  // For radii 0 to 2, a draw of 0.25 gives 1 and so radius 1, which encloses a quarter of the
  // disc. A negative radius lands on the opposite side of the centre.
  float fS = DrawUnit() * (fB - fA) + fA;
  float fRadius = Sign(fS) * std::sqrt(std::fabs(fS));
  return cVector2f(std::cos(fAngle), std::sin(fAngle)) * fRadius;
}

cVector3f cMath::RandomSphereSectorPoint(const cVector2f& avMinAngles, const cVector2f& avMaxAngles,
                                         float afMinRadius, float afMaxRadius) {
  return gRandom.RandomSphereSectorPoint(avMinAngles, avMaxAngles, afMinRadius, afMaxRadius);
}

cVector3f cMath::Vector3SphereSurfacePoint(const cVector2f& avSeed, float afRadius) {
  // Equal slices along an axis of a sphere have equal area, so an even x seed covers the surface
  // evenly. Seeds belong in 0 to 1; beyond that the square root below has no real value.
  float fA = 2.f * avSeed.x - 1.f;
  float fT = avSeed.y * k2Pif;
  float fS = std::sqrt(1.f - fA * fA);
  return cVector3f(fA, std::sin(fT) * fS, std::cos(fT) * fS) * afRadius;
}

}  // namespace vyke
