#pragma once

// Where the terrain's small objects live: quad-tree nodes, decals and blend layers on the memory
// manager's heap, patches, decal-grid cell lists and undergrowth cells and cache entries in its pools, all under the
// terrain's memory type, so the memory report at exit counts any the terrain failed to give back.
// The owning pointers hand each object back to the allocator it came from.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/system/MemoryManager.h"

namespace vyke {

inline constexpr uint32_t kTerrainMemoryType = 4;
// The pool slots; a pool serves one (type, size, slot) key, so equal slots of two kinds do not
// share a pool.
inline constexpr uint32_t kDecalGridCellSlot = 2;
inline constexpr uint32_t kUndergrowthGridCellSlot = 3;
inline constexpr uint32_t kUndergrowthCacheEntrySlot = 4;
inline constexpr uint32_t kTerrainPatchSlot = 4;

template <class T>
struct cTerrainHeapDeleter {
  void operator()(T* apObject) const { cMemoryManager::HeapDelete(apObject, kTerrainMemoryType); }
};

// T must be the object's own class: the pool is found by its size.
template <class T, uint32_t alSlot>
struct cTerrainPoolDeleter {
  void operator()(T* apObject) const { cMemoryManager::PoolFree(apObject, kTerrainMemoryType, alSlot); }
};

template <class T>
using tTerrainHeapPtr = std::unique_ptr<T, cTerrainHeapDeleter<T>>;
template <class T, uint32_t alSlot>
using tTerrainPoolPtr = std::unique_ptr<T, cTerrainPoolDeleter<T, alSlot>>;

// A new object on the terrain's heap; null (the memory manager logs why) when there is no memory.
template <class T, class tBase = T, class... tArgs>
tTerrainHeapPtr<tBase> MakeTerrainHeapObject(tArgs&&... aArgs) {
  void* pMemory = cMemoryManager::HeapAllocate(kTerrainMemoryType, sizeof(T), alignof(T));
  if (pMemory == nullptr) return nullptr;
  return tTerrainHeapPtr<tBase>(new (pMemory) T(std::forward<tArgs>(aArgs)...));
}

template <class T, uint32_t alSlot, class... tArgs>
tTerrainPoolPtr<T, alSlot> MakeTerrainPoolObject(tArgs&&... aArgs) {
  void* pMemory = cMemoryManager::PoolAllocate(kTerrainMemoryType, alSlot, sizeof(T), alignof(T));
  if (pMemory == nullptr) return nullptr;
  return tTerrainPoolPtr<T, alSlot>(new (pMemory) T(std::forward<tArgs>(aArgs)...));
}

}  // namespace vyke
