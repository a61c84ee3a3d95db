/*
 * Runs script functions that log, show messages, end the program, profile, list drivers and video
 * modes, and touch the disk, and checks what reaches the log, stderr, the profiler and the file
 * system. One script engine serves the suite, while the log listener, the profiler and the allowed
 * folders are set outside it by single tests and must be put back afterwards. Script functions
 * with arguments are run through a context by hand, and their results are read from it before its
 * next use. The disk tests work in temporary folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/script_api/ScriptFileAccess.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Profiler.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class SystemScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // The allowed folders are set through a static function and outlast a test, so they are emptied
  // after each one, also when an assertion ended it early. Otherwise a later test would start with
  // access to a folder of an earlier one.
  void TearDown() override { cScriptFileAccess::SetAllowedFolders({}); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* SystemScriptApiTest::gpEngine = nullptr;

// The script's text is never a format: "%d" and "%s" come out as they are.
TEST_F(SystemScriptApiTest, LogFunctionsWriteTheTextUnchanged) {
  asIScriptModule* pModule = Script().Build("log", R"(
    void Plain() { Log("%d of %s"); LogNewLine(" and more"); }
    void Levels() { Warning("w %d"); Error("e %s"); Log(1, "labelled %d"); Log("text first", 1); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Capturing starts after the build, so the exact list of lines below holds only what the two
  // script functions write.
  test::cLogCapture log;
  ASSERT_TRUE(Script().Run(pModule, "void Plain()"));
  ASSERT_TRUE(Script().Run(pModule, "void Levels()"));
  // Log adds no line end, so both texts share one line.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"%d of %s", " and more\n", "WARNING: w %d\n", "ERROR: e %s\n",
                                                   "labelled %d", "text first"}));
}

// A script's fatal error shows its text unchanged and ends the program with 1.
TEST_F(SystemScriptApiTest, FatalErrorEndsTheProgramWithTheTextUnchanged) {
  // In this style the death test runs in a freshly started copy of the test program instead of a
  // bare fork, which does not depend on the state of other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VYKE_HEADLESS", "1", 1);
  asIScriptModule* pModule = Script().Build("fatal", R"(
    void Fail() { FatalError("disk %d full"); Log("after"); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script runs in the child process, so its exit leaves this one running. The exit code must
  // be 1 and the text must appear on the child's stderr, with "%d" still in it.
  EXPECT_EXIT(Script().Run(pModule, "void Fail()"), ::testing::ExitedWithCode(1), "FATAL ERROR: disk %d full\n");
}

// A script's message box shows its caption and its message unchanged, a "%" in it included.
TEST_F(SystemScriptApiTest, MessageBoxShowsTheMessageUnchanged) {
  // Set before the script runs, since the box's text is expected on stderr, where the test can
  // read it, and not in a window that waits for a click. The last argument replaces a value
  // already set.
  setenv("VYKE_HEADLESS", "1", 1);
  asIScriptModule* pModule = Script().Build("message_box", R"(
    void Show() {
      cSystem_Wrapper_CreateMessageBox(eMsgBoxType_Info, cString_To16Char("Saved"), cString_To16Char("50%d of %s"));
    }
  )");
  ASSERT_NE(pModule, nullptr);
  ::testing::internal::CaptureStderr();
  // The result is only stored here and checked after the captured text was fetched, because
  // fetching it also ends the capture.
  const bool bRan = Script().Run(pModule, "void Show()");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Saved: 50%d of %s\n");
  EXPECT_TRUE(bRan);
}

// What the labelled log functions hand the log: kind, text, label mask and level of each line.
struct cLoggedLine {
  unsigned mlKind;
  std::string msText;
  int mlLabel;
  int mlLevel;
  // Lets whole vectors of lines be compared in one EXPECT_EQ, with order and count included.
  bool operator==(const cLoggedLine&) const = default;
};
// Global because the listener is a plain function pointer and can carry no state of its own.
// Whoever installs the listener has to empty this first.
std::vector<cLoggedLine> gvLoggedLines;
// Keeps its own copy of the text, so the line can be compared long after the log call returned.
void KeepLoggedLine(unsigned alKind, const tString& asText, int alLabel, int alLevel) {
  gvLoggedLines.push_back({alKind, asText, alLabel, alLevel});
}

// Label and warning level reach the log in either argument order, and the text stays the argument
// of the fixed format.
TEST_F(SystemScriptApiTest, LabelledLogFunctionsTakeTheLabelInEitherOrder) {
  asIScriptModule* pModule = Script().Build("log_labels", R"(
    void LabelFirst() { Log(4, "l %d"); Warning(8, 2, "w %s"); Error(16, "e %d"); }
    void LabelLast() { Log("l %d", 4); Warning("w %s", 8, 2); Error("e %d", 16); }
  )");
  ASSERT_NE(pModule, nullptr);
  std::vector<std::vector<cLoggedLine>> vRuns;
  for (const char* pDecl : {"void LabelFirst()", "void LabelLast()"}) {
    // Without this the second run would also hold the three lines of the first.
    gvLoggedLines.clear();
    SetLogListener(&KeepLoggedLine);
    const bool bRan = Script().Run(pModule, pDecl);
    // Removed before the assertion below, which can leave the test, so that later tests do not log
    // into this list.
    SetLogListener(nullptr);
    ASSERT_TRUE(bRan) << pDecl;
    vRuns.push_back(gvLoggedLines);
  }
  // Both orders must give the same three lines. Warning(8, 2, ...) arrives with label 8 and level
  // 2. Log and Error get no level from the script, and the log receives 4 for the first and 0 for
  // the second. Only warnings and errors gain a prefix and a line end.
  const std::vector<cLoggedLine> vExpected{{eLogKind_Log, "l %d", 4, 4},
                                           {eLogKind_Warning, "WARNING: w %s\n", 8, 2},
                                           {eLogKind_Error, "ERROR: e %d\n", 16, 0}};
  EXPECT_EQ(vRuns[0], vExpected);
  EXPECT_EQ(vRuns[1], vExpected);
}

// A profiled section of a script is named after the script's source at line 0; without a
// profiler the calls do nothing.
TEST_F(SystemScriptApiTest, ProfileSectionsCarryTheScriptsSource) {
  asIScriptModule* pModule = Script().Build("profile", R"(
    void Section() { cSystem_ProfileStart("ai"); cSystem_ProfileStart("path"); cSystem_ProfileEnd("path"); cSystem_ProfileEnd("ai"); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The first run is meant to happen without a profiler, so one left installed by another test
  // would make it prove nothing.
  ASSERT_EQ(GetProfiler(), nullptr);
  EXPECT_TRUE(Script().Run(pModule, "void Section()"));

  cProfiler profiler;
  SetProfiler(&profiler);
  const bool bRan = Script().Run(pModule, "void Section()");
  // The profiler is a local object, so it is uninstalled before an assertion can return and leave
  // a pointer to a dead object behind.
  SetProfiler(nullptr);
  ASSERT_TRUE(bRan);
  const cProfilerNode& root = profiler.GetRecordedFrame();
  // Only "ai" sits directly under the root: "path" was started while "ai" was still open, so it
  // becomes its child.
  ASSERT_EQ(root.mvChildren.size(), 1u);
  EXPECT_EQ(root.mvChildren[0]->msName, "ai");
  EXPECT_EQ(root.mvChildren[0]->msLabel, "ai (script Ln. 0)");
  ASSERT_EQ(root.mvChildren[0]->mvChildren.size(), 1u);
  EXPECT_EQ(root.mvChildren[0]->mvChildren[0]->msLabel, "path (script Ln. 0)");
  // Each start was matched by an end, so the profiler stands at the root again.
  EXPECT_EQ(profiler.GetCurrentNode(), &root);
}

// The drivers replace what the array held; the folders found come after it.
TEST_F(SystemScriptApiTest, DriversReplaceTheArrayAndFoldersAppendToIt) {
  // Two folders and a file are made; the file must not turn up in the folder list.
  test::cTempFolder game;
  game.MakeFolder("maps");
  game.MakeFolder("saves");
  game.Write("file.txt", "not a folder");
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  // Drivers starts with ten entries so that leftovers show: if the array were overwritten from the
  // front but not shortened, the surplus old names would appear in the joined text.
  asIScriptModule* pModule = Script().Build("lists", R"(
    tString Drivers() {
      array<tString> v = {"old1", "old2", "old3", "old4", "old5", "old6", "old7", "old8", "old9", "old10"};
      cSystem_GetAvailableVideoDrivers(v);
      tString s;
      for (uint i = 0; i < v.length(); ++i) s += v[i] + ";";
      return s;
    }
    tString Folders(const tWString&in asDir) {
      array<tWString> v = {cString_To16Char("kept")};
      cSystem_FindFoldersInDir(v, asDir, false, false);
      tString s;
      for (uint i = 0; i < v.length(); ++i) s += cString_To8Char(v[i]) + ";";
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The drivers depend on the machine, so the expected text is built from the engine's own list,
  // joined the same way as in the script.
  tStringVec vDrivers;
  cSystem::GetAvailableVideoDrivers(vDrivers);
  std::string sDrivers;
  for (const tString& sName : vDrivers) sDrivers += sName + ";";
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Drivers()"), sDrivers);

  AngelScript::asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(pModule->GetFunctionByDecl("tString Folders(const tWString&in)"));
  // Passed by address to a reference parameter, so it has to stay alive until Execute has
  // finished.
  tWString sDir = game.Path();
  pContext->SetArgObject(0, &sDir);
  ASSERT_EQ(pContext->Execute(), AngelScript::asEXECUTION_FINISHED);
  // Copied out at once, because the returned object belongs to the context and goes when that is
  // reused or given back.
  const tString sFolders = *static_cast<tString*>(pContext->GetReturnObject());
  // A folder listing has no fixed order, so both orders pass, but "kept" must come first because
  // the names are appended.
  EXPECT_TRUE(sFolders == "kept;maps;saves;" || sFolders == "kept;saves;maps;") << sFolders;
  Script().Engine()->ReturnContext(pContext);
}

TEST_F(SystemScriptApiTest, PlatformNameAndVideoModes) {
  // Modes puts a 7 into the rates beforehand and then wants 30 in front, so an old entry may not
  // stay at the head. Sizes and bit depths are parallel arrays and must have equal lengths.
  asIScriptModule* pModule = Script().Build("platform", R"(
    tString Name() { return cSystem_GetPlatformName(); }
    // The rates begin with 30; with duplicates removed no size comes twice.
    bool Modes() {
      array<cVector2l> vSizes; array<int> vBpps; array<int> vRates;
      vRates.insertLast(7);
      cSystem_GetAvailableVideoModes(vSizes, vBpps, vRates, -1, -1, true);
      if (vRates.length() == 0 || vRates[0] != 30 || vSizes.length() != vBpps.length()) return false;
      for (uint i = 1; i < vSizes.length(); ++i)
        for (uint j = 0; j < i; ++j)
          if (vSizes[i] == vSizes[j]) return false;
      for (uint i = 1; i < vRates.length(); ++i) if (vRates[i] == 30) return false;
      return true;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Name()"), "Win32");
  // The script compares each size with all earlier ones and allows 30 only at index 0 of the
  // rates. A machine that reports no sizes at all still passes.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Modes()"));
}

// Listing appends after what the array holds; what changes or lists the disk is refused, with a
// warning, outside the game's folders, and a link inside them leads nowhere outside.
TEST_F(SystemScriptApiTest, FileFunctionsStayInsideTheGameFolders) {
  test::cTempFolder game;
  test::cTempFolder elsewhere;
  game.Write("maps/a.map", "a");
  game.Write("maps/b.map", "b");
  game.Write("maps/c.txt", "c");
  elsewhere.Write("keep.txt", "keep");
  elsewhere.MakeFolder("sub");
  elsewhere.Write("sub/inner.txt", "inner");
  // The link lies inside the allowed folder but points out of it, so a check of the path's text
  // alone would let it through.
  std::filesystem::create_directory_symlink(elsewhere.Root(), game.Root() / "outside");
  cScriptFileAccess::SetAllowedFolders({game.Path()});

  const std::string sGame = cString::To8Char(game.Path());
  const std::string sElse = cString::To8Char(elsewhere.Path());
  asIScriptModule* pModule = Script().Build("files", R"(
    tString List(const tWString&in asDir) {
      array<tWString> vNames = {cString_To16Char("first"), cString_To16Char("second")};
      cSystem_FindFilesInDir(vNames, asDir, cString_To16Char("*.map"), false);
      tString sText;
      for (uint i = 0; i < vNames.length(); ++i) sText += cString_To8Char(vNames[i]) + ";";
      return sText;
    }
    bool Clone(const tWString&in asFrom, const tWString&in asTo) { return cSystem_CloneFile(asFrom, asTo, false); }
    bool MakeFolder(const tWString&in asPath) { return cSystem_CreateFolder(asPath); }
    bool DropFolder(const tWString&in asPath) { return cSystem_RemoveFolder(asPath, true, true); }
    void Drop(const tWString&in asPath) { cSystem_RemoveFile(asPath); }
  )");
  ASSERT_NE(pModule, nullptr);
  // One context serves all the calls below; a result stays readable in it until the next call
  // prepares it again.
  AngelScript::asIScriptContext* pContext = Script().Engine()->RequestContext();
  // Runs one script function with one or two paths and expects it to finish normally: a refusal is
  // a warning and a false result, not a script exception.
  auto call = [&](const char* apDecl, const std::string& asA, const std::string& asB = "") {
    AngelScript::asIScriptFunction* pFunc = pModule->GetFunctionByDecl(apDecl);
    EXPECT_NE(pFunc, nullptr) << apDecl;
    // Locals of the helper, which is enough, as the script only uses the arguments while Execute
    // runs.
    tWString sA = cString::To16Char(asA), sB = cString::To16Char(asB);
    pContext->Prepare(pFunc);
    pContext->SetArgObject(0, &sA);
    // The second path is set only where the function has a second parameter, which here is Clone.
    if (pFunc->GetParamCount() > 1) pContext->SetArgObject(1, &sB);
    EXPECT_EQ(pContext->Execute(), AngelScript::asEXECUTION_FINISHED) << apDecl;
  };

  test::cLogCapture log;
  call("tString List(const tWString&in)", sGame + "/maps");
  tString sNames = *static_cast<tString*>(pContext->GetReturnObject());
  // "c.txt" does not match "*.map" and stays out, the two names given beforehand stay in front,
  // and the found ones may come in either order.
  EXPECT_TRUE(sNames == "first;second;a.map;b.map;" || sNames == "first;second;b.map;a.map;") << sNames;
  // The folder has to exist before the clone below can write into it.
  call("bool MakeFolder(const tWString&in)", sGame + "/saves");
  EXPECT_TRUE(pContext->GetReturnByte());
  call("bool Clone(const tWString&in, const tWString&in)", sGame + "/maps/a.map", sGame + "/saves/a.map");
  EXPECT_TRUE(pContext->GetReturnByte());
  EXPECT_TRUE(std::filesystem::exists(game.Root() / "saves/a.map"));
  // No warning up to here, so the total checked further down counts the refused calls alone.
  EXPECT_EQ(log.CountContaining("outside the game's folders"), 0);

  // Outside: every call refused with its warning, nothing on the disk changed.
  call("tString List(const tWString&in)", sElse);
  // A refused listing leaves the array as it was instead of emptying it.
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "first;second;");
  call("void Drop(const tWString&in)", sElse + "/keep.txt");
  // This path begins with the game folder's own text and leaves it through "..", so it must be
  // resolved before it is compared.
  call("void Drop(const tWString&in)", sGame + "/../" + std::filesystem::path(sElse).filename().string() +
                                           "/keep.txt");
  // A clone checks both ends: here the target lies outside, and in the next call the source does.
  call("bool Clone(const tWString&in, const tWString&in)", sGame + "/maps/a.map", sElse + "/stolen.map");
  EXPECT_FALSE(pContext->GetReturnByte());
  call("bool Clone(const tWString&in, const tWString&in)", sElse + "/keep.txt", sGame + "/maps/copy.txt");
  EXPECT_FALSE(pContext->GetReturnByte());
  call("bool MakeFolder(const tWString&in)", sElse + "/made");
  EXPECT_FALSE(pContext->GetReturnByte());
  // Through the link the path resolves outside: refused, and what it points to stays.
  call("bool DropFolder(const tWString&in)", sGame + "/outside/sub");
  EXPECT_FALSE(pContext->GetReturnByte());
  call("void Drop(const tWString&in)", sGame + "/outside/keep.txt");
  // One warning for each refused call: one listing, two removals by path, two clones, one new
  // folder, and a folder and a file through the link, 8 in all.
  EXPECT_EQ(log.CountContaining("outside the game's folders, refused"), 8);
  // The warning names the called function and the path as the script gave it, so the removal
  // through ".." does not count here.
  EXPECT_EQ(log.Count("WARNING: cSystem_RemoveFile: '" + sElse + "/keep.txt' is outside the game's folders, "
                      "refused\n"),
            1);
  // The disk is checked as well as the results, because removing a file returns nothing to the
  // script.
  EXPECT_TRUE(std::filesystem::exists(elsewhere.Root() / "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere.Root() / "sub/inner.txt"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.Root() / "stolen.map"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.Root() / "made"));
  EXPECT_FALSE(std::filesystem::exists(game.Root() / "maps/copy.txt"));

  // Removing the game's own folder that holds the link removes the link, not its target.
  call("bool DropFolder(const tWString&in)", sGame);
  EXPECT_TRUE(pContext->GetReturnByte());
  // A recursive removal that followed the link would have deleted this file.
  EXPECT_TRUE(std::filesystem::exists(elsewhere.Root() / "sub/inner.txt"));

  // With no folder given, nothing is allowed.
  cScriptFileAccess::SetAllowedFolders({});
  call("bool MakeFolder(const tWString&in)", sElse + "/made");
  // An empty list means no access, not unlimited access.
  EXPECT_FALSE(pContext->GetReturnByte());
  Script().Engine()->ReturnContext(pContext);
}

}  // namespace
}  // namespace vyke
