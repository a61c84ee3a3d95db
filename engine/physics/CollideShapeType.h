#pragma once

#include <cstdint>

namespace vyke {

// The kinds of collide shape; meshes describe theirs with the first five. No convex hull is made.
enum eCollideShapeType : int32_t {
  eCollideShapeType_Null = 0,
  eCollideShapeType_Box = 1,
  eCollideShapeType_Sphere = 2,
  eCollideShapeType_Cylinder = 3,
  eCollideShapeType_Capsule = 4,
  eCollideShapeType_ConvexHull = 5,
  eCollideShapeType_Mesh = 6,
  eCollideShapeType_Compound = 7,
  eCollideShapeType_StaticScene = 8,
  eCollideShapeType_HeightMap = 9,
  eCollideShapeType_LastEnum = 10,
};

}  // namespace vyke
