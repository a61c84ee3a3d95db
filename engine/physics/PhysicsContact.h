#pragma once

// cPhysicsContactData and cPhysicsContactRecord: what a physics world learnt of one touching
// pair of bodies in a step, averaged over the pair's single contacts. The world keeps the
// records of one step (at most 1024) and hands them to both bodies after the solver.

#include "engine/system/MathTypes.h"

namespace vyke {

class iPhysicsBody;
class iPhysicsMaterial;

struct cPhysicsContactData {
  float mfMaxContactNormalSpeed = 0;
  // The signed tangent speed of largest magnitude.
  float mfMaxContactTangentSpeed = 0;
  cVector3f mvContactNormal = cVector3f(0, 0, 0);
  cVector3f mvContactPosition = cVector3f(0, 0, 0);
};

struct cPhysicsContactRecord {
  cPhysicsContactData mData;
  iPhysicsBody* mpBodyA = nullptr;
  iPhysicsBody* mpBodyB = nullptr;
  // After a height field's cell override; null when the cell names no material.
  iPhysicsMaterial* mpMaterialA = nullptr;
  iPhysicsMaterial* mpMaterialB = nullptr;
  int mlContactNum = 0;
};

}  // namespace vyke
