/*
 * Exercises an input action against fake devices: a test attaches sub actions, changes the fake
 * device state, usually runs an input update as one frame, then queries the action. IsTriggered
 * tells the present state, while BecameTriggered, WasTriggered and DoubleTriggered use up the
 * event they report, so the order of the questions matters. Sub actions are reference counted, and
 * a pointer obtained from GetSubAction or InputToSubAction must be released by the test.
 */
#include "engine/input/Action.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/SubAction.h"
#include "tests/support/FakeInput.h"

namespace vyke {
namespace {

// The members build on each other in declaration order: mInput takes the address of mLowLevel, and
// mpAction comes from mInput. Reordering them would use a member before it is constructed.
class ActionTest : public ::testing::Test {
 protected:
  test::cFakeKeyboard& Keyboard() { return *mLowLevel.mpKeyboard; }
  test::cFakeGamepad& Pad() { return *static_cast<test::cFakeGamepad*>(mInput.GetGamepad(0)); }

  // One frame with the key held or not.
  void Step(eKey aKey, bool abHeld, float afTimeStep = 0.05f) {
    // Just this one key changes; keys held by earlier steps stay held, which lets a test overlap
    // two keys.
    Keyboard().mvKeys[aKey] = abHeld;
    mInput.Update(afTimeStep);
  }

  // The joystick name is set inside the initializer so that it is already there when mInput is
  // constructed. One name gives one pad, at index 0.
  test::cFakeLowLevelInput mLowLevel = [] {
    test::cFakeLowLevelInput lowLevel;
    lowLevel.mvJoystickNames = {"Pad"};
    return lowLevel;
  }();
  cInput mInput{&mLowLevel};
  cAction* mpAction = mInput.CreateAction("Jump", 1);
};

TEST_F(ActionTest, PressReportsBecameOnceAndReleaseReportsWasOnce) {
  mpAction->AddKey(eKey_Space);
  Step(eKey_Space, true);
  EXPECT_TRUE(mpAction->IsTriggered());
  EXPECT_TRUE(mpAction->BecameTriggered());
  EXPECT_FALSE(mpAction->BecameTriggered());
  EXPECT_FALSE(mpAction->WasTriggered());

  Step(eKey_Space, true);
  EXPECT_FALSE(mpAction->BecameTriggered());

  Step(eKey_Space, false);
  // A second released frame shows that the release report outlasts the frame in which the key went
  // up.
  Step(eKey_Space, false);
  // The latch waits until it is asked.
  EXPECT_TRUE(mpAction->WasTriggered());
  EXPECT_FALSE(mpAction->WasTriggered());

  Step(eKey_Space, true);
  EXPECT_TRUE(mpAction->BecameTriggered());
}

TEST_F(ActionTest, ActionOnTwoKeysStaysTriggeredUntilBothAreReleased) {
  mpAction->AddKey(eKey_W);
  mpAction->AddKey(eKey_Up);
  Step(eKey_W, true);
  Step(eKey_Up, true);
  // Up is still held here, so letting go of W is no release of the action.
  Step(eKey_W, false);
  EXPECT_TRUE(mpAction->IsTriggered());
  EXPECT_FALSE(mpAction->WasTriggered());
  Step(eKey_Up, false);
  EXPECT_FALSE(mpAction->IsTriggered());
  EXPECT_TRUE(mpAction->WasTriggered());
}

TEST_F(ActionTest, SecondPressWithinLimitIsOneDoubleAndThirdStartsOver) {
  mpAction->AddKey(eKey_E);
  // Holds the key for the given number of 0.05 s frames, then releases it, asking every frame and
  // counting the doubles reported. With 3 held and 4 released frames, presses start 0.35 s apart,
  // beyond the 0.3 s limit, yet the second counts as a double: the limit applies to the 0.2 s gap
  // after the release.
  auto press = [&](int alHeldFrames) {
    int lDoubles = 0;
    for (int i = 0; i < alHeldFrames; ++i) {
      Step(eKey_E, true);
      if (mpAction->DoubleTriggered(0.3f)) ++lDoubles;
    }
    // Released for 0.2 s.
    for (int i = 0; i < 4; ++i) {
      Step(eKey_E, false);
      if (mpAction->DoubleTriggered(0.3f)) ++lDoubles;
    }
    return lDoubles;
  };
  EXPECT_EQ(press(3), 0);
  EXPECT_EQ(press(3), 1);
  // The third press also follows a 0.2 s gap, but the second was used up by its double, so this
  // one opens a new pair that the fourth completes.
  EXPECT_EQ(press(3), 0);
  EXPECT_EQ(press(3), 1);
}

TEST_F(ActionTest, DoubleSuppressesBecameTriggeredOfThatPress) {
  mpAction->AddKey(eKey_E);
  Step(eKey_E, true);
  EXPECT_FALSE(mpAction->DoubleTriggered(0.3f));
  Step(eKey_E, false);
  Step(eKey_E, true);
  // The double has to be asked for first, since it is this report that takes the press away from
  // BecameTriggered.
  EXPECT_TRUE(mpAction->DoubleTriggered(0.3f));
  EXPECT_FALSE(mpAction->BecameTriggered());
}

TEST_F(ActionTest, ReleaseLongerThanLimitIsNoDouble) {
  mpAction->AddKey(eKey_E);
  Step(eKey_E, true);
  // Asked only for its effect: the first press is polled as in the other double tests, leaving the
  // 0.4 s release as the reason for no double.
  mpAction->DoubleTriggered(0.3f);
  Step(eKey_E, false, 0.4f);
  Step(eKey_E, true);
  EXPECT_FALSE(mpAction->DoubleTriggered(0.3f));
}

TEST_F(ActionTest, ResetToCurrentStateTakesAHeldInputAsAlreadySeen) {
  mpAction->AddKey(eKey_R);
  Keyboard().mvKeys[eKey_R] = true;
  // No update runs in this test, so the reset itself must pick up the key state. The press then
  // counts as old: triggered, but neither new nor half of a double.
  mpAction->ResetToCurrentState();
  EXPECT_TRUE(mpAction->IsTriggered());
  EXPECT_FALSE(mpAction->BecameTriggered());
  EXPECT_FALSE(mpAction->DoubleTriggered(1.0f));

  Keyboard().mvKeys[eKey_R] = false;
  // The same holds for a release: the reset absorbs it and WasTriggered stays silent.
  mpAction->ResetToCurrentState();
  EXPECT_FALSE(mpAction->WasTriggered());
}

TEST_F(ActionTest, SubActionHandedOutLivesOnWhenTheActionClearsIt) {
  mpAction->AddKey(eKey_A);
  iSubAction* pSubAction = mpAction->GetSubAction(0);
  ASSERT_NE(pSubAction, nullptr);
  // One reference belongs to the action and one to the caller, added by GetSubAction.
  EXPECT_EQ(pSubAction->GetRefCount(), 2);
  mpAction->ClearSubActions();
  EXPECT_EQ(mpAction->GetSubActionNum(), 0);
  EXPECT_EQ(pSubAction->GetRefCount(), 1);
  EXPECT_EQ(pSubAction->GetInputIdString(), "Keyboard.44");
  pSubAction->Release();
}

TEST_F(ActionTest, SubActionMadeElsewhereIsSharedByReference) {
  Keyboard().mvKeys[eKey_Q] = true;
  // Turns the input active right now, the held Q, into a sub action whose reference the caller
  // owns.
  iSubAction* pSubAction = mInput.InputToSubAction();
  ASSERT_NE(pSubAction, nullptr);
  mpAction->AddSubAction(pSubAction);
  EXPECT_EQ(pSubAction->GetRefCount(), 2);
  // Drops the caller's reference; the action keeps the sub action alive with its own.
  pSubAction->Release();
  mInput.Update(0.05f);
  EXPECT_TRUE(mpAction->IsTriggered());
  // Null is ignored and adds no entry to the list.
  mpAction->AddSubAction(nullptr);
  EXPECT_EQ(mpAction->GetSubActionNum(), 1);
}

TEST_F(ActionTest, SubActionOutsideTheListIsNull) {
  EXPECT_EQ(mpAction->GetSubAction(0), nullptr);
  EXPECT_EQ(mpAction->GetSubAction(-1), nullptr);
}

TEST_F(ActionTest, SubActionsNameTheirInputs) {
  mpAction->AddKey(eKey_A);
  mpAction->AddMouseButton(eMouseButton_Left);
  mpAction->AddSystemMessage(0);
  mpAction->AddSystemMessage(1);
  mpAction->AddGamepadButton(0, eGamepadButton_3);
  mpAction->AddGamepadAxis(0, eGamepadAxis_1, eGamepadAxisRange_Negative, 0.1f, 1.0f);
  // Pad 2 does not exist in this fixture; the names are built from the indices alone.
  mpAction->AddGamepadHat(2, eGamepadHat_0, eGamepadHatState_LeftUp);
  struct tCase {
    const char* msType;
    const char* msName;
    const char* msId;
  };
  // Rows stand in the order of the Add calls above, as the loop pairs them by index.
  const tCase kCases[] = {{"Keyboard", "A", "Keyboard.44"},
                          {"MouseButton", "LeftMouse", "Mouse.Button.0"},
                          {"System", "CloseWindow", "SystemMessage.CloseWindow"},
                          {"System", "Unknown", "SystemMessage.Unknown"},
                          {"GamepadButton", "Gamepad.0.Button.3", "Gamepad.0.Button.3"},
                          {"GamepadAxis", "Gamepad.0.Axis.1.Negative", "Gamepad.0.Axis.1.Negative"},
                          {"GamepadHat", "Gamepad.2.Hat.0.LeftUp", "Gamepad.2.Hat.0.LeftUp"}};
  ASSERT_EQ(mpAction->GetSubActionNum(), 7);
  for (int i = 0; i < 7; ++i) {
    iSubAction* pSubAction = mpAction->GetSubAction(i);
    EXPECT_EQ(pSubAction->GetInputType(), kCases[i].msType);
    EXPECT_EQ(pSubAction->GetInputName(), kCases[i].msName);
    EXPECT_EQ(pSubAction->GetInputIdString(), kCases[i].msId);
    pSubAction->Release();
  }
}

TEST_F(ActionTest, AxisSubActionNeedsMatchingSignAndStrengthInsideThresholds) {
  struct tCase {
    eGamepadAxisRange mRange;
    float mfValue;
    bool mbTriggered;
  };
  // With thresholds 0.5 to 1.0, 0.7 triggers and 0.3 is too weak; -0.7 triggers only for the
  // negative range, and 1.0 shows that the upper bound is included. The dead range triggers
  // neither at rest nor at 0.7.
  const tCase kCases[] = {{eGamepadAxisRange_Positive, 0.7f, true},  {eGamepadAxisRange_Positive, 0.3f, false},
                          {eGamepadAxisRange_Positive, -0.7f, false}, {eGamepadAxisRange_Negative, -0.7f, true},
                          {eGamepadAxisRange_Positive, 1.0f, true},   {eGamepadAxisRange_Dead, 0.0f, false},
                          {eGamepadAxisRange_Dead, 0.7f, false}};
  for (const tCase& c : kCases) {
    // Emptying the list keeps the sub action under test at index 0 in every round.
    mpAction->ClearSubActions();
    mpAction->AddGamepadAxis(0, eGamepadAxis_2, c.mRange, 0.5f, 1.0f);
    Pad().mvAxes[2] = c.mfValue;
    iSubAction* pSubAction = mpAction->GetSubAction(0);
    EXPECT_EQ(pSubAction->IsTriggered(), c.mbTriggered) << c.mRange << " " << c.mfValue;
    // The value is the magnitude, so -0.7 in the negative range yields 0.7; an untriggered axis
    // yields 0.
    EXPECT_FLOAT_EQ(pSubAction->GetValue(), c.mbTriggered ? std::fabs(c.mfValue) : 0.0f);
    pSubAction->Release();
  }
}

TEST_F(ActionTest, GamepadSubActionsReadThePadAtTheirListPosition) {
  mpAction->AddGamepadButton(0, eGamepadButton_1);
  mpAction->AddGamepadHat(0, eGamepadHat_0, eGamepadHatState_Up);
  mpAction->AddGamepadButton(1, eGamepadButton_1);
  Pad().mvButtons[1] = true;
  Pad().mHat = eGamepadHatState_RightUp;
  // The diagonal RightUp satisfies a hat sub action for Up, while button 1 on the absent pad 1
  // reads as not triggered.
  bool vExpected[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    iSubAction* pSubAction = mpAction->GetSubAction(i);
    EXPECT_EQ(pSubAction->IsTriggered(), vExpected[i]) << i;
    pSubAction->Release();
  }
}

TEST_F(ActionTest, SystemMessageSubActionFollowsTheFrameWindowMessages) {
  mpAction->AddSystemMessage(0);
  mLowLevel.msWindowMessages = {0};
  mInput.Update(0.05f);
  EXPECT_TRUE(mpAction->BecameTriggered());
  mLowLevel.msWindowMessages.clear();
  // Window messages reach the action through the update, so a frame without the message ends the
  // trigger.
  mInput.Update(0.05f);
  EXPECT_FALSE(mpAction->IsTriggered());
}

}  // namespace
}  // namespace vyke
