#pragma once

// iSoundEvent: one playing instance of a sound event, made by the event system for its event
// data and handed back to it (iSoundEventSystem::DestroyEvent) when its entry ends.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventData;

class iSoundEvent : public iScriptableBaseClass {
 public:
  ~iSoundEvent() override = default;

  tString GetScriptableClassName() const override { return "iSoundEvent"; }

  virtual iSoundEventData* GetData() = 0;
  // The event data's internal path.
  virtual tString GetName() { return ""; }
  // Fetches the library's event again after its project was reloaded; true when nothing was to do.
  virtual bool Reload() { return true; }
  virtual bool IsLoading() { return false; }
  virtual void Start() = 0;
  virtual void Stop(bool abPlayEnd) = 0;
  virtual void SetPaused(bool abX) = 0;
  virtual bool GetPaused() = 0;
  virtual void SetVolume(float afX) = 0;
  virtual float GetVolume() = 0;
  virtual void SetSpeed(float afX) = 0;
  virtual float GetSpeed() = 0;
  virtual void SetPosition(const cVector3f& avPos) = 0;
  virtual cVector3f GetPosition() = 0;
  virtual void SetVelocity(const cVector3f& avVel) = 0;
  // The velocity last given; an event that keeps none moves at zero.
  virtual cVector3f GetVelocity() const { return cVector3f(0, 0, 0); }
  virtual void SetPostionIsHeadRelative(bool abX) = 0;
  virtual bool GetPostionIsHeadRelative() = 0;
  virtual void SetMinDistance(float afX) = 0;
  virtual void SetMaxDistance(float afX) = 0;
  virtual float GetMinDistance() = 0;
  virtual float GetMaxDistance() = 0;
  virtual void SetReverbActive(bool abX) = 0;
  virtual bool GetReverbActive() = 0;
  virtual void SetReverbAmount(float afX) = 0;
  virtual float GetReverbAmount() = 0;
  virtual void SetSpeakerSpread(float afX) = 0;
  virtual float GetSpeakerSpread() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsPriorityReleased() = 0;
  virtual bool Is3D() = 0;
  virtual bool IsOneShot() = 0;
  virtual float GetElapsedTime() = 0;
  virtual float GetTotalTime() = 0;
  virtual float GetAudibility() = 0;
  virtual void GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) = 0;
  virtual void SetParam(const tString& asName, float afValue) = 0;
  virtual void SetParam(int alIndex, float afValue) = 0;
  virtual float GetParam(int alIndex) = 0;
  virtual float GetParam(const tString& asName) {
    (void)asName;
    return 0;
  }
  // The magnitudes of the event's last output of one speaker (alChannelOffset 0 or 1).
  virtual void GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum, int alSize) {
    (void)alChannelOffset;
    avSpectrum.assign(alSize > 0 ? alSize : 0, 0.0f);
  }
};

}  // namespace vyke
