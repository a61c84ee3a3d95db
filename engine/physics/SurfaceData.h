#pragma once

// cSurfaceData: one kind of surface from the surface-data file: its contact values, which make
// or update the physics material of its name in a world, and the names of its step, scrape,
// roll, impact and hit effects. Owned by the physics module; the materials made from it point
// back to it.

#include <vector>

#include "engine/physics/PhysicsMaterial.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cPhysics;
class cResources;
class iPhysicsWorld;

// A sound and particle system started by an impact or hit of at least mfMinSpeed.
struct cSurfaceImpactData {
  float mfMinSpeed = 1;
  tString msSoundName;
  tString msPSName;
  int mlPSPrio = 10;
};

class cSurfaceData {
 public:
  cSurfaceData(const tString& asName, cPhysics* apPhysics, cResources* apResources)
      : msName(asName), mpPhysics(apPhysics), mpResources(apResources) {}

  const tString& GetName() const { return msName; }
  // Makes the world's material of this name, or updates it, with these values.
  iPhysicsMaterial* ToMaterial(iPhysicsWorld* apWorld);
  // Nothing to load ahead in this build.
  void PreloadData() {}

  float mfSoftness = 0.1f;
  float mfElasticity = 0.5f;
  float mfKineticFriction = 0.3f;
  float mfStaticFriction = 0.3f;
  int mlPriority = 0;
  ePhysicsMaterialCombMode mSoftnessMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mElasticityMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mFrictionMode = ePhysicsMaterialCombMode_Average;
  tString msStepType;
  float mfMinScrapeSpeed = 0.7f;
  int mlMinScrapeContacts = 4;
  tString msScrapeSoundName;
  float mfMinRollSpeed = 0.7f;
  tString msRollSoundName;
  // Bits: x 1, y 2, z 4.
  int mlRollAxisFlags = 0;
  std::vector<cSurfaceImpactData> mvImpacts;
  std::vector<cSurfaceImpactData> mvHits;

 private:
  tString msName;
  cPhysics* mpPhysics;
  cResources* mpResources;
};

}  // namespace vyke
