/*
 * Checks the container that holds saved variables and nested sub-classes under names. Values go in
 * through AddVar and AddSubClass and come back through two kinds of lookup: the Find calls, tried
 * here on names that are absent, and the Get calls, which also compare the type or flags and log a
 * mismatch. Variable records pass through a pool shared by the data objects, so the test that
 * counts pooled records empties it first.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

TEST(SavedClassDataTest, TypeCodesHaveTheirNamesAndSizes) {
  struct cCase {
    int mlCode;
    const char* mpName;
    size_t mlSize;
  };
  const cCase vCases[] = {
      {0, "bool", 1},       {5, "int32", 4},          {8, "uint64", 8},          {10, "double", 8},
      {13, "cVector3f", 12}, {16, "cMatrixf", 64},    {21, "cColor", 16},        {22, "cDate", 12},
      {23, "tString", sizeof(tString)}, {24, "tWString", sizeof(tWString)}, {25, "cKeyPress", 12},
      {26, "cGamepadInputData", 16}, {27, "tID", 12}, {28, "", 0}, {29, "Class", 0}, {30, "ClassPtr", 0},
      {31, "", 0},          {-1, "", 0},
  };
  cSavedClassData data("a", "cA", 0, "");
  for (const cCase& c : vCases) {
    EXPECT_STREQ(GetSavedVarTypeName(c.mlCode), c.mpName) << c.mlCode;
    EXPECT_EQ(GetSavedVarTypeSize(c.mlCode), c.mlSize) << c.mlCode;
  }
  // A saved variable names the type of its own code.
  const int32_t lValue = 3;
  const tString sValue = "text";
  data.AddVar("count", eSavedVarType_Int32, &lValue);
  data.AddVar("label", eSavedVarType_String, &sValue);
  // Raw memory has no fixed size or name of its own, and this variable is added without a value
  // because just its type name is read.
  data.AddVar("raw", eSavedVarType_Memory, nullptr);
  EXPECT_STREQ(data.FindVar("count")->GetTypeName(), "int32");
  EXPECT_STREQ(data.FindVar("label")->GetTypeName(), "tString");
  EXPECT_STREQ(data.FindVar("raw")->GetTypeName(), "");
}

TEST(SavedClassDataTest, LookupsFindTheFirstOfANameAndReportMismatches) {
  cSavedClassData data("player", "cPlayer", 0, "");
  const int32_t lFirst = 5, lSecond = 6;
  data.AddVar("health", eSavedVarType_Int32, &lFirst);
  data.AddVar("health", eSavedVarType_Int32, &lSecond);
  int32_t lOut = 0;
  EXPECT_TRUE(data.GetVar("health", eSavedVarType_Int32, &lOut));
  EXPECT_EQ(lOut, 5);

  test::cLogCapture log;
  uint32_t lUnsigned = 77;
  // A failed lookup must leave the output alone, so 77 has to survive. The message gives the
  // stored code first (5, int32) and the requested one second (6, uint32).
  EXPECT_FALSE(data.GetVar("health", eSavedVarType_UInt32, &lUnsigned));
  EXPECT_EQ(log.Count("ERROR: Variable 'health' in class 'player' has incorrect type 5 (correct is 6)!\n"), 1);
  EXPECT_EQ(lUnsigned, 77u);
  EXPECT_FALSE(data.GetVar("mana", eSavedVarType_Int32, &lOut));
  EXPECT_EQ(log.Count("ERROR: Saved variable 'mana' in class 'player' was not found!\n"), 1);

  data.AddSubClass("weapon", "cWeapon", 0, "");
  EXPECT_EQ(data.GetSubClass("weapon", "cWeapon", 1), nullptr);
  EXPECT_EQ(log.Count("ERROR: Sub-class 'weapon' in class 'player' has incorrect classflags 0 (correct is 1)!\n"), 1);
  EXPECT_NE(data.GetSubClass("weapon", "cWeapon", 0), nullptr);
}

TEST(SavedClassDataTest, NamesSharingAHashAreToldApart) {
  std::unordered_map<uint32_t, tString> mapSeen;
  tString sFirst, sSecond;
  // Tries m0, m1, m2 and so on until two names share a 32-bit hash. The loop must end because
  // there are finitely many hash values. emplace keeps the earlier entry when the key exists, so
  // it->second is still the first name of the pair.
  for (int i = 0; sSecond.empty(); ++i) {
    tString sName = "m" + std::to_string(i);
    auto [it, bNew] = mapSeen.emplace(cString::GetHash(sName), sName);
    if (!bNew) {
      sFirst = it->second;
      sSecond = sName;
    }
  }
  cSavedClassData data("a", "cA", 0, "");
  const float fFirst = 1.0f;
  data.AddVar(sFirst, eSavedVarType_Float, &fFirst);
  data.AddSubClass(sFirst, "cB", 0, "");
  EXPECT_EQ(data.FindVar(sSecond), nullptr);
  EXPECT_EQ(data.FindSubClass(sSecond), nullptr);
  EXPECT_NE(data.FindVar(sFirst), nullptr);
}

TEST(SavedClassDataTest, ClearedRecordsAreReusedAndStringsReplaceTheirDestination) {
  ReleaseSavedVarPools();
  cSavedClassData data("a", "cA", 0, "");
  const tString sLong = "a string long enough to live on the heap, not in the object";
  data.AddVar("text", eSavedVarType_String, &sLong);
  const tWString wsName = u"wide";
  data.AddVar("wide", eSavedVarType_WString, &wsName);
  data.AddSubClass("child", "cB", 0, "")->AddVar("inner", eSavedVarType_String, &sLong);
  data.Clear();
  EXPECT_EQ(data.GetVarNum(), 0);
  EXPECT_EQ(data.GetSubClassNum(), 0);
  EXPECT_EQ(data.FindVar("text"), nullptr);
  // Clearing reaches into sub-classes: "text", "wide" and the child's "inner" make three returned
  // records.
  EXPECT_EQ(GetSavedVarPoolSize(), 3u);

  const tString sShort = "hi";
  data.AddVar("text", eSavedVarType_String, &sShort);
  EXPECT_EQ(GetSavedVarPoolSize(), 2u);
  // The destination starts with longer text, so appending or a partial overwrite would show up as
  // something other than "hi".
  tString sOut = "previous content";
  EXPECT_TRUE(data.GetVar("text", eSavedVarType_String, &sOut));
  EXPECT_EQ(sOut, "hi");
  data.AddVar("wide", eSavedVarType_WString, &wsName);
  tWString wsOut = u"longer previous content";
  EXPECT_TRUE(data.GetVar("wide", eSavedVarType_WString, &wsOut));
  EXPECT_EQ(wsOut, u"wide");
  ReleaseSavedVarPools();
  EXPECT_EQ(GetSavedVarPoolSize(), 0u);
}

}  // namespace
}  // namespace vyke
