#pragma once

// cXmlText: a text node of the XML document model; its value is the text.

#include "engine/system/XmlNode.h"

namespace vyke {

class cXmlText : public iXmlNode {
 public:
  cXmlText(cXmlElement* apParent, const tString& asText) : iXmlNode(eXmlNodeType_Text, apParent, asText) {}

  tString GetScriptableClassName() const override { return "cXmlText"; }

  // Writes the text alone: no indentation and no line end.
  void SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) override;
  void WriteXml(cXmlWriter& aWriter, int alLevel) const override;
};

}  // namespace vyke
