// The split map's batch track: the input is the track file, read into a map holding a few
// objects, merged in as an incoming revision, and written back.

#include <cstddef>
#include <cstdint>

#include "editor/map/VykeMapFileFormatSplitTrackStaticObjectBatches.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapTrackFuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  const tWString sPath = fuzz::WriteInput("track.xml", apData, alSize);
  cVykeMap* pMap = fuzz::FuzzMapWithObjects();
  auto* pTrack = fuzz::FindTrack<cVykeMapFileFormatSplitTrackStaticObjectBatches>(pMap);
  cXmlDocumentTiny doc;
  if (pTrack == nullptr || !doc.ParseFile(sPath)) return 0;
  pTrack->Read(&doc);
  cVykeMapMergeResults results;
  pTrack->Merge(&doc, &doc, results);
  cXmlDocumentTiny out;
  pTrack->WriteHeader(&out);
  pTrack->Write(&out);
  return 0;
}
