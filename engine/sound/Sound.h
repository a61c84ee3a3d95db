#pragma once

#include <memory>
#include <vector>

#include "engine/system/Updateable.h"

namespace vyke {

class cMusicPlayer;
class cResources;
class cSoundHandler;
class iLowLevelSound;
class iSoundDSP;

// The sound module: sound player, music player and DSP fades on the sound back end. Made by
// the set-up object, owned by the engine.
class cSound : public iUpdateable {
 public:
  explicit cSound(iLowLevelSound* apLowLevelSound);
  ~cSound() override;

  virtual void Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels);

  void Update(float afTimeStep) override;
  void PostUpdate(float afTimeStep) override;
  void VariableUpdate(float afTime) override;

  // The module takes ownership.
  void AddDSP(iSoundDSP* apDSP);

  iLowLevelSound* GetLowLevel() const { return mpLowLevelSound; }
  cResources* GetResources() const { return mpResources; }
  cSoundHandler* GetSoundHandler() const { return mpSoundHandler.get(); }
  cMusicPlayer* GetMusicPlayer() const { return mpMusicPlayer.get(); }

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources = nullptr;
  std::unique_ptr<cSoundHandler> mpSoundHandler;
  std::unique_ptr<cMusicPlayer> mpMusicPlayer;
  std::vector<std::unique_ptr<iSoundDSP>> mvDSPs;
};

}  // namespace vyke
