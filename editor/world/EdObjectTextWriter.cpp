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
  for (const iXmlNode* pNode : mHolder.GetChildren()) pNode->WriteXml(mText, mlLevel);
  if (!mHolder.GetChildren().empty()) mHolder.DestroyChildren();
}

void cEdObjectTextWriter::WriteElement(const cXmlElement* apElement) {
  Flush();
  if (apElement) apElement->WriteXml(mText, mlLevel);
}

void cEdObjectTextWriter::Attach() {
  Flush();
  if (mpParent == nullptr || IsEmpty()) return;
  mpParent->AddChild(new cXmlPrintedElements(mpParent, std::move(mText), mlLevel));
  mText = cXmlWriter();
}

}  // namespace vyke
