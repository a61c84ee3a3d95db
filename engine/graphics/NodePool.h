#pragma once

// The memory of the graphics code's node-based containers whose nodes come and go every frame or
// whenever objects move (the spatial containers' cell lists and cells, the occlusion objects of a
// frame): one process-wide pool that keeps what is freed for reuse and grows in chunks, so that a
// frame goes to the heap only while the pool is still growing. Thread-safe, since the map loader
// may build containers off the main thread. Under AddressSanitizer every request goes to the
// heap, so a freed node is still caught when used.

#include <cstddef>
#include <memory_resource>

namespace vyke {

std::pmr::memory_resource* GetNodePool();

// A standard allocator drawing from that pool; all of them are interchangeable.
template <class T>
class cNodePoolAllocator {
 public:
  using value_type = T;
  cNodePoolAllocator() noexcept = default;
  template <class U>
  cNodePoolAllocator(const cNodePoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t alCount) { return static_cast<T*>(GetNodePool()->allocate(alCount * sizeof(T), alignof(T))); }
  void deallocate(T* apMemory, std::size_t alCount) noexcept {
    GetNodePool()->deallocate(apMemory, alCount * sizeof(T), alignof(T));
  }
  template <class U>
  bool operator==(const cNodePoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace vyke
