/*
 * Works on narrow and 16-bit wide strings: conversion between character sets, searching,
 * replacing, file path handling and hashing. Most string and path functions are thin pairs that
 * pass to one template, so a change in a template reaches both forms. The functions keep no state
 * and hand back their results by value. Position searches report -1 when nothing is found. The
 * hash functions walk their input in a fixed order, and that order is part of the resulting value.
 */
#include "engine/system/String.h"

#include <algorithm>

namespace vyke {

namespace {

// Narrow and wide forms share one implementation; T is tString or tWString.
template <class T>
using tChar = typename T::value_type;

template <class T>
int LastCharPosT(const T& aString, tChar<T> alChar) {
  const size_t lPos = aString.rfind(alChar);
  return lPos == T::npos ? -1 : static_cast<int>(lPos);
}

// The lengths are ints so that a pattern longer than the text makes the limit negative and the
// loop runs no pass; unsigned lengths would wrap. An empty pattern matches at 0.
template <class T>
int FirstStringPosT(const T& aString, const T& aChar) {
  const int lLen = static_cast<int>(aString.size());
  const int lSubLen = static_cast<int>(aChar.size());
  for (int i = 0; i <= lLen - lSubLen; ++i) {
    if (aString.compare(i, lSubLen, aChar) == 0) return i;
  }
  return -1;
}

// Tries the rightmost possible start first: in "abcabc" the pattern "bc" is found at 4, where
// FirstStringPosT gives 1. An empty pattern matches at the end, at the text's length.
template <class T>
int LastStringPosT(const T& aString, const T& aChar) {
  const int lLen = static_cast<int>(aString.size());
  const int lSubLen = static_cast<int>(aChar.size());
  for (int i = lLen - lSubLen; i >= 0; --i) {
    if (aString.compare(i, lSubLen, aChar) == 0) return i;
  }
  return -1;
}

// An empty character string stands for NUL.
template <class T>
tChar<T> FirstCharOrNul(const T& aString) {
  return aString.empty() ? tChar<T>(0) : aString[0];
}

template <class T>
int CountCharsT(const T& aString, const T& aChar) {
  return static_cast<int>(std::count(aString.begin(), aString.end(), FirstCharOrNul(aChar)));
}

template <class T>
T LastCharT(const T& aString) {
  return aString.empty() ? T() : T(1, aString.back());
}

// A negative alCount, or one reaching past the end, takes everything from alStart on: "abcdef"
// with start 2 and count -1 gives "cdef".
template <class T>
T SubT(const T& asString, int alStart, int alCount) {
  const int64_t lLen = static_cast<int64_t>(asString.size());
  // A negative start is outside the contract; an empty result keeps it harmless.
  if (alStart < 0 || alStart >= lLen) return T();
  // Held in 64 bits so that alStart plus a very large count cannot overflow int in the test below.
  int64_t lCount = alCount;
  if (lCount < 0 || alStart + lCount > lLen) lCount = lLen - alStart;
  return asString.substr(static_cast<size_t>(alStart), static_cast<size_t>(lCount));
}

// Compares with the first character of asOldChar and writes the first of asNewChar. An empty
// asNewChar removes the matches: "a-b-c" with "-" as the old character becomes "abc".
template <class T>
T ReplaceCharT(const T& aString, const T& asOldChar, const T& asNewChar) {
  const tChar<T> lOld = FirstCharOrNul(asOldChar);
  T sResult;
  sResult.reserve(aString.size());
  for (tChar<T> c : aString) {
    if (c != lOld) {
      sResult.push_back(c);
    } else if (!asNewChar.empty()) {
      sResult.push_back(asNewChar[0]);
    }
  }
  return sResult;
}

// One pass from left to right that does not look at inserted text again, so replacing "a" with
// "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
template <class T>
T ReplaceStringT(const T& aString, const T& asOldString, const T& asNewString) {
  // Nothing can be found with an empty pattern; leaving the input alone keeps the pass finite.
  if (asOldString.empty()) return aString;
  T sResult;
  size_t lPos = 0;
  while (lPos < aString.size()) {
    if (aString.compare(lPos, asOldString.size(), asOldString) == 0) {
      sResult += asNewString;
      lPos += asOldString.size();
    } else {
      sResult.push_back(aString[lPos]);
      ++lPos;
    }
  }
  return sResult;
}

template <class T>
bool IsSlash(tChar<T> c) {
  return c == tChar<T>('/') || c == tChar<T>('\\');
}

template <class T>
int LastSlashPosT(const T& aString) {
  // One walk from the end for both kinds: this runs for every file name a map's objects name.
  for (size_t i = aString.size(); i > 0; --i)
    if (IsSlash<T>(aString[i - 1])) return static_cast<int>(i - 1);
  return -1;
}

// Without a slash LastSlashPosT gives -1, so the part starts at 0 and the whole string is the
// name.
template <class T>
T FileNameT(const T& aString) {
  return aString.substr(static_cast<size_t>(LastSlashPosT(aString) + 1));
}

// A string without a dot is taken as a folder and comes back whole: "maps/sub" stays as it is,
// while "maps/a.map" gives "maps/", with its slash.
template <class T>
T FilePathT(const T& aString) {
  if (aString.find(tChar<T>('.')) == T::npos) return aString;
  return aString.substr(0, static_cast<size_t>(LastSlashPosT(aString) + 1));
}

template <class T>
T FileExtT(const T& aString) {
  // The dot is looked for after the last slash only, without a copy of the name.
  const size_t lNameStart = static_cast<size_t>(LastSlashPosT(aString) + 1);
  const size_t lDot = aString.rfind(tChar<T>('.'));
  // A dot before lNameStart belongs to a folder: "a.b/c" has no extension, while "b.tar.gz" has
  // "gz".
  return lDot == T::npos || lDot < lNameStart ? T() : aString.substr(lDot + 1);
}

template <class T>
T SetFileExtT(const T& aString, const T& aExt) {
  T sExt = aExt;
  if (!sExt.empty() && sExt[0] == tChar<T>('.')) sExt.erase(0, 1);
  T sResult = aString;
  // The last dot is cut only when FileExtT finds an extension after it; otherwise "a.b/c" would
  // lose part of its folder name. An empty aExt just takes the extension off.
  if (!FileExtT(aString).empty()) sResult.erase(sResult.rfind(tChar<T>('.')));
  if (!sExt.empty()) {
    sResult.push_back(tChar<T>('.'));
    sResult += sExt;
  }
  return sResult;
}

template <class T>
T SetFilePathT(const T& aString, const T& aPath) {
  T sResult = aPath;
  if (sResult.empty() || !IsSlash<T>(sResult.back())) sResult.push_back(tChar<T>('/'));
  return sResult + FileNameT(aString);
}

// An empty path stays empty, as a slash alone would name the root folder. A slash of either kind
// at the end is enough, whichever one alSlash asks for.
template <class T>
T AddSlashT(const T& asPath, tChar<T> alSlash) {
  if (asPath.empty() || IsSlash<T>(asPath.back())) return asPath;
  return asPath + alSlash;
}

template <class T>
T RemoveSlashT(const T& asPath) {
  if (asPath.empty() || !IsSlash<T>(asPath.back())) return asPath;
  return asPath.substr(0, asPath.size() - 1);
}

template <class T>
T LowerT(const T& aString) {
  T sResult = aString;
  for (auto& c : sResult) {
    if (c >= tChar<T>('A') && c <= tChar<T>('Z')) c = static_cast<tChar<T>>(c - 'A' + 'a');
  }
  return sResult;
}

template <class T>
T UpperT(const T& aString) {
  T sResult = aString;
  for (auto& c : sResult) {
    if (c >= tChar<T>('a') && c <= tChar<T>('z')) c = static_cast<tChar<T>>(c - 'a' + 'A');
  }
  return sResult;
}

// Splits at '/' and '\', dropping empty pieces.
tWStringVec SplitPath(const tWString& asPath) {
  tWStringVec vPieces;
  tWString sPiece;
  for (tWChar c : asPath) {
    if (IsSlash<tWString>(c)) {
      // Empty pieces come from doubled, leading or trailing slashes; without them "/a//b/" and
      // "a/b" split alike.
      if (!sPiece.empty()) vPieces.push_back(sPiece);
      sPiece.clear();
    } else {
      sPiece.push_back(c);
    }
  }
  if (!sPiece.empty()) vPieces.push_back(sPiece);
  return vPieces;
}

// The bytes are sign-extended before mixing, which gives the engine's stored hash values.
template <class H>
H FnvStep(H alHash, uint8_t alByte, H alPrime) {
  // A byte of 0x80 or more turns on all higher bits: 0xE9 enters the 32-bit hash as 0xFFFFFFE9.
  // Bytes below 0x80, and so plain ASCII, are mixed unchanged.
  const H lByte = static_cast<H>(static_cast<int64_t>(static_cast<int8_t>(alByte)));
  return (alHash ^ lByte) * alPrime;
}

// Mixes from the last character to the first, and the result depends on that direction. An empty
// string gives 0, not the start value.
template <class H>
H FnvNarrow(const tString& asStr, H alStart, H alPrime) {
  if (asStr.empty()) return 0;
  H lHash = alStart;
  for (auto it = asStr.rbegin(); it != asStr.rend(); ++it) {
    lHash = FnvStep<H>(lHash, static_cast<uint8_t>(*it), alPrime);
  }
  return lHash;
}

// Wide strings hash their little-endian storage bytes in reverse: high byte, then low.
template <class H>
H FnvWide(const tWString& asStr, H alStart, H alPrime) {
  if (asStr.empty()) return 0;
  H lHash = alStart;
  // Both bytes of a character are mixed even when the high one is 0, as its step still multiplies.
  // The narrow and wide hashes of the same text are therefore not interchangeable.
  for (auto it = asStr.rbegin(); it != asStr.rend(); ++it) {
    lHash = FnvStep<H>(lHash, static_cast<uint8_t>(*it >> 8), alPrime);
    lHash = FnvStep<H>(lHash, static_cast<uint8_t>(*it & 0xFF), alPrime);
  }
  return lHash;
}

constexpr uint32_t kHash32Start = 0x811C9DC5u;
constexpr uint32_t kHash32Prime = 0x01000193u;
constexpr uint64_t kHash64Start = 0x14650FB0739D0383ull;
constexpr uint64_t kHash64Prime = 0x100000001B3ull;

// A little-endian 16-bit piece read as signed, as the stored skeleton hashes expect.
uint32_t Signed16(const unsigned char* apData) {
  const int16_t lValue = static_cast<int16_t>(apData[0] | (apData[1] << 8));
  return static_cast<uint32_t>(static_cast<int32_t>(lValue));
}

// Does for the odd byte at the end of SuperFastHash what Signed16 does for pairs: 0x80 becomes
// 0xFFFFFF80.
uint32_t SignedByte(unsigned char alByte) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(alByte)));
}

}  // namespace

//////////////////////////////////////////////////////////////////////////
// CHARACTER-SET CONVERSION
//////////////////////////////////////////////////////////////////////////

tWString cString::To16Char(const tString& asString) {
  // The "C" locale's multibyte conversion is a Latin-1 widening; done directly because the
  // platform's wchar_t is not 16-bit.
  tWString sResult;
  sResult.reserve(asString.size());
  // The step through unsigned char keeps the byte's value: where char is signed, 0xE9 would
  // otherwise widen to 0xFFE9.
  for (char c : asString) sResult.push_back(static_cast<tWChar>(static_cast<unsigned char>(c)));
  return sResult;
}

// Undoes To16Char for units below 256. A higher unit becomes '_', so the length is kept but the
// character is lost.
tString cString::To8Char(const tWString& awsString) {
  tString sResult;
  sResult.reserve(awsString.size());
  for (tWChar c : awsString) sResult.push_back(c < 256 ? static_cast<char>(c) : '_');
  return sResult;
}

// Writes one byte below 0x80, two below 0x800 and three from there on. The euro sign 0x20AC
// becomes 0xE2 0x82 0xAC: its top 4, middle 6 and low 6 bits, each under the marker bits of its
// place.
tString cString::S16BitToUTF8(const tWString& awsString) {
  tString sResult;
  sResult.reserve(awsString.size());
  for (tWChar c : awsString) {
    if (c < 0x80) {
      sResult.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      sResult.push_back(static_cast<char>(0xC0 | (c >> 6)));
      sResult.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      sResult.push_back(static_cast<char>(0xE0 | (c >> 12)));
      sResult.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      sResult.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return sResult;
}

// The first byte alone gives the sequence length, and the walk moves on by that length. 0xC3 0xA9
// is a sequence of two: (3 << 6) | 0x29 gives 0xE9.
tWString cString::UTF8ToS16Bit(const tString& asUTF8) {
  tWString sResult;
  const size_t lLen = asUTF8.size();
  size_t i = 0;
  while (i < lLen) {
    const unsigned b0 = static_cast<unsigned char>(asUTF8[i]);
    size_t lSize = 1;
    if (b0 < 0x80) {
      lSize = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      lSize = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      lSize = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      // Lengths 4 to 6 are worked out although their characters are not stored, so that the whole
      // sequence yields one space and is stepped over at once.
      lSize = 4;
    } else if ((b0 & 0xFC) == 0xF8) {
      lSize = 5;
    } else if ((b0 & 0xFE) == 0xFC) {
      lSize = 6;
    } else {
      // A stray continuation byte or 0xFE/0xFF begins nothing: skip it.
      ++i;
      continue;
    }
    // A sequence cut short by the end of the text yields nothing.
    if (i + lSize > lLen) break;

    auto Byte = [&](size_t n) { return static_cast<unsigned>(static_cast<unsigned char>(asUTF8[i + n])); };
    switch (lSize) {
      case 1:
        sResult.push_back(static_cast<tWChar>(b0));
        break;
      case 2:
        sResult.push_back(static_cast<tWChar>(((b0 & 0x1F) << 6) | (Byte(1) & 0x3F)));
        break;
      case 3:
        sResult.push_back(static_cast<tWChar>(((b0 & 0x0F) << 12) | ((Byte(1) & 0x3F) << 6) | (Byte(2) & 0x3F)));
        break;
      default:
        // Characters beyond 16 bits have no single code unit.
        sResult.push_back(u' ');
        break;
    }
    i += lSize;
  }
  return sResult;
}

//////////////////////////////////////////////////////////////////////////
// LETTER CASE
//////////////////////////////////////////////////////////////////////////

// The default locale's case functions change only ASCII letters; mapped directly so that
// wide code units never pass through the platform's wider wchar_t.
tString cString::ToLowerCase(const tString& aString) { return LowerT(aString); }
tString cString::ToUpperCase(const tString& aString) { return UpperT(aString); }
tWString cString::ToLowerCaseW(const tWString& aString) { return LowerT(aString); }
tWString cString::ToUpperCaseW(const tWString& aString) { return UpperT(aString); }

//////////////////////////////////////////////////////////////////////////
// SEARCHING
//////////////////////////////////////////////////////////////////////////

int cString::GetFirstCharPos(const tString& aString, char alChar) {
  const size_t lPos = aString.find(alChar);
  return lPos == tString::npos ? -1 : static_cast<int>(lPos);
}

int cString::GetLastCharPos(const tString& aString, char alChar) { return LastCharPosT(aString, alChar); }
int cString::GetLastCharPosW(const tWString& aString, tWChar alChar) { return LastCharPosT(aString, alChar); }

int cString::GetFirstStringPos(const tString& aString, const tString& aChar) { return FirstStringPosT(aString, aChar); }
int cString::GetFirstStringPosW(const tWString& aString, const tWString& aChar) {
  return FirstStringPosT(aString, aChar);
}
int cString::GetLastStringPos(const tString& aString, const tString& aChar) { return LastStringPosT(aString, aChar); }
int cString::GetLastStringPosW(const tWString& aString, const tWString& aChar) {
  return LastStringPosT(aString, aChar);
}

int cString::CountCharsInString(const tString& aString, const tString& aChar) { return CountCharsT(aString, aChar); }
int cString::CountCharsInStringW(const tWString& aString, const tWString& aChar) {
  return CountCharsT(aString, aChar);
}

tString cString::GetLastChar(const tString& aString) { return LastCharT(aString); }
tWString cString::GetLastCharW(const tWString& aString) { return LastCharT(aString); }

//////////////////////////////////////////////////////////////////////////
// SUBSTRINGS AND REPLACING
//////////////////////////////////////////////////////////////////////////

tString cString::Sub(const tString& asString, int alStart, int alCount) { return SubT(asString, alStart, alCount); }
tWString cString::SubW(const tWString& asString, int alStart, int alCount) {
  return SubT(asString, alStart, alCount);
}

tString cString::ReplaceCharTo(const tString& aString, const tString& asOldChar, const tString& asNewChar) {
  return ReplaceCharT(aString, asOldChar, asNewChar);
}
tWString cString::ReplaceCharToW(const tWString& aString, const tWString& asOldChar, const tWString& asNewChar) {
  return ReplaceCharT(aString, asOldChar, asNewChar);
}

tString cString::ReplaceStringTo(const tString& aString, const tString& asOldString, const tString& asNewString) {
  return ReplaceStringT(aString, asOldString, asNewString);
}
tWString cString::ReplaceStringToW(const tWString& aString, const tWString& asOldString,
                                   const tWString& asNewString) {
  return ReplaceStringT(aString, asOldString, asNewString);
}

// The texts to find come from avSubStringArray. Of asWildcardStr only a leading '*' matters, which
// lets the first text stand anywhere instead of at position 0. An empty array counts as a match.
bool cString::CheckWildcardStrings(const tString& asStr, const tString& asWildcardStr,
                                   const tStringVec& avSubStringArray) {
  const bool bFreeStart = !asWildcardStr.empty() && asWildcardStr[0] == '*';
  int lPrevPos = -1;
  for (size_t i = 0; i < avSubStringArray.size(); ++i) {
    const int lPos = GetFirstStringPos(asStr, avSubStringArray[i]);
    // A text that is not found gives -1 and fails here even as the first, because lPrevPos starts
    // at -1.
    if (lPos <= lPrevPos) return false;
    if (i == 0 && !bFreeStart && lPos != 0) return false;
    lPrevPos = lPos;
  }
  return true;
}

//////////////////////////////////////////////////////////////////////////
// FILE PATHS
//////////////////////////////////////////////////////////////////////////

tString cString::GetFileName(const tString& aString) { return FileNameT(aString); }
tWString cString::GetFileNameW(const tWString& aString) { return FileNameT(aString); }
tString cString::GetFilePath(const tString& aString) { return FilePathT(aString); }
tWString cString::GetFilePathW(const tWString& aString) { return FilePathT(aString); }
tString cString::GetFileExt(const tString& aString) { return FileExtT(aString); }
tWString cString::GetFileExtW(const tWString& aString) { return FileExtT(aString); }
tString cString::SetFileExt(const tString& aString, const tString& aExt) { return SetFileExtT(aString, aExt); }
tWString cString::SetFileExtW(const tWString& aString, const tWString& aExt) { return SetFileExtT(aString, aExt); }
tString cString::SetFilePath(const tString& aString, const tString& aPath) { return SetFilePathT(aString, aPath); }
tWString cString::SetFilePathW(const tWString& aString, const tWString& aPath) {
  return SetFilePathT(aString, aPath);
}

// With one kind of slash this is the part before the first one: "maps/ch1/a.map" gives "maps", and
// a leading slash gives an empty string. Without a slash the input comes back whole.
tString cString::GetFilePathTopFolder(const tString& aString) {
  const size_t lBack = aString.find('\\');
  const size_t lForward = aString.find('/');
  const int lBackPos = lBack == tString::npos ? -1 : static_cast<int>(lBack);
  const int lForwardPos = lForward == tString::npos ? -1 : static_cast<int>(lForward);
  const int lEnd = std::max(lBackPos, lForwardPos);
  return lEnd < 0 ? aString : aString.substr(0, static_cast<size_t>(lEnd));
}

tString cString::AddSlashAtEnd(const tString& asPath, char alSlash) { return AddSlashT(asPath, alSlash); }
tWString cString::AddSlashAtEndW(const tWString& asPath, tWChar alSlash) { return AddSlashT(asPath, alSlash); }
tString cString::RemoveSlashAtEnd(const tString& asPath) { return RemoveSlashT(asPath); }
tWString cString::RemoveSlashAtEndW(const tWString& asPath) { return RemoveSlashT(asPath); }

// Drops the leading pieces both paths share, climbs with "../" once per folder piece left and
// appends the rest of asPath. "C:/a/b" relative to "C:/a/c" gives "../b/"; equal paths give an
// empty string.
tWString cString::GetRelativePathW(const tWString& asPath, const tWString& asRelativeToFolder) {
  const tWStringVec vPath = SplitPath(asPath);
  const tWStringVec vFolder = SplitPath(asRelativeToFolder);

  size_t lShared = 0;
  const size_t lMax = std::min(vPath.size(), vFolder.size());
  while (lShared < lMax && vPath[lShared] == vFolder[lShared]) ++lShared;
  // With no first piece in common, as with two drive letters, the path goes back unchanged. Pieces
  // are compared exactly, case included.
  if (lShared == 0) return asPath;

  tWString sResult;
  for (size_t i = lShared; i < vFolder.size(); ++i) sResult += u"../";
  for (size_t i = lShared; i < vPath.size(); ++i) sResult += vPath[i] + u"/";
  return sResult;
}

//////////////////////////////////////////////////////////////////////////
// HASHES
//////////////////////////////////////////////////////////////////////////

uint32_t cString::GetHash(const tString& asStr) { return FnvNarrow<uint32_t>(asStr, kHash32Start, kHash32Prime); }
uint32_t cString::GetHashW(const tWString& asStr) { return FnvWide<uint32_t>(asStr, kHash32Start, kHash32Prime); }
uint64_t cString::GetHash64(const tString& asStr) { return FnvNarrow<uint64_t>(asStr, kHash64Start, kHash64Prime); }
uint64_t cString::GetHash64W(const tWString& asStr) {
  return FnvWide<uint64_t>(asStr, kHash64Start, kHash64Prime);
}

// Takes four bytes per pass as two signed 16-bit halves, then the 1 to 3 bytes left over, then a
// closing mix; seven bytes are one pass and case 3. The length is the start value, and an empty
// string gives 0.
uint32_t cString::SuperFastHash(const tString& asStr) {
  if (asStr.empty()) return 0;
  const unsigned char* pData = reinterpret_cast<const unsigned char*>(asStr.data());
  uint32_t lHash = static_cast<uint32_t>(asStr.size());
  const size_t lRem = asStr.size() & 3;

  for (size_t lBlocks = asStr.size() >> 2; lBlocks > 0; --lBlocks) {
    lHash += Signed16(pData);
    // lHash already holds the first half here. The second is shifted before it is combined with
    // that sum, so the two halves are not interchangeable.
    const uint32_t lTmp = (Signed16(pData + 2) << 11) ^ lHash;
    lHash = (lHash << 16) ^ lTmp;
    pData += 4;
    lHash += lHash >> 11;
  }

  switch (lRem) {
    case 3:
      lHash += Signed16(pData);
      lHash ^= lHash << 16;
      lHash ^= SignedByte(pData[2]) << 18;
      lHash += lHash >> 11;
      break;
    case 2:
      lHash += Signed16(pData);
      lHash ^= lHash << 11;
      lHash += lHash >> 17;
      break;
    case 1:
      lHash += SignedByte(pData[0]);
      lHash ^= lHash << 10;
      lHash += lHash >> 1;
      break;
    default:
      break;
  }

  // Spreads the influence of the last bytes over the 32 bits; the order of these steps belongs to
  // the hash value.
  lHash ^= lHash << 3;
  lHash += lHash >> 5;
  lHash ^= lHash << 4;
  lHash += lHash >> 17;
  lHash ^= lHash << 25;
  lHash += lHash >> 6;
  return lHash;
}

}  // namespace vyke
