// XML documents parsed from a file into the engine's tree.

#include <cstddef>
#include <cstdint>

#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.xml", apData, alSize);
  cXmlDocumentTiny document;
  document.ParseFile(sPath);
  return 0;
}
