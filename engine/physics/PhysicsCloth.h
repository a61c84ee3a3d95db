#pragma once

// iPhysicsCloth: a square grid of verlet particles of a physics world, which owns it; a cloth
// entity draws it. Grid point (a, b) is particle a + b * N. The back end simulates it.

#include "engine/physics/VerletParticle.h"

namespace vyke {

class iPhysicsCloth : public iVerletParticleContainer {
 public:
  iPhysicsCloth(int alSize, float afParticleRadius)
      : iVerletParticleContainer(alSize > 0 ? alSize * alSize : 0, afParticleRadius), mlSize(alSize > 0 ? alSize : 0) {}

  // Particles per side.
  int GetSize() const { return mlSize; }
  cVerletParticle* GetGridParticle(int alA, int alB) {
    if (alA < 0 || alB < 0 || alA >= mlSize || alB >= mlSize) return nullptr;
    return GetParticle(alA + alB * mlSize);
  }

 private:
  int mlSize;
};

}  // namespace vyke
