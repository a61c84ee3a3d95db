#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

class iLipsyncResult;

// The lipsync back end: phoneme recognition of spoken sound files and the lipsync cache.
// Owned by the engine's set-up object. Results are the caller's.
class iLowLevelLipsync {
 public:
  virtual ~iLowLevelLipsync() = default;

  virtual iLipsyncResult* CreateResultFromSound(const tWString& asSoundPath) {
    (void)asSoundPath;
    return nullptr;
  }
  // Guided by the words spoken.
  virtual iLipsyncResult* CreateResultFromSoundWithText(const tWString& asSoundPath, const tString& asText) {
    (void)asSoundPath;
    (void)asText;
    return nullptr;
  }
  // A result read from a cache file; null, logged, for a file that is not one.
  virtual iLipsyncResult* LoadResult(const tWString& asPath) {
    (void)asPath;
    return nullptr;
  }
  // Analyses the sound and writes the cache file "lipsync/<name>.anno" beside it.
  virtual void GenerateResultFile(const tWString& asSoundPath, const tString& asText) {
    (void)asSoundPath;
    (void)asText;
  }
};

}  // namespace vyke
