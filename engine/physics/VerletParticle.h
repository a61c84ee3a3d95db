#pragma once

// cVerletParticle and iVerletParticleContainer: the particles of a verlet rope or cloth, owned by
// the container, which its physics world owns. The back end moves the particles each step and
// raises the update count; the scene's rope and cloth entities only read them, on the main thread.

#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cVerletParticle {
 public:
  const cVector3f& GetPosition() const { return mvPosition; }
  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }
  // Where the particle is drawn: its position, or the position the ends' bodies give it.
  const cVector3f& GetSmoothPosition() const { return mvSmoothPosition; }
  void SetSmoothPosition(const cVector3f& avPos) { mvSmoothPosition = avPos; }

 private:
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvSmoothPosition = cVector3f(0, 0, 0);
};

class iVerletParticleContainer {
 public:
  iVerletParticleContainer(int alParticleNum, float afParticleRadius)
      : mvParticles(alParticleNum > 0 ? alParticleNum : 0), mfParticleRadius(afParticleRadius) {}
  virtual ~iVerletParticleContainer() = default;

  int GetParticleNum() const { return static_cast<int>(mvParticles.size()); }
  // Null outside 0 .. count - 1.
  cVerletParticle* GetParticle(int alIdx) {
    if (alIdx < 0 || alIdx >= GetParticleNum()) return nullptr;
    return &mvParticles[alIdx];
  }
  // Raised by every step that moved the particles, so drawings rebuild only then.
  int GetUpdateCount() const { return mlUpdateCount; }
  float GetParticleRadius() const { return mfParticleRadius; }

 protected:
  void IncUpdateCount() { ++mlUpdateCount; }
  std::vector<cVerletParticle> mvParticles;

 private:
  int mlUpdateCount = 0;
  float mfParticleRadius;
};

}  // namespace vyke
