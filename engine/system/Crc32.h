#pragma once

// cCrc32: the MSB-first (non-reflected) 32-bit CRC for any generator polynomial, initial value
// 0 and no final XOR, sixteen bytes at a step from sixteen tables built for the polynomial
// (slicing), or on processors with carry-less multiplication sixteen bytes folded per step. The
// one place the engine computes CRCs; an object is read-only once built.

#include <cstddef>
#include <cstdint>

namespace vyke {

class cCrc32 {
 public:
  explicit cCrc32(uint32_t alPoly);

  uint32_t GetPoly() const { return mlPoly; }
  // The CRC of the bytes, continued from alCrc (0 to start a new one).
  uint32_t Update(uint32_t alCrc, const void* apData, size_t alSize) const;

  // The calling thread's tables for the polynomial, rebuilt when it asks for another one; valid
  // until the same thread asks for another polynomial.
  static const cCrc32& ForThread(uint32_t alPoly);

 private:
  static constexpr int kTableNum = 16;

  uint32_t mlPoly;
  // x^192 and x^128 modulo the polynomial, the factors of the carry-less folding.
  uint64_t mlK192;
  uint64_t mlK128;
  // Entry k of table n: the CRC of byte k followed by n zero bytes.
  uint32_t mvTables[kTableNum][256];
};

}  // namespace vyke
