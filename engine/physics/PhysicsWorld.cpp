#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsMaterial.h"

namespace vyke {

iPhysicsWorld::iPhysicsWorld() { CreateMaterial("Default"); }

iPhysicsWorld::~iPhysicsWorld() = default;

iPhysicsMaterial* iPhysicsWorld::CreateMaterial(const tString& asName) {
  if (iPhysicsMaterial* pMaterial = GetMaterialFromName(asName)) return pMaterial;
  const int lId = static_cast<int>(mmapMaterials.size());
  auto& pMaterial = mmapMaterials[asName];
  pMaterial = std::make_unique<iPhysicsMaterial>(asName, lId);
  return pMaterial.get();
}

iPhysicsMaterial* iPhysicsWorld::GetMaterialFromName(const tString& asName) const {
  auto it = mmapMaterials.find(asName);
  return it == mmapMaterials.end() ? nullptr : it->second.get();
}

iPhysicsBody* iPhysicsWorld::GetPhysicsBodyFromID(const tID& aID) const {
  if (aID == tID_Invalid) return nullptr;
  for (iPhysicsBody* pBody : mlstBodies)
    if (pBody->GetID() == aID) return pBody;
  return nullptr;
}

void iPhysicsWorld::SetBodyID(iPhysicsBody* apBody, uint32_t alSpace, uint32_t alInner, uint32_t alLocation) {
  if (apBody) apBody->SetID(tID(alSpace, alInner, alLocation));
}

void iPhysicsWorld::SetJointID(iPhysicsJoint* apJoint, uint32_t alSpace, uint32_t alInner, uint32_t alLocation) {
  if (apJoint) apJoint->SetID(tID(alSpace, alInner, alLocation));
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
