// Lights and map XML elements with the world's particle systems and sound entities, read from
// a resource folder of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlObjects.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/engine/scene/ParticleTestSupport.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Written both inside and outside the resource folder. As the content is the same, a failure to
// load the outside copy can only come from where it lies.
const char* const kSparks =
    R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" MinLifeSpan="100" MaxLifeSpan="100" /></ParticleSystem>)";

// The stand-in back end that also reads DDS images, for gobo textures.
class cGoboBackEnd : public test::cCoreBoxBackEnd {
 public:
  // Without a loader for the format, the gobo files written in SetUp could not be turned into
  // bitmaps.
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
};

// The particle device that also makes textures, which take any image they are given.
class cGoboDevice : public test::cParticleTestDevice {
 public:
  // Records the requested type before creating the texture, so a test can tell from mvTypes
  // whether a 2D texture or a cube map was asked for, and how many.
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage) override {
    mvTypes.push_back(aType);
    auto* pTexture = new cTestTexture(1, asName);
    pTexture->mbAcceptsData = true;
    return pTexture;
  }
  std::vector<eTextureType> mvTypes;  // the kind of each texture asked for, in order
};

class cLightWorldObjectsTest : public ::testing::Test {
 protected:
  // The files are written before the folder is registered. Resources and graphics each need the
  // other in Init, so both objects are constructed first and initialised afterwards.
  void SetUp() override {
    mFolder.Write("data/particles/sparks.ps", kSparks);
    mFolder.Write("outside/stray.ps", kSparks);
    // A failed ASSERT here ends SetUp and the test body is skipped; TearDown still runs and copes
    // with pointers that are still null.
    ASSERT_TRUE(test::SaveSolidDds(mFolder.Path("data/gobo.dds"), 255, 128, 0));
    ASSERT_TRUE(test::SaveSolidDds(mFolder.Path("data/cube_gobo.dds"), 0, 128, 255));
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    // Only the data folder is registered, so outside/stray.ps exists on disk but not for the
    // resource system.
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpWorld = std::make_unique<cWorld>("w", mpGraphics.get(), mpResources.get(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // The world goes first because it was given raw pointers to graphics and resources; graphics
    // was given the resources in turn, so these go last.
    mpWorld.reset();
    mpGraphics.reset();
    mpResources.reset();
  }

  // The folder, back end and device are declared before the objects that use them, so they are
  // destroyed after them.
  test::cTempFolder mFolder;
  cGoboBackEnd mBackEnd;
  cGoboDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cWorld> mpWorld;
};

// Each flicker switch creates a sound entity and a particle system at the light's position. Both
// are temporary and take care of their own removal.
TEST_F(cLightWorldObjectsTest, FlickerSwitchesPlayTheirSoundsAndStartTheirParticleSystems) {
  cLightPoint* pLamp = mpWorld->CreateLightPoint("Lamp", "", false);
  pLamp->SetDiffuseColor(cColor(1, 1, 1, 1));
  pLamp->SetRadius(2);
  pLamp->SetPosition(cVector3f(4, 5, 6));
  // Both state lengths are 0, so every UpdateLogic call makes one switch, and the first goes to
  // off.
  pLamp->SetFlicker(cColor(0, 0, 0, 1), 1, 0, 0, "buzz_on.ogg", "sparks", 0, 0, "buzz_off.ogg", "sparks", false, 0,
                    0, 0, 0);
  pLamp->SetFlickerActive(true);
  pLamp->UpdateLogic(0.01f);

  // The sound entity has a fixed name for the kind of switch, while the particle system is named
  // after its light.
  cSoundEntity* pOff = mpWorld->GetSoundEntity("FlickerOff");
  ASSERT_NE(pOff, nullptr);
  EXPECT_EQ(pOff->GetSoundFile(), "buzz_off.ogg");
  // A one-shot effect must not end up in a save, and it removes itself when it is over.
  EXPECT_FALSE(pOff->GetScriptableIsSaved());
  EXPECT_TRUE(pOff->GetRemoveWhenOver());
  EXPECT_EQ(pOff->GetWorldPosition(), cVector3f(4, 5, 6));
  cParticleSystem* pSparks = mpWorld->GetParticleSystem("Lamp_PS");
  ASSERT_NE(pSparks, nullptr);
  EXPECT_EQ(pSparks->GetWorldPosition(), cVector3f(4, 5, 6));
  EXPECT_TRUE(pSparks->GetRemoveWhenDead());

  pLamp->UpdateLogic(0.01f);
  EXPECT_NE(mpWorld->GetSoundEntity("FlickerOn"), nullptr);
  // The second switch adds a system of its own under the same name; the first one is neither
  // replaced nor reused.
  EXPECT_EQ(mpWorld->GetParticleSystems().size(), 2u);

  // A sound that can't be made is reported and the flicker goes on.
  pLamp->SetFlicker(cColor(0, 0, 0, 1), 1, 0, 0, "", "", 0, 0, "missing.snt", "", false, 0, 0, 0, 0);
  test::cLogCapture log;
  // Two switches have left the light on, so this one goes to off and asks for the missing sound.
  pLamp->UpdateLogic(0.01f);
  EXPECT_EQ(log.CountContaining("Failed to play sound missing.snt for light Lamp"), 1);
  EXPECT_FALSE(pLamp->GetFlickerIsOn());
}

// SetGoboTexture takes over one user from the caller. If the same texture is set again, the
// surplus user has to be given back, or the count would grow with each call and the texture could
// never be released.
TEST_F(cLightWorldObjectsTest, TheSameGoboAgainKeepsOneUserForTheLight) {
  cLightSpot* pSpot = mpWorld->CreateLightSpot("Spot", "", false);
  cTestTexture gobo(3);
  gobo.IncUserCount();  // the user a caller gets with the texture and hands over
  pSpot->SetGoboTexture(&gobo);
  // The count stays at 1: the user was handed over, not added to.
  EXPECT_EQ(gobo.GetUserCount(), 1u);
  for (int i = 0; i < 3; ++i) {
    // The count goes to 2 here, and the call that follows must bring it back to 1.
    gobo.IncUserCount();
    pSpot->SetGoboTexture(&gobo);
    EXPECT_EQ(gobo.GetUserCount(), 1u) << i;
  }
  // Passed again without a user of the caller's, the light's own one is never the one given back.
  pSpot->SetGoboTexture(&gobo);
  // With a count of 1 the light's own user is the last; dropping it would leave the light with a
  // texture that nobody holds.
  EXPECT_EQ(gobo.GetUserCount(), 1u);
  // This user outlasts the light's: the count goes to 2, clearing the gobo gives one back, and 1
  // remains.
  gobo.IncUserCount();
  pSpot->SetGoboTexture(nullptr);
  EXPECT_EQ(gobo.GetUserCount(), 1u);
}

// A gobo named at creation is loaded by the world: a cube map for a point light, a mipmapped 2D
// texture for a spot light, each handed to its light without a warning.
TEST_F(cLightWorldObjectsTest, GobosNamedAtCreationLoadAsCubeMapsForPointsAnd2DForSpots) {
  test::cLogCapture log;
  // Forgets textures made during set-up, so the list holds only what the next light asks for.
  mDevice.mvTypes.clear();
  cLightSpot* pSpot = mpWorld->CreateLightSpot("Spot", "gobo.dds", false);
  ASSERT_NE(pSpot, nullptr);
  // Comparing the whole list also proves that exactly one texture was created. ASSERT stops the
  // test before the pointers below are used.
  ASSERT_EQ(mDevice.mvTypes, std::vector<eTextureType>{eTextureType_2D});
  ASSERT_NE(pSpot->GetGoboTexture(), nullptr);
  EXPECT_EQ(pSpot->GetGoboTexture()->GetName(), "gobo.dds");
  EXPECT_TRUE(pSpot->GetGoboTexture()->GetUseMipMaps());

  mDevice.mvTypes.clear();
  cLightPoint* pPoint = mpWorld->CreateLightPoint("Point", "cube_gobo.dds", false);
  ASSERT_NE(pPoint, nullptr);
  ASSERT_EQ(mDevice.mvTypes, std::vector<eTextureType>{eTextureType_CubeMap});
  ASSERT_NE(pPoint->GetGoboTexture(), nullptr);
  EXPECT_EQ(pPoint->GetGoboTexture()->GetName(), "cube_gobo.dds");
  // The capture has been running since before the first light, so this covers the spot light and
  // the point light.
  EXPECT_TRUE(log.Lines().empty());

  // An empty gobo name loads nothing.
  mDevice.mvTypes.clear();
  EXPECT_EQ(mpWorld->CreateLightPoint("Bare", "", false)->GetGoboTexture(), nullptr);
  EXPECT_TRUE(mDevice.mvTypes.empty());
}

// A flicker can switch many times a second, so a missing file must not fill the log. Both the
// light and the particle manager have to remember a failure.
TEST_F(cLightWorldObjectsTest, AFlickerEffectThatCantBeMadeIsReportedOnce) {
  cLightPoint* pLamp = mpWorld->CreateLightPoint("Lamp", "", false);
  pLamp->SetRadius(2);
  // On and off share the same missing names, so the failure of one state must also silence the
  // other.
  pLamp->SetFlicker(cColor(0, 0, 0, 1), 1, 0, 0, "gone.snt", "nofx", 0, 0, "gone.snt", "nofx", false, 0, 0, 0, 0);
  pLamp->SetFlickerActive(true);
  test::cLogCapture log;
  // Twenty steps make twenty switches, ten to each state, and each one would ask for both effects
  // again.
  for (int i = 0; i < 20; ++i) pLamp->UpdateLogic(0.01f);
  EXPECT_EQ(log.CountContaining("Couldn't find particle system file 'nofx.ps'"), 1);
  EXPECT_EQ(log.CountContaining("of type 'nofx'"), 1);
  EXPECT_EQ(log.CountContaining("Failed to play sound gone.snt for light Lamp"), 1);
  EXPECT_EQ(log.CountContaining("Cannot find sound entity data 'gone.snt'"), 1);
  EXPECT_TRUE(mpWorld->GetParticleSystems().empty());
  // A second light with the same file asks the manager again, which doesn't repeat itself.
  cLightPoint* pOther = mpWorld->CreateLightPoint("Other", "", false);
  // The sound names are empty, so this light exercises the particle system path alone.
  pOther->SetFlicker(cColor(0, 0, 0, 1), 1, 0, 0, "", "nofx", 0, 0, "", "nofx", false, 0, 0, 0, 0);
  pOther->SetFlickerActive(true);
  for (int i = 0; i < 20; ++i) pOther->UpdateLogic(0.01f);
  // The same capture is still running, so a count of 1 covers both lights together.
  EXPECT_EQ(log.CountContaining("Couldn't find particle system file 'nofx.ps'"), 1);
}

// An attached particle system takes the light's colour and brightness as modifiers on top of its
// own, and stores the light's ID. Removal undoes all of this, whereas a removed billboard keeps
// its last colour.
TEST_F(cLightWorldObjectsTest, AttachedParticleSystemsFollowTheLightUntilRemoved) {
  cLightPoint* pLamp = mpWorld->CreateLightPoint("Lamp", "", false);
  pLamp->SetDiffuseColor(cColor(0.5f, 0.25f, 1, 0.5f));
  pLamp->SetBrightness(2);
  cParticleSystem* pKept = mpWorld->CreateParticleSystem("kept", "sparks", cVector3f(1, 1, 1));
  cParticleSystem* pGone = mpWorld->CreateParticleSystem("gone", "sparks", cVector3f(1, 1, 1));
  ASSERT_NE(pKept, nullptr);
  ASSERT_NE(pGone, nullptr);
  pLamp->AttachParticleSystem(pKept);
  pLamp->AttachParticleSystem(pGone);
  // The light's alpha of 0.5 is not passed on; the modifier keeps an alpha of 1.
  EXPECT_EQ(pKept->GetColorMod(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(pKept->GetBrightnessMod(), 2.0f);
  EXPECT_EQ(pKept->GetConnectedLightID(), pLamp->GetID());

  // The destroyed system must drop off the light's list first, or the colour change that follows
  // would reach a deleted object.
  mpWorld->DestroyParticleSystem(pGone);
  pLamp->SetDiffuseColor(cColor(1, 0, 0, 1));
  EXPECT_EQ(pKept->GetColorMod(), cColor(1, 0, 0, 1));
  EXPECT_EQ(pLamp->GetAttachedParticleSystems().size(), 1u);
  pLamp->SetBrightness(3);
  EXPECT_EQ(pKept->GetBrightnessMod(), 3.0f);
  pLamp->SetVisible(false);
  EXPECT_FALSE(pKept->IsVisible());

  pLamp->RemoveParticleSystem(pKept);
  EXPECT_TRUE(pLamp->GetAttachedParticleSystems().empty());
  EXPECT_EQ(pKept->GetConnectedLightID(), tID_Invalid);
  // White and 1 are the neutral modifiers, so the system shows its own colour and brightness
  // again.
  EXPECT_EQ(pKept->GetColorMod(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pKept->GetBrightnessMod(), 1.0f);
  // Visible again although the light is still hidden: removal doesn't leave the system in the
  // state the light put it in.
  EXPECT_TRUE(pKept->IsVisible());
  // A system never attached is reset all the same.
  cParticleSystem* pStranger = mpWorld->CreateParticleSystem("stranger", "sparks", cVector3f(1, 1, 1));
  pStranger->SetBrightnessMod(5);
  pLamp->RemoveParticleSystem(pStranger);
  EXPECT_EQ(pStranger->GetBrightnessMod(), 1.0f);
}

// Sets attributes on hand-made elements and reads each one back from the created object. The
// values differ from one another wherever a mix-up would otherwise go unseen, as with the four
// fade distances.
TEST_F(cLightWorldObjectsTest, ParticleSystemAndSoundEntityElementsReadEveryAttribute) {
  cXmlElement ps("ParticleSystem", nullptr);
  ps.SetAttributeString("Name", "Smoke");
  ps.SetAttributeString("File", "sparks.ps");
  ps.SetAttributeString("Color", "0.5 0.5 0.5 1");
  ps.SetAttributeBool("FadeAtDistance", true);
  ps.SetAttributeFloat("MinFadeDistanceStart", 1);
  ps.SetAttributeFloat("MinFadeDistanceEnd", 2);
  ps.SetAttributeFloat("MaxFadeDistanceStart", 30);
  ps.SetAttributeFloat("MaxFadeDistanceEnd", 40);
  ps.SetAttributeFloat("Brightness", 4);
  ps.SetAttributeBool("CulledByFog", false);
  ps.SetAttributeString("ConnectLight", "Lamp");
  ps.SetAttributeString("WorldPos", "1 2 3");
  tWorldLightConnectionList connections;
  // No light named Chair_Lamp exists here. The call only notes the light's name and the system's
  // ID in the list, so the order of elements in a map doesn't matter.
  cParticleSystem* pSmoke = CreateParticleSystemFromElement(&ps, "Chair_", mpWorld.get(), true, &connections);
  ASSERT_NE(pSmoke, nullptr);
  // The prefix goes in front of the object's name and, further down, in front of the connected
  // light's name, so both stay within the same group of objects.
  EXPECT_EQ(pSmoke->GetName(), "Chair_Smoke");
  EXPECT_EQ(pSmoke->GetColor(), cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(pSmoke->GetFadeAtDistance());
  EXPECT_EQ(pSmoke->GetMinFadeDistanceStart(), 1.0f);
  EXPECT_EQ(pSmoke->GetMinFadeDistanceEnd(), 2.0f);
  EXPECT_EQ(pSmoke->GetMaxFadeDistanceStart(), 30.0f);
  EXPECT_EQ(pSmoke->GetMaxFadeDistanceEnd(), 40.0f);
  EXPECT_EQ(pSmoke->GetBrightness(), 4.0f);
  // The element doesn't mention culling by distance, so this checks the default for a missing
  // attribute.
  EXPECT_TRUE(pSmoke->GetCulledByDistance());
  EXPECT_FALSE(pSmoke->GetCulledByFog());
  // Static systems stay when they die.
  EXPECT_FALSE(pSmoke->GetRemoveWhenDead());
  EXPECT_EQ(pSmoke->GetWorldPosition(), cVector3f(1, 2, 3));
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0].msLightName, "Chair_Lamp");
  EXPECT_EQ(connections[0].mObjectID, pSmoke->GetID());

  // A file reaches only what the resource folders hold, not a path on the disk.
  ps.SetAttributeString("File", cString::To8Char(mFolder.Path("outside/stray.ps")));
  ps.SetAttributeString("Name", "Stray");
  test::cLogCapture log;
  EXPECT_EQ(CreateParticleSystemFromElement(&ps, "", mpWorld.get(), false, nullptr), nullptr);
  // The failed call must not leave a half-made system behind in the world.
  EXPECT_EQ(mpWorld->GetParticleSystem("Stray"), nullptr);

  cXmlElement sound("Sound", nullptr);
  sound.SetAttributeString("Name", "Hum");
  sound.SetAttributeString("SoundEntityFile", "hum.ogg");
  sound.SetAttributeFloat("MinDistance", 2);
  sound.SetAttributeFloat("MaxDistance", 20);
  sound.SetAttributeBool("UseCustomProperties", true);
  sound.SetAttributeFloat("Volume", 0.5f);
  sound.SetAttributeBool("Active", false);
  sound.SetAttributeString("WorldPos", "0 1 0");
  cSoundEntity* pHum = CreateSoundEntityFromElement(&sound, "", mpWorld.get());
  ASSERT_NE(pHum, nullptr);
  EXPECT_EQ(pHum->GetSoundFile(), "hum.ogg");
  // A sound placed by a map stays after it ends, unlike the one-shot sounds a flicker makes.
  EXPECT_FALSE(pHum->GetRemoveWhenOver());
  EXPECT_EQ(pHum->GetCustomMinDistance(), 2.0f);
  EXPECT_EQ(pHum->GetCustomMaxDistance(), 20.0f);
  EXPECT_TRUE(pHum->GetUseCustomProperties());
  EXPECT_EQ(pHum->GetVolume(), 0.5f);
  // Active was false, so the entity exists but starts out stopped.
  EXPECT_TRUE(pHum->IsStopped());
  EXPECT_EQ(pHum->GetWorldPosition(), cVector3f(0, 1, 0));
}

// The gobo's filtering, light mode and animation times are applied only together with a texture.
// Otherwise a missing file would still change how the light shines, for example by making it
// specular only.
TEST_F(cLightWorldObjectsTest, ASpotLightsGoboTextureCarriesItsSettingsOnlyWhenItLoads) {
  cXmlElement spot("SpotLight", nullptr);
  spot.SetAttributeString("Name", "Torch");
  spot.SetAttributeString("Gobo", "gobo.dds");
  spot.SetAttributeString("GoboType", "Specular");
  spot.SetAttributeFloat("GoboAnimFrameTime", 0.5f);
  spot.SetAttributeFloat("GoboAnimStartTime", 2);
  iLight* pTorch = CreateLightFromElement(&spot, "", mpWorld.get(), mpResources.get(), false, nullptr,
                                          cVector3f(1, 1, 1));
  ASSERT_NE(pTorch, nullptr);
  ASSERT_NE(pTorch->GetGoboTexture(), nullptr);
  EXPECT_EQ(pTorch->GetGoboTexture()->GetAnisotropyDegree(), 16.0f);
  // The GoboType "Specular" becomes light mode 2.
  EXPECT_EQ(pTorch->GetLightMode(), 2);
  // No animation mode was given, so none is set, yet the frame and start times are still stored.
  EXPECT_EQ(pTorch->GetGoboAnimMode(), eTextureAnimMode_None);
  EXPECT_EQ(pTorch->GetGoboAnimFrameTime(), 0.5f);
  EXPECT_EQ(pTorch->GetGoboAnimStartTime(), 2.0f);

  // A gobo that is not there: no texture, and none of the four values is applied.
  cXmlElement plain("SpotLight", nullptr);
  // This light has no gobo attributes and serves as the baseline, so the checks below needn't
  // repeat the default values.
  plain.SetAttributeString("Name", "Plain");
  iLight* pPlain = CreateLightFromElement(&plain, "", mpWorld.get(), mpResources.get(), false, nullptr,
                                          cVector3f(1, 1, 1));
  ASSERT_NE(pPlain, nullptr);
  // The element is reused with its type and times still in place, so only the missing file can
  // keep them from being applied.
  spot.SetAttributeString("Name", "Dark");
  spot.SetAttributeString("Gobo", "missing.dds");
  test::cLogCapture log;
  iLight* pDark = CreateLightFromElement(&spot, "", mpWorld.get(), mpResources.get(), false, nullptr,
                                         cVector3f(1, 1, 1));
  ASSERT_NE(pDark, nullptr);
  EXPECT_EQ(pDark->GetGoboTexture(), nullptr);
  // Mode and times equal the baseline's, not the 2, 0.5 and 2 from the element.
  EXPECT_EQ(pDark->GetLightMode(), pPlain->GetLightMode());
  EXPECT_EQ(pDark->GetGoboAnimFrameTime(), pPlain->GetGoboAnimFrameTime());
  EXPECT_EQ(pDark->GetGoboAnimStartTime(), pPlain->GetGoboAnimStartTime());
  // The light is created all the same, and the log names the file that could not be found.
  EXPECT_GT(log.CountContaining("missing.dds"), 0);
}

}  // namespace
}  // namespace vyke
