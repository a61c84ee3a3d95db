#pragma once

// cPhysicsRopeNewton: the rope the Newton world creates. The simulation is the engine's own
// (iPhysicsRope); the library only answers its ray casts.

#include "engine/physics/PhysicsRope.h"

namespace vyke {

class cPhysicsRopeNewton : public iPhysicsRope {
 public:
  using iPhysicsRope::iPhysicsRope;
};

}  // namespace vyke
