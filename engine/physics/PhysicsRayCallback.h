#pragma once

// iPhysicsRayCallback: told of each body a physics ray cast hits. Handed to the cast by its
// caller, who owns it.

#include "engine/system/MathTypes.h"

namespace vyke {

class iPhysicsBody;

// One hit of a ray: the distance from the start, the surface normal and the point.
struct cPhysicsRayParams {
  float mfDist = 0;
  cVector3f mvNormal = cVector3f(0, 0, 0);
  cVector3f mvPoint = cVector3f(0, 0, 0);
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
