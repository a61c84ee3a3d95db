// The sound library's mixer with 1, 64 and 512 looping voices, each through a low-pass effect of
// its own, beside a plain loop that sums the same samples of the same voices into a stereo
// buffer. Both are timed within every iteration in the thread's processor time, one block of
// 1024 frames each: "ns_mixer" and "ns_sum" are the nanoseconds per voice and output frame,
// "x_sum" the mixer's cost over the plain sum (resampling, volume and pan, the filter, the
// spectrum history, the group chain).

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <vector>

#include "engine/backends/fmod/FmodLibrary.h"
#include "tests/support/SoundFiles.h"

namespace vyke {
namespace {

constexpr int kFrames = 1024;
constexpr int kSoundFrames = 44100;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_MixerPerVoiceWithLowPass(benchmark::State& aState) {
  const int lVoices = static_cast<int>(aState.range(0));
  fmod::tMachine machine;
  machine.mlDrivers = 0;
  fmod::SetMachine(&machine);
  fmod::System* pSystem = nullptr;
  fmod::System_Create(&pSystem);
  pSystem->setSoftwareChannels(lVoices);
  pSystem->init(lVoices, 0, nullptr);

  // Noise, so neither loop can fold the samples away.
  std::vector<float> vSamples(kSoundFrames);
  uint32_t lSeed = 12345;
  for (float& f : vSamples) {
    lSeed = lSeed * 1664525u + 1013904223u;
    f = static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f;
  }
  const std::vector<uint8_t> vWav = test::WavBytes(1, 44100, vSamples, 32);
  fmod::CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<unsigned>(vWav.size());
  fmod::Sound* pSound = nullptr;
  pSystem->createSound(vWav.data(), fmod::MODE_OPENMEMORY | fmod::MODE_LOOP_NORMAL | fmod::MODE_2D, &info, &pSound);
  std::vector<fmod::DSP*> vFilters;
  std::vector<size_t> vStarts;
  for (int i = 0; i < lVoices; ++i) {
    fmod::Channel channel;
    pSystem->playSound(fmod::CHANNEL_FREE, pSound, true, &channel);
    const size_t lStart = static_cast<size_t>(i) * 997 % kSoundFrames;
    channel.setPosition(static_cast<unsigned>(lStart * 1000 / 44100));
    channel.setVolume(0.5f);
    fmod::DSP* pFilter = nullptr;
    pSystem->createDSPByType(fmod::DSP_TYPE_LOWPASS, &pFilter);
    pFilter->setParameter(0, 2000.0f + static_cast<float>(i));
    channel.addDSP(pFilter, nullptr);
    channel.setPaused(false);
    vFilters.push_back(pFilter);
    vStarts.push_back(lStart);
  }

  std::vector<float> vMix(kFrames * 2), vSum(kFrames * 2);
  double fMixer = 0, fSum = 0;
  size_t lPos = 0;
  for (auto _ : aState) {
    const double fStart = ThreadSeconds();
    pSystem->mix(vMix.data(), kFrames);
    benchmark::DoNotOptimize(vMix.data());
    const double fMixed = ThreadSeconds();
    std::fill(vSum.begin(), vSum.end(), 0.0f);
    for (int v = 0; v < lVoices; ++v) {
      size_t lIndex = (vStarts[v] + lPos) % kSoundFrames;
      for (int f = 0; f < kFrames; ++f) {
        const float fSample = vSamples[lIndex] * 0.5f;
        vSum[f * 2] += fSample;
        vSum[f * 2 + 1] += fSample;
        if (++lIndex == kSoundFrames) lIndex = 0;
      }
    }
    benchmark::DoNotOptimize(vSum.data());
    benchmark::ClobberMemory();
    const double fSummed = ThreadSeconds();
    lPos = (lPos + kFrames) % kSoundFrames;
    fMixer += fMixed - fStart;
    fSum += fSummed - fMixed;
    aState.SetIterationTime(fSummed - fStart);
  }
  const double fWork = static_cast<double>(aState.iterations()) * kFrames * lVoices;
  aState.counters["voices"] = lVoices;
  aState.counters["real_voices"] = pSystem->getRealVoiceCount();
  aState.counters["ns_mixer"] = fMixer * 1e9 / fWork;
  aState.counters["ns_sum"] = fSum * 1e9 / fWork;
  aState.counters["x_sum"] = fSum > 0 ? fMixer / fSum : 0;

  for (fmod::DSP* pFilter : vFilters) pFilter->release();
  pSound->release();
  pSystem->release();
  fmod::SetMachine(nullptr);
}
BENCHMARK(BM_MixerPerVoiceWithLowPass)->Arg(1)->Arg(64)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyke

BENCHMARK_MAIN();
