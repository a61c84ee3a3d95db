#pragma once

// cSurfaceData: one kind of surface from the surface-data file: its contact values, which make
// or update the physics material of its name in a world, and the effects of its contacts:
// impact sounds and particle systems chosen by speed, the scrape sound of a sliding body and the
// roll sound of a rolling one. Owned by the physics module; the materials made from it point
// back to it. The effects run on the thread that steps the physics world, after the solver; the
// sound entities they start belong to the body's scene world and are never saved.

#include <memory>
#include <vector>

#include "engine/physics/PhysicsMaterial.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cPhysics;
class iHapticSurface;
class cResources;
class iPhysicsBody;
class iPhysicsWorld;

// A sound and particle system started by an impact or hit of at least mfMinSpeed. Saved with
// nothing: it is read from the surface-data file.
class cSurfaceImpactData : public iScriptableBaseClass {
 public:
  explicit cSurfaceImpactData(float afMinSpeed) : mfMinSpeed(afMinSpeed) {}
  tString GetScriptableClassName() const override { return "cSurfaceImpactData"; }

  float GetMinSpeed() const { return mfMinSpeed; }
  const tString& GetSoundName() const { return msSoundName; }
  const tString& GetPSName() const { return msPSName; }
  int GetPSPrio() const { return mlPSPrio; }

  float mfMinSpeed;
  tString msSoundName;
  tString msPSName;
  int mlPSPrio = 10;
};

// Saved with nothing: it is read from the surface-data file.
class cSurfaceData : public iScriptableBaseClass {
 public:
  cSurfaceData(const tString& asName, cPhysics* apPhysics, cResources* apResources)
      : msName(asName), mpPhysics(apPhysics), mpResources(apResources) {}
  cSurfaceData(const cSurfaceData&) = delete;
  cSurfaceData& operator=(const cSurfaceData&) = delete;
  tString GetScriptableClassName() const override { return "cSurfaceData"; }

  const tString& GetName() const { return msName; }
  // Makes the world's material of this name, or updates it, with these values.
  iPhysicsMaterial* ToMaterial(iPhysicsWorld* apWorld);
  // Nothing to load ahead in this build.
  void PreloadData() {}
  int GetPriority() const { return mlPriority; }
  const tString& GetStepType() const { return msStepType; }

  // ---- Impact and hit entries, in file order (highest minimum speed first) ----
  // A new entry at the end, owned by this surface, for the reader to fill.
  cSurfaceImpactData* CreateImpactData(float afMinSpeed);
  cSurfaceImpactData* CreateHitData(float afMinSpeed);
  // The index must lie within the entries.
  const cSurfaceImpactData* GetImpactData(int alIdx) const { return mvImpacts[static_cast<size_t>(alIdx)].get(); }
  int GetImpactDataNum() const { return static_cast<int>(mvImpacts.size()); }
  const cSurfaceImpactData* GetHitData(int alIdx) const { return mvHits[static_cast<size_t>(alIdx)].get(); }
  int GetHitDataNum() const { return static_cast<int>(mvHits.size()); }
  // The first entry, in file order, whose minimum speed is at most afSpeed; null when none.
  const cSurfaceImpactData* GetImpactDataFromSpeed(float afSpeed) const;
  const cSurfaceImpactData* GetHitDataFromSpeed(float afSpeed) const;

  // ---- Effects of the contacts of a step; nothing without the body's scene world ----
  // An impact sound, within the physics module's limit of recent impacts.
  void CreateImpactEffect(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody);
  // Starts, feeds or stops the body's scrape sound; one scrape partner at a time.
  void CreateScrapeEffect(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody,
                          iPhysicsBody* apOtherBody);
  // The particle system of this surface's or the other's impact entry, the higher priority.
  void CreateImpactParticleSystem(float afSpeed, const cVector3f& avPos, int alContacts, cSurfaceData* apOther,
                                  iPhysicsWorld* apWorld);
  // Starts, feeds or stops the body's roll sound from its spin about the roll axes.
  void UpdateRollEffect(iPhysicsBody* apBody);

  // ---- The values the reader sets ----
  void SetSoftness(float afX) { mfSoftness = afX; }
  void SetElasticity(float afX) { mfElasticity = afX; }
  void SetStaticFriction(float afX) { mfStaticFriction = afX; }
  void SetKineticFriction(float afX) { mfKineticFriction = afX; }
  void SetPriority(int alX) { mlPriority = alX; }
  void SetFrictionMode(ePhysicsMaterialCombMode aMode) { mFrictionMode = aMode; }
  void SetElasticityMode(ePhysicsMaterialCombMode aMode) { mElasticityMode = aMode; }
  void SetSoftnessMode(ePhysicsMaterialCombMode aMode) { mSoftnessMode = aMode; }

  float mfSoftness = 0.1f;
  float mfElasticity = 0.5f;
  float mfKineticFriction = 0.3f;
  float mfStaticFriction = 0.3f;
  int mlPriority = 0;
  ePhysicsMaterialCombMode mSoftnessMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mElasticityMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mFrictionMode = ePhysicsMaterialCombMode_Average;
  tString msStepType;
  float mfMinScrapeSpeed = 0.6f;
  int mlMinScrapeContacts = 4;
  tString msScrapeSoundName;
  float mfMinRollSpeed = 0.7f;
  tString msRollSoundName;
  // Bits: x 1, y 2, z 4.
  int mlRollAxisFlags = 0;
  std::vector<std::unique_ptr<cSurfaceImpactData>> mvImpacts;
  std::vector<std::unique_ptr<cSurfaceImpactData>> mvHits;
  // The haptic back end's feel of this surface; null without one. Not owned.
  iHapticSurface* mpHapticSurface = nullptr;

 private:
  tString msName;
  cPhysics* mpPhysics;
  cResources* mpResources;
};

}  // namespace vyke
