#pragma once

// iSoundChannel: one playing instance of a sound data, made paused by the data's CreateChannel.
// It holds a user of its data and gives it back through the data's manager when deleted;
// deleting it does not stop the sound. Owned by the sound entry that plays it. Main thread only.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iResourceManager;
class iSoundChannelGroup;
class iSoundData;
class iSoundDSP;

class iSoundChannel : public iScriptableBaseClass {
 public:
  iSoundChannel(iSoundData* apData, iResourceManager* apManager);
  ~iSoundChannel() override;

  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void SetChannelGroup(iSoundChannelGroup* apGroup) = 0;
  // An effect attached elsewhere is removed there first.
  virtual void AddDSP(iSoundDSP* apDSP) = 0;
  virtual void SetPaused(bool abX) = 0;
  virtual void SetLooping(bool abX) = 0;
  virtual void SetSpeed(float afSpeed) = 0;
  virtual void SetVolume(float afVolume) = 0;
  virtual void SetPan(float afPan) = 0;
  virtual bool Is3D() = 0;
  virtual bool IsVirtual() = 0;
  virtual void SetPriority(int alX) = 0;
  virtual int GetPriority() = 0;
  virtual void SetPostionIsHeadRelative(bool abX) = 0;
  virtual void SetPosition(const cVector3f& avPos) = 0;
  virtual void SetVelocity(const cVector3f& avVel) = 0;
  virtual void SetReverbActive(bool abX) = 0;
  virtual void SetReverbAmount(float afX) = 0;
  // Radians.
  virtual void SetSpeakerSpread(float afX) = 0;
  virtual void SetMinDistance(float afX) = 0;
  virtual void SetMaxDistance(float afX) = 0;
  virtual bool IsPlaying() = 0;
  virtual float GetElapsedTime() = 0;
  virtual float GetTotalTime() = 0;
  virtual void SetElapsedTime(float afSeconds) = 0;
  // A looping sound the low level took away while it was neither paused nor stopped.
  virtual bool IsPriorityReleased() = 0;
  virtual void GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum) = 0;
  // avSpectrum becomes alSize values averaged over the sound's channels.
  virtual void GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) = 0;

  iSoundData* GetData() const { return mpData; }
  bool GetPaused() const { return mbPaused; }
  bool GetLooping() const { return mbLooping; }
  float GetSpeed() const { return mfSpeed; }
  float GetVolume() const { return mfVolume; }
  float GetPan() const { return mfPan; }
  float GetMinDistance() const { return mfMinDistance; }
  float GetMaxDistance() const { return mfMaxDistance; }
  bool GetPostionIsHeadRelative() const { return mbPositionRelative; }
  const cVector3f& GetPosition() const { return mvPosition; }
  const cVector3f& GetVelocity() const { return mvVelocity; }
  bool GetReverbActive() const { return mbReverbActive; }
  float GetReverbAmount() const { return mfReverbAmount; }
  float GetSpeakerSpread() const { return mfSpeakerSpread; }

 protected:
  iSoundData* mpData;
  iResourceManager* mpManager;
  bool mbPaused = true;
  bool mbLooping;
  float mfSpeed = 1;
  float mfVolume = 1;
  float mfPan = 0;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  bool mbPositionRelative = false;
  bool mbReverbActive = true;
  float mfReverbAmount = 1;
  float mfSpeakerSpread = 0;
  cVector3f mvVelocity{0, 0, 0};
  cVector3f mvPosition{0, 0, 0};
};

// A channel group of the low level; channels and groups are routed into it.
class iSoundChannelGroup : public iScriptableBaseClass {
 public:
  explicit iSoundChannelGroup(const tString& asName) : msName(asName) {}
  ~iSoundChannelGroup() override = default;

  virtual void AddDSP(iSoundDSP* apDSP) = 0;
  virtual void AddGroup(iSoundChannelGroup* apGroup) = 0;

  const tString& GetName() const { return msName; }

 private:
  tString msName;
};

}  // namespace vyke
