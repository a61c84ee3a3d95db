/*
 * Exercises memory allocation in layers: page sources hand out large pages, pool and heap
 * allocators cut them into blocks, and a static manager picks a pool or heap by key. An allocator
 * keeps using its source while it lives, so the source is declared first and destroyed last.
 * Allocate takes the size by reference and may change it, so it has to be set again before the
 * next request. Error paths are checked through captured log text as well as return values. The
 * manager's state outlives a single test, so blocks left by one test would count in another.
 */
#include "engine/system/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/system/Allocator.h"
#include "engine/system/HeapAllocator.h"
#include "engine/system/PoolAllocator.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// The heap keeps one 64-bit word right before the data: the top 16 bits hold the data's offset
// from the block start, the low 48 the block's length. memcpy is used because data aligned to 4
// can leave the word misaligned for a direct read.
uint64_t HeaderWord(void* apData) {
  uint64_t lWord;
  std::memcpy(&lWord, static_cast<char*>(apData) - 8, 8);
  return lWord;
}

uintptr_t Addr(void* apData) { return reinterpret_cast<uintptr_t>(apData); }

// A page source that has no memory to give, as when the system is out of memory.
class cEmptySource : public iAllocator {
 public:
  void* Allocate(uint64_t& alSize, uint64_t) override {
    ++mlRequests;
    alSize = 0;
    return nullptr;
  }
  bool Free(void*) override { return false; }
  uint64_t GetSize(void*) override { return 0; }
  bool Holds(void*) const override { return false; }
  uint64_t GetBlocksInUse() const override { return 0; }
  int mlRequests = 0;
};

// ---- Page allocator ----

TEST(PageAllocator, HandsOutAlignedPagesAndReleasesOnlyAtTheirBegin) {
  cPageAllocator pages;
  // The size is rounded up to a multiple of the alignment: 100 at 64 gives 128, and 72704 at 4096
  // is 17.75 multiples, so 18 * 4096 = 73728 is reserved.
  const struct {
    uint64_t mlSize;
    uint64_t mlAlign;
    uint64_t mlReserved;
  } vCases[] = {{100, 64, 128}, {65536, 16, 65536}, {5, 8, 8}, {72704, 4096, 73728}};
  std::vector<void*> vPages;
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mlSize << " align " << c.mlAlign);
    uint64_t lSize = c.mlSize;
    void* pPage = pages.Allocate(lSize, c.mlAlign);
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(Addr(pPage) % c.mlAlign, 0u);
    EXPECT_EQ(lSize, c.mlReserved);
    EXPECT_EQ(pages.GetSize(pPage), c.mlReserved);
    std::memset(pPage, 0xab, lSize);
    vPages.push_back(pPage);
  }
  EXPECT_EQ(pages.GetBlocksInUse(), 4u);
  // A pointer inside a page, or one never handed out, is ignored.
  void* pInside = static_cast<char*>(vPages[0]) + 8;
  EXPECT_EQ(pages.GetSize(pInside), 0u);
  EXPECT_FALSE(pages.Free(pInside));
  int lOnStack = 0;
  EXPECT_FALSE(pages.Free(&lOnStack));
  EXPECT_EQ(pages.GetBlocksInUse(), 4u);
  EXPECT_TRUE(pages.Free(vPages[1]));
  EXPECT_EQ(pages.GetSize(vPages[1]), 0u);
  EXPECT_FALSE(pages.Free(vPages[1]));
  EXPECT_EQ(pages.GetSize(vPages[2]), 8u);
  EXPECT_EQ(pages.GetBlocksInUse(), 3u);
  // The three pages still held go with the allocator (the leak checker watches this).
}

TEST(PageAllocator, FailedRequestGivesNullAndSizeZero) {
  cPageAllocator pages;
  // None of 0, 3 and 24 is a power of two, which an alignment has to be; 24 shows that being a
  // multiple of 8 isn't enough.
  for (uint64_t lAlign : {uint64_t(0), uint64_t(3), uint64_t(24)}) {
    uint64_t lSize = 64;
    EXPECT_EQ(pages.Allocate(lSize, lAlign), nullptr);
    EXPECT_EQ(lSize, 0u);
  }
  EXPECT_EQ(pages.GetBlocksInUse(), 0u);
}

// ---- Pool allocator ----

struct PoolPageCase {
  uint64_t mlSize;
  uint64_t mlAlign;
  uint64_t mlPageSize;
};

class PoolPageSize : public ::testing::TestWithParam<PoolPageCase> {};

TEST_P(PoolPageSize, IsSmallestWholeNumberOfChunksReachingRequest) {
  cPageAllocator pages;
  cPoolAllocator pool(&pages, GetParam().mlSize, GetParam().mlAlign, 65536);
  EXPECT_EQ(pool.GetPageSize(), GetParam().mlPageSize);
}

// A chunk is 64 blocks. For 144 bytes that is 9216; seven chunks make 64512 and fall short of
// 65536, so eight give 73728. Blocks are first rounded up to the alignment: 6 becomes 8, a chunk
// is 512 bytes, and 128 of them hit 65536 exactly.
INSTANTIATE_TEST_SUITE_P(Cases, PoolPageSize,
                         ::testing::Values(PoolPageCase{568, 4, 72704}, PoolPageCase{144, 4, 73728},
                                           PoolPageCase{1024, 16, 65536}, PoolPageCase{6, 4, 65536}));

TEST(PoolAllocator, HandsOutDistinctBlocksAndReusesFreedOnes) {
  cPageAllocator pages;
  cPoolAllocator pool(&pages, 32, 8, 65536);
  std::vector<void*> vBlocks;
  for (int i = 0; i < 200; ++i) {
    uint64_t lSize = 32;
    void* pBlock = pool.Allocate(lSize, 8);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(Addr(pBlock) % 8, 0u);
    std::memset(pBlock, i, 32);
    vBlocks.push_back(pBlock);
  }
  EXPECT_EQ(pool.GetBlocksInUse(), 200u);
  void* pFreed = vBlocks[70];
  EXPECT_TRUE(pool.Free(pFreed));
  uint64_t lSize = 32;
  EXPECT_EQ(pool.Allocate(lSize, 8), pFreed);
  // Each block was filled with its own index, so an overlap would show as a wrong last byte. The
  // reused block still reads 70, which means that neither Free nor Allocate wrote to that byte.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(static_cast<unsigned char*>(vBlocks[i])[31], i == 70 ? 70 : i);
}

TEST(PoolAllocator, RejectsRequestOfAnotherSizeOrAlignment) {
  cPageAllocator pages;
  cPoolAllocator pool(&pages, 16, 4, 65536);
  test::cLogCapture log;
  uint64_t lSize = 17;
  EXPECT_EQ(pool.Allocate(lSize, 4), nullptr);
  // The size is rounded up to the alignment before the check, 17 to 20, and keeps that value after
  // the failure. The log line shows the rounded size too.
  EXPECT_EQ(lSize, 20u);
  EXPECT_EQ(log.Count("ERROR: Failed to allocate 20 bytes with align 4 using pool allocator, incorrect size 16 or "
                      "align 4\n"),
            1);
  lSize = 16;
  EXPECT_EQ(pool.Allocate(lSize, 8), nullptr);
}

TEST(PoolAllocator, PoolOfUnusableBlockSizeRefusesRequestsAndDestroysCleanly) {
  // Each size is unusable in its own way: 0 gives empty blocks, 1 << 58 times 64 blocks is 2^64
  // and wraps to 0, and the largest value wraps to 0 when rounded up to a multiple of 4.
  for (uint64_t lBlock : {uint64_t(0), uint64_t(1) << 58, ~uint64_t(0)}) {
    SCOPED_TRACE(lBlock);
    cPageAllocator pages;
    {
      cPoolAllocator pool(&pages, lBlock, 4, 65536);
      test::cLogCapture log;
      uint64_t lSize = lBlock;
      EXPECT_EQ(pool.Allocate(lSize, 4), nullptr);
      EXPECT_EQ(log.CountContaining("using pool allocator, incorrect size"), 1);
      int lOnStack = 0;
      EXPECT_FALSE(pool.Free(&lOnStack));
    }
    EXPECT_EQ(pages.GetBlocksInUse(), 0u);
  }
}

TEST(PoolAllocator, SourceWithoutPagesGivesNullAndTheNoDataError) {
  cEmptySource source;
  cPoolAllocator pool(&source, 16, 4, 65536);
  test::cLogCapture log;
  for (int i = 0; i < 2; ++i) {
    uint64_t lSize = 16;
    EXPECT_EQ(pool.Allocate(lSize, 4), nullptr);
  }
  EXPECT_EQ(log.Count("ERROR: Failed to allocate 16 bytes using pool allocator, no data found this should not "
                      "happen 0\n"),
            2);
  // A failure is not remembered: the second request asks the source again instead of giving up at
  // once.
  EXPECT_EQ(source.mlRequests, 2);
  EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

TEST(PoolAllocator, FreeingTwiceOrForeignPointerFails) {
  cPageAllocator pages;
  cPoolAllocator pool(&pages, 16, 4, 65536);
  uint64_t lSize = 16;
  void* pBlock = pool.Allocate(lSize, 4);
  EXPECT_TRUE(pool.Free(pBlock));
  EXPECT_FALSE(pool.Free(pBlock));
  int lOnStack = 0;
  EXPECT_FALSE(pool.Free(&lOnStack));
  lSize = 16;
  void* pOther = pool.Allocate(lSize, 4);
  // Four bytes into a live block is still inside the pool's page, so a range check alone would
  // accept it. The pointer has to match the start of a block.
  EXPECT_FALSE(pool.Free(static_cast<char*>(pOther) + 4));
  EXPECT_EQ(pool.GetBlocksInUse(), 1u);
}

TEST(PoolAllocator, CompactionReturnsEmptyPagesToSource) {
  cPageAllocator pages;
  cPoolAllocator pool(&pages, 1024, 16, 65536);  // 64 blocks per page
  std::vector<void*> vBlocks;
  for (int i = 0; i < 64 * 4; ++i) {
    uint64_t lSize = 1024;
    vBlocks.push_back(pool.Allocate(lSize, 16));
  }
  EXPECT_EQ(pages.GetBlocksInUse(), 4u);
  // Freeing the 256 blocks must hand back at least one of the four pages. The exact number is left
  // open, so a pool may keep some in reserve.
  for (void* pBlock : vBlocks) EXPECT_TRUE(pool.Free(pBlock));
  EXPECT_EQ(pool.GetBlocksInUse(), 0u);
  EXPECT_LT(pages.GetBlocksInUse(), 4u);
}

// ---- Heap allocator ----

class HeapAllocatorTest : public ::testing::Test {
 protected:
  void* Alloc(uint64_t alSize, uint64_t alAlign = 4) {
    uint64_t lSize = alSize;
    return mHeap.Allocate(lSize, alAlign);
  }
  cPageAllocator mPages;
  // mHeap takes the address of mPages, so mPages must stay declared before it: members are built
  // in declaration order and destroyed in reverse.
  cHeapAllocator mHeap{&mPages, 4, 4, 1048576};
};

TEST_F(HeapAllocatorTest, BlockHeaderHoldsOffsetAndLength) {
  // 1008 bytes of data plus the 8-byte header word give 1016. Both lSize and GetSize report this
  // block length rather than the data size.
  uint64_t lSize = 1008;
  void* pData = mHeap.Allocate(lSize, 4);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(lSize, 1016u);
  uint64_t lWord = HeaderWord(pData);
  EXPECT_EQ(lWord >> 48, 8u);
  EXPECT_EQ(lWord & ((uint64_t(1) << 48) - 1), 1016u);
  EXPECT_EQ(mHeap.GetSize(pData), 1016u);
  // The block starts at the page start, so the free range begins right after it.
  ASSERT_EQ(mHeap.GetFreeRanges().size(), 1u);
  EXPECT_EQ(mHeap.GetFreeRanges().begin()->first, Addr(pData) - 8 + 1016);
}

TEST_F(HeapAllocatorTest, ExactFitIsNotUsedButOneByteLargerIs) {
  void* pA = Alloc(100);
  void* pHole = Alloc(100);  // block of 108 bytes
  // A third block keeps the hole apart from the free tail, so freeing pHole gives a range of
  // exactly 108 bytes.
  void* pC = Alloc(100);
  ASSERT_TRUE(pA && pHole && pC);
  ASSERT_TRUE(mHeap.Free(pHole));
  // 100 bytes of data need 108: exactly the hole, so it comes from the tail instead.
  void* pTail = Alloc(100);
  EXPECT_GT(Addr(pTail), Addr(pC));
  void* pInHole = Alloc(99);
  EXPECT_EQ(pInHole, pHole);
  // The 1 byte left in the hole goes with the block.
  EXPECT_EQ(mHeap.GetSize(pInHole), 108u);
}

TEST_F(HeapAllocatorTest, SmallLeftoverIsGivenAwayWithTheBlock) {
  void* pA = Alloc(100);
  void* pHole = Alloc(100);
  Alloc(100);
  ASSERT_TRUE(pA && pHole);
  mHeap.Free(pHole);
  EXPECT_EQ(mHeap.GetSize(Alloc(96)), 108u);  // 4 bytes left: taken
  // The 96-byte request was placed at the hole's address, so pHole now names that new block.
  // Freeing it restores the 108-byte hole for the next line.
  mHeap.Free(pHole);
  EXPECT_EQ(mHeap.GetSize(Alloc(92)), 100u);  // 8 bytes left: kept free
}

TEST_F(HeapAllocatorTest, FreeingNeighboursThenMiddleMergesOneRange) {
  void* pA = Alloc(64);
  void* pB = Alloc(64);
  void* pC = Alloc(64);
  Alloc(64);  // keeps the tail apart
  uintptr_t lStart = Addr(pA) - 8, lEnd = Addr(pC) - 8 + mHeap.GetSize(pC);
  EXPECT_TRUE(mHeap.Free(pA));
  EXPECT_TRUE(mHeap.Free(pC));
  // The three ranges are A's, C's and the tail. Freeing B joins it to both neighbours, so A to C
  // becomes one range of 3 * 72 = 216 bytes beside the tail.
  EXPECT_EQ(mHeap.GetFreeRanges().size(), 3u);
  EXPECT_TRUE(mHeap.Free(pB));
  ASSERT_EQ(mHeap.GetFreeRanges().size(), 2u);
  EXPECT_EQ(mHeap.GetFreeRanges().begin()->first, lStart);
  EXPECT_EQ(mHeap.GetFreeRanges().begin()->second, lEnd);
}

TEST_F(HeapAllocatorTest, FreeingUnknownOrFreedPointerFails) {
  void* pA = Alloc(64);
  Alloc(64);
  EXPECT_TRUE(mHeap.Free(pA));
  EXPECT_FALSE(mHeap.Free(pA));
  int lOnStack = 0;
  EXPECT_FALSE(mHeap.Free(&lOnStack));
  EXPECT_EQ(mHeap.GetSize(&lOnStack), 0u);
  EXPECT_EQ(mHeap.GetBlocksInUse(), 1u);
}

TEST_F(HeapAllocatorTest, PointerInsideABlockIsNotFreedEvenBehindAForgedHeader) {
  void* pData = Alloc(64);
  ASSERT_NE(pData, nullptr);
  // Block data that looks like a header word: offset 8, length 16.
  const uint64_t lForged = (uint64_t(8) << 48) | 16;
  // The word lands at pData + 16, right where the header for pData + 24 would be read. Free must
  // therefore check the pointer against blocks it really handed out rather than go by the word.
  std::memcpy(static_cast<char*>(pData) + 16, &lForged, sizeof(lForged));
  const auto freeBefore = mHeap.GetFreeRanges();
  EXPECT_FALSE(mHeap.Free(static_cast<char*>(pData) + 24));
  EXPECT_EQ(mHeap.GetFreeRanges(), freeBefore);
  EXPECT_EQ(mHeap.GetBlocksInUse(), 1u);
  EXPECT_TRUE(mHeap.Free(pData));
  EXPECT_FALSE(mHeap.Free(pData));
}

TEST_F(HeapAllocatorTest, RequestNearPageMultipleGetsOnePageThatFits) {
  // With the header this is 1048580 bytes, 4 more than the page size, so the page has to be sized
  // from the whole block and not from the data.
  void* pData = Alloc(1048576 - 4);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(mHeap.GetPageNum(), 1u);
  std::memset(pData, 1, 1048576 - 4);
}

struct AlignCase {
  uint64_t mlSize;
  uint64_t mlAlign;
};

class HeapAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(HeapAlignment, DataIsAlignedAndInsideItsBlock) {
  cPageAllocator pages;
  cHeapAllocator heap(&pages, 4, 4, 1048576);
  for (int i = 0; i < 50; ++i) {
    // Adding 0, 1 or 2 bytes varies where later blocks begin, and with it the padding needed to
    // align their data. Allocate may overwrite lSize, so the check below works out the requested
    // size again.
    uint64_t lSize = GetParam().mlSize + uint64_t(i % 3);
    void* pData = heap.Allocate(lSize, GetParam().mlAlign);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(Addr(pData) % GetParam().mlAlign, 0u);
    uint64_t lWord = HeaderWord(pData);
    uintptr_t lBlockStart = Addr(pData) - (lWord >> 48);
    uintptr_t lBlockEnd = lBlockStart + (lWord & ((uint64_t(1) << 48) - 1));
    EXPECT_LE(Addr(pData) + GetParam().mlSize + uint64_t(i % 3), lBlockEnd);
    if (i % 4 == 1) heap.Free(pData);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeapAlignment,
                         ::testing::Values(AlignCase{13, 4}, AlignCase{5, 16}, AlignCase{100, 64},
                                           AlignCase{7, 128}));

// Requests whose length or data offset cannot be stored in the header word.
TEST(HeapAllocator, SourceWithoutPagesGivesNullAndTheOutOfMemoryError) {
  cEmptySource source;
  cHeapAllocator heap(&source, 4, 4, 1048576);
  test::cLogCapture log;
  uint64_t lSize = 1008;
  EXPECT_EQ(heap.Allocate(lSize, 4), nullptr);
  EXPECT_EQ(log.Count("ERROR: Failed to allocate 1008 bytes using heap allocator, out of memory\n"), 1);
  EXPECT_EQ(source.mlRequests, 1);
  int lOnStack = 0;
  EXPECT_FALSE(heap.Free(&lOnStack));
}

TEST(HeapAllocator, RequestBeyondTheHeaderWordFailsInsteadOfWrapping) {
  // 2^64 - 5 wraps when the 8-byte header is added. 2^64 - 100001 survives that, but would wrap
  // when rounded up to whole pages of 1048576. 1 << 48 needs one bit more than the length field
  // has, and an offset of 65536 exceeds the 16-bit field's limit of 65535.
  const struct {
    uint64_t mlSize;
    uint64_t mlAlign;
  } vCases[] = {{~uint64_t(0) - 4, 4}, {~uint64_t(0) - 100000, 4}, {uint64_t(1) << 48, 4}, {16, 65536},
                {16, uint64_t(1) << 63}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mlSize << " align " << c.mlAlign);
    cPageAllocator pages;
    cHeapAllocator heap(&pages, 4, 4, 1048576);
    test::cLogCapture log;
    uint64_t lSize = c.mlSize;
    EXPECT_EQ(heap.Allocate(lSize, c.mlAlign), nullptr);
    EXPECT_EQ(lSize, 0u);
    EXPECT_EQ(heap.GetBlocksInUse(), 0u);
    EXPECT_EQ(log.CountContaining("using heap allocator"), 1);
  }
  // The largest alignment whose offset still fits works.
  cPageAllocator pages;
  cHeapAllocator heap(&pages, 4, 4, 1048576);
  uint64_t lSize = 16;
  void* pData = heap.Allocate(lSize, 32768);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(Addr(pData) % 32768, 0u);
  EXPECT_TRUE(heap.Free(pData));
}

// Hands out neighbouring pages from one buffer, as any source may.
class cAdjacentPageSource : public iAllocator {
 public:
  void* Allocate(uint64_t& alSize, uint64_t) override {
    if (mlUsed + alSize > sizeof(mvMemory)) {
      alSize = 0;
      return nullptr;
    }
    void* pPage = mvMemory + mlUsed;
    mlUsed += alSize;
    ++mlPages;
    return pPage;
  }
  bool Free(void*) override {
    // Space is not reused: Free just lowers the page count, so mlUsed grows until the buffer runs
    // out.
    --mlPages;
    return true;
  }
  uint64_t GetSize(void*) override { return 0; }
  bool Holds(void*) const override { return false; }
  uint64_t GetBlocksInUse() const override { return mlPages; }

 private:
  alignas(64) unsigned char mvMemory[4 * 4096];
  uint64_t mlUsed = 0;
  uint64_t mlPages = 0;
};

TEST(HeapAllocator, BlocksNeverSpanNeighbouringPages) {
  cAdjacentPageSource source;
  cHeapAllocator heap(&source, 4, 4, 4096);
  std::vector<void*> vBlocks;
  // Each block takes 3008 of 4096 bytes and leaves 1088. Joined with the next page that would be
  // 5184 free bytes, and a block could cross the border. Keeping the ranges of different pages
  // apart forces a new page for each block.
  for (int i = 0; i < 3; ++i) {
    uint64_t lSize = 3000;
    vBlocks.push_back(heap.Allocate(lSize, 4));
    ASSERT_NE(vBlocks.back(), nullptr);
  }
  EXPECT_EQ(heap.GetPageNum(), 3u);
  for (void* pBlock : vBlocks) EXPECT_EQ(heap.GetSize(pBlock), 3008u);
  for (void* pBlock : vBlocks) EXPECT_TRUE(heap.Free(pBlock));
  EXPECT_EQ(heap.GetBlocksInUse(), 0u);
  // Each page is one free range of its own again.
  EXPECT_EQ(heap.GetFreeRanges().size(), 3u);
}

TEST(HeapAllocator, ManyFreesTrimEmptyPagesBeyondFour) {
  cPageAllocator pages;
  cHeapAllocator heap(&pages, 4, 4, 1048576);
  std::vector<void*> vBlocks;
  // Each block takes 100008 bytes, so ten fit in a page of 1048576 and 200 need about twenty
  // pages.
  for (int i = 0; i < 200; ++i) {
    uint64_t lSize = 100000;
    vBlocks.push_back(heap.Allocate(lSize, 4));
  }
  size_t lPagesBefore = heap.GetPageNum();
  EXPECT_GT(lPagesBefore, 8u);
  for (void* pBlock : vBlocks) EXPECT_TRUE(heap.Free(pBlock));
  EXPECT_LT(heap.GetPageNum(), lPagesBefore);
  EXPECT_GE(heap.GetPageNum(), 4u);
}

// ---- Memory manager ----

struct cTracked {
  explicit cTracked(int* apDestroyed) : mpDestroyed(apDestroyed) {}
  // Counting through a pointer to an int outside the object lets a test read the count after the
  // memory is gone. A second destruction would show as 2.
  ~cTracked() { ++*mpDestroyed; }
  int* mpDestroyed;
  char mvPad[40];
};

TEST(MemoryManager, PoolFreeRunsDestructorOnlyForHeldObjects) {
  cMemoryManager::CreateGlobalMutex();
  int lDestroyed = 0;
  void* pMem = cMemoryManager::PoolAllocate(1, 2, sizeof(cTracked), alignof(cTracked));
  ASSERT_NE(pMem, nullptr);
  cTracked* pObject = new (pMem) cTracked(&lDestroyed);
  test::cLogCapture log;
  // Key (1, 3) does not hold this block, so the call must fail before the destructor runs.
  // Otherwise the object would be destroyed while its memory stays in use.
  EXPECT_FALSE(cMemoryManager::PoolFree(pObject, 1, 3));  // another key
  EXPECT_EQ(lDestroyed, 0);
  EXPECT_TRUE(cMemoryManager::PoolFree(pObject, 1, 2));
  EXPECT_EQ(lDestroyed, 1);
  EXPECT_FALSE(cMemoryManager::PoolFree(pObject, 1, 2));  // freed already: never touched again
  EXPECT_EQ(lDestroyed, 1);
  EXPECT_EQ(log.CountContaining("using pool allocator, it was not allocated there"), 2);
}

TEST(MemoryManager, PoolSizeBeyond32BitsFailsWithoutTakingTheSmallerSizesPool) {
  cMemoryManager::CreateGlobalMutex();
  test::cLogCapture log;
  // Cut to 32 bits, (1 << 32) + 16 is 16, the number the log line shows. The request has to fail
  // on its full size, or the caller would get a 16-byte block for more than 4 GiB. The same key
  // must still accept a real 16-byte request afterwards.
  EXPECT_EQ(cMemoryManager::PoolAllocate(21, 0, (uint64_t(1) << 32) + 16, 4), nullptr);
  EXPECT_EQ(log.Count("ERROR: Failed to allocate '16' memory for (21 0) using pool allocator\n"), 1);
  void* pData = cMemoryManager::PoolAllocate(21, 0, 16, 4);
  ASSERT_NE(pData, nullptr);
  std::memset(pData, 0, 16);
  struct c16 {
    char mvX[16];
  };
  EXPECT_TRUE(cMemoryManager::PoolFree(static_cast<c16*>(pData), 21, 0));
}

TEST(MemoryManager, BadHeapAlignmentFailsWithoutSpoilingTheTypesHeap) {
  cMemoryManager::CreateGlobalMutex();
  // None of these is a power of two. A heap created with such an alignment and kept for type 22
  // would break the valid request after the loop.
  for (uint64_t lAlign : {uint64_t(3), uint64_t(0), uint64_t(12)}) {
    test::cLogCapture log;
    EXPECT_EQ(cMemoryManager::HeapAllocate(22, 16, lAlign), nullptr);
    EXPECT_EQ(log.Count("ERROR: Failed to allocate '16' memory for (22) using heap allocator\n"), 1);
  }
  void* pData = cMemoryManager::HeapAllocate(22, 16, 4);
  ASSERT_NE(pData, nullptr);
  struct c16 {
    char mvX[16];
  };
  EXPECT_TRUE(cMemoryManager::HeapDelete(static_cast<c16*>(pData), 22));
}

TEST(MemoryManager, HeapDeleteRunsDestructorOnlyForHeldObjects) {
  cMemoryManager::CreateGlobalMutex();
  int lDestroyed = 0;
  void* pMem = cMemoryManager::HeapAllocate(7, sizeof(cTracked), alignof(cTracked));
  ASSERT_NE(pMem, nullptr);
  EXPECT_EQ(Addr(pMem) % alignof(cTracked), 0u);
  cTracked* pObject = new (pMem) cTracked(&lDestroyed);
  test::cLogCapture log;
  EXPECT_FALSE(cMemoryManager::HeapDelete(pObject, 8));
  EXPECT_TRUE(cMemoryManager::HeapDelete(pObject, 7));
  EXPECT_FALSE(cMemoryManager::HeapDelete(pObject, 7));
  EXPECT_EQ(lDestroyed, 1);
  EXPECT_EQ(log.CountContaining("using heap allocator, it was not allocated there"), 2);
}

TEST(MemoryManager, ThreadsShareThePoolsUnderTheMutex) {
  cMemoryManager::CreateGlobalMutex();
  uint64_t lBefore = cMemoryManager::GetBlocksInUse();
  std::vector<std::thread> vThreads;
  for (int t = 0; t < 4; ++t) {
    vThreads.emplace_back([] {
      std::vector<void*> vMem;
      for (int i = 0; i < 2000; ++i) {
        // The four threads share one pool key and one heap key, so 8000 pool blocks and 2668 heap
        // blocks in total go through the same allocators.
        vMem.push_back(cMemoryManager::PoolAllocate(20, 0, 48, 8));
        if (i % 3 == 0) vMem.push_back(cMemoryManager::HeapAllocate(21, 100 + i % 50, 8));
      }
      struct cPooled { char v[48]; };
      struct cHeaped { char v[8]; };
      for (void* p : vMem) {
        EXPECT_NE(p, nullptr);
        // The list mixes both kinds of block. PoolFree refuses a heap pointer and returns false,
        // which selects HeapDelete, so the refusal must leave the block untouched.
        if (!cMemoryManager::PoolFree(static_cast<cPooled*>(p), 20, 0)) {
          cMemoryManager::HeapDelete(static_cast<cHeaped*>(p), 21);
        }
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lBefore);
}

TEST(MemoryManager, PoolOrHeapFailureAddsTheManagersOwnErrorLine) {
  cMemoryManager::CreateGlobalMutex();
  struct c16 {
    char mvX[16];
  };
  // The first request for a key fixes its pool's block size and alignment, here 16 and 4.
  void* pFirst = cMemoryManager::PoolAllocate(40, 1, 16, 4);
  ASSERT_NE(pFirst, nullptr);
  {
    // The same key with another alignment reaches the pool made for alignment 4.
    test::cLogCapture log;
    EXPECT_EQ(cMemoryManager::PoolAllocate(40, 1, 16, 8), nullptr);
    EXPECT_EQ(log.Count("ERROR: Failed to allocate 16 bytes with align 8 using pool allocator, incorrect size 16 "
                        "or align 4\n"),
              1);
    EXPECT_EQ(log.Count("ERROR: Failed to allocate '16' memory for (40 1) using pool allocator\n"), 1);
  }
  {
    // A size the heap cannot describe in its block header fails in the heap.
    test::cLogCapture log;
    EXPECT_EQ(cMemoryManager::HeapAllocate(41, uint64_t(1) << 48, 4), nullptr);
    EXPECT_EQ(log.CountContaining("using heap allocator, out of memory"), 1);
    EXPECT_EQ(log.CountContaining("memory for (41) using heap allocator\n"), 1);
  }
  EXPECT_TRUE(cMemoryManager::PoolFree(static_cast<c16*>(pFirst), 40, 1));
}

TEST(MemoryManager, ReportCountsTheBlocksReallyLeft) {
  cMemoryManager::CreateGlobalMutex();
  struct cObj { int v[4]; };
  void* pKept = cMemoryManager::PoolAllocate(30, 0, sizeof(cObj), 4);
  void* pFreed = cMemoryManager::HeapAllocate(31, 64, 4);
  ASSERT_TRUE(pKept && pFreed);
  // This leaves just pKept in use. The report's count of 1 also requires that tests run earlier in
  // the process gave their blocks back.
  cMemoryManager::HeapDelete(static_cast<cObj*>(pFreed), 31);
  {
    test::cLogCapture log;
    cMemoryManager::LogReport();
    EXPECT_EQ(log.Count("\n|--Memory Manager Report-------------------------------|\n"), 1);
    EXPECT_EQ(log.Count("| Memory leaks detected! Blocks left: 1\n"), 1);
    EXPECT_EQ(log.Count("|------------------------------------------------------|\n\n"), 1);
  }
  // The report also releases what is left: the count drops to 0 although the test never freed
  // pKept, so pKept must not be used from here on. The second report then finds nothing.
  EXPECT_EQ(cMemoryManager::GetBlocksInUse(), 0u);
  {
    test::cLogCapture log;
    cMemoryManager::LogReport();
    EXPECT_EQ(log.Count("| No memory leaks detected. Memory left: 0\n"), 1);
  }
}

}  // namespace
}  // namespace vyke
