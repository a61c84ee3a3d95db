#include "engine/sound/SoundEntity.h"

#include "engine/resources/SoundEntityManager.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

struct cSoundEntity::tSoundFileData {
  tString msFile;
  bool mbLoop = false;
};

struct cSoundEntity::tSoundEventData {
  tString msInternalPath;
  bool mbNonBlockingLoad = false;
  bool mbIsOneShot = false;
  bool mbHeadRelative = false;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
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
      mbRemoveWhenOver(abRemoveWhenOver) {
  if (mpSoundHandler && mpSoundHandler->GetSilent()) {
    mbStarted = true;
    mbStopped = true;
    mbRemoveWhenOver = true;
    mfVolume = 0;
  }
}

cSoundEntity::~cSoundEntity() {
  if (mpSoundEntityData) mpSoundEntityData->DecUserCount();
}

void cSoundEntity::SetBoundingVolumeRange(float afMaxDistance) {
  const float fSize = afMaxDistance * 2;
  mpBoundingVolume->SetSize(cVector3f(fSize, fSize, fSize));
}

void cSoundEntity::SetSoundEntityData(cSoundEntityData* apData, bool abNonBlockingLoad) {
  if (mDataType != eSoundEntityDataType_SoundEntityData || apData == nullptr) return;
  if (mpSoundEntityData) mpSoundEntityData->DecUserCount();
  mpSoundEntityData = apData;
  mpSoundEntityData->PreloadSounds(abNonBlockingLoad);
  mbNonBlockingLoad = abNonBlockingLoad;
  SetBoundingVolumeRange(mpSoundEntityData->GetMaxDistance());
}

void cSoundEntity::SetupSoundFile(const tString& asFile) {
  if (mDataType != eSoundEntityDataType_SoundFile) return;
  if (!mpSoundFileData) mpSoundFileData = std::make_unique<tSoundFileData>();
  mpSoundFileData->msFile = asFile;
}

tString cSoundEntity::GetSoundFile() const { return mpSoundFileData ? mpSoundFileData->msFile : tString(); }

void cSoundEntity::SetSoundFileLoop(bool abX) {
  if (mpSoundFileData) mpSoundFileData->mbLoop = abX;
}

bool cSoundEntity::GetSoundFileLoop() const { return mpSoundFileData && mpSoundFileData->mbLoop; }

void cSoundEntity::SetupSoundEvent(iSoundEventData* apData, bool abNonBlockingLoad) {
  if (mDataType != eSoundEntityDataType_SoundEvent || apData == nullptr) return;
  if (!mpSoundEventData) mpSoundEventData = std::make_unique<tSoundEventData>();
  mpSoundEventData->msInternalPath = apData->GetName();
  mpSoundEventData->mbNonBlockingLoad = abNonBlockingLoad;
  mbNonBlockingLoad = abNonBlockingLoad;
  mpSoundEventData->mbIsOneShot = apData->IsOneShot();
  mpSoundEventData->mbHeadRelative = apData->IsHeadRelative();
  mpSoundEventData->mfMaxDistance = apData->GetMaxDistance();
  mpSoundEventData->mfMinDistance = apData->GetMinDistance();
  SetBoundingVolumeRange(mpSoundEventData->mfMaxDistance);
}

const tString& cSoundEntity::GetSoundEventPath() const {
  static const tString sEmpty;
  return mpSoundEventData ? mpSoundEventData->msInternalPath : sEmpty;
}

void cSoundEntity::Play() {
  mbStopped = false;
  mbFadingOut = false;
}

void cSoundEntity::Stop(bool abPlayEnd) {
  (void)abPlayEnd;
  if (mbStopped) return;
  mbStopped = true;
}

void cSoundEntity::FadeOut(float afSpeed) {
  (void)afSpeed;
  mbFadingOut = true;
  if (mpSoundHandler && mpSoundHandler->GetSilent()) return;
  // Without a playing entry there is nothing to fade: the entity stops at once.
  mbStopped = true;
}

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

void cSoundEntity::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  // Entries are started through the sound handler's play operations; until an entry plays,
  // the position is never handed on, so the next update has no velocity to derive.
  mbSetPositionLastUpdate = false;
}

void cSoundEntity::SetUseCustomProperties(bool abX) {
  mbUseCustomProperies = abX;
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
  return mfCustomMinDistance;
}

float cSoundEntity::GetMaxDistance() const {
  if (mbUseCustomProperies) return mfCustomMaxDistance;
  if (mDataType == eSoundEntityDataType_SoundEntityData && mpSoundEntityData) return mpSoundEntityData->GetMaxDistance();
  if (mDataType == eSoundEntityDataType_SoundEvent && mpSoundEventData) return mpSoundEventData->mfMaxDistance;
  return mfCustomMaxDistance;
}

}  // namespace vyke
