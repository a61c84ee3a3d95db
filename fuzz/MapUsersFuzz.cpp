// The list of the users known on this computer, "editor/Users.lst", read when the map is set up,
// and the registration of the current user that follows every reset.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzProcess.h"

using namespace vyke;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cFuzzMap* pFuzzMap = fuzz::ProcessMap();
  fuzz::cInWorkFolder inFolder;
  fuzz::WriteInput("editor/Users.lst", apData, alSize);
  pFuzzMap->Map()->SetUpUsers();
  pFuzzMap->Reset();
  return 0;
}
