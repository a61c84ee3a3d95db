/*
 * Converts text between UTF-16 and UTF-8 by decoding one code point at a time and encoding it
 * again in the other form. Malformed input never stops a conversion: U+FFFD takes its place and
 * decoding goes on. Path conversion builds on the same route and then unifies the separators.
 */
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(tString& asOut, char32_t alCode) {
  if (alCode < 0x80) {
    asOut += static_cast<char>(alCode);
  } else if (alCode < 0x800) {
    asOut += static_cast<char>(0xC0 | (alCode >> 6));
    asOut += static_cast<char>(0x80 | (alCode & 0x3F));
  } else if (alCode < 0x10000) {
    asOut += static_cast<char>(0xE0 | (alCode >> 12));
    asOut += static_cast<char>(0x80 | ((alCode >> 6) & 0x3F));
    asOut += static_cast<char>(0x80 | (alCode & 0x3F));
  } else {
    asOut += static_cast<char>(0xF0 | (alCode >> 18));
    asOut += static_cast<char>(0x80 | ((alCode >> 12) & 0x3F));
    asOut += static_cast<char>(0x80 | ((alCode >> 6) & 0x3F));
    asOut += static_cast<char>(0x80 | (alCode & 0x3F));
  }
}

void AppendUtf16(tWString& asOut, char32_t alCode) {
  if (alCode < 0x10000) {
    asOut += static_cast<tWChar>(alCode);
  } else {
    // The 20 bits left after the subtraction are split in two halves. U+1F600 leaves 0xF600, whose
    // upper part 0x3D gives 0xD83D and lower part 0x200 gives 0xDE00.
    alCode -= 0x10000;
    asOut += static_cast<tWChar>(0xD800 + (alCode >> 10));
    asOut += static_cast<tWChar>(0xDC00 + (alCode & 0x3FF));
  }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

tString cSystem::WideToUtf8(const tWString& asText) {
  tString sOut;
  sOut.reserve(asText.size());
  for (size_t i = 0; i < asText.size(); ++i) {
    char32_t c = asText[i];
    // The bound is tested before the next unit is read, so a high surrogate at the end of the text
    // counts as unpaired and is replaced.
    if (IsHighSurrogate(c) && i + 1 < asText.size() && IsLowSurrogate(asText[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (asText[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(sOut, c);
  }
  return sOut;
}

tWString cSystem::Utf8ToWide(const tString& asText) {
  tWString sOut;
  sOut.reserve(asText.size());
  const size_t lSize = asText.size();
  size_t i = 0;
  while (i < lSize) {
    unsigned char lLead = static_cast<unsigned char>(asText[i]);
    size_t lExtra = 0;
    char32_t c = 0;
    // Smallest code point that needs a sequence of this length; anything below it is an overlong
    // form. C0 80 decodes to 0, under 0x80, and is rejected.
    char32_t lMin = 0;
    if (lLead < 0x80) {
      c = lLead;
    } else if ((lLead & 0xE0) == 0xC0) {
      lExtra = 1, c = lLead & 0x1F, lMin = 0x80;
    } else if ((lLead & 0xF0) == 0xE0) {
      lExtra = 2, c = lLead & 0x0F, lMin = 0x800;
    } else if ((lLead & 0xF8) == 0xF0) {
      lExtra = 3, c = lLead & 0x07, lMin = 0x10000;
    } else {
      AppendUtf16(sOut, kReplacement);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= lExtra; ++j) {
      if (i + j >= lSize) break;
      unsigned char lByte = static_cast<unsigned char>(asText[i + j]);
      if ((lByte & 0xC0) != 0x80) break;
      c = (c << 6) | (lByte & 0x3F);
    }
    if (j <= lExtra || c < lMin || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // Skip only the bytes that were consumed, so the next valid sequence survives.
      AppendUtf16(sOut, kReplacement);
      // Here j counts the lead byte plus the continuation bytes accepted. For E2 82 41 it is 2, so
      // 41 is decoded next as a letter.
      i += j;
      continue;
    }
    AppendUtf16(sOut, c);
    i += lExtra + 1;
  }
  return sOut;
}

tString cSystem::ToSystemPath(const tWString& asPath) {
  tString sPath = WideToUtf8(asPath);
  // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so this bytewise replacement cannot
  // hit part of another character.
  for (char& c : sPath) {
    if (c == '\\') c = '/';
  }
  return sPath;
}

}  // namespace vyke
