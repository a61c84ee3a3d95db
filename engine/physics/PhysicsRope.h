#pragma once

// iPhysicsRope: a chain of verlet particles of a physics world, which owns it; a rope entity
// draws it. The back end simulates it.

#include "engine/physics/VerletParticle.h"

namespace vyke {

class iPhysicsRope : public iVerletParticleContainer {
 public:
  iPhysicsRope(int alParticleNum, float afParticleRadius, float afTotalLength)
      : iVerletParticleContainer(alParticleNum, afParticleRadius), mfTotalLength(afTotalLength) {}

  float GetTotalLength() const { return mfTotalLength; }
  // The rest length between two neighbouring particles; 0 for fewer than two.
  float GetSegmentLength() const {
    return GetParticleNum() > 1 ? mfTotalLength / static_cast<float>(GetParticleNum() - 1) : 0.0f;
  }
  // Sets each particle's smooth position; without bodies at the ends that is its position.
  virtual void UpdateSmoothPositions() {
    for (cVerletParticle& particle : mvParticles) particle.SetSmoothPosition(particle.GetPosition());
  }

 private:
  float mfTotalLength;
};

}  // namespace vyke
