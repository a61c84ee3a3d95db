// The bytecode cache file of a script: the input is the cache file of a fixed script (see
// ScriptBytecodeSeed.h), signed by the target as this installation's own; a file that does not
// match its header, its sources or its payload falls back to the source. At exit the target
// prints how many inputs loaded from the cache and how many fell back, so a run shows it reached
// both.

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
tWString gsMain;
tString gsCacheName;
size_t glLoaded = 0;
size_t glRebuilt = 0;

void PrintCounts() {
  std::fprintf(stderr, "bytecode cache: %zu inputs loaded, %zu rebuilt from source\n", glLoaded, glRebuilt);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpScript = new cLowLevelScriptAS();
  gpScript->RegisterScriptApi(nullptr);
  std::filesystem::create_directories(fuzz::WorkFolder() + "/script");
  gsMain = fuzz::WriteInput("script/main.vks", reinterpret_cast<const uint8_t*>(fuzz::kBytecodeMain),
                            sizeof(fuzz::kBytecodeMain) - 1);
  fuzz::WriteInput("script/inc.vks", reinterpret_cast<const uint8_t*>(fuzz::kBytecodeInclude),
                   sizeof(fuzz::kBytecodeInclude) - 1);
  gpScript->SetBytecodeCacheFolder(cString::To16Char(fuzz::WorkFolder() + "/cache"));
  gpScript->SetBytecodeCacheKeyFile(cString::To16Char(fuzz::WorkFolder() + "/settings/cache.key"));
  // The relative name of the cache file inside the work folder.
  cScriptModuleAS module("fuzz", gsMain, gpScript, gpScript->GetScriptEngine(), &gpScript->GetMessageBuffer());
  const tString sCache = cString::To8Char(module.GetCacheFilePath(gsMain));
  gsCacheName = sCache.substr(fuzz::WorkFolder().size() + 1);
  std::filesystem::create_directories(std::filesystem::path(sCache).parent_path());
  std::atexit(PrintCounts);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  std::string sFile = fuzz::ReplaceAll(std::string(reinterpret_cast<const char*>(apData), alSize),
                                       fuzz::kBytecodeFolderMark, fuzz::WorkFolder());
  const cInstallationKey::tKey* pKey = gpScript->GetBytecodeCacheKey();
  if (pKey == nullptr) __builtin_trap();
  const tSha256Digest signature = cSha256::Hmac(pKey->data(), pKey->size(), sFile.data(), sFile.size());
  sFile.append(reinterpret_cast<const char*>(signature.data()), signature.size());
  fuzz::WriteInput(gsCacheName, reinterpret_cast<const uint8_t*>(sFile.data()), sFile.size());

  std::unique_ptr<cScriptModuleAS> pModule(
      static_cast<cScriptModuleAS*>(gpScript->CreateScriptModule("fuzz", gsMain)));
  // Loaded or rebuilt, the module must come up; a rebuilt one must answer as its source says (a
  // signed file is trusted to be what it holds, so a loaded one may be another module).
  if (!pModule->CreateFromFile(gsMain, nullptr, nullptr, true)) __builtin_trap();
  if (pModule->WasLoadedFromCache()) {
    ++glLoaded;
  } else {
    ++glRebuilt;
    if (!pModule->FunctionExists("int Main()")) __builtin_trap();
  }
  return 0;
}
