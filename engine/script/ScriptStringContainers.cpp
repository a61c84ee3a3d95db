/*
 * Implements script variables and two string containers that scripts can save, load and copy. Both
 * containers are multimaps keyed by a text's hash, so each lookup takes the range of equal hashes
 * and then compares the texts. The set may hold a text several times, while the map keeps one
 * entry per text because Set is its only way to add one. Saving writes each element as a variable
 * of its own instead of using the member list, and loading clears the container before adding them
 * back.
 */
#include "engine/script/ScriptStringContainers.h"

#include <cstring>
#include <string>

#include "engine/script/ScriptVar.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// The signed cast fixes the iteration order: a hash of 4294967295 becomes -1 and sorts before 0.
int32_t KeyOf(const tString& asStr) { return static_cast<int32_t>(cString::GetHash(asStr)); }
}  // namespace

void cScriptVar::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Base members are listed first and one level higher, which keeps them apart from the two
  // members of this class.
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cScriptVar";
  alstMemberVars.emplace_back(sClass, "msName", alLevel, MemberOffset(msName), sizeof(msName), eSavedVarType_String);
  alstMemberVars.emplace_back(sClass, "msValue", alLevel, MemberOffset(msValue), sizeof(msValue),
                              eSavedVarType_String);
}

// ---- cScriptStringSet ----

cScriptStringSet& cScriptStringSet::Assign(const cScriptStringSet& aOther) {
  if (&aOther == this) return *this;
  iScriptableReferenceClass::operator=(aOther);
  mmapElements = aOther.mmapElements;
  return *this;
}

// Never refuses a duplicate. An equal key is inserted after those already there, which keeps the
// order of insertion.
void cScriptStringSet::Add(const tString& asStr) { mmapElements.emplace(KeyOf(asStr), asStr); }

// Removes every copy of the text, but leaves other texts that share its hash. The iterator is
// taken from erase, since the erased one is no longer valid.
void cScriptStringSet::Erase(const tString& asStr) {
  auto range = mmapElements.equal_range(KeyOf(asStr));
  for (auto it = range.first; it != range.second;) {
    it = it->second == asStr ? mmapElements.erase(it) : std::next(it);
  }
}

bool cScriptStringSet::Exists(const tString& asStr) const { return Count(asStr) > 0; }

int cScriptStringSet::Count(const tString& asStr) const {
  int lCount = 0;
  auto range = mmapElements.equal_range(KeyOf(asStr));
  for (auto it = range.first; it != range.second; ++it) lCount += it->second == asStr ? 1 : 0;
  return lCount;
}

tStringVec cScriptStringSet::GetElements() const {
  tStringVec vElements;
  vElements.reserve(mmapElements.size());
  for (const auto& element : mmapElements) vElements.push_back(element.second);
  return vElements;
}

// The variables are named "0", "1", "2" and so on in iteration order. The names are only labels,
// as loading does not read them.
void cScriptStringSet::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList&, int) {
  int lIndex = 0;
  for (const auto& element : mmapElements) {
    apData->AddVar(std::to_string(lIndex++), eSavedVarType_String, &element.second);
  }
}

void cScriptStringSet::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList&, int) {
  Clear();
  for (const cSavedVarData& var : apData->GetVars()) {
    // Variables of other types are skipped. Adding in saved order also restores the order among
    // equal hashes.
    if (var.mlType == eSavedVarType_String) Add(var.msString);
  }
}

void cScriptStringSet::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) {
  cScriptStringSet* pOther = dynamic_cast<cScriptStringSet*>(apOther);
  // The cast gives null for an object of another class and for a null pointer; the target is then
  // left as it was.
  if (pOther == nullptr || pOther == this) return;
  pOther->mmapElements = mmapElements;
}

// ---- cScriptStringIntMap ----

cScriptStringIntMap::tEntryMap::iterator cScriptStringIntMap::Find(const tString& asStr) {
  auto range = mmapEntries.equal_range(KeyOf(asStr));
  for (auto it = range.first; it != range.second; ++it) {
    // One match is enough, since a text has at most one entry.
    if (it->second.first == asStr) return it;
  }
  return mmapEntries.end();
}

cScriptStringIntMap::tEntryMap::const_iterator cScriptStringIntMap::Find(const tString& asStr) const {
  // Reuses the search above; the const_cast is sound because that search changes nothing.
  return const_cast<cScriptStringIntMap*>(this)->Find(asStr);
}

cScriptStringIntMap& cScriptStringIntMap::Assign(const cScriptStringIntMap& aOther) {
  if (&aOther == this) return *this;
  iScriptableReferenceClass::operator=(aOther);
  mmapEntries = aOther.mmapEntries;
  return *this;
}

// Replaces the value of a known key, which is what keeps texts unique in a multimap.
void cScriptStringIntMap::Set(const tString& asStr, int alVal) {
  auto it = Find(asStr);
  if (it != mmapEntries.end()) {
    it->second.second = alVal;
  } else {
    mmapEntries.emplace(KeyOf(asStr), std::make_pair(asStr, alVal));
  }
}

int cScriptStringIntMap::Get(const tString& asStr) const {
  auto it = Find(asStr);
  // A stored -1 looks the same as a missing key; Exists tells them apart.
  return it != mmapEntries.end() ? it->second.second : -1;
}

void cScriptStringIntMap::Erase(const tString& asStr) {
  auto it = Find(asStr);
  if (it != mmapEntries.end()) mmapEntries.erase(it);
}

bool cScriptStringIntMap::Exists(const tString& asStr) const { return Find(asStr) != mmapEntries.end(); }

std::vector<int> cScriptStringIntMap::GetValues() const {
  std::vector<int> vValues;
  for (const auto& entry : mmapEntries) vValues.push_back(entry.second.second);
  return vValues;
}

// Same order as GetValues, so index i means the same entry in both while the map is unchanged.
tStringVec cScriptStringIntMap::GetNames() const {
  tStringVec vNames;
  for (const auto& entry : mmapEntries) vNames.push_back(entry.second.first);
  return vNames;
}

void cScriptStringIntMap::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList&, int) {
  for (const auto& entry : mmapEntries) {
    // Copied so that AddVar is given the address of a value of exactly the saved type's width.
    const int32_t lValue = entry.second.second;
    apData->AddVar(entry.second.first, eSavedVarType_Int32, &lValue);
  }
}

void cScriptStringIntMap::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList&, int) {
  Clear();
  for (const cSavedVarData& var : apData->GetVars()) {
    // The size check keeps the memcpy below from reading past the end of short data.
    if (var.mlType != eSavedVarType_Int32 || var.mvData.size() < sizeof(int32_t)) continue;
    int32_t lValue = 0;
    std::memcpy(&lValue, var.mvData.data(), sizeof(lValue));
    // The variable's name is the key. Going through Set means that a repeated name keeps its last
    // value.
    Set(var.msName, lValue);
  }
}

void cScriptStringIntMap::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList&, int) {
  cScriptStringIntMap* pOther = dynamic_cast<cScriptStringIntMap*>(apOther);
  if (pOther == nullptr || pOther == this) return;
  pOther->mmapEntries = mmapEntries;
}

}  // namespace vyke
