#pragma once

#include "engine/physics/LowLevelPhysics.h"

namespace vyke {

// The physics back end of the physics library, which is not on this system yet: a layer
// with no worlds.
class cLowLevelPhysicsNewton : public iLowLevelPhysics {
 public:
  cLowLevelPhysicsNewton();
  ~cLowLevelPhysicsNewton() override;
};

}  // namespace vyke
