// What most test files include, compiled once for all of them: GoogleTest, the standard
// headers the tests use most and the engine's string, math and system basics. Every test file
// still includes what it uses itself; this header only makes the common part cheap.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
