/*
 * Supplies component-by-component arithmetic on three values of one type, plus a text form for
 * floating-point vectors. The binary operators return a new vector, while the compound ones change
 * the vector in place and return it for chaining. Length, Normalize and ToString are compiled only
 * for floating-point types.
 */
#pragma once

// cVector3: a three-component value (points, directions, sizes, grid cells); float and integer forms.

#include <cmath>
#include <concepts>
#include <cstdio>

#include "engine/system/SystemTypes.h"
#include "engine/system/Vector2.h"

namespace vyke {

template <class T>
class cVector3 {
 public:
  T x, y, z;

  constexpr cVector3() : x(0), y(0), z(0) {}
  // Fills all three components, so cVector3(2) is (2, 2, 2).
  constexpr explicit cVector3(T afVal) : x(afVal), y(afVal), z(afVal) {}
  constexpr cVector3(T afX, T afY, T afZ) : x(afX), y(afY), z(afZ) {}
  // Explicit, because the lift from two components settles z as 0, which a caller should ask for
  // openly.
  constexpr explicit cVector3(const cVector2<T>& aV) : x(aV.x), y(aV.y), z(0) {}

  // Indices past the last component give the last one, so no access leaves the value.
  constexpr T& operator[](int alIdx) { return alIdx <= 0 ? x : (alIdx == 1 ? y : z); }
  // Index 1 gives y, 5 gives z and -1 gives x.
  constexpr const T& operator[](int alIdx) const { return alIdx <= 0 ? x : (alIdx == 1 ? y : z); }

  constexpr bool operator==(const cVector3& aV) const { return x == aV.x && y == aV.y && z == aV.z; }

  constexpr cVector3 operator+(const cVector3& aV) const { return cVector3(x + aV.x, y + aV.y, z + aV.z); }
  constexpr cVector3 operator-(const cVector3& aV) const { return cVector3(x - aV.x, y - aV.y, z - aV.z); }
  // Scales each axis by its own factor; this is neither a dot nor a cross product.
  constexpr cVector3 operator*(const cVector3& aV) const { return cVector3(x * aV.x, y * aV.y, z * aV.z); }
  // Integer forms drop the fraction toward zero, so (7, -7, 4) / (2, 2, 2) gives (3, -3, 2), and
  // they need a divisor without zero components.
  constexpr cVector3 operator/(const cVector3& aV) const { return cVector3(x / aV.x, y / aV.y, z / aV.z); }
  constexpr cVector3& operator+=(const cVector3& aV) { x += aV.x; y += aV.y; z += aV.z; return *this; }
  constexpr cVector3& operator-=(const cVector3& aV) { x -= aV.x; y -= aV.y; z -= aV.z; return *this; }
  constexpr cVector3& operator*=(const cVector3& aV) { x *= aV.x; y *= aV.y; z *= aV.z; return *this; }
  constexpr cVector3& operator/=(const cVector3& aV) { x /= aV.x; y /= aV.y; z /= aV.z; return *this; }

  constexpr cVector3 operator+(T aVal) const { return cVector3(x + aVal, y + aVal, z + aVal); }
  constexpr cVector3 operator-(T aVal) const { return cVector3(x - aVal, y - aVal, z - aVal); }
  constexpr cVector3 operator*(T aVal) const { return cVector3(x * aVal, y * aVal, z * aVal); }
  constexpr cVector3 operator/(T aVal) const { return cVector3(x / aVal, y / aVal, z / aVal); }
  constexpr cVector3& operator+=(T aVal) { x += aVal; y += aVal; z += aVal; return *this; }
  constexpr cVector3& operator-=(T aVal) { x -= aVal; y -= aVal; z -= aVal; return *this; }
  constexpr cVector3& operator*=(T aVal) { x *= aVal; y *= aVal; z *= aVal; return *this; }
  constexpr cVector3& operator/=(T aVal) { x /= aVal; y /= aVal; z /= aVal; return *this; }

  // Enough for comparing distances, as it avoids the square root: (1, 2, 2) gives 9 where Length
  // gives 3.
  constexpr T SqrLength() const { return x * x + y * y + z * z; }
  T Length() const requires std::floating_point<T> { return std::sqrt(SqrLength()); }

  // Returns the length before normalising; a near-zero vector is left as it is.
  T Normalize() requires std::floating_point<T> {
    T fLength = Length();
    if (fLength > T(1e-8)) {
      // The reciprocal is taken from the old length before any component changes.
      T fInv = T(1) / fLength;
      x *= fInv;
      y *= fInv;
      z *= fInv;
    }
    return fLength;
  }

  // Six decimals each, so (1, 0.5, 0) gives "1.000000 : 0.500000 : 0.000000". Three floats of the
  // largest size take under 150 characters; very large doubles can pass the buffer, and snprintf
  // then cuts the text and still ends it with a null.
  tString ToString() const requires std::floating_point<T> {
    char sBuffer[512];
    std::snprintf(sBuffer, sizeof(sBuffer), "%f : %f : %f", double(x), double(y), double(z));
    return sBuffer;
  }
};

}  // namespace vyke
