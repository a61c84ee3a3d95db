#pragma once

namespace vyke {

// The resources back end: file loaders and formats that depend on the platform. Owned by
// the engine's set-up object.
class iLowLevelResources {
 public:
  virtual ~iLowLevelResources() = default;
};

}  // namespace vyke
