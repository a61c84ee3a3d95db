// The library's effect units: parameters and the per-block processing of each kind.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/FmodVector.h"

namespace vyke::fmod {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float MilliBelToGain(float afMilliBel) { return afMilliBel <= -10000 ? 0.0f : std::pow(10.0f, afMilliBel / 2000.0f); }

struct tBiquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  std::array<std::array<float, 4>, 2> mvState{};  // [channel][x1, x2, y1, y2]
  // The recursion y[k] = t[k] - a1 y[k-1] - a2 y[k-2] (t the feed-forward terms) unrolled over a
  // run of four frames: an output is the last output s before the run, plus the run's terms t up
  // to it weighted by the feedback's response h, plus s and the last step s - y[-2] weighted by
  // how the feedback carries them on. A run waits on the one before only through s and that
  // step, not on every frame. Weighting s and the step (both weights of s small where the poles
  // sit near 1, at low cutoffs) rather than y[-1] and y[-2] (large weights that cancel) keeps the
  // rounding that of the frame-by-frame recursion. The vectors hold frames 0-1 or 2-3 of a run,
  // both speakers each ([L R L R]).
  tFloat4 mvFirstH1{}, mvH1{}, mvH2{}, mvSecondH3{};
  tFloat4 mvFirstS{}, mvFirstStep{}, mvSecondS{}, mvSecondStep{};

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

    // h: the feedback's impulse response; c, d: the outputs of frames 0-3 of a run after an
    // output of 1 one or two frames before it, with no input. y[k] = c y[-1] + d y[-2]
    // = s + (c + d - 1) s - d (s - y[-2]).
    const double f1 = a1, f2 = a2;
    double h[4] = {1, -f1, 0, 0}, c[4], d[4];
    h[2] = -f1 * h[1] - f2 * h[0];
    h[3] = -f1 * h[2] - f2 * h[1];
    auto Decay = [&](double afBack1, double afBack2, double* apOut) {
      for (int k = 0; k < 4; ++k) {
        apOut[k] = -f1 * afBack1 - f2 * afBack2;
        afBack2 = afBack1;
        afBack1 = apOut[k];
      }
    };
    Decay(1, 0, c);
    Decay(0, 1, d);
    auto Pairs = [](double afFirst, double afSecond) {
      const float f = static_cast<float>(afFirst), g = static_cast<float>(afSecond);
      return tFloat4{f, f, g, g};
    };
    mvFirstH1 = Pairs(0, h[1]);
    mvH1 = Pairs(h[1], h[1]);
    mvH2 = Pairs(h[2], h[2]);
    mvSecondH3 = Pairs(0, h[3]);
    mvFirstS = Pairs(c[0] + d[0] - 1, c[1] + d[1] - 1);
    mvSecondS = Pairs(c[2] + d[2] - 1, c[3] + d[3] - 1);
    mvFirstStep = Pairs(-d[0], -d[1]);
    mvSecondStep = Pairs(-d[2], -d[3]);
  }

  void Run(float* apStereo, int alFrames) {
    std::array<float, 4>& l = mvState[0];
    std::array<float, 4>& r = mvState[1];
    const tFloat4 vB0 = Splat4(b0), vB1 = Splat4(b1), vB2 = Splat4(b2);
    // The inputs two and one frames back; the last output and its step from the one before.
    tFloat4 vBack = {l[1], r[1], l[0], r[0]};
    tFloat4 vS = {l[2], r[2], l[2], r[2]};
    tFloat4 vStep = vS - tFloat4{l[3], r[3], l[3], r[3]};
    int f = 0;
    for (; f + 4 <= alFrames; f += 4) {
      float* p = apStereo + f * 2;
      const tFloat4 vX01 = Load4(p), vX23 = Load4(p + 4);
      const tFloat4 vX10 = __builtin_shuffle(vBack, vX01, tInt4{2, 3, 4, 5});
      const tFloat4 vX12 = __builtin_shuffle(vX01, vX23, tInt4{2, 3, 4, 5});
      const tFloat4 vT01 = vB0 * vX01 + vB1 * vX10 + vB2 * vBack;
      const tFloat4 vT23 = vB0 * vX23 + vB1 * vX12 + vB2 * vX01;
      const tFloat4 vT00 = __builtin_shuffle(vT01, tInt4{0, 1, 0, 1});
      const tFloat4 vT12 = __builtin_shuffle(vT01, vT23, tInt4{2, 3, 4, 5});
      // The outputs less s.
      const tFloat4 vD01 = vT01 + mvFirstH1 * vT00 + (mvFirstS * vS + mvFirstStep * vStep);
      const tFloat4 vD23 =
          vT23 + mvH1 * vT12 + mvH2 * vT01 + mvSecondH3 * vT00 + (mvSecondS * vS + mvSecondStep * vStep);
      Store4(p, vS + vD01);
      const tFloat4 vY23 = vS + vD23;
      Store4(p + 4, vY23);
      vS = __builtin_shuffle(vY23, tInt4{2, 3, 2, 3});
      vStep = __builtin_shuffle(vD23, tInt4{2, 3, 2, 3}) - __builtin_shuffle(vD23, tInt4{0, 1, 0, 1});
      vBack = vX23;
    }
    l = {vBack[2], vBack[0], vS[0], vS[0] - vStep[0]};
    r = {vBack[3], vBack[1], vS[1], vS[1] - vStep[1]};
    // The last frames of a block that is no whole number of runs, one at a time.
    for (; f < alFrames; ++f)
      for (int c = 0; c < 2; ++c) {
        std::array<float, 4>& s = mvState[c];
        float& fSample = apStereo[f * 2 + c];
        const float y = b0 * fSample + b1 * s[0] + b2 * s[1] - a1 * s[2] - a2 * s[3];
        s = {fSample, s[0], y, s[2]};
        fSample = y;
      }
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
