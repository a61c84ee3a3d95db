#include "engine/graphics/RenderableContainer_HashTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "tests/engine/graphics/ContainerTestSupport.h"

using namespace vyke;
using vyke::test::cBoxObject;

namespace {

std::set<std::tuple<int, int, int, int>> CellsOf(cRenderableContainer_HashTree& aTree, iRenderable* apObject) {
  std::set<std::tuple<int, int, int, int>> setCells;
  for (cHashTreeLayer* pLayer : aTree.GetLayers())
    for (auto& entry : pLayer->m_mapNodes)
      for (iRenderable* pObject : entry.second->mlstObjects)
        if (pObject == apObject) setCells.insert({pLayer->mlIndex, entry.first.x, entry.first.y, entry.first.z});
  return setCells;
}

}  // namespace

TEST(HashTreeTest, ObjectsLandInTheCellsOfTheFinestLayerTheyFit) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    std::set<std::tuple<int, int, int, int>> mCells;
  };
  const Case vCases[] = {
      {"InsideOneCell", {0.2f, 0.2f, 0.2f}, {0.9f, 0.9f, 0.9f}, {{0, 0, 0, 0}}},
      {"AcrossZeroOnX", {-0.5f, 0.1f, 0.1f}, {0.4f, 0.6f, 0.6f}, {{0, -1, 0, 0}, {0, 0, 0, 0}}},
      {"OneCellWideFromABoundary", {0, 0.2f, 0.2f}, {1, 0.8f, 0.8f}, {{0, 0, 0, 0}, {0, 1, 0, 0}}},
      {"ThreeWideNeedsLayerTwo", {0.5f, 0.5f, 0.5f}, {3.5f, 1, 1}, {{2, 0, 0, 0}}},
      // A point is filed like any box (it lies in the cell around it).
      {"Point", {2.5f, 2.5f, 2.5f}, {2.5f, 2.5f, 2.5f}, {{0, 2, 2, 2}}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
    tree.Compile();
    cBoxObject object(c.mvMin, c.mvMax, true);
    tree.Add(&object);
    EXPECT_EQ(CellsOf(tree, &object), c.mCells);
    tree.Remove(&object);
    EXPECT_TRUE(CellsOf(tree, &object).empty());
  }
}

TEST(HashTreeTest, CoarserLayersChainParentsByHalvedKeys) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  tree.Compile();
  cBoxObject wide(cVector3f(0), cVector3f(3, 1, 1), true);
  tree.Add(&wide);  // adds layers 1 and 2
  ASSERT_EQ(tree.GetLayers().size(), 3u);
  cBoxObject small(cVector3f(-0.8f, -2.8f, 5.2f), cVector3f(-0.2f, -2.2f, 5.8f), true);
  tree.Add(&small);
  cRCNode_HashTree* pCell = tree.GetLayers().front()->FindNode(cVector3l(-1, -3, 5));
  ASSERT_NE(pCell, nullptr);
  auto* pParent = static_cast<cRCNode_HashTree*>(pCell->mpParent);
  EXPECT_EQ(pParent->mvKey, cVector3l(-1, -2, 2));
  EXPECT_EQ(pParent->mpLayer->mlIndex, 1);
  EXPECT_EQ(pParent->mpParent->mpParent, tree.GetRoot());
  EXPECT_EQ(pCell->mvMin, cVector3f(-1, -3, 5));
  EXPECT_EQ(pCell->mvMax, cVector3f(0, -2, 6));
  tree.Remove(&small);
  tree.Remove(&wide);
}

TEST(HashTreeTest, EmptiedCellsStayUntilTheNextUpdateAndTheirNodesAreReused) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  tree.Compile();
  cBoxObject object(cVector3f(10.2f), cVector3f(10.8f), true);
  tree.Add(&object);
  const int lGeneration = tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10))->mlGeneration;
  tree.Remove(&object);
  EXPECT_NE(tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10)), nullptr);
  tree.UpdateBeforeCulling();
  EXPECT_EQ(tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10)), nullptr);
  EXPECT_EQ(tree.GetFreeNodeCount(), 1u);
  EXPECT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
  tree.Add(&object);
  EXPECT_EQ(tree.GetFreeNodeCount(), 0u);
  EXPECT_EQ(tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10))->mlGeneration, lGeneration + 1);
  tree.Remove(&object);
}

TEST(HashTreeTest, PeriodicCheckAddsFinerLayersAndMergesSparseOnes) {
  // 200 objects in one unit cell: the finest layer has 1 node, fewer than 200 / 24.
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0.05f, 0.9f);
  for (int i = 0; i < 200; ++i) {
    const cVector3f vMin(pos(rng) * 0.9f, pos(rng) * 0.9f, pos(rng) * 0.9f);
    vObjects.push_back(std::make_unique<cBoxObject>(vMin, vMin + cVector3f(0.05f), true));
    tree.Add(vObjects.back().get());
  }
  tree.Compile();
  for (int i = 0; i < 8; ++i) tree.UpdateBeforeCulling();
  EXPECT_EQ(tree.GetLayers().size(), 1u);  // the ninth call checks
  tree.UpdateBeforeCulling();
  ASSERT_EQ(tree.GetLayers().size(), 2u);
  EXPECT_EQ(tree.GetLayers().front()->mlIndex, -1);
  EXPECT_EQ(tree.GetLayers().front()->mvCellSize, cVector3f(0.5f));

  // With fewer objects than the merge density, every layer below the coarsest goes again.
  for (size_t i = 11; i < vObjects.size(); ++i) tree.Remove(vObjects[i].get());
  for (int i = 0; i < 9; ++i) tree.UpdateBeforeCulling();
  EXPECT_EQ(tree.GetLayers().size(), 1u);
  EXPECT_EQ(tree.GetSplitObjectsPerNode(), 25);
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(CellsOf(tree, vObjects[i].get()).size(), 1u);
  for (size_t i = 0; i < 11; ++i) tree.Remove(vObjects[i].get());

  tree.Reset();
  tree.Compile();
  EXPECT_EQ(tree.GetLayers().size(), 1u);
  EXPECT_EQ(tree.GetLayers().front()->mlNodeCount, 0);
  EXPECT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
}

TEST(HashTreeTest, RoundingNeverSpreadsABoxOverMoreThanTwoCellsPerAxis) {
  cRenderableContainer_HashTree tree(cVector3f(0.1f), 12, 24);
  tree.Compile();
  const cHashTreeLayer* pLayer = tree.GetLayers().front();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-1000, 1000);
  for (int i = 0; i < 20000; ++i) {
    // Exactly one cell wide, from a cell boundary computed in float: the top may round into a third cell.
    const float fStart = std::floor(pos(rng)) * 0.1f;
    const cVector3f vMin(fStart, fStart, fStart), vMax = vMin + pLayer->mvCellSize;
    if (!pLayer->BoxFits(vMin, vMax)) continue;
    cVector3l vKeys[kHashTreeMaxCells];
    int lCount = 0;
    ASSERT_TRUE(pLayer->GetCellsInBox(vMin, vMax, vKeys, lCount));
    ASSERT_LE(lCount, kHashTreeMaxCells);
  }
}

TEST(HashTreeTest, BoxesNoCellCanHoldAreKeptByTheRootAndStillFound) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
  };
  const Case vCases[] = {
      {"LargerThanTheCoarsestLayer", cVector3f(-1e6f), cVector3f(1e6f)},
      {"BeyondTheKeyRange", cVector3f(1e9f, 0, 0), cVector3f(1e9f + 1, 1, 1)},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
    tree.Compile();
    cBoxObject object(c.mvMin, c.mvMax, true);
    tree.Add(&object);
    EXPECT_EQ(tree.GetRootObjectCount(), 1u);
    cVector3f vMin, vMax;
    EXPECT_TRUE(tree.GetRecordedBox(&object, vMin, vMax));
    // The root box reaches the object, so a walk tests it.
    EXPECT_TRUE(cMath::CheckAABBInside(vMin, vMax, tree.GetRoot()->mvMin, tree.GetRoot()->mvMax));
    // Moving it into the grid files it in cells again.
    object.SetBox(cVector3f(0.2f), cVector3f(0.8f));
    tree.MoveObject(&object);
    EXPECT_EQ(tree.GetRootObjectCount(), 0u);
    EXPECT_EQ(CellsOf(tree, &object).size(), 1u);
    tree.Remove(&object);
  }
}

TEST(HashTreeTest, MissingNodesAreReportedWhileTheSwitchIsOn) {
  test::cLogCapture log;
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  tree.Compile();
  cBoxObject object(cVector3f(0.2f), cVector3f(0.8f), true);
  tree.Add(&object);
  cHashTreeLayer* pLayer = tree.GetLayers().front();
  EXPECT_TRUE(pLayer->RemoveObjectFromCells(&object, cVector3f(5.2f), cVector3f(5.8f)));
  EXPECT_EQ(log.Count("WARNING: Failed to remove object box from node (5 5 5), the node does not exist\n"), 1);
  tree.SetLogMissingNodes(false);
  pLayer->RemoveObjectFromCells(&object, cVector3f(5.2f), cVector3f(5.8f));
  EXPECT_EQ(log.CountContaining("Failed to remove object"), 1);
  tree.Remove(&object);
}
