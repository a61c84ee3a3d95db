#pragma once

// iPhysicsBody: a rigid body of a physics world, owned by that world. Ray callbacks read it.

namespace vyke {

class iPhysicsBody {
 public:
  virtual ~iPhysicsBody() = default;
  // 0 for a static body.
  virtual float GetMass() const = 0;
};

}  // namespace vyke
