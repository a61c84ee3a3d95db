#include "engine/system/Color.h"

#include <cmath>

namespace vyke {

cColor cColor::ToLinearSpace(float afPower, bool abCorrectAlpha) const {
  // Power 2 is the common case and is done by multiplication, which is exact and cheap.
  auto Raise = [afPower](float afVal) { return afPower == 2.f ? afVal * afVal : std::pow(afVal, afPower); };
  return cColor(Raise(r), Raise(g), Raise(b), abCorrectAlpha ? Raise(a) : a);
}

}  // namespace vyke
