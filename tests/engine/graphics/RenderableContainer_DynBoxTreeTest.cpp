#include "engine/graphics/RenderableContainer_DynBoxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "tests/engine/graphics/ContainerTestSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;
using vyke::test::cBoxObject;

namespace {

// A tree whose root splits on x at 0: one object left and one right of the plane, 10 wide.
struct cSplitRoot {
  cSplitRoot() {
    for (int i = 0; i < 30; ++i) {
      const float fX = (i % 2 == 0) ? -5.0f : 4.0f;
      vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(fX, 0, 0), cVector3f(fX + 1, 1, 1), false));
      tree.Add(vObjects.back().get());
    }
    tree.GetRoot()->UpdateBeforeUse();  // the first visit splits the root
  }
  iRenderableContainerNode* Child(int alIdx) {
    auto it = tree.GetRoot()->mlstChildNodes.begin();
    std::advance(it, alIdx);
    return *it;
  }
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_DynBoxTree tree;
};

// Keeps the boxes it is asked to outline.
class cDynBoxRecordingDevice : public cRecordingLowLevelGraphics {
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

}  // namespace

TEST(DynBoxTreeTest, FullLeavesSplitOnTheirNextVisitAndStraddlersStayOrFollowTheirLargerPart) {
  std::vector<std::unique_ptr<cBoxObject>> vFew;
  cRenderableContainer_DynBoxTree small;
  for (int i = 0; i < 29; ++i) {
    vFew.push_back(std::make_unique<cBoxObject>(cVector3f(i * 2.0f, 0, 0), cVector3f(i * 2.0f + 1, 1, 1), false));
    small.Add(vFew.back().get());
  }
  small.GetRoot()->UpdateBeforeUse();
  EXPECT_TRUE(small.GetRoot()->mlstChildNodes.empty());  // 29 is below the split count

  cSplitRoot split;
  ASSERT_EQ(split.tree.GetRoot()->mlstChildNodes.size(), 2u);
  EXPECT_EQ(split.Child(0)->mlstObjects.size(), 15u);  // above the plane (x = -0.5)
  EXPECT_EQ(split.Child(1)->mlstObjects.size(), 15u);

  // Root extent on x is 10; a 6-wide object across the plane with parts of 3 stays in the root.
  const float fPlane = static_cast<cRCNode_DynBoxTree*>(split.tree.GetRoot())->mfSplitPos;
  cBoxObject straddler(cVector3f(fPlane - 3, 0, 0), cVector3f(fPlane + 3, 1, 1), false);
  split.tree.Add(&straddler);
  EXPECT_EQ(straddler.mpContainerNode, split.tree.GetRoot());
  // With its smaller part below a fifth of the extent it goes to the side of its larger part,
  // whose box grows to hold it.
  cBoxObject leaning(cVector3f(fPlane - 1, 5, 0), cVector3f(fPlane + 4, 6, 1), false);
  split.tree.Add(&leaning);
  EXPECT_EQ(leaning.mpContainerNode, split.Child(0));
  EXPECT_GE(split.Child(0)->mvMax.y, 6.0f);
  split.tree.Remove(&straddler);
  split.tree.Remove(&leaning);
}

TEST(DynBoxTreeTest, AFailedSplitIsTriedAgainOnlyAfterThirtyFlaggedVisits) {
  // Thirty equal boxes: each crosses the mean plane by half the extent and stays, so the split
  // fails and the leaf keeps them all.
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  for (int i = 0; i < 30; ++i) vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(0), cVector3f(1), false));
  cRenderableContainer_DynBoxTree tree;
  for (auto& pObject : vObjects) tree.Add(pObject.get());
  auto* pRoot = static_cast<cRCNode_DynBoxTree*>(tree.GetRoot());
  pRoot->UpdateBeforeUse();
  ASSERT_TRUE(pRoot->mlstChildNodes.empty());
  EXPECT_EQ(pRoot->mlstObjects.size(), 30u);
  EXPECT_TRUE(pRoot->mbSplitTried);

  // Half of them move away, so a split would now succeed; the move flags the root for a check.
  for (int i = 0; i < 15; ++i) vObjects[i]->SetBox(cVector3f(10, 0, 0), cVector3f(11, 1, 1));
  tree.UpdateBeforeCulling();
  for (int lVisit = 1; lVisit <= 30; ++lVisit) {
    SCOPED_TRACE(lVisit);
    ASSERT_TRUE(pRoot->mbCollectionCheck);
    pRoot->UpdateBeforeUse();
    EXPECT_TRUE(pRoot->mlstChildNodes.empty());
    pRoot->mbCollectionCheck = true;
  }
  // Visits without a pending check do not count down.
  pRoot->mbCollectionCheck = false;
  EXPECT_FALSE(pRoot->mbSplitTried);
  pRoot->UpdateBeforeUse();
  ASSERT_EQ(pRoot->mlstChildNodes.size(), 2u);
  EXPECT_EQ(pRoot->mlstChildNodes.front()->mlstObjects.size(), 15u);
  EXPECT_EQ(vObjects[0]->mpContainerNode, pRoot->mlstChildNodes.front());
  EXPECT_EQ(vObjects[29]->mpContainerNode, pRoot->mlstChildNodes.back());
}

TEST(DynBoxTreeTest, AnEmptiedLeafGoesAndItsSiblingMovesIntoTheParent) {
  cSplitRoot split;
  iRenderableContainerNode* pRoot = split.tree.GetRoot();
  std::vector<iRenderable*> vFirst(split.Child(0)->mlstObjects.begin(), split.Child(0)->mlstObjects.end());
  for (iRenderable* pObject : vFirst) split.tree.Remove(pObject);
  EXPECT_TRUE(pRoot->mlstChildNodes.empty());
  EXPECT_EQ(pRoot->mlstObjects.size(), 15u);
  for (iRenderable* pObject : pRoot->mlstObjects) EXPECT_EQ(pObject->mpContainerNode, pRoot);
}

TEST(DynBoxTreeTest, SmallChildrenMergeAtTheCollectionCheckAndChangesFlattenTheTree) {
  cSplitRoot split;
  auto* pRoot = static_cast<cRCNode_DynBoxTree*>(split.tree.GetRoot());
  // 10 + 10 objects in the children, 5 in the parent: 25 < 30 merge back into the parent.
  for (int i = 0; i < 5; ++i) split.tree.Remove(split.Child(0)->mlstObjects.front());
  for (int i = 0; i < 5; ++i) split.tree.Remove(split.Child(1)->mlstObjects.front());
  for (int i = 0; i < 5; ++i) {
    split.vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(-4, 0, 0), cVector3f(3, 1, 1), false));
    split.tree.Add(split.vObjects.back().get());
  }
  ASSERT_EQ(pRoot->mlstObjects.size(), 5u);
  pRoot->mbCollectionCheck = true;
  pRoot->UpdateBeforeUse();
  EXPECT_TRUE(pRoot->mlstChildNodes.empty());
  EXPECT_EQ(pRoot->mlstObjects.size(), 25u);

  // After Compile ten changes are enough for a flattening at the next update.
  cSplitRoot rebuilt;
  rebuilt.tree.Compile();
  for (int i = 0; i < 10; ++i) rebuilt.tree.Remove(rebuilt.vObjects[i].get());
  rebuilt.tree.UpdateBeforeCulling();
  EXPECT_TRUE(rebuilt.tree.GetRoot()->mlstChildNodes.empty());
  EXPECT_EQ(rebuilt.tree.GetRoot()->mlstObjects.size(), 20u);
  EXPECT_EQ(rebuilt.tree.GetRebuildCountdown(), 600);
}

TEST(DynBoxTreeTest, MovesReachTheTreeThroughTheEntityCallbackAndStayPutInsideTheirNode) {
  cSplitRoot split;
  cBoxObject* pObject = split.vObjects[0].get();
  iRenderableContainerNode* pNode = pObject->mpContainerNode;
  pObject->SetBox(cVector3f(-4.8f, 0, 0), cVector3f(-4.2f, 0.5f, 0.5f));  // still inside its leaf
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 1u);
  split.tree.UpdateBeforeCulling();
  EXPECT_EQ(pObject->mpContainerNode, pNode);
  pObject->SetBox(cVector3f(20, 0, 0), cVector3f(21, 1, 1));
  split.tree.UpdateBeforeCulling();
  EXPECT_NE(pObject->mpContainerNode, pNode);
  EXPECT_TRUE(cMath::CheckAABBInside(pObject->GetRenderBV()->GetMin(), pObject->GetRenderBV()->GetMax(),
                                     pObject->mpContainerNode->mvMin, pObject->mpContainerNode->mvMax));
}

// The tree remembers the last object it marked moved, to skip a run of moves of one entity:
// that memory must never hide a move after the mark was taken away.
TEST(DynBoxTreeTest, EachMovedObjectIsMarkedOnceAndAgainAfterItsMarkWasTakenAway) {
  cSplitRoot split;
  cBoxObject* pFirst = split.vObjects[0].get();
  cBoxObject* pSecond = split.vObjects[1].get();
  for (int i = 0; i < 3; ++i) pFirst->SetBox(cVector3f(-4.8f, 0, 0), cVector3f(-4.2f, 0.5f, 0.5f));
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 1u);
  pSecond->SetBox(cVector3f(3.5f, 0, 0), cVector3f(4.5f, 1, 1));
  pFirst->SetBox(cVector3f(-4.7f, 0, 0), cVector3f(-4.1f, 0.5f, 0.5f));
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 2u);

  // Drained: the next move of the same object is marked again.
  split.tree.UpdateBeforeCulling();
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 0u);
  pFirst->SetBox(cVector3f(20, 0, 0), cVector3f(21, 1, 1));
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 1u);

  // Removed while marked: it leaves the set; added again and moved, it is marked and then filed.
  split.tree.Remove(pFirst);
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 0u);
  split.tree.Add(pFirst);
  pFirst->SetBox(cVector3f(30, 0, 0), cVector3f(31, 1, 1));
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 1u);
  split.tree.UpdateBeforeCulling();
  EXPECT_EQ(split.tree.GetMovedObjectCount(), 0u);
  EXPECT_TRUE(cMath::CheckAABBInside(pFirst->GetRenderBV()->GetMin(), pFirst->GetRenderBV()->GetMax(),
                                     pFirst->mpContainerNode->mvMin, pFirst->mpContainerNode->mvMax));
}

TEST(DynBoxTreeTest, ObjectsFlaggedForContainerDebugTraceTheirWay) {
  test::cLogCapture log;
  cRenderableContainer_DynBoxTree tree;
  cBoxObject quiet(cVector3f(0), cVector3f(1), false);
  tree.Add(&quiet);
  EXPECT_EQ(log.CountContaining("Adding object"), 0);
  cBoxObject traced(cVector3f(0), cVector3f(1), false);
  traced.SetRenderFlagBit(eRenderableFlag_ContainerDebug, true);
  tree.Add(&traced);
  EXPECT_EQ(log.CountContaining("Adding object 'box' / "), 1);
  EXPECT_EQ(log.CountContaining(" Testing node "), 1);
  EXPECT_EQ(log.Count("Objects:\n"), 1);
  tree.Remove(&traced);
  EXPECT_EQ(log.CountContaining("Removing object 'box' / "), 1);
  tree.Remove(&quiet);
}

TEST(DynBoxTreeTest, TraceLinesNameTheNodesAndBoxesTheyDealWith) {
  // Nodes and objects are named by their address printed as a decimal integer.
  auto id = [](const void* apX) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(apX))); };
  test::cLogCapture log;
  cBoxObject quiet(cVector3f(0), cVector3f(1), false);
  cBoxObject traced(cVector3f(2), cVector3f(3), false);
  traced.SetRenderFlagBit(eRenderableFlag_ContainerDebug, true);
  cRenderableContainer_DynBoxTree tree;
  tree.Add(&quiet);
  tree.Add(&traced);
  const std::string sRoot = id(tree.GetRoot());
  // Tested against the root as it was, (0, 0, 0)-(1, 1, 1): neither inside nor touching, so the
  // root grows.
  EXPECT_EQ(log.Count(" Testing node " + sRoot +
                      ". Inside: 0 Intersect: 0 (2.000000 : 2.000000 : 2.000000)-(3.000000 : 3.000000 : 3.000000)"
                      " vs (0.000000 : 0.000000 : 0.000000)-(1.000000 : 1.000000 : 1.000000)\n"),
            1);
  EXPECT_EQ(log.Count("  Expanded AABB\n"), 1);
  EXPECT_EQ(log.Count("Added object 'box' / " + id(&traced) + " to Node " + sRoot + "\n"), 1);
  // Taken from the root: its box is brought up to date instead of the node going.
  tree.Remove(&traced);
  EXPECT_EQ(log.Count("Removing object 'box' / " + id(&traced) + " from node " + sRoot + "\n"), 1);
  EXPECT_EQ(log.Count(" Iterate AABB update for node " + sRoot + "\n"), 1);
  EXPECT_EQ(log.CountContaining(" Remove node "), 0);
  tree.Remove(&quiet);

  // The last object leaving a leaf takes the leaf with it.
  cSplitRoot split;
  iRenderableContainerNode* pLeaf = split.Child(0);
  const std::string sLeaf = id(pLeaf);
  const std::vector<iRenderable*> vInLeaf(pLeaf->mlstObjects.begin(), pLeaf->mlstObjects.end());
  ASSERT_GT(vInLeaf.size(), 1u);
  static_cast<cBoxObject*>(vInLeaf.back())->SetRenderFlagBit(eRenderableFlag_ContainerDebug, true);
  log.Clear();
  for (iRenderable* pObject : vInLeaf) split.tree.Remove(pObject);
  EXPECT_EQ(log.Count(" Remove node " + sLeaf + "\n"), 1);
  EXPECT_EQ(log.CountContaining(" Iterate AABB update"), 0);
  EXPECT_EQ(split.tree.GetRoot()->mlstChildNodes.size(), 0u);
}

TEST(DynBoxTreeTest, RemovingOrMovingAnObjectTheTreeDoesNotHoldChangesNothing) {
  cBoxObject stranger(cVector3f(50), cVector3f(51), false);
  cBoxObject filed(cVector3f(0), cVector3f(1), false);
  cRenderableContainer_DynBoxTree other, tree;
  tree.Add(&filed);
  const int lCountdown = tree.GetRebuildCountdown();
  // One never added, one filed in the other tree: neither call touches them or the tree.
  for (cBoxObject* pObject : {&stranger, &filed}) {
    SCOPED_TRACE(pObject == &filed ? "filed elsewhere" : "never added");
    other.Remove(pObject);
    other.MoveObject(pObject);
    EXPECT_TRUE(other.GetRoot()->mlstObjects.empty());
    EXPECT_FALSE(static_cast<cRCNode_DynBoxTree*>(other.GetRoot())->mbCollectionCheck);
    EXPECT_EQ(other.GetRebuildCountdown(), 600);
  }
  EXPECT_EQ(stranger.mpContainerNode, nullptr);
  EXPECT_EQ(filed.mpContainerNode, tree.GetRoot());
  EXPECT_EQ(tree.GetRoot()->mlstObjects.size(), 1u);
  EXPECT_EQ(tree.GetRebuildCountdown(), lCountdown);
  // Reset leaves the tree as it is.
  tree.Reset();
  EXPECT_EQ(filed.mpContainerNode, tree.GetRoot());
  tree.Remove(&filed);
  EXPECT_EQ(filed.mpContainerNode, nullptr);
  EXPECT_EQ(tree.GetRebuildCountdown(), lCountdown - 1);
}

TEST(DynBoxTreeTest, ObjectsOutlivingTheTreeNoLongerCallIntoIt) {
  cBoxObject object(cVector3f(0), cVector3f(1), false);
  {
    cRenderableContainer_DynBoxTree tree;
    tree.Add(&object);
  }
  EXPECT_EQ(object.mpContainerCallback, nullptr);
  EXPECT_EQ(object.mpContainerNode, nullptr);
  object.SetVisible(false);
  object.SetPosition(cVector3f(3, 0, 0));
}

namespace {

// Every node's objects, each with the node whose list holds it; false when one is listed twice or
// its own node is not the one that lists it.
bool CollectListed(iRenderableContainerNode* apNode, std::map<iRenderable*, int>& aCounts) {
  bool bOk = true;
  for (iRenderable* pObject : apNode->mlstObjects) {
    ++aCounts[pObject];
    bOk = bOk && pObject->mpContainerNode == apNode;
  }
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) bOk = CollectListed(pChild, aCounts) && bOk;
  return bOk;
}

void ExpectListedExactly(cRenderableContainer_DynBoxTree& aTree, const std::set<iRenderable*>& aExpected) {
  std::map<iRenderable*, int> counts;
  EXPECT_TRUE(CollectListed(aTree.GetRoot(), counts));
  EXPECT_EQ(counts.size(), aExpected.size());
  for (const auto& [pObject, lCount] : counts) {
    EXPECT_EQ(lCount, 1);
    EXPECT_TRUE(aExpected.count(pObject) == 1);
  }
  EXPECT_EQ(aTree.GetObjectSet()->size(), aExpected.size());
}

}  // namespace

// Removal takes the object's own link out of whatever list holds it after the tree split, moved,
// merged and flattened it, and only that link.
TEST(DynBoxTreeTest, RemovalTakesOutExactlyTheObjectAfterSplitsMovesMergesAndFlattening) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-50, 50);
  auto place = [&](cBoxObject& aObject) {
    const cVector3f vMin(pos(rng), pos(rng) * 0.1f, pos(rng));
    aObject.SetBox(vMin, vMin + cVector3f(1, 1, 1));
  };
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_DynBoxTree tree;
  std::set<iRenderable*> setIn;
  for (int i = 0; i < 400; ++i) {
    vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(0), cVector3f(1), false));
    place(*vObjects.back());
    tree.Add(vObjects.back().get());
    setIn.insert(vObjects.back().get());
  }
  test::cRecordingRenderer renderer;
  cFrustum frustum;
  auto walk = [&] {
    test::RandomFrustum(rng, 50, 200, frustum);
    renderer.SetFrustum(&frustum);
    tree.UpdateBeforeCulling();
    tree.CullAndCollectVisible(&renderer, 0);
  };
  for (int i = 0; i < 5; ++i) walk();
  ASSERT_FALSE(tree.GetRoot()->mlstChildNodes.empty());
  ExpectListedExactly(tree, setIn);

  std::vector<cBoxObject*> vOrder;
  for (auto& pObject : vObjects) vOrder.push_back(pObject.get());
  std::shuffle(vOrder.begin(), vOrder.end(), rng);
  for (size_t i = 0; i < vOrder.size(); ++i) {
    if (i % 3 == 0) place(*vOrder[(i * 7) % vOrder.size()]);  // moves, some across the tree
    if (i == 150) {
      tree.Compile();  // ten changes on, the tree flattens into the root
      for (int k = 0; k < 10; ++k) {
        tree.Remove(vOrder[i]);
        setIn.erase(vOrder[i]);
        ++i;
      }
      tree.UpdateBeforeCulling();
      ASSERT_TRUE(tree.GetRoot()->mlstChildNodes.empty());
      ExpectListedExactly(tree, setIn);
    }
    tree.Remove(vOrder[i]);
    setIn.erase(vOrder[i]);
    tree.Remove(vOrder[i]);  // a second time changes nothing
    if (i % 25 == 0) {
      walk();
      ExpectListedExactly(tree, setIn);
    }
  }
  ExpectListedExactly(tree, setIn);
  EXPECT_TRUE(tree.GetRoot()->mlstObjects.empty());
}

// Objects taken out and put back take the places in the tree's bookkeeping that the removals
// freed, in another order: each is still moved and removed by its own link.
TEST(DynBoxTreeTest, ObjectsAddedAgainAfterRemovalsAreMovedAndRemovedByTheirOwnLinks) {
  cSplitRoot split;
  std::set<iRenderable*> setIn;
  for (auto& pObject : split.vObjects) setIn.insert(pObject.get());
  std::vector<cBoxObject*> vOut;
  for (size_t i = 0; i < split.vObjects.size(); i += 3) {
    vOut.push_back(split.vObjects[i].get());
    split.tree.Remove(vOut.back());
    setIn.erase(vOut.back());
  }
  ExpectListedExactly(split.tree, setIn);
  std::reverse(vOut.begin(), vOut.end());
  for (cBoxObject* pObject : vOut) {
    split.tree.Add(pObject);
    setIn.insert(pObject);
  }
  ExpectListedExactly(split.tree, setIn);

  // One added again (number 27, right of the plane) moves out of its leaf, one that stayed in
  // (number 1, right too) crosses to the left.
  cBoxObject* pBack = vOut.front();
  cBoxObject* pStayed = split.vObjects[1].get();
  pBack->SetBox(cVector3f(13, 0, 0), cVector3f(14, 1, 1));
  pStayed->SetBox(cVector3f(-5, 0, 0), cVector3f(-4, 1, 1));
  split.tree.UpdateBeforeCulling();
  for (cBoxObject* pObject : {pBack, pStayed})
    EXPECT_TRUE(cMath::CheckAABBInside(pObject->GetRenderBV()->GetMin(), pObject->GetRenderBV()->GetMax(),
                                       pObject->mpContainerNode->mvMin, pObject->mpContainerNode->mvMax));
  ExpectListedExactly(split.tree, setIn);

  for (cBoxObject* pObject : vOut) {
    split.tree.Remove(pObject);
    setIn.erase(pObject);
    ExpectListedExactly(split.tree, setIn);
  }
  split.tree.Remove(pStayed);
  setIn.erase(pStayed);
  ExpectListedExactly(split.tree, setIn);
}

// Every node is outlined, whether a frustum would see it or not, parents before children; an
// inner node also shows its split plane as a flat box; the root and its children are magenta.
// Below the first two levels the node boxes change colour with their depth: level 2 is yellow,
// level 3 cyan (r, g, b of the dynamic box tree's level table).
TEST(DynBoxTreeTest, DebugDrawingColoursEachNodeByItsLevel) {
  // Four clusters of fifteen along x: the root splits between the pairs, each child between its two.
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  cRenderableContainer_DynBoxTree tree;
  for (int i = 0; i < 60; ++i) {
    const float vX[4] = {-40, -20, 20, 40};
    const float fX = vX[i % 4];
    vObjects.push_back(std::make_unique<cBoxObject>(cVector3f(fX, 0, 0), cVector3f(fX + 1, 1, 1), false));
    tree.Add(vObjects.back().get());
  }
  tree.GetRoot()->UpdateBeforeUse();
  for (iRenderableContainerNode* pChild : tree.GetRoot()->mlstChildNodes) pChild->UpdateBeforeUse();

  // The boxes in drawing order with their depths: a node, its split plane when it has children,
  // then its children.
  std::vector<int> vDepths;
  auto Walk = [&](auto& aSelf, iRenderableContainerNode* apNode, int alDepth) -> void {
    vDepths.push_back(alDepth);
    if (!apNode->mlstChildNodes.empty()) vDepths.push_back(alDepth);
    for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) aSelf(aSelf, pChild, alDepth + 1);
  };
  Walk(Walk, tree.GetRoot(), 0);
  ASSERT_NE(std::find(vDepths.begin(), vDepths.end(), 2), vDepths.end()) << "the children did not split";

  cDynBoxRecordingDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cRenderTarget target;
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  tree.RenderDebug(&functions, nullptr);

  const cColor vLevelColours[4] = {cColor(1, 0, 1, 1), cColor(1, 0, 1, 1), cColor(1, 1, 0, 1), cColor(0, 1, 1, 1)};
  ASSERT_EQ(device.mvBoxes.size(), vDepths.size());
  for (size_t i = 0; i < vDepths.size(); ++i) {
    ASSERT_LT(vDepths[i], 4);
    EXPECT_EQ(device.mvBoxes[i].mColor, vLevelColours[vDepths[i]]) << i << " at depth " << vDepths[i];
  }
}

TEST(DynBoxTreeTest, DebugDrawingOutlinesEveryNodeAndTheSplitPlaneOfInnerNodes) {
  cSplitRoot split;
  auto* pRoot = static_cast<cRCNode_DynBoxTree*>(split.tree.GetRoot());
  ASSERT_EQ(pRoot->mlstChildNodes.size(), 2u);
  ASSERT_EQ(pRoot->mlSplitAxis, 0);

  cDynBoxRecordingDevice device;
  iRenderFunctions functions;
  functions.SetupRenderFunctions(&device);
  cRenderTarget target;
  functions.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // A frustum that sees none of the tree changes nothing.
  cFrustum frustum;
  const cVector3f vCamera(0, 500, 0);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 10, 1, 1, false),
                               cMath::MatrixInverse(cMath::MatrixTranslate(vCamera)), 10, 0.1f, 1, 1, vCamera);
  ASSERT_EQ(frustum.CollideNode(pRoot), eCollision_Outside);
  split.tree.RenderDebug(&functions, &frustum);

  const cColor kMagenta(1, 0, 1, 1);
  ASSERT_EQ(device.mvBoxes.size(), 4u);
  EXPECT_EQ(device.mvBoxes[0].mvMin, cVector3f(-5, 0, 0));
  EXPECT_EQ(device.mvBoxes[0].mvMax, cVector3f(5, 1, 1));
  // The plane: the root box with both x corners on the split position.
  EXPECT_EQ(device.mvBoxes[1].mvMin, cVector3f(pRoot->mfSplitPos, 0, 0));
  EXPECT_EQ(device.mvBoxes[1].mvMax, cVector3f(pRoot->mfSplitPos, 1, 1));
  EXPECT_EQ(device.mvBoxes[2].mvMin, split.Child(0)->mvMin);
  EXPECT_EQ(device.mvBoxes[2].mvMax, split.Child(0)->mvMax);
  EXPECT_EQ(device.mvBoxes[3].mvMin, split.Child(1)->mvMin);
  EXPECT_EQ(device.mvBoxes[3].mvMax, split.Child(1)->mvMax);
  for (const auto& box : device.mvBoxes) EXPECT_EQ(box.mColor, kMagenta);
  // The children are the two clusters: the first above the plane, the second below it.
  EXPECT_EQ(split.Child(0)->mvMin.x, 4.0f);
  EXPECT_EQ(split.Child(1)->mvMax.x, -4.0f);
  EXPECT_GT(pRoot->mfSplitPos, -4.0f);
  EXPECT_LT(pRoot->mfSplitPos, 4.0f);
}
