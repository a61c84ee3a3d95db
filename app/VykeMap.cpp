/*
 * Calls the given function at once, then deletes it, so the caller gives up ownership.
 */
#include "app/VykeMap.h"

#include "editor/framework/EdFunction.h"

namespace vyke {

void cVykeMap::CheckForUnsavedChanges(iEdFunction* apFunction) {
  if (apFunction == nullptr) return;
  apFunction->Call();
  delete apFunction;
}

}  // namespace vyke
