#pragma once

// cColor: an RGBA colour of floats, 1.0 being full intensity or opaque; the default is opaque black.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cColor {
 public:
  float r, g, b, a;

  constexpr cColor() : r(0.f), g(0.f), b(0.f), a(1.f) {}
  constexpr cColor(float afR, float afG, float afB, float afA) : r(afR), g(afG), b(afB), a(afA) {}
  constexpr cColor(float afR, float afG, float afB) : r(afR), g(afG), b(afB), a(1.f) {}
  constexpr cColor(float afVal, float afAlpha) : r(afVal), g(afVal), b(afVal), a(afAlpha) {}
  constexpr explicit cColor(float afVal) : r(afVal), g(afVal), b(afVal), a(1.f) {}

  constexpr bool operator==(const cColor& aC) const { return r == aC.r && g == aC.g && b == aC.b && a == aC.a; }

  constexpr cColor operator+(const cColor& aC) const { return cColor(r + aC.r, g + aC.g, b + aC.b, a + aC.a); }
  constexpr cColor operator-(const cColor& aC) const { return cColor(r - aC.r, g - aC.g, b - aC.b, a - aC.a); }
  constexpr cColor operator*(const cColor& aC) const { return cColor(r * aC.r, g * aC.g, b * aC.b, a * aC.a); }
  constexpr cColor operator/(const cColor& aC) const { return cColor(r / aC.r, g / aC.g, b / aC.b, a / aC.a); }
  constexpr cColor operator*(float afVal) const { return cColor(r * afVal, g * afVal, b * afVal, a * afVal); }
  constexpr cColor operator/(float afVal) const { return *this * (1.f / afVal); }

  // Raises r, g and b (and a only when asked) to afPower.
  cColor ToLinearSpace(float afPower, bool abCorrectAlpha) const;
  cColor ToSRGB(bool abCorrectAlpha) const { return ToLinearSpace(0.5f, abCorrectAlpha); }
  // ToLinearSpace, then red, green and blue times the factor (alpha only raised).
  cColor ToLinearSpaceScaled(float afFactor, float afPower, bool abIncludeAlpha) const {
    cColor col = ToLinearSpace(afPower, abIncludeAlpha);
    return cColor(col.r * afFactor, col.g * afFactor, col.b * afFactor, col.a);
  }

  // The text form of data files: "r g b a" with %g.
  tString ToString() const;
};

}  // namespace vyke
