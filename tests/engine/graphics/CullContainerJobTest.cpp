// Cull jobs over container sub-trees on the job manager's workers, and the collection of a
// light's shadow casters with and without a container manager.

#include "engine/graphics/CullContainerJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/JobManager.h"
#include "tests/engine/graphics/ContainerTestSupport.h"

namespace vyke {
namespace {

using test::cBoxObject;

// A material type whose overrides return null or do nothing, so a cMaterial can have a type
// without a graphics device, GPU programs or textures.
class cSolidType : public iMaterialType {
 public:
  cSolidType() : iMaterialType(nullptr, nullptr) {}
  iGpuProgram* GetGpuProgram(cMaterial*, eMaterialRenderMode) override { return nullptr; }
  void DestroyProgram(cMaterial*, eMaterialRenderMode, iGpuProgram*) override {}
  iTexture* GetTextureForUnit(cMaterial*, eMaterialRenderMode, int) override { return nullptr; }
};

// A shadow-casting box with a solid material, so the shadow-caster filter can take it.
class cCasterBox : public cBoxObject {
 public:
  // The flag is OR-ed onto the flags the base constructors left, so those stay set.
  cCasterBox(const cVector3f& avMin, const cVector3f& avMax, bool abStatic, cMaterial* apMaterial)
      : cBoxObject(avMin, avMax, abStatic), mpMaterial(apMaterial) {
    SetRenderFlags(GetRenderFlags() | eRenderableFlag_ShadowCaster);
  }
  cMaterial* GetMaterial() override { return mpMaterial; }
  // Borrowed: the fixture owns the material and destroys it after its boxes.
  cMaterial* mpMaterial;
};

// Opens the renderer's protected frame and distance-culling state to the tests, which run no real
// frame.
class cWorldRenderer : public iRenderer {
 public:
  cWorldRenderer() : iRenderer("jobs", nullptr, nullptr, nullptr) {}
  // Stores the bare pointers, so the world and the frustum must stay alive for as long as the
  // renderer is asked to use them.
  void SetFrame(cWorld* apWorld, cFrustum* apFrustum) {
    mpCurrentWorld = apWorld;
    mpCurrentFrustum = apFrustum;
  }
  // Objects farther than the range from the camera are hidden by distance culling.
  void SetDistanceCulling(const cVector3f& avCamera, float afMaxRange) {
    mbDistanceCullActive = true;
    mbDistanceCullBySize = true;
    mvCameraPos = avCamera;
    mfRenderTime = 100;
    mfDistanceCullFadeSpeed = 1;
    // Ranges are kept squared: a range of 120 is stored as 14400. The other distance and size
    // terms are set to zero, which leaves this as the one nonzero limit.
    mfDistanceCullMaxRangeSqr = afMaxRange * afMaxRange;
    mfDistanceCullScreenSizeSqr = 0;
    mfDistanceCullMinRangeSqr = 0;
    mfDistanceCullRandomSize = 0;
  }
};

// Drops order and repeats, so a result can be compared by membership, whatever order the
// containers were walked in.
std::set<iRenderable*> AsSet(const std::vector<iRenderable*>& avObjects) {
  return std::set<iRenderable*>(avObjects.begin(), avObjects.end());
}

// Holds the boxes, their material and the renderer with its job pool. The trees are locals of the
// test bodies, so they are gone before the boxes they point to.
class CullContainerJobTest : public ::testing::Test {
 protected:
  CullContainerJobTest() : mMaterial("m", u"", nullptr, nullptr, &mSolid) {}

  // Appends alCount boxes to mvBoxes and puts them in the container. The generator is seeded per
  // call, so a test's layout does not depend on the tests that ran before it.
  void FillRandom(iRenderableContainer& aContainer, int alCount, unsigned alSeed) {
    std::mt19937 rng(alSeed);
    std::uniform_real_distribution<float> pos(-200, 200), size(0.2f, 6);
    for (int i = 0; i < alCount; ++i) {
      // Heights are scaled by 0.2, so the minimum corners lie in a flat slab: -200 to 200 in x and
      // z, but -40 to 40 in y.
      const cVector3f vMin(pos(rng), pos(rng) * 0.2f, pos(rng));
      // Indices 0, 3, 6 and so on are static: 3000 boxes give 1000 static and 2000 dynamic ones.
      mvBoxes.push_back(std::make_unique<cCasterBox>(vMin, vMin + cVector3f(size(rng), size(rng), size(rng)),
                                                     (i % 3) == 0, &mMaterial));
      // The container is given the bare pointer. It stays valid while mvBoxes grows, because the
      // vector moves the owning pointers and not the boxes.
      aContainer.Add(mvBoxes.back().get());
    }
    // The tests read the root's children right after this call, so the tree is built and brought
    // up to date here.
    aContainer.Compile();
    aContainer.UpdateDirtyNodes();
  }

  // One job per child of the node, run on a manager with the workers; their objects per job.
  std::vector<std::vector<iRenderable*>> RunJobs(iRenderableContainerNode* apParent, cFrustum* apFrustum,
                                                 uint64_t alWorkers, bool abShadow, int alFilter) {
    // With zero workers there is no other thread, so the calling thread runs the jobs itself; that
    // gives the single-threaded reference result.
    cJobManager jobs(alWorkers, 1024);
    std::vector<cCullContainerJob*> vJobs;
    for (iRenderableContainerNode* pChild : apParent->mlstChildNodes) {
      // The last argument asks the job to collect nodes as well. Shadow jobs go without, so the
      // occlusion marks of nodes play no part in them.
      cCullContainerJob* pJob = mRenderer.GetCullJob(pChild, apFrustum, 0, !abShadow);
      // Mode and filter are set before AddJob, so they are never written while a worker may be
      // reading them.
      pJob->mbShadowCasterMode = abShadow;
      pJob->mlObjectFilter = alFilter;
      vJobs.push_back(pJob);
      jobs.AddJob(pJob, false);
    }
    jobs.StartJobs();
    jobs.WaitForAllJobs();
    std::vector<std::vector<iRenderable*>> vResults;
    for (cCullContainerJob* pJob : vJobs) {
      // The job's results are read only here, after WaitForAllJobs, when no worker is still
      // filling them.
      EXPECT_TRUE(pJob->mbDone);
      vResults.push_back(pJob->mvObjects);
      // Sorting by address removes the order of the walk, so two runs compare equal job by job.
      // Repeats inside a job would still show as a difference.
      std::sort(vResults.back().begin(), vResults.back().end());
      // The objects are copied out first, because a returned job may be handed out again by the
      // next GetCullJob.
      mRenderer.ReturnCullJob(pJob);
    }
    return vResults;
  }

  // Declaration order matters: the material points to mSolid and the boxes point to mMaterial.
  // Members are destroyed in reverse, so nothing outlives what it points to.
  cSolidType mSolid;
  cMaterial mMaterial;
  std::vector<std::unique_ptr<cCasterBox>> mvBoxes;
  cWorldRenderer mRenderer;
};

// Two checks per random camera: seven workers must give the same lists as no workers, and the
// joined lists must equal a brute-force frustum test over the boxes.
TEST_F(CullContainerJobTest, JobsOnSevenWorkersFindWhatOneThreadFindsAndEveryObjectInTheFrustum) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  FillRandom(tree, 3000, 11);
  iRenderableContainerNode* pRoot = tree.GetRoot();
  // One job is made per child, so fewer than two children would leave the workers nothing to run
  // side by side.
  ASSERT_GT(pRoot->mlstChildNodes.size(), 1u);
  std::mt19937 rng(5);
  for (int lRound = 0; lRound < 4; ++lRound) {
    cFrustum frustum;
    test::RandomFrustum(rng, 150, 250, frustum);
    const auto vAlone = RunJobs(pRoot, &frustum, 0, false, 3);
    const auto vWorkers = RunJobs(pRoot, &frustum, 7, false, 3);
    EXPECT_EQ(vAlone, vWorkers) << "round " << lRound;

    std::set<iRenderable*> setFound;
    // The set joins the jobs' lists, since an object may be held by nodes of more than one
    // sub-tree.
    for (const auto& v : vAlone) setFound.insert(v.begin(), v.end());
    std::set<iRenderable*> setExpected;
    for (auto& pBox : mvBoxes) {
      cBoundingVolume* pBV = pBox->GetRenderBV();
      // Jobs start at the root's children, so objects listed in the root itself are visited by
      // none of them and must be left out of the expected set.
      const bool bHeldByRoot =
          std::find(pRoot->mlstObjects.begin(), pRoot->mlstObjects.end(), pBox.get()) != pRoot->mlstObjects.end();
      if (!bHeldByRoot && iRenderer::CollideBoxWithFrustum(&frustum, pBV->GetMin(), pBV->GetMax(),
                                                           pBV->GetRadius()) != eCollision_Outside)
        setExpected.insert(pBox.get());
    }
    EXPECT_EQ(setFound, setExpected) << "round " << lRound;
  }
  // Every job went back to the pool and is handed out again.
  const size_t lPool = mRenderer.GetCullJobPoolSize();
  // Eight runs each took one job per child. The pool ends with one run's worth, not eight, which
  // shows that later runs reused the returned jobs.
  EXPECT_EQ(lPool, pRoot->mlstChildNodes.size());
}

TEST_F(CullContainerJobTest, JobsOnWorkersAnswerLikeTheMainThreadButLeaveTheObjectsStampsAlone) {
  // Two jobs may meet one object, so the per-object stamps of the visibility test (distance
  // fade, beyond-fog flag) are the main thread's to write.
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  FillRandom(tree, 3000, 17);
  iRenderableContainerNode* pRoot = tree.GetRoot();
  // Every box hidden by distance long ago; those within 120 of the camera come back this frame.
  const cVector3f vCamera(0, 0, 250);
  mRenderer.SetDistanceCulling(vCamera, 120);
  // -50 has an exact float value, so the equality check after the jobs detects any other value
  // written.
  for (auto& pBox : mvBoxes) pBox->mfDistanceFade = -50;
  cFrustum frustum;
  // The camera looks down -z from z = 250 with a very wide angle. A box near (0, 0, 200) is about
  // 50 away and within the range of 120; one near the origin is about 250 away and hidden.
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 1000, 2.5f, 1, false),
                               cMath::MatrixInverse(cMath::MatrixTranslate(vCamera)), 1000, 0.1f, 2.5f, 1, vCamera);

  const auto vWorkers = RunJobs(pRoot, &frustum, 7, false, 3);
  std::set<iRenderable*> setFound;
  for (const auto& v : vWorkers) setFound.insert(v.begin(), v.end());
  // Must come before the loop below, whose visibility checks on the main thread may change the
  // stamps.
  for (auto& pBox : mvBoxes) EXPECT_EQ(pBox->mfDistanceFade, -50.0f) << "a job wrote a stamp";

  std::set<iRenderable*> setExpected;
  size_t lHidden = 0;
  for (auto& pBox : mvBoxes) {
    cBoundingVolume* pBV = pBox->GetRenderBV();
    const bool bHeldByRoot =
        std::find(pRoot->mlstObjects.begin(), pRoot->mlstObjects.end(), pBox.get()) != pRoot->mlstObjects.end();
    if (bHeldByRoot || iRenderer::CollideBoxWithFrustum(&frustum, pBV->GetMin(), pBV->GetMax(), pBV->GetRadius()) ==
                           eCollision_Outside)
      continue;
    if (mRenderer.CheckRenderableIsVisible(pBox.get(), 0)) setExpected.insert(pBox.get());
    else ++lHidden;
  }
  // Both groups must be large, or the comparison below could pass with everything hidden or
  // everything visible.
  EXPECT_GT(lHidden, 100u);
  EXPECT_GT(setExpected.size(), 100u);
  EXPECT_EQ(setFound, setExpected);
}

TEST_F(CullContainerJobTest, ANodeOccludedLastFrameIsListedButNotWalked) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  FillRandom(tree, 500, 3);
  cFrustum frustum;
  // From z = 400 with an angle of 3 radians, the boxes all lie inside the frustum, so the counts
  // below can be worked out from the tree alone.
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 1000, 3.0f, 1, false),
                               cMath::MatrixInverse(cMath::MatrixTranslate(cVector3f(0, 0, 400))), 1000, 0.1f, 3.0f, 1,
                               cVector3f(0, 0, 400));
  iRenderableContainerNode* pRoot = tree.GetRoot();
  cCullContainerJob* pJob = mRenderer.GetCullJob(pRoot, &frustum, 0, true);
  // Run directly on this thread without a manager, so the results can be read at once.
  pJob->Execute(0);
  const size_t lAllNodes = pJob->mlstNodes.size();
  const size_t lAllObjects = pJob->mvObjects.size();
  ASSERT_GT(lAllObjects, 0u);
  mRenderer.ReturnCullJob(pJob);

  // Marking the child with the largest sub-tree: listed once, nothing below it visited, and
  // the objects that only its sub-tree holds are not taken.
  std::function<void(iRenderableContainerNode*, std::set<iRenderableContainerNode*>&)> subTree =
      [&](iRenderableContainerNode* apNode, std::set<iRenderableContainerNode*>& aNodes) {
        // The node itself goes in along with its descendants, so a set's size is one more than the
        // number of nodes below its top.
        aNodes.insert(apNode);
        for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) subTree(pChild, aNodes);
      };
  iRenderableContainerNode* pMarked = nullptr;
  std::set<iRenderableContainerNode*> setMarked;
  for (iRenderableContainerNode* pChild : pRoot->mlstChildNodes) {
    std::set<iRenderableContainerNode*> setNodes;
    subTree(pChild, setNodes);
    // The strict comparison keeps the first child when sub-trees are equally large.
    if (setNodes.size() > setMarked.size()) {
      pMarked = pChild;
      setMarked = setNodes;
    }
  }
  // A childless node would have nothing below it to skip, and the test would prove nothing.
  ASSERT_GT(setMarked.size(), 1u);
  std::set<iRenderableContainerNode*> setAll;
  subTree(pRoot, setAll);
  std::set<iRenderable*> setOnlyMarked, setElsewhere;
  for (iRenderableContainerNode* pNode : setAll)
    for (iRenderable* pObject : pNode->mlstObjects) (setMarked.count(pNode) ? setOnlyMarked : setElsewhere).insert(pObject);
  // An object also held outside the marked sub-tree is still found through that other node, so it
  // does not count as lost.
  for (iRenderable* pObject : setElsewhere) setOnlyMarked.erase(pObject);
  ASSERT_FALSE(setOnlyMarked.empty());

  pMarked->mbOccludedLastFrame = true;
  pJob = mRenderer.GetCullJob(pRoot, &frustum, 0, true);
  pJob->Execute(0);
  for (iRenderableContainerNode* pNode : pJob->mlstNodes)
    EXPECT_TRUE(pNode == pMarked || !setMarked.count(pNode)) << "a node below the occluded one was visited";
  EXPECT_EQ(std::count(pJob->mlstNodes.begin(), pJob->mlstNodes.end(), pMarked), 1);
  // The marked node stays in the list and its descendants drop out: a sub-tree of 5 nodes makes
  // the list 4 shorter.
  EXPECT_EQ(pJob->mlstNodes.size(), lAllNodes - (setMarked.size() - 1));
  for (iRenderable* pObject : pJob->mvObjects) EXPECT_FALSE(setOnlyMarked.count(pObject));
  // The subtraction relies on a job listing an object once, even when several of its nodes hold
  // it.
  EXPECT_EQ(pJob->mvObjects.size(), lAllObjects - setOnlyMarked.size());
  mRenderer.ReturnCullJob(pJob);

  // Without collecting nodes the mark means nothing.
  pJob = mRenderer.GetCullJob(pRoot, &frustum, 0, false);
  pJob->Execute(0);
  EXPECT_EQ(pJob->mvObjects.size(), lAllObjects);
  EXPECT_TRUE(pJob->mlstNodes.empty());
  mRenderer.ReturnCullJob(pJob);
  pMarked->mbOccludedLastFrame = false;
}

TEST_F(CullContainerJobTest, ShadowModeKeepsCastersOfTheFilterOnly) {
  cRenderableContainer_HashTree tree(cVector3f(1), 12, 24);
  FillRandom(tree, 600, 9);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 1000, 3.0f, 1, false),
                               cMath::MatrixInverse(cMath::MatrixTranslate(cVector3f(0, 0, 400))), 1000, 0.1f, 3.0f, 1,
                               cVector3f(0, 0, 400));
  struct cFilterCase {
    int mlFilter;
    bool mbStatic, mbDynamic;
  };
  // 1 takes static objects, 2 dynamic ones and 3 both. 7 takes none although it contains the bits
  // of 1 and 2, so the filter is not a plain bit mask.
  const cFilterCase vCases[] = {{3, true, true}, {1, true, false}, {2, false, true}, {0, false, false}, {7, false, false}};
  for (const cFilterCase& c : vCases) {
    const auto vResults = RunJobs(tree.GetRoot(), &frustum, 0, true, c.mlFilter);
    size_t lStatic = 0, lDynamic = 0;
    for (const auto& v : vResults)
      for (iRenderable* pObject : v) (pObject->IsStatic() ? lStatic : lDynamic)++;
    // Checks which kinds are present, not how many: a kind the filter admits must appear and the
    // other must not.
    EXPECT_EQ(lStatic > 0, c.mbStatic) << "filter " << c.mlFilter;
    EXPECT_EQ(lDynamic > 0, c.mbDynamic) << "filter " << c.mlFilter;
  }
}

TEST_F(CullContainerJobTest, ShadowCastersAreCollectedWithAndWithoutAContainerManager) {
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A static and a dynamic caster in front of the light, one behind it, one too small.
  cCasterBox staticBox(cVector3f(-1, -1, -12), cVector3f(1, 1, -10), true, &mMaterial);
  cCasterBox dynamicBox(cVector3f(-1, -1, -22), cVector3f(1, 1, -20), false, &mMaterial);
  cCasterBox behind(cVector3f(-1, -1, 10), cVector3f(1, 1, 12), true, &mMaterial);
  cCasterBox tiny(cVector3f(0, 0, -5), cVector3f(0.01f, 0.01f, -4.99f), false, &mMaterial);
  for (iRenderable* p : std::initializer_list<iRenderable*>{&staticBox, &dynamicBox, &behind, &tiny})
    world.AddRenderable(p);
  // As a map load leaves them.
  world.GetRenderableContainer(eWorldContainerType_Static)->Compile();
  world.GetRenderableContainer(eWorldContainerType_Dynamic)->Compile();

  cLightSpot light("spot", nullptr);
  // Radius and angle are set before the frustum is fetched, so it reaches the farther box, which
  // ends at z = -22, well within 50.
  light.SetRadius(50);
  light.SetFOV(1.5f);
  cFrustum* pShadowFrustum = light.GetFrustum();
  ASSERT_NE(pShadowFrustum, nullptr);
  mRenderer.SetFrame(&world, pShadowFrustum);

  struct cCase {
    int mlFilter;
    std::set<iRenderable*> mExpected;
  };
  const cCase vCases[] = {{3, {&staticBox, &dynamicBox}}, {1, {&staticBox}}, {2, {&dynamicBox}}};
  // The first pass runs without a container manager and the second with the one created at the end
  // of the first; the expected casters are the same.
  for (int lPass = 0; lPass < 2; ++lPass) {
    for (const cCase& c : vCases) {
      // The box behind the light is in no expected set, so an entry left over from before the call
      // would fail the comparison.
      std::vector<iRenderable*> vOut = {&behind};  // emptied first
      EXPECT_TRUE(mRenderer.CollectShadowCasters(&light, pShadowFrustum, c.mlFilter, &vOut, false, nullptr, 0.1f))
          << "filter " << c.mlFilter << " pass " << lPass;
      EXPECT_EQ(AsSet(vOut), c.mExpected) << "filter " << c.mlFilter << (lPass ? " with" : " without")
                                          << " a manager";
    }
    // Nothing found: true only when the light casts terrain shadows.
    light.SetCastTerrainShadow(false);
    // Filter 0 admits no caster. With a null output the renderer uses its own default list, which
    // the next line reads.
    EXPECT_FALSE(mRenderer.CollectShadowCasters(&light, pShadowFrustum, 0, nullptr, false, nullptr, 0.1f));
    EXPECT_TRUE(mRenderer.GetDefaultVisibleObjects().empty());
    light.SetCastTerrainShadow(true);
    EXPECT_TRUE(mRenderer.CollectShadowCasters(&light, pShadowFrustum, 0, nullptr, false, nullptr, 0.1f));
    world.CreateRenderableContainerManager();
  }

  // A light that occlusion-culls its casters leaves the output alone.
  light.SetOcclusionCullShadowCasters(true);
  // The tiny box is in no expected set, so both clearing the list and adding casters to it would
  // show.
  std::vector<iRenderable*> vUntouched = {&tiny};
  EXPECT_TRUE(mRenderer.CollectShadowCasters(&light, pShadowFrustum, 3, &vUntouched, false, nullptr, 0.1f));
  EXPECT_EQ(vUntouched, std::vector<iRenderable*>{&tiny});
  // The boxes are declared after the world and so are destroyed before it; they are taken out of
  // its manager while they still exist.
  for (iRenderable* p : std::initializer_list<iRenderable*>{&staticBox, &dynamicBox, &behind, &tiny})
    world.GetContainerManager()->Remove(p);
}

}  // namespace
}  // namespace vyke
