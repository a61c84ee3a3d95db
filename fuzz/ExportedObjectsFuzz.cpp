// An exported-objects file (".expobj") imported into a map, then the map reset.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/map/VykeMapObjectExchange.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzProcess.h"

using namespace vyke;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cFuzzMap* pFuzzMap = fuzz::ProcessMap();
  fuzz::cInWorkFolder inFolder;
  const tWString sPath = fuzz::WriteInput("objects.expobj", apData, alSize);
  std::vector<iEdObject*> vObjects;
  cVykeMapObjectExchange::ImportObjects(pFuzzMap->Map(), sPath, vObjects);
  pFuzzMap->Reset();
  return 0;
}
