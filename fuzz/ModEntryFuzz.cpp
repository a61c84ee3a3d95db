// A mod's entry file ("entry.vkc") as the editor's start-up reads it, with the init file and
// resource-directory file it may name, then the mod resolved in a pool of its own.

#include <cstddef>
#include <cstdint>

#include "editor/framework/EdModInfo.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  const tWString sPath = fuzz::WriteInput("entry.vkc", apData, alSize);
  auto* pMod = new cEdModInfo(sPath);
  cEdModPool pool;
  pool.AddMod(pMod);
  if (pMod->Load()) {
    if (!pMod->GetUID().empty()) pool.RegisterMod(pMod);
    pool.ResolveDependencies();
  }
  return 0;
}
