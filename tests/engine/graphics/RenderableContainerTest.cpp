#include "engine/graphics/RenderableContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType_SolidDiffuse.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_CustomArea.h"
#include "engine/graphics/RenderableContainer_DynBoxTree.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "tests/engine/graphics/ContainerTestSupport.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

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

// A container's collecting walk: the objects of its nodes that cast shadows, are of the kind the
// filter asks for, draw opaque, are large enough, overlap the given volume and lie in the
// frustum; each once, updated for the frame once.
TEST(RenderableContainerWalkTest, TheCollectingWalkKeepsEveryRuleOfTheContract) {
  class cOneNode : public cRenderableContainer_CustomArea {
   public:
    iRenderableContainerNode* GetRoot() override { return &mRoot; }
    iRenderableContainerNode mRoot;
  } container;
  class cCountedObject : public test::cTestRenderable {
   public:
    using test::cTestRenderable::cTestRenderable;
    void UpdateGraphicsForFrame(float) override { ++mlUpdates; }
    int mlUpdates = 0;
  };
  class cGlassType : public cMaterialType_SolidDiffuse {
   public:
    cGlassType() : cMaterialType_SolidDiffuse(nullptr, nullptr) { mbIsTranslucent = true; }
  } glassType;
  cMaterialType_SolidDiffuse solidType(nullptr, nullptr);
  cMaterial solid("rock.mat", u"", nullptr, nullptr, &solidType), glass("glass.mat", u"", nullptr, nullptr, &glassType);
  solid.SetAutoDestroyTextures(false);
  glass.SetAutoDestroyTextures(false);

  cCountedObject still("still", &solid), moving("moving", &solid), clear("clear", &glass), bare("bare"),
      small("small", &solid), noShadow("noShadow", &solid), behind("behind", &solid), castOnly("castOnly", &solid),
      hidden("hidden", &solid);
  const cVector3f vAhead(0, 0, -5);
  for (cCountedObject* pObject : {&still, &moving, &clear, &bare, &small, &noShadow, &behind, &castOnly, &hidden}) {
    pObject->SetPosition(vAhead);
    pObject->SetRenderFlagBit(eRenderableFlag_ShadowCaster, pObject != &noShadow);
    container.mRoot.mlstObjects.push_back(pObject);
  }
  container.mRoot.mlstObjects.push_back(&moving);  // filed twice, found once
  still.mbStatic = true;
  // The walk asks for the shadow-caster bit alone: a caster shown in no view is still taken, a
  // hidden caster is not.
  castOnly.SetRenderFlagBit(eRenderableFlag_VisibleInReflection | eRenderableFlag_VisibleInNonReflection, false);
  hidden.SetVisible(false);
  small.mBV.SetLocalMinMax(cVector3f(-0.01f), cVector3f(0.01f));
  small.SetPosition(vAhead);
  behind.SetPosition(cVector3f(0, 0, 5));
  container.mRoot.mbNeedsBoundsUpdate = true;  // the walk's dirty update boxes the objects

  cRecordingRenderer renderer;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.SetFrustum(&frustum);
  struct cCase {
    int mlFilter;
    float mfMinRadius;
    std::set<iRenderable*> mExpected;
  };
  const float fUnit = still.GetRenderBV()->GetRadius();
  const std::vector<cCase> vCases = {
      {3, 0, {&still, &moving, &small, &castOnly}},
      {1, 0, {&still}},
      {2, 0, {&moving, &small, &castOnly}},
      {0, 0, {}},
      {3, fUnit, {&still, &moving, &castOnly}},
      {-1, 0, {}},
      {4, 0, {}},
  };
  for (const cCase& c : vCases) {
    tRenderableVec vFound;
    container.CollectObjectsInFrustum(&renderer, vFound, &frustum, c.mlFilter, c.mfMinRadius, nullptr);
    EXPECT_EQ(std::set<iRenderable*>(vFound.begin(), vFound.end()), c.mExpected) << c.mlFilter << " " << c.mfMinRadius;
    EXPECT_EQ(vFound.size(), c.mExpected.size()) << "each object once";
  }
  EXPECT_EQ(moving.mlUpdates, 1) << "updated once in a frame however often it is collected";

  // A volume given: only the objects overlapping it.
  cBoundingVolume volume;
  volume.SetLocalMinMax(cVector3f(-0.1f), cVector3f(0.1f));
  volume.SetPosition(vAhead + cVector3f(0.45f, 0, 0));
  moving.mBV.SetPosition(vAhead + cVector3f(-0.8f, 0, 0));
  tRenderableVec vFound;
  container.CollectObjectsInFrustum(&renderer, vFound, &frustum, 3, 0, &volume);
  EXPECT_EQ(std::set<iRenderable*>(vFound.begin(), vFound.end()), (std::set<iRenderable*>{&still, &castOnly}));
  container.mRoot.mlstObjects.clear();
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
  // The automatic amount takes the time's size whatever its sign; a fixed amount is kept as given.
  object.UseAutomaticLiquidAmount(2);
  EXPECT_EQ(object.GetLiquidAmount(), -3.0f);
  object.UseAutomaticLiquidAmount();
  EXPECT_EQ(object.GetLiquidAmount(), -1.0f);
  object.SetLiquidAmount(0.4f);
  EXPECT_EQ(object.GetLiquidAmount(), 0.4f);
  object.SetLiquidAmount(0);
  EXPECT_EQ(object.GetLiquidAmount(), 0.0f);

  // Clearing bits leaves the others alone.
  object.SetRenderFlagBit(eRenderableFlag_VisibleInReflection | eRenderableFlag_VisibleInNonReflection, true);
  object.SetRenderFlagBit(eRenderableFlag_VisibleInReflection, false);
  EXPECT_EQ(object.GetRenderFlags(), eRenderableFlag_ShadowCaster | eRenderableFlag_VisibleInNonReflection);
  EXPECT_EQ(counter.mlFlags, 4);
  object.mpContainerCallback = nullptr;
  object.SetRenderFlagBit(eRenderableFlag_ShadowCaster, false);  // no container: nothing to tell
  EXPECT_EQ(object.GetRenderFlags(), eRenderableFlag_VisibleInNonReflection);

  cCoverageCounter coverage;
  coverage.SetCoverageAmount(1);
  EXPECT_EQ(coverage.mlCalls, 0);
  coverage.SetCoverageAmount(0.5f);
  EXPECT_EQ(coverage.mlCalls, 1);
  EXPECT_EQ(coverage.GetCoverageAmount(), 0.5f);
  coverage.SetCoverageAmount(0.5f);
  EXPECT_EQ(coverage.mlCalls, 1) << "the stored value again changes nothing";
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
  // The shared block reads as an identity matrix, as a texture matrix would be read.
  EXPECT_EQ(*static_cast<const cMatrixf*>(object.GetRenderUserData()), cMatrixf_Identity);
  // The render volumes: overlapping boxes collide, boxes 3 apart do not.
  EXPECT_TRUE(object.CollidesWithBV(object.GetRenderBV()));
  EXPECT_FALSE(object.CollidesWithBV(other.GetRenderBV()));
}

// The rest of what a new object and a new node start with and what the bases answer; showing
// an object first tells the object itself, with the new value, and then its container.
TEST(RenderableTest, ANewObjectAndNodeStartAsTheBasesSay) {
  EXPECT_EQ(eRenderableFlag_ShadowCaster, 1);
  EXPECT_EQ(eRenderableFlag_VisibleInReflection, 2);
  EXPECT_EQ(eRenderableFlag_VisibleInNonReflection, 4);
  EXPECT_EQ(eRenderableFlag_ContainerDebug, 8);

  class cShown : public cBoxObject {
   public:
    cShown() : cBoxObject(cVector3f(0, 0, -6), cVector3f(1, 1, -5), false) {}
    void OnSetVisible(bool abX) override { mvCalls.push_back({abX, mpCounter ? mpCounter->mlVisible : -1}); }
    cCounter* mpCounter = nullptr;
    std::vector<std::pair<bool, int>> mvCalls;  // the value, and the container's calls before it
  } object;
  EXPECT_EQ(object.mpContainerCallback, nullptr);
  EXPECT_EQ(object.mpContainerNode, nullptr);
  EXPECT_EQ(object.mpModelMatrix, nullptr);
  EXPECT_EQ(object.mlDecalOrder, 0);
  EXPECT_TRUE(object.IsVisible());
  EXPECT_TRUE(object.GetCulledByDistance());
  EXPECT_TRUE(object.GetCulledByFog());
  EXPECT_EQ(object.GetCoverageAmount(), 1);
  EXPECT_TRUE(object.UpdateGraphicsForViewport(nullptr, 0.02f));
  EXPECT_FALSE(object.UsesOcclusionQuery());
  EXPECT_TRUE(object.RetrieveOcclusionQuery(nullptr));
  EXPECT_FALSE(object.IsStatic());
  EXPECT_FALSE(object.IsOccluder());
  EXPECT_FALSE(object.IsExcludedFromRenderLists());
  object.SetBeyondFogFlag(true);
  EXPECT_FALSE(object.GetBeyondFogFlag());
  object.SetIlluminationColor(cColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(object.GetIlluminationColor(), cColor(0.25f, 0.5f, 0.75f, 1));
  object.SetRenderFrameCount(12);
  EXPECT_EQ(object.GetRenderFrameCount(), 12);
  EXPECT_EQ(object.mlRenderFrameCount, 12);
  // Turning distance culling off or on starts the fade over.
  object.mfDistanceFade = 0.3f;
  object.SetCulledByDistance(false);
  EXPECT_FALSE(object.GetCulledByDistance());
  EXPECT_EQ(object.mfDistanceFade, 1);
  object.SetCulledByDistance(true);

  // Seen from the origin along -z: the box 5 ahead collides, the same box behind does not.
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 50, cMath::ToRad(60), 1, false),
                               cMatrixf_Identity, 50, 0.1f, cMath::ToRad(60), 1, cVector3f(0));
  EXPECT_TRUE(object.CollidesWithFrustum(&frustum));
  cBoxObject behind(cVector3f(0, 0, 5), cVector3f(1, 1, 6), false);
  EXPECT_FALSE(behind.CollidesWithFrustum(&frustum));

  cCounter counter;
  object.mpCounter = &counter;
  object.mpContainerCallback = &counter;
  object.SetVisible(false);
  object.SetVisible(true);
  ASSERT_EQ(object.mvCalls.size(), 2u);
  EXPECT_EQ(object.mvCalls[0], std::make_pair(false, 0));
  EXPECT_EQ(object.mvCalls[1], std::make_pair(true, 1));
  EXPECT_EQ(counter.mlVisible, 2);
  object.mpContainerCallback = nullptr;

  iRenderableContainerNode node;
  EXPECT_FALSE(node.mbHasVisibleObjects);
  EXPECT_EQ(node.mpContainerRoot, nullptr);
  EXPECT_EQ(node.mpParent, nullptr);
  EXPECT_TRUE(node.mlstChildNodes.empty());
  EXPECT_TRUE(node.mlstObjects.empty());
  EXPECT_EQ(node.GetBoxTransform(), nullptr);
}

// A flag mark reaches every ancestor, also past one marked already; a recomputed node forgets
// what it held before. A node's box spans all its objects.
TEST(RenderableContainerNodeTest, FlagMarksClimbToTheRootAndAnUpdateStartsAfresh) {
  iRenderableContainerNode root, child, leaf;
  child.mpParent = &root;
  root.mlstChildNodes.push_back(&child);
  leaf.mpParent = &child;
  child.mlstChildNodes.push_back(&leaf);
  for (auto* pNode : {&root, &child, &leaf}) pNode->mbNeedsFlagUpdate = false;
  child.mbNeedsFlagUpdate = true;
  leaf.SetNeedsFlagUpdate();
  for (auto* pNode : {&root, &child, &leaf}) EXPECT_TRUE(pNode->mbNeedsFlagUpdate);

  cBoxObject low(cVector3f(-3, -1, 2), cVector3f(-2, 0, 3), false), high(cVector3f(1, 4, -7), cVector3f(2, 5, -6), false);
  low.SetVisible(false);
  high.SetVisible(false);
  leaf.mlstObjects = {&low, &high};
  // Left over from before: all of it must go.
  for (auto* pNode : {&root, &child, &leaf}) {
    pNode->mlRenderFlags = 32;
    pNode->mbHasVisibleObjects = true;
    pNode->mbAllCulledByDistance = false;
    pNode->mbAllCulledByFog = false;
  }
  root.UpdateFlags();
  for (auto* pNode : {&root, &child, &leaf}) {
    EXPECT_EQ(pNode->mlRenderFlags, 6);
    EXPECT_FALSE(pNode->mbHasVisibleObjects);
    EXPECT_TRUE(pNode->mbAllCulledByDistance);
    EXPECT_TRUE(pNode->mbAllCulledByFog);
    EXPECT_FALSE(pNode->mbNeedsFlagUpdate);
  }

  cVector3f vMin, vMax;
  leaf.CalculateObjectBounds(vMin, vMax);
  EXPECT_EQ(vMin, cVector3f(-3, -1, -7));
  EXPECT_EQ(vMax, cVector3f(2, 5, 3));
  child.mlstChildNodes.clear();
  root.mlstChildNodes.clear();
  leaf.mlstObjects.clear();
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
}// A node's corners and face planes from its box, in the orders the walks read them; the dirty
// update of a container recomputes only what its root marks and then asks the container to
// prepare; the object callback marks the object's node and its ancestors for either change.
TEST(RenderableContainerNodeTest, CornersPlanesDirtyUpdateAndObjectCallback) {
  iRenderableContainerNode node;
  EXPECT_TRUE(node.mbNeedsFlagUpdate);
  EXPECT_FALSE(node.mbNeedsBoundsUpdate);
  EXPECT_EQ(node.mlRenderFlags, 0);
  EXPECT_EQ(node.mFrustumCollision, eCollision_Outside);
  EXPECT_EQ(node.mlGeneration, 0);
  node.mvMin = cVector3f(-1, -2, -3);
  node.mvMax = cVector3f(4, 5, 6);
  node.UpdateBoxCornersAndPlanes();
  const float X = 4, Y = 5, Z = 6, x = -1, y = -2, z = -3;
  const cVector3f vCorners[8] = {{X, Y, Z}, {X, Y, z}, {X, y, Z}, {X, y, z},
                                 {x, Y, Z}, {x, Y, z}, {x, y, Z}, {x, y, z}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(node.mvCorners[i], vCorners[i]) << i;
  const float vPlanes[6][4] = {{-1, 0, 0, X}, {1, 0, 0, -x}, {0, -1, 0, Y},
                               {0, 1, 0, -y}, {0, 0, -1, Z}, {0, 0, 1, -z}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(node.mvPlanes[i].a, vPlanes[i][0]) << i;
    EXPECT_EQ(node.mvPlanes[i].b, vPlanes[i][1]) << i;
    EXPECT_EQ(node.mvPlanes[i].c, vPlanes[i][2]) << i;
    EXPECT_EQ(node.mvPlanes[i].d, vPlanes[i][3]) << i;
  }
  EXPECT_EQ(node.GetSize(), cVector3f(5, 7, 9));

  // A root with a marked child: the flag update reaches the child, bounds stay unmarked.
  class cOneNode : public cRenderableContainer_CustomArea {
   public:
    iRenderableContainerNode* GetRoot() override { return &mRoot; }
    void UpdateBeforeCulling() override { ++mlPrepared; }
    iRenderableContainerNode mRoot, mChild;
    int mlPrepared = 0;
  } container;
  container.mChild.mpParent = &container.mRoot;
  container.mRoot.mlstChildNodes.push_back(&container.mChild);
  cBoxObject object(cVector3f(0), cVector3f(1), false);
  object.SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  container.mChild.mlstObjects.push_back(&object);
  object.mpContainerNode = &container.mChild;
  cRenderableContainerObjectCallback callback;
  object.mpContainerCallback = &callback;
  container.UpdateDirtyNodes();
  EXPECT_EQ(container.mRoot.mlRenderFlags, 7);
  EXPECT_FALSE(container.mRoot.mbNeedsFlagUpdate);
  EXPECT_FALSE(container.mChild.mbNeedsFlagUpdate);
  EXPECT_EQ(container.mRoot.mvMax, cVector3f(0)) << "no bounds mark, no bounds update";
  EXPECT_EQ(container.mlPrepared, 1);
  // With the root's flag mark clear, the update leaves its flags as they stand, stale or not.
  container.mRoot.mlRenderFlags = 64;
  container.UpdateDirtyNodes();
  EXPECT_EQ(container.mRoot.mlRenderFlags, 64) << "no flag mark, no flag update";
  EXPECT_EQ(container.mlPrepared, 2);

  object.SetVisible(false);
  EXPECT_TRUE(container.mChild.mbNeedsFlagUpdate);
  EXPECT_TRUE(container.mRoot.mbNeedsFlagUpdate);
  container.UpdateDirtyNodes();
  EXPECT_FALSE(container.mRoot.mbHasVisibleObjects);
  object.SetRenderFlagBit(eRenderableFlag_ShadowCaster, false);
  EXPECT_TRUE(container.mRoot.mbNeedsFlagUpdate);
  container.mChild.SetNeedsBoundsUpdate();
  container.UpdateDirtyNodes();
  EXPECT_EQ(container.mRoot.mlRenderFlags, 6);
  EXPECT_EQ(container.mRoot.mvMin, cVector3f(0));
  EXPECT_EQ(container.mRoot.mvMax, cVector3f(1));
  EXPECT_EQ(container.mlPrepared, 4);

  // An object without a node changes nothing.
  cBoxObject loose(cVector3f(0), cVector3f(1), false);
  loose.mpContainerCallback = &callback;
  loose.SetVisible(false);
  container.MarkObjectChanged(&loose);
  EXPECT_FALSE(container.mRoot.mbNeedsFlagUpdate);

  // The base's defaults: every area counts as inside, and the world box copies.
  EXPECT_TRUE(container.IsInsideArea(&object, cVector3f(100), cVector3f(101)));
  EXPECT_EQ(container.GetWorldMinCopy(), container.GetWorldMin());
  EXPECT_EQ(container.GetWorldMaxCopy(), container.GetWorldMax());
  container.mRoot.mlstChildNodes.clear();
  container.mChild.mlstObjects.clear();
  object.mpContainerCallback = nullptr;
  loose.mpContainerCallback = nullptr;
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


// The ten colours of each tree's node boxes by level, as the trees are documented to draw them.
const cColor kvHashTreeLevelColours[10] = {{1, 1, 1, 1}, {1, 0, 1, 1},    {1, 1, 0, 1},   {0, 1, 1, 1},
                                           {0, 0, 1, 1}, {0, 1, 0, 1},    {1, 0, 0, 1},   {1, 0.5f, 1, 1},
                                           {1, 1, 0.5f, 1}, {1, 0.5f, 0.5f, 1}};
const cColor kvDynBoxTreeLevelColours[10] = {{1, 0, 1, 1}, {1, 0, 1, 1},    {1, 1, 0, 1},   {0, 1, 1, 1},
                                             {0, 0, 1, 1}, {0, 1, 0, 1},    {1, 0, 0, 1},   {1, 0.5f, 1, 1},
                                             {1, 1, 0.5f, 1}, {1, 0.5f, 0.5f, 1}};

// A device that keeps the boxes and batch vertices it is asked to draw.
class cDebugDrawDevice : public cRecordingLowLevelGraphics {
 public:
  struct tBox {
    cVector3f mvMin, mvMax;
    cColor mColor;
  };
  struct tVertex {
    cVector3f mvPos;
    cColor mColor;
  };
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) override {
    mvBoxes.push_back({avMin, avMax, aCol});
  }
  void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol, const cVector3f&) override {
    mvVertices.push_back({avPos, aCol});
  }
  void DrawBatchRange(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    EXPECT_EQ(aType, eVertexBufferDrawType_Line);
    EXPECT_EQ(alFirst, 0);
    mlDrawnIndices += alCount;
  }
  std::vector<tBox> mvBoxes;
  std::vector<tVertex> mvVertices;
  int mlDrawnIndices = 0;
};

class cDebugDrawRenderer : public iRenderer {
 public:
  explicit cDebugDrawRenderer(iLowLevelGraphics* apDevice) : iRenderer("debug", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

int TreeDepth(iRenderableContainerNode* apNode) {
  int lDepth = 0;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) lDepth = std::max(lDepth, TreeDepth(pChild) + 1);
  return lDepth;
}

std::vector<std::unique_ptr<cBoxObject>> FillWithSmallBoxes(iRenderableContainer& aContainer, int alCount) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> pos(-40, 40);
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  for (int i = 0; i < alCount; ++i) {
    const cVector3f vMin(pos(rng), pos(rng), pos(rng) - 50);
    vObjects.push_back(std::make_unique<cBoxObject>(vMin, vMin + cVector3f(0.5f), false));
    aContainer.Add(vObjects.back().get());
  }
  aContainer.Compile();
  // Nodes split as walks reach them, a level per walk.
  std::function<void(iRenderableContainerNode*)> Use = [&](iRenderableContainerNode* apNode) {
    apNode->UpdateBeforeUse();
    for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) Use(pChild);
  };
  for (int lWalk = 0; lWalk < 12; ++lWalk) {
    aContainer.UpdateBeforeCulling();
    Use(aContainer.GetRoot());
  }
  return vObjects;
}

// The dynamic box tree draws every node's box, and the split plane of a node with children, in
// the colour of the node's level, children after their parent.
TEST(RenderableContainerDebugColourTest, TheDynamicBoxTreeDrawsEachNodeInItsLevelsColour) {
  cRenderableContainer_DynBoxTree container;
  auto vObjects = FillWithSmallBoxes(container, 400);
  ASSERT_GE(TreeDepth(container.GetRoot()), 2);
  cDebugDrawDevice device;
  cDebugDrawRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  container.RenderDebug(&renderer, &frustum);

  size_t lBox = 0;
  std::function<void(iRenderableContainerNode*, int)> Expect = [&](iRenderableContainerNode* apNode, int alLevel) {
    const cColor& colour = kvDynBoxTreeLevelColours[alLevel % 10];
    ASSERT_LT(lBox, device.mvBoxes.size());
    EXPECT_EQ(device.mvBoxes[lBox].mvMin, apNode->mvMin) << alLevel;
    EXPECT_EQ(device.mvBoxes[lBox].mvMax, apNode->mvMax) << alLevel;
    EXPECT_EQ(device.mvBoxes[lBox++].mColor, colour) << alLevel;
    if (!apNode->mlstChildNodes.empty()) {
      ASSERT_LT(lBox, device.mvBoxes.size());
      EXPECT_EQ(device.mvBoxes[lBox++].mColor, colour) << "split plane, level " << alLevel;
    }
    for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) Expect(pChild, alLevel + 1);
  };
  Expect(container.GetRoot(), 0);
  EXPECT_EQ(lBox, device.mvBoxes.size());
  for (auto& pObject : vObjects) container.Remove(pObject.get());
}

// The hash tree draws the twelve edges of every node its frustum does not leave out, as line
// vertices at the node's corners in the colour of the node's level.
TEST(RenderableContainerDebugColourTest, TheHashTreeDrawsTheEdgesOfEachNodeInItsLevelsColour) {
  cRenderableContainer_HashTree container(cVector3f(1), 2, 4);
  auto vObjects = FillWithSmallBoxes(container, 400);
  ASSERT_GE(TreeDepth(container.GetRoot()), 2);
  cDebugDrawDevice device;
  cDebugDrawRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  container.RenderDebug(&renderer, &frustum);

  // Each drawn node's level: the root always, any other node inside or cut by the frustum with
  // its parent drawn.
  std::map<const cVector3f*, int> mapLevels;
  std::function<void(iRenderableContainerNode*, int)> Walk = [&](iRenderableContainerNode* apNode, int alLevel) {
    mapLevels[apNode->mvCorners] = alLevel;
    for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
      if (frustum.CollideNode(pChild) != eCollision_Outside) Walk(pChild, alLevel + 1);
  };
  Walk(container.GetRoot(), 0);
  ASSERT_GT(mapLevels.size(), 2u);
  ASSERT_EQ(device.mvVertices.size(), mapLevels.size() * 24);
  EXPECT_EQ(device.mlDrawnIndices, static_cast<int>(device.mvVertices.size()));
  // Every node's 24 vertices are its corners, in one colour: its level's.
  std::set<int> setLevels;
  for (size_t lNode = 0; lNode < device.mvVertices.size() / 24; ++lNode) {
    const cDebugDrawDevice::tVertex* pFirst = &device.mvVertices[lNode * 24];
    auto it = std::find_if(mapLevels.begin(), mapLevels.end(), [&](const auto& aEntry) {
      return std::all_of(pFirst, pFirst + 24, [&](const cDebugDrawDevice::tVertex& aV) {
        return std::find(aEntry.first, aEntry.first + 8, aV.mvPos) != aEntry.first + 8;
      });
    });
    ASSERT_NE(it, mapLevels.end()) << lNode;
    setLevels.insert(it->second);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(pFirst[i].mColor, kvHashTreeLevelColours[it->second % 10]) << lNode;
  }
  EXPECT_TRUE(setLevels.count(0) && setLevels.count(1) && setLevels.count(2));
  for (auto& pObject : vObjects) container.Remove(pObject.get());
}

// A node's aggregated flags ask the objects through their overridable answers, not their
// stored fields, and a child that culls nothing by distance clears its parent's mark.
TEST(RenderableContainerNodeTest, FlagsReadTheObjectsOverriddenAnswers) {
  class cOwnAnswers : public cBoxObject {
   public:
    cOwnAnswers() : cBoxObject(cVector3f(0), cVector3f(1), false) {}
    bool IsVisible() override { return false; }
    bool GetCulledByDistance() override { return false; }
    bool GetCulledByFog() override { return false; }
  } object;
  EXPECT_TRUE(object.GetVisibleVar()) << "the stored flag, whatever IsVisible answers";

  iRenderableContainerNode parent, child;
  child.mpParent = &parent;
  parent.mlstChildNodes.push_back(&child);
  child.mlstObjects.push_back(&object);
  parent.UpdateFlags();
  for (auto* pNode : {&parent, &child}) {
    EXPECT_FALSE(pNode->mbHasVisibleObjects);
    EXPECT_FALSE(pNode->mbAllCulledByDistance);
    EXPECT_FALSE(pNode->mbAllCulledByFog);
    EXPECT_EQ(pNode->mlRenderFlags, 6);
  }
  // A plain object next to the child does not win the marks back.
  cBoxObject plain(cVector3f(0), cVector3f(1), false);
  parent.mlstObjects.push_back(&plain);
  parent.mbNeedsFlagUpdate = true;
  parent.UpdateFlags();
  EXPECT_TRUE(parent.mbHasVisibleObjects);
  EXPECT_FALSE(parent.mbAllCulledByDistance);
  EXPECT_FALSE(parent.mbAllCulledByFog);
  parent.mlstChildNodes.clear();
  parent.mlstObjects.clear();
  child.mlstObjects.clear();
}

// A bounds update: the node's own objects and then each child widen the box, a marked child
// first recomputed and an unmarked one read as it stands; centre and radius follow the box.
// Filling the corners and planes alone leaves the sphere as it was.
TEST(RenderableContainerNodeTest, BoundsJoinObjectsAndChildrenAndSetTheSphere) {
  iRenderableContainerNode parent, marked, stale;
  for (auto* pChild : {&marked, &stale}) {
    pChild->mpParent = &parent;
    parent.mlstChildNodes.push_back(pChild);
  }
  cBoxObject own(cVector3f(1, 1, 1), cVector3f(2, 2, 2), false);
  cBoxObject inMarked(cVector3f(-4, 0, 0), cVector3f(-3, 1, 1), false);
  parent.mlstObjects.push_back(&own);
  marked.mlstObjects.push_back(&inMarked);
  marked.mbNeedsBoundsUpdate = true;
  // The unmarked child holds a stale box that reaches up to y = 10 and no objects.
  stale.mvMin = cVector3f(0, 9, 0);
  stale.mvMax = cVector3f(1, 10, 1);
  parent.mbNeedsBoundsUpdate = true;
  parent.UpdateBounds();

  for (auto* pNode : {&parent, &marked}) EXPECT_FALSE(pNode->mbNeedsBoundsUpdate);
  EXPECT_EQ(marked.mvMin, cVector3f(-4, 0, 0));
  EXPECT_EQ(marked.mvMax, cVector3f(-3, 1, 1));
  EXPECT_EQ(stale.mvMax, cVector3f(1, 10, 1)) << "an unmarked child is only read";
  EXPECT_EQ(parent.mvMin, cVector3f(-4, 0, 0));
  EXPECT_EQ(parent.mvMax, cVector3f(2, 10, 2));
  EXPECT_EQ(parent.mvCenter, cVector3f(-1, 5, 1));
  EXPECT_FLOAT_EQ(parent.mfRadius, 0.5f * std::sqrt(6.0f * 6 + 10 * 10 + 2 * 2));
  EXPECT_EQ(parent.mvCorners[0], cVector3f(2, 10, 2));
  EXPECT_EQ(parent.mvCorners[7], cVector3f(-4, 0, 0));
  EXPECT_FLOAT_EQ(parent.mvPlanes[2].d, 10);

  parent.mvMin = cVector3f(-100);
  parent.mvMax = cVector3f(100);
  parent.UpdateBoxCornersAndPlanes();
  EXPECT_EQ(parent.mvCorners[0], cVector3f(100));
  EXPECT_EQ(parent.mvCenter, cVector3f(-1, 5, 1));
  EXPECT_FLOAT_EQ(parent.mfRadius, 0.5f * std::sqrt(6.0f * 6 + 10 * 10 + 2 * 2));
  parent.mlstChildNodes.clear();
  parent.mlstObjects.clear();
  marked.mlstObjects.clear();
}

// A node holds its children and objects without owning them: destroying it while its lists
// still name them leaves every one alive, as each container frees its own nodes. Measuring the
// objects of a node that holds none gives the inverted box, whatever the outputs held.
TEST(RenderableContainerNodeTest, ANodeDestroyedWithFullListsFreesNeitherChildrenNorObjects) {
  int lNodesDestroyed = 0, lObjectsDestroyed = 0;
  class cCountedNode : public iRenderableContainerNode {
   public:
    explicit cCountedNode(int* apCount) : mpCount(apCount) {}
    ~cCountedNode() override { ++*mpCount; }
    int* mpCount;
  };
  class cCountedObject : public cBoxObject {
   public:
    explicit cCountedObject(int* apCount) : cBoxObject(cVector3f(0), cVector3f(1), false), mpCount(apCount) {}
    ~cCountedObject() override { ++*mpCount; }
    int* mpCount;
  };
  auto pChild = std::make_unique<cCountedNode>(&lNodesDestroyed);
  auto pObject = std::make_unique<cCountedObject>(&lObjectsDestroyed);
  auto pChildObject = std::make_unique<cCountedObject>(&lObjectsDestroyed);
  auto pParent = std::make_unique<cCountedNode>(&lNodesDestroyed);
  pChild->mpParent = pParent.get();
  pParent->mlstChildNodes.push_back(pChild.get());
  pParent->mlstObjects.push_back(pObject.get());
  pChild->mlstObjects.push_back(pChildObject.get());
  pObject->mpContainerNode = pParent.get();

  pParent.reset();
  EXPECT_EQ(lNodesDestroyed, 1) << "only the node itself goes";
  EXPECT_EQ(lObjectsDestroyed, 0);
  // The child and both objects are still whole and usable.
  pChild->mpParent = nullptr;
  pObject->mpContainerNode = nullptr;
  pChild->UpdateFlags();
  EXPECT_EQ(pChild->mlRenderFlags, 6);
  EXPECT_EQ(pObject->GetRenderFlags(), 6);

  iRenderableContainerNode empty;
  cVector3f vMin(5), vMax(6);
  empty.CalculateObjectBounds(vMin, vMax);
  EXPECT_EQ(vMin, cVector3f(100000));
  EXPECT_EQ(vMax, cVector3f(-100000));

  pChild.reset();
  EXPECT_EQ(lNodesDestroyed, 2);
  EXPECT_EQ(lObjectsDestroyed, 0);
}

// Whether the occlusion walk may skip an empty node is the container kind's choice: every node
// of the static box tree allows it, no node of the dynamic box tree does.
TEST(RenderableContainerNodeTest, EachTreeKindSetsWhetherEmptyNodesArePruned) {
  std::vector<std::unique_ptr<cBoxObject>> vObjects;
  for (int i = 0; i < 200; ++i) {
    const cVector3f vAt(static_cast<float>((i % 10) * 30), static_cast<float>((i / 10) * 30), 0);
    vObjects.push_back(std::make_unique<cBoxObject>(vAt, vAt + cVector3f(1), true));
  }
  cRenderableContainer_BoxTree boxTree(false);
  cRenderableContainer_DynBoxTree dynTree;
  for (iRenderableContainer* pContainer : std::initializer_list<iRenderableContainer*>{&boxTree, &dynTree}) {
    for (auto& pObject : vObjects) pContainer->Add(pObject.get());
    pContainer->Compile();
  }
  struct cKind {
    iRenderableContainer* mpContainer;
    bool mbPrune;
  };
  for (const cKind& kind : {cKind{&boxTree, true}, cKind{&dynTree, false}}) {
    kind.mpContainer->UpdateDirtyNodes();
    int lNodes = 0;
    std::vector<iRenderableContainerNode*> vStack{kind.mpContainer->GetRoot()};
    while (!vStack.empty()) {
      iRenderableContainerNode* pNode = vStack.back();
      vStack.pop_back();
      ASSERT_NE(pNode, nullptr);
      pNode->UpdateBeforeUse();  // as every walk does; a full dynamic leaf splits here
      ++lNodes;
      EXPECT_EQ(pNode->mbPruneWhenEmpty, kind.mbPrune);
      for (iRenderableContainerNode* pChild : pNode->mlstChildNodes) vStack.push_back(pChild);
    }
    EXPECT_GT(lNodes, 1) << "two hundred spread objects make more than a root";
  }
  for (auto& pObject : vObjects) {
    boxTree.Remove(pObject.get());
    dynTree.Remove(pObject.get());
  }
}

// The collecting walk's last test is the renderer's shadow-caster plane test, and only what is
// taken is brought up to the renderer's frame: stamped with the frame number and updated with
// the frame time, once per frame, whatever else stamped it earlier.
TEST(RenderableContainerWalkTest, CollectedObjectsPassThePlaneTestAndAreUpdatedOncePerFrame) {
  class cOneNode : public cRenderableContainer_CustomArea {
   public:
    iRenderableContainerNode* GetRoot() override { return &mRoot; }
    iRenderableContainerNode mRoot;
  } container;
  class cTimedObject : public test::cTestRenderable {
   public:
    using test::cTestRenderable::cTestRenderable;
    void UpdateGraphicsForFrame(float afTime) override { mvTimes.push_back(afTime); }
    std::vector<float> mvTimes;
  };
  class cFrameRenderer : public cRecordingRenderer {
   public:
    bool ShadowCasterPlaneTest(iRenderable* apObject, const std::vector<cPlanef>*) override {
      return apObject != mpRefused;
    }
    int GetCurrentFrameCount() override { return mlFrame; }
    float GetCurrentFrameTime() override { return mfTime; }
    iRenderable* mpRefused = nullptr;
    int mlFrame = 40;
    float mfTime = 0.025f;
  } renderer;
  cMaterialType_SolidDiffuse solidType(nullptr, nullptr);
  cMaterial solid("rock.mat", u"", nullptr, nullptr, &solidType);
  solid.SetAutoDestroyTextures(false);
  cTimedObject taken("taken", &solid), refused("refused", &solid), stamped("stamped", &solid);
  for (cTimedObject* pObject : {&taken, &refused, &stamped}) {
    pObject->SetPosition(cVector3f(0, 0, -5));
    pObject->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
    container.mRoot.mlstObjects.push_back(pObject);
  }
  container.mRoot.mbNeedsBoundsUpdate = true;
  renderer.mpRefused = &refused;
  stamped.mlRenderFrameCount = 40;  // already brought up to this frame by another walk
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.SetFrustum(&frustum);

  tRenderableVec vFound;
  container.CollectObjectsInFrustum(&renderer, vFound, &frustum, 3, 0, nullptr);
  EXPECT_EQ(std::set<iRenderable*>(vFound.begin(), vFound.end()), (std::set<iRenderable*>{&taken, &stamped}));
  EXPECT_EQ(taken.mlRenderFrameCount, 40);
  EXPECT_EQ(taken.mvTimes, std::vector<float>{0.025f});
  EXPECT_TRUE(stamped.mvTimes.empty());
  EXPECT_TRUE(refused.mvTimes.empty()) << "refused objects are left alone";
  EXPECT_EQ(refused.mlRenderFrameCount, -1);

  // The same frame again: nothing is updated twice. The next frame: each taken object once more.
  vFound.clear();
  container.CollectObjectsInFrustum(&renderer, vFound, &frustum, 3, 0, nullptr);
  EXPECT_EQ(vFound.size(), 2u);
  EXPECT_EQ(taken.mvTimes.size(), 1u);
  renderer.mlFrame = 41;
  renderer.mfTime = 0.5f;
  vFound.clear();
  container.CollectObjectsInFrustum(&renderer, vFound, &frustum, 3, 0, nullptr);
  EXPECT_EQ(taken.mvTimes, (std::vector<float>{0.025f, 0.5f}));
  EXPECT_EQ(stamped.mvTimes, std::vector<float>{0.5f});
  EXPECT_EQ(stamped.mlRenderFrameCount, 41);
  EXPECT_TRUE(refused.mvTimes.empty());
  container.mRoot.mlstObjects.clear();
}

// The base's visible walk brings the marked tree up to date and prepares the container first,
// then hands the renderer each shown object that carries every bit of the walk's mask.
TEST(RenderableContainerWalkTest, TheVisibleWalkUpdatesFirstAndKeepsTheMask) {
  class cOneNode : public cRenderableContainer_CustomArea {
   public:
    iRenderableContainerNode* GetRoot() override { return &mRoot; }
    void UpdateBeforeCulling() override { ++mlPrepared; }
    iRenderableContainerNode mRoot;
    int mlPrepared = 0;
  } container;
  cBoxObject plain(cVector3f(-1, -1, -6), cVector3f(1, 1, -4), false);
  cBoxObject caster(cVector3f(-1, -1, -6), cVector3f(1, 1, -4), false);
  cBoxObject hidden(cVector3f(-1, -1, -6), cVector3f(1, 1, -4), false);
  caster.SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  hidden.SetVisible(false);
  container.mRoot.mlstObjects = {&plain, &caster, &hidden};
  // The bounds mark has the walk box the objects before it tests the root.
  container.mRoot.mbNeedsBoundsUpdate = true;

  cRecordingRenderer renderer;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.SetFrustum(&frustum);
  struct cCase {
    int mlMask;
    std::set<iRenderable*> mExpected;
  };
  const cCase vCases[] = {
      {0, {&plain, &caster}},
      {eRenderableFlag_ShadowCaster, {&caster}},
      {eRenderableFlag_VisibleInNonReflection, {&plain, &caster}},
      {eRenderableFlag_ShadowCaster | eRenderableFlag_VisibleInReflection, {&caster}},
      {eRenderableFlag_ContainerDebug, {}},
  };
  int lWalks = 0;
  for (const cCase& c : vCases) {
    renderer.mvFound.clear();
    container.CullAndCollectVisible(&renderer, c.mlMask);
    ++lWalks;
    EXPECT_EQ(container.mlPrepared, lWalks);
    EXPECT_FALSE(container.mRoot.mbNeedsBoundsUpdate);
    EXPECT_EQ(std::set<iRenderable*>(renderer.mvFound.begin(), renderer.mvFound.end()), c.mExpected) << c.mlMask;
    EXPECT_EQ(renderer.mvFound.size(), c.mExpected.size()) << c.mlMask;
  }
  container.mRoot.mlstObjects.clear();
}

// Both base walks treat each node alike: the node prepares itself before it is tested and keeps
// the walk's answer; a node outside the view is left with its subtree, a node the renderer's box
// test refuses (asked with the node's all-culled-by-fog mark) too, and below a node fully inside
// the view the objects are taken without a frustum test of their own.
TEST(RenderableContainerWalkTest, EachNodeIsPreparedTestedAndBoxCheckedBeforeItsSubtree) {
  class cCountedNode : public iRenderableContainerNode {
   public:
    void UpdateBeforeUse() override { ++mlPrepared; }
    int mlPrepared = 0;
  };
  class cTree : public cRenderableContainer_CustomArea {
   public:
    iRenderableContainerNode* GetRoot() override { return &mRoot; }
    cCountedNode mRoot, mInside, mInsideLeaf, mRefused, mRefusedLeaf, mBehind, mBehindLeaf;
  } tree;
  class cCountedObject : public test::cTestRenderable {
   public:
    using test::cTestRenderable::cTestRenderable;
    bool CollidesWithFrustum(cFrustum* apFrustum) override {
      ++mlFrustumTests;
      return test::cTestRenderable::CollidesWithFrustum(apFrustum);
    }
    int mlFrustumTests = 0;
  };
  class cBoxRenderer : public cRecordingRenderer {
   public:
    bool CheckBoxAgainstClipPlanes(const cNodeAABB& aBox, bool abTestFog) override {
      mvAsked.push_back({&aBox, abTestFog});
      return &aBox != mpRefused;
    }
    const cNodeAABB* mpRefused = nullptr;
    std::vector<std::pair<const cNodeAABB*, bool>> mvAsked;
  } renderer;

  cMaterialType_SolidDiffuse solidType(nullptr, nullptr);
  cMaterial solid("rock.mat", u"", nullptr, nullptr, &solidType);
  solid.SetAutoDestroyTextures(false);
  cCountedObject near("near", &solid), deep("deep", &solid), refusedObject("refused", &solid),
      behind("behind", &solid), atRoot("atRoot", &solid);
  struct cLink {
    cCountedNode* mpParent;
    cCountedNode* mpChild;
  };
  for (const cLink& link : {cLink{&tree.mRoot, &tree.mInside}, cLink{&tree.mInside, &tree.mInsideLeaf},
                            cLink{&tree.mRoot, &tree.mRefused}, cLink{&tree.mRefused, &tree.mRefusedLeaf},
                            cLink{&tree.mRoot, &tree.mBehind}, cLink{&tree.mBehind, &tree.mBehindLeaf}}) {
    link.mpChild->mpParent = link.mpParent;
    link.mpParent->mlstChildNodes.push_back(link.mpChild);
  }
  struct cFiled {
    cCountedObject* mpObject;
    cCountedNode* mpNode;
    cVector3f mvAt;
  };
  // The eye looks down -z from the origin, 60 degrees across: z = -10 is well inside, z = 10 behind.
  for (const cFiled& f : {cFiled{&near, &tree.mInside, cVector3f(0, 0, -10)},
                          cFiled{&deep, &tree.mInsideLeaf, cVector3f(0.5f, 0, -10)},
                          cFiled{&refusedObject, &tree.mRefusedLeaf, cVector3f(0, 1, -12)},
                          cFiled{&behind, &tree.mBehindLeaf, cVector3f(0, 0, 10)},
                          cFiled{&atRoot, &tree.mRoot, cVector3f(-1, 0, -8)}}) {
    f.mpObject->SetPosition(f.mvAt);
    f.mpObject->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
    f.mpNode->mlstObjects.push_back(f.mpObject);
  }
  refusedObject.SetCulledByFog(false);  // its nodes then do not all cull by fog
  tree.mRoot.SetNeedsBoundsUpdate();
  for (cCountedNode* pLeaf : {&tree.mInsideLeaf, &tree.mRefusedLeaf, &tree.mBehindLeaf}) pLeaf->SetNeedsBoundsUpdate();
  renderer.mpRefused = &tree.mRefused;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.SetFrustum(&frustum);

  auto walk = [&](bool abCollect) {
    renderer.mvFound.clear();
    renderer.mvAsked.clear();
    for (cCountedNode* pNode : {&tree.mRoot, &tree.mInside, &tree.mInsideLeaf, &tree.mRefused, &tree.mRefusedLeaf,
                                &tree.mBehind, &tree.mBehindLeaf})
      pNode->mlPrepared = 0;
    for (cCountedObject* pObject : {&near, &deep, &refusedObject, &behind, &atRoot}) pObject->mlFrustumTests = 0;
    std::vector<iRenderable*> vFound;
    if (abCollect) {
      tRenderableVec vCollected;
      tree.CollectObjectsInFrustum(&renderer, vCollected, &frustum, 3, 0, nullptr);
      vFound = vCollected;
    } else {
      tree.CullAndCollectVisible(&renderer, 0);
      vFound = renderer.mvFound;
    }
    return std::set<iRenderable*>(vFound.begin(), vFound.end());
  };
  for (bool bCollect : {false, true}) {
    SCOPED_TRACE(bCollect ? "collecting walk" : "visible walk");
    EXPECT_EQ(walk(bCollect), (std::set<iRenderable*>{&near, &deep, &atRoot}));
    // Prepared once each, when reached; the subtrees of the refused and the outside node are not.
    for (cCountedNode* pNode : {&tree.mRoot, &tree.mInside, &tree.mInsideLeaf, &tree.mRefused, &tree.mBehind})
      EXPECT_EQ(pNode->mlPrepared, 1);
    EXPECT_EQ(tree.mRefusedLeaf.mlPrepared, 0);
    EXPECT_EQ(tree.mBehindLeaf.mlPrepared, 0);
    EXPECT_EQ(tree.mRoot.mFrustumCollision, eCollision_Intersect);
    EXPECT_EQ(tree.mInside.mFrustumCollision, eCollision_Inside);
    EXPECT_EQ(tree.mInsideLeaf.mFrustumCollision, eCollision_Inside);
    EXPECT_EQ(tree.mBehind.mFrustumCollision, eCollision_Outside);
    // The box test is asked for every node not outside the view, with the node's own fog mark.
    const std::vector<std::pair<const cNodeAABB*, bool>> vAsked = {
        {&tree.mRoot, false}, {&tree.mInside, true}, {&tree.mInsideLeaf, true}, {&tree.mRefused, false}};
    EXPECT_EQ(renderer.mvAsked, vAsked);
    // Only the object of the intersecting root is tested against the frustum.
    EXPECT_EQ(atRoot.mlFrustumTests, 1);
    EXPECT_EQ(near.mlFrustumTests, 0);
    EXPECT_EQ(deep.mlFrustumTests, 0);
    EXPECT_EQ(refusedObject.mlFrustumTests, 0);
    EXPECT_EQ(behind.mlFrustumTests, 0);
  }
  for (cCountedNode* pNode : {&tree.mRoot, &tree.mInside, &tree.mInsideLeaf, &tree.mRefused, &tree.mRefusedLeaf,
                              &tree.mBehind, &tree.mBehindLeaf}) {
    pNode->mlstChildNodes.clear();
    pNode->mlstObjects.clear();
  }
}
