#pragma once

// The map of the targets that read every input into one map kept for the whole process. Their
// initialisation (MapFuzzProcess.cpp, linked into those targets) sets the process up and makes
// the map in the work folder.

#include "fuzz/MapFuzzSupport.h"

namespace vyke::fuzz {

cFuzzMap* ProcessMap();

}  // namespace vyke::fuzz
