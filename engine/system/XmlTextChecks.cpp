#include "engine/system/XmlTextChecks.h"

#include <cctype>
#include <cstring>

namespace vyke {

namespace {

const char* SkipPast(const char* apText, const char* asEnd) {
  const char* pEnd = std::strstr(apText, asEnd);
  return pEnd ? pEnd + std::strlen(asEnd) : nullptr;
}

// Copies [apIn, apEnd) to apOut with line ends turned into '\n' and returns the end of what
// was written. Until the first '\r' the two are the same place, and nothing needs moving.
char* CopyNormalized(const char* apIn, const char* apEnd, char* apOut) {
  if (apOut == apIn) {
    const void* pReturn = std::memchr(apIn, '\r', static_cast<size_t>(apEnd - apIn));
    if (pReturn == nullptr) return apOut + (apEnd - apIn);
    apOut += static_cast<const char*>(pReturn) - apIn;
    apIn = static_cast<const char*>(pReturn);
  }
  while (apIn < apEnd) {
    if (*apIn == '\r') {
      *apOut++ = '\n';
      if (apIn + 1 < apEnd && apIn[1] == '\n') ++apIn;
    } else {
      *apOut++ = *apIn;
    }
    ++apIn;
  }
  return apOut;
}

// The bytes where the scan of a tag stops: the end of the text, a quote and the tag's end.
struct tTagStops {
  constexpr tTagStops() {
    mvStop[0] = mvStop[static_cast<unsigned char>('"')] = mvStop[static_cast<unsigned char>('\'')] = true;
    mvStop[static_cast<unsigned char>('>')] = true;
  }
  bool mvStop[256] = {};
};
constexpr tTagStops kTagStops;

// The end of the element tag starting at apTag (after its '>'), or null when it never ends;
// quoted values may hold '>'. Every tag of a file passes through here, and its names and values
// are short: a byte at a time is quicker than a call of the C library's scans per value.
const char* TagEnd(const char* apTag) {
  const char* p = apTag + 1;
  for (;;) {
    while (!kTagStops.mvStop[static_cast<unsigned char>(*p)]) ++p;
    if (*p == '\0') return nullptr;
    if (*p == '>') return p + 1;
    const char cQuote = *p++;
    while (*p != cQuote && *p != '\0') ++p;
    if (*p == '\0') return nullptr;
    ++p;
  }
}

}  // namespace

const char* PrepareXmlText(char* apText) {
  const char* pIn = apText;
  char* pOut = apText;
  // Most files hold no '\r' at all; then the text stays where it is and only the depth is counted.
  const bool bHasReturns = std::strchr(apText, '\r') != nullptr;
  int lDepth = 0;
  // Once the markup stops making sense (an unterminated tag or comment) there is nothing left
  // to count; the rest is only copied.
  bool bCounting = true;
  while (*pIn != '\0') {
    const char* pEnd = nullptr;
    if (*pIn != '<' || !bCounting) {
      pEnd = bCounting ? std::strchr(pIn, '<') : nullptr;
      if (pEnd == nullptr) pEnd = pIn + std::strlen(pIn);
    } else {
      const unsigned char cNext = static_cast<unsigned char>(pIn[1]);
      if (std::strncmp(pIn, "<!--", 4) == 0) {
        pEnd = SkipPast(pIn + 4, "-->");
      } else if (std::strncmp(pIn, "<![CDATA[", 9) == 0) {
        pEnd = SkipPast(pIn + 9, "]]>");
      } else if (cNext == '/') {
        if (lDepth > 0) --lDepth;
        pEnd = SkipPast(pIn + 2, ">");
      } else if (std::isalpha(cNext) || cNext == '_' || cNext >= 127) {
        pEnd = TagEnd(pIn);
        if (pEnd != nullptr && pEnd[-2] != '/' && ++lDepth > kXmlMaxNestingDepth) {
          *pOut = '\0';
          return pOut;
        }
      } else {
        pEnd = SkipPast(pIn + 1, ">");
      }
      if (pEnd == nullptr) {
        bCounting = false;
        pEnd = pIn + std::strlen(pIn);
      }
    }
    pOut = bHasReturns ? CopyNormalized(pIn, pEnd, pOut) : pOut + (pEnd - pIn);
    pIn = pEnd;
  }
  *pOut = '\0';
  return nullptr;
}

}  // namespace vyke
