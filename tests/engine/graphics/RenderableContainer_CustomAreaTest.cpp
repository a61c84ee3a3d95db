/*
 * Checks how the custom-area container sorts objects into boxes that the caller registers. Each
 * AddArea call adds a child node under the root, and AddObjectToArea then picks one of those
 * children by comparing the object's bounds with theirs. Plain Add bypasses that choice and leaves
 * the object on the root. The tests read the node lists directly, so areas have to be registered
 * before objects are filed.
 */
#include "engine/graphics/RenderableContainer_CustomArea.h"

#include <gtest/gtest.h>

#include <iterator>

#include "tests/engine/graphics/ContainerTestSupport.h"

using namespace vyke;
using vyke::test::cBoxObject;

namespace {

// Returns the position of the area holding the object, counted in the order of the root's
// children, or -1 when no area lists it. Objects on the root itself are not looked at, and if
// several areas listed the object the last one would be reported.
int AreaOf(cRenderableContainer_CustomArea& aContainer, iRenderable* apObject) {
  int lIdx = 0, lFound = -1;
  for (iRenderableContainerNode* pArea : aContainer.GetRoot()->mlstChildNodes) {
    for (iRenderable* pObject : pArea->mlstObjects)
      if (pObject == apObject) lFound = lIdx;
    ++lIdx;
  }
  return lFound;
}

}  // namespace

TEST(CustomAreaTest, TheSmallestContainingAreaWinsElseTheLargestOverlapping) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    // Expected index among the areas; -2 means that no area takes the object.
    int mlArea;
  };
  // Areas: 0 big, 1 nested in 0, 2 beside 0 (touching at x = 10), 3 same size as 1 and at the same place.
  const Case vCases[] = {
      {"Nested", {1, 1, 1}, {2, 2, 2}, 1},
      {"OverlapsTwoInsideNone", {8, 20, 0}, {12, 22, 1}, -1},
      {"OverlapsBigAndSideOnly", {9, 1, 1}, {11, 2, 2}, 0},
      {"TouchingAFace", {10, 30, 0}, {11, 31, 1}, 0},
      {"Nowhere", {100, 100, 100}, {101, 101, 101}, -2},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRenderableContainer_CustomArea container;
    container.AddArea(cVector3f(0), cVector3f(10, 40, 10));
    container.AddArea(cVector3f(0), cVector3f(4, 4, 4));
    container.AddArea(cVector3f(10, 0, 0), cVector3f(15, 5, 5));
    container.AddArea(cVector3f(0), cVector3f(4, 4, 4));
    cBoxObject object(c.mvMin, c.mvMax, true);
    const bool bFiled = container.AddObjectToArea(&object);
    if (c.mlArea == -2) {
      EXPECT_FALSE(bFiled);
      EXPECT_FALSE(container.Contains(&object));
    } else if (c.mlArea >= 0) {
      EXPECT_TRUE(bFiled);
      EXPECT_EQ(AreaOf(container, &object), c.mlArea);
    }
  }
  // Overlapping two without lying in either goes to the larger; a later area holding it wins.
  cRenderableContainer_CustomArea container;
  container.AddArea(cVector3f(0), cVector3f(4, 4, 4));
  container.AddArea(cVector3f(3, 0, 0), cVector3f(20, 4, 4));
  container.AddArea(cVector3f(-10), cVector3f(30));
  // Spans x from 2 to 5, while the first area ends at 4 and the second starts at 3, so neither
  // contains it.
  cBoxObject across(cVector3f(2, 1, 1), cVector3f(5, 2, 2), true);
  cRenderableContainer_CustomArea firstTwo;
  firstTwo.AddArea(cVector3f(0), cVector3f(4, 4, 4));
  firstTwo.AddArea(cVector3f(3, 0, 0), cVector3f(20, 4, 4));
  EXPECT_TRUE(firstTwo.AddObjectToArea(&across));
  EXPECT_EQ(AreaOf(firstTwo, &across), 1);
  EXPECT_TRUE(container.AddObjectToArea(&across));
  EXPECT_EQ(AreaOf(container, &across), 2);
}

TEST(CustomAreaTest, RemoveTakesEveryEntryAndResetKeepsTheObjects) {
  cRenderableContainer_CustomArea container;
  container.AddArea(cVector3f(0), cVector3f(10));
  cBoxObject object(cVector3f(1), cVector3f(2), true), loose(cVector3f(50), cVector3f(51), true);
  EXPECT_TRUE(container.AddObjectToArea(&object));
  // Filing again is not filtered out: the area then lists the object twice, and one Remove must
  // clear both entries.
  EXPECT_TRUE(container.AddObjectToArea(&object));
  container.Add(&loose);
  EXPECT_EQ(container.GetRoot()->mlstChildNodes.front()->mlstObjects.size(), 2u);
  container.Remove(&object);
  EXPECT_TRUE(container.GetRoot()->mlstChildNodes.front()->mlstObjects.empty());
  EXPECT_FALSE(container.Contains(&object));
  // Reset drops the areas, but an object added to the root is still contained afterwards.
  container.Reset();
  EXPECT_TRUE(container.GetRoot()->mlstChildNodes.empty());
  EXPECT_TRUE(container.Contains(&loose));
  EXPECT_TRUE(container.IsLimitedToArea());
}

TEST(CustomAreaTest, WithoutAreasNothingIsFiledAndAnAreaNodeKnowsItsCentreAndRadius) {
  cRenderableContainer_CustomArea container;
  cBoxObject object(cVector3f(1), cVector3f(2), true);
  // With no area to choose, the call fails and does not fall back to the root.
  EXPECT_FALSE(container.AddObjectToArea(&object));
  EXPECT_FALSE(container.Contains(&object));
  EXPECT_TRUE(container.GetRoot()->mlstObjects.empty());

  const cRCNode_Area area(cVector3f(-1, 0, 2), cVector3f(3, 4, 4));
  EXPECT_EQ(area.mvCenter, cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(area.mfRadius, 3);  // half of the diagonal sqrt(16 + 16 + 4)
  EXPECT_EQ(area.mpParent, nullptr);
  // An added object stays on the root, in no area.
  container.AddArea(cVector3f(0), cVector3f(10));
  // The object lies well inside the area, which shows that Add does not look at bounds.
  container.Add(&object);
  EXPECT_TRUE(container.Contains(&object));
  EXPECT_EQ(container.GetRoot()->mlstObjects.size(), 1u);
  EXPECT_TRUE(container.GetRoot()->mlstChildNodes.front()->mlstObjects.empty());
}
