#pragma once

// The longest text a script may make, shared by the string types' operations and the string
// functions that build a longer text than they are given.

#include <cstdint>

#include "engine/script/ScriptRegistration.h"

namespace vyke {

// In code units: far past any text a script needs, and within the memory a process can count on.
constexpr uint64_t kMaxScriptStringLength = uint64_t(1) << 26;

// True when a text of alLength code units may be made; otherwise the script stops with an
// "Out of memory" exception and the caller makes nothing.
inline bool ScriptStringLengthFits(uint64_t alLength) {
  if (alLength <= kMaxScriptStringLength) return true;
  RaiseScriptException("Out of memory");
  return false;
}

}  // namespace vyke
