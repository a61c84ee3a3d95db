#pragma once

// cHeapAllocator: hands out blocks of any size from pages of its source and keeps the free
// space as an address-ordered tree of ranges. Each block starts with a header word just
// below the pointer handed out. Owned by the memory manager, used only under its mutex.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>

#include "engine/system/Allocator.h"

namespace vyke {

class cHeapAllocator : public iAllocator {
 public:
  cHeapAllocator(iAllocator* apSource, uint64_t alSmallestLeftover, uint64_t alAlign, uint64_t alPageSize);
  ~cHeapAllocator() override;

  cHeapAllocator(const cHeapAllocator&) = delete;
  cHeapAllocator& operator=(const cHeapAllocator&) = delete;

  void* Allocate(uint64_t& alSize, uint64_t alAlign) override;
  bool Free(void* apData) override;
  uint64_t GetSize(void* apData) override;
  bool Holds(void* apData) const override;
  uint64_t GetBlocksInUse() const override { return mlBlocksInUse; }

  size_t GetPageNum() const { return mvPages.size(); }
  // The free ranges as (start, end), in address order. A balanced map stands in for a tree of
  // nodes of our own: it splits and merges ranges alike, and every block is carved from the low
  // end of the lowest range that fits, so aligned data never runs past its block's end.
  const std::map<uintptr_t, uintptr_t>& GetFreeRanges() const { return mmapFree; }

 private:
  // The block [start, end) of a pointer handed out, read from its header; false when the
  // pointer cannot be one of ours.
  bool BlockOf(const void* apData, uintptr_t& alStart, uintptr_t& alEnd) const;
  const tAllocatorRange* PageOf(uintptr_t alAddr) const;
  bool IsPageBegin(uintptr_t alAddr) const;
  void AddFreeRange(uintptr_t alStart, uintptr_t alEnd);
  void RemoveRange(uintptr_t alStart, uintptr_t alEnd);
  void Trim();

  iAllocator* mpSource;
  uint64_t mlSmallestLeftover;
  uint64_t mlAlign;
  uint64_t mlPageSize;
  int32_t mlFreesSinceTrim = 0;
  uint64_t mlBlocksInUse = 0;
  tAllocatorRangeVec mvPages;
  std::map<uintptr_t, uintptr_t> mmapFree;
  // The pointers handed out and not yet freed: a header word alone could be forged by the
  // data of a block, so only these may be freed.
  std::unordered_set<uintptr_t> msetHandedOut;
};

}  // namespace vyke
