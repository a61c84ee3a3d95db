#pragma once

// cRandomGenerator: the engine's seedable generator of 0 to 32767 and the ranged draws built on
// it. cMath's random functions use one process-wide instance on the main thread; objects that
// draw on worker threads (particle emitters) keep one of their own, seeded on the main thread,
// so no two threads share a state and a fixed seed reproduces the same draws however the work
// is split between threads.

#include <cstdint>

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cRandomGenerator {
 public:
  explicit cRandomGenerator(uint32_t alSeed = 1) : mlState(alSeed) {}

  void Seed(uint32_t alSeed) { mlState = alSeed; }
  uint32_t GetState() const { return mlState; }

  // 0 to 32767 on every platform.
  int Draw() {
    mlState = mlState * 1103515245u + 12345u;
    return int((mlState >> 16) & 0x7FFFu);
  }
  // 0 to 1, both included.
  float DrawUnit() { return float(Draw()) * (1.f / 32767.f); }

  int RandRectl(int alMin, int alMax);
  float RandRectf(float afMin, float afMax) { return DrawUnit() * (afMax - afMin) + afMin; }
  cVector2f RandRectVector2f(const cVector2f& avMin, const cVector2f& avMax);
  cVector3f RandRectVector3f(const cVector3f& avMin, const cVector3f& avMax);
  cColor RandRectColor(const cColor& aMin, const cColor& aMax);
  // A point of the spherical shell: angles drawn between the bounds turn the y axis (order XYZ),
  // the radius is uniform in volume between the radii.
  cVector3f RandomSphereSectorPoint(const cVector2f& avMinAngles, const cVector2f& avMaxAngles, float afMinRadius,
                                    float afMaxRadius);

 private:
  uint32_t mlState;
};

}  // namespace vyke
