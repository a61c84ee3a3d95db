#pragma once

// cPhysicsControllerNewton: the controller the Newton world creates; it drives its body through
// the body's forces and torques (iPhysicsController).

#include "engine/physics/PhysicsController.h"

namespace vyke {

class cPhysicsControllerNewton : public iPhysicsController {
 public:
  using iPhysicsController::iPhysicsController;
};

}  // namespace vyke
