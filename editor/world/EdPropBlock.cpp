#include "editor/world/EdPropBlock.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "editor/world/EdObjectType.h"
#include "editor/world/EdProp.h"

namespace vyke {

static_assert(cEdPropLayout::kListNum == iEdObjectType::kPropListNum);

namespace {
size_t AlignUp(size_t alOffset, size_t alAlign) { return (alOffset + alAlign - 1) / alAlign * alAlign; }
}  // namespace

// ---- Layout ----

cEdPropLayout::cEdPropLayout(const iEdObjectType* apType) {
  for (int lList = 0; lList < kListNum; ++lList) {
    if (apType) Collect(apType, lList);
    mvListEnd.push_back(mvProps.size());
  }
  const size_t lNum = mvProps.size();
  size_t lOffset = lNum * (sizeof(iPropVal*) + sizeof(uint32_t));
  mvOffsets.reserve(lNum);
  for (iProp* pProp : mvProps) {
    lOffset = AlignUp(lOffset, pProp->GetValueAlign());
    mvOffsets.push_back(lOffset);
    lOffset += pProp->GetValueSize();
  }
  mlBlockSize = lNum == 0 ? 0 : lOffset;
  mvNameOrder.resize(lNum);
  std::iota(mvNameOrder.begin(), mvNameOrder.end(), 0u);
  std::stable_sort(mvNameOrder.begin(), mvNameOrder.end(),
                   [&](uint32_t a, uint32_t b) { return mvProps[a]->GetName() < mvProps[b]->GetName(); });
}

void cEdPropLayout::Collect(const iEdObjectType* apType, int alList) {
  if (apType->GetParent()) Collect(apType->GetParent(), alList);
  for (const auto& pProp : apType->GetPropList(alList)) mvProps.push_back(pProp.get());
}

// ---- Block ----

void cEdPropBlock::Create(const cEdPropLayout& aLayout) {
  Clear();
  const size_t lNum = aLayout.GetValueNum();
  if (lNum == 0) return;
  auto* pBlock = static_cast<std::byte*>(::operator new(aLayout.GetBlockSize()));
  auto* pTable = reinterpret_cast<iPropVal**>(pBlock);
  size_t lMade = 0;
  try {
    for (; lMade < lNum; ++lMade) pTable[lMade] = aLayout.GetProp(lMade)->CreateValueAt(pBlock + aLayout.GetOffset(lMade));
  } catch (...) {
    for (size_t i = 0; i < lMade; ++i) pTable[i]->~iPropVal();
    ::operator delete(pBlock);
    throw;
  }
  std::copy(aLayout.GetNameOrder().begin(), aLayout.GetNameOrder().end(),
            reinterpret_cast<uint32_t*>(pBlock + lNum * sizeof(iPropVal*)));
  mpBlock = pBlock;
  mlValueNum = static_cast<uint32_t>(lNum);
  for (int lList = 0; lList < cEdPropLayout::kListNum; ++lList) {
    mvListEnd[lList] = static_cast<uint32_t>(aLayout.GetListEnd(lList));
  }
}

void cEdPropBlock::Clear() {
  if (mpBlock == nullptr) return;
  for (iPropVal* pValue : GetAll()) pValue->~iPropVal();
  ::operator delete(mpBlock);
  mpBlock = nullptr;
  mlValueNum = 0;
  std::fill(std::begin(mvListEnd), std::end(mvListEnd), 0u);
}

std::span<iPropVal* const> cEdPropBlock::GetList(int alList) const {
  if (alList < 0 || alList >= cEdPropLayout::kListNum) return {};
  const uint32_t lBegin = alList == 0 ? 0 : mvListEnd[alList - 1];
  return GetAll().subspan(lBegin, mvListEnd[alList] - lBegin);
}

}  // namespace vyke
