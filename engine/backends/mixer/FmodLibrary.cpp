// The library's system, sounds, voices, channel groups and the mixer.

#include "engine/backends/mixer/FmodLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/backends/mixer/FmodDecoder.h"
#include "engine/backends/mixer/FmodVector.h"

namespace vyke::fmod {

namespace {

const tMachine* gpMachine = nullptr;
std::atomic<bool> gbHoldBackgroundOpens{false};
// A block is an update's chunk: a voice's work a block (its gains, its group, its history) is
// then paid once a chunk, and a block's buffers (8 KB each) still stay in the core's cache.
constexpr int kBlockFrames = 1024;
constexpr int kUpdateChunkFrames = 1024;
constexpr int kHistoryFrames = 2 * kMaxSpectrumValues;
constexpr int kDefaultPriority = 128;

float MilliBelToGain(int alMilliBel) { return alMilliBel <= -10000 ? 0.0f : std::pow(10.0f, alMilliBel / 2000.0f); }

std::string Num(double afX) {
  if (afX == 0) afX = 0;  // no "-0" in traces
  char vBuffer[32];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g", afX);
  return vBuffer;
}

std::string Vec(const VECTOR* apV) {
  return apV ? "(" + Num(apV->x) + "," + Num(apV->y) + "," + Num(apV->z) + ")" : "null";
}

std::string Utf16ToUtf8(const char16_t* apText) {
  std::string sOut;
  for (const char16_t* p = apText; *p; ++p) {
    uint32_t c = *p;
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      sOut += static_cast<char>(c);
    } else if (c < 0x800) {
      sOut += static_cast<char>(0xC0 | (c >> 6));
      sOut += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      sOut += static_cast<char>(0xE0 | (c >> 12));
      sOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      sOut += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      sOut += static_cast<char>(0xF0 | (c >> 18));
      sOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      sOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      sOut += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return sOut;
}

bool ReadWholeFile(const std::string& asPath, std::vector<uint8_t>& avBytes) {
  FILE* pFile = std::fopen(asPath.c_str(), "rb");
  if (pFile == nullptr) return false;
  uint8_t vBuffer[65536];
  size_t lRead;
  while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) {
    avBytes.insert(avBytes.end(), vBuffer, vBuffer + lRead);
    if (avBytes.size() > kMaxDecodedSamples * 8) break;
  }
  std::fclose(pFile);
  return true;
}

// Magnitudes of the first alNum bins of a rectangular-window transform of 2 x alNum samples,
// scaled so that a sine of amplitude A on a bin reads A.
void Spectrum(const std::vector<float>& avHistory, size_t alPos, int alChannel, int alNum, float* apOut) {
  const int lSize = alNum * 2;
  std::vector<std::complex<float>> v(lSize);
  for (int i = 0; i < lSize; ++i) {
    const size_t lFrame = (alPos + kHistoryFrames - lSize + i) % kHistoryFrames;
    v[i] = avHistory[lFrame * 2 + alChannel];
  }
  for (int i = 1, j = 0; i < lSize; ++i) {
    int lBit = lSize >> 1;
    for (; j & lBit; lBit >>= 1) j ^= lBit;
    j ^= lBit;
    if (i < j) std::swap(v[i], v[j]);
  }
  for (int lLen = 2; lLen <= lSize; lLen <<= 1) {
    const float fAngle = -2 * std::numbers::pi_v<float> / lLen;
    const std::complex<float> w(std::cos(fAngle), std::sin(fAngle));
    for (int i = 0; i < lSize; i += lLen) {
      std::complex<float> wk(1);
      for (int k = 0; k < lLen / 2; ++k, wk *= w) {
        const std::complex<float> a = v[i + k], b = v[i + k + lLen / 2] * wk;
        v[i + k] = a + b;
        v[i + k + lLen / 2] = a - b;
      }
    }
  }
  for (int k = 0; k < alNum; ++k) apOut[k] = std::abs(v[k]) * 2.0f / lSize;
}

bool ValidSpectrumSize(int alNum) { return alNum >= 1 && alNum <= kMaxSpectrumValues && (alNum & (alNum - 1)) == 0; }

void Capture(std::vector<float>& avHistory, size_t& alPos, const float* apStereo, int alFrames) {
  if (avHistory.size() != static_cast<size_t>(kHistoryFrames) * 2) avHistory.assign(kHistoryFrames * 2, 0.0f);
  for (int lDone = 0; lDone < alFrames;) {
    const int lFrames = std::min(alFrames - lDone, kHistoryFrames - static_cast<int>(alPos));
    std::copy(apStereo + lDone * 2, apStereo + (lDone + lFrames) * 2, avHistory.begin() + alPos * 2);
    alPos = (alPos + lFrames) % kHistoryFrames;
    lDone += lFrames;
  }
}

// Frames of a mono or stereo sound scaled by the speaker gains into stereo frames (a mono frame
// feeds both speakers), stored into apOut when kStore and added into apAlsoInto unless it is
// null; four mono or two stereo frames a vector, the same products and sums as one frame at a
// time.
template <bool kStore>
void ScaleFrames(const float* apIn, int alChannels, int alFrames, float afLeft, float afRight, float* apOut,
                 float* apAlsoInto) {
  int i = 0;
  if (alChannels == 1) {
    const tFloat4 vLeft = Splat4(afLeft), vRight = Splat4(afRight);
    for (; i + 4 <= alFrames; i += 4) {
      const tFloat4 vIn = Load4(apIn + i);
      const tFloat4 vL = vIn * vLeft, vR = vIn * vRight;
      const tFloat4 vFirst = InterleaveLow(vL, vR);
      const tFloat4 vSecond = InterleaveHigh(vL, vR);
      if constexpr (kStore) {
        Store4(apOut + i * 2, vFirst);
        Store4(apOut + i * 2 + 4, vSecond);
      }
      if (apAlsoInto) {
        Store4(apAlsoInto + i * 2, Load4(apAlsoInto + i * 2) + vFirst);
        Store4(apAlsoInto + i * 2 + 4, Load4(apAlsoInto + i * 2 + 4) + vSecond);
      }
    }
  } else {
    const tFloat4 vGains{afLeft, afRight, afLeft, afRight};
    for (; i + 2 <= alFrames; i += 2) {
      const tFloat4 vOut = Load4(apIn + i * 2) * vGains;
      if constexpr (kStore) Store4(apOut + i * 2, vOut);
      if (apAlsoInto) Store4(apAlsoInto + i * 2, Load4(apAlsoInto + i * 2) + vOut);
    }
  }
  for (; i < alFrames; ++i) {
    const float fL = apIn[i * alChannels] * afLeft, fR = apIn[i * alChannels + alChannels - 1] * afRight;
    if constexpr (kStore) {
      apOut[i * 2] = fL;
      apOut[i * 2 + 1] = fR;
    }
    if (apAlsoInto) {
      apAlsoInto[i * 2] += fL;
      apAlsoInto[i * 2 + 1] += fR;
    }
  }
}

}  // namespace

// What a voice plays in one block, from its position and gains at the block's start: enough to
// play the block again, the same samples from the same sums.
struct tRenderJob {
  const Sound* mpSound = nullptr;
  double mfPos = 0, mfStep = 1;
  bool mbLoop = false;
  float mfLeft = 0, mfRight = 0;  // the gains the block ends on
  float mfFromLeft = 0, mfFromRight = 0, mfStepLeft = 0, mfStepRight = 0;
  int mlFrames = 0;
};

struct tVoice {
  enum eState { eFree, ePlaying };
  eState mState = eFree;
  uint32_t mlGeneration = 1;
  uint32_t mlStolenGeneration = 0;
  Sound* mpSound = nullptr;
  double mfPos = 0;
  float mfFrequency = 44100;
  float mfVolume = 1;
  float mfPan = 0;
  bool mbPaused = true;
  bool mbReal = false;
  bool mbEnded = false;
  MODE mMode = 0;
  int mlPriority = kDefaultPriority;
  VECTOR mvPos, mvVel;
  float mfMinDistance = 1, mfMaxDistance = 10000, mfSpread = 0;
  REVERB_CHANNELPROPERTIES mReverb;
  ChannelGroup* mpGroup = nullptr;
  std::vector<DSP*> mvDSPs;
  uint64_t mlOrder = 0;
  float mfAudibility = 0;
  // The speaker gains the last block ended on, where the next one starts.
  float mfLastLeft = 0, mfLastRight = 0;
  bool mbGainsSet = false;
  std::vector<float> mvHistory;
  size_t mlHistoryPos = 0;
  // The blocks played since the history was last brought up to date, oldest first: a voice
  // without effects adds itself into its group as it plays, and its history is only rendered
  // when it is read (no more of them than fill the history).
  std::vector<tRenderJob> mvPending;
  size_t mlPendingFirst = 0;  // the jobs before it were stepped past
  size_t mlPendingFrames = 0;
};

namespace {

// Asks for the lines of the voice's next block of spectrum history ahead of its writes, while
// the voice before it mixes: every voice keeps 16 KB of history, 8 MB for 512 voices, beyond the
// core's cache, and a block written cold would wait on memory line by line.
void FetchHistoryBlock(const tVoice& aVoice, int alFrames) {
  // (A mono voice's history is mostly written past the caches, see SpreadMono.)
  if (!aVoice.mbReal || aVoice.mvDSPs.empty() || aVoice.mpSound->GetChannels() == 1 ||
      aVoice.mvHistory.size() != static_cast<size_t>(kHistoryFrames) * 2 ||
      aVoice.mlHistoryPos + static_cast<size_t>(alFrames) > static_cast<size_t>(kHistoryFrames))
    return;
  const float* pBlock = aVoice.mvHistory.data() + aVoice.mlHistoryPos * 2;
  constexpr size_t kLineFloats = 64 / sizeof(float);
  for (size_t i = 0; i < static_cast<size_t>(alFrames) * 2; i += kLineFloats) __builtin_prefetch(pBlock + i, 1);
}

// The two frames to interpolate between at afPos and the fraction between them, after a looping
// sound's position wraps at its end; false when a sound that does not loop ran out there.
inline bool InterpolationFrames(double& afPos, size_t alLength, bool abLoop, size_t& alI0, size_t& alI1,
                                float& afFrac) {
  if (afPos >= static_cast<double>(alLength)) {
    if (!abLoop) return false;
    afPos = std::fmod(afPos, static_cast<double>(alLength));
  }
  alI0 = static_cast<size_t>(afPos);
  alI1 = alI0 + 1 < alLength ? alI0 + 1 : (abLoop ? 0 : alI0);
  afFrac = static_cast<float>(afPos - static_cast<double>(alI0));
  return true;
}

// Plays the block of the job into apStereo (alFrames x 2 floats) and, unless null, adds it into
// apAlsoInto; the fast path stores into apStereo only when abKeep. Returns whether it added into
// apAlsoInto already, and the position after the block (abEnded when a sound that does not loop
// ran out).
bool PlayJob(const tRenderJob& aJob, float* apStereo, float* apAlsoInto, bool abKeep, double& afPos, bool& abEnded,
             bool abMono = false, DSP* apFirstEffect = nullptr, bool* apFirstDone = nullptr) {
  const Sound& sound = *aJob.mpSound;
  const size_t lLength = sound.GetFrameCount();
  const int lChannels = sound.GetChannels();
  const float* pSamples = sound.GetSamples().data();
  const bool bLoop = aJob.mbLoop;
  const double fStep = aJob.mfStep;
  const int alFrames = aJob.mlFrames;
  const float fLeft = aJob.mfLeft, fRight = aJob.mfRight;
  const float fFromLeft = aJob.mfFromLeft, fFromRight = aJob.mfFromRight;
  const float fStepLeft = aJob.mfStepLeft, fStepRight = aJob.mfStepRight;
  double fPos = aJob.mfPos;
  int f = 0;
  const bool bRamp = fStepLeft != 0 || fStepRight != 0;
  bool bAddedInto = false;
  if (abMono) {
    // A mono sound at the same gains on both speakers, one speaker's samples (the left's, as
    // below): apStereo gets alFrames floats, nothing is added.
    if (fStep == 1.0 && fPos == std::floor(fPos) && !bRamp) {
      size_t lIndex = static_cast<size_t>(fPos);
      const tFloat4 vLeft = Splat4(fLeft);
      // A block that does not cross the sound's end goes straight from the sound through the
      // voice's first effect, which scales it as below.
      if (apFirstEffect && lIndex + static_cast<size_t>(alFrames) <= lLength &&
          apFirstEffect->ProcessMonoScaled(pSamples + lIndex, fLeft, apStereo, alFrames)) {
        *apFirstDone = true;
        f = alFrames;
        lIndex += static_cast<size_t>(alFrames);
      }
      while (f < alFrames) {
        if (lIndex >= lLength) {
          if (!bLoop) {
            abEnded = true;
            break;
          }
          lIndex %= lLength;
        }
        const int lRun = static_cast<int>(std::min<size_t>(static_cast<size_t>(alFrames - f), lLength - lIndex));
        const float* pIn = pSamples + lIndex;
        float* pOut = apStereo + f;
        int i = 0;
        for (; i + 4 <= lRun; i += 4) Store4(pOut + i, Load4(pIn + i) * vLeft);
        for (; i < lRun; ++i) pOut[i] = pIn[i] * fLeft;
        f += lRun;
        lIndex += static_cast<size_t>(lRun);
      }
      fPos = static_cast<double>(lIndex);
    } else {
      for (; f < alFrames; ++f) {
        size_t i0, i1;
        float fFrac;
        if (!InterpolationFrames(fPos, lLength, bLoop, i0, i1, fFrac)) {
          abEnded = true;
          break;
        }
        const float fL = pSamples[i0] + (pSamples[i1] - pSamples[i0]) * fFrac;
        apStereo[f] = fL * (fFromLeft + fStepLeft * static_cast<float>(f + 1));
        fPos += fStep;
      }
    }
    for (; f < alFrames; ++f) apStereo[f] = 0;
  } else if (fStep == 1.0 && fPos == std::floor(fPos) && lChannels <= 2 && !bRamp) {
    bAddedInto = true;
    // At the sound's own rate on a whole frame nothing is interpolated: runs of frames up to the
    // sound's end are copied scaled, the most common voice at the least cost.
    size_t lIndex = static_cast<size_t>(fPos);
    while (f < alFrames) {
      if (lIndex >= lLength) {
        if (!bLoop) {
          abEnded = true;
          break;
        }
        lIndex %= lLength;
      }
      const int lRun = static_cast<int>(std::min<size_t>(static_cast<size_t>(alFrames - f), lLength - lIndex));
      float* pInto = apAlsoInto ? apAlsoInto + static_cast<size_t>(f) * 2 : nullptr;
      float* pOut = apStereo + static_cast<size_t>(f) * 2;
      if (abKeep) ScaleFrames<true>(pSamples + lIndex * lChannels, lChannels, lRun, fLeft, fRight, pOut, pInto);
      else ScaleFrames<false>(pSamples + lIndex * lChannels, lChannels, lRun, fLeft, fRight, pOut, pInto);
      f += lRun;
      lIndex += static_cast<size_t>(lRun);
    }
    fPos = static_cast<double>(lIndex);
    // What ran out stays silent; nothing more to add.
    if (abKeep) for (; f < alFrames; ++f) apStereo[f * 2] = apStereo[f * 2 + 1] = 0;
  } else {
    for (; f < alFrames; ++f) {
      size_t i0, i1;
      float fFrac;
      if (!InterpolationFrames(fPos, lLength, bLoop, i0, i1, fFrac)) {
        abEnded = true;
        break;
      }
      const float* a = pSamples + i0 * lChannels;
      const float* b = pSamples + i1 * lChannels;
      const float fL = a[0] + (b[0] - a[0]) * fFrac;
      const float fR = lChannels > 1 ? a[1] + (b[1] - a[1]) * fFrac : fL;
      const float fRamp = static_cast<float>(f + 1);
      apStereo[f * 2] = fL * (fFromLeft + fStepLeft * fRamp);
      apStereo[f * 2 + 1] = fR * (fFromRight + fStepRight * fRamp);
      fPos += fStep;
    }
    for (; f < alFrames; ++f) apStereo[f * 2] = apStereo[f * 2 + 1] = 0;
  }
  afPos = fPos;
  return bAddedInto;
}

// Mono frames to both speakers of apStereo, added into apInto as well; with kStreaming apStereo
// (on 16 bytes) is written past the caches.
template <bool kStreaming>
void SpreadMonoFrames(const float* apMono, int alFrames, float* apStereo, float* apInto) {
  int i = 0;
  for (; i + 4 <= alFrames; i += 4) {
    const tFloat4 v = Load4(apMono + i);
    const tFloat4 vFirst = InterleaveLow(v, v), vSecond = InterleaveHigh(v, v);
    if constexpr (kStreaming) {
      StoreStreaming4(apStereo + i * 2, vFirst);
      StoreStreaming4(apStereo + i * 2 + 4, vSecond);
    } else {
      Store4(apStereo + i * 2, vFirst);
      Store4(apStereo + i * 2 + 4, vSecond);
    }
    Store4(apInto + i * 2, Load4(apInto + i * 2) + vFirst);
    Store4(apInto + i * 2 + 4, Load4(apInto + i * 2 + 4) + vSecond);
  }
  for (; i < alFrames; ++i) {
    apStereo[i * 2] = apStereo[i * 2 + 1] = apMono[i];
    apInto[i * 2] += apMono[i];
    apInto[i * 2 + 1] += apMono[i];
  }
}

// A voice's spectrum history is read seldom and long after it is written, and all voices' together
// are beyond the core's cache: written past the caches, it leaves them to the mix.
void SpreadMono(const float* apMono, int alFrames, float* apStereo, float* apInto, bool abHistory) {
  if (abHistory && reinterpret_cast<uintptr_t>(apStereo) % 16 == 0)
    SpreadMonoFrames<true>(apMono, alFrames, apStereo, apInto);
  else SpreadMonoFrames<false>(apMono, alFrames, apStereo, apInto);
}

// Renders the voice's pending blocks into its spectrum history.
void BringHistoryUpToDate(tVoice& aVoice) {
  if (aVoice.mvHistory.size() != static_cast<size_t>(kHistoryFrames) * 2) aVoice.mvHistory.assign(kHistoryFrames * 2, 0.0f);
  float vBlock[kBlockFrames * 2];
  for (size_t i = aVoice.mlPendingFirst; i < aVoice.mvPending.size(); ++i) {
    const tRenderJob& job = aVoice.mvPending[i];
    double fPos = 0;
    bool bEnded = false;
    PlayJob(job, vBlock, nullptr, true, fPos, bEnded);
    Capture(aVoice.mvHistory, aVoice.mlHistoryPos, vBlock, job.mlFrames);
  }
  aVoice.mvPending.clear();
  aVoice.mlPendingFirst = 0;
  aVoice.mlPendingFrames = 0;
}

// Keeps the job for the history; the oldest ones that later ones cover the whole history over
// are only stepped past.
void KeepPending(tVoice& aVoice, const tRenderJob& aJob) {
  aVoice.mvPending.push_back(aJob);
  aVoice.mlPendingFrames += static_cast<size_t>(aJob.mlFrames);
  size_t& lFirst = aVoice.mlPendingFirst;
  while (lFirst < aVoice.mvPending.size() &&
         aVoice.mlPendingFrames - static_cast<size_t>(aVoice.mvPending[lFirst].mlFrames) >= static_cast<size_t>(kHistoryFrames)) {
    aVoice.mlPendingFrames -= static_cast<size_t>(aVoice.mvPending[lFirst].mlFrames);
    aVoice.mlHistoryPos = (aVoice.mlHistoryPos + static_cast<size_t>(aVoice.mvPending[lFirst].mlFrames)) % kHistoryFrames;
    ++lFirst;
  }
  // Those stepped past go once they are half the list, so that small mixes keep it short.
  if (lFirst * 2 > aVoice.mvPending.size()) {
    aVoice.mvPending.erase(aVoice.mvPending.begin(), aVoice.mvPending.begin() + static_cast<std::ptrdiff_t>(lFirst));
    lFirst = 0;
  }
}

}  // namespace

const char* ErrorString(RESULT aResult) {
  switch (aResult) {
    case OK: return "No errors.";
    case ERR_BADCOMMAND: return "Tried to call a function on a data type that does not allow this type of functionality.";
    case ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
    case ERR_CHANNEL_STOLEN: return "The specified channel has been reused to play another sound.";
    case ERR_DSP_NOTFOUND: return "DSP connection error. Couldn't find the DSP unit specified.";
    case ERR_FILE_BAD: return "Error loading file.";
    case ERR_FILE_NOTFOUND: return "File not found.";
    case ERR_FORMAT: return "Unsupported file or audio format.";
    case ERR_INITIALIZED: return "Cannot call this command after System::init.";
    case ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case ERR_MEMORY: return "Not enough memory or resources.";
    case ERR_NOTREADY: return "Operation could not be performed because specified sound is not ready.";
    case ERR_OUTPUT_CREATEBUFFER: return "Error creating hardware sound buffer.";
    case ERR_OUTPUT_INIT: return "Error initializing output device.";
    case ERR_UNINITIALIZED: return "This command failed because System::init was not called.";
    case ERR_EVENT_MAXSTREAMS: return "The event has reached its playback limit.";
    case 84: return "An event with the given name or id was not found.";
    case 85: return "The call cannot be made on an info-only event.";
    default: return "Unknown error.";
  }
}

void SetMachine(const tMachine* apMachine) { gpMachine = apMachine; }

// ---- System ----

RESULT System_Create(System** apSystem) {
  if (apSystem == nullptr) return ERR_INVALID_PARAM;
  *apSystem = new System();
  return OK;
}

System::System() {
  mpMaster.reset(new ChannelGroup(this, "master"));
  mpHead.reset(new DSP(this, DSP_TYPE_MIXER));
  mpHeadConnection.reset(new DSPConnection());
  mpReverbConnection.reset(new DSPConnection());
  mpHead->mvInputs.push_back({mpMaster->mpUnit.get(), mpHeadConnection.get()});
}

System::~System() { close(); }

bool System::Tracing() { return gpMachine && gpMachine->mpCalls; }

void System::Trace(const std::string& asLine) const {
  if (gpMachine && gpMachine->mpCalls) gpMachine->mpCalls->push_back(asLine);
}

void System::setHoldBackgroundOpens(bool abHold) { gbHoldBackgroundOpens = abHold; }

RESULT System::setSoftwareChannels(int alNum) {
  VYKE_TRACE(this, "System::setSoftwareChannels " + std::to_string(alNum));
  if (mbInitialised) return ERR_INITIALIZED;
  if (alNum < 0) return ERR_INVALID_PARAM;
  mlSoftwareChannels = alNum;
  return OK;
}

RESULT System::getSoftwareChannels(int* apNum) {
  VYKE_TRACE(this, "System::getSoftwareChannels");
  if (apNum) *apNum = mlSoftwareChannels;
  return OK;
}

RESULT System::getVersion(unsigned* apVersion) {
  VYKE_TRACE(this, "System::getVersion");
  if (apVersion) *apVersion = gpMachine ? gpMachine->mlVersion : kVersion;
  return OK;
}

RESULT System::getNumDrivers(int* apNum) {
  VYKE_TRACE(this, "System::getNumDrivers");
  int lNum = 0;
  if (gpMachine && gpMachine->mlDrivers >= 0) {
    lNum = gpMachine->mlDrivers;
  } else {
    const bool bWasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (bWasUp || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (!bWasUp) mbOwnsAudioSubsystem = true;
      // A driver that lists no devices still opens its default one.
      lNum = std::max(1, SDL_GetNumAudioDevices(0));
    }
  }
  if (apNum) *apNum = lNum;
  return OK;
}

RESULT System::getDriverCaps(int alId, unsigned* apCaps, SPEAKERMODE* apSpeakerMode) {
  VYKE_TRACE(this, "System::getDriverCaps " + std::to_string(alId));
  if (apCaps) *apCaps = gpMachine ? gpMachine->mlCaps : 0;
  if (apSpeakerMode) *apSpeakerMode = gpMachine ? gpMachine->mSpeakerMode : SPEAKERMODE_STEREO;
  return OK;
}

RESULT System::getDriverInfo(int alId, char* apName, int alNameLen) {
  VYKE_TRACE(this, "System::getDriverInfo " + std::to_string(alId));
  std::string sName = gpMachine ? gpMachine->msDriverName : "Default output";
  if (!gpMachine && SDL_WasInit(SDL_INIT_AUDIO)) {
    if (const char* pName = SDL_GetAudioDeviceName(alId, 0)) sName = pName;
  }
  if (apName && alNameLen > 0) {
    std::strncpy(apName, sName.c_str(), alNameLen - 1);
    apName[alNameLen - 1] = 0;
  }
  return OK;
}

RESULT System::setSpeakerMode(SPEAKERMODE aMode) {
  VYKE_TRACE(this, "System::setSpeakerMode " + std::to_string(aMode));
  if (mbInitialised) return ERR_INITIALIZED;
  mSpeakerMode = aMode;
  return OK;
}

RESULT System::setDSPBufferSize(unsigned alLength, int alNumBuffers) {
  VYKE_TRACE(this, "System::setDSPBufferSize " + std::to_string(alLength) + " " + std::to_string(alNumBuffers));
  return mbInitialised ? ERR_INITIALIZED : OK;
}

RESULT System::setSoftwareFormat(int alRate, SOUND_FORMAT aFormat, int alOutputChannels, int alMaxInputChannels,
                                 DSP_RESAMPLER aResampler) {
  VYKE_TRACE(this, "System::setSoftwareFormat " + std::to_string(alRate) + " " + std::to_string(aFormat) + " " +
        std::to_string(alOutputChannels) + " " + std::to_string(alMaxInputChannels) + " " + std::to_string(aResampler));
  if (mbInitialised) return ERR_INITIALIZED;
  if (alRate < 8000 || alRate > 192000) return ERR_INVALID_PARAM;
  mlRate = alRate;
  return OK;
}

RESULT System::getSoftwareFormat(int* apRate, SOUND_FORMAT* apFormat, int* apOutputChannels) {
  VYKE_TRACE(this, "System::getSoftwareFormat");
  if (apRate) *apRate = mlRate;
  if (apFormat) *apFormat = SOUND_FORMAT_PCMFLOAT;
  // The mixer always mixes stereo.
  if (apOutputChannels) *apOutputChannels = 2;
  return OK;
}

RESULT System::setOutput(OUTPUTTYPE aType) {
  VYKE_TRACE(this, "System::setOutput " + std::to_string(aType));
  if (mbInitialised) return ERR_INITIALIZED;
  mOutput = aType;
  return OK;
}

RESULT System::getOutput(OUTPUTTYPE* apType) {
  if (apType) *apType = mOutput;
  return OK;
}

RESULT System::init(int alMaxChannels, unsigned alFlags, void*) {
  VYKE_TRACE(this, "System::init " + std::to_string(alMaxChannels) + " " + std::to_string(alFlags));
  if (mbInitialised) return ERR_INITIALIZED;
  const int lCall = mlInitCalls++;
  if (gpMachine && lCall < static_cast<int>(gpMachine->mvInitResults.size()) &&
      gpMachine->mvInitResults[lCall] != OK)
    return gpMachine->mvInitResults[lCall];
  if (alMaxChannels < 1 || alMaxChannels > 4093) return ERR_INVALID_PARAM;
  mlMaxChannels = alMaxChannels;
  mlInitFlags = alFlags;
  mvVoices.clear();
  for (int i = 0; i < mlMaxChannels; ++i) mvVoices.push_back(std::make_unique<tVoice>());
  // Sized once: a slow frame's longer mix must not allocate.
  mvBlock.reserve(kUpdateChunkFrames * 2);
  mvScratch.reserve(kBlockFrames * 2);
  mvAudible.reserve(mvVoices.size());
  if (mOutput != OUTPUTTYPE_NOSOUND) OpenOutput();
  mbInitialised = true;
  return OK;
}

void System::OpenOutput() {
  if (gpMachine && gpMachine->mlDrivers >= 0) {
    // A machine of a test has no device to open.
    mOutput = gpMachine->mlDrivers > 0 ? OUTPUTTYPE_SDL : OUTPUTTYPE_NOSOUND;
    return;
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      mOutput = OUTPUTTYPE_NOSOUND;
      return;
    }
    mbOwnsAudioSubsystem = true;
  }
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = mlRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = System::kDeviceBlockFrames;
  mlOutputDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // A device that won't open leaves the mixer running without output.
  if (mlOutputDevice == 0) {
    mOutput = OUTPUTTYPE_NOSOUND;
    return;
  }
  mOutput = OUTPUTTYPE_SDL;
  SDL_PauseAudioDevice(mlOutputDevice, 0);
}

void System::CloseOutput() {
  if (mlOutputDevice != 0) SDL_CloseAudioDevice(mlOutputDevice);
  mlOutputDevice = 0;
  if (mbOwnsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mbOwnsAudioSubsystem = false;
}

RESULT System::getMasterChannelGroup(ChannelGroup** apGroup) {
  VYKE_TRACE(this, "System::getMasterChannelGroup");
  if (apGroup) *apGroup = mpMaster.get();
  return OK;
}

RESULT System::createChannelGroup(const char* asName, ChannelGroup** apGroup) {
  VYKE_TRACE(this, std::string("System::createChannelGroup ") + (asName ? asName : ""));
  if (apGroup == nullptr) return ERR_INVALID_PARAM;
  if (gpMachine && gpMachine->mCreateChannelGroupResult != OK) return gpMachine->mCreateChannelGroupResult;
  auto* pGroup = new ChannelGroup(this, asName ? asName : "");
  pGroup->mpParent = mpMaster.get();
  mpMaster->mvChildren.push_back(pGroup);
  mvGroups.push_back(pGroup);
  *apGroup = pGroup;
  return OK;
}

RESULT System::createDSPByType(DSP_TYPE aType, DSP** apDSP) {
  VYKE_TRACE(this, "System::createDSPByType " + std::to_string(aType));
  if (apDSP == nullptr || aType <= DSP_TYPE_MIXER || aType > DSP_TYPE_DELAY) return ERR_INVALID_PARAM;
  if (gpMachine && gpMachine->mCreateDSPResult != OK) return gpMachine->mCreateDSPResult;
  *apDSP = new DSP(this, aType);
  mvDSPs.push_back(*apDSP);
  return OK;
}

RESULT System::createSound(const void* asName, MODE aMode, CREATESOUNDEXINFO* apInfo, Sound** apSound) {
  if (apSound == nullptr || asName == nullptr) return ERR_INVALID_PARAM;
  *apSound = nullptr;
  std::vector<uint8_t> vBytes;
  std::string sName;
  if (aMode & MODE_OPENMEMORY) {
    if (apInfo == nullptr || apInfo->cbsize != static_cast<int>(sizeof(CREATESOUNDEXINFO))) return ERR_INVALID_PARAM;
    const auto* pData = static_cast<const uint8_t*>(asName);
    vBytes.assign(pData, pData + apInfo->length);
    sName = "memory";
  } else {
    sName = (aMode & MODE_UNICODE) ? Utf16ToUtf8(static_cast<const char16_t*>(asName)) : static_cast<const char*>(asName);
    if (!ReadWholeFile(sName, vBytes)) {
      VYKE_TRACE(this, "System::createSound " + sName + " -> not found");
      return ERR_FILE_NOTFOUND;
    }
  }
  VYKE_TRACE(this, "System::createSound " + sName + " " + std::to_string(aMode));
  auto* pSound = new Sound(this);
  pSound->mMode = aMode;
  pSound->msName = sName;
  if (aMode & MODE_NONBLOCKING) {
    pSound->mOpenState = OPENSTATE_LOADING;
    pSound->mOpenThread = std::thread([pSound, vBytes = std::move(vBytes)]() mutable {
      while (gbHoldBackgroundOpens) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::string sError;
      pSound->mOpenState = pSound->Decode(std::move(vBytes), sError) ? OPENSTATE_READY : OPENSTATE_ERROR;
    });
  } else {
    std::string sError;
    if (!pSound->Decode(std::move(vBytes), sError)) {
      delete pSound;
      VYKE_TRACE(this, "System::createSound failed: " + sError);
      return ERR_FORMAT;
    }
  }
  mvSounds.push_back(pSound);
  *apSound = pSound;
  return OK;
}

RESULT System::playSound(int alChannelId, Sound* apSound, bool abPaused, Channel* apChannel) {
  VYKE_TRACE(this, "System::playSound " + std::to_string(alChannelId) + (abPaused ? " paused" : ""));
  if (!mbInitialised) return ERR_UNINITIALIZED;
  if (apSound == nullptr || apChannel == nullptr) return ERR_INVALID_PARAM;
  const int lState = apSound->mOpenState;
  if (lState == OPENSTATE_LOADING) return ERR_NOTREADY;
  if (lState == OPENSTATE_ERROR) return ERR_FORMAT;
  tVoice* pFree = nullptr;
  int lSlot = -1;
  for (int i = 0; i < static_cast<int>(mvVoices.size()) && pFree == nullptr; ++i)
    if (mvVoices[i]->mState == tVoice::eFree) {
      pFree = mvVoices[i].get();
      lSlot = i;
    }
  if (pFree == nullptr) {
    // Every voice plays: the least important one goes, the older of equals, unless it outranks a new sound.
    for (int i = 0; i < static_cast<int>(mvVoices.size()); ++i) {
      tVoice* p = mvVoices[i].get();
      if (pFree == nullptr || p->mlPriority > pFree->mlPriority ||
          (p->mlPriority == pFree->mlPriority && p->mlOrder < pFree->mlOrder)) {
        pFree = p;
        lSlot = i;
      }
    }
    if (pFree == nullptr || pFree->mlPriority < kDefaultPriority) return ERR_CHANNEL_ALLOC;
    EndVoice(*pFree, true);
  }
  tVoice& v = *pFree;
  const uint32_t lGeneration = v.mlGeneration, lStolen = v.mlStolenGeneration;
  std::vector<float> vHistory = std::move(v.mvHistory);
  v = tVoice();
  v.mlGeneration = lGeneration;
  v.mlStolenGeneration = lStolen;
  v.mvHistory = std::move(vHistory);
  std::fill(v.mvHistory.begin(), v.mvHistory.end(), 0.0f);
  v.mState = tVoice::ePlaying;
  v.mpSound = apSound;
  v.mfFrequency = static_cast<float>(apSound->mlFrequency);
  v.mbPaused = abPaused;
  v.mMode = apSound->mMode;
  v.mpGroup = mpMaster.get();
  v.mlOrder = ++mlPlayCount;
  *apChannel = Channel(this, lSlot, v.mlGeneration);
  return OK;
}

RESULT System::FindVoice(int alSlot, uint32_t alGeneration, tVoice** apVoice) const {
  if (alSlot < 0 || alSlot >= static_cast<int>(mvVoices.size())) return ERR_INVALID_HANDLE;
  tVoice* pVoice = mvVoices[alSlot].get();
  if (pVoice->mState == tVoice::ePlaying && pVoice->mlGeneration == alGeneration) {
    *apVoice = pVoice;
    return OK;
  }
  return pVoice->mlStolenGeneration == alGeneration ? ERR_CHANNEL_STOLEN : ERR_INVALID_HANDLE;
}

void System::EndVoice(tVoice& aVoice, bool abStolen) {
  // The history is no longer read once the voice is free, and its sound may go.
  aVoice.mvPending.clear();
  aVoice.mlPendingFirst = 0;
  aVoice.mlPendingFrames = 0;
  for (DSP* pDSP : aVoice.mvDSPs) pDSP->mpChain = nullptr;
  aVoice.mvDSPs.clear();
  if (abStolen) aVoice.mlStolenGeneration = aVoice.mlGeneration;
  ++aVoice.mlGeneration;
  aVoice.mState = tVoice::eFree;
  aVoice.mpSound = nullptr;
}

RESULT System::getDSPHead(DSP** apHead) {
  VYKE_TRACE(this, "System::getDSPHead");
  if (apHead) *apHead = mpHead.get();
  return OK;
}

RESULT System::setReverbProperties(const REVERB_PROPERTIES* apProps) {
  VYKE_TRACE(this, apProps ? "System::setReverbProperties " + std::to_string(apProps->Room) : "System::setReverbProperties");
  if (apProps == nullptr) return ERR_INVALID_PARAM;
  if (!mpReverbUnit) {
    mpReverbUnit.reset(new DSP(this, DSP_TYPE_SFXREVERB));
    mpMaster->mpUnit->mvInputs.push_back({mpReverbUnit.get(), mpReverbConnection.get()});
  }
  // The shared reverb is a send: its own dry path is shut.
  const float vParams[14] = {-10000.0f,
                             static_cast<float>(apProps->Room),
                             static_cast<float>(apProps->RoomHF),
                             apProps->DecayTime,
                             apProps->DecayHFRatio,
                             static_cast<float>(apProps->Reflections),
                             apProps->ReflectionsDelay,
                             static_cast<float>(apProps->Reverb),
                             apProps->ReverbDelay,
                             apProps->Diffusion,
                             apProps->Density,
                             apProps->HFReference,
                             static_cast<float>(apProps->RoomLF),
                             apProps->LFReference};
  mpReverbUnit->SetParams(vParams, 14);
  mbReverbOn = apProps->Room > -10000;
  return OK;
}

RESULT System::set3DListenerAttributes(int alListener, const VECTOR* apPos, const VECTOR* apVel,
                                       const VECTOR* apForward, const VECTOR* apUp) {
  VYKE_TRACE(this, "System::set3DListenerAttributes " + std::to_string(alListener) + " " + Vec(apPos) + " " + Vec(apVel) + " " +
        Vec(apForward) + " " + Vec(apUp));
  if (alListener != 0) return ERR_INVALID_PARAM;
  if (apPos) mvListenerPos = *apPos;
  if (apVel) mvListenerVel = *apVel;
  if (apForward) mvListenerForward = *apForward;
  if (apUp) mvListenerUp = *apUp;
  return OK;
}

RESULT System::get3DListenerAttributes(int alListener, VECTOR* apPos, VECTOR* apVel, VECTOR* apForward,
                                       VECTOR* apUp) {
  if (alListener != 0) return ERR_INVALID_PARAM;
  if (apPos) *apPos = mvListenerPos;
  if (apVel) *apVel = mvListenerVel;
  if (apForward) *apForward = mvListenerForward;
  if (apUp) *apUp = mvListenerUp;
  return OK;
}

void System::advanceClock(double afSeconds) {
  if (afSeconds > 0 && std::isfinite(afSeconds)) mfClock += afSeconds;
}

RESULT System::update() {
  VYKE_TRACE(this, "System::update");
  if (!mbInitialised) return ERR_UNINITIALIZED;
  const uint64_t lTarget = static_cast<uint64_t>(std::llround(mfClock * mlRate));
  const uint64_t lDue = lTarget > mlMixedFrames ? lTarget - mlMixedFrames : 0;
  if (mlOutputDevice == 0) {
    MixAndQueue(lDue, 0);
    return OK;
  }
  MixAndQueue(lDue, getOutputSkip(getQueuedOutputFrames(), lDue));
  // Measured again: the device may have taken a block meanwhile.
  const int lTopUp = getOutputTopUp(getQueuedOutputFrames());
  if (lTopUp > 0) MixAndQueue(static_cast<uint64_t>(lTopUp), 0);
  return OK;
}

uint64_t System::getOutputSkip(int alQueued, uint64_t alDue) const {
  // The device plays at its own pace, not the clock's. What a hitch held back is mixed all the
  // same (one-shots end, loops move on), but only the newest part that fits is queued, so the
  // hitch is not heard late for the rest of the run.
  const uint64_t lQueued = static_cast<uint64_t>(std::max(alQueued, 0));
  const uint64_t lMax = static_cast<uint64_t>(getOutputMaxFrames(alQueued, alDue));
  const uint64_t lRoom = lQueued < lMax ? lMax - lQueued : 0;
  return alDue > lRoom ? alDue - lRoom : 0;
}

int System::getOutputTopUp(int alQueued) {
  // A frame a little late must not starve the device: the mix runs ahead of the clock by the
  // lead, and the clock's next advance uses up what was mixed ahead first.
  return alQueued < kOutputLeadFrames ? kOutputLeadFrames - alQueued : 0;
}

int System::getOutputMaxFrames(int alQueued, uint64_t alDue) const {
  // A device that ran dry was held up longer than the lead: what is late stays unheard and
  // the output starts again at the lead, not above it, or the updates after would keep the
  // excess queued for the rest of the run (nothing drains the output faster than it plays).
  if (alQueued < kDeviceBlockFrames) return kOutputLeadFrames;
  // Else the frame's own time on top of the lead, and two pulls of slack for the device taking
  // whole blocks; a frame rate down to five a second keeps all it mixed.
  return kOutputLeadFrames + 2 * kDeviceBlockFrames + static_cast<int>(std::min<uint64_t>(alDue, mlRate / 5));
}

void System::MixAndQueue(uint64_t alFrames, uint64_t alSkip) {
  for (uint64_t lDone = 0; lDone < alFrames;) {
    const int lFrames = static_cast<int>(std::min<uint64_t>(alFrames - lDone, kUpdateChunkFrames));
    mvBlock.resize(static_cast<size_t>(lFrames) * 2);
    mix(mvBlock.data(), lFrames);
    if (mlOutputDevice != 0 && lDone + lFrames > alSkip) {
      const size_t lFirst = lDone >= alSkip ? 0 : static_cast<size_t>(alSkip - lDone);
      for (size_t i = lFirst * 2; i < mvBlock.size(); ++i) mvBlock[i] = std::clamp(mvBlock[i], -1.0f, 1.0f);
      SDL_QueueAudio(mlOutputDevice, mvBlock.data() + lFirst * 2,
                     static_cast<uint32_t>((mvBlock.size() - lFirst * 2) * sizeof(float)));
    }
    lDone += static_cast<uint64_t>(lFrames);
  }
}

int System::getQueuedOutputFrames() const {
  if (mlOutputDevice == 0) return 0;
  return static_cast<int>(SDL_GetQueuedAudioSize(mlOutputDevice) / (2 * sizeof(float)));
}

void System::mix(float* apOut, int alFrames) {
  if (!mbInitialised) {
    std::fill(apOut, apOut + static_cast<size_t>(alFrames) * 2, 0.0f);
    return;
  }
  for (int lDone = 0; lDone < alFrames;) {
    const int lFrames = std::min(kBlockFrames, alFrames - lDone);
    MixBlock(apOut + static_cast<size_t>(lDone) * 2, lFrames);
    lDone += lFrames;
  }
  mlMixedFrames += static_cast<uint64_t>(alFrames);
  if (mpCapture) mpCapture->insert(mpCapture->end(), apOut, apOut + static_cast<size_t>(alFrames) * 2);
}

namespace {

float GroupVolume(const ChannelGroup* apGroup) {
  float fVolume = 1;
  for (const ChannelGroup* p = apGroup; p; p = p->GetParent()) {
    float f = 1;
    const_cast<ChannelGroup*>(p)->getVolume(&f);
    fVolume *= f;
  }
  return fVolume;
}

}  // namespace

void System::ChooseRealVoices() {
  std::vector<tVoice*>& vAudible = mvAudible;
  vAudible.clear();
  for (auto& pVoice : mvVoices) {
    tVoice& v = *pVoice;
    // Heard in the last block, a voice turned silent glides there in this one before it turns
    // virtual: skipped at once, it would stop with a click.
    const bool bWasHeard = v.mbReal && v.mfAudibility > 0;
    v.mbReal = false;
    if (v.mState != tVoice::ePlaying || v.mbPaused) continue;
    float fAttenuation = 1;
    if (v.mMode & MODE_3D) {
      VECTOR d = v.mvPos;
      if (!(v.mMode & MODE_3D_HEADRELATIVE)) d = {d.x - mvListenerPos.x, d.y - mvListenerPos.y, d.z - mvListenerPos.z};
      const float fDist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (fDist >= v.mfMaxDistance) fAttenuation = 0;
      else if (fDist > v.mfMinDistance) fAttenuation = 1 - (fDist - v.mfMinDistance) / (v.mfMaxDistance - v.mfMinDistance);
    }
    v.mfAudibility = v.mfVolume * fAttenuation * GroupVolume(v.mpGroup);
    if ((mlInitFlags & INIT_VOL0_BECOMES_VIRTUAL) && v.mfAudibility <= 0 && !bWasHeard) continue;
    vAudible.push_back(&v);
  }
  // Only when there are more voices than software channels does the order choose who is heard.
  if (vAudible.size() > static_cast<size_t>(mlSoftwareChannels))
    std::stable_sort(vAudible.begin(), vAudible.end(), [](const tVoice* a, const tVoice* b) {
      return a->mlPriority != b->mlPriority ? a->mlPriority < b->mlPriority : a->mfAudibility > b->mfAudibility;
    });
  for (size_t i = 0; i < vAudible.size() && i < static_cast<size_t>(mlSoftwareChannels); ++i) vAudible[i]->mbReal = true;
}

void System::SkipVoice(tVoice& aVoice, int alFrames) {
  // Silent while virtual: heard again, it glides in from silence.
  aVoice.mfLastLeft = aVoice.mfLastRight = 0;
  aVoice.mbGainsSet = true;
  const size_t lLength = aVoice.mpSound->GetFrameCount();
  aVoice.mfPos += static_cast<double>(aVoice.mfFrequency) / mlRate * alFrames;
  if (aVoice.mfPos >= static_cast<double>(lLength)) {
    if (aVoice.mMode & MODE_LOOP_NORMAL) aVoice.mfPos = std::fmod(aVoice.mfPos, static_cast<double>(lLength));
    else aVoice.mbEnded = true;
  }
}

bool System::RenderVoice(tVoice& aVoice, float* apStereo, int alFrames, float* apAlsoInto, bool abDeferHistory,
                         float* apMono, DSP* apFirstEffect, bool* apFirstDone) {

  float fPan = aVoice.mfPan;
  float fAttenuation = 1;
  if (aVoice.mMode & MODE_3D) {
    VECTOR d = aVoice.mvPos;
    if (!(aVoice.mMode & MODE_3D_HEADRELATIVE))
      d = {d.x - mvListenerPos.x, d.y - mvListenerPos.y, d.z - mvListenerPos.z};
    const float fDist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (fDist >= aVoice.mfMaxDistance) fAttenuation = 0;
    else if (fDist > aVoice.mfMinDistance)
      fAttenuation = 1 - (fDist - aVoice.mfMinDistance) / (aVoice.mfMaxDistance - aVoice.mfMinDistance);
    fPan = 0;
    if (fDist > 1e-6f && !(aVoice.mMode & MODE_3D_HEADRELATIVE)) {
      // Left-handed axes: right is up x forward.
      const VECTOR& f = mvListenerForward;
      const VECTOR& u = mvListenerUp;
      const VECTOR r{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
      const float fLen = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
      if (fLen > 1e-6f) fPan = (d.x * r.x + d.y * r.y + d.z * r.z) / (fDist * fLen);
    } else if (fDist > 1e-6f) {
      fPan = d.x / fDist;
    }
    fPan *= 1 - std::clamp(aVoice.mfSpread, 0.0f, 360.0f) / 360.0f;
  }
  fPan = std::clamp(fPan, -1.0f, 1.0f);
  const float fGain = aVoice.mfVolume * fAttenuation;
  const float fLeft = fGain * std::min(1.0f, 1 - fPan), fRight = fGain * std::min(1.0f, 1 + fPan);
  // A change of volume, pan or distance glides across the block from the gains the last block
  // ended on: a step at the block's edge would be heard as a click. A new voice starts at its own.
  if (!aVoice.mbGainsSet) {
    aVoice.mfLastLeft = fLeft;
    aVoice.mfLastRight = fRight;
    aVoice.mbGainsSet = true;
  }
  const float fFromLeft = aVoice.mfLastLeft, fFromRight = aVoice.mfLastRight;
  const float fStepLeft = (fLeft - fFromLeft) / alFrames, fStepRight = (fRight - fFromRight) / alFrames;
  aVoice.mfLastLeft = fLeft;
  aVoice.mfLastRight = fRight;

  tRenderJob job;
  job.mpSound = aVoice.mpSound;
  job.mfPos = aVoice.mfPos;
  job.mfStep = static_cast<double>(aVoice.mfFrequency) / mlRate;
  job.mbLoop = (aVoice.mMode & MODE_LOOP_NORMAL) != 0;
  job.mfLeft = fLeft;
  job.mfRight = fRight;
  job.mfFromLeft = fFromLeft;
  job.mfFromRight = fFromRight;
  job.mfStepLeft = fStepLeft;
  job.mfStepRight = fStepRight;
  job.mlFrames = alFrames;
  if (abDeferHistory) KeepPending(aVoice, job);
  const bool bMono = apMono && aVoice.mpSound->GetChannels() == 1 && fFromLeft == fFromRight && fLeft == fRight;
  double fPos = 0;
  bool bEnded = false;
  const bool bAddedInto =
      PlayJob(job, bMono ? apMono : apStereo, bMono ? nullptr : apAlsoInto, !abDeferHistory, fPos, bEnded, bMono,
              bMono && apFirstDone ? apFirstEffect : nullptr, apFirstDone);
  if (bEnded) aVoice.mbEnded = true;
  aVoice.mfPos = fPos;
  if (apAlsoInto && !bAddedInto && !bMono) AddInto(apAlsoInto, apStereo, static_cast<size_t>(alFrames) * 2);
  return bMono;
}

void System::MixGroup(ChannelGroup* apGroup, int alFrames) {
  float* pBuffer = apGroup->mvBuffer.data();
  for (ChannelGroup* pChild : apGroup->mvChildren) {
    MixGroup(pChild, alFrames);
    AddInto(pBuffer, pChild->mvBuffer.data(), static_cast<size_t>(alFrames) * 2);
  }
  for (DSP* pDSP : apGroup->mvDSPs) pDSP->Process(pBuffer, alFrames);
  // As a voice's, a group's change of volume glides across the block.
  const float fTo = apGroup->mfVolume, fFrom = apGroup->mfLastVolume < 0 ? fTo : apGroup->mfLastVolume;
  apGroup->mfLastVolume = fTo;
  if (fFrom != fTo) {
    const float fStepVolume = (fTo - fFrom) / alFrames;
    for (int f = 0; f < alFrames; ++f) {
      const float fVolume = fFrom + fStepVolume * static_cast<float>(f + 1);
      pBuffer[f * 2] *= fVolume;
      pBuffer[f * 2 + 1] *= fVolume;
    }
  } else if (fTo != 1) {
    for (int i = 0; i < alFrames * 2; ++i) pBuffer[i] *= fTo;
  }
  if (!apGroup->mvHistory.empty()) Capture(apGroup->mvHistory, apGroup->mlHistoryPos, pBuffer, alFrames);
}

void System::MixBlock(float* apOut, int alFrames) {
  const size_t lSamples = static_cast<size_t>(alFrames) * 2;
  for (ChannelGroup* pGroup : mvGroups) pGroup->mvBuffer.assign(lSamples, 0.0f);
  mpMaster->mvBuffer.assign(lSamples, 0.0f);
  if (mbReverbOn) mvReverbBus.assign(lSamples, 0.0f);
  mvScratch.resize(lSamples);
  mvMono.resize(static_cast<size_t>(alFrames));

  ChooseRealVoices();
  for (size_t lVoice = 0; lVoice < mvVoices.size(); ++lVoice) {
    tVoice& v = *mvVoices[lVoice];
    if (lVoice + 1 < mvVoices.size()) FetchHistoryBlock(*mvVoices[lVoice + 1], alFrames);
    if (v.mState != tVoice::ePlaying || v.mbPaused) continue;
    if (!v.mbReal) {
      SkipVoice(v, alFrames);
      continue;
    }
    float* pGroup = (v.mpGroup ? v.mpGroup : mpMaster.get())->mvBuffer.data();
    const bool bEffects = !v.mvDSPs.empty();
    const bool bReverb = mbReverbOn && v.mReverb.Room > -10000;
    if (!bEffects && !bReverb) {
      // Heard only through its group: it adds itself there as it plays and keeps the block for
      // its history, rendered when the spectrum is read.
      RenderVoice(v, mvScratch.data(), alFrames, pGroup, true);
      continue;
    }
    BringHistoryUpToDate(v);
    // The voice renders straight into its spectrum history where the block fits there unbroken,
    // else into the scratch block, copied into the history after.
    const bool bInHistory = v.mlHistoryPos + static_cast<size_t>(alFrames) <= static_cast<size_t>(kHistoryFrames);
    float* pScratch = bInHistory ? v.mvHistory.data() + v.mlHistoryPos * 2 : mvScratch.data();
    // Without effects the voice adds itself to its group as it renders.
    // Effects that can run on one speaker for both, where the voice gives both the same samples.
    const bool bMonoEffects =
        std::all_of(v.mvDSPs.begin(), v.mvDSPs.end(), [](const DSP* p) { return p->MonoCapable(); });
    float* pMono = mvMono.data();
    bool bFirstDone = false;
    if (RenderVoice(v, pScratch, alFrames, bEffects ? nullptr : pGroup, false, bMonoEffects ? pMono : nullptr,
                    bEffects ? v.mvDSPs.front() : nullptr, &bFirstDone)) {
      // Both speakers the same: the effects run once, on one of them, and the result goes to both
      // (each speaker's samples within the filter's rounding), added into the group on the way.
      for (size_t i = bFirstDone ? 1 : 0; i < v.mvDSPs.size(); ++i) v.mvDSPs[i]->ProcessMono(pMono, alFrames);
      SpreadMono(pMono, alFrames, pScratch, pGroup, bInHistory);
    } else {
      for (DSP* pDSP : v.mvDSPs) pDSP->Process(pScratch, alFrames);
      if (bEffects) AddInto(pGroup, pScratch, lSamples);
    }
    if (bInHistory) v.mlHistoryPos = (v.mlHistoryPos + static_cast<size_t>(alFrames)) % kHistoryFrames;
    else Capture(v.mvHistory, v.mlHistoryPos, pScratch, alFrames);
    if (bReverb)
      AddInto(mvReverbBus.data(), pScratch, lSamples, MilliBelToGain(v.mReverb.Room));
  }
  MixGroup(mpMaster.get(), alFrames);
  std::copy(mpMaster->mvBuffer.begin(), mpMaster->mvBuffer.end(), apOut);
  if (mbReverbOn && mpReverbUnit) {
    mpReverbUnit->Process(mvReverbBus.data(), alFrames);
    const float fLeft = mpReverbConnection->GetLevel(0, 0) * mpMaster->mfVolume;
    const float fRight = mpReverbConnection->GetLevel(1, 1) * mpMaster->mfVolume;
    for (int f = 0; f < alFrames; ++f) {
      apOut[f * 2] += mvReverbBus[f * 2] * fLeft;
      apOut[f * 2 + 1] += mvReverbBus[f * 2 + 1] * fRight;
    }
  }
  for (auto& pVoice : mvVoices)
    if (pVoice->mState == tVoice::ePlaying && pVoice->mbEnded) EndVoice(*pVoice, false);
}

int System::getRealVoiceCount() const {
  return static_cast<int>(std::count_if(mvVoices.begin(), mvVoices.end(), [](const auto& p) {
    return p->mState == tVoice::ePlaying && p->mbReal;
  }));
}

int System::getPlayingVoiceCount() const {
  return static_cast<int>(
      std::count_if(mvVoices.begin(), mvVoices.end(), [](const auto& p) { return p->mState == tVoice::ePlaying; }));
}

void System::ForgetDSP(DSP* apDSP) { std::erase(mvDSPs, apDSP); }

void System::ForgetGroup(ChannelGroup* apGroup) {
  std::erase(mvGroups, apGroup);
  for (auto& pVoice : mvVoices)
    if (pVoice->mpGroup == apGroup) pVoice->mpGroup = mpMaster.get();
}

// Sounds, groups and effects belong to whoever made them and are released by them first.
RESULT System::close() {
  for (auto& pVoice : mvVoices)
    if (pVoice->mState == tVoice::ePlaying) EndVoice(*pVoice, false);
  CloseOutput();
  mbInitialised = false;
  return OK;
}

RESULT System::release() {
  VYKE_TRACE(this, "System::release");
  delete this;
  return OK;
}

// ---- Sound ----

Sound::~Sound() {
  if (mOpenThread.joinable()) mOpenThread.join();
}

bool Sound::Decode(std::vector<uint8_t>&& avBytes, std::string& asError) {
  tDecodedSound decoded;
  if (!DecodeSound(avBytes.data(), avBytes.size(), decoded, asError)) return false;
  mlChannels = decoded.mlChannels;
  mlFrequency = decoded.mlFrequency;
  mvSamples = std::move(decoded.mvSamples);
  return true;
}

RESULT Sound::getFormat(int* apChannels, int* apBits) {
  VYKE_TRACE(mpSystem, "Sound::getFormat");
  if (mOpenState != OPENSTATE_READY) return ERR_NOTREADY;
  if (apChannels) *apChannels = mlChannels;
  if (apBits) *apBits = 32;
  return OK;
}

RESULT Sound::getNumSubSounds(int* apNum) {
  if (apNum) *apNum = 0;
  return OK;
}

RESULT Sound::getSubSound(int, Sound** apSound) {
  if (apSound) *apSound = nullptr;
  return ERR_INVALID_PARAM;
}

RESULT Sound::getOpenState(OPENSTATE* apState) {
  if (apState) *apState = static_cast<OPENSTATE>(mOpenState.load());
  return OK;
}

RESULT Sound::getLength(unsigned* apMs) {
  if (mOpenState != OPENSTATE_READY) return ERR_NOTREADY;
  if (apMs && mlFrequency > 0) *apMs = static_cast<unsigned>(GetFrameCount() * 1000 / static_cast<size_t>(mlFrequency));
  return OK;
}

RESULT Sound::release() {
  VYKE_TRACE(mpSystem, "Sound::release");
  if (mOpenThread.joinable()) mOpenThread.join();
  for (auto& pVoice : mpSystem->mvVoices)
    if (pVoice->mState == tVoice::ePlaying && pVoice->mpSound == this) mpSystem->EndVoice(*pVoice, false);
  std::erase(mpSystem->mvSounds, this);
  delete this;
  return OK;
}

// ---- Channel ----

RESULT Channel::Find(tVoice** apVoice, const char* asCall) const {
  if (mpSystem == nullptr) return ERR_INVALID_HANDLE;
  (void)asCall;
  return mpSystem->FindVoice(mlSlot, mlGeneration, apVoice);
}

#define VYKE_VOICE(call, trace)                 \
  if (mpSystem) VYKE_TRACE(mpSystem, trace);         \
  tVoice* v = nullptr;                          \
  if (RESULT r = Find(&v, call); r != OK) return r

RESULT Channel::stop() {
  VYKE_VOICE("stop", "Channel::stop");
  mpSystem->EndVoice(*v, false);
  return OK;
}

RESULT Channel::setPaused(bool abPaused) {
  VYKE_VOICE("setPaused", std::string("Channel::setPaused ") + (abPaused ? "1" : "0"));
  v->mbPaused = abPaused;
  return OK;
}

RESULT Channel::getPaused(bool* apPaused) {
  VYKE_VOICE("getPaused", "Channel::getPaused");
  if (apPaused) *apPaused = v->mbPaused;
  return OK;
}

RESULT Channel::setMode(MODE aMode) {
  VYKE_VOICE("setMode", "Channel::setMode " + std::to_string(aMode));
  if (aMode & (MODE_LOOP_OFF | MODE_LOOP_NORMAL)) v->mMode = (v->mMode & ~(MODE_LOOP_OFF | MODE_LOOP_NORMAL)) | (aMode & (MODE_LOOP_OFF | MODE_LOOP_NORMAL));
  if (aMode & (MODE_3D_HEADRELATIVE | MODE_3D_WORLDRELATIVE))
    v->mMode = (v->mMode & ~(MODE_3D_HEADRELATIVE | MODE_3D_WORLDRELATIVE)) | (aMode & (MODE_3D_HEADRELATIVE | MODE_3D_WORLDRELATIVE));
  if (aMode & (MODE_2D | MODE_3D)) v->mMode = (v->mMode & ~(MODE_2D | MODE_3D)) | (aMode & (MODE_2D | MODE_3D));
  return OK;
}

RESULT Channel::getMode(MODE* apMode) {
  VYKE_VOICE("getMode", "Channel::getMode");
  if (apMode) *apMode = v->mMode;
  return OK;
}

RESULT Channel::setFrequency(float afFrequency) {
  VYKE_VOICE("setFrequency", "Channel::setFrequency " + Num(afFrequency));
  if (!std::isfinite(afFrequency)) return ERR_INVALID_PARAM;
  v->mfFrequency = std::clamp(afFrequency, 0.0f, 705600.0f);
  return OK;
}

RESULT Channel::getFrequency(float* apFrequency) {
  VYKE_VOICE("getFrequency", "Channel::getFrequency");
  if (apFrequency) *apFrequency = v->mfFrequency;
  return OK;
}

RESULT Channel::setVolume(float afVolume) {
  VYKE_VOICE("setVolume", "Channel::setVolume " + Num(afVolume));
  if (!std::isfinite(afVolume)) return ERR_INVALID_PARAM;
  v->mfVolume = std::clamp(afVolume, 0.0f, 1.0f);
  return OK;
}

RESULT Channel::getVolume(float* apVolume) {
  VYKE_VOICE("getVolume", "Channel::getVolume");
  if (apVolume) *apVolume = v->mfVolume;
  return OK;
}

RESULT Channel::setPan(float afPan) {
  VYKE_VOICE("setPan", "Channel::setPan " + Num(afPan));
  if (!std::isfinite(afPan)) return ERR_INVALID_PARAM;
  v->mfPan = std::clamp(afPan, -1.0f, 1.0f);
  return OK;
}

RESULT Channel::isVirtual(bool* apVirtual) {
  VYKE_VOICE("isVirtual", "Channel::isVirtual");
  if (apVirtual) *apVirtual = !v->mbReal;
  return OK;
}

RESULT Channel::setPriority(int alPriority) {
  VYKE_VOICE("setPriority", "Channel::setPriority " + std::to_string(alPriority));
  if (alPriority < 0 || alPriority > 256) return ERR_INVALID_PARAM;
  v->mlPriority = alPriority;
  return OK;
}

RESULT Channel::getPriority(int* apPriority) {
  VYKE_VOICE("getPriority", "Channel::getPriority");
  if (apPriority) *apPriority = v->mlPriority;
  return OK;
}

RESULT Channel::set3DAttributes(const VECTOR* apPos, const VECTOR* apVel) {
  VYKE_VOICE("set3DAttributes", "Channel::set3DAttributes " + Vec(apPos) + " " + Vec(apVel));
  if (apPos) v->mvPos = *apPos;
  if (apVel) v->mvVel = *apVel;
  return OK;
}

RESULT Channel::set3DMinMaxDistance(float afMin, float afMax) {
  VYKE_VOICE("set3DMinMaxDistance", "Channel::set3DMinMaxDistance " + Num(afMin) + " " + Num(afMax));
  if (!std::isfinite(afMin) || !std::isfinite(afMax) || afMin < 0 || afMax < afMin) return ERR_INVALID_PARAM;
  v->mfMinDistance = afMin;
  v->mfMaxDistance = afMax;
  return OK;
}

RESULT Channel::set3DSpread(float afDegrees) {
  VYKE_VOICE("set3DSpread", "Channel::set3DSpread " + Num(afDegrees));
  v->mfSpread = afDegrees;
  return OK;
}

RESULT Channel::setReverbProperties(const REVERB_CHANNELPROPERTIES* apProps) {
  VYKE_VOICE("setReverbProperties",
             "Channel::setReverbProperties " + (apProps ? std::to_string(apProps->Room) : std::string("null")));
  if (apProps == nullptr) return ERR_INVALID_PARAM;
  v->mReverb = *apProps;
  return OK;
}

RESULT Channel::getReverbProperties(REVERB_CHANNELPROPERTIES* apProps) {
  VYKE_VOICE("getReverbProperties", "Channel::getReverbProperties");
  if (apProps) *apProps = v->mReverb;
  return OK;
}

RESULT Channel::isPlaying(bool* apPlaying) {
  if (apPlaying) *apPlaying = false;
  VYKE_VOICE("isPlaying", "Channel::isPlaying");
  if (apPlaying) *apPlaying = true;
  return OK;
}

RESULT Channel::getPosition(unsigned* apMs) {
  VYKE_VOICE("getPosition", "Channel::getPosition");
  const int lRate = v->mpSound->GetFrequency();
  if (apMs && lRate > 0) *apMs = static_cast<unsigned>(v->mfPos * 1000.0 / lRate);
  return OK;
}

RESULT Channel::setPosition(unsigned alMs) {
  VYKE_VOICE("setPosition", "Channel::setPosition " + std::to_string(alMs));
  // On a whole frame: a voice between frames is interpolated for the rest of its life.
  const double fFrames = std::floor(static_cast<double>(alMs) * v->mpSound->GetFrequency() / 1000.0);
  if (fFrames >= static_cast<double>(v->mpSound->GetFrameCount())) return ERR_INVALID_PARAM;
  v->mfPos = fFrames;
  return OK;
}

RESULT Channel::setChannelGroup(ChannelGroup* apGroup) {
  VYKE_VOICE("setChannelGroup", "Channel::setChannelGroup " + (apGroup ? apGroup->GetName() : std::string("null")));
  v->mpGroup = apGroup ? apGroup : mpSystem->mpMaster.get();
  return OK;
}

RESULT Channel::addDSP(DSP* apDSP, DSPConnection** apConnection) {
  VYKE_VOICE("addDSP", "Channel::addDSP");
  if (apDSP == nullptr) return ERR_INVALID_PARAM;
  if (apDSP->mpChain) std::erase(*apDSP->mpChain, apDSP);
  // The newest unit runs first, nearest the sound.
  v->mvDSPs.insert(v->mvDSPs.begin(), apDSP);
  apDSP->mpChain = &v->mvDSPs;
  if (apConnection) *apConnection = nullptr;
  return OK;
}

RESULT Channel::getSpectrum(float* apSpectrum, int alNumValues, int alChannelOffset, DSP_FFT_WINDOW aWindow) {
  VYKE_VOICE("getSpectrum", "Channel::getSpectrum " + std::to_string(alNumValues) + " " + std::to_string(alChannelOffset));
  if (apSpectrum == nullptr || !ValidSpectrumSize(alNumValues) || alChannelOffset < 0 || alChannelOffset > 1 ||
      aWindow != DSP_FFT_WINDOW_RECT)
    return ERR_INVALID_PARAM;
  BringHistoryUpToDate(*v);
  Spectrum(v->mvHistory, v->mlHistoryPos, alChannelOffset, alNumValues, apSpectrum);
  return OK;
}

#undef VYKE_VOICE

// ---- Channel groups ----

ChannelGroup::ChannelGroup(System* apSystem, const std::string& asName)
    : mpSystem(apSystem), msName(asName), mpUnit(new DSP(apSystem, DSP_TYPE_MIXER)) {}

ChannelGroup::~ChannelGroup() {
  for (DSP* pDSP : mvDSPs) pDSP->mpChain = nullptr;
}

RESULT ChannelGroup::setVolume(float afVolume) {
  VYKE_TRACE(mpSystem, "ChannelGroup::setVolume " + msName + " " + Num(afVolume));
  if (!std::isfinite(afVolume)) return ERR_INVALID_PARAM;
  mfVolume = std::max(0.0f, afVolume);
  return OK;
}

RESULT ChannelGroup::getVolume(float* apVolume) {
  if (apVolume) *apVolume = mfVolume;
  return OK;
}

RESULT ChannelGroup::addDSP(DSP* apDSP, DSPConnection** apConnection) {
  VYKE_TRACE(mpSystem, "ChannelGroup::addDSP " + msName);
  if (apDSP == nullptr) return ERR_INVALID_PARAM;
  if (apDSP->mpChain) std::erase(*apDSP->mpChain, apDSP);
  mvDSPs.insert(mvDSPs.begin(), apDSP);
  apDSP->mpChain = &mvDSPs;
  if (apConnection) *apConnection = nullptr;
  return OK;
}

RESULT ChannelGroup::addGroup(ChannelGroup* apGroup) {
  VYKE_TRACE(mpSystem, "ChannelGroup::addGroup " + msName + " " + (apGroup ? apGroup->msName : std::string("null")));
  if (apGroup == nullptr || apGroup == this) return ERR_INVALID_PARAM;
  for (ChannelGroup* p = this; p; p = p->mpParent)
    if (p == apGroup) return ERR_INVALID_PARAM;
  if (apGroup->mpParent) std::erase(apGroup->mpParent->mvChildren, apGroup);
  apGroup->mpParent = this;
  mvChildren.push_back(apGroup);
  return OK;
}

RESULT ChannelGroup::getSpectrum(float* apSpectrum, int alNumValues, int alChannelOffset, DSP_FFT_WINDOW aWindow) {
  VYKE_TRACE(mpSystem, "ChannelGroup::getSpectrum " + msName);
  if (apSpectrum == nullptr || !ValidSpectrumSize(alNumValues) || alChannelOffset < 0 || alChannelOffset > 1 ||
      aWindow != DSP_FFT_WINDOW_RECT)
    return ERR_INVALID_PARAM;
  if (mvHistory.empty()) mvHistory.assign(kHistoryFrames * 2, 0.0f);
  Spectrum(mvHistory, mlHistoryPos, alChannelOffset, alNumValues, apSpectrum);
  return OK;
}

RESULT ChannelGroup::release() {
  VYKE_TRACE(mpSystem, "ChannelGroup::release " + msName);
  if (this == mpSystem->mpMaster.get()) return ERR_INVALID_HANDLE;
  // Children and voices move up to the parent.
  ChannelGroup* pParent = mpParent ? mpParent : mpSystem->mpMaster.get();
  std::erase(pParent->mvChildren, this);
  for (ChannelGroup* pChild : mvChildren) {
    pChild->mpParent = pParent;
    pParent->mvChildren.push_back(pChild);
  }
  for (auto& pVoice : mpSystem->mvVoices)
    if (pVoice->mpGroup == this) pVoice->mpGroup = pParent;
  mpSystem->ForgetGroup(this);
  delete this;
  return OK;
}

// ---- DSP connections ----

DSPConnection::DSPConnection() {
  for (int i = 0; i < 8; ++i) mvLevels[i][i] = 1;
}

RESULT DSPConnection::setLevels(int alSpeaker, const float* apLevels, int alCount) {
  if (alSpeaker < 0 || alSpeaker >= 8 || apLevels == nullptr || alCount < 0 || alCount > 8) return ERR_INVALID_PARAM;
  for (int i = 0; i < alCount; ++i) mvLevels[alSpeaker][i] = apLevels[i];
  return OK;
}

}  // namespace vyke::fmod
