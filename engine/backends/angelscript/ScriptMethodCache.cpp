/*
 * Keeps script functions already looked up, so that callers need not search by declaration again.
 * A negative index works on a hash map keyed by the declaration text, any other index on plain
 * arrays. The function array and the exists array are filled separately, and ClearFunctionCache
 * empties all three stores.
 */
#include "engine/backends/angelscript/ScriptMethodCache.h"

#include "engine/system/String.h"

namespace vyke {

const cScriptMethodCache::cEntry* cScriptMethodCache::FindCachedEntry(const tString& asDecl) const {
  auto range = mmapEntries.equal_range(cString::GetHash(asDecl));
  for (auto it = range.first; it != range.second; ++it) {
    // Different declarations can share a 32-bit hash, so the full text decides.
    if (it->second.msDecl == asDecl) return &it->second;
  }
  return nullptr;
}

AngelScript::asIScriptFunction* cScriptMethodCache::GetCachedFunction(const tString& asDecl, int alIndex) const {
  if (alIndex < 0) {
    const cEntry* pEntry = FindCachedEntry(asDecl);
    return pEntry ? pEntry->mpFunction : nullptr;
  }
  if (static_cast<size_t>(alIndex) >= mvFunctions.size()) return nullptr;
  return mvFunctions[static_cast<size_t>(alIndex)];
}

void cScriptMethodCache::AddFunction(const tString& asDecl, int alIndex, AngelScript::asIScriptFunction* apFunction) {
  if (alIndex < 0) {
    mmapEntries.emplace(cString::GetHash(asDecl), cEntry{asDecl, apFunction});
    return;
  }
  // Grows on demand: index 5 on an empty cache makes six slots, five of them null, which reads as
  // not cached.
  if (static_cast<size_t>(alIndex) >= mvFunctions.size()) mvFunctions.resize(static_cast<size_t>(alIndex) + 1, nullptr);
  mvFunctions[static_cast<size_t>(alIndex)] = apFunction;
}

void cScriptMethodCache::SetFunctionExists(int alIndex, bool abExists) {
  if (alIndex < 0) return;
  if (static_cast<size_t>(alIndex) >= mvExists.size()) mvExists.resize(static_cast<size_t>(alIndex) + 1, -1);
  mvExists[static_cast<size_t>(alIndex)] = abExists ? 1 : 0;
}

int cScriptMethodCache::GetFunctionExists(int alIndex) const {
  if (alIndex < 0 || static_cast<size_t>(alIndex) >= mvExists.size()) return -1;
  return mvExists[static_cast<size_t>(alIndex)];
}

void cScriptMethodCache::ClearFunctionCache() {
  mvFunctions.clear();
  mvExists.clear();
  mmapEntries.clear();
}

}  // namespace vyke
