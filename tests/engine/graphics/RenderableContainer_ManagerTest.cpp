/*
 * Drives the container manager with a real hash-tree grid and a recording renderer, first on
 * hand-placed boxes and then through a whole world. Objects enter with Add, reach the grid at
 * Compile and show up in the renderer's mvFound after CullAndCollectVisible. A moved dynamic
 * object is refiled by the next walk, while a static one keeps the cells it was filed in. The
 * fixture destroys its manager before its boxes, so each fixture test detaches its boxes from the
 * manager at its end.
 */
#include "engine/graphics/RenderableContainer_Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/scene/World.h"
#include "tests/engine/graphics/ContainerTestSupport.h"

using namespace vyke;
using vyke::test::cBoxObject;
using vyke::test::cRecordingRenderer;

namespace {

// Eye at the origin looking down -z, 90 degrees, near 1, far 100.
void ForwardFrustum(cFrustum& aFrustum) {
  // With an aspect of 1 the view reaches as far sideways as it is deep: at z = -10 it spans x and
  // y from -10 to 10.
  aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(1, 100, 1.5707963f, 1, false), cMatrixf(), 100, 1,
                                1.5707963f, 1, cVector3f(0));
}

// Asks for exactly one report, so an object collected twice from several cells fails just as a
// missed one does.
bool Found(const cRecordingRenderer& aRenderer, iRenderable* apObject) {
  return std::count(aRenderer.mvFound.begin(), aRenderer.mvFound.end(), apObject) == 1;
}

class cManagerTest : public ::testing::Test {
 protected:
  cManagerTest() {
    mManager.SetDefaultContainer(new cRenderableContainer_HashTree(cVector3f(1), 12, 24));
    ForwardFrustum(mFrustum);
    mRenderer.SetFrustum(&mFrustum);
  }
  // Clearing first leaves the result of this walk alone; otherwise an object seen by two walks
  // would count twice and Found would say no.
  void Walk() {
    mRenderer.mvFound.clear();
    mManager.CullAndCollectVisible(&mRenderer, 0);
  }
  cBoxObject mInView{cVector3f(-1, -1, -11), cVector3f(1, 1, -9), false};
  cBoxObject mStatic{cVector3f(-1, -1, -21), cVector3f(1, 1, -19), true};
  cRenderableContainer_Manager mManager;
  cFrustum mFrustum;
  cRecordingRenderer mRenderer;
};

}  // namespace

TEST_F(cManagerTest, ObjectsAreFiledAtCompileOnceAndTheirCallbackSetOnlyThen) {
  mManager.Add(&mInView);
  mManager.Add(&mStatic);
  EXPECT_EQ(mInView.mpContainerCallback, nullptr);
  EXPECT_TRUE(mManager.GetDefaultContainer()->GetObjects().empty());
  Walk();
  EXPECT_TRUE(mRenderer.mvFound.empty());
  mManager.Compile();
  // The second compile must file nothing again, which the count of 2 below confirms.
  mManager.Compile();
  EXPECT_EQ(mInView.mpContainerCallback, static_cast<iRenderableCallback*>(&mManager));
  EXPECT_EQ(mManager.GetDefaultContainer()->GetObjects().size(), 2u);
  Walk();
  EXPECT_EQ(mRenderer.mvFound.size(), 2u);
  EXPECT_TRUE(Found(mRenderer, &mInView));
  mManager.Remove(&mInView);
  mManager.Remove(&mStatic);
  EXPECT_EQ(mInView.mpContainerCallback, nullptr);
}

TEST_F(cManagerTest, MovingObjectsAreRefiledBeforeTheWalkButStaticOnesAreNot) {
  mManager.Add(&mInView);
  mManager.Add(&mStatic);
  mManager.Compile();
  mInView.SetBox(cVector3f(200, 0, 0), cVector3f(201, 1, 1));  // out of view
  mStatic.SetBox(cVector3f(300, 0, 0), cVector3f(301, 1, 1));
  // Both boxes moved, but only the dynamic one is queued for refiling.
  EXPECT_EQ(mManager.GetMovedObjectCount(), 1u);
  Walk();
  EXPECT_FALSE(Found(mRenderer, &mInView));
  mInView.SetBox(cVector3f(-1, -1, -31), cVector3f(1, 1, -29));  // back in view, far from its old cells
  Walk();
  EXPECT_TRUE(Found(mRenderer, &mInView));
  // The static object still sits in the cells of where it was filed.
  cVector3f vMin, vMax;
  auto* pGrid = static_cast<cRenderableContainer_HashTree*>(mManager.GetDefaultContainer());
  // The recorded box still starts at z = -21 although the object now reports x = 300.
  ASSERT_TRUE(pGrid->GetRecordedBox(&mStatic, vMin, vMax));
  EXPECT_EQ(vMin, cVector3f(-1, -1, -21));
  mManager.Remove(&mInView);
  mManager.Remove(&mStatic);
}

TEST_F(cManagerTest, AHiddenDefaultContainerIsNotWalkedButKeepsItsObjects) {
  mManager.Add(&mInView);
  mManager.Compile();
  mManager.SetContainerVisible(mManager.GetDefaultContainer(), false);
  Walk();
  EXPECT_TRUE(mRenderer.mvFound.empty());
  tRenderableVec vCasters;
  mManager.CollectObjectsInFrustum(&mRenderer, vCasters, &mFrustum, 3, 0, nullptr);
  EXPECT_TRUE(vCasters.empty());
  // Once compiled, Add files an object straight away, even while the container is hidden.
  mManager.Add(&mStatic);
  EXPECT_TRUE(mManager.GetDefaultContainer()->Contains(&mStatic));
  mManager.SetContainerVisible(mManager.GetDefaultContainer(), true);
  // Showing a visible container again must not attach it to the root a second time, or the walk
  // would meet it twice.
  mManager.SetContainerVisible(mManager.GetDefaultContainer(), true);
  EXPECT_EQ(mManager.GetRoot()->mlstChildNodes.size(), 1u);
  Walk();
  EXPECT_EQ(mRenderer.mvFound.size(), 2u);
  mManager.Remove(&mInView);
  mManager.Remove(&mStatic);
}


TEST_F(cManagerTest, ResetForgetsEveryObjectAndObjectsNeverFiledAreLeftAlone) {
  // Moving or removing what was never filed changes nothing.
  mManager.MoveObject(&mInView);
  mManager.Remove(&mInView);
  mManager.Add(&mInView);
  mManager.Compile();
  mManager.MoveObject(&mStatic);
  EXPECT_FALSE(mManager.GetDefaultContainer()->Contains(&mStatic));
  mManager.Remove(&mStatic);
  EXPECT_TRUE(mManager.GetDefaultContainer()->Contains(&mInView));

  // The root's box holds the filed objects and grows with one moved out of it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(mManager.GetWorldMin()[i], -1.0f) << i;
    EXPECT_GE(mManager.GetWorldMax()[i], i == 2 ? -9.0f : 1.0f) << i;
  }
  // At depth 58 the view reaches x = 58, so a box ending at x = 42 is still visible, yet it lies
  // outside the root's earlier bounds.
  mInView.SetBox(cVector3f(40, 0, -60), cVector3f(42, 2, -58));
  Walk();
  EXPECT_TRUE(Found(mRenderer, &mInView));
  EXPECT_GE(mManager.GetWorldMax().x, 42.0f);
  EXPECT_LE(mManager.GetWorldMin().z, -60.0f);

  // After a reset nothing is held or filed until the next compile.
  mManager.Reset();
  EXPECT_FALSE(mManager.IsCompiled());
  EXPECT_TRUE(mManager.GetObjects().empty());
  EXPECT_FALSE(mManager.GetDefaultContainer()->Contains(&mInView));
  Walk();
  EXPECT_TRUE(mRenderer.mvFound.empty());
  mManager.Add(&mStatic);
  // Reset also ended the compiled state, so this Add only holds the object and leaves the filing
  // to Compile.
  EXPECT_FALSE(mManager.GetDefaultContainer()->Contains(&mStatic));
  mManager.Compile();
  Walk();
  EXPECT_EQ(mRenderer.mvFound, (std::vector<iRenderable*>{&mStatic}));
  mManager.Remove(&mStatic);
  // Reset has already dropped this object, so its callback is taken off directly instead of
  // through Remove.
  mInView.RemoveCallback(&mManager);
}
TEST(WorldContainerTest, ACompiledWorldCullsThroughItsManagerAndRefilesMovingObjects) {
  cWorld world{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cDummyRenderable* pMoving = world.CreateDummyRenderable("moving", false);
  cDummyRenderable* pStill = world.CreateDummyRenderable("still", true);
  for (cDummyRenderable* pObject : {pMoving, pStill}) pObject->GetBoundingVolume()->SetSize(cVector3f(2), true);
  pMoving->SetPosition(cVector3f(0, 0, -10));
  pStill->SetPosition(cVector3f(0, 0, -20));

  cRenderableContainer_Manager* pManager = world.CreateRenderableContainerManager();
  ASSERT_TRUE(pManager->IsCompiled());
  cFrustum frustum;
  ForwardFrustum(frustum);
  cRecordingRenderer renderer;
  renderer.SetFrustum(&frustum);
  pManager->CullAndCollectVisible(&renderer, 0);
  EXPECT_TRUE(Found(renderer, pMoving));
  EXPECT_TRUE(Found(renderer, pStill));

  // Nobody tells the manager about the move here; setting the position must be enough to have the
  // object refiled.
  pMoving->SetPosition(cVector3f(0, 0, 50));  // behind the eye
  renderer.mvFound.clear();
  pManager->CullAndCollectVisible(&renderer, 0);
  EXPECT_FALSE(Found(renderer, pMoving));
  pMoving->SetPosition(cVector3f(0, 0, -60));
  renderer.mvFound.clear();
  pManager->CullAndCollectVisible(&renderer, 0);
  EXPECT_TRUE(Found(renderer, pMoving));

  // Destroying the object must also take it out of the containers, or the next walk would reach a
  // dangling pointer.
  world.DestroyDummyRenderable(pMoving);
  renderer.mvFound.clear();
  pManager->CullAndCollectVisible(&renderer, 0);
  EXPECT_EQ(renderer.mvFound, std::vector<iRenderable*>{pStill});
}
