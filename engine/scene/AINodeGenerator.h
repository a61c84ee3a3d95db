#pragma once

// cAINodeGenerator: turns the hits of physics rays on static geometry into AI nodes. Owned by
// the AI module. cCollideRayCallback finds the first static hit of a ray; owned by its caller.

#include <list>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/scene/AINodeContainer.h"

namespace vyke {

class cAINodeGeneratorParams {
 public:
  // How far above the hit surface a node is placed.
  float mfHeightFromGround = 0.1f;
};

class cAINodeGenerator : public iPhysicsRayCallback {
 public:
  cAINodeGenerator();
  ~cAINodeGenerator() override;

  // Every static surface along a ray gives a node; the cast always goes on.
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  cAINodeGeneratorParams& GetParams() { return mParams; }
  const std::list<cAINode>& GetNodes() const { return mlstNodes; }

 private:
  cAINodeGeneratorParams mParams;
  std::list<cAINode> mlstNodes;
  int mlCount = 0;
};

class cCollideRayCallback : public iPhysicsRayCallback {
 public:
  // Stops at the first static body; dynamic ones are passed through.
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  bool mbCollided = false;
  cVector3f mvPos = cVector3f(0, 0, 0);
  float mfDist = 0;
};

}  // namespace vyke
