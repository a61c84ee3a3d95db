// The sound library's mixer and its OGG decoder, each beside its plain reference, with the aim
// for their ratio printed beside it (BenchmarkAim.h):
// - 1 and 64 looping voices beside the best plain loop that sums the same samples of the same
//   voices, read from the same sound's memory, into a stereo buffer (what the mixer adds: volume
//   and pan, the spectrum history, the group chain, the choice of the voices heard);
// - 1, 64 and 512 voices each through a low-pass effect of its own, beside the same sum;
// - the decoder of a 10 s stereo OGG file beside libvorbis's own decode of the same bytes.
// A round times each side once, in the thread's processor time so that a loaded machine slows
// both alike, the two sides taking turns at going first; a side mixes at least 64 x 1024 voice
// frames a round. "x_..._min" is the ratio of the fastest rounds, "x_..._median" that of the
// median rounds, which the aim judges; "ns_mixer" and "ns_sum" are the median rounds'
// nanoseconds per voice and frame.

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/mixer/FmodDecoder.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "tests/support/SoundFiles.h"

namespace vyke {
namespace {

constexpr int kFrames = 1024;
constexpr int kSoundFrames = 44100;

// Noise, so neither loop can fold the samples away.
std::vector<float> Noise(size_t alCount) {
  std::vector<float> v(alCount);
  uint32_t lSeed = 12345;
  for (float& f : v) {
    lSeed = lSeed * 1664525u + 1013904223u;
    f = static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f;
  }
  return v;
}

// The best plain loop for one voice's share of the sum: the wrap at the sound's end is hoisted
// out of the inner loop, whose runs of four frames the compiler vectorises (as fast as the simple
// run at -O3; a test of the wrap on every frame keeps the compiler from vectorising at all).
void PlainSum(const float* __restrict apSamples, size_t alStart, float* __restrict apStereo) {
  size_t lIndex = alStart;
  for (int f = 0; f < kFrames;) {
    const int lRun = static_cast<int>(std::min<size_t>(static_cast<size_t>(kFrames - f), kSoundFrames - lIndex));
    const float* __restrict pIn = apSamples + lIndex;
    float* __restrict pOut = apStereo + static_cast<size_t>(f) * 2;
    int i = 0;
    for (; i + 4 <= lRun; i += 4) {
      for (int k = 0; k < 4; ++k) {
        const float fSample = pIn[i + k] * 0.5f;
        pOut[(i + k) * 2] += fSample;
        pOut[(i + k) * 2 + 1] += fSample;
      }
    }
    for (; i < lRun; ++i) {
      const float fSample = pIn[i] * 0.5f;
      pOut[i * 2] += fSample;
      pOut[i * 2 + 1] += fSample;
    }
    f += lRun;
    lIndex += static_cast<size_t>(lRun);
    if (lIndex == kSoundFrames) lIndex = 0;
  }
}

// Each round's time of both sides, for the ratios of the fastest and of the median rounds.
struct tRounds {
  std::vector<double> mvOurs, mvReference;

  static double Median(std::vector<double> avTimes) {
    if (avTimes.empty()) return 0;
    std::nth_element(avTimes.begin(), avTimes.begin() + avTimes.size() / 2, avTimes.end());
    return avTimes[avTimes.size() / 2];
  }
  static double Min(const std::vector<double>& avTimes) {
    return avTimes.empty() ? 0 : *std::min_element(avTimes.begin(), avTimes.end());
  }
  static double Ratio(double afOurs, double afReference) { return afReference > 0 ? afOurs / afReference : 0; }
  double MinRatio() const { return Ratio(Min(mvOurs), Min(mvReference)); }
  double MedianRatio() const { return Ratio(Median(mvOurs), Median(mvReference)); }

  // The two ratios as the case's counters, the median's judged by the aim.
  void Report(benchmark::State& aState, const std::string& asRatio, const std::string& asAim, double afAim) const {
    aState.counters[asRatio + "_min"] = MinRatio();
    aState.counters[asRatio + "_median"] = MedianRatio();
    aState.counters["aim_" + asRatio] = afAim;
    bench::CheckAtMost(asAim, MedianRatio(), afAim);
  }
};

void MixerBesideTheSum(benchmark::State& aState, bool abLowPass, double afAim) {
  const int lVoices = static_cast<int>(aState.range(0));
  const int lCalls = std::max(1, 64 / lVoices);
  fmod::tMachine machine;
  machine.mlDrivers = 0;
  fmod::SetMachine(&machine);
  fmod::System* pSystem = nullptr;
  fmod::System_Create(&pSystem);
  pSystem->setSoftwareChannels(lVoices);
  pSystem->init(lVoices, 0, nullptr);

  const std::vector<uint8_t> vWav = test::WavBytes(1, 44100, Noise(kSoundFrames), 32);
  fmod::CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<unsigned>(vWav.size());
  fmod::Sound* pSound = nullptr;
  pSystem->createSound(vWav.data(), fmod::MODE_OPENMEMORY | fmod::MODE_LOOP_NORMAL | fmod::MODE_2D, &info, &pSound);
  // The sum reads the samples the mixer plays, from the same memory.
  const std::vector<float>& vSamples = pSound->GetSamples();
  std::vector<fmod::DSP*> vFilters;
  std::vector<size_t> vStarts;
  for (int i = 0; i < lVoices; ++i) {
    fmod::Channel channel;
    pSystem->playSound(fmod::CHANNEL_FREE, pSound, true, &channel);
    const unsigned lMs = static_cast<unsigned>(static_cast<size_t>(i) * 997 % kSoundFrames * 1000 / 44100);
    channel.setPosition(lMs);
    channel.setVolume(0.5f);
    if (abLowPass) {
      fmod::DSP* pFilter = nullptr;
      pSystem->createDSPByType(fmod::DSP_TYPE_LOWPASS, &pFilter);
      pFilter->setParameter(0, 2000.0f + static_cast<float>(i));
      channel.addDSP(pFilter, nullptr);
      vFilters.push_back(pFilter);
    }
    channel.setPaused(false);
    // The frame the voice starts on.
    vStarts.push_back(static_cast<size_t>(lMs) * 44100 / 1000);
  }

  std::vector<float> vMix(kFrames * 2), vSum(kFrames * 2);
  tRounds rounds;
  size_t lPos = 0;
  bool bMixerFirst = true;
  for (auto _ : aState) {
    double fMixer = 0, fSum = 0;
    for (int lTurn = 0; lTurn < 2; ++lTurn) {
      const bool bMixer = (lTurn == 0) == bMixerFirst;
      const double fStart = bench::ThreadCpuSeconds();
      if (bMixer) {
        for (int lCall = 0; lCall < lCalls; ++lCall) {
          pSystem->mix(vMix.data(), kFrames);
          benchmark::DoNotOptimize(vMix.data());
          benchmark::ClobberMemory();
        }
      } else {
        for (int lCall = 0; lCall < lCalls; ++lCall) {
          std::fill(vSum.begin(), vSum.end(), 0.0f);
          for (int v = 0; v < lVoices; ++v) PlainSum(vSamples.data(), (vStarts[v] + lPos) % kSoundFrames, vSum.data());
          benchmark::DoNotOptimize(vSum.data());
          benchmark::ClobberMemory();
          lPos = (lPos + kFrames) % kSoundFrames;
        }
      }
      (bMixer ? fMixer : fSum) = bench::ThreadCpuSeconds() - fStart;
    }
    bMixerFirst = !bMixerFirst;
    rounds.mvOurs.push_back(fMixer);
    rounds.mvReference.push_back(fSum);
    aState.SetIterationTime(fMixer + fSum);
  }
  const double fWork = static_cast<double>(lCalls) * kFrames * lVoices;
  aState.counters["voices"] = lVoices;
  aState.counters["real_voices"] = pSystem->getRealVoiceCount();
  aState.counters["ns_mixer"] = tRounds::Median(rounds.mvOurs) * 1e9 / fWork;
  aState.counters["ns_sum"] = tRounds::Median(rounds.mvReference) * 1e9 / fWork;
  rounds.Report(aState, "x_sum",
                std::string(abLowPass ? "mixer with a low-pass a voice" : "mixer") + " x_sum (" +
                    std::to_string(lVoices) + (lVoices == 1 ? " voice)" : " voices)"),
                afAim);

  for (fmod::DSP* pFilter : vFilters) pFilter->release();
  pSound->release();
  pSystem->release();
  fmod::SetMachine(nullptr);
}

void BM_Mixer(benchmark::State& aState) { MixerBesideTheSum(aState, false, aState.range(0) == 1 ? 3.0 : 1.5); }
BENCHMARK(BM_Mixer)->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MixerPerVoiceWithLowPass(benchmark::State& aState) { MixerBesideTheSum(aState, true, 4.0); }
BENCHMARK(BM_MixerPerVoiceWithLowPass)->Arg(1)->Arg(64)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct tBytes {
  const uint8_t* mpData;
  size_t mlSize, mlPos;
};

size_t BytesRead(void* apOut, size_t alSize, size_t alCount, void* apFile) {
  auto* p = static_cast<tBytes*>(apFile);
  const size_t lCount = alSize == 0 ? 0 : std::min(alCount, (p->mlSize - p->mlPos) / alSize);
  std::memcpy(apOut, p->mpData + p->mlPos, lCount * alSize);
  p->mlPos += lCount * alSize;
  return lCount;
}
int BytesSeek(void* apFile, ogg_int64_t alOffset, int alWhence) {
  auto* p = static_cast<tBytes*>(apFile);
  const ogg_int64_t lBase = alWhence == SEEK_SET ? 0 : alWhence == SEEK_CUR ? p->mlPos : p->mlSize;
  if (lBase + alOffset < 0 || lBase + alOffset > static_cast<ogg_int64_t>(p->mlSize)) return -1;
  p->mlPos = static_cast<size_t>(lBase + alOffset);
  return 0;
}
long BytesTell(void* apFile) { return static_cast<long>(static_cast<tBytes*>(apFile)->mlPos); }

// libvorbis's own decode of the bytes: every sample is made and read once, nothing kept.
float VorbisDecode(const std::vector<uint8_t>& avOgg) {
  tBytes bytes{avOgg.data(), avOgg.size(), 0};
  OggVorbis_File vf;
  const ov_callbacks callbacks{BytesRead, BytesSeek, nullptr, BytesTell};
  if (ov_open_callbacks(&bytes, &vf, nullptr, 0, callbacks) != 0) return 0;
  const int lChannels = ov_info(&vf, -1)->channels;
  float fSum = 0;
  for (;;) {
    float** ppPcm = nullptr;
    int lBitstream = 0;
    const long lFrames = ov_read_float(&vf, &ppPcm, 4096, &lBitstream);
    if (lFrames <= 0) break;
    for (int c = 0; c < lChannels; ++c)
      for (long f = 0; f < lFrames; ++f) fSum += ppPcm[c][f];
  }
  ov_clear(&vf);
  return fSum;
}

void BM_OggDecode(benchmark::State& aState) {
  const std::vector<uint8_t> vOgg = test::OggBytes(2, 44100, Noise(static_cast<size_t>(10) * 44100 * 2));
  tRounds rounds;
  bool bOursFirst = true;
  for (auto _ : aState) {
    double fOurs = 0, fVorbis = 0;
    for (int lTurn = 0; lTurn < 2; ++lTurn) {
      const bool bOurs = (lTurn == 0) == bOursFirst;
      fmod::tDecodedSound decoded;
      std::string sError;
      const double fStart = bench::ThreadCpuSeconds();
      if (bOurs) {
        benchmark::DoNotOptimize(fmod::DecodeSound(vOgg.data(), vOgg.size(), decoded, sError));
        benchmark::DoNotOptimize(decoded.mvSamples.data());
      } else {
        benchmark::DoNotOptimize(VorbisDecode(vOgg));
      }
      (bOurs ? fOurs : fVorbis) = bench::ThreadCpuSeconds() - fStart;
    }
    bOursFirst = !bOursFirst;
    rounds.mvOurs.push_back(fOurs);
    rounds.mvReference.push_back(fVorbis);
    aState.SetIterationTime(fOurs + fVorbis);
  }
  aState.counters["ms_decoder"] = tRounds::Median(rounds.mvOurs) * 1e3;
  aState.counters["ms_vorbis"] = tRounds::Median(rounds.mvReference) * 1e3;
  rounds.Report(aState, "x_vorbis", "OGG decoder x_vorbis", 1.05);
}
BENCHMARK(BM_OggDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) { return vyke::bench::RunBenchmarksWithAims(argc, argv); }
