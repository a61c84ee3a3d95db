/*
 * Evaluates real spherical harmonics and tabulates them for the texels of one cube face. Build
 * turns each texel into a direction, converts it to angles through the face's axis table, and
 * stores SHBasis times a solid-angle weight for every coefficient. SHBasis in turn combines
 * SHNormalisation with SHLegendre.
 */
#include "engine/graphics/SphericalHarmonics.h"

#include <algorithm>
#include <cmath>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Single precision, as the generator's tables were always built with it.
constexpr double kFourPi = static_cast<double>(12.566371f);
constexpr float kFourPiNormalisation = 12.5663706f;

// In floating point: 32-bit integers overflow from 13!, well within the bands a table may ask for.
double Factorial(int alN) {
  double fResult = 1;
  for (int i = 2; i <= alN; ++i) fResult *= i;
  return fResult;
}

// Entries 0 and 1 pick and sign the components that give phi, entry 2 the one that gives theta.
struct cFaceAxes {
  int mlPerm[3];
  float mfSign[3];
};

constexpr cFaceAxes kFaceAxes[6] = {
    {{2, 1, 0}, {-1, -1, -1}}, {{2, 1, 0}, {1, -1, 1}},  {{0, 2, 1}, {-1, 1, 1}},
    {{0, 2, 1}, {-1, -1, -1}}, {{0, 1, 2}, {-1, -1, 1}}, {{0, 1, 2}, {1, -1, -1}},
};

}  // namespace

// Needs 0 <= alM <= alL, which SHBasis ensures by passing the absolute order; band 0 gives about
// 0.282.
double SHNormalisation(int alL, int alM) {
  return std::sqrt((2.0 * alL + 1.0) * Factorial(alL - alM) / (kFourPi * Factorial(alL + alM)));
}

double SHLegendre(int alL, int alM, double afX) {
  if (alL < alM || alM < 0) return 0;
  double fPmm = 1;
  // The max keeps rounding in afX from putting a negative number under the root, which would yield
  // NaN.
  const double fRoot = std::sqrt(std::max(0.0, 1.0 - afX * afX));
  for (int k = 1; k <= 2 * alM - 1; k += 2) fPmm *= -k * fRoot;
  if (alL == alM) return fPmm;
  double fPmm1 = afX * (2.0 * alM + 1.0) * fPmm;
  if (alL == alM + 1) return fPmm1;
  double fPll = 0;
  // Climbs one band at a time from the two values below. For band 2, order 0 at 0.5: (3 x 0.5 x
  // 0.5 - 1) / 2 = -0.125.
  for (int i = alM + 2; i <= alL; ++i) {
    fPll = ((2.0 * i - 1.0) * afX * fPmm1 - (i + alM - 1.0) * fPmm) / (i - alM);
    fPmm = fPmm1;
    fPmm1 = fPll;
  }
  return fPll;
}

double SHBasis(int alL, int alM, double afTheta, double afPhi) {
  const double fCos = std::cos(afTheta);
  if (alM == 0) return SHNormalisation(alL, 0) * SHLegendre(alL, 0, fCos);
  if (alM > 0) return std::sqrt(2.0) * SHNormalisation(alL, alM) * std::cos(alM * afPhi) * SHLegendre(alL, alM, fCos);
  return std::sqrt(2.0) * SHNormalisation(alL, -alM) * std::sin(-alM * afPhi) * SHLegendre(alL, -alM, fCos);
}

bool cSHCubeFaceTable::Build(int alFace, int alSize, int alBands) {
  // Checked before any member changes, so a refused call leaves the earlier table intact.
  if (alFace < 0 || alFace > 5 || alSize < 1 || alBands < 1) {
    Error("cSHCubeFaceTable::Build: face %d, size %d, bands %d is no table\n", alFace, alSize, alBands);
    return false;
  }
  mlFace = alFace;
  mlSize = alSize;
  mlBands = alBands;
  const int lCoefficients = alBands * alBands;
  mpData.assign(static_cast<size_t>(alSize) * alSize * lCoefficients, 0.0f);

  const cFaceAxes& axes = kFaceAxes[alFace];
  const float fStep = 2.0f / static_cast<float>(alSize);
  double fWeightSum = 0;
  for (int y = 0; y < alSize; ++y) {
    for (int x = 0; x < alSize; ++x) {
      const float fU = static_cast<float>(x) * fStep - 1.0f;
      const float fV = static_cast<float>(y) * fStep - 1.0f;
      float fDir[3] = {fU, fV, 1.0f};
      const float fLength = std::sqrt(fU * fU + fV * fV + 1.0f);
      if (fLength > 1e-8f)
        for (float& fC : fDir) fC /= fLength;
      const float fTheta = std::acos(fDir[axes.mlPerm[2]] * axes.mfSign[2]);
      const float fPhi =
          std::atan2(fDir[axes.mlPerm[1]] * axes.mfSign[1], fDir[axes.mlPerm[0]] * axes.mfSign[0]);
      // Texels away from the face centre cover less solid angle: the weight is 4 at the centre and
      // about 0.77 at a corner.
      const double fWeight = 4.0 / std::pow(1.0 + fU * fU + fV * fV, 1.5);
      fWeightSum += fWeight;
      float* pTexel = &mpData[static_cast<size_t>(x + y * alSize) * lCoefficients];
      // Band l fills indices l x l to l x l + 2l, so band 2 takes 4 to 8 and the bands leave no
      // gaps.
      for (int l = 0; l < alBands; ++l)
        for (int m = -l; m <= l; ++m) pTexel[l * (l + 1) + m] = static_cast<float>(SHBasis(l, m, fTheta, fPhi) * fWeight);
    }
  }
  // The weight sum is complete only after the loops, so the stored coefficients are weighted but
  // not scaled by this factor.
  mfNormalisation = static_cast<float>(kFourPiNormalisation / fWeightSum);
  return true;
}

}  // namespace vyke
