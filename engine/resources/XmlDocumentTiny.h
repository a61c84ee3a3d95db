#pragma once

// cXmlDocumentTiny: the XML document read from and printed to files by the XML library. Made
// by the resource layer's factory; whoever receives it deletes it.

#include "engine/system/XmlDocument.h"

namespace vyke {

class cXmlDocumentTiny : public iXmlDocument {
 public:
  explicit cXmlDocumentTiny(const tString& asName = "") : iXmlDocument(asName) {}

  bool ParseFile(const tWString& asPath) override;
  // Attributes are printed in name order.
  bool SaveToFile(const tWString& asPath) override;
};

}  // namespace vyke
