#include "editor/world/EdObjParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/scene/Light.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/setup/Engine.h"
#include "tests/editor/world/KindFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

class EdObjParticleSystemTest : public cKindFixture {
 protected:
  void AddKinds() override {
    ASSERT_TRUE(mpWorld->AddType(new cTypeParticleSystem()));
    // Short-lived particles: the system dies within a fraction of a second unless made again.
    const std::string sEmitter =
        R"(<ParticleEmitter MaxParticleNum="2" ParticlesPerSecond="100" MinLifeSpan="0.05" MaxLifeSpan="0.05" />)";
    mFolder.Write("res/particles/puff.ps", "<ParticleSystem Version=\"1\">" + sEmitter + "</ParticleSystem>");
    mFolder.Write("res/particles/smoke.ps", "<ParticleSystem Version=\"1\">" + sEmitter + sEmitter + "</ParticleSystem>");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }
  cEdObjParticleSystem* LoadSystem(cXmlElement* apElement) { return Load<cEdObjParticleSystem>(apElement); }
  void Step(int alSteps) {
    for (int i = 0; i < alSteps; ++i) {
      UpdateParticleSystemRun(Engine()->GetParticleSystems().begin(),
                              static_cast<int>(Engine()->GetParticleSystems().size()), 1.0f / 60, 0);
      Engine()->UpdateParticleSystemsAfterJobs();
    }
  }

  cTempFolder mFolder;
};

TEST_F(EdObjParticleSystemTest, ASystemPlaysOnAndANewFileKeepsTheEnginesValuesUntilSetAgain) {
  cXmlElement* pElement = NewElement("ParticleSystem", "fire", 1);
  pElement->SetAttributeString("File", "puff.ps");
  pElement->SetAttributeColor("Color", cColor(0.5f, 0.25f, 1, 1));
  pElement->SetAttributeFloat("Brightness", 2);
  pElement->SetAttributeFloat("MaxFadeDistanceEnd", 50);
  cEdObjParticleSystem* pObject = LoadSystem(pElement);
  ASSERT_NE(pObject, nullptr);
  cParticleSystem* pSystem = pObject->GetEngineParticleSystem();
  ASSERT_NE(pSystem, nullptr);
  EXPECT_EQ(pSystem->GetColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_FLOAT_EQ(pSystem->GetBrightness(), 2);
  EXPECT_FLOAT_EQ(pSystem->GetMaxFadeDistanceEnd(), 50);
  EXPECT_EQ(pObject->GetConnectedLight(), nullptr);

  // Far past the particles' life the system is still there and emitting.
  Step(60);
  ASSERT_TRUE(Engine()->ParticleSystemExists(pSystem));
  ASSERT_EQ(pSystem->GetEmitterNum(), 1);
  EXPECT_FALSE(pSystem->GetEmitter(0)->IsDead());

  // Another file: a new engine system with the engine's own colour and fading.
  pObject->SetPropertyString(cTypeParticleSystem::eProp_File, "smoke.ps");
  pObject->UpdateEntity(true);
  cParticleSystem* pNew = pObject->GetEngineParticleSystem();
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetEmitterNum(), 2);
  EXPECT_EQ(pNew->GetColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pNew->GetBrightness(), 1);
  // Setting the colour it already has still reaches the engine.
  pObject->SetPropertyColor(cTypeParticleSystem::eProp_Color, cColor(0.5f, 0.25f, 1, 1));
  pObject->UpdateEntity(true);
  EXPECT_EQ(pNew->GetColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_FLOAT_EQ(pNew->GetMaxFadeDistanceEnd(), 50);

  cXmlElement* pSaved = Save(pObject);
  EXPECT_EQ(pSaved->GetAttributeString("File"), "smoke.ps");
  EXPECT_EQ(pSaved->GetAttributeString("ConnectLight"), "");
  EXPECT_EQ(pSaved->GetAttributeString("MaxFadeDistanceEnd"), "50");
}

TEST_F(EdObjParticleSystemTest, SystemsWhoseFileDoesNotLoadAreNotCreated) {
  for (const char* sFile : {"", "missing.ps"}) {
    cXmlElement* pElement = NewElement("ParticleSystem", "bad", 2);
    pElement->SetAttributeString("File", sFile);
    cLogCapture log;
    EXPECT_EQ(LoadSystem(pElement), nullptr) << sFile;
    EXPECT_EQ(log.CountContaining("Could not create object bad"), 1) << sFile;
  }
  EXPECT_TRUE(Engine()->GetParticleSystems().empty());
}

TEST_F(EdObjParticleSystemTest, AConnectedSystemLeavesItsLightsListWhenDestroyed) {
  iEdObjLight* pLight = Load<iEdObjLight>(NewElement("PointLight", "Lamp", 10));
  ASSERT_NE(pLight, nullptr);
  iLight* pEngineLight = pLight->GetEngineLight();
  ASSERT_NE(pEngineLight, nullptr);
  cXmlElement* pElement = NewElement("ParticleSystem", "embers", 11);
  pElement->SetAttributeString("File", "puff.ps");
  pElement->SetAttributeString("ConnectLight", "Lamp");
  cEdObjParticleSystem* pObject = LoadSystem(pElement);
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetConnectedLight(), pLight);
  EXPECT_EQ(pLight->GetConnectedParticleSystems(), std::vector<cEdObjParticleSystem*>{pObject});
  ASSERT_EQ(pEngineLight->GetAttachedParticleSystems().size(), 1u);
  EXPECT_EQ(pEngineLight->GetAttachedParticleSystems()[0], pObject->GetEngineParticleSystem()->GetID());

  // A new file's system takes the old one's place in the list.
  pObject->SetPropertyString(cTypeParticleSystem::eProp_File, "smoke.ps");
  pObject->UpdateEntity(true);
  ASSERT_EQ(pEngineLight->GetAttachedParticleSystems().size(), 1u);
  EXPECT_EQ(pEngineLight->GetAttachedParticleSystems()[0], pObject->GetEngineParticleSystem()->GetID());

  EXPECT_EQ(pLight->GetConnectedParticleSystems().size(), 1u);

  // The light's list never keeps a destroyed system.
  Destroy(pObject);
  EXPECT_TRUE(pEngineLight->GetAttachedParticleSystems().empty());
  EXPECT_TRUE(pLight->GetConnectedParticleSystems().empty());
}

// The engine system is named after the object and sized by its scale when made; a new scale keeps
// it. A file that does not load takes the old system away and is tried again on every update, and a
// light name that names no light is kept with the system unconnected.
TEST_F(EdObjParticleSystemTest, AFileThatDoesNotLoadIsTriedAgainAndAScaleChangeKeepsTheSystem) {
  cXmlElement* pElement = NewElement("ParticleSystem", "vent", 3);
  pElement->SetAttributeString("File", "puff.ps");
  pElement->SetAttributeVector3f("Scale", cVector3f(2, 3, 4));
  pElement->SetAttributeString("ConnectLight", "NoSuchLamp");
  cEdObjParticleSystem* pObject = LoadSystem(pElement);
  ASSERT_NE(pObject, nullptr);
  cParticleSystem* pSystem = pObject->GetEngineParticleSystem();
  ASSERT_NE(pSystem, nullptr);
  EXPECT_EQ(pSystem->GetName(), "vent");
  EXPECT_EQ(pSystem->GetDataSize(), cVector3f(2, 3, 4));
  EXPECT_EQ(pObject->GetConnectedLight(), nullptr);
  tString sLight;
  ASSERT_TRUE(pObject->GetPropertyString(cTypeParticleSystem::eProp_ConnectLight, sLight));
  EXPECT_EQ(sLight, "NoSuchLamp");
  EXPECT_EQ(Save(pObject)->GetAttributeString("ConnectLight"), "NoSuchLamp");

  pObject->SetScale(cVector3f(5, 5, 5));
  pObject->UpdateEntity(true);
  EXPECT_EQ(pObject->GetEngineParticleSystem(), pSystem);
  EXPECT_EQ(pSystem->GetDataSize(), cVector3f(2, 3, 4));

  pObject->SetPropertyString(cTypeParticleSystem::eProp_File, "later.ps");
  pObject->UpdateEntity(true);
  EXPECT_EQ(pObject->GetEngineParticleSystem(), nullptr);
  EXPECT_FALSE(Engine()->ParticleSystemExists(pSystem));
  pObject->UpdateEntity(true);
  EXPECT_EQ(pObject->GetEngineParticleSystem(), nullptr);
  // The file comes: the next update makes the system, at the scale the object has now.
  mFolder.Write("res/particles/later.ps",
                R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="1" /></ParticleSystem>)");
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  pObject->UpdateEntity(true);
  ASSERT_NE(pObject->GetEngineParticleSystem(), nullptr);
  EXPECT_EQ(pObject->GetEngineParticleSystem()->GetDataSize(), cVector3f(5, 5, 5));
}

}  // namespace
}  // namespace vyke::test
