/*
 * Checks the AngelScript back end on both sides: what the script engine accepts, and what is
 * recorded and logged here. Tests register the whole API or a few probe types, then read the
 * registries, the message buffer and a log capture; some build a small script and run it for an
 * int that packs several results. The registries and the engine-function registrar live outside
 * the fixture, so they are emptied or reset around their use. Text waiting in the message buffer
 * makes the next checked registration fail with 'ERROR', and many failure tests plant such a note
 * on purpose.
 */
#include <alloca.h>
#include <angelscript.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/SignalHandler.h"
#include "engine/system/String.h"
#include "tests/support/FileTimes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// A back end with the whole API registered; the registries are emptied around each test, as the
// script module does when it goes away.
class LowLevelScriptASTest : public ::testing::Test {
 protected:
  // The registries are reached through free functions and not through mScript, so what an earlier
  // test registered would otherwise still be found and counted here.
  void SetUp() override { ClearScriptApiRegistries(); }
  void TearDown() override { ClearScriptApiRegistries(); }

  void RegisterApi() {
    test::cLogCapture log;
    mScript.RegisterScriptApi(nullptr);
    // Registering the API has to be silent. The failure is added without stopping, so the report
    // shows all lines that were logged.
    for (const std::string& sLine : log.Lines()) ADD_FAILURE() << "registration logged: " << sLine;
  }

  // Builds the code as a module under the access mask; null (with the engine's messages in
  // the buffer) when it does not build.
  asIScriptModule* Build(const char* apCode, uint32_t alAccess = eScriptAccess_LevelScripts) {
    // The flag throws away an existing module named "test", so a module pointer from an earlier
    // Build must not be used after the next one.
    asIScriptModule* pModule = mScript.GetScriptEngine()->GetModule("test", asGM_ALWAYS_CREATE);
    // Has to be set before the build, because the compiler looks names up under the mask; a
    // function outside it counts as unknown.
    pModule->SetAccessMask(alAccess);
    pModule->AddScriptSection("test.vks", apCode);
    // AngelScript reports failure as a negative code.
    return pModule->Build() < 0 ? nullptr : pModule;
  }

  int RunInt(asIScriptModule* apModule, const char* apDecl) {
    asIScriptFunction* pFunc = apModule->GetFunctionByDecl(apDecl);
    EXPECT_NE(pFunc, nullptr) << apDecl;
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value,
    // so the null case returns by hand. The -1000 marks a run that gave no result; test scripts
    // should not return it themselves.
    if (pFunc == nullptr) return -1000;
    asIScriptContext* pContext = mScript.GetScriptEngine()->CreateContext();
    pContext->Prepare(pFunc);
    const int lResult = pContext->Execute();
    // The exception text is asked for in the exception state alone; other failures show just the
    // result code.
    EXPECT_EQ(lResult, asEXECUTION_FINISHED) << (lResult == asEXECUTION_EXCEPTION ? pContext->GetExceptionString() : "");
    // The return value is read before the context is released, since the context holds it.
    const int lValue = lResult == asEXECUTION_FINISHED ? static_cast<int>(pContext->GetReturnDWord()) : -1000;
    pContext->Release();
    return lValue;
  }

  cLowLevelScriptAS mScript;
};

// Follows one file through two loads and three releases. The entry is shared and counted, so it
// leaves the cache at the second release, and the third finds nothing and changes nothing.
TEST_F(LowLevelScriptASTest, SourceFilesAreSharedByPathAndCounted) {
  test::cTempFolder folder;
  const tWString sPath = folder.Write("level.vks", "void main() {}");
  cScriptFileEntry* pFirst = mScript.LoadScriptFile(sPath);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(mScript.LoadScriptFile(sPath), pFirst);
  EXPECT_EQ(pFirst->mlRefCount, 2);
  // The text has 14 characters; the size counts the closing zero at index 14 as well.
  EXPECT_EQ(pFirst->mlSize, 15u);
  EXPECT_EQ(pFirst->mpText[14], 0);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);

  mScript.UnloadScriptFile(sPath);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
  mScript.UnloadScriptFile(sPath);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
  mScript.UnloadScriptFile(sPath);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
  // The lock was let go on every path: a new load goes through.
  EXPECT_NE(mScript.LoadScriptFile(sPath), nullptr);

  // An empty file is refused like a missing one, with the same message and without an entry.
  const tWString sEmpty = folder.Write("empty.vks", "");
  test::cLogCapture log;
  EXPECT_EQ(mScript.LoadScriptFile(sEmpty), nullptr);
  EXPECT_EQ(mScript.LoadScriptFile(folder.Path("missing.vks")), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't load script file '" + folder.Root().string() + "/empty.vks'!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't load script file '" + folder.Root().string() + "/missing.vks'!\n"), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.LabelsContaining("Couldn't load script file"), std::vector<int>(2, eLogLabel_Script));
  // The one entry left is level.vks, loaded again above; the two refused files added none.
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
}

// Entries are told apart by their whole path, also when two paths share a hash; each keeps the
// hash of its path and the file's date at the time it was read.
TEST_F(LowLevelScriptASTest, SourceFilesWithOneHashStayApartAndKeepTheirDate) {
  test::cTempFolder folder;
  std::unordered_map<uint32_t, int> mapSeen;
  std::string sFirstName, sSecondName;
  // Looks for two file names whose full paths hash alike. With evenly spread 32-bit hashes the
  // first repeat is expected after roughly 80,000 names, so the limit of 4,000,000 leaves ample
  // room. The folder is part of the hashed path, so the pair has to be searched for here and
  // cannot be written down beforehand.
  for (int i = 0; i < 4000000 && sSecondName.empty(); ++i) {
    // When the hash is already in the map, emplace inserts nothing and hands back the older entry,
    // so it->second is the index of the first name of the pair.
    const auto [it, bNew] = mapSeen.emplace(cString::GetHashW(folder.Path("f" + std::to_string(i) + ".vks")), i);
    if (!bNew) {
      sFirstName = "f" + std::to_string(it->second) + ".vks";
      sSecondName = "f" + std::to_string(i) + ".vks";
    }
  }
  ASSERT_FALSE(sSecondName.empty()) << "no two names with one hash";
  mapSeen.clear();
  const tWString sFirst = folder.Write(sFirstName, "int a;");
  const tWString sSecond = folder.Write(sSecondName, "int bb;");
  const uint32_t lHash = cString::GetHashW(sFirst);
  // Writing the files returns the path that is loaded later; this makes sure that those paths
  // collide too, as otherwise the test would prove nothing.
  ASSERT_EQ(cString::GetHashW(sSecond), lHash);
  // Set before the first load, because the date is taken when the file is read.
  test::SetModifiedUtc(folder.Root() / sFirstName, 2021, 6, 15, 12, 34, 56);

  cScriptFileEntry* pFirst = mScript.LoadScriptFile(sFirst);
  cScriptFileEntry* pSecond = mScript.LoadScriptFile(sSecond);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(mScript.GetScriptFileNum(), 2);
  EXPECT_EQ(pFirst->msPath, sFirst);
  EXPECT_EQ(pSecond->msPath, sSecond);
  EXPECT_EQ(pFirst->mlPathHash, lHash);
  EXPECT_EQ(pSecond->mlPathHash, lHash);
  EXPECT_STREQ(reinterpret_cast<const char*>(pFirst->mpText.get()), "int a;");
  EXPECT_STREQ(reinterpret_cast<const char*>(pSecond->mpText.get()), "int bb;");
  // Seven characters and the closing zero. A mix-up with "int a;" would give 7.
  EXPECT_EQ(pSecond->mlSize, 8u);
  // Hours and the day may move with the time zone; the rest of the stamp may not.
  EXPECT_EQ(pFirst->mModifiedDate.year, 2021);
  // Months count from 0, so June is 5, while the day of the month counts from 1.
  EXPECT_EQ(pFirst->mModifiedDate.month, 5);
  EXPECT_EQ(pFirst->mModifiedDate.month_day, 15);
  EXPECT_EQ(pFirst->mModifiedDate.minutes, 34);
  EXPECT_EQ(pFirst->mModifiedDate.seconds, 56);

  // A cached file is not read again: its date stays the one of the first read.
  test::SetModifiedUtc(folder.Root() / sFirstName, 2023, 1, 2, 12, 5, 6);
  // The file on disk now carries 2023; an entry that still says 2021 was not read again.
  EXPECT_EQ(mScript.LoadScriptFile(sFirst), pFirst);
  EXPECT_EQ(pFirst->mModifiedDate.year, 2021);

  // Dropping one path leaves the other of the same hash alone.
  mScript.UnloadScriptFile(sSecond);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
  EXPECT_EQ(mScript.LoadScriptFile(sFirst), pFirst);
  // Three loads of this path have gone by: the first, the one after the date change and the one
  // just above. It takes the three releases below to drop the entry.
  EXPECT_EQ(pFirst->mlRefCount, 3);
  for (int i = 0; i < 3; ++i) mScript.UnloadScriptFile(sFirst);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

// Several threads load and release one shared file and files of their own at once; every count
// comes out right and the cache ends empty.
TEST_F(LowLevelScriptASTest, SourceFilesLoadAndUnloadFromManyThreads) {
  test::cTempFolder folder;
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  const tWString sShared = folder.Write("shared.vks", "int shared;");
  std::vector<tWString> vOwn;
  for (int t = 0; t < kThreads; ++t) vOwn.push_back(folder.Write("own" + std::to_string(t) + ".vks", "int own;"));
  // This extra reference keeps the shared entry in the cache for the whole run. Without it the
  // count could fall to zero between two threads' turns, and a later load could return another
  // entry than pHeld.
  cScriptFileEntry* pHeld = mScript.LoadScriptFile(sShared);
  ASSERT_NE(pHeld, nullptr);
  std::atomic<int> lFailures{0};
  std::vector<std::thread> vThreads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value, because the loop variable moves on while the thread is
    // running.
    vThreads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (mScript.LoadScriptFile(sShared) != pHeld) ++lFailures;
        cScriptFileEntry* pOwn = mScript.LoadScriptFile(vOwn[t]);
        // No other thread touches this path, and each round releases what it loaded, so the count
        // right after a load has to be 1.
        if (pOwn == nullptr || pOwn->mlRefCount != 1 || pOwn->msPath != vOwn[t]) ++lFailures;
        mScript.UnloadScriptFile(vOwn[t]);
        mScript.UnloadScriptFile(sShared);
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(lFailures.load(), 0);
  // The threads made 4 * 300 = 1200 loads of the shared file and as many releases, which leaves
  // the reference taken before they started.
  EXPECT_EQ(pHeld->mlRefCount, 1);
  EXPECT_EQ(mScript.GetScriptFileNum(), 1);
  mScript.UnloadScriptFile(sShared);
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);
}

TEST(LowLevelScriptASCodes, ReturnCodesAreNamed) {
  const char* const kNames[] = {"ERROR",
                                "CONTEXT_ACTIVE",
                                "CONTEXT_NOT_FINISHED",
                                "CONTEXT_NOT_PREPARED",
                                "INVALID_ARG",
                                "NO_FUNCTION",
                                "NOT_SUPPORTED",
                                "INVALID_NAME",
                                "NAME_TAKEN",
                                "INVALID_DECLARATION",
                                "INVALID_OBJECT",
                                "INVALID_TYPE",
                                "ALREADY_REGISTERED",
                                "MULTIPLE_FUNCTIONS",
                                "NO_MODULE",
                                "NO_GLOBAL_VAR",
                                "INVALID_CONFIGURATION",
                                "INVALID_INTERFACE",
                                "CANT_BIND_ALL_FUNCTIONS",
                                "LOWER_ARRAY_DIMENSION_NOT_REGISTERED",
                                "WRONG_CONFIG_GROUP",
                                "CONFIG_GROUP_IS_IN_USE",
                                "ILLEGAL_BEHAVIOUR_FOR_TYPE",
                                "WRONG_CALLING_CONV",
                                "BUILD_IN_PROGRESS",
                                "INIT_GLOBAL_VARS_FAILED"};
  // The names are listed in the order of falling codes from -1: index 0 is -1, index 8 is -9 for
  // "NAME_TAKEN", and index 25 is -26. A name inserted in the middle would shift all that follow.
  for (int i = 0; i < 26; ++i) EXPECT_STREQ(ScriptReturnCodeToString(-1 - i), kNames[i]) << -1 - i;
  // The library's own codes carry the same numbers.
  EXPECT_STREQ(ScriptReturnCodeToString(asNAME_TAKEN), "NAME_TAKEN");
  EXPECT_STREQ(ScriptReturnCodeToString(asINIT_GLOBAL_VARS_FAILED), "INIT_GLOBAL_VARS_FAILED");
  // Tries the code just past the last name, success, a positive value and a far negative one, so
  // the lookup has to check both ends of its range.
  for (const int lCode : {-27, 0, 1, -1000}) EXPECT_STREQ(ScriptReturnCodeToString(lCode), "Unknown") << lCode;
}

TEST_F(LowLevelScriptASTest, ApiRegistrationRecordsTheBuiltInTypes) {
  RegisterApi();
  // The saved-variable type and the type id are separate numberings and must not be swapped:
  // uint16 is 4 in the first and 7 in the second. For the primitive types the ids are
  // AngelScript's own fixed ones, such as 1 for bool and 11 for double.
  struct cCase {
    const char* mpName;
    int mlKind;
    int mlSavedVarType;
    uint64_t mlSize;
    int mlTypeId;
  };
  const cCase vCases[] = {
      {"bool", 0, 0, 1, 1},      {"int8", 0, 1, 1, 2},    {"uint16", 0, 4, 2, 7},
      {"int32", 0, 5, 4, 4},     {"uint64", 0, 8, 8, 9},  {"double", 0, 10, 8, 11},
      {"uint8", 0, 2, 1, 6},     {"int16", 0, 3, 2, 3},   {"uint32", 0, 6, 4, 8},
      {"int64", 0, 7, 8, 5},     {"float", 0, 9, 4, 10},
      {"__ScriptObject__", 4, 0, 0, 0}, {"array", 3, 0, 8, -1},
  };
  for (const cCase& c : vCases) {
    cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpName);
    ASSERT_NE(pInfo, nullptr) << c.mpName;
    EXPECT_EQ(pInfo->mlKind, c.mlKind) << c.mpName;
    EXPECT_EQ(pInfo->mlSavedVarType, c.mlSavedVarType) << c.mpName;
    EXPECT_EQ(pInfo->mlSize, c.mlSize) << c.mpName;
    EXPECT_EQ(pInfo->mlTypeId, c.mlTypeId) << c.mpName;
  }
  cScriptClassInfo* pString = FindScriptClassInfo("tString");
  ASSERT_NE(pString, nullptr);
  EXPECT_EQ(pString->mlKind, eScriptClassKind_Value);
  // Scripts hold the native string by value, so the recorded size has to be that of the C++ type;
  // too small a size would let the constructor write past the script's storage.
  EXPECT_EQ(pString->mlSize, sizeof(tString));
  EXPECT_EQ(pString->mlSavedVarType, eSavedVarType_String);
  EXPECT_NE(pString->mpConstructFunc, nullptr);
  EXPECT_NE(pString->mpDestructFunc, nullptr);
  cScriptClassInfo* pEvent = FindScriptClassInfo("cEvent");
  ASSERT_NE(pEvent, nullptr);
  EXPECT_EQ(pEvent->mlKind, eScriptClassKind_Reference);
  EXPECT_NE(pEvent->mpBaseObjectGetter, nullptr);
  // Looks at the front alone, so it pins which method is registered first and not how many there
  // are.
  EXPECT_EQ(pEvent->mvMethodDecls.front(), "const tString& GetName()const");
  cScriptEnumEntry* pOps = FindScriptEnum("eEventOpType");
  ASSERT_NE(pOps, nullptr);
  EXPECT_EQ(pOps->mvValueNames, (tStringVec{"eEventOpType_Set", "eEventOpType_Add", "eEventOpType_Mul",
                                            "eEventOpType_Div", "eEventOpType_LastEnum"}));
  EXPECT_EQ(pOps->mvValues, (std::vector<int>{0, 1, 2, 3, 4}));
  // The list must not be empty before back() is read, as that would be undefined.
  ASSERT_FALSE(ScriptGlobalFunctionList().empty());
  // The script module's functions come last.
  EXPECT_EQ(ScriptGlobalFunctionList().back().msDecl,
            "bool cScript_RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in "
            "asFuncName)");
  bool bLog = false;
  for (const auto& function : ScriptGlobalFunctionList()) {
    // Runs over the whole list, because the place of the logging function among the others is not
    // what is being checked.
    bLog = bLog || function.msDecl == "void LogNewLine(const tString&in asString)";
  }
  EXPECT_TRUE(bLog);

  // The array add-on is the default array: T[] and array<T> are one type.
  asIScriptModule* pModule =
      Build("int Sum() { int[] a = {1, 2, 3}; array<int> b = a; b.insertLast(4);\n"
            "  return int(b.length()) * 10 + a[2]; }");
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
  // The copy b grows to four elements and a[2] is 3, so the script returns 4 * 10 + 3 = 43.
  // Assigning int[] to array<int> would not compile if the two were different types.
  EXPECT_EQ(RunInt(pModule, "int Sum()"), 43);
}

// The engine object given to the registration reaches the engine's own functions, which are
// registered after the system module and before the script module's functions; without an
// engine object they are left out.
struct cEngineHandOver {
  // The registrar is set as a plain function without data of its own, so what it sees goes into
  // static members. They keep their values after the test and are not reset, which is why the call
  // count is expected to be exactly 1 for a single run.
  static inline cEngine* mpEngine = nullptr;
  static inline int mlCalls = 0;
  static inline bool mbSystemBefore = false;
  static inline bool mbScriptModuleBefore = false;
  static void Record(cEngine* apEngine) {
    mpEngine = apEngine;
    ++mlCalls;
    // Looks at the function list at the moment of the call, so the flags tell which modules had
    // registered before the engine's functions.
    for (const auto& function : ScriptGlobalFunctionList()) {
      mbSystemBefore = mbSystemBefore || function.msDecl == "void LogNewLine(const tString&in asString)";
      mbScriptModuleBefore = mbScriptModuleBefore || function.msDecl.find("cScript_") != tString::npos;
    }
  }
};

TEST_F(LowLevelScriptASTest, TheEngineObjectIsHandedToTheEngineFunctions) {
  SetEngineFunctionsRegistrar(&cEngineHandOver::Record);
  // Only the address is compared: the registrar never touches the engine.
  alignas(std::max_align_t) unsigned char vEngineStandIn[16] = {};
  // The pointer must not be followed: the bytes behind it hold no engine object.
  cEngine* pEngine = reinterpret_cast<cEngine*>(vEngineStandIn);
  {
    test::cLogCapture log;
    mScript.RegisterScriptApi(pEngine);
    for (const std::string& sLine : log.Lines()) ADD_FAILURE() << "registration logged: " << sLine;
  }
  EXPECT_EQ(cEngineHandOver::mlCalls, 1);
  EXPECT_EQ(cEngineHandOver::mpEngine, pEngine);
  EXPECT_TRUE(cEngineHandOver::mbSystemBefore);
  EXPECT_FALSE(cEngineHandOver::mbScriptModuleBefore);
  EXPECT_EQ(ScriptGlobalFunctionList().back().msDecl,
            "bool cScript_RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in "
            "asFuncName)");

  // The second back end registers into the same registries, so the first one's records are removed
  // before it starts.
  ClearScriptApiRegistries();
  cLowLevelScriptAS withoutEngine;
  withoutEngine.RegisterScriptApi(nullptr);
  // Still 1, so the registration without an engine object did not call the registrar.
  EXPECT_EQ(cEngineHandOver::mlCalls, 1);
  // The registrar outlives the test; left in place, it would be called by a later registration
  // that passes an engine object.
  SetEngineFunctionsRegistrar(nullptr);
}

TEST_F(LowLevelScriptASTest, EngineMessagesAreCollectedAsLines) {
  RegisterApi();
  {
    // Collecting logs nothing: the lines reach the log only when flushed.
    test::cLogCapture quiet;
    // The script gives one message of each kind. In the first line the value 1.5f starts at column
    // 30, and in the second the unknown name starts at column 12, which are the positions expected
    // below.
    EXPECT_EQ(Build("int f() { int unused; return 1.5f; }\nvoid g() { undefined(); }"), nullptr);
    EXPECT_TRUE(quiet.Lines().empty()) << quiet.Lines().front();
  }
  // Copied, because the flush below empties the buffer and the copy is then compared with what was
  // logged.
  const tString sBuffer = mScript.GetMessageBuffer();
  EXPECT_NE(sBuffer.find("test.vks (1, 1) : INFO : Compiling int f()\n"), tString::npos) << sBuffer;
  EXPECT_NE(sBuffer.find("test.vks (1, 30) : WARN : Implicit conversion of value is not exact\n"), tString::npos) << sBuffer;
  EXPECT_NE(sBuffer.find("test.vks (2, 12) : ERR  : No matching symbol 'undefined'\n"), tString::npos) << sBuffer;

  test::cLogCapture log;
  mScript.FlushScriptMessages();
  EXPECT_TRUE(mScript.GetMessageBuffer().empty());
  // The collected messages arrive as one log entry with their line breaks inside, not as one entry
  // for each message.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], sBuffer);
  // An empty buffer gives no line.
  mScript.FlushScriptMessages();
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Each kind of message gets its word; a kind the engine does not name counts as an error.
TEST_F(LowLevelScriptASTest, EveryMessageKindGetsItsWordAndOthersCountAsErrors) {
  const struct {
    int mlType;
    const char* mpLine;
  } kCases[] = {{asMSGTYPE_ERROR, "door.vks (3, 7) : ERR  : text\n"},
                {asMSGTYPE_WARNING, "door.vks (3, 7) : WARN : text\n"},
                {asMSGTYPE_INFORMATION, "door.vks (3, 7) : INFO : text\n"},
                // The one further value the library's message type can hold.
                {3, "door.vks (3, 7) : ERR  : text\n"}};
  for (const auto& c : kCases) {
    test::cLogCapture log;
    // Sends the message through the engine's own callback without compiling anything, so the kind
    // can be chosen freely.
    mScript.GetScriptEngine()->WriteMessage("door.vks", 3, 7, static_cast<asEMsgType>(c.mlType), "text");
    EXPECT_EQ(mScript.GetMessageBuffer(), c.mpLine) << c.mlType;
    EXPECT_TRUE(log.Lines().empty()) << c.mlType;
    // Emptied for the next case, since the comparison above is with the whole buffer.
    mScript.GetMessageBuffer().clear();
  }
}

// A fresh back end names bytecode files "bc"; its modules and contexts carry what they were
// made with, and a module is not built until asked.
TEST_F(LowLevelScriptASTest, NewModulesAndContextsCarryTheirNamesAndAreNotBuilt) {
  EXPECT_EQ(mScript.GetBytecodeExtension(), u"bc");
  EXPECT_EQ(mScript.GetCurrentConfigGroup(), "");
  test::cTempFolder folder;
  const tWString sPath = folder.Write("level.vks", "int Main() { return 1; }");
  // The caller owns what the back end creates. Both objects are locals, so they are gone before
  // mScript, which made them.
  std::unique_ptr<iScriptModule> pModule(mScript.CreateScriptModule("level", sPath));
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(pModule->GetName(), "level");
  EXPECT_EQ(pModule->GetFullPath(), sPath);
  EXPECT_FALSE(pModule->IsCompiled());
  EXPECT_EQ(mScript.GetScriptFileNum(), 0);  // nothing read yet
  std::unique_ptr<iScriptContext> pContext(mScript.CreateScriptContext("3_Base"));
  ASSERT_NE(pContext, nullptr);
  EXPECT_EQ(pContext->GetName(), "3_Base");
}

TEST(LowLevelScriptASLongText, LongTextIsLoggedInPiecesOfFiveHundred) {
  // The edges of the split: no text gives no line, exactly 500 gives one piece without an empty
  // one after it, 501 leaves a piece of a single character, and 1234 is 500 + 500 + 234.
  const struct {
    size_t mlLength;
    std::vector<size_t> mvPieces;
  } kCases[] = {{0, {}}, {500, {500}}, {501, {500, 1}}, {1234, {500, 500, 234}}};
  for (const auto& c : kCases) {
    tString sText;
    // The letters repeat every 26, which does not divide 500, so the pieces start with different
    // letters: 'a', then 'g' (500 % 26 = 6), then 'm' (1000 % 26 = 12). A cut in the wrong place
    // therefore shows in the text.
    for (size_t i = 0; i < c.mlLength; ++i) sText.push_back(static_cast<char>('a' + i % 26));
    test::cLogCapture log;
    cLowLevelScriptAS::LogLongText(sText);
    ASSERT_EQ(log.Lines().size(), c.mvPieces.size()) << c.mlLength;
    size_t lPos = 0;
    for (size_t i = 0; i < c.mvPieces.size(); ++i) {
      EXPECT_EQ(log.Lines()[i], sText.substr(lPos, c.mvPieces[i])) << c.mlLength << " piece " << i;
      lPos += c.mvPieces[i];
    }
  }
}

void Nothing() {}
int gProperty = 0;

// A planted note stands for a message that some earlier call left behind. The engine itself has no
// complaint, yet the registration counts as failed, logs its own line and the note, and adds
// nothing to the registry.
TEST_F(LowLevelScriptASTest, LeftoverMessageTurnsSuccessIntoErrorAndRecordsNothing) {
  RegisterApi();
  const size_t lFunctions = ScriptGlobalFunctionList().size();
  mScript.GetMessageBuffer() = "test (0, 0) : WARN : left over\n";
  test::cLogCapture log;
  EXPECT_FALSE(mScript.RegisterGlobalFunction("void Nothing()", ScriptFunction(&Nothing)));
  EXPECT_EQ(log.Count("ERROR: Could not register global function with declaration 'void Nothing()'. Error code: "
                      "'ERROR'\n"),
            1);
  EXPECT_EQ(log.Count("test (0, 0) : WARN : left over\n"), 1);
  EXPECT_EQ(ScriptGlobalFunctionList().size(), lFunctions);

  // The same for the current-type functions: the method goes to the engine but is not recorded.
  BeginScriptRegistration(&mScript);
  // The type exists already, so this call serves to make cEvent the current one for
  // RegisterMethod.
  RegisterType("cEvent", 0, eScriptObj_Ref, 0);
  const size_t lMethods = GetCurrentScriptClassInfo()->mvMethodDecls.size();
  mScript.GetMessageBuffer() = "test (0, 0) : INFO : noise\n";
  RegisterMethod("int GetIdAgain()", ScriptMethod(&cEvent::GetId));
  EXPECT_EQ(log.Count("ERROR: Could not register method 'int GetIdAgain()' in type 'cEvent'. Error code: 'ERROR'\n"),
            1);
  EXPECT_EQ(GetCurrentScriptClassInfo()->mvMethodDecls.size(), lMethods);

  // Without leftovers an engine refusal is named by its code.
  log.Clear();
  const size_t lProperties = ScriptGlobalPropertyList().size();
  EXPECT_TRUE(mScript.RegisterGlobalProperty("int gProperty", &gProperty));
  // The same name a second time is refused by the engine, and with an empty buffer its own code
  // reaches the log instead of the general 'ERROR'.
  EXPECT_FALSE(mScript.RegisterGlobalProperty("int gProperty", &gProperty));
  EXPECT_EQ(log.Count("ERROR: Could not register global property 'int gProperty'. Error code: 'NAME_TAKEN'\n"), 1);
  // One more than before: the accepted property was recorded and the refused one was not.
  EXPECT_EQ(ScriptGlobalPropertyList().size(), lProperties + 1);
}

// Globals and enums fail under the script category too, hand the note on and keep no record; a
// global function registered under a prefix is named by the declaration the engine was given.
TEST_F(LowLevelScriptASTest, GlobalsAndEnumsFailAsScriptErrorsAndKeepNoRecord) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // Registered before a note is planted, so that the enum-value case has an existing enum to fail
  // in.
  ASSERT_TRUE(mScript.RegisterEnum("eLabelled"));
  // Static, so the lambdas can name it without a capture and its address stays valid for as long
  // as the engine holds it.
  static int lLabelled = 0;
  const size_t lFunctions = ScriptGlobalFunctionList().size();
  const size_t lProperties = ScriptGlobalPropertyList().size();
  const tString sNote = "labelled (0, 0) : INFO : note\n";
  // A case is a label for the report, the call to make and the line it has to log, without the
  // "ERROR: " that the loop puts in front.
  const struct {
    const char* mpWhat;
    std::function<void()> mCall;
    const char* mpLine;
  } kCases[] = {
      {"back-end global function",
       [this] { EXPECT_FALSE(mScript.RegisterGlobalFunction("void LabelledNothing()", ScriptFunction(&Nothing))); },
       "Could not register global function with declaration 'void LabelledNothing()'. Error code: 'ERROR'\n"},
      {"back-end global property",
       [this] { EXPECT_FALSE(mScript.RegisterGlobalProperty("int giLabelled", &lLabelled)); },
       "Could not register global property 'int giLabelled'. Error code: 'ERROR'\n"},
      {"prefixed global function",
       [] {
         // The prefix is joined to the name with an underscore, giving cLabel_Nothing. It is
         // global state, so it is set back at once, or the functions registered after this would
         // get it too.
         SetGlobalFunctionPrefix("cLabel");
         RegisterGlobalFunction("void Nothing()", ScriptFunction(&Nothing));
         SetGlobalFunctionPrefix("");
       },
       "Could not register global function with declaration 'void cLabel_Nothing()'. Error code: 'ERROR'\n"},
      {"global property", [] { RegisterGlobalProperty("int giLabelledToo", &lLabelled); },
       "Could not register global property 'int giLabelledToo'. Error code: 'ERROR'\n"},
      {"enum", [this] { EXPECT_FALSE(mScript.RegisterEnum("eRefused")); },
       "Could not register enum 'eRefused'. Error code: 'ERROR'\n"},
      {"enum value", [this] { EXPECT_FALSE(mScript.RegisterEnumValue("eLabelled", "eLabelled_A", 3)); },
       "Could not register enum value 'eLabelled_A' with value 3 in enum 'eLabelled'. Error code: 'ERROR'\n"},
  };
  for (const auto& c : kCases) {
    // Planted anew for each case, because the failing call hands the note to the log and empties
    // the buffer.
    mScript.GetMessageBuffer() = sNote;
    test::cLogCapture log;
    c.mCall();
    EXPECT_EQ(log.Count(std::string("ERROR: ") + c.mpLine), 1) << c.mpWhat;
    EXPECT_EQ(log.LabelsContaining(c.mpLine), std::vector<int>{int(eLogLabel_Script)}) << c.mpWhat;
    EXPECT_EQ(log.Count(sNote), 1) << c.mpWhat;
    EXPECT_TRUE(mScript.GetMessageBuffer().empty()) << c.mpWhat;
  }
  EXPECT_EQ(ScriptGlobalFunctionList().size(), lFunctions);
  EXPECT_EQ(ScriptGlobalPropertyList().size(), lProperties);
  EXPECT_EQ(FindScriptEnum("eRefused"), nullptr);
  // The enum from the start is still listed but stays empty, since its one value was refused.
  ASSERT_NE(FindScriptEnum("eLabelled"), nullptr);
  EXPECT_TRUE(FindScriptEnum("eLabelled")->mvValueNames.empty());
  EXPECT_TRUE(FindScriptEnum("eLabelled")->mvValues.empty());
}

// Supplies member functions of the signatures that the registrations need. The tests that use them
// check records and messages and do not run them from a script, so the bodies are of no weight.
struct cProbe {
  int Get() { return 1; }
  bool Equals(const cProbe&) const { return true; }
  void AddRef() {}
  void Release() {}
};
// These free functions cover the other shapes: factories return a pointer, and a function working
// on an object takes that object as its last parameter, after the script's arguments.
cProbe* ProbeFactory() { return nullptr; }
cProbe* ProbeFactoryInt(int) { return nullptr; }
void ProbeOnObject(void*) {}
void ProbeOnObjectInt(int, void*) {}
void* ProbeCast(void*) { return nullptr; }
iScriptableBaseClass* ProbeBase(void*) { return nullptr; }

// A note left in the message buffer fails every registration that follows it with the code
// "ERROR"; each operation names what failed and then hands the note on to the log.
TEST_F(LowLevelScriptASTest, EveryRegistrationNamesWhatFailed) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // Taken while the buffer is still empty; the later "class ..." cases need this type to exist.
  ASSERT_TRUE(mScript.RegisterUserType("cProbeUser"));
  const tString sNote = "probe (0, 0) : INFO : note\n";
  // The cases depend on their order. A case that calls RegisterType makes that type current, and
  // the ones after it work on it: the factory with arguments, the property, the operator and the
  // cast all belong to cProbeRef from the first case.
  const struct {
    const char* mpWhat;
    std::function<void()> mCall;
    const char* mpLine;
  } kCases[] = {
      {"factory", [] { RegisterType("cProbeRef", 0, eScriptObj_Ref, 0); RegisterFactoryDefault(ScriptFunction(&ProbeFactory)); },
       "Could not register factory with declaration 'cProbeRef @f()' for type 'cProbeRef'. Error code: 'ERROR'\n"},
      {"factory with arguments", [] { RegisterFactory("int", ScriptFunction(&ProbeFactoryInt)); },
       "Could not register factory with declaration 'cProbeRef @f(int)' for type 'cProbeRef'. Error code: 'ERROR'\n"},
      {"property", [] { RegisterProperty("int mlX", 0); },
       "Could not register property 'int mlX' with offset 0 in type 'cProbeRef'. Error code: 'ERROR'\n"},
      {"operator", [] { RegisterOperator("bool opEquals(const cProbeRef &in) const", ScriptMethod(&cProbe::Equals)); },
       "Could not register operator overload 'bool opEquals(const cProbeRef &in) const' in type 'cProbeRef'. Error "
       "code: 'ERROR'\n"},
      {"add-ref method", [] { RegisterRefCountMethods(ScriptMethod(&cProbe::AddRef), ScriptMethod(&cProbe::Release)); },
       "Could not register AddRef for type 'cProbeRef'. Error code: 'ERROR'\n"},
      {"cast", [] { RegisterCast("cEvent", ScriptFunction(&ProbeCast), ScriptFunction(&ProbeCast)); },
       "Could not register cast function 'cProbeRef@ opCast()' from class 'cEvent' to 'cProbeRef'. Error code: "
       "'ERROR'\n"},
      {"add-ref function", [] { RegisterType("cProbeRef2", 0, eScriptObj_Ref, 0);
                                // The note fails AddRef and is flushed with it, so the Release
                                // after it meets an empty buffer and logs nothing. That is why one
                                // line is expected although two functions are registered.
                                RegisterRefCountFunctions(ScriptFunction(&ProbeOnObject), ScriptFunction(&ProbeOnObject)); },
       "Could not register AddRef function for type 'cProbeRef2'. Error code: 'ERROR'\n"},
      {"constructor", [] { RegisterType("cProbeValue", 4, eScriptObj_Value | eScriptObj_AppClass, 0);
                           RegisterConstructDefault(ScriptFunction(&ProbeOnObject)); },
       "Could not register constructor with declaration 'void f()' for type 'cProbeValue'. Error code: 'ERROR'\n"},
      {"constructor with arguments", [] { RegisterConstruct("int", ScriptFunction(&ProbeOnObjectInt)); },
       "Could not register constructor with declaration 'void f(int)' for type 'cProbeValue'. Error code: "
       "'ERROR'\n"},
      {"destructor", [] { RegisterDestruct(ScriptFunction(&ProbeOnObject)); },
       "Could not register destructor for type 'cProbeValue'. Error code: 'ERROR'\n"},
      {"interface", [this] { EXPECT_FALSE(mScript.RegisterInterface("iProbe")); },
       "Could not register interface 'iProbe'. Error code: 'ERROR'\n"},
      {"interface method", [this] { EXPECT_FALSE(mScript.RegisterInterfaceMethod("iProbe", "void Poke()")); },
       "Could not register method 'void Poke()' in interface property 'iProbe'. Error code: 'ERROR'\n"},
      {"class factory", [this] { EXPECT_FALSE(mScript.RegisterClassFactoryDefault("cProbeUser", ScriptFunction(&ProbeFactory))); },
       "Could not register factory with declaration 'cProbeUser @f()' for type 'cProbeUser'. Error code: 'ERROR'\n"},
      {"class add-ref", [this] { EXPECT_FALSE(mScript.RegisterClassRefCountFunctions("cProbeUser", ScriptMethod(&cProbe::AddRef), ScriptMethod(&cProbe::Release))); },
       "Could not register AddRef function for type 'cProbeUser'. Error code: 'ERROR'\n"},
      {"class method", [this] { EXPECT_FALSE(mScript.RegisterClassMethod("cProbeUser", "int Get()", ScriptMethod(&cProbe::Get))); },
       "Could not register method 'int Get()' in type 'cProbeUser'. Error code: 'ERROR'\n"},
      {"class property", [this] { EXPECT_FALSE(mScript.RegisterClassProperty("cProbeUser", "int mlX", 0)); },
       "Could not register property 'int mlX' with offset 0 in type 'cProbeUser'. Error code: 'ERROR'\n"},
  };
  for (const auto& c : kCases) {
    mScript.GetMessageBuffer() = sNote;
    test::cLogCapture log;
    c.mCall();
    // The line is matched whole, so a change in the wording of a message has to be made here too.
    EXPECT_EQ(log.Count(std::string("ERROR: ") + c.mpLine), 1) << c.mpWhat;
    EXPECT_EQ(log.LabelsContaining(c.mpLine), std::vector<int>{int(eLogLabel_Script)}) << c.mpWhat;
    EXPECT_EQ(log.Count(sNote), 1) << c.mpWhat;
    // The operation's own line first, then the note it flushed.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("ERROR: ") + c.mpLine, sNote})) << c.mpWhat;
    EXPECT_TRUE(mScript.GetMessageBuffer().empty()) << c.mpWhat;
  }
  // A refused declaration keeps nothing: no factory, constructor, destructor, member or interface.
  const cScriptClassInfo* pProbeRef = FindScriptClassInfo("cProbeRef");
  const cScriptClassInfo* pProbeValue = FindScriptClassInfo("cProbeValue");
  const cScriptClassInfo* pProbeUser = FindScriptClassInfo("cProbeUser");
  ASSERT_NE(pProbeRef, nullptr);
  ASSERT_NE(pProbeValue, nullptr);
  ASSERT_NE(pProbeUser, nullptr);
  // The fields were null before the refused calls and have to be null still: a record without an
  // engine registration behind it would promise something that scripts cannot use.
  EXPECT_EQ(pProbeRef->mpFactoryFunc, nullptr);
  EXPECT_TRUE(pProbeRef->mvPropertyDecls.empty());
  EXPECT_TRUE(pProbeRef->mvMethodDecls.empty());
  EXPECT_EQ(pProbeValue->mpConstructFunc, nullptr);
  EXPECT_EQ(pProbeValue->mpDestructFunc, nullptr);
  EXPECT_EQ(pProbeUser->mpFactoryFunc, nullptr);
  EXPECT_TRUE(pProbeUser->mvPropertyDecls.empty());
  EXPECT_TRUE(pProbeUser->mvMethodDecls.empty());
  EXPECT_EQ(FindScriptInterfaceInfo("iProbe"), nullptr);

  // A new type fails only on a negative result: a note alone neither fails it nor is flushed.
  {
    mScript.GetMessageBuffer() = sNote;
    test::cLogCapture log;
    RegisterType("cProbeQuiet", 0, eScriptObj_Ref, 0);
    EXPECT_TRUE(mScript.RegisterUserType("cProbeQuietUser"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_NE(FindScriptClassInfo("cProbeQuiet"), nullptr);
    EXPECT_NE(FindScriptClassInfo("cProbeQuietUser"), nullptr);
    EXPECT_EQ(mScript.GetMessageBuffer(), sNote);
    // Here the note is removed by hand, as the two calls did not flush it; left in place it would
    // fail the registrations below.
    mScript.GetMessageBuffer().clear();
  }
  test::cLogCapture log;
  RegisterType("bad name", 0, eScriptObj_Ref, 0);
  // The text is cut off before the code, since the number the engine answers with is not the
  // point. The flags are printed as a number, and eScriptObj_Ref is 1.
  EXPECT_EQ(log.CountContaining("ERROR: Could not register type 'bad name' with size 0 and internal flags 1. Error "
                                "code: '"),
            1);
  EXPECT_FALSE(mScript.RegisterUserType("bad name"));
  EXPECT_EQ(log.CountContaining("ERROR: Could not register user type 'bad name! Error code: '"), 1);
  // An empty argument list would be the default factory, which has a call of its own, so this form
  // is refused before the engine is asked.
  EXPECT_FALSE(mScript.RegisterClassFactory("cProbeUser", "", ScriptFunction(&ProbeFactory)));
  EXPECT_EQ(log.Count("ERROR: Trying to register default constructor for class cProbeUser incorrectly. Use "
                      "RegisterClassFactoryDefault() instead\n"),
            1);
  // Refusals before the engine and of a new type go to the script category as well.
  RegisterFactory("", ScriptFunction(&ProbeFactoryInt));
  RegisterConstruct("", ScriptFunction(&ProbeOnObjectInt));
  // Fails because no class information exists under the name, whatever getter is passed.
  EXPECT_FALSE(mScript.RegisterClassToBaseClassFunc("cProbeNowhere", &ProbeBase));
  for (const char* pPart : {"Could not register type 'bad name'", "Could not register user type 'bad name!",
                            "Trying to register default constructor", "Default Factory constructor for class",
                            "Default constructor for class", "trying to RegisterClassToBaseClassFunc"}) {
    EXPECT_EQ(log.LabelsContaining(pPart), std::vector<int>{int(eLogLabel_Script)}) << pPart;
  }
}

// Takes the object as its one parameter, so the same function can be registered with the object
// first or last.
int ProbeGetLast(cProbe*) { return -1; }

// What each registration keeps in the class-info table when the engine takes it, and what it
// does not keep: the default factory, constructor and destructor, the base getter, properties
// and methods (operators are not listed); the back end's forms alike.
TEST_F(LowLevelScriptASTest, RegistrationsRecordWhatTheyDeclared) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  {
    test::cLogCapture log;
    RegisterType("cRecordedRef", 0, eScriptObj_Ref, 0);
    cScriptClassInfo* pRef = FindScriptClassInfo("cRecordedRef");
    ASSERT_NE(pRef, nullptr);
    RegisterFactoryDefault(ScriptFunction(&ProbeFactory));
    // Remembered so that the next registration can be shown not to replace it; a test for non-null
    // alone would miss that.
    const tScriptGenericFunc pFactory = pRef->mpFactoryFunc;
    EXPECT_NE(pFactory, nullptr);
    RegisterFactory("int", ScriptFunction(&ProbeFactoryInt));
    EXPECT_EQ(pRef->mpFactoryFunc, pFactory);  // only the default factory is kept
    RegisterRefCountMethods(ScriptMethod(&cProbe::AddRef), ScriptMethod(&cProbe::Release));
    RegisterScriptableBaseGetter(&ProbeBase);
    EXPECT_EQ(pRef->mpBaseObjectGetter, &ProbeBase);
    RegisterProperty("int mlX", 0);
    RegisterMethod("int Get()", ScriptMethod(&cProbe::Get));
    RegisterOperator("bool opEquals(const cRecordedRef &in) const", ScriptMethod(&cProbe::Equals));
    // Operators go to the engine but not into the method list, so neither opEquals nor opNeg
    // appears in the comparison below.
    RegisterOperatorObj("int opNeg()", ScriptFunction(&ProbeGetLast), true);
    RegisterMethodObj("int GetLast()", ScriptFunction(&ProbeGetLast), true);
    EXPECT_EQ(pRef->mvPropertyDecls, tStringVec{"int mlX"});
    EXPECT_EQ(pRef->mvMethodDecls, (tStringVec{"int Get()", "int GetLast()"}));

    // From here on the current type is the value type; the pointer pRef still leads to the earlier
    // record.
    RegisterType("cRecordedValue", 4, eScriptObj_Value | eScriptObj_AppClass, 0);
    cScriptClassInfo* pValue = FindScriptClassInfo("cRecordedValue");
    ASSERT_NE(pValue, nullptr);
    RegisterConstructDefault(ScriptFunction(&ProbeOnObject));
    const tScriptGenericFunc pConstruct = pValue->mpConstructFunc;
    EXPECT_NE(pConstruct, nullptr);
    RegisterConstruct("int", ScriptFunction(&ProbeOnObjectInt));
    // A constructor with arguments leaves the default one in the record, just as with factories.
    EXPECT_EQ(pValue->mpConstructFunc, pConstruct);
    RegisterDestruct(ScriptFunction(&ProbeOnObject));
    EXPECT_NE(pValue->mpDestructFunc, nullptr);
    EXPECT_EQ(pValue->mlSize, 4u);

    ASSERT_TRUE(mScript.RegisterUserType("cRecordedUser"));
    cScriptClassInfo* pUser = FindScriptClassInfo("cRecordedUser");
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->mlKind, eScriptClassKind_Reference);
    EXPECT_EQ(pUser->mlSize, 0u);
    EXPECT_EQ(pUser->mlSavedVarType, 0);
    // The recorded id has to be the one the engine gives for the name, since it is what links the
    // record to the engine's type.
    EXPECT_EQ(pUser->mlTypeId, mScript.GetScriptEngine()->GetTypeIdByDecl("cRecordedUser"));
    EXPECT_TRUE(mScript.RegisterClassFactoryDefault("cRecordedUser", ScriptFunction(&ProbeFactory)));
    EXPECT_NE(pUser->mpFactoryFunc, nullptr);
    EXPECT_TRUE(mScript.RegisterClassToBaseClassFunc("cRecordedUser", &ProbeBase));
    EXPECT_EQ(pUser->mpBaseObjectGetter, &ProbeBase);
    EXPECT_TRUE(mScript.RegisterClassMethod("cRecordedUser", "int Get()", ScriptMethod(&cProbe::Get)));
    EXPECT_TRUE(mScript.RegisterClassMethodObjLast("cRecordedUser", "int GetLast()", ScriptFunction(&ProbeGetLast)));
    EXPECT_TRUE(mScript.RegisterClassProperty("cRecordedUser", "int mlX", 0));
    EXPECT_EQ(pUser->mvMethodDecls, (tStringVec{"int Get()", "int GetLast()"}));
    EXPECT_EQ(pUser->mvPropertyDecls, tStringVec{"int mlX"});

    ASSERT_TRUE(mScript.RegisterInterface("iRecorded"));
    ASSERT_TRUE(mScript.RegisterInterfaceMethod("iRecorded", "void Poke()"));
    cScriptClassInfo* pInterface = FindScriptInterfaceInfo("iRecorded");
    ASSERT_NE(pInterface, nullptr);
    EXPECT_EQ(pInterface->mlKind, eScriptClassKind_Other);
    EXPECT_EQ(pInterface->mlSize, 0u);
    EXPECT_EQ(pInterface->mlTypeId, 0);
    EXPECT_EQ(pInterface->mlSavedVarType, 0);
    EXPECT_EQ(pInterface->mvMethodDecls, tStringVec{"void Poke()"});
    // Interfaces are kept in a table of their own, so a class lookup does not find them.
    EXPECT_EQ(FindScriptClassInfo("iRecorded"), nullptr);
    for (const std::string& sLine : log.Lines()) ADD_FAILURE() << "logged: " << sLine;
  }

  // A note left over fails the free-function forms with their own lines, and nothing is listed.
  RegisterType("cRecordedRef", 0, eScriptObj_Ref, 0);
  const tString sNote = "probe (0, 0) : INFO : note\n";
  const struct {
    const char* mpWhat;
    std::function<void()> mCall;
    const char* mpLine;
  } kCases[] = {
      {"method on an object", [] { RegisterMethodObj("int GetFirst()", ScriptFunction(&ProbeGetLast), false); },
       "Could not register method 'int GetFirst()' in type 'cRecordedRef'. Error code: 'ERROR'\n"},
      {"operator on an object", [] { RegisterOperatorObj("int opCom()", ScriptFunction(&ProbeGetLast), true); },
       "Could not register operator overload 'int opCom()' in type 'cRecordedRef'. Error code: 'ERROR'\n"},
      {"class method on an object",
       [this] { EXPECT_FALSE(mScript.RegisterClassMethodObjLast("cRecordedUser", "int GetOther()", ScriptFunction(&ProbeGetLast))); },
       "Could not register method 'int GetOther()' in type 'cRecordedUser'. Error code: 'ERROR'\n"},
      {"enum", [this] { EXPECT_FALSE(mScript.RegisterEnum("eRecorded")); },
       "Could not register enum 'eRecorded'. Error code: 'ERROR'\n"},
  };
  for (const auto& c : kCases) {
    mScript.GetMessageBuffer() = sNote;
    test::cLogCapture log;
    c.mCall();
    EXPECT_EQ(log.Count(std::string("ERROR: ") + c.mpLine), 1) << c.mpWhat;
    EXPECT_EQ(log.Count(sNote), 1) << c.mpWhat;
  }
  // The lists are the same as before the refused calls, so none of them left a partial record.
  EXPECT_EQ(FindScriptClassInfo("cRecordedRef")->mvMethodDecls, (tStringVec{"int Get()", "int GetLast()"}));
  EXPECT_EQ(FindScriptClassInfo("cRecordedUser")->mvMethodDecls, (tStringVec{"int Get()", "int GetLast()"}));
  EXPECT_EQ(FindScriptEnum("eRecorded"), nullptr);
}

// Types are listed under the hash of their name: two names that share a hash keep records of
// their own, each found by its own name, in the class table and in the interface table.
TEST_F(LowLevelScriptASTest, TypesWhoseNamesShareAHashAreFoundEachByItsName) {
  std::unordered_map<uint32_t, int> mapSeen;
  tString sFirst, sSecond;
  // The same search as for the file paths, here with the hash of narrow names, since that is the
  // key of the type tables.
  for (int i = 0; i < 4000000 && sSecond.empty(); ++i) {
    const auto [it, bNew] = mapSeen.emplace(cString::GetHash("iShared" + std::to_string(i)), i);
    if (!bNew) {
      sFirst = "iShared" + std::to_string(it->second);
      sSecond = "iShared" + std::to_string(i);
    }
  }
  ASSERT_FALSE(sSecond.empty()) << "no two names with one hash";
  mapSeen.clear();
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));

  test::cLogCapture log;
  ASSERT_TRUE(mScript.RegisterInterface(sFirst));
  ASSERT_TRUE(mScript.RegisterInterfaceMethod(sFirst, "void First()"));
  // Asked while the first name alone is registered: a lookup that stopped at the hash would return
  // the first interface here.
  EXPECT_EQ(FindScriptInterfaceInfo(sSecond), nullptr) << "the other name is not registered yet";
  ASSERT_TRUE(mScript.RegisterInterface(sSecond));
  ASSERT_TRUE(mScript.RegisterInterfaceMethod(sSecond, "void Second()"));
  cScriptClassInfo* pFirst = FindScriptInterfaceInfo(sFirst);
  cScriptClassInfo* pSecond = FindScriptInterfaceInfo(sSecond);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(pFirst->mvMethodDecls, tStringVec{"void First()"});
  EXPECT_EQ(pSecond->mvMethodDecls, tStringVec{"void Second()"});
  // This test does not register the API and the registries were emptied before it, so its own two
  // interfaces are the whole count.
  EXPECT_EQ(GetScriptInterfaceNum(), 2);

  // Writes to the class table directly, without an engine type. The two sizes serve as marks that
  // tell the records apart.
  RegisterScriptClassInfo(sFirst)->mlSize = 1;
  EXPECT_EQ(FindScriptClassInfo(sSecond), nullptr);
  RegisterScriptClassInfo(sSecond)->mlSize = 2;
  ASSERT_NE(FindScriptClassInfo(sFirst), nullptr);
  ASSERT_NE(FindScriptClassInfo(sSecond), nullptr);
  EXPECT_EQ(FindScriptClassInfo(sFirst)->GetClassName(), sFirst);
  EXPECT_EQ(FindScriptClassInfo(sFirst)->mlSize, 1u);
  EXPECT_EQ(FindScriptClassInfo(sSecond)->GetClassName(), sSecond);
  EXPECT_EQ(FindScriptClassInfo(sSecond)->mlSize, 2u);
  for (const std::string& sLine : log.Lines()) ADD_FAILURE() << "logged: " << sLine;
}

TEST_F(LowLevelScriptASTest, NewTypesAreRecordedWithTheirKindAndSize) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // The given size is what the engine is told, and the recorded size may differ: the value type
  // keeps its 12, while the template is given 0 and recorded as 8.
  const struct {
    const char* mpDecl;
    const char* mpName;
    int mlSize;
    uint32_t mlFlags;
    int mlKind;
    uint64_t mlRecordedSize;
  } kCases[] = {
      {"cProbeKindRef", "cProbeKindRef", 0, eScriptObj_Ref, eScriptClassKind_Reference, 0},
      {"cProbeKindValue", "cProbeKindValue", 12, eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass,
       eScriptClassKind_Value, 12},
      {"probeKind<class T>", "probeKind<class T>", 0, eScriptObj_Ref | eScriptObj_Template, eScriptClassKind_Array, 8},
  };
  for (const auto& c : kCases) {
    test::cLogCapture log;
    // The 7 is a mark for the saved-variable type and is looked for in the record below.
    RegisterType(c.mpDecl, c.mlSize, c.mlFlags, 7);
    EXPECT_TRUE(log.Lines().empty()) << c.mpDecl;
    cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpName);
    ASSERT_NE(pInfo, nullptr) << c.mpName;
    EXPECT_EQ(GetCurrentScriptClassInfo(), pInfo) << c.mpName;
    EXPECT_EQ(pInfo->mlKind, c.mlKind) << c.mpName;
    EXPECT_EQ(pInfo->mlSize, c.mlRecordedSize) << c.mpName;
    EXPECT_EQ(pInfo->mlSavedVarType, 7) << c.mpName;
    EXPECT_GE(pInfo->mlTypeId, 0) << c.mpName;
    // The id the engine gave the type (a template's own registration answers with no id).
    if ((c.mlFlags & eScriptObj_Template) == 0) {
      EXPECT_EQ(pInfo->mlTypeId, mScript.FindScriptTypeId(c.mpName)) << c.mpName;
    }
  }
  // A refused type leaves the class information of the one before it current.
  cScriptClassInfo* pBefore = GetCurrentScriptClassInfo();
  // Captures the refusal, so that the expected error line does not go to the ordinary log.
  test::cLogCapture log;
  RegisterType("bad name", 0, eScriptObj_Ref, 0);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pBefore);
  EXPECT_EQ(FindScriptClassInfo("bad name"), nullptr);
}

// Whether a name is new is the engine's answer: a class information made before the engine knew
// the type (as a saved game's classes are) still gets its type registered and is filled in, and a
// type the engine has without class information gets one from the flags, without a new one.
TEST_F(LowLevelScriptASTest, ATypeIsNewWhenTheEngineDoesNotKnowIt) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  asIScriptEngine* pEngine = mScript.GetScriptEngine();
  // Makes the record first, with no engine type of that name. The pointer is kept to show that the
  // registration fills in this record and does not make a second one.
  cScriptClassInfo* pEarly = RegisterScriptClassInfo("cKnownBeforeItsType");
  test::cLogCapture log;
  RegisterType("cKnownBeforeItsType", 0, eScriptObj_Ref, 4);
  ASSERT_NE(pEngine->GetTypeInfoByName("cKnownBeforeItsType"), nullptr);
  EXPECT_EQ(FindScriptClassInfo("cKnownBeforeItsType"), pEarly);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pEarly);
  EXPECT_EQ(pEarly->mlKind, eScriptClassKind_Reference);
  EXPECT_EQ(pEarly->mlSavedVarType, 4);
  EXPECT_EQ(pEarly->mlTypeId, pEngine->GetTypeIdByDecl("cKnownBeforeItsType"));

  const struct {
    const char* mpName;
    uint32_t mlFlags;
    int mlKind;
    uint64_t mlSize;
  } kEngineOnly[] = {
      {"cEngineOnlyRef", eScriptObj_Ref, eScriptClassKind_Reference, 0},
      // Neither a value nor a reference by the flags given: some other kind, of no size.
      {"cEngineOnlyOther", 0, eScriptClassKind_Other, 0},
  };
  for (const auto& c : kEngineOnly) {
    // Goes straight to the engine, past the back end, so no class information comes into being.
    ASSERT_GE(pEngine->RegisterObjectType(c.mpName, 0, asOBJ_REF | asOBJ_NOCOUNT), 0) << c.mpName;
    const size_t lManifest = ScriptRegistrationManifest().size();
    RegisterType(c.mpName, 0, c.mlFlags, 6);
    // The manifest grows with registrations, so an unchanged length shows that RegisterType found
    // the type in the engine and did not register it again.
    EXPECT_EQ(ScriptRegistrationManifest().size(), lManifest) << c.mpName << ": nothing registered";
    cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpName);
    ASSERT_NE(pInfo, nullptr) << c.mpName;
    EXPECT_EQ(GetCurrentScriptClassInfo(), pInfo) << c.mpName;
    // The kind follows from the flags passed to RegisterType and not from the engine: both types
    // are reference types there, yet the one named with flags 0 is recorded as another kind.
    EXPECT_EQ(pInfo->mlKind, c.mlKind) << c.mpName;
    EXPECT_EQ(pInfo->mlSize, c.mlSize) << c.mpName;
    EXPECT_EQ(pInfo->mlSavedVarType, 6) << c.mpName;
    EXPECT_EQ(pInfo->mlTypeId, pEngine->GetTypeIdByDecl(c.mpName)) << c.mpName;
  }
  for (const std::string& sLine : log.Lines()) ADD_FAILURE() << "logged: " << sLine;
}

TEST_F(LowLevelScriptASTest, MisusedRegistrationsAreRefusedBeforeTheEngine) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // Makes the built-in string the current type, whose name the two refusals below have to give.
  RegisterType("tString", 0, 0, 0);
  test::cLogCapture log;
  RegisterFactory("", ScriptFunction(&Nothing));
  RegisterConstruct("", ScriptFunction(&Nothing));
  EXPECT_EQ(log.Count("ERROR: Default Factory constructor for class tString set incorrectly. Use "
                      "RegisterFactoryDefault() instead \n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Default constructor for class tString set incorrectly. Use RegisterConstructDefault() "
                      "instead \n"),
            1);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_FALSE(mScript.RegisterClassFactory("cEvent", "", ScriptFunction(&Nothing)));

  log.Clear();
  // The missing class is noticed first, so the null getter does not matter.
  EXPECT_FALSE(mScript.RegisterClassToBaseClassFunc("cNowhere", nullptr));
  EXPECT_EQ(log.Count("ERROR: trying to RegisterClassToBaseClassFunc to class 'cNowhere' that is not registered in "
                      "script!\n"),
            1);

  EXPECT_TRUE(mScript.RegisterUserType("cUserThing"));
  const int lTypeId = FindScriptClassInfo("cUserThing")->mlTypeId;
  // A second registration of the same name counts as success and keeps the id, so callers need not
  // ask first whether the type is there.
  EXPECT_TRUE(mScript.RegisterUserType("cUserThing"));
  EXPECT_EQ(FindScriptClassInfo("cUserThing")->mlTypeId, lTypeId);

  EXPECT_TRUE(mScript.RegisterEnum("eLater"));
  EXPECT_TRUE(mScript.RegisterEnumValue("eLater", "eLater_B", 7));
  // The higher value is registered first on purpose: the lists keep the order of registration, 7
  // before 2, and are not sorted by name or value.
  EXPECT_TRUE(mScript.RegisterEnumValue("eLater", "eLater_A", 2));
  EXPECT_EQ(FindScriptEnum("eLater")->mvValueNames, (tStringVec{"eLater_B", "eLater_A"}));
  EXPECT_EQ(FindScriptEnum("eLater")->mvValues, (std::vector<int>{7, 2}));
}

TEST_F(LowLevelScriptASTest, GlobalsRecordTheOpenConfigGroup) {
  RegisterApi();
  // The back end remembers the name of the open group and puts it into the records, while the
  // engine keeps groups of its own. The test reads both, and they differ once groups are nested.
  mScript.BeginScriptConfigGroup("level");
  EXPECT_TRUE(mScript.RegisterGlobalFunction("void LevelNothing()", ScriptFunction(&Nothing)));
  mScript.EndScriptConfigGroup();
  EXPECT_TRUE(mScript.RegisterGlobalFunction("void AnyNothing()", ScriptFunction(&Nothing)));
  const auto& vFunctions = ScriptGlobalFunctionList();
  // The two functions above were the last ones registered, so they are the last two in the list.
  EXPECT_EQ(vFunctions[vFunctions.size() - 2].msConfigGroup, "level");
  EXPECT_EQ(vFunctions.back().msConfigGroup, "");

  // Properties take the group too; a group begun inside another replaces the remembered name.
  static int lLevelProperty = 0, lInnerProperty = 0, lAnyProperty = 0;
  mScript.BeginScriptConfigGroup("outer");
  mScript.BeginScriptConfigGroup("inner");
  EXPECT_TRUE(mScript.RegisterGlobalProperty("int giInner", &lInnerProperty));
  EXPECT_TRUE(mScript.RegisterGlobalFunction("void InnerNothing()", ScriptFunction(&Nothing)));
  // Closes both for the records: the remembered name becomes empty and does not go back to
  // "outer".
  mScript.EndScriptConfigGroup();
  EXPECT_TRUE(mScript.RegisterGlobalProperty("int giAny", &lAnyProperty));
  mScript.BeginScriptConfigGroup("level");
  EXPECT_TRUE(mScript.RegisterGlobalProperty("int giLevel", &lLevelProperty));
  mScript.EndScriptConfigGroup();
  const auto& vProperties = ScriptGlobalPropertyList();
  ASSERT_GE(vProperties.size(), 3u);
  // Counted from the end because the API registered properties before these. The three are
  // giInner, giAny and giLevel, in that order.
  const size_t lLast = vProperties.size() - 1;
  EXPECT_EQ(vProperties[lLast - 2].msDecl, "int giInner");
  EXPECT_EQ(vProperties[lLast - 2].msConfigGroup, "inner");
  EXPECT_EQ(vProperties[lLast - 1].msConfigGroup, "");
  EXPECT_EQ(vProperties[lLast].msConfigGroup, "level");
  EXPECT_EQ(ScriptGlobalFunctionList().back().msConfigGroup, "inner");

  // The engine itself refuses a group inside a group: what was registered under "inner" lands
  // in "outer", which the one end closed, so the next global is in no group at all.
  asIScriptEngine* pEngine = mScript.GetScriptEngine();
  // Asks the engine for the group of a property. A null group means none and becomes an empty
  // string, while "missing" tells a property that was not found from one without a group.
  const auto groupOf = [pEngine](const char* apName) -> std::string {
    for (asUINT i = 0; i < pEngine->GetGlobalPropertyCount(); ++i) {
      const char* pName = nullptr;
      const char* pGroup = nullptr;
      pEngine->GetGlobalPropertyByIndex(i, &pName, nullptr, nullptr, nullptr, &pGroup);
      if (pName != nullptr && std::strcmp(pName, apName) == 0) return pGroup != nullptr ? pGroup : "";
    }
    return "missing";
  };
  EXPECT_EQ(groupOf("giInner"), "outer");
  EXPECT_EQ(groupOf("giAny"), "");
  asIScriptFunction* pLevel = pEngine->GetGlobalFunctionByDecl("void LevelNothing()");
  ASSERT_NE(pLevel, nullptr);
  ASSERT_NE(pLevel->GetConfigGroup(), nullptr);
  EXPECT_STREQ(pLevel->GetConfigGroup(), "level");
  asIScriptFunction* pInner = pEngine->GetGlobalFunctionByDecl("void InnerNothing()");
  ASSERT_NE(pInner, nullptr);
  ASSERT_NE(pInner->GetConfigGroup(), nullptr);
  EXPECT_STREQ(pInner->GetConfigGroup(), "outer");
}

TEST_F(LowLevelScriptASTest, AFullCollectionFreesScriptCyclesAndTheStatisticsShowIt) {
  RegisterApi();
  // Five rounds make two nodes each, and the two point at each other, so reference counting alone
  // cannot free them: ten objects wait for the collector.
  asIScriptModule* pModule = Build(
      "class cNode { cNode@ mpNext; }\n"
      "int MakeCycles() { for (int i = 0; i < 5; ++i) { cNode a; cNode b; @a.mpNext = b; @b.mpNext = a; } return 0; }");
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
  uint32_t lSize = 0, lDestroyed = 0, lDetected = 0, lNew = 0, lNewDestroyed = 0;
  // Empties the collector first, so the numbers taken next are a steady base for the comparisons
  // below.
  mScript.GarbageCollectFull();
  mScript.GetGarbageCollectStatistics(&lSize, &lDestroyed, &lDetected, &lNew, &lNewDestroyed);
  const uint32_t lSizeBefore = lSize, lDestroyedBefore = lDestroyed, lDetectedBefore = lDetected;
  EXPECT_EQ(RunInt(pModule, "int MakeCycles()"), 0);
  mScript.GetGarbageCollectStatistics(&lSize, &lDestroyed, &lDetected, &lNew, &lNewDestroyed);
  EXPECT_EQ(lSize, lSizeBefore + 10);  // the ten nodes wait in the collector
  mScript.GarbageCollectFull();
  mScript.GetGarbageCollectStatistics(&lSize, &lDestroyed, &lDetected, &lNew, &lNewDestroyed);
  EXPECT_EQ(lSize, lSizeBefore);
  // At least ten more, because the counters run on and other objects may be freed in the same
  // collection.
  EXPECT_GE(lDestroyed, lDestroyedBefore + 10);
  EXPECT_GE(lDetected, lDetectedBefore + 10);  // found as cycles, not let go by their owners
}

TEST_F(LowLevelScriptASTest, AnOverlongEngineMessageIsCutToOneLine) {
  RegisterApi();
  // A section name too long for one line (names in the code itself are held below 100 characters).
  const tString sName(1500, 'q');
  asIScriptModule* pModule = mScript.GetScriptEngine()->GetModule("test", asGM_ALWAYS_CREATE);
  // The section name opens each message, so a long one makes the whole line too long without any
  // long name in the code.
  pModule->AddScriptSection(sName.c_str(), "void f() { nothing(); }\n");
  pModule->AddScriptSection("test.vks", "void g() { undefined(); }\n");
  // Both sections have to fail, as the second one's message shows whether the cut line before it
  // was still closed.
  EXPECT_LT(pModule->Build(), 0);
  const tString sBuffer = mScript.GetMessageBuffer();
  size_t lStart = 0;
  int lLines = 0;
  while (lStart < sBuffer.size()) {
    const size_t lEnd = sBuffer.find('\n', lStart);
    ASSERT_NE(lEnd, tString::npos) << "the buffer ends inside a line";
    // Counts the line with its newline, so a cut has to leave room for it.
    EXPECT_LE(lEnd + 1 - lStart, 1023u) << sBuffer.substr(lStart, 80);
    lStart = lEnd + 1;
    ++lLines;
  }
  EXPECT_GE(lLines, 3);
  // The cut line is kept as far as it fits; the next message still starts its own line.
  EXPECT_EQ(sBuffer.find(sName.substr(0, 1000)), 0u);
  // The leading newline in the search text is the point: without one at the end of the cut line,
  // this message would hang on to it.
  EXPECT_NE(sBuffer.find("\ntest.vks (1, 12) : ERR  : No matching symbol 'undefined'\n"), tString::npos) << sBuffer;
}

// A function registered for scripts takes no data of its own, so the database of the running test
// is reached through this pointer. The test has to set it before the script runs.
cEventDatabase* gpDatabase = nullptr;
// A handle given to a script carries a reference of the script's.
cEventDatabase* GetDatabase() {
  // The script releases the handle when it is done; without this reference that release would take
  // away the test's own.
  gpDatabase->AddRef();
  return gpDatabase;
}

TEST_F(LowLevelScriptASTest, ScriptsFillAndQueryAnEventDatabase) {
  RegisterApi();
  // A local object whose first reference belongs to the test, so the script's references have to
  // be gone before the function ends.
  cEventDatabase db("Dialogue");
  gpDatabase = &db;
  ASSERT_TRUE(mScript.RegisterGlobalFunction("cEventDatabase@ GetDatabase()", ScriptFunction(&GetDatabase)));
  // The first query finds both events fitting and takes "special", with three criteria against
  // one. Its actions then raise y from 3 to 13 and change the mood to "pleased", so it no longer
  // fits and the second query gives "plain". The events added in the loop show that handles taken
  // before stay usable.
  asIScriptModule* pModule = Build(R"(
    int Run() {
      cEventDatabase@ db = GetDatabase();
      cEvent@ plain = db.AddEvent("A", "guard", "talk", "");
      plain.AddCriteriaIntCompare("x", 1, eEventCompareType_Equal);
      plain.SetOutput("plain");
      cEvent@ special = db.AddEvent("B", "guard", "talk", "");
      special.AddCriteriaIntCompare("x", 1, eEventCompareType_Equal);
      special.AddCriteriaIntCompare("y", 2, eEventCompareType_Greater);
      special.AddCriteriaStringCompare("mood", "calm", eEventCompareType_Equal);
      special.AddActionIntOp("y", 10, eEventOpType_Add);
      special.AddActionStringSet("mood", "pleased");
      special.SetOutput("special");
      special.SetOutputId(7);
      // Held across further additions.
      for (int i = 0; i < 50; ++i) db.AddEvent("filler" + i, "guard" + i, "talk", "");
      cFactStateContainer@ mem = db.GetDefaultMemory();
      mem.SetFactInt("x", 1);
      mem.SetFactInt("y", 3);
      mem.SetFactString("mood", "calm");
      db.QueryBegin(null);
      cEvent@ chosen = db.QueryExecute("guard", "talk", "", true);
      LogNewLine("chosen " + chosen.GetOutput() + " " + chosen.GetOutputId(0) + " of " + plain.GetName());
      cEvent@ again = db.QueryExecute("guard", "talk", "", false);
      LogNewLine("then " + again.GetOutput());
      cEvent@ none = db.QueryExecute("stranger", "talk", "", false);
      if (none !is null) return -1;
      return chosen.GetId() * 100 + mem.GetSize();
    })");
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
  test::cLogCapture log;
  // The chosen event has id 1 and the memory holds the three facts x, y and mood, so the script
  // returns 1 * 100 + 3. A -1 would mean that the query for the stranger found an event.
  EXPECT_EQ(RunInt(pModule, "int Run()"), 103);
  EXPECT_EQ(log.Count("chosen special 7 of A\n"), 1);
  EXPECT_EQ(log.Count("then plain\n"), 1);
  const cFactStateValue* pY = db.GetDefaultMemory()->Find(db.FindFactId("y"));
  ASSERT_NE(pY, nullptr);
  // 3 + 10, so the actions ran exactly once over the queries.
  EXPECT_EQ(pY->mfValue, 13.0f);
  EXPECT_NE(db.GetOwner("stranger", false), nullptr);
  // The two events made by name and the 50 fillers.
  EXPECT_EQ(db.GetEventNum(), 52);
  pModule->Discard();
  // With the script's handles gone, the test's own reference is the one left. A higher count would
  // be a leak, a lower one a release too many.
  EXPECT_EQ(db.GetRefCount(), 1);
  // The database is about to go out of scope, so the global must not keep its address.
  gpDatabase = nullptr;
}

TEST_F(LowLevelScriptASTest, ScriptHandlesOutliveClearAndTheDefaultMemoryStays) {
  RegisterApi();
  cEventDatabase db("Quest");
  gpDatabase = &db;
  ASSERT_TRUE(mScript.RegisterGlobalFunction("cEventDatabase@ GetDatabase()", ScriptFunction(&GetDatabase)));
  // Keeps handles to an event, an owner and a second memory while the database drops them, then
  // uses all three. They must still answer, because the handles hold references. The attempt to
  // destroy the default memory is refused, so it can still take a fact at the end.
  asIScriptModule* pModule = Build(R"(
    int Run() {
      cEventDatabase@ db = GetDatabase();
      cEvent@ kept = db.AddEvent("kept", "hero", "talk", "");
      cEventOwner@ owner = db.GetOwner("hero", false);
      cFactStateContainer@ extra = db.CreateFactStateContainer();
      extra.SetFact("gold");
      db.DestroyFactStateContainer(db.GetDefaultMemory());
      db.DestroyFactStateContainer(extra);
      db.Clear();
      LogNewLine("after clear " + kept.GetName() + " " + owner.GetName() + " " + db.GetEventNum());
      extra.SetFact("lost");
      db.GetDefaultMemory().SetFact("alive");
      return db.GetDefaultMemory().GetSize() * 10 + extra.GetSize();
    })");
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
  test::cLogCapture log;
  // One fact in the default memory times ten, plus one in the extra container.
  EXPECT_EQ(RunInt(pModule, "int Run()"), 11);
  EXPECT_EQ(log.Count("after clear kept hero 0\n"), 1);
  EXPECT_EQ(log.Count("ERROR: The default memory of eventdatabase 'Quest' can not be destroyed!\n"), 1);
  EXPECT_EQ(log.CountContaining("no event database holds any more"), 1);
  pModule->Discard();
  gpDatabase = nullptr;
}

bool gbEditorCalled = false;
void EditorOnlyThing() { gbEditorCalled = true; }

TEST_F(LowLevelScriptASTest, EditorOnlyDeclarationsAreHiddenFromLevelScripts) {
  RegisterApi();
  // Applies to what is registered after it, so it is put back right behind the one function that
  // is meant for the editor.
  mScript.SetRegistrationAccess(eScriptAccess_EditorOnly);
  ASSERT_TRUE(mScript.RegisterGlobalFunction("void EditorOnlyThing()", ScriptFunction(&EditorOnlyThing)));
  mScript.SetRegistrationAccess(eScriptAccess_Game);
  const char* pCode = "int Run() { EditorOnlyThing(); LogNewLine(\"ran\"); return 1; }";

  EXPECT_EQ(Build(pCode, eScriptAccess_LevelScripts), nullptr);
  // To a level script the function does not exist at all: the message is that of an unknown name
  // and not of a forbidden one.
  EXPECT_NE(mScript.GetMessageBuffer().find("No matching symbol 'EditorOnlyThing'"), tString::npos)
      << mScript.GetMessageBuffer();
  mScript.GetMessageBuffer().clear();

  // The same code builds under the editor mask. It calls LogNewLine as well, so that mask has to
  // admit the general functions together with the editor's.
  asIScriptModule* pModule = Build(pCode, eScriptAccess_EditorScripts);
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
  EXPECT_EQ(RunInt(pModule, "int Run()"), 1);
  EXPECT_TRUE(gbEditorCalled);
}

// Signals a round of the test below waits for.
constexpr int kSignalsPerRound = 5000;
// Written by a signal handler that may interrupt the thread at any instruction, so it is atomic.
// Relaxed order is enough, as the number guards no other data.
std::atomic<int> glSignalsHandled{0};
void CountSignal(int) { glSignalsHandled.fetch_add(1, std::memory_order_relaxed); }
bool SignalsHandled() { return glSignalsHandled.load(std::memory_order_relaxed) >= kSignalsPerRound; }

// Runs the function with the stack pointer alAlignment bytes lower, so the script's native calls
// build their arguments at another offset from the 64-byte boundary the kernel aligns a signal's
// frame to: whether a handler on the thread's own stack overwrites them depends on it.
template <class tRun>
__attribute__((noinline)) int RunBelow(size_t alAlignment, tRun aRun) {
  // The extra byte gives pGap[0] something to write to even at an offset of 0. The volatile write
  // keeps the compiler from dropping the block, and noinline keeps it in a frame of its own below
  // the caller.
  volatile char* pGap = static_cast<volatile char*>(alloca(alAlignment + 1));
  pGap[0] = 0;
  // Has to run inside this function, because the space from alloca is given back on return.
  return aRun();
}

// Signals that come while a script calls into the engine, through a handler installed the way the
// program installs its own, change nothing the calls receive.
TEST_F(LowLevelScriptASTest, NativeCallsKeepTheirArgumentsWhenSignalsArrive) {
  RegisterApi();
  // Lets the script end its own loop when enough signals have come, so the run depends on their
  // number and not on a time.
  ASSERT_GE(mScript.GetScriptEngine()->RegisterGlobalFunction("bool SignalsHandled()", asFUNCTION(SignalsHandled),
                                                               asCALL_CDECL),
            0);
  // A matrix of sixteen arguments fills a large stretch of stack, where an overwritten value is
  // likely to show. The first index is the column: element (1, 2) is 2 * 4 + 1 + 1 = 10 when
  // counting from 1 along the rows. The strings check arguments passed by reference.
  asIScriptModule* pModule = Build(R"(
int CountWrongCalls() {
  int bad = 0;
  while (!SignalsHandled()) {
    cMatrixf m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    if (m.GetElement(0, 0) != 1 || m.GetElement(1, 2) != 10 || m.GetElement(3, 3) != 16) ++bad;
    tString s = "abc";
    tString t = s;
    if (t != "abc") ++bad;
  }
  return bad;
})");
  ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();

  struct sigaction previous {};
  // The old action is stored so that it can be put back at the end.
  ASSERT_TRUE(InstallSignalHandler(SIGUSR1, CountSignal, &previous));
  // A timer of the kernel's interrupts this thread every 50 us wherever it is, as a signal from
  // another thread or process would. Signals that come while the thread waits for a processor
  // are handled as one when it runs again, so each round runs for kSignalsPerRound of the
  // thread's own slices however busy the machine is (a quarter of a second on a quiet one).
  sigevent event {};
  // Linux's way to aim a timer at one thread. An ordinary signal to the process could be handled
  // by another thread and leave the script undisturbed.
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGUSR1;
  event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
  timer_t timer {};
  ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0) << std::strerror(errno);
  itimerspec period {};
  period.it_interval.tv_nsec = 50000;
  // The first expiry must not be zero, since a zero here leaves the timer unarmed.
  period.it_value.tv_nsec = 50000;
  // The stack's start moves by a random multiple of 16 bytes from run to run; each round takes
  // one of the four offsets, so every run meets the one a handler on the thread's stack hits.
  for (size_t lAlignment = 0; lAlignment < 64; lAlignment += 16) {
    // Set back before the timer starts, or the script would find the last round's count and stop
    // at once.
    glSignalsHandled = 0;
    ASSERT_EQ(timer_settime(timer, 0, &period, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(RunBelow(lAlignment, [&] { return RunInt(pModule, "int CountWrongCalls()"); }), 0)
        << "stack " << lAlignment << " bytes lower";
    // A period of zeros disarms the timer, so the checks and the next round's reset run
    // undisturbed.
    itimerspec stop {};
    timer_settime(timer, 0, &stop, nullptr);
    EXPECT_GE(glSignalsHandled.load(), kSignalsPerRound);
  }
  // The timer goes before the handler. In the other order, a late signal would meet the previous
  // action, which by default ends the process.
  timer_delete(timer);
  sigaction(SIGUSR1, &previous, nullptr);
}


struct cCountedProbe {
  void AddRef() {}
  void Release() {}
};
void CountedProbeOnObject(void*) {}
void* CountedProbeCast(void*) { return nullptr; }

// Asks the engine directly whether a behaviour is there, since a log line or a return value can
// report failure for one the engine took. An unknown type answers false.
bool HasBehaviour(asIScriptEngine* apEngine, const char* apType, asEBehaviours aBehaviour) {
  asITypeInfo* pType = apEngine->GetTypeInfoByName(apType);
  if (pType == nullptr) return false;
  for (asUINT i = 0; i < pType->GetBehaviourCount(); ++i) {
    asEBehaviours behaviour;
    if (pType->GetBehaviourByIndex(i, &behaviour) != nullptr && behaviour == aBehaviour) return true;
  }
  return false;
}

// Release is registered even when AddRef was refused, each refusal names its half, and each
// half of a cast names its own declaration and direction.
TEST_F(LowLevelScriptASTest, ReferenceCountsAndCastsReportEachHalf) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  asIScriptEngine* pEngine = mScript.GetScriptEngine();
  const tString sNote = "probe (0, 0) : INFO : note\n";

  RegisterType("cCountedProbe", 0, eScriptObj_Ref, 0);
  mScript.GetMessageBuffer() = sNote;
  {
    test::cLogCapture log;
    RegisterRefCountMethods(ScriptMethod(&cCountedProbe::AddRef), ScriptMethod(&cCountedProbe::Release));
    EXPECT_EQ(log.Count("ERROR: Could not register AddRef for type 'cCountedProbe'. Error code: 'ERROR'\n"), 1);
    // The failing AddRef flushed the note, so the buffer was empty again when Release was checked.
    EXPECT_EQ(log.CountContaining("Release"), 0);
  }
  EXPECT_TRUE(HasBehaviour(pEngine, "cCountedProbe", asBEHAVE_RELEASE));

  // Both halves once more: the engine refuses each by its own code.
  {
    test::cLogCapture log;
    RegisterRefCountMethods(ScriptMethod(&cCountedProbe::AddRef), ScriptMethod(&cCountedProbe::Release));
    EXPECT_EQ(log.CountContaining("ERROR: Could not register AddRef for type 'cCountedProbe'. Error code: '"), 1);
    EXPECT_EQ(log.CountContaining("ERROR: Could not register Release for type 'cCountedProbe'. Error code: '"), 1);
    // With no note in the buffer, both refusals have to carry the engine's own code.
    EXPECT_EQ(log.CountContaining("Error code: 'ERROR'"), 0);
  }
  {
    test::cLogCapture log;
    RegisterRefCountFunctions(ScriptFunction(&CountedProbeOnObject), ScriptFunction(&CountedProbeOnObject));
    EXPECT_EQ(log.CountContaining("ERROR: Could not register AddRef function for type 'cCountedProbe'. Error code: '"),
              1);
    EXPECT_EQ(
        log.CountContaining("ERROR: Could not register Release function for type 'cCountedProbe'. Error code: '"), 1);
  }
  // The back end's form: true only when both halves are taken.
  ASSERT_TRUE(mScript.RegisterUserType("cCountedUser"));
  mScript.GetMessageBuffer() = sNote;
  // False because of the note on the first half; the next line shows that the second half was
  // registered all the same.
  EXPECT_FALSE(mScript.RegisterClassRefCountFunctionsGlobal("cCountedUser", cScriptFuncPtr(), cScriptFuncPtr()));
  EXPECT_TRUE(HasBehaviour(pEngine, "cCountedUser", asBEHAVE_RELEASE));
  {
    test::cLogCapture log;
    // Now both halves are there already, so the engine refuses them without any note.
    EXPECT_FALSE(mScript.RegisterClassRefCountFunctionsGlobal("cCountedUser", cScriptFuncPtr(), cScriptFuncPtr()));
    EXPECT_EQ(log.CountContaining("ERROR: Could not register Release function for type 'cCountedUser'. Error code: '"),
              1);
  }

  // Casts: the first half on the other type, the second on the current one; each failure once.
  RegisterType("cCountedProbe", 0, eScriptObj_Ref, 0);
  // The first time both halves are taken; the repetition below is there to make the engine refuse
  // them.
  RegisterCast("cCountedUser", ScriptFunction(&CountedProbeCast), ScriptFunction(&CountedProbeCast));
  {
    test::cLogCapture log;
    RegisterCast("cCountedUser", ScriptFunction(&CountedProbeCast), ScriptFunction(&CountedProbeCast));
    EXPECT_EQ(log.CountContaining("ERROR: Could not register cast function 'cCountedProbe@ opCast()' from class "
                                  "'cCountedUser' to 'cCountedProbe'. Error code: '"),
              1);
    EXPECT_EQ(log.CountContaining("ERROR: Could not register cast function 'cCountedUser@ opImplCast()' from class "
                                  "'cCountedProbe' to 'cCountedUser'. Error code: '"),
              1);
    log.Clear();
    // The back end's form names both types outright and does not use the current one. The casts
    // are registered already, so its two halves fail as well.
    mScript.RegisterClassCast("cCountedProbe", "cCountedUser", ScriptFunction(&CountedProbeCast),
                              ScriptFunction(&CountedProbeCast));
    EXPECT_EQ(log.CountContaining("ERROR: Could not register cast function '"), 2);
  }

  mScript.GetMessageBuffer() = sNote;
  test::cLogCapture log;
  RegisterStringFactory(cScriptFuncPtr());
  // The line names the type that is current, although the string factory was given no type.
  EXPECT_EQ(log.Count("ERROR: Could not register string factory for type 'cCountedProbe'. Error code: 'ERROR'\n"), 1);
  EXPECT_EQ(log.Count(sNote), 1);
}

// After a type the engine refused, its members are refused too, under its own name, and the
// type made current before it gets none of them.
TEST_F(LowLevelScriptASTest, MembersOfARefusedTypeFailUnderItsName) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  RegisterType("cBeforeRefused", 0, eScriptObj_Ref, 0);
  cScriptClassInfo* pBefore = GetCurrentScriptClassInfo();
  ASSERT_NE(pBefore, nullptr);
  test::cLogCapture log;
  // The class information stays with the earlier type, but the name used for members moves on to
  // the refused one. Without that, the two registrations below would land in cBeforeRefused.
  RegisterType("refused name", 0, eScriptObj_Ref, 0);
  RegisterMethod("int Get()", ScriptMethod(&cProbe::Get));
  RegisterProperty("int mlX", 0);
  EXPECT_EQ(log.CountContaining("ERROR: Could not register method 'int Get()' in type 'refused name'. Error code: '"),
            1);
  EXPECT_EQ(log.CountContaining("ERROR: Could not register property 'int mlX' with offset 0 in type 'refused name'. "
                                "Error code: '"),
            1);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pBefore);
  EXPECT_TRUE(pBefore->mvMethodDecls.empty());
  EXPECT_TRUE(pBefore->mvPropertyDecls.empty());
  // The engine's own count, as the records above could be empty even if the method had gone to the
  // wrong type.
  EXPECT_EQ(mScript.GetScriptEngine()->GetTypeInfoByName("cBeforeRefused")->GetMethodCount(), 0u);
}

// A type the engine refuses while a note waits in the message buffer logs its own line only:
// neither the note nor the engine's complaint is flushed, and the type made current before stays.
TEST_F(LowLevelScriptASTest, ARefusedTypeLeavesTheMessagesForTheNextCheck) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // The 3 is a mark, checked at the end to show that the refused type did not write into this
  // record.
  RegisterType("cBeforeNoted", 0, eScriptObj_Ref, 3);
  cScriptClassInfo* pBefore = GetCurrentScriptClassInfo();
  ASSERT_NE(pBefore, nullptr);
  const std::string sNote = "test (0, 0) : INFO : earlier note\n";
  mScript.GetMessageBuffer() = sNote;
  test::cLogCapture log;
  RegisterType("noted bad name", 4, eScriptObj_Ref, 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.CountContaining("ERROR: Could not register type 'noted bad name' with size 4 and internal flags " +
                                std::to_string(eScriptObj_Ref) + ". Error code: '"),
            1);
  EXPECT_EQ(log.CountContaining("Error code: 'ERROR'"), 0);
  // A search that may match at position 0 alone, so it says that the buffer still begins with the
  // note. The next line looks for the engine's complaint behind it.
  EXPECT_EQ(mScript.GetMessageBuffer().rfind(sNote, 0), 0u);
  EXPECT_NE(mScript.GetMessageBuffer().find("noted bad name", sNote.size()), std::string::npos);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pBefore);
  EXPECT_EQ(pBefore->mlSavedVarType, 3);
  EXPECT_EQ(FindScriptClassInfo("noted bad name"), nullptr);
  // Nothing flushed the texts, so they are removed by hand.
  mScript.GetMessageBuffer().clear();
}

// The back end's global reference-count form takes a missing function as one that does nothing:
// both behaviours are registered, and calling them on an object touches nothing.
TEST_F(LowLevelScriptASTest, MissingGlobalReferenceCountFunctionsDoNothing) {
  RegisterApi();
  ASSERT_TRUE(mScript.RegisterUserType("cUncounted"));
  test::cLogCapture log;
  EXPECT_TRUE(mScript.RegisterClassRefCountFunctionsGlobal("cUncounted", cScriptFuncPtr(), cScriptFuncPtr()));
  EXPECT_TRUE(log.Lines().empty());
  asITypeInfo* pType = mScript.GetScriptEngine()->GetTypeInfoByName("cUncounted");
  ASSERT_NE(pType, nullptr);
  int lCalled = 0;
  // Zeroed memory serves as the object, so any write by the two functions would show in the check
  // at the end.
  unsigned char vObject[16] = {};
  for (asUINT i = 0; i < pType->GetBehaviourCount(); ++i) {
    asEBehaviours behaviour;
    asIScriptFunction* pFunction = pType->GetBehaviourByIndex(i, &behaviour);
    // The type may carry other behaviours, which are passed over; the two of interest are counted.
    if (behaviour != asBEHAVE_ADDREF && behaviour != asBEHAVE_RELEASE) continue;
    asIScriptContext* pContext = mScript.GetScriptEngine()->CreateContext();
    ASSERT_GE(pContext->Prepare(pFunction), 0);
    // Both behaviours are methods, so the context needs an object before it can run them.
    ASSERT_GE(pContext->SetObject(vObject), 0);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    pContext->Release();
    ++lCalled;
  }
  // Guards the loop: with no behaviour found it would otherwise pass without having called
  // anything.
  EXPECT_EQ(lCalled, 2);
  for (unsigned char c : vObject) EXPECT_EQ(c, 0);
}

// The back end's reference-count form with methods succeeds only when both halves are taken: a
// Release the engine refuses alone fails it with the Release line.
TEST_F(LowLevelScriptASTest, ClassReferenceCountsNeedBothHalves) {
  RegisterApi();
  ASSERT_TRUE(mScript.RegisterUserType("cHalfCounted"));
  // Release is there already; AddRef is not.
  ASSERT_GE(mScript.GetScriptEngine()->RegisterObjectBehaviour("cHalfCounted", asBEHAVE_RELEASE, "void f()",
                                                               asMETHOD(cProbe, Release), asCALL_THISCALL),
            0);
  test::cLogCapture log;
  EXPECT_FALSE(mScript.RegisterClassRefCountFunctions("cHalfCounted", ScriptMethod(&cProbe::AddRef),
                                                      ScriptMethod(&cProbe::Release)));
  // The accepted half is not taken back when the other one fails.
  EXPECT_TRUE(HasBehaviour(mScript.GetScriptEngine(), "cHalfCounted", asBEHAVE_ADDREF));
  EXPECT_EQ(log.CountContaining("AddRef"), 0);
  EXPECT_EQ(log.CountContaining("ERROR: Could not register Release function for type 'cHalfCounted'. Error code: '"),
            1);
}


struct cCastEnd {
  int mlId = 0;
};
// One fixed object for each side. Comparing addresses tells whether a cast gave the right one.
cCastEnd gCastMine{1};
cCastEnd gCastOther{2};
cCastEnd* CastTestMine() { return &gCastMine; }
cCastEnd* CastTestOther() { return &gCastOther; }
// Each half hands back the counterpart of the object it is given, and null for anything else.
void* CastToMine(void* apOther) { return apOther == &gCastOther ? &gCastMine : nullptr; }
void* CastToOther(void* apMine) { return apMine == &gCastMine ? &gCastOther : nullptr; }

// A cast registered either way works in a script: explicitly from the other type to the first,
// implicitly from the first to the other; the back end's form names each refused half exactly.
TEST_F(LowLevelScriptASTest, CastsTakeScriptsBothWays) {
  RegisterApi();
  BeginScriptRegistration(&mScript);
  // The free functions and the back end's form go through the same checks, with type names of
  // their own because a type cannot take the same cast twice.
  const struct {
    const char* mpMine;
    const char* mpOther;
    bool mbBackEnd;
  } kCases[] = {{"cCastMine", "cCastOther", false}, {"cCastMineToo", "cCastOtherToo", true}};
  for (const auto& c : kCases) {
    const tString sMine = c.mpMine, sOther = c.mpOther;
    test::cLogCapture log;
    for (const tString& sType : {sMine, sOther}) {
      ASSERT_TRUE(mScript.RegisterUserType(sType));
      // Handles need reference counting, but the two objects are globals that are not to be freed,
      // so functions that do nothing are enough.
      ASSERT_TRUE(mScript.RegisterClassRefCountFunctionsGlobal(sType, cScriptFuncPtr(), cScriptFuncPtr()));
    }
    ASSERT_TRUE(mScript.RegisterGlobalFunction(sMine + "@ Get" + sMine + "()", ScriptFunction(&CastTestMine)));
    ASSERT_TRUE(mScript.RegisterGlobalFunction(sOther + "@ Get" + sOther + "()", ScriptFunction(&CastTestOther)));
    if (c.mbBackEnd) {
      mScript.RegisterClassCast(sMine, sOther, ScriptFunction(&CastToMine), ScriptFunction(&CastToOther));
    } else {
      // Makes the first type current, since RegisterCast is told just the other one.
      RegisterType(sMine, 0, eScriptObj_Ref, 0);
      RegisterCast(sOther, ScriptFunction(&CastToMine), ScriptFunction(&CastToOther));
    }
    for (const std::string& sLine : log.Lines()) ADD_FAILURE() << c.mpMine << " logged: " << sLine;
    // The script takes one object by an explicit cast and the other by plain assignment, then
    // compares the handles. The first adds 1 and the second 10, so the result names the half that
    // failed.
    const tString sCode = "int Run() {\n  " + sMine + "@ m = cast<" + sMine + ">(Get" + sOther + "());\n  " + sOther +
                          "@ o = Get" + sMine + "();\n  int r = 0;\n  if (m is Get" + sMine +
                          "()) r += 1;\n  if (o is Get" + sOther + "()) r += 10;\n  return r;\n}\n";
    asIScriptModule* pModule = Build(sCode.c_str());
    ASSERT_NE(pModule, nullptr) << mScript.GetMessageBuffer();
    // 11 means both directions worked; 1 would mean the explicit cast alone, 10 the implicit one
    // alone.
    EXPECT_EQ(RunInt(pModule, "int Run()"), 11) << c.mpMine;
  }

  // Named a second time, each half is refused by the engine and logged with its declaration,
  // the type it goes on and the type it gives.
  test::cLogCapture log;
  mScript.RegisterClassCast("cCastMineToo", "cCastOtherToo", ScriptFunction(&CastToMine), ScriptFunction(&CastToOther));
  EXPECT_EQ(log.CountContaining("ERROR: Could not register cast function 'cCastMineToo@ opCast()' from class "
                                "'cCastOtherToo' to 'cCastMineToo'. Error code: '"),
            1);
  EXPECT_EQ(log.CountContaining("ERROR: Could not register cast function 'cCastOtherToo@ opImplCast()' from class "
                                "'cCastMineToo' to 'cCastOtherToo'. Error code: '"),
            1);
  // Two entries, as both halves are tried and logged even though the first was refused.
  EXPECT_EQ(log.LabelsContaining("Could not register cast function"),
            (std::vector<int>{int(eLogLabel_Script), int(eLogLabel_Script)}));
}

}  // namespace
}  // namespace vyke
