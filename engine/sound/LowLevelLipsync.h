#pragma once

namespace vyke {

// The lipsync back end: phoneme recognition of the lipsync toolkit. Owned by the engine's
// set-up object.
class iLowLevelLipsync {
 public:
  virtual ~iLowLevelLipsync() = default;
};

}  // namespace vyke
