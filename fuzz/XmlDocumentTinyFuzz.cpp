// XML documents parsed from a file into the engine's tree, once read straight into it and once
// through the library's whole tree: both must give the same success, tree and error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

// The tree as one line: names, attributes in their order, texts in brackets.
void Dump(const iXmlNode* apNode, std::string& asOut) {
  if (apNode->GetType() == eXmlNodeType_Text) {
    asOut += "[" + apNode->GetValue() + "]";
    return;
  }
  const cXmlElement* pElement = static_cast<const cXmlElement*>(apNode);
  asOut += "<" + pElement->GetValue();
  for (const tXmlAttribute& attribute : pElement->GetAttributes()) {
    asOut += " ";
    asOut += attribute.msName;
    asOut += "=";
    asOut += attribute.msValue;
  }
  asOut += ">";
  for (const iXmlNode* pChild : pElement->GetChildren()) Dump(pChild, asOut);
  asOut += "</>";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.xml", apData, alSize);
  cXmlDocumentTiny streamed, whole;
  const bool bStreamed = streamed.ParseFile(sPath);
  const bool bWhole = whole.ParseFileWhole(sPath);
  std::string sStreamed, sWhole;
  Dump(&streamed, sStreamed);
  Dump(&whole, sWhole);
  if (bStreamed != bWhole || sStreamed != sWhole || streamed.GetErrorText() != whole.GetErrorText() ||
      streamed.GetErrorRow() != whole.GetErrorRow() || streamed.GetErrorCol() != whole.GetErrorCol()) {
    std::fprintf(stderr, "straight read %d '%s' (%s) differs from whole tree %d '%s' (%s)\n", bStreamed,
                 sStreamed.c_str(), streamed.GetErrorText().c_str(), bWhole, sWhole.c_str(),
                 whole.GetErrorText().c_str());
    std::abort();
  }
  return 0;
}
