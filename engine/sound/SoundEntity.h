#pragma once

// cSoundEntity: a sound placed in a world, an entity with a position and a hearing range that
// takes its sound from sound-entity data, a sound file or a sound event, fixed at creation.
// Created, updated and destroyed by its world; main thread only. It holds one user of its
// sound-entity data and owns its file and event settings.

#include <memory>

#include "engine/scene/Entity3D.h"
#include "engine/sound/SoundEntry.h"

namespace vyke {

class cSoundEntityData;
class cSoundEntityManager;
class cSoundEntry;
class cSoundEntity;
class cSoundHandler;
class cWorld;
class iSoundEventData;

enum eSoundEntityDataType : int {
  eSoundEntityDataType_SoundEntityData = 0,
  eSoundEntityDataType_SoundFile = 1,
  eSoundEntityDataType_SoundEvent = 2,
  eSoundEntityDataType_LastEnum
};

// Tells its entity that the low level dropped the entity's looping sound, so it restarts it.
class cSoundEntityChannelCallback : public iSoundEntryCallback {
 public:
  explicit cSoundEntityChannelCallback(cSoundEntity* apEntity) : mpEntity(apEntity) {}
  void OnPriorityRelease() override;

 private:
  cSoundEntity* mpEntity;
};

class cSoundEntity : public iEntity3D {
 public:
  // A silent handler makes the entity stopped from the start, so its world removes it.
  cSoundEntity(const tString& asName, cSoundEntityManager* apSoundEntityManager, cWorld* apWorld,
               cSoundHandler* apSoundHandler, bool abRemoveWhenOver, int alCreationID,
               eSoundEntityDataType aDataType);
  // Gives the user of the sound-entity data back; the data itself stays with its manager.
  ~cSoundEntity() override;

  tString GetScriptableClassName() const override { return "cSoundEntity"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // The entry is not saved: a loaded entity starts a new one at the saved elapsed time.
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // A settings block is read only into settings the entity already has.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  eEntityType GetEntityType() const override { return eEntityType_SoundEntity; }
  eSoundEntityDataType GetDataType() const { return mDataType; }
  int GetCreationID() const { return mlCreationID; }
  cWorld* GetWorld() const { return mpWorld; }

  // ---- Set-up; each applies only to its own data type ----
  // The entity takes over the caller's user of the data.
  void SetSoundEntityData(cSoundEntityData* apData, bool abNonBlockingLoad);
  cSoundEntityData* GetSoundEntityData() const { return mpSoundEntityData; }
  void SetupSoundFile(const tString& asFile);
  // Empty when the entity has no file settings.
  tString GetSoundFile() const;
  // Nothing without file settings.
  void SetSoundFileLoop(bool abX);
  bool GetSoundFileLoop() const;
  void SetSoundFileEntryType(uint32_t alX);
  uint32_t GetSoundFileEntryType() const;
  void SetSoundFile3D(bool abX);
  bool GetSoundFile3D() const;
  void SetSoundFileStream(bool abX);
  bool GetSoundFileStream() const;
  void SetSoundFileBlockable(bool abX);
  bool GetSoundFileBlockable() const;
  void SetSoundFileBlockMul(float afX);
  float GetSoundFileBlockMul() const;
  void SetSoundFilePriority(int alX);
  int GetSoundFilePriority() const;
  // The event data stays the event system's.
  void SetupSoundEvent(iSoundEventData* apData, bool abNonBlockingLoad);
  const tString& GetSoundEventPath() const;
  // Event entities only. The stored values go to every new event of the entity; a valid entry
  // gets them at once. An index outside the parameters, or an unknown name, is ignored.
  void SetParam(int alIndex, float afValue);
  void SetParam(const tString& asName, float afValue);
  // The first parameter with the hash; logged when the event has colliding hashes.
  void SetParamHash(uint32_t alHash, float afValue);
  // The playing event's value, else the stored one; 0 outside the parameters.
  float GetParam(int alIndex);
  float GetParam(const tString& asName);
  int GetParamNum() const;
  bool GetNonBlockingLoad() const { return mbNonBlockingLoad; }

  // ---- Control ----
  void Play();
  // Nothing when already stopped.
  void Stop(bool abPlayEnd);
  void FadeIn(float afSpeed, float afTargetVolume = 1);
  // Without a playing entry the entity stops at once.
  void FadeOut(float afSpeed);
  void FadeVolumeMul(float afTarget, float afSpeed);
  void FadeSpeedMul(float afTarget, float afSpeed);
  float GetElapsedTime();
  // Applied to the next entry when none plays (channels only).
  void SetElapsedTime(float afSeconds);
  cSoundEntry* GetSoundEntry(bool abCheckValidity);
  // Copied into avSpectrum (resized) only while an entry plays.
  void GetAverageSpectrum(tFloatVec& avSpectrum, int alCount = 64);
  // Stopped and without a playing entry.
  bool IsStopped() const { return mbStopped && mpEntry == nullptr; }
  bool IsFadingOut() const { return mbFadingOut; }
  bool GetRemoveWhenOver() const { return mbRemoveWhenOver; }
  // A file or data that doesn't loop, or a one-shot event.
  bool IsOneShot() const;
  // An event that plays at the listener; false for anything else.
  bool IsHeadRelative() const;
  void UpdateLogic(float afTimeStep) override;

  // ---- Properties, used by the entries started afterwards ----
  void SetVolume(float afX) { mfVolume = afX; }
  float GetVolume() const { return mfVolume; }
  void SetReverbActive(bool abX) { mbReverbActive = abX; }
  bool GetReverbActive() const { return mbReverbActive; }
  void SetReverbAmount(float afX) { mfReverbAmount = afX; }
  float GetReverbAmount() const { return mfReverbAmount; }
  // Seconds until the entity fades out over afFadeTime; below 0 it plays on.
  void SetCustomDuration(float afSeconds, float afFadeTime) {
    mfCustomDuration = afSeconds;
    mfCustomDurationFadeTime = afFadeTime;
  }
  void SetLog(bool abX) { mbLog = abX; }
  // On: the hearing range is the custom one, and the bounding volume spans it.
  void SetUseCustomProperties(bool abX);
  bool GetUseCustomProperties() const { return mbUseCustomProperies; }
  void SetCustomMinDistance(float afX) { mfCustomMinDistance = afX; }
  float GetCustomMinDistance() const { return mfCustomMinDistance; }
  void SetCustomMaxDistance(float afX);
  float GetCustomMaxDistance() const { return mfCustomMaxDistance; }
  float GetMinDistance() const;
  float GetMaxDistance() const;

  // ---- The world's sleep rule (also restored from saved state) ----
  // An entry was started since the last restart request.
  bool IsStarted() const { return mbStarted; }
  void SetStarted(bool abX) { mbStarted = abX; }
  // Starting failed or was cancelled and must be tried again later.
  bool GetRestart() const { return mbRestart; }
  void SetRestart(bool abX) { mbRestart = abX; }
  bool GetSetPositionLastUpdate() const { return mbSetPositionLastUpdate; }
  void SetSetPositionLastUpdate(bool abX) { mbSetPositionLastUpdate = abX; }
  // The world's sound-update count at which it wakes the entity.
  uint32_t GetRestartTime() const { return mlRestartTime; }
  void SetRestartTime(uint32_t alX) { mlRestartTime = alX; }
  int GetPlayRetryCount() const { return mlPlayRetryCount; }
  bool IsOutOfRange();

 private:
  friend class cSoundEntityChannelCallback;
  struct tSoundFileData;
  struct tSoundEventData;

  void SetBoundingVolumeRange(float afMaxDistance);
  // Re-reads the playing event's data after it was (re)loaded and hands its distances on.
  void RefreshEventSettings();
  // -1 when no parameter matches.
  int ParamIndexFromName(const tString& asName) const;
  bool HasValidEntry();
  bool StartEntry();
  bool StartFromEntityData(bool abLoop);
  bool StartFromSoundFile();
  bool StartFromEvent();
  // The steps shared by the three starts; false when the play failed.
  bool AfterPlay(cSoundEntry* apEntry, int alErrorCode, bool abResetRetries);
  bool IsLooping() const;
  cVector3f ListenerPosition() const;

  cSoundEntityManager* mpSoundEntityManager;
  cWorld* mpWorld;
  cSoundHandler* mpSoundHandler;
  eSoundEntityDataType mDataType;
  cSoundEntityData* mpSoundEntityData = nullptr;
  std::unique_ptr<tSoundFileData> mpSoundFileData;
  std::unique_ptr<tSoundEventData> mpSoundEventData;
  int mlCreationID;
  cSoundEntry* mpEntry = nullptr;
  int mlEntryID = -1;
  float mfStartElapsedTime = 0;
  bool mbForcePlayAsGUISound = false;
  bool mbNonBlockingLoad = false;
  float mfVolume = 1;
  float mfReverbAmount = 1;
  bool mbReverbActive = true;
  float mfFadeVolumeMul = 1;
  float mfFadeVolumeMulSpeed = 1;
  float mfFadeSpeedMul = 1;
  float mfFadeSpeedMulSpeed = 1;
  float mfSpeakerSpread;
  float mfCustomDuration = -1;
  float mfCustomDurationFadeTime = 0;
  int mlPlayRetryCount = 0;
  bool mbOutOfRange = false;
  std::unique_ptr<cSoundEntityChannelCallback> mpChannelCallback;
  cVector3f mvPreviousPosition{0, 0, 0};
  bool mbLog = false;
  bool mbPrioRemove = false;
  float mfFadeInTargetVol = 1;
  float mfFadeInSpeed = 0;
  float mfSleepCount = 0;
  bool mbUseCustomProperies = false;
  float mfCustomMinDistance = 0;
  float mfCustomMaxDistance = 0;
  bool mbStopped = false;
  bool mbRemoveWhenOver;
  bool mbStarted = false;
  bool mbFadingOut = false;
  bool mbSetPositionLastUpdate = false;
  bool mbRestart = false;
  uint32_t mlRestartTime = 0;
};

}  // namespace vyke
