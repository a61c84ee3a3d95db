/*
 * Copies one material's contact settings onto another, whose name, id and preloaded flag stay its
 * own.
 */
#include "engine/physics/PhysicsMaterial.h"

namespace vyke {

void iPhysicsMaterial::CopySettingsFrom(iPhysicsMaterial* apOther) {
  if (apOther == nullptr) return;
  // Fields are written directly because most setters call OnChanged, which would rebuild pair
  // values from half-copied settings.
  mfKineticFriction = apOther->GetKineticFriction();
  mfStaticFriction = apOther->GetStaticFriction();
  mfSoftness = apOther->GetSoftness();
  mSoftnessMode = apOther->GetSoftnessCombMode();
  mFrictionMode = apOther->GetFrictionCombMode();
  mpSurfaceData = apOther->GetSurfaceData();
  if (mpReferences[1] == nullptr) {
    mfElasticity = apOther->GetElasticity();
    mElasticityMode = apOther->GetElasticityCombMode();
  }
  OnChanged();
}

}  // namespace vyke
