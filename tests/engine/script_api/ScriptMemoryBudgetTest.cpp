// What scripts hold in all, against the scripts' memory budget: growth past it stops the script
// with "Out of memory", what the script held is given back, and the next script runs. The budget
// is made small here so the cases stay quick; each grows without end on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/script/ScriptMemoryBudget.h"
#include "engine/script_api/ScriptStringLength.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr uint64_t kTestBudget = 256 * kMiB;

class ScriptMemoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScriptMemoryBudget(kTestBudget); }
  void TearDown() override { SetScriptMemoryBudget(kDefaultScriptMemoryBudget); }
  test::cScriptApiTestEngine mScript;
};

TEST(ScriptMemoryBudgetDefaultTest, TheDefaultIsAGibibyte) {
  EXPECT_EQ(GetScriptMemoryBudget(), kDefaultScriptMemoryBudget);
  EXPECT_EQ(kDefaultScriptMemoryBudget, uint64_t(1) << 30);
}

// Each case grows until the budget stops it; each string is far under the longest a script may
// make, their sum is not.
TEST_F(ScriptMemoryBudgetTest, GrowthPastTheBudgetIsAScriptExceptionAndTheMemoryComesBack) {
  static_assert(16 * kMiB < kMaxScriptStringLength);
  asIScriptModule* pModule = mScript.Build("budget", R"(
    int gCount = 0;
    void ArrayOfLongStrings() {
      array<tString> a; tString s; s.resize(16 * 1024 * 1024);
      while (true) { a.insertLast(s); gCount = a.length(); }
    }
    void ArrayOfLongWideStrings() {
      array<tWString> a; tWString s; s.resize(8 * 1024 * 1024);
      while (true) { a.insertLast(s); gCount = a.length(); }
    }
    void AssignedStrings() {
      array<tString> a(64); tString s; s.resize(16 * 1024 * 1024);
      for (uint i = 0; i < a.length(); ++i) { a[i] = s + "x"; gCount = i + 1; }
    }
    void HugeArray() { array<int> a; a.resize(100 * 1024 * 1024); gCount = a.length(); }
    void ArrayOfArrays() {
      array<array<int>> a;
      while (true) { array<int> b(1024 * 1024); a.insertLast(b); gCount = a.length(); }
    }
    class cHolder { array<int> mvData; cHolder() { mvData.resize(256 * 1024); } }
    void ScriptObjects() { array<cHolder@> a; while (true) { a.insertLast(cHolder()); gCount = a.length() / 4; } }
    void Recursion(array<int>@ a) { array<int> b(64 * 1024); gCount++; Recursion(b); }
    void DeepCalls() { Recursion(null); }
    int Small() { array<tString> a = {"a", "b"}; tString s; s.resize(1000); return a.length() + s.length(); }
  )");
  ASSERT_NE(pModule, nullptr);
  const uint64_t lBefore = GetScriptMemoryUsed();
  struct cCase {
    const char* mpDecl;
    int mlMaxCount;  // what fits the budget, with room for the module's own memory
  };
  for (const cCase& aCase : {cCase{"void ArrayOfLongStrings()", 16}, cCase{"void ArrayOfLongWideStrings()", 16},
                             cCase{"void AssignedStrings()", 16}, cCase{"void HugeArray()", 0},
                             cCase{"void ArrayOfArrays()", 64}, cCase{"void ScriptObjects()", 64}, cCase{"void DeepCalls()", 1024}}) {
    SCOPED_TRACE(aCase.mpDecl);
    std::string sException;
    EXPECT_FALSE(mScript.Run(pModule, aCase.mpDecl, &sException));
    EXPECT_EQ(sException, "Out of memory");
    const int lCount = *static_cast<int*>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gCount")));
    EXPECT_LE(lCount, aCase.mlMaxCount);
    *static_cast<int*>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gCount"))) = 0;
    // The program goes on: the next script runs (on the same context, which lets go of the
    // stopped script's locals first).
    EXPECT_EQ(mScript.Call<int>(pModule, "int Small()"), 1002);
    mScript.Engine()->GarbageCollect();
    // What the stopped script held is given back (a little of the library's own may stay).
    EXPECT_LT(GetScriptMemoryUsed(), lBefore + 4 * kMiB);
  }
}

}  // namespace
}  // namespace vyke
