#include "engine/system/XmlWriter.h"

#include <algorithm>
#include <array>

namespace vyke {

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
  const size_t lCapacity = std::max({alWanted, 2 * mlCapacity, kFirstCapacity});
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

void cXmlWriter::AddEscaped(std::string_view asText) {
  // In pieces, so the room kept for the worst case stays small for long texts.
  for (size_t lStart = 0; lStart < asText.size(); lStart += kEscapePiece) {
    const std::string_view sPiece = asText.substr(lStart, kEscapePiece);
    char* const pStart = Grow(sPiece.size() * kMaxEscapedLength);
    char* pOut = pStart;
    for (char c : sPiece) {
      const char* pEntity = kEntities[static_cast<unsigned char>(c)];
      if (pEntity == nullptr) {
        *pOut++ = c;
      } else {
        while (*pEntity != '\0') *pOut++ = *pEntity++;
      }
    }
    mlSize += static_cast<size_t>(pOut - pStart);
  }
}

}  // namespace vyke
