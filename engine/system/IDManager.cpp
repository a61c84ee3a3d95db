/*
 * Hands out identifiers for object pointers and looks them up again, with one set of parallel
 * arrays per ID space indexed by slot. A slot is either occupied, holding an object and its unique
 * number, or free, holding the empty value and kFreeUnique and linked into the space's free list.
 * AddObject takes the head of that list, AddObjectAt pulls a given slot out of any position, and
 * RemoveID pushes the slot back on the front. The object array, the number array, the links and
 * mlCount have to change together, since lookup and removal judge a slot by them.
 */
#include "engine/system/IDManager.h"

#include <climits>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// The first AddObject in an empty space grows it to 16 slots and returns index 15, the next one
// 14, and so on down to 0; the seventeenth grows it to 32 and returns 31.
constexpr size_t kGrowStep = 16;
}

cIDManager::cIDManager(int alSpaceNum, void* apEmptyValue)
    : mvSpaces(static_cast<size_t>(alSpaceNum > 0 ? alSpaceNum : 0)), mpEmptyValue(apEmptyValue) {
  for (cSpace& space : mvSpaces) space.mlNextUnique = cMath::RandRectl(51231, 17238199);
}

void* cIDManager::GetObject(const tID& aID) const {
  // Only the low byte selects the space, so an mlSpace of 257 looks in space 1.
  const uint32_t lSpace = aID.mlSpace & 0xFF;
  if (lSpace >= mvSpaces.size()) return mpEmptyValue;
  const cSpace& space = mvSpaces[lSpace];
  if (aID.mlIndex >= space.mvObjects.size()) return mpEmptyValue;
  // An id whose check is 0xFFFFFFFF passes this test on a free slot, but the slot then holds the
  // empty value, so the result is the same as for a stale id.
  if (space.mvUniqueNumbers[aID.mlIndex] != aID.mlCheck) return mpEmptyValue;
  return space.mvObjects[aID.mlIndex];
}

// Needs alNewSize above the current size, because slot lOld is written even when the loop does not
// run.
void cIDManager::Grow(cSpace& aSpace, size_t alNewSize) {
  const size_t lOld = aSpace.mvObjects.size();
  aSpace.mvObjects.resize(alNewSize, mpEmptyValue);
  aSpace.mvUniqueNumbers.resize(alNewSize, kFreeUnique);
  aSpace.mvNextFree.resize(alNewSize, -1);
  aSpace.mvPrevFree.resize(alNewSize, -1);
  // The highest new slot becomes the head and each links to the one below; the lowest to the old head.
  for (size_t i = alNewSize - 1; i > lOld; --i) {
    aSpace.mvNextFree[i] = static_cast<int32_t>(i - 1);
    aSpace.mvPrevFree[i - 1] = static_cast<int32_t>(i);
  }
  // Growing from 16 to 32 with slot 3 as the old head gives 31, 30, ... 16, 3, and slot 3 gets 16
  // as its previous slot.
  aSpace.mvNextFree[lOld] = aSpace.mlFirstFree;
  if (aSpace.mlFirstFree >= 0) aSpace.mvPrevFree[aSpace.mlFirstFree] = static_cast<int32_t>(lOld);
  aSpace.mlFirstFree = static_cast<int32_t>(alNewSize - 1);
  aSpace.mvPrevFree[alNewSize - 1] = -1;
}

bool cIDManager::Unlink(cSpace& aSpace, int32_t alSlot) {
  const int32_t lPrev = aSpace.mvPrevFree[alSlot];
  const int32_t lNext = aSpace.mvNextFree[alSlot];
  // An occupied slot has -1 in both links, just like a free slot alone on the list; only the
  // comparison with the head tells them apart.
  if (lPrev < 0) {
    if (aSpace.mlFirstFree != alSlot) return false;
    aSpace.mlFirstFree = lNext;
  } else {
    if (aSpace.mvNextFree[lPrev] != alSlot) return false;
    aSpace.mvNextFree[lPrev] = lNext;
  }
  if (lNext >= 0) aSpace.mvPrevFree[lNext] = lPrev;
  aSpace.mvNextFree[alSlot] = -1;
  aSpace.mvPrevFree[alSlot] = -1;
  return true;
}

// The next number counts on only below 2^31: a wanted number at or beyond it (from saved data
// or a script) is stored as given but leaves the next one, and the count wraps to 0 there
// (AddObject). Counting on from such a number would reach 0xFFFFFFFF, the mark of a free slot,
// and an id given that number would be found in every free slot of its location.
void cIDManager::RaiseNextUnique(cSpace& aSpace, uint32_t alUnique) {
  // Widened to 64 bits first, so 0xFFFFFFFF gives 4294967296 and fails the upper limit instead of
  // wrapping to 0.
  const int64_t lNext = static_cast<int64_t>(alUnique) + 1;
  if (lNext > aSpace.mlNextUnique && lNext <= INT32_MAX) aSpace.mlNextUnique = static_cast<int32_t>(lNext);
}

tID cIDManager::AddObject(void* apObject, int alSpace, int64_t alWantedUnique) {
  // The empty value can't be stored as an object, since a slot holding it counts as free.
  if (alSpace < 0 || static_cast<size_t>(alSpace) >= mvSpaces.size() || apObject == mpEmptyValue) return tID_Invalid;
  cSpace& space = mvSpaces[alSpace];
  if (space.mlFirstFree < 0) {
    if (space.mvObjects.size() + kGrowStep > kMaxLocation) {
      Error(eLogLabel_Scene, "ID space %d is full (%d objects)\n", alSpace, space.mlCount);
      return tID_Invalid;
    }
    Grow(space, space.mvObjects.size() + kGrowStep);
  }
  const int32_t lSlot = space.mlFirstFree;
  uint32_t lUnique;
  // A wanted number may already be in use in another slot; the ids still differ by their index.
  if (alWantedUnique < 0) {
    lUnique = static_cast<uint32_t>(space.mlNextUnique);
    // Tested before adding, because stepping a signed INT32_MAX would overflow.
    space.mlNextUnique = space.mlNextUnique == INT32_MAX ? 0 : space.mlNextUnique + 1;
  } else {
    lUnique = static_cast<uint32_t>(alWantedUnique);
    RaiseNextUnique(space, lUnique);
  }
  Unlink(space, lSlot);
  space.mvObjects[lSlot] = apObject;
  space.mvUniqueNumbers[lSlot] = lUnique;
  ++space.mlCount;
  return tID(static_cast<uint32_t>(alSpace), lUnique, static_cast<uint32_t>(lSlot));
}

bool cIDManager::AddObjectAt(void* apObject, const tID& aID) {
  if (apObject == mpEmptyValue || aID == tID_Invalid) return false;
  const uint32_t lSpaceIdx = aID.mlSpace & 0xFF;
  if (lSpaceIdx >= mvSpaces.size()) return false;
  const uint32_t lLoc = aID.mlIndex;
  if (lLoc >= kMaxLocation) {
    Error(eLogLabel_Scene, "ID location %u is out of range (at most %u), object not added\n", lLoc,
          kMaxLocation - 1);
    return false;
  }
  cSpace& space = mvSpaces[lSpaceIdx];
  // Location 100 in an empty space makes 116 slots, all free; unlinking 100 then joins 101 to 99,
  // and the rest stay available to AddObject.
  if (lLoc >= space.mvObjects.size()) Grow(space, static_cast<size_t>(lLoc) + kGrowStep);

  // Adding the same object to its own slot again only renumbers it: the count stays, and an id
  // with a different earlier number goes stale. This has to come before the occupied test, which
  // would refuse it.
  if (space.mvObjects[lLoc] == apObject) {
    space.mvUniqueNumbers[lLoc] = aID.mlCheck;
    RaiseNextUnique(space, aID.mlCheck);
    return true;
  }
  if (space.mvObjects[lLoc] != mpEmptyValue) return false;

  const int32_t lSlot = static_cast<int32_t>(lLoc);
  const bool bUnlinked = Unlink(space, lSlot);
  // Unlink changes nothing when it returns false, so the slot is left as it was.
  if (!bUnlinked) {
    Error(eLogLabel_Scene,
          "Failed to add object with ID %d to IDManager, this should never happend (Location: %d UniqueID: %d "
          "SpaceID %d)\n",
          lSlot, lSlot, static_cast<int>(aID.mlCheck), static_cast<int>(lSpaceIdx));
    return false;
  }
  space.mvObjects[lLoc] = apObject;
  space.mvUniqueNumbers[lLoc] = aID.mlCheck;
  RaiseNextUnique(space, aID.mlCheck);
  ++space.mlCount;
  return true;
}

bool cIDManager::RemoveID(const tID& aID) {
  const uint32_t lSpaceIdx = aID.mlSpace & 0xFF;
  if (lSpaceIdx >= mvSpaces.size()) return false;
  cSpace& space = mvSpaces[lSpaceIdx];
  const uint32_t lLoc = aID.mlIndex;
  if (lLoc >= space.mvObjects.size() || space.mvUniqueNumbers[lLoc] != aID.mlCheck) return false;
  // A free slot matches an id whose check is 0xFFFFFFFF; without this test it would be linked in a
  // second time and mlCount would drop too low.
  if (space.mvObjects[lLoc] == mpEmptyValue) return false;
  space.mvObjects[lLoc] = mpEmptyValue;
  space.mvUniqueNumbers[lLoc] = kFreeUnique;
  // The freed slot becomes the head, so the next AddObject in this space reuses it first, under
  // another number.
  space.mvNextFree[lLoc] = space.mlFirstFree;
  space.mvPrevFree[lLoc] = -1;
  if (space.mlFirstFree >= 0) space.mvPrevFree[space.mlFirstFree] = static_cast<int32_t>(lLoc);
  space.mlFirstFree = static_cast<int32_t>(lLoc);
  --space.mlCount;
  return true;
}

// Only the table is emptied; the objects are not deleted, and the number of spaces stays the same.
void cIDManager::Clear() {
  for (cSpace& space : mvSpaces) {
    space.mvObjects.clear();
    space.mvUniqueNumbers.clear();
    space.mvNextFree.clear();
    space.mvPrevFree.clear();
    space.mlFirstFree = -1;
    space.mlCount = 0;
    space.mlNextUnique = cMath::RandRectl(51233, 17238199);
  }
}

// Counts free slots too: after one AddObject in an empty space this is 16, while GetObjectNum
// gives 1.
int cIDManager::GetSlotNum(int alSpace) const {
  if (alSpace < 0 || static_cast<size_t>(alSpace) >= mvSpaces.size()) return 0;
  return static_cast<int>(mvSpaces[alSpace].mvObjects.size());
}

int cIDManager::GetObjectNum(int alSpace) const {
  if (alSpace < 0 || static_cast<size_t>(alSpace) >= mvSpaces.size()) return 0;
  return mvSpaces[alSpace].mlCount;
}

}  // namespace vyke
