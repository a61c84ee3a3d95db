// cString: the text forms of numbers and value types, numeric suffixes and splitting.

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kFormatBufferSize = 256;
constexpr int kMaxTokenLength = 31;

// snprintf never writes past the buffer; an over-long text is cut at 255 characters.
template <class... Args>
tString Format(const char* asFormat, Args... aArgs) {
  char vBuffer[kFormatBufferSize];
  const int lLen = std::snprintf(vBuffer, sizeof(vBuffer), asFormat, aArgs...);
  if (lLen < 0) return tString();
  return tString(vBuffer);
}

// A padding width the cut text can show: a wider one only made snprintf write (and time) past it.
int PadWidth(int alPaddingZeros) {
  return std::clamp(alPaddingZeros, -(kFormatBufferSize - 1), kFormatBufferSize - 1);
}

// The wide forms format narrow and widen: the platform's wide printf is not UTF-16.
template <class... Args>
tWString FormatW(const char* asFormat, Args... aArgs) {
  return cString::To16Char(Format(asFormat, aArgs...));
}

void RemoveTrailingZeros(tString& asText) {
  if (asText.find('.') == tString::npos) return;
  while (!asText.empty() && asText.back() == '0') asText.pop_back();
  if (!asText.empty() && asText.back() == '.') asText.pop_back();
}

template <class T>
std::vector<T>& Split(const T& asData, std::vector<T>& avVec, const T* apSeparators, const T& asDefaults) {
  const T& sSeparators = apSeparators ? *apSeparators : asDefaults;
  T sPiece;
  for (auto c : asData) {
    if (sSeparators.find(c) != T::npos) {
      if (!sPiece.empty()) avVec.push_back(sPiece);
      sPiece.clear();
    } else {
      sPiece.push_back(c);
    }
  }
  if (!sPiece.empty()) avVec.push_back(sPiece);
  return avVec;
}

const tString kDefaultSeparators = "\t\n\r ,";
const tWString kDefaultSeparatorsW = u"\t\n\r ,";
const tWString kDefaultSeparatorsWVec = u"\t\n ,";

// The characters of kDefaultSeparators, compared directly.
bool IsDefaultSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

// Splits with the default separators and converts; false unless exactly alCount pieces. The
// pieces are cut out of the text where it stands and handed to aConvert as their first and
// one-past-last characters: this runs for every vector and colour attribute of a map being
// opened, and a copy of the text and a vector of pieces each time were most of its cost. apOut
// is filled as the pieces come and means nothing when the answer is false.
template <class T, class Convert>
bool ParseComponents(const char* asStr, T* apOut, size_t alCount, Convert aConvert) {
  if (asStr == nullptr) return false;
  size_t lPieces = 0;
  const char* pChar = asStr;
  for (;;) {
    while (IsDefaultSeparator(*pChar)) ++pChar;
    if (*pChar == '\0') break;
    const char* pStart = pChar;
    while (*pChar != '\0' && !IsDefaultSeparator(*pChar)) ++pChar;
    if (lPieces == alCount) return false;
    apOut[lPieces++] = aConvert(pStart, pChar);
  }
  return lPieces == alCount;
}

// aConvert on a NUL-ended copy of the piece, for the C library's converters.
template <class Convert>
auto WithEndedPiece(const char* apStart, const char* apEnd, Convert aConvert) {
  constexpr size_t kShortPiece = 64;
  const size_t lLength = static_cast<size_t>(apEnd - apStart);
  if (lLength >= kShortPiece) return aConvert(tString(apStart, lLength).c_str());
  char vShort[kShortPiece];
  std::memcpy(vShort, apStart, lLength);
  vShort[lLength] = '\0';
  return aConvert(static_cast<const char*>(vShort));
}

// Whether the current locale's decimal point is '.', read where it stands (localeconv builds a
// whole struct).
bool DecimalPointIsDot() {
  const char* sPoint = nl_langinfo(RADIXCHAR);
  return sPoint && sPoint[0] == '.' && sPoint[1] == '\0';
}

// A piece read as ToFloat reads it: from_chars where it takes the whole piece and the locale's
// point is '.', strtod on a copy otherwise. Pieces that from_chars takes whole need no copy.
float PieceToFloat(const char* apStart, const char* apEnd, bool abPointIsDot) {
  if (abPointIsDot) {
    double fValue = 0;
    const std::from_chars_result result = std::from_chars(apStart, apEnd, fValue);
    if (result.ec == std::errc() && result.ptr == apEnd) return static_cast<float>(fValue);
  }
  return WithEndedPiece(apStart, apEnd, [](const char* asPiece) { return static_cast<float>(std::strtod(asPiece, nullptr)); });
}

// The float list reader of ParseComponents, the locale asked once per list.
auto FloatPieces() {
  return [bDot = DecimalPointIsDot()](const char* apStart, const char* apEnd) {
    return PieceToFloat(apStart, apEnd, bDot);
  };
}

int PieceToInt(const char* apStart, const char* apEnd) {
  return WithEndedPiece(apStart, apEnd, [](const char* asPiece) { return cString::ToInt(asPiece, 0); });
}

template <class T, class Convert>
void ParseArray(T* apArray, const char* asData, int alCount, Convert aConvert) {
  if (apArray == nullptr || alCount <= 0) return;
  int lFilled = 0;
  if (asData != nullptr) {
    char vToken[kMaxTokenLength + 1];
    int lTokenLen = 0;
    for (const char* pChar = asData;; ++pChar) {
      if (*pChar == ' ' || *pChar == '\0') {
        if (lTokenLen > 0) {
          vToken[lTokenLen] = '\0';
          apArray[lFilled++] = aConvert(vToken);
          lTokenLen = 0;
          if (lFilled == alCount) break;
        }
        if (*pChar == '\0') break;
      } else if (lTokenLen < kMaxTokenLength) {
        // Characters past the token limit are dropped rather than overrunning the token.
        vToken[lTokenLen++] = *pChar;
      }
    }
  }
  for (int i = lFilled; i < alCount; ++i) apArray[i] = T(0);
}

template <class T>
T NumericSuffixT(const T& asStr, int* apStartIdx, bool abAllowDot) {
  if (apStartIdx) *apStartIdx = -1;
  int lPos = static_cast<int>(asStr.size()) - 1;
  auto IsSuffixChar = [&](typename T::value_type c) {
    return (c >= '0' && c <= '9') || (abAllowDot && c == '.');
  };
  while (lPos >= 0 && IsSuffixChar(asStr[lPos])) --lPos;
  // The walk must stop at a non-suffix character with something after it.
  if (lPos < 0 || lPos == static_cast<int>(asStr.size()) - 1) return T();
  if (apStartIdx) *apStartIdx = lPos + 1;
  return asStr.substr(static_cast<size_t>(lPos + 1));
}

}  // namespace

//////////////////////////////////////////////////////////////////////////
// NUMBERS TO TEXT
//////////////////////////////////////////////////////////////////////////

tString cString::ToString(int alX, int alPaddingZeros) { return Format("%0*d", PadWidth(alPaddingZeros), alX); }
tString cString::ToString(uint32_t alX, int alPaddingZeros) { return Format("%0*u", PadWidth(alPaddingZeros), alX); }
tString cString::ToString(uint64_t alX, int alPaddingZeros) {
  return Format("%0*llu", PadWidth(alPaddingZeros), static_cast<unsigned long long>(alX));
}
tString cString::ToString(const tID& aID) { return Format("%u %u %u", aID.mlSpace, aID.mlIndex, aID.mlCheck); }

tString cString::ToString(float afX, int alNumOfDecimals, bool abRemoveZeros) {
  tString sText = Format("%f", static_cast<double>(afX));
  const size_t lNumOfDecimals = alNumOfDecimals < 0 ? 20 : static_cast<size_t>(alNumOfDecimals);
  const size_t lDot = sText.find('.');
  if (lDot != tString::npos && sText.size() > lDot + 1 + lNumOfDecimals) sText.resize(lDot + 1 + lNumOfDecimals);
  if (abRemoveZeros) RemoveTrailingZeros(sText);
  return sText;
}

tWString cString::ToStringW(int alX, int alPaddingZeros) { return FormatW("%0*d", PadWidth(alPaddingZeros), alX); }
tWString cString::ToStringW(uint32_t alX, int alPaddingZeros) { return FormatW("%0*u", PadWidth(alPaddingZeros), alX); }
tWString cString::ToStringW(uint64_t alX, int alPaddingZeros) {
  return FormatW("%0*llu", PadWidth(alPaddingZeros), static_cast<unsigned long long>(alX));
}
tWString cString::ToStringW(const tID& aID) {
  return FormatW("%u %u %u", aID.mlSpace, aID.mlCheck, aID.mlIndex);
}

tWString cString::ToStringW(float afX, int alNumOfDecimals, bool abRemoveZeros) {
  // The text is cut at the format buffer, so more decimals than it holds give the same text; a
  // larger count only made the C library allocate gigabytes for digits it then dropped.
  const int lNumOfDecimals = alNumOfDecimals < 0 ? 20 : std::min(alNumOfDecimals, kFormatBufferSize);
  tString sText = Format("%.*f", lNumOfDecimals, static_cast<double>(afX));
  if (abRemoveZeros) RemoveTrailingZeros(sText);
  return To16Char(sText);
}

//////////////////////////////////////////////////////////////////////////
// TEXT TO NUMBERS
//////////////////////////////////////////////////////////////////////////

int cString::ToInt(const char* asStr, int alDefault) {
  if (asStr == nullptr) return alDefault;
  // Out-of-range text saturates instead of overflowing.
  const long long lValue = std::strtoll(asStr, nullptr, 10);
  if (lValue > INT_MAX) return INT_MAX;
  if (lValue < INT_MIN) return INT_MIN;
  return static_cast<int>(lValue);
}

uint32_t cString::ToUInt(const char* asStr, uint32_t alDefault) {
  if (asStr == nullptr) return alDefault;
  // Converted as a 32-bit unsigned long would be: out of range saturates, and a negative
  // number of 32-bit magnitude wraps, instead of keeping the low bits of a 64-bit result.
  const char* pText = asStr;
  while (std::isspace(static_cast<unsigned char>(*pText))) ++pText;
  const bool bNegative = *pText == '-';
  if (bNegative || *pText == '+') ++pText;
  if (!std::isdigit(static_cast<unsigned char>(*pText))) return 0;
  const unsigned long long lMagnitude = std::strtoull(pText, nullptr, 0);
  if (lMagnitude > UINT32_MAX) return UINT32_MAX;
  const uint32_t lValue = static_cast<uint32_t>(lMagnitude);
  return bNegative ? 0u - lValue : lValue;
}

uint64_t cString::ToUInt64(const char* asStr, uint64_t alDefault) {
  if (asStr == nullptr) return alDefault;
  return static_cast<uint64_t>(std::strtoull(asStr, nullptr, 0));
}

float cString::ToFloat(const char* asStr, float afDefault) {
  if (asStr == nullptr) return afDefault;
  // A plain number that is the whole text goes through from_chars, which rounds as strtod does
  // and is several times faster (every coordinate of a map passes here). Anything else (leading
  // blanks, '+', hex, a tail, out of range, or a locale whose decimal point is not '.') is left
  // to strtod, so every text reads as it did.
  const char* pEnd = asStr + std::strlen(asStr);
  double fValue = 0;
  const std::from_chars_result result = std::from_chars(asStr, pEnd, fValue);
  if (result.ec == std::errc() && result.ptr == pEnd) {
    // The current locale's decimal point, read where it stands (localeconv builds a whole struct).
    const char* sPoint = nl_langinfo(RADIXCHAR);
    if (sPoint && sPoint[0] == '.' && sPoint[1] == '\0') return static_cast<float>(fValue);
  }
  return static_cast<float>(std::strtod(asStr, nullptr));
}

bool cString::ToBool(const char* asStr, bool abDefault) {
  if (asStr == nullptr) return abDefault;
  // "true" in any case of its ASCII letters, compared where it stands: setting bit 5 makes only
  // 'T' and 't' (and so on) 't'.
  return (asStr[0] | 0x20) == 't' && (asStr[1] | 0x20) == 'r' && (asStr[2] | 0x20) == 'u' &&
         (asStr[3] | 0x20) == 'e' && asStr[4] == '\0';
}

tString cString::ToString(const char* asStr, const tString& asDefault) {
  return asStr == nullptr ? asDefault : tString(asStr);
}

//////////////////////////////////////////////////////////////////////////
// VALUE TYPES FROM TEXT
//////////////////////////////////////////////////////////////////////////

cVector2f cString::ToVector2f(const char* asStr, const cVector2f& avDefault) {
  float v[2];
  return ParseComponents(asStr, v, 2, FloatPieces()) ? cVector2f(v[0], v[1]) : avDefault;
}

cVector3f cString::ToVector3f(const char* asStr, const cVector3f& avDefault) {
  float v[3];
  return ParseComponents(asStr, v, 3, FloatPieces()) ? cVector3f(v[0], v[1], v[2]) : avDefault;
}

cVector4f cString::ToVector4f(const char* asStr, const cVector4f& avDefault) {
  float v[4];
  return ParseComponents(asStr, v, 4, FloatPieces()) ? cVector4f(v[0], v[1], v[2], v[3]) : avDefault;
}

cColor cString::ToColor(const char* asStr, const cColor& aDefault) {
  float v[4];
  return ParseComponents(asStr, v, 4, FloatPieces()) ? cColor(v[0], v[1], v[2], v[3]) : aDefault;
}

cVector2l cString::ToVector2l(const char* asStr, const cVector2l& avDefault) {
  int v[2];
  return ParseComponents(asStr, v, 2, PieceToInt) ? cVector2l(v[0], v[1]) : avDefault;
}

cVector3l cString::ToVector3l(const char* asStr, const cVector3l& avDefault) {
  int v[3];
  return ParseComponents(asStr, v, 3, PieceToInt) ? cVector3l(v[0], v[1], v[2]) : avDefault;
}

cMatrixf cString::ToMatrixf(const char* asStr, const cMatrixf& aDefault) {
  float v[16];
  if (!ParseComponents(asStr, v, 16, FloatPieces())) return aDefault;
  cMatrixf mtxResult;
  for (int i = 0; i < 16; ++i) mtxResult.m[i / 4][i % 4] = v[i];
  return mtxResult;
}

tID cString::ToID(const char* asStr, const tID& aDefault) {
  uint32_t v[3];
  auto PieceToUInt = [](const char* apStart, const char* apEnd) {
    return WithEndedPiece(apStart, apEnd, [](const char* asPiece) { return ToUInt(asPiece, 0); });
  };
  if (!ParseComponents(asStr, v, 3, PieceToUInt)) return aDefault;
  // Text order is space, index, check value.
  return tID(v[0] & 0xFF, v[2], v[1]);
}

//////////////////////////////////////////////////////////////////////////
// NUMERIC SUFFIXES
//////////////////////////////////////////////////////////////////////////

tString cString::GetNumericSuffix(const tString& asStr, int* apStartIdx, bool abAllowDot) {
  return NumericSuffixT(asStr, apStartIdx, abAllowDot);
}

tWString cString::GetNumericSuffixW(const tWString& asStr, int* apStartIdx, bool abAllowDot) {
  return NumericSuffixT(asStr, apStartIdx, abAllowDot);
}

int cString::GetNumericSuffixInt(const tString& aString, int alDefault) {
  // Text without a numeric suffix gives 0, not the default: callers count on 0 for "no number".
  const tString sSuffix = GetNumericSuffix(aString, nullptr, false);
  return sSuffix.empty() ? 0 : ToInt(sSuffix.c_str(), alDefault);
}

int cString::GetNumericSuffixIntW(const tWString& aString, int alDefault) {
  return GetNumericSuffixInt(To8Char(aString), alDefault);
}

float cString::GetNumericSuffixFloat(const tString& aString, float afDefault) {
  const tString sSuffix = GetNumericSuffix(aString, nullptr, true);
  return sSuffix.empty() ? 0.0f : ToFloat(sSuffix.c_str(), afDefault);
}

float cString::GetNumericSuffixFloatW(const tWString& aString, float afDefault) {
  return GetNumericSuffixFloat(To8Char(aString), afDefault);
}

//////////////////////////////////////////////////////////////////////////
// SPLITTING
//////////////////////////////////////////////////////////////////////////

tStringVec& cString::GetStringVec(const tString& asData, tStringVec& avVec, const tString* apSeparators) {
  return Split(asData, avVec, apSeparators, kDefaultSeparators);
}

tWStringVec& cString::GetStringVecW(const tWString& asData, tWStringVec& avVec, const tWString* apSeparators) {
  return Split(asData, avVec, apSeparators, kDefaultSeparatorsW);
}

tWStringVec& cString::GetStringWVec(const tWString& asData, tWStringVec& avVec, const tWString* apSeparators) {
  return Split(asData, avVec, apSeparators, kDefaultSeparatorsWVec);
}

tIntVec& cString::GetIntVec(const tString& asData, tIntVec& avVec, const tString* apSeparators) {
  tStringVec vPieces;
  GetStringVec(asData, vPieces, apSeparators);
  for (const tString& sPiece : vPieces) avVec.push_back(ToInt(sPiece.c_str(), 0));
  return avVec;
}

tUIntVec& cString::GetUIntVec(const tString& asData, tUIntVec& avVec, const tString* apSeparators) {
  tStringVec vPieces;
  GetStringVec(asData, vPieces, apSeparators);
  for (const tString& sPiece : vPieces) avVec.push_back(ToUInt(sPiece.c_str(), 0));
  return avVec;
}

tUInt64Vec& cString::GetUInt64Vec(const tString& asData, tUInt64Vec& avVec, const tString* apSeparators) {
  tStringVec vPieces;
  GetStringVec(asData, vPieces, apSeparators);
  for (const tString& sPiece : vPieces) avVec.push_back(ToUInt64(sPiece.c_str(), 0));
  return avVec;
}

tFloatVec& cString::GetFloatVec(const tString& asData, tFloatVec& avVec, const tString* apSeparators) {
  tStringVec vPieces;
  GetStringVec(asData, vPieces, apSeparators);
  for (const tString& sPiece : vPieces) avVec.push_back(ToFloat(sPiece.c_str(), 0));
  return avVec;
}

tWString cString::Get16BitFromArray(const tString& asArray) {
  tIntVec vValues;
  GetIntVec(asArray, vValues);
  tWString sResult;
  sResult.reserve(vValues.size());
  for (int lValue : vValues) sResult.push_back(static_cast<tWChar>(lValue & 0xFFFF));
  return sResult;
}

void cString::ParseIntArray(int* apArray, const char* asData, int alCount) {
  ParseArray(apArray, asData, alCount, [](const char* asToken) { return ToInt(asToken, 0); });
}

void cString::ParseFloatArray(float* apArray, const char* asData, int alCount) {
  ParseArray(apArray, asData, alCount, [](const char* asToken) { return ToFloat(asToken, 0); });
}

//////////////////////////////////////////////////////////////////////////
// BYTE COUNTS
//////////////////////////////////////////////////////////////////////////

tWString cString::GetByteSizeStringW(uint64_t alBytes) {
  static const tWStringVec vUnits = {u"bytes", u"KB", u"MB", u"GB", u"TB"};
  uint64_t lValue = alBytes;
  size_t lUnit = 0;
  while (lValue > 1024 && lUnit + 1 < vUnits.size()) {
    lValue /= 1024;
    ++lUnit;
  }
  return ToStringW(lValue, 0) + u" " + vUnits[lUnit];
}

}  // namespace vyke
