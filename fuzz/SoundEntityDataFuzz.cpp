// Sound-entity files read into their data, then a few random picks, so a file with any number
// of sounds (none included) runs through the choosing too.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/sound/SoundEntityData.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
iLowLevelResources gBackEnd;
std::unique_ptr<cResources> gpResources;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpResources = std::make_unique<cResources>(&gBackEnd, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.snt", apData, alSize);
  cSoundEntityData data("input.snt", gpResources.get(), nullptr);
  if (!data.CreateFromFile(sPath)) return 0;
  for (int i = 0; i < 8; ++i) data.GetRandomSoundName(i % 2 == 0);
  data.PreloadSounds(true);
  return 0;
}
