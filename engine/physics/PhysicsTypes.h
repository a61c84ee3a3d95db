#pragma once

// Plain settings of the physics module shared by its users and its back end.

namespace vyke {

// How exactly the back end's solver works, from cheapest to most exact.
enum ePhysicsAccuracy : int {
  ePhysicsAccuracy_Low = 0,
  ePhysicsAccuracy_Medium = 1,
  ePhysicsAccuracy_High = 2,
  ePhysicsAccuracy_LastEnum,
};

// The velocity components a character body's movement acts on.
enum eVelocityAxes : int {
  eVelocityAxes_XZ = 0,
  eVelocityAxes_Y = 1,
  eVelocityAxes_XYZ = 2,
  eVelocityAxes_LastEnum,
};

// The directions a character body moves in, relative to its facing.
enum eCharDir : int {
  eCharDir_Forward = 0,
  eCharDir_Right = 1,
  eCharDir_LastEnum,
};

}  // namespace vyke
