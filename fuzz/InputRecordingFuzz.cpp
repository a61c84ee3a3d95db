// Input recordings, loaded for playback and played frame by frame.

#include <cstddef>
#include <cstdint>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

cLowLevelInputSDL* gpInput = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpInput = new cLowLevelInputSDL(nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.rec", apData, alSize);
  gpInput->StartInputPlayback(sPath);
  // A few frames are enough to replay what was read; the reading is what the file decides.
  for (int i = 0; i < 8 && gpInput->IsPlayingBackInput(); ++i) {
    gpInput->BeginInputUpdate();
    gpInput->EndInputUpdate();
  }
  gpInput->StopInputPlayback();
  return 0;
}
