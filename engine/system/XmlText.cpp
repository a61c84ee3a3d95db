/*
 * Writes a text node's value with its reserved characters escaped; SaveToBuffer goes through a
 * temporary writer and ignores a null buffer.
 */
#include "engine/system/XmlText.h"

#include "engine/system/BinaryBuffer.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

void cXmlText::SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) {
  if (apBuffer == nullptr) return;
  cXmlWriter writer;
  WriteXml(writer, alLevel);
  writer.AppendTo(apBuffer);
}

void cXmlText::WriteXml(cXmlWriter& aWriter, int) const { aWriter.AddEscaped(msValue); }

}  // namespace vyke
