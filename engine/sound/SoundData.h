#pragma once

// iSoundData: the samples of one sound file as the sound back end holds them. Made empty by the
// back end, filled by CreateFromFile and owned by the sound manager: non-streamed data is
// shared by file, every streamed data is unique.

#include <cstddef>

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSoundManager;
class iSoundChannel;

// Files with sub-sounds are opened as one sound, so a data owns no data objects of its own.
class iSoundData : public iResourceBase, public iScriptableBaseClass {
 public:
  explicit iSoundData(const tString& asName) : iResourceBase(asName, u"", false) {}

  tString GetScriptableClassName() const override { return "iSoundData"; }

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // False (the back end logs why) when the file can't be opened as a sound.
  virtual bool CreateFromFile(const tWString& asFile, bool abStream, bool abLoop, bool ab3D,
                              bool abNonBlocking) = 0;

  virtual bool CreateFromMemory(const void* apData, size_t alSize, bool abStream, bool abLoop, bool ab3D,
                                bool abNonBlocking) {
    (void)apData, (void)alSize, (void)abStream, (void)abLoop, (void)ab3D, (void)abNonBlocking;
    return false;
  }
  // True when the sound can play now.
  virtual bool IsLoaded() { return true; }
  // A new paused channel the caller owns, or null. With abWait a sound still opening in the
  // background is waited for until its open ends; without it null comes back with *apStillLoading set.
  virtual iSoundChannel* CreateChannel(bool abWait, bool* apStillLoading) {
    (void)abWait;
    if (apStillLoading) *apStillLoading = false;
    return nullptr;
  }
  virtual int GetChannelNum() { return 0; }
  // A background open that failed: the file is no sound.
  virtual bool HasFailedToOpen() { return false; }

  bool IsStream() const { return mbStream; }
  bool IsLooping() const { return mbLoop; }
  bool Is3D() const { return mb3D; }
  bool IsNonBlocking() const { return mbNonBlocking; }
  // The manager that owns the data; not owned.
  void SetSoundManager(cSoundManager* apManager) { mpSoundManager = apManager; }
  cSoundManager* GetSoundManager() const { return mpSoundManager; }

 protected:
  bool mbStream = false;
  bool mbLoop = false;
  bool mb3D = false;
  bool mbNonBlocking = false;

 private:
  cSoundManager* mpSoundManager = nullptr;
};

}  // namespace vyke
