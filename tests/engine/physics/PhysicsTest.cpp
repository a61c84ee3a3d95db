// The physics module: the surface-data file, the impact limit and the worlds it makes.

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceData.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  iLowLevelResources mBackEnd;
  cResources mResources{&mBackEnd, nullptr};
  cPhysics mPhysics{nullptr};
  test::cTempFolder mFolder;

  void SetUp() override { mPhysics.Init(&mResources); }
  bool Load(const std::string& asMaterials) {
    const tWString sPath = mFolder.Write("materials.cfg", "<Materials>" + asMaterials + "</Materials>");
    return mPhysics.LoadSurfaceData(cString::To8Char(sPath));
  }
};

TEST_F(PhysicsTest, ImpactsAreLimitedUntilTheOldestAgesOut) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(mPhysics.CanPlayImpact());
    mPhysics.AddImpact();
    mPhysics.Update(0.05f);
  }
  EXPECT_FALSE(mPhysics.CanPlayImpact());
  // The first is 0.3 s old: it counts until it is older than 0.4 s.
  mPhysics.Update(0.1f);
  EXPECT_FALSE(mPhysics.CanPlayImpact()) << "exactly 0.4 s still counts";
  mPhysics.Update(0.01f);
  EXPECT_TRUE(mPhysics.CanPlayImpact());
}

TEST_F(PhysicsTest, SurfaceDataReadsItsValuesAndKeywordsAsWritten) {
  ASSERT_TRUE(Load(R"(<Material Name="Rock" Softness="0.2" StaticFriction="0.9" Priority="3" FrictionMode="MAX"
                        ElasticityMode="maximum" SoftnessMode="Multiply" RollAxis="X y" RollSoundName="rock/roll">
                       <Impact MinSpeed="2" SoundName="rock/hit" PSName="dust"/><Impact/><Hit PSPrio="4"/>
                     </Material>
                     <Material Name="Wood" RollAxis="xy"/>
                     <Material Softness="1"/>)"));
  EXPECT_EQ(mPhysics.GetSurfaceDataNames(), (tStringVec{"Rock", "Wood"})) << "a material without a name is skipped";
  cSurfaceData* pRock = mPhysics.GetSurfaceData("Rock");
  ASSERT_NE(pRock, nullptr);
  EXPECT_FLOAT_EQ(pRock->mfSoftness, 0.2f);
  EXPECT_FLOAT_EQ(pRock->mfStaticFriction, 0.9f);
  EXPECT_FLOAT_EQ(pRock->mfKineticFriction, 0.3f);
  EXPECT_EQ(pRock->mlPriority, 3);
  EXPECT_EQ(pRock->mFrictionMode, ePhysicsMaterialCombMode_Max);
  EXPECT_EQ(pRock->mElasticityMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pRock->mSoftnessMode, ePhysicsMaterialCombMode_Multiply);
  EXPECT_EQ(pRock->mlRollAxisFlags, 3);
  EXPECT_EQ(mPhysics.GetSurfaceData("Wood")->mlRollAxisFlags, 0);
  EXPECT_EQ(pRock->msRollSoundName, "rock/roll");
  ASSERT_EQ(pRock->mvImpacts.size(), 2u);
  EXPECT_FLOAT_EQ(pRock->mvImpacts[0].mfMinSpeed, 2);
  EXPECT_EQ(pRock->mvImpacts[0].msPSName, "dust");
  EXPECT_FLOAT_EQ(pRock->mvImpacts[1].mfMinSpeed, 1);
  EXPECT_EQ(pRock->mvImpacts[1].mlPSPrio, 10);
  ASSERT_EQ(pRock->mvHits.size(), 1u);
  EXPECT_EQ(pRock->mvHits[0].mlPSPrio, 4);
}

TEST_F(PhysicsTest, ALoadReplacesTheLastAndTheFirstOfANameIsFound) {
  ASSERT_TRUE(Load(R"(<Material Name="Mud"/>)"));
  ASSERT_TRUE(Load(R"(<Material Name="Ice" Softness="0.5"/><Material Name="Ice" Softness="0.9"/>)"));
  EXPECT_EQ(mPhysics.GetSurfaceData("Mud"), nullptr);
  EXPECT_FLOAT_EQ(mPhysics.GetSurfaceData("Ice")->mfSoftness, 0.5f);

  test::cLogCapture log;
  EXPECT_FALSE(mPhysics.LoadSurfaceData("missing.cfg"));
  EXPECT_EQ(log.Count("ERROR: Couldn't find file 'missing.cfg'!\n"), 1);
  const tWString sBad = mFolder.Write("bad.cfg", "<Materials><Material");
  EXPECT_FALSE(mPhysics.LoadSurfaceData(cString::To8Char(sBad)));
  EXPECT_EQ(log.CountContaining("Couldn't load XML file"), 1);
  EXPECT_NE(mPhysics.GetSurfaceData("Ice"), nullptr) << "a failed load keeps the surfaces";
}

TEST_F(PhysicsTest, EffectNamesOutsideTheResourceFoldersAreRefused) {
  test::cLogCapture log;
  ASSERT_TRUE(Load(R"(<Material Name="Evil" ScrapeSoundName="../../secret" RollSoundName="/etc/passwd">
                       <Impact SoundName="C:\x.snt" PSName="ok/dust"/></Material>)"));
  cSurfaceData* pData = mPhysics.GetSurfaceData("Evil");
  EXPECT_EQ(pData->msScrapeSoundName, "");
  EXPECT_EQ(pData->msRollSoundName, "");
  EXPECT_EQ(pData->mvImpacts[0].msSoundName, "");
  EXPECT_EQ(pData->mvImpacts[0].msPSName, "ok/dust");
  EXPECT_EQ(log.CountContaining("points outside the resource folders"), 3);
}

TEST_F(PhysicsTest, WorldsWithSurfaceDataGetAMaterialPerSurface) {
  ASSERT_TRUE(Load(R"(<Material Name="Rock" StaticFriction="0.9"/><Material Name="Mud"/>)"));
  iPhysicsWorld* pWith = mPhysics.CreateWorld(true);
  iPhysicsWorld* pWithout = mPhysics.CreateWorld(false);
  ASSERT_NE(pWith->GetMaterialFromName("Rock"), nullptr);
  EXPECT_FLOAT_EQ(pWith->GetMaterialFromName("Rock")->GetStaticFriction(), 0.9f);
  EXPECT_EQ(pWith->GetMaterialFromName("Rock")->GetSurfaceData(), mPhysics.GetSurfaceData("Rock"));
  EXPECT_EQ(pWithout->GetMaterialFromName("Rock"), nullptr);
  EXPECT_EQ(mPhysics.GetWorldNum(), 2u);
  mPhysics.DestroyWorld(pWith);
  EXPECT_EQ(mPhysics.GetWorldNum(), 1u);
}

}  // namespace
}  // namespace vyke
