#pragma once

namespace vyke {

class cResources;
class iLowLevelSound;

// Plays sounds and sound entries and keeps the global volume and speed multipliers. Owned by
// the sound module.
class cSoundHandler {
 public:
  cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources);
  ~cSoundHandler();

  void Update(float afTimeStep);

  float GetVolumeMul() const { return mfVolumeMul; }
  float GetSpeedMul() const { return mfSpeedMul; }

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  float mfVolumeMul = 1;
  float mfSpeedMul = 1;
};

}  // namespace vyke
