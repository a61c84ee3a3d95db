/*
 * Checks the static name functions for gamepad axis ranges and hat states, including the fallback
 * text for values without a name.
 */
#include "engine/input/Gamepad.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

TEST(GamepadTest, AxisRangeNames) {
  EXPECT_EQ(iGamepad::AxisRangeToString(eGamepadAxisRange_Positive), "Positive");
  EXPECT_EQ(iGamepad::AxisRangeToString(eGamepadAxisRange_Negative), "Negative");
  EXPECT_EQ(iGamepad::AxisRangeToString(eGamepadAxisRange_Dead), "None");
  EXPECT_EQ(iGamepad::AxisRangeToString(eGamepadAxisRange_LastEnum), "None");
}

TEST(GamepadTest, HatStateNamesCoverTheNineDirections) {
  // Directions add up as bits: 1 up, 2 right, 4 down, 8 left, so 3 is "RightUp". Opposites such as
  // 5 (1 + 4) give "None", while 0 is "Centered".
  const std::pair<int, const char*> kCases[] = {{0, "Centered"}, {1, "Up"},        {2, "Right"},
                                                {3, "RightUp"},  {4, "Down"},      {6, "RightDown"},
                                                {8, "Left"},     {9, "LeftUp"},    {12, "LeftDown"},
                                                {5, "None"},     {16, "None"},     {31, "None"}};
  for (const auto& [lState, sName] : kCases) {
    EXPECT_EQ(iGamepad::HatStateToString(static_cast<eGamepadHatState>(lState)), sName) << lState;
  }
}

}  // namespace
}  // namespace vyke
