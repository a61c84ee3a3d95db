/*
 * Takes aligned blocks from the C runtime and records each one as a range in a list sorted by
 * address. Free, GetSize and Holds look a pointer up in that list by binary search, so memory is
 * released only while its range is recorded. The destructor frees whatever is still listed.
 */
#include "engine/system/Allocator.h"

#include <algorithm>
#include <cstdlib>

namespace vyke {

namespace {
// Matches only the first byte of a page; a pointer into its middle gives end().
tAllocatorRangeVec::const_iterator FindPage(const tAllocatorRangeVec& avPages, uintptr_t alBegin) {
  auto it = std::lower_bound(avPages.begin(), avPages.end(), alBegin,
                             [](const tAllocatorRange& aRange, uintptr_t alX) { return aRange.first < alX; });
  return (it != avPages.end() && it->first == alBegin) ? it : avPages.end();
}
}  // namespace

cPageAllocator::~cPageAllocator() {
  for (const tAllocatorRange& page : mvPages) std::free(reinterpret_cast<void*>(page.first));
  mvPages.clear();
}

void* cPageAllocator::Allocate(uint64_t& alSize, uint64_t alAlign) {
  if (alAlign == 0 || (alAlign & (alAlign - 1)) != 0 || alSize == 0) {
    alSize = 0;
    return nullptr;
  }
  // The C runtime's aligned allocation takes no alignment below a pointer's, so smaller
  // alignments are widened and the page is rounded (and reported) to that.
  uint64_t lAlign = std::max<uint64_t>(alAlign, sizeof(void*));
  // The mask works because the alignment is a power of two: 100 bytes at 16 give (100 + 15) & ~15
  // = 112.
  uint64_t lSize = (alSize + lAlign - 1) & ~(lAlign - 1);
  void* pData = std::aligned_alloc(lAlign, lSize);
  if (pData == nullptr) {
    alSize = 0;
    return nullptr;
  }
  alSize = lSize;
  uintptr_t lBegin = reinterpret_cast<uintptr_t>(pData);
  // Inserting at the lower bound keeps the order that the binary searches need.
  auto it = std::lower_bound(mvPages.begin(), mvPages.end(), tAllocatorRange(lBegin, 0));
  mvPages.insert(it, tAllocatorRange(lBegin, lBegin + lSize));
  return pData;
}

bool cPageAllocator::Free(void* apData) {
  auto it = FindPage(mvPages, reinterpret_cast<uintptr_t>(apData));
  if (it == mvPages.end()) return false;
  std::free(apData);
  mvPages.erase(it);
  return true;
}

uint64_t cPageAllocator::GetSize(void* apData) {
  auto it = FindPage(mvPages, reinterpret_cast<uintptr_t>(apData));
  return it == mvPages.end() ? 0 : it->second - it->first;
}

bool cPageAllocator::Holds(void* apData) const {
  return FindPage(mvPages, reinterpret_cast<uintptr_t>(apData)) != mvPages.end();
}

}  // namespace vyke
