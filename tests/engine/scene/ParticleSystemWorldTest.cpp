/*
 * Runs particle systems inside a real world, with resources read from a temporary folder and a
 * test device in place of the graphics card. SetUp writes the particle and material files, and
 * Start then builds resources, graphics and world on top of them. StepWorld updates the systems
 * and afterwards lets the world remove or rebuild the dead ones, which is the point where pointers
 * to systems and emitters can go stale; tests therefore take identifiers before stepping. Counts
 * of loaded resources and live buffers show whether everything was given back. The later tests use
 * the same fixture for the materials of billboards, beams, cloth, lens flares and ropes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/ParticleManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Beam.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/World.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/engine/scene/ParticleTestSupport.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

std::string Emitter(const std::string& asAttributes) { return "<ParticleEmitter " + asAttributes + " />"; }
// The version is written out because a file without one is read by the rules of version 100.
std::string System(const std::string& asEmitters) { return "<ParticleSystem Version=\"1\">" + asEmitters + "</ParticleSystem>"; }

// The space at the end lets a test append further attributes to the string.
const std::string kLongLife = R"(MaxParticleNum="2" MinLifeSpan="100" MaxLifeSpan="100" )";
// A life of 0.05 s is three steps of 1/60 s, and at 100 particles per second both are out after
// about 0.02 s, so such a system is finished within a few steps.
const std::string kShortLife = R"(MaxParticleNum="2" ParticlesPerSecond="100" MinLifeSpan="0.05" MaxLifeSpan="0.05" )";

class ParticleSystemWorldTest : public ::testing::Test {
 protected:
  // Only writes files. Start is left to the test, which may first add files of its own or make a
  // job manager.
  void SetUp() override {
    mFolder.MakeFolder("data/particles");
    mFolder.MakeFolder("data/materials");
    Write("smoke.ps", System(Emitter(kLongLife) + "<Other />" + Emitter(kLongLife + R"(Respawn="true")")));
    Write("puff.ps", System(Emitter(kShortLife)));
    Write("loop.ps", System(Emitter(kLongLife + R"(Respawn="true")")));
    // Has a proper emitter under a wrong root, while "empty.ps" has the right root and no emitter:
    // two different causes for a failed load.
    Write("broken.ps", "<NotParticles>" + Emitter(kLongLife) + "</NotParticles>");
    Write("empty.ps", System("<Other />"));
    Write("sparks.ps", System(Emitter(kShortLife + R"(DeathPS="loop")")));
    Write("fizzle.ps", System(Emitter(kShortLife + R"(DeathPS="nowhere")")));
    // At 100000 particles per second a step of 1/60 s has room for about 1666, so all 100 come out
    // in the first step and, with equal lives, die in the same one.
    const std::string kCrowd = R"(MaxParticleNum="100" ParticlesPerSecond="100000" MinLifeSpan="0.05" MaxLifeSpan="0.05" )";
    Write("hydra.ps", System(Emitter(kCrowd + R"(DeathPS="hydra")")));
    Write("ping.ps", System(Emitter(kCrowd + R"(DeathPS="pong")")));
    Write("pong.ps", System(Emitter(kCrowd + R"(DeathPS="ping")")));
    Write("burst.ps", System(Emitter(kCrowd + R"(DeathPS="puff")")));
    // The number goes between name and extension: "flame.mat" with three materials asks for
    // flame01.mat to flame03.mat, written below.
    Write("anim.ps", System(Emitter(kLongLife + R"(Material="flame.mat" MaterialNum="3" AnimationLength="2")")));
    mFolder.Write("data/materials/glow.mat",
                  R"(<Material><Main Type="Translucent" BlendMode="Add" /><TextureUnits /></Material>)");
    for (const char* sName : {"flame01.mat", "flame02.mat", "flame03.mat"})
      mFolder.Write(std::string("data/materials/") + sName,
                    R"(<Material><Main Type="SolidDiffuse" UVSubDivs="4 2" /><TextureUnits /></Material>)");
  }
  void Write(const std::string& asName, const std::string& asText) { mFolder.Write("data/particles/" + asName, asText); }
  // Builds from the bottom up, since graphics is initialised with the resources and the world is
  // given both. The ASSERT leaves only this method when it fails, so the test goes on with mpWorld
  // still null.
  void Start(cJobManager* apJobs = nullptr) {
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpWorld = std::make_unique<cWorld>("w", mpGraphics.get(), mpResources.get(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, apJobs);
    mpManager = mpResources->GetParticleManager();
    // The renderers keep buffers of their own (the fog quad) for the module's life.
    mlRendererBuffers = mDevice.mlLiveBuffers;
  }
  int mlRendererBuffers = 0;
  // The reverse of the order in Start: the world goes first because it was given pointers to the
  // graphics and the resources.
  void TearDown() override {
    mpWorld.reset();
    mpGraphics.reset();
    mpResources.reset();
  }
  // Does on the calling thread what the world's own update does with jobs. The list is read anew
  // for every step, because the call after the update can remove systems and add death effects,
  // which changes both its start and its size.
  void StepWorld(int alSteps, float afStep = 1.0f / 60) {
    for (int i = 0; i < alSteps; ++i) {
      UpdateParticleSystemRun(mpWorld->GetParticleSystems().begin(),
                              static_cast<int>(mpWorld->GetParticleSystems().size()), afStep, 0);
      mpWorld->UpdateParticleSystemsAfterJobs();
    }
  }

  // Members are destroyed from the last to the first, so folder, back end and device outlive the
  // objects below that were given pointers to them.
  test::cTempFolder mFolder;
  test::cCoreBoxBackEnd mBackEnd;
  test::cParticleTestDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cWorld> mpWorld;
  cParticleManager* mpManager = nullptr;
};

// The system "first" is there so that the tested one is not alone: the list must still hold one
// entry after the second is destroyed.
TEST_F(ParticleSystemWorldTest, SystemsAreListedAndTheirEmittersRegisteredUnderTheSystemsNumber) {
  Start();
  mpWorld->CreateParticleSystem("first", "smoke", cVector3f(1, 1, 1));
  // The unknown extension must still lead to smoke.ps, while the data name keeps what was passed.
  // The two flags are remove when dead (off) and static (on), both read back below.
  cParticleSystem* pSystem = mpWorld->CreateParticleSystem("smoky", "smoke.xyz", cVector3f(2, 2, 2), false, true);
  ASSERT_NE(pSystem, nullptr);
  EXPECT_EQ(pSystem->GetEmitterNum(), 2);  // the other child is not an emitter
  EXPECT_EQ(pSystem->GetDataName(), "smoke.xyz");
  EXPECT_EQ(pSystem->GetDataSize(), cVector3f(2, 2, 2));
  EXPECT_FALSE(pSystem->GetRemoveWhenDead());
  EXPECT_EQ(mpWorld->GetParticleSystem("smoky"), pSystem);
  EXPECT_EQ(mpWorld->GetParticleSystemFromID(pSystem->GetID()), pSystem);
  EXPECT_TRUE(mpWorld->ParticleSystemExists(pSystem));
  for (int i = 0; i < pSystem->GetEmitterNum(); ++i) {
    iParticleEmitter* pEmitter = pSystem->GetEmitter(i);
    EXPECT_EQ(pEmitter->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_SubEntity));
    // The emitter's number is the system's plus its index: in a system numbered 7 the two emitters
    // get 7 and 8. The separate space keeps them from being taken for the system numbered 8.
    EXPECT_EQ(pEmitter->GetID().mlCheck, pSystem->GetID().mlCheck + i);
    EXPECT_EQ(mpWorld->GetEntityFromID(pEmitter->GetID()), pEmitter);
    EXPECT_EQ(pEmitter->GetParentID(), pSystem->GetID());
    EXPECT_TRUE(pEmitter->IsStatic());
    EXPECT_EQ(pEmitter->GetWorld(), mpWorld.get());
    EXPECT_EQ(pEmitter->GetEntityParent(), pSystem);
  }
  // Copied before the system is destroyed, as the emitter can't be asked afterwards.
  const tID emitterID = pSystem->GetEmitter(1)->GetID();
  // Emitters belong to their system: destroying one by type does nothing.
  mpWorld->DestroyEntity(pSystem->GetEmitter(1));
  EXPECT_EQ(pSystem->GetEmitterNum(), 2);

  const tID systemID = pSystem->GetID();
  mpWorld->DestroyEntity(pSystem);
  EXPECT_EQ(mpWorld->GetParticleSystemFromID(systemID), nullptr);
  EXPECT_EQ(mpWorld->GetEntityFromID(emitterID), nullptr);
  EXPECT_EQ(mpWorld->GetParticleSystems().size(), 1u);

  // A system of another world is reported and left alone.
  cWorld other("other", mpGraphics.get(), mpResources.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr);
  cParticleSystem* pForeign = other.CreateParticleSystem("foreign", "loop", cVector3f(1, 1, 1));
  {
    test::cLogCapture log;
    mpWorld->DestroyParticleSystem(pForeign);
    EXPECT_EQ(log.CountContaining("which is not in world 'w'"), 1);
  }
  EXPECT_TRUE(other.ParticleSystemExists(pForeign));
  EXPECT_EQ(other.GetEntityFromID(pForeign->GetEmitter(0)->GetID()), pForeign->GetEmitter(0));
  // Both worlds share one particle manager, so this world has to let go of "loop" before the count
  // of zero below can hold.
  other.DestroyAllEntities(0);

  mpWorld->DestroyAllEntities(0);
  EXPECT_TRUE(mpWorld->GetParticleSystems().empty());
  // The data no system uses is gone with them.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mDevice.mlLiveBuffers, mlRendererBuffers);
}

// An animation event of a mesh entity starts its particle system in the world, unsaved, on the
// event's socket or else on the first bone; a type that can't be made attaches nothing.
TEST_F(ParticleSystemWorldTest, AnimationEventsStartParticleSystemsOnTheirSocket) {
  Start();
  // The entity hands its mesh back to the mesh manager, which deletes it when it goes.
  cMeshEntity* pEntity =
      mpWorld->CreateMeshEntity("actor", test::MakeSkinnedMesh(new test::cCopyableTestVertexBuffer()).release(), false);
  // Attaches a socket "Hand" to the bone "tip". It is a different node from the first bone, so the
  // cases can tell the named socket from the fallback.
  cNode3D* pHand = pEntity->AddSocket("Hand", "tip", cMatrixf_Identity);
  ASSERT_NE(pHand, nullptr);
  cNode3D* pFirstBone = pEntity->GetBoneStateRoot()->GetChildren().front();

  const struct {
    const char* mpType;
    const char* mpSocket;
    cNode3D* mpExpectedParent;
  } kCases[] = {{"puff", "Hand", pHand}, {"puff", "", pFirstBone}, {"loop", "Nose", pFirstBone}};
  for (const auto& c : kCases) {
    const size_t lBefore = mpWorld->GetParticleSystems().size();
    cAnimationEvent event;
    event.mType = eAnimationEventType_CreateParticle;
    event.msValue = c.mpType;
    event.msDestSocket = c.mpSocket;
    pEntity->FireAnimationEvent(event);
    ASSERT_EQ(mpWorld->GetParticleSystems().size(), lBefore + 1) << c.mpSocket;
    // A new system is added at the end of the list, so the last one is the one this event made.
    cParticleSystem* pSystem = mpWorld->GetParticleSystems().back();
    EXPECT_EQ(pSystem->GetName(), "actor_AnimEvent");
    EXPECT_FALSE(pSystem->GetScriptableIsSaved());
    EXPECT_TRUE(pSystem->GetRemoveWhenDead());
    EXPECT_EQ(pSystem->GetParentNode(), c.mpExpectedParent) << c.mpSocket;
  }

  const size_t lBefore = mpWorld->GetParticleSystems().size();
  test::cLogCapture log;
  cAnimationEvent missing;
  missing.mType = eAnimationEventType_CreateParticle;
  missing.msValue = "nowhere";
  missing.msDestSocket = "Hand";
  // The socket is valid here, so only the missing particle type can be the reason that nothing is
  // attached.
  pEntity->FireAnimationEvent(missing);
  EXPECT_EQ(mpWorld->GetParticleSystems().size(), lBefore);
  EXPECT_EQ(log.CountContaining("animation event"), 0);
  mpWorld->DestroyMeshEntity(pEntity);
}

TEST_F(ParticleSystemWorldTest, TypesThatCantBeMadeGiveNullAndAreReportedOncePerCause) {
  Start();
  test::cLogCapture log;
  // Five requests that fail the same way, and a single message is expected: an effect asked for in
  // every frame must not fill the log.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mpWorld->CreateParticleSystemID("p", "missing", cVector3f(1, 1, 1)), tID_Invalid);
  EXPECT_EQ(log.CountContaining("Couldn't create particle system 'p' of type 'missing'"), 1);
  // The manager tells its part once too, also to a second world asking for the same file.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mpManager->CreateParticleSystem("p", "missing", cVector3f(1, 1, 1)), nullptr);
  // Eight requests reached for this file in all, five through the world and three here, and the
  // manager still reports it once.
  EXPECT_EQ(log.CountContaining("Couldn't find particle system file 'missing.ps'"), 1);
  EXPECT_EQ(mpWorld->CreateParticleSystem("p", "broken", cVector3f(1, 1, 1)), nullptr);
  EXPECT_EQ(mpManager->CreateParticleSystem("p", "broken", cVector3f(1, 1, 1)), nullptr);
  EXPECT_EQ(mpWorld->CreateParticleSystem("p", "empty", cVector3f(1, 1, 1)), nullptr);
  // Two messages for three failed requests: one for "broken", though it is asked for twice, and
  // one for "empty".
  EXPECT_EQ(log.CountContaining("Can't load data from particle system file"), 2);
  EXPECT_TRUE(mpWorld->GetParticleSystems().empty());
  // A failed load must not leave a half-filled entry, or later requests would find it and take it
  // for good data.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);

  // A death effect that can't be made is asked for once, not at every death.
  log.Clear();
  cParticleSystem* pFizzle = mpWorld->CreateParticleSystem("fizzle", "fizzle", cVector3f(1, 1, 1));
  ASSERT_NE(pFizzle, nullptr);
  // Thirty steps are 0.5 s, ten times the life of 0.05 s, so both particles have died and the
  // effect could have been asked for twice.
  StepWorld(30);
  EXPECT_EQ(log.CountContaining("of type 'nowhere'"), 1);
}

TEST_F(ParticleSystemWorldTest, SpriteAnimationsLoadTheirNumberedMaterials) {
  Start();
  cParticleSystem* pSystem = mpWorld->CreateParticleSystem("anim", "anim", cVector3f(1, 1, 1));
  ASSERT_NE(pSystem, nullptr);
  // The base type doesn't offer the material list, hence the cast to the type that emitters read
  // from files have.
  auto* pData = static_cast<cParticleEmitterData_UserData*>(pSystem->GetEmitter(0)->GetEmitterData());
  ASSERT_EQ(pData->GetMaterials()->size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ((*pData->GetMaterials())[i]->GetName(), "flame0" + std::to_string(i + 1) + ".mat");
  EXPECT_EQ(pData->mvUVSubDivs, cVector2l(4, 2));
  // Three materials over an animation length of 2 s give 3 / 2 = 1.5 materials per second.
  EXPECT_FLOAT_EQ(pData->mfMaterialFrameSpeed, 1.5f);
  // The materials are divided 4 by 2, which makes 8 cells.
  EXPECT_EQ(pSystem->GetEmitter(0)->GetSubDivCellNum(), 8);
  EXPECT_EQ(pSystem->GetEmitter(0)->GetMaterial(), (*pData->GetMaterials())[0]);
  // 1.5 frames per second: the second material after 0.7 s.
  StepWorld(7, 0.1f);
  EXPECT_EQ(pSystem->GetEmitter(0)->GetMaterial(), (*pData->GetMaterials())[1]);

  mpWorld->DestroyAllEntities(0);
  // The chain is followed to its end: the systems release their data, and the data releases the
  // three materials.
  EXPECT_EQ(mpResources->GetMaterialManager()->GetResourceNum(), 0u);
}

// A frame of an animation whose file is missing is skipped, the others keep their order and set
// the frame rate; one material is found under its name with the material extension put on.
TEST_F(ParticleSystemWorldTest, MissingFramesAreSkippedAndOneMaterialTakesTheMaterialExtension) {
  for (const char* sName : {"spark01.mat", "spark03.mat"})
    mFolder.Write(std::string("data/materials/") + sName,
                  R"(<Material><Main Type="SolidDiffuse" UVSubDivs="2 3" /><TextureUnits /></Material>)");
  // Written before Start, like the files of SetUp, so that they are there when the folder is
  // added. Of the three frames asked for, spark02.mat doesn't exist.
  Write("gap.ps", System(Emitter(kLongLife + R"(Material="spark.mat" MaterialNum="3" AnimationLength="4")")));
  Write("single.ps", System(Emitter(kLongLife + R"(Material="glow.dds")")));
  Start();
  cParticleSystem* pGap = mpWorld->CreateParticleSystem("gap", "gap", cVector3f(1, 1, 1));
  ASSERT_NE(pGap, nullptr);
  auto* pData = static_cast<cParticleEmitterData_UserData*>(pGap->GetEmitter(0)->GetEmitterData());
  ASSERT_EQ(pData->GetMaterials()->size(), 2u);
  EXPECT_EQ((*pData->GetMaterials())[0]->GetName(), "spark01.mat");
  EXPECT_EQ((*pData->GetMaterials())[1]->GetName(), "spark03.mat");
  EXPECT_EQ(pData->mvUVSubDivs, cVector2l(2, 3));
  // The speed counts the materials found, not the number asked for: 2 / 4 = 0.5, where the three
  // in the file would give 0.75.
  EXPECT_FLOAT_EQ(pData->mfMaterialFrameSpeed, 2 / 4.0f);
  // The upper end of the frame position is 1.9999, just under the number of materials, so cutting
  // it to a whole number gives 1 at most and stays inside the list.
  EXPECT_FLOAT_EQ(pData->mfMaterialFrameMax, 2 - 0.0001f);

  cParticleSystem* pSingle = mpWorld->CreateParticleSystem("single", "single", cVector3f(1, 1, 1));
  ASSERT_NE(pSingle, nullptr);
  auto* pSingleData = static_cast<cParticleEmitterData_UserData*>(pSingle->GetEmitter(0)->GetEmitterData());
  ASSERT_EQ(pSingleData->GetMaterials()->size(), 1u);
  EXPECT_EQ((*pSingleData->GetMaterials())[0]->GetName(), "glow.mat");
  mpWorld->DestroyAllEntities(0);
}

TEST_F(ParticleSystemWorldTest, DataOutlivesItsSystemsUntilALaterMapNoLongerUsesIt) {
  Start();
  cParticleSystem* pSystem = mpWorld->CreateParticleSystem("a", "loop", cVector3f(1, 1, 1));
  // The pointer stays good after the system is destroyed, because the manager owns the data and
  // keeps it with no users.
  cParticleSystemData* pData = pSystem->GetData();
  EXPECT_EQ(pData->GetUserCount(), 1u);
  mpWorld->DestroyParticleSystem(pSystem);
  EXPECT_EQ(pData->GetUserCount(), 0u);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  mpManager->DestroyUnusedFromPreviousMaps(0);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);  // used in this map

  // Raising the global counter stands for loading the next map: data last used under a lower value
  // becomes a candidate for removal.
  ++glMapLoadGeneration;
  cParticleSystem* pUsed = mpWorld->CreateParticleSystem("b", "puff", cVector3f(1, 1, 1));
  mpWorld->DestroyParticleSystem(pUsed);
  mpManager->DestroyUnusedFromPreviousMaps(0);
  // From here on pData points to deleted data and must not be used.
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);  // "puff" stays, "loop" was only used before
  // Another extension, or none, names the same file.
  cParticleSystemData* pReloaded = mpManager->Preload("loop.xyz");
  ASSERT_NE(pReloaded, nullptr);
  EXPECT_EQ(mpManager->Preload("loop"), pReloaded);
  // Preloading reads the file but adds no user; only a system made from the data does.
  EXPECT_EQ(pReloaded->GetUserCount(), 0u);
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);
  // The counter is global, so it is put back for the tests that follow in the same process.
  glMapLoadGeneration = 0;
}

TEST_F(ParticleSystemWorldTest, PreparsedDocumentsAreUsedAndBrokenOnesFallBackToTheFile) {
  Start();
  const tWString sPath = mpResources->GetFileSearcher()->GetFilePath("smoke.ps");
  auto* pDoc = new cXmlDocumentTiny("");
  ASSERT_TRUE(pDoc->CreateFromFile(mpResources->GetFileSearcher()->GetFilePath("loop.ps")));
  // The document holds the content of loop.ps but bears the path of smoke.ps. The manager looks
  // documents up by path, so this is what makes it answer for "smoke".
  pDoc->SetPath(sPath);
  mpManager->AddPreloadedDocument(pDoc);
  EXPECT_EQ(mpManager->FindPreloadedDocument(sPath), pDoc);
  // The parsed document stands in for the file: one emitter, not the file's two.
  EXPECT_EQ(mpManager->Preload("smoke")->GetEmitterDataNum(), 1);
  mpManager->ClearPreloadedDocuments();

  // A document that parses well but has no emitters: the definition refuses it, and the manager
  // must then read puff.ps itself instead of giving up.
  auto* pBad = new cXmlDocumentTiny("");
  ASSERT_TRUE(pBad->CreateFromFile(mpResources->GetFileSearcher()->GetFilePath("empty.ps")));
  const tWString sPuff = mpResources->GetFileSearcher()->GetFilePath("puff.ps");
  pBad->SetPath(sPuff);
  mpManager->AddPreloadedDocument(pBad);
  cParticleSystemData* pPuff = mpManager->Preload("puff");
  ASSERT_NE(pPuff, nullptr);
  EXPECT_EQ(pPuff->GetEmitterDataNum(), 1);
  // The path is that of the real file, also after the fallback.
  EXPECT_EQ(pPuff->GetFullPath(), sPuff);
}

TEST_F(ParticleSystemWorldTest, DeadSystemsAreRemovedOrRebuiltAfterTheStep) {
  Start();
  // Three systems of the same type die at the same time and differ only in what is to happen then:
  // removed, kept as dead, or rebuilt.
  cParticleSystem* pRemoved = mpWorld->CreateParticleSystem("gone", "puff", cVector3f(1, 1, 1));
  cParticleSystem* pKept = mpWorld->CreateParticleSystem("kept", "puff", cVector3f(1, 1, 1), false);
  cParticleSystem* pRebuilt = mpWorld->CreateParticleSystem("again", "puff", cVector3f(1, 1, 1), false);
  pRebuilt->SetRecreateWhenDead(true);
  // Identifiers are taken now, because after the steps the removed system and the kept one's
  // registered emitter can no longer be found.
  const tID removedID = pRemoved->GetID();
  const tID keptEmitterID = pKept->GetEmitter(0)->GetID();
  // Looks in both the static and the dynamic container, so the answer doesn't depend on which one
  // the emitter was put into. A container that doesn't exist counts as not holding it.
  auto Drawn = [&](iRenderable* apObject) {
    for (eWorldContainerType type : {eWorldContainerType_Static, eWorldContainerType_Dynamic}) {
      iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(type);
      if (pContainer && pContainer->Contains(apObject)) return true;
    }
    return false;
  };
  iParticleEmitter* pKeptEmitter = pKept->GetEmitter(0);
  ASSERT_TRUE(Drawn(pKeptEmitter));
  // Twenty steps are about 0.33 s, several lives of 0.05 s, so the third system has been rebuilt
  // more than once would need only one death to show.
  StepWorld(20);
  // A dead system's emitters are no longer drawn; rebuilt ones are drawn again.
  EXPECT_FALSE(Drawn(pKeptEmitter));
  // The emitter is fetched again, since rebuilding replaces the one made at the start.
  EXPECT_TRUE(Drawn(pRebuilt->GetEmitter(0)));
  EXPECT_EQ(mpWorld->GetParticleSystemFromID(removedID), nullptr);
  EXPECT_FALSE(mpWorld->ParticleSystemExists(pRemoved));
  ASSERT_TRUE(mpWorld->ParticleSystemExists(pKept));
  EXPECT_TRUE(pKept->IsDead());
  // The kept system is still listed, yet its emitter's identifier is taken back as soon as it is
  // dead.
  EXPECT_EQ(mpWorld->GetEntityFromID(keptEmitterID), nullptr);
  ASSERT_TRUE(mpWorld->ParticleSystemExists(pRebuilt));
  // Rebuilt emitters are registered again and live.
  EXPECT_EQ(mpWorld->GetEntityFromID(pRebuilt->GetEmitter(0)->GetID()), pRebuilt->GetEmitter(0));
  EXPECT_FALSE(pRebuilt->GetEmitter(0)->IsDead());
  // ...under the system's number plus their index, as when the system was made.
  for (int i = 0; i < pRebuilt->GetEmitterNum(); ++i) {
    iParticleEmitter* pEmitter = pRebuilt->GetEmitter(i);
    EXPECT_EQ(pEmitter->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_SubEntity)) << i;
    EXPECT_EQ(pEmitter->GetID().mlCheck, pRebuilt->GetID().mlCheck + i) << i;
    EXPECT_EQ(pEmitter->GetParentID(), pRebuilt->GetID()) << i;
    EXPECT_EQ(pEmitter->GetWorld(), mpWorld.get()) << i;
  }
  mpWorld->DestroyAllParticleSystems();
  EXPECT_EQ(mDevice.mlLiveBuffers, mlRendererBuffers);
}

// The world's own step hands the systems to the jobs of three workers: every system is stepped
// (the short ones die and go, with their identifiers), the looping ones stay registered.
TEST_F(ParticleSystemWorldTest, TheVariableUpdateStepsEverySystemThroughTheJobsAndRemovesTheDeadOnes) {
  // Lives only as long as this test body and so ends before TearDown. The world uses it, which is
  // why the world is destroyed by hand at the end.
  cJobManager jobs(3, 1024);
  Start(&jobs);
  ASSERT_EQ(mpWorld->GetJobCount(), 16);
  std::vector<tID> vGone;
  std::vector<cParticleSystem*> vLooping;
  for (int i = 0; i < 20; ++i) {
    // Indices 3, 7, 11, 15 and 19 loop and the other fifteen die. Mixing them makes the removal
    // close gaps all over the list instead of cutting off its end.
    if (i % 4 == 3) {
      vLooping.push_back(mpWorld->CreateParticleSystem("loop" + std::to_string(i), "loop", cVector3f(1, 1, 1)));
      ASSERT_NE(vLooping.back(), nullptr);
    } else {
      cParticleSystem* pSystem = mpWorld->CreateParticleSystem("puff" + std::to_string(i), "puff", cVector3f(1, 1, 1));
      ASSERT_NE(pSystem, nullptr);
      // Only the identifier is stored, as these systems will be deleted during the updates.
      vGone.push_back(pSystem->GetID());
    }
  }
  for (int i = 0; i < 20; ++i) mpWorld->VariableUpdate(1.0f / 60);

  ASSERT_EQ(mpWorld->GetParticleSystems().size(), vLooping.size());
  for (const tID& id : vGone) EXPECT_EQ(mpWorld->GetEntityFromID(id), nullptr);
  for (cParticleSystem* pSystem : vLooping) {
    ASSERT_TRUE(mpWorld->ParticleSystemExists(pSystem));
    EXPECT_FALSE(pSystem->IsDead());
    EXPECT_EQ(mpWorld->GetEntityFromID(pSystem->GetEmitter(0)->GetID()), pSystem->GetEmitter(0));
    // Stepped by the main thread (0) or one of the three workers.
    EXPECT_GE(pSystem->GetUpdateThreadIndex(), 0);
    EXPECT_LE(pSystem->GetUpdateThreadIndex(), 3);
  }
  mpWorld->DestroyAllParticleSystems();
  // Must happen here, while the job manager still exists; TearDown then finds the pointer already
  // empty.
  mpWorld.reset();
}

TEST_F(ParticleSystemWorldTest, DeathEffectsThatNameThemselvesStayWithinTheLimitsWithOneError) {
  Start();
  // "hydra" names itself, while "ping" and "pong" name each other, so a check for a type naming
  // itself directly would miss the second pair.
  for (const char* sType : {"hydra", "ping"}) {
    test::cLogCapture log;
    ASSERT_NE(mpWorld->CreateParticleSystem(sType, sType, cVector3f(1, 1, 1)), nullptr);
    // Each system's 100 particles die together and each death asks for another system: without
    // limits, 100^k systems after k lives.
    for (int i = 0; i < 40; ++i) {
      // One step at a time, so the limit is checked after each and not just at the end, when an
      // overshoot might have died away.
      StepWorld(1);
      ASSERT_LE(mpWorld->GetDeathParticleSystemNum(), particle_limits::kMaxDeathSystemsInWorld) << sType;
      // The one extra is the system made by the test, which is not a death system.
      ASSERT_LE(mpWorld->GetParticleSystems().size(), 1u + particle_limits::kMaxDeathSystemsInWorld) << sType;
    }
    EXPECT_EQ(mpWorld->GetDeathParticleSystemNum(), particle_limits::kMaxDeathSystemsInWorld) << sType;
    int lCounted = 0;
    // The world keeps its number as a running count. Counting the marked systems afresh shows that
    // the two haven't drifted apart as systems were made and removed.
    for (cParticleSystem* pSystem : mpWorld->GetParticleSystems()) lCounted += pSystem->GetIsDeathSystem() ? 1 : 0;
    EXPECT_EQ(lCounted, mpWorld->GetDeathParticleSystemNum()) << sType;
    // One error for the world, however often the limit was met.
    EXPECT_EQ(log.CountContaining("death systems of type"), sType == std::string("hydra") ? 1 : 0) << sType;
    mpWorld->DestroyAllParticleSystems();
    // The count has to fall back to zero, or "ping" would start with its room already taken.
    EXPECT_EQ(mpWorld->GetDeathParticleSystemNum(), 0);
  }
}

TEST_F(ParticleSystemWorldTest, OneEmitterMakesAtMostItsShareOfDeathSystemsInAStep) {
  Start();
  ASSERT_NE(mpWorld->CreateParticleSystem("burst", "burst", cVector3f(1, 1, 1)), nullptr);
  // Remembers the death systems already met, so that one living through several steps is counted
  // only in the step it first appears.
  std::set<cParticleSystem*> setSeen;
  int lMost = 0;
  for (int i = 0; i < 10; ++i) {
    StepWorld(1);
    int lNew = 0;
    // A death system is named after the system that caused it, with "_Death" added. The second
    // part of the result of insert is true only for a pointer not yet in the set.
    for (cParticleSystem* pSystem : mpWorld->GetParticleSystems())
      if (pSystem->GetName() == "burst_Death" && setSeen.insert(pSystem).second) ++lNew;
    // Keeps the largest number made in one step. Its exact match with the limit also proves that
    // the limit was reached, not merely respected.
    lMost = std::max(lMost, lNew);
  }
  // The 100 particles die together; the emitter makes its limit of systems for them.
  EXPECT_EQ(lMost, particle_limits::kMaxDeathSystemsPerEmitterStep);
}

TEST_F(ParticleSystemWorldTest, ARespawningDeathEffectIsMadeOnceAndKilledAtOnce) {
  Start();
  // Its death effect "loop" respawns and would never end by itself, so one would be left behind
  // for good at each death.
  cParticleSystem* pSparks = mpWorld->CreateParticleSystem("sparks", "sparks", cVector3f(1, 1, 1));
  ASSERT_NE(pSparks, nullptr);
  // The system dies and is removed within the steps; its data stays with the manager.
  cParticleSystemData* pData = pSparks->GetData();
  StepWorld(30);
  EXPECT_FALSE(mpWorld->ParticleSystemExists(pSparks));
  int lDeathSystems = 0;
  for (cParticleSystem* pSystem : mpWorld->GetParticleSystems())
    if (pSystem->GetName() == "sparks_Death") ++lDeathSystems;
  // The first one was killed at once and removed at the next step; none followed.
  EXPECT_EQ(lDeathSystems, 0);
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);  // the death effect's data was loaded
  // The name is cleared in the shared definition and not in one emitter, so other systems made
  // from this data won't ask for the effect again either.
  EXPECT_TRUE(static_cast<cParticleEmitterData_UserData*>(pData->GetEmitterData(0))->msDeathPS.empty());
}

TEST_F(ParticleSystemWorldTest, BillboardsGroupsAndBeamsHoldTheirMaterialsUntilDestroyed) {
  Start();
  cMaterialManager* pMaterials = mpResources->GetMaterialManager();
  cBillboard* pBillboard = mpWorld->CreateBillboard("b", cVector2f(1, 1), eBillboardType_Point, "glow", false);
  ASSERT_NE(pBillboard->GetMaterial(), nullptr);
  cBillboardGroup* pGroup = mpWorld->CreateBillboardGroup("g", "glow.mat", false);
  ASSERT_EQ(pGroup->GetMaterial(), pBillboard->GetMaterial());
  // One loaded material with two users, although one was asked for as "glow" and the other as
  // "glow.mat".
  EXPECT_EQ(pBillboard->GetMaterial()->GetUserCount(), 2u);
  EXPECT_EQ(mpWorld->CreateBillboard("plain", cVector2f(1, 1), eBillboardType_Point, "", false)->GetMaterial(),
            nullptr);

  // The group sorts back to front only when its material blends by alpha.
  cFrustum frustum = test::MakeFrustumAtOrigin();
  // Has no material, so it adds no user and the counts below concern only "glow".
  cBillboard* pNear = mpWorld->CreateBillboard("near", cVector2f(1, 1), eBillboardType_Point, "", false);
  pNear->SetPosition(cVector3f(0, 0, -2));
  // Six units behind the near one, but added to the group after it. Order of adding and order from
  // back to front therefore differ, and the first entry tells which was used.
  pBillboard->SetPosition(cVector3f(0, 0, -8));
  mpWorld->AddBillboardToGroup(pNear, pGroup);
  mpWorld->AddBillboardToGroup(pBillboard, pGroup);
  // Billboard and group share this material, so the change reaches both.
  pGroup->GetMaterial()->SetBlendMode(eMaterialBlendMode_Add);
  ASSERT_TRUE(pGroup->UpdateGraphicsForViewport(&frustum, 0));
  EXPECT_EQ(pGroup->GetDrawList()[0].first, pNear);
  pGroup->GetMaterial()->SetBlendMode(eMaterialBlendMode_Alpha);
  ASSERT_TRUE(pGroup->UpdateGraphicsForViewport(&frustum, 0));
  EXPECT_EQ(pGroup->GetDrawList()[0].first, pBillboard);

  cBeam* pBeam = mpWorld->CreateBeam("beam", false);
  // The beam becomes the third holder. CreateMaterial has already counted a user for it, which the
  // beam gives back when destroyed.
  pBeam->SetMaterial(pMaterials->CreateMaterial("glow"));
  mpWorld->DestroyBillboard(pBillboard);
  mpWorld->DestroyBillboardGroup(pGroup);
  // Two of three holders are gone and the material must still be there; it goes with the beam, the
  // last one.
  ASSERT_EQ(pMaterials->GetResourceNum(), 1u);
  mpWorld->DestroyBeam(pBeam);
  EXPECT_EQ(pMaterials->GetResourceNum(), 0u);

  // Cloth takes its material by name as billboards do, none by default; a lens flare's halo
  // takes the one named.
  cClothEntity* pCloth = mpWorld->CreateClothEntity("cloth", nullptr, "glow");
  ASSERT_NE(pCloth->GetMaterial(), nullptr);
  EXPECT_EQ(pCloth->GetMaterial()->GetName(), "glow.mat");
  EXPECT_EQ(mpWorld->CreateClothEntity("bare", nullptr)->GetMaterial(), nullptr);
  cLensFlare* pFlare = mpWorld->CreateLensFlare("flare", cVector2f(1, 1), "glow.mat", false);
  EXPECT_EQ(pFlare->GetFlareMaterial(eLensFlareType_Halo), pCloth->GetMaterial());
  EXPECT_EQ(mpWorld->CreateLensFlare("dim", cVector2f(1, 1), "", false)->GetFlareMaterial(eLensFlareType_Halo),
            nullptr);
  // Cloth and halo share a single loaded material; the two objects made without a name must not
  // have loaded one.
  EXPECT_EQ(pMaterials->GetResourceNum(), 1u);
}

// A billboard rope draws a strip and any other type a tube, with three sides unless told; each
// is listed, found by its id, and gone with its id when destroyed through the generic call.
TEST_F(ParticleSystemWorldTest, RopesOfEachTypeAreMadeListedAndDestroyed) {
  Start();
  // Declared outside the loop so that it outlives the rope entities, which are destroyed at the
  // end of each round.
  test::cTestPhysicsRope rope(4, 0.1f, 3);
  struct Case {
    eRopeType mType;
    int mlRings;  // 0: the default
    eEntityType mExpectedType;
    int mlExpectedRings;  // 0: not a tube
  };
  const Case vCases[] = {
      {eRopeType_Billboard, 0, eEntityType_RopeEntityBillboard, 0},
      {eRopeType_3D, 0, eEntityType_RopeEntity3D, 3},
      {eRopeType_3D, 5, eEntityType_RopeEntity3D, 5},
      {eRopeType_LastEnum, 0, eEntityType_RopeEntity3D, 3},
  };
  for (const Case& c : vCases) {
    // Puts type and sides into one number for the failure message: type 1 with 5 sides would show
    // as 15.
    SCOPED_TRACE(static_cast<int>(c.mType) * 10 + c.mlRings);
    // For 0 the argument is left out instead of passed, so it is the default of the call itself
    // that is tested.
    iRopeEntity* pRope = c.mlRings ? mpWorld->CreateRopeEntity("rope", c.mType, &rope, 4, c.mlRings)
                                   : mpWorld->CreateRopeEntity("rope", c.mType, &rope, 4);
    ASSERT_NE(pRope, nullptr);
    EXPECT_EQ(pRope->GetEntityType(), c.mExpectedType);
    // The cast is valid only for tubes, so the strip, marked by 0, must skip it.
    if (c.mlExpectedRings) {
      EXPECT_EQ(static_cast<cRopeEntity3D*>(pRope)->GetRingSegmentNum(), c.mlExpectedRings);
    }
    // Exactly one entry is expected, which also shows that the round before left nothing in the
    // list.
    EXPECT_EQ(mpWorld->GetRopeEntities(), (tRopeEntityList{pRope}));
    const tID id = pRope->GetID();
    EXPECT_EQ(mpWorld->GetRopeEntityFromID(id), pRope);
    mpWorld->DestroyEntity(pRope);
    EXPECT_TRUE(mpWorld->GetRopeEntities().empty());
    EXPECT_EQ(mpWorld->GetEntityFromID(id), nullptr);
  }
}

// A rope holds the material it was given last and gives it back when destroyed; a material it was
// given before is not released by the change.
TEST_F(ParticleSystemWorldTest, RopesReleaseTheirLastMaterialWhenDestroyed) {
  Start();
  cMaterialManager* pMaterials = mpResources->GetMaterialManager();
  test::cTestPhysicsRope rope(4, 0.1f, 3);
  for (eRopeType type : {eRopeType_3D, eRopeType_Billboard}) {
    SCOPED_TRACE(static_cast<int>(type));
    iRopeEntity* pRope = mpWorld->CreateRopeEntity("rope", type, &rope, 4);
    ASSERT_NE(pRope, nullptr);
    // Each of these calls counts one user. The rope takes over the one of the material it holds
    // last.
    cMaterial* pFirst = pMaterials->CreateMaterial("glow");
    cMaterial* pLast = pMaterials->CreateMaterial("flame01");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pLast, nullptr);
    pRope->SetMaterial(pFirst);
    // Replacing the material doesn't give the first one back, so its user still belongs to the
    // test.
    pRope->SetMaterial(pLast);
    EXPECT_EQ(pRope->GetMaterial(), pLast);
    mpWorld->DestroyRopeEntity(pRope);
    // Only "flame01" went with the rope; "glow" remains with its one user.
    EXPECT_EQ(pMaterials->GetResourceNum(), 1u);
    EXPECT_EQ(pFirst->GetUserCount(), 1u);
    // The test returns the first material itself, so the next rope type starts with an empty
    // manager.
    pMaterials->Destroy(pFirst);
    EXPECT_EQ(pMaterials->GetResourceNum(), 0u);
  }
}

}  // namespace
}  // namespace vyke
