#include "engine/system/MemoryManager.h"

#include <list>
#include <memory>
#include <unordered_map>

#include "engine/system/HeapAllocator.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/PoolAllocator.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr uint64_t kPoolPageSize = 65536;
constexpr uint64_t kHeapPageSize = 1048576;
constexpr uint64_t kHeapSmallestLeftover = 4;

struct cPoolKey {
  uint32_t mlTypeId;
  uint32_t mlSize;
  uint32_t mlSecondId;
  bool operator==(const cPoolKey&) const = default;
};

struct cPoolKeyHash {
  size_t operator()(const cPoolKey& aKey) const {
    uint64_t lX = (uint64_t(aKey.mlTypeId) << 32) ^ (uint64_t(aKey.mlSize) << 16) ^ aKey.mlSecondId;
    return std::hash<uint64_t>()(lX * 0x9E3779B97F4A7C15ull);
  }
};

// Everything here is guarded by gpMutex (when it exists).
struct cMemoryState {
  iMutex* mpMutex = nullptr;
  std::unordered_map<cPoolKey, std::unique_ptr<cPoolAllocator>, cPoolKeyHash> mmapPools;
  std::unordered_map<uint32_t, std::unique_ptr<cHeapAllocator>> mmapHeaps;
  // Newest first; pools and heaps take the newest as their source.
  std::list<std::unique_ptr<cPageAllocator>> mlstPageAllocators;

  // Pools and heaps return their pages on deletion, so they go before the page allocators.
  ~cMemoryState() { DeleteAllocators(); }
  void DeleteAllocators() {
    mmapPools.clear();
    mmapHeaps.clear();
    mlstPageAllocators.clear();
  }
};

cMemoryState& State() {
  static cMemoryState gState;
  return gState;
}

// Called after the new allocator's entry is in its map, so the count includes it.
cPageAllocator* SourceForNewAllocator() {
  cMemoryState& state = State();
  size_t lAllocators = state.mmapPools.size() + state.mmapHeaps.size();
  if (state.mlstPageAllocators.empty() || lAllocators <= 4 * state.mlstPageAllocators.size() + 1) {
    state.mlstPageAllocators.push_front(std::make_unique<cPageAllocator>());
  }
  return state.mlstPageAllocators.front().get();
}

// The freeing calls only look a key up: a key that was never allocated from has nothing to
// free, and an entry without an allocator would only be a hole for the other walks to skip.
cPoolAllocator* FindPool(uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize) {
  auto it = State().mmapPools.find(cPoolKey{alTypeId, static_cast<uint32_t>(alSize), alSecondId});
  return it == State().mmapPools.end() ? nullptr : it->second.get();
}

cHeapAllocator* FindHeap(uint32_t alTypeId) {
  auto it = State().mmapHeaps.find(alTypeId);
  return it == State().mmapHeaps.end() ? nullptr : it->second.get();
}

}  // namespace

void cMemoryManager::CreateGlobalMutex() {
  if (State().mpMutex == nullptr) State().mpMutex = cSystem::CreateMutex();
}

void cMemoryManager::LockGlobal() {
  if (State().mpMutex) State().mpMutex->Lock();
}

void cMemoryManager::UnlockGlobal() {
  if (State().mpMutex) State().mpMutex->Unlock();
}

void* cMemoryManager::PoolAllocate(uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize, uint64_t alAlign) {
  // The key keeps the size in 32 bits, so a larger size would take over a smaller size's pool.
  if (alSize == 0 || alSize > UINT32_MAX || alAlign == 0 || (alAlign & (alAlign - 1)) != 0) {
    Error("Failed to allocate '%d' memory for (%d %d) using pool allocator\n", static_cast<int>(alSize),
          static_cast<int>(alTypeId), static_cast<int>(alSecondId));
    return nullptr;
  }
  LockGlobal();
  cMemoryState& state = State();
  auto& pPool = state.mmapPools[cPoolKey{alTypeId, static_cast<uint32_t>(alSize), alSecondId}];
  if (!pPool) {
    cPageAllocator* pSource = SourceForNewAllocator();
    pPool = std::make_unique<cPoolAllocator>(pSource, alSize, alAlign, kPoolPageSize);
  }
  uint64_t lSize = alSize;
  void* pData = pPool->Allocate(lSize, alAlign);
  if (pData == nullptr) {
    Error("Failed to allocate '%d' memory for (%d %d) using pool allocator\n", static_cast<int>(lSize),
          static_cast<int>(alTypeId), static_cast<int>(alSecondId));
  }
  UnlockGlobal();
  return pData;
}

void* cMemoryManager::HeapAllocate(uint32_t alTypeId, uint64_t alSize, uint64_t alAlign) {
  // Checked before the type's heap is made, since the heap keeps its first alignment for its pages.
  if (alAlign == 0 || (alAlign & (alAlign - 1)) != 0) {
    Error("Failed to allocate '%d' memory for (%d) using heap allocator\n", static_cast<int>(alSize),
          static_cast<int>(alTypeId));
    return nullptr;
  }
  LockGlobal();
  cMemoryState& state = State();
  auto& pHeap = state.mmapHeaps[alTypeId];
  if (!pHeap) {
    cPageAllocator* pSource = SourceForNewAllocator();
    pHeap = std::make_unique<cHeapAllocator>(pSource, kHeapSmallestLeftover, alAlign, kHeapPageSize);
  }
  uint64_t lSize = alSize;
  void* pData = pHeap->Allocate(lSize, alAlign);
  if (pData == nullptr) {
    Error("Failed to allocate '%d' memory for (%d) using heap allocator\n", static_cast<int>(alSize),
          static_cast<int>(alTypeId));
  }
  UnlockGlobal();
  return pData;
}

bool cMemoryManager::PoolHolds(void* apData, uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize) {
  cPoolAllocator* pPool = FindPool(alTypeId, alSecondId, alSize);
  if (pPool != nullptr && pPool->Holds(apData)) return true;
  Error("Could not free memory %p for (%d %d) using pool allocator, it was not allocated there\n", apData,
        static_cast<int>(alTypeId), static_cast<int>(alSecondId));
  return false;
}

void cMemoryManager::PoolRelease(void* apData, uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize) {
  cPoolAllocator* pPool = FindPool(alTypeId, alSecondId, alSize);
  if (pPool) pPool->Free(apData);
}

bool cMemoryManager::HeapHolds(void* apData, uint32_t alTypeId) {
  cHeapAllocator* pHeap = FindHeap(alTypeId);
  if (pHeap != nullptr && pHeap->Holds(apData)) return true;
  Error("Could not free memory %p for (%d) using heap allocator, it was not allocated there\n", apData,
        static_cast<int>(alTypeId));
  return false;
}

void cMemoryManager::HeapRelease(void* apData, uint32_t alTypeId) {
  cHeapAllocator* pHeap = FindHeap(alTypeId);
  if (pHeap) pHeap->Free(apData);
}

uint64_t cMemoryManager::GetBlocksInUse() {
  LockGlobal();
  uint64_t lCount = 0;
  for (const auto& entry : State().mmapPools) lCount += entry.second->GetBlocksInUse();
  for (const auto& entry : State().mmapHeaps) lCount += entry.second->GetBlocksInUse();
  UnlockGlobal();
  return lCount;
}

void cMemoryManager::LogReport() {
  uint64_t lBlocksLeft = GetBlocksInUse();

  cMemoryState& state = State();
  LockGlobal();
  state.DeleteAllocators();
  iMutex* pMutex = state.mpMutex;
  state.mpMutex = nullptr;
  if (pMutex) pMutex->Unlock();
  delete pMutex;

  Log("\n|--Memory Manager Report-------------------------------|\n");
  Log("|\n");
  // Blocks still held at the end are counted and reported: a fixed all-clear line would hide
  // a leak of pooled or heap objects.
  if (lBlocksLeft == 0) {
    Log("| No memory leaks detected. Memory left: %d\n", 0);
  } else {
    Log("| Memory leaks detected! Blocks left: %d\n", static_cast<int>(lBlocksLeft));
  }
  Log("|\n");
  Log("|------------------------------------------------------|\n\n");
}

}  // namespace vyke
