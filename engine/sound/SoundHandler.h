#pragma once

// cSoundHandler: the registry of playing sounds. Plays sound files as low-level channels and
// sound events as event instances, wraps each in a cSoundEntry with a unique id (ids rise and
// are never reused) and keeps it until it has ended; keeps the global volume and speed
// multipliers and their fades. Owned by the sound module; owns its entries, its four channel
// groups and its filter settings.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/sound/SoundEntry.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class cSoundDSPSettings_HighPass;
class cSoundDSPSettings_LowPass;
class cWorld;
class iLowLevelSound;
class iMutex;
class iSoundChannel;
class iSoundChannelGroup;
class iSoundEventSystem;

// Asks only sound-blocking bodies and stops the cast at the first of them it hits.
class cSoundRayCallback : public iPhysicsRayCallback {
 public:
  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  bool mbBlocked = false;
};

struct cSoundGlobalMulEntry {
  float mfValue = 1;
  float mfTarget = 1;
  float mfSpeed = 0;
  uint32_t mlAffectedTypes = 0;
  bool mbDestroyAtTarget = false;
};

class cSoundHandler {
 public:
  cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources);
  ~cSoundHandler();

  // ---- Playing; null on failure with the code in *apErrorCode: 1 not found or failed to load,
  // 2 no channel or refused by the event's limit, 3 still loading in the background ----
  cSoundEntry* Play(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, float afMinDist,
                    float afMaxDist, uint32_t alType, bool abRelative, bool ab3D, int alPriority, bool abStream,
                    bool abNonBlocking, int* apErrorCode = nullptr);
  cSoundEntry* Play3D(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, float afMinDist,
                      float afMaxDist, uint32_t alType, bool abRelative, int alPriority, bool abStream,
                      bool abNonBlocking, int* apErrorCode = nullptr);
  cSoundEntry* PlayGui(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos = cVector3f(0, 0, 1),
                       uint32_t alType = eSoundEntryType_Gui, int* apErrorCode = nullptr);
  cSoundEntry* PlaySoundEntityGui(const tString& asName, bool abLoop, float afVolume,
                                  uint32_t alType = eSoundEntryType_Gui, const cVector3f& avPos = cVector3f(0, 0, 1),
                                  int* apErrorCode = nullptr);
  cSoundEntry* PlaySoundEvent(const tString& asPath, float afVolume, const cVector3f& avPos,
                              const cVector3f& avOrientation, bool abNonBlocking, int* apErrorCode = nullptr);

  // ---- Entries ----
  cSoundEntry* GetEntry(const tString& asName);
  bool Stop(const tString& asName, bool abPlayEnd);
  void StopAll(uint32_t alTypes, bool abPlayEnd);
  void PauseAll(uint32_t alTypes);
  void ResumeAll(uint32_t alTypes);
  void FadeOutAll(uint32_t alTypes, float afFadeSpeed, bool abDisableStop);
  bool IsPlaying(const tString& asName);
  // Whether the entry of that id still exists.
  bool IsValid(cSoundEntry* apEntry, int alId);
  const std::list<cSoundEntry*>& GetEntries() const { return mlstEntries; }

  // While silent, new sounds stop at once and entries are not started.
  void SetSilent(bool abX) { mbSilent = abX; }
  bool GetSilent() const { return mbSilent; }

  // ---- Global multipliers; an id below 0 takes a free one. Ids run 0 ... 1023: one past them, or
  // asking for a free one when all are taken, is logged and gives -1 ----
  int SetGlobalVolume(float afValue, uint32_t alAffectedTypes, int alId);
  int SetGlobalSpeed(float afValue, uint32_t alAffectedTypes, int alId);
  int FadeGlobalVolume(float afTarget, float afSpeed, uint32_t alAffectedTypes, int alId, bool abDestroyAtTarget);
  int FadeGlobalSpeed(float afTarget, float afSpeed, uint32_t alAffectedTypes, int alId, bool abDestroyAtTarget);
  // The combined multiplier of the type's slot as of the last Update.
  float GetGlobalVolume(uint32_t alType) const;
  float GetGlobalSpeed(uint32_t alType) const;
  float GetGlobalVolumeFromId(int alId) const;
  float GetGlobalSpeedFromId(int alId) const;

  void FadeLowPassFilter(float afCutOff, float afResonance, float afTime, uint32_t alAffectedTypes);
  void FadeHighPassFilter(float afCutOff, float afResonance, float afTime, uint32_t alAffectedTypes);

  void SetEventCategory_World(const tString& asX) { msEventCategories[0] = asX; }
  void SetEventCategory_WorldClean(const tString& asX) { msEventCategories[1] = asX; }
  void SetEventCategory_Gui(const tString& asX) { msEventCategories[2] = asX; }
  const tString& GetEventCategory_World() const { return msEventCategories[0]; }
  const tString& GetEventCategory_WorldClean() const { return msEventCategories[1]; }
  const tString& GetEventCategory_Gui() const { return msEventCategories[2]; }

  // The world whose sounds are heard, set by the scene's listener; null when none is.
  void SetListenerWorld(cWorld* apWorld) { mpWorld = apWorld; }
  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }

  iLowLevelSound* GetLowLevel() const { return mpLowLevelSound; }
  iSoundEventSystem* GetEventSystem() const { return mpEventSystem; }
  iSoundChannelGroup* GetChannelGroup(uint32_t alType) const;

  // Whether a sound-blocking body lies between the position and the listener; false while no
  // listener world with physics is set.
  bool CheckSoundIsBlocked(const cVector3f& avSoundPosition);

  void Update(float afTimeStep);

 private:
  using tGlobalMulTable = std::vector<std::unique_ptr<cSoundGlobalMulEntry>>;
  // Ids of global volumes and speeds are a game's own small numbers (one per cause: menu, cut
  // scene, effect) and index the tables, which each frame walks: an id past this is refused.
  static constexpr int kMaxGlobalMulIds = 1024;
  iSoundChannel* CreateChannelFromFile(const tString& asName, bool abStream, bool abLoop, bool ab3D,
                                       bool abNonBlocking, int& alCode);
  cSoundGlobalMulEntry* GetGlobalMulEntry(tGlobalMulTable& avTable, int alId, bool abCreate);
  int AddGlobalMulEntry(tGlobalMulTable& avTable);
  int SetGlobalMul(tGlobalMulTable& avTable, float afValue, uint32_t alTypes, int alId);
  int FadeGlobalMul(tGlobalMulTable& avTable, float afTarget, float afSpeed, uint32_t alTypes, int alId, bool abDestroy);
  static float CombineGlobalMul(const tGlobalMulTable& avTable, uint32_t alTypes);
  static void UpdateGlobalMulFades(tGlobalMulTable& avTable, float afTimeStep);
  cSoundEntry* AddEntry(cSoundEntry* apEntry);

  iLowLevelSound* mpLowLevelSound;
  iSoundEventSystem* mpEventSystem;
  cResources* mpResources;
  std::list<cSoundEntry*> mlstEntries;
  std::map<int, cSoundEntry*> m_mapEntries;
  // Guards the two containers above.
  std::unique_ptr<iMutex> mpEntryMutex;
  // Guards sound-data loading and channel and event creation.
  std::unique_ptr<iMutex> mpChannelMutex;
  bool mbSilent = false;
  cWorld* mpWorld = nullptr;
  cSoundRayCallback mSoundRayCallback;
  int mlNextId = 0;
  // Slots: World, WorldClean, GuiWorld, Gui.
  float mvCombinedVolume[4] = {1, 1, 1, 1};
  float mvCombinedSpeed[4] = {1, 1, 1, 1};
  tGlobalMulTable mvGlobalVolumes;
  tGlobalMulTable mvGlobalSpeeds;
  tString msEventCategories[4] = {"world", "worldclean", "gui", "guiworld"};
  // World, WorldClean, Gui, GuiWorld.
  std::unique_ptr<iSoundChannelGroup> mvChannelGroups[4];
  std::unique_ptr<cSoundDSPSettings_LowPass> mpLowPassSettings;
  std::unique_ptr<cSoundDSPSettings_HighPass> mpHighPassSettings;
};

}  // namespace vyke
