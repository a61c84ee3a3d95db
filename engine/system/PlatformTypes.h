#pragma once

// The platforms the engine names, and the bits of a 32-bit flag set.

#include <cstdint>

namespace vyke {

enum ePlatform {
  ePlatform_Win32 = 0,
  ePlatform_Linux = 1,
  ePlatform_Mac = 2,
  ePlatform_LastEnum = 4,
};

// One bit of a 32-bit flag set each; bit 31 reads as a negative signed number.
enum eFlagBit : uint32_t {
  eFlagBit_0 = 1u << 0, eFlagBit_1 = 1u << 1, eFlagBit_2 = 1u << 2, eFlagBit_3 = 1u << 3,
  eFlagBit_4 = 1u << 4, eFlagBit_5 = 1u << 5, eFlagBit_6 = 1u << 6, eFlagBit_7 = 1u << 7,
  eFlagBit_8 = 1u << 8, eFlagBit_9 = 1u << 9, eFlagBit_10 = 1u << 10, eFlagBit_11 = 1u << 11,
  eFlagBit_12 = 1u << 12, eFlagBit_13 = 1u << 13, eFlagBit_14 = 1u << 14, eFlagBit_15 = 1u << 15,
  eFlagBit_16 = 1u << 16, eFlagBit_17 = 1u << 17, eFlagBit_18 = 1u << 18, eFlagBit_19 = 1u << 19,
  eFlagBit_20 = 1u << 20, eFlagBit_21 = 1u << 21, eFlagBit_22 = 1u << 22, eFlagBit_23 = 1u << 23,
  eFlagBit_24 = 1u << 24, eFlagBit_25 = 1u << 25, eFlagBit_26 = 1u << 26, eFlagBit_27 = 1u << 27,
  eFlagBit_28 = 1u << 28, eFlagBit_29 = 1u << 29, eFlagBit_30 = 1u << 30, eFlagBit_31 = 1u << 31,
  eFlagBit_None = 0,
  eFlagBit_All = 0xffffffffu,
};

}  // namespace vyke
