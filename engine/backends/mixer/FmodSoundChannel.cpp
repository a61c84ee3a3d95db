/*
 * Wraps one playing voice of the sound library: setters keep the value and hand it to mChannel,
 * while state queries such as IsPlaying ask the library each time. cFmodSoundData::CreateChannel
 * hands the voice over already started but paused, so volume, position and the rest can be set
 * before Play lets it be heard. The started, stopped, paused and looping flags come together in
 * IsPriorityReleased. Reverb changes go out through SendReverbProperties.
 */
#include "engine/backends/mixer/FmodSoundChannel.h"

#include "engine/backends/mixer/FmodSoundChannelGroup.h"
#include "engine/backends/mixer/FmodSoundData.h"
#include "engine/backends/mixer/FmodSoundDSP.h"
#include "engine/system/Math.h"

#include <algorithm>
#include <cmath>

namespace vyke {

namespace {
fmod::VECTOR ToFmod(const cVector3f& avX) { return {avX.x, avX.y, avX.z}; }
}  // namespace

cFmodSoundChannel::cFmodSoundChannel(iSoundData* apData, fmod::System* apSystem, fmod::Channel aChannel,
                                     iResourceManager* apManager)
    : iSoundChannel(apData, apManager), mChannel(aChannel), mpSystem(apSystem) {
  // Speed is relative to this rate, read once before anything changes it. Reading it again after
  // SetSpeed would compound the factors.
  mChannel.getFrequency(&mfBaseFrequency);
}

// Starts nothing in the library: the voice already exists and is only unpaused. SetPaused forwards
// real changes only, so mbPaused has to be true beforehand for the call to get through.
void cFmodSoundChannel::Play() {
  SetPaused(false);
  mbStarted = true;
  mbStopped = false;
}

void cFmodSoundChannel::Stop() {
  mChannel.stop();
  mbStopped = true;
  // A stopped channel is over, not paused: its entry must see the end.
  mbPaused = false;
}

void cFmodSoundChannel::SetChannelGroup(iSoundChannelGroup* apGroup) {
  auto* pGroup = static_cast<cFmodSoundChannelGroup*>(apGroup);
  if (pGroup) mChannel.setChannelGroup(pGroup->GetFmodGroup());
}

void cFmodSoundChannel::AddDSP(iSoundDSP* apDSP) {
  auto* pDSP = static_cast<cFmodSoundDSP*>(apDSP);
  if (pDSP == nullptr) return;
  // Remove clears the attached flag, so it has to run before the flag is set again for this voice.
  if (pDSP->IsAttached()) pDSP->Remove();
  pDSP->SetAttached(true);
  mChannel.addDSP(pDSP->GetFmodDSP(), nullptr);
}

void cFmodSoundChannel::SetPaused(bool abX) {
  if (abX == mbPaused) return;
  mbPaused = abX;
  mChannel.setPaused(abX);
}

void cFmodSoundChannel::SetLooping(bool abX) {
  if (abX == mbLooping) return;
  mbLooping = abX;
  mChannel.setMode(abX ? fmod::MODE_LOOP_NORMAL : fmod::MODE_LOOP_OFF);
}

// Scales the voice's own rate: with a base of 44100, a speed of 1.5 sends 66150.
void cFmodSoundChannel::SetSpeed(float afSpeed) {
  if (afSpeed == mfSpeed) return;
  mfSpeed = afSpeed;
  mChannel.setFrequency(afSpeed * mfBaseFrequency);
}

void cFmodSoundChannel::SetVolume(float afVolume) {
  if (afVolume == mfVolume) return;
  mfVolume = afVolume;
  mChannel.setVolume(afVolume);
}

void cFmodSoundChannel::SetPan(float afPan) {
  if (afPan == mfPan) return;
  mfPan = afPan;
  mChannel.setPan(afPan);
}

bool cFmodSoundChannel::Is3D() {
  // Stays 0 if the library does not answer, which reads as not 3D.
  fmod::MODE mode = 0;
  mChannel.getMode(&mode);
  return (mode & fmod::MODE_3D) != 0;
}

bool cFmodSoundChannel::IsVirtual() {
  bool bVirtual = false;
  mChannel.isVirtual(&bVirtual);
  return bVirtual;
}

void cFmodSoundChannel::SetPriority(int alX) { mChannel.setPriority(alX); }

int cFmodSoundChannel::GetPriority() {
  int lPriority = 0;
  if (mChannel.getPriority(&lPriority) != fmod::OK) return 0;
  return lPriority;
}

void cFmodSoundChannel::SetPostionIsHeadRelative(bool abX) {
  if (abX == mbPositionRelative) return;
  mbPositionRelative = abX;
  mChannel.setMode(abX ? fmod::MODE_3D_HEADRELATIVE : fmod::MODE_3D_WORLDRELATIVE);
}

// Goes to the library on every call, without comparing. The null argument leaves the velocity as
// it was; SetVelocity does the reverse.
void cFmodSoundChannel::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  const fmod::VECTOR v = ToFmod(avPos);
  mChannel.set3DAttributes(&v, nullptr);
}

void cFmodSoundChannel::SetVelocity(const cVector3f& avVel) {
  mvVelocity = avVel;
  const fmod::VECTOR v = ToFmod(avVel);
  mChannel.set3DAttributes(nullptr, &v);
}

int ReverbRoomFromAmount(float afAmount) {
  // The NaN test comes first because clamp would let NaN through, and converting that to int is
  // undefined. An amount of 0.25 gives -7500.
  const float fAmount = std::isnan(afAmount) ? 0.0f : std::clamp(afAmount, 0.0f, 1.0f);
  return static_cast<int>(-10000.0f + 10000.0f * fAmount);
}

void cFmodSoundChannel::SendReverbProperties() {
  fmod::REVERB_CHANNELPROPERTIES props;
  props.Direct = 0;
  props.Flags = 0;
  props.ConnectionPoint = nullptr;
  props.Room = mbReverbActive ? ReverbRoomFromAmount(mfReverbAmount) : -10000;
  mChannel.setReverbProperties(&props);
}

void cFmodSoundChannel::SetReverbActive(bool abX) {
  if (abX == mbReverbActive) return;
  mbReverbActive = abX;
  SendReverbProperties();
}

void cFmodSoundChannel::SetReverbAmount(float afX) {
  if (afX == mfReverbAmount) return;
  mfReverbAmount = afX;
  // While reverb is off the amount is only stored; SetReverbActive sends it when switched on.
  if (mbReverbActive) SendReverbProperties();
}

void cFmodSoundChannel::SetSpeakerSpread(float afX) {
  if (afX == mfSpeakerSpread) return;
  mfSpeakerSpread = afX;
  // The spread is kept in radians, but the library takes degrees.
  mChannel.set3DSpread(cMath::ToDeg(afX));
}

// The library takes both distances in one call, so the stored maximum is sent again along with the
// new minimum.
void cFmodSoundChannel::SetMinDistance(float afX) {
  mfMinDistance = afX;
  mChannel.set3DMinMaxDistance(mfMinDistance, mfMaxDistance);
}

void cFmodSoundChannel::SetMaxDistance(float afX) {
  mfMaxDistance = afX;
  mChannel.set3DMinMaxDistance(mfMinDistance, mfMaxDistance);
}

bool cFmodSoundChannel::IsPlaying() {
  bool bPlaying = false;
  const fmod::RESULT result = mChannel.isPlaying(&bPlaying);
  // A handle that has expired or whose voice was given to another sound counts as not playing.
  if (result == fmod::ERR_INVALID_HANDLE || result == fmod::ERR_CHANNEL_STOLEN) return false;
  return bPlaying;
}

float cFmodSoundChannel::GetElapsedTime() {
  unsigned lMs = 0;
  mChannel.getPosition(&lMs);
  return static_cast<float>(lMs) * 0.001f;
}

float cFmodSoundChannel::GetTotalTime() {
  auto* pData = static_cast<cFmodSoundData*>(mpData);
  unsigned lMs = 0;
  // The length belongs to the sound, not the voice. With no open sound the result is 0.
  if (pData && pData->GetFmodSound()) pData->GetFmodSound()->getLength(&lMs);
  return static_cast<float>(lMs) * 0.001f;
}

void cFmodSoundChannel::SetElapsedTime(float afSeconds) {
  // Negative times are raised to 0 before the unsigned conversion, so -1 seeks to the start and
  // 1.25 to 1250 ms.
  mChannel.setPosition(static_cast<unsigned>(std::lround(std::max(0.0f, afSeconds) * 1000.0f)));
}

// Tells whether the library took the voice away. A looping voice does not end by itself, so if it
// was started, neither stopped nor paused here, and is still silent, it was lost to others.
bool cFmodSoundChannel::IsPriorityReleased() {
  return mbStarted && !mbStopped && !IsPlaying() && !mbPaused && mbLooping;
}

// The vector's size decides how many values are read, so the caller sizes it first.
void cFmodSoundChannel::GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum) {
  if (avSpectrum.empty()) return;
  mChannel.getSpectrum(avSpectrum.data(), static_cast<int>(avSpectrum.size()), alChannelOffset,
                       fmod::DSP_FFT_WINDOW_RECT);
}

void cFmodSoundChannel::GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) {
  avSpectrum.assign(static_cast<size_t>(std::max(0, alSize)), 0.0f);
  const int lChannels = mpData ? mpData->GetChannelNum() : 0;
  if (lChannels <= 0 || alSize <= 0) return;
  tFloatVec vScratch(static_cast<size_t>(alSize));
  for (int i = 0; i < lChannels; ++i) {
    // Cleared for each channel, so a read that fails adds silence instead of the previous
    // channel's values.
    std::fill(vScratch.begin(), vScratch.end(), 0.0f);
    GetSpectrum(i, vScratch);
    // Each channel adds its share: with two channels, 0.2 and 0.6 give 0.4.
    for (int k = 0; k < alSize; ++k) avSpectrum[k] += vScratch[k] / static_cast<float>(lChannels);
  }
}

}  // namespace vyke
