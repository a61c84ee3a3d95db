#pragma once

// iCollideShape: the collision geometry of bodies, made and owned by a physics world; the back
// end gives it its form.

namespace vyke {

class iCollideShape {
 public:
  virtual ~iCollideShape() = default;
};

}  // namespace vyke
