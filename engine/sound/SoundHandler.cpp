#include "engine/sound/SoundHandler.h"

namespace vyke {

cSoundHandler::cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound), mpResources(apResources) {}

cSoundHandler::~cSoundHandler() = default;

void cSoundHandler::Update(float afTimeStep) { (void)afTimeStep; }

}  // namespace vyke
