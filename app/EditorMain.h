#pragma once

// The editor's main function, called by the program entry with the narrow command line.

#include "engine/system/SystemTypes.h"

namespace vyke {

// Runs the editor; returns the process exit code.
int EditorMain(const tString& asCommandLine);

}  // namespace vyke
