#pragma once

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/sound/SoundChannel.h"

namespace vyke {

// The room level in millibels that a reverb amount sends: 0 none (-10000) to 1 full (0). An amount
// outside that range counts as its nearest end, one that is not a number as none.
int ReverbRoomFromAmount(float afAmount);

// A voice of the sound library. Keeps each setting and passes a change on only when it differs
// from the stored value; the library's answers to setters are ignored.
class cFmodSoundChannel : public iSoundChannel {
 public:
  cFmodSoundChannel(iSoundData* apData, fmod::System* apSystem, fmod::Channel aChannel,
                    iResourceManager* apManager);

  tString GetScriptableClassName() const override { return "iSoundChannel"; }
  void Play() override;
  void Stop() override;
  void SetChannelGroup(iSoundChannelGroup* apGroup) override;
  void AddDSP(iSoundDSP* apDSP) override;
  void SetPaused(bool abX) override;
  void SetLooping(bool abX) override;
  void SetSpeed(float afSpeed) override;
  void SetVolume(float afVolume) override;
  void SetPan(float afPan) override;
  bool Is3D() override;
  bool IsVirtual() override;
  void SetPriority(int alX) override;
  int GetPriority() override;
  void SetPostionIsHeadRelative(bool abX) override;
  void SetPosition(const cVector3f& avPos) override;
  void SetVelocity(const cVector3f& avVel) override;
  void SetReverbActive(bool abX) override;
  void SetReverbAmount(float afX) override;
  void SetSpeakerSpread(float afX) override;
  void SetMinDistance(float afX) override;
  void SetMaxDistance(float afX) override;
  bool IsPlaying() override;
  float GetElapsedTime() override;
  float GetTotalTime() override;
  void SetElapsedTime(float afSeconds) override;
  bool IsPriorityReleased() override;
  void GetSpectrum(int alChannelOffset, tFloatVec& avSpectrum) override;
  void GetAverageSpectrum(tFloatVec& avSpectrum, int alSize) override;

 private:
  void SendReverbProperties();

  fmod::Channel mChannel;
  fmod::System* mpSystem;
  float mfBaseFrequency = 0;
  bool mbStopped = false;
  bool mbStarted = false;
};

}  // namespace vyke
