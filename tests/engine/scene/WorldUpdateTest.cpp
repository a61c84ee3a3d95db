/*
 * Drives a cWorld through its logic step (PostUpdate), its variable step (VariableUpdate) and
 * Compile, and checks which entities each call reaches, which fall asleep or disappear, and who
 * holds the textures afterwards. Worlds are mostly built with null services, so a test supplies
 * only the part it needs: a job manager, a physics world, or resources backed by small fake
 * loaders and devices. Expected numbers are worked out from the inputs, while ids and creation ids
 * are saved before a step that may free the entity. Locals are declared so that whatever a world
 * or scene points at outlives it, or else is detached from it before the scope ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoader.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldCompileCount.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/JobManager.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TestPhysics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Builds a world named "w" whose other services are null unless a job manager or sound is passed
// in. Tests that use it therefore also cover the paths a world takes without graphics, resources
// or physics. The name matters to the sky box test, which looks for it in a warning.
std::unique_ptr<cWorld> NewWorld(cJobManager* apJobs = nullptr, cSound* apSound = nullptr) {
  return std::make_unique<cWorld>("w", nullptr, nullptr, apSound, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  apJobs);
}

// The tip bone of every entity after two steps of a world on that many workers. Each entity
// holds the pose of the animation it plays, so the result is known without the jobs.
std::vector<cVector3f> AnimateOnWorkers(int alWorkers, int* apJobCount) {
  // The job manager and the mesh are declared outside the inner block that holds the world,
  // because the world uses the first and its entities use the second. The block destroys the world
  // while both still exist.
  cJobManager jobs(static_cast<uint64_t>(alWorkers), 1024);
  auto* pBuffer = new test::cCopyableTestVertexBuffer();
  std::unique_ptr<cMesh> pMesh = test::MakeSkinnedMesh(pBuffer);
  // Animation indices follow the order of addition: "lift" becomes 0 and "bend" becomes 1, which
  // is what Play(i % 2, ...) below relies on.
  pMesh->AddAnimation(test::MakePoseAnimation("lift", cVector3f(0, 0.5f, 0), 0));
  pMesh->AddAnimation(test::MakePoseAnimation("bend", cVector3f(0, 0, 0), 1.0f));
  // Tips are gathered as positions, not bone pointers, because the bones go with the world at the
  // end of the block.
  std::vector<cVector3f> vTips;
  {
    std::unique_ptr<cWorld> pWorld = NewWorld(&jobs);
    *apJobCount = pWorld->GetJobCount();
    std::vector<cMeshEntity*> vEntities;
    // Fifty entities are more than the 32 jobs of the larger run, so at least one job has to carry
    // several entities. Each one stands at x = i, which lets a mixed-up result show as a wrong x.
    for (int i = 0; i < 50; ++i) {
      cMeshEntity* pEntity = pWorld->CreateMeshEntity("actor" + std::to_string(i), pMesh.get(), false);
      pEntity->SetPosition(cVector3f(static_cast<float>(i), 0, 0));
      // Even entities play "lift" and odd ones "bend", so neighbours in the list need different
      // poses and a pose written to the wrong entity would be noticed.
      pEntity->Play(i % 2, true, false);
      pEntity->SetForceAnimationUpdate(true);
      vEntities.push_back(pEntity);
    }
    for (int lStep = 0; lStep < 2; ++lStep) pWorld->PostUpdate(0.1f);
    // Bone 1 is the tip. Tips are read in creation order, so index i of the result belongs to
    // "actor" i in both runs.
    for (cMeshEntity* pEntity : vEntities) vTips.push_back(pEntity->GetBoneState(1)->GetWorldPosition());
  }
  return vTips;
}

// Runs the same scene with no workers and with seven, checks the first run against known positions
// and then the second against the first. Comparing the two directly catches differences in z as
// well, which the checks against the expected position leave out.
TEST(WorldUpdate, AnimationJobsGiveTheSameResultOnZeroAndSevenWorkers) {
  int lJobsAlone = 0, lJobsShared = 0;
  const std::vector<cVector3f> vAlone = AnimateOnWorkers(0, &lJobsAlone);
  const std::vector<cVector3f> vShared = AnimateOnWorkers(7, &lJobsShared);
  // Both counts fit 4 × (workers + 1): 4 × (0 + 1) = 4 and 4 × (7 + 1) = 32. With no workers there
  // are still jobs, so the work gets done without any worker thread.
  EXPECT_EQ(lJobsAlone, 4);
  EXPECT_EQ(lJobsShared, 32);
  ASSERT_EQ(vAlone.size(), 50u);
  // Entity 2 plays "lift" and is expected at (2, 1.5, 0); entity 3 plays "bend", which turns
  // without moving the tip, and is expected at (3, 1, 0).
  for (size_t i = 0; i < vAlone.size(); ++i) {
    // The tip bone sits one unit above the root; "lift" raises it by half a unit.
    const cVector3f vExpected = cVector3f(static_cast<float>(i), i % 2 == 0 ? 1.5f : 1.0f, 0);
    EXPECT_NEAR(vAlone[i].x, vExpected.x, 1e-4f) << i;
    EXPECT_NEAR(vAlone[i].y, vExpected.y, 1e-4f) << i;
    // An exact comparison, unlike the tolerant ones above: the number of workers may change who
    // computes a pose, but not a single bit of the result.
    EXPECT_EQ(vShared[i], vAlone[i]) << i;
  }
}

// Three entities share a mesh and differ in one thing each: "idle" plays nothing, "inactive" is
// switched off, and "static" is created as static. The rounds below must put the first to sleep
// and leave the bones of the other two alone.
TEST(WorldUpdate, OnlyAwakeActiveEntitiesAreUpdatedAndIdleOnesFallAsleep) {
  auto* pBuffer = new test::cCopyableTestVertexBuffer();
  std::unique_ptr<cMesh> pMesh = test::MakeSkinnedMesh(pBuffer);
  pMesh->AddAnimation(test::MakePoseAnimation("lift", cVector3f(0, 0.5f, 0), 0));
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cMeshEntity* pIdle = pWorld->CreateMeshEntity("idle", pMesh.get(), false);
  cMeshEntity* pInactive = pWorld->CreateMeshEntity("inactive", pMesh.get(), false);
  cMeshEntity* pStatic = pWorld->CreateMeshEntity("static", pMesh.get(), true);
  // Both play "lift" with forced updates, so if the world did step either of them its tip would
  // rise by half a unit and the checks at the end would fail.
  for (cMeshEntity* pEntity : {pInactive, pStatic}) {
    pEntity->Play(0, true, false);
    pEntity->SetForceAnimationUpdate(true);
  }
  pInactive->SetActive(false);
  // Taken before the first step, so the later comparison is against the entity's own starting pose
  // and not against an assumed number.
  const cVector3f vStaticTip = pStatic->GetBoneState(1)->GetWorldPosition();
  // Several rounds of both steps give the idle entity time to fall asleep. The test only requires
  // that it sleeps by the third round, not in which one.
  for (int i = 0; i < 3; ++i) {
    pWorld->PostUpdate(0.1f);
    pWorld->VariableUpdate(0.1f);
  }
  EXPECT_TRUE(pIdle->IsAsleep());
  // The flag on the entity and the world's awake set have to agree; an entity that sleeps but
  // stays in the set would still be walked.
  EXPECT_EQ(pWorld->GetAwakeMeshEntities().count(pIdle), 0u);
  // Neither the inactive nor the static entity moved its bones.
  EXPECT_NEAR(pInactive->GetBoneState(1)->GetWorldPosition().y, 1.0f, 1e-4f);
  EXPECT_EQ(pStatic->GetBoneState(1)->GetWorldPosition(), vStaticTip);
}

// Covers the four outcomes of a fade in one update: finished and removed, finished and kept, still
// running, and not stepped because the field is off. The second argument of CreateForceField is
// what asks for removal.
TEST(WorldUpdate, FadedOutForceFieldsGoOnlyWhenTheyAskToBeRemoved) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cForceField* pRemoved = pWorld->CreateForceField("gust", true, false);
  cForceField* pKept = pWorld->CreateForceField("steady", false, false);
  cForceField* pFading = pWorld->CreateForceField("slow", true, false);
  // The id is saved now because the update below frees the field, after which pRemoved must not be
  // dereferenced.
  const tID removedID = pRemoved->GetID();
  pRemoved->FadeOut(0.1f);
  pKept->FadeOut(0.1f);
  // A fade of 10 is nowhere near done after the 0.2 and 0.2 stepped in this test, so this field
  // stays in the list to the end although it asks to be removed.
  pFading->FadeOut(10);
  // A switched-off field is not stepped, so its fade waits and it stays.
  cForceField* pOff = pWorld->CreateForceField("off", true, false);
  pOff->FadeOut(0.1f);
  pOff->SetActive(false);
  iRenderableContainer* pDynamic = pWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
  // Without this precondition the count of three further down could be right simply because the
  // field had never been in the container.
  ASSERT_TRUE(pDynamic->Contains(pRemoved));
  pWorld->VariableUpdate(0.2f);
  // The list keeps its order of creation when an entry is taken out of it, so the comparison is by
  // order as well as by content.
  EXPECT_EQ(pWorld->GetForceFields(), (tForceFieldList{pKept, pFading, pOff}));
  EXPECT_EQ(pWorld->GetEntityFromID(removedID), nullptr);
  // It leaves the container too: only the three left are drawn from it.
  EXPECT_EQ(pDynamic->GetObjects().size(), 3u);
  for (cForceField* pField : {pKept, pFading, pOff}) EXPECT_TRUE(pDynamic->Contains(pField)) << pField->GetName();
  EXPECT_TRUE(pKept->IsFadedOut());
  EXPECT_FALSE(pOff->IsFadedOut());
  // Once switched on, the waiting fade of 0.1 is run through by the 0.2 step and the field is
  // removed. From here on pOff points to a freed entity, so only the remaining two are named.
  pOff->SetActive(true);
  pWorld->VariableUpdate(0.2f);
  EXPECT_EQ(pWorld->GetForceFields(), (tForceFieldList{pKept, pFading}));
}

// GUI-set entities are stepped once per logic step, lens flares once per variable update.
TEST(WorldUpdate, ActiveGuiSetEntitiesFadeInTheLogicStepAndLensFlaresInTheVariableUpdate) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cGuiSetEntity* pShown = pWorld->CreateGuiSetEntity("shown", nullptr, false);
  cGuiSetEntity* pOff = pWorld->CreateGuiSetEntity("off", nullptr, false);
  // Both entities start at 0.5 and fade at 1 per second, so the only difference between them is
  // that one is about to be switched off.
  for (cGuiSetEntity* pEntity : {pShown, pOff}) {
    pEntity->SetFadeAmount(0.5f);
    pEntity->SetFadeSpeed(1);
  }
  pOff->SetActive(false);
  cLensFlare* pFlare = pWorld->CreateLensFlare("flare", cVector2f(1, 1), "", false);
  pFlare->FadeOut(1);
  // The speed is read back from the flare instead of being assumed. It is added in the expected
  // value below, so its sign is part of what is checked.
  const float fSpeed = pFlare->GetFadeSpeed();

  // One logic step gives the shown entity 0.5 + 1 × 0.25 = 0.75. The switched-off one keeps 0.5,
  // and the flare is untouched at 1.
  pWorld->PostUpdate(0.25f);
  EXPECT_FLOAT_EQ(pShown->GetFadeAmount(), 0.75f);
  EXPECT_FLOAT_EQ(pOff->GetFadeAmount(), 0.5f);
  EXPECT_FLOAT_EQ(pFlare->GetFade(), 1.0f);

  // The shown entity staying at 0.75 proves that the variable update does not step it a second
  // time, which would make a GUI fade run too fast.
  pWorld->VariableUpdate(0.25f);
  EXPECT_FLOAT_EQ(pShown->GetFadeAmount(), 0.75f);
  EXPECT_FLOAT_EQ(pFlare->GetFade(), 1 + 0.25f * fSpeed);
}

// Follows two point lights from awake to asleep and back, then the directional light, which
// follows a rule of its own. A light with no work left leaves the awake set in the same update
// that finishes its work.
TEST(WorldUpdate, AwakeLightsAreUpdatedAndThoseWithNothingLeftToDoFallAsleep) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cLightPoint* pIdle = pWorld->CreateLightPoint("idle", "", false);
  cLightPoint* pFading = pWorld->CreateLightPoint("fading", "", false);
  pFading->SetRadius(1);
  // Colour and radius fade together over half a second, which the two updates of 0.25 split
  // evenly: radius 1, then 2, then 3.
  pFading->FadeTo(cColor(1, 1, 1, 1), 3, 0.5f);
  ASSERT_EQ(pWorld->GetAwakeLights().size(), 2u);

  pWorld->VariableUpdate(0.25f);
  // The step moved the fade halfway: radius 1 + (3 - 1) * 0.25 / 0.5.
  EXPECT_FLOAT_EQ(pFading->GetRadius(), 2.0f);
  // The idle light had nothing to do from the start, so a single update is enough to put it to
  // sleep, while the fading one stays in the set.
  EXPECT_FALSE(pIdle->IsAwake());
  EXPECT_EQ(pWorld->GetAwakeLights(), (std::set<iLight*>{pFading}));

  // This update finishes the fade at radius 3 and puts the light to sleep at once; there is no
  // extra round in which it is awake with nothing to do.
  pWorld->VariableUpdate(0.25f);
  EXPECT_FLOAT_EQ(pFading->GetRadius(), 3.0f);
  EXPECT_TRUE(pWorld->GetAwakeLights().empty());
  EXPECT_FALSE(pFading->IsAwake());
  // Waking puts a light back in the set the step walks.
  pIdle->WakeUp();
  EXPECT_EQ(pWorld->GetAwakeLights(), (std::set<iLight*>{pIdle}));

  // The world's directional light is stepped only while it is switched on.
  cLightDirectional* pSun = pWorld->GetDirectionalLight();
  ASSERT_NE(pSun, nullptr);
  pSun->SetDiffuseColor(cColor(0, 0, 0, 1));
  pSun->FadeTo(cColor(1, 1, 1, 1), 1, 1);
  // The light is still switched off, so this quarter of a second is not charged to the fade and
  // red stays at 0. The next update, after switching on, begins from the start of the fade: 0 + 1
  // × 0.25 = 0.25.
  pWorld->VariableUpdate(0.25f);
  EXPECT_FLOAT_EQ(pSun->GetDiffuseColor().r, 0.0f);
  pWorld->SetDirectionalLightActive(true);
  pWorld->VariableUpdate(0.25f);
  EXPECT_FLOAT_EQ(pSun->GetDiffuseColor().r, 0.25f);
}

// Emptying the sounds takes the sleeping ones too: their ids go, and a stale id finds nothing.
TEST(WorldUpdate, DestroyingAllSoundsTakesTheSleepingOnesToo) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cSoundEntity* pAwake = pWorld->CreateSoundEntity("awake", "awake.ogg", false);
  cSoundEntity* pSleeper = pWorld->CreateSoundEntity("sleeper", "sleeper.ogg", false);
  // A sound that is set to restart is moved from the updated list to the sleeping list by the next
  // variable update, which is how each of these tests gets its sleeper.
  pSleeper->SetRestart(true);
  pWorld->VariableUpdate(0.1f);
  // Both lists are pinned down first, so that the emptiness checked later is known to come from
  // the destruction.
  ASSERT_EQ(pWorld->GetSleepingSoundEntities(), (tSoundEntityList{pSleeper}));
  ASSERT_EQ(pWorld->GetSoundEntities(), (tSoundEntityList{pAwake}));
  // The ids are copied out now, since both pointers are dead after DestroyAllSoundEntities.
  const tID awakeID = pAwake->GetID();
  const tID sleeperID = pSleeper->GetID();
  const int lCreation = pSleeper->GetCreationID();
  pWorld->DestroyAllSoundEntities();
  EXPECT_TRUE(pWorld->GetSoundEntities().empty());
  EXPECT_TRUE(pWorld->GetSleepingSoundEntities().empty());
  // Every way of finding a sound is tried: by id, by creation id and by name. A lookup that still
  // knew the sleeper would hand out a pointer to a freed entity.
  EXPECT_EQ(pWorld->GetEntityFromID(awakeID), nullptr);
  EXPECT_EQ(pWorld->GetEntityFromID(sleeperID), nullptr);
  EXPECT_EQ(pWorld->GetSoundEntityFromCreationID(lCreation), nullptr);
  EXPECT_EQ(pWorld->GetSoundEntity("sleeper"), nullptr);
  // Nothing is left to wake on the next updates.
  for (int i = 0; i < 65; ++i) pWorld->VariableUpdate(0.1f);
  EXPECT_TRUE(pWorld->GetSoundEntities().empty());
}

// One sleeping sound destroyed alone is found in the sleeping list: it leaves that list and the
// identifiers, quietly, and never wakes; the awake one beside it stays.
TEST(WorldUpdate, DestroyingASleepingSoundTakesItFromTheSleepingList) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cSoundEntity* pAwake = pWorld->CreateSoundEntity("awake", "awake.ogg", false);
  cSoundEntity* pSleeper = pWorld->CreateSoundEntity("sleeper", "sleeper.ogg", false);
  pSleeper->SetRestart(true);
  pWorld->VariableUpdate(0.1f);
  ASSERT_EQ(pWorld->GetSleepingSoundEntities(), (tSoundEntityList{pSleeper}));
  const tID sleeperID = pSleeper->GetID();
  const int lCreation = pSleeper->GetCreationID();

  // Capturing starts just before the destruction, so the check for an empty log covers that call
  // alone and not the set-up.
  test::cLogCapture log;
  pWorld->DestroySoundEntity(pSleeper);
  EXPECT_TRUE(pWorld->GetSleepingSoundEntities().empty());
  EXPECT_EQ(pWorld->GetSoundEntities(), (tSoundEntityList{pAwake}));
  EXPECT_EQ(pWorld->GetEntityFromID(sleeperID), nullptr);
  EXPECT_EQ(pWorld->GetSoundEntityFromCreationID(lCreation), nullptr);
  EXPECT_EQ(pWorld->GetSoundEntity("sleeper"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  // Past its restart time nothing wakes.
  for (int i = 0; i < 65; ++i) pWorld->VariableUpdate(0.1f);
  EXPECT_EQ(pWorld->GetSoundEntities(), (tSoundEntityList{pAwake}));
  // The cast gives both sides the same pointer type; GetEntityFromID returns the base class.
  EXPECT_EQ(pWorld->GetEntityFromID(pAwake->GetID()), static_cast<iEntity3D*>(pAwake));
}

// A reload (flags 3) keeps the identifier manager, so a sleeper's id is gone only when emptying
// the world takes it out; a sound made afterwards takes a fresh creation id.
TEST(WorldUpdate, EmptyingTheWorldTakesTheSleepingSoundsOutOfTheIdentifiersToo) {
  // The same steps run with both flag values on a fresh world each time. Messages carry the flags
  // so that a failure tells which round it came from.
  for (int lFlags : {3, 1}) {
    std::unique_ptr<cWorld> pWorld = NewWorld();
    cSoundEntity* pAwake = pWorld->CreateSoundEntity("awake", "awake.ogg", false);
    cSoundEntity* pSleeper = pWorld->CreateSoundEntity("sleeper", "sleeper.ogg", false);
    pSleeper->SetRestart(true);
    pWorld->VariableUpdate(0.1f);
    ASSERT_EQ(pWorld->GetSleepingSoundEntities(), (tSoundEntityList{pSleeper})) << lFlags;
    const tID awakeID = pAwake->GetID();
    const tID sleeperID = pSleeper->GetID();
    const int lSleeperCreation = pSleeper->GetCreationID();
    // Shows that a sleeping sound is still registered under its id before the world is emptied, so
    // the null expected afterwards is a real change.
    ASSERT_EQ(pWorld->GetEntityFromID(sleeperID), static_cast<iEntity3D*>(pSleeper)) << lFlags;

    test::cLogCapture log;
    pWorld->DestroyAllEntities(lFlags);
    EXPECT_TRUE(pWorld->GetSoundEntities().empty()) << lFlags;
    EXPECT_TRUE(pWorld->GetSleepingSoundEntities().empty()) << lFlags;
    EXPECT_EQ(pWorld->GetEntityFromID(awakeID), nullptr) << lFlags;
    EXPECT_EQ(pWorld->GetEntityFromID(sleeperID), nullptr) << lFlags;
    EXPECT_EQ(pWorld->GetSoundEntityFromCreationID(lSleeperCreation), nullptr) << lFlags;
    EXPECT_EQ(pWorld->GetSoundEntity("sleeper"), nullptr) << lFlags;
    // Only lines containing "Tried to" are counted, so other messages logged while emptying the
    // world do not fail the test.
    EXPECT_EQ(log.CountContaining("Tried to"), 0) << lFlags;

    // Nothing freed comes back from the sleeping list on later updates.
    for (int i = 0; i < 65; ++i) pWorld->VariableUpdate(0.1f);
    EXPECT_TRUE(pWorld->GetSoundEntities().empty()) << lFlags;
    // "awake" took creation id 0 and "sleeper" 1, so the next sound gets 2. The counter is not
    // reset by either flag value, which keeps an old creation id from ever matching a new sound.
    EXPECT_EQ(pWorld->CreateSoundEntity("next", "next.ogg", false)->GetCreationID(), 2) << lFlags;
  }
}

// Walks the whole life of a restarting sound by counting updates. Update 1 puts the sounds to
// sleep with restart time 1 + 60 = 61, they still sleep after update 61, and then updates 62 and
// 63 wake one each, in the order they fell asleep.
TEST(WorldUpdate, SoundsWaitingToRestartSleepSixtyUpdatesAndWakeOnePerUpdate) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  // This sound is created with remove-when-over set and "stopped" without it. Both are stopped
  // below, so that flag alone decides which of them survives the first update.
  cSoundEntity* pDone = pWorld->CreateSoundEntity("done", "done.ogg", true);
  cSoundEntity* pStopped = pWorld->CreateSoundEntity("stopped", "stopped.ogg", false);
  cSoundEntity* pFirst = pWorld->CreateSoundEntity("first", "first.ogg", false);
  cSoundEntity* pSecond = pWorld->CreateSoundEntity("second", "second.ogg", false);
  // Saved before the update that frees this sound.
  const tID doneID = pDone->GetID();
  pDone->Stop(false);
  pStopped->Stop(false);
  pFirst->SetRestart(true);
  pSecond->SetRestart(true);

  pWorld->VariableUpdate(0.1f);
  // A stopped sound goes only with remove-when-over set.
  EXPECT_EQ(pWorld->GetEntityFromID(doneID), nullptr);
  EXPECT_EQ(pWorld->GetSoundEntities(), (tSoundEntityList{pStopped}));
  EXPECT_EQ(pWorld->GetSleepingSoundEntities(), (tSoundEntityList{pFirst, pSecond}));
  EXPECT_EQ(pFirst->GetRestartTime(), 61u);
  EXPECT_TRUE(pWorld->IsValid(pFirst));
  EXPECT_EQ(pWorld->GetSoundEntity("second"), pSecond);
  // Sleeping sounds are found by creation id and id, and still exist; a name is looked up among
  // the updated sounds first, so a later sound of the same name that is updated hides a sleeper.
  EXPECT_EQ(pWorld->GetSoundEntityFromCreationID(pSecond->GetCreationID()), pSecond);
  // A pointer counts as existing only together with its own creation id; the right pointer with
  // another sound's creation id is refused.
  EXPECT_TRUE(pWorld->SoundEntityExists(pFirst, pFirst->GetCreationID()));
  EXPECT_FALSE(pWorld->SoundEntityExists(pFirst, pSecond->GetCreationID()));
  EXPECT_EQ(pWorld->GetSoundEntityFromID(pSecond->GetID()), pSecond);
  cSoundEntity* pAwakeTwin = pWorld->CreateSoundEntity("second", "second.ogg", false);
  EXPECT_EQ(pWorld->GetSoundEntity("second"), pAwakeTwin);
  // With the updated twin gone, the name leads to the sleeper again, so the twin only hid it and
  // did not replace it.
  pWorld->DestroySoundEntity(pAwakeTwin);
  EXPECT_EQ(pWorld->GetSoundEntity("second"), pSecond);

  // Cleared while they sleep, so that once woken they are not sent straight back to sleep by the
  // restart setting.
  pFirst->SetRestart(false);
  pSecond->SetRestart(false);
  // Update 1 has already run, hence the start at 2. After number 61 both must still be asleep,
  // because the restart time has been reached but not passed.
  for (int lUpdate = 2; lUpdate <= 61; ++lUpdate) pWorld->VariableUpdate(0.1f);
  EXPECT_EQ(pWorld->GetSleepingSoundEntities().size(), 2u);
  pWorld->VariableUpdate(0.1f);
  EXPECT_EQ(pWorld->GetSleepingSoundEntities(), (tSoundEntityList{pSecond}));
  pWorld->VariableUpdate(0.1f);
  // Woken sounds are appended to the updated list in the order they wake, behind "stopped", which
  // never left it.
  EXPECT_EQ(pWorld->GetSoundEntities(), (tSoundEntityList{pStopped, pFirst, pSecond}));
}

// Without a sound handler a sound's own step clears its moved flag, which shows whom the step
// reached: active sounds that are not stopped. A sound sent to sleep has the flag cleared by
// the world, even one the step did not reach.
TEST(WorldUpdate, OnlyActiveRunningSoundsAreSteppedAndASleeperForgetsItMoved) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  // The first three flags are what a sound is set up with; the last two are what is expected after
  // one update: whether its moved flag is still set and whether it is in the sleeping list.
  struct tCase {
    const char* msName;
    bool mbActive, mbStopped, mbRestart;
    bool mbMovedAfter;
    bool mbSleeping;
  };
  // In the last row the sound is inactive, so its own step cannot have cleared the flag; it reads
  // false because the world cleared it when sending the sound to sleep. Compare the "inactive"
  // row, which differs only in the restart flag and keeps its moved flag.
  const tCase kCases[] = {
      {"running", true, false, false, false, false},
      {"inactive", false, false, false, true, false},
      {"stopped", true, true, false, true, false},
      {"inactive sleeper", false, false, true, false, true},
  };
  std::vector<cSoundEntity*> vSounds;
  for (const tCase& c : kCases) {
    cSoundEntity* pSound = pWorld->CreateSoundEntity(c.msName, std::string(c.msName) + ".ogg", false);
    ASSERT_NE(pSound, nullptr) << c.msName;
    pSound->SetActive(c.mbActive);
    if (c.mbStopped) pSound->Stop(false);
    pSound->SetRestart(c.mbRestart);
    // Set on each sound before the update, so a false afterwards always means that something
    // cleared it.
    pSound->SetSetPositionLastUpdate(true);
    vSounds.push_back(pSound);
  }
  pWorld->VariableUpdate(0.1f);
  for (size_t i = 0; i < vSounds.size(); ++i) {
    const tCase& c = kCases[i];
    EXPECT_EQ(vSounds[i]->GetSetPositionLastUpdate(), c.mbMovedAfter) << c.msName;
    const tSoundEntityList& lstSleeping = pWorld->GetSleepingSoundEntities();
    EXPECT_EQ(std::find(lstSleeping.begin(), lstSleeping.end(), vSounds[i]) != lstSleeping.end(), c.mbSleeping)
        << c.msName;
  }
}

// Compile(true) must give the physics world the box around its static, colliding bodies plus 10
// units on each side, and must switch new entities to the script id space. Compile(false) must
// leave the physics size alone.
TEST(WorldUpdate, CompilingSizesThePhysicsWorldByItsStaticCollidersAndSwitchesToTheScriptSpace) {
  struct tCase {
    const char* msName;
    std::vector<std::pair<cVector3f, cVector3f>> mvStaticBoxes;
    cVector3f mvMin, mvMax;
  };
  // For the two floors the union runs from (-50, -1, -50) to (200, 300, 10). Taking 10 off the
  // minimum and adding 10 to the maximum gives the (-60, -11, -60) and (210, 310, 20) expected
  // here.
  const tCase vCases[] = {
      {"two floors", {{cVector3f(-50, -1, -50), cVector3f(200, 0, 10)}, {cVector3f(0, 0, 0), cVector3f(1, 300, 1)}},
       cVector3f(-60, -11, -60), cVector3f(210, 310, 20)},
      // Nothing grows the inside-out start box; the world still gets a proper one.
      {"no statics", {}, cVector3f(-90, -90, -90), cVector3f(90, 90, 90)},
  };
  for (const tCase& c : vCases) {
    std::unique_ptr<cWorld> pWorld = NewWorld();
    test::cTestPhysicsWorld physicsWorld;
    std::vector<std::unique_ptr<test::cTestPhysicsBody>> vBodies;
    for (const auto& box : c.mvStaticBoxes) {
      // A body made with 0 is static, one made with 5 is dynamic.
      vBodies.push_back(std::make_unique<test::cTestPhysicsBody>(0));
      vBodies.back()->GetBoundingVolume()->SetLocalMinMax(box.first, box.second);
    }
    // A dynamic body and a static one that doesn't collide are left out.
    vBodies.push_back(std::make_unique<test::cTestPhysicsBody>(5));
    // The box is far larger than any expected result, so counting this body by mistake could not
    // go unnoticed.
    vBodies.back()->GetBoundingVolume()->SetLocalMinMax(cVector3f(-999, -999, -999), cVector3f(999, 999, 999));
    vBodies.push_back(std::make_unique<test::cTestPhysicsBody>(0));
    vBodies.back()->SetCollide(false);
    vBodies.back()->GetBoundingVolume()->SetLocalMinMax(cVector3f(-999, -999, -999), cVector3f(999, 999, 999));
    for (auto& pBody : vBodies) physicsWorld.AddBody(pBody.get());
    pWorld->SetPhysicsWorld(&physicsWorld, false);
    cFogArea* pBefore = pWorld->CreateFogArea("before", false);
    // The counter is global and other tests compile worlds too, so only the increase is checked.
    const int32_t lCompiles = glWorldCompileCount;

    pWorld->Compile(true);
    EXPECT_EQ(glWorldCompileCount, lCompiles + 1) << c.msName;
    EXPECT_EQ(physicsWorld.mlSizeCalls, 1) << c.msName;
    EXPECT_EQ(physicsWorld.mvSizeMin, c.mvMin) << c.msName;
    EXPECT_EQ(physicsWorld.mvSizeMax, c.mvMax) << c.msName;
    EXPECT_TRUE(physicsWorld.IsCompiled());
    EXPECT_EQ(pWorld->GetRenderableContainer(eWorldContainerType_Static), nullptr);
    EXPECT_EQ(pWorld->GetContainerManager()->GetObjects().count(pBefore), 1u);
    EXPECT_TRUE(pWorld->GetContainerManager()->IsCompiled()) << c.msName;
    EXPECT_EQ(pWorld->GetCurrentIDSpace(), eIDSpace_Script);
    EXPECT_EQ(pWorld->CreateFogArea("after", false)->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_Script));
    // Without a texture manager the bokeh texture stays unset.
    EXPECT_EQ(pWorld->GetDepthOfFieldBokehTexture(), nullptr);
    // The physics world is declared after the world and is therefore destroyed before it.
    // Detaching keeps the world from being left with a pointer to a destroyed object.
    pWorld->SetPhysicsWorld(nullptr, false);
  }
  // A second, separate run without the sizing flag: the physics world is attached, yet its size is
  // never set.
  std::unique_ptr<cWorld> pWorld = NewWorld();
  test::cTestPhysicsWorld physicsWorld;
  pWorld->SetPhysicsWorld(&physicsWorld, false);
  pWorld->Compile(false);
  EXPECT_EQ(physicsWorld.mlSizeCalls, 0);
  pWorld->SetPhysicsWorld(nullptr, false);
}

// Reads any ".tga" file as one white pixel.
class cPixelLoader : public iBitmapLoader {
 public:
  // Registering the extension is what makes the loader handler choose this loader for the ".tga"
  // files the tests write.
  cPixelLoader() { AddSupportedExtension("tga"); }
  // The path is ignored and the file never opened here, so the tests may write any text into it;
  // what counts is that a file of that name can be found. Each call allocates a new bitmap and
  // keeps no pointer to it.
  cBitmap* LoadBitmap(const tWString&, int, int) override {
    auto* pBitmap = new cBitmap();
    pBitmap->CreateData(cVector3l(1, 1, 1), ePixelFormat_RGBA);
    return pBitmap;
  }
  bool SaveBitmap(cBitmap*, const tWString&, int) override { return false; }
  bool LoadsCompressedData() override { return false; }
};
// Lets cResources run without a real platform layer: its only contribution is the one-pixel
// loader, allocated here and handed to the loader handler.
class cPixelBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cPixelLoader()); }
};
// A fake device that remembers which type each texture was asked for, so a test can tell whether a
// file was loaded as a 2D or a 3D texture.
class cTextureDevice : public test::cFakeShaderDevice {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage) override {
    auto* pTexture = new cTestTexture(1, asName);
    // Set because these textures are filled from loaded bitmaps, which needs a texture that takes
    // data.
    pTexture->mbAcceptsData = true;
    mmapTypes[pTexture] = aType;
    return pTexture;
  }
  // Entries are not removed when a texture is destroyed, so look up only textures that are still
  // alive. Looking up an unknown pointer with [] would add an entry with a default type.
  std::map<iTexture*, eTextureType> mmapTypes;
};

// Compiling the world files the detail-mesh instances placed before it into the grid their
// positions span.
TEST(WorldUpdate, CompilingTheWorldLaysOutItsDetailMeshes) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  cMesh mesh("grass", u"", nullptr, nullptr);
  cDetailMeshContainer* pDetails = pWorld->GetDetailMeshes();
  cDetailMesh* pGrass = pDetails->AddDetailMesh(&mesh);
  ASSERT_NE(pGrass, nullptr);
  // Two opposite corners are enough to fix the area: x from -8 to 24, y from 0 to 2 and z from -4
  // to 12.
  for (const cVector3f& vPos : {cVector3f(-8, 0, -4), cVector3f(24, 2, 12)}) {
    cDetailMeshInstance instance;
    instance.mvPosition = vPos;
    ASSERT_TRUE(pDetails->AddInstance(pGrass, instance, nullptr, nullptr));
  }
  pWorld->Compile(false);
  EXPECT_EQ(pDetails->GetAreaMin(), cVector3f(-8, 0, -4));
  EXPECT_EQ(pDetails->GetAreaMax(), cVector3f(24, 2, 12));
  // The last cell is the overflow cell. It must be empty, as both instances lie inside the area
  // that was computed from them.
  const int lOverflow = pDetails->GetCellNum() - 1;
  EXPECT_EQ(pDetails->GetCell(lOverflow)->GetInstanceNum(), 0);
}

// Checks reference counting across repeated compiles. If a compile kept the reference of the one
// before, three compiles would leave a user count of 3 instead of 1, and destroying the world
// would not empty the texture manager.
TEST(WorldUpdate, EveryCompileGivesBackTheBokehTextureItTookAndTheWorldDestroysTheLastOne) {
  test::cTempFolder folder;
  folder.Write("core/core_bokeh.tga", "stand-in");
  cPixelBackEnd backEnd;
  cTextureDevice device;
  // Resources and graphics are declared after the back end and the device they point at, so they
  // are destroyed first.
  cResources resources(&backEnd, &device);
  cGraphics graphics(&device, nullptr);
  resources.AddResourceDir(folder.Path("core"), false);
  resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cTextureManager* pTextures = resources.GetTextureManager();
  auto pWorld = std::make_unique<cWorld>("w", nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) pWorld->Compile(false);
  iTexture* pBokeh = pWorld->GetDepthOfFieldBokehTexture();
  ASSERT_NE(pBokeh, nullptr);
  EXPECT_EQ(pBokeh->GetName(), "core_bokeh.tga");
  EXPECT_EQ(device.mmapTypes[pBokeh], eTextureType_2D);
  EXPECT_TRUE(pBokeh->GetUseMipMaps());
  EXPECT_EQ(pBokeh->GetUserCount(), 1u);
  EXPECT_EQ(pTextures->GetResourceNum(), 1u);
  // The world is destroyed by hand while the texture manager still exists, which makes it possible
  // to see that the last reference was given back.
  pWorld.reset();
  EXPECT_EQ(pTextures->GetResourceNum(), 0u);
}

// Without the bokeh file in the resources, Compile leaves the world with no bokeh texture, even
// one a script had set before, and loads nothing else in its place.
TEST(WorldUpdate, CompilingWithoutTheBokehFileLeavesTheBokehTextureUnset) {
  test::cTempFolder folder;
  // The folder holds a valid texture under another name, so the test can tell "file not found"
  // apart from "resources not working".
  folder.Write("core/other.tga", "stand-in");
  cPixelBackEnd backEnd;
  cTextureDevice device;
  cResources resources(&backEnd, &device);
  cGraphics graphics(&device, nullptr);
  resources.AddResourceDir(folder.Path("core"), false);
  resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cTextureManager* pTextures = resources.GetTextureManager();
  auto pWorld = std::make_unique<cWorld>("w", nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  iTexture* pOther = pTextures->Create2D("other.tga", false, eTextureType_2D, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pOther, nullptr);
  // Plays the part of a script that sets its own texture. The world is only lent it: the reference
  // taken by Create2D stays with the test.
  pWorld->SetDepthOfFieldBokehTexture(pOther);
  test::cLogCapture log;
  pWorld->Compile(false);
  EXPECT_EQ(pWorld->GetDepthOfFieldBokehTexture(), nullptr);
  // The world forgets the script's texture without releasing it, so it is still loaded with its
  // one user. Releasing it would take away a reference the world never took.
  EXPECT_EQ(pTextures->GetResourceNum(), 1u);
  EXPECT_EQ(pOther->GetUserCount(), 1u);
  // A second compile starts from an unset texture and must cope with having nothing to give back.
  pWorld->Compile(false);
  EXPECT_EQ(pWorld->GetDepthOfFieldBokehTexture(), nullptr);
  pWorld.reset();
  EXPECT_EQ(pTextures->GetResourceNum(), 1u);
  // The reference from Create2D is still the test's own, so the test has to return it.
  pTextures->Destroy(pOther);
}

// An active terrain of half side h = map size × unit size × 0.5 widens the physics world to
// (-h, -10, -h) and up to (h, max height × 1.5 + 10, h); an inactive one leaves it as the bodies make it.
TEST(WorldUpdate, AnActiveTerrainWidensThePhysicsWorld) {
  // With 64 map units of size 2, h = 64 × 2 × 0.5 = 64, and the top is 20 × 1.5 + 10 = 40. The
  // lower y stays at -11, because the padded floor (-1 - 10) already reaches below the terrain's
  // -10: the two boxes are merged and neither replaces the other.
  struct tCase {
    const char* msName;
    bool mbTerrainActive;
    cVector3f mvMin, mvMax;
  };
  // The floor alone: (-5, -1, -5) to (5, 0, 5), 10 more on every side.
  const tCase vCases[] = {
      {"active", true, cVector3f(-64, -11, -64), cVector3f(64, 40, 64)},
      {"inactive", false, cVector3f(-15, -11, -15), cVector3f(15, 10, 15)},
  };
  for (const tCase& c : vCases) {
    cTextureDevice device;
    cGraphics graphics(&device, nullptr);
    {
      // Keeps whatever Init logs out of the test's output; nothing reads this capture.
      test::cLogCapture quiet;
      graphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
    }
    cHeightMap map;
    map.SetSize(cVector2l(64, 64));
    // The expected top of 40 comes from the maximum height, not from this fill value, so the box
    // also has room for terrain higher than the map is now.
    map.Fill(0.5f);
    test::cTestPhysicsWorld physicsWorld;
    test::cTestPhysicsBody floor(0);
    floor.GetBoundingVolume()->SetLocalMinMax(cVector3f(-5, -1, -5), cVector3f(5, 0, 5));
    physicsWorld.AddBody(&floor);
    auto pWorld = std::make_unique<cWorld>("w", &graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
    pWorld->SetPhysicsWorld(&physicsWorld, false);
    cTerrain* pTerrain = pWorld->CreateTerrain(16, 16);
    ASSERT_NE(pTerrain, nullptr);
    ASSERT_TRUE(pTerrain->SetHeightMap(&map, false));
    // The expected box depends on this size, so it is checked first; a different size would
    // otherwise show up only as a confusing mismatch of the box.
    ASSERT_EQ(pTerrain->GetHeightMapSize(), 64);
    pTerrain->SetUnitSize(2);
    pTerrain->SetMaxHeight(20);
    // The terrain exists with the same height map in both cases and only this switch differs, so
    // "inactive" shows that having a terrain is not enough to widen the world.
    pWorld->SetTerrainActive(c.mbTerrainActive);

    pWorld->Compile(true);
    EXPECT_EQ(physicsWorld.mlSizeCalls, 1) << c.msName;
    EXPECT_EQ(physicsWorld.mvSizeMin, c.mvMin) << c.msName;
    EXPECT_EQ(physicsWorld.mvSizeMax, c.mvMax) << c.msName;
    pWorld->SetPhysicsWorld(nullptr, false);
  }
}

TEST(WorldUpdate, SkyBoxColourChangesWithoutARendererWarnOnceAndTheFogSkyBoxFallsBack) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  test::cLogCapture log;
  // Setting the value already in place must do nothing at all, not even try to rebuild the sky
  // box, or the warning would appear here already.
  pWorld->SetSkyBoxColor(pWorld->GetSkyBoxColor());
  pWorld->SetSkyBoxBrightness(pWorld->GetSkyBoxBrightness());
  EXPECT_EQ(log.Lines().size(), 0u);
  // Each of the 30 colours is new and asks for a rebuild, yet the warning may come only once. The
  // last one is 30 / 30 = 1 exactly, which is why the stored colour can be compared with plain
  // equality.
  for (int i = 1; i <= 30; ++i) pWorld->SetSkyBoxColor(cColor(i / 30.0f, 0, 0, 1));
  EXPECT_EQ(log.Count("WARNING: World 'w' has no renderer to build its sky box with\n"), 1);
  EXPECT_EQ(pWorld->GetSkyBoxColor(), cColor(1, 0, 0, 1));
  EXPECT_EQ(pWorld->GetSkyBoxVertexBuffer(), nullptr);
  EXPECT_EQ(pWorld->GetFogSkyboxTexture(), nullptr);
  // The first argument is the scale and the second the power: green is 0.25 squared times 2 =
  // 0.125, and alpha is left at 0.5 because the last argument is false.
  EXPECT_EQ(cColor(0.5f, 0.25f, 1, 0.5f).ToLinearSpaceScaled(2, 2, false), cColor(0.5f, 0.125f, 2, 0.5f));
  // With the last argument true alpha is raised too, from 0.5 to 0.25. Scale 1 and power 2 tell
  // the first two arguments apart, which the equal values above could not.
  EXPECT_EQ(cColor(0.5f, 0.25f, 1, 0.5f).ToLinearSpaceScaled(1, 2, true), cColor(0.25f, 0.0625f, 1, 0.25f));
}

// Follows texture ownership through user counts and the number of loaded resources. The second
// argument of SetSkyBox decides whether the world releases the texture, a fog sky box is released
// by the world without being asked, and a grading stays with whoever destroys it.
TEST(WorldUpdate, SkyBoxTexturesAreReleasedAsTheirOwnerSaysAndAGradingIsTakenOnce) {
  test::cTempFolder folder;
  for (const char* sFile : {"a.tga", "b.tga", "c.tga", "fog1.tga", "fog2.tga", "grade.tga"})
    folder.Write(tString("core/") + sFile, "stand-in");
  cPixelBackEnd backEnd;
  cTextureDevice device;
  cResources resources(&backEnd, &device);
  cGraphics graphics(&device, nullptr);
  resources.AddResourceDir(folder.Path("core"), false);
  resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cTextureManager* pTextures = resources.GetTextureManager();
  // Each texture loaded this way starts with one reference, which is either handed to the world or
  // given back by the test.
  auto Load = [&](const char* asName) {
    return pTextures->Create2D(asName, false, eTextureType_2D, eTextureUsage_Normal, 0, false);
  };
  auto pWorld = std::make_unique<cWorld>("w", nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);

  // A sky box the world was told to own goes when the next one comes; one it doesn't own stays.
  iTexture* pA = Load("a.tga");
  iTexture* pB = Load("b.tga");
  iTexture* pC = Load("c.tga");
  ASSERT_TRUE(pA && pB && pC);
  pWorld->SetSkyBox(pA, true);
  EXPECT_EQ(pA->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pA->GetWrapT(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pA->GetWrapR(), eTextureWrap_ClampToEdge);
  // Replacing the owned "a" releases it, so of three loaded textures "b" and "c" remain.
  pWorld->SetSkyBox(pB, false);
  EXPECT_EQ(pTextures->GetResourceNum(), 2u);
  pWorld->SetSkyBox(pC, true);
  // "b" was set without ownership, so being replaced by "c" leaves its reference in place.
  EXPECT_EQ(pB->GetUserCount(), 1u);
  EXPECT_EQ(pWorld->GetSkyBoxTexture(), pC);
  // No fog sky box has been set yet, so the getter falls back to the ordinary one.
  EXPECT_EQ(pWorld->GetFogSkyboxTexture(), pC);

  // The fog's sky box is always the world's own.
  iTexture* pFog1 = Load("fog1.tga");
  iTexture* pFog2 = Load("fog2.tga");
  pWorld->SetFogSkyboxTexture(pFog1);
  pWorld->SetFogSkyboxTexture(pFog2);
  // What remains is "b", "c" and "fog2"; "fog1" was released when the second fog texture took its
  // place.
  EXPECT_EQ(pTextures->GetResourceNum(), 3u);
  EXPECT_EQ(pWorld->GetFogSkyboxTexture(), pFog2);
  EXPECT_EQ(pFog2->GetWrapR(), eTextureWrap_ClampToEdge);

  // A grading that can't be read changes nothing; fading to the one already set takes no reference.
  pWorld->FadeGradingTexture("missing.tga", 1);
  EXPECT_EQ(pWorld->GetDefaultGradingTexture(), nullptr);
  pWorld->FadeGradingTexture("grade.tga", 1);
  iTexture* pGrade = pWorld->GetDefaultGradingTexture();
  ASSERT_NE(pGrade, nullptr);
  // Gradings are loaded as 3D textures, while the sky boxes above are loaded through Create2D.
  EXPECT_EQ(device.mmapTypes[pGrade], eTextureType_3D);
  pWorld->FadeGradingTexture("grade.tga", 1);
  EXPECT_EQ(pGrade->GetUserCount(), 1u);
  // "b", "c", "fog2" and the grading. The unreadable name added nothing, and the second request
  // for the same grading left its user count at 1.
  EXPECT_EQ(pTextures->GetResourceNum(), 4u);

  // The world gives back the sky box it owns and the fog's; the unowned one is the caller's.
  pWorld.reset();
  EXPECT_EQ(pB->GetUserCount(), 1u);
  // "c" and "fog2" went with the world. "b" and the grading are left, and both are returned by the
  // test, as the world releases neither.
  EXPECT_EQ(pTextures->GetResourceNum(), 2u);
  pTextures->Destroy(pB);
  pTextures->Destroy(pGrade);
}

// Makes every texture a one-texel volume of the type asked for, so a loaded grading is usable.
class cVolumeDevice : public test::cFakeShaderDevice {
 public:
  // The type asked for is passed on to the texture itself, so code that looks at the texture's own
  // type sees a 3D texture after a 3D load.
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage) override {
    auto* pTexture = new cVolumeTexture(asName, aType);
    pTexture->mbAcceptsData = true;
    return pTexture;
  }

 private:
  class cVolumeTexture : public cTestTexture {
   public:
    cVolumeTexture(const tString& asName, eTextureType aType) : cTestTexture(1, asName, cVector3l(1, 1, 1)) {
      // The base constructor is given a count, a name and a size but no type, so the type has to
      // be set here.
      mType = aType;
    }
  };
};

// A grading loaded by name fades the world's visible viewports over the time asked for, a new
// default one over an eighth of a second; the grading already set starts no fade.
TEST(WorldUpdate, AWorldsGradingChangesFadeItsViewportsOverTheirTimes) {
  test::cTempFolder folder;
  for (const char* sFile : {"dusk.tga", "dawn.tga"}) folder.Write(tString("core/") + sFile, "stand-in");
  cPixelBackEnd backEnd;
  cVolumeDevice device;
  cResources resources(&backEnd, &device);
  cGraphics graphics(&device, nullptr);
  resources.AddResourceDir(folder.Path("core"), false);
  resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cTextureManager* pTextures = resources.GetTextureManager();
  // Loaded by the test before the world sees it, so its one reference is the test's; the user
  // count checked near the end is measured against that.
  iTexture* pDawn = pTextures->Create3D("dawn.tga", false, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pDawn, nullptr);

  // All three effects point to this one type object, so it is declared before them and outlives
  // them.
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping vTones[3] = {{nullptr, nullptr, &toneType},
                                       {nullptr, nullptr, &toneType},
                                       {nullptr, nullptr, &toneType}};
  cPostEffectComposite vComposites[3] = {cPostEffectComposite(nullptr), cPostEffectComposite(nullptr),
                                         cPostEffectComposite(nullptr)};
  auto pScene = std::make_unique<cScene>(nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
  cWorld* pWorld = pScene->CreateWorld("w");
  cViewport* vViewports[3];
  // Each viewport has its own effect, so it is possible to see exactly which viewport a change
  // reached. Only the first starts out visible.
  for (int i = 0; i < 3; ++i) {
    vComposites[i].AddPostEffect(&vTones[i], 0);
    vViewports[i] = pScene->CreateViewport(nullptr, pWorld, true);
    vViewports[i]->SetPostEffectComposite(&vComposites[i]);
    vViewports[i]->SetVisible(i == 0);
  }

  pWorld->FadeGradingTexture("dusk.tga", 2);
  iTexture* pDusk = pWorld->GetDefaultGradingTexture();
  ASSERT_NE(pDusk, nullptr);
  EXPECT_EQ(vTones[0].GetTargetGradingTexture(), pDusk);
  // The transition speed is the inverse of the fade time: 2 seconds give 0.5 per second, and the
  // eighth of a second used below for a new default gives 8.
  EXPECT_FLOAT_EQ(vTones[0].GetGradingTransitionSpeed(), 1 / 2.0f);
  EXPECT_EQ(vTones[1].GetTargetGradingTexture(), nullptr) << "hidden";

  // Moving visibility to the second viewport gives the next change an effect that has never had a
  // target, so the result cannot be left over from "dusk".
  vViewports[0]->SetVisible(false);
  vViewports[1]->SetVisible(true);
  pWorld->SetDefaultGradingTexture(pDawn);
  EXPECT_EQ(vTones[1].GetTargetGradingTexture(), pDawn);
  EXPECT_FLOAT_EQ(vTones[1].GetGradingTransitionSpeed(), 1 / 0.125f);

  // Set again, by pointer or by name, the default changes nothing and takes no reference.
  vViewports[1]->SetVisible(false);
  // The third effect is also untouched so far, so its target staying null proves that setting the
  // same grading again starts no fade.
  vViewports[2]->SetVisible(true);
  pWorld->SetDefaultGradingTexture(pDawn);
  pWorld->FadeGradingTexture("dawn.tga", 1);
  EXPECT_EQ(vTones[2].GetTargetGradingTexture(), nullptr);
  EXPECT_EQ(pDawn->GetUserCount(), 1u);
  EXPECT_EQ(pWorld->GetDefaultGradingTexture(), pDawn);

  // The composites belong to the test, so the viewports let go of them before the scene that owns
  // the viewports is destroyed.
  for (cViewport* pViewport : vViewports) pViewport->SetPostEffectComposite(nullptr);
  pScene.reset();
  // Neither grading is released by the world, not even "dusk", which it loaded by name. Both are
  // returned here while the texture manager still exists.
  pTextures->Destroy(pDusk);
  pTextures->Destroy(pDawn);
}

// Power 3 and scale 3 give 0.5³ × 3 = 0.375 for red and 0.25³ × 3 = 0.046875 for green, while
// alpha is neither raised nor scaled. The last check uses a fractional power, 0.5, with alpha
// included.
TEST(WorldUpdate, LinearColoursRaiseByAnyPowerAndScaleOnlyTheColour) {
  const cColor col = cColor(0.5f, 0.25f, 1, 0.5f).ToLinearSpaceScaled(3, 3, false);
  EXPECT_FLOAT_EQ(col.r, 0.375f);
  EXPECT_FLOAT_EQ(col.g, 0.046875f);
  EXPECT_FLOAT_EQ(col.b, 3);
  EXPECT_FLOAT_EQ(col.a, 0.5f);
  EXPECT_FLOAT_EQ(cColor(0.5f, 0.25f, 1, 0.5f).ToLinearSpaceScaled(1, 0.5f, true).a, std::sqrt(0.5f));
}

// Covers the order of the sets and what depends on it: Compile applies them from lowest to highest
// priority, so the last one a light has is the one it ends up with.
TEST(WorldUpdate, IrradianceSetsKeepPriorityOrderAndEqualPrioritiesTheirOrderOfAddition) {
  std::unique_ptr<cWorld> pWorld = NewWorld();
  pWorld->AddIrradianceSet("late", 5);
  pWorld->AddIrradianceSet("early", 1);
  pWorld->AddIrradianceSet("late2", 5);
  pWorld->AddIrradianceSet("middle", 3);
  std::vector<tString> vNames;
  for (const auto& set : pWorld->GetIrradianceSets()) vNames.push_back(set.first);
  EXPECT_EQ(vNames, (std::vector<tString>{"early", "middle", "late", "late2"}));

  // Compiling applies them in that order to every box light, so the highest priority wins.
  cLightBox* pBox = pWorld->CreateLightBox("box", false);
  // The coefficients are all zero because only the names of the sets matter here.
  const cVector3f vCoeffs[9] = {};
  for (const char* sName : {"early", "middle", "late"}) pBox->SetIrradianceSet(vCoeffs, sName, false);
  // Other lights in the list are passed over; every box light gets the sets.
  pWorld->CreateLightPoint("point", "", false);
  cLightBox* pSecondBox = pWorld->CreateLightBox("box2", false);
  for (const char* sName : {"early", "late2"}) pSecondBox->SetIrradianceSet(vCoeffs, sName, false);
  pWorld->Compile(false);
  // "late2" is applied after "late", but this light has no such set and keeps the last one it does
  // have. The second box has "late2" and ends there.
  EXPECT_EQ(pBox->GetCurrentIrradianceSet(), "late");
  EXPECT_EQ(pSecondBox->GetCurrentIrradianceSet(), "late2");
  // Compiling sets them at once: a fade of no time (its speed is the inverse of the shortest time).
  EXPECT_FLOAT_EQ(pBox->GetIrradianceFadeSpeed(), 1 / 0.00001f);
  // A fade asked for by name reaches both box lights whatever the priorities are, and its speed is
  // 1 / 2 = 0.5.
  pWorld->FadeInIrradianceSet("early", 2);
  EXPECT_EQ(pBox->GetCurrentIrradianceSet(), "early");
  EXPECT_EQ(pSecondBox->GetCurrentIrradianceSet(), "early");
  EXPECT_FLOAT_EQ(pSecondBox->GetIrradianceFadeSpeed(), 0.5f);

  // Emptying the world for the next map forgets this map's sets, whatever the flags keep.
  for (int lFlags : {0, 3}) {
    pWorld->AddIrradianceSet("old", 2);
    pWorld->DestroyAllEntities(lFlags);
    EXPECT_TRUE(pWorld->GetIrradianceSets().empty()) << lFlags;
  }
}

// A sound back end that plays nothing and only records what it is told about the listener, so a
// test can compare it with the camera.
class cListenerBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return nullptr; }
  // Each call overwrites the values of the one before; only the counter shows how many there were,
  // so check it along with the values.
  void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                             const cVector3f& avUp) override {
    mvPos = avPos;
    mvVel = avVel;
    mvForward = avForward;
    mvUp = avUp;
    ++mlCalls;
  }
  cVector3f mvPos, mvVel, mvForward, mvUp;
  int mlCalls = 0;
};

// Steps a scene with one active and one inactive world and counts what reaches their physics
// worlds. It then attaches a listener and checks that the camera's position, velocity and
// directions arrive at the sound back end.
TEST(WorldUpdate, TheSceneStepsOnlyActiveWorldsAndTheListenerFollowsItsCamera) {
  cListenerBackEnd backEnd;
  cSound sound(&backEnd);
  cScene scene(nullptr, nullptr, &sound, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pOn = scene.CreateWorld("on");
  cWorld* pOff = scene.CreateWorld("off");
  pOff->SetActive(false);
  test::cTestPhysicsWorld onPhysics, offPhysics;
  pOn->SetPhysicsWorld(&onPhysics, false);
  pOff->SetPhysicsWorld(&offPhysics, false);
  // All three phases are run once, so a count of 1 for the active world also shows that no phase
  // repeats the work of another.
  scene.Update(0.1f);
  scene.PostUpdate(0.1f);
  scene.VariableUpdate(0.1f);
  EXPECT_EQ(onPhysics.mlPostUpdates, 1);
  EXPECT_EQ(onPhysics.mlQueryRuns, 1);
  EXPECT_EQ(offPhysics.mlPostUpdates, 0);
  EXPECT_EQ(offPhysics.mlQueryRuns, 0);
  // Without a current listener the back end is not called at all, instead of being given default
  // values.
  EXPECT_EQ(backEnd.mlCalls, 0);

  cCamera* pCamera = scene.CreateCamera(eCameraMoveMode_Fly);
  pCamera->SetPosition(cVector3f(1, 2, 3));
  pCamera->SetVelocity(cVector3f(0, 0, 4));
  // Turning the camera makes its forward direction differ from the default, so the direction check
  // below is not met by an unrotated camera.
  pCamera->SetYaw(0.5f);
  scene.SetCurrentListener(scene.CreateViewport(pCamera, pOn, true));
  scene.PostUpdate(0.1f);
  // Only PostUpdate has run since the listener was set, so that phase is the one that passes it
  // on, once per call.
  EXPECT_EQ(backEnd.mlCalls, 1);
  EXPECT_EQ(backEnd.mvPos, cVector3f(1, 2, 3));
  EXPECT_EQ(backEnd.mvVel, cVector3f(0, 0, 4));
  // The back end receives the camera's forward direction negated, while the up direction is passed
  // unchanged.
  EXPECT_EQ(backEnd.mvForward, pCamera->GetForward() * -1);
  EXPECT_EQ(backEnd.mvUp, pCamera->GetUp());
  // The physics worlds are declared after the scene and destroyed before it, so both worlds have
  // to let go of them first.
  pOn->SetPhysicsWorld(nullptr, false);
  pOff->SetPhysicsWorld(nullptr, false);
}

}  // namespace
}  // namespace vyke
