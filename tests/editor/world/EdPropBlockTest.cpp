#include <gtest/gtest.h>

#include <memory>

#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdProp.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/WorldTestSupport.h"

namespace vyke {
namespace {

using test::cCrateJournal;
using test::cCrateType;
using test::cPlainType;

TEST(EdPropBlock, ADeclarationAddedToAnAncestorLaterIsInTheNextDataAndOlderDataKeepsItsValues) {
  cCrateJournal journal;
  cPlainType root(u"Object", "");
  root.AddFloatProperty(100, "RootValue", 1.5f, 1);
  auto* pCrates = new cCrateType(&journal);
  root.AddChildType(pCrates);
  std::unique_ptr<iEdObjectData> pOld(pCrates->CreateData());
  ASSERT_NE(pOld, nullptr);
  const size_t lOldNum = pOld->GetPropValues(0).size();

  root.AddIntProperty(101, "Late", 4, 0);
  std::unique_ptr<iEdObjectData> pNew(pCrates->CreateData());
  ASSERT_NE(pNew, nullptr);
  ASSERT_EQ(pNew->GetPropValues(0).size(), lOldNum + 1);
  EXPECT_EQ(pNew->GetPropValues(0).front()->GetProperty()->GetName(), "Late");
  EXPECT_EQ(pNew->GetInt(101), 4);
  EXPECT_FLOAT_EQ(pNew->GetFloat(100), 1.5f);
  // The data made before holds the values of its own time, still whole.
  EXPECT_EQ(pOld->GetPropValues(0).size(), lOldNum);
  EXPECT_EQ(pOld->GetPropValue(101, ePropType_Int), nullptr);
  pOld->SetFloat(100, 2.5f);
  EXPECT_FLOAT_EQ(pOld->GetFloat(100), 2.5f);
}

// A block ends only its texts (plain values end with its storage): texts longer than a string
// keeps inline, set between plain values, are freed with the data (the leak checker of the
// sanitizer build sees any left), and a data made again holds the defaults.
TEST(EdPropBlock, TextsBetweenPlainValuesEndWithTheBlock) {
  cCrateJournal journal;
  cPlainType root(u"Object", "");
  auto* pCrates = new cCrateType(&journal);
  root.AddChildType(pCrates);
  root.AddFloatProperty(200, "First", 1.0f, 0);
  root.AddStringProperty(201, "Text", "short", 0);
  root.AddIntProperty(202, "Middle", 7, 0);
  root.AddStringProperty(203, "Other", "", 1);
  root.AddBoolProperty(204, "Last", true, 2);
  const std::string sLong(200, 'x');
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<iEdObjectData> pData(pCrates->CreateData());
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(pData->GetString(201), "short");
    EXPECT_EQ(pData->GetString(203), "");
    EXPECT_EQ(pData->GetInt(202), 7);
    pData->SetString(201, sLong + std::to_string(i));
    pData->SetString(203, sLong);
    pData->SetInt(202, i);
    EXPECT_EQ(pData->GetString(201), sLong + std::to_string(i));
    EXPECT_EQ(pData->GetInt(202), i);
    EXPECT_FLOAT_EQ(pData->GetFloat(200), 1.0f);
    EXPECT_TRUE(pData->GetBool(204));
  }
}

// Reading a whole element in one walk gives every value what reading each value alone gives:
// attributes in any order, names one value's prefix of another's, two kinds under one name,
// values without an attribute and attributes without a value.
TEST(EdPropBlock, ReadingAnElementGivesEachValueWhatItsOwnSearchGives) {
  cCrateJournal journal;
  cCrateType crates(&journal);
  crates.AddIntProperty(50, "Mass", 9, 1);
  crates.AddFloatProperty(51, "Massive", 8.0f, 2);
  crates.AddStringProperty(52, "AAA", "kept", 0);
  crates.AddColorProperty(53, "Zz", cColor(0.25f, 0.5f, 0.75f, 1), 1);
  cXmlElement element("Crate", nullptr);
  element.SetAttribute("Tint", "0.1 0.2 0.3 0.4");
  element.SetAttribute("Mass", "4.5");
  element.SetAttribute("Aardvark", "1");
  element.SetAttribute("Offset", "7,8,9");
  element.SetAttribute("Count", "-12");
  element.SetAttribute("Massive", "2.25");
  element.SetAttribute("Label", "");
  element.SetAttribute("Open", "False");
  element.SetAttribute("Uv", "1 2 3");
  element.SetAttribute("ZzTop", "1 1 1 1");

  std::unique_ptr<iEdObjectData> pWalked(crates.CreateData());
  ASSERT_TRUE(pWalked->LoadFromElement(&element));
  std::unique_ptr<iEdObjectData> pSearched(crates.CreateData());
  for (int lList = 0; lList < iEdObjectType::kPropListNum; ++lList) {
    for (iPropVal* pValue : pSearched->GetPropValues(lList)) pValue->LoadFromElement(&element);
  }
  for (int lList = 0; lList < iEdObjectType::kPropListNum; ++lList) {
    const auto vWalked = pWalked->GetPropValues(lList);
    const auto vSearched = pSearched->GetPropValues(lList);
    ASSERT_EQ(vWalked.size(), vSearched.size());
    for (size_t i = 0; i < vWalked.size(); ++i) {
      EXPECT_TRUE(vWalked[i]->IsEqual(vSearched[i])) << vWalked[i]->GetProperty()->GetName();
    }
  }
  EXPECT_EQ(pWalked->GetInt(50), 4);
  EXPECT_FLOAT_EQ(pWalked->GetFloat(test::eCrateProp_Mass), 4.5f);
  EXPECT_FLOAT_EQ(pWalked->GetFloat(51), 2.25f);
  EXPECT_EQ(pWalked->GetInt(test::eCrateProp_Count), -12);
  EXPECT_EQ(pWalked->GetString(52), "kept");
  EXPECT_EQ(pWalked->GetString(test::eCrateProp_Label), "");
  EXPECT_FALSE(pWalked->GetBool(test::eCrateProp_Open));
  EXPECT_EQ(pWalked->GetVec3f(test::eCrateProp_Offset), cVector3f(7, 8, 9));
  // Three numbers are no 2D vector: the default stays.
  EXPECT_EQ(pWalked->GetVec2f(test::eCrateProp_Uv), cVector2f(0.5f, 2));
  EXPECT_EQ(pWalked->GetColor(53), cColor(0.25f, 0.5f, 0.75f, 1));
}

}  // namespace
}  // namespace vyke
