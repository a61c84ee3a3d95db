/*
 * Both callbacks let a ray pass through bodies with non-zero mass; one stores a node slightly
 * above each remaining hit, the other records a single hit and returns false to end the cast.
 */
#include "engine/scene/AINodeGenerator.h"

#include "engine/physics/PhysicsBody.h"

namespace vyke {

cAINodeGenerator::cAINodeGenerator() = default;

cAINodeGenerator::~cAINodeGenerator() = default;

bool cAINodeGenerator::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (apBody->GetMass() != 0) return true;
  mlstNodes.emplace_back("", mlCount, apParams->mvPoint + cVector3f(0, mParams.mfHeightFromGround, 0));
  ++mlCount;
  return true;
}

bool cCollideRayCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (apBody->GetMass() != 0) return true;
  mbCollided = true;
  mvPos = apParams->mvPoint;
  mfDist = apParams->mfDist;
  return false;
}

}  // namespace vyke
