/*
 * Turns coordinates into repeatable noise and sums scaled copies of it into fractal noise. Split
 * first breaks each coordinate into a cell and an offset. Cosine and cubic noise then blend random
 * values numbered by cell, while Perlin noise blends gradients looked up in the shared tables. The
 * fractal methods feed scaled positions back into these functions through FractalSum. The tables
 * exist from construction on, so noise works without Init, which stores the engine pointers and
 * turns on the exit logging.
 */
#include "engine/system/Generate.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/system/FractalNoiseParams.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Noise.h"

namespace vyke {

namespace {

// A coordinate split into its lattice cell and the offset inside it (0 <= f < 1).
struct cLattice {
  int32_t i;
  float f;
};

// Lattice numbering with wrap-around instead of signed overflow.
int32_t LatticeNumber(int32_t alI, int32_t alJ) {
  // One step in j adds 57, so the 2D functions reach the next row at n + 57 and n + 58. Cell (3,
  // 2) gets 3 + 57 * 2 = 117.
  return static_cast<int32_t>(static_cast<uint32_t>(alI) + 57u * static_cast<uint32_t>(alJ));
}

int32_t Offset(int32_t alN, int32_t alAdd) {
  return static_cast<int32_t>(static_cast<uint32_t>(alN) + static_cast<uint32_t>(alAdd));
}

// Floors rather than truncates, so offsets also rise from left to right below zero: -0.25 gives
// cell -1 and offset 0.75.
cLattice Split(float afX) {
  // NaN and infinity have no cell, so they read the noise at coordinate 0.
  if (!std::isfinite(afX)) return {0, 0.0f};
  const double fFloor = std::floor(static_cast<double>(afX));
  // Far outside the exact range the cell wraps around 32 bits instead of overflowing.
  const double fWrapped = std::fmod(fFloor, 4294967296.0);
  // The step through int64_t matters for negative cells: converting a negative double straight to
  // an unsigned type is undefined, while int64_t to uint32_t wraps.
  const int32_t lCell = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(fWrapped)));
  float fOffset = static_cast<float>(static_cast<double>(afX) - fFloor);
  // Just below a lattice point (a tiny negative coordinate) the offset rounds up to 1: that is
  // the start of the next cell, not of this one.
  if (!(fOffset < 1.0f)) return {Offset(lCell, 1), 0.0f};
  return {lCell, fOffset};
}

// Neighbouring cells ask for the same corner separately, so the noise joins up across cells only
// if equal numbers give equal values.
float R(int32_t alN) { return cMath::FastRandomFloat(alN); }

float Lerp(float afA, float afB, float afT) { return (1.0f - afT) * afA + afT * afB; }

// Eases a 0 to 1 offset so that the blend is flat at both ends: 0 stays 0, 0.25 becomes about
// 0.146, 0.5 stays 0.5.
float CosineWeight(float afT) { return (1.0f - std::cos(afT * std::numbers::pi_v<float>)) * 0.5f; }

}  // namespace

cGenerate::cGenerate() : mpNoiseTables(std::make_unique<cNoiseTables>()) {}

// Defined here because deleting the tables needs the complete cNoiseTables, which the header only
// forward declares.
cGenerate::~cGenerate() {
  // Only the engine's module says it exits; a local generator used for its noise is no module.
  if (!mbModule) return;
  Log("Exiting Generate Module\n");
  Log("--------------------------------------------------------\n");
  // Released by hand so that the teardown happens between the two log rules; otherwise the member
  // would go after the body.
  mpNoiseTables.reset();
  Log("--------------------------------------------------------\n\n");
}

void cGenerate::Init(cResources* apResources, cGraphics* apGraphics) {
  mbModule = true;
  mpResources = apResources;
  mpGraphics = apGraphics;
}

float cGenerate::GetNoiseCosine1D(float afX) const {
  const cLattice x = Split(afX);
  return cMath::InterpolateCosine(R(x.i), R(Offset(x.i, 1)), x.f);
}

float cGenerate::GetNoiseCubic1D(float afX) const {
  const cLattice x = Split(afX);
  return cMath::InterpolateCubic(R(x.i), R(Offset(x.i, 1)), R(Offset(x.i, 2)), R(Offset(x.i, 3)), x.f);
}

float cGenerate::GetNoiseCosine2D(const cVector2f& avPos) const {
  const cLattice x = Split(avPos.x), y = Split(avPos.y);
  const int32_t n = LatticeNumber(x.i, y.i);
  const float fCx = CosineWeight(x.f), fCy = CosineWeight(y.f);
  return Lerp(Lerp(R(n), R(Offset(n, 1)), fCx), Lerp(R(Offset(n, 57)), R(Offset(n, 58)), fCx), fCy);
}

float cGenerate::GetNoiseCubic2D(const cVector2f& avPos) const {
  const cLattice x = Split(avPos.x), y = Split(avPos.y);
  float vRows[4];
  for (int k = 0; k < 4; ++k) {
    // The 4 by 4 block starts one cell before the point on both axes, so the point's own cell lies
    // in the middle. Each row is reduced along x first, then the four results along y.
    const int32_t b = LatticeNumber(Offset(x.i, -1), Offset(y.i, k - 1));
    vRows[k] = cMath::InterpolateCubic(R(b), R(Offset(b, 1)), R(Offset(b, 2)), R(Offset(b, 3)), x.f);
  }
  return cMath::InterpolateCubic(vRows[0], vRows[1], vRows[2], vRows[3], y.f);
}

float cGenerate::GetNoisePerlin1D(float afX) const {
  const cLattice x = Split(afX);
  const cNoiseTables& t = *mpNoiseTables;
  // The mask wraps negative cells too: -1 becomes kMask, next to cell 0, so the pattern repeats
  // without a seam.
  const int i = x.i & cNoiseTables::kMask;
  const float g0 = t.mvGradients1D[i];
  const float g1 = t.mvGradients1D[(i + 1) & cNoiseTables::kMask];
  return cMath::InterpolateSigmoid(x.f * g0, (x.f - 1.0f) * g1, x.f);
}

float cGenerate::GetNoisePerlin2D(const cVector2f& avPos) const {
  const cLattice x = Split(avPos.x), y = Split(avPos.y);
  const cNoiseTables& t = *mpNoiseTables;
  constexpr int kMask = cNoiseTables::kMask;
  const int i = x.i & kMask, j = y.i & kMask;
  const int a = i + t.mvPermutation[j];
  // j + 1 can reach kMask + 1 and isn't masked, so the permutation table must extend past the
  // mask.
  const int b = i + t.mvPermutation[j + 1];
  auto dot = [&](int alIndex, float afX, float afY) {
    const cVector2f& g = t.mvGradients2D[alIndex & kMask];
    return g.x * afX + g.y * afY;
  };
  const float fx = x.f, fy = y.f;
  // Each corner's gradient is dotted with the vector from that corner to the point, hence the - 1
  // on the axes where the corner is one cell further on.
  const float n00 = dot(a, fx, fy), n10 = dot(a + 1, fx - 1, fy);
  const float n01 = dot(b, fx, fy - 1), n11 = dot(b + 1, fx - 1, fy - 1);
  const float sx = cMath::SigmoidCurve(fx), sy = cMath::SigmoidCurve(fy);
  return Lerp(Lerp(n00, n10, sx), Lerp(n01, n11, sx), sy);
}

float cGenerate::GetNoisePerlin3D(const cVector3f& avPos) const {
  const cLattice x = Split(avPos.x), y = Split(avPos.y), z = Split(avPos.z);
  const cNoiseTables& t = *mpNoiseTables;
  constexpr int kMask = cNoiseTables::kMask;
  const int i = x.i & kMask, j = y.i & kMask, k = z.i & kMask;
  const auto& P = t.mvPermutation;
  const float fx = x.f, fy = y.f, fz = z.f;
  const float sx = cMath::SigmoidCurve(fx);

  // The two corners along x of the edge hashed to alHash, blended with s(fx).
  auto edge = [&](int alHash, float afY, float afZ) {
    const cVector3f& g0 = t.mvGradients3D[alHash & kMask];
    const cVector3f& g1 = t.mvGradients3D[(alHash + 1) & kMask];
    const float n0 = g0.x * fx + g0.y * afY + g0.z * afZ;
    const float n1 = g1.x * (fx - 1) + g1.y * afY + g1.z * afZ;
    return Lerp(n0, n1, sx);
  };
  // The hash nests z, then y, then x. The inner sums are used unmasked as indices, so the table
  // must cover j + 1 plus its largest entry; edge masks the final hash.
  const float v000 = edge(i + P[j + P[k]], fy, fz);
  const float v010 = edge(i + P[j + 1 + P[k]], fy - 1, fz);
  const float v001 = edge(i + P[j + P[k + 1]], fy, fz - 1);
  const float v011 = edge(i + P[j + 1 + P[k + 1]], fy - 1, fz - 1);
  const float sy = cMath::SigmoidCurve(fy), sz = cMath::SigmoidCurve(fz);
  return Lerp(Lerp(v000, v010, sy), Lerp(v001, v011, sy), sz);
}

namespace {

// Sums the octaves of one noise function; aNoise gets the scaled position.
template <class tPos, class tNoise>
float FractalSum(const tPos& avPos, const cFractalNoiseParams& aParams, tNoise aNoise) {
  // With start values of 1, a multiplier of 2 and three octaves, the frequencies are 1, 2, 4 and
  // the amplitudes 1, 0.5, 0.25. Zero octaves give 0.
  float fFrequency = aParams.mfStartFrequency;
  float fAmplitude = aParams.mfStartAmplitude;
  float fSum = 0;
  for (int i = 0; i < aParams.mlNumOfOctaves; ++i) {
    const float fNoise = aNoise(avPos * fFrequency);
    fFrequency *= aParams.mfOctaveMul;
    // The absolute value is taken per octave, before summing, so octaves of opposite sign can't
    // cancel out.
    fSum += aParams.mbUseAbsResult ? std::fabs(fNoise * fAmplitude) : fNoise * fAmplitude;
    fAmplitude *= 1.0f / aParams.mfOctaveMul;
  }
  return fSum;
}

}  // namespace

float cGenerate::FractalNoise1D(float afX, const cFractalNoiseParams& aParams) const {
  return FractalSum(afX, aParams, [&](float afPos) {
    switch (aParams.mNoiseType) {
      case eNoiseType_Cosine: return GetNoiseCosine1D(afPos);
      case eNoiseType_Cubic: return GetNoiseCubic1D(afPos);
      case eNoiseType_Perlin: return GetNoisePerlin1D(afPos);
      default: return 0.0f;
    }
  });
}

float cGenerate::FractalNoise2D(const cVector2f& avPos, const cFractalNoiseParams& aParams) const {
  return FractalSum(avPos, aParams, [&](const cVector2f& avP) {
    switch (aParams.mNoiseType) {
      case eNoiseType_Cosine: return GetNoiseCosine2D(avP);
      case eNoiseType_Cubic: return GetNoiseCubic2D(avP);
      case eNoiseType_Perlin: return GetNoisePerlin2D(avP);
      default: return 0.0f;
    }
  });
}

float cGenerate::FractalNoise3D(const cVector3f& avPos, const cFractalNoiseParams& aParams) const {
  return FractalSum(avPos, aParams, [&](const cVector3f& avP) {
    // Cosine and cubic noise have no 3D form here, so those types yield 0 in each octave.
    return aParams.mNoiseType == eNoiseType_Perlin ? GetNoisePerlin3D(avP) : 0.0f;
  });
}

}  // namespace vyke
