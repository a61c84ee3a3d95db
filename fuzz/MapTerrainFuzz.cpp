// The map's terrain element with its layer images: the input is the terrain track's XML and the
// images beside it (see MapTerrainFuzzSupport.h). The terrain and its objects are read into the
// shared map, then the element is written again and its images staged as a save stages them.

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"
#include "fuzz/MapTerrainFuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  const std::vector<std::string> vParts = fuzz::SplitTerrainInput(apData, alSize);
  for (size_t i = 0; i < fuzz::TerrainImageSuffixes().size(); ++i) {
    const std::string sName = "terrain_" + fuzz::TerrainImageSuffixes()[i] + ".dds";
    const std::string& sImage = vParts[i + 1];
    if (sImage.empty()) {
      cSystem::RemoveFile(cString::To16Char(sName));
    } else {
      fuzz::WriteInput(sName, reinterpret_cast<const uint8_t*>(sImage.data()), sImage.size());
    }
  }
  const tWString sTrack =
      fuzz::WriteInput("terrain.xml", reinterpret_cast<const uint8_t*>(vParts[0].data()), vParts[0].size());
  cVykeMap* pMap = fuzz::FuzzMap();
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(sTrack)) return 0;
  cVykeMapFileFormatSplitTrackTerrain::ReadTerrain(pMap, &doc, u"terrain_", "", false);
  cXmlDocumentTiny out("VYKEMapTrack_Terrain");
  std::set<tWString> setWritten;
  cVykeMapFileFormatSplitTrackTerrain::WriteTerrain(pMap, &out, u"out_", setWritten);
  std::vector<std::pair<tWString, tWString>> vStaged;
  cVykeMapFileFormatSplitTrackTerrain::StageLayerImages(pMap, u"out_", vStaged);
  for (const auto& [sStaged, sFinal] : vStaged) cSystem::RemoveFile(sStaged);
  return 0;
}
