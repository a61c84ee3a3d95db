// The deferred light programs on the real device: every kind of light variant, the box-light
// programs and the resolve program compile through the preprocessor and the GLSL translator and
// link, at each shadow quality; the fixed defines carry plain values.

#include <gtest/gtest.h>

#include <iterator>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LightInstanceData.h"
#include "engine/graphics/LightPrograms.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/ShadowMapSchedule.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;

// Joins the lines as they are, because captured lines carry their own newline. The tests stream it
// into a failed expectation; gtest evaluates a streamed message only on failure, so the text holds
// what was logged up to that moment.
std::string Joined(const test::cLogCapture& aCapture) {
  std::string sText;
  for (const std::string& sLine : aCapture.Lines()) sText += sLine;
  return sText;
}

// A plain TEST without the device fixture: the jitter lookup and the fixed defines are static
// calls that are checked here on their text alone, with nothing compiled.
TEST(cLightProgramsTest, JitterDefinesArePlainNumbersAtEveryQuality) {
  struct tCase {
    int mlQuality;
    const char* msMul;
    const char* msDiv2;
    const char* msQualityDefine;
  };
  // The values are compared as strings, so the spelling counts: 0.03125 is 1/32, and "0.031250"
  // would fail. Low still expects both defines, as the literals "0.0" and "0", rather than leaving
  // them out.
  const tCase vCases[] = {{eShadowMapQuality_High, "0.03125", "16", "ShadowMapQuality_High"},
                          {eShadowMapQuality_Medium, "0.03125", "8", "ShadowMapQuality_Medium"},
                          {eShadowMapQuality_Low, "0.0", "0", "ShadowMapQuality_Low"}};
  for (const tCase& c : vCases) {
    int lSize = 0, lSamples = 0;
    cShadowMapSchedule::GetJitter(c.mlQuality, true, lSize, lSamples);
    cPrepParserVarContainer vars;
    cLightPrograms::AddFixedDefines(vars, lSize, lSamples, c.mlQuality);
    // Stops the test here if the define is missing, since the next line dereferences the pointer.
    ASSERT_NE(vars.GetVar("ShadowJitterLookupMul"), nullptr);
    EXPECT_EQ(*vars.GetVar("ShadowJitterLookupMul"), c.msMul) << c.mlQuality;
    EXPECT_EQ(*vars.GetVar("ShadowJitterSamplesDiv2"), c.msDiv2) << c.mlQuality;
    EXPECT_NE(vars.GetVar(c.msQualityDefine), nullptr);
    EXPECT_NE(vars.GetVar("DeferredLight"), nullptr);
    EXPECT_NE(vars.GetVar("UseTextureBuffer"), nullptr);
  }
}

// Adds nothing to the device fixture but a suite name of its own: gtest does not let TEST and
// TEST_F share one suite.
class cLightProgramsGLTest : public cGLDeviceTest {};

TEST_F(cLightProgramsGLTest, EveryLightKindsVariantLinksAtEveryQuality) {
  const uint32_t kSpot = eDeferredLightFlag_LightType_Spot | eDeferredLightFlag_UseTranslucency;
  const uint32_t kPoint = eDeferredLightFlag_LightType_Point | eDeferredLightFlag_UseTranslucency;
  const uint32_t kDir = eDeferredLightFlag_LightType_Directional | eDeferredLightFlag_UseTranslucency;
  // A sample of flag combinations, not the full product: nine variants at three qualities make 27
  // programs. Each has exactly one light type, and the gobo type flags appear only together with
  // UseGobo.
  const uint32_t vVariants[] = {
      kPoint,
      kPoint | eDeferredLightFlag_UseSpecular | eDeferredLightFlag_BoxMask,
      kPoint | eDeferredLightFlag_DebugComplexity,
      kSpot,
      kSpot | eDeferredLightFlag_UseShadowMap | eDeferredLightFlag_UseShadowFade,
      kSpot | eDeferredLightFlag_UseGobo | eDeferredLightFlag_GoboType_Diffuse,
      kSpot | eDeferredLightFlag_UseGobo | eDeferredLightFlag_GoboType_Diffuse | eDeferredLightFlag_GoboType_Specular |
          eDeferredLightFlag_UseShadowMap | eDeferredLightFlag_BoxMask | eDeferredLightFlag_Gobo_Derivate,
      kDir,
      kDir | eDeferredLightFlag_UseShadowMap,
  };
  for (int lQuality : {eShadowMapQuality_Low, eShadowMapQuality_Medium, eShadowMapQuality_High}) {
    // A new manager for each quality, because the quality reaches the shaders through the defines
    // handed over with the program set, not through the variant flags.
    ProgramComboManager manager("LightTest", Graphics(), Resources(), 3);
    int lSize = 0, lSamples = 0;
    cShadowMapSchedule::GetJitter(lQuality, true, lSize, lSamples);
    cPrepParserVarContainer vars;
    cLightPrograms::AddFixedDefines(vars, lSize, lSamples, lQuality);
    // The same set id is used to set up, to register uniforms and to generate, so the flags passed
    // below are read against this table and these defines.
    manager.SetupProgramSet(cLightPrograms::kLightProgramSet, "Lights", "deferred_light_vtx.vksl",
                            "deferred_light_frag.vksl", gvDeferredLightFlags,
                            static_cast<int>(std::size(gvDeferredLightFlags)), &vars);
    cLightPrograms::RegisterUniforms(&manager, cLightPrograms::kLightProgramSet);
    // Starts after the setup, so a failure prints only what generating logged, including lines
    // from earlier variants of the same quality. EXPECT lets the remaining variants run after one
    // fails.
    test::cLogCapture capture;
    for (uint32_t lFlags : vVariants)
      EXPECT_NE(manager.GenerateProgram(cLightPrograms::kLightProgramSet, lFlags), nullptr)
          << "quality " << lQuality << " flags " << lFlags << "\n"
          << Joined(capture);
  }
}

// These programs are built straight from shader files with defines added by hand, without a
// program set: three blends with and without irradiance, one debug program and the resolve
// program, eight in all.
TEST_F(cLightProgramsGLTest, BoxAndResolveProgramsLink) {
  ProgramComboManager manager("LightTest", Graphics(), Resources(), 3);
  test::cLogCapture capture;
  for (const char* sBlend : {"Blend_Replace", "Blend_Add", "Blend_Blend"}) {
    for (bool bIrradiance : {false, true}) {
      // Made anew in each pass so that exactly one blend define is present; a shared container
      // would still hold Blend_Replace when Blend_Add is tried.
      cPrepParserVarContainer vars;
      vars.Add("UseTextureBuffer");
      vars.Add("LightType_Box");
      vars.Add(sBlend);
      if (bIrradiance) vars.Add("UseIrradiance");
      EXPECT_NE(manager.CreateProgramFromShaders("LightBoxNormal", "deferred_light_vtx.vksl",
                                                 "deferred_light_box_frag.vksl", &vars, true),
                nullptr)
          << sBlend << " " << bIrradiance << "\n"
          << Joined(capture);
    }
  }
  // The complexity view is tried with additive blending only, and without irradiance.
  cPrepParserVarContainer debugVars;
  debugVars.Add("UseTextureBuffer");
  debugVars.Add("LightType_Box");
  debugVars.Add("DebugComplexity");
  debugVars.Add("Blend_Add");
  EXPECT_NE(manager.CreateProgramFromShaders("DebugBox", "deferred_light_vtx.vksl", "deferred_light_box_frag.vksl",
                                             &debugVars, true),
            nullptr)
      << Joined(capture);
  // The resolve pass takes no defines, hence the null container, and pairs its fragment shader
  // with the post-effect quad's vertex shader instead of the light one.
  EXPECT_NE(manager.CreateProgramFromShaders("Resolve", "deferred_posteffect_quad_vtx.vksl",
                                             "deferred_light_box_resolve_frag.vksl", nullptr, true),
            nullptr)
      << Joined(capture);
}

}  // namespace
}  // namespace vyke
