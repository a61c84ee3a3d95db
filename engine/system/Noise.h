#pragma once

#include <array>
#include <cstdint>

#include "engine/system/MathTypes.h"

namespace vyke {

// The permutation and gradient tables of the gradient noise; owned by the generate module,
// filled once from a fixed seed and read-only afterwards.
class cNoiseTables {
 public:
  static constexpr int kSize = 256;
  static constexpr int kMask = kSize - 1;

  // Draws from cMath's random generator seeded with 1, then reseeds it from the clock.
  cNoiseTables();

  std::array<int32_t, 2 * kSize> mvPermutation{};
  std::array<float, kSize> mvGradients1D{};
  std::array<cVector2f, kSize> mvGradients2D{};
  std::array<cVector3f, kSize> mvGradients3D{};
};

}  // namespace vyke
