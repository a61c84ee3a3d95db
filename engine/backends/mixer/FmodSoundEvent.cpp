/*
 * Plays one event of the library's event system and keeps a copy of its main settings. SetUp binds
 * a library event to this object, both at construction and in Reload, and registers EventCallback,
 * which clears mpEvent when the library steals or releases the event. From then on setters change
 * nothing and queries give fallback values, so each use of mpEvent depends on a null check. The
 * event data supplies the parameter ranges, the key-off index and the id used for reloading.
 */
#include "engine/backends/mixer/FmodSoundEvent.h"

#include <cmath>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodSoundChannel.h"
#include "engine/backends/mixer/FmodSoundEventData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

fmod::VECTOR ToFmod(const cVector3f& avX) { return {avX.x, avX.y, avX.z}; }

}  // namespace

cFmodSoundEvent::cFmodSoundEvent(const tString& asName, cFmodSoundEventData* apData, fmod::Event* apEvent,
                                 fmod::EventSystem* apEventSystem)
    : msName(asName), mpData(apData), mfSpeakerSpread(cMath::ToRad(40)), mpEventSystem(apEventSystem) {
  // Marks the data as in use, even when apEvent is null; the destructor gives this count back, so
  // the two must stay paired.
  mpData->IncUserCount();
  SetUp(apEvent);
}

cFmodSoundEvent::~cFmodSoundEvent() {
  if (mpEvent) {
    // The callback goes first, since stopping or releasing could otherwise call into an object
    // that is being destroyed.
    mpEvent->setCallback(nullptr, nullptr);
    mpEvent->stop(false);
    mpEvent->release(false, true);
  }
  mpData->DecUserCount();
}

// Static because the library takes a plain function; the object comes back through the user data
// that SetUp registered. A stolen event also sets mbPriorityReleased, which sets it apart from an
// ordinary release.
int cFmodSoundEvent::EventCallback(fmod::Event*, int alType, void*, void*, void* apUserData) {
  auto* pEvent = static_cast<cFmodSoundEvent*>(apUserData);
  if (alType == fmod::EVENT_CALLBACKTYPE_STOLEN) {
    pEvent->mbPriorityReleased = true;
    pEvent->mpEvent = nullptr;
  } else if (alType == fmod::EVENT_CALLBACKTYPE_RELEASED) {
    pEvent->mpEvent = nullptr;
  }
  return fmod::OK;
}

void cFmodSoundEvent::SetUp(fmod::Event* apEvent) {
  mpEvent = apEvent;
  // A newly bound event has not been stolen, whatever happened to the one before it.
  mbPriorityReleased = false;
  if (mpEvent == nullptr) return;
  mpEvent->setCallback(&cFmodSoundEvent::EventCallback, this);
  float fOctaves = 0;
  mpEvent->getPitch(&fOctaves, fmod::EVENT_PITCHUNITS_OCTAVES);
  // The library gives pitch in octaves, the engine uses a factor: 1 octave becomes 2, -1 becomes
  // 0.5 and 0 becomes 1.
  mfSpeed = std::exp2(fOctaves);
  mpEvent->getVolume(&mfVolume);
  int lPosition = 0;
  mpEvent->getPropertyByIndex(fmod::EVENTPROPERTY_3D_POSITION, &lPosition, false);
  mbHeadRelative = lPosition == static_cast<int>(fmod::MODE_3D_HEADRELATIVE);
  mpEvent->getPropertyByIndex(fmod::EVENTPROPERTY_3D_MINDISTANCE, &mfMinDistance, false);
  mpEvent->getPropertyByIndex(fmod::EVENTPROPERTY_3D_MAXDISTANCE, &mfMaxDistance, false);
}

iSoundEventData* cFmodSoundEvent::GetData() { return mpData; }

// Swaps the library event for a fresh one with the same id, then puts the instance's state back on
// it. Without a project, or when its reload flag is not set, there is nothing to do and that
// counts as success.
bool cFmodSoundEvent::Reload() {
  iSoundEventProject* pProject = mpData->GetProject();
  if (pProject == nullptr || !pProject->GetReloadFlag()) return true;
  fmod::Event* pEvent = nullptr;
  // The new event is fetched before the old one is let go, so a failure leaves mpEvent as it was.
  const fmod::RESULT result = mpEventSystem->getEventBySystemID(mpData->GetSystemId(), fmod::EVENT_DEFAULT, &pEvent);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not reload event id '%s'/%d. Cause: %s\n", mpData->GetName().c_str(),
          static_cast<int>(mpData->GetSystemId()), fmod::ErrorString(result));
    mbPlaying = false;
    return false;
  }
  if (mpEvent) {
    // Without its callback, the old event's release cannot clear mpEvent.
    mpEvent->setCallback(nullptr, nullptr);
    mpEvent->release(false, true);
  }
  // What the instance was given is kept; its speed, volume, distances and position mode are
  // those of the reloaded event, read by the set-up.
  const bool bPaused = mbPaused, bReverbActive = mbReverbActive;
  const float fReverb = mfReverbAmount;
  const cVector3f vVelocity = mvVelocity, vPosition = mvPosition;
  // Must come before the setters below: they act on mpEvent, and several send values that this
  // call has just read.
  SetUp(pEvent);
  // SetUp leaves mbPlaying alone, so it still tells whether the old event had been started. The
  // new one starts over, and the pause state follows right after.
  if (mbPlaying) Start();
  SetPaused(bPaused);
  SetSpeed(mfSpeed);
  SetVolume(mfVolume);
  SetMaxDistance(mfMaxDistance);
  SetMinDistance(mfMinDistance);
  SetPostionIsHeadRelative(mbHeadRelative);
  SetReverbActive(bReverbActive);
  SetReverbAmount(fReverb);
  SetVelocity(vVelocity);
  SetPosition(vPosition);
  return true;
}

bool cFmodSoundEvent::IsLoading() {
  fmod::EVENT_STATE state = 0;
  // The state is a set of flags, so the loading bit is tested by itself; other bits may be set as
  // well.
  return mpEvent && mpEvent->getState(&state) == fmod::OK && (state & fmod::EVENT_STATE_LOADING);
}

void cFmodSoundEvent::Start() {
  if (mpEvent == nullptr) return;
  mpEvent->start();
  mbPlaying = true;
}

// Ends the event in one of three ways. Without abPlayEnd it is cut off at once; with it, an event
// that has no key-off parameter gets a non-immediate stop, and one that has it is keyed off so
// that its ending can play.
void cFmodSoundEvent::Stop(bool abPlayEnd) {
  if (mpEvent == nullptr) return;
  const int lKeyOff = mpData->GetKeyOffParamIndex();
  if (!abPlayEnd || lKeyOff < 0) {
    mpEvent->stop(!abPlayEnd);
  } else {
    fmod::EventParameter* pParam = nullptr;
    // If the key-off is refused, the event is stopped at once instead of being left to run.
    if (mpEvent->getParameterByIndex(lKeyOff, &pParam) == fmod::OK && pParam && pParam->keyOff() != fmod::OK)
      mpEvent->stop(true);
  }
  mbPlaying = false;
}

// With no event the flag keeps its old value. The other setters that store a value also leave it
// untouched then.
void cFmodSoundEvent::SetPaused(bool abX) {
  if (mpEvent == nullptr) return;
  mbPaused = abX;
  mpEvent->setPaused(abX);
}

void cFmodSoundEvent::SetVolume(float afX) {
  if (mpEvent == nullptr) return;
  mfVolume = afX;
  mpEvent->setVolume(afX);
}

void cFmodSoundEvent::SetSpeed(float afX) {
  if (mpEvent == nullptr) return;
  mfSpeed = afX;
  // Reverses the conversion in SetUp: 2 becomes 1 octave and 0.5 becomes -1. The speed has to be
  // above 0, as there is no finite logarithm otherwise.
  mpEvent->setPitch(std::log2(afX), fmod::EVENT_PITCHUNITS_OCTAVES);
}

void cFmodSoundEvent::SetPostionIsHeadRelative(bool abX) {
  if (mpEvent == nullptr) return;
  mbHeadRelative = abX;
  // Properties are passed by address, so the mode needs an int variable of its own.
  int lMode = static_cast<int>(abX ? fmod::MODE_3D_HEADRELATIVE : fmod::MODE_3D_WORLDRELATIVE);
  mpEvent->setPropertyByIndex(fmod::EVENTPROPERTY_3D_POSITION, &lMode, true);
}

void cFmodSoundEvent::SetPosition(const cVector3f& avPos) {
  if (mpEvent == nullptr) return;
  mvPosition = avPos;
  const fmod::VECTOR v = ToFmod(avPos);
  // Null arguments leave the other attributes as they are, so position and velocity can be set
  // separately.
  mpEvent->set3DAttributes(&v, nullptr, nullptr);
}

void cFmodSoundEvent::SetVelocity(const cVector3f& avVel) {
  if (mpEvent == nullptr) return;
  mvVelocity = avVel;
  const fmod::VECTOR v = ToFmod(avVel);
  mpEvent->set3DAttributes(nullptr, &v, nullptr);
}

// Uses mpEvent unchecked; both callers test it first. Inactive reverb sends the lowest room level
// while mfReverbAmount keeps its value.
void cFmodSoundEvent::SendReverb() {
  fmod::REVERB_CHANNELPROPERTIES props;
  props.Room = mbReverbActive ? ReverbRoomFromAmount(mfReverbAmount) : -10000;
  mpEvent->setReverbProperties(&props);
}

void cFmodSoundEvent::SetReverbActive(bool abX) {
  if (mpEvent == nullptr) return;
  mbReverbActive = abX;
  SendReverb();
}

void cFmodSoundEvent::SetReverbAmount(float afX) {
  if (mpEvent == nullptr) return;
  mfReverbAmount = afX;
  // While reverb is off the new amount waits in mfReverbAmount until SetReverbActive sends it.
  if (mbReverbActive) SendReverb();
}

// Only forwards the value; mfMinDistance goes on holding what SetUp read. The same goes for the
// maximum.
void cFmodSoundEvent::SetMinDistance(float afX) {
  if (mpEvent) mpEvent->setPropertyByIndex(fmod::EVENTPROPERTY_3D_MINDISTANCE, &afX, true);
}

void cFmodSoundEvent::SetMaxDistance(float afX) {
  if (mpEvent) mpEvent->setPropertyByIndex(fmod::EVENTPROPERTY_3D_MAXDISTANCE, &afX, true);
}

void cFmodSoundEvent::SetSpeakerSpread(float afX) {
  if (mpEvent == nullptr || afX == mfSpeakerSpread) return;
  mfSpeakerSpread = afX;
  // The member is in radians, the event property in degrees.
  float fDegrees = cMath::ToDeg(afX);
  mpEvent->setPropertyByIndex(fmod::EVENTPROPERTY_SPEAKERSPREAD, &fDegrees, true);
}

bool cFmodSoundEvent::IsPlaying() {
  fmod::EVENT_STATE state = 0;
  return mpEvent && mpEvent->getState(&state) == fmod::OK && (state & fmod::EVENT_STATE_PLAYING);
}

// This property holds a single mode value, so it is compared whole, unlike the flag test in
// cFmodSoundChannel::Is3D.
bool cFmodSoundEvent::Is3D() {
  int lMode = 0;
  return mpEvent && mpEvent->getPropertyByIndex(fmod::EVENTPROPERTY_MODE, &lMode, true) == fmod::OK &&
         lMode == static_cast<int>(fmod::MODE_3D);
}

bool cFmodSoundEvent::IsOneShot() {
  int lOneShot = 0;
  return mpEvent && mpEvent->getPropertyByIndex(fmod::EVENTPROPERTY_ONESHOT, &lOneShot, true) == fmod::OK &&
         lOneShot == 1;
}

float cFmodSoundEvent::GetElapsedTime() {
  fmod::EVENT_INFO info{};
  if (mpEvent == nullptr || mpEvent->getInfo(nullptr, nullptr, &info) != fmod::OK) return 0;
  return static_cast<float>(info.positionms) * 0.001f;
}

float cFmodSoundEvent::GetTotalTime() {
  fmod::EVENT_INFO info{};
  // -1 tells an unknown length from an empty one, whereas the elapsed time falls back to 0.
  if (mpEvent == nullptr || mpEvent->getInfo(nullptr, nullptr, &info) != fmod::OK) return -1;
  return static_cast<float>(info.lengthms) * 0.001f;
}

float cFmodSoundEvent::GetAudibility() {
  fmod::EVENT_INFO info{};
  if (mpEvent == nullptr || mpEvent->getInfo(nullptr, nullptr, &info) != fmod::OK) return 0;
  return info.audibility;
}

void cFmodSoundEvent::GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum, int alSize) {
  // Sized and zeroed before any early return, so the caller gets alSize values of silence when
  // there is no event or channel group. A negative size gives an empty vector.
  avSpectrum.assign(alSize > 0 ? alSize : 0, 0.0f);
  fmod::ChannelGroup* pGroup = nullptr;
  if (mpEvent == nullptr || alSize <= 0 || mpEvent->getChannelGroup(&pGroup) != fmod::OK || pGroup == nullptr) return;
  pGroup->getSpectrum(avSpectrum.data(), alSize, alChannelOffset, fmod::DSP_FFT_WINDOW_RECT);
}

// Averages channels 0 and 1 only, whatever the event's channel count: 0.2 and 0.6 give 0.4.
void cFmodSoundEvent::GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) {
  tFloatVec vRight;
  GetSpectrum(0, avSpectrum, alSize);
  GetSpectrum(1, vRight, alSize);
  for (size_t i = 0; i < avSpectrum.size() && i < vRight.size(); ++i) avSpectrum[i] = (avSpectrum[i] + vRight[i]) * 0.5f;
}

// Turns the name into an index and leaves the checks to the overload below; an unknown name is
// ignored.
void cFmodSoundEvent::SetParam(const tString& asName, float afValue) {
  if (const cSoundEventParamInfo* pParam = mpData->GetParamFromName(asName)) SetParam(pParam->mlIndex, afValue);
}

void cFmodSoundEvent::SetParam(int alIndex, float afValue) {
  const cSoundEventParamInfo* pInfo = mpData->GetParam(alIndex);
  fmod::EventParameter* pParam = nullptr;
  if (mpEvent == nullptr || pInfo == nullptr || mpEvent->getParameterByIndex(alIndex, &pParam) != fmod::OK) return;
  // The range comes from the event data: with limits 0 and 10, a value of 12 is sent as 10.
  pParam->setValue(cMath::Clamp(afValue, pInfo->mfMin, pInfo->mfMax));
}

// Returns 0 when any step fails, so 0 can mean either a real value or a missing event or
// parameter.
float cFmodSoundEvent::GetParam(int alIndex) {
  fmod::EventParameter* pParam = nullptr;
  float fValue = 0;
  if (mpEvent == nullptr || mpData->GetParam(alIndex) == nullptr ||
      mpEvent->getParameterByIndex(alIndex, &pParam) != fmod::OK || pParam->getValue(&fValue) != fmod::OK)
    return 0;
  return fValue;
}

// An unknown name gives 0, just as an unknown index does.
float cFmodSoundEvent::GetParam(const tString& asName) {
  const cSoundEventParamInfo* pParam = mpData->GetParamFromName(asName);
  return pParam ? GetParam(pParam->mlIndex) : 0;
}

}  // namespace vyke
