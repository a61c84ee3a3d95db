#pragma once

namespace vyke {

class iPhysicsWorld;

// The physics back end: worlds, bodies and joints of the physics library. Owned by the
// engine's set-up object.
class iLowLevelPhysics {
 public:
  virtual ~iLowLevelPhysics() = default;
  // A new world of the library, or null while the back end has none.
  virtual iPhysicsWorld* CreateWorld(bool abAddDefaultMaterials) {
    (void)abAddDefaultMaterials;
    return nullptr;
  }
};

}  // namespace vyke
