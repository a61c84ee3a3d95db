/*
 * Hands out, registers and reserves 32-bit object IDs within a range fixed at construction. NewID
 * moves a cursor, mlNext, through that range and only proposes an ID; it counts as held once the
 * caller passes it to Register. Register and Reserve move the same cursor up when they take a
 * higher ID. IsUsed looks in both stores, the object table and the reserved set.
 */
#include "editor/world/EdObjectIdPool.h"

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

cEdObjectIdPool::cEdObjectIdPool(cEdObjectContainer* apOwner, const tWString& asName, int alIndex,
                                 bool abUnrestricted)
    : mpOwner(apOwner), msName(asName), mlIndex(alIndex), mbUnrestricted(abUnrestricted) {
  const int lBits = mpOwner ? mpOwner->GetIDBits() : 0;
  if (mbUnrestricted) {
    mlIndex = 0;
    mlFirst = 0;
    // Stops one short of kNoID, which stands for the absence of an ID.
    mlLast = 0xFFFFFFFEu;
  } else {
    // Index × 2^(32 − bits), modulo 2^32. The container refuses indices that do not fit.
    if (lBits > 0 && lBits <= 32) {
      // With 8 bits and index 3 the shift is 24 and the prefix 0x03000000.
      const uint64_t lShifted = static_cast<uint64_t>(static_cast<uint32_t>(alIndex)) << (32 - lBits);
      mlPrefix = static_cast<uint32_t>(lShifted);
    }
    mlFirst = mlPrefix;
    mlLast = mlPrefix | LowMask();
  }
  mlNext = mlFirst;
  mmapIDs.set_empty_key(uint64_t{1} << 32);
  mmapIDs.set_deleted_key((uint64_t{1} << 32) + 1);
}

uint32_t cEdObjectIdPool::HighMask() const { return mpOwner ? mpOwner->GetHighMask() : 0; }
uint32_t cEdObjectIdPool::LowMask() const { return mpOwner ? mpOwner->GetLowMask() : 0xFFFFFFFFu; }

// Folds a cursor that ran past the end back into a restricted pool: with prefix 0x03000000 and low
// mask 0x00FFFFFF, 0x04000000 becomes 0x03000000.
uint32_t cEdObjectIdPool::Masked(uint32_t alCandidate) const {
  return mbUnrestricted ? alCandidate : ((alCandidate & LowMask()) | mlPrefix);
}

uint32_t cEdObjectIdPool::NewID() {
  if (mlNext == mlLast) mlNext = mlFirst;
  uint32_t lCandidate = Masked(mlNext++);
  // A full pool would otherwise be probed for ever.
  uint64_t lProbes = 1;
  // Widened before adding, since a range of 0 to 0xFFFFFFFF holds 2^32 IDs, a count that would
  // wrap to 0 in 32 bits.
  const uint64_t lSize = static_cast<uint64_t>(mlLast - mlFirst) + 1;
  while (IsUsed(lCandidate)) {
    if (lProbes++ > lSize) {
      Error("ID pool '%s' has no free ID left\n", cSystem::WideToUtf8(msName).c_str());
      return kNoID;
    }
    lCandidate = Masked(mlNext++);
  }
  return lCandidate;
}

bool cEdObjectIdPool::Register(uint32_t alID, iEdObject* apObject) {
  if (!mbUnrestricted && (alID & HighMask()) != mlPrefix) return false;
  if (IsReserved(alID)) return false;
  if (IsUsed(alID)) return false;
  mmapIDs[alID] = apObject;
  // The only entry sets the bound even when it is lower, as removals may have left an old one too
  // high.
  if (mmapIDs.size() == 1 || alID > mlHighestID) mlHighestID = alID;
  // New IDs continue above every loaded one.
  if (alID > mlNext) mlNext = alID;
  return true;
}

bool cEdObjectIdPool::AddObject(iEdObject* apObject) {
  if (apObject == nullptr || apObject->GetID() == kNoID) return false;
  return Register(apObject->GetID(), apObject);
}

// Leaves mlHighestID and the cursor where they were, and does not touch reservations.
bool cEdObjectIdPool::RemoveID(uint32_t alID) { return mmapIDs.erase(alID) > 0; }

bool cEdObjectIdPool::IsValidFor(uint32_t alID) const {
  return mbUnrestricted || (alID & HighMask()) == mlPrefix;
}

bool cEdObjectIdPool::IsUsed(uint32_t alID) const { return GetObject(alID) != nullptr || IsReserved(alID); }

bool cEdObjectIdPool::Reserve(uint32_t alID) {
  if (alID == kNoID || !IsValidFor(alID) || IsUsed(alID)) return false;
  msetReserved.insert(alID);
  // The cursor lands on the reserved ID itself; NewID finds it used and steps on.
  if (alID > mlNext) mlNext = alID;
  return true;
}

iEdObject* cEdObjectIdPool::GetObject(uint32_t alID) const {
  // An open asks for each ID above all it registered so far, which the bound answers.
  if (mmapIDs.empty() || alID > mlHighestID) return nullptr;
  auto it = mmapIDs.find(alID);
  return it == mmapIDs.end() ? nullptr : it->second;
}

void cEdObjectIdPool::Reset() {
  mmapIDs.clear();
  mlHighestID = 0;
  msetReserved.clear();
  mlNext = mlFirst;
}

}  // namespace vyke
