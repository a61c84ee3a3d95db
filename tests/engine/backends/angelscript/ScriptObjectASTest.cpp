#include <angelscript.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "tests/support/FileTimes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

const char* const kClasses =
    "interface iOpenable { int Open(); }\n"
    "interface iLockable { void Lock(); }\n"
    "class cThing { int mlValue = 1; }\n"
    "class cProp : cThing { }\n"
    "class cDoor : cProp, iOpenable, iLockable {\n"
    "  int Open() { return mlValue += 10; }\n"
    "  void Lock() {}\n"
    "}\n"
    "class cNeedsArg { cNeedsArg(int a) {} }\n";

class ScriptObjectASTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mScript.RegisterScriptApi(nullptr);
    msPath = mFolder.Write("objects.vks", kClasses);
    mpModule.reset(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("objects", msPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(msPath, nullptr, nullptr, false));
    mpContext.reset(static_cast<cScriptContextAS*>(mScript.CreateScriptContext("0_Base")));
  }
  void TearDown() override {
    mpContext.reset();
    mpModule.reset();
    ClearScriptApiRegistries();
  }

  cScriptObjectAS* Create(const char* apName, const char* apClass) {
    return static_cast<cScriptObjectAS*>(mScript.CreateScriptObject(apName, apClass, mpContext.get(), mpModule.get()));
  }

  cLowLevelScriptAS mScript;
  test::cTempFolder mFolder;
  tWString msPath;
  std::unique_ptr<cScriptModuleAS> mpModule;
  std::unique_ptr<cScriptContextAS> mpContext;
};

TEST_F(ScriptObjectASTest, TypeNamesListInterfacesThenBasesUpward) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  EXPECT_EQ(pDoor->GetClassName(), "cDoor");
  EXPECT_EQ(pDoor->GetContextId(), -1);
  // Made with its name, its module, the module's date and the module's entry for its class.
  EXPECT_EQ(pDoor->GetName(), "door1");
  EXPECT_EQ(pDoor->GetModule(), mpModule.get());
  ASSERT_NE(pDoor->GetModuleClass(), nullptr);
  EXPECT_EQ(pDoor->GetModuleClass()->GetType(), pDoor->GetInstance()->GetObjectType());
  const cDate& date = pDoor->GetModuleDate();
  const cDate& moduleDate = mpModule->GetModifiedDate();
  EXPECT_NE(moduleDate.year, 0);
  EXPECT_EQ(std::tie(date.year, date.month, date.month_day, date.hours, date.minutes, date.seconds),
            std::tie(moduleDate.year, moduleDate.month, moduleDate.month_day, moduleDate.hours, moduleDate.minutes,
                     moduleDate.seconds));
  ASSERT_EQ(pDoor->GetTypeNameNum(), 4);
  const char* const kExpected[] = {"iOpenable", "iLockable", "cProp", "cThing"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pDoor->GetTypeName(i), kExpected[i]) << i;

  // Past either end: an error and an empty name.
  test::cLogCapture log;
  EXPECT_EQ(pDoor->GetTypeName(4), "");
  EXPECT_EQ(pDoor->GetTypeName(-1), "");
  EXPECT_EQ(log.Count("ERROR: Script object 'door1' has no type name 4 (it has 4)\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Script object 'door1' has no type name -1 (it has 4)\n"), 1);
}

TEST_F(ScriptObjectASTest, MethodsRunOnTheInstanceAndLookUpsAreCachedPerClass) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  std::unique_ptr<cScriptObjectAS> pOther(Create("door2", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  for (int lExpected : {11, 21}) {
    ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
    ASSERT_TRUE(mpContext->Execute());
    EXPECT_EQ(mpContext->GetReturnInt(), lExpected);
  }
  EXPECT_NE(pDoor->GetModuleClass()->FindCachedEntry("int Open()"), nullptr);

  EXPECT_TRUE(pDoor->HasMethod("void Lock()", -1));
  EXPECT_FALSE(pDoor->HasMethod("void Missing()", -1));
  // By index the first answer stays, for every object of the class.
  EXPECT_TRUE(pDoor->HasMethod("int Open()", 2));
  EXPECT_TRUE(pOther->HasMethod("void Missing()", 2));
  EXPECT_FALSE(pOther->HasMethod("void Missing()", 3));

  test::cLogCapture log;
  EXPECT_FALSE(mpContext->PrepareMethod(pDoor.get(), "void Missing()", -1));
  EXPECT_EQ(log.Count("ERROR: Could not find method 'void Missing()' in object 'door1'\n"), 1);
}

TEST_F(ScriptObjectASTest, APreparedMethodTakesTheObjectsModuleAndContextIdAndCachesByIndex) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  pDoor->SetContextId(4);
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "  int Open()", 5));
  EXPECT_EQ(mpContext->GetObject(), pDoor.get());
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_EQ(mpContext->GetPreparedContextId(), 4);
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 11);

  // With an index the cache is addressed by the index alone: the method stored there runs.
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "void Lock()", 5));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 21);
  EXPECT_EQ(pDoor->GetModuleClass()->FindCachedEntry("int Open()"), nullptr);
  // An object without an instance prepares nothing and says nothing.
  test::cLogCapture log;
  pDoor->GetInstance()->Release();
  pDoor->SetInstance(nullptr);
  EXPECT_FALSE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ScriptObjectASTest, InstancesAreCountedAndRemadeAfterARebuild) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  // Each call hands out one more reference.
  asIScriptObject* pInstance = static_cast<asIScriptObject*>(pDoor->GetScriptInstance());
  const int lBefore = pInstance->AddRef();
  pInstance->Release();
  EXPECT_EQ(pDoor->GetScriptInstance(), pInstance);
  EXPECT_EQ(pInstance->AddRef(), lBefore + 1);
  for (int i = 0; i < 3; ++i) pInstance->Release();
  const int lTypeId = pDoor->GetInstanceTypeId(pDoor->GetInstance());
  EXPECT_EQ(lTypeId, mpModule->GetCompiledModule()->GetTypeIdByDecl("cDoor"));

  // Unchanged module: nothing to do.
  EXPECT_TRUE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), true));
  EXPECT_EQ(pDoor->GetInstance(), pInstance);

  mFolder.Write("objects.vks", std::string(kClasses) + "int Extra() { return 0; }\n");
  test::SetModifiedUtc(mFolder.Root() / "objects.vks", 2021, 5, 6, 7, 8, 9);
  bool bReloaded = false;
  ASSERT_TRUE(mpModule->Reload(true, &bReloaded, nullptr, nullptr, false));
  ASSERT_TRUE(bReloaded);
  EXPECT_TRUE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), true));
  ASSERT_NE(pDoor->GetInstance(), nullptr);
  EXPECT_EQ(pDoor->GetModuleClass()->GetType(), pDoor->GetInstance()->GetObjectType());
  // The remade object carries the module's new date, and its type id is asked of the new instance.
  EXPECT_EQ(pDoor->GetModuleDate().year, 2021);
  EXPECT_EQ(pDoor->GetModuleDate().year, mpModule->GetModifiedDate().year);
  EXPECT_EQ(pDoor->GetModuleDate().seconds, mpModule->GetModifiedDate().seconds);
  EXPECT_EQ(pDoor->GetInstanceTypeId(pDoor->GetInstance()),
            mpModule->GetCompiledModule()->GetTypeIdByDecl("cDoor"));
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 11);

  // A class that no longer exists leaves the object without an instance.
  mFolder.Write("objects.vks", "class cOther {}\n");
  test::SetModifiedUtc(mFolder.Root() / "objects.vks", 2022, 5, 6, 7, 8, 9);
  ASSERT_TRUE(mpModule->Reload(true, nullptr, nullptr, nullptr, false));
  test::cLogCapture log;
  EXPECT_FALSE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), true));
  EXPECT_EQ(pDoor->GetInstance(), nullptr);
  EXPECT_EQ(pDoor->GetScriptInstance(), nullptr);
  EXPECT_FALSE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
}

// With only-when-changed, the object is remade when its date differs from the module's in the
// seconds, minutes, hours, day, month or year; the week day and the year day do not count.
TEST_F(ScriptObjectASTest, OnlyTheCalendarFieldsOfTheDateDecideARemake) {
  struct cCase {
    const char* mpField;
    void (*mpChange)(cDate&);
    bool mbRemade;
  };
  const cCase vCases[] = {
      {"seconds", [](cDate& d) { d.seconds = static_cast<uint8_t>((d.seconds + 1) % 60); }, true},
      {"minutes", [](cDate& d) { d.minutes = static_cast<uint8_t>((d.minutes + 1) % 60); }, true},
      {"hours", [](cDate& d) { d.hours = static_cast<uint8_t>((d.hours + 1) % 24); }, true},
      {"month day", [](cDate& d) { d.month_day = static_cast<uint8_t>(d.month_day % 28 + 1); }, true},
      {"month", [](cDate& d) { d.month = static_cast<uint8_t>((d.month + 1) % 12); }, true},
      {"year", [](cDate& d) { d.year = static_cast<uint16_t>(d.year + 1); }, true},
      {"week day", [](cDate& d) { d.week_day = static_cast<uint8_t>((d.week_day + 1) % 7); }, false},
      {"year day", [](cDate& d) { d.year_day = static_cast<uint16_t>((d.year_day + 1) % 366); }, false},
  };
  for (const cCase& c : vCases) {
    std::unique_ptr<cScriptObjectAS> pDoor(Create("door", "cDoor"));
    ASSERT_NE(pDoor, nullptr) << c.mpField;
    ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
    ASSERT_TRUE(mpContext->Execute());
    ASSERT_EQ(mpContext->GetReturnInt(), 11);
    cDate date = mpModule->GetModifiedDate();
    c.mpChange(date);
    pDoor->SetModuleDate(date);
    EXPECT_TRUE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), true)) << c.mpField;
    ASSERT_NE(pDoor->GetInstance(), nullptr) << c.mpField;
    ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
    ASSERT_TRUE(mpContext->Execute());
    // A new instance starts its member over; the kept one goes on counting.
    EXPECT_EQ(mpContext->GetReturnInt(), c.mbRemade ? 11 : 21) << c.mpField;
    if (c.mbRemade) {
      EXPECT_EQ(pDoor->GetModuleDate().year, mpModule->GetModifiedDate().year) << c.mpField;
    }
  }
}

// Asked to remake regardless of changes, an object gets a fresh instance of the same module; a
// module that no longer builds takes the instance away and says so by the result.
TEST_F(ScriptObjectASTest, RemakingUnaskedGivesANewInstanceAndAnUnbuiltModuleNone) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 11);
  asIScriptObject* pFirst = pDoor->GetInstance();
  pFirst->AddRef();  // held, so the new instance cannot take its place in memory
  EXPECT_TRUE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), false));
  ASSERT_NE(pDoor->GetInstance(), nullptr);
  EXPECT_NE(pDoor->GetInstance(), pFirst);
  EXPECT_EQ(pFirst->Release(), 0);  // the object let go of its own reference
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open()", -1));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 11);  // the member starts over

  mFolder.Write("objects.vks", "class cDoor { int Open() { return missing; } }\n");
  test::SetModifiedUtc(mFolder.Root() / "objects.vks", 2022, 5, 6, 7, 8, 9);
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpModule->Reload(true, nullptr, nullptr, nullptr, false));
  }
  ASSERT_FALSE(mpModule->IsCompiled());
  for (const bool bOnlyWhenChanged : {true, false}) {
    EXPECT_FALSE(mScript.RecreateScriptObject(pDoor.get(), mpContext.get(), bOnlyWhenChanged)) << bOnlyWhenChanged;
    EXPECT_EQ(pDoor->GetInstance(), nullptr) << bOnlyWhenChanged;
  }
}

TEST_F(ScriptObjectASTest, MissingClassesGiveNoObject) {
  test::cLogCapture log;
  EXPECT_EQ(Create("x", "cNowhere"), nullptr);
  EXPECT_EQ(log.CountContaining("Could not find class 'cNowhere' in module 'objects'"), 1);
  EXPECT_EQ(log.CountContaining("ERROR: Could not find class 'cNowhere' in module 'objects'. Error code: '"), 1);
  // A class that exists but has no factory without arguments.
  EXPECT_EQ(Create("y", "cNeedsArg"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find factory 'cNeedsArg @cNeedsArg()' in class 'cNeedsArg in module "
                      "'objects'.\n"),
            1);
  EXPECT_EQ(log.LabelsContaining("Could not find class"), std::vector<int>{eLogLabel_Script});
  EXPECT_EQ(log.LabelsContaining("Could not find factory"), std::vector<int>{eLogLabel_Script});
}

// A message the engine left behind makes even a class that exists count as not found, with the
// code "ERROR"; the message follows in the log and the buffer is empty again. So does a factory
// that is missing.
TEST_F(ScriptObjectASTest, ALeftoverMessageFailsTheLookUpAndIsFlushed) {
  const tString sNote = "objects (0, 0) : WARN : left over\n";
  test::cLogCapture log;
  mScript.GetMessageBuffer() = sNote;
  EXPECT_EQ(Create("x", "cDoor"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find class 'cDoor' in module 'objects'. Error code: 'ERROR'\n"), 1);
  EXPECT_EQ(log.Count(sNote), 1);
  EXPECT_TRUE(mScript.GetMessageBuffer().empty());

  EXPECT_EQ(Create("y", "cNowhere"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find class 'cNowhere' in module 'objects'. Error code: '" +
                      tString(ScriptReturnCodeToString(mpModule->GetCompiledModule()->GetTypeIdByDecl("cNowhere"))) +
                      "'\n"),
            1);
  mScript.FlushScriptMessages();

  mScript.GetMessageBuffer() = sNote;
  EXPECT_EQ(Create("z", "cNeedsArg"), nullptr);
  EXPECT_EQ(log.CountContaining("Could not find class 'cNeedsArg'"), 1);
  EXPECT_EQ(log.Count(sNote), 2);
  EXPECT_TRUE(mScript.GetMessageBuffer().empty());
  // With the buffer empty, the same class exists and its instance is made.
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door", "cDoor"));
  EXPECT_NE(pDoor, nullptr);
}

TEST_F(ScriptObjectASTest, AnInstanceOfAnotherModuleHasNoClassEntryHere) {
  std::unique_ptr<cScriptObjectAS> pDoor(Create("door1", "cDoor"));
  ASSERT_NE(pDoor, nullptr);
  EXPECT_NE(mpModule->GetClassForObject(pDoor->GetInstance()), nullptr);
  const tWString sPath = mFolder.Write("others.vks", kClasses);
  std::unique_ptr<cScriptModuleAS> pOthers(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("others", sPath)));
  ASSERT_TRUE(pOthers->CreateFromFile(sPath, nullptr, nullptr, false));

  test::cLogCapture log;
  EXPECT_EQ(pOthers->GetClassForObject(pDoor->GetInstance()), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find class type for 'cDoor' in module 'others'!\n"), 1);
}

// A constructor that throws gives no object, and the line says which class, why and where.
TEST_F(ScriptObjectASTest, AConstructorThatThrowsGivesNoObjectAndALine) {
  const tWString sPath = mFolder.Write("traps.vks",
                                       "int gZero = 0;\n"
                                       "class cTrap {\n"
                                       "  int mlValue;\n"
                                       "  cTrap() {\n"
                                       "    mlValue = 10 / gZero;\n"
                                       "  }\n"
                                       "}\n"
                                       "class cSafe { }\n");
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("traps", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  test::cLogCapture log;
  EXPECT_EQ(mScript.CreateScriptObject("trap", "cTrap", mpContext.get(), pModule.get()), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not create an object of class 'cTrap' in module 'traps': exception 'Divide by "
                      "zero' in 'cTrap::cTrap()' at line 5\n"),
            1)
      << (log.Lines().empty() ? "" : log.Lines()[0]);
  // The context is left fit for the next object.
  std::unique_ptr<iScriptObject> pSafe(mScript.CreateScriptObject("safe", "cSafe", mpContext.get(), pModule.get()));
  EXPECT_NE(pSafe, nullptr);
}

}  // namespace
}  // namespace vyke
