#pragma once

#include "engine/sound/SoundEventData.h"

namespace vyke {

namespace fmod {
class Event;
class EventSystem;
}  // namespace fmod

// The description of one event of the sound library: its properties, parameters, category path
// and key-off parameter, read from the library's info-only event. The info-only event is looked
// up by its system id on every use, so data whose project was let go or read again answers its
// defaults instead of reaching a freed event. Owned by the event system.
class cFmodSoundEventData : public iSoundEventData {
 public:
  cFmodSoundEventData(const tString& asName, iSoundEventProject* apProject, fmod::Event* apInfo,
                      fmod::EventSystem* apEventSystem);
  ~cFmodSoundEventData() override;

  bool Reload() override;
  int GetLoadState() const override;
  bool Is3D() const override;
  bool IsOneShot() const override;
  bool IsHeadRelative() const override;
  int GetMaxPlaybacks() const override;
  eSoundMaxPlaybacksBehaviour GetMaxPlaybacksBehaviour() const override;
  float GetDefaultVolume() const override;
  float GetMinDistance() const override;
  float GetMaxDistance() const override;
  void SetDefaultPosition(const cVector3f& avX) override;
  void SetDefaultVolume(float afX) override;
  void SetDefaultOrientation(const cVector3f& avX) override;

  unsigned GetSystemId() const { return mlSystemId; }
  // -1 without a key-off parameter.
  int GetKeyOffParamIndex() const { return mlKeyOffParamIndex; }
  // The info-only event, or null when the library no longer has it.
  fmod::Event* GetFmodEvent() const;

 private:
  void SetUp(fmod::Event* apInfo);
  int IntProperty(int alIndex, int alDefault) const;
  float FloatProperty(int alIndex) const;

  fmod::EventSystem* mpEventSystem;
  unsigned mlSystemId = 0;
  int mlKeyOffParamIndex = -1;
};

}  // namespace vyke
