#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

// Objects that handle properties of script objects point to, by the key their property saves
// under ("_" + property name, with "_" + outer name before it for each enclosing object). Saving
// fills it; loading points the handles at what it holds. Whoever attaches it to script objects
// owns it. The objects are not owned: an entry must go (Clear) before its object does.
class cScriptHandleRegistry {
 public:
  struct cEntry {
    tString msKey;
    void* mpObject = nullptr;
  };

  cScriptHandleRegistry() = default;
  cScriptHandleRegistry(const cScriptHandleRegistry&) = delete;
  cScriptHandleRegistry& operator=(const cScriptHandleRegistry&) = delete;

  // The entry of the key, or null.
  cEntry* Find(const tString& asKey) const;
  // Replaces the object of the key, or adds an entry for it.
  void Set(const tString& asKey, void* apObject);
  void Clear() { mmapEntries.clear(); }
  size_t Size() const { return mmapEntries.size(); }

 private:
  // By the hash of the key; entries of equal hashes keep their order of insertion.
  std::multimap<uint32_t, std::unique_ptr<cEntry>> mmapEntries;
};

}  // namespace vyke
