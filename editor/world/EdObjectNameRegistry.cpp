/*
 * Maps names to objects and, beside that, records which numbers are taken for each pair of prefix
 * and tail. Adding or removing a name updates the name table first and the number runs only if
 * that succeeded, so the two stay in step. MakeUniqueName reads them to find a free name but
 * registers nothing: two calls in a row give the same name unless it is registered in between. An
 * object is filed under the name it had when added, so its entry has to be removed before it is
 * renamed, or by RemoveName with the old name.
 */
#include "editor/world/EdObjectNameRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "editor/world/EdObject.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
const tWString kDeletedName(1, u'\0');
// The two keys the table keeps for itself.
bool IsReservedName(const tWString& asName) { return asName.empty() || asName == kDeletedName; }
}  // namespace

cEdObjectNameRegistry::cEdObjectNameRegistry(cEdObjectContainer* apOwner, const tWString& asName)
    : mpOwner(apOwner), msName(asName) {
  mmapNames.set_empty_key(tWString());
  mmapNames.set_deleted_key(kDeletedName);
}

iEdObject* cEdObjectNameRegistry::GetObject(const tWString& asName) const {
  // The table must not be asked for the keys it uses as its own markers, so they are answered
  // here.
  if (IsReservedName(asName)) return nullptr;
  auto it = mmapNames.find(asName);
  return it == mmapNames.end() ? nullptr : it->second;
}

bool cEdObjectNameRegistry::AddObject(iEdObject* apObject) {
  if (apObject == nullptr) return false;
  const tWString& sName = apObject->GetName();
  if (IsReservedName(sName)) return false;
  // A taken name returns before AddNumber, because its number is already recorded for the holder.
  if (!mmapNames.insert(std::make_pair(sName, apObject)).second) return false;
  AddNumber(sName);
  return true;
}

bool cEdObjectNameRegistry::RemoveName(const tWString& asName) {
  if (IsReservedName(asName) || mmapNames.erase(asName) == 0) return false;
  RemoveNumber(asName);
  return true;
}

bool cEdObjectNameRegistry::RemoveObject(iEdObject* apObject) {
  if (apObject == nullptr || IsReservedName(apObject->GetName())) return false;
  auto it = mmapNames.find(apObject->GetName());
  // Another object may hold this name, for example when adding this one was refused; its entry
  // must survive.
  if (it == mmapNames.end() || it->second != apObject) return false;
  mmapNames.erase(it);
  RemoveNumber(apObject->GetName());
  return true;
}

// Both tables go together: runs left behind would make MakeUniqueName skip numbers that are free
// again.
void cEdObjectNameRegistry::Clear() {
  mmapNames.clear();
  mmapNumbers.clear();
}

namespace {

constexpr size_t kMaxDigits = 19;  // every such number fits 64 bits
// Keeps the tail's length within the single 16-bit unit NumberKey stores it in.
constexpr size_t kMaxTail = 0xFFFF;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Prefix, then tail, then the tail's length as one unit: one string per prefix and tail pair.
tWString NumberKey(std::u16string_view asPrefix, std::u16string_view asTail) {
  // The closing length keeps pairs apart that join to the same text: "a" with "bc" ends in 2, "ab"
  // with "c" ends in 1.
  tWString sKey;
  sKey.reserve(asPrefix.size() + asTail.size() + 1);
  sKey += asPrefix;
  sKey += asTail;
  sKey += static_cast<char16_t>(asTail.size());
  return sKey;
}

// FNV-1a over code units, so a key and its parts hash alike.
constexpr uint64_t kHashStart = 14695981039346656037ull;
uint64_t HashUnits(uint64_t alHash, std::u16string_view asUnits) {
  for (const char16_t c : asUnits) alHash = (alHash ^ c) * 1099511628211ull;
  return alHash;
}

}  // namespace

size_t cEdObjectNameRegistry::tKeyHash::operator()(const tWString& asKey) const {
  return static_cast<size_t>(HashUnits(kHashStart, asKey));
}

// Must feed the units in the order NumberKey packs them (prefix, tail, length), or a lookup by
// parts would miss the stored key.
size_t cEdObjectNameRegistry::tKeyHash::operator()(const tKeyParts& aParts) const {
  const char16_t lTail = static_cast<char16_t>(aParts.mTail.size());
  return static_cast<size_t>(HashUnits(HashUnits(HashUnits(kHashStart, aParts.mPrefix), aParts.mTail), {&lTail, 1}));
}

bool cEdObjectNameRegistry::tKeyEqual::operator()(const tKeyParts& a, const tWString& b) const {
  const size_t lPrefix = a.mPrefix.size();
  const size_t lTail = a.mTail.size();
  // The size test comes first: it ensures b has a last unit and that the pieces cut below lie
  // inside it.
  if (b.size() != lPrefix + lTail + 1 || b.back() != static_cast<char16_t>(lTail)) return false;
  const std::u16string_view sKey(b);
  return sKey.substr(0, lPrefix) == a.mPrefix && sKey.substr(lPrefix, lTail) == a.mTail;
}

// Splits around the last run of digits: "Lamp_12_on" gives prefix "Lamp_", number 12 and tail
// "_on". A lone 0 counts as a number. The views in aKey point into asName and are valid only while
// it lives unchanged; on false they are not set.
bool cEdObjectNameRegistry::SplitNumbered(const tWString& asName, tKeyParts& aKey, uint64_t& alNumber) {
  size_t lDigitsEnd = asName.size();
  while (lDigitsEnd > 0 && !IsDigit(asName[lDigitsEnd - 1])) --lDigitsEnd;
  size_t lDigitsStart = lDigitsEnd;
  while (lDigitsStart > 0 && IsDigit(asName[lDigitsStart - 1])) --lDigitsStart;
  const size_t lDigits = lDigitsEnd - lDigitsStart;
  const size_t lTail = asName.size() - lDigitsEnd;
  if (lDigits == 0 || lDigits > kMaxDigits || lTail >= kMaxTail) return false;
  // "Box_07" is not a name the counting makes: only numbers without leading zeros are taken.
  if (lDigits > 1 && asName[lDigitsStart] == u'0') return false;
  alNumber = 0;
  for (size_t i = lDigitsStart; i < lDigitsEnd; ++i) alNumber = alNumber * 10 + static_cast<uint64_t>(asName[i] - u'0');
  // Views into the name: this runs for every name registered, and the key is made only for a
  // new prefix and tail.
  const std::u16string_view sName(asName);
  aKey.mPrefix = sName.substr(0, lDigitsStart);
  aKey.mTail = sName.substr(lDigitsEnd, lTail);
  return true;
}

// Keeps the runs disjoint and never touching, which FirstFreeNumber relies on. With runs 1-3 and
// 5-6, adding 4 joins both into 1-6.
void cEdObjectNameRegistry::AddNumber(const tWString& asName) {
  tKeyParts key;
  uint64_t lNumber = 0;
  if (!SplitNumbered(asName, key, lNumber)) return;
  auto itKey = mmapNumbers.find(key);
  if (itKey == mmapNumbers.end()) itKey = mmapNumbers.emplace(NumberKey(key.mPrefix, key.mTail), tRuns()).first;
  tRuns& runs = itKey->second;
  // The first run starting above the number; only the run before it can contain the number.
  auto itNext = runs.upper_bound(lNumber);
  auto itPrev = itNext == runs.begin() ? runs.end() : std::prev(itNext);
  if (itPrev != runs.end() && itPrev->second >= lNumber) return;
  const bool bJoinPrev = itPrev != runs.end() && itPrev->second + 1 == lNumber;
  const bool bJoinNext = itNext != runs.end() && itNext->first == lNumber + 1;
  if (bJoinPrev && bJoinNext) {
    itPrev->second = itNext->second;
    runs.erase(itNext);
  } else if (bJoinPrev) {
    itPrev->second = lNumber;
  } else if (bJoinNext) {
    // A run is keyed by its first number, and a map key cannot change in place, so growing
    // downwards means reading the end, erasing and inserting again.
    const uint64_t lLast = itNext->second;
    runs.erase(itNext);
    runs.emplace(lNumber, lLast);
  } else {
    runs.emplace(lNumber, lNumber);
  }
}

// Cuts the number out of its run: taking 4 from 1-6 leaves 1-3 and 5-6, and taking 1 leaves 2-6.
void cEdObjectNameRegistry::RemoveNumber(const tWString& asName) {
  tKeyParts key;
  uint64_t lNumber = 0;
  if (!SplitNumbered(asName, key, lNumber)) return;
  auto itKey = mmapNumbers.find(key);
  if (itKey == mmapNumbers.end()) return;
  tRuns& runs = itKey->second;
  auto it = runs.upper_bound(lNumber);
  if (it == runs.begin()) return;
  --it;
  const uint64_t lFirst = it->first;
  const uint64_t lLast = it->second;
  if (lLast < lNumber) return;
  // Erased before the halves go in, since the lower half reuses the same key and emplace would
  // leave the old run standing.
  runs.erase(it);
  // The test also keeps lNumber - 1 from wrapping when the number is 0.
  if (lFirst < lNumber) runs.emplace(lFirst, lNumber - 1);
  if (lNumber < lLast) runs.emplace(lNumber + 1, lLast);
  if (runs.empty()) mmapNumbers.erase(itKey);
}

// With runs 1-3 and 5-6, a start of 0 gives 4, a start of 4 gives 7 and a start of 7 gives 8.
uint64_t cEdObjectNameRegistry::FirstFreeNumber(const tWString& asPrefix, const tWString& asTail,
                                                uint64_t alStart) const {
  const uint64_t lCandidate = alStart + 1;
  auto itKey = mmapNumbers.find(tKeyParts{asPrefix, asTail});
  if (itKey == mmapNumbers.end()) return lCandidate;
  const tRuns& runs = itKey->second;
  auto it = runs.upper_bound(lCandidate);
  if (it == runs.begin()) return lCandidate;
  --it;
  // Runs are kept joined, so the number after one is free.
  return it->second >= lCandidate ? it->second + 1 : lCandidate;
}

// "Box_7" with stripping, separator "_" and no tail becomes stem "Box" and counter 7, so the
// search begins at "Box_8". Digits without an underscore before them stay part of the stem.
tWString cEdObjectNameRegistry::MakeUniqueName(const tWString& asBase, bool abStripNumber,
                                               const tWString& asSeparator, const tWString& asTail) const {
  tWString sStem = asBase;
  uint64_t lCounter = 0;
  if (abStripNumber) {
    int lStart = -1;
    const tString sDigits = cString::GetNumericSuffix(cString::To8Char(asBase), &lStart, false);
    if (!sDigits.empty() && lStart > 0 && asBase[static_cast<size_t>(lStart - 1)] == u'_') {
      sStem = asBase.substr(0, static_cast<size_t>(lStart - 1));
      // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
      // be mistaken for one from this call.
      errno = 0;
      lCounter = std::strtoull(sDigits.c_str(), nullptr, 10);
      // A number too long to count on from starts the count afresh rather than wrapping.
      if (errno == ERANGE || lCounter >= (uint64_t{1} << 62)) lCounter = 0;
    }
  }
  // Added before the digit test below, so "Lamp2" with separator "_" can still use the runs.
  sStem += asSeparator;
  // A stem ending in a digit or a tail holding one would read back as another number: those
  // names are found by trying one number after another.
  const bool bIndexed = (sStem.empty() || !IsDigit(sStem.back())) && asTail.size() < kMaxTail &&
                        std::none_of(asTail.begin(), asTail.end(), IsDigit);
  if (bIndexed) return sStem + cString::ToStringW(FirstFreeNumber(sStem, asTail, lCounter), 0) + asTail;
  // Stem "Lamp2" with an empty separator and number 1 makes "Lamp21", which is filed as "Lamp"
  // with 21, so only the name table can answer here.
  for (;;) {
    ++lCounter;
    tWString sCandidate = sStem + cString::ToStringW(lCounter, 0) + asTail;
    if (GetObject(sCandidate) == nullptr) return sCandidate;
  }
}

}  // namespace vyke
