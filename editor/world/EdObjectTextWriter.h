#pragma once

// cEdObjectTextWriter: prints the elements of many objects saved under one parent element
// straight into XML text, one object at a time, instead of holding an element per object in the
// document until it is written. The text is the one the document would print with the same
// elements as children of that parent; Attach hands it to the parent as a node of printed
// elements. Each object saves itself through SaveToElement into a holder standing for the parent;
// its element is open to additions until the next object or Flush prints and frees it. The
// objects' data copies are the writer's, one per type filled again from each object.

#include <string_view>

#include "editor/world/EdObjectDataCopies.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

class iEdObject;
class iEdObjectData;

class cEdObjectTextWriter {
 public:
  // The elements go under apParent, an element of the tree they are written with.
  explicit cEdObjectTextWriter(cXmlElement* apParent);
  ~cEdObjectTextWriter();
  cEdObjectTextWriter(const cEdObjectTextWriter&) = delete;
  cEdObjectTextWriter& operator=(const cEdObjectTextWriter&) = delete;

  // As apObject->SaveToElement(parent, apOutElement): the element is printed at the next Flush.
  // An object that is not saved gives true and a null element; a failure is logged as there.
  bool SaveObject(iEdObject* apObject, cXmlElement** apOutElement = nullptr);
  // As apData->SaveToElement(parent, apOutElement).
  bool SaveData(iEdObjectData* apData, cXmlElement** apOutElement = nullptr);
  // The elements saved since the last Flush printed, in the order the parent would hold them.
  void Flush();
  // About how many objects will be saved: once the first is printed, the text makes room for as
  // many of its size, so it doesn't grow (and copy itself) in steps on the way.
  void ExpectObjects(size_t alCount) { mlExpected = alCount; }
  // Flushes and prints an element of the caller's as a child of the parent.
  void WriteElement(const cXmlElement* apElement);

  bool IsEmpty() const { return mText.GetText().empty(); }
  std::string_view GetText() const { return mText.GetText(); }
  // Flushes and hands the text to the parent as its last child; nothing when no element was
  // printed. The writer is empty after.
  void Attach();

 private:
  cXmlElement* mpParent;
  int mlLevel;
  cXmlWriter mText;
  // Stands for the parent while objects are saved: it holds one object's element, and what its
  // kind writes beside it, until they are printed.
  cXmlElement mHolder;
  cEdObjectDataCopies mCopies;
  size_t mlExpected = 0;
};

}  // namespace vyke
