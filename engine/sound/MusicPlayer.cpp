/*
 * Streams one current music track and fades out those it replaces. PlayMusic moves the old track
 * to the fading list and sets targets for the new one; Update then steps volume and speed towards
 * them and drops tracks that have ended or gone silent. A file still opening in the background
 * leaves a pending start, which Update tries again until it plays or fails. StopMusic stores a
 * position under the file's name for a later start that asks to resume. While paused, Update does
 * nothing, so fades and pending starts wait too.
 */
#include "engine/sound/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/Resources.h"
#include "engine/resources/SoundManager.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundData.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Ends a track's sound: silent, stopped and given back.
void EndChannel(cMusicTrack* apTrack) {
  // Set before the channel test, so a track that never got a channel counts as silent too.
  apTrack->mfVolume = 0;
  if (apTrack->mpChannel == nullptr) return;
  apTrack->mpChannel->SetVolume(0);
  apTrack->mpChannel->Stop();
  delete apTrack->mpChannel;
  apTrack->mpChannel = nullptr;
}

}  // namespace

// Only frees the channel. A voice that may still be sounding has to be stopped first, which
// EndChannel does.
cMusicTrack::~cMusicTrack() { delete mpChannel; }

cMusicPlayer::cMusicPlayer(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound), mpResources(apResources) {}

cMusicPlayer::~cMusicPlayer() {
  // Data still opening belongs to no channel yet, so it must be handed back separately.
  DropPendingStart();
  // Voices outlive their channels: stop them so no music plays on without a player.
  if (mpCurrent) EndChannel(mpCurrent.get());
  for (const auto& pTrack : mlstFading) EndChannel(pTrack.get());
  mpCurrent.reset();
  mlstFading.clear();
  mlstResumeEntries.clear();
}

void cMusicPlayer::ReleaseData(iSoundData* apData) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  if (pManager && apData) pManager->Destroy(apData);
}

void cMusicPlayer::DropPendingStart() {
  if (mpPendingData) ReleaseData(mpPendingData);
  mpPendingData = nullptr;
  mbPendingStart = false;
}

// Adds a missing entry at time 0, so a file that was never stopped resumes from its beginning.
// GetResumeTime adds nothing and answers -1 for such a file.
cMusicResumeEntry& cMusicPlayer::ResumeEntry(const tString& asName) {
  for (cMusicResumeEntry& entry : mlstResumeEntries) {
    if (entry.msName == asName) return entry;
  }
  mlstResumeEntries.push_back({asName, 0.0});
  return mlstResumeEntries.back();
}

double cMusicPlayer::GetResumeTime(const tString& asName) const {
  for (const cMusicResumeEntry& entry : mlstResumeEntries) {
    if (entry.msName == asName) return entry.mfTime;
  }
  return -1;
}

// Returns 0 while the file is still opening, 1 on failure and 2 once it plays. After 1 the data
// has already been released, so the caller must not use or release it again.
int cMusicPlayer::StartStream(const tString& asName, cMusicTrack* apTrack, iSoundData* apData, float afVolume,
                              float afSpeed, bool abResume) {
  // A background open that failed never becomes loaded: it goes on to the failing channel.
  if (!apData->IsLoaded() && !apData->HasFailedToOpen()) return 0;
  iSoundChannel* pChannel = apData->CreateChannel(false, nullptr);
  if (pChannel == nullptr) {
    Error(eLogLabel_Sound, "Couldn't stream music '%s'!\n", apData->GetName().c_str());
    ReleaseData(apData);
    return 1;
  }
  apTrack->mpChannel = pChannel;
  // Volume, speed and position are all set before Play, so nothing is heard at the wrong level or
  // from the wrong place.
  pChannel->SetVolume(afVolume);
  pChannel->SetSpeed(afSpeed);
  pChannel->SetPriority(255);
  pChannel->SetReverbActive(false);
  if (abResume) {
    double fTime = ResumeEntry(asName).mfTime;
    // StopMusic adds the fade's length to the stored time, which can reach the end: 178 s plus a 2
    // s fade in a 180 s file gives 180, and the music starts over at 0.
    if (fTime >= pChannel->GetTotalTime()) fTime = 0;
    pChannel->SetElapsedTime(static_cast<float>(fTime));
  }
  pChannel->Play();
  return 2;
}

bool cMusicPlayer::LoadMusic(const tString& asFile, cMusicTrack* apTrack, float afVolume, float afSpeed, bool abLoop,
                             bool abResume) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  iSoundData* pData = pManager ? pManager->CreateSoundData(asFile, true, abLoop, false, true) : nullptr;
  if (pData == nullptr) {
    Error(eLogLabel_Sound, "Couldn't load music '%s'\n", asFile.c_str());
    return false;
  }
  const int lResult = StartStream(asFile, apTrack, pData, afVolume, afSpeed, abResume);
  if (lResult == 1) return false;
  // Not a failure: the arguments are kept so that Update can repeat the same start, and the player
  // holds the data until then.
  if (lResult == 0) {
    mbPendingStart = true;
    mfPendingVolume = afVolume;
    mfPendingSpeed = afSpeed;
    mbPendingResume = abResume;
    mbPendingLoop = abLoop;
    mpPendingData = pData;
    apTrack->mpChannel = nullptr;
  }
  // Named even while the start is pending, so PlayMusic recognises a repeated request for this
  // file and doesn't open it twice.
  apTrack->msName = asFile;
  return true;
}

bool cMusicPlayer::PlayMusic(const tString& asFile, float afVolume, float afVolumeStep, float afSpeed,
                             float afSpeedStep, bool abLoop, bool abResume) {
  // The file is already current: its stream goes on from where it is, only loop, targets and steps
  // change, and abResume has no effect.
  if (mpCurrent && mpCurrent->msName == asFile) {
    if (mpCurrent->mpChannel && mpCurrent->mpChannel->GetLooping() != abLoop) mpCurrent->mpChannel->SetLooping(abLoop);
  } else {
    if (mpCurrent) {
      // A track still opening goes with its pending start, or the next update would start it
      // on the new track.
      DropPendingStart();
      mpCurrent->mfVolumeStep = afVolumeStep;
      // A step that is no fade would leave the old track playing for ever: it ends at once.
      if (afVolumeStep <= 0) EndChannel(mpCurrent.get());
      mlstFading.push_back(std::move(mpCurrent));
    }
    // Going from A to B and back to A can find A still fading; that copy is ended so the file
    // isn't heard twice.
    for (auto it = mlstFading.begin(); it != mlstFading.end();) {
      if ((*it)->msName == asFile) {
        EndChannel(it->get());
        it = mlstFading.erase(it);
      } else {
        ++it;
      }
    }
    mpCurrent = std::make_unique<cMusicTrack>();
    // The new track starts silent and Update raises it to the target. If loading fails, the old
    // track is already on its way out, so no current track remains.
    if (!LoadMusic(asFile, mpCurrent.get(), 0, afSpeed, abLoop, abResume)) {
      mpCurrent.reset();
      return false;
    }
    mpCurrent->mfSpeed = afSpeed;
  }
  cMusicTrack* pTrack = mpCurrent.get();
  pTrack->mfTargetSpeed = afSpeed;
  pTrack->mfTargetVolume = afVolume;
  pTrack->mbLoop = abLoop;
  // The step takes its sign from the direction: with a step of 0.3, going from 0.2 to 0.8 gives
  // +0.3 and going back gives -0.3. Callers therefore pass it as a positive amount.
  pTrack->mfVolumeStep = pTrack->mfVolume < pTrack->mfTargetVolume ? afVolumeStep : -afVolumeStep;
  pTrack->mfSpeedStep = pTrack->mfSpeed < pTrack->mfTargetSpeed ? afSpeedStep : -afSpeedStep;
  return true;
}

void cMusicPlayer::StopMusic(float afStepSize) {
  if (mpCurrent == nullptr) return;
  const float fStep = std::fabs(afStepSize);
  // Positive although the volume is to fall, because Update subtracts the step for fading tracks.
  mpCurrent->mfVolumeStep = fStep;
  cMusicResumeEntry& entry = ResumeEntry(mpCurrent->msName);
  if (iSoundChannel* pChannel = mpCurrent->mpChannel) {
    // Stores where the track will be when the fade ends, not where it is now: 30 s elapsed at
    // volume 0.6 with a step of 0.2 gives 30 + 3 = 33 s. A zero step adds nothing, which also
    // avoids dividing by it.
    entry.mfTime = static_cast<double>(pChannel->GetElapsedTime()) +
                   (fStep > 0 ? static_cast<double>(pChannel->GetVolume()) / fStep : 0.0);
  }
  // A zero step would never lower the volume, so the sound is cut here. The track still joins the
  // fading list, and the next Update that isn't paused deletes its channel.
  if (fStep == 0) {
    if (mpCurrent->mpChannel) {
      mpCurrent->mpChannel->SetVolume(0);
      mpCurrent->mpChannel->Stop();
    }
    mpCurrent->mfVolume = 0;
  }
  // Whatever the step, a start still pending never comes now.
  DropPendingStart();
  mlstFading.push_back(std::move(mpCurrent));
}

void cMusicPlayer::PauseMusic() {
  if (mpCurrent && mpCurrent->mpChannel) mpCurrent->mpChannel->SetPaused(true);
  for (const auto& pTrack : mlstFading) {
    if (pTrack->mpChannel) pTrack->mpChannel->SetPaused(true);
  }
  mbPaused = true;
}

void cMusicPlayer::ResumeMusic() {
  if (mpCurrent && mpCurrent->mpChannel) mpCurrent->mpChannel->SetPaused(false);
  for (const auto& pTrack : mlstFading) {
    if (pTrack->mpChannel) pTrack->mpChannel->SetPaused(false);
  }
  mbPaused = false;
}

void cMusicPlayer::FadeMusicVolumeMul(float afTarget, float afSpeed) {
  mfVolumeMulTarget = afTarget;
  // The sign is dropped because Update works out the direction from the target.
  mfVolumeMulSpeed = std::fabs(afSpeed);
}

void cMusicPlayer::SetMusicVolumeMul(float afValue) {
  mfVolumeMul = afValue;
  // The target moves along, or Update would fade the multiplier back to the old one.
  mfVolumeMulTarget = afValue;
}

void cMusicPlayer::Update(float afTimeStep) {
  if (mbPaused) return;

  if (mbPendingStart && mpCurrent) {
    // A result of 0 matches neither branch below, so the pending start stays as it is for the next
    // call.
    const int lResult = StartStream(mpCurrent->msName, mpCurrent.get(), mpPendingData, mfPendingVolume,
                                    mfPendingSpeed, mbPendingResume);
    if (lResult == 2) {
      mbPendingStart = false;
      mpPendingData = nullptr;
      if (mpCurrent->mpChannel->GetLooping() != mbPendingLoop) mpCurrent->mpChannel->SetLooping(mbPendingLoop);
    } else if (lResult == 1) {
      // StartStream gave the data back.
      mbPendingStart = false;
      mpPendingData = nullptr;
      mpCurrent.reset();
    }
  }

  if (mfVolumeMul < mfVolumeMulTarget) {
    // The clamp keeps a large step from overshooting: 0.95 plus 0.1 with a target of 1 gives 1,
    // and both branches then rest.
    mfVolumeMul = std::min(mfVolumeMulTarget, mfVolumeMul + afTimeStep * mfVolumeMulSpeed);
  } else if (mfVolumeMul > mfVolumeMulTarget) {
    mfVolumeMul = std::max(mfVolumeMulTarget, mfVolumeMul - afTimeStep * mfVolumeMulSpeed);
  }

  if (mpCurrent && mpCurrent->mpChannel) {
    cMusicTrack* pTrack = mpCurrent.get();
    iSoundChannel* pChannel = pTrack->mpChannel;
    if (pChannel->IsPlaying()) {
      pTrack->mfVolume += afTimeStep * pTrack->mfVolumeStep;
      // Which side counts as past the target depends on the step's sign. Rising from 0.79 by 0.03
      // towards 0.8 gives 0.82, which is set back to 0.8.
      if (pTrack->mfVolumeStep >= 0 ? pTrack->mfVolume > pTrack->mfTargetVolume
                                    : pTrack->mfVolume < pTrack->mfTargetVolume) {
        pTrack->mfVolume = pTrack->mfTargetVolume;
      }
      // The multiplier is applied only to what the channel gets; the track keeps its own volume,
      // so the two fades don't disturb each other.
      const float fVolume = pTrack->mfVolume * mfVolumeMul;
      if (fVolume != pChannel->GetVolume()) pChannel->SetVolume(fVolume);
      if (pTrack->mfSpeed != pTrack->mfTargetSpeed) {
        pTrack->mfSpeed += afTimeStep * pTrack->mfSpeedStep;
        if (pTrack->mfSpeedStep >= 0 ? pTrack->mfSpeed > pTrack->mfTargetSpeed
                                     : pTrack->mfSpeed < pTrack->mfTargetSpeed) {
          pTrack->mfSpeed = pTrack->mfTargetSpeed;
        }
      }
      if (pTrack->mfSpeed != pChannel->GetSpeed()) pChannel->SetSpeed(pTrack->mfSpeed);
    } else {
      // The stream has ended by itself, so the track is dropped without a stop, and the same file
      // can be started afresh.
      mpCurrent.reset();
    }
  }

  for (auto it = mlstFading.begin(); it != mlstFading.end();) {
    cMusicTrack* pTrack = it->get();
    // The fade runs on the track's own volume, so the multiplier doesn't change its length: 0.6
    // with a step of 0.2 takes 3 s. Tracks without a channel count down and leave the list the
    // same way.
    pTrack->mfVolume -= afTimeStep * pTrack->mfVolumeStep;
    if (pTrack->mfVolume > 0) {
      if (pTrack->mpChannel) pTrack->mpChannel->SetVolume(pTrack->mfVolume * mfVolumeMul);
      ++it;
    } else {
      EndChannel(pTrack);
      it = mlstFading.erase(it);
    }
  }
}

}  // namespace vyke
