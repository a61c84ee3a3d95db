// Surface data: the impact entry chosen by speed, and the impact, scrape, roll and particle
// effects of contacts, started as real sound entities of a scene world whose mix is read back;
// last, a box dropped on a floor in a real Bullet step makes its impact sound.

#include "engine/physics/SurfaceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PhysicsSoundWorld.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// An impact entry at the end of the surface's list.
void Entry(cSurfaceData& aSurface, float afMinSpeed, const tString& asSound, const tString& asPS, int alPSPrio) {
  cSurfaceImpactData* pEntry = aSurface.CreateImpactData(afMinSpeed);
  pEntry->msSoundName = asSound;
  pEntry->msPSName = asPS;
  pEntry->mlPSPrio = alPSPrio;
}

// Event sounds whose parameters the effects drive.
const char* kEffectEvents = R"(<EventProject>
  <WaveBank Name="w"><Wave Name="impact" File="impact.wav"/></WaveBank>
  <Group Name="wood">
    <Event Name="Hit" OneShot="true">
      <Parameter Name="speed" Min="0" Max="10"/>
      <Parameter Name="mass" Min="0" Max="100"/>
      <Layer Wave="w/impact"/>
    </Event>
    <Event Name="Slide"><Parameter Name="speed" Min="0" Max="10"/><Layer Wave="w/impact" Loop="true"/></Event>
  </Group>
</EventProject>)";

class SurfaceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sName : {"impact.wav", "scrape.wav", "roll.wav"}) mSounds.mBed.WriteConstant(sName, 0.5f, 44100);
    mSounds.mBed.mFolder.Write("sounds/physics.fev", kEffectEvents);
    mSounds.Start();
    mSurface.msScrapeSoundName = "scrape.wav";
    mSurface.mfMinScrapeSpeed = 0.7f;
    mSurface.mlMinScrapeContacts = 4;
    mSurface.msRollSoundName = "roll.wav";
    mSurface.mfMinRollSpeed = 0.7f;
    mSurface.mlRollAxisFlags = 1;
  }
  static void AddImpacts(cSurfaceData& aSurface, const std::vector<float>& avSpeeds) {
    for (float fSpeed : avSpeeds) {
      cSurfaceImpactData* pEntry = aSurface.CreateImpactData(fSpeed);
      pEntry->msSoundName = "impact.wav";
      pEntry->msPSName = "ps" + std::to_string(static_cast<int>(fSpeed * 10));
    }
  }
  // A scrape test after the body slid a little (a body that did not move reports speed 0).
  void Scrape(test::cEffectBody& aBody, float afSpeed, iPhysicsBody* apOther, int alContacts = 4) {
    aBody.SetPosition(aBody.GetLocalPosition() + cVector3f(0.01f, 0, 0));
    mSurface.CreateScrapeEffect(afSpeed, cVector3f(0, 0, 0), alContacts, &aBody, apOther);
  }

  test::cPhysicsSoundWorld mSounds;
  cPhysics mPhysics{nullptr};
  cSurfaceData mSurface{"wood", &mPhysics, nullptr};
  test::cEffectBody mBody{&mSounds.mPhysicsWorld, 1, "crate"};
  test::cEffectBody mFloor{&mSounds.mPhysicsWorld, 0, "floor"};
  test::cEffectBody mWall{&mSounds.mPhysicsWorld, 0, "wall"};
};

TEST(SurfaceDataMembersTest, ANewSurfaceHasItsDefaultsAndTheReaderSetsAndAppendsEntries) {
  cPhysics physics(nullptr);
  cSurfaceData surface("wood", &physics, nullptr);
  EXPECT_EQ(surface.GetScriptableClassName(), "cSurfaceData");
  EXPECT_TRUE(surface.GetScriptableIsSaved());
  EXPECT_EQ(surface.GetName(), "wood");
  EXPECT_FLOAT_EQ(surface.mfSoftness, 0.1f);
  EXPECT_FLOAT_EQ(surface.mfElasticity, 0.5f);
  EXPECT_FLOAT_EQ(surface.mfStaticFriction, 0.3f);
  EXPECT_FLOAT_EQ(surface.mfKineticFriction, 0.3f);
  EXPECT_EQ(surface.GetPriority(), 0);
  EXPECT_FLOAT_EQ(surface.mfMinScrapeSpeed, 0.6f);
  EXPECT_EQ(surface.mFrictionMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(surface.mElasticityMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(surface.mSoftnessMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(surface.msScrapeSoundName, "");
  EXPECT_EQ(surface.msRollSoundName, "");
  EXPECT_EQ(surface.GetStepType(), "");
  EXPECT_EQ(surface.GetImpactDataNum(), 0);
  EXPECT_EQ(surface.GetHitDataNum(), 0);

  surface.SetSoftness(0.2f);
  surface.SetElasticity(0.6f);
  surface.SetStaticFriction(0.7f);
  surface.SetKineticFriction(0.4f);
  surface.SetPriority(3);
  surface.SetFrictionMode(ePhysicsMaterialCombMode_Max);
  surface.SetElasticityMode(ePhysicsMaterialCombMode_Min);
  surface.SetSoftnessMode(ePhysicsMaterialCombMode_Multiply);
  EXPECT_FLOAT_EQ(surface.mfSoftness, 0.2f);
  EXPECT_FLOAT_EQ(surface.mfElasticity, 0.6f);
  EXPECT_FLOAT_EQ(surface.mfStaticFriction, 0.7f);
  EXPECT_FLOAT_EQ(surface.mfKineticFriction, 0.4f);
  EXPECT_EQ(surface.GetPriority(), 3);
  EXPECT_EQ(surface.mFrictionMode, ePhysicsMaterialCombMode_Max);
  EXPECT_EQ(surface.mElasticityMode, ePhysicsMaterialCombMode_Min);
  EXPECT_EQ(surface.mSoftnessMode, ePhysicsMaterialCombMode_Multiply);

  // Entries are appended in the order made, each with its minimum speed and the defaults.
  cSurfaceImpactData* pFast = surface.CreateImpactData(5);
  cSurfaceImpactData* pSlow = surface.CreateImpactData(0.5f);
  cSurfaceImpactData* pHit = surface.CreateHitData(2);
  ASSERT_EQ(surface.GetImpactDataNum(), 2);
  EXPECT_EQ(surface.GetImpactData(0), pFast);
  EXPECT_EQ(surface.GetImpactData(1), pSlow);
  ASSERT_EQ(surface.GetHitDataNum(), 1);
  EXPECT_EQ(surface.GetHitData(0), pHit);
  EXPECT_FLOAT_EQ(pSlow->GetMinSpeed(), 0.5f);
  EXPECT_EQ(pSlow->GetSoundName(), "");
  EXPECT_EQ(pSlow->GetPSName(), "");
  EXPECT_EQ(pSlow->GetPSPrio(), 10);
  EXPECT_EQ(pHit->GetScriptableClassName(), "cSurfaceImpactData");
  EXPECT_TRUE(pHit->GetScriptableIsSaved());
  EXPECT_EQ(surface.GetImpactDataFromSpeed(3), pSlow);
  EXPECT_EQ(surface.GetHitDataFromSpeed(3), pHit);
  EXPECT_EQ(surface.GetHitDataFromSpeed(1), nullptr);
}

TEST_F(SurfaceDataTest, TheFirstImpactEntryAtOrBelowTheSpeedIsChosenInFileOrder) {
  struct cCase {
    const char* msName;
    std::vector<float> mvEntries;
    float mfSpeed;
    float mfChosen;  // min speed of the chosen entry, -1 for none
  };
  const std::vector<cCase> vCases = {
      {"falling order, speed 3", {5, 2, 0.5f}, 3, 2},
      {"falling order, speed 0.4", {5, 2, 0.5f}, 0.4f, -1},
      {"falling order, exactly 5", {5, 2, 0.5f}, 5, 5},
      {"rising order takes the first", {0.5f, 2, 5}, 3, 0.5f},
      {"no entries", {}, 3, -1},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cSurfaceData surface("s", &mPhysics, nullptr);
    AddImpacts(surface, c.mvEntries);
    const cSurfaceImpactData* pEntry = surface.GetImpactDataFromSpeed(c.mfSpeed);
    if (c.mfChosen < 0) {
      EXPECT_EQ(pEntry, nullptr);
    } else {
      ASSERT_NE(pEntry, nullptr);
      EXPECT_FLOAT_EQ(pEntry->GetMinSpeed(), c.mfChosen);
    }
  }
}

TEST_F(SurfaceDataTest, ImpactSoundsPlayUpToTheModulesLimitWithinItsDuration) {
  AddImpacts(mSurface, {5, 2, 0.5f});
  for (int i = 0; i < 7; ++i) mSurface.CreateImpactEffect(3, cVector3f(1, 0, 0), 1, &mBody);
  // Six within 0.4 s; the seventh is not made.
  EXPECT_EQ(mSounds.Count("Impact"), 6);
  EXPECT_GT(mSounds.Frame(), 0.0f);
  // Below every entry: nothing, and nothing counted.
  mPhysics.Update(0.41f);
  mSurface.CreateImpactEffect(0.4f, cVector3f(1, 0, 0), 1, &mBody);
  EXPECT_EQ(mSounds.Count("Impact"), 6);
  mSurface.CreateImpactEffect(3, cVector3f(1, 0, 0), 1, &mBody);
  EXPECT_EQ(mSounds.Count("Impact"), 7);
  for (cSoundEntity* pEntity : mSounds.mpWorld->GetSoundEntities()) EXPECT_FALSE(pEntity->GetScriptableIsSaved());
}

// A surface the module makes knows the module: its impacts count against the module's limit.
TEST_F(SurfaceDataTest, ASurfaceTheModuleMakesCountsItsImpactsAgainstTheModule) {
  mPhysics.SetMaxImpacts(2);
  cSurfaceData* pStone = mPhysics.CreateSurfaceData("stone");
  ASSERT_NE(pStone, nullptr);
  AddImpacts(*pStone, {1});
  for (int i = 0; i < 3; ++i) pStone->CreateImpactEffect(3, cVector3f(1, 0, 0), 1, &mBody);
  EXPECT_EQ(mSounds.Count("Impact"), 2);
  EXPECT_FALSE(mPhysics.CanPlayImpact());
}

TEST_F(SurfaceDataTest, EventSoundsGetTheSpeedAndMassOfTheImpactAndTheSpeedOfScrapeAndRoll) {
  mSurface.CreateImpactData(1)->msSoundName = "physics/wood/hit";
  test::cEffectBody heavy{&mSounds.mPhysicsWorld, 2.5f, "barrel"};
  mSurface.CreateImpactEffect(3.5f, cVector3f(1, 0, 0), 1, &heavy);
  ASSERT_EQ(mSounds.Count("Impact"), 1);
  cSoundEntity* pImpact = mSounds.mpWorld->GetSoundEntity("Impact");
  EXPECT_FLOAT_EQ(pImpact->GetParam("speed"), 3.5f);
  EXPECT_FLOAT_EQ(pImpact->GetParam("mass"), 2.5f);
  // The event that plays has them.
  cSoundEntry* pEntry = nullptr;
  for (int i = 0; i < 2000 && pEntry == nullptr; ++i) {
    mSounds.Frame();
    pEntry = pImpact->GetSoundEntry(true);
    if (pEntry == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(pEntry, nullptr);
  ASSERT_NE(pEntry->GetEvent(), nullptr);
  EXPECT_FLOAT_EQ(pEntry->GetEvent()->GetParam(0), 3.5f);
  EXPECT_FLOAT_EQ(pEntry->GetEvent()->GetParam(1), 2.5f);

  // Scrape and roll sounds follow the speed in their first parameter while they play.
  mSurface.msScrapeSoundName = "physics/wood/slide";
  mSurface.msRollSoundName = "physics/wood/slide";
  for (float fSpeed : {1.5f, 0.4f}) {
    Scrape(mBody, -fSpeed, &mFloor);
    ASSERT_NE(mBody.GetScrapeSoundEntity(), nullptr);
    EXPECT_FLOAT_EQ(mBody.GetScrapeSoundEntity()->GetParam(0), fSpeed);
  }
  for (float fSpin : {0.9f, 0.5f}) {
    mBody.mvAngularVelocity = cVector3f(-fSpin, 0, 0);
    mBody.IsStillActive();
    mBody.OnCollide(&mFloor, nullptr);
    mSurface.UpdateRollEffect(&mBody);
    ASSERT_NE(mBody.GetRollSoundEntity(), nullptr);
    EXPECT_FLOAT_EQ(mBody.GetRollSoundEntity()->GetParam("speed"), fSpin);
  }
}

TEST_F(SurfaceDataTest, AScrapeStartsAtItsMinimumSpeedAndPlaysOnDownToALowerOne) {
  struct cCase {
    const char* msName;
    float mfMinSpeed;
    std::vector<float> mvSpeeds;
    std::vector<bool> mvPlaying;
  };
  const std::vector<cCase> vCases = {
      {"min 0.7 plays down to 0.02", 0.7f, {0.7f, 0.3f, 0.021f, 0.019f}, {true, true, true, false}},
      {"min 1.0 stops below 0.3", 1.0f, {1.0f, 0.31f, 0.29f}, {true, true, false}},
      {"below the minimum nothing starts", 0.7f, {0.69f, 0.5f}, {false, false}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mSurface.mfMinScrapeSpeed = c.mfMinSpeed;
    for (size_t i = 0; i < c.mvSpeeds.size(); ++i) {
      Scrape(mBody, c.mvSpeeds[i], &mFloor);
      EXPECT_EQ(mBody.GetScrapeSoundEntity() != nullptr, c.mvPlaying[i]) << "speed " << c.mvSpeeds[i];
      EXPECT_EQ(mBody.GetScrapeBody(), c.mvPlaying[i] ? &mFloor : nullptr);
    }
  }
  // Too few contacts start nothing.
  Scrape(mBody, 2, &mFloor, 3);
  EXPECT_EQ(mBody.GetScrapeSoundEntity(), nullptr);
}

TEST_F(SurfaceDataTest, AScrapeStopsWhenTheBodyDidNotMoveAndIgnoresOtherPartners) {
  Scrape(mBody, 1, &mFloor);
  cSoundEntity* pScrape = mBody.GetScrapeSoundEntity();
  ASSERT_NE(pScrape, nullptr);
  EXPECT_TRUE(mBody.GetScraping());
  EXPECT_GT(mSounds.Frame(), 0.0f);
  // Against the wall while the floor scrape plays: ignored, even a speed that would stop it.
  mSurface.CreateScrapeEffect(0.001f, cVector3f(0, 0, 0), 4, &mBody, &mWall);
  EXPECT_EQ(mBody.GetScrapeSoundEntity(), pScrape);
  // The solver reports speed but the body stands still: speed 0 stops the sound.
  mSurface.CreateScrapeEffect(1, cVector3f(0, 0, 0), 4, &mBody, &mFloor);
  EXPECT_EQ(mBody.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(mBody.GetScrapeBody(), nullptr);
  // Now the wall may start one.
  Scrape(mBody, 1, &mWall);
  EXPECT_EQ(mBody.GetScrapeBody(), &mWall);

  // A body without mass stays in the update set while it scrapes, so its step can fade it.
  ASSERT_FALSE(mFloor.GetIsInUpdateSet());
  mSurface.CreateScrapeEffect(1, cVector3f(0, 0, 0), 4, &mFloor, &mBody);
  EXPECT_NE(mFloor.GetScrapeSoundEntity(), nullptr);
  EXPECT_TRUE(mFloor.GetIsInUpdateSet());
}

TEST_F(SurfaceDataTest, AScrapeNoLongerFedFadesOutInTheNinthStepAfterTheLastScrape) {
  Scrape(mBody, 1, &mFloor);
  cSoundEntity* pScrape = mBody.GetScrapeSoundEntity();
  ASSERT_NE(pScrape, nullptr);
  mBody.UpdateAfterSimulate(kStep);
  EXPECT_EQ(mBody.GetScrapeStopCountdown(), 8);
  mBody.IsStillActive();
  for (int i = 0; i < 8; ++i) {
    mBody.UpdateAfterSimulate(kStep);
    mBody.IsStillActive();
    ASSERT_FALSE(pScrape->IsFadingOut()) << "step " << i + 1;
    mSounds.Frame();
  }
  const float fBefore = mSounds.Frame();
  EXPECT_GT(fBefore, 0.0f);
  cSoundEntry* pEntry = pScrape->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  ASSERT_FLOAT_EQ(pEntry->GetVolumeMul(), 1);
  mBody.UpdateAfterSimulate(kStep);
  EXPECT_TRUE(pScrape->IsFadingOut());
  EXPECT_EQ(mBody.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(mBody.GetScrapeBody(), nullptr);
  // A tenth of a second at 5.2 a second takes the entry from full to 1 - 0.52.
  mSounds.mBed.Step(0.1f);
  EXPECT_NEAR(pEntry->GetVolumeMul(), 0.48f, 1e-5f);
  // Fading at 5.2 a second: silent within a fifth of a second.
  float fLast = fBefore;
  for (int i = 0; i < 15; ++i) fLast = mSounds.Frame();
  EXPECT_LT(fLast, 0.001f);
}

// The scene may destroy the scrape sound before its countdown runs out: the body then only forgets
// it when the countdown ends (a fade would touch a freed entity), and a new sound of the world is
// left alone.
TEST_F(SurfaceDataTest, AScrapeSoundTheWorldDestroyedIsOnlyForgottenWhenItsCountdownEnds) {
  Scrape(mFloor, 1, &mBody);
  cSoundEntity* pScrape = mFloor.GetScrapeSoundEntity();
  ASSERT_NE(pScrape, nullptr);
  mFloor.UpdateAfterSimulate(kStep);
  mFloor.IsStillActive();
  mSounds.mpWorld->DestroySoundEntity(pScrape);
  for (int i = 0; i < 8; ++i) {
    mFloor.UpdateAfterSimulate(kStep);
    EXPECT_TRUE(mFloor.IsStillActive()) << "a held sound keeps the body in the update set, step " << i + 1;
    ASSERT_EQ(mFloor.GetScrapeSoundEntity(), pScrape) << "step " << i + 1;
  }
  cSoundEntity* pOther = mSounds.mpWorld->CreateSoundEntity("other", "scrape.wav", true);
  ASSERT_NE(pOther, nullptr);
  mFloor.UpdateAfterSimulate(kStep);
  EXPECT_EQ(mFloor.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(mFloor.GetScrapeSoundEntityID(), -1);
  EXPECT_EQ(mFloor.GetScrapeBody(), nullptr);
  EXPECT_FALSE(pOther->IsFadingOut());
  EXPECT_TRUE(mSounds.mpWorld->SoundEntityExists(pOther, pOther->GetCreationID()));
  EXPECT_FALSE(mFloor.IsStillActive()) << "a body without mass and without a sound leaves the set";
}

TEST_F(SurfaceDataTest, ARollStartsAtItsMinimumSpeedAndStopsBelowHalfOrWithoutContact) {
  struct cStep {
    float mfSpin;
    bool mbContact;
    bool mbPlaying;
  };
  const std::vector<std::vector<cStep>> vCases = {
      {{0.69f, true, false}, {0.7f, true, true}, {0.36f, true, true}, {0.34f, true, false}},
      {{0.8f, true, true}, {0.8f, false, false}},
      {{0.7f, false, false}},
  };
  for (size_t c = 0; c < vCases.size(); ++c) {
    SCOPED_TRACE(c);
    for (const cStep& step : vCases[c]) {
      mBody.mvAngularVelocity = cVector3f(step.mfSpin, 0.9f, 0.9f);  // only x is a roll axis
      mBody.IsStillActive();
      if (step.mbContact) mBody.OnCollide(&mFloor, nullptr);
      mSurface.UpdateRollEffect(&mBody);
      EXPECT_EQ(mBody.GetRollSoundEntity() != nullptr, step.mbPlaying) << "spin " << step.mfSpin;
    }
  }
  // The spin is taken through the body's rotation: turned a quarter about z, a spin about y
  // counts on x.
  cMatrixf mtx = cMath::MatrixRotateZ(1.5707964f);
  mBody.SetMatrix(mtx);
  mBody.mvAngularVelocity = cVector3f(0, 0.8f, 0);
  mBody.OnCollide(&mFloor, nullptr);
  mSurface.UpdateRollEffect(&mBody);
  EXPECT_NE(mBody.GetRollSoundEntity(), nullptr);
  EXPECT_GT(mSounds.Frame(), 0.0f);
}

// The body's own step feeds its roll only while it is awake and its material has a surface.
TEST_F(SurfaceDataTest, ABodysStepRollsOnlyWhileAwakeOnAMaterialWithASurface) {
  iPhysicsMaterial* pWood = mSurface.ToMaterial(&mSounds.mPhysicsWorld);
  ASSERT_NE(pWood, nullptr);
  iPhysicsMaterial* pPlain = mSounds.mPhysicsWorld.GetMaterialFromName("Default");
  ASSERT_NE(pPlain, nullptr);
  ASSERT_EQ(pPlain->GetSurfaceData(), nullptr);
  struct cCase {
    const char* msName;
    bool mbWood, mbAwake, mbRolls;
  };
  const cCase vCases[] = {
      {"a material without a surface", false, true, false},
      {"asleep", true, false, false},
      {"awake on wood", true, true, true},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::cEffectBody body(&mSounds.mPhysicsWorld, 1, "ball");
    body.SetMaterial(c.mbWood ? pWood : pPlain);
    body.mbEnabled = c.mbAwake;
    body.mvAngularVelocity = cVector3f(0.8f, 0, 0);
    body.OnCollide(&mFloor, nullptr);
    body.UpdateAfterSimulate(kStep);
    EXPECT_EQ(body.GetRollSoundEntity() != nullptr, c.mbRolls);
    if (body.GetRollSoundEntity()) mSounds.mpWorld->DestroySoundEntity(body.GetRollSoundEntity());
    body.SetRollSoundEntity(nullptr);
  }
}

TEST_F(SurfaceDataTest, TheImpactParticleSystemIsTheHigherPriorityOneAndThisSurfacesOnATie) {
  struct cCase {
    const char* msName;
    int mlOwnPrio, mlOtherPrio;
    float mfOwnMin, mfOtherMin;
    float mfSpeed;
    const char* msType;  // "" for none
  };
  const std::vector<cCase> vCases = {
      {"equal priorities: this surface", 10, 10, 1, 2, 3, "own10"},
      {"the other ranks higher", 10, 20, 1, 3, 3, "other30"},
      {"this one ranks higher", 30, 20, 1.5f, 1, 3, "own15"},
      {"only the other has an entry", 10, 10, 5, 0.5f, 3, "other5"},
      {"speed 0 makes none", 10, 10, 0, 0, 0, ""},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cSurfaceData own("own", &mPhysics, nullptr), other("other", &mPhysics, nullptr);
    Entry(own, c.mfOwnMin, "", "own" + std::to_string(static_cast<int>(c.mfOwnMin * 10)), c.mlOwnPrio);
    Entry(other, c.mfOtherMin, "", "other" + std::to_string(static_cast<int>(c.mfOtherMin * 10)), c.mlOtherPrio);
    test::cLogCapture log;
    own.CreateImpactParticleSystem(c.mfSpeed, cVector3f(0, 0, 0), 1, &other, &mSounds.mPhysicsWorld);
    // No particle files here: the world reports the type it was asked for.
    EXPECT_EQ(log.CountContaining("Couldn't create particle system 'ImpactPS'"), *c.msType ? 1 : 0);
    if (*c.msType) {
      EXPECT_EQ(log.CountContaining(std::string("of type '") + c.msType + "'"), 1);
    }
  }
}

// A surface data makes the material of its name in a world, or sets up the one already there,
// with its contact values and modes and a link back; another material copying that one takes
// them all. A world whose materials are used up gets none.
TEST(SurfaceDataMaterialTest, ToMaterialSetsUpTheMaterialOfItsNameAndLinksItBack) {
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld(false));
  cSurfaceData stone("stone", nullptr, nullptr);
  stone.mfSoftness = 0.25f;
  stone.mfElasticity = 0.75f;
  stone.mfStaticFriction = 0.9f;
  stone.mfKineticFriction = 0.6f;
  stone.mSoftnessMode = ePhysicsMaterialCombMode_Max;
  stone.mElasticityMode = ePhysicsMaterialCombMode_Min;
  stone.mFrictionMode = ePhysicsMaterialCombMode_Multiply;
  stone.mlPriority = 7;
  auto expectStone = [&](const iPhysicsMaterial* apMaterial) {
    ASSERT_NE(apMaterial, nullptr);
    EXPECT_EQ(apMaterial->GetSoftness(), 0.25f);
    EXPECT_EQ(apMaterial->GetElasticity(), 0.75f);
    EXPECT_EQ(apMaterial->GetStaticFriction(), 0.9f);
    EXPECT_EQ(apMaterial->GetKineticFriction(), 0.6f);
    EXPECT_EQ(apMaterial->GetSoftnessCombMode(), ePhysicsMaterialCombMode_Max);
    EXPECT_EQ(apMaterial->GetElasticityCombMode(), ePhysicsMaterialCombMode_Min);
    EXPECT_EQ(apMaterial->GetFrictionCombMode(), ePhysicsMaterialCombMode_Multiply);
    EXPECT_EQ(apMaterial->GetSurfaceData(), &stone);
  };

  iPhysicsMaterial* pMade = stone.ToMaterial(pWorld.get());
  expectStone(pMade);
  EXPECT_EQ(pMade->GetName(), "stone");
  EXPECT_EQ(pMade->GetId(), 1) << "after Default";
  EXPECT_EQ(pMade->GetReference(0), pMade);
  EXPECT_EQ(pMade->GetReference(1), nullptr);

  // A material of the name that is already there is set up, not made again.
  iPhysicsMaterial* pDefault = pWorld->GetMaterialFromName("Default");
  cSurfaceData defaults("Default", nullptr, nullptr);
  defaults.mfElasticity = 0.1f;
  EXPECT_EQ(defaults.ToMaterial(pWorld.get()), pDefault);
  EXPECT_EQ(pDefault->GetElasticity(), 0.1f);
  EXPECT_EQ(pWorld->GetMaterialFromName("stone"), pMade);

  // Copying takes every value, the elasticity too (the second reference is null).
  pDefault->CopySettingsFrom(pMade);
  expectStone(pDefault);

  // 255 materials use all ids: a new name gets none, and says why.
  for (int i = 2; i < 255; ++i) pWorld->CreateMaterial("m" + std::to_string(i));
  test::cLogCapture log;
  cSurfaceData extra("extra", nullptr, nullptr);
  EXPECT_EQ(extra.ToMaterial(pWorld.get()), nullptr);
  EXPECT_EQ(log.CountContaining("Could not create material 'extra'"), 1);
  EXPECT_EQ(stone.ToMaterial(nullptr), nullptr);
}

TEST(SurfaceDataBulletTest, ABoxDroppedOnAFloorInARealStepPlaysTheImpactSoundOfItsSurface) {
  test::cPhysicsSoundWorld sounds;
  sounds.mBed.WriteConstant("impact.wav", 0.5f, 44100);
  sounds.Start();
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld(false));
  sounds.mpWorld->SetPhysicsWorld(pWorld.get(), false);
  cPhysics physics(nullptr);
  cSurfaceData surface("stone", &physics, nullptr);
  Entry(surface, 1.0f, "impact.wav", "", 10);
  iPhysicsMaterial* pMaterial = surface.ToMaterial(pWorld.get());
  ASSERT_NE(pMaterial, nullptr);

  iPhysicsBody* pFloor = pWorld->CreateBody("floor", pWorld->CreateBoxShape(cVector3f(20, 1, 20), nullptr), 0);
  pFloor->SetPosition(cVector3f(0, -0.5f, 0));
  iPhysicsBody* pBox = pWorld->CreateBody("box", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  pBox->SetPosition(cVector3f(0, 2, 0));
  pFloor->SetMaterial(pMaterial);
  pBox->SetMaterial(pMaterial);
  pBox->Enable();

  int lStep = 0;
  for (; lStep < 120 && sounds.Count("Impact") == 0; ++lStep) pWorld->PostUpdate(kStep);
  // Falling 1.5 m takes about 0.55 s: about 33 steps; it lands at about 5.4 m/s.
  EXPECT_GT(lStep, 25);
  EXPECT_LT(lStep, 45);
  ASSERT_GE(sounds.Count("Impact"), 1);
  EXPECT_GT(sounds.Frame(), 0.0f);

  sounds.mpWorld->SetPhysicsWorld(nullptr, false);
  pWorld.reset();
}

class cCollideCounter : public iPhysicsBodyCollideCallback {
 public:
  void OnCollide(iPhysicsBody*, iPhysicsBody*, cPhysicsContactRecord*) override { ++mlCalls; }
  int mlCalls = 0;
};

// What a box dropped on a floor among resting boxes gets: its landing step, its collide calls in
// the second after and the impact sounds, and whether it collided in the landing step.
struct cLanding {
  int mlStep = -1;
  int mlCalls = 0;
  int mlImpacts = 0;
  bool mbCollidedThisStep = false;
  bool mbRestingAsleep = false;
};

cLanding DropAmongRestingBoxes(int alResting) {
  test::cPhysicsSoundWorld sounds;
  sounds.mBed.WriteConstant("impact.wav", 0.5f, 44100);
  sounds.Start();
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld(false));
  sounds.mpWorld->SetPhysicsWorld(pWorld.get(), false);
  cPhysics physics(nullptr);
  cSurfaceData surface("stone", &physics, nullptr);
  Entry(surface, 1.0f, "impact.wav", "", 10);
  iPhysicsMaterial* pMaterial = surface.ToMaterial(pWorld.get());

  iPhysicsBody* pFloor = pWorld->CreateBody("floor", pWorld->CreateBoxShape(cVector3f(120, 1, 120), nullptr), 0);
  pFloor->SetPosition(cVector3f(0, -0.5f, 0));
  pFloor->SetMaterial(pMaterial);
  // A grid 3 m apart, centred on the origin, every box resting on the floor.
  const int lSide = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(alResting))));
  std::vector<iPhysicsBody*> vResting;
  for (int i = 0; i < alResting; ++i) {
    iPhysicsBody* pBox = pWorld->CreateBody("rest", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
    pBox->SetPosition(cVector3f((i % lSide - lSide / 2) * 3.0f, 0.5f, (i / lSide - lSide / 2) * 3.0f));
    pBox->SetMaterial(pMaterial);
    vResting.push_back(pBox);
  }
  for (int i = 0; i < 600 && std::any_of(vResting.begin(), vResting.end(), [](iPhysicsBody* p) { return p->GetEnabled(); }); ++i)
    pWorld->PostUpdate(kStep);

  cLanding landing;
  landing.mbRestingAsleep = std::none_of(vResting.begin(), vResting.end(), [](iPhysicsBody* p) { return p->GetEnabled(); });
  // Dropped 1.5 m between four boxes of the grid, touching none of them.
  iPhysicsBody* pBox = pWorld->CreateBody("dropped", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  pBox->SetPosition(cVector3f(1.5f, 2, 1.5f));
  pBox->SetMaterial(pMaterial);
  cCollideCounter counter;
  pBox->AddCollideCallback(&counter);
  for (int lStep = 0; lStep < 120; ++lStep) {
    pWorld->PostUpdate(kStep);
    if (landing.mlStep < 0 && counter.mlCalls > 0) {
      landing.mlStep = lStep;
      landing.mbCollidedThisStep = pBox->GetCollidedThisStep();
    }
  }
  landing.mlCalls = counter.mlCalls;
  landing.mlImpacts = sounds.Count("Impact");
  sounds.mpWorld->SetPhysicsWorld(nullptr, false);
  return landing;
}

TEST(SurfaceDataBulletTest, ABoxDroppedAmongElevenHundredRestingBoxesLandsAsAmongAHundred) {
  const cLanding few = DropAmongRestingBoxes(100);
  const cLanding many = DropAmongRestingBoxes(1100);
  for (const cLanding* pLanding : {&few, &many}) {
    SCOPED_TRACE(pLanding == &few ? "100 resting boxes" : "1,100 resting boxes");
    EXPECT_TRUE(pLanding->mbRestingAsleep) << "the resting boxes fell asleep before the drop";
    // Falling 1.5 m takes about 33 steps; it rests on the floor, touching it, from then on.
    EXPECT_GT(pLanding->mlStep, 25);
    EXPECT_LT(pLanding->mlStep, 45);
    EXPECT_TRUE(pLanding->mbCollidedThisStep);
    EXPECT_GE(pLanding->mlImpacts, 1);
  }
  EXPECT_EQ(many.mlStep, few.mlStep);
  EXPECT_EQ(many.mlCalls, few.mlCalls);
  EXPECT_EQ(many.mlImpacts, few.mlImpacts);
}


// Which surface of a touching pair plays its impact, with the contact scripted on the library
// layer: only a surface that has an impact entry makes a sound, so the count tells which played.
TEST(SurfaceDataContactTest, TheSurfaceOfHigherPriorityPlaysBothOnATieAndOneForOneMaterial) {
  struct cCase {
    const char* msName;
    int mlPrioA, mlPrioB;
    bool mbSameMaterial, mbEntryA, mbEntryB, mbEffectsB, mbBuoyantA;
    int mlImpacts;
  };
  const cCase kCases[] = {
      {"A higher", 2, 1, false, true, true, true, false, 1},
      {"A higher, only B could play", 2, 1, false, false, true, true, false, 0},
      {"B higher, only B could play", 1, 2, false, false, true, true, false, 1},
      {"B higher, only A could play", 1, 2, false, true, false, true, false, 0},
      {"tie", 1, 1, false, true, true, true, false, 2},
      {"tie of one material", 1, 1, true, true, true, true, false, 1},
      {"B without surface effects", 1, 1, false, true, true, false, false, 0},
      {"A floating", 1, 1, false, true, true, true, true, 0},
  };
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    test::cPhysicsSoundWorld sounds;
    sounds.mBed.WriteConstant("impact.wav", 0.5f, 44100);
    sounds.Start();
    // The surfaces outlive the world whose materials point at them.
    cPhysics physics(nullptr);
    cSurfaceData surfaceA("a", &physics, nullptr), surfaceB("b", &physics, nullptr);
    cNewtonLibraryFake library;
    cPhysicsWorldNewton world(&library);
    sounds.mpWorld->SetPhysicsWorld(&world, false);
    surfaceA.mlPriority = c.mlPrioA;
    surfaceB.mlPriority = c.mlPrioB;
    if (c.mbEntryA) Entry(surfaceA, 1.0f, "impact.wav", "", 10);
    if (c.mbEntryB) Entry(surfaceB, 1.0f, "impact.wav", "", 10);
    iPhysicsMaterial* pMatA = surfaceA.ToMaterial(&world);
    iPhysicsMaterial* pMatB = c.mbSameMaterial ? pMatA : surfaceB.ToMaterial(&world);

    iPhysicsBody* pA = world.CreateBody("a", world.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
    iPhysicsBody* pB = world.CreateBody("b", world.CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
    pA->SetMaterial(pMatA);
    pB->SetMaterial(pMatB);
    pB->SetUseSurfaceEffects(c.mbEffectsB);
    if (c.mbBuoyantA) pA->SetBuoyancyActive(true);

    FakeJoint pair;
    pair.mpBody0 = F(static_cast<cPhysicsBodyNewton*>(pA)->GetNewtonBody());
    pair.mpBody1 = F(static_cast<cPhysicsBodyNewton*>(pB)->GetNewtonBody());
    pair.mvContacts.resize(1);
    pair.mvContacts[0].mfNormalSpeed = 5;
    library.mvScriptedPairs.push_back(pair);
    world.Simulate(0);

    EXPECT_EQ(sounds.Count("Impact"), c.mlImpacts);
    EXPECT_TRUE(pA->GetCollidedThisStep() && pB->GetCollidedThisStep()) << "OnCollide runs in every case";
    sounds.mpWorld->SetPhysicsWorld(nullptr, false);
  }
}

}  // namespace
}  // namespace vyke
