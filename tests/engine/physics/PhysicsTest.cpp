// The physics module: the surface-data file, the impact limit and the worlds it makes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/LowLevelPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/physics/SurfaceData.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/Haptic.h"
#include "engine/system/LowLevelHaptic.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Records each surface asked for: its kind, name and values in the order they were passed.
class cRecordingHaptic : public iLowLevelHaptic {
 public:
  // The number of values tells the kinds of call apart: two for simple, six for Moorcroft, eight
  // for rough and sticky. Readers compare the size first, before indexing.
  struct cSurface : iHapticSurface {
    eHapticSurfaceType mType;
    tString msName;
    std::vector<float> mvValues;
    eHapticSurfaceType GetType() const override { return mType; }
  };
  // The recorder owns the surfaces and hands out raw pointers. Since the vector holds pointers
  // rather than the surfaces themselves, an address given out earlier stays valid when the vector
  // grows, and a test can compare it with the one kept in the surface data.
  std::vector<std::unique_ptr<cSurface>> mvSurfaces;

  // All four creators end here, so the index in mvSurfaces is the order of the calls, whatever
  // their kind. With one call per material that is also the order of the materials in the file.
  iHapticSurface* Make(eHapticSurfaceType aType, const tString& asName, std::vector<float> avValues) {
    auto pSurface = std::make_unique<cSurface>();
    pSurface->mType = aType;
    pSurface->msName = asName;
    pSurface->mvValues = std::move(avValues);
    mvSurfaces.push_back(std::move(pSurface));
    return mvSurfaces.back().get();
  }
  // The parameters of the creators are plain letters because what is checked is their position:
  // each list repeats the arguments exactly as passed, with nothing sorted or left out.
  iHapticSurface* CreateSimpleSurface(const tString& asName, float a, float b) override {
    return Make(eHapticSurfaceType_Simple, asName, {a, b});
  }
  iHapticSurface* CreateMoorcroftSurface(const tString& asName, float a, float b, float c, float d, float e,
                                         float f) override {
    return Make(eHapticSurfaceType_Moorcroft, asName, {a, b, c, d, e, f});
  }
  iHapticSurface* CreateRoughSurface(const tString& asName, float a, float b, float c, float d, float e, float f,
                                     float g, float h) override {
    return Make(eHapticSurfaceType_Rough, asName, {a, b, c, d, e, f, g, h});
  }
  iHapticSurface* CreateStickySurface(const tString& asName, float a, float b, float c, float d, float e, float f,
                                      float g, float h) override {
    return Make(eHapticSurfaceType_Sticky, asName, {a, b, c, d, e, f, g, h});
  }
};

// Shared ground for most of the tests: an initialised module on real resource classes, and a
// folder to write surface files into. Tests that look at the module's start or end build their own
// cPhysics instead, in a scope they control.
class PhysicsTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the module goes before the resources it was given
  // in SetUp, and those go before their back end. Keep the three in this order.
  iLowLevelResources mBackEnd;
  cResources mResources{&mBackEnd, nullptr};
  // No low level physics is passed. CreateWorld still returns a world that holds materials, which
  // is all that the tests on this fixture ask of it.
  cPhysics mPhysics{nullptr};
  test::cTempFolder mFolder;

  void SetUp() override { mPhysics.Init(&mResources); }
  // Wraps the given elements in a root and loads the result, so a caller writes only the
  // materials. It uses the same file name each time, and a second call in one test replaces the
  // surfaces of the first. Files that must fail to parse, or need another root, are written by the
  // tests themselves.
  bool Load(const std::string& asMaterials, cHaptic* apHaptic = nullptr) {
    const tWString sPath = mFolder.Write("materials.cfg", "<Materials>" + asMaterials + "</Materials>");
    return mPhysics.LoadSurfaceData(sPath, apHaptic);
  }
};

TEST_F(PhysicsTest, ImpactsAreLimitedUntilTheOldestAgesOut) {
  // Each round asks first and adds afterwards, so the question is put with 0 to 5 impacts held,
  // below the limit of 6. At the end the ages run from 0.3 s for the first down to 0.05 s for the
  // last.
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(mPhysics.CanPlayImpact());
    mPhysics.AddImpact();
    mPhysics.Update(0.05f);
  }
  EXPECT_FALSE(mPhysics.CanPlayImpact());
  // The first is 0.3 s old: it counts until it is older than 0.4 s.
  mPhysics.Update(0.1f);
  EXPECT_FALSE(mPhysics.CanPlayImpact()) << "exactly 0.4 s still counts";
  // Now the first impact is 0.41 s old and goes. The second is only 0.36 s old, so five remain,
  // and one free place is enough.
  mPhysics.Update(0.01f);
  EXPECT_TRUE(mPhysics.CanPlayImpact());
}

// Ages of a quarter second add up exactly: an impact exactly as old as the duration still counts
// for one more update, and goes on the one after.
TEST_F(PhysicsTest, AnImpactExactlyAsOldAsTheDurationCountsOnceMore) {
  // With a limit of one, a single impact decides the answer. Both 0.25 and 0.5 are exact in
  // binary, so the comparison at the limit is not blurred by rounding.
  mPhysics.SetMaxImpacts(1);
  mPhysics.SetImpactDuration(0.5f);
  mPhysics.AddImpact();
  EXPECT_FALSE(mPhysics.CanPlayImpact());
  mPhysics.Update(0.25f);
  mPhysics.Update(0.25f);
  EXPECT_FALSE(mPhysics.CanPlayImpact()) << "0.5 s old, not older than 0.5 s";
  // The third step makes the impact 0.75 s old, past the limit of 0.5 s, and it is dropped.
  mPhysics.Update(0.25f);
  EXPECT_TRUE(mPhysics.CanPlayImpact());
  // A time step of 0 ages nothing out, and the limits are kept as set.
  mPhysics.AddImpact();
  // The list was empty before this impact, so the one held is new: its age stays 0 and it fills
  // the limit of one.
  mPhysics.Update(0);
  EXPECT_FALSE(mPhysics.CanPlayImpact());
}

// A fresh module: limits 0.4 s and 6, no worlds, no surfaces and no resources until Init, so a load
// before Init finds no file.
TEST(PhysicsModuleTest, AFreshModuleHasTheStartingLimitsAndNoResourcesBeforeInit) {
  // The resources outlive the module, whose surfaces hold them.
  iLowLevelResources backEnd;
  cResources resources(&backEnd, nullptr);
  // Declared after the resources so that it is destroyed before them; swapping the declarations
  // would leave its surfaces holding resources that are gone.
  cPhysics physics(nullptr);
  EXPECT_FLOAT_EQ(physics.GetImpactDuration(), 0.4f);
  EXPECT_EQ(physics.GetMaxImpacts(), 6);
  EXPECT_TRUE(physics.CanPlayImpact());
  EXPECT_EQ(physics.GetWorldNum(), 0u);
  EXPECT_EQ(physics.GetResources(), nullptr);
  EXPECT_TRUE(physics.GetSurfaceDataNames().empty());
  EXPECT_EQ(physics.GetName(), "VYKE_Physics");
  test::cTempFolder folder;
  // One file serves both loads. It exists from here on, so the first failure comes from the
  // missing resources alone, and the later success shows that Init was what it lacked.
  const tWString sPath = folder.Write("materials.cfg", R"(<Materials><Material Name="Rock"/></Materials>)");
  test::cLogCapture log;
  EXPECT_FALSE(physics.LoadSurfaceData(sPath));
  // The message is the same as for a file that really is missing. The log holds narrow text, so
  // the wide path is converted before it is compared.
  EXPECT_EQ(log.Count("ERROR: Couldn't find file '" + cString::To8Char(sPath) + "'!\n"), 1);
  EXPECT_EQ(physics.GetSurfaceData("Rock"), nullptr);
  physics.Init(&resources);
  EXPECT_EQ(physics.GetResources(), &resources);
  EXPECT_TRUE(physics.LoadSurfaceData(sPath));
  EXPECT_NE(physics.GetSurfaceData("Rock"), nullptr);
}

// The codes of the combine modes and haptic surface types, as files and scripts see them.
TEST(PhysicsModuleTest, CombineModesAndHapticTypesHaveTheirCodes) {
  // The two enums are numbered separately, each from 0, so the codes 0 to 3 appear twice. Rough
  // comes before Moorcroft, unlike the order of the create functions in the recorder above.
  const std::pair<int, int> kCodes[] = {
      {ePhysicsMaterialCombMode_Average, 0}, {ePhysicsMaterialCombMode_Min, 1}, {ePhysicsMaterialCombMode_Multiply, 2},
      {ePhysicsMaterialCombMode_Max, 3},     {eHapticSurfaceType_Simple, 0},    {eHapticSurfaceType_Rough, 1},
      {eHapticSurfaceType_Moorcroft, 2},     {eHapticSurfaceType_Sticky, 3}};
  for (size_t i = 0; i < std::size(kCodes); ++i) EXPECT_EQ(kCodes[i].first, kCodes[i].second) << i;
}

TEST_F(PhysicsTest, ChangedLimitsCountImpactsAgainstTheNewValues) {
  mPhysics.SetMaxImpacts(2);
  mPhysics.SetImpactDuration(0.1f);
  EXPECT_EQ(mPhysics.GetMaxImpacts(), 2);
  EXPECT_FLOAT_EQ(mPhysics.GetImpactDuration(), 0.1f);
  mPhysics.AddImpact();
  EXPECT_TRUE(mPhysics.CanPlayImpact());
  // Two held against a limit of 2: an impact may play only while fewer than the limit are held.
  mPhysics.AddImpact();
  EXPECT_FALSE(mPhysics.CanPlayImpact());
  mPhysics.Update(0.125f);  // both are past 0.1 s now
  EXPECT_TRUE(mPhysics.CanPlayImpact());
}

// Every attribute left out takes its default; "min" is a keyword too, and the roll axes split at
// tabs, line breaks, spaces and commas.
TEST_F(PhysicsTest, MissingAttributesTakeTheirDefaults) {
  // The tab is put in by the C++ string, while the line break is a character reference that the
  // XML parser decodes. The list splits into z, x, y and q; q names no axis and adds no flag.
  ASSERT_TRUE(Load("<Material Name=\"Plain\"/><Material Name=\"Axes\" SoftnessMode=\"min\" "
                   "RollAxis=\"z,x\ty&#10;q\"><Impact/></Material>"));
  const cSurfaceData* pPlain = mPhysics.GetSurfaceData("Plain");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_FLOAT_EQ(pPlain->mfSoftness, 0.1f);
  EXPECT_FLOAT_EQ(pPlain->mfElasticity, 0.5f);
  EXPECT_FLOAT_EQ(pPlain->mfKineticFriction, 0.3f);
  EXPECT_FLOAT_EQ(pPlain->mfStaticFriction, 0.3f);
  EXPECT_EQ(pPlain->mlPriority, 0);
  EXPECT_EQ(pPlain->mSoftnessMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pPlain->mElasticityMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pPlain->mFrictionMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pPlain->msStepType, "");
  EXPECT_FLOAT_EQ(pPlain->mfMinScrapeSpeed, 0.7f);
  EXPECT_EQ(pPlain->mlMinScrapeContacts, 4);
  EXPECT_EQ(pPlain->msScrapeSoundName, "");
  EXPECT_FLOAT_EQ(pPlain->mfMinRollSpeed, 0.7f);
  EXPECT_EQ(pPlain->msRollSoundName, "");
  EXPECT_EQ(pPlain->mlRollAxisFlags, 0);
  EXPECT_TRUE(pPlain->mvImpacts.empty());
  EXPECT_TRUE(pPlain->mvHits.empty());

  const cSurfaceData* pAxes = mPhysics.GetSurfaceData("Axes");
  EXPECT_EQ(pAxes->mSoftnessMode, ePhysicsMaterialCombMode_Min);
  // One bit per axis: x is 1, y is 2 and z is 4, so the three together make 7 whatever their order
  // in the file.
  EXPECT_EQ(pAxes->mlRollAxisFlags, 7);
  // An empty element still makes an entry, with its names left empty, so a reader of the list must
  // expect impacts without a sound or a particle system.
  ASSERT_EQ(pAxes->mvImpacts.size(), 1u);
  EXPECT_EQ(pAxes->mvImpacts[0]->msSoundName, "");
  EXPECT_EQ(pAxes->mvImpacts[0]->msPSName, "");
}

TEST_F(PhysicsTest, TheModuleLogsItsExitAndDeletesItsWorlds) {
  test::cLogCapture log;
  {
    // An inner scope, so that the module's end falls while the capture is still listening. The
    // fixture's own module is destroyed after the capture and adds nothing to these lines.
    cPhysics physics(nullptr);
    physics.Init(&mResources);
    physics.CreateWorld(false);
    physics.CreateWorld(true);
  }
  const std::vector<std::string> vExpected = {"Exiting Physics Module\n",
                                              "--------------------------------------------------------\n",
                                              "--------------------------------------------------------\n\n"};
  std::vector<std::string> vLines;
  // Only the module's title and the dashed rules are kept, because creating and deleting worlds
  // may log lines of their own. The order of the kept lines is still checked.
  for (const std::string& sLine : log.Lines())
    if (sLine.find("Physics Module") != std::string::npos || sLine.find("-----") != std::string::npos)
      vLines.push_back(sLine);
  EXPECT_EQ(vLines, vExpected);
}

TEST_F(PhysicsTest, SurfaceDataReadsItsValuesAndKeywordsAsWritten) {
  // The keywords are read whatever their case, so "MAX" and "Multiply" both count, but they must
  // match as a whole: "maximum" is unknown and becomes the average.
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
  // "X y" gives two tokens, and 1 + 2 = 3.
  EXPECT_EQ(pRock->mlRollAxisFlags, 3);
  // Without a separator "xy" is a single token that matches no axis, so no flag is set.
  EXPECT_EQ(mPhysics.GetSurfaceData("Wood")->mlRollAxisFlags, 0);
  EXPECT_EQ(pRock->msRollSoundName, "rock/roll");
  ASSERT_EQ(pRock->mvImpacts.size(), 2u);
  EXPECT_FLOAT_EQ(pRock->mvImpacts[0]->mfMinSpeed, 2);
  EXPECT_EQ(pRock->mvImpacts[0]->msPSName, "dust");
  // The second impact has no attributes and gets the defaults: minimum speed 1 and priority 10.
  // Impacts keep their file order, so index 1 is the empty one.
  EXPECT_FLOAT_EQ(pRock->mvImpacts[1]->mfMinSpeed, 1);
  EXPECT_EQ(pRock->mvImpacts[1]->mlPSPrio, 10);
  ASSERT_EQ(pRock->mvHits.size(), 1u);
  EXPECT_EQ(pRock->mvHits[0]->mlPSPrio, 4);
}

TEST_F(PhysicsTest, ALoadReplacesTheLastAndTheFirstOfANameIsFound) {
  ASSERT_TRUE(Load(R"(<Material Name="Mud"/>)"));
  ASSERT_TRUE(Load(R"(<Material Name="Ice" Softness="0.5"/><Material Name="Ice" Softness="0.9"/>)"));
  // The second load did not add to the first: a name the new file lacks can no longer be found.
  EXPECT_EQ(mPhysics.GetSurfaceData("Mud"), nullptr);
  // Of two materials with one name the first in the file wins, so the softness is 0.5 and not 0.9.
  EXPECT_FLOAT_EQ(mPhysics.GetSurfaceData("Ice")->mfSoftness, 0.5f);

  test::cLogCapture log;
  // The loader takes a narrow name as well as a wide path. Both report a missing file with the
  // name exactly as it was passed in.
  EXPECT_FALSE(mPhysics.LoadSurfaceData("missing.cfg"));
  EXPECT_EQ(log.Count("ERROR: Couldn't find file 'missing.cfg'!\n"), 1);
  const tWString sGone = mFolder.Path("gone.cfg");
  EXPECT_FALSE(mPhysics.LoadSurfaceData(sGone));
  EXPECT_EQ(log.Count("ERROR: Couldn't find file '" + cString::To8Char(sGone) + "'!\n"), 1);
  const tWString sBad = mFolder.Write("bad.cfg", "<Materials><Material");
  // The file exists, so this gets past the search and fails in the parser, which has a message of
  // its own.
  EXPECT_FALSE(mPhysics.LoadSurfaceData(cString::To8Char(sBad)));
  EXPECT_EQ(log.CountContaining("Couldn't load XML file"), 1);
  EXPECT_NE(mPhysics.GetSurfaceData("Ice"), nullptr) << "a failed load keeps the surfaces";
}

// Both refusals are physics errors and name the file as given, an empty file among them; a combine
// mode not known is the average without a word, and a hit without "MinSpeed" starts at 1.
TEST_F(PhysicsTest, RefusedFilesArePhysicsErrorsAndUnknownModesSaveNothing) {
  test::cLogCapture log;
  const tWString sGone = mFolder.Path("gone.cfg");
  EXPECT_FALSE(mPhysics.LoadSurfaceData(sGone));
  const tWString sBad = mFolder.Write("bad.cfg", "<Materials><Material");
  EXPECT_FALSE(mPhysics.LoadSurfaceData(sBad));
  EXPECT_EQ(log.Count("ERROR: Couldn't find file '" + cString::To8Char(sGone) + "'!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't load XML file '" + cString::To8Char(sBad) + "'!\n"), 1);
  // The total proves that each refusal logs a single error, with no second one from a deeper
  // layer.
  EXPECT_EQ(log.CountContaining("ERROR: "), 2);
  // Comparing with a list of one element checks the count and the label together.
  EXPECT_EQ(log.LabelsContaining("Couldn't find file"), std::vector<int>{int(eLogLabel_Physics)});
  EXPECT_EQ(log.LabelsContaining("Couldn't load XML file"), std::vector<int>{int(eLogLabel_Physics)});
  // An empty file is no XML either, and the surfaces read before stay; a root without materials
  // parses and leaves none.
  ASSERT_TRUE(Load(R"(<Material Name="Kept"/>)"));
  // An empty file is found, so it must be refused by the parser and not by the search.
  const tWString sEmpty = mFolder.Write("empty.cfg", "");
  EXPECT_FALSE(mPhysics.LoadSurfaceData(sEmpty));
  EXPECT_EQ(log.Count("ERROR: Couldn't load XML file '" + cString::To8Char(sEmpty) + "'!\n"), 1);
  EXPECT_NE(mPhysics.GetSurfaceData("Kept"), nullptr);
  // This writes a root with nothing in it. Unlike the empty file it parses, so the load succeeds
  // and replaces the surfaces with none: success, not the number of materials, decides whether the
  // old ones go.
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(mPhysics.GetSurfaceData("Kept"), nullptr);
  EXPECT_TRUE(mPhysics.GetSurfaceDataNames().empty());

  // Forgets the errors provoked above, so that the check after the next load sees that load alone.
  log.Clear();
  // None of the three modes is a keyword: one is longer than "max", one has a space inside, one a
  // space in front. Values are neither trimmed nor matched by their beginning.
  ASSERT_TRUE(Load(R"(<Material Name="Odd" FrictionMode="maximum" ElasticityMode="mi n" SoftnessMode=" max">
                       <Hit SoundName="odd/hit"/></Material>)"));
  EXPECT_TRUE(log.Lines().empty());
  const cSurfaceData* pOdd = mPhysics.GetSurfaceData("Odd");
  ASSERT_NE(pOdd, nullptr);
  EXPECT_EQ(pOdd->mFrictionMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pOdd->mElasticityMode, ePhysicsMaterialCombMode_Average);
  EXPECT_EQ(pOdd->mSoftnessMode, ePhysicsMaterialCombMode_Average);
  ASSERT_EQ(pOdd->mvHits.size(), 1u);
  EXPECT_FLOAT_EQ(pOdd->mvHits[0]->mfMinSpeed, 1);
  EXPECT_EQ(pOdd->mvHits[0]->msSoundName, "odd/hit");
  EXPECT_EQ(pOdd->mvHits[0]->mlPSPrio, 10);
}

// Made directly, a surface of a name already present is a new one the map does not give out.
TEST_F(PhysicsTest, ASurfaceMadeUnderATakenNameIsNewButNotFoundByName) {
  cSurfaceData* pFirst = mPhysics.CreateSurfaceData("Stone");
  cSurfaceData* pSecond = mPhysics.CreateSurfaceData("Stone");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(pSecond->GetName(), "Stone");
  EXPECT_EQ(mPhysics.GetSurfaceData("Stone"), pFirst);
  // The world is made while both surfaces exist, and its material must take the one the name
  // lookup gives, not the one made last.
  iPhysicsWorld* pWorld = mPhysics.CreateWorld(true);
  ASSERT_NE(pWorld->GetMaterialFromName("Stone"), nullptr);
  EXPECT_EQ(pWorld->GetMaterialFromName("Stone")->GetSurfaceData(), pFirst);
  // Added again, the surfaces update the materials they made rather than making more.
  const int lMaterials = pWorld->GetMaterialNum();
  // Changing the surface and adding the surfaces again carries the new value into the existing
  // material. The unchanged count shows that materials are matched by name.
  pFirst->SetSoftness(0.75f);
  mPhysics.AddSurfaceDataToWorld(pWorld);
  EXPECT_EQ(pWorld->GetMaterialNum(), lMaterials);
  EXPECT_FLOAT_EQ(pWorld->GetMaterialFromName("Stone")->GetSoftness(), 0.75f);
}

TEST_F(PhysicsTest, EffectNamesOutsideTheResourceFoldersAreRefused) {
  test::cLogCapture log;
  // Three names leave the resource folders in three ways: by climbing with "..", by a leading
  // slash and by a drive letter. Each is replaced by an empty name and logged once, while the load
  // itself succeeds and the relative name "ok/dust" is kept.
  ASSERT_TRUE(Load(R"(<Material Name="Evil" ScrapeSoundName="../../secret" RollSoundName="/etc/passwd">
                       <Impact SoundName="C:\x.snt" PSName="ok/dust"/></Material>)"));
  cSurfaceData* pData = mPhysics.GetSurfaceData("Evil");
  EXPECT_EQ(pData->msScrapeSoundName, "");
  EXPECT_EQ(pData->msRollSoundName, "");
  EXPECT_EQ(pData->mvImpacts[0]->msSoundName, "");
  EXPECT_EQ(pData->mvImpacts[0]->msPSName, "ok/dust");
  EXPECT_EQ(log.CountContaining("points outside the resource folders"), 3);
}

TEST_F(PhysicsTest, WorldsWithSurfaceDataGetAMaterialPerSurface) {
  ASSERT_TRUE(Load(R"(<Material Name="Rock" StaticFriction="0.9"/><Material Name="Mud"/>)"));
  iPhysicsWorld* pWith = mPhysics.CreateWorld(true);
  iPhysicsWorld* pWithout = mPhysics.CreateWorld(false);
  ASSERT_NE(pWith->GetMaterialFromName("Rock"), nullptr);
  EXPECT_FLOAT_EQ(pWith->GetMaterialFromName("Rock")->GetStaticFriction(), 0.9f);
  EXPECT_EQ(pWith->GetMaterialFromName("Rock")->GetSurfaceData(), mPhysics.GetSurfaceData("Rock"));
  // The flag decides this for each world: the module holds the surfaces either way, but a world
  // made with false gets no materials from them.
  EXPECT_EQ(pWithout->GetMaterialFromName("Rock"), nullptr);
  EXPECT_EQ(mPhysics.GetWorldNum(), 2u);
  // Only this world goes; the other remains the module's and is deleted with it.
  mPhysics.DestroyWorld(pWith);
  EXPECT_EQ(mPhysics.GetWorldNum(), 1u);
}

TEST_F(PhysicsTest, UnreadableNumbersReadAsZero) {
  // An attribute that is present but unreadable does not fall back to its default: "soft" reads as
  // 0 although the default softness is 0.1. A number with text behind it is read up to the text,
  // so "12abc" gives 12.
  ASSERT_TRUE(Load(R"(<Material Name="Odd" Softness="soft" Priority="high" MinScrapeContacts="12abc"/>)"));
  cSurfaceData* pOdd = mPhysics.GetSurfaceData("Odd");
  EXPECT_FLOAT_EQ(pOdd->mfSoftness, 0);
  EXPECT_EQ(pOdd->mlPriority, 0);
  EXPECT_EQ(pOdd->mlMinScrapeContacts, 12);
  EXPECT_FLOAT_EQ(pOdd->mfElasticity, 0.5f) << "a missing attribute keeps its default";
}

TEST_F(PhysicsTest, HapticSurfacesTakeTheirValuesInTheOrderOfTheirKind) {
  cRecordingHaptic backEnd;
  cHaptic haptic(&backEnd);
  test::cLogCapture log;
  // The type is matched whatever its case. A material without a type, and one with the unknown
  // type "Bumpy", both get a simple surface, the latter with a warning and its stiffness still
  // used.
  ASSERT_TRUE(Load(R"(<Material Name="Plain"/>
                     <Material Name="Felt" HapticType="MoorCroft" HapticDamping="0.25" HapticStoppingFriction="0.5"/>
                     <Material Name="Sand" HapticType="rough" HapticMean="0.75"/>
                     <Material Name="Tar" HapticType="sticky" HapticDeadHeight="0.01"/>
                     <Material Name="Silk" HapticType="Bumpy" HapticStiffness="0.5"/>)",
                   &haptic));
  ASSERT_EQ(backEnd.mvSurfaces.size(), 5u);
  // The expected values follow the argument order of each kind. Simple takes damping and
  // stiffness. Moorcroft adds dynamic friction, starting friction, tangent stiffness and stopping
  // friction. Rough puts sticky stiffness and mean in front of those six, and sticky puts dead
  // height and sticky stiffness there. So "Sand", which sets only the mean to 0.75, starts with
  // 0.6 and 0.75.
  struct cCase {
    const char* mpName;
    eHapticSurfaceType mType;
    std::vector<float> mvValues;
  };
  // Defaults: dead height 0.004, sticky stiffness 0.6, mean 0.5, damping 0, stiffness 0.9,
  // dynamic friction 0.2, starting friction 0.3, tangent stiffness 0.7, stopping friction 0.1.
  const cCase vCases[] = {
      {"Plain", eHapticSurfaceType_Simple, {0, 0.9f}},
      {"Felt", eHapticSurfaceType_Moorcroft, {0.25f, 0.9f, 0.2f, 0.3f, 0.7f, 0.5f}},
      {"Sand", eHapticSurfaceType_Rough, {0.6f, 0.75f, 0, 0.9f, 0.2f, 0.3f, 0.7f, 0.1f}},
      {"Tar", eHapticSurfaceType_Sticky, {0.01f, 0.6f, 0, 0.9f, 0.2f, 0.3f, 0.7f, 0.1f}},
      {"Silk", eHapticSurfaceType_Simple, {0, 0.5f}},
  };
  // The cases stand in the order of the materials in the file, which lets one index address both
  // lists.
  for (size_t i = 0; i < std::size(vCases); ++i) {
    SCOPED_TRACE(vCases[i].mpName);
    const cRecordingHaptic::cSurface* pSurface = backEnd.mvSurfaces[i].get();
    EXPECT_EQ(pSurface->msName, vCases[i].mpName);
    EXPECT_EQ(pSurface->mType, vCases[i].mType);
    ASSERT_EQ(pSurface->mvValues.size(), vCases[i].mvValues.size());
    for (size_t v = 0; v < pSurface->mvValues.size(); ++v) EXPECT_FLOAT_EQ(pSurface->mvValues[v], vCases[i].mvValues[v]);
    // The surface data must hold the very object the back end returned, so the addresses are
    // compared.
    EXPECT_EQ(mPhysics.GetSurfaceData(vCases[i].mpName)->mpHapticSurface, pSurface);
  }
  EXPECT_EQ(log.Count("WARNING: Could not find haptic surface type 'Bumpy'\n"), 1);

  // Without a back end, or without a haptic module, no surface is asked for.
  cHaptic noBackEnd(nullptr);
  ASSERT_TRUE(Load(R"(<Material Name="Plain"/>)", &noBackEnd));
  ASSERT_TRUE(Load(R"(<Material Name="Plain"/>)"));
  // Still the five surfaces of the first load: neither of the last two loads reached the recorder.
  EXPECT_EQ(backEnd.mvSurfaces.size(), 5u);
  EXPECT_EQ(mPhysics.GetSurfaceData("Plain")->mpHapticSurface, nullptr);
}

TEST_F(PhysicsTest, ALoadWhileWorldsExistRefreshesTheirMaterials) {
  ASSERT_TRUE(Load(R"(<Material Name="Rock" StaticFriction="0.9"/><Material Name="Mud"/>)"));
  iPhysicsWorld* pWorld = mPhysics.CreateWorld(true);
  // This load frees the surfaces that the world's materials point to, so it must also visit the
  // existing worlds. "Rock" gets its new surface and the friction 0.4, while "Mud" stays as a
  // material without a surface.
  ASSERT_TRUE(Load(R"(<Material Name="Rock" StaticFriction="0.4"/>)"));
  iPhysicsMaterial* pRock = pWorld->GetMaterialFromName("Rock");
  EXPECT_EQ(pRock->GetSurfaceData(), mPhysics.GetSurfaceData("Rock"));
  EXPECT_FLOAT_EQ(pRock->GetStaticFriction(), 0.4f);
  EXPECT_EQ(pWorld->GetMaterialFromName("Mud")->GetSurfaceData(), nullptr)
      << "a surface the new file lacks is not left pointing at the freed one";
}

// The root may have any name and only its "Material" children count; a world made with surface
// data gets their materials in name order, not file order.
TEST_F(PhysicsTest, AnyRootsMaterialsReachAWorldInNameOrder) {
  const tWString sPath = mFolder.Write("surfaces.cfg", R"(<Surfaces><Sound Name="Ignored"/>
      <Material Name="Rock"/><Material Name="Ash"/><Material Name="Mud"/></Surfaces>)");
  ASSERT_TRUE(mPhysics.LoadSurfaceData(sPath));
  // The list of names keeps the file order, whereas the materials made below are sorted by name.
  // Neither order can stand in for the other.
  EXPECT_EQ(mPhysics.GetSurfaceDataNames(), (tStringVec{"Rock", "Ash", "Mud"}));
  EXPECT_EQ(mPhysics.GetSurfaceData("Ignored"), nullptr);
  iPhysicsWorld* pWorld = mPhysics.CreateWorld(true);
  // Three surfaces, four materials: the ids 1 to 3 belong to the surfaces, and the remaining
  // material does not come from the file.
  ASSERT_EQ(pWorld->GetMaterialNum(), 4);
  EXPECT_EQ(pWorld->GetMaterialFromId(1)->GetName(), "Ash");
  EXPECT_EQ(pWorld->GetMaterialFromId(2)->GetName(), "Mud");
  EXPECT_EQ(pWorld->GetMaterialFromId(3)->GetName(), "Rock");
  // A null world must be ignored; there is nothing to check afterwards except that the call
  // returns.
  mPhysics.AddSurfaceDataToWorld(nullptr);
}

// Null is ignored; a world the module does not hold is still deleted (the sanitizer build would
// report it leaked otherwise), and the held ones stay.
TEST_F(PhysicsTest, DestroyWorldIgnoresNullAndDeletesAWorldItDoesNotHold) {
  iPhysicsWorld* pHeld = mPhysics.CreateWorld(false);
  mPhysics.DestroyWorld(nullptr);
  EXPECT_EQ(mPhysics.GetWorldNum(), 1u);
  // Ownership passes to DestroyWorld even though the module never held this world, so it must not
  // be deleted here as well.
  auto* pStray = new cPhysicsWorldRecorder();
  EXPECT_FALSE(mPhysics.HasWorld(pStray));
  mPhysics.DestroyWorld(pStray);
  EXPECT_EQ(mPhysics.GetWorldNum(), 1u);
  EXPECT_TRUE(mPhysics.HasWorld(pHeld));
  mPhysics.DestroyWorld(pHeld);
  EXPECT_EQ(mPhysics.GetWorldNum(), 0u);
  // The pointer is already dead, so HasWorld may only look for the address among its worlds and
  // must never follow it.
  EXPECT_FALSE(mPhysics.HasWorld(pHeld));
}

// A back end that makes worlds: the module asks it for each one, passes the flag on, keeps and
// counts its world, and at its end deletes the worlds inside the exit lines and before the
// surfaces their materials still point to.
class cCountingBackEnd : public iLowLevelPhysics {
 public:
  // At its end a world notes the surface its "Rock" material points to, if the module still
  // holds that surface under its name.
  class cWorld : public cPhysicsWorldRecorder {
   public:
    explicit cWorld(cCountingBackEnd* apBackEnd) : mpBackEnd(apBackEnd) {}
    // The body runs before the base class is torn down, so the world's materials can still be
    // looked up here.
    ~cWorld() override {
      iPhysicsMaterial* pRock = GetMaterialFromName("Rock");
      const cSurfaceData* pData = pRock ? pRock->GetSurfaceData() : nullptr;
      // The pointer is compared with what the module holds before anything is read through it. If
      // the surfaces had gone first, the lookup would not return this address and the world would
      // note "freed" without touching the memory.
      const bool bHeld = pData && mpBackEnd->mpPhysics->GetSurfaceData("Rock") == pData;
      mpBackEnd->mvGone.push_back(pData == nullptr ? "none" : bHeld ? pData->GetName() : "freed");
      Log("world deleted\n");
    }
    cCountingBackEnd* mpBackEnd;
  };
  // The world is handed over as a raw pointer and the module deletes it. The addresses kept in
  // mvWorlds are therefore only good for comparison once the module is gone.
  iPhysicsWorld* CreateWorld(bool abAddDefaultMaterials) override {
    mvFlags.push_back(abAddDefaultMaterials);
    mvWorlds.push_back(new cWorld(this));
    return mvWorlds.back();
  }
  // Set after the module is built, because the module itself needs the back end first. It must be
  // set before a world with a "Rock" surface is deleted, since that world's destructor follows it.
  cPhysics* mpPhysics = nullptr;
  std::vector<bool> mvFlags;
  std::vector<iPhysicsWorld*> mvWorlds;
  std::vector<std::string> mvGone;
};

TEST_F(PhysicsTest, WorldsComeFromTheBackEndAndGoBeforeTheSurfaces) {
  // Must outlive the module: the worlds write to mvGone while the module is being destroyed, and
  // the results are read after that.
  cCountingBackEnd backEnd;
  test::cLogCapture log;
  {
    cPhysics physics(&backEnd);
    backEnd.mpPhysics = &physics;
    physics.Init(&mResources);
    const tWString sPath = mFolder.Write("rock.cfg", R"(<Materials><Material Name="Rock"/></Materials>)");
    ASSERT_TRUE(physics.LoadSurfaceData(sPath));
    iPhysicsWorld* pWith = physics.CreateWorld(true);
    iPhysicsWorld* pWithout = physics.CreateWorld(false);
    EXPECT_EQ(backEnd.mvFlags, (std::vector<bool>{true, false}));
    ASSERT_EQ(backEnd.mvWorlds.size(), 2u);
    EXPECT_EQ(pWith, backEnd.mvWorlds[0]);
    EXPECT_EQ(pWithout, backEnd.mvWorlds[1]);
    EXPECT_TRUE(physics.HasWorld(pWith));
    EXPECT_EQ(physics.GetWorldNum(), 2u);
    ASSERT_NE(pWith->GetMaterialFromName("Rock"), nullptr);
    EXPECT_EQ(pWith->GetMaterialFromName("Rock")->GetSurfaceData(), physics.GetSurfaceData("Rock"));
    EXPECT_EQ(pWithout->GetMaterialFromName("Rock"), nullptr);
    // Drops what loading and creating logged, so the whole log can be compared below without a
    // filter.
    log.Clear();
  }
  // Each world still saw its surface (or had none) when it went.
  EXPECT_EQ(backEnd.mvGone, (std::vector<std::string>{"Rock", "none"}));
  // Both deletions must stand between the two dashed rules. The worlds go in the order they were
  // made, which is why the one with the surface is noted first and the one without it second.
  const std::vector<std::string> vExpected = {
      "Exiting Physics Module\n", "--------------------------------------------------------\n", "world deleted\n",
      "world deleted\n", "--------------------------------------------------------\n\n"};
  EXPECT_EQ(log.Lines(), vExpected);
}

}  // namespace
}  // namespace vyke
