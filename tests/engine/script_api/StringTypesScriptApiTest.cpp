/*
 * Checks the string types a script sees: how values turn into text, how strings compare, resize
 * and index, and how long they may grow. Script functions return either a text or several results
 * packed into one number by decimal weights, which the C++ side compares with a worked value.
 * Calls that must fail go through Run, which reports false and hands back the exception text. All
 * tests share one engine made for the suite, and each builds its own module in it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/script_api/ScriptStringLength.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

class StringTypesScriptApiTest : public ::testing::Test {
 protected:
  // Making the engine once saves setting it up again for each test; the modules are what separates
  // the tests.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* StringTypesScriptApiTest::gpEngine = nullptr;

TEST_F(StringTypesScriptApiTest, ValuesBecomeTheirFixedTexts) {
  // The functions cover assignment, += and + with the value on either side of the string, as each
  // form is a separate operator. 4000000000 is above 2147483647, the largest signed 32-bit number,
  // so a uint passed on as an int would print as negative.
  asIScriptModule* pModule = Script().Build("texts", R"(
    tString AssignFloat() { tString s; s = 1.5f; return s; }
    tWString AssignFloatW() { tWString s; s = 1.5f; return s; }
    tString Bool() { return "a" + true; }
    tString IntLeft() { return 7 + "a"; }
    tString Uint() { uint u = 4000000000; tString s = "u"; s += u; return s; }
    tString Negative() { return "" + (-12); }
    tString Vector3() { return "v=" + cVector3f(1, 2, 3); }
    tString Vector2l() { return cVector2l(-1, 2) + ""; }
    tString Vector3l() { return "" + cVector3l(1, 2, 3); }
    tString Vector2() { return "" + cVector2f(0.5f, 1); }
    tString Vector4() { return "" + cVector4f(1, 2, 3, 4); }
    tString RectL() { return "" + cRect2l(1, 2, 3, 4); }
    tString RectF() { return "" + cRect2f(1, 2, 3, 4); }
    tWString RectFW() { tWString s; s = cRect2f(1, 2, 3, 4); return s; }
    tString Plane() { return "" + cPlanef(1, 2, 3, 4); }
    tString Id() { return "" + tID_Invalid; }
    tString Matrix() { return "" + cMatrixf_Identity; }
    tString Quaternion() { return "" + cQuaternion(4, 1, 2, 3); }
    tString Colour() { return "" + cColor(1, 0.5f, 0.25f, 1); }
    tString Date() {
      cDate d; d.seconds = 9; d.minutes = 7; d.hours = 14; d.month_day = 5; d.month = 2; d.year = 2012;
      return "" + d;
    }
    tWString Wide() { tWString w = tString("ab"); w += 3; w += tString("c"); return cVector2f(1, 2) + w; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Some rows show an order or a width that the constructor call does not. The quaternion made
  // from (4, 1, 2, 3) prints its first argument last. The date prints day before month, without
  // padding, but pads minutes and seconds to two digits, so 7 and 9 become "07:09".
  const struct {
    const char* mpDecl;
    const char* mpExpected;
  } kCases[] = {
      {"tString AssignFloat()", "1.500000"},
      {"tString Bool()", "atrue"},
      {"tString IntLeft()", "7a"},
      {"tString Uint()", "u4000000000"},
      {"tString Negative()", "-12"},
      {"tString Vector3()", "v=(1.000000 : 2.000000 : 3.000000)"},
      {"tString Vector2l()", "(-1 : 2)"},
      {"tString Vector3l()", "(1 : 2 : 3)"},
      {"tString Vector2()", "(0.500000 : 1.000000)"},
      {"tString Vector4()", "(1.000000 : 2.000000 : 3.000000 : 4.000000)"},
      {"tString RectL()", "((1 : 2)(3 : 4))"},
      {"tString RectF()", "((1.000000 : 2.000000)(3.000000 : 4.000000))"},
      {"tString Plane()", "((1.000000 : 2.000000 : 3.000000 : 4.000000))"},
      {"tString Id()", "(255 4294967295 4294967295)"},
      {"tString Matrix()",
       "([1.000000 : 0.000000 : 0.000000 : 0.000000] [0.000000 : 1.000000 : 0.000000 : 0.000000] "
       "[0.000000 : 0.000000 : 1.000000 : 0.000000] [0.000000 : 0.000000 : 0.000000 : 1.000000])"},
      {"tString Quaternion()", "(1.000000 : 2.000000 : 3.000000 : 4.000000)"},
      {"tString Colour()", "(1.000000 : 0.500000 : 0.250000 : 1.000000)"},
      {"tString Date()", "(5/2/2012 14:07:09)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Script().Call<tString>(pModule, c.mpDecl), c.mpExpected) << c.mpDecl;

  // Wide results need their own table, since the type given to Call must match what the script
  // function returns. A float or a rectangle assigned to a wide string is written with twenty
  // decimals, while a vector joined to one with + keeps six, as the last row shows.
  const struct {
    const char* mpDecl;
    const char* mpExpected;
  } kWideCases[] = {
      {"tWString AssignFloatW()", "1.50000000000000000000"},
      {"tWString RectFW()", "((1.00000000000000000000 : 2.00000000000000000000)(3.00000000000000000000 : "
                            "4.00000000000000000000))"},
      {"tWString Wide()", "(1.000000 : 2.000000)ab3c"},
  };
  for (const auto& c : kWideCases) {
    // Narrowed before the comparison so that the expected texts can be ordinary char literals.
    EXPECT_EQ(cString::To8Char(Script().Call<tWString>(pModule, c.mpDecl)), c.mpExpected) << c.mpDecl;
  }
}

TEST_F(StringTypesScriptApiTest, CompareResizeIndexAndLiterals) {
  // Several functions pack two results into one number, so a single call checks both and a wrong
  // part shows in its own digit.
  asIScriptModule* pModule = Script().Build("string_ops", R"(
    int Prefix() { tString a = "ab"; return a.opCmp("abc") * 10 + tString("abc").opCmp("ab"); }
    bool PrefixLess() { return tString("ab") < tString("abc") && tString("b") > tString("abc"); }
    int HighByte() { tString s = "a"; s[0] = 200; return s.opCmp("zzz"); }
    uint64 Resized() { tString s = "ab"; s.resize(5); return s.length() * 10 + s[4]; }
    tString Cut() { tString s = "ab"; s.resize(1); return s; }
    bool Empty() { tString s = ""; return s.length() == 0 && s == tString(); }
    uint8 Read() { tString s = "xyz"; return s[2]; }
    uint8 PastEnd() { tString s = "xyz"; return s[s.length()]; }
    uint8 EmptyIndex() { tString s; return s[0]; }
    uint16 WideIndex() { tWString w = tString("ab"); w[1] = 0x4e2d; return w[1]; }
    uint16 WidePastEnd() { tWString w; return w[0]; }
    void HugeResize() { tString s = "ab"; s.resize(0xFFFFFFFFFFFFFFF0); }
    // Past the longest a script may make, whatever memory there is.
    void LongResize() { tWString s; s.resize(0x4000001); }
    bool WideEquals() { tWString a = tString("ab"); tWString b; b = tString("a"); b += tString("b"); return a == b && a.opCmp(b) == 0; }
  )");
  ASSERT_NE(pModule, nullptr);
  // A prefix sorts before the longer text: -1 times 10, plus 1 for the reverse comparison, gives
  // -9. With both signs swapped it would be 9.
  EXPECT_EQ(Script().Call<int>(pModule, "int Prefix()"), -10 + 1);
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool PrefixLess()"));
  // Units compare as unsigned: 200 is above 'z', which is 122. Read as a signed char it would be
  // -56 and sort first.
  EXPECT_EQ(Script().Call<int>(pModule, "int HighByte()"), 1);
  // Length 5 times 10, plus 0 for the last unit: growing fills the new units with zero.
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 Resized()"), 50u);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Cut()"), "a");
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Empty()"));
  // Run first shows that reading the last valid index raises no exception; the value is checked
  // separately below.
  EXPECT_TRUE(Script().Run(pModule, "uint8 Read()"));
  // The script function returns 8 bits but is read here as an unsigned, so the mask drops the bits
  // it does not define. The 16-bit read below is masked for the same reason.
  EXPECT_EQ(Script().Call<unsigned>(pModule, "uint8 Read()") & 0xFFu, unsigned('z'));
  EXPECT_EQ(Script().Call<unsigned>(pModule, "uint16 WideIndex()") & 0xFFFFu, 0x4e2du);
  // One side is made by conversion and the other by assignment and appending, so equality has to
  // rest on the contents.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool WideEquals()"));
  // An index equal to the length is already out of range: "xyz" has indexes 0 to 2, and s[3]
  // raises the exception instead of giving a terminating zero. An empty string has no valid index
  // at all.
  for (const char* pDecl : {"uint8 PastEnd()", "uint8 EmptyIndex()", "uint16 WidePastEnd()"}) {
    std::string sException;
    EXPECT_FALSE(Script().Run(pModule, pDecl, &sException)) << pDecl;
    EXPECT_EQ(sException, "Out of range") << pDecl;
  }
  // The first size is 16 short of 2^64, so even a small addition to it can wrap round to a tiny
  // number; the limit has to be checked before such arithmetic. The second is 67108865, a size
  // that memory could well hold.
  for (const char* pDecl : {"void HugeResize()", "void LongResize()"}) {
    std::string sException;
    EXPECT_FALSE(Script().Run(pModule, pDecl, &sException)) << pDecl;
    EXPECT_EQ(sException, "Out of memory") << pDecl;
  }
}

// A literal keeps every byte it is written with, NUL units too, and such units take part in the
// length, the comparison and the wide copy.
TEST_F(StringTypesScriptApiTest, LiteralsKeepEveryByteThroughTheirNulUnits) {
  asIScriptModule* pModule = Script().Build("literal_bytes", R"(
    uint64 Length() { tString s = "a\0b"; return s.length() * 100 + s[1] * 10 + (s[2] == 98 ? 1 : 0); }
    int Compare() { tString s = "a\0b"; return s.opCmp("a") * 10 + s.opCmp("a\0c"); }
    uint64 Wide() { tWString w = tString("x\0y"); return w.length() * 10 + w[1]; }
    // A byte above 127 is kept as the unit of its value, not refused.
    uint64 WideHighByte() { tString s = "a"; s[0] = 233; tWString w = s; w += s; return w.length() * 1000 + w[1]; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Length 3 times 100, plus 0 for the NUL in the middle, plus 1 because 'b' (98) follows it: 301.
  // A text cut at the NUL would have length 1.
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 Length()"), 301u);
  // "a\0b" is longer than "a", giving 10, and sorts before "a\0c" only by the unit after the NUL,
  // giving -1.
  EXPECT_EQ(Script().Call<int>(pModule, "int Compare()"), 10 - 1);
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 Wide()"), 30u);
  // Two units times 1000 plus 233. The unit read is the appended one; widened as a signed char it
  // would be 65513.
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 WideHighByte()"), 2233u);
}

// Growing a string without end stops at the longest a script may make, whichever operation grows
// it; a string may still reach that length exactly.
TEST_F(StringTypesScriptApiTest, GrowthPastTheLongestStringIsAScriptException) {
  const uint64_t kCap = kMaxScriptStringLength;
  // The limit is written into the script as a constant, so the test follows kMaxScriptStringLength
  // when that changes.
  asIScriptModule* pModule = Script().Build("string_growth", "const uint64 kCap = " + std::to_string(kCap) + ";\n" + R"(
    uint64 ToTheCap() { tString s; s.resize(kCap - 2); s += "ab"; return s.length(); }
    uint64 ToTheCapByAdd() { tString s; s.resize(kCap - 1); s = s + "a"; return s.length(); }
    void DoubleInPlace() { tString s = "ab"; while (true) s += s; }
    void DoubleByAdd() { tString s = "abc"; while (true) s = s + s; }
    void DoubleWide() { tWString s = tString("ab"); while (true) s += s; }
    void DoubleWideByAdd() { tWString s = tString("ab"); while (true) s = s + s; }
    void AppendValue() { tString s; s.resize(kCap); s += 1.5f; }
    void AddValue() { tString s; s.resize(kCap); s = s + 7; }
    void AddValueLeft() { tString s; s.resize(kCap); s = cVector3f(1, 2, 3) + s; }
    void AppendValueWide() { tWString s; s.resize(kCap); s += true; }
    void Replace() { tString s = "a"; while (true) s = cString_ReplaceStringTo(s, "a", "aaa"); }
    void ReplaceWide() { tWString s = tString("xy"); while (true) s = cString_ReplaceStringToW(s, tWString(tString("x")), tWString(tString("xx"))); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Reaching the limit exactly must pass, both in place (limit - 2 plus two units) and, below,
  // through + building a new string (limit - 1 plus one unit).
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 ToTheCap()"), kCap);
  EXPECT_EQ(Script().Call<uint64_t>(pModule, "uint64 ToTheCapByAdd()"), kCap);
  // The loops have no exit of their own, so only the exception ends them: without a limit they
  // would grow until memory ran out. Replace triples its text each round, 1, 3, 9 and so on. The
  // value cases start at the limit, where even the single digit of 7 is too much.
  for (const char* pDecl : {"void DoubleInPlace()", "void DoubleByAdd()", "void DoubleWide()", "void DoubleWideByAdd()",
                            "void AppendValue()", "void AddValue()", "void AddValueLeft()", "void AppendValueWide()",
                            "void Replace()", "void ReplaceWide()"}) {
    std::string sException;
    EXPECT_FALSE(Script().Run(pModule, pDecl, &sException)) << pDecl;
    EXPECT_EQ(sException, "Out of memory") << pDecl;
  }
}

}  // namespace
}  // namespace vyke
