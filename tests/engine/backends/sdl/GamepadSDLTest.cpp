/*
 * Checks how cGamepadSDL turns SDL controller events into two kinds of answer: the current state
 * of buttons and axes, and queues of changes that are emptied by reading. The fixture attaches a
 * virtual controller, opens a pad on it, and each Frame call hands over events and updates the
 * pad. Events are addressed by SDL's instance id, while the data the pad returns carries the
 * device index. The dead zone is shared by all pads, so the fixture saves it and puts it back.
 */
#include "engine/backends/sdl/GamepadSDL.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "tests/support/SDLInputTestSupport.h"

namespace vyke {
namespace {

using test::ControllerAxisEvent;
using test::ControllerButtonEvent;

// A virtual game controller stands in for a real pad; the tests push the controller events
// of its instance id.
class GamepadSDLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six axes, fifteen buttons and no hats, the counts the first test reads back from the pad.
    mlDeviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    // A failed ASSERT ends SetUp and skips the test body, but TearDown still runs. That is why the
    // index starts at -1 and the pad pointer may be null there.
    ASSERT_GE(mlDeviceIndex, 0) << SDL_GetError();
    mpPad = std::make_unique<cGamepadSDL>(&mBed.Input(), mlDeviceIndex);
    ASSERT_FALSE(mpPad->GetGamepadName().empty());
    // The device index is a position in SDL's current list, the instance id belongs to this one
    // connection. Controller events carry the latter.
    mlWhich = SDL_JoystickGetDeviceInstanceID(mlDeviceIndex);
    mfDefaultDeadZone = mpPad->GetAxisDeadZoneRadiusValue();
  }
  // The dead zone is restored through the pad, so this comes before the pad is destroyed, and the
  // pad goes before the virtual device under it is detached.
  void TearDown() override {
    if (mpPad) mpPad->SetAxisDeadZoneRadiusValue(mfDefaultDeadZone);
    mpPad.reset();
    if (mlDeviceIndex >= 0) SDL_JoystickDetachVirtual(mlDeviceIndex);
  }

  // The pad is lent as a raw pointer for the one update; mpPad keeps ownership. Events already
  // pushed with test::Push are handled in the same frame, so an empty list is useful too.
  void Frame(std::initializer_list<SDL_Event> alstEvents) { mBed.Frame(alstEvents, {mpPad.get()}); }

  test::cSDLInputTestBed mBed;
  int mlDeviceIndex = -1;
  SDL_JoystickID mlWhich = -1;
  std::unique_ptr<cGamepadSDL> mpPad;
  float mfDefaultDeadZone = 0;
};

TEST_F(GamepadSDLTest, OpensControllerWithButtonsAxesAndNoHats) {
  EXPECT_EQ(mpPad->GetNumButtons(), 15);
  EXPECT_EQ(mpPad->GetNumAxes(), 6);
  EXPECT_EQ(mpPad->GetNumHats(), 0);
  EXPECT_EQ(mpPad->GetGamepadIndex(), mlDeviceIndex);
  // FLT_MAX means that no input has been seen yet.
  EXPECT_EQ(mpPad->GetTimeSinceLastInput(), FLT_MAX);
  // About 5000 of 32767 raw steps. The raw values in the tests below are picked around it: 3000
  // and 4000 lie inside, 6000 and 8000 outside.
  EXPECT_NEAR(mpPad->GetAxisDeadZoneRadiusValue(), 0.15259f, 1e-5f);
  EXPECT_FALSE(mpPad->HatIsInState(eGamepadHat_0, eGamepadHatState_Up));
  mpPad->SetRumble(1.0f, 100);  // no haptic device: nothing happens
  mpPad->SetRumble(0.0f, 0);
}

TEST_F(GamepadSDLTest, HatsBallsAndColourLightAreNotSupported) {
  Frame({ControllerButtonEvent(mlWhich, 11, true)});  // the pad's up button is no hat
  EXPECT_EQ(mpPad->GetNumBalls(), 0);
  EXPECT_EQ(mpPad->GetHatCurrentState(eGamepadHat_0), eGamepadHatState_Centered);
  EXPECT_FALSE(mpPad->HatIsInState(eGamepadHat_0, eGamepadHatState_LeftDown));
  EXPECT_FALSE(mpPad->HatsChanged());
  EXPECT_EQ(mpPad->GetHatState(), cGamepadInputData(0, eGamepadInputType_LastEnum, 0, 0));
  EXPECT_EQ(mpPad->GetBallAbsPos(eGamepadBall_0), cVector2l(0, 0));
  EXPECT_EQ(mpPad->GetBallRelPos(eGamepadBall_0), cVector2l(0, 0));
  mpPad->SetColorLED(cColor(1, 0.5f, 0.25f, 1));
  // The colour set above is dropped; reading gives zero in all four channels, alpha included.
  const cColor led = mpPad->GetColorLED();
  EXPECT_EQ(led.r, 0);
  EXPECT_EQ(led.g, 0);
  EXPECT_EQ(led.b, 0);
  EXPECT_EQ(led.a, 0);
}

TEST_F(GamepadSDLTest, JoystickThatIsNoControllerGivesPadWithoutName) {
  // No device has index 99. The constructor still yields a usable object that answers with neutral
  // values, and the empty name is how a caller can tell.
  cGamepadSDL pad(&mBed.Input(), 99);
  EXPECT_TRUE(pad.GetGamepadName().empty());
  EXPECT_EQ(pad.GetNumButtons(), 0);
  EXPECT_FALSE(pad.ButtonIsDown(eGamepadButton_0));
  EXPECT_EQ(pad.GetAxisValue(eGamepadAxis_0), 0);
}

TEST_F(GamepadSDLTest, PressAndReleaseInOneFrameQueueBothInEventOrder) {
  // Events are applied one by one, so the button ends up released, yet neither change is lost from
  // the queue.
  Frame({ControllerButtonEvent(mlWhich, 0, true), ControllerButtonEvent(mlWhich, 0, false)});
  EXPECT_FALSE(mpPad->ButtonIsDown(eGamepadButton_0));
  ASSERT_TRUE(mpPad->HasInputUpdates());
  // The fields are device index, input type, button number and value, with 1 for a press and 0 for
  // a release.
  EXPECT_EQ(mpPad->GetInputUpdate(), cGamepadInputData(mlDeviceIndex, eGamepadInputType_Button, 0, 1));
  EXPECT_EQ(mpPad->GetInputUpdate(), cGamepadInputData(mlDeviceIndex, eGamepadInputType_Button, 0, 0));
  EXPECT_FALSE(mpPad->HasInputUpdates());
  // Taking from the all-changes queue took the typed entries too.
  EXPECT_FALSE(mpPad->ButtonIsPressed());
  EXPECT_FALSE(mpPad->ButtonIsReleased());
  EXPECT_LT(mpPad->GetTimeSinceLastInput(), 1.0f);
}

TEST_F(GamepadSDLTest, SecondPressOfAHeldButtonQueuesNothing) {
  Frame({ControllerButtonEvent(mlWhich, 3, true)});
  ASSERT_TRUE(mpPad->ButtonIsDown(eGamepadButton_3));
  // Taking the press from the button queue also removes it from the queue of all changes, as the
  // check after it shows.
  cGamepadInputData press = mpPad->GetButton();
  EXPECT_EQ(press.GetInputId(), 3);
  EXPECT_FALSE(mpPad->HasInputUpdates());

  // Queues record changes of state, not events: a press for a button already down changes nothing.
  Frame({ControllerButtonEvent(mlWhich, 3, true)});
  EXPECT_TRUE(mpPad->ButtonIsDown(eGamepadButton_3));
  EXPECT_FALSE(mpPad->ButtonIsPressed());
  EXPECT_FALSE(mpPad->HasInputUpdates());
}

TEST_F(GamepadSDLTest, EventsOfOtherPadsAndUnknownButtonsAreIgnored) {
  // The first event has a foreign instance id, the second a button number beyond the pad's
  // fifteen.
  Frame({ControllerButtonEvent(mlWhich + 100, 1, true), ControllerButtonEvent(mlWhich, 20, true)});
  EXPECT_FALSE(mpPad->ButtonIsDown(eGamepadButton_1));
  EXPECT_FALSE(mpPad->HasInputUpdates());

  // Another pad's removal leaves this one as it is.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal event SDL puts the instance id in this field, not the device index.
  removed.cdevice.which = mlWhich + 100;
  // The press comes before the removal, so a pad that wrongly reset itself would have lost it.
  Frame({ControllerButtonEvent(mlWhich, 2, true), removed});
  EXPECT_TRUE(mpPad->ButtonIsDown(eGamepadButton_2));
  EXPECT_TRUE(mpPad->ButtonIsPressed());
}

TEST_F(GamepadSDLTest, AxisReadsScaledValueOutsideDeadZone) {
  Frame({ControllerAxisEvent(mlWhich, 0, 6000)});
  // 6000 / 32767 is about 0.1831, above the dead zone of 0.1526. The value is returned as scaled,
  // not stretched to start from 0 at the edge of the zone.
  EXPECT_NEAR(mpPad->GetAxisValue(eGamepadAxis_0), 0.1831f, 1e-4f);
  ASSERT_TRUE(mpPad->AxesUpdated());
  cGamepadInputData move = mpPad->GetUpdatedAxis();
  EXPECT_EQ(move.GetInputType(), eGamepadInputType_Axis);
  EXPECT_NEAR(move.GetInputValue(), 0.1831f, 1e-4f);
  EXPECT_FALSE(mpPad->HasInputUpdates());
}

TEST_F(GamepadSDLTest, StickInsideDeadZoneReadsZeroWhileQueueKeepsRawPositions) {
  // Each axis is at about 0.0916, and even their combined length of about 0.129 stays under
  // 0.1526, so both read 0.
  Frame({ControllerAxisEvent(mlWhich, 0, 3000), ControllerAxisEvent(mlWhich, 1, 3000)});
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_0), 0);
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_1), 0);
  EXPECT_NEAR(mpPad->GetUpdatedAxis().GetInputValue(), 3000 * cGamepadSDL::kAxisScale, 1e-6f);
  EXPECT_NEAR(mpPad->GetUpdatedAxis().GetInputValue(), 3000 * cGamepadSDL::kAxisScale, 1e-6f);

  // The next frame compares the same raw value with the dead-zoned 0 it stored, so the move
  // is queued again.
  Frame({ControllerAxisEvent(mlWhich, 0, 3000)});
  ASSERT_TRUE(mpPad->AxesUpdated());
  EXPECT_EQ(mpPad->GetUpdatedAxis(),
            cGamepadInputData(mlDeviceIndex, eGamepadInputType_Axis, 0, 3000 * cGamepadSDL::kAxisScale));
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_0), 0);
  // A position outside the dead zone is stored as it is, and the same value again is no move.
  Frame({ControllerAxisEvent(mlWhich, 0, 32767)});
  EXPECT_TRUE(mpPad->AxesUpdated());
  Frame({ControllerAxisEvent(mlWhich, 0, 32767)});
  EXPECT_FALSE(mpPad->AxesUpdated());
  EXPECT_FLOAT_EQ(mpPad->GetAxisValue(eGamepadAxis_0), 32767 * cGamepadSDL::kAxisScale);
}

TEST_F(GamepadSDLTest, TriggerDeadZoneIsPerAxisAndSharedByAllPads) {
  // 4000 is about 0.122 and 8000 about 0.244. Judged together, their length of about 0.273 would
  // let axis 4 through; it reads 0 because each trigger is compared on its own.
  Frame({ControllerAxisEvent(mlWhich, 4, 4000), ControllerAxisEvent(mlWhich, 5, 8000)});
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_4), 0);
  EXPECT_GT(mpPad->GetAxisValue(eGamepadAxis_5), 0.2f);

  cGamepadSDL other(&mBed.Input(), 99);
  // Set through a pad that has no device, yet it takes effect on mpPad. 9000, about 0.275, would
  // have passed the old limit and now falls under 0.3.
  other.SetAxisDeadZoneRadiusValue(0.3f);
  EXPECT_EQ(mpPad->GetAxisDeadZoneRadiusValue(), 0.3f);
  Frame({ControllerAxisEvent(mlWhich, 5, 9000)});
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_5), 0);
}

TEST_F(GamepadSDLTest, AxisNoiseBelowHalfTheDeadZoneIsNoInput) {
  // 1000 is about 0.031, under half the dead zone (0.076), so it is queued as a move but doesn't
  // restart the input timer. 3000, about 0.092, does restart it although it still lies inside the
  // dead zone.
  Frame({ControllerAxisEvent(mlWhich, 2, 1000)});
  EXPECT_TRUE(mpPad->AxesUpdated());
  EXPECT_EQ(mpPad->GetTimeSinceLastInput(), FLT_MAX);
  Frame({ControllerAxisEvent(mlWhich, 2, 3000)});
  EXPECT_LT(mpPad->GetTimeSinceLastInput(), 1.0f);
}

TEST_F(GamepadSDLTest, TooManyReleasesOrResetValuesInOneFrameResetThePad) {
  struct tCase {
    const char* msName;
    std::vector<SDL_Event> mvEvents;
  };
  // Each case starts by pressing button 2. Its state and queue entry show afterwards whether the
  // reset wiped what came earlier in the same frame.
  std::vector<SDL_Event> vReleases{ControllerButtonEvent(mlWhich, 2, true)};
  // Button 0 is never pressed here, so releases count even where they change no state.
  for (int i = 0; i < 21; ++i) vReleases.push_back(ControllerButtonEvent(mlWhich, 0, false));
  std::vector<SDL_Event> vAxes{ControllerButtonEvent(mlWhich, 2, true)};
  // i runs from 0 to 20, giving 16384 eleven times and 0 ten times, alternating.
  for (int i = 0; i < 21; ++i) vAxes.push_back(ControllerAxisEvent(mlWhich, 3, i % 2 == 0 ? 16384 : 0));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = mlWhich;
  const tCase kCases[] = {{"21 releases", vReleases},
                          {"21 axis resets", vAxes},
                          {"removal", {ControllerButtonEvent(mlWhich, 2, true), removed}}};
  for (const tCase& c : kCases) {
    // Frame takes an initializer list, which can't be built from a vector, so the events are
    // pushed first and an empty frame handles them.
    for (const SDL_Event& event : c.mvEvents) test::Push(event);
    Frame({});
    EXPECT_FALSE(mpPad->ButtonIsDown(eGamepadButton_2)) << c.msName;
    EXPECT_FALSE(mpPad->HasInputUpdates()) << c.msName;
    EXPECT_FALSE(mpPad->ButtonIsPressed()) << c.msName;
    EXPECT_FALSE(mpPad->AxesUpdated()) << c.msName;
  }

  std::vector<SDL_Event> vTwenty{ControllerButtonEvent(mlWhich, 2, true)};
  // Twenty releases are still accepted, one fewer than the case that resets. The pad also works on
  // after the resets and the removal above, and nothing counted there carries over.
  for (int i = 0; i < 20; ++i) vTwenty.push_back(ControllerButtonEvent(mlWhich, 0, false));
  for (const SDL_Event& event : vTwenty) test::Push(event);
  Frame({});
  EXPECT_TRUE(mpPad->ButtonIsDown(eGamepadButton_2));
}

TEST_F(GamepadSDLTest, TakingAPressKeepsBothViewsConsistent) {
  // Two presses are needed to see both queues move together: the first read takes button 1 from
  // the general queue, and the button queue must then offer 6 instead of 1 again. Reading an empty
  // queue gives a default cGamepadInputData.
  Frame({ControllerButtonEvent(mlWhich, 1, true), ControllerButtonEvent(mlWhich, 6, true)});
  EXPECT_EQ(mpPad->GetInputUpdate().GetInputId(), 1);
  EXPECT_EQ(mpPad->GetButton().GetInputId(), 6);
  EXPECT_FALSE(mpPad->ButtonIsPressed());
  EXPECT_FALSE(mpPad->HasInputUpdates());
  EXPECT_EQ(mpPad->GetButton(), cGamepadInputData());
}

TEST_F(GamepadSDLTest, ClearInputStateLetsGoButKeepsQueues) {
  Frame({ControllerButtonEvent(mlWhich, 4, true), ControllerAxisEvent(mlWhich, 0, 20000)});
  // Only the held state is reset. Changes queued before the call can still be read.
  mpPad->ClearInputState();
  EXPECT_FALSE(mpPad->ButtonIsDown(eGamepadButton_4));
  EXPECT_EQ(mpPad->GetAxisValue(eGamepadAxis_0), 0);
  EXPECT_TRUE(mpPad->ButtonIsPressed());
  EXPECT_TRUE(mpPad->AxesUpdated());
}

TEST_F(GamepadSDLTest, VirtualJoystickStateReachesThePadThroughSDLEvents) {
  // The lookup by instance id finds only controllers that are open, which the fixture's pad takes
  // care of. Setting the virtual button merely stores a value; SDL_GameControllerUpdate makes SDL
  // turn it into an event of its own, so no hand-made event is involved.
  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(SDL_GameControllerFromInstanceID(mlWhich)), 0, 1);
  SDL_GameControllerUpdate();
  Frame({});
  EXPECT_TRUE(mpPad->ButtonIsDown(eGamepadButton_0));
}

}  // namespace
}  // namespace vyke
