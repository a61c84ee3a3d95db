#pragma once

namespace vyke {

class cResources;
class cWorld;
class iLowLevelSound;

// Plays sounds and sound entries and keeps the global volume and speed multipliers. Owned by
// the sound module.
class cSoundHandler {
 public:
  cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources);
  ~cSoundHandler();

  void Update(float afTimeStep);

  // Stored only; the operations that start sounds read it.
  void SetSilent(bool abX) { mbSilent = abX; }
  bool GetSilent() const { return mbSilent; }

  // The world whose sounds are heard, set by the scene's listener; null when none is.
  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }

  float GetVolumeMul() const { return mfVolumeMul; }
  float GetSpeedMul() const { return mfSpeedMul; }

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  cWorld* mpWorld = nullptr;
  float mfVolumeMul = 1;
  float mfSpeedMul = 1;
  bool mbSilent = false;
};

}  // namespace vyke
