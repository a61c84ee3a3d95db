#include "engine/sound/MusicPlayer.h"

namespace vyke {

cMusicPlayer::cMusicPlayer(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound), mpResources(apResources) {}

cMusicPlayer::~cMusicPlayer() = default;

void cMusicPlayer::Update(float afTimeStep) { (void)afTimeStep; }

}  // namespace vyke
