/*
 * Builds small type trees by hand and checks how types are found, named, initialised, dumped and
 * turned into data. Children are handed to AddChildType as raw pointers, and the place where a
 * child lands gives it its index path, its full name and its main type. Lookups go down from the
 * root, while ancestor checks and property searches go up from a type. Property lists follow the
 * same chain, so data made by a child type also holds values declared on its ancestors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "engine/system/System.h"
#include "tests/editor/world/WorldTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cPlainType;

// Object > (Light > (Spot, Point), Area)
struct cTree {
  cTree() {
    mpRoot = std::make_unique<cPlainType>(u"Object", "");
    mpLight = new cPlainType(u"Light", "Light");
    mpSpot = new cPlainType(u"Spot", "SpotLight");
    mpPoint = new cPlainType(u"Point", "PointLight");
    // Built below its parent before the parent joins the root: the paths still come out right.
    mpLight->AddChildType(mpSpot);
    mpLight->AddChildType(mpPoint);
    // The order of adding sets the indices the tests rely on: Light is 0 and Area 1 under the
    // root, Spot 0 and Point 1 under Light.
    mpRoot->AddChildType(mpLight);
    mpArea = new cPlainType(u"Area", "Area");
    mpRoot->AddChildType(mpArea);
  }
  std::unique_ptr<cPlainType> mpRoot;
  cPlainType* mpLight;
  cPlainType* mpSpot;
  cPlainType* mpPoint;
  cPlainType* mpArea;
};

TEST(EdObjectType, LookupsByDottedNameTable) {
  cTree tree;
  struct cCase {
    const char16_t* msName;
    iEdObjectType* mpExpected;
  };
  // Names start below the root, so Object is found alone but not as a prefix. A deeper type needs
  // its whole path, and case counts.
  const std::vector<cCase> vCases = {
      {u"Object", tree.mpRoot.get()}, {u"Light", tree.mpLight}, {u"Light.Spot", tree.mpSpot},
      {u"Object.Light", nullptr},     {u"Spot", nullptr},       {u"light", nullptr},
      {u"Area", tree.mpArea},
  };
  for (const cCase& c : vCases) {
    EXPECT_EQ(tree.mpRoot->FindTypeByName(c.msName), c.mpExpected) << cSystem::WideToUtf8(c.msName);
  }
  // Each index picks a child one level further down: 0 is Light, then 1 is Point. An empty path
  // stays at the root, and 2 is past Light's last child, which gives null.
  EXPECT_EQ(tree.mpRoot->FindTypeByIndices({0, 1}), tree.mpPoint);
  EXPECT_EQ(tree.mpRoot->FindTypeByIndices({}), tree.mpRoot.get());
  EXPECT_EQ(tree.mpRoot->FindTypeByIndices({0, 2}), nullptr);
  EXPECT_EQ(tree.mpRoot->FindTypeByElementName("PointLight"), tree.mpPoint);
  EXPECT_EQ(tree.mpRoot->FindTypeByElementName("Barrel"), nullptr);
  EXPECT_EQ(tree.mpSpot->GetIndices(), (std::vector<int>{0, 0}));
}

TEST(EdObjectType, NamesAncestorsAndMainTypes) {
  cTree tree;
  EXPECT_EQ(tree.mpSpot->GetFullName(), u"Light.Spot");
  EXPECT_EQ(tree.mpRoot->GetFullName(), u"Object");
  // The main type is the ancestor right below the root, so Light is its own.
  EXPECT_EQ(tree.mpSpot->GetMainType(), tree.mpLight);
  EXPECT_EQ(tree.mpLight->GetMainType(), tree.mpLight);
  EXPECT_EQ(tree.mpSpot->GetCommonAncestor(tree.mpPoint), tree.mpLight);
  // A type counts among its own ancestors here, so Light and Spot meet at Light and not at the
  // root.
  EXPECT_EQ(tree.mpLight->GetCommonAncestor(tree.mpSpot), tree.mpLight);
  EXPECT_EQ(tree.mpSpot->GetCommonAncestor(tree.mpArea), tree.mpRoot.get());
  EXPECT_TRUE(tree.mpSpot->IsA(tree.mpLight));
  EXPECT_FALSE(tree.mpLight->IsA(tree.mpSpot));
  EXPECT_TRUE(tree.mpSpot->MatchesName(u"Light"));
  EXPECT_TRUE(tree.mpSpot->MatchesName(u"Light.Spot"));
  // The last part of the name fits, but the path before it must fit too.
  EXPECT_FALSE(tree.mpSpot->MatchesName(u"Area.Spot"));
  EXPECT_FALSE(tree.mpArea->MatchesName(u"Light"));
}

TEST(EdObjectType, AFailingPostBuildStopsTheLaterChildren) {
  std::vector<std::string> vPostBuilt;
  cPlainType root(u"Object", "", &vPostBuilt);
  root.AddChildType(new cPlainType(u"First", "First", &vPostBuilt));
  root.AddChildType(new cPlainType(u"Second", "Second", &vPostBuilt, true));
  root.AddChildType(new cPlainType(u"Third", "Third", &vPostBuilt));
  EXPECT_FALSE(root.PostBuild());
  // A type is built before its children, and they follow in the order they were added. Second is
  // in the list because it notes its name before it fails; Third is never reached.
  EXPECT_EQ(vPostBuilt, (std::vector<std::string>{"Object", "First", "Second"}));
}

TEST(EdObjectType, ChildrenWithAFailingInitOrANullAreRefused) {
  cPlainType root(u"Object", "");
  test::cLogCapture log;
  EXPECT_FALSE(root.AddChildType(nullptr));
  EXPECT_EQ(log.Count("Warning: tried to add NULL type!\n"), 1);
  // The last two arguments let PostBuild succeed and Init fail, so the refusal comes while adding.
  EXPECT_FALSE(root.AddChildType(new cPlainType(u"Broken", "Broken", nullptr, false, true)));
  EXPECT_EQ(log.Count("ERROR: Could not add Type Broken\n"), 1);
  EXPECT_EQ(root.GetChildTypeNum(), 0);
  // A separate child is kept whatever its Init says, apart from the indexed children.
  EXPECT_TRUE(root.AddChildType(new cEdDummyType()));
  EXPECT_EQ(root.GetChildTypeNum(), 0);
  EXPECT_EQ(root.GetSeparateChildNum(), 1u);
}

TEST(EdObjectType, SameNamedSiblingsAreBothChildrenAndTheFirstIsFound) {
  cPlainType root(u"Object", "");
  auto* pFirst = new cPlainType(u"Twin", "TwinA");
  root.AddChildType(pFirst);
  root.AddChildType(new cPlainType(u"Twin", "TwinB"));
  EXPECT_EQ(root.GetChildTypeNum(), 2);
  // The search stops at the first match in the order of adding. The second twin still has its own
  // index and element name to be told apart by.
  EXPECT_EQ(root.FindTypeByName(u"Twin"), pFirst);
}

TEST(EdObjectType, TreeDumpHasOneLinePerTypeWithItsIndexPath) {
  cTree tree;
  tWString sText;
  tree.mpRoot->DumpTree(sText, 0);
  // The brackets hold the index path from the root, empty for the root itself, and each level
  // below the first adds one more tab and bar.
  EXPECT_EQ(sText, u"*- Object()\n\t|- Light(0)\n\t|\t|- Spot(0 0)\n\t|\t|- Point(0 1)\n\t|- Area(1)\n");
}

TEST(EdObjectType, DataHoldsTheAncestorsValuesFirstPerList) {
  test::cCrateJournal journal;
  cPlainType root(u"Object", "");
  // The last argument picks the list the value goes into, here list 1, where the data must show it
  // ahead of the crate's own values.
  root.AddFloatProperty(100, "RootValue", 1.5f, 1);
  auto* pCrates = new test::cCrateType(&journal);
  root.AddChildType(pCrates);
  std::unique_ptr<iEdObjectData> pData(pCrates->CreateData());
  ASSERT_NE(pData, nullptr);
  ASSERT_FALSE(pData->GetPropValues(1).empty());
  EXPECT_EQ(pData->GetPropValues(1).front()->GetProperty()->GetName(), "RootValue");
  EXPECT_EQ(pData->GetPropValues(0).size(), 7u);
  EXPECT_EQ(pData->GetPropValues(2).size(), 1u);
  // FindPropertyInChain climbs to the root and returns the very declaration kept there, not a
  // copy. GetProperty asks the crate type alone and finds nothing.
  EXPECT_EQ(pCrates->FindPropertyInChain(ePropType_Float, 100), root.GetProperty(ePropType_Float, 100));
  EXPECT_EQ(pCrates->GetProperty(ePropType_Float, 100), nullptr);
}

}  // namespace
}  // namespace vyke
