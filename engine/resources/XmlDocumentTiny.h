#pragma once

// cXmlDocumentTiny: the XML document read from and printed to files by the XML library. Made
// by the resource layer's factory; whoever receives it deletes it.

#include "engine/system/XmlDocument.h"

namespace vyke {

class cXmlDocumentTiny : public iXmlDocument {
 public:
  explicit cXmlDocumentTiny(const tString& asName = "") : iXmlDocument(asName) {}

  // Replaces the children with the file's tree; a file that cannot be read or parsed leaves
  // them as they were.
  // The text is read straight into the tree; where that read is unsure, the library's whole
  // tree decides, as in ParseFileWhole.
  bool ParseFile(const tWString& asPath) override;
  // ParseFile through the library's whole tree, copied into the document afterwards.
  bool ParseFileWhole(const tWString& asPath);
  // Attributes are printed in name order.
  bool SaveToFile(const tWString& asPath) override;

 private:
  bool Parse(const tWString& asPath, bool abStream);
};

}  // namespace vyke
