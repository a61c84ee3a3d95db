#pragma once

#include "engine/sound/SoundEventSystem.h"

namespace vyke {

class cResources;

namespace fmod {
class EventCategory;
class EventSystem;
}  // namespace fmod

// The sound-event system on the sound library's event layer: projects (".fev" files found
// through the resource folders) by lower-cased name, event data by lower-cased internal path,
// event instances and the categories with their volume, pitch and effects. Owned by the sound
// back end, which owns the library's event system too.
class cFmodSoundEventSystem : public iSoundEventSystem {
 public:
  cFmodSoundEventSystem(cResources* apResources, fmod::EventSystem* apEventSystem);
  ~cFmodSoundEventSystem() override;

  iSoundEventProject* LoadProject(const tString& asName) override;
  iSoundEventData* CreateEventData(const tString& asName, int alFlags, bool abNonBlockingLoad) override;
  iSoundEvent* CreateEvent(iSoundEventData* apData, bool* apRefused) override;
  void SetCategoryVolume(const tString& asCategory, float afVolume) override;
  void SetCategoryPitch(const tString& asCategory, float afPitch) override;
  float GetCategoryVolume(const tString& asCategory) override;
  float GetCategoryPitch(const tString& asCategory) override;
  bool CategoryExists(const tString& asCategory) override;
  bool AddCategoryDSP(const tString& asCategory, iSoundDSP* apDSP) override;
  size_t GetMemoryUsed() override;

  fmod::EventSystem* GetFmodEventSystem() const { return mpEventSystem; }

 private:
  // Null, logged, when the library has no category of that name.
  fmod::EventCategory* FindCategory(const tString& asCategory);

  cResources* mpResources;
  fmod::EventSystem* mpEventSystem;
};

}  // namespace vyke
