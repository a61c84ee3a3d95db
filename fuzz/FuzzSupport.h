#pragma once

// Shared set-up of the fuzz targets: each has a private folder (removed at exit), logs to
// nowhere, and hands loaders that only take a path the input as a file in that folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/system/SystemTypes.h"

namespace vyke::fuzz {

// Called once from LLVMFuzzerInitialize; later calls do nothing.
void InitProcess();
// Moves every signal handler installed so far onto a signal stack of the calling thread, as the
// program's own handlers are: libFuzzer's timer signal would otherwise land in the frame a call
// from a script into the engine keeps its arguments in. For targets that run scripts, at their
// first input (libFuzzer installs its handlers after LLVMFuzzerInitialize); later calls do nothing.
void RunSignalHandlersOnOwnStack();
// The private folder, absolute, without a closing slash.
const std::string& WorkFolder();

// Makes the private folder the working folder while it lives, for loaders whose paths are
// relative to it. Only around the loader: libFuzzer reads its corpus from the caller's one.
class cInWorkFolder {
 public:
  cInWorkFolder();
  ~cInWorkFolder();
  cInWorkFolder(const cInWorkFolder&) = delete;
  cInWorkFolder& operator=(const cInWorkFolder&) = delete;

 private:
  std::filesystem::path mPrevious;
};
// Replaces the file asName in the working folder by the bytes; returns its absolute path.
tWString WriteInput(const std::string& asName, const uint8_t* apData, size_t alSize);

}  // namespace vyke::fuzz
