/*
 * Pins a document's output to level 0, whatever level the caller passes, and wraps ParseFile with
 * logging.
 */
#include "engine/system/XmlDocument.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

void iXmlDocument::SaveToBuffer(cBinaryBuffer* apBuffer, int) { cXmlElement::SaveToBuffer(apBuffer, 0); }

void iXmlDocument::WriteXml(cXmlWriter& aWriter, int) const { cXmlElement::WriteXml(aWriter, 0); }

bool iXmlDocument::CreateFromFile(const tWString& asPath) {
  bool bOk = ParseFile(asPath);
  if (!bOk) {
    // The text is whatever ParseFile's implementation left through SetError.
    Log("Failed parsing of XML document %s: %s\n", cSystem::WideToUtf8(asPath).c_str(), msErrorText.c_str());
  }
  msPath = asPath;
  return bOk;
}

}  // namespace vyke
