// The library's effect units: parameters and the per-block processing of each kind.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/FmodVector.h"

namespace vyke::fmod {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float MilliBelToGain(float afMilliBel) { return afMilliBel <= -10000 ? 0.0f : std::pow(10.0f, afMilliBel / 2000.0f); }

// The low-pass and high-pass: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
//
// A block runs on the filter's response to what came before it: z, the next output the past
// gives with no more input, and dz, the step from it to the one after (for poles in the right
// half-plane; in the left half, where the outputs alternate, their sum). Four frames at a time
// are then sums of the run's inputs, z and dz with weights worked out once (Design), and a run
// waits on the one before only through z and dz, not on every frame. Low cutoffs put the poles
// near 1, where y[n-1] and y[n-2] are near each other: z and dz keep that small difference
// apart, so the rounding is no worse than frame by frame's, without the large weights that
// cancel. Between blocks the filter keeps its last inputs and outputs, as the frame-by-frame
// form does, so that new coefficients go on from the same signal.
struct tBiquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  std::array<std::array<float, 4>, 2> mvState{};  // [channel][x1, x2, y1, y2]
  // 1 for poles in the right half-plane (dz = z1 - z), -1 in the left (dz = z1 + z).
  float mfSide = 1;
  // Frame by frame on z and dz: y = b0 x + z, z' = side z + dz + mfI1 x,
  // dz' = mfStepX x - mfStepZ z - mfStepDz dz.
  float mfI1 = 0, mfStepX = 0, mfStepZ = 0, mfStepDz = 0;
  // The weights for a run of four frames, both speakers in a vector ([L R L R]): of frames 0-1
  // (of the run's frames 0 and 1, of z, of dz), of frames 2-3 (of frames 0-3, z, dz) and of the
  // run's new dz and change of z (lanes 0-1 and 2-3: of frames 0-3, z, dz). An output is z
  // plus its weighted sum.
  std::array<tFloat4, 4> mvFirst{};
  std::array<tFloat4, 6> mvSecond{}, mvNext{};
  // The same weights for one speaker, four frames a vector: of the run's frames 0-3, z and dz
  // for its outputs, and for its new dz and change of z (lanes 0 and 1), where a lane has a
  // weight of 0 for a frame it does not hear. The same sums of z, dz and the inputs as above, so
  // the same rounding.
  std::array<tFloat4, 6> mvMono{}, mvMonoNext{};
  // For runs of eight frames of one speaker: the weights of frames 4-7 (of the run's frames 0-7,
  // z and dz) and of the new dz and change of z after eight frames; frames 0-3 are those above.
  // A run then waits on the one before once every eight frames.
  std::array<tFloat4, 10> mvMonoLate{}, mvMonoNext8{};

  void Design(bool abHighPass, float afCutoff, float afResonance, float afRate) {
    const float fCutoff = std::clamp(afCutoff, 10.0f, afRate * 0.49f);
    const float fQ = std::max(0.1f, std::numbers::sqrt2_v<float> * 0.5f * afResonance);
    const float w0 = 2 * kPi * fCutoff / afRate;
    const float fCos = std::cos(w0), fAlpha = std::sin(w0) / (2 * fQ);
    const float a0 = 1 + fAlpha;
    if (abHighPass) {
      b0 = (1 + fCos) / 2 / a0;
      b1 = -(1 + fCos) / a0;
    } else {
      b0 = (1 - fCos) / 2 / a0;
      b1 = (1 - fCos) / a0;
    }
    b2 = b0;
    a1 = -2 * fCos / a0;
    a2 = (1 - fAlpha) / a0;

    // In double from the float coefficients, so that the weights are those of this filter.
    const double fSide = a1 <= 0 ? 1 : -1;
    const double i0 = b0, i1 = b1 - a1 * i0, i2 = b2 - a1 * i1 - a2 * i0;  // the impulse response
    const double fStepX = i2 - fSide * i1, fStepZ = 1 + fSide * a1 + a2, fStepDz = a1 + fSide;
    mfSide = static_cast<float>(fSide);
    mfI1 = static_cast<float>(i1);
    mfStepX = static_cast<float>(fStepX);
    mfStepZ = static_cast<float>(fStepZ);
    mfStepDz = static_cast<float>(fStepDz);
    // Four frames from one input frame or from z or dz alone: the outputs (less z) and the
    // state after.
    struct tRun {
      double mvOut[8], mfZ, mfDz;
    };
    auto RunN = [&](int alFrames, int alFrame, double afZ, double afDz) {
      tRun run{};
      double z = afZ, dz = afDz;
      for (int k = 0; k < alFrames; ++k) {
        const double x = k == alFrame ? 1 : 0;
        run.mvOut[k] = i0 * x + z - afZ;
        const double fNextZ = fSide * z + dz + i1 * x;
        dz = fStepX * x - fStepZ * z - fStepDz * dz;
        z = fNextZ;
      }
      run.mfZ = z - afZ;
      run.mfDz = dz;
      return run;
    };
    auto Run4 = [&](int alFrame, double afZ, double afDz) { return RunN(4, alFrame, afZ, afDz); };
    // From input frames 0-3, from z and from dz: the order of the weights in mvSecond and mvNext.
    const tRun vRuns[6] = {Run4(0, 0, 0), Run4(1, 0, 0), Run4(2, 0, 0), Run4(3, 0, 0), Run4(-1, 1, 0), Run4(-1, 0, 1)};
    auto Pairs = [](double afFirst, double afSecond) {
      const float f = static_cast<float>(afFirst), g = static_cast<float>(afSecond);
      return tFloat4{f, f, g, g};
    };
    for (int i = 0; i < 6; ++i) {
      mvSecond[i] = Pairs(vRuns[i].mvOut[2], vRuns[i].mvOut[3]);
      mvNext[i] = Pairs(vRuns[i].mfDz, vRuns[i].mfZ);
    }
    // Frames 0-1 do not hear input frames 2-3.
    for (int i : {0, 1, 4, 5}) mvFirst[i < 2 ? i : i - 2] = Pairs(vRuns[i].mvOut[0], vRuns[i].mvOut[1]);
    for (int i = 0; i < 6; ++i) {
      tFloat4 v;
      for (int k = 0; k < 4; ++k) v[k] = static_cast<float>(vRuns[i].mvOut[k]);
      mvMono[i] = v;
      mvMonoNext[i] = tFloat4{static_cast<float>(vRuns[i].mfDz), static_cast<float>(vRuns[i].mfZ), 0, 0};
    }
    for (int i = 0; i < 10; ++i) {
      const tRun run = i < 8 ? RunN(8, i, 0, 0) : RunN(8, -1, i == 8 ? 1 : 0, i == 9 ? 1 : 0);
      tFloat4 v;
      for (int k = 0; k < 4; ++k) v[k] = static_cast<float>(run.mvOut[4 + k]);
      mvMonoLate[i] = v;
      mvMonoNext8[i] = tFloat4{static_cast<float>(run.mfDz), static_cast<float>(run.mfZ), 0, 0};
    }
  }

  // z and dz of a speaker from its last inputs and outputs, in double.
  void Response(int alChannel, float& afZ, float& afDz) const {
    const std::array<float, 4>& s = mvState[alChannel];
    const double z = static_cast<double>(b1) * s[0] + static_cast<double>(b2) * s[1] -
                     static_cast<double>(a1) * s[2] - static_cast<double>(a2) * s[3];
    const double z1 = static_cast<double>(b2) * s[0] - static_cast<double>(a2) * s[2] - static_cast<double>(a1) * z;
    afZ = static_cast<float>(z);
    afDz = static_cast<float>(z1 - mfSide * z);
  }

  // Both speakers in the same state.
  bool SpeakersAlike() const { return mvState[0] == mvState[1]; }

  // Run for a block whose two speakers are the same samples, given once: what Run gives each.
  // With kScaled the inputs are apIn's samples times afGain (the same products as the voice's
  // own), else apIn's; the outputs go to apMono, which may be apIn.
  template <bool kScaled>
  void RunMono(const float* apIn, float afGain, float* apMono, int alFrames) {
    if (alFrames <= 0) return;
    const tFloat4 vGain = Splat4(afGain);
    auto In4 = [&](int i) {
      if constexpr (kScaled) return Load4(apIn + i) * vGain;
      else return Load4(apIn + i);
    };
    auto In1 = [&](int i) {
      if constexpr (kScaled) return apIn[i] * afGain;
      else return apIn[i];
    };
    float fZ, fDz;
    Response(0, fZ, fDz);
    std::array<float, 4> vKept = mvState[0];
    vKept[1] = alFrames >= 2 ? In1(alFrames - 2) : mvState[0][0];
    vKept[0] = In1(alFrames - 1);
    const std::array<tFloat4, 6> w = mvMono, n = mvMonoNext;
    tFloat4 vZ4 = Splat4(fZ), vDz4 = Splat4(fDz);
    int f = 0;
    const std::array<tFloat4, 10> u = mvMonoLate, n8 = mvMonoNext8;
    for (; f + 8 <= alFrames; f += 8) {
      float* p = apMono + f;
      const tFloat4 vIn = In4(f), vLate = In4(f + 4);
      const tFloat4 x0 = Lane4<0>(vIn), x1 = Lane4<1>(vIn), x2 = Lane4<2>(vIn), x3 = Lane4<3>(vIn);
      const tFloat4 x4 = Lane4<0>(vLate), x5 = Lane4<1>(vLate), x6 = Lane4<2>(vLate), x7 = Lane4<3>(vLate);
      const tFloat4 vOut = w[0] * x0 + w[1] * x1 + w[2] * x2 + w[3] * x3 + (w[4] * vZ4 + w[5] * vDz4);
      const tFloat4 vOutLate = (u[0] * x0 + u[1] * x1 + u[2] * x2 + u[3] * x3) +
                               (u[4] * x4 + u[5] * x5 + u[6] * x6 + u[7] * x7) + (u[8] * vZ4 + u[9] * vDz4);
      const tFloat4 vNext =
          n8[8] * vZ4 + (n8[9] * vDz4 + ((n8[0] * x0 + n8[1] * x1 + n8[2] * x2 + n8[3] * x3) +
                                         (n8[4] * x4 + n8[5] * x5 + n8[6] * x6 + n8[7] * x7)));
      Store4(p, vZ4 + vOut);
      Store4(p + 4, vZ4 + vOutLate);
      vDz4 = Lane4<0>(vNext);
      vZ4 = vZ4 + Lane4<1>(vNext);
    }
    for (; f + 4 <= alFrames; f += 4) {
      float* p = apMono + f;
      const tFloat4 vIn = In4(f);
      const tFloat4 x0 = Lane4<0>(vIn), x1 = Lane4<1>(vIn), x2 = Lane4<2>(vIn), x3 = Lane4<3>(vIn);
      const tFloat4 vOut = w[0] * x0 + w[1] * x1 + w[2] * x2 + w[3] * x3 + (w[4] * vZ4 + w[5] * vDz4);
      const tFloat4 vNext = n[4] * vZ4 + (n[5] * vDz4 + (n[0] * x0 + n[1] * x1 + n[2] * x2 + n[3] * x3));
      Store4(p, vZ4 + vOut);
      vDz4 = Lane4<0>(vNext);
      vZ4 = vZ4 + Lane4<1>(vNext);
    }
    float z = vZ4[0], dz = vDz4[0];
    for (int lFrame = f; lFrame < alFrames; ++lFrame) {
      const float x = In1(lFrame);
      apMono[lFrame] = b0 * x + z;
      const float fNextZ = mfSide * z + (dz + mfI1 * x);
      dz = (mfStepX * x - mfStepZ * z) - mfStepDz * dz;
      z = fNextZ;
    }
    vKept[3] = alFrames >= 2 ? apMono[alFrames - 2] : mvState[0][2];
    vKept[2] = apMono[alFrames - 1];
    mvState[0] = mvState[1] = vKept;
  }

  void Run(float* apStereo, int alFrames) {
    if (alFrames <= 0) return;
    // z and dz from the last inputs and outputs, in double.
    float vZ[2], vDz[2];
    for (int c = 0; c < 2; ++c) Response(c, vZ[c], vDz[c]);
    // The inputs the filter keeps, read before the block is overwritten.
    std::array<std::array<float, 4>, 2> vKept = mvState;
    for (int c = 0; c < 2; ++c) {
      vKept[c][1] = alFrames >= 2 ? apStereo[(alFrames - 2) * 2 + c] : mvState[c][0];
      vKept[c][0] = apStereo[(alFrames - 1) * 2 + c];
    }

    tFloat4 vZ4 = {vZ[0], vZ[1], vZ[0], vZ[1]}, vDz4 = {vDz[0], vDz[1], vDz[0], vDz[1]};
    int f = 0;
    for (; f + 4 <= alFrames; f += 4) {
      float* p = apStereo + f * 2;
      const tFloat4 vIn01 = Load4(p), vIn23 = Load4(p + 4);
      const tFloat4 x0 = LowTwice(vIn01), x1 = HighTwice(vIn01);
      const tFloat4 x2 = LowTwice(vIn23), x3 = HighTwice(vIn23);
      const tFloat4 vFirst = mvFirst[0] * x0 + mvFirst[1] * x1 + (mvFirst[2] * vZ4 + mvFirst[3] * vDz4);
      const tFloat4 vSecond = mvSecond[0] * x0 + mvSecond[1] * x1 + mvSecond[2] * x2 + mvSecond[3] * x3 +
                              (mvSecond[4] * vZ4 + mvSecond[5] * vDz4);
      // z and dz last, so that the next run waits on this one through one product and two sums.
      const tFloat4 vNext =
          mvNext[4] * vZ4 + (mvNext[5] * vDz4 + (mvNext[0] * x0 + mvNext[1] * x1 + mvNext[2] * x2 + mvNext[3] * x3));
      Store4(p, vZ4 + vFirst);
      Store4(p + 4, vZ4 + vSecond);
      vDz4 = LowTwice(vNext);
      vZ4 = vZ4 + HighTwice(vNext);
    }
    // The last frames of a block that is no whole number of runs, one at a time.
    for (int c = 0; c < 2; ++c) {
      float z = vZ4[c], dz = vDz4[c];
      for (int lFrame = f; lFrame < alFrames; ++lFrame) {
        float& fSample = apStereo[lFrame * 2 + c];
        const float x = fSample;
        fSample = b0 * x + z;
        const float fNextZ = mfSide * z + (dz + mfI1 * x);
        dz = (mfStepX * x - mfStepZ * z) - mfStepDz * dz;
        z = fNextZ;
      }
    }
    for (int c = 0; c < 2; ++c) {
      vKept[c][3] = alFrames >= 2 ? apStereo[(alFrames - 2) * 2 + c] : mvState[c][2];
      vKept[c][2] = apStereo[(alFrames - 1) * 2 + c];
    }
    mvState = vKept;
  }
};

// A delay line per speaker, read at fractional delays.
struct tDelayLine {
  std::vector<float> mvBuffer;
  size_t mlPos = 0;

  void Resize(size_t alFrames) {
    mvBuffer.assign(std::max<size_t>(alFrames, 4) * 2, 0.0f);
    mlPos = 0;
  }
  size_t Frames() const { return mvBuffer.size() / 2; }
  void Write(float afL, float afR) {
    mvBuffer[mlPos * 2] = afL;
    mvBuffer[mlPos * 2 + 1] = afR;
    mlPos = (mlPos + 1) % Frames();
  }
  // afDelay frames back from the last written frame (1 = the last one).
  float Read(int alChannel, float afDelay) const {
    const size_t lFrames = Frames();
    const float fDelay = std::clamp(afDelay, 1.0f, static_cast<float>(lFrames - 1));
    const size_t lWhole = static_cast<size_t>(fDelay);
    const float fFrac = fDelay - static_cast<float>(lWhole);
    const size_t i0 = (mlPos + lFrames - lWhole) % lFrames;
    const size_t i1 = (i0 + lFrames - 1) % lFrames;
    return mvBuffer[i0 * 2 + alChannel] * (1 - fFrac) + mvBuffer[i1 * 2 + alChannel] * fFrac;
  }
};

struct tComb {
  std::vector<float> mvBuffer;
  size_t mlPos = 0;
  float mfLow = 0;
};

const int kCombLengths[4] = {1116, 1188, 1277, 1356};
const int kAllPassLengths[2] = {556, 441};

}  // namespace

struct DSP::tState {
  bool mbDirty = true;
  tBiquad mFilter;
  tDelayLine mDelay;
  float mfPhase = 0;
  float mfPitchDelay = 0;
  tComb mvCombs[4];
  tComb mvAllPasses[2];
  tDelayLine mPreDelay;
};

DSP::DSP(System* apSystem, DSP_TYPE aType) : mpSystem(apSystem), mType(aType), mpState(std::make_unique<tState>()) {
  switch (mType) {
    case DSP_TYPE_LOWPASS:
    case DSP_TYPE_HIGHPASS:
      mvParams[0] = 5000;
      mvParams[1] = 1;
      break;
    case DSP_TYPE_PITCHSHIFT:
      mvParams[0] = 1;
      break;
    case DSP_TYPE_CHORUS: {
      const float vDefaults[7] = {0.5f, 0.5f, 0.5f, 0.5f, 40, 0.8f, 0.03f};
      std::copy(std::begin(vDefaults), std::end(vDefaults), mvParams.begin());
      break;
    }
    case DSP_TYPE_SFXREVERB: {
      const float vDefaults[14] = {0, -10000, 0, 1, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250};
      std::copy(std::begin(vDefaults), std::end(vDefaults), mvParams.begin());
      break;
    }
    case DSP_TYPE_DELAY:
      mvParams[16] = 10;
      break;
    default:
      break;
  }
}

DSP::~DSP() {
  if (mpChain) std::erase(*mpChain, this);
}

RESULT DSP::setActive(bool abActive) {
  VYKE_TRACE(mpSystem, std::string("DSP::setActive ") + (abActive ? "1" : "0"));
  mbActive = abActive;
  return OK;
}

RESULT DSP::getActive(bool* apActive) {
  if (apActive) *apActive = mbActive;
  return OK;
}

RESULT DSP::setParameter(int alIndex, float afValue) {
  VYKE_TRACE(mpSystem, "DSP::setParameter " + std::to_string(alIndex) + " " + std::to_string(afValue));
  if (alIndex < 0 || alIndex >= static_cast<int>(mvParams.size()) || !std::isfinite(afValue)) return ERR_INVALID_PARAM;
  mvParams[alIndex] = afValue;
  mpState->mbDirty = true;
  return OK;
}

RESULT DSP::getParameter(int alIndex, float* apValue) {
  if (alIndex < 0 || alIndex >= static_cast<int>(mvParams.size())) return ERR_INVALID_PARAM;
  if (apValue) *apValue = mvParams[alIndex];
  return OK;
}

RESULT DSP::remove() {
  VYKE_TRACE(mpSystem, "DSP::remove");
  if (mpChain) std::erase(*mpChain, this);
  mpChain = nullptr;
  return OK;
}

RESULT DSP::release() {
  VYKE_TRACE(mpSystem, "DSP::release");
  mpSystem->ForgetDSP(this);
  delete this;
  return OK;
}

RESULT DSP::getNumInputs(int* apNum) {
  if (apNum) *apNum = static_cast<int>(mvInputs.size());
  return OK;
}

RESULT DSP::getInput(int alIndex, DSP** apInput, DSPConnection** apConnection) {
  if (alIndex < 0 || alIndex >= static_cast<int>(mvInputs.size())) return ERR_INVALID_PARAM;
  if (apInput) *apInput = mvInputs[alIndex].first;
  if (apConnection) *apConnection = mvInputs[alIndex].second;
  return OK;
}

RESULT DSP::getType(DSP_TYPE* apType) {
  if (apType) *apType = mType;
  return OK;
}

void DSP::ResetState() { mpState = std::make_unique<tState>(); }

void DSP::SetParams(const float* apValues, int alCount) {
  for (int i = 0; i < alCount && i < static_cast<int>(mvParams.size()); ++i) mvParams[i] = apValues[i];
  mpState->mbDirty = true;
}

bool DSP::MonoCapable() const {
  return (mType == DSP_TYPE_LOWPASS || mType == DSP_TYPE_HIGHPASS) && (!mbActive || mpState->mFilter.SpeakersAlike());
}

void DSP::ProcessMono(float* apMono, int alFrames) {
  if (!mbActive) return;
  tState& s = *mpState;
  if (s.mbDirty)
    s.mFilter.Design(mType == DSP_TYPE_HIGHPASS, mvParams[0], mvParams[1], static_cast<float>(mpSystem->GetOutputRate()));
  s.mbDirty = false;
  s.mFilter.RunMono<false>(apMono, 1, apMono, alFrames);
}

bool DSP::ProcessMonoScaled(const float* apSamples, float afGain, float* apMono, int alFrames) {
  if (!mbActive || !MonoCapable()) return false;
  tState& s = *mpState;
  if (s.mbDirty)
    s.mFilter.Design(mType == DSP_TYPE_HIGHPASS, mvParams[0], mvParams[1], static_cast<float>(mpSystem->GetOutputRate()));
  s.mbDirty = false;
  s.mFilter.RunMono<true>(apSamples, afGain, apMono, alFrames);
  return true;
}

void DSP::Process(float* apStereo, int alFrames) {
  if (!mbActive) return;
  tState& s = *mpState;
  const float fRate = static_cast<float>(mpSystem->GetOutputRate());
  switch (mType) {
    case DSP_TYPE_LOWPASS:
    case DSP_TYPE_HIGHPASS:
      if (s.mbDirty) s.mFilter.Design(mType == DSP_TYPE_HIGHPASS, mvParams[0], mvParams[1], fRate);
      s.mbDirty = false;
      s.mFilter.Run(apStereo, alFrames);
      break;
    case DSP_TYPE_PITCHSHIFT: {
      // Two taps sweep a delay line at the pitch's rate, half a window apart, faded by sin²/cos².
      constexpr float kWindow = 2048;
      if (s.mDelay.Frames() != static_cast<size_t>(kWindow) + 2) s.mDelay.Resize(static_cast<size_t>(kWindow) + 2);
      const float fPitch = std::clamp(mvParams[0], 0.5f, 2.0f);
      for (int f = 0; f < alFrames; ++f) {
        s.mDelay.Write(apStereo[f * 2], apStereo[f * 2 + 1]);
        s.mfPitchDelay = std::fmod(s.mfPitchDelay + (1 - fPitch) + kWindow, kWindow);
        const float d1 = s.mfPitchDelay, d2 = std::fmod(d1 + kWindow / 2, kWindow);
        const float g1 = std::pow(std::sin(kPi * d1 / kWindow), 2.0f), g2 = 1 - g1;
        for (int c = 0; c < 2; ++c)
          apStereo[f * 2 + c] = s.mDelay.Read(c, d1 + 1) * g1 + s.mDelay.Read(c, d2 + 1) * g2;
      }
      break;
    }
    case DSP_TYPE_CHORUS: {
      if (s.mDelay.Frames() == 0) s.mDelay.Resize(static_cast<size_t>(fRate * 0.25f));
      const float fDelay = std::clamp(mvParams[4], 0.1f, 100.0f) * fRate / 1000.0f;
      const float fDepth = std::clamp(mvParams[6], 0.0f, 1.0f);
      const float fStep = 2 * kPi * std::clamp(mvParams[5], 0.0f, 20.0f) / fRate;
      for (int f = 0; f < alFrames; ++f) {
        s.mDelay.Write(apStereo[f * 2], apStereo[f * 2 + 1]);
        for (int c = 0; c < 2; ++c) {
          float fOut = apStereo[f * 2 + c] * mvParams[0];
          for (int k = 0; k < 3; ++k)
            fOut += mvParams[1 + k] *
                    s.mDelay.Read(c, fDelay * (1 + fDepth * std::sin(s.mfPhase + k * 2 * kPi / 3)) + 1);
          apStereo[f * 2 + c] = fOut;
        }
        s.mfPhase = std::fmod(s.mfPhase + fStep, 2 * kPi);
      }
      break;
    }
    case DSP_TYPE_SFXREVERB: {
      const float fScale = fRate / 44100.0f * std::clamp(mvParams[10], 10.0f, 100.0f) / 100.0f;
      if (s.mbDirty || s.mvCombs[0].mvBuffer.empty()) {
        for (int i = 0; i < 4; ++i) s.mvCombs[i].mvBuffer.assign(std::max(8, int(kCombLengths[i] * fScale)), 0.0f);
        for (int i = 0; i < 2; ++i) s.mvAllPasses[i].mvBuffer.assign(std::max(8, int(kAllPassLengths[i] * fScale)), 0.0f);
        s.mPreDelay.Resize(static_cast<size_t>(fRate * 0.5f));
        s.mbDirty = false;
      }
      const float fDry = MilliBelToGain(mvParams[0]);
      const float fRoom = MilliBelToGain(mvParams[1]) ;
      const float fHF = std::min(1.0f, MilliBelToGain(mvParams[2]));
      const float fDecay = std::clamp(mvParams[3], 0.1f, 20.0f);
      const float fDamp = 1 - std::clamp(mvParams[4], 0.1f, 1.0f);
      const float fReflections = MilliBelToGain(mvParams[5]);
      const float fReflDelay = std::clamp(mvParams[6], 0.0f, 0.3f) * fRate;
      const float fLate = MilliBelToGain(mvParams[7]);
      const float fLateDelay = std::clamp(mvParams[8], 0.0f, 0.1f) * fRate;
      const float fAllPassGain = 0.5f * std::clamp(mvParams[9], 0.0f, 100.0f) / 100.0f;
      for (int f = 0; f < alFrames; ++f) {
        const float fIn = 0.5f * (apStereo[f * 2] + apStereo[f * 2 + 1]);
        s.mPreDelay.Write(fIn, fIn);
        const float fEarly = s.mPreDelay.Read(0, fReflDelay + 1) * fReflections;
        const float fLateIn = s.mPreDelay.Read(0, fReflDelay + fLateDelay + 1);
        float fTail = 0;
        for (tComb& comb : s.mvCombs) {
          const size_t lLen = comb.mvBuffer.size();
          const float fOut = comb.mvBuffer[comb.mlPos];
          const float fGain = std::pow(10.0f, -3.0f * (lLen / fRate) / fDecay);
          comb.mfLow = fOut * (1 - fDamp) + comb.mfLow * fDamp;
          comb.mvBuffer[comb.mlPos] = fLateIn + comb.mfLow * fGain;
          comb.mlPos = (comb.mlPos + 1) % lLen;
          fTail += fOut;
        }
        fTail *= 0.25f;
        for (tComb& pass : s.mvAllPasses) {
          const float fBuffered = pass.mvBuffer[pass.mlPos];
          const float fOut = fBuffered - fAllPassGain * fTail;
          pass.mvBuffer[pass.mlPos] = fTail + fAllPassGain * fOut;
          pass.mlPos = (pass.mlPos + 1) % pass.mvBuffer.size();
          fTail = fOut;
        }
        float fWet = fRoom * (fEarly + fTail * fLate);
        // High frequencies of the room: a one-pole split, the upper part scaled by the room HF gain.
        s.mfPhase = s.mfPhase + 0.3f * (fWet - s.mfPhase);
        fWet = s.mfPhase + fHF * (fWet - s.mfPhase);
        apStereo[f * 2] = apStereo[f * 2] * fDry + fWet;
        apStereo[f * 2 + 1] = apStereo[f * 2 + 1] * fDry + fWet;
      }
      break;
    }
    case DSP_TYPE_DELAY: {
      const float fMax = std::clamp(mvParams[16], 1.0f, 10000.0f) * fRate / 1000.0f;
      if (s.mbDirty || s.mDelay.Frames() == 0) {
        s.mDelay.Resize(static_cast<size_t>(fMax) + 2);
        s.mbDirty = false;
      }
      for (int f = 0; f < alFrames; ++f) {
        s.mDelay.Write(apStereo[f * 2], apStereo[f * 2 + 1]);
        for (int c = 0; c < 2; ++c) {
          const float fDelay = std::clamp(mvParams[c], 0.0f, mvParams[16]) * fRate / 1000.0f;
          apStereo[f * 2 + c] = s.mDelay.Read(c, std::round(fDelay) + 1);
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vyke::fmod
