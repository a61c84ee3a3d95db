#pragma once

// cPoolAllocator: hands out blocks of one size from pages of its source, in chunks of 64
// blocks with one bit per block. Owned by the memory manager, used only under its mutex.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/Allocator.h"

namespace vyke {

class cPoolAllocator : public iAllocator {
 public:
  static constexpr uint64_t kBlocksPerChunk = 64;

  cPoolAllocator(iAllocator* apSource, uint64_t alSize, uint64_t alAlign, uint64_t alPageSize);
  ~cPoolAllocator() override;

  cPoolAllocator(const cPoolAllocator&) = delete;
  cPoolAllocator& operator=(const cPoolAllocator&) = delete;

  void* Allocate(uint64_t& alSize, uint64_t alAlign) override;
  bool Free(void* apData) override;
  uint64_t GetSize(void* apData) override;
  bool Holds(void* apData) const override;
  uint64_t GetBlocksInUse() const override;

  uint64_t GetBlockSize() const { return mlBlockSize; }
  uint64_t GetPageSize() const { return mlPageSize; }
  uint64_t GetFreeBytes() const { return mlFreeBytes; }
  size_t GetChunkNum() const { return mvChunks.size(); }

 private:
  struct cChunk {
    uintptr_t mlStart;
    uint64_t mlUsedMask;
  };

  // The chunk holding apData with the block index inside it, or false.
  bool FindBlock(const void* apData, size_t& alChunk, uint64_t& alBlock) const;
  void Compact();

  iAllocator* mpSource;
  uint64_t mlBlockSize;
  uint64_t mlAlign;
  uint64_t mlPageSize;
  uint64_t mlFreeBytes = 0;
  std::vector<cChunk> mvChunks;
  int32_t mlFreesSinceCompaction = 0;
  uint64_t mlSearchIdx = 0;
};

}  // namespace vyke
