/*
 * Supplies component-by-component arithmetic on four values of one type. The operators treat w
 * like the other three components and give it no homogeneous meaning. The compound operators are
 * built on the binary ones, so a change to a binary operator changes its compound form too. Length
 * and Normalize need a floating-point type.
 */
#pragma once

// cVector4: a four-component float value (homogeneous points, shader parameters, matrix rows).

#include <cmath>
#include <concepts>

namespace vyke {

template <class T>
class cVector4 {
 public:
  T x, y, z, w;

  // Here w starts at 0 as well, not at 1; a caller who wants a point with w = 1 passes it.
  constexpr cVector4() : x(0), y(0), z(0), w(0) {}
  // Sets w too: cVector4(1) is (1, 1, 1, 1).
  constexpr explicit cVector4(T afVal) : x(afVal), y(afVal), z(afVal), w(afVal) {}
  constexpr cVector4(T afX, T afY, T afZ, T afW) : x(afX), y(afY), z(afZ), w(afW) {}

  // Indices past the last component give the last one, so no access leaves the value.
  constexpr T& operator[](int alIdx) {
    return alIdx <= 0 ? x : (alIdx == 1 ? y : (alIdx == 2 ? z : w));
  }
  constexpr const T& operator[](int alIdx) const {
    // Index 2 gives z, 3 and above give w, and a negative index gives x.
    return alIdx <= 0 ? x : (alIdx == 1 ? y : (alIdx == 2 ? z : w));
  }

  constexpr bool operator==(const cVector4& aV) const {
    return x == aV.x && y == aV.y && z == aV.z && w == aV.w;
  }

  constexpr cVector4 operator+(const cVector4& aV) const { return cVector4(x + aV.x, y + aV.y, z + aV.z, w + aV.w); }
  constexpr cVector4 operator-(const cVector4& aV) const { return cVector4(x - aV.x, y - aV.y, z - aV.z, w - aV.w); }
  constexpr cVector4 operator*(const cVector4& aV) const { return cVector4(x * aV.x, y * aV.y, z * aV.z, w * aV.w); }
  constexpr cVector4 operator/(const cVector4& aV) const { return cVector4(x / aV.x, y / aV.y, z / aV.z, w / aV.w); }
  // The whole result is computed before it is assigned, so the operand may be the vector itself.
  constexpr cVector4& operator+=(const cVector4& aV) { *this = *this + aV; return *this; }
  constexpr cVector4& operator-=(const cVector4& aV) { *this = *this - aV; return *this; }
  constexpr cVector4& operator*=(const cVector4& aV) { *this = *this * aV; return *this; }
  constexpr cVector4& operator/=(const cVector4& aV) { *this = *this / aV; return *this; }

  constexpr cVector4 operator+(T aVal) const { return cVector4(x + aVal, y + aVal, z + aVal, w + aVal); }
  constexpr cVector4 operator-(T aVal) const { return cVector4(x - aVal, y - aVal, z - aVal, w - aVal); }
  constexpr cVector4 operator*(T aVal) const { return cVector4(x * aVal, y * aVal, z * aVal, w * aVal); }
  // Divides w along with the rest: (2, 4, 6, 2) / 2 gives (1, 2, 3, 1).
  constexpr cVector4 operator/(T aVal) const { return cVector4(x / aVal, y / aVal, z / aVal, w / aVal); }
  constexpr cVector4& operator+=(T aVal) { *this = *this + aVal; return *this; }
  constexpr cVector4& operator-=(T aVal) { *this = *this - aVal; return *this; }
  constexpr cVector4& operator*=(T aVal) { *this = *this * aVal; return *this; }
  constexpr cVector4& operator/=(T aVal) { *this = *this / aVal; return *this; }

  // The sum includes w: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, so Length gives 5.
  constexpr T SqrLength() const { return x * x + y * y + z * z + w * w; }
  T Length() const requires std::floating_point<T> { return std::sqrt(SqrLength()); }

  // Returns the length before normalising; a near-zero vector is left as it is.
  T Normalize() requires std::floating_point<T> {
    T fLength = Length();
    if (fLength > T(1e-8)) {
      // All four components are scaled, so (1, 2, 2, 4) becomes (0.2, 0.4, 0.4, 0.8); this is not
      // a division by w.
      T fInv = T(1) / fLength;
      x *= fInv;
      y *= fInv;
      z *= fInv;
      w *= fInv;
    }
    return fLength;
  }
};

}  // namespace vyke
