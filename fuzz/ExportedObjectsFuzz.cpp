// An exported-objects file (".expobj") imported into a map, then the map reset.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/map/VykeMapObjectExchange.h"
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
  const tWString sPath = fuzz::WriteInput("objects.expobj", apData, alSize);
  std::vector<iEdObject*> vObjects;
  cVykeMapObjectExchange::ImportObjects(gpMap->Map(), sPath, vObjects);
  gpMap->Reset();
  return 0;
}
