/*
 * Keeps at most one saved object's elements alive by turning them into text before the next object
 * is saved. SaveObject and SaveData flush first and then let the object fill mHolder, so an
 * element pointer they give out dies with the next call that flushes. Flush appends the holder's
 * children to mText, and Attach moves that text into the tree.
 */
#include "editor/world/EdObjectTextWriter.h"

#include <utility>

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "engine/system/XmlPrintedElements.h"

namespace vyke {

cEdObjectTextWriter::cEdObjectTextWriter(cXmlElement* apParent)
    : mpParent(apParent),
      mlLevel(cXmlPrintedElements::ChildLevel(apParent)),
      mHolder(apParent ? apParent->GetValue() : tString(), nullptr) {}

cEdObjectTextWriter::~cEdObjectTextWriter() = default;

bool cEdObjectTextWriter::SaveObject(iEdObject* apObject, cXmlElement** apOutElement) {
  if (apOutElement) *apOutElement = nullptr;
  if (apObject == nullptr) return false;
  Flush();
  return apObject->SaveToElement(mpParent ? &mHolder : nullptr, apOutElement, &mCopies);
}

bool cEdObjectTextWriter::SaveData(iEdObjectData* apData, cXmlElement** apOutElement) {
  if (apOutElement) *apOutElement = nullptr;
  if (apData == nullptr) return false;
  Flush();
  return apData->SaveToElement(mpParent ? &mHolder : nullptr, apOutElement);
}

void cEdObjectTextWriter::Flush() {
  if (mHolder.GetChildren().empty()) return;
  for (const iXmlNode* pNode : mHolder.GetChildren()) pNode->WriteXml(mText, mlLevel);
  mHolder.DestroyChildren();
  if (mlExpected > 1) {
    // Room for the others by the first one's size, and an eighth more for longer names.
    const size_t lFirst = mText.GetText().size();
    // A first text of 800 bytes with 10 objects expected reserves 8000 + 1000 = 9000.
    mText.ReserveTotal(lFirst * mlExpected + lFirst * mlExpected / 8);
    // Zero keeps later flushes from reserving again.
    mlExpected = 0;
  }
}

void cEdObjectTextWriter::WriteElement(const cXmlElement* apElement) {
  Flush();
  if (apElement) apElement->WriteXml(mText, mlLevel);
}

void cEdObjectTextWriter::Attach() {
  Flush();
  if (mpParent == nullptr || IsEmpty()) return;
  mpParent->AddChild(new cXmlPrintedElements(mpParent, std::move(mText), mlLevel));
  // A moved-from writer has no promised content, so a fresh one makes IsEmpty true again.
  mText = cXmlWriter();
}

}  // namespace vyke
