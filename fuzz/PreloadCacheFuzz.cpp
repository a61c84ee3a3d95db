// The preload cache reader: the input is a map's "preload_cache" file, parsed and read into the
// lists the streamer loads early. Every AI-node name it keeps must be a plain file name part.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/world_loading/VykeMapLoader.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("map.preload_cache", apData, alSize);
  cXmlDocumentTiny document;
  if (!document.CreateFromFile(sPath)) return 0;
  cPreloadCacheLists lists;
  iVykeMapLoader::ReadPreloadCache(&document, lists);
  for (const tString& sName : lists.mvAINodes)
    if (sName.empty() || sName.find_first_of("/\\:") != tString::npos || sName.find("..") != tString::npos) std::abort();
  return 0;
}
