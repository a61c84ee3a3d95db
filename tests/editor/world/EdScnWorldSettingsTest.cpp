/*
 * Drives the editor world's settings through setters, undoable actions and XML elements, then
 * checks where each change should arrive: in the world's own getters, on the engine, its
 * directional light and the deferred renderer's statics, and in the module messages and log lines
 * sent. The tests share the fixture's mpWorld, mpEditor, mpCounter and mLog, whose counts run on
 * until they are cleared, so an expected number includes what the same test caused earlier. Later
 * tests put a cEdEnvParticlesSettings on top of the same world and use its setup count to see when
 * the particles are rebuilt. Save and load are checked by comparing attribute text, so names,
 * order and number format all matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdScnWorldSettingsXml.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using EdScnWorldSettingsTest = test::cEngineScnWorldFixture;

// The body sets nothing, so every value read here is what the fixture's reset left on the engine.
// Other tests lean on these numbers, for example the white cut of 3.5 and the shadow caster
// distance of 35.
TEST_F(EdScnWorldSettingsTest, TheResetPutsTheLevelSettingsOnTheEngine) {
  cLightDirectional* pLight = Engine()->GetDirectionalLight();
  ASSERT_NE(pLight, nullptr);
  EXPECT_FALSE(Engine()->GetFogActive());
  EXPECT_TRUE(Engine()->GetFogCulling());
  EXPECT_FLOAT_EQ(Engine()->GetFogEnd(), 20);
  EXPECT_FLOAT_EQ(Engine()->GetFogFalloffExp(), 1);
  EXPECT_FLOAT_EQ(Engine()->GetSecondaryFogEnd(), 20);
  EXPECT_FLOAT_EQ(pLight->GetShadowCasterDistance(), 35);
  EXPECT_FLOAT_EQ(pLight->GetShadowMapBiasMul(), 3);
  EXPECT_FLOAT_EQ(pLight->GetShadowMapSlopeScaleBiasMul(), 2.5f);
  // 0.57735 is 1/√3, the size of each component of a unit vector whose three components are
  // equally large. The direction is therefore expected at unit length, with a tolerance because of
  // the normalising.
  EXPECT_NEAR(pLight->GetDirection().x, 0.57735f, 1e-5f);
  EXPECT_NEAR(pLight->GetDirection().y, -0.57735f, 1e-5f);
  EXPECT_FLOAT_EQ(Engine()->GetToneMappingKey(), 0.5f);
  EXPECT_FLOAT_EQ(Engine()->GetToneMappingWhiteCut(), 3.5f);
  // These are static members of the renderer, shared by the whole process. A value written by one
  // test stays until a reset writes over it.
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAOPower, 4.4f);
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAORadius, 2);
  EXPECT_EQ(cRendererDeferred::mlSSAOBufferSizeDiv, 2);
  EXPECT_FLOAT_EQ(Engine()->GetDistanceCullScreenSize(), 0.05f);
  EXPECT_FLOAT_EQ(Engine()->GetDistanceCullRandomSize(), 0.25f);
  // An inactive sky box shows the background colour and no texture.
  EXPECT_EQ(Engine()->GetSkyBoxTexture(), nullptr);
  EXPECT_EQ(Engine()->GetSkyBoxColor(), mpWorld->GetBackgroundColor());
}

TEST_F(EdScnWorldSettingsTest, ViewSwitchesGateTheDocumentSwitches) {
  // The view switch goes off before the document switch goes on. The world then reports its fog as
  // active while the engine is told false, because the engine gets both switches combined. The one
  // view switch covers the primary and the secondary fog.
  mpWorld->SetShowFog(false);
  mpWorld->SetFogActive(true);
  mpWorld->SetSecondaryFogActive(true);
  EXPECT_TRUE(mpWorld->GetFogActive());
  EXPECT_FALSE(Engine()->GetFogActive());
  EXPECT_FALSE(Engine()->GetSecondaryFogActive());
  mpWorld->SetShowFog(true);
  EXPECT_TRUE(Engine()->GetFogActive());
  EXPECT_TRUE(Engine()->GetSecondaryFogActive());

  mpWorld->SetShowSkyBox(false);
  // The colour is set while the sky box is hidden, so the engine keeps showing the background
  // colour. The blue has to be remembered by the world and handed over once the view switch comes
  // on, without being set again.
  mpWorld->SetSkyBoxColor(cColor(0, 0, 1, 1));
  mpWorld->SetSkyBoxActive(true);
  EXPECT_EQ(Engine()->GetSkyBoxColor(), mpWorld->GetBackgroundColor());
  mpWorld->SetShowSkyBox(true);
  EXPECT_EQ(Engine()->GetSkyBoxColor(), cColor(0, 0, 1, 1));

  mpWorld->SetShowDistanceCulling(false);
  mpWorld->SetDistanceCullingActive(true);
  EXPECT_FALSE(Engine()->GetDistanceCullActive());
  mpWorld->SetShowDistanceCulling(true);
  EXPECT_TRUE(Engine()->GetDistanceCullActive());
}

TEST_F(EdScnWorldSettingsTest, SettersTellTheModulesWhatTheTablesSay) {
  // Drops the messages the fixture's setup caused, so that the counts below start from zero.
  mpCounter->Clear();
  // 1 is the brightness already held, so nothing is sent. The 2 that follows is a change and sends
  // WorldModify once, but not WorldParamsChange.
  mpWorld->SetSkyBoxBrightness(1);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 0);
  mpWorld->SetSkyBoxBrightness(2);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 1);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 0);

  // The fade time is kept aside because only a real change of exposure may touch it. Setting the
  // exposure to itself must leave it exactly as it was; changing it to 1.5 sets the fade to 0.5
  // and sends the first WorldParamsChange.
  float fFade = Engine()->GetToneMappingFadeTime();
  mpWorld->SetToneMappingExposure(mpWorld->GetToneMappingExposure());
  EXPECT_EQ(Engine()->GetToneMappingFadeTime(), fFade);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 0);
  mpWorld->SetToneMappingExposure(1.5f);
  EXPECT_FLOAT_EQ(Engine()->GetToneMappingFadeTime(), 0.5f);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);

  // Neither the blur amount nor the fog start announces WorldParamsChange, so the count stays at
  // the 1 from the exposure. Switching the shadows on does announce it and brings the count to 2.
  mpWorld->SetDirLightShadowBlurAmount(3);
  mpWorld->SetFogStart(4);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
  mpWorld->SetDirLightCastShadows(true);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 2);
}

TEST_F(EdScnWorldSettingsTest, EverySettingRoundTripsThroughItsElement) {
  // Values such as a fog end of 40 and an SSAO divisor of 4 differ from the reset's 20 and 2. A
  // reader that skipped such an attribute would leave the reset value, and the second write would
  // show another text.
  mpWorld->SetFogActive(true);
  mpWorld->SetFogCulling(false);
  mpWorld->SetFogColor(cColor(0.25f, 0.5f, 0.75f, 1));
  mpWorld->SetFogBrightness(2);
  mpWorld->SetFogStart(3);
  mpWorld->SetFogEnd(40);
  mpWorld->SetFogFalloffExp(2.5f);
  mpWorld->SetFogUnderwater(true);
  mpWorld->SetFogUseSkybox(true);
  mpWorld->SetFogNoiseStrength(0.5f);
  mpWorld->SetFogNoiseSize(7);
  mpWorld->SetFogNoiseTurbulence(cVector3f(1, 2, 3));
  mpWorld->SetSecondaryFogActive(true);
  mpWorld->SetSecondaryFogColor(cColor(0.5f, 0.25f, 0.125f, 0.5f));
  mpWorld->SetSecondaryFogStart(1);
  mpWorld->SetSecondaryFogEnd(9);
  mpWorld->SetSecondaryFogFalloffExp(3);
  mpWorld->SetSkyBoxColor(cColor(0.5f, 0.5f, 1, 1));
  mpWorld->SetSkyBoxTexture("sky.dds");
  mpWorld->SetSkyBoxBrightness(1.5f);
  mpWorld->SetSkyBoxActive(true);
  mpWorld->SetDirLightActive(true);
  mpWorld->SetDirLightDirection(cVector3f(0, -1, 0));
  mpWorld->SetDirLightDiffuseColor(cColor(1, 0.5f, 0.25f, 1));
  mpWorld->SetDirLightSkyColor(cColor(0.25f, 0.25f, 0.5f, 1));
  mpWorld->SetDirLightGroundColor(cColor(0.125f, 0.25f, 0.125f, 1));
  mpWorld->SetDirLightBrightness(0.25f);
  mpWorld->SetDirLightGoboAnimMode("Loop");
  mpWorld->SetDirLightGoboAnimStartTime(2);
  mpWorld->SetDirLightGoboAnimFrameTime(0.5f);
  mpWorld->SetDirLightGoboScale(cVector2f(2, 3));
  mpWorld->SetDirLightCastShadows(true);
  mpWorld->SetDirLightShadowCasterDistance(50);
  mpWorld->SetDirLightShadowMapBiasMul(4);
  mpWorld->SetDirLightShadowMapSlopeScaleBiasMul(5);
  mpWorld->SetDirLightAutoShadowSliceSettings(false);
  mpWorld->SetDirLightAutoShadowSliceLogTerm(0.5f);
  mpWorld->SetDirLightShadowBlurAmount(3);
  mpWorld->SetSSAOPower(2);
  mpWorld->SetSSAORadius(1.5f);
  mpWorld->SetSSAOBufferSizeDiv(4);
  mpWorld->SetToneMappingKey(0.25f);
  mpWorld->SetToneMappingExposure(1.5f);
  mpWorld->SetToneMappingWhiteCut(5);
  mpWorld->SetDistanceCullingActive(true);
  mpWorld->SetDistanceCullingMinRange(10);
  mpWorld->SetDistanceCullingScreenSize(0.1f);
  mpWorld->SetDistanceCullingRandomSize(0.5f);

  cXmlElement first("GlobalSettings", nullptr);
  WriteAll(&first);
  // The vectors are compared in order, so the sequence of the elements is checked as well as their
  // names. The same holds for the attribute list of DirLight below.
  EXPECT_EQ(ChildNames(&first), (std::vector<std::string>{"Fog", "SkyBox", "DirLight", "SSAO", "EnvParticles",
                                                           "PostEffects", "DistanceCulling"}));
  cXmlElement* pDirLight = first.GetFirstElement("DirLight");
  EXPECT_EQ(AttributeNames(pDirLight),
            (std::vector<std::string>{"Active", "ShadowCasterDist", "DiffuseColor", "Brightness", "Gobo",
                                      "GoboAnimMode", "GoboAnimStartTime", "GoboAnimFrameTime", "GoboScale",
                                      "Direction", "CastShadows", "SkyCol", "GroundCol", "ShadowMapBiasMul",
                                      "ShadowMapSlopeScaleBiasMul", "AutoShadowSliceSettings",
                                      "AutoShadowSliceLogTerm", "ShadowBlurAmount"}));
  // The brightness is a single float in the world but is saved as a colour: 0.25 fills the three
  // colour channels and the fourth is 1. Reading has to turn it back into one number, which is
  // checked after ReadAll.
  EXPECT_STREQ(pDirLight->GetAttribute("Brightness"), "0.25 0.25 0.25 1");
  EXPECT_STREQ(pDirLight->GetAttribute("GoboAnimMode"), "Loop");

  // Read into a world reset to other values, then write again: the same text.
  Reset();
  // The saved element holds true and 3 for these two. Setting them to false and 6 first means the
  // read has to overwrite them to pass.
  mpWorld->SetFogUnderwater(false);
  mpWorld->SetDirLightShadowBlurAmount(6);
  ReadAll(&first);
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightBrightness(), 0.25f);
  // The mode is set and saved as text but read back as a number. Across the tests here "None" is
  // 0, "Loop" is 1 and "Oscillate" is 2.
  EXPECT_EQ(mpWorld->GetDirLightGoboAnimMode(), 1);
  EXPECT_TRUE(Engine()->GetFogActive());
  EXPECT_EQ(cRendererDeferred::mlSSAOBufferSizeDiv, 4);
  cXmlElement second("GlobalSettings", nullptr);
  WriteAll(&second);
  // Each element of the first write is looked up by name in the second and its attributes are
  // compared as text, so a number that changed its formatting on the way would fail too. The
  // ASSERT stops the test before a missing element is dereferenced.
  for (iXmlNode* pNode : first.GetChildren()) {
    cXmlElement* pA = pNode->ToElement();
    cXmlElement* pB = second.GetFirstElement(pA->GetValue());
    ASSERT_NE(pB, nullptr);
    for (const auto& attr : pA->GetAttributes()) {
      EXPECT_STREQ(pB->GetAttribute(attr.msName), attr.msValue.c_str()) << pA->GetValue() << " " << attr.msName;
    }
  }
}

TEST_F(EdScnWorldSettingsTest, MissingAndOddAttributesGiveTheTableDefaults) {
  // Fog and DirLight exist here but carry few or no attributes. That is a different case from a
  // missing element: an element that is present resets its missing attributes to the defaults for
  // reading.
  cXmlElement settings("GlobalSettings", nullptr);
  cXmlElement* pFog = settings.CreateChildElement("Fog");
  cXmlElement* pDir = settings.CreateChildElement("DirLight");
  cXmlElement* pSSAO = settings.CreateChildElement("SSAO");
  pSSAO->SetAttribute("NumOfSteps", "9");
  pSSAO->SetAttribute("NormalMap", "true");
  // The upper-case spelling still finds its mode and gives 2, so the name is matched without
  // regard to case.
  pDir->SetAttribute("GoboAnimMode", "OSCILLATE");
  // 5 is neither the default nor the reset value. If the read left a missing attribute alone, the
  // 5 would still be there instead of 1.
  mpWorld->SetFogBrightness(5);
  ReadAll(&settings);
  EXPECT_FLOAT_EQ(mpWorld->GetFogBrightness(), 1) << "missing brightness";
  EXPECT_FLOAT_EQ(mpWorld->GetDirLightShadowCasterDistance(), 10) << "missing, while a reset gives 35";
  EXPECT_EQ(mpWorld->GetDirLightGoboAnimMode(), 2);

  // A brightness of zero is raised on reading: "0" comes back as 0.0001, so the world does not
  // hold zero after a load. A mode name that matches nothing falls back to 0, which is then
  // written as "None".
  pFog->SetAttribute("Brightness", "0");
  pDir->SetAttribute("GoboAnimMode", "spin");
  ReadAll(&settings);
  EXPECT_FLOAT_EQ(mpWorld->GetFogBrightness(), 0.0001f);
  EXPECT_EQ(mpWorld->GetDirLightGoboAnimMode(), 0);

  cXmlElement out("GlobalSettings", nullptr);
  WriteAll(&out);
  EXPECT_STREQ(out.GetFirstElement("DirLight")->GetAttribute("GoboAnimMode"), "None");
  cXmlElement* pOutSSAO = out.GetFirstElement("SSAO");
  // The writer still puts out the SSAO attributes that the world does not keep. The "9" and "true"
  // read in above are not carried through: NumOfSteps comes out as "0" and NormalMap as "false".
  EXPECT_EQ(AttributeNames(pOutSSAO), (std::vector<std::string>{"NormalMap", "NumOfDirections", "NumOfSteps",
                                                                 "AngleBias", "Power", "Radius", "BufferSizeDiv"}));
  EXPECT_STREQ(pOutSSAO->GetAttribute("NormalMap"), "false");
  EXPECT_STREQ(pOutSSAO->GetAttribute("NumOfDirections"), "0");
  EXPECT_STREQ(pOutSSAO->GetAttribute("NumOfSteps"), "0");
  EXPECT_STREQ(pOutSSAO->GetAttribute("AngleBias"), "0");

  // A missing element changes nothing.
  cXmlElement empty("GlobalSettings", nullptr);
  // 77 is neither the reset value of 20 nor anything a reader would supply, so finding it after
  // ReadAll shows that the fog was not touched.
  mpWorld->SetFogEnd(77);
  ReadAll(&empty);
  EXPECT_FLOAT_EQ(mpWorld->GetFogEnd(), 77);
}

// A gobo missing on this machine keeps its name, so opening and saving a map does not drop it.
TEST_F(EdScnWorldSettingsTest, AGoboThatDoesNotLoadKeepsItsNameAndIsRetried) {
  // With mbTexturesLoad false the world's texture loads fail, while mvTexturesAsked still collects
  // the names asked for. It is cleared so that requests made during the setup do not enter the
  // count below.
  mpWorld->mbTexturesLoad = false;
  mpWorld->mvTexturesAsked.clear();
  mpWorld->SetDirLightGobo("gobos/missing.tga");
  EXPECT_EQ(mpWorld->GetDirLightGobo(), "gobos/missing.tga");
  EXPECT_EQ(Engine()->GetDirectionalLight()->GetGoboTexture(), nullptr);
  EXPECT_EQ(mLog.CountContaining("gobos/missing.tga"), 1);
  // The name equals the one already held, yet it is not dropped as an unchanged value, because no
  // texture came of it. The second request brings the list to 2, so a file put in place later can
  // be picked up by setting the same name again.
  mpWorld->SetDirLightGobo("gobos/missing.tga");
  EXPECT_EQ(mpWorld->mvTexturesAsked.size(), 2u) << "a name that did not load is tried again";

  cXmlElement out("GlobalSettings", nullptr);
  // The engine has no gobo texture at this point, so the name can only be saved because the world
  // holds it apart from the texture.
  WriteDirLightElement(mpWorld, &out);
  EXPECT_STREQ(out.GetFirstElement("DirLight")->GetAttribute("Gobo"), "gobos/missing.tga");
}

// The colour grading and the environment particles' texture, missing on this machine, read from a
// map and written back: the names stay, the engine goes without, the log says why.
TEST_F(EdScnWorldSettingsTest, GradingAndParticleTexturesThatDoNotLoadKeepTheirNamesForTheSave) {
  // The lambdas in vCases capture this object by reference, so it has to be declared before them
  // and outlive them.
  cEdEnvParticlesSettings particles(mpWorld);
  // One row per saved texture name: where it sits in the map, how to read and write that element,
  // and how to ask the engine whether it got a texture. This lets two different owners, the world
  // and the particle settings, go through the same steps.
  struct tCase {
    const char* msElement;
    const char* msAttribute;
    const char* msFile;
    std::function<void(cXmlElement*)> mRead;
    std::function<void(cXmlElement*)> mWrite;
    std::function<bool()> mEngineHasIt;
  };
  const std::vector<tCase> vCases = {
      {"PostEffects", "ColorGradingTexture", "textures/colorgrading/missing.dds",
       [&](cXmlElement* apSettings) { EXPECT_TRUE(ReadPostEffectsElement(mpWorld, apSettings)); },
       [&](cXmlElement* apSettings) { WritePostEffectsElement(mpWorld, apSettings); },
       [&] { return Engine()->GetDefaultGradingTexture() != nullptr; }},
      {"EnvParticles", "Texture", "particles/missing_flake.tga",
       [&](cXmlElement* apSettings) { particles.Load(apSettings); },
       [&](cXmlElement* apSettings) { particles.Save(apSettings); },
       [&] { return particles.GetEngineParticles()->GetTexture() != nullptr; }},
  };
  mpWorld->mbTexturesLoad = false;
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msElement);
    cXmlElement in("GlobalSettings", nullptr);
    in.CreateChildElement(c.msElement)->SetAttribute(c.msAttribute, c.msFile);
    // Cleared for each case, so that the list holds exactly this case's file after the first read
    // and two requests after the second.
    mpWorld->mvTexturesAsked.clear();
    c.mRead(&in);
    EXPECT_EQ(mpWorld->mvTexturesAsked, std::vector<tString>{c.msFile});
    EXPECT_FALSE(c.mEngineHasIt());
    // The log is not cleared between the cases. The count of 1 still belongs to this case because
    // the two file names differ.
    EXPECT_EQ(mLog.CountContaining(c.msFile), 1) << "one warning naming the file";
    cXmlElement out("GlobalSettings", nullptr);
    c.mWrite(&out);
    ASSERT_NE(out.GetFirstElement(c.msElement), nullptr);
    // The text comes from the name kept by the owner, since the engine was just shown to have no
    // texture. A writer that asked the engine would save nothing useful here, and the map would
    // lose its reference.
    EXPECT_STREQ(out.GetFirstElement(c.msElement)->GetAttribute(c.msAttribute), c.msFile);
    // Read again, as a reopened map is: the name is tried again and still kept.
    c.mRead(&in);
    EXPECT_EQ(mpWorld->mvTexturesAsked.size(), 2u);
    cXmlElement again("GlobalSettings", nullptr);
    c.mWrite(&again);
    EXPECT_STREQ(again.GetFirstElement(c.msElement)->GetAttribute(c.msAttribute), c.msFile);
  }
  EXPECT_EQ(mpWorld->GetColorGradingTexture(), "textures/colorgrading/missing.dds");
  EXPECT_EQ(particles.GetTexture(), "particles/missing_flake.tga");
}

TEST_F(EdScnWorldSettingsTest, ASameValueDirectionalLightActionIsRefusedButASameValueFogActionIsKept) {
  cEdActionHandler* pHandler = mpEditor->GetActionHandler();
  // Index 0 of the directional light's floats is the brightness, and it is given the value it
  // already has. A refused action leaves three traces to check: nothing to undo, one error in the
  // log, and a world that still counts as unmodified.
  mpEditor->AddAction(mpWorld->CreateSetDirLightFloatAction(0, mpWorld->GetDirLightBrightness()));
  EXPECT_FALSE(pHandler->CanUndo());
  EXPECT_EQ(mLog.CountContaining("Error adding action Set Directional Light float"), 1);
  EXPECT_FALSE(mpWorld->IsModified());

  mpCounter->Clear();
  // Index 1 of the fog floats is the start, again with the value already held. The fog action does
  // not compare: it lands on the undo stack, marks the world modified and sends WorldModify,
  // although nothing looks different.
  mpEditor->AddAction(mpWorld->CreateSetFogFloatAction(1, mpWorld->GetFogStart(), false));
  EXPECT_TRUE(pHandler->CanUndo());
  EXPECT_TRUE(mpWorld->IsModified());
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 1);
}

TEST_F(EdScnWorldSettingsTest, UndoingASettingRestoresOnlyThatSetting) {
  cEdActionHandler* pHandler = mpEditor->GetActionHandler();
  mpWorld->SetFogColor(cColor(0.25f, 0.25f, 0.25f, 1));
  mpWorld->SetSecondaryFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  // The true picks the secondary fog, as the engine's values below show.
  mpEditor->AddAction(mpWorld->CreateSetFogColorAction(cColor(1, 0, 0, 1), true));
  // Colour channels of zero reach the engine as half of one 8-bit step, 0.5/255 or about 0.00196.
  // The red (1, 0, 0) therefore arrives as (1, 0.00196, 0.00196), and the expected value has to
  // include that.
  EXPECT_EQ(Engine()->GetSecondaryFogColor(), cColor(1, 0.5f / 255, 0.5f / 255, 1));
  // The primary fog is changed between doing and undoing. An undo that restored both fogs from one
  // snapshot would bring back the 0.25 grey here; it has to put back only the secondary colour.
  mpWorld->SetFogColor(cColor(0, 1, 0, 1));
  pHandler->Undo();
  EXPECT_EQ(Engine()->GetSecondaryFogColor(), cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Engine()->GetFogColor(), cColor(0.5f / 255, 1, 0.5f / 255, 1)) << "the primary fog is left alone";

  struct Case {
    int mlKind;
    float mfValue;
  };
  // Kind 6 is the gobo's frame time and kind 7 its start time. The two are easy to swap, so each
  // is set to its own number and read through its own getter, picked by the kind.
  for (const Case& c : {Case{6, 0.25f}, Case{7, 3.0f}}) {
    SCOPED_TRACE(c.mlKind);
    // Read before the action is added, because adding it also carries it out.
    float fBefore = c.mlKind == 6 ? mpWorld->GetDirLightGoboAnimFrameTime() : mpWorld->GetDirLightGoboAnimStartTime();
    mpEditor->AddAction(mpWorld->CreateSetDirLightFloatAction(c.mlKind, c.mfValue));
    EXPECT_FLOAT_EQ(c.mlKind == 6 ? mpWorld->GetDirLightGoboAnimFrameTime() : mpWorld->GetDirLightGoboAnimStartTime(),
                    c.mfValue);
    pHandler->Undo();
    EXPECT_FLOAT_EQ(c.mlKind == 6 ? mpWorld->GetDirLightGoboAnimFrameTime() : mpWorld->GetDirLightGoboAnimStartTime(),
                    fBefore);
  }

  // Index 0 of the directional light's two-component values is the gobo scale. It was never set in
  // this test, so the undo has to return to the reset value of (1, 1).
  mpEditor->AddAction(mpWorld->CreateSetDirLightVec2Action(0, cVector2f(4, 5)));
  EXPECT_EQ(mpWorld->GetDirLightGoboScale(), cVector2f(4, 5));
  pHandler->Undo();
  EXPECT_EQ(mpWorld->GetDirLightGoboScale(), cVector2f(1, 1));

  // NumOfSteps has no storage: kept for undo, changes nothing.
  float fPower = mpWorld->GetSSAOPower();
  int lDiv = mpWorld->GetSSAOBufferSizeDiv();
  // Index 1 is accepted and can be undone although it has no value to change. The divisor and the
  // power are compared to make sure the 3 did not end up in a neighbouring setting.
  mpEditor->AddAction(mpWorld->CreateSetSSAOIntAction(1, 3));
  EXPECT_TRUE(pHandler->CanUndo());
  EXPECT_EQ(mpWorld->GetSSAOBufferSizeDiv(), lDiv);
  EXPECT_FLOAT_EQ(mpWorld->GetSSAOPower(), fPower);

  // Tone mapping reads its old value just before doing.
  auto* pTone = mpWorld->CreateSetToneMappingFloatAction(2, 7);
  // The white cut is 3.5 when the action is created and 6 when it is added. Undo gives 6, so the
  // old value was taken when the action was carried out; taken at creation, it would have been
  // 3.5.
  mpWorld->SetToneMappingWhiteCut(6);
  mpEditor->AddAction(pTone);
  pHandler->Undo();
  EXPECT_FLOAT_EQ(mpWorld->GetToneMappingWhiteCut(), 6);
}

TEST_F(EdScnWorldSettingsTest, EnvironmentParticlesLoadBuildOnceAndTakeTheirDefaults) {
  // Construction already provides the engine particles, but does not build them: the setup count
  // is still 0 and grows only with a build.
  cEdEnvParticlesSettings settings(mpWorld);
  ASSERT_NE(settings.GetEngineParticles(), nullptr);
  EXPECT_FLOAT_EQ(settings.GetBoxDistance(), 2) << "a reset gives 2";
  EXPECT_EQ(settings.GetSetupCount(), 0);

  cXmlElement parent("GlobalSettings", nullptr);
  cXmlElement* pEl = parent.CreateChildElement("EnvParticles");
  pEl->SetAttribute("Active", "true");
  pEl->SetAttribute("BoxSize", "50");
  pEl->SetAttribute("NumParticles", "20");
  // A box size of 50 and a count of 20 both differ from the reset's 30 and 100, and through the
  // setters each would cause a build of its own. Loading has to collect them into a single one.
  settings.Load(&parent);
  EXPECT_EQ(settings.GetSetupCount(), 1) << "built once, after every value was read";
  EXPECT_FLOAT_EQ(settings.GetBoxSize(), 50);
  EXPECT_FLOAT_EQ(settings.GetBoxDistance(), 30) << "missing gives 30";
  EXPECT_TRUE(Engine()->GetEnvParticlesActive());
  EXPECT_TRUE(settings.GetEngineParticles()->IsSetUp());

  // A box-size change rebuilds even while inactive.
  settings.SetActive(false);
  settings.SetFloat(cEdEnvParticlesSettings::eFloat_BoxSize, 40);
  EXPECT_EQ(settings.GetSetupCount(), 2);
  EXPECT_FALSE(Engine()->GetEnvParticlesActive());
}

// Each of the five values the particles are built from rebuilds them at once when it changes,
// switched off or not, and not when it is set to what it holds; a reset puts them back unbuilt.
TEST_F(EdScnWorldSettingsTest, EachBuildValueRebuildsOnlyWhenItChanges) {
  using S = cEdEnvParticlesSettings;
  cEdEnvParticlesSettings settings(mpWorld);
  // The cases below are meant to show building while switched off, so the test has no meaning if
  // the particles start out active.
  ASSERT_FALSE(settings.IsActive());
  // mSetSame passes the value a reset gives, mSetNew a different one, and mIsNew tells whether the
  // new one is held. Where the engine particles are asked as well, both sides must agree.
  struct tCase {
    const char* msWhat;
    std::function<void()> mSetSame;
    std::function<void()> mSetNew;
    std::function<bool()> mIsNew;
  };
  // The values for mSetSame are the reset values: 30, 100, (1, 1), 1 by 1 and false. If a reset
  // value changes, the matching row has to change with it, or the first call of the case would
  // already cause a rebuild.
  const std::vector<tCase> vCases = {
      {"box size", [&] { settings.SetFloat(S::eFloat_BoxSize, 30); }, [&] { settings.SetFloat(S::eFloat_BoxSize, 20); },
       [&] { return settings.GetBoxSize() == 20 && settings.GetEngineParticles()->GetBoxSize() == 20; }},
      {"particle count", [&] { settings.SetParticleNum(100); }, [&] { settings.SetParticleNum(7); },
       [&] { return settings.GetParticleNum() == 7 && settings.GetEngineParticles()->GetParticleNum() == 7; }},
      {"particle size", [&] { settings.SetVec2(S::eVec2_ParticleSize, cVector2f(1, 1)); },
       [&] { settings.SetVec2(S::eVec2_ParticleSize, cVector2f(0.5f, 2)); },
       [&] {
         cVector2f v;
         // GetVec2 returns whether it knows the index and hands the value out through v, so v is
         // compared only after the call has succeeded.
         return settings.GetVec2(S::eVec2_ParticleSize, v) && v == cVector2f(0.5f, 2);
       }},
      // 1.9 truncates to the 1 it holds already.
      {"UV subdivision", [&] { settings.SetVec2(S::eVec2_SubDivUV, cVector2f(1.9f, 1.2f)); },
       [&] { settings.SetVec2(S::eVec2_SubDivUV, cVector2f(4, 1)); },
       [&] { return settings.GetSubDivUV() == cVector2l(4, 1); }},
      {"affected by light", [&] { settings.SetBool(S::eBool_AffectedByLight, false); },
       [&] { settings.SetBool(S::eBool_AffectedByLight, true); },
       [&] {
         bool b = false;
         return settings.GetBool(S::eBool_AffectedByLight, b) && b;
       }},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // The setup count runs on from case to case, so each case measures from its own starting
    // point.
    const int lSetups = settings.GetSetupCount();
    c.mSetSame();
    EXPECT_EQ(settings.GetSetupCount(), lSetups);
    EXPECT_FALSE(c.mIsNew());
    c.mSetNew();
    EXPECT_EQ(settings.GetSetupCount(), lSetups + 1);
    EXPECT_TRUE(c.mIsNew());
    EXPECT_TRUE(settings.GetEngineParticles()->IsSetUp());
    // The new value is now the one held, so the call that just rebuilt must do nothing the second
    // time.
    c.mSetNew();
    EXPECT_EQ(settings.GetSetupCount(), lSetups + 1) << "the same value again builds nothing";
  }
  EXPECT_FALSE(Engine()->GetEnvParticlesActive()) << "building does not switch them on";

  const int lSetups = settings.GetSetupCount();
  settings.Reset();
  EXPECT_EQ(settings.GetSetupCount(), lSetups) << "a reset builds nothing";
  // mIsNew turning false for every case shows that the reset undid all five values, although the
  // setup count did not move.
  for (const tCase& c : vCases) EXPECT_FALSE(c.mIsNew()) << c.msWhat;
  EXPECT_FLOAT_EQ(settings.GetBoxSize(), 30);
  EXPECT_EQ(settings.GetParticleNum(), 100);
  EXPECT_EQ(settings.GetSubDivUV(), cVector2l(1, 1));
}

TEST_F(EdScnWorldSettingsTest, EnvironmentParticleActionsApplyTruncateAndTellTheModules) {
  cEdEnvParticlesSettings settings(mpWorld);
  cEdActionHandler* pHandler = mpEditor->GetActionHandler();
  cEdObjectContainer* pMain = mpWorld->GetMainObjectContainer();
  // The container's counter is compared relative to this start. Doing an action raises it by one
  // and undoing brings it back, whereas the module messages go up both times: 1 after doing, 2
  // after undoing.
  uint32_t lCounter = pMain->GetModificationCounter();
  mpCounter->Clear();
  // The type of the value decides which list the index belongs to; here it is the list of
  // two-component values. The subdivision is stored as whole numbers, so 2.7 and 3.9 are cut to 2
  // and 3 rather than rounded to 3 and 4.
  mpEditor->AddAction(settings.CreateSetPropertyAction(cEdEnvParticlesSettings::eVec2_SubDivUV, cVector2f(2.7f, 3.9f)));
  EXPECT_EQ(settings.GetSubDivUV(), cVector2l(2, 3));
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
  EXPECT_EQ(pMain->GetModificationCounter(), lCounter + 1);
  cXmlElement out("GlobalSettings", nullptr);
  settings.Save(&out);
  // Saved while the action is still in force, so the text shows the truncated whole numbers. The
  // element is used again below for its attribute names, which the undo does not affect.
  EXPECT_STREQ(out.GetFirstElement("EnvParticles")->GetAttribute("SubDivUV"), "2 3");
  pHandler->Undo();
  EXPECT_EQ(settings.GetSubDivUV(), cVector2l(1, 1));
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 2);
  EXPECT_EQ(pMain->GetModificationCounter(), lCounter);

  // The value it holds, or an index the type lacks: refused.
  mpEditor->AddAction(settings.CreateSetPropertyAction(cEdEnvParticlesSettings::eFloat_BoxSize, 30.0f));
  // 30 is the box size held after a reset, and the float list ends at index 7, so 12 lies outside
  // it. Each action adds one error line, which makes two.
  mpEditor->AddAction(settings.CreateSetPropertyAction(12, 5.0f));
  EXPECT_EQ(mLog.CountContaining("Error adding action Set Property "), 2);

  cXmlElement* pSaved = out.GetFirstElement("EnvParticles");
  EXPECT_EQ(AttributeNames(pSaved),
            (std::vector<std::string>{"Color", "Brightness", "BoxDistance", "GravityVelocity",
                                      "GravitySpeedRandomAmount", "WindVelocity", "WindSpeedRandomAmount",
                                      "WindDirRandomAmount", "RotateVelocity", "RotateSpeedRandomAmount",
                                      "RotateBothDirs", "NumIterations", "FadeInStart", "FadeInEnd", "FadeOutStart",
                                      "FadeOutEnd", "BoxSize", "NumParticles", "ParticleSize", "SubDivUV",
                                      "AffectedByLight", "Texture", "Active"}));
}

// Every value of the environment particles is written in its attribute's format and read back
// into a reset object and its engine particles; the particles are built once, by "Active", read last.
TEST_F(EdScnWorldSettingsTest, EveryEnvironmentParticleValueIsSavedInItsFormatAndReadBack) {
  using S = cEdEnvParticlesSettings;
  cEdEnvParticlesSettings settings(mpWorld);
  // The fractions used here, such as 0.25, 0.75 and 2.5, are exact in binary, so the saved text
  // can be compared character by character.
  settings.SetColor(cColor(0.5f, 0.25f, 0.75f, 0.5f));
  settings.SetFloat(S::eFloat_Brightness, 2.5f);
  settings.SetFloat(S::eFloat_BoxDistance, 12);
  settings.SetFloat(S::eFloat_BoxSize, 40);
  settings.SetFloat(S::eFloat_IterationNum, 3);
  settings.SetFloat(S::eFloat_GravitySpeedRandom, 0.25f);
  settings.SetFloat(S::eFloat_WindSpeedRandom, 0.5f);
  settings.SetFloat(S::eFloat_WindDirRandom, 0.75f);
  settings.SetFloat(S::eFloat_RotateSpeedRandom, 1.5f);
  settings.SetGravityVelocity(cVector3f(0, -1.5f, 0));
  settings.SetWindVelocity(cVector3f(1, 0, -2));
  settings.SetRotateVelocity(cVector3f(0, 1, 2));
  settings.SetBool(S::eBool_RotateBothDirs, true);
  settings.SetBool(S::eBool_AffectedByLight, true);
  // A fade is set as one pair but saved as two attributes: (0.5, 2) becomes FadeInStart "0.5" and
  // FadeInEnd "2". The fade out is split in the same way.
  settings.SetVec2(S::eVec2_FadeIn, cVector2f(0.5f, 2));
  settings.SetVec2(S::eVec2_FadeOut, cVector2f(8, 16));
  settings.SetVec2(S::eVec2_ParticleSize, cVector2f(0.5f, 0.25f));
  settings.SetVec2(S::eVec2_SubDivUV, cVector2f(2, 3));
  settings.SetParticleNum(250);
  settings.SetActive(true);

  cXmlElement first("GlobalSettings", nullptr);
  settings.Save(&first);
  cXmlElement* pSaved = first.GetFirstElement("EnvParticles");
  ASSERT_NE(pSaved, nullptr);
  // The expected text of every attribute, used three times: for the first save, for the save after
  // reading back, and for the check that a missing element changes nothing.
  const std::vector<std::pair<const char*, const char*>> vTexts = {
      {"Color", "0.5 0.25 0.75 0.5"}, {"Brightness", "2.5"}, {"BoxDistance", "12"},
      {"GravityVelocity", "0 -1.5 0"}, {"GravitySpeedRandomAmount", "0.25"}, {"WindVelocity", "1 0 -2"},
      {"WindSpeedRandomAmount", "0.5"}, {"WindDirRandomAmount", "0.75"}, {"RotateVelocity", "0 1 2"},
      {"RotateSpeedRandomAmount", "1.5"}, {"RotateBothDirs", "true"}, {"NumIterations", "3"},
      {"FadeInStart", "0.5"}, {"FadeInEnd", "2"}, {"FadeOutStart", "8"}, {"FadeOutEnd", "16"},
      {"BoxSize", "40"}, {"NumParticles", "250"}, {"ParticleSize", "0.5 0.25"}, {"SubDivUV", "2 3"},
      {"AffectedByLight", "true"}, {"Texture", ""}, {"Active", "true"}};
  for (const auto& [sName, sText] : vTexts) EXPECT_STREQ(pSaved->GetAttribute(sName), sText) << sName;

  // Without the reset the load could pass on values left over from the setters. The setup count is
  // read only afterwards, because those setters and the switching on have already caused builds.
  settings.Reset();
  EXPECT_FALSE(Engine()->GetEnvParticlesActive());
  const int lSetups = settings.GetSetupCount();
  settings.Load(&first);
  EXPECT_EQ(settings.GetSetupCount(), lSetups + 1);
  EXPECT_TRUE(Engine()->GetEnvParticlesActive());
  // The engine particles carry what was read.
  cEnvironmentParticles* pEngine = settings.GetEngineParticles();
  EXPECT_EQ(pEngine->GetColor(), cColor(0.5f, 0.25f, 0.75f, 0.5f));
  EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 2.5f);
  EXPECT_FLOAT_EQ(pEngine->GetBoxDistance(), 12);
  EXPECT_FLOAT_EQ(pEngine->GetBoxSize(), 40);
  EXPECT_EQ(pEngine->GetParticleNum(), 250);
  EXPECT_FLOAT_EQ(pEngine->GetIterationNum(), 3);
  EXPECT_EQ(pEngine->GetGravityVelocity(), cVector3f(0, -1.5f, 0));
  EXPECT_EQ(pEngine->GetWindVelocity(), cVector3f(1, 0, -2));
  EXPECT_EQ(pEngine->GetRotateVelocity(), cVector3f(0, 1, 2));
  EXPECT_FLOAT_EQ(pEngine->GetFadeInStart(), 0.5f);
  EXPECT_FLOAT_EQ(pEngine->GetFadeInEnd(), 2);
  EXPECT_FLOAT_EQ(pEngine->GetFadeOutStart(), 8);
  EXPECT_FLOAT_EQ(pEngine->GetFadeOutEnd(), 16);
  EXPECT_TRUE(pEngine->IsSetUp());
  // And the object's own values, read back through their indices.
  float fValue = 0;
  for (const auto& [lIndex, fExpected] : std::vector<std::pair<int, float>>{{S::eFloat_GravitySpeedRandom, 0.25f},
                                                                            {S::eFloat_WindSpeedRandom, 0.5f},
                                                                            {S::eFloat_WindDirRandom, 0.75f},
                                                                            {S::eFloat_RotateSpeedRandom, 1.5f}}) {
    // The ASSERT is needed because an unlisted index leaves fValue as it was; the comparison would
    // then use the number from the previous round.
    ASSERT_TRUE(settings.GetFloat(lIndex, fValue));
    EXPECT_FLOAT_EQ(fValue, fExpected) << lIndex;
  }
  bool bValue = false;
  ASSERT_TRUE(settings.GetBool(S::eBool_RotateBothDirs, bValue));
  EXPECT_TRUE(bValue);
  ASSERT_TRUE(settings.GetBool(S::eBool_AffectedByLight, bValue));
  EXPECT_TRUE(bValue);
  cVector2f vValue;
  ASSERT_TRUE(settings.GetVec2(S::eVec2_ParticleSize, vValue));
  EXPECT_EQ(vValue, cVector2f(0.5f, 0.25f));
  EXPECT_EQ(settings.GetSubDivUV(), cVector2l(2, 3));

  cXmlElement second("GlobalSettings", nullptr);
  settings.Save(&second);
  for (const auto& [sName, sText] : vTexts)
    EXPECT_STREQ(second.GetFirstElement("EnvParticles")->GetAttribute(sName), sText) << sName;

  // The engine's own map reader builds the same particles from the saved element.
  cWorldLoaderVykeMapSplit loader;
  // The engine's loader takes the EnvParticles element itself, whereas settings.Load takes the
  // parent and looks for the element. Both have to understand the same text, or a map would look
  // different in the editor and in the engine.
  loader.LoadEnvironmentParticles(Engine(), pSaved);
  cEnvironmentParticles* pRead = Engine()->GetEnvironmentParticles("WorldEnvParticles");
  ASSERT_NE(pRead, nullptr);
  // The loader's particles have to be a separate object. If both pointers were the same, the
  // comparisons below would test the editor's particles against themselves.
  ASSERT_NE(pRead, pEngine);
  EXPECT_EQ(pRead->GetColor(), pEngine->GetColor());
  EXPECT_FLOAT_EQ(pRead->GetBrightness(), 2.5f);
  EXPECT_FLOAT_EQ(pRead->GetBoxDistance(), 12);
  EXPECT_FLOAT_EQ(pRead->GetBoxSize(), 40);
  EXPECT_EQ(pRead->GetParticleNum(), 250);
  EXPECT_FLOAT_EQ(pRead->GetIterationNum(), 3);
  EXPECT_EQ(pRead->GetGravityVelocity(), cVector3f(0, -1.5f, 0));
  EXPECT_EQ(pRead->GetWindVelocity(), cVector3f(1, 0, -2));
  EXPECT_EQ(pRead->GetRotateVelocity(), cVector3f(0, 1, 2));
  EXPECT_FLOAT_EQ(pRead->GetFadeInStart(), 0.5f);
  EXPECT_FLOAT_EQ(pRead->GetFadeInEnd(), 2);
  EXPECT_FLOAT_EQ(pRead->GetFadeOutStart(), 8);
  EXPECT_FLOAT_EQ(pRead->GetFadeOutEnd(), 16);
  EXPECT_TRUE(pRead->IsSetUp());

  // An element without attributes gives every missing default; a reset gives the same but a box
  // distance of 2; a parent without the element changes nothing.
  std::map<std::string, std::string> mapMissing = {
      {"Color", "1 1 1 1"}, {"Brightness", "1"}, {"BoxDistance", "30"}, {"GravityVelocity", "0 0 0"},
      {"GravitySpeedRandomAmount", "0"}, {"WindVelocity", "0 0 0"}, {"WindSpeedRandomAmount", "0"},
      {"WindDirRandomAmount", "0"}, {"RotateVelocity", "0 0 0"}, {"RotateSpeedRandomAmount", "0"},
      {"RotateBothDirs", "false"}, {"NumIterations", "1"}, {"FadeInStart", "0.2"}, {"FadeInEnd", "1"},
      {"FadeOutStart", "10"}, {"FadeOutEnd", "20"}, {"BoxSize", "30"}, {"NumParticles", "100"},
      {"ParticleSize", "1 1"}, {"SubDivUV", "1 1"}, {"AffectedByLight", "false"}, {"Texture", ""},
      {"Active", "false"}};
  // Saves the current state into a fresh element and compares it by attribute name. It captures
  // settings by reference, so each call checks the state at that moment.
  auto ExpectSaved = [&](const std::map<std::string, std::string>& amapTexts) {
    cXmlElement out("GlobalSettings", nullptr);
    settings.Save(&out);
    for (const auto& [sName, sText] : amapTexts)
      EXPECT_STREQ(out.GetFirstElement("EnvParticles")->GetAttribute(sName), sText.c_str()) << sName;
  };
  cXmlElement bare("GlobalSettings", nullptr);
  // The values from the first element, with the particles active, are still in force here. The
  // bare element has to replace them all, including Active, so loading it also switches the
  // particles off.
  bare.CreateChildElement("EnvParticles");
  settings.Load(&bare);
  EXPECT_FALSE(Engine()->GetEnvParticlesActive());
  ExpectSaved(mapMissing);
  // Brings back the values that differ from the defaults, so that the load from the empty parent
  // has something it could wrongly overwrite.
  settings.Load(&first);
  cXmlElement none("GlobalSettings", nullptr);
  settings.Load(&none);
  ExpectSaved(std::map<std::string, std::string>(vTexts.begin(), vTexts.end()));
  settings.Reset();
  // Changes the shared table for the last check only, so it must come after the check of the
  // missing defaults, which expects 30.
  mapMissing["BoxDistance"] = "2";
  ExpectSaved(mapMissing);
  EXPECT_FALSE(Engine()->GetEnvParticlesActive());
}

// An action of each value type changes the value of its index, tells the modules and the main
// container each time it is done or undone, and is refused for an index its type does not list.
// The particle count and the box size rebuild the particles; the bool of index 0 switches them.
TEST_F(EdScnWorldSettingsTest, EachEnvironmentParticleActionTypeSetsItsIndexAndRefusesOthers) {
  using S = cEdEnvParticlesSettings;
  cEdEnvParticlesSettings settings(mpWorld);
  cEdActionHandler* pHandler = mpEditor->GetActionHandler();
  cEdObjectContainer* pMain = mpWorld->GetMainObjectContainer();
  // Kept for the whole test, across every rebuild. The checks depend on a rebuild filling this
  // same object again instead of replacing it.
  cEnvironmentParticles* pEngine = settings.GetEngineParticles();
  // One row per action. The action is made by a function, so it is created only when its case is
  // reached and the previous case has been undone.
  struct tCase {
    const char* msWhat;
    std::function<iEdAction*()> mCreate;
    std::function<bool()> mIsNew;  // the new value stands (and the old one once undone: !mIsNew)
    int mlSetups;                  // rebuilds when done
    int mlUndoSetups;              // and when undone: switching off builds nothing
  };
  // Index 0 appears with an int, a string and a colour and means something different each time:
  // the particle count, the texture and the colour. The type of the value selects the list and the
  // index selects the entry within it.
  const std::vector<tCase> vCases = {
      {"float wind direction random", [&] { return settings.CreateSetPropertyAction(S::eFloat_WindDirRandom, 0.5f); },
       [&] { float f = 0; return settings.GetFloat(S::eFloat_WindDirRandom, f) && f == 0.5f; }, 0, 0},
      {"float box size", [&] { return settings.CreateSetPropertyAction(S::eFloat_BoxSize, 45.0f); },
       [&] { return settings.GetBoxSize() == 45 && pEngine->GetBoxSize() == 45; }, 1, 1},
      {"int particle count", [&] { return settings.CreateSetPropertyAction(0, 42); },
       [&] { return settings.GetParticleNum() == 42 && pEngine->GetParticleNum() == 42; }, 1, 1},
      {"bool active", [&] { return settings.CreateSetPropertyAction(S::eBool_Active, true); },
       [&] { return settings.IsActive() && Engine()->GetEnvParticlesActive(); }, 1, 0},
      {"bool rotate both directions", [&] { return settings.CreateSetPropertyAction(S::eBool_RotateBothDirs, true); },
       [&] { bool b = false; return settings.GetBool(S::eBool_RotateBothDirs, b) && b; }, 0, 0},
      {"vec2 fade out", [&] { return settings.CreateSetPropertyAction(S::eVec2_FadeOut, cVector2f(5, 6)); },
       [&] { return pEngine->GetFadeOutStart() == 5 && pEngine->GetFadeOutEnd() == 6; }, 0, 0},
      {"vec3 rotate", [&] { return settings.CreateSetPropertyAction(S::eVec3_Rotate, cVector3f(1, 2, 3)); },
       [&] { return pEngine->GetRotateVelocity() == cVector3f(1, 2, 3); }, 0, 0},
      {"string texture", [&] { return settings.CreateSetPropertyAction(0, tString("particles/none_here.dds")); },
       [&] { return settings.GetTexture() == "particles/none_here.dds"; }, 0, 0},
      {"colour", [&] { return settings.CreateSetPropertyAction(0, cColor(0.5f, 0.5f, 0.25f, 1)); },
       [&] { return pEngine->GetColor() == cColor(0.5f, 0.5f, 0.25f, 1); }, 0, 0},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // The case proves nothing if the new value is already in place, and the action would be
    // refused as unchanged.
    ASSERT_FALSE(c.mIsNew());
    const uint32_t lCounter = pMain->GetModificationCounter();
    const int lSetups = settings.GetSetupCount();
    mpCounter->Clear();
    mpEditor->AddAction(c.mCreate());
    EXPECT_TRUE(c.mIsNew());
    EXPECT_EQ(settings.GetSetupCount(), lSetups + c.mlSetups);
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
    EXPECT_EQ(pMain->GetModificationCounter(), lCounter + 1);
    pHandler->Undo();
    EXPECT_FALSE(c.mIsNew());
    // The count is cumulative. The box size builds once when done and once when undone, so it ends
    // 2 above the start; switching on builds once and switching off not at all, so it ends 1
    // above.
    EXPECT_EQ(settings.GetSetupCount(), lSetups + c.mlSetups + c.mlUndoSetups);
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 2);
    EXPECT_EQ(pMain->GetModificationCounter(), lCounter);
    pHandler->Redo();
    EXPECT_TRUE(c.mIsNew());
    // Leaves the reset value behind. The list of refused actions below depends on it, for instance
    // when it sets the particle count to the 100 already held.
    pHandler->Undo();
  }

  // Indices past each type's list, and the values already held, are refused with the action's label.
  mLog.Clear();
  mpCounter->Clear();
  // The first seven use the first index past each list, which puts the sizes at eight floats, one
  // int, three bools, four pairs, three vectors, one string and one colour. The last four use a
  // listed index with the value it already holds. A new entry in one of the lists makes its index
  // here valid and has to be followed by a change to this table.
  const std::vector<iEdAction*> vRefused = {
      settings.CreateSetPropertyAction(8, 1.0f),
      settings.CreateSetPropertyAction(1, 7),
      settings.CreateSetPropertyAction(3, true),
      settings.CreateSetPropertyAction(4, cVector2f(3, 3)),
      settings.CreateSetPropertyAction(3, cVector3f(1, 1, 1)),
      settings.CreateSetPropertyAction(1, tString("flake.dds")),
      settings.CreateSetPropertyAction(1, cColor(0, 0, 0, 1)),
      settings.CreateSetPropertyAction(0, 100),
      settings.CreateSetPropertyAction(S::eBool_Active, false),
      settings.CreateSetPropertyAction(0, tString()),
      settings.CreateSetPropertyAction(0, cColor(1, 1, 1, 1)),
  };
  for (iEdAction* pAction : vRefused) mpEditor->AddAction(pAction);
  EXPECT_EQ(mLog.Count("ERROR: Error adding action Set Property \n"), static_cast<int>(vRefused.size()));
  // A refused action is never carried out, so the modules hear nothing of it.
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 0);

  // A NaN differs from every value, itself included: both actions are taken.
  mLog.Clear();
  // The test for an unchanged value relies on equality, and NaN is not equal even to NaN. The
  // second action is therefore accepted as a change although it sets the same thing.
  mpEditor->AddAction(settings.CreateSetPropertyAction(S::eFloat_Brightness, std::nanf("")));
  EXPECT_TRUE(std::isnan(pEngine->GetBrightness()));
  mpEditor->AddAction(settings.CreateSetPropertyAction(S::eFloat_Brightness, std::nanf("")));
  EXPECT_EQ(mLog.CountContaining("Error adding action"), 0);
  // Two undos, because two actions were taken: the first goes back from NaN to NaN, and only the
  // second restores the 1 held before.
  pHandler->Undo();
  pHandler->Undo();
  EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 1);

  // A float index the type does not list leaves the caller's value.
  float fValue = 9;
  // The valid float indices run from 0 to 7, so 8 is the first one refused. The 9 given beforehand
  // shows whether the call wrote to the variable all the same.
  EXPECT_FALSE(settings.GetFloat(8, fValue));
  EXPECT_FLOAT_EQ(fValue, 9);
}

}  // namespace
}  // namespace vyke
