/*
 * Works out once per type where each property value lies in a single memory block, then makes and
 * ends such blocks. The layout gathers the properties list by list, places them behind a table of
 * pointers and indexes them by name and by ID with kind. It only borrows the properties and their
 * names from the type. A block shares ownership of its layout, because ending the values needs it.
 */
#include "editor/world/EdPropBlock.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "editor/world/EdObjectType.h"
#include "editor/world/EdProp.h"

namespace vyke {

static_assert(cEdPropLayout::kListNum == iEdObjectType::kPropListNum);

namespace {
// Rounds up to a multiple of the alignment: offset 20 with alignment 8 becomes 24, while 24 stays.
size_t AlignUp(size_t alOffset, size_t alAlign) { return (alOffset + alAlign - 1) / alAlign * alAlign; }

// The ID goes through uint32_t first, so a negative one can't spread its sign bits into the kind
// half.
uint64_t PackKey(int alId, int alKind) {
  return static_cast<uint64_t>(static_cast<uint32_t>(alId)) | (static_cast<uint64_t>(static_cast<uint32_t>(alKind)) << 32);
}
}  // namespace

// ---- Layout ----

cEdPropLayout::cEdPropLayout(const iEdObjectType* apType) {
  // The ends are cumulative: lists of 2, 0 and 3 properties give 2, 2, 5. A null type still stores
  // three zeros, which keeps GetListEnd valid.
  for (int lList = 0; lList < kListNum; ++lList) {
    if (apType) Collect(apType, lList);
    mvListEnd.push_back(mvProps.size());
  }
  const size_t lNum = mvProps.size();
  size_t lOffset = lNum * sizeof(iPropVal*);
  mvOffsets.reserve(lNum);
  mvKeys.reserve(lNum);
  for (iProp* pProp : mvProps) {
    lOffset = AlignUp(lOffset, pProp->GetValueAlign());
    mvOffsets.push_back(lOffset);
    lOffset += pProp->GetValueSize();
    mvKeys.push_back(PackKey(pProp->GetId(), pProp->GetKind()));
    if (pProp->ValueNeedsEnding()) mvEnded.push_back(static_cast<uint32_t>(mvOffsets.size() - 1));
  }
  mlBlockSize = lNum == 0 ? 0 : lOffset;

  // The positions sorted by name, equal names kept in table order, then one entry per name.
  mvByName.resize(lNum);
  std::iota(mvByName.begin(), mvByName.end(), 0u);
  std::stable_sort(mvByName.begin(), mvByName.end(),
                   [&](uint32_t a, uint32_t b) { return mvProps[a]->GetName() < mvProps[b]->GetName(); });
  // Names A, B, A at positions 0, 1, 2 sort to 0, 2, 1 and give the entries A [0, 2) and B [2, 3).
  for (uint32_t i = 0; i < lNum; ++i) {
    const std::string_view sName = mvProps[mvByName[i]]->GetName();
    if (mvNames.empty() || mvNames.back().msName != sName) mvNames.push_back({sName, i, i});
    mvNames.back().mlEnd = i + 1;
  }
  // A power of two lets a mask pick the slot, and at least half the slots stay free, so a probe
  // for an unknown name ends at a 0. Five names take 16 slots.
  size_t lSlots = 8;
  while (lSlots < mvNames.size() * 2) lSlots *= 2;
  mvSlots.assign(lSlots, 0);
  for (uint32_t i = 0; i < mvNames.size(); ++i) {
    size_t lSlot = HashName(mvNames[i].msName) & (lSlots - 1);
    while (mvSlots[lSlot] != 0) lSlot = (lSlot + 1) & (lSlots - 1);
    mvSlots[lSlot] = i + 1;
  }
}

void cEdPropLayout::Collect(const iEdObjectType* apType, int alList) {
  if (apType->GetParent()) Collect(apType->GetParent(), alList);
  for (const auto& pProp : apType->GetPropList(alList)) mvProps.push_back(pProp.get());
}

// The length and the first and last eight bytes (attribute names differ there most), mixed.
uint64_t cEdPropLayout::HashName(std::string_view asName) {
  const size_t lLength = asName.size();
  const char* pName = asName.data();
  uint64_t lFirst = 0, lLast = 0;
  // From 8 to 15 bytes the two reads overlap. Longer names that differ only in the middle share a
  // hash, so FindByName compares the whole name.
  if (lLength >= 8) {
    std::memcpy(&lFirst, pName, 8);
    std::memcpy(&lLast, pName + lLength - 8, 8);
  } else {
    for (size_t i = 0; i < lLength; ++i) lFirst = (lFirst << 8) | static_cast<unsigned char>(pName[i]);
  }
  uint64_t lHash = (lLength + 1) * 0x9E3779B97F4A7C15ull;
  lHash = (lHash ^ lFirst) * 0xFF51AFD7ED558CCDull;
  lHash = (lHash ^ lLast) * 0xC4CEB9FE1A85EC53ull;
  return lHash ^ (lHash >> 29);
}

std::span<const uint32_t> cEdPropLayout::FindByName(std::string_view asName) const {
  const size_t lMask = mvSlots.size() - 1;
  for (size_t lSlot = HashName(asName) & lMask; mvSlots[lSlot] != 0; lSlot = (lSlot + 1) & lMask) {
    const tNameEntry& entry = mvNames[mvSlots[lSlot] - 1];
    if (entry.msName == asName) return std::span<const uint32_t>(mvByName).subspan(entry.mlBegin, entry.mlEnd - entry.mlBegin);
  }
  return {};
}

int cEdPropLayout::FindById(int alId, int alKind) const {
  const uint64_t lKey = PackKey(alId, alKind);
  for (size_t i = 0; i < mvKeys.size(); ++i) {
    if (mvKeys[i] == lKey) return static_cast<int>(i);
  }
  return -1;
}

// ---- Block ----

void cEdPropBlock::Create(std::shared_ptr<const cEdPropLayout> apLayout) {
  Clear();
  if (apLayout == nullptr) return;
  const cEdPropLayout& layout = *apLayout;
  mpLayout = std::move(apLayout);
  const size_t lNum = layout.GetValueNum();
  if (lNum == 0) return;
  auto* pBlock = static_cast<std::byte*>(::operator new(layout.GetBlockSize()));
  auto* pTable = reinterpret_cast<iPropVal**>(pBlock);
  size_t lMade = 0;
  // lMade counts the finished values, so when a constructor throws, just those are ended. mpBlock
  // is set after the loop, so Clear never meets a half-made block.
  try {
    for (; lMade < lNum; ++lMade) pTable[lMade] = layout.GetProp(lMade)->CreateValueAt(pBlock + layout.GetOffset(lMade));
  } catch (...) {
    for (size_t i = 0; i < lMade; ++i) pTable[i]->~iPropVal();
    ::operator delete(pBlock);
    mpLayout.reset();
    throw;
  }
  mpBlock = pBlock;
  mlValueNum = static_cast<uint32_t>(lNum);
  for (int lList = 0; lList < cEdPropLayout::kListNum; ++lList) {
    mvListEnd[lList] = static_cast<uint32_t>(layout.GetListEnd(lList));
  }
}

void cEdPropBlock::Clear() {
  if (mpBlock != nullptr) {
    // Values of plain data end with their storage; only the others (texts) are ended.
    iPropVal* const* pTable = Table();
    // The list of values to end belongs to the layout, so this must come before mpLayout is reset.
    for (uint32_t lIndex : mpLayout->GetEndedValues()) pTable[lIndex]->~iPropVal();
  }
  mpLayout.reset();
  if (mpBlock == nullptr) return;
  ::operator delete(mpBlock);
  mpBlock = nullptr;
  mlValueNum = 0;
  std::fill(std::begin(mvListEnd), std::end(mvListEnd), 0u);
}

std::span<iPropVal* const> cEdPropBlock::GetList(int alList) const {
  if (alList < 0 || alList >= cEdPropLayout::kListNum) return {};
  // With ends 2, 2, 5, list 1 is empty and list 2 starts at position 2 with three values.
  const uint32_t lBegin = alList == 0 ? 0 : mvListEnd[alList - 1];
  return GetAll().subspan(lBegin, mvListEnd[alList] - lBegin);
}

}  // namespace vyke
