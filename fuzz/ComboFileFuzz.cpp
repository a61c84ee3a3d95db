// A combo file (".cmb") placed into a map as a new compound, the placing undone and redone,
// then the map reset.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "editor/world/EdComboFile.h"
#include "editor/world/EdTransaction.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzProcess.h"

using namespace vyke;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cFuzzMap* pFuzzMap = fuzz::ProcessMap();
  fuzz::cInWorkFolder inFolder;
  const tWString sPath = fuzz::WriteInput("placed.cmb", apData, alSize);
  cXmlDocumentTiny doc;
  if (doc.ParseFile(sPath)) {
    cVykeMap* pMap = pFuzzMap->Map();
    std::unique_ptr<cEdTransaction> pPlace(cEdComboFile::CreatePlaceAction(
        pMap, pMap->GetMainObjectContainer(), &doc, cVector3f(10, 0, 5), cVector3f(0, 1.5f, 0)));
    if (pPlace) {
      pPlace->Do();
      pPlace->Undo();
      pPlace->Do();
    }
  }
  pFuzzMap->Reset();
  return 0;
}
