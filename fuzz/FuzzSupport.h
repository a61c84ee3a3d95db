#pragma once

// Shared set-up of the fuzz targets: each runs in a private working folder (removed at exit),
// logs to nowhere, and hands loaders that only take a path the input as a file in that folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/system/SystemTypes.h"

namespace vyke::fuzz {

// Called once from LLVMFuzzerInitialize; later calls do nothing.
void InitProcess();
// The private working folder, absolute, without a closing slash.
const std::string& WorkFolder();
// Replaces the file asName in the working folder by the bytes; returns its absolute path.
tWString WriteInput(const std::string& asName, const uint8_t* apData, size_t alSize);

}  // namespace vyke::fuzz
