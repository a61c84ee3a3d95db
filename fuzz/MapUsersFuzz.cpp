// The list of the users known on this computer, "editor/Users.lst", read when the map is set up,
// and the registration of the current user that follows every reset.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

using namespace vyke;

namespace {
fuzz::cFuzzMap* gpMap = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpMap = fuzz::MakeProcessMap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  fuzz::WriteInput("editor/Users.lst", apData, alSize);
  gpMap->Map()->SetUpUsers();
  gpMap->Reset();
  return 0;
}
