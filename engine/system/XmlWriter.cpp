#include "engine/system/XmlWriter.h"

#include <algorithm>
#include <array>

#include "engine/system/BinaryBuffer.h"

namespace vyke {

void cXmlWriter::AppendTo(cBinaryBuffer* apBuffer) const {
  if (apBuffer == nullptr) return;
  // Buffer writes go to the position, and the position cannot be set to the size itself; a read
  // of one byte more than remains moves it there without copying anything. A buffer that was
  // read part of the way, or rewound, so gets the text after its data instead of over it.
  if (apBuffer->GetPos() < apBuffer->GetSize()) {
    unsigned char lUnused = 0;
    apBuffer->GetData(&lUnused, apBuffer->GetSize() - apBuffer->GetPos() + 1);
  }
  apBuffer->AddCharArray(GetText().data(), GetText().size());
}

namespace {

constexpr size_t kFirstCapacity = 64 * 1024;
// "&quot;" is the longest replacement.
constexpr size_t kMaxEscapedLength = 6;
constexpr size_t kEscapePiece = 4096;

// The entity of each character AddEscaped replaces, null for the others.
constexpr std::array<const char*, 256> kEntities = [] {
  std::array<const char*, 256> vTable{};
  vTable['&'] = "&amp;";
  vTable['<'] = "&lt;";
  vTable['>'] = "&gt;";
  vTable['"'] = "&quot;";
  return vTable;
}();

}  // namespace

void cXmlWriter::Reserve(size_t alWanted) {
  // Doubled until the text fits: a large piece added at once (a run of printed elements) then
  // leaves room behind it, and the small additions after it don't copy the whole text again.
  size_t lCapacity = std::max(2 * mlCapacity, kFirstCapacity);
  while (lCapacity < alWanted) lCapacity *= 2;
  std::unique_ptr<char[]> pText(new char[lCapacity]);
  if (mlSize > 0) std::memcpy(pText.get(), mpText.get(), mlSize);
  mpText = std::move(pText);
  mlCapacity = lCapacity;
}

void cXmlWriter::AddIndent(int alLevel) {
  if (alLevel <= 0) return;
  const size_t lCount = static_cast<size_t>(alLevel) * 4;
  std::memset(Grow(lCount), ' ', lCount);
  mlSize += lCount;
}

char* cXmlWriter::CopyEscaped(std::string_view asText, char* apOut) {
  for (char c : asText) {
    const char* pEntity = kEntities[static_cast<unsigned char>(c)];
    if (pEntity == nullptr) {
      *apOut++ = c;
    } else {
      while (*pEntity != '\0') *apOut++ = *pEntity++;
    }
  }
  return apOut;
}

void cXmlWriter::AddEscaped(std::string_view asText) {
  // In pieces, so the room kept for the worst case stays small for long texts.
  for (size_t lStart = 0; lStart < asText.size(); lStart += kEscapePiece) {
    const std::string_view sPiece = asText.substr(lStart, kEscapePiece);
    char* const pStart = Grow(sPiece.size() * kMaxEscapedLength);
    mlSize += static_cast<size_t>(CopyEscaped(sPiece, pStart) - pStart);
  }
}

void cXmlWriter::AddAttribute(std::string_view asName, std::string_view asValue) {
  if (asValue.size() > kEscapePiece) {
    Add(' ');
    Add(asName);
    Add("=\"");
    AddEscaped(asValue);
    Add('"');
    return;
  }
  char* const pStart = Grow(asName.size() + asValue.size() * kMaxEscapedLength + 4);
  char* pOut = pStart;
  *pOut++ = ' ';
  std::memcpy(pOut, asName.data(), asName.size());
  pOut += asName.size();
  *pOut++ = '=';
  *pOut++ = '"';
  pOut = CopyEscaped(asValue, pOut);
  *pOut++ = '"';
  mlSize += static_cast<size_t>(pOut - pStart);
}

}  // namespace vyke
