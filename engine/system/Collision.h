#pragma once

// eCollision: the answer of every classifying test (boxes, spheres, planes, frustums).

namespace vyke {

enum eCollision : int {
  eCollision_Inside = 0,
  eCollision_Outside = 1,
  eCollision_Intersect = 2,
  eCollision_LastEnum = 3,
};

}  // namespace vyke
