#pragma once

namespace vyke {

class iEntity3D;

// Told after an entity's world transform was recomputed. Registered with the entity, which
// never owns it; spatial containers and editor helpers use it to follow moves.
class iEntityCallback {
 public:
  virtual ~iEntityCallback() = default;
  virtual void OnTransformUpdate(iEntity3D* apEntity) = 0;
};

}  // namespace vyke
