#pragma once

// cRect2: an axis-aligned rectangle given by its corner (x, y) and its size (w, h).

namespace vyke {

template <class T>
class cRect2 {
 public:
  T x, y, w, h;

  constexpr cRect2() : x(0), y(0), w(0), h(0) {}
  constexpr cRect2(T aX, T aY, T aW, T aH) : x(aX), y(aY), w(aW), h(aH) {}
  constexpr cRect2(T aX, T aY) : x(aX), y(aY), w(0), h(0) {}
};

}  // namespace vyke
