// The split map's batch track: the input is the track file, read into a map holding a few
// objects, merged in as an incoming revision, and written back.

#include <cstddef>
#include <cstdint>

#include "editor/map/VykeMapFileFormatSplitTrackStaticObjectBatches.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapTrackFuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  return fuzz::FuzzTrackFile<cVykeMapFileFormatSplitTrackStaticObjectBatches>(apData, alSize);
}
