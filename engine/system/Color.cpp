#include "engine/system/Color.h"

#include <cmath>
#include <cstdio>

namespace vyke {

cColor cColor::ToLinearSpace(float afPower, bool abCorrectAlpha) const {
  // Power 2 is the common case and is done by multiplication, which is exact and cheap.
  auto Raise = [afPower](float afVal) { return afPower == 2.f ? afVal * afVal : std::pow(afVal, afPower); };
  return cColor(Raise(r), Raise(g), Raise(b), abCorrectAlpha ? Raise(a) : a);
}

tString cColor::ToString() const {
  char sBuffer[512];
  std::snprintf(sBuffer, sizeof(sBuffer), "%g %g %g %g", r, g, b, a);
  return sBuffer;
}

}  // namespace vyke
