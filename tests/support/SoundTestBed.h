#pragma once

// cSoundTestBed: the sound module on the real sound back end over a machine without an audio
// device, with a resource folder of sound files, so tests play sounds and read back the mix the
// back end's updates render (stereo interleaved, at the mixer's 44100 Hz).

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/LowLevelSoundFmod.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundHandler.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

constexpr int kMixRate = 44100;

class cSoundTestBed {
 public:
  // Files must be written (WriteSound) before Start, which indexes the folder.
  cSoundTestBed() {
    mMachine.mlDrivers = 0;
    mMachine.mpCalls = &mvCalls;
    fmod::SetMachine(&mMachine);
  }
  ~cSoundTestBed() {
    mpSound.reset();
    mpResources.reset();
    mpBackEnd.reset();
    fmod::SetMachine(nullptr);
  }

  void WriteSound(const std::string& asName, const std::vector<uint8_t>& avBytes) {
    mFolder.Write("sounds/" + asName, std::string(avBytes.begin(), avBytes.end()));
  }
  // A mono 16-bit WAV of a constant level, alFrames long.
  void WriteConstant(const std::string& asName, float afLevel, int alFrames) {
    WriteSound(asName, WavBytes(1, kMixRate, ConstantSamples(1, afLevel, alFrames), 32));
  }

  void Start(int alMaxChannels = 32, int alSoftwareChannels = 32) {
    mpBackEnd = std::make_unique<cLowLevelSoundFmod>();
    mpSound = std::make_unique<cSound>(mpBackEnd.get());
    mpResources = std::make_unique<cResources>(&mLowLevel, nullptr);
    mpResources->AddResourceDir(mFolder.Path("sounds"), false);
    mpResources->Init(nullptr, nullptr, mpSound.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    mpSound->Init(mpResources.get(), -1, alMaxChannels, alSoftwareChannels);
    System()->setCapture(&mvMix);
  }

  // One engine step: the handler's update, then the back end's, which mixes afStep seconds.
  void Step(float afStep) { mpSound->PostUpdate(afStep); }
  void Run(float afSeconds, float afStep = 1.0f / 60.0f) {
    for (float t = 0; t < afSeconds - 1e-6f; t += afStep) Step(afStep);
  }
  // The left samples of the mix from frame alFrom on.
  std::vector<float> Left(size_t alFrom = 0) const {
    std::vector<float> v;
    for (size_t i = alFrom * 2; i < mvMix.size(); i += 2) v.push_back(mvMix[i]);
    return v;
  }
  float LastLeft() const { return mvMix.empty() ? 0.0f : mvMix[mvMix.size() - 2]; }
  float LastRight() const { return mvMix.empty() ? 0.0f : mvMix.back(); }
  size_t Frames() const { return mvMix.size() / 2; }

  fmod::System* System() const { return mpBackEnd->GetFmodSystem(); }
  cSoundHandler* Handler() const { return mpSound->GetSoundHandler(); }
  cLowLevelSoundFmod* BackEnd() const { return mpBackEnd.get(); }
  cResources* Resources() const { return mpResources.get(); }
  cSound* Sound() const { return mpSound.get(); }

  fmod::tMachine mMachine;
  std::vector<std::string> mvCalls;
  std::vector<float> mvMix;
  cTempFolder mFolder;

 private:
  iLowLevelResources mLowLevel;
  std::unique_ptr<cLowLevelSoundFmod> mpBackEnd;
  std::unique_ptr<cSound> mpSound;
  std::unique_ptr<cResources> mpResources;
};

}  // namespace vyke::test
