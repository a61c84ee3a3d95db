#include "engine/graphics/RenderableContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_CustomArea.h"
#include "engine/graphics/RenderableContainer_DynBoxTree.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "tests/engine/graphics/ContainerTestSupport.h"

using namespace vyke;
using vyke::test::cBoxObject;
using vyke::test::cRecordingRenderer;

namespace {

struct cContainerCase {
  const char* msName;
  std::function<std::unique_ptr<iRenderableContainer>()> mMake;
  bool mbMoves;          // objects move between walks
  bool mbMoveByCall;     // the container hears of moves only through MoveObject
  bool mbCustomAreas;    // objects are offered to areas first
  bool mbCompileAfterFill;
};

class cCounter : public iRenderableCallback {
 public:
  void OnVisibleChange(iRenderable*) override { ++mlVisible; }
  void OnRenderFlagsChange(iRenderable*) override { ++mlFlags; }
  int mlVisible = 0;
  int mlFlags = 0;
};

class cCoverageCounter : public cBoxObject {
 public:
  cCoverageCounter() : cBoxObject(cVector3f(0), cVector3f(1), false) {}
  void UpdateTransformForRender() override { ++mlCalls; }
  int mlCalls = 0;
};

cVector3f RandomCenter(std::mt19937& aRng) {
  std::uniform_real_distribution<float> pos(-150, 150);
  return cVector3f(pos(aRng), pos(aRng), pos(aRng));
}

// Mostly small boxes, some room-sized, a few large ones, and now and then a point.
cVector3f RandomSize(std::mt19937& aRng) {
  std::uniform_real_distribution<float> unit(0, 1);
  const float fKind = unit(aRng);
  float fScale = 0.05f + unit(aRng) * 4.0f;
  if (fKind < 0.02f) return cVector3f(0);
  if (fKind > 0.70f) fScale = 4.0f + unit(aRng) * 36.0f;
  if (fKind > 0.95f) fScale = 40.0f + unit(aRng) * 260.0f;
  return cVector3f(fScale * (0.3f + unit(aRng)), fScale * (0.3f + unit(aRng)), fScale * (0.3f + unit(aRng)));
}

void PlaceRandomly(std::mt19937& aRng, cBoxObject* apObject) {
  const cVector3f vCenter = RandomCenter(aRng), vHalf = RandomSize(aRng) * 0.5f;
  apObject->SetBox(vCenter - vHalf, vCenter + vHalf);
}

void RunPropertyCase(const cContainerCase& aCase, unsigned alSeed) {
  SCOPED_TRACE(aCase.msName);
  std::mt19937 rng(alSeed);
  // Declared first: the objects outlive the container, as they outlive a world's containers.
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  std::unique_ptr<iRenderableContainer> pContainer = aCase.mMake();
  auto* pAreas = dynamic_cast<cRenderableContainer_CustomArea*>(pContainer.get());
  if (aCase.mbCustomAreas) {
    for (int i = 0; i < 30; ++i) {
      const cVector3f vCenter = RandomCenter(rng), vHalf = RandomSize(rng) * 2.0f + cVector3f(5);
      pAreas->AddArea(vCenter - vHalf, vCenter + vHalf);
    }
  }
  auto add = [&](bool abBeforeCompile) {
    auto pObject = std::make_unique<cBoxObject>(cVector3f(0), cVector3f(1), false);
    PlaceRandomly(rng, pObject.get());
    if (!aCase.mbCustomAreas || !pAreas->AddObjectToArea(pObject.get())) pContainer->Add(pObject.get());
    (void)abBeforeCompile;
    vObjects.push_back(std::move(pObject));
  };
  // Far beyond any cell, huge, and degenerate boxes must be walked like the others.
  auto addSpecial = [&](const cVector3f& avMin, const cVector3f& avMax) {
    auto pObject = std::make_unique<cBoxObject>(avMin, avMax, false);
    if (!aCase.mbCustomAreas || !pAreas->AddObjectToArea(pObject.get())) pContainer->Add(pObject.get());
    vObjects.push_back(std::move(pObject));
  };
  for (int i = 0; i < 3000; ++i) add(true);
  addSpecial(cVector3f(1e9f, 0, 0), cVector3f(1e9f + 2, 1, 1));
  addSpecial(cVector3f(-1e6f), cVector3f(1e6f));
  addSpecial(cVector3f(3, 3, 3), cVector3f(3, 3, 3));
  if (aCase.mbCompileAfterFill) pContainer->Compile();

  cRecordingRenderer renderer;
  cFrustum frustum;
  renderer.SetFrustum(&frustum);
  std::uniform_int_distribution<size_t> dummy;
  for (int lRound = 0; lRound < 10; ++lRound) {
    if (lRound > 0) {
      for (int i = 0; i < 300 && aCase.mbMoves; ++i) {
        cBoxObject* pObject = vObjects[dummy(rng) % vObjects.size()].get();
        PlaceRandomly(rng, pObject);
        if (aCase.mbMoveByCall) pContainer->MoveObject(pObject);
      }
      for (int i = 0; i < 100; ++i) {
        const size_t lIdx = dummy(rng) % vObjects.size();
        pContainer->Remove(vObjects[lIdx].get());
        vObjects.erase(vObjects.begin() + static_cast<long>(lIdx));
      }
      if (aCase.mbMoves)
        for (int i = 0; i < 100; ++i) add(false);
    }
    for (int lView = 0; lView < 4; ++lView) {
      test::RandomFrustum(rng, 180, 120 + 40 * lView, frustum);
      renderer.mvFound.clear();
      pContainer->CullAndCollectVisible(&renderer, 0);

      std::vector<iRenderable*> vFound = renderer.mvFound;
      std::sort(vFound.begin(), vFound.end());
      ASSERT_EQ(std::adjacent_find(vFound.begin(), vFound.end()), vFound.end())
          << "an object was returned twice, round " << lRound;
      std::vector<iRenderable*> vExpected;
      for (const auto& pObject : vObjects)
        if (pObject->CollidesWithFrustum(&frustum)) vExpected.push_back(pObject.get());
      std::sort(vExpected.begin(), vExpected.end());
      std::vector<iRenderable*> vMissing, vExtra;
      std::set_difference(vExpected.begin(), vExpected.end(), vFound.begin(), vFound.end(),
                          std::back_inserter(vMissing));
      std::set_difference(vFound.begin(), vFound.end(), vExpected.begin(), vExpected.end(),
                          std::back_inserter(vExtra));
      ASSERT_TRUE(vMissing.empty() && vExtra.empty())
          << vMissing.size() << " missing, " << vExtra.size() << " extra of " << vExpected.size()
          << ", round " << lRound << " view " << lView
          << (vMissing.empty() ? "" : ", first missing at ")
          << (vMissing.empty() ? 0.f : vMissing[0]->GetRenderBV()->GetMin().x);
    }
  }
}

}  // namespace

TEST(RenderableContainerWalkTest, EveryContainerReturnsEachObjectNotOutsideTheFrustumOnce) {
  const cContainerCase vCases[] = {
      {"HashTree", [] { return std::make_unique<cRenderableContainer_HashTree>(cVector3f(1), 12, 24); }, true, true,
       false, true},
      {"DynBoxTree", [] { return std::make_unique<cRenderableContainer_DynBoxTree>(); }, true, false, false, true},
      {"Manager",
       [] {
         auto pManager = std::make_unique<cRenderableContainer_Manager>();
         pManager->SetDefaultContainer(new cRenderableContainer_HashTree(cVector3f(1), 12, 24));
         return pManager;
       },
       true, false, false, true},
      {"BoxTree", [] { return std::make_unique<cRenderableContainer_BoxTree>(false); }, false, false, false, true},
      {"CustomArea", [] { return std::make_unique<cRenderableContainer_CustomArea>(); }, false, false, true, true},
  };
  for (const cContainerCase& c : vCases) ASSERT_NO_FATAL_FAILURE(RunPropertyCase(c, 1234));
}

TEST(RenderableTest, SettersTellTheContainerAndKeepTheirRules) {
  cBoxObject object(cVector3f(0), cVector3f(1), false);
  cCounter counter;
  object.mpContainerCallback = &counter;
  object.SetVisible(false);
  object.SetVisible(false);
  object.SetVisible(true);
  EXPECT_EQ(counter.mlVisible, 3);  // unchanged values are reported as well
  EXPECT_TRUE(object.GetVisibleVar());

  EXPECT_EQ(object.GetRenderFlags(), 6);
  object.SetRenderFlagBit(6, false);
  EXPECT_EQ(object.GetRenderFlags(), 0);
  EXPECT_FALSE(object.GetRenderFlagBit(3));
  object.SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  EXPECT_TRUE(object.GetRenderFlagBit(3));
  EXPECT_EQ(counter.mlFlags, 2);

  EXPECT_LE(object.GetLiquidAmount(), -1.1f);
  EXPECT_GE(object.GetLiquidAmount(), -300.0f);
  object.UseAutomaticLiquidAmount(-2);
  EXPECT_EQ(object.GetLiquidAmount(), -3.0f);
  object.SetLiquidAmount(-1);
  EXPECT_EQ(object.GetLiquidAmount(), 0.0f);

  cCoverageCounter coverage;
  coverage.SetCoverageAmount(1);
  EXPECT_EQ(coverage.mlCalls, 0);
  coverage.SetCoverageAmount(0.5f);
  EXPECT_EQ(coverage.mlCalls, 1);
}

// What the base answers for an object that adds nothing of its own.
TEST(RenderableTest, TheBaseAnswersForAPlainObject) {
  cBoxObject object(cVector3f(0), cVector3f(1), false), other(cVector3f(3), cVector3f(1), false);
  EXPECT_EQ(object.GetIndexStart(), 0);
  EXPECT_EQ(object.GetIndexCount(), -1);
  EXPECT_EQ(object.GetBoneTransformCount(), -1);
  EXPECT_EQ(object.GetBoneTransformData(), nullptr);
  EXPECT_FALSE(object.IsSkinnedAndAnimated());
  EXPECT_EQ(object.GetDetailLevelCount(), 1);
  EXPECT_EQ(object.GetDetailLevelDistance(0), 0);
  EXPECT_EQ(object.GetRenderColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(object.mlRenderFrameCount, -1);
  EXPECT_EQ(object.mlCullPassCount, -1);
  EXPECT_EQ(object.mfDistanceFade, 1);
  EXPECT_EQ(object.GetIlluminationColor(), cColor(1, 1, 1, 1));
  EXPECT_NE(object.GetRenderUserData(), nullptr);
  EXPECT_EQ(object.GetRenderUserData(), other.GetRenderUserData());
  // The render volumes: overlapping boxes collide, boxes 3 apart do not.
  EXPECT_TRUE(object.CollidesWithBV(object.GetRenderBV()));
  EXPECT_FALSE(object.CollidesWithBV(other.GetRenderBV()));
}

TEST(RenderableContainerNodeTest, FlagsAndBoundsAreRecomputedAlongMarkedPathsOnly) {
  iRenderableContainerNode root, child, leaf, grand;
  child.mpParent = &root;
  root.mlstChildNodes.push_back(&child);
  leaf.mpParent = &child;
  child.mlstChildNodes.push_back(&leaf);
  grand.mpParent = &leaf;
  leaf.mlstChildNodes.push_back(&grand);

  // An empty leaf keeps the inverted box.
  grand.UpdateBounds();
  EXPECT_EQ(grand.mvMin, cVector3f(100000));
  EXPECT_EQ(grand.mvMax, cVector3f(-100000));
  EXPECT_FLOAT_EQ(grand.mfRadius, cVector3f(-200000).Length() * 0.5f);

  cBoxObject fogFree(cVector3f(0), cVector3f(2), false);
  fogFree.SetCulledByFog(false);
  fogFree.SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  grand.mlstObjects.push_back(&fogFree);
  fogFree.mpContainerNode = &grand;

  for (auto* pNode : {&root, &child, &leaf, &grand}) pNode->mbNeedsFlagUpdate = false;
  child.mbNeedsFlagUpdate = true;
  class cPlain : public cRenderableContainer_CustomArea {} container;
  // MarkObjectChanged marks the object's node and every ancestor, marked or not.
  container.MarkObjectChanged(&fogFree);
  for (auto* pNode : {&root, &child, &leaf, &grand}) EXPECT_TRUE(pNode->mbNeedsFlagUpdate);

  root.UpdateFlags();
  EXPECT_FALSE(root.mbAllCulledByFog);
  EXPECT_TRUE(root.mbAllCulledByDistance);
  EXPECT_EQ(root.mlRenderFlags, 7);
  EXPECT_TRUE(root.mbHasVisibleObjects);

  // An unmarked child with stale flags is read as it is.
  child.mlRenderFlags = 64;
  root.mbNeedsFlagUpdate = true;
  root.UpdateFlags();
  EXPECT_EQ(root.mlRenderFlags, 64);

  // A bounds mark climbs until it meets a node marked already.
  leaf.mbNeedsBoundsUpdate = true;
  grand.SetNeedsBoundsUpdate();
  EXPECT_TRUE(grand.mbNeedsBoundsUpdate);
  EXPECT_FALSE(child.mbNeedsBoundsUpdate);
  EXPECT_FALSE(root.mbNeedsBoundsUpdate);
  leaf.mbNeedsBoundsUpdate = false;
  grand.mbNeedsBoundsUpdate = false;
  grand.SetNeedsBoundsUpdate();
  EXPECT_TRUE(root.mbNeedsBoundsUpdate);
  root.UpdateBounds();
  EXPECT_EQ(root.mvMin, cVector3f(0));
  EXPECT_EQ(root.mvMax, cVector3f(2));
  EXPECT_EQ(root.mvCorners[3], cVector3f(2, 0, 0));
  EXPECT_FLOAT_EQ(root.mvPlanes[1].d, 0);
  EXPECT_FLOAT_EQ(root.mvPlanes[0].d, 2);
  for (auto* pNode : {&root, &child, &leaf}) pNode->mlstChildNodes.clear();
  grand.mlstObjects.clear();
}

// A node's box takes the colour of its level, the tables repeating every ten levels.
class cOpenDynBoxTree : public cRenderableContainer_DynBoxTree {
 public:
  using cRenderableContainer_DynBoxTree::GetDebugColor;
};

TEST(RenderableContainerDebugColourTest, LevelsPickTheirTreesColourModuloTen) {
  for (int lLevel : {0, 1, 9, 10, 11, 19, 23}) {
    const int lIdx = lLevel % 10;
    EXPECT_EQ(cOpenDynBoxTree::GetDebugColor(lLevel, false), gvRenderableContainerHashTreeColors[lIdx]) << lLevel;
    EXPECT_EQ(cOpenDynBoxTree::GetDebugColor(lLevel, true), gvRenderableContainerDynBoxTreeColors[lIdx]) << lLevel;
  }
  // Level 10 is white again in the hash tree and magenta in the dynamic box tree.
  EXPECT_EQ(cOpenDynBoxTree::GetDebugColor(10, false), cColor(1, 1, 1, 1));
  EXPECT_EQ(cOpenDynBoxTree::GetDebugColor(10, true), cColor(1, 0, 1, 1));
  EXPECT_EQ(cOpenDynBoxTree::GetDebugColor(17, true), cColor(1, 0.5f, 1, 1));
}
