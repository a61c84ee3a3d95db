/*
 * Checks that a mesh entity turns specially named bones into sockets, adds and clears further
 * ones, and plays the sounds of animation events on them. The socket fixture hangs three extra
 * bones under "tip"; the event fixture builds on it with an animation, a world and an entity made
 * by that world. Event tests put events on the entity's animation state and push time forward with
 * Step, then look at the world's list of sound entities. The entity must be destroyed before the
 * world and the mesh it points to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-5f;

void ExpectMatrixNear(const cMatrixf& a, const cMatrixf& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], kTol) << r << "," << c;
}

// UpdateLogic comes first because it decides whether an animation update is pending; the pose is
// then worked out before PostUpdateLogic runs.
void Step(cMeshEntity& aEntity, float afTimeStep) {
  aEntity.UpdateLogic(afTimeStep);
  if (aEntity.IsAnimationUpdatePending()) aEntity.UpdateAnimation(afTimeStep);
  aEntity.PostUpdateLogic(afTimeStep);
}

class cMeshEntitySocketTest : public ::testing::Test {
 protected:
  cMeshEntitySocketTest() {
    mpBuffer = new test::cCopyableTestVertexBuffer();
    mpMesh = test::MakeSkinnedMesh(mpBuffer);
    // Bones that carry no vertices, only sockets.
    cBone* pTip = mpMesh->GetSkeleton()->GetBoneByName("tip");
    // The prefix matches in either case and the rest of the bone's name becomes the socket's name:
    // "Socket_Hand" gives "Hand", "socket_" gives an empty name, and "sock" is too short to give a
    // socket. Three bones therefore make two sockets.
    pTip->CreateChildBone("Socket_Hand", "hand")->SetTransform(cMath::MatrixTranslate(cVector3f(0, 0.5f, 0)));
    pTip->CreateChildBone("socket_", "bare")->SetTransform(cMatrixf_Identity);
    pTip->CreateChildBone("sock", "short")->SetTransform(cMatrixf_Identity);
  }

  test::cCopyableTestVertexBuffer* mpBuffer;
  std::unique_ptr<cMesh> mpMesh;
};

TEST_F(cMeshEntitySocketTest, SocketBonesBecomeSocketsOnceAndNamesAreUnique) {
  cMeshEntity entity("actor", mpMesh.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(entity.GetSocketNum(), 0);
  // The constructor makes no sockets; the first logic update does, so the count goes from 0 to 2
  // here.
  entity.UpdateLogic(0.1f);
  ASSERT_EQ(entity.GetSocketNum(), 2);
  cNode3D* pHand = entity.GetSocket("Hand");
  ASSERT_NE(pHand, nullptr);
  EXPECT_EQ(pHand, entity.GetSocketFromIndex(0));
  EXPECT_EQ(pHand->GetParent(), entity.GetBoneStateFromName("Socket_Hand"));
  EXPECT_EQ(pHand->GetCustomFlags(), 2);
  EXPECT_EQ(entity.GetSocket("hand"), nullptr);  // names match exactly
  cNode3D* pBare = entity.GetSocket("");
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(pBare->GetParent(), entity.GetBoneStateFromName("socket_"));

  cNode3D* pGrip = entity.AddSocket("Grip", "tip", cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  ASSERT_NE(pGrip, nullptr);
  // A taken name is refused even for another bone, and the first socket stays as it was.
  EXPECT_EQ(entity.AddSocket("Grip", "root", cMatrixf_Identity), nullptr);
  EXPECT_EQ(entity.GetSocketNum(), 3);
  EXPECT_EQ(entity.GetSocket("Grip"), pGrip);
  EXPECT_EQ(pGrip->GetParent(), entity.GetBoneStateFromName("tip"));

  {
    test::cLogCapture log;
    EXPECT_EQ(entity.AddSocket("Hat", "head", cMatrixf_Identity), nullptr);
    EXPECT_EQ(log.CountContaining("No bone with the name head found in mesh, cannot create socket Hat"), 1);
  }

  // Cleared sockets leave the bones and are not made again from the bone names.
  entity.ClearSockets();
  EXPECT_EQ(entity.GetSocketNum(), 0);
  EXPECT_EQ(entity.GetSocket("Hand"), nullptr);
  // These are the bone states for "Socket_Hand", "socket_" and "sock". "Grip" hung directly on
  // "tip" as well, so a socket left behind would show as a fourth child.
  EXPECT_EQ(entity.GetBoneStateFromName("tip")->GetChildNum(), 3);  // only its bone children
  entity.UpdateLogic(0.1f);
  EXPECT_EQ(entity.GetSocketNum(), 0);

  cMesh plain("crate.msh", u"/crate.msh", nullptr, nullptr);
  plain.CreateSubMesh("body")->SetBoundingBox(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  cMeshEntity crate("crate", &plain, nullptr, nullptr, nullptr);
  // A mesh without a skeleton has no bone to hang a socket on, so the answer is null.
  EXPECT_EQ(crate.AddSocket("Lid", "root", cMatrixf_Identity), nullptr);
}

TEST_F(cMeshEntitySocketTest, SocketUnderAScaledBoneKeepsItsOffsetAtUnitScale) {
  cMeshEntity entity("actor", mpMesh.get(), nullptr, nullptr, nullptr);
  entity.GetBoneStateFromName("root")->SetMatrix(cMath::MatrixScale(cVector3f(2, 2, 2)), true);
  const cMatrixf mtxOffset = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)),
                                              cMath::MatrixRotateZ(0.5f));

  cNode3D* pScaled = entity.AddSocket("scaled", "tip", mtxOffset);
  ASSERT_NE(pScaled, nullptr);
  // The root's scale of 2 reaches "tip", so the socket is given the inverse, 0.5, in front of its
  // offset. The translation (1, 2, 3) is stored as (0.5, 1, 1.5), and the bone's scale brings it
  // back to full size.
  ExpectMatrixNear(pScaled->GetLocalMatrix(), cMath::MatrixMul(cMath::MatrixScale(cVector3f(0.5f, 0.5f, 0.5f)), mtxOffset));
  // With false as the last argument the offset is stored as given, and the socket takes on the
  // bone's scale.
  cNode3D* pPlain = entity.AddSocket("plain", "tip", mtxOffset, false);
  ASSERT_NE(pPlain, nullptr);
  ExpectMatrixNear(pPlain->GetLocalMatrix(), mtxOffset);
}

TEST_F(cMeshEntitySocketTest, SocketUnderABoneScaledToNothingKeepsItsOwnScale) {
  const cMatrixf mtxOffset = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  // Inverting these scales would give infinity or a factor of a billion, so for both the offset
  // must stay uncorrected and the world matrix finite.
  for (float fScale : {0.0f, 1e-9f}) {
    cMeshEntity entity("actor", mpMesh.get(), nullptr, nullptr, nullptr);
    entity.GetBoneStateFromName("root")->SetMatrix(cMath::MatrixScale(cVector3f(fScale, fScale, fScale)), true);
    cNode3D* pSocket = entity.AddSocket("hidden", "tip", mtxOffset);
    ASSERT_NE(pSocket, nullptr);
    ExpectMatrixNear(pSocket->GetLocalMatrix(), mtxOffset);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(pSocket->GetWorldMatrix().m[r][c])) << fScale;
  }
}

class cMeshEntityEventTest : public cMeshEntitySocketTest {
 protected:
  cMeshEntityEventTest() {
    // The animation goes into the mesh before the entity is made, so that the entity has a state 0
    // to fetch below.
    mpMesh->AddAnimation(test::MakePoseAnimation("walk", cVector3f(0, 0, 0), 0));
    mpEntity = mWorld.CreateMeshEntity("actor", mpMesh.get(), false);
    mpEntity->SetPosition(cVector3f(0, 0, 0));
    mpState = mpEntity->GetAnimationState(0);
  }
  // Runs while the world and the base fixture's mesh are still alive, as members are destroyed
  // after this body.
  ~cMeshEntityEventTest() override { mWorld.DestroyMeshEntity(mpEntity); }

  // Adds the event to this entity's state, not to the animation in the mesh.
  cAnimationEvent* AddEvent(float afTime, eAnimationEventType aType, const tString& asValue, const tString& asSocket) {
    cAnimationEvent* pEvent = mpState->AddEvent();
    pEvent->mfTime = afTime;
    pEvent->mType = aType;
    pEvent->msValue = asValue;
    pEvent->msDestSocket = asSocket;
    return pEvent;
  }
  int SoundCount() const { return static_cast<int>(mWorld.GetSoundEntities().size()); }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cMeshEntity* mpEntity = nullptr;
  cAnimationState* mpState = nullptr;
};

TEST_F(cMeshEntityEventTest, EventsFireOnceInTheStepThatPlaysThemAndHangOnTheirSocket) {
  AddEvent(0.25f, eAnimationEventType_PlaySound, "step.wav", "Hand");
  AddEvent(0.3f, eAnimationEventType_PlaySound, "", "Hand");          // no value: nothing
  AddEvent(0.3f, eAnimationEventType_Message, "hello.wav", "Hand");  // not the entity's business
  mpEntity->Play(0, true, true);

  for (int lStep = 0; lStep < 2; ++lStep) Step(*mpEntity, 0.1f);  // plays [0, 0.2)
  EXPECT_EQ(SoundCount(), 0);
  // The end of the range is left out, so the two events at 0.3 belong to the next step and only
  // the one at 0.25 can fire here.
  Step(*mpEntity, 0.1f);  // plays [0.2, 0.3)
  ASSERT_EQ(SoundCount(), 1);
  cSoundEntity* pSound = mWorld.GetSoundEntities().front();
  EXPECT_EQ(pSound->GetName(), "actor_AnimEvent");
  EXPECT_FALSE(pSound->GetScriptableIsSaved());
  EXPECT_EQ(pSound->GetParentNode(), mpEntity->GetSocket("Hand"));
  for (int lStep = 0; lStep < 6; ++lStep) Step(*mpEntity, 0.1f);  // up to 0.9
  EXPECT_EQ(SoundCount(), 1);

  // A loop that wraps plays its start again: the event fires a second time.
  for (int lStep = 0; lStep < 4; ++lStep) Step(*mpEntity, 0.1f);
  // Thirteen steps have now played 1.3 seconds, enough to wrap and pass 0.25 again.
  EXPECT_EQ(SoundCount(), 2);

  // A paused state fires nothing.
  mpState->SetPaused(true);
  for (int lStep = 0; lStep < 12; ++lStep) Step(*mpEntity, 0.1f);
  EXPECT_EQ(SoundCount(), 2);
}

TEST_F(cMeshEntityEventTest, MissingOrEmptySocketFallsBackToTheFirstBoneAndFailedSoundsAreReported) {
  // The events lie 0.1 apart, so each of the three steps below plays exactly one of them.
  AddEvent(0.05f, eAnimationEventType_PlaySound, "step.wav", "Nose");
  AddEvent(0.15f, eAnimationEventType_PlaySound, "step.wav", "");
  AddEvent(0.25f, eAnimationEventType_PlaySound, "missing.snt", "Hand");
  mpEntity->Play(0, true, true);
  test::cLogCapture log;
  Step(*mpEntity, 0.1f);
  EXPECT_EQ(log.CountContaining("Could not find socket 'Nose' in meshentity 'actor' for animation event."), 1);
  ASSERT_EQ(SoundCount(), 1);
  // The fallback is the first real bone, a child of the bone state root, and not that root itself.
  cNode3D* pFirstBone = mpEntity->GetBoneStateRoot()->GetChildren().front();
  EXPECT_EQ(mWorld.GetSoundEntities().back()->GetParentNode(), pFirstBone);
  Step(*mpEntity, 0.1f);
  ASSERT_EQ(SoundCount(), 2);
  EXPECT_EQ(mWorld.GetSoundEntities().back()->GetParentNode(), pFirstBone);
  Step(*mpEntity, 0.1f);
  // A sound that can't be played leaves only a log line; no sound entity is added.
  EXPECT_EQ(SoundCount(), 2);
  EXPECT_EQ(log.CountContaining("Failed to play sound missing.snt during animation event for MeshEntity actor"), 1);
}

TEST(MeshEntityEvents, EventOfAnEntityWithoutSkeletonPlacesItsSoundAtTheVolumeCentre) {
  cWorld world{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
  mesh.CreateSubMesh("body")->SetBoundingBox(cVector3f(0, 0, 0), cVector3f(2, 4, 6));
  cMeshEntity* pCrate = world.CreateMeshEntity("crate", &mesh, false);
  pCrate->SetPosition(cVector3f(10, 0, 0));
  cAnimationEvent event;
  event.mType = eAnimationEventType_PlaySound;
  event.msValue = "creak.wav";
  // Fired directly, without a state or a step. The box from (0, 0, 0) to (2, 4, 6) has its centre
  // at (1, 2, 3), and the entity's move of 10 along x makes that (11, 2, 3).
  pCrate->FireAnimationEvent(event);
  ASSERT_EQ(world.GetSoundEntities().size(), 1u);
  cSoundEntity* pSound = world.GetSoundEntities().front();
  EXPECT_EQ(pSound->GetParentNode(), nullptr);
  const cVector3f vCentre = pSound->GetWorldPosition();
  EXPECT_NEAR(vCentre.x, 11, kTol);
  EXPECT_NEAR(vCentre.y, 2, kTol);
  EXPECT_NEAR(vCentre.z, 3, kTol);
  world.DestroyMeshEntity(pCrate);
}

}  // namespace
}  // namespace vyke
