#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/SubAction.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/EngineScriptModules.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/FakeInput.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

class InputScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  void SetUp() override {
    cEngineScriptModules modules;
    modules.mpInput = mpInput.get();
    SetEngineScriptModules(modules);
  }
  void TearDown() override { SetEngineScriptModules(cEngineScriptModules()); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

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
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Defaults()"), "0 0 0 0 0 0");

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
  EXPECT_EQ(Script().Call<int>(pModule, "int Make()"), 13);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Find()"), "Jump true true true false false true");

  cAction* pJump = mpInput->GetAction("Jump");
  ASSERT_NE(pJump, nullptr);
  pJump->AddKey(eKey_Space);
  mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
  ASSERT_TRUE(Script().Run(pModule, "void Step()"));
  // The script's handles counted nothing: the action is alive and held.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Triggered()"), "true true true true 1 false false");
  {
    test::cLogCapture log;
    EXPECT_TRUE(Script().Call<bool>(pModule, "bool OutOfRange()"));
    EXPECT_EQ(log.Count("ERROR: Action 'Jump' has no sub-action 1\n"), 1);
  }
  ASSERT_TRUE(Script().Run(pModule, "void Destroy()"));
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
  const tString sText = Script().Call<tString>(pModule, "tString Add()");
  ASSERT_NE(mpInput->GetAction("Use"), nullptr);
  iSubAction* pFirst = mpInput->GetAction("Use")->GetSubAction(0);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(sText, "2 " + pFirst->GetInputType() + " " + mLowLevel.mpKeyboard->KeyToString(eKey_A));
  pFirst->Release();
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
  pFire->AddKey(eKey_Space);
  auto step = [&](bool abDown) {
    if (abDown) {
      mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
    } else {
      mLowLevel.mpKeyboard->mvKeys.reset(eKey_Space);
    }
    ASSERT_TRUE(Script().Run(pModule, "void Step()"));
  };
  step(true);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "true false");
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Was()"), "false false");
  // The first press starts the wait for a second one.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Double()"), "false false");
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Held()"));
  step(false);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Was()"), "true false");
  EXPECT_FALSE(Script().Call<bool>(pModule, "bool Held()"));
  step(true);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Double()"), "true false");
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Unknown()"), "falsefalsefalsefalsefalsefalse");

  step(false);
  ASSERT_EQ(Script().Call<tString>(pModule, "tString Was()"), "true false");
  mLowLevel.mpKeyboard->mvKeys.set(eKey_Space);
  ASSERT_TRUE(Script().Run(pModule, "void Reset()"));
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "false false");
  step(true);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Became()"), "false false");
}

}  // namespace
}  // namespace vyke
