#include "editor/world/EdObjectNameRegistry.h"

#include <cerrno>
#include <cstdlib>

#include "editor/world/EdObject.h"
#include "engine/system/String.h"

namespace vyke {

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
