/*
 * Checks the links and location that a scene object's data carries, on each route they take: saved
 * to an XML element, loaded from one, merged three ways, and copied from a live object and back.
 * The data refers to parent, compound and children by ID alone, with -1 for no link. Most tests
 * build loose data through the Box type and never make an object. The last one uses live boxes and
 * lamps, since turning IDs back into links needs objects to find.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/system/XmlNode.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdScnObjDataTest = cScnWorldFixture;

// Hands ownership to the caller; the tests put each result in a unique_ptr. The default ID 5 is
// the last number in the UID expected below.
cBoxData* NewData(iEdWorld* apWorld, uint32_t alID = 5) {
  auto* pData = static_cast<cBoxData*>(apWorld->GetTypeByName(u"Box")->CreateData());
  pData->SetID(alID);
  pData->SetName(u"Box");
  return pData;
}

TEST_F(EdScnObjDataTest, ChildrenAndUIDAreWrittenOnlyWhenThereAreAny) {
  std::unique_ptr<cBoxData> pData(NewData(mpWorld));
  cXmlElement doc("Doc", nullptr);
  cXmlElement* pEl = doc.CreateChildElement("Box");
  ASSERT_TRUE(pData->SaveSpecificToElement(pEl));
  // Nothing has set children or a location yet, so the save must leave out both the element and
  // the attribute rather than write empty ones.
  EXPECT_EQ(pEl->GetFirstElement("Children"), nullptr);
  EXPECT_EQ(pEl->GetAttribute("UID"), nullptr);

  pData->SetChildrenIDs({8, 3});
  // Int property 1 is the location, which becomes the middle number of the UID.
  pData->SetInt(1, 7);
  // A fresh element keeps the first save's output out of the second check.
  cXmlElement* pEl2 = doc.CreateChildElement("Box");
  ASSERT_TRUE(pData->SaveSpecificToElement(pEl2));
  // Pool of the ID, location, ID.
  EXPECT_STREQ(pEl2->GetAttribute("UID"), "0 7 5");
  cXmlElement* pChildren = pEl2->GetFirstElement("Children");
  ASSERT_NE(pChildren, nullptr);
  ASSERT_EQ(pChildren->GetChildren().size(), 2u);
  // The children keep the order they were given, 8 before 3, and are not sorted.
  EXPECT_STREQ(pChildren->GetChildren()[0]->ToElement()->GetAttribute("ID"), "8");
  EXPECT_EQ(pChildren->GetChildren()[0]->ToElement()->GetValue(), "Child");
  EXPECT_STREQ(pChildren->GetChildren()[1]->ToElement()->GetAttribute("ID"), "3");
}

TEST_F(EdScnObjDataTest, ReadingTakesTheLocationFromTheUIDAndSkipsMissingChildren) {
  struct Case {
    const char* msUID;
    int mlLocation;
  };
  // The middle number is the location, so "0 40 5" gives 40. Without a UID it is -1, and
  // 4294967295, the largest 32-bit unsigned value, also comes back as -1.
  for (const Case& c : {Case{"0 40 5", 40}, Case{nullptr, -1}, Case{"255 4294967295 4294967295", -1}}) {
    SCOPED_TRACE(c.msUID ? c.msUID : "none");
    std::unique_ptr<cBoxData> pData(NewData(mpWorld));
    cXmlElement doc("Doc", nullptr);
    cXmlElement* pEl = doc.CreateChildElement("Box");
    if (c.msUID) pEl->SetAttribute("UID", c.msUID);
    cXmlElement* pChildren = pEl->CreateChildElement("Children");
    pChildren->CreateChildElement("Child")->SetAttribute("ID", "12");
    // A child with no ID, and the next one with -1, name no object and are dropped.
    pChildren->CreateChildElement("Child");
    pChildren->CreateChildElement("Child")->SetAttribute("ID", "-1");
    // The element's name does not matter: this ID is kept too, which makes the result 12, 4.
    pChildren->CreateChildElement("Other")->SetAttribute("ID", "4");
    ASSERT_TRUE(pData->LoadSpecificFromElement(pEl));
    EXPECT_EQ(pData->GetInt(1), c.mlLocation);
    EXPECT_EQ(pData->GetChildrenIDs(), (std::vector<int>{12, 4}));
  }
}

TEST_F(EdScnObjDataTest, MergeTakesTheirLinksUnlessMineIsNewer) {
  struct Case {
    const char* msName;
    int mlBaseParent, mlTheirParent, mlMyParent;
    std::vector<int> mvBase, mvTheirs, mvMine;
    bool mbMineNewer;
    // This field and the two after it are what the merge must leave behind.
    int mlParent;
    std::vector<int> mvChildren;
    bool mbChanged;
  };
  // Their value wins only if it differs from the base and mine is not newer. With base 1, theirs 2
  // and mine 1 the parent becomes 2; with base and theirs both 1, my 3 stays even though mine is
  // older. Child lists are replaced whole, not joined: {4, 5} takes the place of {6}.
  const Case vCases[] = {
      {"their parent, mine older", 1, 2, 1, {}, {}, {}, false, 2, {}, true},
      {"parent changed on both, mine newer", 1, 2, 3, {}, {}, {}, true, 3, {}, false},
      {"parent unchanged remotely", 1, 1, 3, {}, {}, {}, false, 3, {}, false},
      {"their children, mine older", -1, -1, -1, {4}, {4, 5}, {6}, false, -1, {4, 5}, true},
      {"children unchanged remotely", -1, -1, -1, {4}, {4}, {6}, false, -1, {6}, false},
      {"their children, mine newer", -1, -1, -1, {4}, {5}, {6}, true, -1, {6}, false},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cBoxData> pBase(NewData(mpWorld)), pTheirs(NewData(mpWorld)), pMine(NewData(mpWorld));
    pBase->SetParentID(c.mlBaseParent);
    pTheirs->SetParentID(c.mlTheirParent);
    pMine->SetParentID(c.mlMyParent);
    pBase->SetChildrenIDs(c.mvBase);
    pTheirs->SetChildrenIDs(c.mvTheirs);
    pMine->SetChildrenIDs(c.mvMine);
    // Starts false, so a true afterwards can only come from the merge.
    bool bChanged = false;
    pMine->MergeChangedValues(pTheirs.get(), pBase.get(), c.mbMineNewer, bChanged);
    EXPECT_EQ(pMine->GetParentID(), c.mlParent);
    EXPECT_EQ(pMine->GetChildrenIDs(), c.mvChildren);
    EXPECT_EQ(bChanged, c.mbChanged);
  }
  // The compound follows the parent's rule.
  std::unique_ptr<cBoxData> pBase(NewData(mpWorld)), pTheirs(NewData(mpWorld)), pMine(NewData(mpWorld));
  // Only their compound is set; base and mine still agree, so this counts as a remote change.
  pTheirs->SetCompoundID(9);
  bool bChanged = false;
  pMine->MergeChangedValues(pTheirs.get(), pBase.get(), false, bChanged);
  EXPECT_EQ(pMine->GetCompoundID(), 9);
  EXPECT_TRUE(bChanged);
}

TEST_F(EdScnObjDataTest, LinksGoThroughDataAndComeBackInTheLastPass) {
  cBox* pBox = MakeBox(u"Box");
  cBox* pLamp = MakeBox(u"Lamp", u"Lamp");
  pBox->AttachChild(pLamp);
  // The copies are taken while the lamp is attached, so they keep the link after the live objects
  // are parted below.
  std::unique_ptr<iEdObjectData> pBoxData(pBox->CreateDataCopy());
  std::unique_ptr<iEdObjectData> pLampData(pLamp->CreateDataCopy());
  auto* pScnBox = static_cast<iEdScnObjData*>(pBoxData.get());
  auto* pScnLamp = static_cast<iEdScnObjData*>(pLampData.get());
  EXPECT_EQ(pScnBox->GetChildrenIDs(), (std::vector<int>{static_cast<int>(pLamp->GetID())}));
  EXPECT_EQ(pScnLamp->GetParentID(), static_cast<int>(pBox->GetID()));
  EXPECT_EQ(pScnBox->GetParentID(), -1);
  EXPECT_EQ(pScnBox->GetCompoundID(), -1);

  // With the live link gone, only the box's data still knows the lamp's ID, so a restored parent
  // must come from there.
  pBox->DetachChild(pLamp);
  ASSERT_EQ(pLamp->GetParent(), nullptr);
  pBoxData->CopyToObject(pBox, 1);
  EXPECT_EQ(pLamp->GetParent(), nullptr) << "links are made in pass 2 only";
  pBoxData->CopyToObject(pBox, 2);
  EXPECT_EQ(pLamp->GetParent(), pBox);
}

}  // namespace
}  // namespace vyke::test
