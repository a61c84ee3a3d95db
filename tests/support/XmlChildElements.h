#pragma once

// The elements directly under an XML element, in document order; none under a null parent.

#include <vector>

#include "engine/system/XmlElement.h"

namespace vyke::test {

inline std::vector<cXmlElement*> ChildElements(cXmlElement* apParent) {
  std::vector<cXmlElement*> vOut;
  if (apParent == nullptr) return vOut;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    if (cXmlElement* pElem = pNode->ToElement()) vOut.push_back(pElem);
  }
  return vOut;
}

}  // namespace vyke::test
