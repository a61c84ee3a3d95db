#pragma once

#include "engine/sound/SoundChannel.h"

namespace vyke {

namespace fmod {
class ChannelGroup;
class System;
}  // namespace fmod

// A channel group of the sound library. Groups the back end creates own their library group and
// release it when deleted; the master group's wrapper does not.
class cFmodSoundChannelGroup : public iSoundChannelGroup {
 public:
  cFmodSoundChannelGroup(const tString& asName, fmod::System* apSystem, fmod::ChannelGroup* apGroup,
                         bool abOwnsGroup);
  ~cFmodSoundChannelGroup() override;

  tString GetScriptableClassName() const override { return "iSoundChannelGroup"; }
  void AddDSP(iSoundDSP* apDSP) override;
  void AddGroup(iSoundChannelGroup* apGroup) override;

  fmod::ChannelGroup* GetFmodGroup() const { return mpGroup; }

 private:
  bool mbOwnsGroup;
  fmod::System* mpSystem;
  fmod::ChannelGroup* mpGroup;
};

}  // namespace vyke
