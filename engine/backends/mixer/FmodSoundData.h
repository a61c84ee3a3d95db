#pragma once

#include "engine/sound/SoundData.h"

namespace vyke {

namespace fmod {
class Sound;
class System;
}  // namespace fmod

// A sound of the sound library; releases it when deleted. Made unopened by the back end and
// opened once by the sound manager.
class cFmodSoundData : public iSoundData {
 public:
  cFmodSoundData(const tString& asName, fmod::System* apSystem);
  ~cFmodSoundData() override;

  bool CreateFromFile(const tWString& asFile, bool abStream, bool abLoop, bool ab3D, bool abNonBlocking) override;
  bool CreateFromMemory(const void* apData, size_t alSize, bool abStream, bool abLoop, bool ab3D,
                        bool abNonBlocking) override;
  bool IsLoaded() override;
  iSoundChannel* CreateChannel(bool abWait, bool* apStillLoading) override;
  int GetChannelNum() override { return mlChannels; }
  bool HasFailedToOpen() override;

  fmod::Sound* GetFmodSound() const { return mpSound; }

 private:
  unsigned Mode(bool abStream, bool abLoop, bool ab3D, bool abNonBlocking) const;
  void ReadChannelCount();

  fmod::System* mpSystem;
  fmod::Sound* mpSound = nullptr;
  int mlChannels = 0;
};

}  // namespace vyke
