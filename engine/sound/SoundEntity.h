#pragma once

// cSoundEntity: a sound placed in a world, an entity with a position and a hearing range that
// takes its sound from sound-entity data, a sound file or a sound event, fixed at creation.
// Created, updated and destroyed by its world; main thread only. It holds one user of its
// sound-entity data and owns its file and event settings.

#include <memory>

#include "engine/scene/Entity3D.h"

namespace vyke {

class cSoundEntityData;
class cSoundEntityManager;
class cSoundHandler;
class cWorld;
class iSoundEventData;

enum eSoundEntityDataType {
  eSoundEntityDataType_SoundEntityData = 0,
  eSoundEntityDataType_SoundFile = 1,
  eSoundEntityDataType_SoundEvent = 2,
  eSoundEntityDataType_LastEnum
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
  // The event data stays the event system's.
  void SetupSoundEvent(iSoundEventData* apData, bool abNonBlockingLoad);
  const tString& GetSoundEventPath() const;
  bool GetNonBlockingLoad() const { return mbNonBlockingLoad; }

  // ---- Control ----
  void Play();
  // Nothing when already stopped.
  void Stop(bool abPlayEnd);
  void FadeOut(float afSpeed);
  // Stopped and without a playing entry.
  bool IsStopped() const { return mbStopped; }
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

 private:
  struct tSoundFileData;
  struct tSoundEventData;

  void SetBoundingVolumeRange(float afMaxDistance);

  cSoundEntityManager* mpSoundEntityManager;
  cWorld* mpWorld;
  cSoundHandler* mpSoundHandler;
  eSoundEntityDataType mDataType;
  cSoundEntityData* mpSoundEntityData = nullptr;
  std::unique_ptr<tSoundFileData> mpSoundFileData;
  std::unique_ptr<tSoundEventData> mpSoundEventData;
  int mlCreationID;
  bool mbNonBlockingLoad = false;
  float mfVolume = 1;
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
