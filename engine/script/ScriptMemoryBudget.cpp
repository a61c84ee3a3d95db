/*
 * Two process-wide atomic counters hold the budget and the bytes taken, and nothing here allocates
 * or frees memory itself.
 */
#include "engine/script/ScriptMemoryBudget.h"

#include <atomic>

namespace vyke {

namespace {
std::atomic<uint64_t> gBudget{kDefaultScriptMemoryBudget};
std::atomic<uint64_t> gUsed{0};
}  // namespace

void SetScriptMemoryBudget(uint64_t alBytes) { gBudget = alBytes; }
uint64_t GetScriptMemoryBudget() { return gBudget; }
uint64_t GetScriptMemoryUsed() { return gUsed; }

bool ScriptMemoryFits(uint64_t alBytes) {
  const uint64_t lUsed = gUsed;
  const uint64_t lBudget = gBudget;
  // Subtracting first avoids overflow in lUsed + alBytes, and the first test keeps the subtraction
  // from wrapping.
  return lUsed <= lBudget && alBytes <= lBudget - lUsed;
}

void TakeScriptMemory(uint64_t alBytes) { gUsed += alBytes; }

void GiveBackScriptMemory(uint64_t alBytes) {
  uint64_t lUsed = gUsed;
  // A failed exchange reloads lUsed and the difference is worked out again; giving back 50 with 30
  // used stops at 0.
  while (!gUsed.compare_exchange_weak(lUsed, lUsed > alBytes ? lUsed - alBytes : 0)) {
  }
}

}  // namespace vyke
