/*
 * Checks the XML node tree: how attributes are stored, ordered, converted and found, how children
 * are linked, and which bytes the writer appends to a buffer. Most tests fill a cXmlElement on the
 * stack and compare its getters, its two attribute orders (first set and by name) and its written
 * text with known answers. Where mixes of setting, taking and removing are tried, a plain vector
 * of name and value pairs goes through the same steps and gives the answer. Written turns a node
 * into a string for the writer checks, and cFailingDocument reports a fixed parse error so that
 * error and path handling can be followed without any XML text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/BinaryBuffer.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlText.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A document whose reading fails the way a parser reports it.
class cFailingDocument : public iXmlDocument {
 public:
  cFailingDocument() : iXmlDocument("Root") {}
  bool ParseFile(const tWString&) override {
    // The message already names the row and column in words. The two numbers passed beside it are
    // what GetErrorRow and GetErrorCol hand back.
    SetError("Error reading end tag. in line 3, column 7", 3, 7);
    return false;
  }
  bool SaveToFile(const tWString& asPath) override {
    // Keeps the path that Save passes on, which shows whether the path survived a failed read.
    msSavedTo = asPath;
    return true;
  }
  tWString msSavedTo;
};

// The node's written text as a string. alLevel is the indentation depth at four spaces a level, so
// level 2 puts eight spaces before an element. GetData fills raw memory and cannot grow the
// string, so the string gets its full size first, and the position goes back to 0 so that reading
// starts at the first byte.
std::string Written(iXmlNode& aNode, int alLevel = 0) {
  cBinaryBuffer buffer;
  aNode.SaveToBuffer(&buffer, alLevel);
  std::string sText(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sText.data(), sText.size());
  return sText;
}

// The cases share one element, so their names must differ or one would overwrite another.
// Comparing the raw text, not a converted value, pins down the form that ends up in files.
TEST(XmlElement, TypedSettersStoreTheirTextForms) {
  cXmlElement element("E", nullptr);
  struct {
    const char* mpName;
    std::function<void()> mSet;
    const char* mpExpected;
  } vCases[] = {
      {"f1", [&] { element.SetAttributeFloat("f1", 0.1f); }, "0.1"},
      {"f2", [&] { element.SetAttributeFloat("f2", 1.f); }, "1"},
      {"f3", [&] { element.SetAttributeFloat("f3", 1.f / 3.f); }, "0.333333"},
      {"i", [&] { element.SetAttributeInt("i", -42); }, "-42"},
      {"u", [&] { element.SetAttributeUInt("u", 4000000000u); }, "4000000000"},
      {"u64", [&] { element.SetAttributeUInt64("u64", 18000000000000000000ull); }, "18000000000000000000"},
      {"b", [&] { element.SetAttributeBool("b", true); }, "true"},
      {"v2", [&] { element.SetAttributeVector2f("v2", cVector2f(1.5f, -2)); }, "1.5 -2"},
      {"v3", [&] { element.SetAttributeVector3f("v3", cVector3f(1, 2, 3)); }, "1 2 3"},
      {"v2l", [&] { element.SetAttributeVector2l("v2l", cVector2l(4, -5)); }, "4 -5"},
      {"v3l", [&] { element.SetAttributeVector3l("v3l", cVector3l(6, 7, 8)); }, "6 7 8"},
      {"c", [&] { element.SetAttributeColor("c", cColor(1, 0.5f, 0, 1)); }, "1 0.5 0 1"},
      {"id", [&] { element.SetAttributeID("id", tID(2, 99, 7)); }, "2 7 99"},
      {"w", [&] { element.SetAttributeStringW("w", u"wide"); }, "wide"},
      // Wide text is narrowed unit by unit: a unit above 255 becomes '_', one below stays a byte.
      {"w8", [&] { element.SetAttributeStringW("w8", u"\u20AC\u00E9x"); }, "_\xE9x"},
  };
  for (auto& c : vCases) {
    c.mSet();
    ASSERT_NE(element.GetAttribute(c.mpName), nullptr) << c.mpName;
    EXPECT_STREQ(element.GetAttribute(c.mpName), c.mpExpected) << c.mpName;
  }
  // The text order of an ID is not that of its constructor: tID(2, 99, 7) is stored as "2 7 99".
  // The getter has to swap the last two numbers back, which a check of the text alone would not
  // show.
  EXPECT_EQ(element.GetAttributeID("id"), tID(2, 99, 7));
  EXPECT_EQ(element.GetAttributeVector3f("v3"), cVector3f(1, 2, 3));
  EXPECT_EQ(element.GetAttributeStringW("w"), u"wide");
  // Narrowing loses the euro sign for good, since it comes back as the '_' that replaced it. The
  // byte 0xE9 widens to the same unit it came from.
  EXPECT_EQ(element.GetAttributeStringW("w8"), u"_\u00E9x");
  EXPECT_EQ(element.GetAttributeStringW("missing", u"def"), u"def");
}

// The numbers' text is what "%g" prints: six significant digits, the shorter of fixed and
// exponent forms, no trailing zeros; the edges by their known text, then random floats of every
// exponent beside the C library's own formatting.
TEST(XmlElement, FloatTextIsThatOfPercentG) {
  cXmlElement element("E", nullptr);
  const float fInf = std::numeric_limits<float>::infinity();
  // The form depends on the exponent after rounding to six digits: fixed from -4 to 5, exponent
  // form outside that. So 0.0001 stays fixed and 1e-5 does not, and 999999 stays fixed while
  // 999999.5 rounds up to 1000000, whose exponent is 6, and becomes "1e+06".
  const struct {
    float mfValue;
    const char* mpExpected;
  } vCases[] = {
      {0.f, "0"},
      {-0.f, "-0"},
      {1e-5f, "1e-05"},
      {0.0001f, "0.0001"},
      {123456.f, "123456"},
      {1234567.f, "1.23457e+06"},
      {999999.5f, "1e+06"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      // Exactly halfway between two six-digit texts: the even one.
      {12345.25f, "12345.2"},
      {12345.75f, "12345.8"},
      {-0.000123455f, "-0.000123455"},
      // Rounding that carries into a new leading digit, and the smallest fixed forms.
      {9.9999995f, "10"},
      {99999.95f, "100000"},
      {0.000099999997f, "0.0001"},
      {0.00012345678f, "0.000123457"},
      {100000.f, "100000"},
      {-42.f, "-42"},
      {999999.f, "999999"},
      {0.5f, "0.5"},
      {3.4028235e38f, "3.40282e+38"},
      {1e-45f, "1.4013e-45"},
      {fInf, "inf"},
      {-fInf, "-inf"},
      {std::nanf(""), "nan"},
      {-std::nanf(""), "-nan"},
  };
  // The same attribute is overwritten for all cases, so a short text after a longer one must leave
  // no rest behind: "10" follows "-0.000123455".
  for (const auto& c : vCases) {
    element.SetAttributeFloat("f", c.mfValue);
    EXPECT_STREQ(element.GetAttribute("f"), c.mpExpected) << c.mpExpected;
  }
  // Numbers in a list follow the same rules one by one, with a single space between them.
  element.SetAttributeColor("c", cColor(-0.f, 1e-5f, 1234567.f, -fInf));
  EXPECT_STREQ(element.GetAttribute("c"), "-0 1e-05 1.23457e+06 -inf");
  // INT_MIN is the edge for integers: its magnitude, 2147483648, does not fit an int, so a
  // formatter that negates first in the same type would overflow.
  element.SetAttributeVector3l("l", cVector3l(INT_MIN, INT_MAX, 0));
  EXPECT_STREQ(element.GetAttribute("l"), "-2147483648 2147483647 0");

  // The fixed seed gives the same values in each run, so a mismatch can be repeated.
  std::mt19937 rng(58);
  // Room to spare: the longest "%g" text of a float has 12 characters, as in "-1.17549e-38", so
  // three of them with two spaces and the ending zero take 39 bytes.
  char vExpected[128];
  for (int i = 0; i < 200000; ++i) {
    // Drawn once per round and shared by values 0 and 2, which therefore have the same sign and
    // fraction bits and differ in their exponent.
    const uint32_t lBits = static_cast<uint32_t>(rng());
    float vValues[4];
    for (int j = 0; j < 4; ++j) {
      // Half of them anywhere in the bit patterns, half near the sizes a level's numbers have.
      const uint32_t lNear = (lBits & 0x807FFFFFu) | ((100u + j * 7 + (lBits >> 27)) << 23);
      // Odd places take any 32 bits, so infinities, NaNs and denormals turn up too. Even places
      // keep the sign and the 23 fraction bits and get a new exponent field: 100 plus 0 to 31 for
      // j = 0, and 114 plus 0 to 31 for j = 2. With the float's bias of 127 that means powers of
      // two from -27 to 4 and from -13 to 18.
      const uint32_t lPattern = j % 2 ? static_cast<uint32_t>(rng()) : lNear;
      // Copies the bits unchanged. A cast would convert the number, and reading the integer
      // through a float pointer would break the aliasing rules.
      std::memcpy(&vValues[j], &lPattern, sizeof(float));
    }
    // Widening a float to double is exact, so the C library formats the very value that the
    // element is given.
    std::snprintf(vExpected, sizeof(vExpected), "%g %g %g", static_cast<double>(vValues[0]),
                  static_cast<double>(vValues[1]), static_cast<double>(vValues[2]));
    element.SetAttributeVector3f("v", cVector3f(vValues[0], vValues[1], vValues[2]));
    // Stops at the first difference, since a wrong rule could otherwise report thousands of them.
    ASSERT_STREQ(element.GetAttribute("v"), vExpected);
    std::snprintf(vExpected, sizeof(vExpected), "%g", static_cast<double>(vValues[3]));
    element.SetAttributeFloat("f", vValues[3]);
    ASSERT_STREQ(element.GetAttribute("f"), vExpected);
  }
}

TEST(XmlElement, GettersConvertOrFallBackToDefault) {
  cXmlElement element("E", nullptr);
  element.SetAttributeString("True", "True");
  element.SetAttributeString("One", "1");
  element.SetAttributeString("Abc", "abc");
  element.SetAttributeString("Two", "1 2");
  EXPECT_TRUE(element.GetAttributeBool("True", false));
  // The text "1" is not true for a bool, and the default of true is not used either. A default
  // stands in for a missing attribute, not for one whose text is something else.
  EXPECT_FALSE(element.GetAttributeBool("One", true));
  EXPECT_TRUE(element.GetAttributeBool("Missing", true));
  // Text that is no number gives 0 and not the default 5, because the attribute exists.
  EXPECT_EQ(element.GetAttributeInt("Abc", 5), 0);
  EXPECT_EQ(element.GetAttributeInt("Missing", 5), 5);
  // Vectors differ from single numbers here: "1 2" has too few parts for three, and the whole
  // default comes back, not a mix such as 1 2 9.
  EXPECT_EQ(element.GetAttributeVector3f("Two", cVector3f(9, 9, 9)), cVector3f(9, 9, 9));
  EXPECT_EQ(element.GetAttributeString("Missing", "def"), "def");
  EXPECT_EQ(element.GetAttribute("Missing"), nullptr);
}

TEST(XmlElement, AttributesKeepTheOrderTheyWereFirstSet) {
  cXmlElement element("E", nullptr);
  element.SetAttributeString("b", "1");
  element.SetAttributeString("a", "2");
  // Setting a name that exists changes its value and keeps its place, so "b" is still before "a".
  element.SetAttributeString("b", "3");
  EXPECT_EQ(element.GetAttributeOrder(), (tStringList{"b", "a"}));
  EXPECT_STREQ(element.GetAttribute("b"), "3");
  element.RemoveAttribute("b");
  element.RemoveAttribute("missing");
  // A removed name has lost its place, so setting it again puts it at the end. Removing a name
  // that was not there changed nothing.
  element.SetAttributeString("b", "4");
  EXPECT_EQ(element.GetAttributeOrder(), (tStringList{"a", "b"}));
  EXPECT_EQ(Written(element), "<E a=\"2\" b=\"4\" />\n");
}

TEST(XmlElement, ManyAttributesKeepBothOrdersThroughRemovals) {
  cXmlElement element("E", nullptr);
  element.SetAttributeString("m", "kept");
  for (int i = 0; i < 100; ++i) element.SetAttributeInt("a" + std::to_string(i), i);
  // Takes out the 50 even numbers. With "m" and the 50 odd ones left, 51 attributes remain.
  for (int i = 0; i < 100; i += 2) element.RemoveAttribute("a" + std::to_string(i));
  element.SetAttributeString("m", "changed");
  // A value set again keeps the texts of the others where they are.
  const char* pOther = element.GetAttribute("a51");
  element.SetAttributeInt("a53", -1);
  EXPECT_STREQ(pOther, "51");
  EXPECT_STREQ(element.GetAttribute("m"), "changed");
  EXPECT_EQ(element.GetAttributeInt("a99", 0), 99);
  EXPECT_EQ(element.GetAttribute("a50"), nullptr);
  // Name order for the library's printer, first-set order for the engine's writer.
  tStringList lstByName;
  element.ForEachAttributeByName([&](const tXmlAttribute& aAttribute) { lstByName.push_back(aAttribute.msName); });
  // Names compare character by character, not by their numbers: "a1" comes before "a11", and "a11"
  // before "a3". "a0" and "a10" are gone by now.
  EXPECT_EQ(lstByName.front(), "a1");
  EXPECT_EQ(lstByName.back(), "m");
  EXPECT_TRUE(std::is_sorted(lstByName.begin(), lstByName.end()));
  const tStringList lstOrder = element.GetAttributeOrder();
  ASSERT_EQ(lstOrder.size(), 51u);
  // "m" was set first and changed later, which did not move it, although it is last by name.
  EXPECT_EQ(lstOrder.front(), "m");
  EXPECT_EQ(*std::next(lstOrder.begin()), "a1");
  EXPECT_EQ(lstOrder.back(), "a99");
}

// Elements read from files we write get their attributes in name order and keep no name index
// until one comes out of order; every mix of adds in and out of order, sets and removals must
// find and list what a plain model of the attributes holds. Writers filling an element with
// its order deferred must leave the same element: found alike while it is filled, and listed
// and written alike once it is read whole (a removal settles it midway).
TEST(XmlElement, AttributesAddedInAndOutOfNameOrderAreFoundAsAModelHoldsThem) {
  // Each list is a run of steps. A plain name is set, '+' before a name passes it through
  // TakeAttribute, and '-' removes it.
  const tStringList lstRuns[] = {
      {"a", "b", "c", "d"},            // in order throughout
      {"a", "c", "b", "d", "-c", "e"},  // out of order once, then a removal
      {"b", "-b", "a", "c", "-a", "-c", "b", "a"},  // emptied, then out of order
      {"c", "-a", "-c", "c", "d", "+c", "b", "-d", "a"},
      {"x1", "x10", "x2", "x11", "+x1", "-x10", "x0"},
      {"b", "\xC3" "a", "a", "", "\xC3", "+b", "B"},  // bytes above 127 sort last, the empty name first
  };
  // The runs go through twice, first with the order kept from step to step and then with it
  // deferred. Both must agree with the same model.
  for (const bool bDeferred : {false, true}) {
    for (const tStringList& lstRun : lstRuns) {
      SCOPED_TRACE(bDeferred ? "deferred" : "one at a time");
      cXmlElement element("E", nullptr);
      if (bDeferred) element.DeferAttributeOrder();
      std::vector<std::pair<tString, tString>> vModel;  // in first-set order
      int lStep = 0;
      for (const tString& sStep : lstRun) {
        // The counter also moves on for removals, so no two steps of a run share a value and a
        // stale one cannot pass for the right one.
        const tString sValue = std::to_string(++lStep);
        if (sStep[0] == '-') {
          const tString sName = sStep.substr(1);
          element.RemoveAttribute(sName);
          // Erasing closes the gap, so a name added again later goes to the end of the model, as
          // it must in the element.
          std::erase_if(vModel, [&](const auto& aPair) { return aPair.first == sName; });
          continue;
        }
        const bool bTake = sStep[0] == '+';
        const tString sName = bTake ? sStep.substr(1) : sStep;
        if (bTake) {
          element.TakeAttribute(tString(sName), tString(sValue));
        } else {
          element.SetAttributeString(sName, sValue);
        }
        // A name the model holds keeps its place and takes the new value; a new name is appended.
        // In the run "c -a -c c d +c b -d a" this leaves c, b, a, with c holding the value of step
        // 6.
        auto it = std::find_if(vModel.begin(), vModel.end(), [&](const auto& aPair) { return aPair.first == sName; });
        if (it != vModel.end()) {
          it->second = sValue;
        } else {
          vModel.emplace_back(sName, sValue);
        }
        // Looks up all names after each setting or taking, so a wrong index shows at the step that
        // caused it. For a deferred element this is the lookup while it is still being filled.
        for (const auto& [sModelName, sModelValue] : vModel) {
          EXPECT_EQ(element.GetAttributeString(sModelName, "none"), sModelValue) << sModelName;
        }
      }
      tString sWritten = "<E";
      for (const auto& [sName, sValue] : vModel) sWritten += " " + sName + "=\"" + sValue + "\"";
      // The first whole read in the run, made without calling SettleAttributes, so writing must
      // itself cope with a deferred order.
      EXPECT_EQ(Written(element), sWritten + " />\n");
      tStringList lstOrder;
      for (const auto& [sName, sValue] : vModel) {
        lstOrder.push_back(sName);
        ASSERT_NE(element.GetAttribute(sName), nullptr) << sName;
        EXPECT_EQ(element.GetAttributeString(sName), sValue) << sName;
      }
      EXPECT_EQ(element.GetAttributeOrder(), lstOrder);
      EXPECT_EQ(element.GetAttribute("-"), nullptr);
      EXPECT_EQ(element.GetAttribute("zz"), nullptr);
      auto vSorted = vModel;
      // Pairs sort by name first, and names are unique in the model, so values never decide.
      // std::string compares characters as unsigned, which puts bytes above 127 last.
      std::sort(vSorted.begin(), vSorted.end());
      std::vector<std::pair<tString, tString>> vByName;
      element.ForEachAttributeByName(
          [&](const tXmlAttribute& aAttribute) { vByName.emplace_back(aAttribute.msName, aAttribute.msValue); });
      EXPECT_EQ(vByName, vSorted) << lstRun.front();
      // Settled now: a later setting finds its place.
      element.SettleAttributes();
      element.SetAttributeString("zz", "last");
      EXPECT_EQ(element.GetAttributeOrder().back(), "zz");
      EXPECT_STREQ(element.GetAttribute("zz"), "last");
    }
  }
}

// Elements of one kind are filled with the same names in the same order, and each one after
// the first takes the order sorted for it: every one must still find and list its own values,
// and a list that differs in one name, or names one twice, must get its own order.
TEST(XmlElement, DeferredElementsFilledAlikeEachKeepTheirOwnValues) {
  // The third list differs from the first in its last name. The fourth is as long but names ID
  // twice, so it holds five attributes: ID first gets 19, then 22, and stays in front with 22. The
  // fifth repeats the first list, to see that the odd ones between have not spoiled the order
  // taken over.
  const tStringList lstNames[] = {
      {"ID", "Name", "CreStamp", "ModStamp", "WorldPos", "Active"},
      {"ID", "Name", "CreStamp", "ModStamp", "WorldPos", "Active"},
      {"ID", "Name", "CreStamp", "ModStamp", "WorldPos", "Zone"},
      {"ID", "Name", "CreStamp", "ID", "WorldPos", "Active"},
      {"ID", "Name", "CreStamp", "ModStamp", "WorldPos", "Active"},
  };
  // Runs on across the elements, so a value taken from an earlier element cannot match by chance.
  int lValue = 0;
  for (const tStringList& lstRun : lstNames) {
    cXmlElement element("E", nullptr);
    element.DeferAttributeOrder();
    std::vector<std::pair<tString, tString>> vModel;
    for (const tString& sName : lstRun) {
      const tString sValue = std::to_string(++lValue);
      element.SetAttributeString(sName, sValue);
      auto it = std::find_if(vModel.begin(), vModel.end(), [&](const auto& aPair) { return aPair.first == sName; });
      if (it != vModel.end()) {
        it->second = sValue;
      } else {
        vModel.emplace_back(sName, sValue);
      }
    }
    // Settles the deferred order before the attributes are walked both ways below.
    element.SettleAttributes();
    std::vector<std::pair<tString, tString>> vInOrder, vByName;
    for (const tXmlAttribute& attribute : element.GetAttributes()) vInOrder.emplace_back(attribute.msName, attribute.msValue);
    element.ForEachAttributeByName(
        [&](const tXmlAttribute& aAttribute) { vByName.emplace_back(aAttribute.msName, aAttribute.msValue); });
    EXPECT_EQ(vInOrder, vModel);
    auto vSorted = vModel;
    std::sort(vSorted.begin(), vSorted.end());
    EXPECT_EQ(vByName, vSorted);
    for (const auto& [sName, sValue] : vModel) EXPECT_EQ(element.GetAttributeString(sName, "none"), sValue) << sName;
    EXPECT_EQ(element.GetAttribute("Missing"), nullptr);
  }
}

TEST(XmlElement, AttributesTakenAsAListAreHeldAsWhenTakenOneByOne) {
  struct sCase {
    tStringList lstBefore;  // set on the element first
    tStringList lstTaken;
  };
  const sCase vCases[] = {
      {{}, {"a", "b", "c"}},                          // in name order: no index
      {{}, {"ID", "Name", "CreStamp", "ModStamp", "WorldPos"}},  // as a saved object has them
      {{}, {"b", "a", "b", "c", "a"}},                // names given twice
      {{}, {"\xC3", "", "B", "a"}},                   // bytes above 127 last, the empty name first
      {{"m", "c"}, {"a", "m", "z"}},                  // into an element that has attributes
      {{}, {}},
  };
  for (const sCase& test : vCases) {
    // The same names and values go into both: listed gets them in one TakeAttributes call, single
    // through one TakeAttribute call after another. single is the measure.
    cXmlElement listed("E", nullptr), single("E", nullptr);
    for (const tString& sName : test.lstBefore) {
      listed.SetAttributeString(sName, "before");
      single.SetAttributeString(sName, "before");
    }
    // The list views texts of its maker's, which outlive the call only.
    std::vector<tXmlAttribute> vList;
    std::vector<tString> vValues;
    // Without this, growth would move the strings, and a short string keeps its characters inside
    // itself, so the views already in vList would point at dead memory.
    vValues.reserve(test.lstTaken.size());
    for (const tString& sName : test.lstTaken) {
      // The size is read before the string is added, so values count from 1. For b, a, b, c, a the
      // later values win at the first places: b is 3, a is 5, c is 4.
      const tString& sValue = vValues.emplace_back(std::to_string(vValues.size() + 1));
      vList.push_back(tXmlAttribute{sName, sValue});
      single.TakeAttribute(tString(sName), tString(sValue));
    }
    listed.TakeAttributes(vList, 1);
    // The list is used up by the call and comes back empty.
    EXPECT_TRUE(vList.empty());
    // A later setting and removal find their places in both alike.
    for (cXmlElement* pElement : {&listed, &single}) {
      pElement->SetAttributeString("Section", "s");
      // Several cases hold no "b", and there the removal must change nothing.
      pElement->RemoveAttribute("b");
    }
    // Puts the first-set order and then the name order into one vector, so a single comparison
    // covers both.
    auto dump = [](const cXmlElement& aElement) {
      std::vector<std::pair<tString, tString>> vOut;
      for (const tXmlAttribute& attribute : aElement.GetAttributes()) {
        vOut.emplace_back(attribute.msName, attribute.msValue);
      }
      aElement.ForEachAttributeByName(
          [&](const tXmlAttribute& aAttribute) { vOut.emplace_back(aAttribute.msName, aAttribute.msValue); });
      return vOut;
    };
    const auto vExpected = dump(single);
    EXPECT_EQ(dump(listed), vExpected) << test.lstTaken.size();
    for (const auto& [sName, sValue] : vExpected) EXPECT_EQ(listed.GetAttributeString(sName, "none"), sValue) << sName;
  }
}

TEST(XmlNode, ChildLookupAndConversion) {
  cXmlElement root("Root", nullptr);
  // The text comes first on purpose: the search for the first element has to step over it.
  cXmlText* pText = root.CreateChildText("hello");
  cXmlElement* pFirst = root.CreateChildElement("Item");
  pFirst->SetAttributeInt("n", 1);
  root.CreateChildElement("Other");
  cXmlElement* pSecond = root.CreateChildElement("Item");
  EXPECT_EQ(pFirst->GetParent(), &root);
  EXPECT_EQ(root.GetFirstElement(), pFirst);
  EXPECT_EQ(root.GetFirstElement("Item"), pFirst);
  // Of two children with the same name the earlier one is found. Names match by exact case, and
  // texts match only whole, as the next checks show.
  EXPECT_NE(root.GetFirstElement("Item"), pSecond);
  EXPECT_EQ(root.GetFirstElement("item"), nullptr);
  EXPECT_EQ(root.GetFirstText(), pText);
  EXPECT_EQ(root.GetFirstText("hello"), pText);
  EXPECT_EQ(root.GetFirstText("hell"), nullptr);
  EXPECT_EQ(pText->ToElement(), nullptr);
  EXPECT_EQ(pFirst->ToText(), nullptr);
  EXPECT_EQ(pText->ToText(), pText);
  // Scripts see each kind of node by its class name.
  EXPECT_EQ(pText->GetScriptableClassName(), "cXmlText");
  EXPECT_EQ(pFirst->GetScriptableClassName(), "cXmlElement");
  // Naming the base class in the call bypasses the override, which gives the base's own name.
  EXPECT_EQ(pFirst->iXmlNode::GetScriptableClassName(), "iXmlNode");

  cXmlNodeListIterator it = root.GetChildIterator();
  EXPECT_EQ(it.GetScriptableClassName(), "tIteratorClass");
  // Peeking does not move on, so the loop below still counts all four children.
  EXPECT_EQ(it.PeekNext(), pText);
  int lCount = 0;
  while (it.HasNext()) {
    EXPECT_NE(it.Next(), nullptr);
    ++lCount;
  }
  EXPECT_EQ(lCount, 4);
  // At the end both calls give null, and asking again after that is allowed.
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.PeekNext(), nullptr);

  root.DestroyChildren();
  EXPECT_EQ(root.GetFirstElement(), nullptr);
}

TEST(XmlNode, ChildrenOfATextHaveNoParentElement) {
  cXmlElement root("Root", nullptr);
  cXmlText* pText = root.CreateChildText("hello");
  EXPECT_EQ(pText->GetParent(), &root);
  // A text is no element, so it cannot be handed out as one.
  EXPECT_EQ(pText->CreateChildElement("Inner")->GetParent(), nullptr);
  EXPECT_EQ(pText->CreateChildText("more")->GetParent(), nullptr);
  // The child hangs on the text and can be found from it, although its GetParent gives null.
  EXPECT_EQ(pText->GetFirstElement("Inner")->GetValue(), "Inner");
}

// One written form to check. mBuild gets a fresh element named "Root" and may rename it with
// SetValue. mpName becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct WriterCase {
  const char* mpName;
  std::function<void(cXmlElement&)> mBuild;
  const char* mpExpected;
};

class XmlWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(XmlWriter, ProducesExactText) {
  cXmlElement root("Root", nullptr);
  GetParam().mBuild(root);
  EXPECT_EQ(Written(root), GetParam().mpExpected);
}

// The layout these cases fix: an element without children closes itself, and one empty text child
// is enough to turn <E /> into <E></E>. Child elements go on lines of their own, four spaces
// deeper. Text is written as it is, with no indentation or line break, since either would become
// part of the content when read back; so the closing tag follows "tail" directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlWriter,
    ::testing::Values(
        WriterCase{"EmptyElement", [](cXmlElement& e) { e.SetValue("Empty"); }, "<Empty />\n"},
        WriterCase{"EmptyText", [](cXmlElement& e) { e.SetValue("E"); e.CreateChildText(""); }, "<E></E>\n"},
        WriterCase{"TextOnOneLine", [](cXmlElement& e) { e.SetValue("Name"); e.CreateChildText("Box"); },
                   "<Name>Box</Name>\n"},
        WriterCase{"MapExample",
                   [](cXmlElement& e) {
                     e.SetValue("Map");
                     e.SetAttributeString("Version", "1.00");
                     cXmlElement* pTrack = e.CreateChildElement("Track");
                     // "Name" is set before "Id" and is written before it, which shows the writer
                     // following the first-set order and not the name order.
                     pTrack->SetAttributeString("Name", "A");
                     pTrack->SetAttributeInt("Id", 3);
                     e.CreateChildElement("Note")->CreateChildText("hi");
                   },
                   "<Map Version=\"1.00\">\n    <Track Name=\"A\" Id=\"3\" />\n    <Note>hi</Note>\n</Map>\n"},
        WriterCase{"ThreeLevels",
                   [](cXmlElement& e) { e.CreateChildElement("A")->CreateChildElement("B"); },
                   "<Root>\n    <A>\n        <B />\n    </A>\n</Root>\n"},
        WriterCase{"TextAfterElements",
                   [](cXmlElement& e) {
                     e.CreateChildElement("A");
                     e.CreateChildText("tail");
                   },
                   "<Root>\n    <A />\ntail</Root>\n"},
        WriterCase{"ReservedCharactersAreEscaped",
                   [](cXmlElement& e) {
                     // Unescaped, this value would end its quotes and its tag and begin a second
                     // element. Escaped, it stays one value.
                     e.SetAttributeString("Name", "a\"/><Evil x=\"&");
                     e.CreateChildText("1 < 2 & 3 > \"0\"");
                   },
                   "<Root Name=\"a&quot;/&gt;&lt;Evil x=&quot;&amp;\">1 &lt; 2 &amp; 3 &gt; &quot;0&quot;</Root>\n"}),
    [](const ::testing::TestParamInfo<WriterCase>& aInfo) { return std::string(aInfo.param.mpName); });

TEST(XmlWriter, IndentsByLevelAndDocumentAlwaysWritesAtRoot) {
  cXmlElement element("E", nullptr);
  EXPECT_EQ(Written(element, 2), "        <E />\n");
  cFailingDocument document;
  // The level passed in is ignored for a document, while the element above gets its eight spaces.
  EXPECT_EQ(Written(document, 3), "<Root />\n");
  cBinaryBuffer buffer;
  EXPECT_TRUE(element.WriteToBuffer(&buffer));
  // Six bytes are "<E />" and its line feed.
  EXPECT_EQ(buffer.GetSize(), 6u);
}

TEST(XmlWriter, NodesAppendAfterWhatTheBufferHoldsWhereverItsPositionIs) {
  cBinaryBuffer buffer;
  buffer.AddCharArray("head|", 5);
  // The position is moved back before each save. A writer that wrote at the position would
  // overwrite "head|" and what follows it.
  buffer.SetPos(0);
  cXmlElement root("E", nullptr);
  cXmlText* pText = root.CreateChildText("t");
  root.SaveToBuffer(&buffer, 1);
  buffer.SetPos(2);
  // Level 3 adds no spaces, because a text is not indented; the document below ignores its level 2
  // as well. What is appended is "    <E>t</E>" with a line feed, then "t", then "<Root />" with a
  // line feed.
  pText->SaveToBuffer(&buffer, 3);
  buffer.SetPos(1);
  cFailingDocument document;
  document.SaveToBuffer(&buffer, 2);

  std::string sText(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sText.data(), sText.size());
  EXPECT_EQ(sText, "head|    <E>t</E>\nt<Root />\n");
}

TEST(XmlDocument, FailedReadLogsAndKeepsThePathForSave) {
  cFailingDocument document;
  // Before any read the row is -1, which no real row can be.
  EXPECT_EQ(document.GetErrorRow(), -1);
  // Made before the read, so that the line logged during it is caught.
  test::cLogCapture log;
  EXPECT_FALSE(document.CreateFromFile(u"/tmp/broken.xml"));
  EXPECT_EQ(log.Count("Failed parsing of XML document /tmp/broken.xml: Error reading end tag. in line 3, column 7\n"),
            1);
  EXPECT_EQ(document.GetErrorRow(), 3);
  EXPECT_EQ(document.GetErrorCol(), 7);
  // Save is given no path. It uses the one from CreateFromFile, which must be kept although the
  // read failed.
  EXPECT_TRUE(document.Save());
  EXPECT_EQ(document.msSavedTo, u"/tmp/broken.xml");
  EXPECT_EQ(document.GetScriptableClassName(), "iXmlDocument");
}

}  // namespace
}  // namespace vyke
