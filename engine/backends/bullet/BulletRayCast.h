#pragma once

// BulletRayCastShape: where a segment first meets one shape of the Bullet layer. The library's
// own ray tests work on shapes grown by a collision margin and with open intervals, so a ray that
// starts within the margin of a surface or ends exactly on it misses; these tests use the shapes'
// true surfaces (boxes, spheres, cylinders, capsules, compounds of them, triangle meshes and
// height fields) and count a hit up to a small tolerance beyond either end of the segment.
// Stateless; safe on any thread as long as the shape is not changed meanwhile.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace vyke {

// How far beyond either end of a segment, in world units, a surface still counts as met.
constexpr float kBulletRaySurfaceTolerance = 1e-4f;

struct cBulletRayHit {
  // Along the segment: 0 at its start, 1 at its end.
  float mfT = 0;
  // Unit normal of the surface in world space, facing the segment's start.
  btVector3 mvNormal = btVector3(0, 1, 0);
  // The triangle of a mesh or height field that was met, -1 for other shapes.
  int mlTriangle = -1;
};

// The nearest point where the segment avFrom..avTo (world space) enters the shape placed at
// aShapeToWorld. A segment that starts inside a solid shape does not meet it; a mesh or height
// field is met from either side. False when there is no such point.
bool BulletRayCastShape(const btCollisionShape* apShape, const btTransform& aShapeToWorld, const btVector3& avFrom,
                        const btVector3& avTo, cBulletRayHit& aHit);

}  // namespace vyke
