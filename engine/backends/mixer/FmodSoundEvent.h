#pragma once

#include "engine/sound/SoundEvent.h"

namespace vyke {

class cFmodSoundEventData;

namespace fmod {
class Event;
class EventSystem;
}  // namespace fmod

// One playing instance of an event of the sound library, with the settings the engine gave it
// (kept so that a reload can hand them to a new instance). The library takes the instance back
// when it steals it or lets its project go; from then on every call does nothing. Owned by the
// event system; counts itself as a user of its data.
class cFmodSoundEvent : public iSoundEvent {
 public:
  cFmodSoundEvent(const tString& asName, cFmodSoundEventData* apData, fmod::Event* apEvent,
                  fmod::EventSystem* apEventSystem);
  ~cFmodSoundEvent() override;

  iSoundEventData* GetData() override;
  tString GetName() override { return msName; }
  bool Reload() override;
  bool IsLoading() override;
  void Start() override;
  void Stop(bool abPlayEnd) override;
  void SetPaused(bool abX) override;
  bool GetPaused() override { return mbPaused; }
  void SetVolume(float afX) override;
  float GetVolume() override { return mfVolume; }
  void SetSpeed(float afX) override;
  float GetSpeed() override { return mfSpeed; }
  void SetPosition(const cVector3f& avPos) override;
  cVector3f GetPosition() override { return mvPosition; }
  void SetVelocity(const cVector3f& avVel) override;
  cVector3f GetVelocity() const override { return mvVelocity; }
  void SetPostionIsHeadRelative(bool abX) override;
  bool GetPostionIsHeadRelative() override { return mbHeadRelative; }
  void SetMinDistance(float afX) override;
  void SetMaxDistance(float afX) override;
  float GetMinDistance() override { return mfMinDistance; }
  float GetMaxDistance() override { return mfMaxDistance; }
  void SetReverbActive(bool abX) override;
  bool GetReverbActive() override { return mbReverbActive; }
  void SetReverbAmount(float afX) override;
  float GetReverbAmount() override { return mfReverbAmount; }
  void SetSpeakerSpread(float afX) override;
  float GetSpeakerSpread() override { return mfSpeakerSpread; }
  bool IsPlaying() override;
  bool IsPriorityReleased() override { return mbPriorityReleased; }
  bool Is3D() override;
  bool IsOneShot() override;
  float GetElapsedTime() override;
  float GetTotalTime() override;
  float GetAudibility() override;
  void GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum, int alSize) override;
  // The two speakers' spectra averaged.
  void GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) override;
  void SetParam(const tString& asName, float afValue) override;
  void SetParam(int alIndex, float afValue) override;
  float GetParam(int alIndex) override;
  float GetParam(const tString& asName) override;

  fmod::Event* GetFmodEvent() const { return mpEvent; }

 private:
  static int EventCallback(fmod::Event* apEvent, int alType, void* apParam1, void* apParam2, void* apUserData);
  void SetUp(fmod::Event* apEvent);
  void SendReverb();

  tString msName;
  cFmodSoundEventData* mpData;
  bool mbPlaying = false;
  bool mbPaused = false;
  float mfSpeed = 1;
  float mfVolume = 1;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  float mfSpeakerSpread;
  bool mbHeadRelative = false;
  bool mbReverbActive = true;
  float mfReverbAmount = 1;
  cVector3f mvVelocity{0, 0, 0};
  cVector3f mvPosition{0, 0, 0};
  fmod::Event* mpEvent = nullptr;
  fmod::EventSystem* mpEventSystem;
  bool mbPriorityReleased = false;
};

}  // namespace vyke
