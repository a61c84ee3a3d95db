#pragma once

// The engine's controller plug flags, for test executables that link the SDL input back end
// but not the engine: with the flags defined in the test itself, the linker does not pull the
// engine object, and with it every module, into the test. Include from one file per test
// executable only.

#include "engine/system/Engine.h"

namespace vyke {

bool gbControllerAdded = false;
bool gbControllerRemoved = false;

}  // namespace vyke
