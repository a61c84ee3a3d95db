/*
 * Builds the lookup tables of gradient noise in one pass: a shuffled permutation of 0 to 255, then
 * gradients in one, two and three dimensions. The 1D and 2D gradients are scattered through the
 * permutation, so it must be complete first. All draws come from one seeded sequence, so adding or
 * moving a draw changes every table filled after it.
 */
#include "engine/system/Noise.h"

#include <numbers>

#include "engine/system/Math.h"

namespace vyke {

cNoiseTables::cNoiseTables() {
  cMath::Randomize(1);

  // Each value goes into the a-th entry that is still free, counting from the start.
  mvPermutation.fill(-1);
  for (int lValue = 0; lValue < kSize; ++lValue) {
    // lValue entries are taken, so the index stops at 255 - lValue; a larger one would find no
    // free entry and lose the value.
    int lFree = cMath::RandRectl(0, kMask - lValue);
    for (int i = 0; i < kSize; ++i) {
      if (mvPermutation[i] != -1) continue;
      if (lFree-- == 0) {
        mvPermutation[i] = lValue;
        break;
      }
    }
  }
  for (int i = 0; i < kSize; ++i) mvPermutation[kSize + i] = mvPermutation[i];

  // Keeps the 1D values within -1 to 1: i = 255 gives 1 - fJitter, plus or minus fJitter.
  const float fJitter = 0.5f / 255.0f;
  for (int i = 0; i < kSize; ++i) {
    mvGradients1D[mvPermutation[i]] = (static_cast<float>(i) / 255.0f) * (2.0f - 2.0f * fJitter) - (1.0f - fJitter) +
                                      cMath::RandRectf(-fJitter, fJitter);
  }

  for (int i = 0; i < kSize; ++i) {
    const float fAngle = (static_cast<float>(i) / 255.0f) * 2.0f * std::numbers::pi_v<float>;
    const cVector3f vDir = cMath::MatrixMul(cMath::MatrixRotateZ(fAngle), cVector3f(0, 1, 0));
    mvGradients2D[mvPermutation[i]] = cVector2f(vDir.x, vDir.y);
  }

  for (int i = 0; i < kSize; ++i) {
    cVector3f vDir;
    // Points outside the unit sphere are redrawn to keep directions even, and very short ones
    // because Normalize divides by the length.
    do {
      vDir = cMath::RandRectVector3f(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
    } while (vDir.SqrLength() > 1.0f || vDir.SqrLength() < 0.001f);
    vDir.Normalize();
    mvGradients3D[i] = vDir;
  }

  cMath::Randomize(-1);
}

}  // namespace vyke
