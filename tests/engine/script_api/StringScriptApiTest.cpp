/*
 * Builds AngelScript modules that call the cString_ functions, runs their script functions by
 * declaration and compares the results with fixed texts. The script joins the results of many
 * calls into one tString, so a table of declarations and expected texts checks them in one loop;
 * bool and hash results are read on their own. One script engine, held in a static pointer, serves
 * the whole suite, and each test builds a module under its own name in it. A test stops at a
 * module that did not build, since the calls after it need one.
 */
#include <gtest/gtest.h>

#include "engine/system/MathTypes.h"
#include "engine/system/String.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

class StringScriptApiTest : public ::testing::Test {
 protected:
  // The engine is made once for the suite, before its first test, so the tests share it and must
  // not rely on a fresh one.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    // Cleared after the delete so that nothing can reach the freed engine through the static
    // pointer.
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* StringScriptApiTest::gpEngine = nullptr;

// Each script function returns a text made of the function results; the table gives the text
// expected from the string operations' rules.
TEST_F(StringScriptApiTest, ParsingFormattingAndSearchingFromScripts) {
  // The raw string hands backslashes to the script compiler untouched, so the "\t" and "\n" in
  // Lists are decoded there and split the text into a, b and c.
  asIScriptModule* pModule = Script().Build("cstring", R"(
    tString Parse() {
      return "" + cString_ToInt("abc", 7) + " " + cString_ToInt("12x", 7) + " " + cString_ToBool("TRUE", false) + " " +
             cString_ToBool("yes", true) + " " + cString_ToFloat("", 3.0f) + " " + cString_ToFloat("2.5", 0);
    }
    tString Vectors() {
      return "" + cString_ToVector3f("1 2", cVector3f(9, 9, 9)) + cString_ToVector3f("1 2 3", cVector3f(9, 9, 9)) +
             cString_ToVector2l("4,5", cVector2l(0, 0)) + cString_ToColor("1 2 3", cColor(0.5f));
    }
    tString Formats() {
      return cString_ToString(1.5f, 2) + " " + cString_ToString(1.5f, 2, true) + " " + cString_ToString(7, 3) + " " +
             cString_ToString(2.0f) + " " + cString_ToString(2.0f, -1, true);
    }
    tString WideFormats() { return cString_To8Char(cString_ToStringW(1.25f, 3) + cString_ToStringW(5, 2)); }
    tString Searches() {
      return "" + cString_GetFirstCharPos("a.b.c", 46) + cString_GetLastCharPos("a.b.c", 46) +
             cString_GetFirstStringPos("abcabc", "ca") + cString_GetLastStringPos("abcabc", "bc") +
             cString_GetFirstStringPos("abc", "x") + cString_CountCharsInString("a,b,c", ",");
    }
    tString Edits() {
      return cString_Sub("hello", 1, 3) + "|" + cString_Sub("hello", 3) + "|" + cString_Sub("", 2) + "|" +
             cString_ToUpperCase("aB") + cString_ToLowerCase("aB") + "|" + cString_ReplaceCharTo("a_b_c", "_", "-") +
             "|" + cString_ReplaceStringTo("abcabc", "bc", "X") + "|" + cString_GetLastChar("xyz") + "|" +
             cString_GetLastChar("");
    }
    tString Paths() {
      return cString_GetFileExt("dir/file.ent") + "|" + cString_SetFileExt("dir/file.ent", "map") + "|" +
             cString_GetFileName("dir/sub/file.ent") + "|" + cString_GetFilePath("dir/sub/file.ent") + "|" +
             cString_AddSlashAtEnd("dir") + "|" + cString_AddSlashAtEnd("dir/") + "|" + cString_AddSlashAtEnd("") +
             "|" + cString_RemoveSlashAtEnd("dir/") + "|" + cString_GetNumericSuffix("box12.5") + "|" +
             cString_GetNumericSuffixInt("box12");
    }
    tString Lists() {
      array<int> ints = {9, 9, 9, 9, 9};
      cString_GetIntVec("1,2 3", ints, "");
      array<float> floats;
      cString_GetFloatVec("0.5;;1.5", floats, ";");
      array<tString> strings = {"old"};
      cString_GetStringVec("a\tb\nc", strings, "");
      tString s = "" + ints.length() + ":" + ints[0] + ints[1] + ints[2] + " " + floats.length() + ":" + floats[0] +
                  "," + floats[1] + " " + strings.length() + ":" + strings[0] + strings[1] + strings[2];
      return s;
    }
    bool Wildcards() {
      array<tString> parts = {"ab", "cd"};
      array<tString> reversed = {"cd", "ab"};
      return cString_CheckWildcardStrings("xxabyycd", "*ab*cd", parts) &&
             !cString_CheckWildcardStrings("xxabyycd", "*cd*ab", reversed) &&
             !cString_CheckWildcardStrings("xxabyycd", "ab*cd", parts);
    }
    bool Hashes() {
      return cString_H32("abc") == cString_GetHash("abc") && cString_H64("abc") == cString_GetHash64("abc");
    }
    uint Hash() { return cString_GetHash("abc"); }
    tString Wide() {
      tWString w = cString_To16Char("Dir/File.TXT");
      return cString_To8Char(cString_ToLowerCaseW(w)) + "|" + cString_To8Char(cString_GetFileExtW(w)) + "|" +
             cString_To8Char(cString_Get16BitFromArray("65 66")) + "|" +
             cString_To8Char(cString_GetFilePathTopFolderW(cString_To16Char("top/sub/file"))) + "|" +
             cString_GetFilePathTopFolder("top/sub/file");
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Each expected text is the plain join of the results. Searches looks for 46, the code of '.',
  // in "a.b.c" and gets 1 and 3, then finds "ca" at 2, the last "bc" at 4, -1 for the missing "x"
  // and 2 commas: "1324-12". In Vectors "1 2" has too few numbers for three components, so the
  // default of nines comes back whole instead of being filled in part. In Lists "0.5;;1.5" gives
  // two floats, because the empty piece between the separators is skipped, and the old array
  // contents are gone.
  const struct {
    const char* mpDecl;
    const char* mpExpected;
  } kCases[] = {
      {"tString Parse()", "0 12 true false 0.000000 2.500000"},
      {"tString Vectors()",
       "(9.000000 : 9.000000 : 9.000000)(1.000000 : 2.000000 : 3.000000)(4 : 5)"
       "(0.500000 : 0.500000 : 0.500000 : 1.000000)"},
      {"tString Formats()", "1.50 1.5 007 2.000000 2"},
      {"tString WideFormats()", "1.25005"},
      {"tString Searches()", "1324-12"},
      {"tString Edits()", "ell|lo||ABab|a-b-c|aXaX|z|"},
      {"tString Paths()", "ent|dir/file.map|file.ent|dir/sub/|dir/|dir/||dir|12.5|12"},
      {"tString Lists()", "3:123 2:0.500000,1.500000 3:abc"},
      {"tString Wide()", "dir/file.txt|TXT|AB|top|top"},
  };
  // The declaration is added to the failure message because all rows share this one line.
  for (const auto& c : kCases) EXPECT_EQ(Script().Call<tString>(pModule, c.mpDecl), c.mpExpected) << c.mpDecl;
  // The parts must occur in their order: "*ab*cd" fits "xxabyycd", while "*cd*ab" fails since no
  // "ab" follows "cd", and "ab*cd" fails since the text begins with "xx".
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Wildcards()"));
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Hashes()"));
  // The expected value comes from the C++ function itself, so this checks that the script reaches
  // the same hash, not which number it is.
  EXPECT_EQ(Script().Call<unsigned>(pModule, "uint Hash()"), cString::GetHash("abc"));
}

// The script's defaults never win over a text that exists, the wide float text keeps twenty
// decimals unless told otherwise, and a path ending in either slash gets none added.
TEST_F(StringScriptApiTest, DefaultsWideDecimalsAndSlashes) {
  // Defaults joins comparisons as well as values: fifteen numbers are one short of a matrix and
  // give the default, sixteen give the identity. A vector of four offered five numbers also falls
  // back, so x is 7 and not 1.
  asIScriptModule* pModule = Script().Build("cstring_edges", R"(
    tString Defaults() {
      return "" + cString_ToFloat("x", 3.0f) + " " + cString_ToInt("", 5) + " " + cString_ToBool("", true) + " " +
             cString_ToVector4f("1 2 3 4 5", cVector4f(7, 7, 7, 7)).x + " " +
             (cString_ToMatrixf("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", cMatrixf_Zero) == cMatrixf_Zero) + " " +
             (cString_ToMatrixf("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", cMatrixf_Zero) == cMatrixf_Identity);
    }
    tString WideDecimals() {
      return cString_To8Char(cString_ToStringW(1.5f)) + " " + cString_To8Char(cString_ToStringW(1.5f, -1, true)) + " " +
             cString_To8Char(cString_ToStringW(0.25f, 1));
    }
    tString Slashes() {
      return cString_AddSlashAtEnd("dir\\") + "|" + cString_To8Char(cString_AddSlashAtEndW(cString_To16Char("dir"))) +
             "|" + cString_To8Char(cString_AddSlashAtEndW(cString_To16Char(""))) + "|" +
             cString_To8Char(cString_AddSlashAtEndW(cString_To16Char("dir\\")));
    }
    tString Suffixes() {
      return cString_To8Char(cString_GetNumericSuffixW(cString_To16Char("box1.5"))) + " " +
             cString_GetNumericSuffixFloat("lamp2.25") + " " + cString_GetNumericSuffixInt("lamp") + " " +
             cString_GetNumericSuffixInt("lamp", 4);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // 1.5 is exact in binary, so its twenty decimals end in zeros, and trimming leaves "1.5". 0.25
  // lies exactly between 0.2 and 0.3 at one decimal, and the even digit is expected. The doubled
  // backslashes stand for a single one both in the script and here, and an empty path stays empty
  // instead of becoming "/".
  const struct {
    const char* mpDecl;
    const char* mpExpected;
  } kCases[] = {
      {"tString Defaults()", "0.000000 0 false 7.000000 true true"},
      {"tString WideDecimals()", "1.50000000000000000000 1.5 0.2"},
      {"tString Slashes()", "dir\\|dir/||dir\\"},
      {"tString Suffixes()", "1.5 2.250000 0 0"},  // no suffix gives 0, whatever the default
  };
  for (const auto& c : kCases) EXPECT_EQ(Script().Call<tString>(pModule, c.mpDecl), c.mpExpected) << c.mpDecl;
}

}  // namespace
}  // namespace vyke
