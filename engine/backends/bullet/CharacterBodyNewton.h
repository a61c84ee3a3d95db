#pragma once

// cCharacterBodyNewton: the character body of the Newton physics world, with its movement step:
// walk speeds, slope following, the walk move with wall sliding and step climbing, gravity and
// forces, the velocity move with ground detection, and friction. Made by
// cPhysicsWorldNewton::CreateCharacterBody, owned by its world.

#include "engine/physics/CharacterBody.h"

namespace vyke {

class cCharacterBodyNewton : public iCharacterBody {
 public:
  cCharacterBodyNewton(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize)
      : iCharacterBody(asName, apWorld, avSize) {}

  using iCharacterBody::Update;
  void Update(float afTimeStep, int alThreadIdx) override;
  void PostSimulationUpdate(float afTimeStep) override;

 private:
  cVector3f WalkDisplacement(float afTimeStep);
  void FollowSlope(cVector3f& avWalk) const;
  void MoveByWalk(const cVector3f& avWalk, float afTimeStep);
  void ClimbStep(const cVector3f& avWalk, bool abHit, const cVector3f& avPush, float afTimeStep);
  void ApplyGravityAndForces(float afTimeStep);
  void MoveByVelocity(float afTimeStep);
  void ApplyFriction(float afTimeStep);
  // Down from just above the feet, two widths deep.
  bool CastGroundRay(bool abCalcNormal);
};

}  // namespace vyke
