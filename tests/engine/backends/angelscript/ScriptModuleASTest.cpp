#include <angelscript.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/String.h"
#include "tests/support/FileTimes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class ScriptModuleASTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mScript.RegisterScriptApi(nullptr);
  }
  void TearDown() override { ClearScriptApiRegistries(); }

  std::unique_ptr<cScriptModuleAS> Module(const std::string& asName, const tWString& asPath) {
    return std::unique_ptr<cScriptModuleAS>(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule(asName, asPath)));
  }

  // Builds (or loads) the file as a module; null when that fails.
  std::unique_ptr<cScriptModuleAS> Build(const std::string& asName, const tWString& asPath, bool abCache = false,
                                         const tWStringVec* apRoots = nullptr) {
    auto pModule = Module(asName, asPath);
    if (!pModule->CreateFromFile(asPath, nullptr, apRoots, abCache)) return nullptr;
    return pModule;
  }

  int Call(cScriptModuleAS* apModule, const std::string& asDecl) {
    cScriptContextAS context("test", mScript.GetScriptEngine());
    EXPECT_TRUE(context.PrepareFunction(apModule, asDecl, -1));
    EXPECT_TRUE(context.Execute());
    return context.GetReturnInt();
  }

  static std::string PathOf(const tWString& asPath) { return cString::To8Char(asPath); }

  cLowLevelScriptAS mScript;
  test::cTempFolder mFolder;
};

TEST_F(ScriptModuleASTest, BytecodeFileIsPlacedBesideTheSourceOrInABytecodeFolder) {
  const struct {
    const char16_t* mpSource;
    const char16_t* mpExpected;
  } kCases[] = {
      {u"x/script/door.vks", u"x/script/bytecode/door.bc"},
      {u"/a/script/sub/door.vks", u"/a/script/sub/bytecode/door.bc"},
      {u"x/door.vks", u"x/door.bc"},
      {u"x/Script/door.vks", u"x/Script/door.bc"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PathOf(cScriptModuleAS::GetBytecodePath(c.mpSource, u"bc")), PathOf(c.mpExpected))
        << PathOf(c.mpSource);
  }
}

TEST_F(ScriptModuleASTest, BuildsAFileWithItsIncludesAndRemembersEverySource) {
  mFolder.Write("maps/inc/util.vks", "int Twice(int x) { return 2 * x; }\n");
  const tWString sMain = mFolder.Write("maps/level.vks", "#include \"inc/util.vks\"\nint Main() { return Twice(21); }\n");
  auto pModule = Build("level", sMain);
  ASSERT_NE(pModule, nullptr);
  EXPECT_TRUE(pModule->IsCompiled());
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 42);

  ASSERT_EQ(pModule->GetSourceFiles().size(), 2u);
  EXPECT_EQ(PathOf(pModule->GetSourceFiles()[0].msPath), PathOf(mFolder.Path("maps/inc/util.vks")));
  EXPECT_EQ(PathOf(pModule->GetSourceFiles()[1].msPath), PathOf(sMain));
  const tWString sUtil = mFolder.Path("maps/inc/util.vks");
  EXPECT_TRUE(pModule->UsesAnyFile({cScriptSourceFile{sUtil, {}, cString::GetHashW(sUtil)}}));
  const tWString sOther = mFolder.Path("maps/other.vks");
  EXPECT_FALSE(pModule->UsesAnyFile({cScriptSourceFile{sOther, {}, cString::GetHashW(sOther)}}));
  // The path hash is compared first: the right path under another hash is not a match.
  EXPECT_FALSE(pModule->UsesAnyFile({cScriptSourceFile{sUtil, {}, cString::GetHashW(sUtil) ^ 1}}));
  // A matching hash alone is not a match either: the paths are compared as well.
  EXPECT_FALSE(pModule->UsesAnyFile({cScriptSourceFile{sOther, {}, cString::GetHashW(sUtil)}}));
  EXPECT_FALSE(pModule->UsesAnyFile({cScriptSourceFile{sUtil + u"x", {}, cString::GetHashW(sUtil)}}));
  EXPECT_TRUE(pModule->UsesAnyFile({cScriptSourceFile{sOther, {}, cString::GetHashW(sOther)},
                                    cScriptSourceFile{sMain, {}, cString::GetHashW(sMain)}}));
  EXPECT_EQ(pModule->GetSourceFiles()[0].mlPathHash, cString::GetHashW(sUtil));
  EXPECT_EQ(pModule->GetSourceFiles()[1].mlPathHash, cString::GetHashW(sMain));
  EXPECT_FALSE(pModule->SourceFilesChanged());
  // The compiled module carries the resource's name; no object has no class, and says nothing.
  EXPECT_STREQ(pModule->GetCompiledModule()->GetName(), "level");
  {
    test::cLogCapture log;
    EXPECT_EQ(pModule->GetClassForObject(nullptr), nullptr);
    EXPECT_TRUE(log.Lines().empty());
  }

  // Answers are cached: by declaration, and by index regardless of the declaration asked later.
  EXPECT_TRUE(pModule->FunctionExists("int Main()"));
  EXPECT_FALSE(pModule->FunctionExists("void Missing()"));
  EXPECT_NE(pModule->FindCachedEntry("void Missing()"), nullptr);
  EXPECT_TRUE(pModule->FunctionExists("int Twice(int)", 3));
  EXPECT_TRUE(pModule->FunctionExists("void Missing()", 3));
  EXPECT_EQ(pModule->GetFunctionExists(2), -1);

  // The module's files go back to the file cache with it.
  pModule.reset();
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

// The module is dated by its newest source, whichever file that is; what was cached is answered
// without asking the compiled module; a module that did not build uses no files.
TEST_F(ScriptModuleASTest, TheNewestSourceDatesTheModuleAndCachedAnswersComeFirst) {
  mFolder.Write("inc.vks", "int Twice(int x) { return 2 * x; }\n");
  const tWString sMain = mFolder.Write("main.vks", "#include \"inc.vks\"\nint Main() { return Twice(1.5f); }\n");
  test::SetModifiedUtc(mFolder.Root() / "inc.vks", 2023, 6, 10, 12, 0, 0);
  test::SetModifiedUtc(mFolder.Root() / "main.vks", 2021, 6, 10, 12, 0, 0);
  auto pModule = Module("main", sMain);
  tString sMessages;
  ASSERT_TRUE(pModule->CreateFromFile(sMain, &sMessages, nullptr, false));
  // The messages of a build that succeeded still reach the caller.
  EXPECT_NE(sMessages.find("Compiling int Main()"), tString::npos) << sMessages;
  ASSERT_EQ(pModule->GetSourceFiles().size(), 2u);
  EXPECT_EQ(pModule->GetSourceFiles()[0].mDate.year, 2023);
  EXPECT_EQ(pModule->GetSourceFiles()[1].mDate.year, 2021);
  EXPECT_EQ(pModule->GetModifiedDate().year, 2023);
  EXPECT_EQ(pModule->GetModifiedDate().month, pModule->GetSourceFiles()[0].mDate.month);

  // A cached "absent" wins over the module that has the function, by declaration and by index.
  pModule->AddFunction("int Main()", -1, nullptr);
  EXPECT_FALSE(pModule->FunctionExists("int Main()"));
  pModule->SetFunctionExists(0, false);
  EXPECT_FALSE(pModule->FunctionExists("int Main()", 0));
  EXPECT_TRUE(pModule->FunctionExists("int Twice(int)", 1));
  EXPECT_EQ(pModule->GetFunctionExists(1), 1);
  EXPECT_EQ(pModule->GetCachedFunction("int Twice(int)", 1), nullptr);  // only the answer is kept
  EXPECT_FALSE(pModule->UsesAnyFile({}));

  const tWString sBrokenMain = mFolder.Write("broken.vks", "#include \"inc.vks\"\nint Main() { return nothing; }\n");
  auto pBroken = Module("broken", sBrokenMain);
  test::cLogCapture log;
  EXPECT_FALSE(pBroken->CreateFromFile(sBrokenMain, nullptr, nullptr, false));
  const tWString sInc = mFolder.Path("inc.vks");
  EXPECT_FALSE(pBroken->UsesAnyFile({cScriptSourceFile{sInc, {}, cString::GetHashW(sInc)}}));
  EXPECT_FALSE(pBroken->FunctionExists("int Twice(int)"));
}

// The module's date is the newest of its sources by year, month, day, hour, minute and second in
// that order, whichever file holds it; a source whose date moved by one second is a change.
TEST_F(ScriptModuleASTest, TheNewestSourceIsFoundFieldByFieldAndASecondIsAChange) {
  struct cWhen {
    int mlYear, mlMonth, mlDay, mlHour, mlMin, mlSec;
  };
  const struct {
    const char* mpWhat;
    cWhen mInc, mMain;
    size_t mlNewest;  // 0 the include, 1 the main file
  } kCases[] = {
      {"a later month beats a later day", {2023, 5, 30, 12, 0, 0}, {2023, 6, 1, 12, 0, 0}, 1},
      {"a later day beats a later hour", {2023, 6, 2, 8, 0, 0}, {2023, 6, 1, 13, 0, 0}, 0},
      {"a later hour beats later minutes", {2023, 6, 1, 12, 59, 59}, {2023, 6, 1, 13, 0, 0}, 1},
      {"one second later", {2023, 6, 1, 12, 30, 5}, {2023, 6, 1, 12, 30, 4}, 0},
      {"a later year beats all else", {2022, 12, 31, 23, 59, 59}, {2023, 1, 1, 12, 0, 0}, 1},
  };
  for (const auto& c : kCases) {
    mFolder.Write("inc.vks", "int Twice(int x) { return 2 * x; }\n");
    const tWString sMain = mFolder.Write("main.vks", "#include \"inc.vks\"\nint Main() { return Twice(2); }\n");
    test::SetModifiedUtc(mFolder.Root() / "inc.vks", c.mInc.mlYear, c.mInc.mlMonth, c.mInc.mlDay, c.mInc.mlHour,
                         c.mInc.mlMin, c.mInc.mlSec);
    test::SetModifiedUtc(mFolder.Root() / "main.vks", c.mMain.mlYear, c.mMain.mlMonth, c.mMain.mlDay,
                         c.mMain.mlHour, c.mMain.mlMin, c.mMain.mlSec);
    auto pModule = Build("main", sMain);
    ASSERT_NE(pModule, nullptr) << c.mpWhat;
    ASSERT_EQ(pModule->GetSourceFiles().size(), 2u) << c.mpWhat;
    const cDate& newest = pModule->GetSourceFiles()[c.mlNewest].mDate;
    const cDate& date = pModule->GetModifiedDate();
    EXPECT_EQ(date.year, newest.year) << c.mpWhat;
    EXPECT_EQ(date.month, newest.month) << c.mpWhat;
    EXPECT_EQ(date.month_day, newest.month_day) << c.mpWhat;
    EXPECT_EQ(date.hours, newest.hours) << c.mpWhat;
    EXPECT_EQ(date.minutes, newest.minutes) << c.mpWhat;
    EXPECT_EQ(date.seconds, newest.seconds) << c.mpWhat;
    EXPECT_EQ(date.seconds, (c.mlNewest == 0 ? c.mInc : c.mMain).mlSec) << c.mpWhat;

    // Only the include moves, by a single second; moved back it is unchanged again.
    EXPECT_FALSE(pModule->SourceFilesChanged()) << c.mpWhat;
    test::SetModifiedUtc(mFolder.Root() / "inc.vks", c.mInc.mlYear, c.mInc.mlMonth, c.mInc.mlDay, c.mInc.mlHour,
                         c.mInc.mlMin, c.mInc.mlSec == 59 ? 58 : c.mInc.mlSec + 1);
    EXPECT_TRUE(pModule->SourceFilesChanged()) << c.mpWhat;
    test::SetModifiedUtc(mFolder.Root() / "inc.vks", c.mInc.mlYear, c.mInc.mlMonth, c.mInc.mlDay, c.mInc.mlHour,
                         c.mInc.mlMin, c.mInc.mlSec);
    EXPECT_FALSE(pModule->SourceFilesChanged()) << c.mpWhat;
  }
}

// A build that succeeds leaves the shared message buffer empty, and the module takes the path it
// was built from as its own.
TEST_F(ScriptModuleASTest, ASuccessfulBuildEmptiesTheMessagesAndTakesItsPath) {
  const tWString sMain = mFolder.Write("warn.vks", "int Main() { return 1.5f; }\n");
  auto pModule = Module("warn", mFolder.Path("elsewhere.vks"));
  tString sMessages;
  ASSERT_TRUE(pModule->CreateFromFile(sMain, &sMessages, nullptr, false));
  EXPECT_FALSE(sMessages.empty());
  EXPECT_TRUE(mScript.GetMessageBuffer().empty()) << mScript.GetMessageBuffer();
  EXPECT_EQ(PathOf(pModule->GetFullPath()), PathOf(sMain));
  // A reload builds that path again, not the one it was made with.
  bool bReloaded = false;
  EXPECT_TRUE(pModule->Reload(false, &bReloaded, nullptr, nullptr, false));
  EXPECT_TRUE(bReloaded);
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 1);
}

// An include that cannot be added, because what it includes in turn is missing, is named on its
// own line, and so is the main file it failed.
TEST_F(ScriptModuleASTest, AnIncludeThatFailsToAddIsNamedWithTheFileItFailed) {
  const tWString sMiddle = mFolder.Write("middle.vks", "#include \"missing.vks\"\nint Middle() { return 1; }\n");
  const tWString sMain = mFolder.Write("top.vks", "#include \"middle.vks\"\nint Main() { return Middle(); }\n");
  test::cLogCapture log;
  auto pModule = Module("top", sMain);
  EXPECT_FALSE(pModule->CreateFromFile(sMain, nullptr, nullptr, false));
  EXPECT_FALSE(pModule->IsCompiled());
  EXPECT_EQ(log.Count("ERROR: Could not find include file 'missing.vks' in '" + PathOf(sMiddle) + "'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't add script '" + PathOf(sMiddle) + "'!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't add script '" + PathOf(sMain) + "'!\n"), 1);
  // The include that failed is not one of the module's sources, and its file went back.
  EXPECT_TRUE(pModule->GetSourceFiles().empty());
  pModule.reset();
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

// The look-up cache the module and its classes share: by declaration, or by index.
TEST_F(ScriptModuleASTest, MethodCacheKeepsFunctionsByDeclarationOrByIndex) {
  auto pModule = Build("cache", mFolder.Write("cache.vks", "int A() { return 1; }\nint B() { return 2; }\n"));
  ASSERT_NE(pModule, nullptr);
  asIScriptFunction* pA = pModule->GetCompiledModule()->GetFunctionByDecl("int A()");
  asIScriptFunction* pB = pModule->GetCompiledModule()->GetFunctionByDecl("int B()");
  ASSERT_TRUE(pA && pB);
  cScriptMethodCache& cache = *pModule;
  cache.ClearFunctionCache();

  cache.AddFunction("int A()", -1, pA);
  cache.AddFunction("void Gone()", -1, nullptr);
  cache.AddFunction("ignored", 4, pB);
  const struct {
    const char* mpDecl;
    int mlIndex;
    asIScriptFunction* mpExpected;
  } kCases[] = {
      {"int A()", -1, pA},     {"void Gone()", -1, nullptr}, {"int B()", -1, nullptr},
      {"int A()", 4, pB},      {"int A()", 2, nullptr},      {"int A()", 5, nullptr},
  };
  for (const auto& c : kCases) EXPECT_EQ(cache.GetCachedFunction(c.mpDecl, c.mlIndex), c.mpExpected) << c.mpDecl << c.mlIndex;
  // An absent function is remembered as an entry, an unknown one has none.
  ASSERT_NE(cache.FindCachedEntry("void Gone()"), nullptr);
  EXPECT_EQ(cache.FindCachedEntry("void Gone()")->mpFunction, nullptr);
  EXPECT_EQ(cache.FindCachedEntry("int B()"), nullptr);

  cache.SetFunctionExists(3, true);
  cache.SetFunctionExists(1, false);
  const int kExists[] = {-1, 0, -1, 1, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.GetFunctionExists(i), kExists[i]) << i;
  EXPECT_EQ(cache.GetFunctionExists(-1), -1);

  cache.ClearFunctionCache();
  EXPECT_EQ(cache.GetCachedFunction("int A()", -1), nullptr);
  EXPECT_EQ(cache.GetCachedFunction("int A()", 4), nullptr);
  EXPECT_EQ(cache.GetFunctionExists(3), -1);
}

// Declarations that share a hash keep entries of their own, each found by its text.
TEST_F(ScriptModuleASTest, MethodCacheTellsDeclarationsOfOneHashApart) {
  auto pModule = Build("twins", mFolder.Write("twins.vks", "int A() { return 1; }\nint B() { return 2; }\n"));
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(pModule->GetScriptableClassName(), "iScriptModule");
  std::unordered_map<uint32_t, int> mapSeen;
  tString sFirst, sSecond;
  for (int i = 0; i < 4000000 && sSecond.empty(); ++i) {
    const auto [it, bNew] = mapSeen.emplace(cString::GetHash("void F" + std::to_string(i) + "()"), i);
    if (!bNew) {
      sFirst = "void F" + std::to_string(it->second) + "()";
      sSecond = "void F" + std::to_string(i) + "()";
    }
  }
  ASSERT_FALSE(sSecond.empty()) << "no two declarations with one hash";
  asIScriptFunction* pA = pModule->GetCompiledModule()->GetFunctionByDecl("int A()");
  asIScriptFunction* pB = pModule->GetCompiledModule()->GetFunctionByDecl("int B()");
  cScriptMethodCache& cache = *pModule;
  cache.AddFunction(sFirst, -1, pA);
  EXPECT_EQ(cache.FindCachedEntry(sSecond), nullptr);
  EXPECT_EQ(cache.GetCachedFunction(sSecond, -1), nullptr);
  cache.AddFunction(sSecond, -1, pB);
  EXPECT_EQ(cache.GetCachedFunction(sFirst, -1), pA);
  EXPECT_EQ(cache.GetCachedFunction(sSecond, -1), pB);
  ASSERT_NE(cache.FindCachedEntry(sSecond), nullptr);
  EXPECT_EQ(cache.FindCachedEntry(sSecond)->msDecl, sSecond);
  // Asked of the module, each is answered from its own entry: the second is cached present.
  EXPECT_TRUE(pModule->FunctionExists(sSecond));
  cache.AddFunction(sFirst + " ", -1, nullptr);
  EXPECT_EQ(cache.GetCachedFunction(sFirst, -1), pA);
}

TEST_F(ScriptModuleASTest, IncludesResolveOnlyInsideTheIncludingScriptsFolders) {
  mFolder.Write("res/common/shared.vks", "int Shared() { return 7; }\n");
  mFolder.Write("outside.vks", "int Shared() { return 666; }\n");
  const std::string sRoot = mFolder.Root().string() + "/res/";
  const tWStringVec vRoots = {cString::To16Char(sRoot)};
  const tWStringVec vOtherRoots = {cString::To16Char(mFolder.Root().string() + "/elsewhere/")};

  const struct {
    const char* mpInclude;
    const tWStringVec* mpRoots;
    bool mbBuilds;
  } kCases[] = {
      {"common/shared.vks", &vRoots, true},       // inside the script's own resource folder
      {"common/shared.vks", nullptr, false},      // not beside the script, no roots given
      {"common/shared.vks", &vOtherRoots, false}, // a root that does not hold the script
      {"../../outside.vks", &vRoots, false},
      {"common/../../outside.vks", &vRoots, false},
  };
  for (const auto& c : kCases) {
    const tWString sMain = mFolder.Write(
        "res/maps/level.vks", std::string("#include \"") + c.mpInclude + "\"\nint Main() { return Shared(); }\n");
    test::cLogCapture log;
    auto pModule = Build("level", sMain, false, c.mpRoots);
    EXPECT_EQ(pModule != nullptr, c.mbBuilds) << c.mpInclude;
    if (pModule) {
      EXPECT_EQ(Call(pModule.get(), "int Main()"), 7);
    } else {
      EXPECT_EQ(log.Count(std::string("ERROR: Could not find include file '") + c.mpInclude + "' in '" + PathOf(sMain) +
                          "'\n"),
                1)
          << c.mpInclude;
    }
  }

  // An absolute name is refused even though the file exists.
  const std::string sAbsolute = mFolder.Root().string() + "/outside.vks";
  const tWString sMain =
      mFolder.Write("res/maps/level.vks", "#include \"" + sAbsolute + "\"\nint Main() { return Shared(); }\n");
  test::cLogCapture log;
  EXPECT_EQ(Build("level", sMain, false, &vRoots), nullptr);
  EXPECT_EQ(log.CountContaining("Could not find include file '" + sAbsolute + "'"), 1);
}

TEST_F(ScriptModuleASTest, AFailedBuildLogsTheCompilerOutputBetweenBanners) {
  mFolder.Write("inc.vks", "int Fine() { return 1; }\n");
  const tWString sMain = mFolder.Write("broken.vks", "#include \"inc.vks\"\nint Main() { return undefinedThing; }\n");
  auto pModule = Module("broken", sMain);
  tString sMessages;
  test::cLogCapture log;
  EXPECT_FALSE(pModule->CreateFromFile(sMain, &sMessages, nullptr, false));
  EXPECT_FALSE(pModule->IsCompiled());
  EXPECT_FALSE(pModule->SourceFilesChanged());
  EXPECT_NE(sMessages.find("undefinedThing"), tString::npos) << sMessages;

  const std::vector<std::string>& vLines = log.Lines();
  ASSERT_GE(vLines.size(), 4u);
  EXPECT_EQ(vLines[0], "ERROR: Couldn't build script '" + PathOf(sMain) + "'!\n");
  EXPECT_EQ(vLines[1], "------- SCRIPT OUTPUT BEGIN --------------------------\n");
  EXPECT_NE(vLines[2].find("undefinedThing"), std::string::npos) << vLines[2];
  EXPECT_EQ(vLines.back(), "------- SCRIPT OUTPUT END ----------------------------\n");
  EXPECT_TRUE(mScript.GetMessageBuffer().empty());

  // A missing main file.
  test::cLogCapture missing;
  EXPECT_FALSE(Module("none", mFolder.Path("none.vks"))->CreateFromFile(mFolder.Path("none.vks"), nullptr, nullptr, false));
  EXPECT_EQ(missing.Count("ERROR: Couldn't load script '" + PathOf(mFolder.Path("none.vks")) + "'!\n"), 1);
}

// Every refusal of a build is an error of the script category (256), and so is an object whose
// class the module does not have, which names the class and the module.
TEST_F(ScriptModuleASTest, RefusalsAreScriptErrorsAndAForeignObjectNamesItsClassAndTheModule) {
  mFolder.Write("middle.vks", "#include \"missing.vks\"\nint Middle() { return 1; }\n");
  const tWString sTop = mFolder.Write("top.vks", "#include \"middle.vks\"\nint Main() { return Middle(); }\n");
  const tWString sBroken = mFolder.Write("broken.vks", "int Main() { return undefinedThing; }\n");
  test::cLogCapture log;
  EXPECT_FALSE(Module("top", sTop)->CreateFromFile(sTop, nullptr, nullptr, false));
  EXPECT_FALSE(Module("broken", sBroken)->CreateFromFile(sBroken, nullptr, nullptr, false));
  EXPECT_FALSE(Module("none", mFolder.Path("none.vks"))->CreateFromFile(mFolder.Path("none.vks"), nullptr, nullptr, false));
  const struct {
    const char* mpLine;
    size_t mlCount;
  } kCases[] = {{"Could not find include file 'missing.vks'", 1},
                {"Couldn't add script '", 2},
                {"Couldn't build script '", 1},
                {"Couldn't load script '", 1}};
  for (const auto& c : kCases)
    EXPECT_EQ(log.LabelsContaining(c.mpLine), std::vector<int>(c.mlCount, 256)) << c.mpLine;

  auto pDoors = Build("doors", mFolder.Write("doors.vks", "class Door { int x; }\n"));
  auto pWindows = Build("windows", mFolder.Write("windows.vks", "class Window { int y; }\n"));
  ASSERT_NE(pDoors, nullptr);
  ASSERT_NE(pWindows, nullptr);
  asITypeInfo* pWindowType = pWindows->GetCompiledModule()->GetTypeInfoByName("Window");
  ASSERT_NE(pWindowType, nullptr);
  auto* pWindow = static_cast<asIScriptObject*>(mScript.GetScriptEngine()->CreateScriptObject(pWindowType));
  ASSERT_NE(pWindow, nullptr);
  log.Clear();
  EXPECT_EQ(pDoors->GetClassForObject(pWindow), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find class type for 'Window' in module 'doors'!\n"), 1);
  EXPECT_EQ(log.LabelsContaining("Could not find class type"), std::vector<int>{256});
  cScriptModuleClassAS* pClass = pWindows->GetClassForObject(pWindow);
  ASSERT_NE(pClass, nullptr);
  EXPECT_EQ(pClass->GetName(), "Window");
  EXPECT_EQ(pClass->GetType(), pWindowType);
  pWindow->Release();
}

// The script library stops the process on names of 100 characters or more: such code is refused
// before it gets there, in the main file and in includes, while long texts elsewhere build.
TEST_F(ScriptModuleASTest, OverlongNamesAreRefusedBeforeTheLibrarySeesThem) {
  const std::string sLong(100, 'w');
  const std::string sShort(99, 'w');
  const struct {
    const char* mpWhat;
    std::string msMain;
    std::string msInclude;
    bool mbBuilds;
  } kCases[] = {
      {"class name", "class c" + sLong + " {}\n", "", false},
      {"99 characters", "class " + sShort + " {}\n", "", true},
      {"in an include", "#include \"inc.vks\"\n", "int f" + sLong + "() { return 1; }\n", false},
      {"in literals and comments",
       "// " + sLong + "\n/* " + sLong + " */\ntString s = \"" + sLong + "\";\ntString t = \"\"\"" + sLong +
           "\"\"\";\n",
       "", true},
  };
  for (const auto& c : kCases) {
    mFolder.Write("inc.vks", c.msInclude);
    const tWString sMain = mFolder.Write("long.vks", c.msMain);
    test::cLogCapture log;
    EXPECT_EQ(Build("long", sMain) != nullptr, c.mbBuilds) << c.mpWhat;
    EXPECT_EQ(log.CountContaining("has a name of 100 or more characters"), c.mbBuilds ? 0 : 1) << c.mpWhat;
  }
}

// The builder reads past the end of the text on a block comment or a """ string left open, and
// copies such tokens while reading metadata; the compiler stops the process on a class named by a
// modifier. Such text is refused before it gets there, in the main file and in includes, while the
// same constructs closed or placed rightly build.
TEST_F(ScriptModuleASTest, TextLeftOpenIsRefusedBeforeTheBuilderSeesIt) {
  const struct {
    const char* mpWhat;
    std::string msMain;
    std::string msInclude;
    const char* mpRefusal;  // null: builds
  } kCases[] = {
      {"metadata, include and open heredoc", "#include \"inc.vks\"\nclass c { [a #include \"inc.vks\"\n\"\"\"\"x", "",
       "has an unterminated heredoc string"},
      {"class named shared", "class shared {}", "", "has a class or interface named by a modifier"},
      {"interface named final, a comment between", "interface /* i */\nfinal {}", "",
       "has a class or interface named by a modifier"},
      {"open heredoc", "int f() { return 1; }\ntString s = \"\"\"abc\n", "", "has an unterminated heredoc string"},
      {"open block comment", "int f() { return 1; }\n/* abc", "", "has an unterminated block comment"},
      {"string cut by the line end", "tString s = \"abc\n\";\n", "", "has an unterminated string"},
      {"string cut by the end", "#include \"inc.vks", "", "has an unterminated string"},
      {"escaped last quote", "tString s = \"abc\\\"", "", "has an unterminated string"},
      {"metadata never closed", "class c {\n  [save int a;\n}\n", "", "has a '[' without its ']'"},
      {"in an include", "#include \"inc.vks\"\n", "/* open", "has an unterminated block comment"},
      {"closed forms",
       "// [ \"\"\" /* '\n/* [ \"\"\" */\nclass c {\n  [save] int a;\n  int[] b;\n}\n"
       "tString s = \"[ \\\" /*\";\ntString t = \"\"\"[ \" /* ]\"\"\";\ntString u = \"\"\"\"\"\";\n"
       "shared class d {}\nfinal class e {}\nint shared = 1;\n",
       "", nullptr},
  };
  for (const auto& c : kCases) {
    mFolder.Write("inc.vks", c.msInclude);
    const tWString sMain = mFolder.Write("open.vks", c.msMain);
    test::cLogCapture log;
    EXPECT_EQ(Build("open", sMain) != nullptr, c.mpRefusal == nullptr) << c.mpWhat;
    if (c.mpRefusal) {
      EXPECT_EQ(log.CountContaining(c.mpRefusal), 1) << c.mpWhat;
    }
  }
}

// The builder stops the process when the declaration it paired with a metadata block is not in
// the built module: such metadata is refused with its file and line, in the main file and in
// includes, while metadata on what the builder can find again builds.
TEST_F(ScriptModuleASTest, MetadataTheBuilderCannotPlaceIsRefusedWithItsLine) {
  const struct {
    const char* mpWhat;
    std::string msMain;
    std::string msInclude;
    const char* mpRefusal;  // null: builds
    int mlLine;
    bool mbInInclude;
  } kCases[] = {
      {"before ';', then a function", "int x;\n[a]; [x] void f() {}\n", "", "metadata before no declaration", 2, false},
      {"before ';' in a class", "class A {\n  [a]; [x] void f() {}\n}\n", "", "metadata before no declaration", 2,
       false},
      {"before ';' in a class, then a member", "class A { [a]; [=] int b; }", "", "metadata before no declaration", 1,
       false},
      {"before ';' alone", "[a];\nvoid f() {}\n", "", "metadata before no declaration", 1, false},
      {"at the end of a namespace", "namespace M {\n  [=]\n}\n[x y] void f(float) {}\n", "",
       "metadata before no declaration", 2, false},
      {"at the end of a class", "class A {\n  int b;\n  [a]\n}\n[x] int c;\n", "", "metadata before no declaration", 3,
       false},
      {"at the end of the text", "int b;\n/* [c]\n */ [a]", "", "metadata before no declaration", 3, false},
      {"on a constructor", "class A {\n  [a] A() {}\n}\n", "", "metadata on a constructor or destructor", 2, false},
      {"on a private constructor", "class A {\n  [a] private A(int x) {}\n}\n", "",
       "metadata on a constructor or destructor", 2, false},
      {"on a destructor", "class A {\n  [a]\n  ~A() {}\n}\n", "", "metadata on a constructor or destructor", 2, false},
      {"on a funcdef", "[a] funcdef void F();\n", "", "metadata on a funcdef, typedef or import", 1, false},
      {"on a funcdef in a class", "class A {\n\n  [a] funcdef void F();\n}\n", "",
       "metadata on a funcdef, typedef or import", 3, false},
      {"on a typedef", "[x y] typedef float real;\n", "", "metadata on a funcdef, typedef or import", 1, false},
      {"on an import", "[a] import void h() from \"x\";\n", "", "metadata on a funcdef, typedef or import", 1, false},
      {"on both sides of a modifier", "[b] shared [=] class X {}\n", "", "metadata split by a modifier", 1, false},
      {"in an include", "#include \"inc.vks\"\nint g;\n", "int x;\n\n[a];\n", "metadata before no declaration", 3,
       true},
      {"right after an include", "#include \"inc.vks\"\n[a];\nvoid f() {}\n", "int x;\n",
       "metadata before no declaration", 2, false},
      {"placed rightly",
       "[a] [b] int x;\n[a [b]] int y;\nnamespace N { [a] void f() {} }\n[a] shared class S {}\n"
       "class A {\n  [nosave] int b;\n  [a] private int c;\n  [a] void m() {}\n  [a] int p { get { return 1; } }\n"
       "  [a] array<int> d;\n  int e = d.length() > 0 ? d[0] : 0;\n}\n[a] int f(array<int>@ q) { return q[0]; }\n"
       "tString s = \"[a];\";\n// [a];\n",
       "", nullptr, 0, false},
  };
  for (const auto& c : kCases) {
    mFolder.Write("inc.vks", c.msInclude);
    const tWString sMain = mFolder.Write("meta.vks", c.msMain);
    test::cLogCapture log;
    EXPECT_EQ(Build("meta", sMain) != nullptr, c.mpRefusal == nullptr) << c.mpWhat;
    if (c.mpRefusal) {
      const std::string sFile = PathOf(c.mbInInclude ? mFolder.Path("inc.vks") : sMain);
      EXPECT_EQ(log.Count("ERROR: Script '" + sFile + "' has " + c.mpRefusal + " at line " + std::to_string(c.mlLine) +
                          "!\n"),
                1)
          << c.mpWhat;
    }
  }
}

// A build that fails keeps the includes it read until the next reload or its end, and gives them
// back to the file cache then; the main file goes back at once.
TEST_F(ScriptModuleASTest, AFailedBuildHoldsItsIncludesUntilReloadOrItsEnd) {
  mFolder.Write("inc.vks", "int Fine() { return 1; }\n");
  const tWString sMain = mFolder.Write("broken.vks", "#include \"inc.vks\"\nint Main() { return missing; }\n");
  auto pModule = Module("broken", sMain);
  {
    test::cLogCapture log;
    ASSERT_FALSE(pModule->CreateFromFile(sMain, nullptr, nullptr, false));
  }
  ASSERT_EQ(pModule->GetSourceFiles().size(), 1u);
  EXPECT_EQ(PathOf(pModule->GetSourceFiles()[0].msPath), PathOf(mFolder.Path("inc.vks")));
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
  {
    test::cLogCapture log;
    bool bReloaded = false;
    EXPECT_FALSE(pModule->Reload(true, &bReloaded, nullptr, nullptr, false));
    EXPECT_TRUE(bReloaded);  // a module that is not built is always built again
  }
  EXPECT_EQ(pModule->GetSourceFiles().size(), 1u);  // the old records went, the new failure's came
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
  pModule.reset();
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

TEST_F(ScriptModuleASTest, PropertyMetadataGivesSaveFlagsAndBaseClassesLendTheirs) {
  const tWString sMain = mFolder.Write("classes.vks",
                                       "class cBase {\n"
                                       "  [nosave] int a;\n"
                                       "  [nodatasave] int b;\n"
                                       "  [volatile] int c;\n"
                                       "  [ nosave] int d;\n"
                                       "  [NoSave] int e;\n"
                                       "  int f;\n"
                                       "  [nosave ] int h;\n"
                                       "  [\tnosave] int i;\n"
                                       "  [volatile\t] int k;\n"
                                       "}\n"
                                       "class cDerived : cBase {\n"
                                       "  [volatile] int g;\n"
                                       "}\n");
  auto pModule = Build("classes", sMain);
  ASSERT_NE(pModule, nullptr);
  asIScriptModule* pCompiled = pModule->GetCompiledModule();
  const int lBase = pCompiled->GetTypeIdByDecl("cBase");
  const int lDerived = pCompiled->GetTypeIdByDecl("cDerived");
  // A blank of any kind around the word, a tab as well as a space, makes it another word.
  const int kBaseFlags[] = {1, 2, 6, 0, 0, 0, 0, 0, 0};
  for (int j = 0; j < 9; ++j) {
    EXPECT_EQ(pModule->GetPropertyFlags(lBase, j), kBaseFlags[j]) << j;
    EXPECT_EQ(pModule->GetPropertyFlags(lDerived, j), kBaseFlags[j]) << j;
  }
  EXPECT_EQ(pModule->GetPropertyFlags(lDerived, 9), 6);
  EXPECT_EQ(pModule->GetPropertyFlags(lBase, 9), 0);
  EXPECT_EQ(pModule->GetPropertyFlags(lBase, -1), 0);
  EXPECT_EQ(pModule->GetPropertyFlags(12345, 0), 0);
  // One class entry per object type, in the compiled module's order.
  ASSERT_EQ(pModule->GetClasses().size(), 2u);
  for (asUINT i = 0; i < 2; ++i) {
    EXPECT_EQ(pModule->GetClasses()[i]->GetType(), pCompiled->GetObjectTypeByIndex(i)) << i;
    EXPECT_EQ(pModule->GetClasses()[i]->GetName(), pCompiled->GetObjectTypeByIndex(i)->GetName()) << i;
  }
  EXPECT_EQ(pModule->GetClasses()[0]->GetName(), "cBase");
  EXPECT_EQ(pModule->GetClasses()[1]->GetName(), "cDerived");
}

// The library's module lives only as long as the one built on it: a rebuild discards the old one,
// a failed build leaves none behind, and the module's end takes it and its files with it.
TEST_F(ScriptModuleASTest, TheLibrarysModuleGoesWithTheBuildThatMadeIt) {
  asIScriptEngine* pEngine = mScript.GetScriptEngine();
  mFolder.Write("inc.vks", "int Twice(int x) { return 2 * x; }\n");
  const tWString sMain = mFolder.Write("level.vks", "#include \"inc.vks\"\nint Main() { return Twice(1); }\n");
  auto pModule = Build("level", sMain);
  ASSERT_NE(pModule, nullptr);
  asIScriptModule* pFirst = pEngine->GetModule("level", asGM_ONLY_IF_EXISTS);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pModule->GetCompiledModule(), pFirst);
  const asUINT lModules = pEngine->GetModuleCount();

  bool bReloaded = false;
  ASSERT_TRUE(pModule->Reload(false, &bReloaded, nullptr, nullptr, false));
  EXPECT_EQ(pEngine->GetModuleCount(), lModules);
  EXPECT_EQ(pModule->GetCompiledModule(), pEngine->GetModule("level", asGM_ONLY_IF_EXISTS));

  pModule.reset();
  EXPECT_EQ(pEngine->GetModule("level", asGM_ONLY_IF_EXISTS), nullptr);
  EXPECT_EQ(pEngine->GetModuleCount(), lModules - 1);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);

  const tWString sBroken = mFolder.Write("broken.vks", "#include \"inc.vks\"\nint Main() { return nothing; }\n");
  auto pBroken = Module("broken", sBroken);
  {
    test::cLogCapture log;
    ASSERT_FALSE(pBroken->CreateFromFile(sBroken, nullptr, nullptr, false));
  }
  EXPECT_EQ(pBroken->GetCompiledModule(), nullptr);
  EXPECT_EQ(pEngine->GetModule("broken", asGM_ONLY_IF_EXISTS), nullptr);
  // Asked by index, a module that did not build has nothing, and says so once asked.
  EXPECT_FALSE(pBroken->FunctionExists("int Main()", 2));
  EXPECT_EQ(pBroken->GetFunctionExists(2), 0);
  pBroken.reset();
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

TEST_F(ScriptModuleASTest, ReloadRebuildsOnlyWhenASourceChanged) {
  const tWString sMain = mFolder.Write("level.vks", "int Main() { return 1; }\n");
  auto pModule = Build("level", sMain);
  ASSERT_NE(pModule, nullptr);
  bool bReloaded = true;
  EXPECT_TRUE(pModule->Reload(true, &bReloaded, nullptr, nullptr, false));
  EXPECT_FALSE(bReloaded);

  mFolder.Write("level.vks", "int Main() { return 2; }\n");
  test::SetModifiedUtc(mFolder.Root() / "level.vks", 2020, 1, 2, 3, 4, 5);
  EXPECT_TRUE(pModule->SourceFilesChanged());
  EXPECT_TRUE(pModule->Reload(true, &bReloaded, nullptr, nullptr, false));
  EXPECT_TRUE(bReloaded);
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 2);
  EXPECT_FALSE(pModule->SourceFilesChanged());
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
}

// A rebuild forgets what the old build had: the files it included, the answers cached for it and
// the save flags of its classes.
TEST_F(ScriptModuleASTest, AReloadForgetsTheOldBuildsFilesAnswersAndFlags) {
  mFolder.Write("inc.vks", "int Twice(int x) { return 2 * x; }\n");
  const tWString sMain = mFolder.Write("level.vks",
                                       "#include \"inc.vks\"\n"
                                       "class cDoor { [nosave] int a; }\n"
                                       "int Main() { return Twice(1); }\n");
  auto pModule = Build("level", sMain);
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(mScript.GetScriptFileNum(), 2);
  EXPECT_TRUE(pModule->FunctionExists("int Main()"));
  EXPECT_TRUE(pModule->FunctionExists("int Main()", 0));
  EXPECT_EQ(pModule->GetPropertyFlags(pModule->GetCompiledModule()->GetTypeIdByDecl("cDoor"), 0), 1);

  mFolder.Write("level.vks", "class cDoor { int a; }\nint Other() { return 3; }\n");
  test::SetModifiedUtc(mFolder.Root() / "level.vks", 2020, 1, 2, 3, 4, 5);
  bool bReloaded = false;
  ASSERT_TRUE(pModule->Reload(true, &bReloaded, nullptr, nullptr, false));
  EXPECT_TRUE(bReloaded);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);  // the include went back to the file cache
  ASSERT_EQ(pModule->GetSourceFiles().size(), 1u);
  EXPECT_FALSE(pModule->FunctionExists("int Main()"));
  EXPECT_FALSE(pModule->FunctionExists("int Main()", 0));
  EXPECT_EQ(pModule->GetPropertyFlags(pModule->GetCompiledModule()->GetTypeIdByDecl("cDoor"), 0), 0);
  ASSERT_EQ(pModule->GetClasses().size(), 1u);
  EXPECT_EQ(pModule->GetClasses()[0]->GetType(), pModule->GetCompiledModule()->GetObjectTypeByIndex(0));
  EXPECT_EQ(Call(pModule.get(), "int Other()"), 3);

  // Asked to rebuild unchecked, an unchanged module is built again all the same.
  bReloaded = false;
  ASSERT_TRUE(pModule->Reload(false, &bReloaded, nullptr, nullptr, false));
  EXPECT_TRUE(bReloaded);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
}

class ScriptBytecodeCacheTest : public ScriptModuleASTest {
 protected:
  void SetUp() override {
    ScriptModuleASTest::SetUp();
    mScript.SetBytecodeCacheFolder(mFolder.Path("cache"));
    mScript.SetBytecodeCacheKeyFile(mFolder.Path("settings/cache.key"));
    mFolder.Write("game/script/inc.vks", "int Base() { return 40; }\nclass cDoor { [nosave] int a; int b; }\n");
    msMain = mFolder.Write("game/script/door.vks", "#include \"inc.vks\"\nint Main() { return Base() + 2; }\n");
    std::string sRelative = PathOf(cScriptModuleAS::GetBytecodePath(msMain, u"bc"));
    msCacheFile = mFolder.Root() / "cache" / sRelative.substr(1);
  }

  std::string ReadCache() const {
    std::ifstream file(msCacheFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void WriteCache(const std::string& asData) const {
    std::ofstream file(msCacheFile, std::ios::binary | std::ios::trunc);
    file << asData;
  }

  tWString msMain;
  std::filesystem::path msCacheFile;
};

TEST_F(ScriptBytecodeCacheTest, ABuiltModuleIsCachedPrivatelyAndLoadedBackWithItsFlags) {
  auto pFirst = Build("door", msMain, true);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_FALSE(pFirst->WasLoadedFromCache());
  ASSERT_TRUE(std::filesystem::exists(msCacheFile)) << msCacheFile;
  // Nothing is written beside the source.
  EXPECT_FALSE(std::filesystem::exists(mFolder.Root() / "game/script/bytecode"));
  pFirst.reset();

  auto pCached = Build("door", msMain, true);
  ASSERT_NE(pCached, nullptr);
  EXPECT_TRUE(pCached->WasLoadedFromCache());
  EXPECT_TRUE(pCached->IsCompiled());
  // The loaded module has a name of its own beside the one a build from source uses, and a module
  // not built from source carries no date.
  EXPECT_STREQ(pCached->GetCompiledModule()->GetName(), "door_bc");
  EXPECT_EQ(pCached->GetModifiedDate().year, 0);
  EXPECT_EQ(pCached->GetModifiedDate().seconds, 0);
  EXPECT_EQ(Call(pCached.get(), "int Main()"), 42);
  const int lDoor = pCached->GetCompiledModule()->GetTypeIdByDecl("cDoor");
  EXPECT_EQ(pCached->GetPropertyFlags(lDoor, 0), 1);
  EXPECT_EQ(pCached->GetPropertyFlags(lDoor, 1), 0);
  // The cached module still knows its sources, so a checked reload sees it unchanged.
  EXPECT_EQ(pCached->GetSourceFiles().size(), 2u);
  bool bReloaded = true;
  EXPECT_TRUE(pCached->Reload(true, &bReloaded, nullptr, nullptr, true));
  EXPECT_FALSE(bReloaded);
  // The loaded module goes with the one that loaded it, and so do its sources.
  pCached.reset();
  EXPECT_EQ(mScript.GetScriptEngine()->GetModule("door_bc", asGM_ONLY_IF_EXISTS), nullptr);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

TEST_F(ScriptBytecodeCacheTest, TheCacheIsOptIn) {
  ASSERT_NE(Build("door", msMain, false), nullptr);
  EXPECT_FALSE(std::filesystem::exists(msCacheFile));
  mScript.SetBytecodeCacheFolder(tWString());
  ASSERT_NE(Build("door", msMain, true), nullptr);
  EXPECT_FALSE(std::filesystem::exists(mFolder.Root() / "cache"));
}

TEST_F(ScriptBytecodeCacheTest, AnEditedSourceOrAnyDamagedCacheFallsBackToTheSource) {
  ASSERT_NE(Build("door", msMain, true), nullptr);
  const std::string sGood = ReadCache();
  ASSERT_GT(sGood.size(), 64u);

  // Edited include: built again from source and the cache rewritten.
  mFolder.Write("game/script/inc.vks", "int Base() { return 50; }\nclass cDoor { [nosave] int a; int b; }\n");
  auto pEdited = Build("door", msMain, true);
  ASSERT_NE(pEdited, nullptr);
  EXPECT_FALSE(pEdited->WasLoadedFromCache());
  EXPECT_EQ(Call(pEdited.get(), "int Main()"), 52);
  pEdited.reset();
  const std::string sCurrent = ReadCache();
  ASSERT_NE(Build("door", msMain, true), nullptr);
  EXPECT_TRUE(Build("door", msMain, true)->WasLoadedFromCache());

  std::string sOtherVersion = sCurrent;
  sOtherVersion[12] ^= 1;  // the library version
  std::string sFlipped = sCurrent;
  sFlipped[sFlipped.size() - 30] ^= 0x40;
  const struct {
    const char* mpWhat;
    std::string msData;
  } kCases[] = {
      {"empty", ""},
      {"magic only", sCurrent.substr(0, 8)},
      {"other library version", sOtherVersion},
      {"truncated", sCurrent.substr(0, sCurrent.size() - 5)},
      {"a byte changed", sFlipped},
      {"trailing bytes", sCurrent + "xyz"},
  };
  for (const auto& c : kCases) {
    WriteCache(c.msData);
    test::cLogCapture log;
    auto pModule = Build("door", msMain, true);
    ASSERT_NE(pModule, nullptr) << c.mpWhat;
    EXPECT_FALSE(pModule->WasLoadedFromCache()) << c.mpWhat;
    EXPECT_EQ(Call(pModule.get(), "int Main()"), 52) << c.mpWhat;
    EXPECT_EQ(log.Count("Bytecode cache '" + msCacheFile.string() + "' does not match script '" + PathOf(msMain) +
                        "'; building from source\n"),
              1)
        << c.mpWhat;
  }
}

// A module loaded from the cache keeps its sources, so a checked reload sees an edit and builds it
// again from the edited text; the refused cache is then written anew.
TEST_F(ScriptBytecodeCacheTest, ACheckedReloadOfACachedModuleSeesAnEditedInclude) {
  ASSERT_NE(Build("door", msMain, true), nullptr);
  auto pCached = Build("door", msMain, true);
  ASSERT_NE(pCached, nullptr);
  ASSERT_TRUE(pCached->WasLoadedFromCache());
  const std::string sBefore = ReadCache();

  mFolder.Write("game/script/inc.vks", "int Base() { return 60; }\nclass cDoor { [nosave] int a; int b; }\n");
  test::SetModifiedUtc(mFolder.Root() / "game/script/inc.vks", 2030, 1, 2, 3, 4, 5);
  EXPECT_TRUE(pCached->SourceFilesChanged());
  bool bReloaded = false;
  EXPECT_TRUE(pCached->Reload(true, &bReloaded, nullptr, nullptr, true));
  EXPECT_TRUE(bReloaded);
  EXPECT_FALSE(pCached->WasLoadedFromCache());
  EXPECT_EQ(Call(pCached.get(), "int Main()"), 62);
  EXPECT_EQ(pCached->GetModifiedDate().year, 2030);
  EXPECT_FALSE(pCached->SourceFilesChanged());
  EXPECT_NE(ReadCache(), sBefore);
  pCached.reset();
  auto pAgain = Build("door", msMain, true);
  ASSERT_NE(pAgain, nullptr);
  EXPECT_TRUE(pAgain->WasLoadedFromCache());
  EXPECT_EQ(Call(pAgain.get(), "int Main()"), 62);
}

// A cache that cannot be written is logged and the build it came from still counts.
TEST_F(ScriptBytecodeCacheTest, ACacheThatCannotBeWrittenLeavesTheBuiltModule) {
  mFolder.Write("cache", "a file where the cache folder would go\n");
  test::cLogCapture log;
  auto pModule = Build("door", msMain, true);
  ASSERT_NE(pModule, nullptr);
  EXPECT_TRUE(pModule->IsCompiled());
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 42);
  EXPECT_EQ(log.Count("ERROR: Couldn't save bytecode cache '" + msCacheFile.string() + "'!\n"), 1);
  EXPECT_EQ(log.LabelsContaining("Couldn't save bytecode cache"), std::vector<int>{256});
  EXPECT_FALSE(std::filesystem::exists(msCacheFile));
}

TEST_F(ScriptBytecodeCacheTest, TheKeyIsTheUsersAloneAndAKeyOthersCanReadIsRefused) {
  ASSERT_NE(Build("door", msMain, true), nullptr);
  const std::string sKey = mFolder.Root().string() + "/settings/cache.key";
  struct stat info {};
  ASSERT_EQ(stat(sKey.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(info.st_size, 32);
  ASSERT_TRUE(Build("door", msMain, true)->WasLoadedFromCache());

  // A key others may read signs nothing: the script builds from source, with a line.
  ASSERT_EQ(chmod(sKey.c_str(), 0644), 0);
  mScript.SetBytecodeCacheKeyFile(mFolder.Path("settings/cache.key"));
  test::cLogCapture log;
  auto pModule = Build("door", msMain, true);
  ASSERT_NE(pModule, nullptr);
  EXPECT_FALSE(pModule->WasLoadedFromCache());
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 42);
  EXPECT_GT(log.CountContaining("cache.key"), 0);
}

TEST_F(ScriptBytecodeCacheTest, ACacheSignedByAnotherInstallationIsNeverLoaded) {
  ASSERT_NE(Build("door", msMain, true), nullptr);
  ASSERT_TRUE(Build("door", msMain, true)->WasLoadedFromCache());
  const std::string sTheirs = ReadCache();
  // Another installation (another key) meets this file: whatever it holds, it is rebuilt.
  mScript.SetBytecodeCacheKeyFile(mFolder.Path("other/cache.key"));
  auto pModule = Build("door", msMain, true);
  ASSERT_NE(pModule, nullptr);
  EXPECT_FALSE(pModule->WasLoadedFromCache());
  EXPECT_EQ(Call(pModule.get(), "int Main()"), 42);
  EXPECT_NE(ReadCache(), sTheirs);
  EXPECT_TRUE(Build("door", msMain, true)->WasLoadedFromCache());
}

TEST_F(ScriptBytecodeCacheTest, AModuleBuiltUnderOneAccessMaskIsNotLoadedUnderAnother) {
  auto build = [&](uint32_t alMask) {
    auto pModule = Module("door", msMain);
    pModule->SetAccessMask(alMask);
    EXPECT_TRUE(pModule->CreateFromFile(msMain, nullptr, nullptr, true));
    return pModule;
  };
  ASSERT_FALSE(build(eScriptAccess_EditorScripts)->WasLoadedFromCache());
  ASSERT_TRUE(build(eScriptAccess_EditorScripts)->WasLoadedFromCache());
  EXPECT_FALSE(build(eScriptAccess_LevelScripts)->WasLoadedFromCache());
  EXPECT_TRUE(build(eScriptAccess_LevelScripts)->WasLoadedFromCache());
}

}  // namespace
}  // namespace vyke
