// The bytecode cache file of a script: the input is the cache file of a fixed script; a file
// that does not match its header, its sources or its payload falls back to the source.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

cLowLevelScriptAS* gpScript = nullptr;
tWString gsMain;
tString gsCacheName;

const char kSource[] =
    "#include \"inc.vks\"\n"
    "class cDoor { [nosave] int a; float b; tString c; }\n"
    "int Main() { return Base() + 2; }\n";
const char kInclude[] = "int Base() { return 40; }\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpScript = new cLowLevelScriptAS();
  gpScript->RegisterScriptApi(nullptr);
  std::filesystem::create_directories(fuzz::WorkFolder() + "/script");
  gsMain = fuzz::WriteInput("script/main.vks", reinterpret_cast<const uint8_t*>(kSource), sizeof(kSource) - 1);
  fuzz::WriteInput("script/inc.vks", reinterpret_cast<const uint8_t*>(kInclude), sizeof(kInclude) - 1);
  gpScript->SetBytecodeCacheFolder(cString::To16Char(fuzz::WorkFolder() + "/cache"));
  // The relative name of the cache file inside the work folder.
  cScriptModuleAS module("fuzz", gsMain, gpScript, gpScript->GetScriptEngine(), &gpScript->GetMessageBuffer());
  const tString sCache = cString::To8Char(module.GetCacheFilePath(gsMain));
  gsCacheName = sCache.substr(fuzz::WorkFolder().size() + 1);
  std::filesystem::create_directories(std::filesystem::path(sCache).parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput(gsCacheName, apData, alSize);
  std::unique_ptr<cScriptModuleAS> pModule(
      static_cast<cScriptModuleAS*>(gpScript->CreateScriptModule("fuzz", gsMain)));
  // Whether loaded or rebuilt, the module must build and answer.
  if (!pModule->CreateFromFile(gsMain, nullptr, nullptr, true) || !pModule->FunctionExists("int Main()")) {
    __builtin_trap();
  }
  return 0;
}
