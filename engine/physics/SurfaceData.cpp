/*
 * Turns a surface's values into a physics material and its contacts into sounds and particle
 * systems. Impact effects are one-shot: a speed picks an entry from a list, and the entry names
 * what to create. Scrape and roll effects keep state on the body between calls: the sound entity,
 * its ID and, for scrapes, the partner body. Each call then starts, feeds or stops that sound,
 * with a lower speed for stopping than for starting so that it does not flicker around one limit.
 */
#include "engine/physics/SurfaceData.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Takes the first match, not the closest, so the list must run from the highest minimum speed
// down. With minimums 5, 2 and 0.5, a speed of 3 gives the entry of 2; were 0.5 listed first, it
// would hide the others.
const cSurfaceImpactData* FirstFromSpeed(const std::vector<std::unique_ptr<cSurfaceImpactData>>& avEntries,
                                         float afSpeed) {
  for (const auto& pEntry : avEntries)
    if (pEntry->mfMinSpeed <= afSpeed) return pEntry.get();
  return nullptr;
}

// Null when the body, its physics world or the scene world is missing, so a non-null result also
// tells the callers that the body is not null.
cWorld* SceneWorldOf(iPhysicsBody* apBody) {
  iPhysicsWorld* pWorld = apBody ? apBody->GetPhysicsWorld() : nullptr;
  return pWorld ? pWorld->GetWorld() : nullptr;
}

// A world without a sound object or sound handler counts as silent. The world itself must not be
// null.
bool IsSilent(cWorld* apWorld) {
  cSound* pSound = apWorld->GetSound();
  return pSound == nullptr || pSound->GetSoundHandler() == nullptr || pSound->GetSoundHandler()->GetSilent();
}

void ReportFailedSound(const tString& asSound, iPhysicsBody* apBody) {
  Error(eLogLabel_Physics, "Failed to play sound %s for physics body %s\n", asSound.c_str(), apBody->GetName().c_str());
}

}  // namespace

// Appends without sorting, so the caller must add entries from the highest speed down. The
// returned pointer stays valid when the list grows, since the vector holds pointers to the entries
// and not the entries themselves.
cSurfaceImpactData* cSurfaceData::CreateImpactData(float afMinSpeed) {
  mvImpacts.push_back(std::make_unique<cSurfaceImpactData>(afMinSpeed));
  return mvImpacts.back().get();
}

cSurfaceImpactData* cSurfaceData::CreateHitData(float afMinSpeed) {
  mvHits.push_back(std::make_unique<cSurfaceImpactData>(afMinSpeed));
  return mvHits.back().get();
}

const cSurfaceImpactData* cSurfaceData::GetImpactDataFromSpeed(float afSpeed) const {
  return FirstFromSpeed(mvImpacts, afSpeed);
}

const cSurfaceImpactData* cSurfaceData::GetHitDataFromSpeed(float afSpeed) const {
  return FirstFromSpeed(mvHits, afSpeed);
}

// Can be called again after values change: the material is looked up by name first, so a second
// call updates it instead of making another.
iPhysicsMaterial* cSurfaceData::ToMaterial(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return nullptr;
  iPhysicsMaterial* pMaterial = apWorld->GetMaterialFromName(msName);
  if (pMaterial == nullptr) pMaterial = apWorld->CreateMaterial(msName);
  if (pMaterial == nullptr) return nullptr;
  // The priority stays with the surface data: it decides which surface's effects play.
  pMaterial->SetSoftness(mfSoftness);
  pMaterial->SetElasticity(mfElasticity);
  pMaterial->SetKineticFriction(mfKineticFriction);
  pMaterial->SetStaticFriction(mfStaticFriction);
  pMaterial->SetSoftnessCombMode(mSoftnessMode);
  pMaterial->SetElasticityCombMode(mElasticityMode);
  pMaterial->SetFrictionCombMode(mFrictionMode);
  pMaterial->SetSurfaceData(this);
  // Runs after the setters because it copies the finished settings. Empty reference slots, and a
  // slot holding the material itself, are skipped.
  for (int i = 0; i < 2; ++i) {
    iPhysicsMaterial* pReference = pMaterial->GetReference(i);
    if (pReference && pReference != pMaterial) pReference->CopySettingsFrom(pMaterial);
  }
  return pMaterial;
}


// ---- Effects ----

void cSurfaceData::CreateImpactEffect(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody) {
  (void)alContacts;
  cWorld* pWorld = SceneWorldOf(apBody);
  if (pWorld == nullptr || (mpPhysics && !mpPhysics->CanPlayImpact())) return;
  const cSurfaceImpactData* pEntry = GetImpactDataFromSpeed(afSpeed);
  // Leaves before the impact is counted, so one too slow for the entries, or whose entry names no
  // sound, uses up none of the limit.
  if (pEntry == nullptr || pEntry->msSoundName.empty()) return;
  // Counted whether or not the sound can be made.
  if (mpPhysics) mpPhysics->AddImpact();
  cSoundEntity* pSound = pWorld->CreateSoundEntity("Impact", pEntry->msSoundName, true);
  if (pSound == nullptr) {
    ReportFailedSound(pEntry->msSoundName, apBody);
    return;
  }
  pSound->SetScriptableIsSaved(false);
  pSound->SetPosition(avPos);
  pSound->SetParam("mass", apBody->GetMass());
  pSound->SetParam("speed", afSpeed);
}

void cSurfaceData::CreateScrapeEffect(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody,
                                      iPhysicsBody* apOtherBody) {
  cWorld* pWorld = SceneWorldOf(apBody);
  if (pWorld == nullptr || alContacts < mlMinScrapeContacts) return;
  if (apBody->GetScrapeBody() && apBody->GetScrapeBody() != apOtherBody) return;
  if (IsSilent(pWorld)) return;
  cSoundEntity* pScrape = apBody->GetScrapeSoundEntity();
  // The scene world may have destroyed the entity since the last call, so the kept pointer is
  // checked together with its ID before anything is called on it.
  if (pScrape && !pWorld->SoundEntityExists(pScrape, apBody->GetScrapeSoundEntityID())) {
    apBody->SetScrapeSoundEntity(nullptr);
    pScrape = nullptr;
  }

  float fSpeed = std::fabs(afSpeed);
  if (apBody->GetMass() != 0) {
    // A body that has not moved since the last test is not sliding, whatever the solver says.
    if (apBody->GetLocalMatrix() == apBody->GetPreviousScrapeMatrix()) fSpeed = 0;
    // Must follow the comparison: stored earlier, the matrix would equal itself and the speed
    // would drop to 0 on each call.
    apBody->SetPreviousScrapeMatrix(apBody->GetLocalMatrix());
  }

  if (pScrape) {
    // A running scrape plays on down to a lower speed than the one that starts it.
    if (fSpeed < std::max(mfMinScrapeSpeed - 0.7f, 0.02f)) {
      // With the default minimum of 0.6 the subtraction gives -0.1, so the floor of 0.02 applies;
      // with a minimum of 1.5 the scrape stops below 0.8.
      pScrape->Stop(true);
      apBody->SetScrapeSoundEntity(nullptr);
      apBody->SetScrapeBody(nullptr);
    } else {
      apBody->SetScraping(true);
      pScrape->SetParam(0, fSpeed);
      pScrape->SetPosition(avPos);
    }
  } else if (fSpeed >= mfMinScrapeSpeed && !msScrapeSoundName.empty()) {
    apBody->SetScraping(true);
    cSoundEntity* pSound = pWorld->CreateSoundEntity("Scrape", msScrapeSoundName, true);
    if (pSound) {
      pSound->SetPosition(avPos);
      pSound->SetParam(0, fSpeed);
      pSound->SetScriptableIsSaved(false);
      apBody->SetScrapeSoundEntity(pSound);
      // From here on, contacts with other bodies are turned away at the top of this method until
      // the scrape stops and clears the partner.
      apBody->SetScrapeBody(apOtherBody);
    } else {
      ReportFailedSound(msScrapeSoundName, apBody);
    }
  }

  // A body without mass leaves the update set when it stops moving; it must stay while it
  // scrapes, so that its step fades the sound once the scraping ends.
  if (apBody->GetMass() == 0 && apBody->GetScraping() && !apBody->GetIsInUpdateSet())
    apBody->GetPhysicsWorld()->AddBodyToUpdateSet(apBody);
}

void cSurfaceData::CreateImpactParticleSystem(float afSpeed, const cVector3f& avPos, int alContacts,
                                              cSurfaceData* apOther, iPhysicsWorld* apWorld) {
  (void)alContacts;
  if (afSpeed == 0 || apWorld == nullptr || apWorld->GetWorld() == nullptr) return;
  cWorld* pWorld = apWorld->GetWorld();
  if (IsSilent(pWorld)) return;
  const cSurfaceImpactData* pOwn = GetImpactDataFromSpeed(afSpeed);
  // Left null when both bodies share this surface, as its own entry already covers that case.
  const cSurfaceImpactData* pOther = apOther && apOther != this ? apOther->GetImpactDataFromSpeed(afSpeed) : nullptr;
  // On equal priorities this surface wins.
  const cSurfaceImpactData* pEntry = pOwn;
  // Priorities 10 and 12 pick the other surface's entry. The name is tested after this choice, so
  // a winning entry without a particle system plays nothing.
  if (pOwn == nullptr || (pOther && pOwn->mlPSPrio < pOther->mlPSPrio)) pEntry = pOther;
  if (pEntry == nullptr || pEntry->msPSName.empty()) return;
  cParticleSystem* pPS = pWorld->CreateParticleSystem("ImpactPS", pEntry->msPSName, cVector3f(1, 1, 1), true, false);
  if (pPS) pPS->SetMatrix(cMath::MatrixTranslate(avPos));
}

void cSurfaceData::UpdateRollEffect(iPhysicsBody* apBody) {
  if (apBody == nullptr || !apBody->GetUseSurfaceEffects() || msRollSoundName.empty() || mlRollAxisFlags == 0) return;
  cMatrixf mtxRot = apBody->GetLocalMatrix().GetRotation();
  // Clears the translation so that the product only rotates the spin and adds no position to it.
  mtxRot.SetTranslation(cVector3f(0, 0, 0));
  const cVector3f vSpin = cMath::MatrixMul(mtxRot, apBody->GetAngularVelocity());
  float fRoll = 0;
  // Keeps the largest absolute spin among the flagged axes. Flags 5 mean x and z, so a spin of
  // (0.4, 3, -0.9) gives 0.9 and the 3 about y is ignored.
  for (int a = 0; a < 3; ++a)
    if (mlRollAxisFlags & (1 << a)) fRoll = std::max(fRoll, std::fabs(vSpin[a]));
  // A body at rest goes on only if it still has a roll sound, which then has to be stopped below.
  if (fRoll == 0 && apBody->GetRollSoundEntity() == nullptr) return;

  cWorld* pWorld = SceneWorldOf(apBody);
  if (pWorld == nullptr || IsSilent(pWorld)) return;
  cSoundEntity* pRoll = apBody->GetRollSoundEntity();
  if (pRoll && !pWorld->SoundEntityExists(pRoll, apBody->GetRollSoundEntityID())) {
    apBody->SetRollSoundEntity(nullptr);
    pRoll = nullptr;
  }

  if (pRoll) {
    // A running roll sound plays on down to half the speed that starts one.
    if (fRoll >= 0.5f * mfMinRollSpeed && apBody->GetCollidedThisStep()) {
      pRoll->SetPosition(apBody->GetWorldPosition());
      pRoll->SetParam(0, fRoll);
    } else {
      // Reached below half the starting speed, 0.35 with the default 0.7, or at any speed once the
      // body has no collision in this step.
      pRoll->Stop(true);
      apBody->SetRollSoundEntity(nullptr);
    }
  } else if (fRoll >= mfMinRollSpeed && apBody->GetCollidedThisStep()) {
    cSoundEntity* pSound = pWorld->CreateSoundEntity("Roll", msRollSoundName, true);
    if (pSound == nullptr) {
      ReportFailedSound(msRollSoundName, apBody);
      return;
    }
    pSound->SetPosition(apBody->GetWorldPosition());
    pSound->SetParam(0, fRoll);
    pSound->SetScriptableIsSaved(false);
    apBody->SetRollSoundEntity(pSound);
  }
}

}  // namespace vyke
