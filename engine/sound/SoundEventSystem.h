#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventData;

// The back end's sound-event system; its owner is the sound back end.
class iSoundEventSystem {
 public:
  virtual ~iSoundEventSystem() = default;

  virtual void Update() = 0;
  // The data of the event at that path, owned by the event system; null when it has no such
  // event (the default of a back end without events).
  virtual iSoundEventData* CreateEventData(const tString& asName, int alFlags, bool abNonBlockingLoad) {
    (void)asName;
    (void)alFlags;
    (void)abNonBlockingLoad;
    return nullptr;
  }
};

}  // namespace vyke
