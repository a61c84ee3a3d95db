/*
 * Copies the printed text without escaping it again; ChildLevel counts ancestors, so a null parent
 * gives 0.
 */
#include "engine/system/XmlPrintedElements.h"

namespace vyke {

void cXmlPrintedElements::WriteXml(cXmlWriter& aWriter, int) const { aWriter.Add(mText.GetText()); }

int cXmlPrintedElements::ChildLevel(const cXmlElement* apParent) {
  int lLevel = 0;
  for (const cXmlElement* p = apParent; p != nullptr; p = p->GetParent()) ++lLevel;
  return lLevel;
}

}  // namespace vyke
