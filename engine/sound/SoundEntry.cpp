/*
 * Drives one sound through its life: each Update moves the fades, works out speed and volume,
 * starts the sound when due and decides whether it has ended. SetChannel or SetEvent has to come
 * before the first Update, which otherwise ends the entry at once. Multipliers are only stored
 * when set and reach the sound in the next Update. A direct stop, a requested one and the end of a
 * fade-out all go through Stop. The forwarding methods prefer the channel, then the event, then a
 * fixed fallback.
 */
#include "engine/sound/SoundEntry.h"

#include <cmath>

#include "engine/sound/LowLevelSound.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// Compared with the volume multiplier alone, so distance or a low global volume doesn't end a
// fade-out early.
constexpr float kSilent = 0.001f;

// Moves a value towards its target by speed x step and stops it exactly there.
void StepFade(float& afValue, float afTarget, float afSpeed, float afStep) {
  if (afValue == afTarget) return;
  afValue += afSpeed * afStep;
  // From 0.9 towards 1 at speed 2 and step 0.1 the sum 1.1 is cut to 1. The speed's sign must
  // point at the target, or the value jumps there at once: 1 towards 0 with speed +2 already
  // counts as past it.
  if ((afSpeed >= 0 && afValue >= afTarget) || (afSpeed < 0 && afValue <= afTarget)) afValue = afTarget;
}
}  // namespace

// Channel entries act on the channel, event entries on the event; an entry without either does nothing.
#define VYKE_FORWARD(channelExpr, eventExpr, fallback) \
  if (mpChannel) return channelExpr;                  \
  if (mpEvent) return eventExpr;                      \
  return fallback

cSoundEntry::cSoundEntry(const tString& asName, float afVolume, float afSpeed, uint32_t alType, int alId,
                         eSoundEntryDataType aDataType, cSoundHandler* apHandler)
    : msName(asName),
      mDataType(aDataType),
      mpHandler(apHandler),
      mlType(alType),
      mlId(alId),
      mfVolume(afVolume),
      mfSpeed(afSpeed) {}

cSoundEntry::~cSoundEntry() {
  if (mpChannel) {
    mpChannel->Stop();
    delete mpChannel;
  }
  if (mpEvent) {
    // The event goes back through the handler, so the handler and its event system must still
    // exist when the entry is deleted.
    iSoundEventSystem* pEvents = mpHandler ? mpHandler->GetEventSystem() : nullptr;
    if (pEvents) pEvents->DestroyEvent(mpEvent);
  }
}

void cSoundEntry::Start() {
  if (mpChannel) mpChannel->Play();
  else if (mpEvent) mpEvent->Start();
  mbFirstTime = false;
}

void cSoundEntry::Stop(bool abPlayEnd) {
  // Returns before anything is cleared, so a pending RequestStop survives and is tried again by
  // later updates.
  if (mbStopDisabled) return;
  // Dropped first, so that a deliberate stop is not reported as a priority release afterwards.
  mpCallback = nullptr;
  mbStopRequested = false;
  // Starting clears mbFirstTime; otherwise a later Update could start the sound after it was
  // stopped.
  if (mbFirstTime) Start();
  if (mpChannel) {
    // Update keeps a paused entry alive, so a pause left set would hold a stopped sound in the
    // handler.
    mpChannel->SetPaused(false);
    mpChannel->Stop();
  } else if (mpEvent) {
    mpEvent->SetPaused(false);
    mpEvent->Stop(abPlayEnd);
  }
}

void cSoundEntry::RequestStop(bool abPlayEnd) {
  mbStopRequested = true;
  mbStopRequestedPlayEnd = abPlayEnd;
}

// Value and target are set together, which ends a running fade: StepFade finds nothing left to
// move.
void cSoundEntry::SetVolumeMul(float afX) { mfVolumeMul = mfVolumeMulTarget = afX; }
void cSoundEntry::SetSpeedMul(float afX) { mfSpeedMul = mfSpeedMulTarget = afX; }

// Cancels a running FadeOut. A fade to 0 made here leaves the entry alive and silent, as only
// FadeOut asks for the stop. A speed of 0 or less jumps straight to the target.
void cSoundEntry::FadeVolumeMulTo(float afTarget, float afSpeed) {
  mfVolumeMulTarget = afTarget;
  mbStopWhenSilent = mbSilenceMixed = false;
  if (afSpeed > 0) mfVolumeMulSpeed = cMath::GetCorrectSignOfSpeed(mfVolumeMul, afTarget, afSpeed);
  else mfVolumeMul = afTarget;
}

void cSoundEntry::FadeSpeedMulTo(float afTarget, float afSpeed) {
  mfSpeedMulTarget = afTarget;
  if (!mbSilenceMixed) mbStopWhenSilent = false;
  if (afSpeed > 0) mfSpeedMulSpeed = cMath::GetCorrectSignOfSpeed(mfSpeedMul, afTarget, afSpeed);
  else mfSpeedMul = afTarget;
}

// With a multiplier of 0.3, speed 2 and steps of 0.1, the updates give 0.1 and then 0. The second
// one only marks the silence as mixed; the third one stops the entry.
void cSoundEntry::FadeOut(float afSpeed) {
  mfVolumeMulTarget = 0;
  mfVolumeMulSpeed = cMath::GetCorrectSignOfSpeed(mfVolumeMul, 0, afSpeed);
  mbStopWhenSilent = true;
  mbSilenceMixed = false;
}

void cSoundEntry::FadeIn(float afTarget, float afSpeed) {
  mfVolumeMulTarget = afTarget;
  mfVolumeMul = 0;
  mfVolumeMulSpeed = cMath::GetCorrectSignOfSpeed(0, afTarget, afSpeed);
  mbStopWhenSilent = mbSilenceMixed = false;
}

bool cSoundEntry::Update(float afTimeStep) {
  StepFade(mfVolumeMul, mfVolumeMulTarget, mfVolumeMulSpeed, afTimeStep);
  if (mbStopWhenSilent && std::fabs(mfVolumeMul) < kSilent) {
    // The mixer glides from the last volume to the one it is given across the frames it mixes
    // next: the entry stops only after an update's mix at silence, or the fade ends in a cut.
    mfVolumeMul = 0;
    if (mbSilenceMixed) {
      Stop(false);
      mbStopWhenSilent = mbSilenceMixed = false;
    } else if (afTimeStep > 0) {
      // An update without a time step leaves nothing to mix, so it doesn't count as the silent
      // one.
      mbSilenceMixed = true;
    }
  }
  StepFade(mfSpeedMul, mfSpeedMulTarget, mfSpeedMulSpeed, afTimeStep);

  const float fGlobalVolume = mpHandler ? mpHandler->GetGlobalVolume(mlType) : 1.0f;
  const float fGlobalSpeed = mpHandler ? mpHandler->GetGlobalSpeed(mlType) : 1.0f;

  const float fSpeed = mfSpeed * mfSpeedMul * fGlobalSpeed;
  // A speed given directly to SetSpeed lasts only until this line replaces it with the product;
  // lasting changes go through the multiplier.
  if (fSpeed != GetSpeed()) SetSpeed(fSpeed);

  float fAttenuation = 1;
  if ((mpChannel || mpEvent) && !Is3D()) {
    const float fMax = GetMaxDistance();
    if (fMax > 0) {
      iLowLevelSound* pLowLevel = mpHandler ? mpHandler->GetLowLevel() : nullptr;
      const cVector3f vListener = pLowLevel ? pLowLevel->GetListenerPosition() : cVector3f(0, 0, 0);
      const float fDistSqr = cMath::Vector3DistSqr(vListener, GetPosition());
      const float fMin = GetMinDistance();
      // Squares are compared so that the root is taken only inside the falloff. With minimum 2,
      // maximum 10 and distance 4 the result is 1 - 2 / 8 = 0.75. Testing the maximum first also
      // keeps equal distances from dividing by zero.
      if (fDistSqr >= fMax * fMax) fAttenuation = 0;
      else if (fDistSqr >= fMin * fMin) fAttenuation = 1 - (std::sqrt(fDistSqr) - fMin) / (fMax - fMin);
    }
  }
  // Written in every update, so a volume set directly through SetVolume is overwritten here.
  SetVolume(mfVolumeMul * mfVolume * fAttenuation * fGlobalVolume);

  // Comes after speed and volume are set, so the sound doesn't begin with stale values.
  if (mbFirstTime && !(mpHandler && mpHandler->GetSilent())) Start();
  if (mbStopRequested) Stop(mbStopRequestedPlayEnd);

  // The pause is asked for as well, so a paused sound that reports itself as not playing is kept.
  if (IsPlaying() || GetPaused()) return true;
  // Has to run before Stop, which clears the callback. A sound already fading to 0 is not
  // reported, since its end was wanted.
  if (IsPriorityReleased() && mfVolumeMulTarget != 0 && mpCallback) mpCallback->OnPriorityRelease();
  Stop(false);
  return false;
}

void cSoundEntry::SetPosition(const cVector3f& avPos) {
  if (mpChannel) mpChannel->SetPosition(avPos);
  else if (mpEvent) mpEvent->SetPosition(avPos);
}
// The macro expands to return statements, so it must end the function body, and only the chosen
// expression is evaluated.
cVector3f cSoundEntry::GetPosition() { VYKE_FORWARD(mpChannel->GetPosition(), mpEvent->GetPosition(), cVector3f(0, 0, 0)); }
void cSoundEntry::SetVelocity(const cVector3f& avVel) {
  if (mpChannel) mpChannel->SetVelocity(avVel);
  else if (mpEvent) mpEvent->SetVelocity(avVel);
}
void cSoundEntry::SetPostionIsHeadRelative(bool abX) {
  if (mpChannel) mpChannel->SetPostionIsHeadRelative(abX);
  else if (mpEvent) mpEvent->SetPostionIsHeadRelative(abX);
}
bool cSoundEntry::GetPostionIsHeadRelative() {
  VYKE_FORWARD(mpChannel->GetPostionIsHeadRelative(), mpEvent->GetPostionIsHeadRelative(), false);
}
void cSoundEntry::SetPaused(bool abX) {
  if (mpChannel) mpChannel->SetPaused(abX);
  else if (mpEvent) mpEvent->SetPaused(abX);
}
bool cSoundEntry::GetPaused() { VYKE_FORWARD(mpChannel->GetPaused(), mpEvent->GetPaused(), false); }
void cSoundEntry::SetVolume(float afX) {
  if (mpChannel) mpChannel->SetVolume(afX);
  else if (mpEvent) mpEvent->SetVolume(afX);
}
float cSoundEntry::GetVolume() { VYKE_FORWARD(mpChannel->GetVolume(), mpEvent->GetVolume(), 0.0f); }
void cSoundEntry::SetSpeed(float afX) {
  if (mpChannel) mpChannel->SetSpeed(afX);
  else if (mpEvent) mpEvent->SetSpeed(afX);
}
float cSoundEntry::GetSpeed() { VYKE_FORWARD(mpChannel->GetSpeed(), mpEvent->GetSpeed(), 0.0f); }
float cSoundEntry::GetMinDistance() { VYKE_FORWARD(mpChannel->GetMinDistance(), mpEvent->GetMinDistance(), 0.0f); }
float cSoundEntry::GetMaxDistance() { VYKE_FORWARD(mpChannel->GetMaxDistance(), mpEvent->GetMaxDistance(), 0.0f); }
void cSoundEntry::SetMinDistance(float afX) {
  if (mpChannel) mpChannel->SetMinDistance(afX);
  else if (mpEvent) mpEvent->SetMinDistance(afX);
}
void cSoundEntry::SetMaxDistance(float afX) {
  if (mpChannel) mpChannel->SetMaxDistance(afX);
  else if (mpEvent) mpEvent->SetMaxDistance(afX);
}
void cSoundEntry::SetReverbActive(bool abX) {
  if (mpChannel) mpChannel->SetReverbActive(abX);
  else if (mpEvent) mpEvent->SetReverbActive(abX);
}
bool cSoundEntry::GetReverbActive() { VYKE_FORWARD(mpChannel->GetReverbActive(), mpEvent->GetReverbActive(), false); }
void cSoundEntry::SetReverbAmount(float afX) {
  if (mpChannel) mpChannel->SetReverbAmount(afX);
  else if (mpEvent) mpEvent->SetReverbAmount(afX);
}
float cSoundEntry::GetReverbAmount() { VYKE_FORWARD(mpChannel->GetReverbAmount(), mpEvent->GetReverbAmount(), 0.0f); }
void cSoundEntry::SetSpeakerSpread(float afX) {
  if (mpChannel) mpChannel->SetSpeakerSpread(afX);
  else if (mpEvent) mpEvent->SetSpeakerSpread(afX);
}
float cSoundEntry::GetSpeakerSpread() {
  VYKE_FORWARD(mpChannel->GetSpeakerSpread(), mpEvent->GetSpeakerSpread(), 0.0f);
}
bool cSoundEntry::IsPlaying() { VYKE_FORWARD(mpChannel->IsPlaying(), mpEvent->IsPlaying(), false); }
bool cSoundEntry::IsPriorityReleased() {
  VYKE_FORWARD(mpChannel->IsPriorityReleased(), mpEvent->IsPriorityReleased(), false);
}
bool cSoundEntry::Is3D() { VYKE_FORWARD(mpChannel->Is3D(), mpEvent->Is3D(), false); }
float cSoundEntry::GetElapsedTime() { VYKE_FORWARD(mpChannel->GetElapsedTime(), mpEvent->GetElapsedTime(), 0.0f); }
float cSoundEntry::GetTotalTime() { VYKE_FORWARD(mpChannel->GetTotalTime(), mpEvent->GetTotalTime(), 0.0f); }
// Works for channels only; an event keeps its position in time.
void cSoundEntry::SetElapsedTime(float afX) {
  if (mpChannel) mpChannel->SetElapsedTime(afX);
}
// A channel answers with its volume here, while an event has an audibility of its own.
float cSoundEntry::GetAudibility() { VYKE_FORWARD(mpChannel->GetVolume(), mpEvent->GetAudibility(), 0.0f); }
bool cSoundEntry::IsOneShot() { VYKE_FORWARD(!mpChannel->GetLooping(), mpEvent->IsOneShot(), true); }
bool cSoundEntry::IsVirtual() { return mpChannel ? mpChannel->IsVirtual() : false; }
void cSoundEntry::AddDSP(iSoundDSP* apDSP) {
  if (mpChannel) mpChannel->AddDSP(apDSP);
}
void cSoundEntry::GetAverageSpectrum(tFloatVec& avSpectrum, int alCount) {
  if (mpChannel) mpChannel->GetAverageSpectrum(avSpectrum, alCount);
  else if (mpEvent) mpEvent->GetAverageSpectrum(avSpectrum, alCount);
}
// Parameters belong to events, so a channel entry ignores them and reports a count of 0.
void cSoundEntry::SetParam(const tString& asName, float afValue) {
  if (mpEvent) mpEvent->SetParam(asName, afValue);
}
void cSoundEntry::SetParam(int alIndex, float afValue) {
  if (mpEvent) mpEvent->SetParam(alIndex, afValue);
}
float cSoundEntry::GetParamValue(int alIndex) { return mpEvent ? mpEvent->GetParam(alIndex) : 0.0f; }
int cSoundEntry::GetParamNum() { return mpEvent && mpEvent->GetData() ? mpEvent->GetData()->GetParamNum() : 0; }
// The range check also guards the pointers: GetParamNum is 0 without an event or its data, so no
// index passes.
float cSoundEntry::GetParamMin(int alIndex) {
  return alIndex >= 0 && alIndex < GetParamNum() ? mpEvent->GetData()->GetParamMin(alIndex) : 0.0f;
}
float cSoundEntry::GetParamMax(int alIndex) {
  return alIndex >= 0 && alIndex < GetParamNum() ? mpEvent->GetData()->GetParamMax(alIndex) : 0.0f;
}
tString cSoundEntry::GetParamName(int alIndex) {
  return alIndex >= 0 && alIndex < GetParamNum() ? mpEvent->GetData()->GetParamName(alIndex) : tString();
}

#undef VYKE_FORWARD

}  // namespace vyke
