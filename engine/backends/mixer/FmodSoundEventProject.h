#pragma once

#include "engine/sound/SoundEventProject.h"

namespace vyke {

class cFileSearcher;

namespace fmod {
class EventProject;
class EventSystem;
}  // namespace fmod

// One loaded event project of the sound library with the sound bank files it names. Owned by
// the event system; releases the library's project when deleted.
class cFmodSoundEventProject : public iSoundEventProject {
 public:
  cFmodSoundEventProject(const tString& asName, fmod::EventProject* apProject, fmod::EventSystem* apEventSystem,
                         cFileSearcher* apFileSearcher, const tWString& asPath);
  ~cFmodSoundEventProject() override;

  const tString& GetName() const override { return msName; }
  // Reading the file again makes the library's events new ones: the flag is set so that the
  // project's event data and events fetch theirs again on their Reload.
  bool Reload() override;
  tStringVec GetGroupNames(const tString& asGroupPath) override;
  tStringVec GetEventNames(const tString& asGroupPath) override;
  size_t GetMemoryUsed() override;

  fmod::EventProject* GetFmodProject() const { return mpProject; }

 private:
  void BuildBankList();

  tString msName;
  fmod::EventProject* mpProject;
  fmod::EventSystem* mpEventSystem;
  cFileSearcher* mpFileSearcher;
};

}  // namespace vyke
