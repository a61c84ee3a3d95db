// The character bodies of iPhysicsWorld: their list, ids and the character step of PostUpdate.

#include <algorithm>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBodyJob.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

void iPhysicsWorld::AddCharacterBody(iCharacterBody* apCharacter) {
  mlstCharacterBodies.push_back(apCharacter);
  // An id the character already carries is given back first, so the manager does not end up with
  // two entries for the same object.
  if (apCharacter->GetID() != tID_Invalid) mCharacterBodyIDs.RemoveID(apCharacter->GetID());
  apCharacter->SetID(mCharacterBodyIDs.AddObject(apCharacter, mbCompiled ? 1 : 0));
}

iCharacterBody* iPhysicsWorld::GetCharacterBodyFromID(const tID& aID) const {
  return static_cast<iCharacterBody*>(mCharacterBodyIDs.GetObject(aID));
}

iCharacterBody* iPhysicsWorld::GetCharacterBody(const tString& asName) const {
  for (iCharacterBody* pCharacter : mlstCharacterBodies)
    if (pCharacter->GetName() == asName) return pCharacter;
  return nullptr;
}

void iPhysicsWorld::DestroyCharacterBody(iCharacterBody* apCharacter) {
  if (apCharacter == nullptr) return;
  // The list decides whether the character belongs here, so one from elsewhere is turned away
  // before any id is touched.
  auto it = std::find(mlstCharacterBodies.begin(), mlstCharacterBodies.end(), apCharacter);
  if (it == mlstCharacterBodies.end()) {
    Error(eLogLabel_Physics, "Character body %s is not one of this physics world's\n", apCharacter->GetName().c_str());
    return;
  }
  const tID id = apCharacter->GetID();
  // A failed removal is logged but does not stop the destruction: in all three cases below the
  // character leaves the list and is deleted.
  if (mCharacterBodyIDs.RemoveID(id)) {
    apCharacter->SetID(tID_Invalid);
  } else if (id == tID_Invalid) {
    Error(eLogLabel_Physics,
          "Could not remove character body %s from ID container, it has already been deleted or has never been "
          "added to it\n",
          apCharacter->GetName().c_str());
  } else {
    Error(eLogLabel_Physics, "Could not remove character body %s from ID container with id (space, inner, location) (%u, %u, %u)\n",
          apCharacter->GetName().c_str(), static_cast<unsigned>(static_cast<uint8_t>(id.mlSpace)),
          static_cast<unsigned>(id.mlCheck), static_cast<unsigned>(id.mlIndex));
  }
  // Taken out before the delete, so the list no longer names the character while its destructor
  // runs.
  mlstCharacterBodies.erase(it);
  delete apCharacter;
}

void iPhysicsWorld::DestroyCharacterBodies(bool abRemoveIDs) {
  while (!mlstCharacterBodies.empty()) {
    iCharacterBody* pCharacter = mlstCharacterBodies.front();
    mlstCharacterBodies.pop_front();
    // The result is ignored here, unlike in DestroyCharacterBody. Without abRemoveIDs the manager
    // keeps its entries for the deleted characters, so no lookup by id may follow.
    if (abRemoveIDs) mCharacterBodyIDs.RemoveID(pCharacter->GetID());
    delete pCharacter;
  }
}

void iPhysicsWorld::UpdateCharacterBodies(float afTimeStep) {
  // Activity is sampled once per step: a character that turns inactive during its Update still
  // gets its PostSimulationUpdate below.
  mvActiveCharacterBodies.clear();
  for (iCharacterBody* pCharacter : mlstCharacterBodies)
    if (pCharacter->IsActive()) mvActiveCharacterBodies.push_back(pCharacter);
  if (mvActiveCharacterBodies.empty()) return;

  if (mpJobManager == nullptr) {
    for (iCharacterBody* pCharacter : mvActiveCharacterBodies) pCharacter->Update(afTimeStep, 0);
  } else {
    if (mvCharacterBodyJobs.empty()) {
      // As many as the queries' job slots, made with the first job manager: a later one changes
      // neither.
      const size_t lSlots = static_cast<size_t>(std::max(GetJobSlotCount(), 1));
      for (size_t i = 0; i < lSlots; ++i) mvCharacterBodyJobs.push_back(std::make_unique<cCharacterBodyJob>());
      mvCharacterBodyShares.assign(lSlots, 0);
    }
    const int lSlots = static_cast<int>(mvCharacterBodyJobs.size());
    // The loop below stops at the first share of 0, so it relies on the empty shares coming last,
    // as when there are fewer characters than slots. Each job gets a run of neighbours in the
    // active list: shares of 3, 3 and 2 start at 0, 3 and 6.
    cMath::DistributeEvenly(mvCharacterBodyShares.data(), lSlots, static_cast<int>(mvActiveCharacterBodies.size()));
    int lFirst = 0;
    for (int i = 0; i < lSlots && mvCharacterBodyShares[static_cast<size_t>(i)] > 0; ++i) {
      const int lCount = mvCharacterBodyShares[static_cast<size_t>(i)];
      mvCharacterBodyJobs[static_cast<size_t>(i)]->Set(&mvActiveCharacterBodies[static_cast<size_t>(lFirst)], lCount,
                                                       afTimeStep);
      mpJobManager->AddJob(mvCharacterBodyJobs[static_cast<size_t>(i)].get(), false);
      lFirst += lCount;
    }
    mpJobManager->StartJobs();
    // The jobs were given pointers into mvActiveCharacterBodies, so that list must not change
    // before they are done. The wait also means that every Update has finished before the first
    // PostSimulationUpdate starts.
    mpJobManager->WaitForAllJobs();
  }
  for (iCharacterBody* pCharacter : mvActiveCharacterBodies) pCharacter->PostSimulationUpdate(afTimeStep);
}

}  // namespace vyke
