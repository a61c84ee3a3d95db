#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace AngelScript {
class asIScriptFunction;
}  // namespace AngelScript

namespace vyke {

// Script functions looked up once: by declaration text, or by a fixed index a caller gives to
// one declaration.
class cScriptMethodCache {
 public:
  class cEntry {
   public:
    tString msDecl;
    AngelScript::asIScriptFunction* mpFunction = nullptr;
  };

  virtual ~cScriptMethodCache() = default;

  // alIndex below 0: the function of the entry for the declaration; 0 or more: the one stored
  // at the index. Null when none is cached or the cached answer is "absent".
  AngelScript::asIScriptFunction* GetCachedFunction(const tString& asDecl, int alIndex) const;
  const cEntry* FindCachedEntry(const tString& asDecl) const;
  // alIndex below 0 adds an entry, also for a null function; otherwise stores at the index.
  void AddFunction(const tString& asDecl, int alIndex, AngelScript::asIScriptFunction* apFunction);
  void SetFunctionExists(int alIndex, bool abExists);
  // -1 when not yet asked, 0 absent, 1 present.
  int GetFunctionExists(int alIndex) const;
  void ClearFunctionCache();

 private:
  std::vector<AngelScript::asIScriptFunction*> mvFunctions;
  std::vector<int8_t> mvExists;
  std::unordered_multimap<uint32_t, cEntry> mmapEntries;
};

}  // namespace vyke
