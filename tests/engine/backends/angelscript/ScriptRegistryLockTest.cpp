/*
 * Calls script methods on registered objects while those objects are being removed, first by the
 * called scripts themselves and then by a second thread. The fixture compiles one small module,
 * and Add creates its cThing objects and registers them with cScript. The script function
 * RemoveObject comes back through gpTest to the running fixture, which removes the object from
 * cScript and from mvObjects. The script global gCalls records who was called and in what order,
 * and TakeCalls empties it between checks.
 */
#include <angelscript.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Open notes the call and removes the object named in msRemoves; Spin only takes a while.
const char* const kThings =
    "tString gCalls;\n"
    "class cThing {\n"
    "  tString msId; tString msRemoves; int mlSpins = 0;\n"
    "  void Open() { gCalls += msId + \";\"; if (msRemoves != \"\") RemoveObject(msRemoves); }\n"
    "  void Spin() { int x = 0; for (int i = 0; i < 500; ++i) x += i; mlSpins += x > 0 ? 1 : 0; }\n"
    "}\n";

class ScriptRegistryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cScript>(&mLowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 1);
    mpScript->Init(nullptr);
    gpTest = this;
    // Must come before the module is compiled, because Open in kThings calls RemoveObject. A
    // failed registration returns a negative code.
    ASSERT_GE(mLowLevel.GetScriptEngine()->RegisterGlobalFunction(
                  "void RemoveObject(const tString &in)", asFUNCTION(RemoveByName), asCALL_CDECL),
              0);
    const tWString sPath = mFolder.Write("things.vks", kThings);
    mpModule.reset(static_cast<cScriptModuleAS*>(mLowLevel.CreateScriptModule("things", sPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
  }
  void TearDown() override {
    // The script goes first: its shut-down deletes the registered objects, whose classes belong to
    // mpModule.
    mpScript.reset();
    mpModule.reset();
    gpTest = nullptr;
  }

  // Properties are set by index: 0 is msId and 1 is msRemoves, in the order kThings declares them,
  // so reordering those fields breaks the casts.
  void Add(const tString& asName, const tString& asRemoves = "") {
    iScriptContext* pContext = mpScript->GetContextPool(0).front().get();
    auto* pObject =
        static_cast<cScriptObjectAS*>(mLowLevel.CreateScriptObject(asName, "cThing", pContext, mpModule.get()));
    ASSERT_NE(pObject, nullptr);
    *static_cast<tString*>(pObject->GetInstance()->GetAddressOfProperty(0)) = asName;
    *static_cast<tString*>(pObject->GetInstance()->GetAddressOfProperty(1)) = asRemoves;
    mvObjects.push_back(pObject);
    mpScript->AddScriptObject(pObject);
  }
  // Static because the engine calls it as a plain C function. It returns right after the erase,
  // which invalidates the iterator; an unknown name does nothing.
  static void RemoveByName(const tString& asName) {
    auto& vObjects = gpTest->mvObjects;
    for (auto it = vObjects.begin(); it != vObjects.end(); ++it) {
      if ((*it)->GetName() != asName) continue;
      EXPECT_TRUE(gpTest->mpScript->RemoveScriptObject(*it));
      vObjects.erase(it);
      return;
    }
  }
  tString TakeCalls() {
    tString* pCalls = static_cast<tString*>(mpModule->GetCompiledModule()->GetAddressOfGlobalVar(0));
    tString sCalls = *pCalls;
    pCalls->clear();
    return sCalls;
  }

  static inline ScriptRegistryLockTest* gpTest = nullptr;
  cLowLevelScriptAS mLowLevel;
  test::cTempFolder mFolder;
  std::unique_ptr<cScript> mpScript;
  std::unique_ptr<cScriptModuleAS> mpModule;
  std::vector<iScriptObject*> mvObjects;
};

TEST_F(ScriptRegistryLockTest, ObjectsRemovedByTheCalledScriptsGoOnceTheCallsAreDone) {
  Add("door_a", "door_b");
  Add("door_b");
  Add("door_c", "door_c");  // removes itself while its method runs
  Add("door_d");
  // door_c still shows up because Open appends the id before it calls RemoveObject.
  EXPECT_TRUE(mpScript->RunGlobalFunc("door*", "", "Open"));
  // door_b went before its turn and is not called.
  EXPECT_EQ(TakeCalls(), "door_a;door_c;door_d;");

  test::cLogCapture log;
  EXPECT_FALSE(mpScript->RunGlobalFunc("door_b", "", "Open"));
  EXPECT_FALSE(mpScript->RunGlobalFunc("door_c", "", "Open"));
  EXPECT_EQ(log.CountContaining("Could not find script object"), 2);
  // door_a asks for door_b again, but RemoveByName no longer finds it and changes nothing.
  EXPECT_TRUE(mpScript->RunGlobalFunc("door*", "", "Open"));
  EXPECT_EQ(TakeCalls(), "door_a;door_d;");
}

TEST_F(ScriptRegistryLockTest, ObjectsRemovedFromAnotherThreadAreNeverCalledAfterTheirDeletion) {
  constexpr int kObjects = 48;
  for (int i = 0; i < kObjects; ++i) Add("obj_" + std::to_string(i));

  std::atomic<bool> bRemoving{true};
  std::atomic<int> lCalls{0};
  // The thread of context pool 0 calls every object again and again ...
  std::thread caller([&] {
    test::cLogCapture log;  // the last calls find nothing
    while (bRemoving.load()) {
      if (mpScript->RunGlobalFunc("obj*", "", "Spin")) lCalls.fetch_add(1);
    }
    // AngelScript keeps data per thread, which a thread has to free itself before it ends.
    asThreadCleanup();
  });
  // ... while another deletes them one by one.
  std::thread remover([&] {
    // Spin never calls RemoveObject, so mvObjects keeps its size during this loop, though its
    // pointers dangle once removed. The wait holds back the first removal until one call has
    // succeeded, so removals start while the caller is at work.
    for (iScriptObject* pObject : mvObjects) {
      while (lCalls.load() == 0) std::this_thread::yield();
      EXPECT_TRUE(mpScript->RemoveScriptObject(pObject));
      std::this_thread::yield();
    }
    bRemoving.store(false);
    asThreadCleanup();
  });
  remover.join();
  caller.join();
  EXPECT_GT(lCalls.load(), 0);
  test::cLogCapture log;
  EXPECT_FALSE(mpScript->RunGlobalFunc("obj*", "", "Spin"));
}

}  // namespace
}  // namespace vyke
