/*
 * Exercises a store of named variables whose values are held as text: what a load from XML keeps,
 * which text each typed setter writes, and how the typed getters parse that text or fall back to
 * the caller's default. The fixture builds the element tree in memory, so no file is involved. A
 * test fills that tree and loads it, or sets variables directly, then reads through the getters.
 * As the types share one text form, a value set as one type can be read as another.
 */
#include "engine/resources/ResourceVarsObject.h"

#include <gtest/gtest.h>

#include "engine/system/Color.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class ResourceVarsObjectTest : public ::testing::Test {
 protected:
  // A null argument leaves its attribute out altogether, which is a different case from an empty
  // string.
  void AddVar(const char* asName, const char* asValue) {
    cXmlElement* pVar = mRoot.CreateChildElement("Var");
    if (asName) pVar->SetAttribute("Name", asName);
    if (asValue) pVar->SetAttribute("Value", asValue);
  }

  cXmlElement mRoot{"UserVariables", nullptr};
  cResourceVarsObject mVars;
};

TEST_F(ResourceVarsObjectTest, ResourceVars_LoadKeepsFirstValueOfRepeatedName) {
  AddVar("Speed", "1.5");
  // The first value, 1.5, wins over 9. Names are compared with their case, so "speed" below is a
  // separate variable holding 3.
  AddVar("Speed", "9");
  AddVar("speed", "3");
  // A text child between the Var elements must be passed over.
  mRoot.CreateChildText("ignored");
  AddVar("NoValue", nullptr);
  AddVar(nullptr, "nameless");
  mVars.LoadVariables(&mRoot);

  EXPECT_FLOAT_EQ(mVars.GetVarFloat("Speed", 0), 1.5f);
  EXPECT_EQ(mVars.GetVarInt("speed", 0), 3);
  // A missing Value counts as empty text, so the variable exists and the default is not used; a
  // missing Name files its value under the empty name.
  EXPECT_EQ(mVars.GetVarString("NoValue", "default"), "");
  EXPECT_EQ(mVars.GetVarString("", "default"), "nameless");
}

TEST_F(ResourceVarsObjectTest, ResourceVars_LoadReplacesEarlierVariablesButAddVarReplacesValue) {
  mVars.AddVarInt("Old", 1);
  AddVar("New", "2");
  mVars.LoadVariables(&mRoot);
  EXPECT_EQ(mVars.GetVarInt("Old", -1), -1);

  mVars.AddVarInt("New", 7);
  EXPECT_EQ(mVars.GetVarInt("New", 0), 7);
}

TEST_F(ResourceVarsObjectTest, ResourceVars_BoolIsTrueOnlyForTrueInAnyCase) {
  struct {
    const char* msText;
    bool mbExpected;
  } vCases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"1", false}, {"yes", false}, {"", false}};
  for (const auto& c : vCases) {
    mVars.AddVarString("B", c.msText);
    // The default passed is the opposite of the expected answer, so a fallback would show: for "1"
    // the default is true and the result must be false.
    EXPECT_EQ(mVars.GetVarBool("B", !c.mbExpected), c.mbExpected) << c.msText;
  }
}

TEST_F(ResourceVarsObjectTest, ResourceVars_MissingVariableGivesDefaultInEveryGetter) {
  EXPECT_TRUE(mVars.GetVarBool("x", true));
  EXPECT_EQ(mVars.GetVarInt("x", 42), 42);
  EXPECT_FLOAT_EQ(mVars.GetVarFloat("x", 2.5f), 2.5f);
  EXPECT_EQ(mVars.GetVarVector2f("x", cVector2f(1, 2)), cVector2f(1, 2));
  EXPECT_EQ(mVars.GetVarVector3f("x", cVector3f(1, 2, 3)), cVector3f(1, 2, 3));
  EXPECT_EQ(mVars.GetVarColor("x", cColor(0.1f, 0.2f, 0.3f, 0.4f)), cColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(mVars.GetVarString("x", "d"), "d");
}

TEST_F(ResourceVarsObjectTest, ResourceVars_PresentButUnparsableValues) {
  mVars.AddVarString("v", "abc");
  EXPECT_FALSE(mVars.GetVarBool("v", true));
  // The default is for absent names only: "abc" is present, so it reads as 0 and not 5.
  EXPECT_EQ(mVars.GetVarInt("v", 5), 0);
  // Vectors and colours need exactly their count of numbers.
  mVars.AddVarString("two", "1 2");
  // Two numbers are too few for three parts, so the whole default comes back, not a mix of 1, 2
  // and 9.
  EXPECT_EQ(mVars.GetVarVector3f("two", cVector3f(7, 8, 9)), cVector3f(7, 8, 9));
  EXPECT_EQ(mVars.GetVarVector2f("two", cVector2f(0, 0)), cVector2f(1, 2));
}

TEST_F(ResourceVarsObjectTest, ResourceVars_ValuesAreStoredInTheirTextForms) {
  mVars.AddVarBool("b", false);
  mVars.AddVarInt("i", -17);
  mVars.AddVarFloat("f1", 1.5f);
  mVars.AddVarFloat("f2", 2.0f);
  mVars.AddVarFloat("f3", 0.125f);
  mVars.AddVarFloat("f4", -3.0f);
  mVars.AddVarVector2f("v2", cVector2f(1, 2.5f));
  mVars.AddVarVector3f("v3", cVector3f(1, 2, 3));
  mVars.AddVarColor("c", cColor(0.5f, 0, 1, 0.25f));

  EXPECT_EQ(mVars.GetVarString("b", ""), "false");
  EXPECT_EQ(mVars.GetVarString("i", ""), "-17");
  EXPECT_EQ(mVars.GetVarString("f1", ""), "1.5");
  EXPECT_EQ(mVars.GetVarString("f2", ""), "2");
  EXPECT_EQ(mVars.GetVarString("f3", ""), "0.125");
  EXPECT_EQ(mVars.GetVarString("f4", ""), "-3");
  // Single floats drop trailing zeros, but vector and colour parts keep six decimals and are
  // parted by three spaces.
  EXPECT_EQ(mVars.GetVarString("v2", ""), "1.000000   2.500000");
  EXPECT_EQ(mVars.GetVarString("v3", ""), "1.000000   2.000000   3.000000");
  EXPECT_EQ(mVars.GetVarString("c", ""), "0.500000   0.000000   1.000000   0.250000");
}

TEST_F(ResourceVarsObjectTest, ResourceVars_WrittenValuesReadBack) {
  // These values fit exactly in both binary and six decimals, so the trip through text loses
  // nothing.
  mVars.AddVarVector3f("v3", cVector3f(1.25f, -2, 3));
  mVars.AddVarVector2f("v2", cVector2f(4, 5));
  mVars.AddVarColor("c", cColor(0.5f, 0.25f, 1, 0));
  mVars.AddVarFloat("f", -0.75f);
  EXPECT_EQ(mVars.GetVarVector3f("v3", cVector3f(0, 0, 0)), cVector3f(1.25f, -2, 3));
  EXPECT_EQ(mVars.GetVarVector2f("v2", cVector2f(0, 0)), cVector2f(4, 5));
  EXPECT_EQ(mVars.GetVarColor("c", cColor()), cColor(0.5f, 0.25f, 1, 0));
  EXPECT_FLOAT_EQ(mVars.GetVarFloat("f", 0), -0.75f);
}

TEST_F(ResourceVarsObjectTest, ResourceVars_NullElementIsReportedAndLeavesNoVariables) {
  mVars.AddVarInt("i", 1);
  test::cLogCapture log;
  // A null element still empties the store, so i falls back from 1 to -1.
  mVars.LoadVariables(nullptr);
  EXPECT_EQ(mVars.GetVarInt("i", -1), -1);
  EXPECT_EQ(log.CountContaining("null element"), 1);
}

}  // namespace
}  // namespace vyke
