#pragma once

#include <memory>

#include "engine/physics/LowLevelPhysics.h"

namespace vyke {

class iNewtonLibrary;

// The physics back end: makes cPhysicsWorldNewton worlds on the library layer, by default its
// own layer on Bullet. Made by the engine's set-up object, which deletes it at shut-down.
class cLowLevelPhysicsNewton : public iLowLevelPhysics {
 public:
  cLowLevelPhysicsNewton();
  // Worlds on the given layer, which outlives this object (tests).
  explicit cLowLevelPhysicsNewton(iNewtonLibrary* apLibrary);
  ~cLowLevelPhysicsNewton() override;

  iPhysicsWorld* CreateWorld(bool abAddDefaultMaterials) override;
  iNewtonLibrary* GetLibrary() const { return mpLibrary; }

 private:
  std::unique_ptr<iNewtonLibrary> mpOwnLibrary;
  iNewtonLibrary* mpLibrary;
};

}  // namespace vyke
