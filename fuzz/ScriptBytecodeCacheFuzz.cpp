// The bytecode cache file of a script: the input is the cache file of a fixed script, moved into
// the target's folder (see ScriptBytecodeSeed.h); a file that does not match its signature, its
// header, its sources or its payload falls back to the source. At exit the target prints how many
// inputs loaded from the cache and how many fell back, so a run shows it reached both.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/system/Sha256.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptBytecodeSeed.h"

using namespace vyke;

namespace {

cLowLevelScriptAS* gpScript = nullptr;
// The work folder padded to the length the seed was written with.
std::string gsFolder;
tWString gsMain;
tString gsCacheName;
size_t glLoaded = 0;
size_t glRebuilt = 0;

// Writes a file below the padded folder and gives its path.
tWString WriteFile(const std::string& asName, const char* apData, size_t alSize) {
  const std::string sFolder = gsFolder.substr(fuzz::WorkFolder().size() + 1);
  return fuzz::WriteInput(sFolder + "/" + asName, reinterpret_cast<const uint8_t*>(apData), alSize);
}

void PrintCounts() {
  std::fprintf(stderr, "bytecode cache: %zu inputs loaded, %zu rebuilt from source\n", glLoaded, glRebuilt);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gsFolder = fuzz::PaddedBytecodeFolder(fuzz::WorkFolder());
  if (gsFolder.empty()) {
    std::fprintf(stderr, "work folder '%s' is too long for the bytecode cache target\n", fuzz::WorkFolder().c_str());
    std::abort();
  }
  gpScript = new cLowLevelScriptAS();
  gpScript->RegisterScriptApi(nullptr);
  std::filesystem::create_directories(gsFolder + "/script");
  gsMain = WriteFile("script/main.vks", fuzz::kBytecodeMain, sizeof(fuzz::kBytecodeMain) - 1);
  WriteFile("script/inc.vks", fuzz::kBytecodeInclude, sizeof(fuzz::kBytecodeInclude) - 1);
  gpScript->SetBytecodeCacheFolder(cString::To16Char(gsFolder + "/cache"));
  // The installation's key is the fixed one the seed is signed with.
  std::filesystem::create_directories(gsFolder + "/settings");
  const std::string sKeyFile = gsFolder + "/settings/cache.key";
  const int lKeyFile = open(sKeyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::array<uint8_t, 32> vKey = fuzz::BytecodeFuzzKey();
  if (lKeyFile < 0 || write(lKeyFile, vKey.data(), vKey.size()) != static_cast<ssize_t>(vKey.size())) std::abort();
  close(lKeyFile);
  gpScript->SetBytecodeCacheKeyFile(cString::To16Char(sKeyFile));
  // The relative name of the cache file inside the padded folder.
  cScriptModuleAS module("fuzz", gsMain, gpScript, gpScript->GetScriptEngine(), &gpScript->GetMessageBuffer());
  const tString sCache = cString::To8Char(module.GetCacheFilePath(gsMain));
  gsCacheName = sCache.substr(gsFolder.size() + 1);
  std::filesystem::create_directories(std::filesystem::path(sCache).parent_path());
  std::atexit(PrintCounts);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput(reinterpret_cast<const char*>(apData), alSize);
  const size_t lSigned = alSize >= sizeof(tSha256Digest) ? alSize - sizeof(tSha256Digest) : 0;
  std::string sFile = fuzz::ReplaceAll(sInput.substr(0, lSigned), fuzz::kBytecodeFolderMark, gsFolder);
  if (fuzz::SignedWithFuzzKey(sInput.substr(0, lSigned)) == sInput) {
    sFile = fuzz::SignedWithFuzzKey(sFile);
  } else {
    sFile += sInput.substr(lSigned);
  }
  WriteFile(gsCacheName, sFile.data(), sFile.size());

  std::unique_ptr<cScriptModuleAS> pModule(
      static_cast<cScriptModuleAS*>(gpScript->CreateScriptModule("fuzz", gsMain)));
  // Whether loaded or rebuilt, the module must build and answer.
  if (!pModule->CreateFromFile(gsMain, nullptr, nullptr, true) || !pModule->FunctionExists("int Main()")) {
    __builtin_trap();
  }
  ++(pModule->WasLoadedFromCache() ? glLoaded : glRebuilt);
  return 0;
}
