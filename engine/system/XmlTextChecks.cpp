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

// The end of the element tag starting at apTag (after its '>'), or null when it never ends;
// quoted values may hold '>'. Runs of plain text are skipped by the C library's scans, as every
// tag of a file passes through here.
const char* TagEnd(const char* apTag) {
  const char* p = apTag + 1;
  for (;;) {
    p += std::strcspn(p, "\"'>");
    if (*p == '\0') return nullptr;
    if (*p == '>') return p + 1;
    const char* pClose = std::strchr(p + 1, *p);
    if (pClose == nullptr) return nullptr;
    p = pClose + 1;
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
