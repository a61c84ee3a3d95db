#pragma once

// Picking lives with the world, which owns the surface picker; this name stays for the edit modes.

#include "editor/world/EdObjectPicker.h"
