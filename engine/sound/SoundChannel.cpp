/*
 * Counts a channel as a user of its sound data for as long as the channel object lives.
 */
#include "engine/sound/SoundChannel.h"

#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundData.h"

namespace vyke {

iSoundChannel::iSoundChannel(iSoundData* apData, iResourceManager* apManager)
    : mpData(apData), mpManager(apManager), mbLooping(apData && apData->IsLooping()) {
  if (mpData) mpData->IncUserCount();
}

iSoundChannel::~iSoundChannel() {
  if (mpData == nullptr) return;
  // Without a manager only the count drops.
  if (mpManager) mpManager->Destroy(mpData);
  else mpData->DecUserCount();
}

}  // namespace vyke
