// Script source text built through the builder with includes: the input up to its first zero
// byte is the main file, the rest the file it may include as "inc.vks" (or as a name that
// leaves the folder, which must be refused).

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
cLowLevelScriptAS* gpScript = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpScript = new cLowLevelScriptAS();
  gpScript->RegisterScriptApi(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const uint8_t* pZero = static_cast<const uint8_t*>(std::memchr(apData, 0, alSize));
  const size_t lMainSize = pZero ? static_cast<size_t>(pZero - apData) : alSize;
  const tWString sMain = fuzz::WriteInput("main.vks", apData, lMainSize);
  const size_t lRest = pZero ? alSize - lMainSize - 1 : 0;
  fuzz::WriteInput("inc.vks", pZero ? pZero + 1 : apData, lRest);
  const tWStringVec vRoots = {cString::To16Char(fuzz::WorkFolder() + "/")};
  std::unique_ptr<cScriptModuleAS> pModule(
      static_cast<cScriptModuleAS*>(gpScript->CreateScriptModule("fuzz", sMain)));
  tString sMessages;
  if (pModule->CreateFromFile(sMain, &sMessages, &vRoots, false)) {
    pModule->FunctionExists("void main()");
    for (const auto& pClass : pModule->GetClasses()) pModule->GetPropertyFlags(pClass->GetType()->GetTypeId(), 0);
  }
  return 0;
}
