/*
 * Checks a grid tree that files boxes in cubic cells over several layers, where a layer's cells
 * are twice as wide as those of the next finer one and GetLayers() starts with the finest. Add
 * picks the layer and cells from the box, UpdateBeforeCulling collects emptied cells and from time
 * to time adds or merges layers, and the root holds the boxes that no cell takes. The tests read
 * the result straight from the layers' node maps, through CellsOf or FindNode. For the debug
 * drawing, a recording device stands in for the graphics layer and keeps the vertices, the indices
 * and the order of the calls.
 */
#include "engine/graphics/RenderableContainer_HashTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "tests/engine/graphics/ContainerTestSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;
using vyke::test::cBoxObject;

namespace {

// Keeps the line batch it is handed and the order of the batch calls.
class cBatchRecordingDevice : public cRecordingLowLevelGraphics {
 public:
  struct tVertex {
    cVector3f mvPos;
    cColor mColor;
    cVector3f mvTex;
  };
  std::vector<tVertex> mvVertices;
  std::vector<int> mvIndices;
  // Vertices and indices are not logged here, so the call order can be compared as a short list of
  // strings.
  std::vector<std::string> mvCalls;
  void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aColor, const cVector3f& avTex) override {
    mvVertices.push_back({avPos, aColor, avTex});
  }
  void AddIndexToBatch(int alIndex) override { mvIndices.push_back(alIndex); }
  // Only logs the call. The recorded vertices and indices must outlast it, because RenderDebug
  // clears the batch again after drawing and the test looks at them afterwards.
  void ClearBatch() override { mvCalls.push_back("clear"); }
  void UpdateBatchBuffer(int alMask) override { mvCalls.push_back("update " + std::to_string(alMask)); }
  void DrawBatchRange(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    mvCalls.push_back("draw " + std::to_string(aType) + " " + std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  void SetDepthWriteActive(bool abX) override { mvCalls.push_back(abX ? "depth write on" : "depth write off"); }
};

// Finds the object by scanning the node lists of the layers, so it does not depend on what the
// tree has recorded about the object. Entries are {layer index, x, y, z}. The root is not scanned:
// an empty set can also mean that the root holds the object.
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
  // Keys are rounded down, so -0.5 lies in cell -1 and not in 0. The upper bound counts as inside:
  // a box from 0 to 1 also reaches cell 1. A box 3 wide is too big for cells of 1 and 2, and lands
  // in layer 2, whose cells are 4 wide.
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
    // A new tree for each case, because a wide box adds layers that would still be there for the
    // next one.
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
  // The box lies within one unit cell: -0.8 rounds down to -1, -2.8 to -3 and 5.2 to 5.
  cRCNode_HashTree* pCell = tree.GetLayers().front()->FindNode(cVector3l(-1, -3, 5));
  ASSERT_NE(pCell, nullptr);
  auto* pParent = static_cast<cRCNode_HashTree*>(pCell->mpParent);
  // Halving must round down as well: -1 gives -1, -3 gives -2 and 5 gives 2. Rounding towards zero
  // would give (0, -1, 2), a cell that does not contain its child.
  EXPECT_EQ(pParent->mvKey, cVector3l(-1, -2, 2));
  EXPECT_EQ(pParent->mpLayer->mlIndex, 1);
  // From layer 1 the chain goes through the layer 2 cell and ends at the root.
  EXPECT_EQ(pParent->mpParent->mpParent, tree.GetRoot());
  // A cell's box is the whole cell, key times cell size, and is not shrunk to the objects in it.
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
  // Kept as a number, since the node itself is recycled below.
  const int lGeneration = tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10))->mlGeneration;
  tree.Remove(&object);
  EXPECT_NE(tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10)), nullptr);
  tree.UpdateBeforeCulling();
  EXPECT_EQ(tree.GetLayers().front()->FindNode(cVector3l(10, 10, 10)), nullptr);
  EXPECT_EQ(tree.GetFreeNodeCount(), 1u);
  EXPECT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
  tree.Add(&object);
  // The free list is empty again, so the node came from there, and its generation has gone up by
  // one.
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
    // Minimum corners stay between 0.045 and 0.81, and the boxes are 0.05 wide, so none leaves the
    // cell from 0 to 1.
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
  // Layer -1 halves the unit cell, just as layer 1 would double it.
  EXPECT_EQ(tree.GetLayers().front()->mvCellSize, cVector3f(0.5f));

  // With fewer objects than the merge density, every layer below the coarsest goes again.
  for (size_t i = 11; i < vObjects.size(); ++i) tree.Remove(vObjects[i].get());
  // 11 objects are left, one below the merge density of 12. Nine more calls bring the next check.
  for (int i = 0; i < 9; ++i) tree.UpdateBeforeCulling();
  EXPECT_EQ(tree.GetLayers().size(), 1u);
  // The tree was built with 24. After a layer was added and merged away again the value is one
  // higher, so the next split needs a denser layer.
  EXPECT_EQ(tree.GetSplitObjectsPerNode(), 25);
  // The merge has to file the objects of the dropped layer again, each in the one unit cell that
  // holds it.
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(CellsOf(tree, vObjects[i].get()).size(), 1u);
  for (size_t i = 0; i < 11; ++i) tree.Remove(vObjects[i].get());

  // The removals just above left emptied cells that no update has collected yet. After Reset and
  // Compile they must be gone too.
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
    // The same start on the three axes makes a rounding error show on all of them at once, which
    // is the worst case for the number of keys.
    const cVector3f vMin(fStart, fStart, fStart), vMax = vMin + pLayer->mvCellSize;
    // The sum can round to slightly more than one cell width. Such a box belongs in a coarser
    // layer, and the two-cell limit is not promised for it.
    if (!pLayer->BoxFits(vMin, vMax)) continue;
    cVector3l vKeys[kHashTreeMaxCells];
    int lCount = 0;
    ASSERT_TRUE(pLayer->GetCellsInBox(vMin, vMax, vKeys, lCount));
    // Two cells per axis give at most 2 * 2 * 2 = 8 keys, while a third cell on each axis would
    // give 27, more than the callers' fixed arrays are meant for.
    ASSERT_LE(lCount, kHashTreeMaxCells);
  }
}

TEST(HashTreeTest, BoxesNoCellCanHoldAreKeptByTheRootAndStillFound) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
  };
  // The first box fails by its size, the second by its position: at 1e9 neighbouring floats are 64
  // apart, so adding 1 changes nothing and the box has no width on x.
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
    // Takes effect at once, without an UpdateBeforeCulling: the object leaves the root's list and
    // gets its cell.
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
  // The object is really filed in cell (0 0 0). Asking for a box in cell (5 5 5) finds no node,
  // which is logged but still returns true.
  EXPECT_TRUE(pLayer->RemoveObjectFromCells(&object, cVector3f(5.2f), cVector3f(5.8f)));
  EXPECT_EQ(log.Count("WARNING: Failed to remove object box from node (5 5 5), the node does not exist\n"), 1);
  tree.SetLogMissingNodes(false);
  pLayer->RemoveObjectFromCells(&object, cVector3f(5.2f), cVector3f(5.8f));
  // The log still holds the line from the first call, so a count of 1 means that the second call
  // added nothing.
  EXPECT_EQ(log.CountContaining("Failed to remove object"), 1);
  tree.Remove(&object);
}

// The boxes are outlined as one line batch: for every node a walk can see, its twelve edges,
// children before their parent, in the debug colour of its depth (the root white, its cells
// magenta). A cell outside the frustum is left out.
TEST(HashTreeTest, DebugDrawingOutlinesTheVisibleCellsAndTheRootAsOneLineBatch) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  tree.Compile();
  cBoxObject seen(cVector3f(0.2f), cVector3f(0.8f), true);
  cBoxObject hidden(cVector3f(50.2f, 0.2f, 0.2f), cVector3f(50.8f, 0.8f, 0.8f), true);
  tree.Add(&seen);
  tree.Add(&hidden);
  cRCNode_HashTree* pSeen = tree.GetLayers().front()->FindNode(cVector3l(0, 0, 0));
  cRCNode_HashTree* pHidden = tree.GetLayers().front()->FindNode(cVector3l(50, 0, 0));
  ASSERT_NE(pSeen, nullptr);
  ASSERT_NE(pHidden, nullptr);

  // A camera at (0.5, 0.5, 5) looking down -z.
  const cVector3f vCamera(0.5f, 0.5f, 5);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 20, 1, 1, false),
                               cMath::MatrixInverse(cMath::MatrixTranslate(vCamera)), 20, 0.1f, 1, 1, vCamera);
  // Both checks guard the set-up: with a wrong frustum the vertex count below would fail for
  // reasons unrelated to the drawing.
  ASSERT_NE(frustum.CollideNode(pSeen), eCollision_Outside);
  ASSERT_EQ(frustum.CollideNode(pHidden), eCollision_Outside);

  cBatchRecordingDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cRenderTarget target;
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // Drops whatever the set-up calls logged, so that only RenderDebug is compared.
  device.mvCalls.clear();
  tree.RenderDebug(&functions, &frustum);

  // 48 is two drawn nodes times twelve edges times two ends.
  const std::vector<std::string> vCalls = {"depth write off", "clear", "update 6",
                                           "draw " + std::to_string(eVertexBufferDrawType_Line) + " 0 48", "clear"};
  EXPECT_EQ(device.mvCalls, vCalls);
  ASSERT_EQ(device.mvVertices.size(), 48u);
  ASSERT_EQ(device.mvIndices.size(), 48u);
  // Lines share no vertices, so the indices simply count up.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(device.mvIndices[i], i);

  // Each node gives twelve lines, each joining two corners of its box that differ on exactly one
  // axis, twelve different ones: the box's edges.
  const struct {
    const iRenderableContainerNode* mpNode;
    cColor mColor;
  } kNodes[2] = {{pSeen, cColor(1, 0, 1, 1)}, {tree.GetRoot(), cColor(1, 1, 1, 1)}};
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const cVector3f& vMin = kNodes[n].mpNode->mvMin;
    const cVector3f& vMax = kNodes[n].mpNode->mvMax;
    std::set<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>> setEdges;
    for (int e = 0; e < 12; ++e) {
      // Vertices 0 to 23 belong to the cell and 24 to 47 to the root. Edge e of node n starts at n
      // * 24 + e * 2.
      const auto& a = device.mvVertices[n * 24 + e * 2];
      const auto& b = device.mvVertices[n * 24 + e * 2 + 1];
      EXPECT_EQ(a.mColor, kNodes[n].mColor);
      EXPECT_EQ(b.mColor, kNodes[n].mColor);
      EXPECT_EQ(a.mvTex, cVector3f(0));
      int lDiffering = 0;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.mvPos[i] == vMin[i] || a.mvPos[i] == vMax[i]);
        EXPECT_TRUE(b.mvPos[i] == vMin[i] || b.mvPos[i] == vMax[i]);
        if (a.mvPos[i] != b.mvPos[i]) ++lDiffering;
      }
      // Rules out diagonals, which would differ on two or three axes.
      EXPECT_EQ(lDiffering, 1);
      auto tA = std::make_tuple(a.mvPos.x, a.mvPos.y, a.mvPos.z), tB = std::make_tuple(b.mvPos.x, b.mvPos.y, b.mvPos.z);
      // The smaller end goes first, so an edge drawn once in each direction counts as one and
      // leaves the set short of twelve.
      setEdges.insert(tA < tB ? std::make_pair(tA, tB) : std::make_pair(tB, tA));
    }
    EXPECT_EQ(setEdges.size(), 12u);
  }
  // The root spans both cells.
  EXPECT_EQ(tree.GetRoot()->mvMin, cVector3f(0, 0, 0));
  // The hidden cell counts although it was not drawn, and with its full width: x ends at 51, not
  // at the object's 50.8.
  EXPECT_EQ(tree.GetRoot()->mvMax, cVector3f(51, 1, 1));
  tree.Remove(&seen);
  tree.Remove(&hidden);
}
