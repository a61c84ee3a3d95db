#pragma once

// cMemoryManager: the process-wide owner of the engine's pool and heap allocators. Objects
// created in large numbers take their memory here; every operation runs under one recursive
// process-wide mutex, created at program entry and deleted by the report at exit.

#include <cstdint>

namespace vyke {

class cMemoryManager {
 public:
  // Creates the process-wide mutex unless it exists; called by the program entry first.
  static void CreateGlobalMutex();

  // Memory for one object from the pool of the key (type id, size, second id); null on failure.
  static void* PoolAllocate(uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize, uint64_t alAlign);
  // Destroys an object made in pool memory and returns the memory to the pool of its key.
  // A pointer the pool does not hold is reported and left alone.
  template <class T>
  static bool PoolFree(T* apObject, uint32_t alTypeId, uint32_t alSecondId) {
    if (apObject == nullptr) return false;
    LockGlobal();
    bool bHeld = PoolHolds(apObject, alTypeId, alSecondId, sizeof(T));
    if (bHeld) {
      apObject->~T();
      PoolRelease(apObject, alTypeId, alSecondId, sizeof(T));
    }
    UnlockGlobal();
    return bHeld;
  }

  // Memory from the heap of the type; null on failure.
  static void* HeapAllocate(uint32_t alTypeId, uint64_t alSize, uint64_t alAlign);
  // Destroys an object made in heap memory and returns the memory to the heap of its type.
  // A pointer the heap does not hold is reported and left alone.
  template <class T>
  static bool HeapDelete(T* apObject, uint32_t alTypeId) {
    if (apObject == nullptr) return false;
    LockGlobal();
    bool bHeld = HeapHolds(apObject, alTypeId);
    if (bHeld) {
      apObject->~T();
      HeapRelease(apObject, alTypeId);
    }
    UnlockGlobal();
    return bHeld;
  }

  // Deletes every allocator and the mutex, then logs the report with the blocks still held.
  static void LogReport();

  // Blocks handed out and not yet returned, over all allocators.
  static uint64_t GetBlocksInUse();

  // The process-wide lock; recursive, so a destructor run under it may free pooled objects.
  static void LockGlobal();
  static void UnlockGlobal();

 private:
  static bool PoolHolds(void* apData, uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize);
  static void PoolRelease(void* apData, uint32_t alTypeId, uint32_t alSecondId, uint64_t alSize);
  static bool HeapHolds(void* apData, uint32_t alTypeId);
  static void HeapRelease(void* apData, uint32_t alTypeId);
};

}  // namespace vyke
