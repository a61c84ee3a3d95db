/*
 * Drives the input module over a fake back end: a test sets raw key, button or joystick state in
 * the fakes, runs a frame or an application event, then asks the module or its actions for the
 * result. Actions are found by name or id, and their state changes when the module updates or is
 * told to reset to the current state. Counters in the fakes show how often devices were updated or
 * cleared and how many pads are alive.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Action.h"
#include "engine/input/ActionKeyboard.h"
#include "engine/input/ActionMouseButton.h"
#include "tests/support/FakeInput.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class InputTest : public ::testing::Test {
 protected:
  test::cFakeKeyboard& Keyboard() { return *mLowLevel.mpKeyboard; }
  test::cFakeMouse& Mouse() { return *mLowLevel.mpMouse; }

  test::cFakeLowLevelInput mLowLevel;
  // The module holds a pointer to the low-level fake, so it is declared after it: members are
  // destroyed in reverse order, and the module goes first.
  std::unique_ptr<cInput> mpInput = std::make_unique<cInput>(&mLowLevel);
};

TEST_F(InputTest, CreateActionRefusesTakenNamesAndTakenNonNegativeIds) {
  cAction* pFirst = mpInput->CreateAction("Forward", 3);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(mpInput->CreateAction("Forward", 4), nullptr);
  EXPECT_EQ(mpInput->CreateAction("Back", 3), nullptr);
  EXPECT_EQ(mpInput->GetAction("Back"), nullptr);

  // Negative ids may repeat as long as the names differ. A lookup by -1 then gives the first
  // action made with it, while the name still tells the two apart.
  cAction* pMinusA = mpInput->CreateAction("A", -1);
  cAction* pMinusB = mpInput->CreateAction("B", -1);
  ASSERT_NE(pMinusA, nullptr);
  ASSERT_NE(pMinusB, nullptr);
  EXPECT_EQ(mpInput->CreateAction("A", -1), nullptr);
  EXPECT_EQ(mpInput->GetAction(-1), pMinusA);
  EXPECT_EQ(mpInput->GetAction(3), pFirst);
  EXPECT_EQ(mpInput->GetAction("B"), pMinusB);
  EXPECT_EQ(pFirst->GetName(), "Forward");
  EXPECT_EQ(pFirst->GetId(), 3);
}

TEST_F(InputTest, DestroyActionRemovesItFromBothMaps) {
  cAction* pMinusA = mpInput->CreateAction("A", -1);
  cAction* pMinusB = mpInput->CreateAction("B", -1);
  mpInput->DestroyAction(pMinusA);
  EXPECT_EQ(mpInput->GetAction("A"), nullptr);
  // The id lookup moves on to the remaining action with -1, so removal must take out the entry of
  // this very action and not just any entry with the same id.
  EXPECT_EQ(mpInput->GetAction(-1), pMinusB);
  EXPECT_NE(mpInput->CreateAction("A", 5), nullptr);
  mpInput->DestroyAction(nullptr);
}

TEST_F(InputTest, DestroyingAnActionOfAnotherModuleIsRefused) {
  test::cFakeLowLevelInput otherLowLevel;
  cInput other(&otherLowLevel);
  cAction* pForeign = other.CreateAction("Use", 1);
  // Both modules now own an action with the same name and id. Only the owner tells them apart, so
  // a lookup by name or id before destroying would hit the wrong one.
  mpInput->CreateAction("Use", 1);
  test::cLogCapture log;
  mpInput->DestroyAction(pForeign);
  EXPECT_EQ(log.CountContaining("does not belong to the input module"), 1);
  EXPECT_EQ(other.GetAction("Use"), pForeign);
  EXPECT_NE(mpInput->GetAction("Use"), nullptr);
}

TEST_F(InputTest, QueriesOfUnknownActionsAreFalse) {
  EXPECT_FALSE(mpInput->IsTriggered("None"));
  EXPECT_FALSE(mpInput->WasTriggered(42));
  EXPECT_FALSE(mpInput->BecameTriggered("None"));
  EXPECT_FALSE(mpInput->DoubleTriggered(42, 0.3f));
  EXPECT_EQ(mpInput->GetAction(42), nullptr);
}

TEST_F(InputTest, FrameDrivesBackEndDevicesAndActionsByNameOrId) {
  cAction* pAction = mpInput->CreateAction("Fire", 7);
  pAction->AddMouseButton(eMouseButton_Left);
  Mouse().mvButtons[eMouseButton_Left] = true;
  mpInput->Update(0.05f);
  EXPECT_EQ(mLowLevel.mlBegins, 1);
  EXPECT_EQ(mLowLevel.mlEnds, 1);
  EXPECT_EQ(Mouse().mlUpdates, 1);
  EXPECT_EQ(Keyboard().mlUpdates, 1);
  EXPECT_TRUE(mpInput->IsTriggered("Fire"));
  EXPECT_TRUE(mpInput->IsTriggered(7));
  // Asking consumes the event: the query by id gets true, and the one by name right after gets
  // false, because both reach the same action. Swapping these two lines would swap the results.
  EXPECT_TRUE(mpInput->BecameTriggered(7));
  EXPECT_FALSE(mpInput->BecameTriggered("Fire"));
}

TEST_F(InputTest, PausedPlaybackKeepsActionsInTheirLastState) {
  mpInput->CreateAction("Fire", 7)->AddKey(eKey_F);
  Keyboard().mvKeys[eKey_F] = true;
  mpInput->Update(0.05f);
  mLowLevel.mbPlaying = true;
  mLowLevel.mbPaused = true;
  // The key is released during the pause. The devices are still updated, which brings the keyboard
  // count to 2, but the action keeps its pressed state until the first frame after the pause.
  Keyboard().mvKeys[eKey_F] = false;
  mpInput->Update(0.05f);
  EXPECT_TRUE(mpInput->IsTriggered("Fire"));
  EXPECT_EQ(Keyboard().mlUpdates, 2);
  mLowLevel.mbPaused = false;
  mpInput->Update(0.05f);
  EXPECT_FALSE(mpInput->IsTriggered("Fire"));
}

TEST_F(InputTest, ResetActionsToCurrentStateResetsEveryAction) {
  mpInput->CreateAction("One", 1)->AddKey(eKey_1);
  mpInput->CreateAction("Two", 2)->AddKey(eKey_2);
  Keyboard().mvKeys[eKey_1] = true;
  Keyboard().mvKeys[eKey_2] = true;
  // No Update runs here: the reset alone reads the held keys. The actions count as triggered
  // without having become so, so a key already held doesn't fire as a new press.
  mpInput->ResetActionsToCurrentState();
  EXPECT_TRUE(mpInput->IsTriggered("One"));
  EXPECT_FALSE(mpInput->BecameTriggered("One"));
  EXPECT_FALSE(mpInput->BecameTriggered("Two"));
}

TEST_F(InputTest, InputToSubActionPicksTheLowestHeldKeyThenMouseButton) {
  EXPECT_FALSE(mpInput->CheckForInput());
  EXPECT_EQ(mpInput->InputToSubAction(), nullptr);

  Mouse().mvButtons[eMouseButton_Right] = true;
  EXPECT_TRUE(mpInput->CheckForInput());
  iSubAction* pButton = mpInput->InputToSubAction();
  ASSERT_NE(dynamic_cast<cActionMouseButton*>(pButton), nullptr);
  EXPECT_EQ(static_cast<cActionMouseButton*>(pButton)->GetButton(), eMouseButton_Right);
  pButton->Release();

  // The right mouse button is still held from the step above, so this also shows that keys come
  // before buttons. Of the two held keys, A wins over the left shift whatever order they were set
  // in.
  Keyboard().mvKeys[eKey_LeftShift] = true;
  Keyboard().mvKeys[eKey_A] = true;
  iSubAction* pKey = mpInput->InputToSubAction();
  ASSERT_NE(dynamic_cast<cActionKeyboard*>(pKey), nullptr);
  EXPECT_EQ(static_cast<cActionKeyboard*>(pKey)->GetKey(), eKey_A);
  pKey->Release();
}

TEST_F(InputTest, GamepadListSkipsJoysticksThatAreNoControllers) {
  // An empty name stands for a joystick that is no controller. The pad list closes the gap, so
  // list position 0 holds the pad with joystick index 1, and actions address pads by list
  // position.
  mLowLevel.mvJoystickNames = {"", "Pad"};
  mpInput->AppDeviceWasPlugged();
  ASSERT_EQ(mpInput->GetGamepadNum(), 1);
  EXPECT_EQ(mpInput->GetGamepad(0)->GetGamepadIndex(), 1);
  EXPECT_EQ(mpInput->GetGamepad(1), nullptr);
  EXPECT_EQ(mLowLevel.mlLivePads, 1);

  cAction* pAction = mpInput->CreateAction("Jump", 1);
  pAction->AddGamepadButton(0, eGamepadButton_0);
  static_cast<test::cFakeGamepad*>(mpInput->GetGamepad(0))->mvButtons[0] = true;
  mpInput->Update(0.05f);
  EXPECT_TRUE(pAction->IsTriggered());
  EXPECT_EQ(static_cast<test::cFakeGamepad*>(mpInput->GetGamepad(0))->mlUpdates, 1);
}

TEST_F(InputTest, PlugRemovalAndChangedFlagRecreateEveryPad) {
  mLowLevel.mvJoystickNames = {"Pad A", "Pad B"};
  mpInput->AppDeviceWasPlugged();
  iGamepad* pBefore = mpInput->GetGamepad(1);
  ASSERT_NE(pBefore, nullptr);
  EXPECT_EQ(mLowLevel.mlLivePads, 2);

  mLowLevel.mvJoystickNames = {"Pad A"};
  mpInput->AppDeviceWasRemoved();
  EXPECT_EQ(mpInput->GetGamepadNum(), 1);
  // One live pad means both old pads were destroyed before or after the new one was made; keeping
  // them would leave the count at 3.
  EXPECT_EQ(mLowLevel.mlLivePads, 1);

  mLowLevel.mvJoystickNames = {"Pad A", "Pad C"};
  // A change can also arrive as a flag of the back end. The next Update rebuilds the list and
  // clears the flag, so the rebuild isn't repeated each frame.
  mLowLevel.mbGamepadsChanged = true;
  mpInput->Update(0.05f);
  EXPECT_EQ(mpInput->GetGamepadNum(), 2);
  EXPECT_FALSE(mLowLevel.mbGamepadsChanged);

  mpInput.reset();
  EXPECT_EQ(mLowLevel.mlLivePads, 0);
}

TEST_F(InputTest, FocusLossTurnsGrabAndRelativeModeOffUntilFocusReturns) {
  mLowLevel.mbGrab = true;
  mLowLevel.mbRelativeWanted = true;
  mpInput->AppLostInputFocus();
  EXPECT_FALSE(mLowLevel.mbGrab);
  EXPECT_FALSE(mLowLevel.mbRelativeWanted);

  // Pressed while the focus is away. Regaining focus clears both devices once, so the key reads as
  // up afterwards, and it restores the grab and relative mode that were on before the loss.
  Keyboard().mvKeys[eKey_W] = true;
  mpInput->AppGotInputFocus();
  EXPECT_TRUE(mLowLevel.mbGrab);
  EXPECT_TRUE(mLowLevel.mbRelativeWanted);
  EXPECT_EQ(Keyboard().mlClears, 1);
  EXPECT_EQ(Mouse().mlClears, 1);
  EXPECT_FALSE(Keyboard().KeyIsDown(eKey_W));
}

TEST_F(InputTest, ShutDownLogsItsFarewell) {
  test::cLogCapture log;
  // The module is destroyed while the capture is alive, since the line is logged during its
  // destruction.
  mpInput.reset();
  EXPECT_EQ(log.Count("Exiting Input Module\n"), 1);
}

}  // namespace
}  // namespace vyke
