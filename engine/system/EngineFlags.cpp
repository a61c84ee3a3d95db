#include "engine/system/Engine.h"

// The controller plug flags live apart from the engine object, so the input back end can raise
// them without linking the engine and every module it drives.

namespace vyke {

bool gbControllerAdded = false;
bool gbControllerRemoved = false;

}  // namespace vyke
