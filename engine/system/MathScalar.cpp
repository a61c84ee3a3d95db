/*
 * Supplies stateless scalar helpers: bit and byte handling, rounding, range limits, wrapping and
 * packing floats into 16 bits. Several guard cases the language leaves undefined, such as
 * oversized shifts and float-to-int casts. The RoundToInt overloads all end in TruncateToInt,
 * which saturates.
 */
#include <bit>
#include <cmath>
#include <limits>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// The mask keeps the shift count legal, so bit 32 wraps round to bit 0 and gives 1.
int cMath::GetBit(int alBitNum) { return int(1u << (unsigned(alBitNum) & 31u)); }

int cMath::Pow2(int alX) { return GetBit(alX); }

// Subtracting 1 clears the lowest set bit and fills those below: 8 & 7 is 0, but 6 & 5 is 4. The
// first test rejects 0 and keeps the smallest int from overflowing.
bool cMath::IsPow2(int alX) { return alX >= 1 && (alX & (alX - 1)) == 0; }

int cMath::Log2ToInt(int alX) {
  if (alX <= 0) {
    Error("Log2ToInt: no logarithm of %d\n", alX);
    return 0;
  }
  // The common texture sizes are answered exactly, without rounding through the logarithm.
  if (IsPow2(alX) && alX <= 8192) return std::countr_zero(unsigned(alX));
  // Rounds to the nearest exponent instead of down: 6 has logarithm 2.58 and gives 3, while 5
  // gives 2.
  return int(std::floor(std::log(float(alX)) / std::log(2.f) + 0.5f));
}

// alBit is a mask, not a position; for position 3 pass GetBit(3), which is 8.
void cMath::SetBitFlag(int& alFlagNum, int alBit, bool abSet) {
  if (abSet)
    alFlagNum |= alBit;
  else
    alFlagNum &= ~alBit;
}

bool cMath::GetBitFlag(int alFlagNum, int alBit) { return (alFlagNum & alBit) != 0; }

// Gives 64 when no bit is set, as GetFirstClearBit64 does when none is clear.
int cMath::GetFirstSetBit64(uint64_t alValue) { return std::countr_zero(alValue); }

int cMath::GetFirstClearBit64(uint64_t alValue) { return std::countr_zero(~alValue); }

void cMath::DistributeEvenly(int* alOut, int alCount, int alTotal) {
  if (alOut == nullptr) {
    Error("DistributeEvenly: no output array\n");
    return;
  }
  if (alCount <= 0) {
    // The first element is written even for a count of 0, so the array needs room for at least
    // one.
    alOut[0] = alTotal;
    return;
  }
  int lQuotient = alTotal / alCount;
  int lRemainder = alTotal % alCount;
  // The first elements absorb the remainder: 10 over 4 gives 3, 3, 2, 2.
  for (int i = 0; i < alCount; ++i) alOut[i] = lQuotient + (i < lRemainder ? 1 : 0);
}

void cMath::IntToBytes(unsigned char* apBuffer, int alSize, int alValue) {
  if (apBuffer == nullptr) {
    Error("IntToBytes: no buffer\n");
    return;
  }
  uint32_t lValue = uint32_t(alValue);
  // Lowest byte first whatever the machine's own order: 0x1234 in two bytes is 0x34, 0x12. Buffer
  // bytes past the fourth are left alone.
  for (int i = 0; i < alSize && i < 4; ++i) apBuffer[i] = (unsigned char)((lValue >> (8 * i)) & 0xFFu);
}

void cMath::BytesToInt(const unsigned char* apBuffer, int alSize, int& alOut) {
  // Cleared before the check, so a failed call still leaves a defined value.
  alOut = 0;
  if (apBuffer == nullptr) {
    Error("BytesToInt: no buffer\n");
    return;
  }
  uint32_t lValue = 0;
  // Missing high bytes count as zero, so a single 0xFF reads as 255, not -1.
  for (int i = 0; i < alSize && i < 4; ++i) lValue |= uint32_t(apBuffer[i]) << (8 * i);
  alOut = int(lValue);
}

float cMath::Sin(float afX) { return std::sin(afX); }
float cMath::Cos(float afX) { return std::cos(afX); }
float cMath::Tan(float afX) { return std::tan(afX); }
float cMath::ASin(float afX) { return std::asin(afX); }
float cMath::ACos(float afX) { return std::acos(afX); }
float cMath::ATan(float afX) { return std::atan(afX); }
float cMath::ATan2(float afY, float afX) { return std::atan2(afY, afX); }
float cMath::Log(float afX) { return std::log(afX); }
float cMath::LogBase(float afBase, float afX) { return std::log10(afX) / std::log10(afBase); }
float cMath::Pow(float afX, float afExp) { return std::pow(afX, afExp); }
float cMath::Sqrt(float afX) { return std::sqrt(afX); }

float cMath::FastInvSqrt(float afX) {
  // Shifting the bits halves the exponent and subtracting negates it, giving a first guess at the
  // inverse root of a positive input. The last line refines it with one Newton step.
  uint32_t lBits = 0x5F3759DFu - (std::bit_cast<uint32_t>(afX) >> 1);
  float fY = std::bit_cast<float>(lBits);
  return fY * (1.5f - 0.5f * afX * fY * fY);
}

float cMath::Abs(float afX) { return std::fabs(afX); }
// The smallest int has no positive counterpart: it gives the largest.
int cMath::Abs(int alX) {
  if (alX == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
  return alX < 0 ? -alX : alX;
}
float cMath::Sign(float afX) { return afX > 0.f ? 1.f : (afX < 0.f ? -1.f : 0.f); }
int cMath::Sign(int alX) { return alX > 0 ? 1 : (alX < 0 ? -1 : 0); }
// Comparisons with NaN are false, so if either argument is NaN, Max and Min return the second one.
float cMath::Max(float afX, float afY) { return afX > afY ? afX : afY; }
float cMath::Min(float afX, float afY) { return afY > afX ? afX : afY; }

// The upper bound is tested first, so it wins when the bounds are crossed.
float cMath::Clamp(float afX, float afMin, float afMax) {
  if (afX > afMax) return afMax;
  if (afX < afMin) return afMin;
  return afX;
}

int cMath::Clamp(int alX, int alMin, int alMax) {
  if (alX > alMax) return alMax;
  if (alX < alMin) return alMin;
  return alX;
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
float cMath::Round(float afVal) { return std::floor(afVal + 0.5f); }

int cMath::TruncateToInt(float afVal) {
  if (std::isnan(afVal)) return 0;
  // Casting an out-of-range float is undefined, so it saturates. The bound is 2^31 because float
  // cannot hold the largest int exactly.
  if (afVal >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (afVal <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(afVal);
}

int cMath::RoundToInt(float afVal) { return TruncateToInt(std::floor(afVal + 0.5f)); }

cVector2l cMath::RoundToInt(const cVector2f& avVal) { return cVector2l(RoundToInt(avVal.x), RoundToInt(avVal.y)); }

cVector3l cMath::RoundToInt(const cVector3f& avVal) {
  return cVector3l(RoundToInt(avVal.x), RoundToInt(avVal.y), RoundToInt(avVal.z));
}

float cMath::RoundFloatToDecimals(float afVal, int alPrecision) {
  uint32_t lExp = alPrecision < 0 ? 0u - uint32_t(alPrecision) : uint32_t(alPrecision);
  float fPower = 1.f, fBase = 10.f;
  // Raises 10 by repeated squaring: an exponent of 5 multiplies in 10 and 10000.
  for (; lExp != 0; lExp >>= 1) {
    if (lExp & 1u) fPower *= fBase;
    fBase *= fBase;
  }
  if (alPrecision < 0) fPower = 1.f / fPower;
  // Adds half a unit of the last kept place, then floors: 2.37 to one decimal goes through 24.2 to
  // 2.4. A precision of -2 rounds to hundreds.
  return std::floor((afVal + 0.5f / fPower) * fPower) / fPower;
}

float cMath::GetFraction(float afVal) { return afVal - std::floor(afVal); }

// The signs of both arguments are dropped: -7 and 3 give 7 - 2 * 3 = 1.
float cMath::Modulus(float afDividend, float afDivisor) {
  return std::fabs(afDividend) - std::floor(std::fabs(afDividend / afDivisor)) * std::fabs(afDivisor);
}

float cMath::Wrap(float afX, float afMin, float afMax) {
  if (afMin <= afX && afX <= afMax) return afX;
  float fRange = afMax - afMin;
  if (fRange == 0.f) {
    Error("Wrap: empty range %g to %g\n", afMin, afMax);
    return afMin;
  }
  float fX = afX - afMin;
  float fTurns = std::floor(std::fabs(fX / fRange));
  if (fX >= fRange) return fX - fTurns * fRange + afMin;
  // One more turn is needed below the range: in 0 to 360, -30 has 0 whole turns and becomes 330,
  // whereas 370 just loses one and becomes 10.
  if (fX < 0.f) return fX + (fTurns + 1.f) * fRange + afMin;
  return afX;
}

// NaN fails both comparisons and an infinity fails one.
bool cMath::IsValidFloat(float afX) { return afX >= -3.4028235e38f && afX <= 3.4028235e38f; }

bool cMath::IsValidVector3f(const cVector3f& avX) {
  return IsValidFloat(avX.x) && IsValidFloat(avX.y) && IsValidFloat(avX.z);
}

uint16_t cMath::FloatToHalf(float afX) {
  uint32_t lBits = std::bit_cast<uint32_t>(afX);
  uint32_t lSign = (lBits >> 16) & 0x8000u;
  int lExp = int((lBits >> 23) & 0xFFu);
  uint32_t lMantissa = lBits & 0x7FFFFFu;

  // Zeros and float denormals both become signed zero.
  if (lExp == 0) return uint16_t(lSign);
  // Infinity keeps its sign, while every NaN becomes the same pattern.
  if (lExp == 255) return lMantissa == 0 ? uint16_t(lSign | 0x7C00u) : uint16_t(0xFE00u);

  // Moves the exponent bias from 127 to 15: 1.0 has 127, becomes 15 and packs as 0x3C00.
  int lHalfExp = lExp - 112;
  if (lHalfExp >= 31) return uint16_t(lSign | 0x7C00u);
  if (lHalfExp >= 1) {
    // A carry out of the mantissa rightly raises the exponent, up to infinity.
    uint32_t lHalf = (uint32_t(lHalfExp) << 10) | (lMantissa >> 13);
    // This is the highest of the 13 dropped bits, so ties round away from zero.
    if (lMantissa & 0x1000u) ++lHalf;
    return uint16_t(lSign | lHalf);
  }
  // Too small for a normal half, so the implicit leading bit is made explicit and shifted down:
  // 2^-15 shifts by 14 and gives 0x200. Beyond 24 even rounding cannot leave a bit.
  int lShift = 14 - lHalfExp;
  if (lShift > 24) return uint16_t(lSign);
  uint32_t lFull = lMantissa | 0x800000u;
  uint32_t lHalf = lFull >> lShift;
  if (lFull & (1u << (lShift - 1))) ++lHalf;
  return uint16_t(lSign | lHalf);
}

float cMath::GetCorrectSignOfSpeed(float afCurrent, float afDest, float afSpeed) {
  // Flips the speed only when it leads away from the destination; at the destination it is
  // unchanged.
  if ((afCurrent > afDest && afSpeed > 0.f) || (afCurrent < afDest && afSpeed < 0.f)) return -afSpeed;
  return afSpeed;
}

}  // namespace vyke
