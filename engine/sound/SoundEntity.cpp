/*
 * Plays one sound from a place in the world, taken from entity data, a plain file or a sound event
 * as the data type given at construction decides. Play, Stop and the fades mostly set state;
 * UpdateLogic acts on it, starting an entry through StartEntry, moving it along with the entity
 * and noticing when it has ended. The sound handler keeps the entries, so the stored pointer is
 * checked with HasValidEntry before later use. Looping sounds are dropped beyond their maximum
 * distance and started again on return. Volume fades and a start time set without an entry wait
 * for the next start.
 */
#include "engine/sound/SoundEntity.h"

#include <algorithm>

#include "engine/resources/SoundEntityManager.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundHandler.h"
#include "engine/scene/World.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// Starts that found the data still loading, before the entity gives up.
constexpr int kPlayRetryLimit = 200;
}  // namespace

// Settings of the plain file kind, made by SetupSoundFile. They are handed over when an entry
// starts, so a change does not reach an entry already playing.
struct cSoundEntity::tSoundFileData {
  tString msFile;
  uint32_t mEntryType = eSoundEntryType_World;
  bool mbLoop = false;
  bool mb3D = false;
  bool mbStream = false;
  bool mbBlockable = false;
  float mfBlockMul = 1;
  int mlPriority = 0;
};

// The entity's own copy of what it needs from the event data, so that parameters, distances and
// the one-shot flag can be asked for while no event is playing.
struct cSoundEntity::tSoundEventData {
  struct tParam {
    tString msName;
    uint32_t mlHash = 0;
    float mfValue = 0;
  };
  // Copies the names and hashes of the data's parameters; values of kept parameters stay.
  void CopyParams(const iSoundEventData* apData) {
    // A negative count is taken as 0. Values stay by index, not by name: growing from 2 to 3
    // parameters keeps the first two values and gives the third 0.
    mvParams.resize(static_cast<size_t>(std::max(apData->GetParamNum(), 0)));
    for (size_t i = 0; i < mvParams.size(); ++i) {
      const cSoundEventParamInfo* pInfo = apData->GetParam(static_cast<int>(i));
      mvParams[i].msName = pInfo ? pInfo->GetName() : apData->GetParamName(static_cast<int>(i));
      mvParams[i].mlHash = cString::GetHash(mvParams[i].msName);
    }
  }

  tString msInternalPath;
  bool mbNonBlockingLoad = false;
  bool mbIsOneShot = false;
  bool mbHeadRelative = false;
  bool mbParamHashCollision = false;
  int32_t mlReloadCount = 0;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  std::vector<tParam> mvParams;
};

cSoundEntity::cSoundEntity(const tString& asName, cSoundEntityManager* apSoundEntityManager, cWorld* apWorld,
                           cSoundHandler* apSoundHandler, bool abRemoveWhenOver, int alCreationID,
                           eSoundEntityDataType aDataType)
    : iEntity3D(asName),
      mpSoundEntityManager(apSoundEntityManager),
      mpWorld(apWorld),
      mpSoundHandler(apSoundHandler),
      mDataType(aDataType),
      mlCreationID(alCreationID),
      mfSpeakerSpread(cMath::ToRad(40)),
      mpChannelCallback(std::make_unique<cSoundEntityChannelCallback>(this)),
      mbRemoveWhenOver(abRemoveWhenOver) {
  // With a silent handler the entity is born finished: already started, already stopped and marked
  // for removal. UpdateLogic returns early in silence as well, so no entry is made for it.
  if (mpSoundHandler && mpSoundHandler->GetSilent()) {
    mbStarted = true;
    mbStopped = true;
    mbRemoveWhenOver = true;
    mfVolume = 0;
  }
}

cSoundEntity::~cSoundEntity() {
  if (mbLog) Log("Deleting %d\n", mlCreationID);
  if (HasValidEntry()) {
    // The callback object belongs to this entity and dies with it, so the entry must let go of it
    // before it is stopped and left to the handler.
    mpEntry->SetCallback(nullptr);
    mpEntry->Stop(false);
  }
  if (mpSoundEntityData) mpSoundEntityData->DecUserCount();
}

void cSoundEntityChannelCallback::OnPriorityRelease() {
  // A stopped or fading sound was meant to end, so losing its channel is no reason to bring it
  // back. Otherwise the flag tells UpdateLogic, once it finds the entry gone, that the sound was
  // taken away and did not simply finish.
  if (mpEntity->mbStopped || mpEntity->mbFadingOut) return;
  mpEntity->mbPrioRemove = true;
}

void cSoundEntity::SetBoundingVolumeRange(float afMaxDistance) {
  // The range is a radius and the volume takes full side lengths: a maximum distance of 15 gives a
  // box of 30 by 30 by 30.
  const float fSize = afMaxDistance * 2;
  mpBoundingVolume->SetSize(cVector3f(fSize, fSize, fSize));
}

void cSoundEntity::SetSoundEntityData(cSoundEntityData* apData, bool abNonBlockingLoad) {
  if (mDataType != eSoundEntityDataType_SoundEntityData || apData == nullptr) return;
  // One user is given back for the data being replaced, and the destructor does the same for the
  // last one. No user is added here, so the count that is given back has to come with the data
  // from the caller.
  if (mpSoundEntityData) mpSoundEntityData->DecUserCount();
  mpSoundEntityData = apData;
  mpSoundEntityData->PreloadSounds(abNonBlockingLoad);
  mbNonBlockingLoad = abNonBlockingLoad;
  SetBoundingVolumeRange(mpSoundEntityData->GetMaxDistance());
}

void cSoundEntity::SetupSoundFile(const tString& asFile) {
  if (mDataType != eSoundEntityDataType_SoundFile) return;
  // A second call changes only the file name; loop, priority and the other settings stay. The
  // setters below do nothing until this call has made the data, so it has to come first.
  if (!mpSoundFileData) mpSoundFileData = std::make_unique<tSoundFileData>();
  mpSoundFileData->msFile = asFile;
}

tString cSoundEntity::GetSoundFile() const { return mpSoundFileData ? mpSoundFileData->msFile : tString(); }

void cSoundEntity::SetSoundFileLoop(bool abX) {
  if (mpSoundFileData) mpSoundFileData->mbLoop = abX;
}

bool cSoundEntity::GetSoundFileLoop() const { return mpSoundFileData && mpSoundFileData->mbLoop; }

void cSoundEntity::SetSoundFileEntryType(uint32_t alX) {
  if (mpSoundFileData) mpSoundFileData->mEntryType = alX;
}
uint32_t cSoundEntity::GetSoundFileEntryType() const {
  return mpSoundFileData ? mpSoundFileData->mEntryType : static_cast<uint32_t>(eSoundEntryType_World);
}
void cSoundEntity::SetSoundFile3D(bool abX) {
  if (mpSoundFileData) mpSoundFileData->mb3D = abX;
}
bool cSoundEntity::GetSoundFile3D() const { return mpSoundFileData && mpSoundFileData->mb3D; }
void cSoundEntity::SetSoundFileStream(bool abX) {
  if (mpSoundFileData) mpSoundFileData->mbStream = abX;
}
bool cSoundEntity::GetSoundFileStream() const { return mpSoundFileData && mpSoundFileData->mbStream; }
void cSoundEntity::SetSoundFileBlockable(bool abX) {
  if (mpSoundFileData) mpSoundFileData->mbBlockable = abX;
}
bool cSoundEntity::GetSoundFileBlockable() const { return mpSoundFileData && mpSoundFileData->mbBlockable; }
void cSoundEntity::SetSoundFileBlockMul(float afX) {
  if (mpSoundFileData) mpSoundFileData->mfBlockMul = afX;
}
// Without file data the answer is 0, although freshly made data starts with a multiplier of 1.
float cSoundEntity::GetSoundFileBlockMul() const { return mpSoundFileData ? mpSoundFileData->mfBlockMul : 0.0f; }
void cSoundEntity::SetSoundFilePriority(int alX) {
  if (mpSoundFileData) mpSoundFileData->mlPriority = alX;
}
int cSoundEntity::GetSoundFilePriority() const { return mpSoundFileData ? mpSoundFileData->mlPriority : 0; }

void cSoundEntity::SetupSoundEvent(iSoundEventData* apData, bool abNonBlockingLoad) {
  if (mDataType != eSoundEntityDataType_SoundEvent || apData == nullptr) return;
  if (!mpSoundEventData) mpSoundEventData = std::make_unique<tSoundEventData>();
  mpSoundEventData->msInternalPath = apData->GetName();
  mpSoundEventData->mbNonBlockingLoad = abNonBlockingLoad;
  mbNonBlockingLoad = abNonBlockingLoad;
  mpSoundEventData->mbIsOneShot = apData->IsOneShot();
  mpSoundEventData->mbHeadRelative = apData->IsHeadRelative();
  mpSoundEventData->mbParamHashCollision = apData->HasParamHashCollision();
  mpSoundEventData->mfMaxDistance = apData->GetMaxDistance();
  mpSoundEventData->mfMinDistance = apData->GetMinDistance();
  SetBoundingVolumeRange(mpSoundEventData->mfMaxDistance);
  // Clearing first makes every parameter value start again from 0. RefreshEventSettings leaves
  // this out, because there the values already set must survive.
  mpSoundEventData->mvParams.clear();
  mpSoundEventData->CopyParams(apData);
}

void cSoundEntity::RefreshEventSettings() {
  // Reads the settings again from the data of the playing event, which can differ from the copy
  // after a reload. Without a valid entry that has an event there is nothing to read, and the old
  // copy stays.
  if (mpSoundEventData == nullptr || !HasValidEntry() || mpEntry->GetEvent() == nullptr) return;
  const iSoundEventData* pData = mpEntry->GetEvent()->GetData();
  if (pData == nullptr) return;
  tSoundEventData& e = *mpSoundEventData;
  e.mbIsOneShot = pData->IsOneShot();
  e.mbHeadRelative = pData->IsHeadRelative();
  e.mbParamHashCollision = pData->HasParamHashCollision();
  // Storing the count is what ends the mismatch UpdateLogic looks for; without it the refresh
  // would run again on each update.
  e.mlReloadCount = pData->GetReloadCount();
  e.mfMaxDistance = pData->GetMaxDistance();
  e.mfMinDistance = pData->GetMinDistance();
  SetBoundingVolumeRange(e.mfMaxDistance);
  // Custom distances win over those of the event for the playing entry too, in line with
  // GetMinDistance and GetMaxDistance.
  mpEntry->SetMinDistance(mbUseCustomProperies ? mfCustomMinDistance : e.mfMinDistance);
  mpEntry->SetMaxDistance(mbUseCustomProperies ? mfCustomMaxDistance : e.mfMaxDistance);
  e.CopyParams(pData);
}

int cSoundEntity::GetParamNum() const {
  return mpSoundEventData ? static_cast<int>(mpSoundEventData->mvParams.size()) : 0;
}

int cSoundEntity::ParamIndexFromName(const tString& asName) const {
  if (mpSoundEventData == nullptr) return -1;
  const auto& vParams = mpSoundEventData->mvParams;
  // With a single parameter one string comparison settles a match, so the hash is not computed.
  if (vParams.size() == 1 && vParams[0].msName == asName) return 0;
  const uint32_t lHash = cString::GetHash(asName);
  for (size_t i = 0; i < vParams.size(); ++i)
    if (vParams[i].mlHash == lHash && vParams[i].msName == asName) return static_cast<int>(i);
  // The index versions of SetParam and GetParam turn -1 away, so an unknown name sets nothing and
  // reads as 0.
  return -1;
}

void cSoundEntity::SetParam(int alIndex, float afValue) {
  if (mDataType != eSoundEntityDataType_SoundEvent || alIndex < 0 || alIndex >= GetParamNum()) return;
  // The value goes to the playing event, if there is one, and in any case into the copy.
  // StartFromEvent sends the copy to each new event, so a value set before the start or between
  // two starts is not lost.
  if (HasValidEntry() && mpEntry->GetEvent()) mpEntry->GetEvent()->SetParam(alIndex, afValue);
  mpSoundEventData->mvParams[static_cast<size_t>(alIndex)].mfValue = afValue;
}

void cSoundEntity::SetParam(const tString& asName, float afValue) {
  if (mDataType != eSoundEntityDataType_SoundEvent) return;
  SetParam(ParamIndexFromName(asName), afValue);
}

void cSoundEntity::SetParamHash(uint32_t alHash, float afValue) {
  if (mDataType != eSoundEntityDataType_SoundEvent || mpSoundEventData == nullptr) return;
  // Colliding hashes are only reported. The loop below still runs and sets the first parameter
  // whose hash matches, which need not be the one meant; setting by name avoids this.
  if (mpSoundEventData->mbParamHashCollision)
    Error(eLogLabel_Sound | eLogLabel_Scene, "Setting param on sound entity %s with colliding hashes!\n",
          GetName().c_str());
  const auto& vParams = mpSoundEventData->mvParams;
  for (size_t i = 0; i < vParams.size(); ++i) {
    if (vParams[i].mlHash != alHash) continue;
    SetParam(static_cast<int>(i), afValue);
    return;
  }
}

float cSoundEntity::GetParam(int alIndex) {
  if (mDataType != eSoundEntityDataType_SoundEvent || alIndex < 0 || alIndex >= GetParamNum()) return 0;
  // The playing event is asked first, so the result can differ from the value last set here; the
  // copy answers only while no event plays.
  if (HasValidEntry() && mpEntry->GetEvent()) return mpEntry->GetEvent()->GetParam(alIndex);
  return mpSoundEventData->mvParams[static_cast<size_t>(alIndex)].mfValue;
}

float cSoundEntity::GetParam(const tString& asName) {
  if (mDataType != eSoundEntityDataType_SoundEvent) return 0;
  return GetParam(ParamIndexFromName(asName));
}

const tString& cSoundEntity::GetSoundEventPath() const {
  static const tString sEmpty;
  return mpSoundEventData ? mpSoundEventData->msInternalPath : sEmpty;
}

// Starts nothing by itself: with the stop flag cleared, the next UpdateLogic that finds no entry
// calls StartEntry. An entry already playing goes on and is not restarted. Target 1 and speed 0
// cancel an earlier fade-in, so the new entry starts at its plain volume.
void cSoundEntity::Play() {
  mbStopped = false;
  mbFadingOut = false;
  mfFadeInTargetVol = 1;
  mfFadeInSpeed = 0;
}

bool cSoundEntity::HasValidEntry() {
  // The handler can drop an entry without the entity being told, so a pointer that is not null
  // proves nothing. The id kept by AfterPlay is checked along with it, so the test does not rest
  // on the address alone.
  return mpEntry && mpSoundHandler && mpSoundHandler->IsValid(mpEntry, mlEntryID);
}

void cSoundEntity::Stop(bool abPlayEnd) {
  if (mbStopped) return;
  mbStopped = true;
  mbOutOfRange = false;
  if (mpEntry == nullptr) return;
  if (mbLog) Log("Stopping %d\n", mlCreationID);
  // The entry is only asked to stop and may still play its end part. The entity lets go of it at
  // once, so from here on it no longer moves or fades that entry.
  if (HasValidEntry()) mpEntry->RequestStop(abPlayEnd);
  mpEntry = nullptr;
}

void cSoundEntity::FadeIn(float afSpeed, float afTargetVolume) {
  if (mpSoundHandler && mpSoundHandler->GetSilent()) return;
  // Both values are stored even when an entry is playing, because StartEntry reads them again if
  // the sound has to be started anew. Mind the order of arguments: speed comes first here, while
  // the entry takes the target first.
  mfFadeInSpeed = afSpeed;
  mfFadeInTargetVol = afTargetVolume;
  mbStopped = false;
  mbFadingOut = false;
  if (HasValidEntry()) mpEntry->FadeVolumeMulTo(afTargetVolume, afSpeed);
}

void cSoundEntity::FadeOut(float afSpeed) {
  mbFadingOut = true;
  if (mpSoundHandler && mpSoundHandler->GetSilent()) return;
  if (mbLog) Log("Fading out %d\n", mlCreationID);
  if (HasValidEntry()) {
    // The entry stops itself once silent; the entity then finds it gone and stops.
    mpEntry->FadeOut(afSpeed);
    return;
  }
  // With nothing playing there is nothing to fade, so the entity stops right away.
  mpEntry = nullptr;
  mbStopped = true;
}

void cSoundEntity::FadeVolumeMul(float afTarget, float afSpeed) {
  if (HasValidEntry()) {
    mpEntry->FadeVolumeMulTo(afTarget, afSpeed);
    return;
  }
  // Kept only when no entry could take the fade; StartEntry then passes it to the new entry.
  mfFadeVolumeMul = afTarget;
  mfFadeVolumeMulSpeed = afSpeed;
}

void cSoundEntity::FadeSpeedMul(float afTarget, float afSpeed) {
  if (HasValidEntry()) mpEntry->FadeSpeedMulTo(afTarget, afSpeed);
  // Stored in both cases, since UpdateLogic also scales the countdown of the custom duration by
  // this target.
  mfFadeSpeedMul = afTarget;
  mfFadeSpeedMulSpeed = afSpeed;
}

float cSoundEntity::GetElapsedTime() { return HasValidEntry() ? mpEntry->GetElapsedTime() : 0.0f; }

void cSoundEntity::SetElapsedTime(float afSeconds) {
  if (HasValidEntry()) mpEntry->SetElapsedTime(afSeconds);
  else mfStartElapsedTime = afSeconds;
}

cSoundEntry* cSoundEntity::GetSoundEntry(bool abCheckValidity) {
  // With the check off the raw pointer is returned, which may belong to an entry the handler no
  // longer has. Such a caller has to validate it before use.
  if (abCheckValidity && !HasValidEntry()) return nullptr;
  return mpEntry;
}

void cSoundEntity::GetAverageSpectrum(tFloatVec& avSpectrum, int alCount) {
  // With nothing playing avSpectrum keeps its old contents, so callers should set it up
  // beforehand.
  if (!HasValidEntry() || !mpEntry->IsPlaying()) return;
  tFloatVec vSpectrum;
  mpEntry->GetAverageSpectrum(vSpectrum, alCount);
  avSpectrum = vSpectrum;
}

// The exact opposite of IsLooping in each case. Missing data counts as one-shot, so an entity that
// was never set up is not treated as a loop that must be restarted or watched for range.
bool cSoundEntity::IsOneShot() const {
  switch (mDataType) {
    case eSoundEntityDataType_SoundEntityData:
      return mpSoundEntityData == nullptr || !mpSoundEntityData->GetLoop();
    case eSoundEntityDataType_SoundFile:
      return mpSoundFileData == nullptr || !mpSoundFileData->mbLoop;
    case eSoundEntityDataType_SoundEvent:
      return mpSoundEventData == nullptr || mpSoundEventData->mbIsOneShot;
    default:
      return true;
  }
}

bool cSoundEntity::IsHeadRelative() const {
  return mDataType == eSoundEntityDataType_SoundEvent && mpSoundEventData && mpSoundEventData->mbHeadRelative;
}

bool cSoundEntity::IsLooping() const {
  switch (mDataType) {
    case eSoundEntityDataType_SoundEntityData: return mpSoundEntityData && mpSoundEntityData->GetLoop();
    case eSoundEntityDataType_SoundFile: return mpSoundFileData && mpSoundFileData->mbLoop;
    case eSoundEntityDataType_SoundEvent: return mpSoundEventData && !mpSoundEventData->mbIsOneShot;
    default: return false;
  }
}

cVector3f cSoundEntity::ListenerPosition() const {
  iLowLevelSound* pLowLevel = mpSoundHandler ? mpSoundHandler->GetLowLevel() : nullptr;
  return pLowLevel ? pLowLevel->GetListenerPosition() : cVector3f(0, 0, 0);
}

bool cSoundEntity::IsOutOfRange() {
  if (mpWorld == nullptr || !mpWorld->IsAudible()) return true;
  const float fMax = GetMaxDistance();
  // A maximum distance of 0 puts the sound out of range everywhere, even with the listener at the
  // same spot.
  if (fMax == 0) return true;
  // Squares are compared to avoid a root, and the border itself is outside. With a maximum of 20,
  // a listener at the origin and the entity at (12, 0, 16), 144 + 256 = 400 reaches 400 and the
  // sound is out of range.
  return cMath::Vector3DistSqr(ListenerPosition(), GetWorldPosition()) >= fMax * fMax;
}

// Common end of the three start methods. It takes over a new entry, or decides from the error code
// whether a failed start may be tried again.
bool cSoundEntity::AfterPlay(cSoundEntry* apEntry, int alErrorCode, bool abResetRetries) {
  if (apEntry == nullptr) {
    // Code 3 means the data is still loading: the entity is not stopped, so the next update tries
    // again. Counting from 0, 201 such failures are let through and the 202nd stops the entity.
    // Any other code that arrives here stops it at once.
    if (alErrorCode == 3 && mlPlayRetryCount <= kPlayRetryLimit) {
      ++mlPlayRetryCount;
    } else {
      if (alErrorCode == 3)
        Error(eLogLabel_Sound, "Sound entity '%s' stops: its sound was still loading after %d tries\n",
              GetName().c_str(), mlPlayRetryCount);
      mbStopped = true;
    }
    return false;
  }
  if (abResetRetries) mlPlayRetryCount = 0;
  mpEntry = apEntry;
  mlEntryID = apEntry->GetId();
  // These settings live on the entity and a new entry knows nothing of them, so they are passed on
  // at each start.
  apEntry->SetReverbActive(mbReverbActive);
  apEntry->SetReverbAmount(mfReverbAmount);
  apEntry->SetSpeakerSpread(mfSpeakerSpread);
  apEntry->SetCallback(mpChannelCallback.get());
  apEntry->SetOwnerID(GetID());
  return true;
}

bool cSoundEntity::StartFromEntityData(bool abLoop) {
  if (mpSoundEntityData == nullptr) return false;
  const tString sFile = mpSoundEntityData->GetRandomSoundName(true);
  // Returning here skips AfterPlay, so the entity is not stopped and the next update asks for a
  // name again.
  if (sFile.empty()) return false;
  float fMin = GetMinDistance(), fMax = GetMaxDistance();
  const bool b3D = mpSoundEntityData->GetUse3D();
  // A 3D sound without any distances gets a very large range for playback, so that it does not
  // fade with distance in ordinary use. If only one of the two is above 0, both are left as they
  // are.
  if (b3D && fMin <= 0 && fMax <= 0) fMin = fMax = 100000;
  int lCode = 0;
  cSoundEntry* pEntry = nullptr;
  const int lPriority = mpSoundEntityData->GetPriority();
  const bool bStream = mpSoundEntityData->GetStream();
  if (mbForcePlayAsGUISound) {
    pEntry = mpSoundHandler->Play3D(sFile, abLoop, mfVolume, cVector3f(0, 0, 1), 100000, 100000, eSoundEntryType_Gui,
                                    true, lPriority, bStream, mbNonBlockingLoad, &lCode);
    // The handler leaves the head-relative flag to its callers; a GUI sound stays at the
    // listener instead of following the entity.
    if (pEntry) pEntry->SetPostionIsHeadRelative(true);
  } else {
    pEntry = mpSoundHandler->Play(sFile, abLoop, mfVolume, GetWorldPosition(), fMin, fMax, eSoundEntryType_World,
                                  false, b3D, lPriority, bStream, mbNonBlockingLoad, &lCode);
  }
  return AfterPlay(pEntry, lCode, true);
}

bool cSoundEntity::StartFromSoundFile() {
  if (mpSoundFileData == nullptr || mpSoundFileData->msFile.empty()) return false;
  float fMin = GetMinDistance(), fMax = GetMaxDistance();
  if (mpSoundFileData->mb3D && fMin <= 0 && fMax <= 0) fMin = fMax = 100000;
  int lCode = 0;
  cSoundEntry* pEntry = mpSoundHandler->Play(mpSoundFileData->msFile, mpSoundFileData->mbLoop, mfVolume,
                                             GetWorldPosition(), fMin, fMax, mpSoundFileData->mEntryType, false,
                                             mpSoundFileData->mb3D, mpSoundFileData->mlPriority,
                                             mpSoundFileData->mbStream, mbNonBlockingLoad, &lCode);
  return AfterPlay(pEntry, lCode, false);
}

bool cSoundEntity::StartFromEvent() {
  if (mpSoundEventData == nullptr) return false;
  // A head-relative event is placed at the origin because its position counts from the listener,
  // not from the world.
  const cVector3f vPos = mpSoundEventData->mbHeadRelative ? cVector3f(0, 0, 0) : GetWorldPosition();
  int lCode = 0;
  cSoundEntry* pEntry = mpSoundHandler->PlaySoundEvent(mpSoundEventData->msInternalPath, mfVolume, vPos,
                                                       cVector3f(0, 0, 0), mbNonBlockingLoad, &lCode);
  // Code 2 is handled before AfterPlay, which would stop the entity for it. A looping event stays
  // unstopped and is marked for a restart, while a one-shot ends here.
  if (pEntry == nullptr && lCode == 2) {
    if (!mpSoundEventData->mbIsOneShot) {
      mbRestart = true;
      return false;
    }
    mbStopped = true;
    return false;
  }
  if (!AfterPlay(pEntry, lCode, true)) return false;
  // Has to come before the values are sent: it brings the parameter list into line with the data
  // of the event just started, so the indices below fit that event.
  RefreshEventSettings();
  if (iSoundEvent* pEvent = pEntry->GetEvent()) {
    const auto& vParams = mpSoundEventData->mvParams;
    for (size_t i = 0; i < vParams.size(); ++i) pEvent->SetParam(static_cast<int>(i), vParams[i].mfValue);
  }
  return true;
}

bool cSoundEntity::StartEntry() {
  // A pointer that is still set blocks a second start. Callers therefore clear mpEntry when the
  // entry is gone, as UpdateLogic does.
  if (mpSoundHandler == nullptr || mpSoundHandler->GetSilent() || mpEntry) return false;
  if (mbLog) Log("Playing %d\n", mlCreationID);
  // The flags are cleared before the start, not after it, because a failing start may set
  // mbStopped again and that must last.
  mbStopped = false;
  mbOutOfRange = false;
  mbFadingOut = false;
  bool bStarted = false;
  switch (mDataType) {
    case eSoundEntityDataType_SoundEntityData:
      bStarted = StartFromEntityData(mpSoundEntityData && mpSoundEntityData->GetLoop());
      break;
    case eSoundEntityDataType_SoundFile: bStarted = StartFromSoundFile(); break;
    case eSoundEntityDataType_SoundEvent: bStarted = StartFromEvent(); break;
    default: break;
  }
  if (!bStarted || mpEntry == nullptr) return false;
  // Used once and then cleared, so a loop that is started again later begins at its beginning and
  // not at the old position.
  if (mfStartElapsedTime > 0) {
    mpEntry->SetElapsedTime(mfStartElapsedTime);
    mfStartElapsedTime = 0;
  }
  // Unlike the start time this is not cleared, so each later entry gets the same volume target
  // again.
  if (mfFadeVolumeMul != 1) mpEntry->FadeVolumeMulTo(mfFadeVolumeMul, mfFadeVolumeMulSpeed);
  // A speed of 0 means no fade: with target 0.5 and speed 0 the multiplier is set to 0.5 at once.
  // Target 1 with speed 0, as Play leaves it, needs no call.
  if (mfFadeInSpeed > 0) mpEntry->FadeIn(mfFadeInTargetVol, mfFadeInSpeed);
  else if (mfFadeInTargetVol != 1) mpEntry->SetVolumeMul(mfFadeInTargetVol);
  return true;
}

void cSoundEntity::UpdateLogic(float afTimeStep) {
  if (mpSoundHandler == nullptr || mpSoundHandler->GetSilent()) {
    mbSetPositionLastUpdate = false;
    return;
  }
  // Sleeping holds back everything below, including the custom duration and the start. A count of
  // 1 with steps of 0.25 skips four updates, and the fifth one runs.
  if (mfSleepCount > 0) {
    mbSetPositionLastUpdate = false;
    mfSleepCount -= afTimeStep;
    return;
  }
  // A negative duration means none is set. The countdown follows the speed multiplier: 10 seconds
  // at multiplier 2 with steps of 0.5 lose 1 per update and are over after 10 updates, or 5
  // seconds. It also runs while no entry is playing.
  if (mfCustomDuration >= 0) {
    mfCustomDuration -= afTimeStep * mfFadeSpeedMul;
    if (mfCustomDuration <= 0) {
      // Back to the unset value, so the fade-out is started once and not on each update after it.
      mfCustomDuration = -1;
      FadeOut(mfCustomDurationFadeTime);
    }
  }
  // A loop that was dropped for its distance waits here until the listener is close enough. If the
  // start then fails without stopping the entity, the code further down tries once more in the
  // same update.
  if (mbOutOfRange && !mbStopped) {
    if (IsOutOfRange()) {
      mbSetPositionLastUpdate = false;
      return;
    }
    if (mbLog) Log("%d Inside range stop!\n", mlCreationID);
    if (StartEntry()) mbStarted = true;
    mbOutOfRange = false;
  }
  if (mpEntry) {
    if (!HasValidEntry()) {
      mpEntry = nullptr;
      // The entry is gone although nobody asked for it. A loop that lost its channel to priority
      // stays unstopped, so a later update can start it again; a one-shot, or a sound that simply
      // ended, is stopped below.
      if (mbPrioRemove && !mbStopped && !IsOneShot()) {
        mbStarted = false;
        mbRestart = true;
        Error(eLogLabel_Sound | eLogLabel_Scene,
              "SoundEntry '%s' was canceled and has OneShot set to false, starting new in 1 seconds\n",
              GetName().c_str());
        return;
      }
      mbStopped = true;
    } else {
      iSoundEvent* pEvent = mpEntry->GetEvent();
      const iSoundEventData* pData = pEvent ? pEvent->GetData() : nullptr;
      // A changed reload count means the event data was loaded again during play, so the copied
      // distances and parameters may be out of date.
      if (mDataType == eSoundEntityDataType_SoundEvent && mpSoundEventData && pData &&
          pData->GetReloadCount() != mpSoundEventData->mlReloadCount)
        RefreshEventSettings();
      // A head-relative entry keeps the position from its start; the world position would be taken
      // as an offset from the listener.
      if (!mpEntry->GetPostionIsHeadRelative()) {
        const cVector3f vPos = GetWorldPosition();
        mpEntry->SetPosition(vPos);
        // Velocity comes from the move since the previous update, so it needs a position from that
        // update. After sleep, silence or time out of range the flag is off, and the jump over the
        // gap is not passed on as speed.
        if (mpEntry->Is3D() && mbSetPositionLastUpdate) mpEntry->SetVelocity(vPos - mvPreviousPosition);
        mvPreviousPosition = vPos;
        mbSetPositionLastUpdate = true;
      }
    }
  }
  if (mbStopped) return;
  // Reached after Play or FadeIn, after a failed start and after a loop lost its entry. One-shots
  // start whatever their distance, since the range test below is for loops only.
  if (mpEntry == nullptr) {
    if (StartEntry()) {
      mbStarted = true;
      mbPrioRemove = false;
    } else if (mbPrioRemove) {
      mbRestart = true;
    }
  }
  if (!IsLooping()) return;
  // The test comes after the start, so a loop that begins too far away is asked to stop in the
  // same update and then waits for the listener.
  if (IsOutOfRange()) {
    // A sound on its way out must not come back when the listener returns, so it is stopped for
    // good instead of being marked as out of range.
    if (mbFadingOut) {
      Stop(false);
      return;
    }
    if (HasValidEntry()) {
      if (mbLog) Log("%d Out of range stop!\n", mlCreationID);
      mpEntry->RequestStop(false);
    }
    // Clearing the pointer while mbStopped stays false is what allows the start on return;
    // mbOutOfRange keeps the code above from trying before then.
    mpEntry = nullptr;
    mbOutOfRange = true;
  }
}

void cSoundEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class gets the next level up, so its members can be told from those listed here.
  // Saving and loading have to use the same numbering.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cSoundEntity";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
// The member's own identifier becomes the listed name, so renaming a member also changes its name
// in the list. The type is given by hand and has to fit the member, as only the size is taken from
// it.
#define VYKE_SAVED(member, type) add(#member, MemberOffset(member), sizeof(member), type)
  VYKE_SAVED(mfStartElapsedTime, eSavedVarType_Float);
  VYKE_SAVED(mfVolume, eSavedVarType_Float);
  VYKE_SAVED(mfReverbAmount, eSavedVarType_Float);
  VYKE_SAVED(mfCustomMinDistance, eSavedVarType_Float);
  VYKE_SAVED(mfCustomMaxDistance, eSavedVarType_Float);
  VYKE_SAVED(mfFadeVolumeMul, eSavedVarType_Float);
  VYKE_SAVED(mfFadeVolumeMulSpeed, eSavedVarType_Float);
  VYKE_SAVED(mfFadeSpeedMul, eSavedVarType_Float);
  VYKE_SAVED(mfFadeSpeedMulSpeed, eSavedVarType_Float);
  VYKE_SAVED(mfSpeakerSpread, eSavedVarType_Float);
  VYKE_SAVED(mfCustomDuration, eSavedVarType_Float);
  VYKE_SAVED(mfCustomDurationFadeTime, eSavedVarType_Float);
  VYKE_SAVED(mfFadeInTargetVol, eSavedVarType_Float);
  VYKE_SAVED(mfFadeInSpeed, eSavedVarType_Float);
  VYKE_SAVED(mfSleepCount, eSavedVarType_Float);
  VYKE_SAVED(mlPlayRetryCount, eSavedVarType_Int32);
  VYKE_SAVED(mlRestartTime, eSavedVarType_UInt32);
  VYKE_SAVED(mbForcePlayAsGUISound, eSavedVarType_Bool);
  VYKE_SAVED(mbNonBlockingLoad, eSavedVarType_Bool);
  VYKE_SAVED(mbReverbActive, eSavedVarType_Bool);
  VYKE_SAVED(mbUseCustomProperies, eSavedVarType_Bool);
  VYKE_SAVED(mbStopped, eSavedVarType_Bool);
  VYKE_SAVED(mbRemoveWhenOver, eSavedVarType_Bool);
  VYKE_SAVED(mbOutOfRange, eSavedVarType_Bool);
  VYKE_SAVED(mbStarted, eSavedVarType_Bool);
  VYKE_SAVED(mbFadingOut, eSavedVarType_Bool);
  VYKE_SAVED(mbSetPositionLastUpdate, eSavedVarType_Bool);
  VYKE_SAVED(mbLog, eSavedVarType_Bool);
  VYKE_SAVED(mbPrioRemove, eSavedVarType_Bool);
  VYKE_SAVED(mbRestart, eSavedVarType_Bool);
  VYKE_SAVED(mvPreviousPosition, eSavedVarType_Vector3f);
#undef VYKE_SAVED
}

void cSoundEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  // Must come before the calls below, as this member is in the saved list. After loading,
  // StartEntry uses it to go on from the same place; without a valid entry it is 0 and the sound
  // starts at its beginning.
  mfStartElapsedTime = HasValidEntry() ? mpEntry->GetElapsedTime() : 0.0f;
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  const bool bFile = mpSoundFileData != nullptr;
  // The flag is written even when there is no file data, so that loading can tell whether the
  // values after it exist.
  apData->AddVar("mpSoundFileData", eSavedVarType_Bool, &bFile);
  if (bFile) {
    tSoundFileData& f = *mpSoundFileData;
    // The type is unsigned but stored as a signed 32-bit value; loading casts it back the same
    // way.
    const int32_t lType = static_cast<int32_t>(f.mEntryType);
    apData->AddVar("mpSoundFileData.msFile", eSavedVarType_String, &f.msFile);
    apData->AddVar("mpSoundFileData.mEntryType", eSavedVarType_Int32, &lType);
    apData->AddVar("mpSoundFileData.mbLoop", eSavedVarType_Bool, &f.mbLoop);
    apData->AddVar("mpSoundFileData.mb3D", eSavedVarType_Bool, &f.mb3D);
    apData->AddVar("mpSoundFileData.mbStream", eSavedVarType_Bool, &f.mbStream);
    apData->AddVar("mpSoundFileData.mbBlockable", eSavedVarType_Bool, &f.mbBlockable);
    apData->AddVar("mpSoundFileData.mfBlockMul", eSavedVarType_Float, &f.mfBlockMul);
    apData->AddVar("mpSoundFileData.mlPriority", eSavedVarType_Int32, &f.mlPriority);
  }
  const bool bEvent = mpSoundEventData != nullptr;
  apData->AddVar("mpSoundEventData", eSavedVarType_Bool, &bEvent);
  if (bEvent) {
    tSoundEventData& e = *mpSoundEventData;
    apData->AddVar("mpSoundEventData.msInternalPath", eSavedVarType_String, &e.msInternalPath);
    apData->AddVar("mpSoundEventData.mbNonBlockingLoad", eSavedVarType_Bool, &e.mbNonBlockingLoad);
    apData->AddVar("mpSoundEventData.mbIsOneShot", eSavedVarType_Bool, &e.mbIsOneShot);
    apData->AddVar("mpSoundEventData.mbHeadRelative", eSavedVarType_Bool, &e.mbHeadRelative);
    apData->AddVar("mpSoundEventData.mbParamHashCollision", eSavedVarType_Bool, &e.mbParamHashCollision);
    apData->AddVar("mpSoundEventData.mlReloadCount", eSavedVarType_Int32, &e.mlReloadCount);
    apData->AddVar("mpSoundEventData.mfMinDistance", eSavedVarType_Float, &e.mfMinDistance);
    apData->AddVar("mpSoundEventData.mfMaxDistance", eSavedVarType_Float, &e.mfMaxDistance);
  }
}

void cSoundEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                      int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  bool bFile = false, bEvent = false;
  apData->GetVar("mpSoundFileData", eSavedVarType_Bool, &bFile);
  // Loading fills data that already exists and does not create it, so the entity has to be set up
  // as the same kind beforehand. Otherwise the saved values are skipped.
  if (bFile && mpSoundFileData) {
    tSoundFileData& f = *mpSoundFileData;
    int32_t lType = static_cast<int32_t>(f.mEntryType);
    apData->GetVar("mpSoundFileData.msFile", eSavedVarType_String, &f.msFile);
    // The type is replaced only if the variable was found; the others are read straight into their
    // members.
    if (apData->GetVar("mpSoundFileData.mEntryType", eSavedVarType_Int32, &lType)) f.mEntryType = static_cast<uint32_t>(lType);
    apData->GetVar("mpSoundFileData.mbLoop", eSavedVarType_Bool, &f.mbLoop);
    apData->GetVar("mpSoundFileData.mb3D", eSavedVarType_Bool, &f.mb3D);
    apData->GetVar("mpSoundFileData.mbStream", eSavedVarType_Bool, &f.mbStream);
    apData->GetVar("mpSoundFileData.mbBlockable", eSavedVarType_Bool, &f.mbBlockable);
    apData->GetVar("mpSoundFileData.mfBlockMul", eSavedVarType_Float, &f.mfBlockMul);
    apData->GetVar("mpSoundFileData.mlPriority", eSavedVarType_Int32, &f.mlPriority);
  }
  apData->GetVar("mpSoundEventData", eSavedVarType_Bool, &bEvent);
  if (bEvent && mpSoundEventData) {
    tSoundEventData& e = *mpSoundEventData;
    apData->GetVar("mpSoundEventData.msInternalPath", eSavedVarType_String, &e.msInternalPath);
    apData->GetVar("mpSoundEventData.mbNonBlockingLoad", eSavedVarType_Bool, &e.mbNonBlockingLoad);
    apData->GetVar("mpSoundEventData.mbIsOneShot", eSavedVarType_Bool, &e.mbIsOneShot);
    apData->GetVar("mpSoundEventData.mbHeadRelative", eSavedVarType_Bool, &e.mbHeadRelative);
    apData->GetVar("mpSoundEventData.mbParamHashCollision", eSavedVarType_Bool, &e.mbParamHashCollision);
    apData->GetVar("mpSoundEventData.mlReloadCount", eSavedVarType_Int32, &e.mlReloadCount);
    apData->GetVar("mpSoundEventData.mfMinDistance", eSavedVarType_Float, &e.mfMinDistance);
    apData->GetVar("mpSoundEventData.mfMaxDistance", eSavedVarType_Float, &e.mfMaxDistance);
  }
  // The entry of the saved state is gone; the next update starts a new one.
  mpEntry = nullptr;
  // With the entry just cleared, FadeOut takes its path without an entry and stops the entity, so
  // a sound saved in the middle of a fade-out does not start again. The speed plays no part there.
  // A silent handler makes it return earlier.
  if (mbFadingOut) FadeOut(1.0f);
}

void cSoundEntity::SetUseCustomProperties(bool abX) {
  mbUseCustomProperies = abX;
  // The volume has to match the distance that GetMaxDistance now returns, which is the custom one
  // from here on.
  if (abX) SetBoundingVolumeRange(mfCustomMaxDistance);
}

void cSoundEntity::SetCustomMaxDistance(float afX) {
  mfCustomMaxDistance = afX;
  if (mbUseCustomProperies) SetBoundingVolumeRange(afX);
}

float cSoundEntity::GetMinDistance() const {
  if (mbUseCustomProperies) return mfCustomMinDistance;
  if (mDataType == eSoundEntityDataType_SoundEntityData && mpSoundEntityData) return mpSoundEntityData->GetMinDistance();
  if (mDataType == eSoundEntityDataType_SoundEvent && mpSoundEventData) return mpSoundEventData->mfMinDistance;
  // Plain files carry no distances of their own, so they use the custom values even while custom
  // properties are off. The same goes for the other kinds before their data is set.
  return mfCustomMinDistance;
}

float cSoundEntity::GetMaxDistance() const {
  if (mbUseCustomProperies) return mfCustomMaxDistance;
  if (mDataType == eSoundEntityDataType_SoundEntityData && mpSoundEntityData) return mpSoundEntityData->GetMaxDistance();
  if (mDataType == eSoundEntityDataType_SoundEvent && mpSoundEventData) return mpSoundEventData->mfMaxDistance;
  return mfCustomMaxDistance;
}

}  // namespace vyke
