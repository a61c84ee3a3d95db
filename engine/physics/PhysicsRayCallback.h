#pragma once

// iPhysicsRayCallback: told of each body a physics ray cast hits. Handed to the cast by its
// caller, who owns it.

#include "engine/system/MathTypes.h"

namespace vyke {

class iPhysicsBody;

// One hit of a ray: its parameter along the ray (0 at the start, 1 at the end), the distance
// from the start, the surface normal and the point, and the collision id of the hit (for a
// height field the material id of the hit cell).
struct cPhysicsRayParams {
  float mfT = 0;
  float mfDist = 0;
  cVector3f mvNormal = cVector3f(0, 0, 0);
  cVector3f mvPoint = cVector3f(0, 0, 0);
  int mlCollisionID = 0;
};

class cCollideData;

// Told of every body a shape-against-world test touches.
class iPhysicsWorldCollisionCallback {
 public:
  virtual ~iPhysicsWorldCollisionCallback() = default;
  virtual void OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) = 0;
};

class iPhysicsRayCallback {
 public:
  virtual ~iPhysicsRayCallback() = default;
  virtual bool BeforeIntersect(iPhysicsBody* apBody) {
    (void)apBody;
    return true;
  }
  // False stops the cast.
  virtual bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) = 0;
};

}  // namespace vyke
