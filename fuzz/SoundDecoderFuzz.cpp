// Sound files (WAV and OGG Vorbis) decoded by the sound library, and a decoded sound played
// through its mixer for a block, so any sample count and channel layout runs through the voice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/mixer/FmodDecoder.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
fmod::System* gpSystem = nullptr;
fmod::tMachine gMachine;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gMachine.mlDrivers = 0;
  fmod::SetMachine(&gMachine);
  fmod::System_Create(&gpSystem);
  gpSystem->init(4, fmod::INIT_VOL0_BECOMES_VIRTUAL, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fmod::tDecodedSound decoded;
  std::string sError;
  if (!fmod::DecodeSound(apData, alSize, decoded, sError)) return 0;
  fmod::CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<unsigned>(alSize);
  fmod::Sound* pSound = nullptr;
  if (gpSystem->createSound(apData, fmod::MODE_OPENMEMORY | fmod::MODE_LOOP_NORMAL | fmod::MODE_2D, &info, &pSound) !=
      fmod::OK)
    return 0;
  fmod::Channel channel;
  if (gpSystem->playSound(fmod::CHANNEL_FREE, pSound, false, &channel) == fmod::OK) {
    channel.setFrequency(static_cast<float>(decoded.mlFrequency) * 1.5f);
    std::vector<float> vMix(512 * 2);
    gpSystem->mix(vMix.data(), 512);
  }
  pSound->release();
  return 0;
}
