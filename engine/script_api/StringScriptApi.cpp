/*
 * Gives scripts the engine's string helpers as global functions. RegisterStringScriptApi walks a
 * table that pairs a script declaration with a native function; many rows point straight at
 * cString, the others at small adapters defined here. The adapters change argument types, fix
 * arguments that scripts don't choose, pick one overload, or move lists between script arrays and
 * engine vectors. Script arrays arrive as untyped pointers and are reached only through the
 * function table from GetScriptArrayFuncs, which is checked before each use.
 */
#include <cstdint>
#include <type_traits>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptStringLength.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The engine's parsers take a character pointer, while scripts hold a tString, so this family of
// adapters bridges the two. No length is passed on, so a parser can't tell that text continues
// after an embedded zero byte. The pointer is good only for the duration of the call.
float ToFloat(const tString& asStr, float afDefault) { return cString::ToFloat(asStr.c_str(), afDefault); }
int ToInt(const tString& asStr, int alDefault) { return cString::ToInt(asStr.c_str(), alDefault); }
bool ToBool(const tString& asStr, bool abDefault) { return cString::ToBool(asStr.c_str(), abDefault); }
// The default has the result's own type and is handed to the parser, which decides when it
// applies; the adapter itself tests nothing.
cVector2l ToVector2l(const tString& asStr, const cVector2l& avDefault) {
  return cString::ToVector2l(asStr.c_str(), avDefault);
}
cVector2f ToVector2f(const tString& asStr, const cVector2f& avDefault) {
  return cString::ToVector2f(asStr.c_str(), avDefault);
}
cVector3l ToVector3l(const tString& asStr, const cVector3l& avDefault) {
  return cString::ToVector3l(asStr.c_str(), avDefault);
}
cVector3f ToVector3f(const tString& asStr, const cVector3f& avDefault) {
  return cString::ToVector3f(asStr.c_str(), avDefault);
}
cVector4f ToVector4f(const tString& asStr, const cVector4f& avDefault) {
  return cString::ToVector4f(asStr.c_str(), avDefault);
}
cColor ToColor(const tString& asStr, const cColor& aDefault) { return cString::ToColor(asStr.c_str(), aDefault); }
// The parameter names in the script declarations need not match these; only types and their order
// matter.
cMatrixf ToMatrixf(const tString& asStr, const cMatrixf& aDefault) {
  return cString::ToMatrixf(asStr.c_str(), aDefault);
}

// ToString is called with both a float and an int, and the address of an overloaded name is
// ambiguous, so each form gets an adapter with its own name. In the table both go back to the one
// script name, told apart by their parameters.
tString ToStringFloat(float afX, int alNumOfDecimals, bool abRemoveZeros) {
  return cString::ToString(afX, alNumOfDecimals, abRemoveZeros);
}
// The script declaration gives alPaddingZeros no default, so a call with a single argument can
// match only the float form. An int passed alone must then convert to float, where 16777217
// becomes 16777216; passing the padding as well selects this exact integer form.
tString ToStringInt(int alX, int alPaddingZeros) { return cString::ToString(alX, alPaddingZeros); }
// The defaults of -1 decimals and no zero removal exist only in the declaration text, so C++
// callers must pass all three arguments.
tWString ToStringWFloat(float afX, int alNumOfDecimals, bool abRemoveZeros) {
  return cString::ToStringW(afX, alNumOfDecimals, abRemoveZeros);
}
tWString ToStringWInt(int alX, int alPaddingZeros) { return cString::ToStringW(alX, alPaddingZeros); }

// Scripts declare the character as int8, which in C++ is a type distinct from char. The cast keeps
// the byte: -28 becomes the char with bits 0xE4, whether plain char is signed on the platform or
// not.
int GetFirstCharPos(const tString& asStr, int8_t alChar) {
  return cString::GetFirstCharPos(asStr, static_cast<char>(alChar));
}
int GetLastCharPos(const tString& asStr, int8_t alChar) {
  return cString::GetLastCharPos(asStr, static_cast<char>(alChar));
}
// The null pointer and the true are fixed here, so scripts see a function of one argument and
// can't vary them.
tString GetNumericSuffix(const tString& asStr) { return cString::GetNumericSuffix(asStr, nullptr, true); }
tWString GetNumericSuffixW(const tWString& asStr) { return cString::GetNumericSuffixW(asStr, nullptr, true); }
// The separator is a forward slash on every platform, Windows included. The wide form needs a u''
// literal because its code units are 16 bits.
tString AddSlashAtEnd(const tString& asPath) { return cString::AddSlashAtEnd(asPath, '/'); }
tWString AddSlashAtEndW(const tWString& asPath) { return cString::AddSlashAtEndW(asPath, u'/'); }
// The wide path goes through the narrow function by way of UTF-8 and back. Folder separators
// survive this, since UTF-8 writes characters beyond ASCII only with bytes of 0x80 and above:
// U+00E9 turns into C3 A9, neither of which can be mistaken for a slash.
tWString GetFilePathTopFolderW(const tWString& asPath) {
  return cString::UTF8ToS16Bit(cString::GetFilePathTopFolder(cString::S16BitToUTF8(asPath)));
}

// The replacement's length is counted before it is made, so a text grown by replacing a short
// pattern with a long one again and again stops at the scripts' longest text.
template <class S>
S ReplaceStringTo(const S& asString, const S& asOld, const S& asNew) {
  // Only a longer replacement can make the text grow, so other cases skip the count. The test for
  // an empty pattern also keeps the loop finite: an empty pattern is found at each position and
  // would move the search on by zero.
  if (!asOld.empty() && asNew.size() > asOld.size()) {
    // Kept in 64 bits so that the sum doesn't wrap where size_t is 32 bits. Replacing "." by "::"
    // in "a.a.a" starts at 5 and adds 1 for each of two matches, giving 7.
    uint64_t lLength = asString.size();
    // The search resumes behind the whole match, so matches don't overlap: "aa" is counted twice
    // in "aaaa", not three times.
    for (size_t lPos = asString.find(asOld); lPos != S::npos; lPos = asString.find(asOld, lPos + asOld.size()))
      lLength += asNew.size() - asOld.size();
    // A result that would be too long comes back as an empty string, before the engine has built
    // any of it.
    if (!ScriptStringLengthFits(lLength)) return S();
  }
  // The branch is chosen at compile time and the other one is discarded, so the wide instantiation
  // never has to compile a call that takes narrow strings.
  if constexpr (std::is_same_v<S, tString>) {
    return cString::ReplaceStringTo(asString, asOld, asNew);
  } else {
    return cString::ReplaceStringToW(asString, asOld, asNew);
  }
}

// Script arrays through the back end's array functions; false (logged) without them.
bool HasArrays() {
  // All three functions are required together, even though filling an array doesn't ask for its
  // size and reading one doesn't resize it. The callers can then use the table without further
  // tests.
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  if (funcs.mpGetSize && funcs.mpResize && funcs.mpAt) return true;
  // This is logged on every call that gets here, so a script that splits text in a loop repeats
  // the message each time.
  Error(eLogLabel_Script, "The script back end gives no access to script arrays!\n");
  return false;
}

// T must be exactly the element type in the script declaration, such as float for array<float>,
// because the cast from the untyped element address is not checked by anything. The values replace
// the old contents rather than being appended: an array of 5 given 3 values ends with 3.
template <class T>
void FillArray(void* apArray, const std::vector<T>& avValues) {
  // Null is tested first, so a null array returns without logging. In both cases the script's
  // array is left as it was.
  if (apArray == nullptr || !HasArrays()) return;
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Resizing has to come before the loop, since the loop assigns to elements that must already
  // exist, which matters for tString elements above all. An empty result resizes to 0 and so
  // clears the array.
  funcs.mpResize(apArray, static_cast<uint32_t>(avValues.size()));
  // Nothing resizes the array during the loop, and each element's address is asked for again on
  // its own pass.
  for (size_t i = 0; i < avValues.size(); ++i) {
    *static_cast<T*>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = avValues[i];
  }
}

// An empty separator text selects the default separators.
const tString* Separators(const tString& asSepp) { return asSepp.empty() ? nullptr : &asSepp; }

// The engine fills a vector, which can't be laid over a script array, so the result is collected
// locally and then copied. The separator pointer refers to asSepp itself and lasts through the
// call.
void GetStringVec(const tString& asData, void* apArray, const tString& asSepp) {
  tStringVec vValues;
  cString::GetStringVec(asData, vValues, Separators(asSepp));
  FillArray(apArray, vValues);
}
// The vector's float elements must agree with array<float> in the declaration, as FillArray takes
// T from them.
void GetFloatVec(const tString& asData, void* apArray, const tString& asSepp) {
  tFloatVec vValues;
  cString::GetFloatVec(asData, vValues, Separators(asSepp));
  FillArray(apArray, vValues);
}
// Follows the same path with int elements, matching array<int>.
void GetIntVec(const tString& asData, void* apArray, const tString& asSepp) {
  tIntVec vValues;
  cString::GetIntVec(asData, vValues, Separators(asSepp));
  FillArray(apArray, vValues);
}
// Here the array is an input, read and never resized. If it is null or the array functions are
// missing, the match still runs, with an empty list of substrings, instead of reporting failure.
bool CheckWildcardStrings(const tString& asStr, const tString& asWildcardStr, void* apArray) {
  tStringVec vSubStrings;
  if (apArray != nullptr && HasArrays()) {
    const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
    const uint32_t lSize = funcs.mpGetSize(apArray);
    // Each element is copied into the vector, so the engine works on its own strings and the
    // script's array stays unchanged.
    for (uint32_t i = 0; i < lSize; ++i) vSubStrings.push_back(*static_cast<const tString*>(funcs.mpAt(apArray, i)));
  }
  return cString::CheckWildcardStrings(asStr, asWildcardStr, vSubStrings);
}

}  // namespace

// The declarations name tString and tWString, which RegisterStringTypesScriptApi registers. The
// target interface is set first, then the prefix, then the functions, and the prefix is cleared
// last.
void RegisterStringScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // The prefix is state kept outside this function and applies to the global functions registered
  // after it, so it must be set before the loop.
  SetGlobalFunctionPrefix("cString");
  // The compiler can't compare a declaration text with the function beside it, so return type,
  // parameter types and order must be matched by hand: int8 to int8_t, uint64 to uint64_t, a
  // script array to void*. Default arguments exist only in the text. H32 and H64 at the end are
  // second names for GetHash and GetHash64 and return the same values, so a change to the hashes
  // reaches both names.
  const struct {
    const char* mpDecl;
    cScriptFuncPtr mFunc;
  } kFunctions[] = {
      {"tWString To16Char(const tString &in asString)", ScriptFunction(&cString::To16Char)},
      {"tString To8Char(const tWString &in awsString)", ScriptFunction(&cString::To8Char)},
      {"tString S16BitToUTF8(const tWString&in  awsString)", ScriptFunction(&cString::S16BitToUTF8)},
      {"tWString Get16BitFromArray(const tString &in asArray)", ScriptFunction(&cString::Get16BitFromArray)},
      {"tString ToString(float afX, int alNumOfDecimals=-1, bool abRemoveZeros=false)",
       ScriptFunction(&ToStringFloat)},
      {"tString ToString(int alX, int alPaddingZeros)", ScriptFunction(&ToStringInt)},
      {"tWString ToStringW(float afX, int alNumOfDecimals=-1, bool abRemoveZeros=false)",
       ScriptFunction(&ToStringWFloat)},
      {"tWString ToStringW(int alX, int alPaddingZeros)", ScriptFunction(&ToStringWInt)},
      {"float ToFloat(const tString&in asStr, float afDefault)", ScriptFunction(&ToFloat)},
      {"int ToInt(const tString&in asStr, int alDefault)", ScriptFunction(&ToInt)},
      {"bool ToBool(const tString&in asStr, bool  abDefault)", ScriptFunction(&ToBool)},
      {"cVector2l ToVector2l(const tString&in asStr, const cVector2l&in avDefault)", ScriptFunction(&ToVector2l)},
      {"cVector2f ToVector2f(const tString&in asStr, const cVector2f&in avDefault)", ScriptFunction(&ToVector2f)},
      {"cVector3l ToVector3l(const tString&in asStr, const cVector3l&in avDefault)", ScriptFunction(&ToVector3l)},
      {"cVector3f ToVector3f(const tString&in asStr, const cVector3f&in avDefault)", ScriptFunction(&ToVector3f)},
      {"cVector4f ToVector4f(const tString&in asStr, const cVector4f&in avDefault)", ScriptFunction(&ToVector4f)},
      {"cColor ToColor(const tString&in asStr, const cColor&in aDefault)", ScriptFunction(&ToColor)},
      {"cMatrixf ToMatrixf(const tString&in asStr, const cMatrixf&in a_mtxDefault)", ScriptFunction(&ToMatrixf)},
      {"tString Sub(const tString&in  asString,int alStart, int alCount=-1)", ScriptFunction(&cString::Sub)},
      {"tWString SubW(const tWString&in  asString,int alStart, int alCount=-1)", ScriptFunction(&cString::SubW)},
      {"tString ToLowerCase(const tString&in  aString)", ScriptFunction(&cString::ToLowerCase)},
      {"tWString ToLowerCaseW(const tWString&in  aString)", ScriptFunction(&cString::ToLowerCaseW)},
      {"tString ToUpperCase(const tString&in  aString)", ScriptFunction(&cString::ToUpperCase)},
      {"tWString ToUpperCaseW(const tWString&in  aString)", ScriptFunction(&cString::ToUpperCaseW)},
      {"tString ReplaceCharTo(const tString&in  aString, const tString&in  asOldChar,const tString&in  asNewChar)",
       ScriptFunction(&cString::ReplaceCharTo)},
      {"tWString ReplaceCharToW(const tWString&in  aString, const tWString&in  asOldChar,const tWString&in  "
       "asNewChar)",
       ScriptFunction(&cString::ReplaceCharToW)},
      {"tString ReplaceStringTo(const tString&in  aString, const tString&in  asOldString,const tString&in  "
       "asNewString)",
       ScriptFunction(&ReplaceStringTo<tString>)},
      {"tWString ReplaceStringToW(const tWString&in  aString, const tWString&in  asOldString,const tWString&in  "
       "asNewString)",
       ScriptFunction(&ReplaceStringTo<tWString>)},
      {"tString GetLastChar(const tString&in  aString)", ScriptFunction(&cString::GetLastChar)},
      {"tWString GetLastCharW(const tWString&in  aString)", ScriptFunction(&cString::GetLastCharW)},
      {"int GetFirstCharPos(const tString&in aString, int8 alChar)", ScriptFunction(&GetFirstCharPos)},
      {"int GetLastCharPos(const tString&in aString, int8 alChar)", ScriptFunction(&GetLastCharPos)},
      {"int GetFirstStringPos(const tString&in  aString, const tString&in  aChar)",
       ScriptFunction(&cString::GetFirstStringPos)},
      {"int GetFirstStringPosW(const tWString&in  aString, const tWString&in  aChar)",
       ScriptFunction(&cString::GetFirstStringPosW)},
      {"int GetLastStringPos(const tString&in  aString, const tString&in   aChar)",
       ScriptFunction(&cString::GetLastStringPos)},
      {"int GetLastStringPosW(const tWString&in  aString, const tWString&in   aChar)",
       ScriptFunction(&cString::GetLastStringPosW)},
      {"int CountCharsInString(const tString&in  aString, const tString&in  aChar)",
       ScriptFunction(&cString::CountCharsInString)},
      {"int CountCharsInStringW(const tWString&in  aString, const tWString&in  aChar)",
       ScriptFunction(&cString::CountCharsInStringW)},
      {"uint GetHash(const tString&in  asStr)", ScriptFunction(&cString::GetHash)},
      {"uint GetHashW(const tWString&in  asStr)", ScriptFunction(&cString::GetHashW)},
      {"uint64 GetHash64(const tString&in asStr)", ScriptFunction(&cString::GetHash64)},
      {"uint64 GetHash64W(const tWString&in asStr)", ScriptFunction(&cString::GetHash64W)},
      {"tString GetNumericSuffix(const tString&in asStr)", ScriptFunction(&GetNumericSuffix)},
      {"tWString GetNumericSuffixW(const tWString&in asStr)", ScriptFunction(&GetNumericSuffixW)},
      {"int GetNumericSuffixInt(const tString&in aString, int alDefault=0)",
       ScriptFunction(&cString::GetNumericSuffixInt)},
      {"int GetNumericSuffixIntW(const tWString&in aString, int alDefault=0)",
       ScriptFunction(&cString::GetNumericSuffixIntW)},
      {"float GetNumericSuffixFloat(const tString&in aString, float afDefault=0)",
       ScriptFunction(&cString::GetNumericSuffixFloat)},
      {"float GetNumericSuffixFloatW(const tWString&in aString, float afDefault=0)",
       ScriptFunction(&cString::GetNumericSuffixFloatW)},
      {"void GetStringVec(const tString&in asData, array<tString> &inout avOutStrings, const tString&in asSepp)",
       ScriptFunction(&GetStringVec)},
      {"void GetFloatVec(const tString&in asData, array<float>  &inout avOutFloats, const tString&in asSepp)",
       ScriptFunction(&GetFloatVec)},
      {"void GetIntVec(const tString&in asData, array<int> &inout avOutInts, const tString&in asSepp)",
       ScriptFunction(&GetIntVec)},
      {"bool CheckWildcardStrings(const tString&in asStr, const tString&in asWildcardStr, array<tString> &in "
       "avSubStringArray)",
       ScriptFunction(&CheckWildcardStrings)},
      {"tString GetFileExt(const tString&in  aString)", ScriptFunction(&cString::GetFileExt)},
      {"tWString GetFileExtW(const tWString&in  aString)", ScriptFunction(&cString::GetFileExtW)},
      {"tString SetFileExt(const tString&in   aString,const tString&in   aExt)", ScriptFunction(&cString::SetFileExt)},
      {"tWString SetFileExtW(const tWString&in   aString,const tWString&in   aExt)",
       ScriptFunction(&cString::SetFileExtW)},
      {"tString GetFileName(const tString&in   aString)", ScriptFunction(&cString::GetFileName)},
      {"tWString GetFileNameW(const tWString&in   aString)", ScriptFunction(&cString::GetFileNameW)},
      {"tString GetFilePath(const tString&in  aString)", ScriptFunction(&cString::GetFilePath)},
      {"tWString GetFilePathW(const tWString&in  aString)", ScriptFunction(&cString::GetFilePathW)},
      {"tString SetFilePath(const tString&in  aString,const tString&in  aPath)",
       ScriptFunction(&cString::SetFilePath)},
      {"tWString SetFilePathW(const tWString&in  aString,const tWString&in  aPath)",
       ScriptFunction(&cString::SetFilePathW)},
      {"tString GetFilePathTopFolder(const tString&in aString)", ScriptFunction(&cString::GetFilePathTopFolder)},
      {"tWString GetFilePathTopFolderW(const tWString&in aString)", ScriptFunction(&GetFilePathTopFolderW)},
      {"tString AddSlashAtEnd(const tString&in  asPath)", ScriptFunction(&AddSlashAtEnd)},
      {"tWString AddSlashAtEndW(const tWString&in  asPath)", ScriptFunction(&AddSlashAtEndW)},
      {"tString RemoveSlashAtEnd(const tString&in  asPath)", ScriptFunction(&cString::RemoveSlashAtEnd)},
      {"tWString RemoveSlashAtEndW(const tWString&in  asPath)", ScriptFunction(&cString::RemoveSlashAtEndW)},
      {"uint H32(const tString&in  asStr)", ScriptFunction(&cString::GetHash)},
      {"uint64 H64(const tString&in asStr)", ScriptFunction(&cString::GetHash64)},
  };
  // Rows are registered in table order, and declarations that share a name, such as the two
  // ToString rows, are registered separately.
  for (const auto& function : kFunctions) RegisterGlobalFunction(function.mpDecl, function.mFunc);
  // Without this reset, global functions registered later by other code would still carry the
  // cString prefix.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
