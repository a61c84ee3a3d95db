#pragma once

// iSoundData: the samples of one sound file as the sound back end holds them. Made empty by the
// back end, filled by CreateFromFile and owned by the sound manager: non-streamed data is
// shared by file, every streamed data is unique.

#include "engine/resources/ResourceBase.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSoundManager;

class iSoundData : public iResourceBase {
 public:
  explicit iSoundData(const tString& asName) : iResourceBase(asName, u"", false) {}

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // False (the back end logs why) when the file can't be opened as a sound.
  virtual bool CreateFromFile(const tWString& asFile, bool abStream, bool abLoop, bool ab3D,
                              bool abNonBlocking) = 0;

  bool IsStream() const { return mbStream; }
  // The manager that owns the data; not owned.
  void SetSoundManager(cSoundManager* apManager) { mpSoundManager = apManager; }
  cSoundManager* GetSoundManager() const { return mpSoundManager; }

 protected:
  bool mbStream = false;

 private:
  cSoundManager* mpSoundManager = nullptr;
};

}  // namespace vyke
