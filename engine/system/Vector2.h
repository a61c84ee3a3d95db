/*
 * Supplies component-by-component arithmetic on a pair of values of one type. Results stay in that
 * type, so integer forms truncate on division. Length and Normalize exist only for floating-point
 * types, which the requires clauses enforce when compiling.
 */
#pragma once

// cVector2: a two-component value (positions, sizes, texture coordinates); float and integer forms.

#include <cmath>
#include <concepts>

namespace vyke {

template <class T>
class cVector2 {
 public:
  T x, y;

  constexpr cVector2() : x(0), y(0) {}
  // Explicit, so a lone number does not turn into a vector unasked, as it would in a comparison
  // with 1.
  constexpr explicit cVector2(T afVal) : x(afVal), y(afVal) {}
  constexpr cVector2(T afX, T afY) : x(afX), y(afY) {}

  // Indices past the last component give the last one, so no access leaves the value.
  constexpr T& operator[](int alIdx) { return alIdx <= 0 ? x : y; }
  constexpr const T& operator[](int alIdx) const { return alIdx <= 0 ? x : y; }

  // Exact comparison without a tolerance; a NaN component makes a vector unequal even to itself.
  constexpr bool operator==(const cVector2& aV) const { return x == aV.x && y == aV.y; }

  constexpr cVector2 operator+(const cVector2& aV) const { return cVector2(x + aV.x, y + aV.y); }
  constexpr cVector2 operator-(const cVector2& aV) const { return cVector2(x - aV.x, y - aV.y); }
  // Not a dot product: (2, 3) * (4, 5) gives (8, 15).
  constexpr cVector2 operator*(const cVector2& aV) const { return cVector2(x * aV.x, y * aV.y); }
  constexpr cVector2 operator/(const cVector2& aV) const { return cVector2(x / aV.x, y / aV.y); }
  constexpr cVector2& operator+=(const cVector2& aV) { x += aV.x; y += aV.y; return *this; }
  constexpr cVector2& operator-=(const cVector2& aV) { x -= aV.x; y -= aV.y; return *this; }
  constexpr cVector2& operator*=(const cVector2& aV) { x *= aV.x; y *= aV.y; return *this; }
  constexpr cVector2& operator/=(const cVector2& aV) { x /= aV.x; y /= aV.y; return *this; }

  constexpr cVector2 operator+(T aVal) const { return cVector2(x + aVal, y + aVal); }
  constexpr cVector2 operator-(T aVal) const { return cVector2(x - aVal, y - aVal); }
  constexpr cVector2 operator*(T aVal) const { return cVector2(x * aVal, y * aVal); }
  constexpr cVector2 operator/(T aVal) const { return cVector2(x / aVal, y / aVal); }
  constexpr cVector2& operator+=(T aVal) { x += aVal; y += aVal; return *this; }
  constexpr cVector2& operator-=(T aVal) { x -= aVal; y -= aVal; return *this; }
  constexpr cVector2& operator*=(T aVal) { x *= aVal; y *= aVal; return *this; }
  // The divisor is taken by value, so dividing a vector by its own x works: (4, 2) becomes (1,
  // 0.5), with y still divided by 4.
  constexpr cVector2& operator/=(T aVal) { x /= aVal; y /= aVal; return *this; }

  // Computed in T, so with a 32-bit integer type a component of 46341 already overflows.
  constexpr T SqrLength() const { return x * x + y * y; }
  T Length() const requires std::floating_point<T> { return std::sqrt(SqrLength()); }

  // Returns the length before normalising; a near-zero vector is left as it is.
  T Normalize() requires std::floating_point<T> {
    T fLength = Length();
    if (fLength > T(1e-8)) {
      // One division serves both components: (3, 4) has length 5 and becomes (0.6, 0.8), and 5 is
      // returned.
      T fInv = T(1) / fLength;
      x *= fInv;
      y *= fInv;
    }
    return fLength;
  }
};

}  // namespace vyke
