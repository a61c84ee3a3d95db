#include "engine/system/XmlTextChecks.h"

#include <cctype>
#include <cstring>
#include <exception>

namespace vyke {

namespace {
const char* SkipPast(const char* apText, const char* asEnd) {
  const char* pEnd = std::strstr(apText, asEnd);
  return pEnd ? pEnd + std::strlen(asEnd) : nullptr;
}
}  // namespace

bool ReadXmlFileText(FILE* apFile, std::vector<char>& avText) {
  if (apFile == nullptr || fseeko(apFile, 0, SEEK_END) != 0) return false;
  const off_t lLength = ftello(apFile);
  if (lLength < 0 || fseeko(apFile, 0, SEEK_SET) != 0) return false;
  const size_t lSize = static_cast<size_t>(lLength);
  // A length the process cannot hold counts as a failed read.
  try {
    avText.assign(lSize + 1 + kXmlZeroPadding, '\0');
  } catch (const std::exception&) {
    return false;
  }
  return std::fread(avText.data(), 1, lSize, apFile) == lSize;
}

void NormalizeXmlLineEnds(char* apText) {
  char* pOut = apText;
  for (const char* pIn = apText; *pIn != '\0'; ++pIn) {
    if (*pIn == '\r') {
      *pOut++ = '\n';
      if (pIn[1] == '\n') ++pIn;
    } else {
      *pOut++ = *pIn;
    }
  }
  *pOut = '\0';
}

const char* FindTooDeepXmlElement(const char* apText) {
  int lDepth = 0;
  const char* p = apText;
  while (p != nullptr && *p != '\0') {
    if (*p != '<') {
      ++p;
      continue;
    }
    const unsigned char cNext = static_cast<unsigned char>(p[1]);
    if (std::strncmp(p, "<!--", 4) == 0) {
      p = SkipPast(p + 4, "-->");
    } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      p = SkipPast(p + 9, "]]>");
    } else if (cNext == '/') {
      if (lDepth > 0) --lDepth;
      p = SkipPast(p + 2, ">");
    } else if (std::isalpha(cNext) || cNext == '_' || cNext >= 127) {
      const char* pTag = p;
      char cQuote = 0;
      for (++p; *p != '\0' && (cQuote != 0 || *p != '>'); ++p) {
        if (cQuote != 0) {
          if (*p == cQuote) cQuote = 0;
        } else if (*p == '"' || *p == '\'') {
          cQuote = *p;
        }
      }
      if (*p == '\0') return nullptr;
      if (p[-1] != '/' && ++lDepth > kXmlMaxNestingDepth) return pTag;
      ++p;
    } else {
      p = SkipPast(p + 1, ">");
    }
  }
  return nullptr;
}

}  // namespace vyke
