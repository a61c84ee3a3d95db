#include "engine/graphics/RenderableContainer_BoxTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "tests/engine/graphics/ContainerTestSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;
using vyke::test::cBoxObject;

namespace {

size_t LeafObjectCount(iRenderableContainerNode* apNode, size_t& alLeaves) {
  if (apNode->mlstChildNodes.empty()) {
    ++alLeaves;
    return apNode->mlstObjects.size();
  }
  EXPECT_TRUE(apNode->mlstObjects.empty());  // only leaves hold objects
  size_t lCount = 0;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) lCount += LeafObjectCount(pChild, alLeaves);
  return lCount;
}

}  // namespace

TEST(BoxTreeTest, LoaderSettingsKeepSmallGroupsTogetherButAlwaysTryTheRoot) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_BoxTree tree(false);
  tree.SetMaxNodeObjects(200);
  tree.SetSortThreshold(400);
  // 399 objects over 50 units in two clusters: the root splits them, the halves stay leaves.
  for (int i = 0; i < 399; ++i) {
    const float fX = (i % 2 == 0) ? (i % 20) * 0.5f : 40.0f + (i % 20) * 0.5f;
    vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(fX, 0, 0), cVector3f(fX + 0.5f, 1, 1), true));
    tree.Add(vObjects.back().get());
  }
  tree.Compile();
  size_t lLeaves = 0;
  EXPECT_EQ(LeafObjectCount(tree.GetRoot(), lLeaves), 399u);
  EXPECT_EQ(lLeaves, 2u);
  for (iRenderableContainerNode* pLeaf : tree.GetRoot()->mlstChildNodes)
    for (iRenderable* pObject : pLeaf->mlstObjects) EXPECT_EQ(pObject->mpContainerNode, pLeaf);
}

TEST(BoxTreeTest, ObjectsSharingTheirMinimumStayOneLeafAfterThreeTries) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_BoxTree tree(false);
  for (int i = 0; i < 100; ++i) {
    vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(0), cVector3f(10.0f + i), true));
    tree.Add(vObjects.back().get());
  }
  tree.Compile();
  EXPECT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
  EXPECT_EQ(tree.GetRoot()->mlstObjects.size(), 100u);
}

TEST(BoxTreeTest, StraddleShareDependsOnTheTerrainSettings) {
  // A group 50 wide along x; the object crosses x = 20 by 2 units (0.04 of the extent).
  for (bool bTerrain : {true, false}) {
    SCOPED_TRACE(bTerrain);
    cRenderableContainer_BoxTree tree(bTerrain);
    cBoxObject object(cVector3f(12, 0, 0), cVector3f(22, 1, 1), true);
    EXPECT_EQ(tree.ClassifyObject(&object, 20, 0, cVector3f(50, 10, 10)), bTerrain ? 1 : 2);
  }
  cRenderableContainer_BoxTree tree(false);
  cBoxObject a(cVector3f(0), cVector3f(1), true), b(cVector3f(5, 0, 0), cVector3f(6, 1, 1), true),
      c(cVector3f(10, 0, 0), cVector3f(11, 1, 1), true);
  // Splitting at 5 (cost 1 + 2 x 6) and at 10 (2 x 6 + 1) tie: the earlier candidate is kept.
  EXPECT_EQ(tree.FindBestSplit({&a, &b, &c}, 0, cVector3f(11, 1, 1)), 5.0f);
}

TEST(BoxTreeTest, AMiddleGroupEmptiedIntoTheSidesIsDroppedAndTheSidesAreNotMerged) {
  // Along x: a [0, 1], b [6, 10] and c [4, 8]. Splitting at 6 (cost 1 + 4 + 4) beats 4 (1 + 2 x 6)
  // and 0 (3 x 10); c crosses 6 by 2 of 10, so it lands in the middle group. Being shorter than
  // 0.8 of the extent, with its parts equal on both sides, it is pushed to the low side; the
  // middle group is then gone and the two small sides stay apart instead of being merged.
  cBoxObject a(cVector3f(0), cVector3f(1), true), b(cVector3f(6, 0, 0), cVector3f(10, 1, 1), true),
      c(cVector3f(4, 0, 0), cVector3f(8, 1, 1), true);
  // Made after the objects: the tree lets go of them when it is deleted.
  cRenderableContainer_BoxTree tree(false);
  EXPECT_EQ(tree.FindBestSplit({&a, &b, &c}, 0, cVector3f(10, 1, 1)), 6.0f);
  EXPECT_EQ(tree.ClassifyObject(&c, 6, 0, cVector3f(10, 1, 1)), 2);
  for (cBoxObject* pObject : {&a, &b, &c}) tree.Add(pObject);
  tree.Compile();
  const auto& lstChildren = tree.GetRoot()->mlstChildNodes;
  ASSERT_EQ(lstChildren.size(), 2u);
  EXPECT_EQ(c.mpContainerNode, a.mpContainerNode);
  EXPECT_NE(b.mpContainerNode, a.mpContainerNode);
  for (iRenderableContainerNode* pLeaf : lstChildren) {
    EXPECT_TRUE(pLeaf->mlstChildNodes.empty());
    EXPECT_EQ(pLeaf->mlstObjects.size(), pLeaf == b.mpContainerNode ? 1u : 2u);
  }
  EXPECT_EQ(a.mpContainerNode->mvMax.x, 8.0f);
}

TEST(BoxTreeTest, DeletingTheTreeLeavesNoCallbackBehind) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  {
    cRenderableContainer_BoxTree tree(false);
    for (int i = 0; i < 60; ++i) {
      vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(i * 3.0f, 0, 0), cVector3f(i * 3.0f + 1, 1, 1), true));
      tree.Add(vObjects.back().get());
    }
    tree.Compile();
    EXPECT_NE(vObjects[0]->mpContainerCallback, nullptr);
  }
  for (auto& pObject : vObjects) {
    EXPECT_EQ(pObject->mpContainerCallback, nullptr);
    EXPECT_EQ(pObject->mpContainerNode, nullptr);
    pObject->SetVisible(false);  // would call into the deleted tree otherwise
  }
}


TEST(BoxTreeTest, SettingsFollowTheTerrainAndAnEmptyTreeIsARootWithTheEmptyBox) {
  struct cCase {
    bool mbTerrain;
    int mlMaxObjects;
    float mfMinSize, mfMaxSize, mfStraddle;
  };
  for (const cCase& c : {cCase{false, 24, 2, 60, 0.03f}, cCase{true, 32, 8, 160, 0.1f}}) {
    cRenderableContainer_BoxTree tree(c.mbTerrain);
    EXPECT_EQ(tree.GetMaxNodeObjects(), c.mlMaxObjects) << c.mbTerrain;
    EXPECT_FLOAT_EQ(tree.GetMinNodeSize(), c.mfMinSize) << c.mbTerrain;
    EXPECT_FLOAT_EQ(tree.GetMaxNodeSize(), c.mfMaxSize) << c.mbTerrain;
    EXPECT_FLOAT_EQ(tree.GetMaxStraddle(), c.mfStraddle) << c.mbTerrain;
    tree.Compile();
    EXPECT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
    EXPECT_TRUE(tree.GetRoot()->mlstObjects.empty());
    EXPECT_EQ(tree.GetWorldMin(), cVector3f(100000));
    EXPECT_EQ(tree.GetWorldMax(), cVector3f(-100000));
  }
}

TEST(BoxTreeTest, AResetTreeLetsGoOfItsObjectsBeforeItIsRebuiltOrDeleted) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  {
    cRenderableContainer_BoxTree tree(false);
    for (int i = 0; i < 60; ++i) {
      vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(i * 3.0f, 0, 0), cVector3f(i * 3.0f + 1, 1, 1), true));
      tree.Add(vObjects.back().get());
    }
    tree.Compile();
    ASSERT_FALSE(tree.GetRoot()->mlstChildNodes.empty());
    tree.Reset();
    EXPECT_TRUE(tree.GetObjects().empty());
    size_t lLeaves = 0;
    EXPECT_EQ(LeafObjectCount(tree.GetRoot(), lLeaves), 0u);
    for (auto& pObject : vObjects) {
      EXPECT_EQ(pObject->mpContainerCallback, nullptr);
      EXPECT_EQ(pObject->mpContainerNode, nullptr);
    }
    // Rebuilt with a part of them, then deleted.
    for (int i = 0; i < 10; ++i) tree.Add(vObjects[static_cast<size_t>(i)].get());
    tree.Compile();
    EXPECT_NE(vObjects[0]->mpContainerNode, nullptr);
    EXPECT_EQ(vObjects[20]->mpContainerNode, nullptr);
  }
  for (auto& pObject : vObjects) {
    EXPECT_EQ(pObject->mpContainerCallback, nullptr);
    pObject->SetVisible(false);  // would call into the deleted tree otherwise
  }
}
namespace {

// Keeps the boxes it is asked to outline.
class cBoxRecordingDevice : public cRecordingLowLevelGraphics {
 public:
  struct tBox {
    cVector3f mvMin, mvMax;
    cColor mColor;
  };
  std::vector<tBox> mvBoxes;
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) override {
    mvBoxes.push_back({avMin, avMax, aCol});
  }
};

void CollectNodes(iRenderableContainerNode* apNode, int alDepth,
                  std::vector<std::pair<iRenderableContainerNode*, int>>& avNodes) {
  avNodes.emplace_back(apNode, alDepth);
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) CollectNodes(pChild, alDepth + 1, avNodes);
}

}  // namespace

TEST(BoxTreeTest, DebugDrawingOutlinesEachNodeInTheDebugColourOfItsDepth) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_BoxTree tree(false);
  tree.SetMaxNodeObjects(200);
  tree.SetSortThreshold(400);
  for (int i = 0; i < 399; ++i) {
    const float fX = (i % 2 == 0) ? (i % 20) * 0.5f : 40.0f + (i % 20) * 0.5f;
    vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(fX, 0, 0), cVector3f(fX + 0.5f, 1, 1), true));
    tree.Add(vObjects.back().get());
  }
  tree.Compile();

  cBoxRecordingDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cRenderTarget target;
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  tree.RenderDebug(&functions, nullptr);

  // The debug palette by distance from the root: white, magenta, yellow, ...
  const cColor kPalette[3] = {cColor(1, 1, 1, 1), cColor(1, 0, 1, 1), cColor(1, 1, 0, 1)};
  std::vector<std::pair<iRenderableContainerNode*, int>> vNodes;
  CollectNodes(tree.GetRoot(), 0, vNodes);
  ASSERT_EQ(vNodes.size(), 3u);  // the root and its two leaves
  ASSERT_EQ(device.mvBoxes.size(), vNodes.size());
  for (size_t i = 0; i < vNodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(device.mvBoxes[i].mvMin, vNodes[i].first->mvMin);
    EXPECT_EQ(device.mvBoxes[i].mvMax, vNodes[i].first->mvMax);
    EXPECT_EQ(device.mvBoxes[i].mColor, kPalette[vNodes[i].second]);
  }
  // The root encloses both clusters: x from 0 to 40 + 9.5 + 0.5.
  EXPECT_NEAR(device.mvBoxes[0].mvMin.x, 0, 1e-4f);
  EXPECT_NEAR(device.mvBoxes[0].mvMax.x, 50, 1e-4f);
}

// Reaches the containers' shared palette lookup; never made.
struct cDebugColors : iRenderableContainer {
  using iRenderableContainer::GetDebugColor;
};

TEST(BoxTreeTest, DebugColoursRepeatEveryTenLevels) {
  const struct {
    int mlDepth;
    cColor mColor;
  } kCases[] = {{0, cColor(1, 1, 1, 1)},  {6, cColor(1, 0, 0, 1)},  {9, cColor(1, 0.5f, 0.5f, 1)},
                {10, cColor(1, 1, 1, 1)}, {12, cColor(1, 1, 0, 1)}, {27, cColor(1, 0.5f, 1, 1)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mlDepth);
    EXPECT_EQ(cDebugColors::GetDebugColor(c.mlDepth, false), c.mColor);
  }
}
