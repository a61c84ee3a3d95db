/*
 * Stores fact values in a flat table, finding each by linear probing from its id modulo the table
 * size. Script-facing calls take a fact name, check that a database is still attached, have it
 * turn the name into an id and then use the same id-based lookup, insert and removal that are open
 * to the database. An unused slot ends a search, so insertion keeps free slots in the table and
 * removal closes the gap it makes. String facts hold an index obtained from the database.
 */
#include "engine/script/FactStateContainer.h"

#include "engine/script/EventDatabase.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kInitialSlotNum = 10;
}

cFactStateContainer::cFactStateContainer(cEventDatabase* apDatabase)
    : mpDatabase(apDatabase), mvSlots(kInitialSlotNum) {}

int cFactStateContainer::FindSlot(int alFactId) const {
  // The remainder of a negative id would be negative too and index outside the table.
  if (alFactId < 0) return -1;
  const int lSize = static_cast<int>(mvSlots.size());
  int lSlot = HomeSlot(alFactId);
  for (int i = 0; i < lSize; ++i) {
    const cSlot& slot = mvSlots[lSlot];
    if (!slot.mbUsed) return -1;
    if (slot.mlFactId == alFactId) return lSlot;
    lSlot = (lSlot + 1) % lSize;
  }
  return -1;
}

// The pointer leads into the table itself: an insert that grows the table or a removal that shifts
// entries makes it stale.
const cFactStateValue* cFactStateContainer::Find(int alFactId) const {
  const int lSlot = FindSlot(alFactId);
  return lSlot < 0 ? nullptr : &mvSlots[lSlot].mValue;
}

void cFactStateContainer::InsertNew(int alFactId, const cFactStateValue& aValue) {
  // Growth starts once more than half the slots are used: with 10 slots the sixth fact still fits,
  // the seventh doubles the table to 20. A free slot therefore always remains, which the probing
  // loops below need to end.
  if (2 * mlCount > static_cast<int>(mvSlots.size())) {
    std::vector<cSlot> vOld;
    vOld.swap(mvSlots);
    mvSlots.assign(vOld.size() * 2, cSlot());
    const int lSize = static_cast<int>(mvSlots.size());
    for (const cSlot& old : vOld) {
      if (!old.mbUsed) continue;
      // The home depends on the current size, so the table must be enlarged first: id 13 moves
      // from home 3 of 10 to home 13 of 20.
      int lSlot = HomeSlot(old.mlFactId);
      while (mvSlots[lSlot].mbUsed) lSlot = (lSlot + 1) % lSize;
      mvSlots[lSlot] = old;
    }
  }
  ++mlCount;
  const int lSize = static_cast<int>(mvSlots.size());
  int lSlot = HomeSlot(alFactId);
  while (mvSlots[lSlot].mbUsed) lSlot = (lSlot + 1) % lSize;
  mvSlots[lSlot].mbUsed = 1;
  mvSlots[lSlot].mlFactId = alFactId;
  mvSlots[lSlot].mValue = aValue;
}

void cFactStateContainer::Set(int alFactId, const cFactStateValue& aValue) {
  // FindSlot answers -1 for a negative id as well, which would otherwise be taken for a new fact
  // and inserted.
  if (alFactId < 0) return;
  const int lSlot = FindSlot(alFactId);
  if (lSlot >= 0) {
    mvSlots[lSlot].mValue = aValue;
  } else {
    InsertNew(alFactId, aValue);
  }
}

void cFactStateContainer::Remove(int alFactId) {
  int lGap = FindSlot(alFactId);
  if (lGap < 0) return;
  --mlCount;
  // Backward-shift deletion: pull every later entry of the cluster whose home slot does not
  // lie in (gap, j] into the gap, so each stays reachable from its home.
  const int lSize = static_cast<int>(mvSlots.size());
  int j = (lGap + 1) % lSize;
  while (mvSlots[j].mbUsed && j != lGap) {
    const int lHome = HomeSlot(mvSlots[j].mlFactId);
    // The second form handles a range that wraps past the end: with 10 slots, gap 9 and j 1 it
    // covers slots 0 and 1, so an entry with home 9 is pulled back.
    const bool bHomeInRange = lGap < j ? (lHome > lGap && lHome <= j) : (lHome > lGap || lHome <= j);
    if (!bHomeInRange) {
      mvSlots[lGap] = mvSlots[j];
      lGap = j;
    }
    j = (j + 1) % lSize;
  }
  // The last gap still holds a copy of the entry moved out of it, or the removed fact itself.
  mvSlots[lGap] = cSlot();
}

void cFactStateContainer::Clear() {
  for (cSlot& slot : mvSlots) slot = cSlot();
  mlCount = 0;
}

bool cFactStateContainer::CheckAttached(const tString& asName) const {
  if (mpDatabase != nullptr) return true;
  Error(eLogLabel_AI, "Fact '%s' set in a fact state container that no event database holds any more!\n",
        asName.c_str());
  return false;
}

void cFactStateContainer::SetNumber(const tString& asName, float afValue) {
  if (!CheckAttached(asName)) return;
  cFactStateValue value;
  value.mfValue = afValue;
  value.mlKind = eFactValueKind_Number;
  Set(mpDatabase->GetFactId(asName), value);
}

void cFactStateContainer::SetFact(const tString& asName) { SetNumber(asName, 1.0f); }
void cFactStateContainer::SetFactFloat(const tString& asName, float afValue) { SetNumber(asName, afValue); }
// A float holds whole numbers exactly only up to 16777216 in magnitude; larger ones may be
// rounded.
void cFactStateContainer::SetFactInt(const tString& asName, int alValue) {
  SetNumber(asName, static_cast<float>(alValue));
}

void cFactStateContainer::SetFactString(const tString& asName, const tString& asValue) {
  if (!CheckAttached(asName)) return;
  const int lFactId = mpDatabase->GetFactId(asName);
  const cFactStateValue* pOld = Find(lFactId);
  // Only a string fact's value is an index; a number passed here would be taken for one.
  if (pOld != nullptr && pOld->mlKind == eFactValueKind_String) mpDatabase->ReleaseStringValue(pOld->mfValue);
  cFactStateValue value;
  value.mfValue = static_cast<float>(mpDatabase->AddStringValueRef(asValue));
  value.mlKind = eFactValueKind_String;
  Set(lFactId, value);
}

void cFactStateContainer::RemoveFact(const tString& asName) {
  if (!CheckAttached(asName)) return;
  const int lFactId = mpDatabase->GetFactId(asName);
  const cFactStateValue* pOld = Find(lFactId);
  if (pOld == nullptr) return;
  // This must come before Remove, which overwrites the slot pOld points to.
  if (pOld->mlKind == eFactValueKind_String) mpDatabase->ReleaseStringValue(pOld->mfValue);
  Remove(lFactId);
}

}  // namespace vyke
