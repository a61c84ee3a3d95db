/*
 * Builds the sound handler and the music player on one low-level back end and drives them from the
 * update calls. Init has to run first: until then both are null and the updates skip them. Music
 * and effect fades advance in Update; sound entries and then the back end follow in PostUpdate, so
 * the back end works on what the entries set in the same step.
 */
#include "engine/sound/Sound.h"

#include "engine/sound/LowLevelSound.h"
#include "engine/sound/MusicPlayer.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cSound::cSound(iLowLevelSound* apLowLevelSound) : iUpdateable("VYKE_Sound"), mpLowLevelSound(apLowLevelSound) {}

cSound::~cSound() {
  Log("Exiting Sound Module\n");
  Log("--------------------------------------------------------\n");
  // Released here rather than by the members' own destructors, so whatever they log falls between
  // the two rules.
  mvDSPs.clear();
  mpSoundHandler.reset();
  mpMusicPlayer.reset();
  Log("--------------------------------------------------------\n\n");
}

void cSound::Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels) {
  mpResources = apResources;
  Log("Initializing Sound Module\n");
  Log("--------------------------------------------------------\n");
  // The back end reports its own failures; the module carries on either way.
  if (mpLowLevelSound) mpLowLevelSound->Init(apResources, alDevice, alMaxChannels, alSoftwareChannels);
  mpSoundHandler = std::make_unique<cSoundHandler>(mpLowLevelSound, apResources);
  mpMusicPlayer = std::make_unique<cMusicPlayer>(mpLowLevelSound, apResources);
  Log("--------------------------------------------------------\n\n");
}

void cSound::Update(float afTimeStep) {
  if (mpMusicPlayer) mpMusicPlayer->Update(afTimeStep);
  for (const auto& pDSP : mvDSPs) pDSP->UpdateFade(afTimeStep);
}

void cSound::PostUpdate(float afTimeStep) {
  if (mpSoundHandler) mpSoundHandler->Update(afTimeStep);
  if (mpLowLevelSound) mpLowLevelSound->UpdateSound(afTimeStep);
}

void cSound::VariableUpdate(float) {
  iSoundEventSystem* pEvents = mpLowLevelSound ? mpLowLevelSound->GetEventSystem() : nullptr;
  if (pEvents) pEvents->Update();
}

void cSound::AddDSP(iSoundDSP* apDSP) {
  // A null is not stored, so Update can call each effect unchecked.
  if (apDSP) mvDSPs.emplace_back(apDSP);
}

}  // namespace vyke
