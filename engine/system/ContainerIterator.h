#pragma once

namespace vyke {

// iContainerIterator: what every engine iterator over a container answers, whatever its
// element type.
class iContainerIterator {
 public:
  virtual ~iContainerIterator() = default;
  virtual bool HasNext() = 0;
};

}  // namespace vyke
