#include "engine/physics/SurfaceData.h"

#include "engine/physics/PhysicsWorld.h"

namespace vyke {

iPhysicsMaterial* cSurfaceData::ToMaterial(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return nullptr;
  iPhysicsMaterial* pMaterial = apWorld->GetMaterialFromName(msName);
  if (pMaterial == nullptr) pMaterial = apWorld->CreateMaterial(msName);
  if (pMaterial == nullptr) return nullptr;
  pMaterial->SetSurfaceData(this);
  pMaterial->SetSoftnessCombMode(mSoftnessMode);
  pMaterial->SetElasticityCombMode(mElasticityMode);
  pMaterial->SetFrictionCombMode(mFrictionMode);
  pMaterial->SetSoftness(mfSoftness);
  pMaterial->SetElasticity(mfElasticity);
  pMaterial->SetStaticFriction(mfStaticFriction);
  pMaterial->SetKineticFriction(mfKineticFriction);
  return pMaterial;
}

}  // namespace vyke
