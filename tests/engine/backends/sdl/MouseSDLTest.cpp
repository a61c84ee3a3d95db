/*
 * Checks how the mouse turns SDL events into held buttons, queues of presses and releases, and a
 * position. Each Frame call passes its events through the test bed's input and then updates the
 * mouse, so the expectations describe the state after a whole frame. Held state lasts from frame
 * to frame, while a queued press or release waits until it is fetched or cleared. Tests therefore
 * fetch what they expect before they check that a queue is empty.
 */
#include "engine/backends/sdl/MouseSDL.h"

#include <gtest/gtest.h>

#include "tests/support/SDLInputTestSupport.h"

namespace vyke {
namespace {

using test::MouseButtonEvent;
using test::MouseMotionEvent;
using test::MouseWheelEvent;

// The test bed has no window, so it never holds the mouse focus: the tests let the mouse read
// events anyway unless they check the focus rule itself.
class MouseSDLTest : public ::testing::Test {
 protected:
  MouseSDLTest() { mMouse.SetMouseSetting(false); }
  ~MouseSDLTest() override { mMouse.SetMouseSetting(true); }

  // The bed comes first because the mouse keeps a pointer to its input and must be destroyed
  // before it.
  test::cSDLInputTestBed mBed;
  cMouseSDL mMouse{&mBed.Input()};

  void Frame(std::initializer_list<SDL_Event> alstEvents) { mBed.Frame(alstEvents, {&mMouse}); }
};

TEST_F(MouseSDLTest, MiddleClickIsQueuedAsPressThenRelease) {
  Frame({MouseButtonEvent(true, SDL_BUTTON_MIDDLE)});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_Middle));
  ASSERT_TRUE(mMouse.ButtonIsPressed());
  // Fetching takes the press out of its queue, which is why the check after the next frame finds
  // no press waiting.
  EXPECT_EQ(mMouse.GetPressedButton(), eMouseButton_Middle);
  EXPECT_FALSE(mMouse.ButtonIsReleased());

  Frame({MouseButtonEvent(false, SDL_BUTTON_MIDDLE)});
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Middle));
  EXPECT_FALSE(mMouse.ButtonIsPressed());
  ASSERT_TRUE(mMouse.ButtonIsReleased());
  EXPECT_EQ(mMouse.GetReleasedButton(), eMouseButton_Middle);
}

TEST_F(MouseSDLTest, SDLButtonsMapToEngineButtons) {
  // The buttons are pressed and never released, which does no harm: each case looks only at the
  // newly queued press.
  const std::pair<Uint8, eMouseButton> kCases[] = {{SDL_BUTTON_LEFT, eMouseButton_Left},
                                                   {SDL_BUTTON_RIGHT, eMouseButton_Right},
                                                   {SDL_BUTTON_X1, eMouseButton_Button6},
                                                   {SDL_BUTTON_X2, eMouseButton_Button7}};
  for (const auto& [lSDLButton, button] : kCases) {
    Frame({MouseButtonEvent(true, lSDLButton)});
    EXPECT_EQ(mMouse.GetPressedButton(), button) << int(lSDLButton);
    EXPECT_FALSE(mMouse.ButtonIsPressed());
  }
  // SDL button number 9 has no engine button, so the event is dropped and queues nothing.
  Frame({MouseButtonEvent(true, 9)});
  EXPECT_FALSE(mMouse.ButtonIsPressed());
}

TEST_F(MouseSDLTest, WheelNotchIsHeldForOneFrameThenReleased) {
  // The left button was never pressed, yet its release is queued all the same: releases are not
  // matched against the held state.
  Frame({MouseWheelEvent(1), MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_WheelUp));
  EXPECT_EQ(mMouse.GetPressedButton(), eMouseButton_WheelUp);
  // The release after the wheel event in the same frame is still read.
  EXPECT_EQ(mMouse.GetReleasedButton(), eMouseButton_Left);

  // A wheel has no release event of its own, so the mouse makes one up in the next frame. Without
  // it the wheel button would stay down for good.
  Frame({});
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_WheelUp));
  EXPECT_EQ(mMouse.GetReleasedButton(), eMouseButton_WheelUp);

  // An amount of 0 counts as a notch down, not as no movement.
  Frame({MouseWheelEvent(0)});
  EXPECT_TRUE(mMouse.ButtonIsDown(eMouseButton_WheelDown));
}

TEST_F(MouseSDLTest, MotionMovesAbsolutePositionUnlessRelativeModeIsWanted) {
  Frame({MouseMotionEvent(40, 30)});
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(40, 30));
  // The position is held by the input as well, so both must report the same point.
  EXPECT_EQ(mBed.Input().GetMouseAbsPos(), cVector2l(40, 30));

  mMouse.SetRelativeMouseModeActive(true);
  EXPECT_TRUE(mBed.Input().GetRelativeMouseModeWanted());
  Frame({MouseMotionEvent(90, 80)});
  // In relative mode the motion to (90, 80) leaves the absolute position at (40, 30), where the
  // pointer was when the mode was switched on.
  EXPECT_EQ(mMouse.GetAbsPosition(), cVector2l(40, 30));
}

TEST_F(MouseSDLTest, WithoutMouseFocusButtonsAreLetGoAndEventsIgnored) {
  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  ASSERT_TRUE(mMouse.ButtonIsDown(eMouseButton_Left));

  // Brings the focus rule back. The bed never has the focus, so this acts like losing it while
  // left is held.
  mMouse.SetMouseSetting(true);
  Frame({MouseButtonEvent(true, SDL_BUTTON_RIGHT), MouseMotionEvent(5, 5)});
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Left));
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Right));
  // The left press of the first frame was never fetched, so this also shows that losing the focus
  // empties the queue. The forced release isn't queued either.
  EXPECT_FALSE(mMouse.ButtonIsPressed());
  EXPECT_FALSE(mMouse.ButtonIsReleased());
}

TEST_F(MouseSDLTest, ClearInputStateLetsGoWithoutQueuingReleases) {
  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  mMouse.ClearInputState();
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_Left));
  // The press was still waiting in its queue; clearing drops it along with the held state.
  EXPECT_FALSE(mMouse.ButtonIsPressed());
  EXPECT_FALSE(mMouse.ButtonIsReleased());
}

TEST_F(MouseSDLTest, ButtonsOutsideTheRangeAreNeverDownAndEmptyQueuesGiveLastEnum) {
  EXPECT_FALSE(mMouse.ButtonIsDown(eMouseButton_LastEnum));
  EXPECT_FALSE(mMouse.ButtonIsDown(static_cast<eMouseButton>(12)));
  // An empty queue returns the end marker instead of a button, so a caller that doesn't first ask
  // whether one is waiting has to check for it.
  EXPECT_EQ(mMouse.GetPressedButton(), eMouseButton_LastEnum);
  EXPECT_EQ(mMouse.GetReleasedButton(), eMouseButton_LastEnum);
}

}  // namespace
}  // namespace vyke
