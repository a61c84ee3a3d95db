#pragma once

// cSoundEntry: one playing sound of the sound handler, a low-level channel (owned) or an event
// instance (the event system's), with a base volume and speed, fading multipliers, the global
// multipliers of its type, the distance attenuation of 2D sounds, a deferred first start and
// stop, and the detection of its end. Made and deleted only by the sound handler; holders keep
// its id too and ask cSoundHandler::IsValid before each use.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/ID.h"

namespace vyke {

class cSoundHandler;
class iSoundChannel;
class iSoundDSP;
class iSoundEvent;

enum eSoundEntryType : uint32_t {
  eSoundEntryType_World = 1,
  eSoundEntryType_WorldClean = 2,
  eSoundEntryType_Gui = 4,
  eSoundEntryType_GuiWorld = 8,
  eSoundEntryType_WorldAll = 3,
  eSoundEntryType_GuiAll = 12,
  eSoundEntryType_AllExceptGui = 11,
  eSoundEntryType_All = 2147483647u,
  eSoundEntryType_Safe = 2147483648u,
};

enum eSoundEntryDataType { eSoundEntryDataType_Channel = 0, eSoundEntryDataType_Event = 1 };

// Told when the entry ends because the low level took its looping sound away.
class iSoundEntryCallback {
 public:
  virtual ~iSoundEntryCallback() = default;
  virtual void OnPriorityRelease() = 0;
};

class cSoundEntry : public iScriptableBaseClass {
 public:
  cSoundEntry(const tString& asName, float afVolume, float afSpeed, uint32_t alType, int alId,
              eSoundEntryDataType aDataType, cSoundHandler* apHandler);
  // Stops and deletes the channel, or hands the event back to the event system.
  ~cSoundEntry() override;

  tString GetScriptableClassName() const override { return "cSoundEntry"; }

  void SetChannel(iSoundChannel* apChannel) { mpChannel = apChannel; }
  iSoundChannel* GetChannel() const { return mpChannel; }
  void SetEvent(iSoundEvent* apEvent) { mpEvent = apEvent; }
  iSoundEvent* GetEvent() const { return mpEvent; }

  // Nothing while stop is disabled; the handler removes the entry in its next update.
  void Stop(bool abPlayEnd);
  void SetVolumeMul(float afX);
  void SetSpeedMul(float afX);
  void FadeVolumeMulTo(float afTarget, float afSpeed);
  void FadeSpeedMulTo(float afTarget, float afSpeed);
  // Fades to silence and then stops.
  void FadeOut(float afSpeed);
  // Fades the volume multiplier from 0 to the target.
  void FadeIn(float afTarget, float afSpeed);
  void SetStopDisabled(bool abX) { mbStopDisabled = abX; }
  bool GetStopDisabled() const { return mbStopDisabled; }
  void SetBlockable(bool abX) { mbBlockable = abX; }
  void SetBlockVolumeMul(float afX) { mfBlockVolumeMul = afX; }
  // A stop carried out by the next Update.
  void RequestStop(bool abPlayEnd);
  void SetCallback(iSoundEntryCallback* apCallback) { mpCallback = apCallback; }
  void SetOwnerID(const tID& aID) { mOwnerID = aID; }
  const tID& GetOwnerID() const { return mOwnerID; }
  // False once the entry has ended; the handler then deletes it.
  bool Update(float afTimeStep);

  // ---- Forwarded to the channel or event ----
  void SetPosition(const cVector3f& avPos);
  cVector3f GetPosition();
  void SetVelocity(const cVector3f& avVel);
  void SetPostionIsHeadRelative(bool abX);
  bool GetPostionIsHeadRelative();
  void SetPaused(bool abX);
  bool GetPaused();
  void SetVolume(float afX);
  float GetVolume();
  void SetSpeed(float afX);
  float GetSpeed();
  float GetMinDistance();
  float GetMaxDistance();
  void SetMinDistance(float afX);
  void SetMaxDistance(float afX);
  void SetReverbActive(bool abX);
  bool GetReverbActive();
  void SetReverbAmount(float afX);
  float GetReverbAmount();
  void SetSpeakerSpread(float afX);
  float GetSpeakerSpread();
  bool IsPlaying();
  bool IsPriorityReleased();
  bool Is3D();
  float GetElapsedTime();
  float GetTotalTime();
  void SetElapsedTime(float afX);
  float GetAudibility();
  bool IsOneShot();
  bool IsVirtual();
  void AddDSP(iSoundDSP* apDSP);
  void GetAverageSpectrum(tFloatVec& avSpectrum, int alCount);
  void SetParam(const tString& asName, float afValue);
  void SetParam(int alIndex, float afValue);
  float GetParamValue(int alIndex);
  int GetParamNum();
  float GetParamMin(int alIndex);
  float GetParamMax(int alIndex);
  tString GetParamName(int alIndex);

  const tString& GetName() const { return msName; }
  uint32_t GetType() const { return mlType; }
  int GetId() const { return mlId; }
  eSoundEntryDataType GetDataType() const { return mDataType; }
  bool IsFirstTime() const { return mbFirstTime; }
  float GetVolumeMul() const { return mfVolumeMul; }
  float GetSpeedMul() const { return mfSpeedMul; }

 private:
  void Start();

  tString msName;
  eSoundEntryDataType mDataType;
  iSoundChannel* mpChannel = nullptr;
  iSoundEvent* mpEvent = nullptr;
  cSoundHandler* mpHandler;
  uint32_t mlType;
  int mlId;
  tID mOwnerID = tID_Invalid;
  float mfVolume;
  float mfVolumeMul = 1, mfVolumeMulTarget = 1, mfVolumeMulSpeed = 0;
  bool mbStopWhenSilent = false;
  // A fade-out reached silence at an update with time to mix: the mixer has glided to it since.
  bool mbSilenceMixed = false;
  float mfSpeed;
  float mfSpeedMul = 1, mfSpeedMulTarget = 1, mfSpeedMulSpeed = 0;
  bool mbFirstTime = true;
  bool mbBlockable = false;
  float mfBlockVolumeMul = 1;
  bool mbStopDisabled = false;
  bool mbStopRequested = false;
  bool mbStopRequestedPlayEnd = false;
  iSoundEntryCallback* mpCallback = nullptr;
};

}  // namespace vyke
