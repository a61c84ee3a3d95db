/*
 * Runs small AngelScript modules against the script bindings of the input system and compares the
 * text they return with values worked out in C++. A shared script engine compiles each module,
 * while every test gets a fresh cInput over fake devices and publishes it through
 * SetEngineScriptModules, which is how the cInput_ functions reach it. Tests set keys, buttons and
 * axes directly on the fakes, then run a script function that updates, resets or queries. Most
 * scripts join several results into one string, so the expected text has to be read position by
 * position. Tests whose scripts name input enums skip themselves when those enums are not
 * registered.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/SubAction.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/FakeInput.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The script engine is built once for the suite, while the fake devices and cInput are rebuilt for
// each test, so actions made in one test cannot show up in the next. Script modules stay in the
// shared engine, and each test here builds under its own module name.
class InputScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // Publishes a bare pointer; the fixture keeps ownership of the cInput. This has to happen before
  // a script calls into the input module, so it sits here and not in the suite setup, where no
  // cInput exists yet.
  void SetUp() override {
    cEngineScriptModules modules;
    modules.mpInput = mpInput.get();
    SetEngineScriptModules(modules);
  }
  // GoogleTest calls this before the fixture is destroyed, so the published pointer is replaced by
  // a default set while mpInput is still alive. Without it the modules would keep the address of a
  // deleted cInput between tests.
  void TearDown() override { SetEngineScriptModules(cEngineScriptModules()); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // Must stay declared above mpInput: members are built in order and destroyed in reverse, so the
  // devices exist before cInput receives their address and are still there while it is torn down.
  test::cFakeLowLevelInput mLowLevel;
  std::unique_ptr<cInput> mpInput = std::make_unique<cInput>(&mLowLevel);
};
test::cScriptApiTestEngine* InputScriptApiTest::gpEngine = nullptr;

TEST_F(InputScriptApiTest, KeyPressAndGamepadDataAreFilledAsConstructed) {
  asIScriptModule* pModule = Script().Build("inputtypes", R"(
    tString Defaults() {
      cKeyPress key; cGamepadInputData pad;
      cKeyPress copy = key;
      return "" + key.GetUnicode() + " " + key.GetModifier() + " " + pad.GetPadIndex() + " " + pad.GetInputId() +
             " " + (pad.GetInputValue() == 0 ? "0" : "x") + " " + copy.GetModifier();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Reads as unicode, modifier, pad index, input id, input value and the modifier of the copy,
  // each zero after default construction.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Defaults()"), "0 0 0 0 0 0");

  // A script that names a missing enum would not compile, so the check stands before the second
  // Build. The first half needs no enum and has already been checked by then.
  if (FindScriptEnum("eKey") == nullptr || FindScriptEnum("eGamepadInputType") == nullptr) {
    GTEST_SKIP() << "the input enums are not registered yet";
  }
  pModule = Script().Build("inputenums", R"(
    tString WithEnums() {
      cKeyPress key; cGamepadInputData pad;
      cKeyPress a(eKey_A, 97, 2);
      cGamepadInputData b(1, eGamepadInputType(2), 5, 0.5f);
      return "" + int(key.GetKey()) + " " + int(pad.GetInputType()) + " " + (a.GetKey() == eKey_A ? "A" : "?") + " " +
             a.GetUnicode() + " " + (a.GetModifier() == eKeyModifier_Shift ? "shift" : "?") + " " + b.GetPadIndex() +
             " " + int(b.GetInputType()) + " " + b.GetInputId() + " " + (b.GetInputValue() == 0.5f ? "half" : "?");
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The first two numbers are the default key and default input type as integers. The rest comes
  // from the constructor arguments: modifier 2 has to compare equal to eKeyModifier_Shift, and b
  // gives back 1, 2, 5 and 0.5 in argument order.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString WithEnums()"), "1156 4 A 97 shift 1 2 5 half");
}

TEST_F(InputScriptApiTest, ActionsAreMadeFoundAndTriggeredThroughTheInputModule) {
  asIScriptModule* pModule = Script().Build("actions", R"(
    int Make() {
      cAction@ jump = cInput_CreateAction("Jump", 3);
      cAction@ twice = cInput_CreateAction("Jump", 4);
      return (twice is null ? 10 : 0) + jump.GetId();
    }
    tString Find() {
      return "" + (cInput_GetAction("Jump").GetName()) + " " + (cInput_GetAction(3) is cInput_GetAction("Jump")) + " " +
             (cInput_GetAction(99) is null) + " " + (cInput_GetAction("none") is null) + " " +
             cInput_IsTriggered("none") + " " + cInput_IsTriggered(99) + " " + (cInput_InputToSubAction() is null);
    }
    tString Triggered() {
      return "" + cInput_IsTriggered("Jump") + " " + cInput_IsTriggered(3) + " " + cInput_CheckForInput() + " " +
             cInput_GetAction("Jump").IsTriggered() + " " + cInput_GetAction("Jump").GetSubActionNum() + " " +
             (cInput_GetKeyboard() is null) + " " + (cInput_GetMouse() is null);
    }
    bool OutOfRange() {
      cAction@ jump = cInput_GetAction("Jump");
      return jump.GetSubAction(1) is null && jump.GetSubAction(-1) is null && !(jump.GetSubAction(0) is null);
    }
    void Step() { cInput_Update(0.1f); }
    void Destroy() { cInput_DestroyAction(cInput_GetAction("Jump")); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The second creation reuses the name "Jump", so it has to give null, which adds 10 to the first
  // action's id 3. Had the duplicate been accepted, the result would be 3.
  EXPECT_EQ(Script().Call<int>(pModule, "int Make()"), 13);
  // In order: the name, the same handle found by id and by name, null for an unknown id and an
  // unknown name, not triggered for both, and no sub-action for the current input because nothing
  // is pressed.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Find()"), "Jump true true true false false true");

  cAction* pJump = mpInput->GetAction("Jump");
  ASSERT_NE(pJump, nullptr);
  // The key is bound from C++, so the script never names eKey and this test runs even when the
  // enums are not registered.
  pJump->AddKey(eKey_Space);
  mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
  ASSERT_TRUE(Script().Run(pModule, "void Step()"));
  // The script's handles counted nothing: the action is alive and held.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Triggered()"), "true true true true 1 false false");
  {
    // The capture is scoped to this one call. With a single sub-action, index 0 is valid while 1
    // and -1 give null; the count below covers the message for index 1.
    test::cLogCapture log;
    EXPECT_TRUE(Script().Call<bool>(pModule, "bool OutOfRange()"));
    EXPECT_EQ(log.Count("ERROR: Action 'Jump' has no sub-action 1\n"), 1);
  }
  ASSERT_TRUE(Script().Run(pModule, "void Destroy()"));
  // The lookup is made afresh through mpInput; pJump is not touched once the script has destroyed
  // the action.
  EXPECT_EQ(mpInput->GetAction("Jump"), nullptr);
}

TEST_F(InputScriptApiTest, SubActionsAddedByKindAreListedInOrder) {
  if (FindScriptEnum("eKey") == nullptr || FindScriptEnum("eMouseButton") == nullptr) {
    GTEST_SKIP() << "the input enums are not registered yet";
  }
  asIScriptModule* pModule = Script().Build("subactions", R"(
    tString Add() {
      cAction@ use = cInput_CreateAction("Use", 7);
      use.AddKey(eKey_A);
      use.AddMouseButton(eMouseButton(0));
      iSubAction@ first = use.GetSubAction(0);
      return "" + use.GetSubActionNum() + " " + first.GetInputType() + " " + cInput_GetKeyboard().KeyToString(eKey_A);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Add() has to run before the lookups below, since it is what creates "Use". The key is added
  // before the mouse button, so index 0 must be the key's sub-action.
  const tString sText = Script().Call<tString>(pModule, "tString Add()");
  ASSERT_NE(mpInput->GetAction("Use"), nullptr);
  iSubAction* pFirst = mpInput->GetAction("Use")->GetSubAction(0);
  ASSERT_NE(pFirst, nullptr);
  // The expected text is built from the same sub-action and the same fake keyboard, so no type or
  // key name is spelled out here, and a changed name does not break the test.
  EXPECT_EQ(sText, "2 " + pFirst->GetInputType() + " " + mLowLevel.mpKeyboard->KeyToString(eKey_A));
  // GetSubAction leaves the C++ caller with a reference to give back, so the pointer must not be
  // used after this.
  pFirst->Release();
}

// The device calls reach the devices the input module made: the keys and buttons held, the
// pointer's place, the relative mode and the names, as the devices' own calls give them; a name
// that is no key gives eKey_LastEnum.
TEST_F(InputScriptApiTest, KeyboardAndMouseCallsReachTheDevices) {
  if (FindScriptEnum("eKey") == nullptr || FindScriptEnum("eMouseButton") == nullptr) {
    GTEST_SKIP() << "the input enums are not registered yet";
  }
  // KeyToString followed by StringToKey must lead back to eKey_A, which checks both directions
  // without fixing the name itself.
  asIScriptModule* pModule = Script().Build("devices", R"(
    tString Keys() {
      iKeyboard@ k = cInput_GetKeyboard();
      return "" + k.KeyIsDown(eKey_F) + " " + k.KeyIsDown(eKey_G) + " " + (k.StringToKey(k.KeyToString(eKey_A)) == eKey_A) +
             " " + (k.StringToKey("NoSuchKey") == eKey_LastEnum) +
             " [" + k.KeyToSymbol(eKey_A) + "] [" + k.ModifierKeyToString(eKeyModifier_Shift) + "]";
    }
    tString Mouse() {
      iMouse@ m = cInput_GetMouse();
      m.SetRelativeMouseModeActive(true);
      m.Update();
      cVector2l pos = m.GetAbsPosition();
      return "" + m.ButtonIsDown(eMouseButton(0)) + " " + m.ButtonIsDown(eMouseButton(1)) + " " + pos.x + "," + pos.y +
             " " + m.GetRelativeMouseModeActive();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The state is written straight into the fakes and no cInput_Update runs in this test, so what
  // the scripts read comes from the device calls themselves.
  mLowLevel.mpKeyboard->mvKeys.set(eKey_F);
  mLowLevel.mpMouse->mvButtons[0] = true;
  mLowLevel.mpMouse->mvAbsPos = cVector2l(320, 41);
  // Taken before Mouse() runs, so the later check sees the difference made by the script's single
  // m.Update(), whatever the counter held before.
  const int lUpdates = mLowLevel.mpMouse->mlUpdates;
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Keys()"),
            "true false true true [" + mLowLevel.mpKeyboard->KeyToSymbol(eKey_A) + "] [" +
                mLowLevel.mpKeyboard->ModifierKeyToString(eKeyModifier_Shift) + "]");
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Mouse()"), "true false 320,41 true");
  // This flag lives on the low-level input and not on the mouse, so it shows that the request went
  // through the device to the layer below.
  EXPECT_TRUE(mLowLevel.mbRelativeWanted);
  EXPECT_EQ(mLowLevel.mpMouse->mlUpdates, lUpdates + 1);
}

// ResetToCurrentState takes the input as it is now as the starting point: a key already held gives
// no start, a key let go gives no release.
TEST_F(InputScriptApiTest, ResetToCurrentStateForgetsTheStartAndTheRelease) {
  if (FindScriptEnum("eKey") == nullptr) GTEST_SKIP() << "the input enums are not registered yet";
  asIScriptModule* pModule = Script().Build("reset", R"(
    void Make() { cInput_CreateAction("Run", 31).AddKey(eKey_R); }
    tString Held() { cAction@ a = cInput_GetAction("Run"); a.ResetToCurrentState();
                     return "" + a.IsTriggered() + a.BecameTriggered(); }
    tString Released() { cAction@ a = cInput_GetAction("Run"); a.ResetToCurrentState();
                         return "" + a.IsTriggered() + a.WasTriggered(); }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(Script().Run(pModule, "void Make()"));
  // The key changes without an update: this module has no cInput_Update, so the action learns of
  // the key through the calls inside Held() alone.
  mLowLevel.mpKeyboard->mvKeys.set(eKey_R);
  // The two bools are joined without a space: "true" for being held and "false" for having just
  // started. The released case below gives "falsefalse" in the same way.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Held()"), "truefalse");
  mLowLevel.mpKeyboard->mvKeys.reset(eKey_R);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Released()"), "falsefalse");
}

// A gamepad handed to a script answers through its own class: counts, held buttons, axes, hats,
// the dead zone, rumble and light it is given. The devices' scriptable part is not where the
// object starts; their getters find it, and give null for null.
TEST_F(InputScriptApiTest, GamepadCallsReachThePadAndDevicesFindTheirScriptablePart) {
  if (FindScriptEnum("eGamepadButton") == nullptr || FindScriptEnum("eGamepadHatState") == nullptr ||
      FindScriptEnum("eGamepadAxis") == nullptr) {
    GTEST_SKIP() << "the input enums are not registered yet";
  }
  asIScriptModule* pModule = Script().Build("gamepad", R"(
    tString Pad(iGamepad@ g) {
      g.SetAxisDeadZoneRadiusValue(0.25f);
      g.SetRumble(0.75f, 120);
      g.SetColorLED(cColor(1, 0.5f, 0, 1));
      cColor led = g.GetColorLED();
      return g.GetGamepadName() + " " + g.GetNumButtons() + " " + g.GetNumAxes() + " " + g.GetNumHats() + " " +
             g.GetNumBalls() + " " + g.ButtonIsDown(eGamepadButton(2)) + g.ButtonIsDown(eGamepadButton(3)) + " " +
             g.GetAxisValue(eGamepadAxis(1)) + " " + int(g.GetHatCurrentState(eGamepadHat(0))) + " " +
             g.HatIsInState(eGamepadHat(0), eGamepadHatState_Up) +
             g.HatIsInState(eGamepadHat(0), eGamepadHatState_Down) + " " + g.GetAxisDeadZoneRadiusValue() + " " +
             led.g + " " + g.HasInputUpdates() + g.ButtonIsPressed() + g.AxesUpdated() + g.HatsChanged() + " " +
             int(g.GetButton().GetInputType());
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Declared before the pad, which is given its address, so it outlives the pad.
  int lLive = 0;
  auto pPad = std::make_unique<test::cFakeGamepad>("Pad Two", 1, &lLive);
  pPad->mvButtons[2] = true;
  pPad->mvAxes[1] = 0.5f;
  pPad->mHat = eGamepadHatState_RightUp;
  // Pad() takes an object argument, so the context is driven by hand. Prepare must come first
  // because it selects the function whose argument slot SetArgObject then fills.
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  ASSERT_GE(pContext->Prepare(pModule->GetFunctionByDecl("tString Pad(iGamepad@)")), 0);
  pContext->SetArgObject(0, pPad.get());
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  // The returned string belongs to the context, so it is copied out before the context goes back
  // to the engine, where it may be reused.
  const tString sResult = *static_cast<tString*>(pContext->GetReturnObject());
  Script().Engine()->ReturnContext(pContext);
  // The hat prints as 3 for right-up, yet HatIsInState gives true for up and false for down, so a
  // diagonal counts as its parts. Button 2 is held and 3 is not; axis 1 gives 0.5; the dead zone
  // and the green of the light return what the script set. Floats print with six decimals.
  EXPECT_EQ(sResult, "Pad Two 15 6 1 0 truefalse 0.500000 3 truefalse 0.250000 0.500000 falsefalsefalsefalse 4");
  EXPECT_FLOAT_EQ(pPad->mfRumble, 0.75f);
  EXPECT_EQ(pPad->mlRumbleMillisec, 120);
  // The script's handle counted nothing: the pad is still the test's.
  EXPECT_EQ(lLive, 1);

  // Pairs the start of each object, held as void*, with the address of its iScriptableBaseClass
  // part. The static_cast moves the pointer to that part, a shift that is lost once only the void*
  // is left.
  struct tDevice {
    const char* mpType;
    void* mpObject;
    iScriptableBaseClass* mpBase;
  };
  const tDevice vDevices[] = {
      {"iGamepad", pPad.get(), static_cast<iScriptableBaseClass*>(pPad.get())},
      {"iKeyboard", mLowLevel.mpKeyboard, static_cast<iScriptableBaseClass*>(mLowLevel.mpKeyboard)},
      {"iMouse", mLowLevel.mpMouse, static_cast<iScriptableBaseClass*>(mLowLevel.mpMouse)},
  };
  for (const tDevice& d : vDevices) {
    cScriptClassInfo* pInfo = FindScriptClassInfo(d.mpType);
    ASSERT_NE(pInfo, nullptr) << d.mpType;
    ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr) << d.mpType;
    EXPECT_EQ(pInfo->mpBaseObjectGetter(d.mpObject), d.mpBase) << d.mpType;
    // Keeps the check above meaningful: if both addresses were equal, a getter that merely passed
    // its argument through would succeed too.
    EXPECT_NE(static_cast<void*>(d.mpBase), d.mpObject) << d.mpType;
    // A getter that added the offset without testing for null would give a small address that is
    // not null.
    EXPECT_EQ(pInfo->mpBaseObjectGetter(nullptr), nullptr) << d.mpType;
  }
}

// An action a script builds reports a press once as it starts, once after it ends, and a second
// press soon after as a double; sub-actions of every kind are counted, a sub-action handed to
// another action serves both, and clearing one action's list leaves the other's.
TEST_F(InputScriptApiTest, ActionTriggersAndSubActionsAScriptBuilds) {
  if (FindScriptEnum("eKey") == nullptr || FindScriptEnum("eGamepadButton") == nullptr) {
    GTEST_SKIP() << "the input enums are not registered yet";
  }
  asIScriptModule* pModule = Script().Build("triggers", R"(
    tString Build() {
      cAction@ fire = cInput_CreateAction("Fire", 21);
      fire.AddKey(eKey_F);
      cAction@ pad = cInput_CreateAction("Pad", 22);
      pad.AddGamepadButton(0, eGamepadButton(1));
      pad.AddGamepadAxis(0, eGamepadAxis(2), eGamepadAxisRange(0), 0.25f, 1.0f);
      pad.AddGamepadHat(0, eGamepadHat(0), eGamepadHatState(1));
      pad.AddSubAction(fire.GetSubAction(0));
      return "" + fire.GetSubActionNum() + " " + pad.GetSubActionNum() + " " + pad.GetSubAction(0).GetInputType() +
             " " + pad.GetSubAction(1).GetInputType() + " " + pad.GetSubAction(2).GetInputType() + " " +
             (pad.GetSubAction(3).GetInputType() == fire.GetSubAction(0).GetInputType());
    }
    tString Poll() {
      cAction@ fire = cInput_GetAction("Fire");
      return "" + fire.IsTriggered() + fire.BecameTriggered() + fire.BecameTriggered() + fire.WasTriggered() +
             fire.DoubleTriggered(0.5f) + " " + cInput_GetAction("Pad").IsTriggered();
    }
    tString Released() {
      cAction@ fire = cInput_GetAction("Fire");
      return "" + fire.IsTriggered() + fire.WasTriggered() + fire.WasTriggered();
    }
    tString Clear() {
      cAction@ fire = cInput_GetAction("Fire");
      fire.ClearSubActions();
      return "" + fire.GetSubActionNum() + " " + cInput_GetAction("Pad").GetSubActionNum();
    }
    tString Still() { return "" + cInput_GetAction("Fire").IsTriggered() + " " + cInput_GetAction("Pad").IsTriggered(); }
    void Step(float t) { cInput_Update(t); }
  )");
  ASSERT_NE(pModule, nullptr);
  const tString sBuilt = Script().Call<tString>(pModule, "tString Build()");
  cAction* pPad = mpInput->GetAction("Pad");
  ASSERT_NE(pPad, nullptr);
  ASSERT_EQ(pPad->GetSubActionNum(), 4);
  tString sTypes;
  // Covers the three sub-actions made for the pad itself. The fourth, shared with "Fire", is
  // compared inside the script, which gives the closing "true". Each pointer is released once its
  // type has been read.
  for (int i = 0; i < 3; ++i) {
    iSubAction* pSub = pPad->GetSubAction(i);
    sTypes += " " + pSub->GetInputType();
    pSub->Release();
  }
  EXPECT_EQ(sBuilt, "1 4" + sTypes + " true");

  // Hands the elapsed time to the script's Step(float), again through a context prepared by hand
  // because of the argument.
  auto Step = [&](float afTime) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(pModule->GetFunctionByDecl("void Step(float)"));
    pContext->SetArgFloat(0, afTime);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  };
  mLowLevel.mpKeyboard->mvKeys.set(eKey_F);
  Step(0.1f);
  // Held: became triggered once, not yet released, no earlier release to double.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Poll()"), "truetruefalsefalsefalse true");
  mLowLevel.mpKeyboard->mvKeys.reset(eKey_F);
  Step(0.1f);
  // Not held any more; the release is reported by the first WasTriggered and is gone for the
  // second.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Released()"), "falsetruefalse");
  mLowLevel.mpKeyboard->mvKeys.set(eKey_F);
  Step(0.1f);
  // Pressed again 0.1 after the release: a new start, and a double within 0.5.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Poll()"), "truetruefalsefalsetrue true");

  // F is still held here. "Fire" loses its list and drops to 0, while "Pad" keeps 4 entries, so
  // the shared sub-action must survive the clearing. After the next step "Pad" is still triggered
  // by it and "Fire" is not.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Clear()"), "0 4");
  Step(0.1f);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Still()"), "false true");
}

// An action's edges as a script reads them, by name and by id: a press is reported once, a
// release once, a second press soon after a release is a double; after a reset to the current
// state a key already held reports no press. A name or id no action has reports nothing.
TEST_F(InputScriptApiTest, ActionEdgesAreReportedOnceByNameOrId) {
  asIScriptModule* pModule = Script().Build("edges", R"(
    void Make() { cInput_CreateAction("Fire", 5); }
    void Step() { cInput_Update(0.1f); }
    tString Became() { return "" + cInput_BecameTriggered("Fire") + " " + cInput_BecameTriggered(5); }
    tString Was() { return "" + cInput_WasTriggered(5) + " " + cInput_WasTriggered("Fire"); }
    tString Double() { return "" + cInput_DoubleTriggered("Fire", 0.5f) + " " + cInput_DoubleTriggered(5, 0.5f); }
    tString Unknown() {
      return "" + cInput_BecameTriggered("none") + cInput_BecameTriggered(99) + cInput_WasTriggered("none") +
             cInput_WasTriggered(99) + cInput_DoubleTriggered("none", 1) + cInput_DoubleTriggered(99, 1);
    }
    bool Held() { return !(cInput_InputToSubAction() is null); }
    void Reset() { cInput_ResetActionsToCurrentState(); }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(Script().Run(pModule, "void Make()"));
  cAction* pFire = mpInput->GetAction("Fire");
  ASSERT_NE(pFire, nullptr);
  // Binding the key here keeps eKey out of the script, so this test needs no enum check.
  pFire->AddKey(eKey_Space);
  // Sets the key first and then updates by 0.1, so the update sees the new state. The ASSERT
  // inside leaves just the lambda on failure; the test body carries on.
  auto step = [&](bool abDown) {
    if (abDown) {
      mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
    } else {
      mLowLevel.mpKeyboard->mvKeys.reset(eKey_Space);
    }
    ASSERT_TRUE(Script().Run(pModule, "void Step()"));
  };
  step(true);
  // Name and id lead to the same action and share one start, so the call by name takes it and the
  // call by id finds nothing. Was() asks by id first, which covers the opposite order.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "true false");
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Was()"), "false false");
  // The first press starts the wait for a second one.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Double()"), "false false");
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Held()"));
  step(false);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Was()"), "true false");
  EXPECT_FALSE(Script().Call<bool>(pModule, "bool Held()"));
  step(true);
  // The release and the new press are one 0.1 step apart, within the 0.5 limit. The double is used
  // up by the first reader as well.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Double()"), "true false");
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Unknown()"), "falsefalsefalsefalsefalsefalse");

  step(false);
  // Reads the release, so it is already reported when the reset below is tried.
  ASSERT_EQ(Script().Call<tString>(pModule, "tString Was()"), "true false");
  // The key goes down with no update in between, so the reset is the first call that can see it
  // held.
  mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
  ASSERT_TRUE(Script().Run(pModule, "void Reset()"));
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "false false");
  step(true);
  // Asked again after an update with the key still down: the reset must last past the next update,
  // not just hide the press until then.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "false false");
}

}  // namespace
}  // namespace vyke
