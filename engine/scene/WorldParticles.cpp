// cWorld: creating, registering, stepping and destroying particle systems.

#include <algorithm>

#include "engine/resources/ParticleManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// A missing manager and a failed load take the same path: null is returned, and the type is logged
// the first time it fails.
cParticleSystem* cWorld::CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                              bool abRemoveWhenDead, bool abStatic) {
  cParticleManager* pManager = mpResources ? mpResources->GetParticleManager() : nullptr;
  cParticleSystem* pSystem = pManager ? pManager->CreateParticleSystem(asName, asType, avSize) : nullptr;
  if (pSystem == nullptr) {
    // Emitters that make death systems ask again every step; one line per type is enough.
    if (msetFailedParticleTypes.insert(asType).second)
      Error(eLogLabel_Scene, "Couldn't create particle system '%s' of type '%s'\n", asName.c_str(), asType.c_str());
    return nullptr;
  }
  pSystem->SetRemoveWhenDead(abRemoveWhenDead);
  // The system needs its ID before its emitters are registered, because RegisterParticleEmitters
  // copies it into each emitter and derives their numbers from it.
  AssignEntityID(pSystem, mCurrentIDSpace);
  RegisterParticleEmitters(pSystem, abStatic);
  mlstParticleSystems.push_back(pSystem);
  return pSystem;
}

// Makes a dynamic system of unit size that is removed when dead. The counter rises only once the
// system exists, so a failed creation takes up no room.
cParticleSystem* cWorld::CreateDeathParticleSystem(const tString& asName, const tString& asType) {
  if (!HasRoomForDeathParticleSystem()) return nullptr;
  cParticleSystem* pSystem = CreateParticleSystem(asName, asType, cVector3f(1, 1, 1), true, false);
  if (pSystem == nullptr) return nullptr;
  pSystem->SetIsDeathSystem(true);
  ++mlDeathParticleSystems;
  return pSystem;
}

// The comparison is strict, so the world can hold exactly the maximum: the last one is allowed
// when the count is one below it.
bool cWorld::HasRoomForDeathParticleSystem() const {
  return mlDeathParticleSystems < particle_limits::kMaxDeathSystemsInWorld;
}

// One flag serves the whole world, so after the first report other emitters and types that reach
// the limit are not logged either.
void cWorld::ReportDeathParticleSystemLimit(const tString& asEmitter, const tString& asType) {
  if (mbDeathParticleSystemLimitReported) return;
  mbDeathParticleSystemLimitReported = true;
  Error(eLogLabel_Scene,
        "Particle emitter '%s' asks for more death systems of type '%s' than allowed (%d per emitter and step, %d "
        "in the world); further deaths make none\n",
        asEmitter.c_str(), asType.c_str(), particle_limits::kMaxDeathSystemsPerEmitterStep,
        particle_limits::kMaxDeathSystemsInWorld);
}

// Must be called before the system is deleted, as it reads the death flag. Ordinary systems leave
// the count alone, and it can't drop below zero.
void cWorld::ForgetDeathParticleSystem(cParticleSystem* apSystem) {
  if (apSystem->GetIsDeathSystem() && mlDeathParticleSystems > 0) --mlDeathParticleSystems;
}

tID cWorld::CreateParticleSystemID(const tString& asName, const tString& asType, const cVector3f& avSize,
                                   bool abRemoveWhenDead, bool abStatic) {
  cParticleSystem* pSystem = CreateParticleSystem(asName, asType, avSize, abRemoveWhenDead, abStatic);
  return pSystem ? pSystem->GetID() : tID_Invalid;
}

void cWorld::RegisterParticleEmitters(cParticleSystem* apSystem, bool abStatic) {
  if (apSystem == nullptr) return;
  const tID systemID = apSystem->GetID();
  for (int i = 0; i < apSystem->GetEmitterNum(); ++i) {
    iParticleEmitter* pEmitter = apSystem->GetEmitter(i);
    pEmitter->SetStatic(abStatic);
    AddRenderable(pEmitter);
    // The assigned ID supplies the space and index; the check number is then replaced by the
    // system's own plus the emitter's position. If the system's check is 500, emitters 0, 1 and 2
    // get 500, 501 and 502.
    const tID id = AssignEntityID(pEmitter, eIDSpace_SubEntity);
    pEmitter->SetParentID(systemID);
    SetEntityID(pEmitter, tID(id.mlSpace, systemID.mlCheck + static_cast<uint32_t>(i), id.mlIndex));
    pEmitter->SetWorld(this);
  }
}

// Can be called repeatedly on one system: an emitter whose ID is already invalid is skipped.
void cWorld::UnregisterParticleEmitters(cParticleSystem* apSystem) {
  for (int i = 0; i < apSystem->GetEmitterNum(); ++i) {
    iParticleEmitter* pEmitter = apSystem->GetEmitter(i);
    // A dead system's emitters already left; they are not in the containers twice.
    if (pEmitter->GetID() == tID_Invalid) continue;
    RemoveRenderable(pEmitter);
    RemoveEntityID(pEmitter);
  }
}

// The lookup is limited to the particle system type, which is what makes the downcast valid.
cParticleSystem* cWorld::GetParticleSystemFromID(const tID& aID) const {
  return static_cast<cParticleSystem*>(GetEntityOfTypes(aID, {eEntityType_ParticleSystem}));
}

// Names need not be unique; the first match in list order wins, which is the oldest, since new
// systems are appended.
cParticleSystem* cWorld::GetParticleSystem(const tString& asName) const {
  auto it = std::find_if(mlstParticleSystems.begin(), mlstParticleSystems.end(),
                         [&](cParticleSystem* pSystem) { return pSystem->GetName() == asName; });
  return it == mlstParticleSystems.end() ? nullptr : *it;
}

bool cWorld::ParticleSystemExists(cParticleSystem* apSystem) const {
  return apSystem != nullptr &&
         std::find(mlstParticleSystems.begin(), mlstParticleSystems.end(), apSystem) != mlstParticleSystems.end();
}

void cWorld::DestroyParticleSystem(cParticleSystem* apObject) {
  if (apObject == nullptr) return;
  if (!ParticleSystemExists(apObject)) {
    ReportNotInWorld(apObject, "particle system");
    return;
  }
  // Everything that reads the system, from its emitters to its death flag, comes before the
  // delete.
  UnregisterParticleEmitters(apObject);
  RemoveEntityID(apObject);
  ForgetDeathParticleSystem(apObject);
  mlstParticleSystems.remove(apObject);
  cParticleSystem::Delete(apObject);
}

void cWorld::DestroyAllParticleSystems() {
  for (cParticleSystem* pSystem : mlstParticleSystems) {
    UnregisterParticleEmitters(pSystem);
    RemoveEntityID(pSystem);
    cParticleSystem::Delete(pSystem);
  }
  mlstParticleSystems.clear();
  // Reset in one step, since no system is left to count.
  mlDeathParticleSystems = 0;
  if (mpResources && mpResources->GetParticleManager()) mpResources->GetParticleManager()->DestroyUnused(0);
}

// Updates each system and clears away the dead ones. Appending to a std::list leaves iterators
// valid, so systems may be created while the loop runs.
void cWorld::UpdateParticleSystemsAfterJobs() {
  for (auto it = mlstParticleSystems.begin(); it != mlstParticleSystems.end();) {
    cParticleSystem* pSystem = *it;
    // Death systems created here are appended behind and first stepped in the next step.
    pSystem->UpdateEmitterTransforms();
    if (!pSystem->IsDead()) {
      ++it;
      continue;
    }
    // A dead system that is kept comes through here on every later call; the invalid ID check
    // makes the repeat harmless.
    UnregisterParticleEmitters(pSystem);
    if (pSystem->GetRemoveWhenDead()) {
      RemoveEntityID(pSystem);
      ForgetDeathParticleSystem(pSystem);
      // Erasing through the iterator avoids a search and gives the next position, so this branch
      // must not advance it again.
      it = mlstParticleSystems.erase(it);
      cParticleSystem::Delete(pSystem);
      continue;
    }
    if (pSystem->GetRecreateWhenDead()) pSystem->RecreateEmitters();
    ++it;
  }
}

}  // namespace vyke
