#pragma once

namespace vyke {

// The back end's sound-event system; its owner is the sound back end.
class iSoundEventSystem {
 public:
  virtual ~iSoundEventSystem() = default;

  virtual void Update() = 0;
};

}  // namespace vyke
