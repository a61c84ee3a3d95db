#pragma once

// iAllocator: the interface of the memory manager's allocators; cPageAllocator hands out
// large aligned pages from the C runtime to the pool and heap allocators. None of them is
// locked: they are used only under the memory manager's process-wide mutex.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vyke {

class iAllocator {
 public:
  virtual ~iAllocator() = default;

  // alSize is in/out: on return it holds the bytes actually reserved (0 on failure).
  virtual void* Allocate(uint64_t& alSize, uint64_t alAlign) = 0;
  // True when the memory was released; pointers the allocator does not hold give false.
  virtual bool Free(void* apData) = 0;
  virtual uint64_t GetSize(void* apData) = 0;
  // True when apData is a block this allocator handed out and still holds.
  virtual bool Holds(void* apData) const = 0;
  virtual uint64_t GetBlocksInUse() const = 0;
};

using tAllocatorRange = std::pair<uintptr_t, uintptr_t>;
using tAllocatorRangeVec = std::vector<tAllocatorRange>;

class cPageAllocator : public iAllocator {
 public:
  cPageAllocator() = default;
  ~cPageAllocator() override;

  cPageAllocator(const cPageAllocator&) = delete;
  cPageAllocator& operator=(const cPageAllocator&) = delete;

  void* Allocate(uint64_t& alSize, uint64_t alAlign) override;
  bool Free(void* apData) override;
  uint64_t GetSize(void* apData) override;
  bool Holds(void* apData) const override;
  uint64_t GetBlocksInUse() const override { return mvPages.size(); }

 private:
  // (begin, end) of each page, sorted by begin.
  tAllocatorRangeVec mvPages;
};

}  // namespace vyke
