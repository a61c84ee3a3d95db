#pragma once

// The memory scripts take, against one budget: what the script library allocates while a script
// runs (arrays, objects, the call stack) and the text of the script's strings. A request past the
// budget stops the running script with an "Out of memory" exception; the program goes on. The
// library's own work outside a running script (building modules) is counted but never refused,
// since the library cannot finish it without the memory.

#include <cstdint>

namespace vyke {

// Far more than any level or editor script holds, and well under the memory of a machine that
// runs the editor.
constexpr uint64_t kDefaultScriptMemoryBudget = uint64_t(1) << 30;

void SetScriptMemoryBudget(uint64_t alBytes);
uint64_t GetScriptMemoryBudget();
uint64_t GetScriptMemoryUsed();

// Whether alBytes more fit the budget; takes nothing.
bool ScriptMemoryFits(uint64_t alBytes);
// Counts alBytes as taken, whether or not they fit.
void TakeScriptMemory(uint64_t alBytes);
void GiveBackScriptMemory(uint64_t alBytes);

}  // namespace vyke
