#pragma once

// cMusicPlayer: background music. One current track streamed from a sound file fades toward its
// target volume and speed; tracks it replaced fade out and are then dropped; a global music
// volume multiplier has a fade of its own. Where a file was stopped is remembered so a later play
// can resume it there. Works on low-level channels directly, so the sound handler's multipliers
// and silence do not touch music. Owned by the sound module; main thread only.

#include <list>
#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iLowLevelSound;
class iSoundChannel;
class iSoundData;

struct cMusicTrack {
  ~cMusicTrack();

  tString msName;
  // Owned; null while the data is still opening.
  iSoundChannel* mpChannel = nullptr;
  float mfTargetVolume = 1;
  float mfVolume = 0;
  // Signed change per second.
  float mfVolumeStep = 0.01f;
  float mfTargetSpeed = 1;
  float mfSpeed = 1;
  float mfSpeedStep = 0;
  bool mbLoop = false;
};

struct cMusicResumeEntry {
  tString msName;
  double mfTime = 0;
};

class cMusicPlayer {
 public:
  cMusicPlayer(iLowLevelSound* apLowLevelSound, cResources* apResources);
  ~cMusicPlayer();
  cMusicPlayer(const cMusicPlayer&) = delete;
  cMusicPlayer& operator=(const cMusicPlayer&) = delete;

  // Plays the file as the current track, fading in from silence; the track it replaces fades out
  // at afVolumeStep per second. The file already current only gets new targets. False (logged)
  // when the file can't be played.
  bool PlayMusic(const tString& asFile, float afVolume, float afVolumeStep, float afSpeed, float afSpeedStep,
                 bool abLoop, bool abResume);
  // Fades the current track out at |afStepSize| per second, at once for 0, and remembers where
  // the fade ends for a later resume.
  void StopMusic(float afStepSize);
  void PauseMusic();
  void ResumeMusic();
  void FadeMusicVolumeMul(float afTarget, float afSpeed);
  void SetMusicVolumeMul(float afValue);
  float GetMusicVolumeMul() const { return mfVolumeMul; }

  void Update(float afTimeStep);

  cMusicTrack* GetCurrentTrack() const { return mpCurrent.get(); }
  const std::list<std::unique_ptr<cMusicTrack>>& GetFadingTracks() const { return mlstFading; }
  bool IsPaused() const { return mbPaused; }
  // The remembered position of a file, or a negative value when none is.
  double GetResumeTime(const tString& asName) const;

 private:
  // 0: the data is still opening; 1: no channel (logged, the data released); 2: playing.
  int StartStream(const tString& asName, cMusicTrack* apTrack, iSoundData* apData, float afVolume, float afSpeed,
                  bool abResume);
  bool LoadMusic(const tString& asFile, cMusicTrack* apTrack, float afVolume, float afSpeed, bool abLoop,
                 bool abResume);
  cMusicResumeEntry& ResumeEntry(const tString& asName);
  // The pending start belongs to the current track; it goes when that track does.
  void DropPendingStart();
  void ReleaseData(iSoundData* apData);

  iLowLevelSound* mpLowLevelSound;
  cResources* mpResources;
  std::unique_ptr<cMusicTrack> mpCurrent;
  std::list<std::unique_ptr<cMusicTrack>> mlstFading;
  bool mbPaused = false;
  float mfVolumeMul = 1;
  float mfVolumeMulTarget = 1;
  float mfVolumeMulSpeed = 1;
  bool mbPendingStart = false;
  float mfPendingVolume = 1;
  float mfPendingSpeed = 1;
  bool mbPendingResume = false;
  bool mbPendingLoop = false;
  iSoundData* mpPendingData = nullptr;
  std::list<cMusicResumeEntry> mlstResumeEntries;
};

}  // namespace vyke
