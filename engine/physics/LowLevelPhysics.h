#pragma once

namespace vyke {

// The physics back end: worlds, bodies and joints of the physics library. Owned by the
// engine's set-up object.
class iLowLevelPhysics {
 public:
  virtual ~iLowLevelPhysics() = default;
};

}  // namespace vyke
