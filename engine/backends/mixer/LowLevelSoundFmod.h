#pragma once

#include <memory>

#include "engine/sound/LowLevelSound.h"
#include "engine/system/Matrix.h"

namespace vyke {

class cFmodSoundChannelGroup;

namespace fmod {
class EventSystem;
class System;
}  // namespace fmod

// The sound back end on the sound library (FmodLibrary.h). Owns the library's event system
// (and through it the mixer), the master group's wrapper and the engine's event system. A
// failure to start the library ends the program.
class cLowLevelSoundFmod : public iLowLevelSound {
 public:
  cLowLevelSoundFmod();
  ~cLowLevelSoundFmod() override;

  bool Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels) override;
  // Advances the mixer's clock by the frame time, passes the listener on and mixes.
  void UpdateSound(float afTimeStep) override;
  iSoundEventSystem* GetEventSystem() override;
  iSoundData* CreateSoundData(const tString& asName) override;
  void GetSupportedFormats(tStringList& alstFormats) override;
  iSoundDSP* CreateSoundDSP(const tString& asName, int alType) override;
  iSoundChannelGroup* CreateChannelGroup(const tString& asName) override;
  iSoundChannelGroup* GetMasterChannelGroup() override;
  void SetSoftwareChannels(int alX) override;
  int GetSoftwareChannels() override;
  void SetReverbProperties(const cSoundReverbProperties& aProps) override;
  void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                             const cVector3f& avUp) override;
  void SetVolume(float afVolume) override;

  const cSoundReverbProperties& GetReverbProperties() const { return mReverbProperties; }
  const cVector3f& GetListenerRight() const { return mvListenerRight; }
  const cMatrixf& GetListenerMatrix() const { return m_mtxListener; }
  // The mixer, for tests and the benchmark; null before Init.
  fmod::System* GetFmodSystem() const { return mpSystem; }

 private:
  void RouteReverbLevels();
  void PassListener();

  cSoundReverbProperties mReverbProperties;
  cVector3f mvListenerUp{0, 1, 0};
  cVector3f mvListenerForward{0, 0, 1};
  cVector3f mvListenerRight{1, 0, 0};
  cVector3f mvListenerVelocity{0, 0, 0};
  cMatrixf m_mtxListener;
  fmod::System* mpSystem = nullptr;
  fmod::EventSystem* mpFmodEventSystem = nullptr;
  std::unique_ptr<cFmodSoundChannelGroup> mpMasterGroup;
  std::unique_ptr<iSoundEventSystem> mpEventSystem;
};

}  // namespace vyke
