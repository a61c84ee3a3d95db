// The editor session file of a map, read into the map's session data and written again.

#include <cstddef>
#include <cstdint>

#include "editor/map/MapwrightSessionData.h"
#include "editor/world/EdClipPlane.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzProcess.h"

using namespace vyke;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cFuzzMap* pFuzzMap = fuzz::ProcessMap();
  const tWString sPath = fuzz::WriteInput("input_session", apData, alSize);
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(sPath)) return 0;
  cMapwrightSessionData session(pFuzzMap->Map());
  if (session.LoadFromElement(&doc)) {
    cXmlDocumentTiny out("Session");
    session.SaveToElement(&out);
  }
  pFuzzMap->Map()->DestroyAllClipPlanes();
  return 0;
}
