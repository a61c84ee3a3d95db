/*
 * Finds entries by key hash, then compares the full key, so different keys with equal hashes stay
 * apart.
 */
#include "engine/script/ScriptHandleRegistry.h"

#include "engine/system/String.h"

namespace vyke {

cScriptHandleRegistry::cEntry* cScriptHandleRegistry::Find(const tString& asKey) const {
  auto range = mmapEntries.equal_range(cString::GetHash(asKey));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msKey == asKey) return it->second.get();
  }
  return nullptr;
}

void cScriptHandleRegistry::Set(const tString& asKey, void* apObject) {
  // Overwriting in place keeps one entry per key and leaves entry pointers from earlier lookups
  // valid.
  if (cEntry* pEntry = Find(asKey)) {
    pEntry->mpObject = apObject;
    return;
  }
  auto pEntry = std::make_unique<cEntry>();
  pEntry->msKey = asKey;
  pEntry->mpObject = apObject;
  mmapEntries.emplace(cString::GetHash(asKey), std::move(pEntry));
}

}  // namespace vyke
