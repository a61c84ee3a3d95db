#pragma once

namespace vyke {

class cResources;
class iLowLevelSound;

// Plays and fades the music tracks. Owned by the sound module.
class cMusicPlayer {
 public:
  cMusicPlayer(iLowLevelSound* apLowLevelSound, cResources* apResources);
  ~cMusicPlayer();

  void Update(float afTimeStep);

 private:
  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
};

}  // namespace vyke
