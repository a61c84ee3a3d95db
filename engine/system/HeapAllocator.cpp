#include "engine/system/HeapAllocator.h"

#include <algorithm>
#include <cstring>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr uint64_t kHeaderSize = 8;
constexpr uint64_t kLengthMask = (uint64_t(1) << 48) - 1;
constexpr uint64_t kMaxOffset = (uint64_t(1) << 16) - 1;
constexpr int32_t kFreesBeforeTrim = 128;
constexpr size_t kPagesKept = 4;

uint64_t RoundUp(uint64_t alX, uint64_t alMultiple) { return (alX + alMultiple - 1) / alMultiple * alMultiple; }
}  // namespace

cHeapAllocator::cHeapAllocator(iAllocator* apSource, uint64_t alSmallestLeftover, uint64_t alAlign,
                               uint64_t alPageSize)
    : mpSource(apSource),
      mlSmallestLeftover(alSmallestLeftover),
      mlAlign(std::max<uint64_t>(alAlign, 1)),
      mlPageSize(std::max<uint64_t>(alPageSize, 1)) {}

cHeapAllocator::~cHeapAllocator() {
  for (const tAllocatorRange& page : mvPages) {
    if (mpSource) mpSource->Free(reinterpret_cast<void*>(page.first));
  }
  mvPages.clear();
  mmapFree.clear();
  msetHandedOut.clear();
}

void* cHeapAllocator::Allocate(uint64_t& alSize, uint64_t alAlign) {
  if (alAlign == 0 || (alAlign & (alAlign - 1)) != 0) {
    Error("Failed to allocate %d bytes using heap allocator, bad alignment %d\n", static_cast<int>(alSize),
          static_cast<int>(alAlign));
    alSize = 0;
    return nullptr;
  }
  const uint64_t lAlign = std::max(alAlign, mlAlign);
  uint64_t lHeader = std::max(lAlign, kHeaderSize);
  // The header word keeps the data offset in 16 bits and the block length in 48; a request
  // beyond them would wrap around and hand out a block smaller than asked for.
  if (lAlign > kMaxOffset || lHeader + lAlign - 1 > kMaxOffset || alSize > kLengthMask - lHeader - lAlign - mlPageSize) {
    Error("Failed to allocate %d bytes using heap allocator, out of memory\n", static_cast<int>(alSize));
    alSize = 0;
    return nullptr;
  }
  const uint64_t lNeed = lHeader + alSize;

  for (int lPass = 0; lPass < 2; ++lPass) {
    for (auto it = mmapFree.begin(); it != mmapFree.end(); ++it) {
      const uintptr_t lStart = it->first, lEnd = it->second;
      const uint64_t lGap = (lAlign - lStart % lAlign) % lAlign;
      // An exact fit does not fit: a range is used only when it is strictly larger.
      if (lNeed + lGap >= lEnd - lStart) continue;
      uintptr_t lBlockEnd = lStart + lNeed + lGap;
      if (lEnd - lBlockEnd <= mlSmallestLeftover) lBlockEnd = lEnd;

      mmapFree.erase(it);
      if (lBlockEnd < lEnd) mmapFree.emplace(lBlockEnd, lEnd);

      // The gap goes in front of the header, so the data starts aligned and ends inside the block.
      lHeader += lGap;
      const uint64_t lWord = (lHeader << 48) | ((lBlockEnd - lStart) & kLengthMask);
      std::memcpy(reinterpret_cast<void*>(lStart + lHeader - kHeaderSize), &lWord, sizeof(lWord));
      alSize = lBlockEnd - lStart;
      ++mlBlocksInUse;
      msetHandedOut.insert(lStart + lHeader);
      return reinterpret_cast<void*>(lStart + lHeader);
    }
    if (lPass == 1) break;

    // A fresh page must hold the request with its worst alignment gap, so one page always fits.
    uint64_t lPageSize = RoundUp(lNeed + lAlign, mlPageSize);
    void* pPage = mpSource ? mpSource->Allocate(lPageSize, mlAlign) : nullptr;
    if (pPage == nullptr) {
      Error("Failed to allocate %d bytes using heap allocator, out of memory\n", static_cast<int>(alSize));
      alSize = 0;
      return nullptr;
    }
    uintptr_t lBegin = reinterpret_cast<uintptr_t>(pPage);
    tAllocatorRange page(lBegin, lBegin + lPageSize);
    mvPages.insert(std::lower_bound(mvPages.begin(), mvPages.end(), page), page);
    AddFreeRange(page.first, page.second);
  }
  alSize = 0;
  return nullptr;
}

const tAllocatorRange* cHeapAllocator::PageOf(uintptr_t alAddr) const {
  auto it = std::upper_bound(mvPages.begin(), mvPages.end(), alAddr,
                             [](uintptr_t alX, const tAllocatorRange& aPage) { return alX < aPage.first; });
  if (it == mvPages.begin()) return nullptr;
  --it;
  return alAddr < it->second ? &*it : nullptr;
}

bool cHeapAllocator::BlockOf(const void* apData, uintptr_t& alStart, uintptr_t& alEnd) const {
  const uintptr_t lAddr = reinterpret_cast<uintptr_t>(apData);
  const tAllocatorRange* pPage = PageOf(lAddr);
  if (pPage == nullptr || lAddr < pPage->first + kHeaderSize) return false;
  uint64_t lWord;
  std::memcpy(&lWord, reinterpret_cast<const void*>(lAddr - kHeaderSize), sizeof(lWord));
  const uint64_t lOffset = lWord >> 48;
  const uint64_t lLength = lWord & kLengthMask;
  if (lOffset < kHeaderSize || lOffset > lAddr - pPage->first || lLength < lOffset) return false;
  alStart = lAddr - lOffset;
  alEnd = alStart + lLength;
  return alEnd <= pPage->second;
}

bool cHeapAllocator::Holds(void* apData) const {
  if (msetHandedOut.count(reinterpret_cast<uintptr_t>(apData)) == 0) return false;
  uintptr_t lStart, lEnd;
  if (!BlockOf(apData, lStart, lEnd)) return false;
  // A block that overlaps free space was already freed (or was never handed out).
  auto it = mmapFree.upper_bound(lStart);
  if (it != mmapFree.end() && it->first < lEnd) return false;
  if (it != mmapFree.begin() && std::prev(it)->second > lStart) return false;
  return true;
}

bool cHeapAllocator::Free(void* apData) {
  if (!Holds(apData)) return false;
  uintptr_t lStart, lEnd;
  BlockOf(apData, lStart, lEnd);
  AddFreeRange(lStart, lEnd);
  msetHandedOut.erase(reinterpret_cast<uintptr_t>(apData));
  --mlBlocksInUse;
  if (++mlFreesSinceTrim <= kFreesBeforeTrim) return true;
  mlFreesSinceTrim = 0;
  Trim();
  return true;
}

uint64_t cHeapAllocator::GetSize(void* apData) {
  uintptr_t lStart, lEnd;
  return BlockOf(apData, lStart, lEnd) ? lEnd - lStart : 0;
}

bool cHeapAllocator::IsPageBegin(uintptr_t alAddr) const {
  auto it = std::lower_bound(mvPages.begin(), mvPages.end(), tAllocatorRange(alAddr, 0));
  return it != mvPages.end() && it->first == alAddr;
}

void cHeapAllocator::AddFreeRange(uintptr_t alStart, uintptr_t alEnd) {
  // Ranges never merge across a page seam, even when the source hands out neighbouring
  // pages: a block spanning two pages could neither be freed nor let its pages be returned.
  auto itNext = mmapFree.lower_bound(alStart);
  if (itNext != mmapFree.begin() && !IsPageBegin(alStart)) {
    auto itPrev = std::prev(itNext);
    if (itPrev->second == alStart) {
      alStart = itPrev->first;
      mmapFree.erase(itPrev);
    }
  }
  if (itNext != mmapFree.end() && itNext->first == alEnd && !IsPageBegin(alEnd)) {
    alEnd = itNext->second;
    mmapFree.erase(itNext);
  }
  mmapFree.emplace(alStart, alEnd);
}

void cHeapAllocator::RemoveRange(uintptr_t alStart, uintptr_t alEnd) {
  auto it = mmapFree.upper_bound(alStart);
  if (it == mmapFree.begin()) return;
  --it;
  const uintptr_t lStart = it->first, lEnd = it->second;
  if (lEnd < alEnd) return;
  mmapFree.erase(it);
  if (lStart < alStart) mmapFree.emplace(lStart, alStart);
  if (alEnd < lEnd) mmapFree.emplace(alEnd, lEnd);
}

void cHeapAllocator::Trim() {
  for (size_t i = 0; i < mvPages.size() && mvPages.size() > kPagesKept; ++i) {
    const tAllocatorRange page = mvPages[i];
    auto it = mmapFree.upper_bound(page.first);
    if (it == mmapFree.begin()) continue;
    --it;
    if (it->second < page.second) continue;
    RemoveRange(page.first, page.second);
    if (mpSource) mpSource->Free(reinterpret_cast<void*>(page.first));
    // The page that moves into this place waits for the next trim.
    mvPages.erase(mvPages.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace vyke
