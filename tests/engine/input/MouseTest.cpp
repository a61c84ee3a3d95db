/*
 * Checks the mouse button names in both directions and the focus-loss setting that separate mouse
 * objects have in common.
 */
#include "engine/input/Mouse.h"

#include <gtest/gtest.h>

#include "tests/support/FakeInput.h"

namespace vyke {
namespace {

TEST(MouseTest, ButtonNamesTurnBackIntoButtons) {
  bool bRelative = false;
  test::cFakeMouse mouse(&bRelative);
  const char* kNames[] = {"LeftMouse", "MiddleMouse", "RightMouse", "WheelUp", "WheelDown",
                          "Mouse6",    "Mouse7",      "Mouse8",     "Mouse9"};
  // The names stand in enum order, so the index serves as the button value. Adding a button means
  // adding its name at the same place.
  for (int i = 0; i < eMouseButton_LastEnum; ++i) {
    EXPECT_EQ(mouse.ButtonToString(static_cast<eMouseButton>(i)), kNames[i]);
    EXPECT_EQ(mouse.StringToButton(kNames[i]), i);
  }
  EXPECT_EQ(mouse.ButtonToString(eMouseButton_LastEnum), "Unknown");
  EXPECT_EQ(mouse.StringToButton("leftmouse"), eMouseButton_LastEnum);
  EXPECT_EQ(mouse.StringToButton("Unknown"), eMouseButton_LastEnum);
}

TEST(MouseTest, ReleaseOnFocusLossSettingIsSharedByAllMice) {
  bool bRelative = false;
  test::cFakeMouse first(&bRelative);
  test::cFakeMouse second(&bRelative);
  EXPECT_TRUE(first.GetMouseSetting());
  first.SetMouseSetting(false);
  EXPECT_FALSE(second.GetMouseSetting());
  // Besides testing the other direction, this puts the shared setting back to true, the value the
  // test expects at its start.
  second.SetMouseSetting(true);
  EXPECT_TRUE(first.GetMouseSetting());
}

}  // namespace
}  // namespace vyke
