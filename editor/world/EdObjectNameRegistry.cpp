#include "editor/world/EdObjectNameRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/world/EdObject.h"
#include "engine/system/String.h"

namespace vyke {

// The names of one type share long stems ("StaticObject_"), which a comparison unit by unit
// walked for every step of every search: equal stems are passed four units at a time.
bool cEdObjectNameRegistry::tUnitOrder::operator()(const tWString& a, const tWString& b) const {
  const size_t lCommon = std::min(a.size(), b.size());
  const char16_t* pA = a.data();
  const char16_t* pB = b.data();
  size_t i = 0;
  for (; i + 4 <= lCommon; i += 4) {
    uint64_t lA, lB;
    std::memcpy(&lA, pA + i, sizeof(lA));
    std::memcpy(&lB, pB + i, sizeof(lB));
    if (lA != lB) break;
  }
  for (; i < lCommon; ++i) {
    if (pA[i] != pB[i]) return pA[i] < pB[i];
  }
  return a.size() < b.size();
}

iEdObject* cEdObjectNameRegistry::GetObject(const tWString& asName) const {
  auto it = mmapNames.find(asName);
  return it == mmapNames.end() ? nullptr : it->second;
}

bool cEdObjectNameRegistry::AddObject(iEdObject* apObject) {
  if (apObject == nullptr) return false;
  const tWString& sName = apObject->GetName();
  if (sName.empty()) return false;
  return mmapNames.emplace(sName, apObject).second;
}

bool cEdObjectNameRegistry::RemoveName(const tWString& asName) { return mmapNames.erase(asName) > 0; }

bool cEdObjectNameRegistry::RemoveObject(iEdObject* apObject) {
  if (apObject == nullptr) return false;
  auto it = mmapNames.find(apObject->GetName());
  if (it == mmapNames.end() || it->second != apObject) return false;
  mmapNames.erase(it);
  return true;
}

tWString cEdObjectNameRegistry::MakeUniqueName(const tWString& asBase, bool abStripNumber,
                                               const tWString& asSeparator, const tWString& asTail) const {
  tWString sStem = asBase;
  uint64_t lCounter = 0;
  if (abStripNumber) {
    int lStart = -1;
    const tString sDigits = cString::GetNumericSuffix(cString::To8Char(asBase), &lStart, false);
    if (!sDigits.empty() && lStart > 0 && asBase[static_cast<size_t>(lStart - 1)] == u'_') {
      sStem = asBase.substr(0, static_cast<size_t>(lStart - 1));
      errno = 0;
      lCounter = std::strtoull(sDigits.c_str(), nullptr, 10);
      // A number too long to count on from starts the count afresh rather than wrapping.
      if (errno == ERANGE || lCounter >= (uint64_t{1} << 62)) lCounter = 0;
    }
  }
  sStem += asSeparator;
  for (;;) {
    ++lCounter;
    tWString sCandidate = sStem + cString::ToStringW(lCounter, 0) + asTail;
    if (GetObject(sCandidate) == nullptr) return sCandidate;
  }
}

}  // namespace vyke
