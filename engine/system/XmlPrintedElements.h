#pragma once

// cXmlPrintedElements: a run of elements already printed as XML text, which stands in a tree
// where they would stand and is copied as it is when its parent is written. Writers that make
// many elements print them one by one into it instead of holding each in the tree. The text is
// printed for the level of the node in the tree it is made for, and written only as part of it.

#include <string_view>
#include <utility>

#include "engine/system/XmlElement.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

class cXmlPrintedElements : public cXmlElement {
 public:
  // alLevel: the level the text's elements were printed at, that of the node's place.
  cXmlPrintedElements(cXmlElement* apParent, cXmlWriter&& aText, int alLevel)
      : cXmlElement("", apParent), mText(std::move(aText)), mlLevel(alLevel) {}

  tString GetScriptableClassName() const override { return "cXmlPrintedElements"; }
  void WriteXml(cXmlWriter& aWriter, int alLevel) const override;

  std::string_view GetText() const { return mText.GetText(); }
  int GetLevel() const { return mlLevel; }
  // The level of an element's children in its tree, the root's being 1.
  static int ChildLevel(const cXmlElement* apParent);

 private:
  cXmlWriter mText;
  int mlLevel;
};

}  // namespace vyke
