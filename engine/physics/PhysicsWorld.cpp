#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"

namespace vyke {

iPhysicsBody* iPhysicsWorld::GetPhysicsBodyFromID(const tID& aID) const {
  if (aID == tID_Invalid) return nullptr;
  for (iPhysicsBody* pBody : mlstBodies)
    if (pBody->GetID() == aID) return pBody;
  return nullptr;
}

bool iPhysicsWorld::CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                                        const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints,
                                        bool abCorrectNormalDirection, int alThreadIndex) {
  (void)apShapeA, (void)a_mtxA, (void)apShapeB, (void)a_mtxB, (void)alMaxPoints, (void)abCorrectNormalDirection;
  (void)alThreadIndex;
  aCollideData.mlNumOfPoints = 0;
  return false;
}

}  // namespace vyke
