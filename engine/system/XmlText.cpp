#include "engine/system/XmlText.h"

#include "engine/system/BinaryBuffer.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

void cXmlText::SaveToBuffer(cBinaryBuffer* apBuffer, int) {
  if (apBuffer == nullptr) return;
  tString sText = XmlEscape(msValue);
  apBuffer->AddCharArray(sText.data(), sText.size());
}

}  // namespace vyke
