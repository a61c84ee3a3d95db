/*
 * Serves fixed-size blocks out of larger pages taken from a source allocator. Each page is cut
 * into chunks of 64 blocks, kept in mvChunks sorted by address, so a pointer is traced to its
 * block by binary search. Allocate sets a bit in a chunk's mask and Free clears it, while
 * mlFreeBytes tells when a new page is needed and mlSearchIdx where to start looking. After enough
 * frees, Compact returns wholly empty pages to the source. Pages enter and leave the list whole,
 * which Compact relies on to find page boundaries by index.
 */
#include "engine/system/PoolAllocator.h"

#include <algorithm>
#include <bit>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
constexpr uint64_t kAllUsed = ~uint64_t(0);
constexpr int32_t kFreesBeforeCompaction = 128;
constexpr uint64_t kFreeBlocksBeforeCompaction = 128;
constexpr uint64_t kMaxBlockSize = uint64_t(1) << 32;

// A block size that is a multiple of the alignment keeps neighbouring blocks aligned: 40 bytes at
// alignment 16 become 48.
uint64_t RoundUp(uint64_t alX, uint64_t alAlign) { return alAlign == 0 ? alX : (alX + alAlign - 1) / alAlign * alAlign; }
}  // namespace

cPoolAllocator::cPoolAllocator(iAllocator* apSource, uint64_t alSize, uint64_t alAlign, uint64_t alPageSize)
    : mpSource(apSource), mlBlockSize(RoundUp(alSize, alAlign)), mlAlign(alAlign) {
  // A block size whose chunk would not fit in 64 bits makes a pool that refuses every request.
  if (mlBlockSize > kMaxBlockSize || mlBlockSize < alSize) mlBlockSize = 0;
  // The minimum of 1 keeps the divisions below valid for a pool whose block size is 0.
  uint64_t lChunkBytes = kBlocksPerChunk * std::max<uint64_t>(mlBlockSize, 1);
  // Rounds the page up to whole chunks: 48-byte blocks make chunks of 3072 bytes, so a page size
  // of 4096 becomes 6144, two chunks.
  mlPageSize = lChunkBytes * ((alPageSize + lChunkBytes - 1) / lChunkBytes);
  if (mlPageSize == 0) mlPageSize = lChunkBytes;
}

cPoolAllocator::~cPoolAllocator() {
  // Every page is examined, not only those from the search index on: an empty page below it
  // would otherwise stay with the page allocator until the end of the run.
  mlSearchIdx = 0;
  // Only pages without a used block are given back, and the source must still exist at this point.
  Compact();
  mvChunks.clear();
}

void* cPoolAllocator::Allocate(uint64_t& alSize, uint64_t alAlign) {
  // The same rounding as in the constructor, so a request for the unrounded size matches; the
  // caller gets the rounded size back through alSize.
  alSize = RoundUp(alSize, alAlign);
  if (alSize != mlBlockSize || alAlign != mlAlign || mlBlockSize == 0) {
    Error("Failed to allocate %d bytes with align %d using pool allocator, incorrect size %d or align %d\n",
          static_cast<int>(alSize), static_cast<int>(alAlign), static_cast<int>(mlBlockSize),
          static_cast<int>(mlAlign));
    return nullptr;
  }

  if (mlFreeBytes == 0) {
    // The source takes the size by reference, so it gets a copy and mlPageSize stays as it was.
    uint64_t lPageSize = mlPageSize;
    void* pPage = mpSource ? mpSource->Allocate(lPageSize, mlAlign) : nullptr;
    if (pPage != nullptr) {
      uintptr_t lStart = reinterpret_cast<uintptr_t>(pPage);
      // Inserting at the sorted position keeps the order that FindBlock's binary search depends
      // on.
      auto it = std::lower_bound(mvChunks.begin(), mvChunks.end(), lStart,
                                 [](const cChunk& aChunk, uintptr_t alX) { return aChunk.mlStart < alX; });
      size_t lFirst = static_cast<size_t>(it - mvChunks.begin());
      uint64_t lChunkBytes = kBlocksPerChunk * mlBlockSize;
      std::vector<cChunk> vNew;
      for (uint64_t i = 0; i < mlPageSize / lChunkBytes; ++i) vNew.push_back(cChunk{lStart + i * lChunkBytes, 0});
      mvChunks.insert(it, vNew.begin(), vNew.end());
      // A page is added only when all other chunks are full, so the search can start at its first
      // chunk.
      mlSearchIdx = lFirst;
      mlFreeBytes = mlPageSize;
    }
  }

  for (size_t i = static_cast<size_t>(mlSearchIdx); i < mvChunks.size(); ++i) {
    cChunk& chunk = mvChunks[i];
    if (chunk.mlUsedMask == kAllUsed) continue;
    int lBit = cMath::GetFirstClearBit64(chunk.mlUsedMask);
    chunk.mlUsedMask |= uint64_t(1) << lBit;
    mlFreeBytes -= mlBlockSize;
    mlSearchIdx = i;
    // The bit number is the block index: bit 3 with 48-byte blocks lies 144 bytes into the chunk.
    return reinterpret_cast<void*>(chunk.mlStart + uint64_t(lBit) * mlBlockSize);
  }

  mlSearchIdx = 0;
  Error("Failed to allocate %d bytes using pool allocator, no data found this should not happen %d\n",
        static_cast<int>(alSize), static_cast<int>(mlFreeBytes));
  return nullptr;
}

bool cPoolAllocator::FindBlock(const void* apData, size_t& alChunk, uint64_t& alBlock) const {
  uintptr_t lAddr = reinterpret_cast<uintptr_t>(apData);
  auto it = std::upper_bound(mvChunks.begin(), mvChunks.end(), lAddr,
                             [](uintptr_t alX, const cChunk& aChunk) { return alX < aChunk.mlStart; });
  // An address before the first chunk ends here, as does any lookup in an empty pool, so the
  // modulo below never sees a block size of 0.
  if (it == mvChunks.begin()) return false;
  --it;
  uint64_t lOffset = lAddr - it->mlStart;
  // Refuses addresses in a gap between pages and pointers into the middle of a block.
  if (lOffset >= kBlocksPerChunk * mlBlockSize || lOffset % mlBlockSize != 0) return false;
  alChunk = static_cast<size_t>(it - mvChunks.begin());
  alBlock = lOffset / mlBlockSize;
  return true;
}

bool cPoolAllocator::Holds(void* apData) const {
  size_t lChunk;
  uint64_t lBlock;
  if (!FindBlock(apData, lChunk, lBlock)) return false;
  return (mvChunks[lChunk].mlUsedMask & (uint64_t(1) << lBlock)) != 0;
}

bool cPoolAllocator::Free(void* apData) {
  size_t lChunk;
  uint64_t lBlock;
  if (!FindBlock(apData, lChunk, lBlock)) return false;
  uint64_t lBit = uint64_t(1) << lBlock;
  // A block that is already free is refused, so a second Free cannot count its bytes twice.
  if ((mvChunks[lChunk].mlUsedMask & lBit) == 0) return false;

  mvChunks[lChunk].mlUsedMask &= ~lBit;
  mlFreeBytes += mlBlockSize;
  int32_t lFreesBefore = mlFreesSinceCompaction++;
  // Allocate looks only from mlSearchIdx on; without this step back it could miss the freed block
  // while mlFreeBytes still kept it from fetching a page.
  if (mlSearchIdx > lChunk) mlSearchIdx = lChunk;

  // Both limits must be passed, so compaction first runs on the 130th free since the last one, and
  // only with more than 128 blocks free.
  if (lFreesBefore > kFreesBeforeCompaction && mlFreeBytes > kFreeBlocksBeforeCompaction * mlBlockSize) Compact();
  return true;
}

void cPoolAllocator::Compact() {
  if (mlBlockSize == 0) return;
  size_t lChunksPerPage = static_cast<size_t>(mlPageSize / (kBlocksPerChunk * mlBlockSize));
  if (lChunksPerPage == 0) return;
  // Steps back to the first chunk of a page: with two chunks per page, index 5 becomes 4.
  size_t lIdx = static_cast<size_t>(mlSearchIdx) / lChunksPerPage * lChunksPerPage;
  mlSearchIdx = lIdx;
  while (lIdx + lChunksPerPage <= mvChunks.size()) {
    bool bEmpty = std::all_of(mvChunks.begin() + lIdx, mvChunks.begin() + lIdx + lChunksPerPage,
                              [](const cChunk& aChunk) { return aChunk.mlUsedMask == 0; });
    if (!bEmpty) {
      lIdx += lChunksPerPage;
      continue;
    }
    // A page's first chunk starts at the address the source handed out, so that is the one to
    // free.
    if (mpSource) mpSource->Free(reinterpret_cast<void*>(mvChunks[lIdx].mlStart));
    // lIdx stays put, because the next page slides into this position.
    mvChunks.erase(mvChunks.begin() + lIdx, mvChunks.begin() + lIdx + lChunksPerPage);
    mlFreeBytes -= mlPageSize;
  }
  if (mlSearchIdx >= mvChunks.size()) mlSearchIdx = 0;
  mlFreesSinceCompaction = 0;
}

uint64_t cPoolAllocator::GetSize(void*) { return mlBlockSize; }

uint64_t cPoolAllocator::GetBlocksInUse() const {
  uint64_t lCount = 0;
  for (const cChunk& chunk : mvChunks) lCount += static_cast<uint64_t>(std::popcount(chunk.mlUsedMask));
  return lCount;
}

}  // namespace vyke
