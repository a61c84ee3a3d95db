#pragma once

// cIDManager: maps object identifiers to objects in constant time and hands out new ones. A
// slot remembers the unique number of its occupant, so a removed identifier never finds a
// later object in the same slot. Owned by the world (and by a physics world); main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/ID.h"

namespace vyke {

enum eIDSpace : int {
  eIDSpace_Default = 0,
  eIDSpace_Script = 1,
  eIDSpace_SubEntity = 2,
  eIDSpace_Manual = 3,
  eIDSpace_LastEnum = 256,
};

class cIDManager {
 public:
  // Locations from saved data or scripts are refused from here on, so a bad number can't grow
  // a space to gigabytes or wrap the slot count.
  static constexpr uint32_t kMaxLocation = 1u << 20;

  cIDManager(int alSpaceNum, void* apEmptyValue);

  // The occupant of the identifier's slot, or the empty value when the id is out of range or stale.
  void* GetObject(const tID& aID) const;
  // A new identifier in the space; tID_Invalid for a space out of range, the empty value or a
  // full space. alWantedUnique -1 takes the space's next unique number.
  tID AddObject(void* apObject, int alSpace, int64_t alWantedUnique = -1);
  // Puts the object at exactly that identifier; false when refused.
  bool AddObjectAt(void* apObject, const tID& aID);
  // Frees the identifier's slot; false when it does not name an occupied slot.
  bool RemoveID(const tID& aID);
  // Empties every space and draws new first unique numbers.
  void Clear();

  int GetSpaceNum() const { return static_cast<int>(mvSpaces.size()); }
  int GetSlotNum(int alSpace) const;
  int GetObjectNum(int alSpace) const;

 private:
  struct cSpace {
    std::vector<uint32_t> mvUniqueNumbers;
    // The free slots as a list in both directions, so any slot leaves it in constant time.
    std::vector<int32_t> mvNextFree;
    std::vector<int32_t> mvPrevFree;
    std::vector<void*> mvObjects;
    int32_t mlNextUnique = 0;
    int32_t mlFirstFree = -1;
    int32_t mlCount = 0;
  };

  static constexpr uint32_t kFreeUnique = 0xFFFFFFFFu;

  // Grows the space to alNewSize slots, the new ones chained in front of the free list with the
  // highest handed out first.
  void Grow(cSpace& aSpace, size_t alNewSize);
  static void RaiseNextUnique(cSpace& aSpace, uint32_t alUnique);
  // Takes a free slot out of the free list; false when the slot is not on it.
  static bool Unlink(cSpace& aSpace, int32_t alSlot);

  std::vector<cSpace> mvSpaces;
  void* mpEmptyValue;
};

}  // namespace vyke
