#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr size_t kMessageMaxUnits = 2047;

bool IsHeadless() {
  const char* pValue = std::getenv("VYKE_HEADLESS");
  return pValue && std::strcmp(pValue, "1") == 0;
}

template <class T>
void AppendFormatted(tString& asOut, const tString& asSpec, T aValue) {
  int lCount = std::snprintf(nullptr, 0, asSpec.c_str(), aValue);
  if (lCount <= 0) return;
  size_t lStart = asOut.size();
  asOut.resize(lStart + static_cast<size_t>(lCount) + 1);
  std::snprintf(asOut.data() + lStart, static_cast<size_t>(lCount) + 1, asSpec.c_str(), aValue);
  asOut.resize(lStart + static_cast<size_t>(lCount));
}

// Width and precision of a wide text conversion count UTF-16 units, not the bytes of its
// UTF-8 form, so non-ASCII text is cut and padded as the format asks.
void AppendWideText(tString& asOut, const tString& asSpec, tWString asText) {
  size_t i = 1;
  bool bLeft = false;
  while (i < asSpec.size() && std::strchr("-+ #0'", asSpec[i])) bLeft |= asSpec[i++] == '-';
  size_t lWidth = 0;
  while (i < asSpec.size() && asSpec[i] >= '0' && asSpec[i] <= '9') lWidth = lWidth * 10 + (asSpec[i++] - '0');
  if (i < asSpec.size() && asSpec[i] == '.') {
    ++i;
    // A negative precision from "*" means none.
    if (i >= asSpec.size() || asSpec[i] != '-') {
      size_t lPrecision = 0;
      while (i < asSpec.size() && asSpec[i] >= '0' && asSpec[i] <= '9')
        lPrecision = lPrecision * 10 + (asSpec[i++] - '0');
      if (asText.size() > lPrecision) {
        asText.resize(lPrecision);
        if (!asText.empty() && asText.back() >= 0xD800 && asText.back() <= 0xDBFF) asText.pop_back();
      }
    }
  }
  // Nothing wider than the box can show is built.
  lWidth = std::min(lWidth, kMessageMaxUnits);
  const size_t lPad = lWidth > asText.size() ? lWidth - asText.size() : 0;
  if (!bLeft) asOut.append(lPad, ' ');
  asOut += cSystem::WideToUtf8(asText);
  if (bLeft) asOut.append(lPad, ' ');
}

// Formats a wide printf-style format the way the engine's wide formats are written: %s, %ls
// and %c take UTF-16 text, %hs and %hc narrow text. glibc's wide printf cannot do this, since
// its wchar_t is 32-bit, so each conversion goes through the narrow formatter instead.
tString FormatWide(const tWChar* fmt, va_list ap) {
  tString sFormat = cSystem::WideToUtf8(tWString(fmt));
  tString sOut;
  const char* p = sFormat.c_str();
  while (*p) {
    if (*p != '%') {
      sOut += *p++;
      continue;
    }
    const char* pStart = p++;
    if (*p == '%') {
      sOut += '%';
      ++p;
      continue;
    }
    tString sSpec = "%";
    while (*p && std::strchr("-+ #0'", *p)) sSpec += *p++;
    if (*p == '*') {
      sSpec += std::to_string(va_arg(ap, int));
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') sSpec += *p++;
    }
    if (*p == '.') {
      sSpec += *p++;
      if (*p == '*') {
        sSpec += std::to_string(va_arg(ap, int));
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') sSpec += *p++;
      }
    }
    tString sLength;
    while (*p && std::strchr("hlLjzt", *p)) sLength += *p++;
    char lConv = *p;
    if (lConv == 0) {
      sOut += pStart;
      break;
    }
    ++p;
    switch (lConv) {
      case 'd':
      case 'i':
        if (sLength == "l") AppendFormatted(sOut, sSpec + "l" + lConv, va_arg(ap, long));
        else if (sLength == "ll") AppendFormatted(sOut, sSpec + "ll" + lConv, va_arg(ap, long long));
        else if (sLength == "z" || sLength == "t" || sLength == "j")
          AppendFormatted(sOut, sSpec + "ll" + lConv, static_cast<long long>(va_arg(ap, ptrdiff_t)));
        else AppendFormatted(sOut, sSpec + sLength + lConv, va_arg(ap, int));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (sLength == "l") AppendFormatted(sOut, sSpec + "l" + lConv, va_arg(ap, unsigned long));
        else if (sLength == "ll") AppendFormatted(sOut, sSpec + "ll" + lConv, va_arg(ap, unsigned long long));
        else if (sLength == "z" || sLength == "t" || sLength == "j")
          AppendFormatted(sOut, sSpec + "ll" + lConv, static_cast<unsigned long long>(va_arg(ap, size_t)));
        else AppendFormatted(sOut, sSpec + sLength + lConv, va_arg(ap, unsigned int));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (sLength == "L") AppendFormatted(sOut, sSpec + "L" + lConv, va_arg(ap, long double));
        else AppendFormatted(sOut, sSpec + lConv, va_arg(ap, double));
        break;
      case 'p':
        AppendFormatted(sOut, sSpec + "p", va_arg(ap, void*));
        break;
      case 'c': {
        int lChar = va_arg(ap, int);
        if (sLength == "h") {
          AppendFormatted(sOut, sSpec + "s", tString(1, static_cast<char>(lChar)).c_str());
        } else {
          AppendWideText(sOut, sSpec, tWString(1, static_cast<tWChar>(lChar)));
        }
        break;
      }
      case 's': {
        if (sLength == "h") {
          const char* pText = va_arg(ap, const char*);
          AppendFormatted(sOut, sSpec + "s", pText ? pText : "(null)");
        } else {
          const tWChar* pText = va_arg(ap, const tWChar*);
          AppendWideText(sOut, sSpec, pText ? tWString(pText) : tWString(u"(null)"));
        }
        break;
      }
      case 'n':
        // Writing through a caller's pointer from a message text is never wanted.
        (void)va_arg(ap, void*);
        break;
      default:
        sOut.append(pStart, p);
        break;
    }
  }
  return sOut;
}

// The box's text on standard error, as one line per text line. A text that begins with its
// caption already (a fatal error's line carries the prefix its box is titled with) is not
// prefixed twice, and its own line end is not doubled.
void PrintMessage(const tString& asCaption, const tString& asText) {
  tString sText = asText;
  while (!sText.empty() && (sText.back() == '\n' || sText.back() == '\r')) sText.pop_back();
  const tString sPrefix = asCaption + ": ";
  if (!asCaption.empty() && sText.compare(0, sPrefix.size(), sPrefix) == 0) {
    std::fprintf(stderr, "%s\n", sText.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", asCaption.c_str(), sText.c_str());
  }
}

void ShowMessageBox(eMsgBoxType aType, const tWChar* asCaption, const tWChar* fmt, va_list ap) {
  if (fmt == nullptr) return;
  tWString sText = cSystem::Utf8ToWide(FormatWide(fmt, ap));
  if (sText.size() > kMessageMaxUnits) {
    sText.resize(kMessageMaxUnits);
    if (sText.back() >= 0xD800 && sText.back() <= 0xDBFF) sText.pop_back();
  }
  tString sCaption = asCaption ? cSystem::WideToUtf8(tWString(asCaption)) : tString();
  tString sUtf8Text = cSystem::WideToUtf8(sText);

  if (IsHeadless()) {
    PrintMessage(sCaption, sUtf8Text);
    return;
  }
  Uint32 lFlags = 0;
  switch (aType) {
    case eMsgBoxType_Info: lFlags = SDL_MESSAGEBOX_INFORMATION; break;
    case eMsgBoxType_Error: lFlags = SDL_MESSAGEBOX_ERROR; break;
    case eMsgBoxType_Warning: lFlags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  if (SDL_ShowSimpleMessageBox(lFlags, sCaption.c_str(), sUtf8Text.c_str(), nullptr) != 0) {
    // No display to show it on: the text must still reach the user.
    PrintMessage(sCaption, sUtf8Text);
  }
}

}  // namespace

void CreateMessageBox(eMsgBoxType aType, const tWChar* asCaption, const tWChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  ShowMessageBox(aType, asCaption, fmt, ap);
  va_end(ap);
}

void CreateMessageBox(const tWChar* asCaption, const tWChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  ShowMessageBox(eMsgBoxType_Default, asCaption, fmt, ap);
  va_end(ap);
}

}  // namespace vyke
