// Old single-file maps read into the map document: settings, file indices, object sections and
// static-object combos.

#include <cstddef>
#include <cstdint>

#include "editor/map/VykeMap.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.map", apData, alSize);
  fuzz::cInWorkFolder inFolder;
  cVykeMap* pMap = fuzz::FuzzMap();
  // The world's own open: it picks the format, and finishes the objects read or drops them.
  pMap->Load(sPath);
  return 0;
}
