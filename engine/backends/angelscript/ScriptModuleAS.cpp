/*
 * Turns a script file and its includes into a compiled module, either from source or from a signed
 * bytecode cache. CreateFromFile tries the cache first; when that does not match, it checks the
 * text, lets the builder pull in includes through IncludeCallback, compiles, reads the property
 * metadata and writes a new cache. The list of source files ties this together: it holds the
 * loaded files, goes into the cache and tells Reload whether anything changed. Reload drops all
 * compiled state before it builds again.
 */
#include "engine/backends/angelscript/ScriptModuleAS.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Sha256.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

using namespace AngelScript;

namespace {

// The cache file: magic, format, library version, the module's access mask, the source files
// with a hash of each text, the size of the payload (bytecode, type count and property flags)
// and the payload, then the keyed hash of all that under the installation's key: the library's
// bytecode loader trusts its input, so it only sees files this installation wrote.
constexpr char kCacheMagic[8] = {'V', 'Y', 'K', 'S', 'B', 'C', '\r', '\n'};
// A cache file with another number is rejected by LoadFromCache and the script is built from
// source, so a change of the layout needs a new number here.
constexpr int32_t kCacheFormat = 2;
// Upper bound on the source count read from a cache file, checked before the loop that loads them.
constexpr int32_t kMaxCachedSources = 4096;

// Mixes in one byte at a time, by xor and then multiply, so the order of the bytes counts. The
// product wraps at 64 bits, which is well defined for unsigned values. Empty input returns the
// starting value.
uint64_t HashBytes(const void* apData, size_t alSize) {
  const unsigned char* pData = static_cast<const unsigned char*>(apData);
  uint64_t lHash = 14695981039346656037ull;
  for (size_t i = 0; i < alSize; ++i) {
    lHash ^= pData[i];
    lHash *= 1099511628211ull;
  }
  return lHash;
}

uint64_t HashEntry(const cScriptFileEntry* apEntry) {
  // The last byte of an entry is not script text, and the sections given to the builder leave it
  // out too. An entry of size 0 hashes as empty instead of wrapping to a huge length.
  return HashBytes(apEntry->mpText.get(), apEntry->mlSize > 0 ? apEntry->mlSize - 1 : 0);
}

// Lowest byte first whatever the machine's own order: 0x12345678 is written as 78 56 34 12.
// cByteReader::GetU32 puts it together the same way.
void AppendU32(std::string& asOut, uint32_t alX) {
  for (int i = 0; i < 4; ++i) asOut.push_back(static_cast<char>((alX >> (8 * i)) & 0xff));
}
void AppendU64(std::string& asOut, uint64_t alX) {
  AppendU32(asOut, static_cast<uint32_t>(alX));
  AppendU32(asOut, static_cast<uint32_t>(alX >> 32));
}

// Reads what was written, never past the end.
class cByteReader {
 public:
  cByteReader(const std::string& asData, size_t alStart = 0) : msData(asData), mlPos(alStart) {}
  bool Get(void* apOut, size_t alSize) {
    // Compares with what is left instead of adding to mlPos, since a huge alSize could make the
    // sum wrap and pass. A refused read copies nothing and leaves the position alone.
    if (alSize > msData.size() - mlPos) return false;
    std::memcpy(apOut, msData.data() + mlPos, alSize);
    mlPos += alSize;
    return true;
  }
  bool GetU32(uint32_t& alX) {
    unsigned char v[4];
    if (!Get(v, 4)) return false;
    alX = uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
    return true;
  }
  bool GetI32(int32_t& alX) {
    uint32_t lX = 0;
    if (!GetU32(lX)) return false;
    alX = static_cast<int32_t>(lX);
    return true;
  }
  bool GetU64(uint64_t& alX) {
    uint32_t lLo = 0, lHi = 0;
    if (!GetU32(lLo) || !GetU32(lHi)) return false;
    alX = uint64_t(lHi) << 32 | lLo;
    return true;
  }
  bool GetString(std::string& asX) {
    uint32_t lSize = 0;
    // The length comes from the file, so it is held against the remaining bytes before the string
    // is sized by it.
    if (!GetU32(lSize) || lSize > Left()) return false;
    asX.assign(msData.data() + mlPos, lSize);
    mlPos += lSize;
    return true;
  }
  size_t Left() const { return msData.size() - mlPos; }
  size_t Pos() const { return mlPos; }

 private:
  const std::string& msData;
  size_t mlPos;
};

// The library's bytecode stream on a byte string; reading stops at the given end.
class cBytecodeStream : public asIBinaryStream {
 public:
  cBytecodeStream(std::string& asData, size_t alStart, size_t alEnd) : msData(asData), mlPos(alStart), mlEnd(alEnd) {}
  int Read(void* apPtr, asUINT alSize) override {
    // An error here makes LoadByteCode fail, so the loader cannot run on into the property flags
    // that follow the bytecode.
    if (alSize > mlEnd - mlPos) return asERROR;
    std::memcpy(apPtr, msData.data() + mlPos, alSize);
    mlPos += alSize;
    return asSUCCESS;
  }
  int Write(const void* apPtr, asUINT alSize) override {
    // Writing appends to the end of the string and uses neither mlPos nor mlEnd, which is why
    // SaveToCache can pass 0 for both.
    msData.append(static_cast<const char*>(apPtr), alSize);
    return asSUCCESS;
  }
  size_t Pos() const { return mlPos; }

 private:
  std::string& msData;
  size_t mlPos;
  size_t mlEnd;
};

// Compares from year down to second, and the first field that differs decides: 31 December of one
// year comes before 1 January of the next.
bool DateLess(const cDate& a, const cDate& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  if (a.month_day != b.month_day) return a.month_day < b.month_day;
  if (a.hours != b.hours) return a.hours < b.hours;
  if (a.minutes != b.minutes) return a.minutes < b.minutes;
  return a.seconds < b.seconds;
}

bool SameDate(const cDate& a, const cDate& b) {
  return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.month_day == b.month_day &&
         a.month == b.month && a.year == b.year;
}

tString Narrow(const tWString& asPath) { return cString::To8Char(asPath); }

// The script library stops the whole process on a name of this many characters or more.
constexpr size_t kMaxNameLength = 100;

// Whether the code has a name (outside comments and string literals) too long for the library.
bool HasOverlongName(const char* apText, size_t alSize) {
  // Length of the current run of name characters. Digits count from the start, so a number of 100
  // digits is refused as well, while a run of 99 passes.
  size_t lRun = 0;
  for (size_t i = 0; i < alSize; ++i) {
    const char c = apText[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      if (++lRun >= kMaxNameLength) return true;
      continue;
    }
    lRun = 0;
    if (c == '/' && i + 1 < alSize && apText[i + 1] == '/') {
      while (i < alSize && apText[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < alSize && apText[i + 1] == '*') {
      for (i += 2; i + 1 < alSize && !(apText[i] == '*' && apText[i + 1] == '/');) ++i;
      ++i;
    } else if (c == '"' && i + 2 < alSize && apText[i + 1] == '"' && apText[i + 2] == '"') {
      // Tested before the plain string, because three quotes would otherwise read as an empty
      // string followed by the start of another.
      for (i += 3; i + 2 < alSize && !(apText[i] == '"' && apText[i + 1] == '"' && apText[i + 2] == '"');) ++i;
      i += 2;
    } else if (c == '"' || c == '\'') {
      for (++i; i < alSize && apText[i] != c && apText[i] != '\n'; ++i) {
        // Skips the escaped character, so a quote after a backslash does not end the string.
        if (apText[i] == '\\') ++i;
      }
    }
  }
  return false;
}

// What in the code the builder's preprocessing would read past the end of the text on, or null when
// nothing: its tokens for a block comment or a """ string that runs to the end of the text claim one
// character more than there is, and it copies those tokens while reading metadata and declarations.
// Ordinary strings cut off by a line end or the end of the text, and a metadata '[' never closed, are
// refused with them: the compiler could not take such code anyway.
// A class or interface named by one of the words that may only stand before those keywords stops the
// library's compiler as well.
const char* FindUnsafeText(const char* apText, size_t alSize) {
  static const char* const kModifiers[] = {"shared", "final", "abstract", "external"};
  size_t lOpenBrackets = 0;
  // Set by "class" or "interface" and kept across blanks and comments, so a modifier used as the
  // name is found even with a comment in between. "shared class A" passes, "class shared" does
  // not.
  bool bAfterTypeKeyword = false;
  for (size_t i = 0; i < alSize; ++i) {
    const char c = apText[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const size_t lStart = i;
      while (i + 1 < alSize && (std::isalnum(static_cast<unsigned char>(apText[i + 1])) || apText[i + 1] == '_')) ++i;
      const std::string_view sWord(apText + lStart, i + 1 - lStart);
      if (bAfterTypeKeyword) {
        for (const char* pModifier : kModifiers) {
          if (sWord == pModifier) return "a class or interface named by a modifier";
        }
      }
      bAfterTypeKeyword = sWord == "class" || sWord == "interface";
      continue;
    }
    const bool bSpace = std::isspace(static_cast<unsigned char>(c)) || (c == '/' && i + 1 < alSize &&
                                                                        (apText[i + 1] == '/' || apText[i + 1] == '*'));
    if (!bSpace) bAfterTypeKeyword = false;
    if (c == '[') {
      ++lOpenBrackets;
    } else if (c == ']') {
      // A ']' with nothing open is ignored; the unsigned count would wrap below zero otherwise.
      if (lOpenBrackets > 0) --lOpenBrackets;
    } else if (c == '/' && i + 1 < alSize && apText[i + 1] == '/') {
      while (i < alSize && apText[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < alSize && apText[i + 1] == '*') {
      for (i += 2; i + 1 < alSize && !(apText[i] == '*' && apText[i + 1] == '/');) ++i;
      // The search stops on the closing star when there is one, so reaching the last character
      // means the comment was never closed.
      if (i + 1 >= alSize) return "an unterminated block comment";
      ++i;
    } else if (c == '"' && i + 2 < alSize && apText[i + 1] == '"' && apText[i + 2] == '"') {
      for (i += 3; i + 2 < alSize && !(apText[i] == '"' && apText[i + 1] == '"' && apText[i + 2] == '"');) ++i;
      if (i + 2 >= alSize) return "an unterminated heredoc string";
      i += 2;
    } else if (c == '"' || c == '\'') {
      for (++i; i < alSize && apText[i] != c && apText[i] != '\n'; ++i) {
        if (apText[i] == '\\') ++i;
      }
      // The loop also ends at a line break or the end of the text, so anything but the opening
      // quote character here means the string was cut off.
      if (i >= alSize || apText[i] != c) return "an unterminated string";
    }
  }
  // Counts array indexing along with metadata, as both need their closing bracket. Brackets in
  // comments and strings were skipped above and do not count.
  if (lOpenBrackets > 0) return "a '[' without its ']'";
  return nullptr;
}

// What metadata in the code the builder would stop the process on, or null when none; *apLine is
// then the line of the metadata. The builder pairs each metadata block with the declaration after
// it and stops when it cannot find that declaration in the built module again, which happens for
// metadata before no declaration (a ';', a brace or the end of the text), before a constructor or
// destructor, a funcdef, a typedef or an import, and for metadata on both sides of a modifier.
const char* FindMisplacedMetadata(const char* apText, size_t alSize, int* apLine) {
  // The text is a view into apText, not a copy, so the tokens are valid only while that buffer is.
  // The line is the one the token starts on.
  struct cToken {
    std::string_view msText;
    int mlLine;
  };
  // First pass: cut the code into words, single characters and literals, dropping comments and
  // directives. The second pass can then look at neighbouring tokens without minding layout.
  std::vector<cToken> vTokens;
  int lLine = 1;
  bool bLineStart = true;
  for (size_t i = 0; i < alSize; ++i) {
    const char c = apText[i];
    if (c == '\n') {
      ++lLine;
      bLineStart = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const bool bFirstOnLine = bLineStart;
    bLineStart = false;
    // A '#' opens a directive only as the first thing on its line that is not blank. The skip
    // stops before the line break, so the next round still counts the line.
    if (c == '#' && bFirstOnLine) {
      // A directive (#include, #if ...) is the builder's own line: what follows it starts anew.
      while (i + 1 < alSize && apText[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < alSize && apText[i + 1] == '/') {
      while (i + 1 < alSize && apText[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < alSize && apText[i + 1] == '*') {
      for (i += 2; i + 1 < alSize && !(apText[i] == '*' && apText[i + 1] == '/'); ++i) {
        if (apText[i] == '\n') ++lLine;
      }
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const size_t lStart = i;
      while (i + 1 < alSize && (std::isalnum(static_cast<unsigned char>(apText[i + 1])) || apText[i + 1] == '_')) ++i;
      vTokens.push_back({std::string_view(apText + lStart, i + 1 - lStart), lLine});
    } else if (c == '"' || c == '\'') {
      // Literals only need to be told apart from what the scan looks for.
      const bool bHeredoc = c == '"' && i + 2 < alSize && apText[i + 1] == '"' && apText[i + 2] == '"';
      const int lStartLine = lLine;
      if (bHeredoc) {
        for (i += 3; i + 2 < alSize && !(apText[i] == '"' && apText[i + 1] == '"' && apText[i + 2] == '"'); ++i) {
          if (apText[i] == '\n') ++lLine;
        }
        i += 2;
      } else {
        for (++i; i < alSize && apText[i] != c && apText[i] != '\n'; ++i) {
          if (apText[i] == '\\') ++i;
        }
      }
      // A whole literal becomes one quote token, so a bracket, brace or ';' inside a string cannot
      // be taken for code. It carries the line it began on, as a heredoc may span several.
      vTokens.push_back({std::string_view("\""), lStartLine});
    } else {
      vTokens.push_back({std::string_view(apText + i, 1), lLine});
    }
  }
  static const char* const kModifiers[] = {"shared", "external", "final", "abstract", "private", "protected"};
  auto isModifier = [](std::string_view sWord) {
    for (const char* pModifier : kModifiers) {
      if (sWord == pModifier) return true;
    }
    return false;
  };
  auto isWord = [](std::string_view sToken) {
    return std::isalpha(static_cast<unsigned char>(sToken[0])) || sToken[0] == '_';
  };
  // A '[' is metadata only where a declaration can begin: at the start of the text or after ';',
  // '{' or '}'. In "x = a[0];" it follows a name and is passed over.
  bool bDeclarationStart = true;
  for (size_t i = 0; i < vTokens.size(); ++i) {
    const std::string_view sToken = vTokens[i].msText;
    if (sToken != "[" || !bDeclarationStart) {
      bDeclarationStart = sToken == ";" || sToken == "{" || sToken == "}";
      continue;
    }
    // A metadata block, and those right after it.
    const int lMetaLine = vTokens[i].mlLine;
    // Leaves i on the last ']' of the group. Nested brackets raise the depth, and a '[' straight
    // after the closing one carries on, so "[a][b]" is treated as one block.
    for (size_t lDepth = 0; i < vTokens.size(); ++i) {
      if (vTokens[i].msText == "[") ++lDepth;
      if (vTokens[i].msText == "]" && --lDepth == 0) {
        if (i + 1 < vTokens.size() && vTokens[i + 1].msText == "[") continue;
        break;
      }
    }
    // Modifiers may stand between the metadata and its declaration, so "[a] shared class B" is
    // judged by "class".
    size_t j = i + 1;
    while (j < vTokens.size() && isModifier(vTokens[j].msText)) ++j;
    const char* pWhat = nullptr;
    if (j >= vTokens.size()) {
      pWhat = "metadata before no declaration";
    } else {
      const std::string_view sNext = vTokens[j].msText;
      if (sNext == ";" || sNext == "}" || sNext == "{") {
        pWhat = "metadata before no declaration";
      } else if (sNext == "~" || (isWord(sNext) && j + 1 < vTokens.size() && vTokens[j + 1].msText == "(")) {
        pWhat = "metadata on a constructor or destructor";
      } else if (sNext == "[") {
        pWhat = "metadata split by a modifier";
      } else if (sNext == "funcdef" || sNext == "typedef" || sNext == "import") {
        pWhat = "metadata on a funcdef, typedef or import";
      }
    }
    if (pWhat) {
      *apLine = lMetaLine;
      return pWhat;
    }
    bDeclarationStart = true;
  }
  return nullptr;
}

// Logs and refuses code the library could not take without stopping the process or reading past
// the end of the text.
bool CheckCode(const cScriptFileEntry* apEntry, const tString& asPath) {
  const char* pText = reinterpret_cast<const char*>(apEntry->mpText.get());
  const size_t lSize = apEntry->mlSize - 1;
  if (HasOverlongName(pText, lSize)) {
    Error(eLogLabel_Script, "Script '%s' has a name of %zu or more characters!\n", asPath.c_str(), kMaxNameLength);
    return false;
  }
  if (const char* pUnsafe = FindUnsafeText(pText, lSize)) {
    Error(eLogLabel_Script, "Script '%s' has %s!\n", asPath.c_str(), pUnsafe);
    return false;
  }
  int lLine = 0;
  if (const char* pMetadata = FindMisplacedMetadata(pText, lSize, &lLine)) {
    Error(eLogLabel_Script, "Script '%s' has %s at line %d!\n", asPath.c_str(), pMetadata, lLine);
    return false;
  }
  return true;
}

}  // namespace

// What the include callback needs while one module builds.
class cScriptModuleAS::cBuildState {
 public:
  // The state lives on the stack of CreateFromFile, together with the builder whose callback gets
  // its address, and the roots stay the caller's.
  cScriptModuleAS* mpModule;
  const tWStringVec* mpRoots;
};

cScriptModuleAS::cScriptModuleAS(const tString& asName, const tWString& asFullPath, iLowLevelScript* apLowLevel,
                                 asIScriptEngine* apEngine, tString* apMessageBuffer)
    : iScriptModule(asName, asFullPath),
      mpLowLevel(apLowLevel),
      mpEngine(apEngine),
      mpMessageBuffer(apMessageBuffer),
      mlAccessMask(eScriptAccess_LevelScripts) {}

cScriptModuleAS::~cScriptModuleAS() {
  // Hands files back through mpLowLevel, so that object has to outlive the module.
  UnloadSourceFiles();
  mvClasses.clear();
  m_mapPropertyFlags.clear();
  DiscardCompiled();
}

void cScriptModuleAS::UnloadSourceFiles() {
  // Each record stands for one successful LoadScriptFile, given back here once. Clearing the list
  // without this would leave the files loaded.
  for (const cScriptSourceFile& file : mvSourceFiles) mpLowLevel->UnloadScriptFile(file.msPath);
  mvSourceFiles.clear();
}

// The pointer is cleared because Discard ends the library module's life. The class list goes too,
// as it describes types of that module.
void cScriptModuleAS::DiscardCompiled() {
  if (mpModule) mpModule->Discard();
  mpModule = nullptr;
  mvClasses.clear();
}

tWString cScriptModuleAS::GetBytecodePath(const tWString& asSourcePath, const tWString& asExtension) {
  const tWString sFileName = cString::GetFileNameW(asSourcePath);
  const tWString sCacheName = cString::SetFileExtW(sFileName, asExtension);
  // A path with a "/script/" folder gets a "bytecode/" folder beside the source name:
  // "/game/script/ai/a.x" becomes "/game/script/ai/bytecode/" plus the name with the new
  // extension. Other paths just change the extension.
  if (asSourcePath.find(u"/script/") == tWString::npos) return cString::SetFileExtW(asSourcePath, asExtension);
  // Searches from the end, as a folder earlier in the path may contain the same text as the file
  // name.
  const size_t lNamePos = asSourcePath.rfind(sFileName);
  return asSourcePath.substr(0, lNamePos) + u"bytecode/" + sCacheName;
}

// Never beside the source: map and mod folders are written by others, and a compiled file
// found there would run without being compiled here.
tWString cScriptModuleAS::GetCacheFilePath(const tWString& asSourcePath) const {
  const tWString& sRoot = mpLowLevel->GetBytecodeCacheFolder();
  // An empty result turns caching off: CreateFromFile then neither looks for a cache nor writes
  // one.
  if (sRoot.empty()) return tWString();
  // The source's own path is kept below the cache root, so scripts of the same name in different
  // folders do not share a file. Leading slashes go first, making an absolute path relative to the
  // root.
  tWString sRelative = GetBytecodePath(asSourcePath, mpLowLevel->GetBytecodeExtension());
  while (!sRelative.empty() && sRelative[0] == u'/') sRelative.erase(0, 1);
  tWString sFolder = sRoot;
  if (sFolder.back() != u'/') sFolder += u'/';
  return sFolder + sRelative;
}

tWString cScriptModuleAS::ResolveInclude(const tString& asInclude, const tWString& asIncludingFile,
                                         const tWStringVec* apRoots) {
  // Absolute paths and names with a colon, such as drive letters, are refused, so an include is
  // always looked up below one of the folders gathered here.
  if (asInclude.empty() || asInclude[0] == '/' || asInclude[0] == '\\' || asInclude.find(':') != tString::npos) {
    return tWString();
  }
  tString sName = asInclude;
  for (char& c : sName) {
    if (c == '\\') c = '/';
  }
  // The added slashes let one search find ".." at the start, middle or end: "../a" is tested as
  // "/../a/". A name such as "a..b" does not match and stays allowed.
  if (("/" + sName + "/").find("/../") != tString::npos) return tWString();
  const tWString sInclude = cString::To16Char(sName);
  tWStringVec vFolders;
  // The including file's own folder is first in the list, so a file there wins over one of the
  // same name under a root.
  vFolders.push_back(cString::GetFilePathW(asIncludingFile));
  if (apRoots) {
    for (tWString sRoot : *apRoots) {
      if (sRoot.empty()) continue;
      if (sRoot.back() != u'/') sRoot += u'/';
      // A root counts only for files inside it. Thanks to the slash added above, the root "mods/a"
      // does not claim a file in "mods/ab/".
      if (asIncludingFile.compare(0, sRoot.size(), sRoot) == 0) vFolders.push_back(sRoot);
    }
  }
  for (tWString sFolder : vFolders) {
    if (!sFolder.empty() && sFolder.back() != u'/') sFolder += u'/';
    const tWString sPath = sFolder + sInclude;
    if (cSystem::FileExists(sPath)) return sPath;
  }
  return tWString();
}

// The builder calls this for an include directive, and a negative result makes it give up the
// build. A successful call keeps the file loaded and records it; the failing ones after loading
// unload it again.
int cScriptModuleAS::IncludeCallback(const char* apInclude, const char* apFrom, CScriptBuilder* apBuilder,
                                     void* apParam) {
  cBuildState* pState = static_cast<cBuildState*>(apParam);
  cScriptModuleAS* pThis = pState->mpModule;
  const tWString sPath = ResolveInclude(apInclude, cString::To16Char(apFrom), pState->mpRoots);
  if (sPath.empty()) {
    Error(eLogLabel_Script, "Could not find include file '%s' in '%s'\n", apInclude, apFrom);
    return -1;
  }
  cScriptFileEntry* pEntry = pThis->mpLowLevel->LoadScriptFile(sPath);
  if (pEntry == nullptr) return -1;
  // Sections are named after the whole path, not the file name alone: the builder hands the
  // including section's name to this callback, and includes resolve in that file's folder.
  const tString sSection = Narrow(sPath);
  if (!CheckCode(pEntry, sSection)) {
    pThis->mpLowLevel->UnloadScriptFile(sPath);
    return -1;
  }
  if (apBuilder->AddSectionFromMemory(sSection.c_str(), reinterpret_cast<const char*>(pEntry->mpText.get()),
                                      pEntry->mlSize - 1, 0) < 0) {
    Error(eLogLabel_Script, "Couldn't add script '%s'!\n", sSection.c_str());
    pThis->mpLowLevel->UnloadScriptFile(sPath);
    return -1;
  }
  // Added after the section, so nested includes are recorded before the file that names them. The
  // main file is added by CreateFromFile when the build is done and so comes last, which
  // SaveToCache relies on.
  pThis->mvSourceFiles.push_back(cScriptSourceFile{sPath, pEntry->mModifiedDate, pEntry->mlPathHash});
  return 0;
}

bool cScriptModuleAS::CreateFromFile(const tWString& asPath, tString* apMessages, const tWStringVec* apIncludeRoots,
                                     bool abUseCache) {
  SetFullPath(asPath);
  mbLoadedFromCache = false;
  if (mpEngine == nullptr) return false;
  const tString sPath = Narrow(asPath);
  const tWString sCacheFile = abUseCache ? GetCacheFilePath(asPath) : tWString();

  // A cache that fails a check is no error: LoadFromCache gives back the files it loaded, and the
  // build from source below takes over. On a cache hit apMessages is not written, as nothing was
  // compiled.
  if (!sCacheFile.empty() && cSystem::FileExists(sCacheFile)) {
    if (LoadFromCache(sCacheFile, asPath)) {
      mbLoadedFromCache = true;
      return true;
    }
    Log("Bytecode cache '%s' does not match script '%s'; building from source\n", Narrow(sCacheFile).c_str(),
        sPath.c_str());
  }

  cScriptFileEntry* pEntry = mpLowLevel->LoadScriptFile(asPath);
  if (pEntry == nullptr) {
    Error(eLogLabel_Script, "Couldn't load script '%s'!\n", sPath.c_str());
    return false;
  }
  // Until the record is added after the build, the main file belongs to this function, so the
  // failure exits from here on unload it themselves.
  if (!CheckCode(pEntry, sPath)) {
    Error(eLogLabel_Script, "Couldn't build script '%s'!\n", sPath.c_str());
    mpLowLevel->UnloadScriptFile(asPath);
    return false;
  }
  cBuildState state{this, apIncludeRoots};
  CScriptBuilder builder;
  builder.SetIncludeCallback(IncludeCallback, &state);
  if (builder.StartNewModule(mpEngine, GetName().c_str()) < 0) {
    Error(eLogLabel_Script, "Couldn't add script '%s'!\n", sPath.c_str());
    mpLowLevel->UnloadScriptFile(asPath);
    return false;
  }
  // Set before compiling, so the script can call only those engine functions whose registration
  // shares a bit with this mask.
  builder.GetModule()->SetAccessMask(mlAccessMask);
  if (builder.AddSectionFromMemory(sPath.c_str(), reinterpret_cast<const char*>(pEntry->mpText.get()),
                                   pEntry->mlSize - 1, 0) < 0) {
    Error(eLogLabel_Script, "Couldn't add script '%s'!\n", sPath.c_str());
    mpLowLevel->UnloadScriptFile(asPath);
    // The builder has already made a module of this name in the engine; without the discard the
    // half-made module would stay there.
    if (asIScriptModule* pFailed = mpEngine->GetModule(GetName().c_str(), asGM_ONLY_IF_EXISTS)) pFailed->Discard();
    return false;
  }
  const int lBuild = builder.BuildModule();
  // Copied before the buffer is emptied on both paths below, so the caller gets the warnings of a
  // good build as well as the errors of a failed one.
  if (apMessages) *apMessages = *mpMessageBuffer;
  if (lBuild < 0) {
    Error(eLogLabel_Script, "Couldn't build script '%s'!\n", sPath.c_str());
    Log("------- SCRIPT OUTPUT BEGIN --------------------------\n");
    cLowLevelScriptAS::LogLongText(*mpMessageBuffer);
    mpMessageBuffer->clear();
    Log("------- SCRIPT OUTPUT END ----------------------------\n");
    mpLowLevel->UnloadScriptFile(asPath);
    if (asIScriptModule* pFailed = mpEngine->GetModule(GetName().c_str(), asGM_ONLY_IF_EXISTS)) pFailed->Discard();
    return false;
  }
  // Warnings of this build must not turn up in the output of the next one that shares the buffer.
  mpMessageBuffer->clear();
  mpModule = mpEngine->GetModule(GetName().c_str(), asGM_ONLY_IF_EXISTS);
  mvSourceFiles.push_back(cScriptSourceFile{asPath, pEntry->mModifiedDate, pEntry->mlPathHash});
  // The module's date becomes that of its newest file, main or included: with files from May and
  // July it is July's.
  mModifiedDate = cDate();
  for (const cScriptSourceFile& file : mvSourceFiles) {
    if (DateLess(mModifiedDate, file.mDate)) mModifiedDate = file.mDate;
  }
  // These steps depend on what came before: the property flags are read while the builder still
  // holds the metadata, and the cache is written last because it stores both the flags and the
  // file list.
  BuildClassList();
  ReadPropertyFlags(builder);
  if (!sCacheFile.empty()) SaveToCache(sCacheFile);
  return mpModule != nullptr;
}

void cScriptModuleAS::BuildClassList() {
  mvClasses.clear();
  if (mpModule == nullptr) return;
  for (asUINT i = 0; i < mpModule->GetObjectTypeCount(); ++i) {
    asITypeInfo* pType = mpModule->GetObjectTypeByIndex(i);
    mvClasses.push_back(std::make_unique<cScriptModuleClassAS>(pType->GetName(), pType));
  }
}

// Metadata lives in the builder and not in the compiled module, so it is turned into flags now. A
// type gets one entry per property, 0 where there is no known metadata.
void cScriptModuleAS::ReadPropertyFlags(CScriptBuilder& aBuilder) {
  for (asUINT i = 0; i < mpModule->GetObjectTypeCount(); ++i) {
    asITypeInfo* pType = mpModule->GetObjectTypeByIndex(i);
    std::vector<int> vFlags(pType->GetPropertyCount(), 0);
    for (asUINT j = 0; j < pType->GetPropertyCount(); ++j) {
      std::vector<std::string> vMeta = aBuilder.GetMetadataForTypeProperty(pType->GetTypeId(), static_cast<int>(j));
      // A derived class without metadata of its own takes its bases' for the same member.
      for (asITypeInfo* pBase = pType->GetBaseType(); vMeta.empty() && pBase; pBase = pBase->GetBaseType()) {
        // The same index fits the base because inherited properties come first in a derived class,
        // in the base's order. The nearest base with metadata wins, and its bases are not asked.
        vMeta = aBuilder.GetMetadataForTypeProperty(pBase->GetTypeId(), static_cast<int>(j));
      }
      for (const std::string& sMeta : vMeta) {
        // The words must match exactly and other metadata is ignored. Several on one property add
        // up, and "volatile" sets two flags by itself.
        if (sMeta == "nosave") vFlags[j] |= eScriptPropertyFlag_NoSave;
        if (sMeta == "nodatasave") vFlags[j] |= eScriptPropertyFlag_NoDataSave;
        if (sMeta == "volatile") vFlags[j] |= eScriptPropertyFlag_NoDataSave | eScriptPropertyFlag_Volatile;
      }
    }
    // Emplace keeps an entry that is already there, so the map has to be cleared before a rebuild,
    // as Reload does.
    m_mapPropertyFlags.emplace(pType->GetTypeId(), std::move(vFlags));
  }
}

void cScriptModuleAS::SaveToCache(const tWString& asCacheFile) {
  const cInstallationKey::tKey* pKey = mpLowLevel->GetBytecodeCacheKey();
  // Without a key the file could not be signed, and LoadFromCache would refuse it, so none is
  // written.
  if (pKey == nullptr) return;
  std::string sPayload;
  // Holds the place of the bytecode size, which is known only after the library has written. The
  // loop below fills in the eight bytes, lowest first, as AppendU64 would.
  AppendU64(sPayload, 0);
  cBytecodeStream stream(sPayload, 0, 0);
  // False keeps the debug information, so errors in a module loaded from the cache can still give
  // line numbers.
  if (mpModule->SaveByteCode(&stream, false) < 0) {
    Error(eLogLabel_Script, "Couldn't save the bytecode of script '%s'!\n", Narrow(GetFullPath()).c_str());
    mpMessageBuffer->clear();
    return;
  }
  const uint64_t lBytecodeSize = sPayload.size() - 8;
  for (int i = 0; i < 8; ++i) sPayload[static_cast<size_t>(i)] = static_cast<char>((lBytecodeSize >> (8 * i)) & 0xff);
  // The flags follow the bytecode: a type count, then per type a property count and one value for
  // each. With 100 bytes of bytecode and one type of two properties the payload is 8 + 100 + 4 + 4
  // + 8 = 124 bytes.
  AppendU32(sPayload, mpModule->GetObjectTypeCount());
  for (asUINT i = 0; i < mpModule->GetObjectTypeCount(); ++i) {
    const std::vector<int>& vFlags = m_mapPropertyFlags[mpModule->GetObjectTypeByIndex(i)->GetTypeId()];
    AppendU32(sPayload, static_cast<uint32_t>(vFlags.size()));
    for (int lFlag : vFlags) AppendU32(sPayload, static_cast<uint32_t>(lFlag));
  }

  std::string sFile(kCacheMagic, sizeof(kCacheMagic));
  AppendU32(sFile, kCacheFormat);
  AppendU32(sFile, ANGELSCRIPT_VERSION);
  AppendU32(sFile, mlAccessMask);
  // The main file first, then its includes.
  std::vector<const cScriptSourceFile*> vSources;
  // The main file is the last record after a build. It is written first because LoadFromCache
  // compares the first name with the script it was asked for.
  vSources.push_back(&mvSourceFiles.back());
  for (size_t i = 0; i + 1 < mvSourceFiles.size(); ++i) vSources.push_back(&mvSourceFiles[i]);
  AppendU32(sFile, static_cast<uint32_t>(vSources.size()));
  for (const cScriptSourceFile* pFile : vSources) {
    // Loaded once more just to hash the text, and unloaded below, so the load held by the file's
    // record is unaffected.
    cScriptFileEntry* pEntry = mpLowLevel->LoadScriptFile(pFile->msPath);
    const tString sName = Narrow(pFile->msPath);
    AppendU32(sFile, static_cast<uint32_t>(sName.size()));
    sFile += sName;
    AppendU64(sFile, pEntry ? HashEntry(pEntry) : 0);
    if (pEntry) mpLowLevel->UnloadScriptFile(pFile->msPath);
  }
  AppendU64(sFile, sPayload.size());
  sFile += sPayload;
  // Covers everything before it, header and payload alike, so changing any byte makes the check in
  // LoadFromCache fail. It has to be appended last.
  const tSha256Digest signature = cSha256::Hmac(pKey->data(), pKey->size(), sFile.data(), sFile.size());
  sFile.append(reinterpret_cast<const char*>(signature.data()), signature.size());

  std::error_code error;
  // The error code form does not throw, and its result is not looked at: if the folder is missing
  // after all, saving the file fails and is logged. The module stays usable without a cache.
  std::filesystem::create_directories(std::filesystem::path(Narrow(cString::GetFilePathW(asCacheFile))), error);
  cBinaryBuffer buffer;
  buffer.AddData(sFile.data(), sFile.size());
  if (!buffer.SaveToFile(asCacheFile)) {
    Error(eLogLabel_Script, "Couldn't save bytecode cache '%s'!\n", Narrow(asCacheFile).c_str());
  }
}

// Accepts the cache only if the signature, header, all source texts, bytecode and flags agree. The
// members are set at the very end, so a refusal leaves the module's list, flags and compiled
// module as they were.
bool cScriptModuleAS::LoadFromCache(const tWString& asCacheFile, const tWString& asPath) {
  cBinaryBuffer buffer;
  if (!buffer.LoadFromFile(asCacheFile)) return false;
  std::string sFile(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  if (!sFile.empty() && !buffer.GetData(sFile.data(), sFile.size())) return false;

  const cInstallationKey::tKey* pKey = mpLowLevel->GetBytecodeCacheKey();
  tSha256Digest signature{};
  // A file shorter than the signature is turned away before the subtraction below, which would
  // wrap.
  if (pKey == nullptr || sFile.size() < signature.size()) return false;
  const size_t lSigned = sFile.size() - signature.size();
  std::memcpy(signature.data(), sFile.data() + lSigned, signature.size());
  // Comes before any parsing, so the reader and the library's loader work on signed bytes only.
  // The signature is then cut off, which makes the end of the string the end of the payload.
  if (!cSha256::Equal(signature, cSha256::Hmac(pKey->data(), pKey->size(), sFile.data(), lSigned))) return false;
  sFile.resize(lSigned);

  cByteReader reader(sFile);
  char vMagic[sizeof(kCacheMagic)];
  int32_t lFormat = 0, lVersion = 0, lSourceNum = 0;
  uint32_t lAccessMask = 0;
  if (!reader.Get(vMagic, sizeof(vMagic)) || std::memcmp(vMagic, kCacheMagic, sizeof(vMagic)) != 0) return false;
  if (!reader.GetI32(lFormat) || lFormat != kCacheFormat) return false;
  // Bytecode is tied to the library version that wrote it, so another version means a rebuild.
  if (!reader.GetI32(lVersion) || lVersion != ANGELSCRIPT_VERSION) return false;
  // Built under another profile it may call what this module must not see.
  if (!reader.GetU32(lAccessMask) || lAccessMask != mlAccessMask) return false;
  if (!reader.GetI32(lSourceNum) || lSourceNum < 1 || lSourceNum > kMaxCachedSources) return false;

  // Every source must still read as it did when the cache was written. They stay the module's
  // records, so a checked reload sees an edit made after loading.
  tScriptSourceFileVec vSources;
  auto release = [&]() {
    for (const cScriptSourceFile& file : vSources) mpLowLevel->UnloadScriptFile(file.msPath);
  };
  for (int32_t i = 0; i < lSourceNum; ++i) {
    std::string sName;
    uint64_t lHash = 0;
    if (!reader.GetString(sName) || !reader.GetU64(lHash)) {
      release();
      return false;
    }
    const tWString sSource = cString::To16Char(sName);
    // The first source must be the script asked for; otherwise a cache file written for another
    // script and copied here would be taken as this one.
    if ((i == 0 && sSource != asPath) || sSource.empty()) {
      release();
      return false;
    }
    cScriptFileEntry* pEntry = mpLowLevel->LoadScriptFile(sSource);
    if (pEntry == nullptr) {
      release();
      return false;
    }
    // Recorded before the hash is compared, so that release also unloads this file when the text
    // has changed.
    vSources.push_back(cScriptSourceFile{sSource, pEntry->mModifiedDate, pEntry->mlPathHash});
    if (HashEntry(pEntry) != lHash) {
      release();
      return false;
    }
  }
  uint64_t lPayloadSize = 0, lBytecodeSize = 0;
  // The payload must fill the rest of the file exactly. The bytecode size is checked after its own
  // eight bytes are read, so it is held against what truly follows them.
  if (!reader.GetU64(lPayloadSize) || lPayloadSize != reader.Left() || !reader.GetU64(lBytecodeSize) ||
      lBytecodeSize > reader.Left()) {
    release();
    return false;
  }

  // Loaded under a name of its own, apart from the one a source build uses. An older module of
  // that name is replaced.
  asIScriptModule* pModule = mpEngine->GetModule((GetName() + "_bc").c_str(), asGM_ALWAYS_CREATE);
  pModule->SetAccessMask(mlAccessMask);
  const size_t lBytecodeStart = reader.Pos();
  cBytecodeStream stream(sFile, lBytecodeStart, lBytecodeStart + lBytecodeSize);
  const int lLoad = pModule->LoadByteCode(&stream);
  // What the loader reported is dropped, because a failed load ends in a rebuild whose output
  // should hold its own messages only.
  mpMessageBuffer->clear();
  cByteReader flags(sFile, lBytecodeStart + lBytecodeSize);
  uint32_t lTypeNum = 0;
  // The loader must have read precisely the stored bytecode, no less, and the type count must fit
  // the loaded module, since the flags are matched to types by position.
  bool bOk = lLoad >= 0 && stream.Pos() == lBytecodeStart + lBytecodeSize && flags.GetU32(lTypeNum) &&
             lTypeNum == pModule->GetObjectTypeCount();
  std::map<int, std::vector<int>> mapFlags;
  for (uint32_t i = 0; bOk && i < lTypeNum; ++i) {
    asITypeInfo* pType = pModule->GetObjectTypeByIndex(i);
    uint32_t lNum = 0;
    bOk = flags.GetU32(lNum) && lNum == pType->GetPropertyCount();
    std::vector<int> vFlags;
    for (uint32_t j = 0; bOk && j < lNum; ++j) {
      uint32_t lFlag = 0;
      // The three lowest bits are accepted; a larger value marks the file as damaged.
      bOk = flags.GetU32(lFlag) && lFlag <= 7;
      vFlags.push_back(static_cast<int>(lFlag));
    }
    mapFlags.emplace(pType->GetTypeId(), std::move(vFlags));
  }
  // Leftover bytes count as a mismatch too. From here the new module is still unknown to the
  // members, so it is discarded by hand.
  if (!bOk || flags.Left() != 0) {
    pModule->Discard();
    release();
    return false;
  }
  mpModule = pModule;
  mvSourceFiles = std::move(vSources);
  m_mapPropertyFlags = std::move(mapFlags);
  BuildClassList();
  return true;
}

bool cScriptModuleAS::Reload(bool abCheckForChanges, bool* apReloaded, tString* apMessages,
                             const tWStringVec* apIncludeRoots, bool abUseCache) {
  // Skips the work only if a compiled module exists and its files are unchanged. After a failed
  // build there is none, so a checked reload tries again.
  if (abCheckForChanges && IsCompiled() && !SourceFilesChanged()) {
    if (apReloaded) *apReloaded = false;
    return true;
  }
  // The old module goes before the new one is built, so a failed build leaves none. The file list
  // must be empty as well, or old records would mix with those of the new build.
  DiscardCompiled();
  UnloadSourceFiles();
  m_mapPropertyFlags.clear();
  if (apReloaded) *apReloaded = true;
  // The cached functions belong to the discarded module, and answers about absent ones may no
  // longer hold.
  ClearFunctionCache();
  return CreateFromFile(GetFullPath(), apMessages, apIncludeRoots, abUseCache);
}

bool cScriptModuleAS::SourceFilesChanged() const {
  if (mpModule == nullptr) return false;
  for (const cScriptSourceFile& file : mvSourceFiles) {
    // Any difference counts, not just a newer date, so putting back an older copy of a file also
    // triggers a reload. Includes are checked like the main file.
    if (!SameDate(cSystem::FileModifiedDate(file.msPath), file.mDate)) return true;
  }
  return false;
}

bool cScriptModuleAS::UsesAnyFile(const tScriptSourceFileVec& avFiles) const {
  if (mpModule == nullptr) return false;
  for (const cScriptSourceFile& given : avFiles) {
    for (const cScriptSourceFile& file : mvSourceFiles) {
      // The hash sorts out most pairs cheaply, and the path then settles it, as two paths may
      // share a hash.
      if (file.mlPathHash == given.mlPathHash && file.msPath == given.msPath) return true;
    }
  }
  return false;
}

bool cScriptModuleAS::FunctionExists(const tString& asDecl, int alIndex) {
  if (alIndex < 0) {
    if (const cEntry* pEntry = FindCachedEntry(asDecl)) return pEntry->mpFunction != nullptr;
    asIScriptFunction* pFunction = mpModule ? mpModule->GetFunctionByDecl(asDecl.c_str()) : nullptr;
    // A missing function is stored as null, so the next question finds the entry and skips the
    // search.
    AddFunction(asDecl, -1, pFunction);
    return pFunction != nullptr;
  }
  const int lKnown = GetFunctionExists(alIndex);
  // -1 means not asked yet, while 0 and 1 are answers kept from before. This path stores the
  // answer alone and not the function, so GetCachedFunction gains nothing from it.
  if (lKnown >= 0) return lKnown == 1;
  const bool bExists = mpModule && mpModule->GetFunctionByDecl(asDecl.c_str()) != nullptr;
  SetFunctionExists(alIndex, bExists);
  return bExists;
}

cScriptModuleClassAS* cScriptModuleAS::GetClassForObject(asIScriptObject* apObject) const {
  if (apObject == nullptr) return nullptr;
  asITypeInfo* pType = apObject->GetObjectType();
  for (const auto& pClass : mvClasses) {
    // Types are compared by pointer, so an object of a like-named class from another module does
    // not match and ends in the error below.
    if (pClass->GetType() == pType) return pClass.get();
  }
  Error(eLogLabel_Script, "Could not find class type for '%s' in module '%s'!\n", pType->GetName(),
        GetName().c_str());
  return nullptr;
}

int cScriptModuleAS::GetPropertyFlags(int alTypeId, int alIndex) const {
  auto it = m_mapPropertyFlags.find(alTypeId);
  // An unknown type or an index outside its properties reads as 0, the same as a property without
  // flags.
  if (it == m_mapPropertyFlags.end() || alIndex < 0 || static_cast<size_t>(alIndex) >= it->second.size()) return 0;
  return it->second[static_cast<size_t>(alIndex)];
}

}  // namespace vyke
