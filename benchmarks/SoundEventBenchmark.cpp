// 64 playing sound events mixed through the sound library's event layer beside 64 plain channels
// of the same sound on a mixer of their own, in the same iterations: each iteration advances both
// clocks by one block of 1024 frames and updates (the events' refresh of layers, parameters and
// settings, their groups under the category, then the mix). "ms_events" and "ms_plain" are the
// processor milliseconds per second of audio, "x_plain" the events' cost over the plain channels.
// Both mixes are checked afterwards to play all 64 voices and to sound the same, so neither side
// can go quiet and look cheap.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "tests/support/SoundFiles.h"

namespace vyke {
namespace {

constexpr int kEvents = 64;
constexpr int kFrames = 1024;
constexpr int kRate = 44100;

void Write(const std::filesystem::path& aPath, const std::string& asBytes) {
  std::ofstream out(aPath, std::ios::binary);
  out << asBytes;
}

void BM_SixtyFourEventsBesidePlainChannels(benchmark::State& aState) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vyke_event_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  // Noise, so neither mix can fold the samples away.
  std::vector<float> vSamples(kRate);
  uint32_t lSeed = 12345;
  for (float& f : vSamples) {
    lSeed = lSeed * 1664525u + 1013904223u;
    f = (static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f) * 0.02f;
  }
  const std::vector<uint8_t> vWav = test::WavBytes(1, kRate, vSamples, 32);
  Write(folder / "noise.wav", std::string(vWav.begin(), vWav.end()));
  Write(folder / "bench.fev",
        "<EventProject><Categories><Category Name=\"world\"/></Categories>"
        "<WaveBank Name=\"bank\"><Wave Name=\"noise\" File=\"noise.wav\"/></WaveBank>"
        "<Group Name=\"g\"><Event Name=\"hum\" Category=\"world\" MaxPlaybacks=\"64\">"
        "<Parameter Name=\"level\" Min=\"0\" Max=\"1\" Value=\"0.5\"/>"
        "<Layer Wave=\"bank/noise\" Loop=\"true\" Param=\"level\" Min=\"0\" Max=\"1\"/></Event></Group>"
        "</EventProject>");

  fmod::tMachine machine;
  machine.mlDrivers = 0;
  fmod::SetMachine(&machine);
  fmod::EventSystem* pEvents = nullptr;
  fmod::EventSystem_Create(&pEvents);
  fmod::System* pEventMixer = nullptr;
  pEvents->getSystemObject(&pEventMixer);
  pEventMixer->setSoftwareChannels(kEvents);
  pEvents->init(kEvents, 0, nullptr, 0);
  fmod::EventProject* pProject = nullptr;
  if (pEvents->load((folder / "bench.fev").string().c_str(), nullptr, &pProject) != fmod::OK) {
    aState.SkipWithError("the project did not load");
    return;
  }
  std::vector<fmod::Event*> vEvents;
  for (int i = 0; i < kEvents; ++i) {
    fmod::Event* pEvent = nullptr;
    pEvents->getEvent("bench/g/hum", fmod::EVENT_DEFAULT, &pEvent);
    if (pEvent) pEvent->start();
    vEvents.push_back(pEvent);
  }

  fmod::System* pPlain = nullptr;
  fmod::System_Create(&pPlain);
  pPlain->setSoftwareChannels(kEvents);
  pPlain->init(kEvents, 0, nullptr);
  fmod::Sound* pSound = nullptr;
  pPlain->createSound((folder / "noise.wav").string().c_str(), fmod::MODE_LOOP_NORMAL | fmod::MODE_2D, nullptr, &pSound);
  for (int i = 0; i < kEvents; ++i) {
    fmod::Channel channel;
    pPlain->playSound(fmod::CHANNEL_FREE, pSound, false, &channel);
  }

  const double fBlock = static_cast<double>(kFrames) / kRate;
  bench::cBeside beside;
  for (auto _ : aState) {
    beside.Step([&] {
      pEventMixer->advanceClock(fBlock);
      pEvents->update();
    });
    beside.Reference([&] {
      pPlain->advanceClock(fBlock);
      pPlain->update();
    });
  }

  // The check, outside the timing: both play every voice and mix the same block.
  std::vector<float> vEventMix, vPlainMix;
  pEventMixer->setCapture(&vEventMix);
  pPlain->setCapture(&vPlainMix);
  pEventMixer->advanceClock(fBlock);
  pEvents->update();
  pPlain->advanceClock(fBlock);
  pPlain->update();
  pEventMixer->setCapture(nullptr);
  pPlain->setCapture(nullptr);
  double fDifference = 0, fLevel = 0;
  for (size_t i = 0; i < vEventMix.size() && i < vPlainMix.size(); ++i) {
    fDifference = std::max(fDifference, static_cast<double>(std::fabs(vEventMix[i] - vPlainMix[i])));
    fLevel = std::max(fLevel, static_cast<double>(std::fabs(vPlainMix[i])));
  }
  if (pEventMixer->getRealVoiceCount() != kEvents || pPlain->getRealVoiceCount() != kEvents)
    aState.SkipWithError("not every voice played");
  else if (vEventMix.empty() || vEventMix.size() != vPlainMix.size() || fLevel <= 0 || fDifference > 1e-4)
    aState.SkipWithError("the events' mix differs from the plain channels'");

  const double fAudio = static_cast<double>(aState.iterations()) * fBlock;
  aState.counters["events"] = kEvents;
  aState.counters["ms_events"] = beside.mStep.mfCpu * 1e3 / fAudio;
  aState.counters["ms_plain"] = beside.mReference.mfCpu * 1e3 / fAudio;
  aState.counters["x_plain"] = beside.mReference.mfCpu > 0 ? beside.mStep.mfCpu / beside.mReference.mfCpu : 0;

  for (fmod::Event* pEvent : vEvents)
    if (pEvent) pEvent->release(false, true);
  pProject->release();
  pEvents->release();
  pSound->release();
  pPlain->release();
  fmod::SetMachine(nullptr);
  fs::remove_all(folder);
}
BENCHMARK(BM_SixtyFourEventsBesidePlainChannels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

BENCHMARK_MAIN();
