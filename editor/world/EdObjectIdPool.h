#pragma once

// cEdObjectIdPool: hands out object IDs no live object of the pool holds and maps each
// registered ID to its object (not owned). An unrestricted pool covers every ID; a restricted
// (extra) pool covers only the IDs whose top bits, as many as its container's ID bits, are its
// index. Owned by its object container.

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <set>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class iEdObject;

class cEdObjectIdPool {
 public:
  static constexpr uint32_t kNoID = 0xFFFFFFFFu;

  // The prefix, first and last ID are fixed here from the owner's ID bits; a null owner counts
  // as 0 bits.
  cEdObjectIdPool(cEdObjectContainer* apOwner, const tWString& asName, int alIndex, bool abUnrestricted);

  // The next ID no object of the pool holds; not registered. kNoID, logged, when the pool is full.
  uint32_t NewID();
  // False, changing nothing, for an ID outside the pool or already held.
  bool Register(uint32_t alID, iEdObject* apObject);
  // Register with the object's own ID; false for an object without one.
  bool AddObject(iEdObject* apObject);
  bool RemoveID(uint32_t alID);
  // Room for that many more IDs, so a load that registers them does not rehash on the way.
  void ReserveIDs(size_t alMore) { mmapIDs.resize(mmapIDs.size() + alMore); }
  bool IsValidFor(uint32_t alID) const;
  // Held by an object or reserved.
  bool IsUsed(uint32_t alID) const;
  // Keeps an ID from being handed out or registered, for something the pool has no object of
  // (an element read that no type understands). False, changing nothing, for an ID outside the
  // pool or already used. Only Reset frees it.
  bool Reserve(uint32_t alID);
  bool IsReserved(uint32_t alID) const { return !msetReserved.empty() && msetReserved.count(alID) > 0; }
  iEdObject* GetObject(uint32_t alID) const;
  // Empties the pool, reservations included; it then hands out its first ID again.
  void Reset();

  const tWString& GetName() const { return msName; }
  // A user's pool follows him when the users are bound to their places.
  void SetName(const tWString& asName) { msName = asName; }
  int GetIndex() const { return mlIndex; }
  bool IsUnrestricted() const { return mbUnrestricted; }
  uint32_t GetPrefix() const { return mlPrefix; }
  uint32_t GetFirst() const { return mlFirst; }
  uint32_t GetLast() const { return mlLast; }
  size_t GetIDNum() const { return mmapIDs.size(); }

 private:
  uint32_t HighMask() const;
  uint32_t LowMask() const;
  uint32_t Masked(uint32_t alCandidate) const;

  cEdObjectContainer* mpOwner;
  tWString msName;
  int mlIndex;
  bool mbUnrestricted;
  uint32_t mlPrefix = 0;
  uint32_t mlFirst = 0;
  uint32_t mlLast = 0;
  uint32_t mlNext = 0;
  // IDs widened to 64 bits, so that the table's empty and deleted keys lie above every ID.
  struct tIDHash {
    size_t operator()(uint64_t alID) const { return static_cast<size_t>((alID * 0x9E3779B97F4A7C15ull) >> 32); }
  };
  // Found by hash in one flat table: an open asks for and registers every object's ID, in the
  // order of the file rather than of the IDs.
  google::dense_hash_map<uint64_t, iEdObject*, tIDHash> mmapIDs;
  // No registered ID lies above this (IDs removed since may have left it higher).
  uint32_t mlHighestID = 0;
  std::set<uint32_t> msetReserved;
};

}  // namespace vyke
