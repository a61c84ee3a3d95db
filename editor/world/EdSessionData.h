#pragma once

// iEdSessionData: the editor session a world keeps beside its file (viewport layout and the
// like); made and owned by the world.

namespace vyke {

class iEdSessionData {
 public:
  virtual ~iEdSessionData() = default;
};

}  // namespace vyke
