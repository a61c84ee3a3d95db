/*
 * Checks particle systems and their definitions without a world. Definitions are built from XML
 * elements put together in memory, and live systems come from a fixture that takes one attribute
 * map per emitter. Each test changes the system and then reads its emitters back, because the
 * system is expected to pass its visibility, culling flags and thread index on to them. To prove
 * that an unchanged value is not passed on, a test first sets an emitter's own flag by hand and
 * then repeats the system's call.
 */
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/XmlElement.h"
#include "tests/engine/scene/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cParticleFixture;

// Equal minimum and maximum fix the life at 100, so a particle doesn't run out of life by chance
// of its random span.
const test::tAttributes kLongLife = {{"MaxParticleNum", "2"}, {"MinLifeSpan", "100"}, {"MaxLifeSpan", "100"}};

// What the definition takes from its element: only a "ParticleSystem" root, one definition per
// "ParticleEmitter" child and nothing from other children; without definitions it makes no system.
TEST(ParticleSystemDataTest, DefinitionsComeFromEmitterElementsOnlyAndNoneMakeNoSystem) {
  struct tCase {
    const char* msRoot;
    std::vector<const char*> mvChildren;
    bool mbLoads;
    // Also checked for the rows that fail to load: a refused root must leave no definitions
    // behind.
    int mlDefinitions;
  } vCases[] = {
      {"ParticleSystem", {"ParticleEmitter", "Other", "ParticleEmitter"}, true, 2},
      {"ParticleSystem", {"Other", "particleemitter"}, false, 0},
      {"ParticleSystem", {}, false, 0},
      {"Particlesystem", {"ParticleEmitter"}, false, 0},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(std::string(c.msRoot) + " with " + std::to_string(c.mvChildren.size()) + " children");
    cXmlElement root(c.msRoot, nullptr);
    for (const char* sChild : c.mvChildren) root.CreateChildElement(sChild);
    // A new definition for every row, so the count can't include emitters of the row before.
    cParticleSystemData data("smoke", nullptr, nullptr);
    EXPECT_EQ(data.LoadFromElement(&root, "smoke"), c.mbLoads);
    EXPECT_EQ(data.GetEmitterDataNum(), c.mlDefinitions);
  }

  // Nothing is loaded into this one. Both failed loads must leave it without emitters, since
  // Create below is expected to refuse for that reason.
  cParticleSystemData bare("bare", nullptr, nullptr);
  EXPECT_EQ(bare.GetScriptableClassName(), "cParticleSystemData");
  EXPECT_FALSE(bare.Reload());
  EXPECT_FALSE(bare.LoadFromFile(u"/nowhere/bare.ps"));
  test::cLogCapture log;
  EXPECT_EQ(bare.Create("ps", cVector3f(1, 1, 1)), nullptr);
  EXPECT_EQ(log.CountContaining("Particle system 'bare' has no emitters.\n"), 1);
}

// The saved members follow the entity's, in their order; a load brings them back and hands the
// loaded visibility to every emitter.
TEST(ParticleSystemSaveTest, SavedSettingsComeBackAndAnInvisibleSystemKeepsItsEmittersHidden) {
  cParticleFixture fixture;
  cParticleSystem* pSaved = fixture.Make({kLongLife, kLongLife});
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->GetScriptableClassName(), "cParticleSystem");
  EXPECT_EQ(pSaved->GetEntityType(), eEntityType_ParticleSystem);
  pSaved->SetRemoveWhenDead(false);
  pSaved->SetVisible(false);
  pSaved->SetBrightness(3);
  pSaved->SetColor(cColor(0.5f, 0.25f, 1, 0.75f));
  pSaved->SetFadeAtDistance(true);
  // The four distances all differ, so a load that swapped two of them would fail the checks below.
  pSaved->SetMinFadeDistanceStart(4);
  pSaved->SetMinFadeDistanceEnd(3);
  pSaved->SetMaxFadeDistanceStart(50);
  pSaved->SetMaxFadeDistanceEnd(60);
  pSaved->SetCulledByDistance(false);
  pSaved->SetCulledByFog(false);

  tMemberVarInfoList lstVars;
  pSaved->AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vOwn;
  // The list holds the members of other levels too; level 0 alone gives those the system's own
  // class adds.
  for (const cMemberVarInfo& var : lstVars)
    if (var.mlLevel == 0) vOwn.push_back(var.msName);
  EXPECT_EQ(vOwn, (std::vector<tString>{"mbRemoveWhenDead", "mbIsVisible", "mfBrightness", "mColor",
                                        "mbFadeAtDistance", "mfMinFadeDistanceStart", "mfMinFadeDistanceEnd",
                                        "mfMaxFadeDistanceStart", "mfMaxFadeDistanceEnd", "mbCulledByDistance",
                                        "mbCulledByFog", "mvDataSize", "mColorMod", "mfBrightnessMod",
                                        "mConnectedLightID"}));
  cSavedClassData data("ps", "cParticleSystem", 0, "");
  pSaved->SaveScriptableVars(&data, lstVars, 0);

  // Made with the same two emitters and never hidden by hand, so hidden emitters can only come
  // from the loaded value.
  cParticleSystem* pLoaded = fixture.Make({kLongLife, kLongLife});
  ASSERT_NE(pLoaded, nullptr);
  pLoaded->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_FALSE(pLoaded->GetRemoveWhenDead());
  EXPECT_FALSE(pLoaded->IsVisible());
  EXPECT_EQ(pLoaded->GetBrightness(), 3.0f);
  EXPECT_EQ(pLoaded->GetColor(), cColor(0.5f, 0.25f, 1, 0.75f));
  EXPECT_TRUE(pLoaded->GetFadeAtDistance());
  EXPECT_EQ(pLoaded->GetMinFadeDistanceStart(), 4.0f);
  EXPECT_EQ(pLoaded->GetMinFadeDistanceEnd(), 3.0f);
  EXPECT_EQ(pLoaded->GetMaxFadeDistanceStart(), 50.0f);
  EXPECT_EQ(pLoaded->GetMaxFadeDistanceEnd(), 60.0f);
  EXPECT_FALSE(pLoaded->GetCulledByDistance());
  EXPECT_FALSE(pLoaded->GetCulledByFog());
  for (int i = 0; i < pLoaded->GetEmitterNum(); ++i) EXPECT_FALSE(pLoaded->GetEmitter(i)->GetVisibleVar()) << i;

  // Asked for the visibility it already has, the system leaves its emitters alone.
  pLoaded->GetEmitter(0)->iRenderable::SetVisible(true);
  pLoaded->SetVisible(false);
  EXPECT_TRUE(pLoaded->GetEmitter(0)->GetVisibleVar());
  // A real change this time, false to true. Emitter 1 is the one to ask: it was still hidden,
  // while emitter 0 had been shown by hand.
  pLoaded->SetVisible(true);
  EXPECT_TRUE(pLoaded->GetEmitter(1)->GetVisibleVar());
}

// Culling flags and the update thread reach every emitter, a flag only when it changes, and
// rebuilt emitters take the system's flags; a system without emitters is dead.
TEST(ParticleSystemTest, SharedFlagsReachEveryEmitterOnlyWhenTheyChange) {
  cParticleFixture fixture;
  cParticleSystem* pSystem = fixture.Make({kLongLife, kLongLife});
  ASSERT_NE(pSystem, nullptr);
  ASSERT_EQ(pSystem->GetEmitterNum(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(pSystem->GetEmitter(i)->GetCulledByDistance()) << i;
    EXPECT_TRUE(pSystem->GetEmitter(i)->GetCulledByFog()) << i;
  }
  pSystem->SetCulledByDistance(false);
  pSystem->SetCulledByFog(false);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(pSystem->GetEmitter(i)->GetCulledByDistance()) << i;
    EXPECT_FALSE(pSystem->GetEmitter(i)->GetCulledByFog()) << i;
  }
  // The same values again leave the emitters alone.
  pSystem->GetEmitter(0)->iRenderable::SetCulledByDistance(true);
  // The qualified name calls the iRenderable version directly, so only this emitter's flag changes
  // and the system still holds false.
  pSystem->GetEmitter(0)->iRenderable::SetCulledByFog(true);
  pSystem->SetCulledByDistance(false);
  pSystem->SetCulledByFog(false);
  EXPECT_TRUE(pSystem->GetEmitter(0)->GetCulledByDistance());
  EXPECT_TRUE(pSystem->GetEmitter(0)->GetCulledByFog());

  pSystem->SetUpdateThreadIndex(3);
  EXPECT_EQ(pSystem->GetUpdateThreadIndex(), 3);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pSystem->GetEmitter(i)->GetUpdateThreadIndex(), 3) << i;

  pSystem->KillInstantly();
  ASSERT_TRUE(pSystem->IsDead());
  // Kept as an address to compare with; it must not be read through once the emitters are rebuilt.
  const iParticleEmitter* pOld = pSystem->GetEmitter(0);
  pSystem->RecreateEmitters();
  ASSERT_EQ(pSystem->GetEmitterNum(), 2);
  EXPECT_FALSE(pSystem->IsDead());
  for (int i = 0; i < 2; ++i) {
    // Emitter 0 had both flags set to true by hand, so false here shows that they come from the
    // system and not from the emitter replaced.
    EXPECT_FALSE(pSystem->GetEmitter(i)->GetCulledByDistance()) << i;
    EXPECT_FALSE(pSystem->GetEmitter(i)->GetCulledByFog()) << i;
    EXPECT_EQ(pSystem->GetEmitter(i)->GetParticleSystem(), pSystem) << i;
  }
  EXPECT_NE(pSystem->GetEmitter(0), pOld);

  // Without data there is nothing to build emitters from, and no emitters counts as dead rather
  // than as alive and idle.
  cParticleSystem empty("empty", nullptr, nullptr, nullptr);
  EXPECT_EQ(empty.GetEmitterNum(), 0);
  EXPECT_TRUE(empty.IsDead());
}

// A file without a "Version" attribute is read as version 100: one value per relative size.
TEST(ParticleSystemDataTest, AFileWithoutAVersionIsReadAsVersion100) {
  cXmlElement root("ParticleSystem", nullptr);
  // Two values are given on purpose. Version 100 takes the first for both axes, so "3 4" becomes
  // (3, 3) and the 4 is ignored.
  root.CreateChildElement("ParticleEmitter")->SetAttribute("MiddleRelSize", "3 4");
  cParticleSystemData data("old", nullptr, nullptr);
  ASSERT_TRUE(data.LoadFromElement(&root, "old"));
  const auto* pEmitter = static_cast<const cParticleEmitterData_UserData*>(data.GetEmitterData(0));
  EXPECT_EQ(pEmitter->mvMiddleRelSize.x, 3.0f);
  EXPECT_EQ(pEmitter->mvMiddleRelSize.y, 3.0f);
}

}  // namespace
}  // namespace vyke
