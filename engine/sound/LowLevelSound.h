#pragma once

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iSoundChannelGroup;
class iSoundData;
class iSoundDSP;
class iSoundEventSystem;

// The engine's reverb record: levels in millibels, times in seconds, references in Hz.
struct cSoundReverbProperties {
  float mfEnvDiffusion = 1;
  float mfRoom = -10000;
  float mfRoomHF = -10000;
  float mfRoomLF = 0;
  float mfDecayTime = 1;
  float mfDecayHFRatio = 1;
  float mfDecayLFRatio = 1;
  float mfReflections = -2602;
  float mfReflectionsDelay = 0.007f;
  float mfReverb = 200;
  float mfReverbDelay = 0.011f;
  float mfModulationTime = 0.25f;
  float mfModulationDepth = 0;
  float mfHFReference = 5000;
  float mfLFReference = 250;
  float mfDiffusion = 0;
  float mfDensity = 0;
};

// The sound back end: sound data, channel groups, DSP effects, the listener and the sound-event
// system. Owned by the engine's set-up object. The operations beyond the first three have
// do-nothing forms for back ends that play nothing.
class iLowLevelSound {
 public:
  virtual ~iLowLevelSound() = default;

  virtual bool Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels) = 0;
  virtual void UpdateSound(float afTimeStep) = 0;
  // Owned by the back end.
  virtual iSoundEventSystem* GetEventSystem() = 0;
  // A new empty sound data the caller owns; null from a back end that plays no files.
  virtual iSoundData* CreateSoundData(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Appends the sound file extensions the back end reads, the preferred first, after what the
  // list holds.
  virtual void GetSupportedFormats(tStringList& alstFormats) { (void)alstFormats; }
  // A new effect the caller owns, or null.
  virtual iSoundDSP* CreateSoundDSP(const tString& asName, int alType) {
    (void)asName;
    (void)alType;
    return nullptr;
  }
  // A new group under the master group, owned by the caller, or null.
  virtual iSoundChannelGroup* CreateChannelGroup(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Owned by the back end.
  virtual iSoundChannelGroup* GetMasterChannelGroup() { return nullptr; }
  virtual void SetSoundSystemValue(int alX) { mlSoundSystemValue = alX; }
  virtual int GetSoundSystemValue() { return mlSoundSystemValue; }
  virtual void SetSoftwareChannels(int alX) { (void)alX; }
  virtual int GetSoftwareChannels() { return 0; }
  virtual void SetReverbProperties(const cSoundReverbProperties& aProps) { (void)aProps; }
  // Where the sounds are heard from; a back end without 3D sound only stores it.
  virtual void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                                     const cVector3f& avUp) {
    mvListenerPosition = avPos;
    (void)avVel;
    (void)avForward;
    (void)avUp;
  }
  virtual void SetVolume(float afVolume) { mfVolume = afVolume; }

  float GetVolume() const { return mfVolume; }
  const cVector3f& GetListenerPosition() const { return mvListenerPosition; }

 protected:
  float mfVolume = 1;
  cVector3f mvListenerPosition{0, 0, 0};
  int mlSoundSystemValue = 1;
};

}  // namespace vyke
