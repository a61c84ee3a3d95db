#pragma once

// cPhysicsClothNewton: the cloth the Newton world creates. The simulation is the engine's own
// (iPhysicsCloth); the library only answers its ray casts.

#include "engine/physics/PhysicsCloth.h"

namespace vyke {

class cPhysicsClothNewton : public iPhysicsCloth {
 public:
  using iPhysicsCloth::iPhysicsCloth;
};

}  // namespace vyke
