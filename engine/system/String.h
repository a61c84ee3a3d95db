#pragma once

// cString: stateless text helpers shared by the whole engine and editor: character-set
// conversion, letter case, searching, substrings, replacing, paths, hashes, and the text
// forms of numbers and value types.

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

template <class T>
class cVector2;
template <class T>
class cVector3;
template <class T>
class cVector4;
template <class T>
class cMatrix;
class cColor;
struct tID;

using cVector2f = cVector2<float>;
using cVector2l = cVector2<int>;
using cVector3f = cVector3<float>;
using cVector3l = cVector3<int>;
using cVector4f = cVector4<float>;
using cMatrixf = cMatrix<float>;

class cString {
 public:
  // ---- Character-set conversion ----
  static tWString To16Char(const tString& asString);
  static tString To8Char(const tWString& awsString);
  static tString S16BitToUTF8(const tWString& awsString);
  static tWString UTF8ToS16Bit(const tString& asUTF8);

  // ---- Letter case ----
  static tString ToLowerCase(const tString& aString);
  static tString ToUpperCase(const tString& aString);
  static tWString ToLowerCaseW(const tWString& aString);
  static tWString ToUpperCaseW(const tWString& aString);

  // ---- Searching ----
  static int GetFirstCharPos(const tString& aString, char alChar);
  static int GetLastCharPos(const tString& aString, char alChar);
  static int GetLastCharPosW(const tWString& aString, tWChar alChar);
  static int GetFirstStringPos(const tString& aString, const tString& aChar);
  static int GetFirstStringPosW(const tWString& aString, const tWString& aChar);
  static int GetLastStringPos(const tString& aString, const tString& aChar);
  static int GetLastStringPosW(const tWString& aString, const tWString& aChar);
  static int CountCharsInString(const tString& aString, const tString& aChar);
  static int CountCharsInStringW(const tWString& aString, const tWString& aChar);
  static tString GetLastChar(const tString& aString);
  static tWString GetLastCharW(const tWString& aString);

  // ---- Substrings and replacing ----
  static tString Sub(const tString& asString, int alStart, int alCount = -1);
  static tWString SubW(const tWString& asString, int alStart, int alCount = -1);
  static tString ReplaceCharTo(const tString& aString, const tString& asOldChar, const tString& asNewChar);
  static tWString ReplaceCharToW(const tWString& aString, const tWString& asOldChar, const tWString& asNewChar);
  static tString ReplaceStringTo(const tString& aString, const tString& asOldString, const tString& asNewString);
  static tWString ReplaceStringToW(const tWString& aString, const tWString& asOldString,
                                   const tWString& asNewString);

  // Checks asStr against a '*' pattern whose pieces the caller has already split out.
  static bool CheckWildcardStrings(const tString& asStr, const tString& asWildcardStr,
                                   const tStringVec& avSubStringArray);

  // ---- File paths ('/' and '\' both separate) ----
  static tString GetFileName(const tString& aString);
  static tWString GetFileNameW(const tWString& aString);
  static tString GetFilePath(const tString& aString);
  static tWString GetFilePathW(const tWString& aString);
  static tString GetFileExt(const tString& aString);
  static tWString GetFileExtW(const tWString& aString);
  static tString SetFileExt(const tString& aString, const tString& aExt);
  static tWString SetFileExtW(const tWString& aString, const tWString& aExt);
  static tString SetFilePath(const tString& aString, const tString& aPath);
  static tWString SetFilePathW(const tWString& aString, const tWString& aPath);
  static tString GetFilePathTopFolder(const tString& aString);
  static tString AddSlashAtEnd(const tString& asPath, char alSlash = '/');
  static tWString AddSlashAtEndW(const tWString& asPath, tWChar alSlash = u'/');
  static tString RemoveSlashAtEnd(const tString& asPath);
  static tWString RemoveSlashAtEndW(const tWString& asPath);
  static tWString GetRelativePathW(const tWString& asPath, const tWString& asRelativeToFolder);

  // ---- Hashes (0 for the empty string) ----
  static uint32_t GetHash(const tString& asStr);
  static uint32_t H32(const tString& asStr) { return GetHash(asStr); }
  static uint32_t GetHashW(const tWString& asStr);
  static uint64_t GetHash64(const tString& asStr);
  static uint64_t H64(const tString& asStr) { return GetHash64(asStr); }
  static uint64_t GetHash64W(const tWString& asStr);
  static uint32_t SuperFastHash(const tString& asStr);

  // ---- Numbers to text (StringConvert.cpp) ----
  // A width pads with zeros; a negative width left-aligns in spaces, as printf does.
  static tString ToString(int alX, int alPaddingZeros);
  static tString ToString(uint32_t alX, int alPaddingZeros);
  static tString ToString(uint64_t alX, int alPaddingZeros);
  static tString ToString(const tID& aID);
  // Six decimals cut (not rounded) to alNumOfDecimals; -1 keeps them all.
  static tString ToString(float afX, int alNumOfDecimals = -1, bool abRemoveZeros = false);
  static tWString ToStringW(int alX, int alPaddingZeros);
  static tWString ToStringW(uint32_t alX, int alPaddingZeros);
  static tWString ToStringW(uint64_t alX, int alPaddingZeros);
  static tWString ToStringW(const tID& aID);
  // Rounded at alNumOfDecimals; -1 gives 20 decimals.
  static tWString ToStringW(float afX, int alNumOfDecimals = -1, bool abRemoveZeros = false);

  // ---- Text to numbers; a null text gives the default ----
  static int ToInt(const char* asStr, int alDefault);
  static uint32_t ToUInt(const char* asStr, uint32_t alDefault);
  static uint64_t ToUInt64(const char* asStr, uint64_t alDefault);
  static float ToFloat(const char* asStr, float afDefault);
  static bool ToBool(const char* asStr, bool abDefault);
  static tString ToString(const char* asStr, const tString& asDefault);

  // ---- Value types from text; the default unless exactly the needed pieces are found ----
  static cVector2f ToVector2f(const char* asStr, const cVector2f& avDefault);
  static cVector3f ToVector3f(const char* asStr, const cVector3f& avDefault);
  static cVector4f ToVector4f(const char* asStr, const cVector4f& avDefault);
  static cColor ToColor(const char* asStr, const cColor& aDefault);
  static cVector2l ToVector2l(const char* asStr, const cVector2l& avDefault);
  static cVector3l ToVector3l(const char* asStr, const cVector3l& avDefault);
  static cMatrixf ToMatrixf(const char* asStr, const cMatrixf& aDefault);
  static tID ToID(const char* asStr, const tID& aDefault);

  // ---- Numeric suffixes ("Box_12" -> "12"); a name made only of digits has none ----
  static tString GetNumericSuffix(const tString& asStr, int* apStartIdx = nullptr, bool abAllowDot = true);
  static tWString GetNumericSuffixW(const tWString& asStr, int* apStartIdx = nullptr, bool abAllowDot = true);
  static int GetNumericSuffixInt(const tString& aString, int alDefault = 0);
  static int GetNumericSuffixIntW(const tWString& aString, int alDefault = 0);
  static float GetNumericSuffixFloat(const tString& aString, float afDefault = 0);
  static float GetNumericSuffixFloatW(const tWString& aString, float afDefault = 0);

  // ---- Splitting; pieces are appended, empty pieces dropped, null separators = defaults ----
  static tStringVec& GetStringVec(const tString& asData, tStringVec& avVec, const tString* apSeparators = nullptr);
  static tWStringVec& GetStringVecW(const tWString& asData, tWStringVec& avVec,
                                    const tWString* apSeparators = nullptr);
  // Like GetStringVecW, but a carriage return is not a default separator.
  static tWStringVec& GetStringWVec(const tWString& asData, tWStringVec& avVec,
                                    const tWString* apSeparators = nullptr);
  static tIntVec& GetIntVec(const tString& asData, tIntVec& avVec, const tString* apSeparators = nullptr);
  static tUIntVec& GetUIntVec(const tString& asData, tUIntVec& avVec, const tString* apSeparators = nullptr);
  static tUInt64Vec& GetUInt64Vec(const tString& asData, tUInt64Vec& avVec, const tString* apSeparators = nullptr);
  static tFloatVec& GetFloatVec(const tString& asData, tFloatVec& avVec, const tString* apSeparators = nullptr);
  static tWString Get16BitFromArray(const tString& asArray);

  // Fill exactly alCount values from space-separated text; slots without a number get 0.
  static void ParseIntArray(int* apArray, const char* asData, int alCount);
  static void ParseFloatArray(float* apArray, const char* asData, int alCount);

  // "1536" -> "1 KB": whole units, rounded down. The count is 64-bit because file sizes and the
  // sums of a level's meshes pass 4 GB, which a 32-bit count would wrap into a wrong size.
  static tWString GetByteSizeStringW(uint64_t alBytes);
};

}  // namespace vyke
