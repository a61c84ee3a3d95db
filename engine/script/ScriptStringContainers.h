#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// Strings kept in the order of their hashes (taken as signed); the same text may be present
// more than once, equal hashes keep the order of insertion.
class cScriptStringSet : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cScriptStringSet"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Copies this set's elements into apOther, replacing its own.
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  cScriptStringSet& Assign(const cScriptStringSet& aOther);
  void Add(const tString& asStr);
  void Erase(const tString& asStr);
  bool Exists(const tString& asStr) const;
  int Count(const tString& asStr) const;
  void Clear() { mmapElements.clear(); }
  int Size() const { return static_cast<int>(mmapElements.size()); }
  tStringVec GetElements() const;

 private:
  std::multimap<int32_t, tString> mmapElements;
};

// Integers by text key, kept in the order of the keys' hashes (taken as signed).
class cScriptStringIntMap : public iScriptableReferenceClass {
 public:
  tString GetScriptableClassName() const override { return "cScriptStringIntMap"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  cScriptStringIntMap& Assign(const cScriptStringIntMap& aOther);
  void Set(const tString& asStr, int alVal);
  // -1 for a missing key.
  int Get(const tString& asStr) const;
  void Erase(const tString& asStr);
  bool Exists(const tString& asStr) const;
  void Clear() { mmapEntries.clear(); }
  int Size() const { return static_cast<int>(mmapEntries.size()); }
  std::vector<int> GetValues() const;
  tStringVec GetNames() const;

 private:
  using tEntryMap = std::multimap<int32_t, std::pair<tString, int>>;
  tEntryMap::iterator Find(const tString& asStr);
  tEntryMap::const_iterator Find(const tString& asStr) const;

  tEntryMap mmapEntries;
};

}  // namespace vyke
