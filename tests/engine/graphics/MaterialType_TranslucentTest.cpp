/*
 * Follows a translucent material from its file variables to the bytes a shader reads, using fake
 * devices and recording buffers. The fixture's tests load variables, set textures and compile,
 * then check the variant masks, texture units and renderer settings that result. Others hand a
 * program's flags to the instance-data calls and check the record float by float, or send the
 * material and view blocks to a buffer read by byte offset. The data tests call LoadData, check
 * the program managers, their sets and the lookup and return of programs, and end with
 * DestroyData.
 */
#include "engine/graphics/MaterialType_Translucent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_Translucent;

// The type here has neither graphics nor resources, so tests that need a program pass a
// cFlagProgram, which only carries flags. The framework builds a new fixture for each test, so
// world and settings changes do not reach the next one. The world and settings are handed to a
// renderer by pointer through SetFrame, and the materials are locals of the tests, so they are
// gone before the type they were made with.
class TranslucentTest : public ::testing::Test {
 protected:
  // Loads the variables and leaves the rest to the caller: textures, depth test, blend mode and
  // animations are set afterwards, and Compile comes last because the masks are worked out from
  // all of them. With no argument the material reads an empty file, which gives it the load
  // defaults and not the values of a newly constructed variables object.
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "glass.mat", aVars);
  }
  // Builds a file of switches from name and value pairs. A name left out stays absent, so the load
  // default applies to it: RefractionNormals, for one, then reads true. Tests add numbers and
  // vectors to the returned object before calling Make.
  static cResourceVarsObject Vars(std::initializer_list<std::pair<const char*, bool>> avBools) {
    cResourceVarsObject vars;
    for (const auto& [sName, bValue] : avBools) vars.AddVarBool(sName, bValue);
    return vars;
  }
  T mType{nullptr, nullptr};
  cTestTexture mTex;
  cTestTexture mCube;
  cWorld mWorld{"w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cRenderSettings mSettings;
  test::cMaterialTestRenderer mRenderer;
};

// Before any file is read: the values a new object starts with, not the load defaults (the
// refraction scale 0.1, the normals off), zero elsewhere.
TEST(TranslucentVarsTest, ANewObjectHoldsTheStartValues) {
  // Constructed directly, without a type or a load, so nothing has had a chance to overwrite the
  // members.
  const cMaterialType_Translucent_Vars v;
  EXPECT_FALSE(v.mbRefraction);
  EXPECT_TRUE(v.mbRefractionEdgeCheck);
  EXPECT_FALSE(v.mbRefractionNormals);
  EXPECT_EQ(v.mfRefractionScale, 0.1f);
  EXPECT_EQ(v.mfFrenselBias, 0.2f);
  EXPECT_EQ(v.mfFrenselPow, 8.0f);
  EXPECT_FALSE(v.mbScrollingNoiseActive);
  EXPECT_EQ(v.mfScrollingNoiseSpeed, 0.8f);
  EXPECT_EQ(v.mfScrollingNoiseScale, 8.0f);
  EXPECT_EQ(v.mfScrollingNoiseDetail, 1.0f);
  EXPECT_FALSE(v.mbAngleFadeActive);
  EXPECT_EQ(v.mLiquidTrickleColor, cColor(0, 0, 0, 1));
  EXPECT_EQ(v.mfFogWeight, 1.0f);
  EXPECT_TRUE(v.mbAffectedByDepthOfField);
  // A load turns this one on when the file is silent, so a material that never loaded differs here
  // from one that read an empty file.
  EXPECT_FALSE(v.mbSwayForceFieldAffected);
  // Zero holds only until a load. An empty file gives RimLightPow 8, SwayAmplitude 0.1 and
  // SoftPartDepthBias 0.01, so code that uses an unloaded object must not count on those numbers.
  for (float f : {v.mfRimLightMul, v.mfRimLightPow, v.mfSwayFreq, v.mfSwayAmplitude, v.mfSwaySpeed,
                  v.mfSoftPartThickness, v.mfSoftPartAlphaBasedThickness, v.mfSoftPartDepthBias,
                  v.mfLiquidTrickleEdgeSize, v.mfLiquidTrickleDryness})
    EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(v.mvSwayOctaveMuls, cVector3f(0, 0, 0));
  // The remaining switches off, the remaining numbers and vectors zero.
  for (bool b : {v.mbRefractionAlphaBlend, v.mbAffectedByLightLevel, v.mbSwayActive, v.mbSwaySingleDir,
                 v.mbSoftParticleActive, v.mbSoftPartSphereBillboard, v.mbLiquidTrickleLoopFade})
    EXPECT_FALSE(b);
  for (float f : {v.mfSwayForceFieldMul, v.mfSwayForceFieldMax, v.mfSwayYFreqMul}) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(v.mvSwaySingleDirVector, cVector3f(0, 0, 0));
  EXPECT_EQ(v.mvSwaySingleSampleVector, cVector3f(0, 0, 0));
  // After a load from an empty file this is (0.5, 0.5) instead.
  EXPECT_EQ(v.mvLiquidTrickleFadeSpeed, cVector2f(0, 0));
}

TEST_F(TranslucentTest, RefractionWithZeroScaleDoesNotRefractButKeepsItsCubeMapUnits) {
  // Two conditions make a material refract: the switch and a scale other than zero. Here the
  // switch is on and the scale is 0, so Compile leaves mbRefraction false. The geometry pass units
  // follow the switch alone, which is why units 3 and 4 still hold the cube map and its alpha map.
  // A material with the switch off has unit 3 empty in the same pass.
  cResourceVarsObject vars = Vars({{"Refraction", true}});
  vars.AddVarFloat("RefractionScale", 0);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
  pMat->SetTexture(eMaterialTexture_CubeMapAlpha, &mTex);
  pMat->Compile();
  EXPECT_FALSE(pMat->mbRefraction);
  // The environment map is shown because the material does not refract in the end, whatever its
  // switch says.
  EXPECT_TRUE(pMat->mbUseEnvMap);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), &mCube);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 4), &mTex);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseRefraction, 0u);
  // Not refracting with a cube map: the additive environment pass.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Illumination),
            uint32_t(T::kT_UseEnvMap | T::kT_UseNormals | T::kT_UseCubeMapAlpha | T::kT_UseUv));

  // Without a cube map there is no illumination pass; refraction off hides the cube maps in mode 2.
  auto pPlain = Make();
  pPlain->SetTexture(eMaterialTexture_Diffuse, &mTex);
  pPlain->Compile();
  // A mask of 0 stands for a pass that is not drawn. The diffuse map alone does not bring the
  // illumination pass about, since that pass needs a cube map on a material that is not
  // refracting.
  EXPECT_EQ(pPlain->GetVariantFlags(eMaterialRenderMode_Illumination), 0u);
  EXPECT_EQ(pPlain->GetVariantFlags(eMaterialRenderMode_Diffuse), uint32_t(T::kT_UseDiffuseMap));
  EXPECT_EQ(pPlain->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), &mTex);
  EXPECT_EQ(pPlain->GetTextureInUnit(eMaterialRenderMode_Illumination, 0), nullptr);
}

// The geometry and illumination masks of the texture and switch mixes the rules tell apart: a
// normal map is read only with normals or refraction, and mapped only when refracting by the
// normals or showing the cube map; the illumination pass is the cube map's additive pass alone.
TEST_F(TranslucentTest, VariantMasksFollowTheNormalMapAndRefractionRules) {
  struct cFloat {
    const char* msName;
    float mfValue;
  };
  // One row is one material: the slots to fill, the switches and numbers to write in its file, the
  // depth test and a UV animation, then the masks expected in three passes. Variables a row does
  // not name take their load defaults. RefractionNormals is on by default, so the rows that
  // refract without normals have to switch it off by name.
  const struct {
    const char* msName;
    std::vector<eMaterialTexture> mvTextures;
    std::vector<std::pair<const char*, bool>> mvBools;
    std::vector<cFloat> mvFloats;
    // Turning the depth test off is what makes a halo material. The last row does so, and UseHalo
    // appears in both its geometry and its illumination mask, while the depth mask has no bit for
    // it.
    bool mbDepthTest;
    bool mbAnimated;
    // The depth mask has a bit numbering of its own: UseSway is bit 1 among the kZ constants and
    // bit 9 among the kT ones, so the two families must not be mixed. In the row that refracts by
    // the normals, the switch and the scale default of 1 give UseRefraction, the normals default
    // adds UseScreenNormal, UseNormals and RefractNormals, and the texture adds UseNormalMap and
    // UseNormalMapping.
    uint32_t mlZ, mlDiffuse, mlIllumination;
  } vCases[] = {
      {"normal map alone", {eMaterialTexture_NMap}, {}, {}, true, false, 0, 0, 0},
      {"lit with a normal map", {eMaterialTexture_NMap}, {{"AffectedByLightLevel", true}}, {}, true, false, 0,
       T::kT_Lit | T::kT_UseNormals | T::kT_UseNormalMap, 0},
      {"refracting a normal map",
       {eMaterialTexture_NMap},
       {{"Refraction", true}, {"RefractionNormals", false}},
       {},
       true,
       false,
       0,
       T::kT_UseRefraction | T::kT_UseNormalMap,
       0},
      {"refracting by the normals with a normal map",
       {eMaterialTexture_NMap},
       {{"Refraction", true}},
       {},
       true,
       false,
       0,
       T::kT_UseRefraction | T::kT_UseScreenNormal | T::kT_UseNormals | T::kT_RefractNormals | T::kT_UseNormalMap |
           T::kT_UseNormalMapping,
       0},
      {"refracting with a cube map and a normal map",
       {eMaterialTexture_NMap, eMaterialTexture_CubeMap, eMaterialTexture_CubeMapAlpha},
       {{"Refraction", true}, {"RefractionNormals", false}},
       {},
       true,
       false,
       0,
       T::kT_UseRefraction | T::kT_UseEnvMap | T::kT_UseNormals | T::kT_UseCubeMapAlpha | T::kT_UseNormalMap |
           T::kT_UseScreenNormal | T::kT_UseNormalMapping,
       0},
      {"refraction fading with the alpha",
       {},
       {{"Refraction", true}, {"RefractionNormals", false}, {"RefractionAlphaBlend", true}},
       {},
       true,
       false,
       0,
       T::kT_UseRefraction | T::kT_UseAlphaBlendRefraction,
       0},
      {"refraction switches without refraction", {eMaterialTexture_NMap},
       {{"RefractionNormals", true}, {"RefractionAlphaBlend", true}}, {}, true, false, 0, 0, 0},
      {"particle switches",
       {},
       {{"ScrollingNoiseActive", true}, {"SoftParticleActive", true}, {"SoftPartSphereBillboard", true},
        {"AngleFadeActive", true}},
       {{"SoftPartDepthBias", -0.1f}},
       true,
       false,
       0,
       T::kT_UseScrollingNoise | T::kT_UseSoftParticle | T::kT_UseSphericalBillboard | T::kT_NegativeDepthBias |
           T::kT_UseAngleFade,
       0},
      {"a depth bias of zero", {}, {}, {{"SoftPartDepthBias", 0}}, true, false, 0, 0, 0},
      // The additive pass takes the particle switches too, but not the angle fade.
      {"particle switches with a cube map",
       {eMaterialTexture_CubeMap},
       {{"SoftParticleActive", true}, {"SoftPartSphereBillboard", true}, {"AngleFadeActive", true}},
       {{"SoftPartDepthBias", -0.1f}},
       true,
       false,
       0,
       T::kT_UseSoftParticle | T::kT_UseSphericalBillboard | T::kT_NegativeDepthBias | T::kT_UseAngleFade,
       T::kT_UseEnvMap | T::kT_UseNormals | T::kT_UseSoftParticle | T::kT_UseSphericalBillboard |
           T::kT_NegativeDepthBias},
      {"animated with a diffuse map", {eMaterialTexture_Diffuse}, {}, {}, true, true, 0,
       T::kT_UseUvAnimation | T::kT_UseDiffuseMap, 0},
      {"the cube map's additive pass",
       {eMaterialTexture_NMap, eMaterialTexture_CubeMap, eMaterialTexture_Liquid, eMaterialTexture_Height},
       {{"AffectedByLightLevel", true}, {"SwayActive", true}, {"SwaySingleDir", true}, {"ScrollingNoiseActive", true}},
       {},
       false,
       false,
       T::kZ_UseSway | T::kZ_UseSwaySingleDir | T::kZ_UseSwayMap,
       T::kT_UseHalo | T::kT_UseSway | T::kT_UseSwaySingleDir | T::kT_UseSwayMap | T::kT_UseScrollingNoise |
           T::kT_Lit | T::kT_UseNormals | T::kT_UseLiquid | T::kT_UseNormalMap,
       T::kT_UseEnvMap | T::kT_UseNormals | T::kT_UseHalo | T::kT_UseSway | T::kT_UseSwaySingleDir |
           T::kT_UseSwayMap | T::kT_UseScrollingNoise | T::kT_UseLiquid | T::kT_UseUv | T::kT_Lit |
           T::kT_UseNormalMapping | T::kT_UseNormalMap},
  };
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    for (const auto& [sName, bValue] : c.mvBools) vars.AddVarBool(sName, bValue);
    for (const cFloat& f : c.mvFloats) vars.AddVarFloat(f.msName, f.mfValue);
    auto pMat = Make(vars);
    // The same texture serves every slot because the masks depend on which slots are filled and
    // not on what fills them. A height map, for example, turns on UseSwayMap for a swaying
    // material.
    for (eMaterialTexture slot : c.mvTextures) pMat->SetTexture(slot, &mTex);
    pMat->SetDepthTest(c.mbDepthTest);
    // The animation has to be there before Compile. Only the geometry mask gains UseUvAnimation
    // from it.
    if (c.mbAnimated) pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
    pMat->Compile();
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Z), c.mlZ) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Diffuse), c.mlDiffuse) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Illumination), c.mlIllumination) << c.msName;
    // Modes 1 and 3 have no variants of this type, whatever the row sets.
    for (int lMode : {1, 3}) {
      EXPECT_EQ(mType.GetVariantFlags(pMat.get(), static_cast<eMaterialRenderMode>(lMode)), 0u) << c.msName;
    }
  }
}

// What the compile tells the renderer: the light-level and depth-of-field copies, the cube map
// shown only when not refracting, the renderer's textures for soft particles, refraction and halos,
// and a swaying material's force-field switch.
TEST_F(TranslucentTest, CompileSettingsFollowTheSwitches) {
  // The first three members after the name are what a row sets up; the six after them are what the
  // renderer must find on the compiled material. Renderer textures are wanted for soft particles,
  // for refraction and for a material drawn without the depth test, so the refracting cube map row
  // expects them while its environment map is off. Object flags and force fields belong to sway,
  // and force fields can be switched off separately.
  const struct {
    const char* msName;
    std::vector<std::pair<const char*, bool>> mvBools;
    bool mbCube, mbDepthTest;
    bool mbLightLevel, mbDof, mbEnvMap, mbRendererTextures, mbObjectFlags, mbForceFields;
  } vCases[] = {
      {"plain", {}, false, true, false, true, false, false, false, false},
      {"lit, no depth of field", {{"AffectedByLightLevel", true}, {"AffectedByDepthOfField", false}}, false, true,
       true, false, false, false, false, false},
      {"cube map", {}, true, true, false, true, true, false, false, false},
      {"refracting cube map", {{"Refraction", true}}, true, true, false, true, false, true, false, false},
      {"soft particle", {{"SoftParticleActive", true}}, false, true, false, true, false, true, false, false},
      {"halo", {}, false, false, false, true, false, true, false, false},
      {"sway", {{"SwayActive", true}}, false, true, false, true, false, false, true, true},
      {"sway without fields", {{"SwayActive", true}, {"SwayForceFieldAffected", false}}, false, true, false, true,
       false, false, true, false},
  };
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    for (const auto& [sName, bValue] : c.mvBools) vars.AddVarBool(sName, bValue);
    auto pMat = Make(vars);
    if (c.mbCube) pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
    pMat->SetDepthTest(c.mbDepthTest);
    pMat->Compile();
    EXPECT_EQ(pMat->mbAffectedByLightLevel, c.mbLightLevel) << c.msName;
    EXPECT_EQ(pMat->mbAffectedByDepthOfField, c.mbDof) << c.msName;
    EXPECT_EQ(pMat->mbUseEnvMap, c.mbEnvMap) << c.msName;
    EXPECT_EQ(pMat->mbUseRendererTextures, c.mbRendererTextures) << c.msName;
    EXPECT_EQ(pMat->mbUseObjectVariantFlags, c.mbObjectFlags) << c.msName;
    EXPECT_EQ(pMat->mbAffectedByForceFields, c.mbForceFields) << c.msName;
    // The depth, geometry and illumination passes take material and object variables in every row,
    // so these two arrays depend on the mode and not on the switches.
    for (int lMode = 0; lMode < 5; ++lMode) {
      const bool bData = lMode == 0 || lMode == 2 || lMode == 4;
      EXPECT_EQ(pMat->mbHasMaterialSpecificProgramVars[lMode], bData) << c.msName << " " << lMode;
      EXPECT_EQ(pMat->mbHasObjectSpecificProgramVars[lMode], bData) << c.msName << " " << lMode;
    }
    // Read again as a plain file and compiled once more, as a reload does: nothing is left over.
    cResourceVarsObject plain;
    // The same material is loaded again, so every setting the first compile raised has to be
    // written back by the second. A compile that only turned settings on would leave, say, the
    // soft particle row with mbUseRendererTextures still true. The cube map and the depth test are
    // not file variables, which is why they are put back by hand before compiling.
    mType.LoadVariables(pMat.get(), &plain);
    pMat->SetTexture(eMaterialTexture_CubeMap, nullptr);
    pMat->SetDepthTest(true);
    pMat->Compile();
    EXPECT_FALSE(pMat->mbAffectedByLightLevel) << c.msName;
    EXPECT_TRUE(pMat->mbAffectedByDepthOfField) << c.msName;
    EXPECT_FALSE(pMat->mbUseEnvMap) << c.msName;
    EXPECT_FALSE(pMat->mbRefraction) << c.msName;
    EXPECT_FALSE(pMat->mbUseRendererTextures) << c.msName;
    EXPECT_FALSE(pMat->mbUseObjectVariantFlags) << c.msName;
    EXPECT_FALSE(pMat->mbAffectedByForceFields) << c.msName;
  }
}

// The illumination pass reads the normal map, both cube maps, the height and liquid maps, never
// the diffuse map; the noise only for scrolling noise; the depth passes read nothing.
TEST_F(TranslucentTest, TheIlluminationPassUnitsAndTheDepthPassesReadNothing) {
  // Six separate textures, so that a unit holding the wrong map is told apart from one holding the
  // right map.
  cTestTexture vTex[6];
  const eMaterialTexture vSlots[6] = {eMaterialTexture_Diffuse, eMaterialTexture_NMap,   eMaterialTexture_CubeMap,
                                      eMaterialTexture_CubeMapAlpha, eMaterialTexture_Height, eMaterialTexture_Liquid};
  auto pMat = Make();
  for (int i = 0; i < 6; ++i) pMat->SetTexture(vSlots[i], &vTex[i]);
  pMat->Compile();
  // The index is the texture unit: 1 the normal map, 3 the cube map, 4 its alpha map, 5 the height
  // map and 8 the liquid map. The diffuse map, vTex[0], appears nowhere although the material has
  // one.
  const iTexture* vIllumination[9] = {nullptr, &vTex[1], nullptr, &vTex[2], &vTex[3], &vTex[4], nullptr, nullptr,
                                      &vTex[5]};
  for (int lUnit = 0; lUnit < 9; ++lUnit) {
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Illumination, lUnit), vIllumination[lUnit])
        << lUnit;
    // The material has a height map but does not sway, and neither depth pass reads a unit.
    for (int lMode : {0, 1, 3})
      EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), static_cast<eMaterialRenderMode>(lMode), lUnit), nullptr)
          << lMode << " " << lUnit;
  }
  // Without refraction the geometry pass leaves the cube-map units empty.
  EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, 0), &vTex[0]);
  // The illumination pass has the cube map in this very unit. Only one of the two passes shows it
  // for a material whose refraction switch is off.
  EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, 3), nullptr);
  // The liquid map is read in both passes, always in unit 8.
  EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, 8), &vTex[5]);
  EXPECT_FALSE(mType.SupportsUVAnimation());
}

// The geometry pass of a refracting material reads every texture it has in its unit: the diffuse
// and normal maps, both cube maps, the height and liquid maps; units 2 and 7 are the renderer's, and
// the noise unit stays empty without scrolling noise.
TEST_F(TranslucentTest, TheGeometryPassUnitsOfARefractingMaterial) {
  cTestTexture vTex[6];
  const eMaterialTexture vSlots[6] = {eMaterialTexture_Diffuse, eMaterialTexture_NMap,   eMaterialTexture_CubeMap,
                                      eMaterialTexture_CubeMapAlpha, eMaterialTexture_Height, eMaterialTexture_Liquid};
  // Only the switch is given; the scale defaults to 1, which is enough for the material to
  // refract.
  auto pMat = Make(Vars({{"Refraction", true}}));
  for (int i = 0; i < 6; ++i) pMat->SetTexture(vSlots[i], &vTex[i]);
  pMat->Compile();
  // The table below holds for a refracting material, so the test stops here if the compile decided
  // otherwise.
  ASSERT_TRUE(pMat->mbRefraction);
  // Compared with the illumination pass, unit 0 now holds the diffuse map as well. The other units
  // agree, so a shader finds each map in the same place in both passes.
  const iTexture* vUnits[9] = {&vTex[0], &vTex[1], nullptr, &vTex[2], &vTex[3], &vTex[4], nullptr, nullptr, &vTex[5]};
  for (int lUnit = 0; lUnit < 9; ++lUnit)
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, lUnit), vUnits[lUnit]) << lUnit;
}

// A file that sets nothing reads every load default; the sway directions a file gives are made
// unit length, unless too short to have a direction.
TEST_F(TranslucentTest, AnEmptyFileReadsEveryLoadDefault) {
  auto pMat = Make();
  const auto* v = static_cast<const cMaterialType_Translucent_Vars*>(pMat->GetVars());
  // Every later check reads through this pointer, so a material without variables must end the
  // test here.
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->mbRefraction);
  EXPECT_TRUE(v->mbRefractionEdgeCheck);
  // On after a load, although a new object has it off and the declaration offers false.
  EXPECT_TRUE(v->mbRefractionNormals);
  EXPECT_FALSE(v->mbRefractionAlphaBlend);
  EXPECT_FALSE(v->mbAffectedByLightLevel);
  EXPECT_FALSE(v->mbSwayActive);
  EXPECT_TRUE(v->mbSwayForceFieldAffected);
  EXPECT_FALSE(v->mbSwaySingleDir);
  EXPECT_FALSE(v->mbScrollingNoiseActive);
  EXPECT_FALSE(v->mbAngleFadeActive);
  EXPECT_TRUE(v->mbAffectedByDepthOfField);
  EXPECT_FALSE(v->mbSoftParticleActive);
  EXPECT_FALSE(v->mbSoftPartSphereBillboard);
  EXPECT_FALSE(v->mbLiquidTrickleLoopFade);
  // Each row pairs the loaded member with its expected default and keeps the variable's name, so a
  // failure names the variable. Several of these differ from the constructor's values,
  // RefractionScale most visibly: 1 after a load against 0.1 before.
  const struct {
    const char* msName;
    float mfValue, mfExpected;
  } vFloats[] = {
      {"RefractionScale", v->mfRefractionScale, 1},
      {"FrenselBias", v->mfFrenselBias, 0.2f},
      {"FrenselPow", v->mfFrenselPow, 8},
      {"RimLightMul", v->mfRimLightMul, 0},
      {"RimLightPow", v->mfRimLightPow, 8},
      {"FogWeight", v->mfFogWeight, 1},
      {"SwayFreq", v->mfSwayFreq, 1},
      {"SwayAmplitude", v->mfSwayAmplitude, 0.1f},
      {"SwaySpeed", v->mfSwaySpeed, 1},
      {"SwayForceFieldMul", v->mfSwayForceFieldMul, 0.3f},
      {"SwayForceFieldMax", v->mfSwayForceFieldMax, 0.6f},
      {"SwayYFreqMul", v->mfSwayYFreqMul, 0},
      {"ScrollingNoiseSpeed", v->mfScrollingNoiseSpeed, 0.8f},
      {"ScrollingNoiseScale", v->mfScrollingNoiseScale, 8},
      {"ScrollingNoiseDetail", v->mfScrollingNoiseDetail, 1},
      {"SoftPartThickness", v->mfSoftPartThickness, 1},
      {"SoftPartAlphaBasedThickness", v->mfSoftPartAlphaBasedThickness, 1},
      {"SoftPartDepthBias", v->mfSoftPartDepthBias, 0.01f},
      {"LiquidTrickleEdgeSize", v->mfLiquidTrickleEdgeSize, 0.5f},
      {"LiquidTrickleDryness", v->mfLiquidTrickleDryness, 0.5f},
  };
  for (const auto& f : vFloats) EXPECT_FLOAT_EQ(f.mfValue, f.mfExpected) << f.msName;
  EXPECT_EQ(v->mvSwayOctaveMuls, cVector3f(0.125f, 0.25f, 1));
  // Both sway directions already have unit length as defaults, so the normalising on load leaves
  // them as they are.
  EXPECT_EQ(v->mvSwaySingleDirVector, cVector3f(0, 0, 1));
  EXPECT_EQ(v->mvSwaySingleSampleVector, cVector3f(1, 0, 0));
  EXPECT_EQ(v->mLiquidTrickleColor, cColor(0, 0, 0, 1));
  EXPECT_EQ(v->mvLiquidTrickleFadeSpeed, cVector2f(0.5f, 0.5f));

  cResourceVarsObject vars;
  // A zero vector has no direction and dividing by its length would not give one, so the load
  // keeps it as it is. The other vector, (0, 2, 0), is divided by its length 2 and becomes (0, 1,
  // 0).
  vars.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 0, 0));
  vars.AddVarVector3f("SwaySingleSampleVector", cVector3f(0, 2, 0));
  auto pDirected = Make(vars);
  const auto* d = static_cast<const cMaterialType_Translucent_Vars*>(pDirected->GetVars());
  EXPECT_EQ(d->mvSwaySingleDirVector, cVector3f(0, 0, 0));
  EXPECT_EQ(d->mvSwaySingleSampleVector, cVector3f(0, 1, 0));
}

// Two sets of defaults exist side by side. The declarations offer 0.1 for RefractionScale and
// false for RefractionNormals, while a load that does not find them uses 1 and true. Making the
// two agree would change how a file that lacks these variables is drawn, so the difference is
// pinned down here from both sides.
TEST_F(TranslucentTest, FileDefaultsDifferFromTheOfferedOnes) {
  auto pMat = Make(Vars({{"Refraction", true}}));
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->Compile();
  // RefractionScale reads 1 and RefractionNormals true when the file lacks them.
  EXPECT_TRUE(pMat->mbRefraction);
  EXPECT_FLOAT_EQ(pMat->mfRefractionAmount, 1);
  EXPECT_TRUE(pMat->mbUseRendererTextures);
  // RefractNormals, UseNormals and UseScreenNormal are in the mask only because the missing
  // RefractionNormals was read as true.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kT_UseRefraction | T::kT_UseScreenNormal | T::kT_UseNormals | T::kT_RefractNormals |
                     T::kT_UseNormalMap | T::kT_UseNormalMapping));
  // Declaration 4 is RefractionScale; its text is formatted with the same function the type uses,
  // so the comparison does not depend on how a float is printed.
  EXPECT_EQ(mType.GetVarDecls()[4].msDefaultValue, cString::ToString(0.1f));

  cResourceVarsObject vars;
  vars.AddVarFloat("FogWeight", 0);
  auto pFog = Make(vars);
  // GetMaterialScalar gives the fog weight. A weight of 0 is held at 1e-7 because the material
  // block divides the fog range by it, and zero would leave no finite fog end.
  EXPECT_FLOAT_EQ(mType.GetMaterialScalar(pFog.get()), 1e-7f);
  // What is saved comes back, the edge check included.
  vars.AddVarBool("RefractionEdgeCheck", false);
  auto pEdge = Make(vars);
  cResourceVarsObject saved;
  mType.GetVariableValues(pEdge.get(), &saved);
  // The fallback is true, the opposite of what was set, so a save that dropped the variable would
  // fail here.
  EXPECT_FALSE(saved.GetVarBool("RefractionEdgeCheck", true));
  auto pReloaded = Make(saved);
  // The weight comes through the save and the reload unchanged: a value already at the lower limit
  // is not moved again.
  EXPECT_FLOAT_EQ(mType.GetMaterialScalar(pReloaded.get()), 1e-7f);
  // The size is asserted first because entries 11 and 38 are read next. Entry 38 is the last of
  // the 39.
  ASSERT_EQ(mType.GetVarDecls().size(), 39u);
  EXPECT_EQ(mType.GetVarDecls()[11].msName, "SwayActive");
  EXPECT_EQ(mType.GetVarDecls()[38].msName, "LiquidTrickleDryness");
}

TEST_F(TranslucentTest, HaloMaterialsReadTheDepthAndGetTheHaloVariant) {
  auto pMat = Make();
  // The cube map is needed for the second half of the check: without it the illumination mask
  // would be 0 and could not carry UseHalo.
  pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
  pMat->SetDepthTest(false);
  pMat->Compile();
  EXPECT_TRUE(pMat->mbUseRendererTextures);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseHalo, 0u);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Illumination) & T::kT_UseHalo, 0u);
}

TEST_F(TranslucentTest, FoggedParticleWithTwoForceFieldsSwaysWithFourFieldsInOneRecord) {
  cResourceVarsObject vars = Vars({{"SwayActive", true}});
  auto pMat = Make(vars);
  pMat->Compile();
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseSway, 0u);
  mWorld.SetFogActive(true);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cTestRenderable object("smoke", pMat.get());
  // An emitter gets the IsParticle flag from its renderable type alone; the material has no say in
  // it.
  object.mType = eRenderableType_ParticleEmitter;
  // The force fields come from the renderer's render list, which this renderer has none of:
  // the record sizes follow the program's flags.
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer);
  EXPECT_EQ(lFlags, uint32_t(T::kT_UseFog | T::kT_IsParticle));
  // The program's flags are put together from three sources: what the object adds, the four-field
  // bit that would come from a render list, and the material's own mask. The record's size and
  // layout follow this combined value, so leaving a bit out would shorten the record.
  test::cFlagProgram program(lFlags | T::kT_UseFourForceFields | pMat->GetVariantFlags(eMaterialRenderMode_Diffuse));
  // 96 + 16 fog + 144 force fields.
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 16);
  mRenderer.mFogAreaColor = cColor(0.5f, 0.25f, 1, 1);
  object.SetCoverageAmount(0.5f);
  // Sixteen entries of four floats, the full 256 bytes the flags ask for. The model matrix takes
  // floats 0 to 15, the colour 16 to 19, the fade entry 20 to 23, the fog-area colour 24 to 27,
  // and the force fields the rest.
  float vRecord[4 * 16] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 16,
                                           &mRenderer, false));
  // Fade is coverage squared; the fog-area colour comes from the renderer with the fog weight.
  EXPECT_FLOAT_EQ(vRecord[20], 0.25f);
  EXPECT_FLOAT_EQ(vRecord[21], 1);
  EXPECT_FLOAT_EQ(vRecord[24], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[26], 1);

  // Sizes here are in bytes, whereas GetInstanceDataSize counts entries of 16 bytes. The row with
  // normals, UV animation and liquid comes to 160 + 64 + 16 = 240, the lit one with a fade colour
  // to 96 + 64 + 16 = 176. Mode 3 has no record, so even a mask with every bit set gives 0.
  const struct {
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlBytes;
  } vCases[] = {{eMaterialRenderMode_Z, 0, 64},
                {eMaterialRenderMode_Z, T::kZ_UseFourForceFields, 208},
                {eMaterialRenderMode_Diffuse, 0, 96},
                {eMaterialRenderMode_Diffuse, T::kT_UseAngleFade, 160},
                {eMaterialRenderMode_Diffuse, T::kT_UseNormals | T::kT_UseUvAnimation | T::kT_UseLiquid, 240},
                {eMaterialRenderMode_Illumination, T::kT_Lit | T::kT_UseFadeColor, 176},
                {eMaterialRenderMode_Z_Dissolve, 0, 64},
                {eMaterialRenderMode_Z_Dissolve, T::kZ_UseFourForceFields, 208},
                {eMaterialRenderMode_Illumination, T::kT_UseFog | T::kT_UseFourForceFields, 256},
                {eMaterialRenderMode_Diffuse, T::kT_UseNormals | T::kT_UseAngleFade, 160},
                {static_cast<eMaterialRenderMode>(3), ~0u, 0}};
  for (const auto& c : vCases)
    EXPECT_EQ(T::GetInstanceDataBytes(c.mMode, c.mlFlags), c.mlBytes) << c.mMode << " " << c.mlFlags;
}

// What each object adds in each mode: one overlapping field or more for a swaying material, the
// world's fogs (the second and the underwater one only in the geometry pass, none for a material
// kept out of fog), depth of field outside reflections, and the kinds of renderable.
TEST_F(TranslucentTest, ObjectFlagsFollowTheFieldsTheFogsTheFrameAndTheKindOfObject) {
  // The using declaration makes the base class's render list pointer reachable, so the test can
  // hand the renderer a list without drawing a frame. The pointer is raw and the list is declared
  // after the renderer, so it is destroyed first; the test sets the pointer back to null at its
  // end.
  class cListRenderer : public test::cMaterialTestRenderer {
   public:
    using iRenderer::mpCurrentRenderList;
  } renderer;
  cRenderList list;
  auto pSway = Make(Vars({{"SwayActive", true}}));
  auto pPlain = Make();
  auto pNoDof = Make(Vars({{"AffectedByDepthOfField", false}}));
  for (cMaterial* pMat : {pSway.get(), pPlain.get(), pNoDof.get()}) pMat->Compile();
  // Both fields keep their default position, and a radius of 3 is enough for each to overlap the
  // test object: a row with one field expects the single-field flag and a row with two the
  // four-field flag.
  cForceField first("first"), second("second");
  first.SetRadius(3);
  second.SetRadius(3);
  // A row describes the object and its surroundings, then the flags expected in the depth,
  // geometry and illumination passes. The four-field variant serves from two overlapping fields
  // on. Fog is the clearest difference between passes: with both fogs under water the geometry
  // pass takes three flags, the illumination pass UseFog alone and the depth pass none.
  const struct {
    const char* msName;
    cMaterial* mpMaterial;
    eRenderableType mType;
    int mlFields, mlBones;
    // The order matters when reading a row: the world's fog, second fog and underwater switch, the
    // world's depth of field, whether the view is a reflection, and finally whether the material
    // takes part in fog.
    bool mbFog, mbSecondFog, mbUnderwater, mbDof, mbReflection, mbMaterialInFog;
    uint32_t mlZ, mlDiffuse, mlIllumination;
  } vCases[] = {
      {"one field", pSway.get(), eRenderableType_SubMesh, 1, 0, false, false, false, false, false, true,
       T::kZ_UseSingleForceField, T::kT_UseSingleForceField, T::kT_UseSingleForceField},
      {"two fields", pSway.get(), eRenderableType_SubMesh, 2, 0, false, false, false, false, false, true,
       T::kZ_UseFourForceFields, T::kT_UseFourForceFields, T::kT_UseFourForceFields},
      {"fields without sway", pPlain.get(), eRenderableType_SubMesh, 2, 0, false, false, false, false, false, true, 0,
       0, 0},
      {"both fogs under water", pPlain.get(), eRenderableType_SubMesh, 0, 0, true, true, true, false, false, true, 0,
       T::kT_UseFog | T::kT_UseSecondaryFog | T::kT_UseUnderwaterFog, T::kT_UseFog},
      // The water's own fog is the world's word alone: it holds without the world fog.
      {"under water without fog", pPlain.get(), eRenderableType_SubMesh, 0, 0, false, false, true, false, false, true,
       0, T::kT_UseUnderwaterFog, 0},
      {"second fog without the first", pPlain.get(), eRenderableType_SubMesh, 0, 0, false, true, false, false, false,
       true, 0, 0, 0},
      {"a material kept out of fog", pPlain.get(), eRenderableType_SubMesh, 0, 0, true, true, false, false, false,
       false, 0, 0, 0},
      {"depth of field", pPlain.get(), eRenderableType_SubMesh, 0, 0, false, false, false, true, false, true, 0,
       T::kT_UseDepthOfField, T::kT_UseDepthOfField},
      {"depth of field in a reflection", pPlain.get(), eRenderableType_SubMesh, 0, 0, false, false, false, true, true,
       true, 0, 0, 0},
      {"depth of field the material ignores", pNoDof.get(), eRenderableType_SubMesh, 0, 0, false, false, false, true,
       false, true, 0, 0, 0},
      {"a GUI set", pPlain.get(), eRenderableType_GuiSet, 0, 0, false, false, false, false, false, true, 0,
       T::kT_UseUvAnimation | T::kT_UseFadeColor, T::kT_UseUvAnimation | T::kT_UseFadeColor},
      {"a skinned mesh", pPlain.get(), eRenderableType_SubMesh, 0, 3, false, false, false, false, false, true, 0,
       T::kT_UseSkeleton, T::kT_UseSkeleton},
      {"a swaying particle emitter in fog between two fields", pSway.get(), eRenderableType_ParticleEmitter, 2, 0,
       true, false, false, false, false, true, T::kZ_UseFourForceFields,
       T::kT_UseFog | T::kT_IsParticle | T::kT_UseFourForceFields, T::kT_UseFog | T::kT_IsParticle | T::kT_UseFourForceFields},
  };
  for (const auto& c : vCases) {
    // The list is emptied and refilled for each row, and every world and settings switch is
    // written again, so no row depends on the one before it.
    list.mvForceFields.clear();
    if (c.mlFields >= 1) list.mvForceFields.push_back(&first);
    if (c.mlFields >= 2) list.mvForceFields.push_back(&second);
    mWorld.SetFogActive(c.mbFog);
    mWorld.SetSecondaryFogActive(c.mbSecondFog);
    mWorld.SetFogUnderwater(c.mbUnderwater);
    mWorld.SetDepthOfFieldActive(c.mbDof);
    mSettings.mbIsReflection = c.mbReflection;
    // Set on the compiled material directly, because three materials are shared by all the rows.
    // It is put back to true at the end of the pass, or the rows after the one kept out of fog
    // would lose their fog flags.
    c.mpMaterial->mbAffectedByFog = c.mbMaterialInFog;
    renderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
    renderer.mpCurrentRenderList = &list;
    test::cTestRenderable object("thing", c.mpMaterial, c.mType);
    // Any number of bones above zero would do for the skinned row; the other rows set 0 and get no
    // UseSkeleton.
    object.mlBones = c.mlBones;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &renderer), c.mlZ) << c.msName;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &renderer), c.mlDiffuse) << c.msName;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &renderer), c.mlIllumination)
        << c.msName;
    // Modes 1 and 3 add no object flags, even for the rows with fields or fog.
    for (int lMode : {1, 3})
      EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(lMode), &object, &renderer), 0u)
          << c.msName;
    c.mpMaterial->mbAffectedByFog = true;
  }
  mSettings.mbIsReflection = false;
  mWorld.SetFogActive(false);
  mWorld.SetSecondaryFogActive(false);
  mWorld.SetFogUnderwater(false);
  mWorld.SetDepthOfFieldActive(false);
  // The list is about to be destroyed while the renderer still exists.
  renderer.mpCurrentRenderList = nullptr;
}

// A swaying material's records carry the nine force-field entries with its own multiplier and
// maximum: straight after the model matrix in the depth pass, after the colour, fade and fog
// entries in the geometry pass; nothing dissolves, so they close the record.
TEST_F(TranslucentTest, SwayRecordsCarryTheForceFieldsWithTheMaterialsMultiplierAndMaximum) {
  class cListRenderer : public test::cMaterialTestRenderer {
   public:
    using iRenderer::mpCurrentRenderList;
  } renderer;
  auto pMat = Make(Vars({{"SwayActive", true}}));
  // The multiplier and maximum are changed on the loaded object and not through a file, so the
  // values in the record can only have come from this material's variables. Neither equals its
  // load default of 0.3 or 0.6.
  auto* pVars = static_cast<cMaterialType_Translucent_Vars*>(pMat->GetVars());
  pVars->mfSwayForceFieldMul = 0.5f;
  pVars->mfSwayForceFieldMax = 0.9f;
  pMat->Compile();
  mWorld.SetFogActive(true);
  renderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  cRenderList list;
  cForceField gust("gust"), draught("draught");
  // The two fields are given the same force and radii, so the values of one can stand for both in
  // the checks. Having two of them is what selects the four-field variant.
  for (cForceField* pField : {&gust, &draught}) {
    pField->SetForce(2);
    pField->SetRadius(3);
    pField->SetFalloffStartRadius(1);
    list.mvForceFields.push_back(pField);
  }
  renderer.mpCurrentRenderList = &list;
  test::cTestRenderable object("reed", pMat.get());
  object.SetCoverageAmount(0.5f);
  // The depth record is the model matrix and the nine field entries, 4 + 9 = 13, with the fields
  // starting at entry 4. The geometry record puts the colour, fade and fog entries in between, 4 +
  // 3 + 9 = 16, and starts the fields at entry 7.
  const struct {
    eMaterialRenderMode mMode;
    uint32_t mlObject;
    int mlEntries;
    int mlFirstField;
  } vCases[] = {
      {eMaterialRenderMode_Z, T::kZ_UseFourForceFields, 13, 4},
      // model 4, colour, fade, fog, then the fields
      {eMaterialRenderMode_Diffuse, T::kT_UseFog | T::kT_UseFourForceFields, 16, 7},
  };
  for (const auto& c : vCases) {
    const uint32_t lObject = mType.GetObjectVariantFlags(c.mMode, &object, &renderer);
    ASSERT_EQ(lObject, c.mlObject) << c.mMode;
    // The program is given just the object's flags, which already hold everything that changes the
    // size of this record.
    test::cFlagProgram program(lObject);
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, pMat.get(), &program, &renderer), c.mlEntries) << c.mMode;
    // One entry more than the record needs, filled with -7, so that both a word left unwritten and
    // a write past the end can be seen.
    std::vector<float> vRecord(static_cast<size_t>(c.mlEntries + 1) * 4, -7.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, pMat.get(), &program, c.mlEntries,
                                             &renderer, false))
        << c.mMode;
    const float* pField = vRecord.data() + c.mlFirstField * 4;
    // The values are stored by kind and not by field: four forces, then four falloff starts, then
    // four falloff widths, with field k at place k in each group. The force is already multiplied
    // by the material's 0.5. The width is the radius less the falloff start, so it would be wrong
    // to store the radius itself.
    for (int k = 0; k < 2; ++k) {
      EXPECT_FLOAT_EQ(pField[k], gust.GetFinalForce() * 0.5f) << c.mMode << " field " << k;
      EXPECT_FLOAT_EQ(pField[4 + k], gust.GetFinalFalloffStartRadius()) << c.mMode << " field " << k;
      EXPECT_FLOAT_EQ(pField[8 + k], gust.GetFinalRadius() - gust.GetFinalFalloffStartRadius())
          << c.mMode << " field " << k;
    }
    // The material's maximum follows at float 16 of the block, and the float after it keeps the
    // fill value: it is padding that the writer does not touch.
    EXPECT_FLOAT_EQ(pField[16], 0.9f) << c.mMode;
    EXPECT_EQ(pField[17], -7.0f) << c.mMode;
    // Nothing follows the fields.
    EXPECT_EQ(vRecord[static_cast<size_t>(c.mlEntries) * 4], -7.0f) << c.mMode;
  }
  renderer.mpCurrentRenderList = nullptr;
  mWorld.SetFogActive(false);
}

// The fade entry is the distance fade times the coverage squared: an object half faded in and half
// covered carries an eighth, in the geometry and the illumination passes alike.
TEST_F(TranslucentTest, TheFadeEntryIsTheDistanceFadeTimesTheCoverageSquared) {
  class cFadingRenderer : public test::cMaterialTestRenderer {
   public:
    // The fade is worked out from protected renderer members, which is why a derived class sets
    // them. With a speed of 1 and a start at 10, the time 10.5 gives (10.5 - 10) * 1 = 0.5.
    cFadingRenderer() {
      // A fade of one second that began at 10, seen at 10.5.
      mbDistanceCullActive = true;
      mfDistanceCullFadeSpeed = 1;
      mfInvDistanceCullFadeSpeed = 1;
      mfRenderTime = 10.5f;
    }
  } renderer;
  renderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("mist", pMat.get());
  object.mfDistanceFade = 10;
  object.SetCoverageAmount(0.5f);
  // The renderer's own answer is settled first, so a failure below points at the record and not at
  // the fade.
  ASSERT_FLOAT_EQ(renderer.GetDistanceFadeAlpha(&object), 0.5f);
  test::cFlagProgram program(0);
  // With no flags the record is 96 bytes, six entries, and the fade entry is the last of them at
  // floats 20 to 23. Its value is 0.5 * 0.5 * 0.5 = 0.125, which a float holds exactly, so the
  // vectors can be compared for equality.
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}) {
    std::vector<float> vRecord(6 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(mode, vRecord.data(), &object, pMat.get(), &program, 6, &renderer, false))
        << mode;
    EXPECT_EQ(std::vector<float>(vRecord.begin() + 20, vRecord.end()), (std::vector<float>{0.125f, 1, 0, 0})) << mode;
  }
}

// A material that fades at steep angles needs the normals as much as a lit one: its record carries
// the normal matrix (the inverse of the model's rotation and scale) after the model matrix, and
// then the colour and the fade entry.
TEST_F(TranslucentTest, AngleFadeRecordsCarryTheNormalMatrix) {
  auto pMat = Make(Vars({{"AngleFadeActive", true}}));
  pMat->Compile();
  ASSERT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseAngleFade, 0u);
  test::cTestRenderable object("smoke", pMat.get());
  // Three different powers of two keep the axes apart and make the inverses exact: 2, 4 and 8
  // become 0.5, 0.25 and 0.125. With a uniform scale, swapped axes would go unnoticed.
  object.m_mtxModel = cMath::MatrixScale(cVector3f(2, 4, 8));
  // The renderable has to point at a model matrix for the record to use it, so it is pointed at
  // its own member.
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cFlagProgram program(T::kT_UseAngleFade);
  // Angle fade asks for the normal matrix without the UseNormals flag: 96 + 64 = 160 bytes, ten
  // entries.
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 10);
  std::vector<float> vRecord(11 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                           10, &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[0], 2);
  // Float 16 opens the second matrix. Its diagonal lies 0, 5 and 10 floats in, since a row of four
  // floats is stored for each axis.
  EXPECT_FLOAT_EQ(vRecord[16 + 0], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[16 + 5], 0.25f);
  EXPECT_FLOAT_EQ(vRecord[16 + 10], 0.125f);
  for (int i : {1, 2, 4, 6, 8, 9}) EXPECT_FLOAT_EQ(vRecord[16 + i], 0) << i;
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 32, vRecord.begin() + 36), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  // Full coverage and no distance fade give a fade of 1, next to the constant 1 and two zeros.
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 36, vRecord.begin() + 40), (std::vector<float>{1, 1, 0, 0}));
  EXPECT_EQ(vRecord[40], -1.0f);
}

// A negative refraction scale refracts by its size: the amount the renderer reads is positive,
// while the material's block keeps the scale as the file gives it.
TEST_F(TranslucentTest, ANegativeRefractionScaleRefractsByItsSize) {
  cResourceVarsObject vars = Vars({{"Refraction", true}});
  // The sign matters in two places. The compile tests and stores the size of the scale, so -0.4
  // still refracts and mfRefractionAmount reads 0.4. The shader block takes the signed value, so a
  // check for a scale above zero in the compile would turn this material's refraction off.
  vars.AddVarFloat("RefractionScale", -0.4f);
  auto pMat = Make(vars);
  pMat->Compile();
  EXPECT_TRUE(pMat->mbRefraction);
  EXPECT_FLOAT_EQ(pMat->mfRefractionAmount, 0.4f);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseRefraction, 0u);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cRecordingBuffer buffer;
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 144, pMat.get(), &mRenderer, 0);
  // Float takes a byte offset, so 12 is the fourth word of the block.
  EXPECT_FLOAT_EQ(buffer.Float(12), -0.4f);
}

// Both blocks go to the buffer at the offset the renderer reserved, and nothing before it is
// touched.
TEST_F(TranslucentTest, BlocksGoToTheOffsetAskedFor) {
  cResourceVarsObject vars;
  // The scale is written to the block even though this material's refraction switch is off, which
  // makes it a handy marker for the block's position.
  vars.AddVarFloat("RefractionScale", 0.4f);
  auto pMat = Make(vars);
  pMat->Compile();
  mWorld.SetFogActive(true);
  mWorld.SetFogFalloffExp(2);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(400, 200), 0);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  test::cRecordingBuffer buffer;
  // The whole buffer is filled with a known byte first, so any write outside the two blocks can be
  // found afterwards.
  std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
  // The material block covers bytes 48 to 191. The view block starts at 512, so the bytes on both
  // sides of the first block lie outside either write.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 48, 144, pMat.get(), &mRenderer, 0);
  EXPECT_EQ(buffer.mlLastSize, 144);
  EXPECT_FLOAT_EQ(buffer.Float(48 + 12), 0.4f);
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 512, 464, &mRenderer);
  EXPECT_EQ(buffer.mlLastSize, 464);
  // Offsets inside a block are counted from where it starts: the far plane is at 384 of the view
  // block, the fog falloff at 404 and the inverse target width at 448.
  EXPECT_FLOAT_EQ(buffer.Float(512 + 384), frustum.GetFarPlane());
  EXPECT_FLOAT_EQ(buffer.Float(512 + 404), 2);
  EXPECT_FLOAT_EQ(buffer.Float(512 + 448), 1.0f / 400);
  unsigned char vUntouched[48];
  std::memset(vUntouched, 0x7f, sizeof(vUntouched));
  EXPECT_EQ(std::memcmp(buffer.mvBytes.data(), vUntouched, sizeof(vUntouched)), 0);
  // The 48 bytes just after the material block, 192 to 239, must hold the fill as well.
  EXPECT_EQ(std::memcmp(buffer.mvBytes.data() + 48 + 144, vUntouched, sizeof(vUntouched)), 0);
  mWorld.SetFogActive(false);
}

// A skinned object's record ends with its bones, two entries a bone, straight after the type's own
// entries: no dissolve entry comes before them, not even in the dissolving depth pass. A stride
// that leaves the bones out is refused with the error naming the material and the object.
TEST_F(TranslucentTest, SkinnedRecordsEndWithTheBonesAndAWrongStrideIsRefused) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("arm", pMat.get());
  // Two bones take two entries each, so four entries or sixteen floats are added to every record
  // below.
  object.SetBones(2);
  ASSERT_TRUE(object.IsSkinnedAndAnimated());
  const float* pBones = reinterpret_cast<const float*>(object.GetBoneTransformData());
  // The depth rows pass no flags at all and still expect the bones, so in those passes the room
  // for them comes from the object being skinned and not from the program's mask. The dissolving
  // depth pass has the same four entries of its own as the plain one.
  const struct {
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlOwnEntries;  // before the bones
  } vCases[] = {
      {eMaterialRenderMode_Z, 0, 4},
      {eMaterialRenderMode_Z_Dissolve, 0, 4},
      {eMaterialRenderMode_Diffuse, T::kT_UseSkeleton, 6},
      {eMaterialRenderMode_Illumination, T::kT_UseSkeleton | T::kT_UseNormals, 10},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mMode);
    test::cFlagProgram program(c.mlFlags);
    const int lEntries = c.mlOwnEntries + 4;
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, pMat.get(), &program, &mRenderer), lEntries);
    std::vector<float> vRecord(static_cast<size_t>(lEntries + 1) * 4, -7.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, pMat.get(), &program, lEntries,
                                             &mRenderer, false));
    // The sixteen bone floats are copied unchanged, so the comparison with the object's own data
    // is exact.
    EXPECT_EQ(std::vector<float>(vRecord.begin() + c.mlOwnEntries * 4, vRecord.begin() + lEntries * 4),
              std::vector<float>(pBones, pBones + 16));
    EXPECT_EQ(vRecord[static_cast<size_t>(lEntries) * 4], -7.0f);
  }

  test::cLogCapture capture;
  test::cFlagProgram program(T::kT_UseSkeleton);
  std::vector<float> vRecord(11 * 4, 0.0f);
  // A stride of 6 covers the type's own entries and leaves out the four bone entries, while the
  // object needs 10. The call must give up and return false, because neighbouring records placed 6
  // entries apart would overlap.
  EXPECT_FALSE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                            6, &mRenderer, false));
  // Both numbers are part of the message: the stride passed in, then the one the object needs. The
  // count of 1 also means that a refusal is reported once per call.
  EXPECT_EQ(capture.Count("ERROR: Instance stride for Material " + pMat->GetName() +
                          " (6) does not match the stride for the Object arm (10)\n"),
            1);
  EXPECT_EQ(pMat->GetName(), "glass.mat");
}

// A GUI set's record: model, UV matrix, its colour multiplier, the fade entry and its render
// colour. The illumination pass takes the illumination colour as it is, not made linear.
TEST_F(TranslucentTest, RecordsCarryTheColourOfTheModeTheFadeAndAGuiSetsRenderColour) {
  // Overrides the render colour so that it differs from the colour multiplier; otherwise the two
  // entries could be swapped without a failure.
  class cTintedGui : public test::cTestRenderable {
   public:
    using test::cTestRenderable::cTestRenderable;
    cColor GetRenderColor() override { return cColor(0.1f, 0.2f, 0.3f, 0.4f); }
  };
  auto pMat = Make();
  pMat->Compile();
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  cTintedGui gui("menu", pMat.get(), eRenderableType_GuiSet);
  gui.SetColorMul(cColor(0.5f, 0.25f, 1, 0.75f));
  gui.SetIlluminationColor(cColor(0.5f, 0.5f, 0.25f, 0.5f));
  gui.SetCoverageAmount(0.5f);
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &gui, &mRenderer);
  ASSERT_EQ(lFlags, uint32_t(T::kT_UseUvAnimation | T::kT_UseFadeColor));
  test::cFlagProgram program(lFlags);
  // The bare 96 bytes, 64 for the UV matrix and 16 for the render colour make 176, or eleven
  // entries.
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &gui, pMat.get(), &program, &mRenderer), 11);
  std::vector<float> vRecord(12 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &gui, pMat.get(), &program,
                                           11, &mRenderer, false));
  // Captures the record by reference, so the same helper reads the new contents after the buffer
  // is written a second time.
  auto Entry = [&](int alEntry) {
    return std::vector<float>(vRecord.begin() + alEntry * 4, vRecord.begin() + alEntry * 4 + 4);
  };
  // Entry 8 follows two matrices of four entries each.
  EXPECT_EQ(Entry(8), (std::vector<float>{0.5f, 0.25f, 1, 0.75f}));
  EXPECT_EQ(Entry(9), (std::vector<float>{0.25f, 1, 0, 0}));  // fade times coverage squared
  EXPECT_EQ(Entry(10), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(vRecord[44], -1.0f);

  // Without flags there is no UV matrix, so the colour moves up to entry 4 and the fade to entry
  // 5. The buffer from the geometry pass is used again and its first six entries are overwritten.
  test::cFlagProgram plain(0);
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Illumination, &gui, pMat.get(), &plain, &mRenderer), 6);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Illumination, vRecord.data(), &gui, pMat.get(),
                                           &plain, 6, &mRenderer, false));
  // A conversion by squaring, as the fog colours get, would have turned the 0.5 into 0.25 here.
  EXPECT_EQ(Entry(4), (std::vector<float>{0.5f, 0.5f, 0.25f, 0.5f}));
  EXPECT_EQ(Entry(5), (std::vector<float>{0.25f, 1, 0, 0}));
}

// A lit object's record ends with the probe the renderer's jobs wrote into its block this frame,
// transposed as the programs read matrices; an object the render list holds no probe for gets
// zeros there.
TEST_F(TranslucentTest, LitObjectsCarryTheLightProbeOfTheirFrame) {
  auto pMat = Make(Vars({{"AffectedByLightLevel", true}}));
  pMat->Compile();
  class cListRenderer : public test::cMaterialTestRenderer {
   public:
    using iRenderer::mpCurrentRenderList;
  } renderer;
  cRenderList list;
  renderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  renderer.mpCurrentRenderList = &list;
  // Only the first object is entered in the render list. The second shares its material and
  // program, so the two records differ just by the probe.
  test::cTestRenderable object("glass", pMat.get()), stranger("other", pMat.get());
  auto* pBlock = new float[16];  // the list frees its blocks
  // The numbers run from 1 to 16, so none of them can be mistaken for the zeros of an object
  // without a probe.
  for (int i = 0; i < 16; ++i) pBlock[i] = static_cast<float>(i + 1);
  list.mvLightLevelObjects.emplace_back(&object, pBlock);
  list.RemoveExcludedObjects();  // rebuilds the map from objects to entries

  const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
  ASSERT_NE(lFlags & T::kT_Lit, 0u);
  test::cFlagProgram program(lFlags);
  // Asked of the type instead of written as a number, since the test cares about the end of the
  // record and not its length.
  const int lVectors = mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &renderer);
  for (test::cTestRenderable* pObject : {&object, &stranger}) {
    std::vector<float> vRecord(static_cast<size_t>(lVectors) * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), pObject, pMat.get(),
                                             &program, lVectors, &renderer, false));
    // The probe is the last thing in the record, sixteen floats back from the end.
    const float* pProbe = vRecord.data() + vRecord.size() - 16;
    // Number i sits in row i / 4 and column i % 4 and is expected with the two exchanged. For i =
    // 6 that is row 1, column 2 in the block and row 2, column 1, float 9, in the record.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(pProbe[(i % 4) * 4 + i / 4], pObject == &object ? static_cast<float>(i + 1) : 0.0f)
          << pObject->msName << " " << i;
  }
  // A program that reads by rows takes the probe as it is.
  program.mlMatrixLayout = 0;
  std::vector<float> vRecord(static_cast<size_t>(lVectors) * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                           lVectors, &renderer, false));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vRecord[vRecord.size() - 16 + static_cast<size_t>(i)], static_cast<float>(i + 1));
}

TEST_F(TranslucentTest, MaterialBlockStretchesTheFogByTheWeightAndTakesTheSendersDepthOfField) {
  cResourceVarsObject vars;
  vars.AddVarFloat("FogWeight", 0.5f);
  vars.AddVarFloat("ScrollingNoiseScale", 4);
  vars.AddVarFloat("RimLightMul", 0.75f);
  vars.AddVarFloat("RefractionScale", 0.3f);
  vars.AddVarBool("SwayActive", true);
  // Not of unit length on purpose: the block has to show 1 where the file says 3.
  vars.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 0, 3));
  auto pMat = Make(vars);
  // The liquid colour words are filled only for a material with a liquid texture, and the sway
  // words only with SwayActive, so both are set for the offsets read below.
  pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
  pMat->Compile();
  // The compile records how much room each pass needs. The renderer can tell from the 0 that the
  // depth pass has no material block.
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 144);
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Z], 0);
  // The start stays put and the range behind it is divided by the weight: 10 + (20 - 10) / 0.5 =
  // 30 for the first fog, 1 + (3 - 1) / 0.5 = 5 for the second. A lower weight therefore moves the
  // fog's end further away.
  mWorld.SetFogStart(10);
  mWorld.SetFogEnd(20);
  mWorld.SetSecondaryFogStart(1);
  mWorld.SetSecondaryFogEnd(3);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cRecordingBuffer buffer;
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 144, pMat.get(), &mRenderer, 5);
  EXPECT_FLOAT_EQ(buffer.Float(12), 0.3f);
  EXPECT_FLOAT_EQ(buffer.Float(40), 1);  // the single direction, normalised
  // The noise speed is stored as a quarter of the file's value: the default 0.8 gives 0.2. The
  // word at 80 is one over the noise scale, here 1 / 4. That both use a factor of 0.25 is due to
  // the scale chosen here.
  EXPECT_FLOAT_EQ(buffer.Float(60), 0.2f);
  EXPECT_FLOAT_EQ(buffer.Float(76), 1);  // the liquid colour's alpha
  EXPECT_FLOAT_EQ(buffer.Float(80), 0.25f);
  EXPECT_FLOAT_EQ(buffer.Float(96), 1);  // the first vector for kind 5
  EXPECT_FLOAT_EQ(buffer.Float(112), 10);
  EXPECT_FLOAT_EQ(buffer.Float(116), 30);
  EXPECT_FLOAT_EQ(buffer.Float(120), 1);
  EXPECT_FLOAT_EQ(buffer.Float(124), 5);
  EXPECT_FLOAT_EQ(buffer.Float(128), 0.75f);
  EXPECT_FLOAT_EQ(buffer.Float(136), 0.2f);
  // The same material is written again for sender 0. The word at 96 changes from 1 to 5, so it
  // comes from the renderer through the last argument and must not be kept from an earlier write.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 144, pMat.get(), &mRenderer, 0);
  EXPECT_FLOAT_EQ(buffer.Float(96), 5);
}

TEST_F(TranslucentTest, ViewBlockCarriesBothFogsAndTheInverseTargetSize) {
  mWorld.SetFogActive(true);
  mWorld.SetFogFalloffExp(2);
  // The red channel 0.5 is squared to 0.25 in the block, while the alpha 0.5 is passed on as it
  // is.
  mWorld.SetFogColor(cColor(0.5f, 1, 0, 0.5f));
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(400, 200), 0);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  test::cRecordingBuffer buffer;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 464, &mRenderer);
  EXPECT_EQ(buffer.mlLastSize, 464);
  EXPECT_FLOAT_EQ(buffer.Float(404), 2);
  EXPECT_FLOAT_EQ(buffer.Float(416), 0.25f);
  EXPECT_FLOAT_EQ(buffer.Float(428), 0.5f);
  // No second fog: its colour stays opaque black.
  EXPECT_FLOAT_EQ(buffer.Float(432), 0);
  // An alpha of 1 with black colour is what the block holds for a fog that is not active.
  EXPECT_FLOAT_EQ(buffer.Float(444), 1);
  // One over the target's width of 400, then one over its height of 200. The width and height
  // differ so that an exchange of the two would fail.
  EXPECT_FLOAT_EQ(buffer.Float(448), 0.0025f);
  EXPECT_FLOAT_EQ(buffer.Float(452), 0.005f);
}

// The first fog's colour is squared and then scaled by its brightness, alpha as it is; without fog
// both colours stay opaque black and the falloffs zero. The words past the inverse target size
// carry nothing, and the buffer past the block is left as it was.
TEST_F(TranslucentTest, ViewBlockTakesTheFogsBrightnessAndLeavesTheWordsPastTheTargetSize) {
  mWorld.SetFogFalloffExp(1.5f);
  mWorld.SetFogColor(cColor(0.5f, 0.25f, 1, 0.4f));
  mWorld.SetFogBrightness(3);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  for (bool bFog : {true, false}) {
    mWorld.SetFogActive(bFog);
    mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(400, 200), 0);
    test::cRecordingBuffer buffer;
    std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
    // The fill bytes make a very large but finite float. A bit pattern that read as not-a-number
    // would not compare equal to itself in the check after the loop.
    const float fUntouched = buffer.Float(464);
    // Asked for more than the block holds: only the block's own 464 bytes go out.
    mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 512, &mRenderer);
    EXPECT_EQ(buffer.mlLastSize, 464) << bFog;
    // The brightness multiplies the squared colour: 0.5 * 0.5 * 3 = 0.75 for red and 0.25 * 0.25 *
    // 3 = 0.1875 for green. Results above 1, such as the blue 3, are not cut off. The alpha takes
    // no part in either step.
    const float vColour[4] = {0.5f * 0.5f * 3, 0.25f * 0.25f * 3, 1 * 1 * 3.0f, 0.4f};
    const float vNone[4] = {0, 0, 0, 1};
    EXPECT_FLOAT_EQ(buffer.Float(404), bFog ? 1.5f : 0.0f) << bFog;
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(buffer.Float(416 + 4 * i), bFog ? vColour[i] : vNone[i]) << bFog << " " << i;
      // The second fog is never switched on here, so its colour stays at the inactive value in
      // both passes.
      EXPECT_FLOAT_EQ(buffer.Float(432 + 4 * i), vNone[i]) << bFog << " " << i;
    }
    EXPECT_FLOAT_EQ(buffer.Float(448), 0.0025f);
    EXPECT_FLOAT_EQ(buffer.Float(452), 0.005f);
    // These two words lie inside the 464 bytes, so they are sent as zeros over the fill, whereas
    // the word at 464 keeps it.
    EXPECT_EQ(buffer.Float(456), 0.0f) << bFog;
    EXPECT_EQ(buffer.Float(460), 0.0f) << bFog;
    EXPECT_EQ(buffer.Float(464), fUntouched) << bFog;
  }
  mWorld.SetFogActive(false);
}

// The second fog reaches the view block only with the first: its falloff at 408 and its colour
// squared times its brightness at 432, alpha unchanged; offset 412 is never written.
TEST_F(TranslucentTest, ViewBlockCarriesTheSecondFogOnlyWithTheFirst) {
  mWorld.SetSecondaryFogActive(true);
  mWorld.SetSecondaryFogFalloffExp(3);
  mWorld.SetSecondaryFogColor(cColor(1, 0.5f, 0.2f, 0.75f));
  mWorld.SetSecondaryFogBrightness(2);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  for (bool bFirst : {true, false}) {
    // The second fog stays on in both passes; only the first one changes. With the first off the
    // block must look as though there were no second one either, which matches the object flags,
    // where UseSecondaryFog also needs the first fog.
    mWorld.SetFogActive(bFirst);
    mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(400, 200), 0);
    test::cRecordingBuffer buffer;
    std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
    mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 464, &mRenderer);
    // With a brightness of 2 the colour comes to 2, 0.5 and 0.08, and the alpha remains 0.75.
    const float vColour[4] = {1 * 1 * 2.0f, 0.5f * 0.5f * 2.0f, 0.2f * 0.2f * 2.0f, 0.75f};
    const float vNone[4] = {0, 0, 0, 1};
    EXPECT_FLOAT_EQ(buffer.Float(408), bFirst ? 3.0f : 0.0f) << bFirst;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buffer.Float(432 + 4 * i), bFirst ? vColour[i] : vNone[i]) << i;
    EXPECT_EQ(buffer.Float(412), 0.0f) << bFirst;
  }
  mWorld.SetFogActive(false);
  mWorld.SetSecondaryFogActive(false);
}

TEST_F(TranslucentTest, EachBlendModeHasItsManagerAndOthersHaveNone) {
  // The index is the place of the blend mode's manager in the type's list, from 0 for adding to 4
  // for premultiplied alpha. The last manager, the one for the illumination pass, is not reachable
  // through a blend mode.
  EXPECT_EQ(T::GetManagerIndex(eMaterialBlendMode_Add), 0);
  EXPECT_EQ(T::GetManagerIndex(eMaterialBlendMode_PremulAlpha), 4);
  EXPECT_EQ(T::GetManagerIndex(eMaterialBlendMode_None), -1);
  EXPECT_EQ(T::GetManagerIndex(eMaterialBlendMode_Max), -1);
  auto pMat = Make();
  pMat->SetBlendMode(eMaterialBlendMode_Max);
  pMat->Compile();
  // An index of -1 has to be caught before it is used to pick a manager. Both lookups then answer
  // null, the second one also for a mask that is not empty.
  EXPECT_EQ(mType.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse), nullptr);
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), T::kT_UseFog, nullptr), nullptr);
}

// Looks for a define by name alone and ignores its value.
bool HasDefine(const cProgramComboSet* apSet, const tString& asName) {
  for (const auto& define : apSet->mvDefines)
    if (define.first == asName) return true;
  return false;
}

// Each blend mode's manager holds a depth set and a blend set of its own, told its blend mode;
// the last manager, that of the illumination pass, adds its light to the image.
TEST(TranslucentDataTest, EveryManagerDefinesItsDepthAndBlendSets) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // These tests need managers, so they build a graphics and a resources object on a fake device
  // instead of using the fixture. No shader folder is added here: LoadData only describes the
  // sets, and nothing below asks for a program.
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  // Indexed by manager. The last entry repeats the first because the illumination pass is additive
  // as well, so manager 0 and the last one share a blend define and are told apart by UseUv.
  const char* const vBlendDefines[T::kBlendManagerNum] = {"BlendMode_Add",   "BlendMode_Mul",
                                                          "BlendMode_MulX2", "BlendMode_Alpha",
                                                          "BlendMode_PremulAlpha", "BlendMode_Add"};
  for (int k = 0; k < T::kBlendManagerNum; ++k) {
    ProgramComboManager* pManager = type.GetBlendManager(k);
    ASSERT_NE(pManager, nullptr) << k;
    EXPECT_EQ(pManager->GetName(), "Blend" + cString::ToString(k));
    // A set's number is its render mode: 0 for the depth pass, 2 for the geometry pass. The
    // illumination manager also keeps its programs in set 2, although its pass is mode 4.
    const cProgramComboSet* pZ = pManager->GetProgramSet(0);
    EXPECT_EQ(pZ->msName, "Z");
    EXPECT_EQ(pZ->msVtxShader, "deferred_base_vtx.vksl");
    EXPECT_EQ(pZ->msFragShader, "deferred_base_frag.vksl");
    // Six flags and a closing entry with an empty name. The blend set's 33 are counted the same
    // way, 32 and one.
    EXPECT_EQ(pZ->mvFlags.size(), 7u);
    EXPECT_EQ(test::DescribeFlags(pZ), test::DescribeFlags(gvTranslucentZFlags, std::size(gvTranslucentZFlags)));
    EXPECT_TRUE(HasDefine(pZ, "MaterialType_Translucent"));
    // The blend defines are added to the blend set alone. Finding this one in the depth set would
    // mean that the two sets share a container.
    EXPECT_FALSE(HasDefine(pZ, "UseTextureBuffer"));
    const cProgramComboSet* pBlend = pManager->GetProgramSet(2);
    EXPECT_EQ(pBlend->msName, "Diffuse");
    EXPECT_EQ(pBlend->msFragShader, "deferred_transparent_frag.vksl");
    EXPECT_EQ(pBlend->mvFlags.size(), 33u);
    EXPECT_EQ(test::DescribeFlags(pBlend),
              test::DescribeFlags(gvTranslucentDiffuseFlags, std::size(gvTranslucentDiffuseFlags)));
    // The last bit of the mask is the last named flag; the closing entry stands for none.
    EXPECT_TRUE(pManager->GetGeneratedProgramName(2, 1u << 31).ends_with("_Diffuse_UseSwayMap")) << k;
    EXPECT_EQ(pBlend->mvFlags[32].msName, "") << k;
    EXPECT_EQ(pBlend->msVtxShader, "deferred_base_vtx.vksl");
    for (const char* sDefine : {"MaterialType_Translucent", "UseTextureBuffer", "UseColor", "UseColorMul",
                                "IsTransperantMaterial", "UseExtendedArgs"})
      EXPECT_TRUE(HasDefine(pBlend, sDefine)) << k << " " << sDefine;
    // For the blend modes UV coordinates are always compiled in. The illumination programs get
    // them through the kT_UseUv flag instead, which a plain cube map leaves off and a cube map
    // with an alpha map turns on.
    EXPECT_EQ(HasDefine(pBlend, "UseUv"), k != T::kIlluminationManager) << k;
    // Compared as text and not by index, because managers 0 and 5 carry the same name.
    for (int j = 0; j < T::kBlendManagerNum; ++j)
      EXPECT_EQ(HasDefine(pBlend, vBlendDefines[j]), tString(vBlendDefines[j]) == vBlendDefines[k]) << k << " " << j;
  }
  // One past the last manager gives null and not a read outside the list.
  EXPECT_EQ(type.GetBlendManager(T::kBlendManagerNum), nullptr);

  type.DestroyData();
}

// The variant tables every manager's sets carry, bit by bit: each bit's name and the stages it
// reaches, no extra value anywhere, then the empty closing entry; and each mask constant the type
// builds its masks from is the bit of that name.
TEST(TranslucentDataTest, TheSetsCarryTheDepthAndTranslucentTablesBitByBit) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  // The name in the set, the stages the flag reaches as a bit mask, where 3 is both stage bits
  // together, and the constant the type uses for it.
  struct Row {
    const char* msName;
    int mlStages;
    uint32_t mlConstant;
  };
  // A row's position is its bit. UseSwayMap is sixth here, so its constant must be 1 << 5. A flag
  // inserted in the middle would move every bit after it, and the constants would have to move
  // with it.
  const Row vZ[] = {{"UseSkeleton", 1, T::kZ_UseSkeleton},
                    {"UseSway", 1, T::kZ_UseSway},
                    {"UseSingleForceField", 1, T::kZ_UseSingleForceField},
                    {"UseFourForceFields", 1, T::kZ_UseFourForceFields},
                    {"UseSwaySingleDir", 1, T::kZ_UseSwaySingleDir},
                    {"UseSwayMap", 1, T::kZ_UseSwayMap},
                    {"", 0, 0}};
  // The 32 flags use up all the bits of a 32-bit mask. UseSwayMap, the last, is bit 31 here
  // although it is bit 5 in the depth table.
  const Row vTranslucent[] = {{"UseFog", 3, T::kT_UseFog},
                              {"UseUvAnimation", 1, T::kT_UseUvAnimation},
                              {"UseRefraction", 3, T::kT_UseRefraction},
                              {"UseNormalMapping", 3, T::kT_UseNormalMapping},
                              {"UseEnvMap", 3, T::kT_UseEnvMap},
                              {"UseDiffuseMap", 2, T::kT_UseDiffuseMap},
                              {"UseCubeMapAlpha", 2, T::kT_UseCubeMapAlpha},
                              {"UseScreenNormal", 2, T::kT_UseScreenNormal},
                              {"UseSkeleton", 1, T::kT_UseSkeleton},
                              {"UseSway", 1, T::kT_UseSway},
                              {"UseSingleForceField", 1, T::kT_UseSingleForceField},
                              {"UseFourForceFields", 1, T::kT_UseFourForceFields},
                              {"UseSwaySingleDir", 1, T::kT_UseSwaySingleDir},
                              {"UseScrollingNoise", 3, T::kT_UseScrollingNoise},
                              {"UseAngleFade", 1, T::kT_UseAngleFade},
                              {"UseSoftParticle", 3, T::kT_UseSoftParticle},
                              {"UseSphericalBillboard", 2, T::kT_UseSphericalBillboard},
                              {"NegativeDepthBias", 1, T::kT_NegativeDepthBias},
                              {"UseLiquid", 3, T::kT_UseLiquid},
                              {"UseUnderwaterFog", 2, T::kT_UseUnderwaterFog},
                              {"UseDepthOfField", 3, T::kT_UseDepthOfField},
                              {"UseHalo", 3, T::kT_UseHalo},
                              {"Lit", 3, T::kT_Lit},
                              {"UseAlphaBlendRefraction", 2, T::kT_UseAlphaBlendRefraction},
                              {"IsParticle", 2, T::kT_IsParticle},
                              {"UseFadeColor", 3, T::kT_UseFadeColor},
                              {"UseSecondaryFog", 2, T::kT_UseSecondaryFog},
                              {"UseNormals", 3, T::kT_UseNormals},
                              {"UseNormalMap", 2, T::kT_UseNormalMap},
                              {"RefractNormals", 2, T::kT_RefractNormals},
                              {"UseUv", 3, T::kT_UseUv},
                              {"UseSwayMap", 1, T::kT_UseSwayMap},
                              {"", 0, 0}};
  for (int k = 0; k < T::kBlendManagerNum; ++k) {
    const struct {
      int mlSet;
      const Row* mpRows;
      // Counts the closing entry too, since the set's flag list includes it.
      size_t mlCount;
    } vSets[] = {{0, vZ, std::size(vZ)}, {2, vTranslucent, std::size(vTranslucent)}};
    for (const auto& set : vSets) {
      SCOPED_TRACE(::testing::Message() << "manager " << k << " set " << set.mlSet);
      const cProgramComboSet* pSet = type.GetBlendManager(k)->GetProgramSet(set.mlSet);
      // The loop reads the set's entries by index, so a shorter list must stop the test first.
      ASSERT_EQ(pSet->mvFlags.size(), set.mlCount);
      for (size_t i = 0; i < set.mlCount; ++i) {
        const Row& row = set.mpRows[i];
        EXPECT_EQ(pSet->mvFlags[i].msName, row.msName) << i;
        EXPECT_EQ(pSet->mvFlags[i].mlStageMask, row.mlStages) << i;
        EXPECT_EQ(pSet->mvFlags[i].mlValue, 0) << i;
        // The closing entry has no bit to compare: for the longer table its index is 32, and
        // shifting a 32-bit value by that much is undefined. The constants are the same for all
        // managers, so checking them once is enough.
        if (row.msName[0] != 0 && k == 0) {
          EXPECT_EQ(row.mlConstant, 1u << i) << row.msName;
        }
      }
    }
  }
  type.DestroyData();
}

// Each manager's sets start from a container of their own: the renderer's colour-space variables
// and the type's name for both, then the blend set's own words, and nothing from another manager;
// every define goes without a value.
TEST(TranslucentDataTest, EachManagersSetsHoldExactlyTheirDefines) {
  // The colour-space mode is a global that other tests see as well, so it is saved here and put
  // back at the end. It must be set before LoadData, because the defines are chosen from it while
  // the sets are made.
  const int lSavedMode = gRendererColorSpaceMode;
  gRendererColorSpaceMode = 3;
  {
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    // With mode 3 the renderer contributes two defines, and the type adds its own name. These
    // three make up the whole depth set.
    const std::set<tString> vDepth = {"LinearColorSpaceCorrectionType_Hardware", "GammaCorrectCubeMaps",
                                      "MaterialType_Translucent"};
    const char* const vBlend[T::kBlendManagerNum] = {"BlendMode_Add",   "BlendMode_Mul",
                                                     "BlendMode_MulX2", "BlendMode_Alpha",
                                                     "BlendMode_PremulAlpha", "BlendMode_Add"};
    // Collects the names in a sorted set, so that the order in which defines were added does not
    // matter, and checks on the way that each has an empty value.
    auto Names = [](const cProgramComboSet* apSet) {
      std::set<tString> vNames;
      for (const auto& define : apSet->mvDefines) {
        vNames.insert(define.first);
        EXPECT_EQ(define.second, "") << define.first;
      }
      return vNames;
    };
    for (int k = 0; k < T::kBlendManagerNum; ++k) {
      SCOPED_TRACE(k);
      ProgramComboManager* pManager = type.GetBlendManager(k);
      ASSERT_NE(pManager, nullptr);
      EXPECT_EQ(Names(pManager->GetProgramSet(0)), vDepth);
      // The blend set holds everything the depth set does and its own words besides. Equality of
      // the sets also catches a blend define carried over from the manager before, which a search
      // for expected names would miss.
      std::set<tString> vExpected = vDepth;
      vExpected.insert({"UseTextureBuffer", "UseColor", "UseColorMul", "IsTransperantMaterial", "UseExtendedArgs",
                        vBlend[k]});
      if (k != T::kIlluminationManager) vExpected.insert("UseUv");
      EXPECT_EQ(Names(pManager->GetProgramSet(2)), vExpected);
    }
    type.DestroyData();
  }
  gRendererColorSpaceMode = lSavedMode;
}

// An object's own program comes from the manager of the material's blend mode, the depth set in
// the depth pass and the blend set in the geometry pass; the illumination pass's from the last
// manager. An empty mask has none, and neither has a mode the type draws no variants for.
TEST(TranslucentDataTest, ObjectProgramsComeFromTheSetOfTheModeInTheManagerOfTheBlendMode) {
  test::cTempFolder folder;
  // The fake device needs sources it can find, and a single line is enough for it to link a
  // program. The three names are the ones the depth and blend sets ask for.
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_transparent_frag.vksl"})
    folder.Write(sFile, "x\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  {
    auto pMat = test::LoadedMaterial(type, "pane.mat", cResourceVarsObject());
    // Alpha is blend manager 3, which is where the depth and geometry programs are expected.
    pMat->SetBlendMode(eMaterialBlendMode_Alpha);
    pMat->Compile();
    const struct {
      eMaterialRenderMode mMode;
      uint32_t mlFlags;
      int mlManager, mlSet;
    } vCases[] = {
        {eMaterialRenderMode_Z, T::kZ_UseSkeleton, 3, 0},
        {eMaterialRenderMode_Diffuse, T::kT_UseSkeleton, 3, 2},
        {eMaterialRenderMode_Illumination, T::kT_UseSkeleton | T::kT_UseEnvMap, T::kIlluminationManager, 2},
    };
    for (const auto& c : vCases) {
      SCOPED_TRACE(c.mMode);
      // The mask is passed in directly, so the program is that of the given flags and not of the
      // material's own mask. The mode picks the set and the blend mode the manager, except in the
      // illumination pass, where the material's alpha blending has no influence.
      iGpuProgram* pProgram = type.GetGpuProgramForFlags(c.mMode, pMat.get(), c.mlFlags, nullptr);
      ASSERT_NE(pProgram, nullptr);
      // Programs are recognised by their generated name, which is made from the set and the flags
      // of the manager that built them.
      EXPECT_EQ(pProgram->GetName(), type.GetBlendManager(c.mlManager)->GetGeneratedProgramName(c.mlSet, c.mlFlags));
      EXPECT_EQ(type.GetGpuProgramForFlags(c.mMode, pMat.get(), 0, nullptr), nullptr);
      // Each program is handed back within its own pass, so the count of living programs must be 0
      // after the loop.
      type.DestroyProgram(pMat.get(), c.mMode, pProgram);
    }
    // A mask of 1 is not empty, so the null answer is due to the mode.
    for (int lMode : {1, 3})
      EXPECT_EQ(type.GetGpuProgramForFlags(static_cast<eMaterialRenderMode>(lMode), pMat.get(), 1, nullptr), nullptr)
          << lMode;
    EXPECT_EQ(device.mlLivePrograms, 0);
  }
  type.DestroyData();
}

// A blend program that does not link leaves the material without a program in the geometry and
// illumination passes, both drawn from blend sets; the depth pass still has its own.
TEST(TranslucentDataTest, ABlendProgramThatDoesNotLinkLeavesTheDepthPassItsProgram) {
  test::cTempFolder folder;
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl"}) folder.Write(sFile, "x\n");
  // The fake device refuses to link a program with this text in it. Only the blend sets use this
  // fragment source, so the depth programs are not affected.
  folder.Write("deferred_transparent_frag.vksl", "NOLINK\n");
  // An earlier module's teardown may have left the flag down; the material gives its programs
  // back to a live type.
  gMaterialTypesAlive = true;
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  cTestTexture cube;
  {
    auto pMat = test::LoadedMaterial(type, "glass.mat", cResourceVarsObject());
    pMat->SetAutoDestroyTextures(false);
    pMat->SetTexture(eMaterialTexture_CubeMap, &cube);
    pMat->SetBlendMode(eMaterialBlendMode_Add);
    pMat->Compile();
    // Makes sure the material has an illumination pass at all. With a mask of 0 the null program
    // below would prove nothing about linking.
    ASSERT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Illumination), 0u);
    test::cLogCapture capture;
    EXPECT_EQ(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(pMat->GetProgram(eMaterialRenderMode_Illumination), nullptr);
    // The failure has to be reported and not passed over in silence; the wording is left open.
    EXPECT_FALSE(capture.Lines().empty());
    EXPECT_NE(pMat->GetProgram(eMaterialRenderMode_Z), nullptr);
    // Only the depth program is alive, so the programs that did not link have left nothing behind
    // on the device.
    EXPECT_EQ(device.mlLivePrograms, 1);
  }
  // The material was destroyed at the end of the block and gave its depth program back, while the
  // type still had its data. DestroyData comes after that.
  EXPECT_EQ(device.mlLivePrograms, 0);
  type.DestroyData();
}

// A program goes back to the manager it came from: that of the blend mode of the last compile, even
// when the blend mode has changed since; the illumination pass's to the last manager.
TEST(TranslucentDataTest, ProgramsGoBackToTheManagerOfTheLastCompile) {
  test::cTempFolder folder;
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_transparent_frag.vksl"})
    folder.Write(sFile, "x\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  cTestTexture cube;
  {
    // Not refracting, with a cube map: the illumination pass has a program too.
    auto pMat = test::LoadedMaterial(type, "glass.mat", cResourceVarsObject());
    pMat->SetAutoDestroyTextures(false);
    pMat->SetTexture(eMaterialTexture_CubeMap, &cube);
    pMat->SetBlendMode(eMaterialBlendMode_Add);
    pMat->Compile();
    const struct {
      eMaterialRenderMode mMode;
      int mlManager;
      int mlSet;
    } vCases[] = {
        {eMaterialRenderMode_Z, 0, 0},
        {eMaterialRenderMode_Diffuse, 0, 2},
        {eMaterialRenderMode_Illumination, T::kIlluminationManager, 2},
    };
    for (const auto& c : vCases) {
      // The previous round ends with alpha blending set, so the mode is put back to the one the
      // material was compiled with before a program is asked for.
      pMat->SetBlendMode(eMaterialBlendMode_Add);
      iGpuProgram* pProgram = type.GetGpuProgram(pMat.get(), c.mMode);
      ASSERT_NE(pProgram, nullptr) << c.mMode;
      // The name proves which manager and set the program came from: manager 0 for the depth and
      // geometry passes, the last manager for illumination.
      EXPECT_EQ(pProgram->GetName(),
                type.GetBlendManager(c.mlManager)->GetGeneratedProgramName(c.mlSet, pMat->GetVariantFlags(c.mMode)))
          << c.mMode;
      EXPECT_EQ(device.mlLivePrograms, 1) << c.mMode;
      // Changed but not compiled again: the program still belongs to the additive manager.
      pMat->SetBlendMode(eMaterialBlendMode_Alpha);
      test::cLogCapture capture;
      // The type has to remember the manager of the last compile. Going by the current blend mode
      // would ask manager 3, which does not know the program, and the device would still count one
      // alive.
      type.DestroyProgram(pMat.get(), c.mMode, pProgram);
      EXPECT_EQ(device.mlLivePrograms, 0) << c.mMode;
      EXPECT_EQ(capture.CountContaining("Could not find and destroy"), 0) << c.mMode;
    }

    // Programs still out of several managers when the data is given up all go with it.
    pMat->SetBlendMode(eMaterialBlendMode_Add);
    pMat->Compile();
    // A second material with another blend mode, so that programs are held by managers 0 and 3 and
    // the illumination manager at the same time.
    auto pAlpha = test::LoadedMaterial(type, "pane.mat", cResourceVarsObject());
    pAlpha->SetBlendMode(eMaterialBlendMode_Alpha);
    pAlpha->Compile();
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse,
                                     eMaterialRenderMode_Illumination})
      ASSERT_NE(type.GetGpuProgram(pMat.get(), mode), nullptr) << mode;
    ASSERT_NE(type.GetGpuProgram(pAlpha.get(), eMaterialRenderMode_Diffuse), nullptr);
    // Without a cube map there is no illumination pass, and the dissolving depth pass and mode 3
    // never have a program: none is made for them.
    EXPECT_EQ(type.GetGpuProgram(pAlpha.get(), eMaterialRenderMode_Illumination), nullptr);
    for (int lMode : {1, 3})
      EXPECT_EQ(type.GetGpuProgram(pMat.get(), static_cast<eMaterialRenderMode>(lMode)), nullptr) << lMode;
    // Three passes of the additive material and the geometry pass of the other make 4. The lookups
    // that answered null have added nothing.
    EXPECT_EQ(device.mlLivePrograms, 4);
    // None of the four was handed back. Giving up the data must therefore release them in every
    // manager, and not just in the one last used.
    type.DestroyData();
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_FALSE(type.IsDataLoaded());
  }
  // The data is already gone at this point; a second call has to be harmless.
  type.DestroyData();
}

// A device whose buffers tell their name and size and count themselves while they live.
class cBufferCountingDevice : public test::cFakeShaderDevice {
 public:
  // Each buffer raises the device's counter when made and lowers it when destroyed. It keeps a
  // pointer to that counter, so the device has to outlive its buffers; the test declares the
  // device first for that reason.
  class cBuffer : public test::cRecordingBuffer {
   public:
    cBuffer(const tString& asName, int alSize, int* apLive) : test::cRecordingBuffer(alSize), mpLive(apLive) {
      msName = asName;
      ++*mpLive;
    }
    ~cBuffer() override { --*mpLive; }
    int* mpLive;
  };
  // Notes the name and size in order of creation and gives the caller a new buffer to own.
  iGpuBufferObject* CreateBufferObject(const tString& asName, int alSize, eGpuBufferType) override {
    mvCreated.emplace_back(asName, alSize);
    return new cBuffer(asName, alSize, &mlLiveBuffers);
  }
  std::vector<std::pair<tString, int>> mvCreated;
  int mlLiveBuffers = 0;
};

TEST(TranslucentDataTest, TheTypeTakesItsTexturesModesAndBuffersWhenMade) {
  cBufferCountingDevice device;
  cGraphics graphics(&device, nullptr);
  {
    // The resources are null, since the constructor makes its buffers from the graphics module
    // alone. The inner block ends the type's life while the graphics module still exists, which
    // lets the last check tell which of the two released the buffers.
    T type(&graphics, nullptr);
    EXPECT_TRUE(type.IsTranslucent());
    EXPECT_FALSE(type.SupportsUVAnimation());
    EXPECT_EQ(type.GetUsedTextures(),
              (std::vector<eMaterialTexture>{eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_CubeMap,
                                             eMaterialTexture_CubeMapAlpha, eMaterialTexture_Height,
                                             eMaterialTexture_Liquid}));
    // Type-specific variables belong to the geometry and illumination passes. Every mode is tried,
    // so one switched on by mistake in a depth pass is caught.
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode)
      EXPECT_EQ(type.HasTypeSpecificProgramVars(static_cast<eMaterialRenderMode>(lMode)),
                lMode == eMaterialRenderMode_Diffuse || lMode == eMaterialRenderMode_Illumination)
          << lMode;
    EXPECT_EQ(type.GetFrameSpecificDataSize(eMaterialRenderMode_Diffuse), 464);
    // Compared as a whole list, which fixes the order and the number of buffers as well as their
    // names and sizes.
    EXPECT_EQ(device.mvCreated, (std::vector<std::pair<tString, int>>{
                                    {"Vertex Shader Data", 660}, {"Fragment Shader Data", 280}, {"Bone Data", 3072}}));
    EXPECT_EQ(device.mlLiveBuffers, 3);
    // The staging bytes beside the shader data buffers, their sizes and all zero.
    EXPECT_EQ(type.GetVertexShaderBytes(), std::vector<unsigned char>(660, 0));
    EXPECT_EQ(type.GetFragmentShaderBytes(), std::vector<unsigned char>(280, 0));
  }
  // The type gives its buffers back itself, before the graphics module would.
  EXPECT_EQ(device.mlLiveBuffers, 0);
}

// Every variable a material file may set: name, type, default and help text, in declaration
// order, the sway variables among them as the solid type declares them.
TEST(TranslucentDataTest, DeclaresEveryVariableWithItsDefaultAndHelp) {
  T type(nullptr, nullptr);
  // Defaults are stored as text, so the expected text is produced by the same formatting function
  // instead of being typed in.
  auto F = [](float f) { return cString::ToString(f); };
  // Writes a vector or colour as its numbers with one space between them, the form a declaration's
  // default takes.
  auto V = [&](std::initializer_list<float> v) {
    tString s;
    for (float f : v) s += (s.empty() ? "" : " ") + F(f);
    return s;
  };
  const auto kF = eMaterialVarType_Float, kB = eMaterialVarType_Bool, kV2 = eMaterialVarType_Vec2,
             kV3 = eMaterialVarType_Vec3, kC = eMaterialVarType_Color;
  // The rows are compared by index, so a variable added or moved in the type needs the same change
  // here. The defaults listed are the offered ones; for RefractionScale and RefractionNormals a
  // load without the variable gives something else.
  const struct {
    const char* msName;
    int32_t mlType;
    tString msDefault;
    const char* msHelp;
  } vExpected[] = {
      {"Refraction", kB, "false", "If the material has refraction (distortion of bg). Uses NMap and/or normals of mesh"},
      {"RefractionEdgeCheck", kB, "true",
       "If true, there is no bleeding with foreground objects, but takes some extra power."},
      {"RefractionNormals", kB, "false",
       "If normals should be used when refracting. If no NMap is set this is forced true!"},
      {"RefractionAlphaBlend", kB, "false", "If the refraction strength should fade out with the alpha of the material"},
      {"RefractionScale", kF, F(0.1f), "The amount refraction offsets the background"},
      {"FrenselBias", kF, F(0.2f),
       "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking straight at "
       "the surface."},
      {"FrenselPow", kF, F(8),
       "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles."},
      {"RimLightMul", kF, F(0),
       "The amount of rim light based on the reflection. This gives an edge to the object. Values: 0 - inf (although "
       "1.0f should be used for max)"},
      {"RimLightPow", kF, F(8), "The sharpness of the rim lighting."},
      {"AffectedByLightLevel", kB, "false", "The material alpha is affected by the light level."},
      {"FogWeight", kF, F(1),
       "How fast the object should fade away in the fog. Lower means that it takes longer range to fade out. Values: "
       "0-1"},
      {"SwayActive", kB, "false",
       "If the model should sway according to wind properties. NOTE: Heightmap must be used to set the sway amount "
       "for each model part."},
      {"SwayForceFieldAffected", kB, "true", "If the model is affected by force fields"},
      {"SwayFreq", kF, F(1), "The frequency of the sway movement."},
      {"SwayAmplitude", kF, F(0.1f), "How much the sway offsets the model at maximum (in meters)."},
      {"SwaySpeed", kF, F(1), "The speed of the sway"},
      {"SwayOctaveMuls", kV3, V({0.125f, 0.25f, 1}),
       "The sway consists of the three (high - low) different freq movements, this is the factor for each."},
      {"SwayForceFieldMul", kF, F(0.3f), "Factor for the force field induced sway."},
      {"SwayForceFieldMax", kF, F(0.6f), "The max offset (after adding factor) can that be added from a force field."},
      {"SwayYFreqMul", kF, F(0),
       "This can be used so that sway changes along the y-axis. The higher value the more change. 0=off (not used "
       "when SwaySingleDir is on)"},
      {"SwaySingleDir", kB, "false", "If the sway should only be in a single direction."},
      {"SwaySingleDirVector", kV3, V({0, 0, 1}), "If sway is only in a single direction, this is the direction!"},
      {"SwaySingleSampleVector", kV3, V({1, 0, 0}), "The direction of the sampling for the single dir sway."},
      {"ScrollingNoiseActive", kB, "false", "If the alpha of the model should be affected by noise moving in the air"},
      {"ScrollingNoiseSpeed", kF, F(0.8f), "The speed of the scrolling noise"},
      {"ScrollingNoiseScale", kF, F(8), "The size of the scrolling noise particles"},
      {"ScrollingNoiseDetail", kF, F(1),
       "How detailed the scrolling noise is. The higher the value the more the alpha gets affected"},
      {"AngleFadeActive", kB, "false", "If the triangles should fade out at steep viewing angles"},
      {"AffectedByDepthOfField", kB, "true", "Should the material be affected by depth of field blur"},
      {"SoftParticleActive", kB, "false", "Removes hard edges where the particle intersects geometry"},
      {"SoftPartSphereBillboard", kB, "false",
       "If the billboard should be thicker in the middle and thinner near the edges (Only works for billboards)"},
      {"SoftPartThickness", kF, F(1), "The perceived thickness of the particle, measured in meters"},
      {"SoftPartAlphaBasedThickness", kF, F(1),
       "The percived thickness of the particle based on the alpha channel of the particle, measured in meters"},
      {"SoftPartDepthBias", kF, F(0.01f),
       "Moves the soft particle closer to or further away from the camera (Negative value only work for point "
       "billboards)"},
      {"LiquidTrickleColor", kC, V({0, 0, 0, 1}), "The color and alpha of the liquid"},
      {"LiquidTrickleLoopFade", kB, "false",
       "If the liquid animation should loop and fade in again after it has faded out"},
      {"LiquidTrickleFadeSpeed", kV2, V({0.5f, 0.5f}),
       "How fast the liquid fades in and then stays before fading out again. Unit is in seconds (Fade In, Fade Out)"},
      {"LiquidTrickleEdgeSize", kF, F(0.5f),
       "The size of the normal map edge generated by the trickling liquid (Only used with refraction or EnvMap)"},
      {"LiquidTrickleDryness", kF, F(0.5f),
       "How long the generated liquid normal map should stay before drying back to the original normal map (Only "
       "used with refraction or EnvMap)"},
  };
  const auto& vDecls = type.GetVarDecls();
  ASSERT_EQ(vDecls.size(), std::size(vExpected));
  for (size_t i = 0; i < std::size(vExpected); ++i) {
    SCOPED_TRACE(vExpected[i].msName);
    EXPECT_EQ(vDecls[i].msName, vExpected[i].msName);
    EXPECT_EQ(vDecls[i].mlType, vExpected[i].mlType);
    EXPECT_EQ(vDecls[i].msDefaultValue, vExpected[i].msDefault);
    EXPECT_EQ(vDecls[i].msDescription, vExpected[i].msHelp);
    // No variable of this type is a choice from a list, so the list of choices must be empty for
    // each.
    EXPECT_TRUE(vDecls[i].mvEnumValues.empty());
  }
}

// Every variable a material file sets is written back and reads the same again.
TEST_F(TranslucentTest, EveryVariableWrittenBackReadsAsItWas) {
  cResourceVarsObject vars;
  std::vector<std::pair<tString, tString>> vSet;
  int lIdx = 0;
  for (const cMaterialVarDecl& decl : mType.GetVarDecls()) {
    ++lIdx;
    // Runs through 0.25, 0.375, 0.5, 0.625 and 0.75, so variables next to each other get different
    // numbers and an exchange is noticed. FogWeight is the eleventh and gets 0.375; a value above
    // 1 would be cut to 1 and not read back as written.
    const float f = 0.25f + 0.125f * static_cast<float>(lIdx % 5);  // inside FogWeight's range
    switch (decl.mlType) {
      // The opposite of the offered default, so that a switch the save leaves out cannot pass by
      // falling back to it.
      case eMaterialVarType_Bool: vars.AddVarBool(decl.msName, decl.msDefaultValue != "true"); break;
      case eMaterialVarType_Float: vars.AddVarFloat(decl.msName, f); break;
      case eMaterialVarType_Vec2: vars.AddVarVector2f(decl.msName, cVector2f(f, 2 * f)); break;
      // Unit length, so the sway directions keep it when they are normalised.
      case eMaterialVarType_Vec3: vars.AddVarVector3f(decl.msName, cVector3f(0, 0.6f, 0.8f)); break;
      case eMaterialVarType_Color: vars.AddVarColor(decl.msName, cColor(f, 0.5f, 0.75f, 0.25f)); break;
      // A variable of a kind not handled here fails at once instead of going untested.
      default: ADD_FAILURE() << decl.msName << " has type " << decl.mlType; break;
    }
  }
  auto pMat = Make(vars);
  cResourceVarsObject saved;
  // Two rounds are made. The first save is compared with what was set, and the save of the
  // reloaded material with the first save, which shows that the values settle and do not drift
  // with each round.
  mType.GetVariableValues(pMat.get(), &saved);
  auto pReloaded = Make(saved);
  cResourceVarsObject savedAgain;
  mType.GetVariableValues(pReloaded.get(), &savedAgain);
  ASSERT_EQ(mType.GetVarDecls().size(), 39u);
  for (const cMaterialVarDecl& decl : mType.GetVarDecls()) {
    const tString sNone = "(none)";
    switch (decl.mlType) {
      case eMaterialVarType_Bool:
        EXPECT_EQ(saved.GetVarBool(decl.msName, decl.msDefaultValue == "true"),
                  vars.GetVarBool(decl.msName, false))
            << decl.msName;
        break;
      case eMaterialVarType_Float:
        // The two fallbacks differ, so a variable missing on both sides still fails. The vector
        // and colour cases below use the same device.
        EXPECT_FLOAT_EQ(saved.GetVarFloat(decl.msName, -1), vars.GetVarFloat(decl.msName, -2)) << decl.msName;
        break;
      case eMaterialVarType_Vec2:
        EXPECT_EQ(saved.GetVarVector2f(decl.msName, cVector2f(-1, -1)), vars.GetVarVector2f(decl.msName, cVector2f(-2, -2)))
            << decl.msName;
        break;
      case eMaterialVarType_Vec3: {
        // The directions are normalised on load, which may change the last digits, so the parts
        // are compared within a small tolerance.
        const cVector3f v = saved.GetVarVector3f(decl.msName, cVector3f(-1, -1, -1));
        EXPECT_NEAR(v.y, 0.6f, 1e-6f) << decl.msName;
        EXPECT_NEAR(v.z, 0.8f, 1e-6f) << decl.msName;
        break;
      }
      default:
        EXPECT_EQ(saved.GetVarColor(decl.msName, cColor(-1, -1, -1, -1)), vars.GetVarColor(decl.msName, cColor(0, 0)))
            << decl.msName;
        break;
    }
    // Compared as text, so even a change in how a value is written would show. The fallback is the
    // same on both sides here because a variable missing from the first save has already failed
    // above.
    EXPECT_EQ(savedAgain.GetVarString(decl.msName, sNone), saved.GetVarString(decl.msName, sNone)) << decl.msName;
  }
}

// Each word of the per-material block from the variable it holds; a liquid texture of 32 x 64
// texels gives a texel size of 1/64.
TEST_F(TranslucentTest, MaterialBlockHoldsEachValueAtItsOffset) {
  cResourceVarsObject vars;
  // The sway words are copied only while the material sways, so the switch has to be on for
  // offsets 0 to 56 to hold anything from the file.
  vars.AddVarBool("SwayActive", true);
  vars.AddVarFloat("SwayFreq", 1.5f);
  vars.AddVarFloat("SwayAmplitude", 0.25f);
  vars.AddVarFloat("SwaySpeed", 3);
  vars.AddVarFloat("RefractionScale", 0.4f);
  vars.AddVarVector3f("SwayOctaveMuls", cVector3f(0.5f, 0.75f, 2));
  vars.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 1, 0));
  vars.AddVarFloat("SwayYFreqMul", 0.125f);
  vars.AddVarVector3f("SwaySingleSampleVector", cVector3f(0, 0, 1));
  vars.AddVarFloat("ScrollingNoiseSpeed", 2);
  vars.AddVarColor("LiquidTrickleColor", cColor(0.1f, 0.2f, 0.3f, 0.4f));
  vars.AddVarFloat("ScrollingNoiseScale", 5);
  vars.AddVarFloat("SoftPartDepthBias", -0.5f);
  vars.AddVarFloat("SoftPartThickness", 2.5f);
  vars.AddVarFloat("SoftPartAlphaBasedThickness", 3.5f);
  vars.AddVarFloat("RimLightMul", 0.6f);
  vars.AddVarFloat("RimLightPow", 4);
  vars.AddVarFloat("FrenselBias", 0.3f);
  vars.AddVarFloat("FrenselPow", 6);
  auto pMat = Make(vars);
  // The sides differ so that the texel size shows which one is used: 1/64 comes from the second.
  cTestTexture liquid(1, "liquid", cVector3l(32, 64, 1));
  pMat->SetTexture(eMaterialTexture_Liquid, &liquid);
  pMat->Compile();
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cRecordingBuffer buffer;
  // Written for the illumination pass this time; the other block tests use the geometry pass, and
  // both share the same offsets.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Illumination, &buffer, 0, 144, pMat.get(), &mRenderer, 0);
  // Byte offsets into the block. Most words are the file's value unchanged. Worked out are the
  // texel size at 28, the quartered noise speed at 60, 2 * 0.25 = 0.5, and the inverse noise scale
  // at 80, 1 / 5 = 0.2. The soft-particle words at 84 to 92 are filled although the soft-particle
  // switch is off.
  const struct {
    int mlOffset;
    float mfValue;
  } vWords[] = {
      {0, 1.5f},   {4, 0.25f},  {8, 3},      {12, 0.4f},   {16, 0.5f},  {20, 0.75f},  {24, 2},
      {28, 1.0f / 64}, {32, 0}, {36, 1},     {40, 0},      {44, 0.125f}, {48, 0},     {52, 0},
      {56, 1},     {60, 0.5f},  {64, 0.1f},  {68, 0.2f},   {72, 0.3f},  {76, 0.4f},   {80, 0.2f},
      {84, -0.5f}, {88, 2.5f},  {92, 3.5f},  {128, 0.6f},  {132, 4},    {136, 0.3f},  {140, 6},
  };
  for (const auto& w : vWords) EXPECT_FLOAT_EQ(buffer.Float(w.mlOffset), w.mfValue) << w.mlOffset;
}

// The sway words wait for SwayActive and the liquid words for a Liquid texture: set in the file
// without them, they stay 0 in the block while the words that are always filled are there.
TEST_F(TranslucentTest, MaterialBlockLeavesTheSwayAndLiquidWordsWithoutTheirSwitches) {
  cResourceVarsObject vars;
  vars.AddVarFloat("SwayFreq", 1.5f);
  vars.AddVarFloat("SwayAmplitude", 0.25f);
  vars.AddVarFloat("SwaySpeed", 3);
  vars.AddVarVector3f("SwayOctaveMuls", cVector3f(0.5f, 0.75f, 2));
  vars.AddVarFloat("SwayYFreqMul", 0.125f);
  vars.AddVarColor("LiquidTrickleColor", cColor(0.1f, 0.2f, 0.3f, 0.4f));
  vars.AddVarFloat("RefractionScale", 0.4f);
  auto pMat = Make(vars);
  pMat->Compile();
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  test::cRecordingBuffer buffer;
  // With the buffer filled beforehand, a zero below must have been written by the block and was
  // not there already.
  std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 144, pMat.get(), &mRenderer, 0);
  // The liquid colour's alpha keeps the start value of the colour it stands for; the file's
  // colour is not copied.
  for (int lOffset = 0; lOffset < 76; lOffset += 4) {
    // These two lie among the sway and liquid words but do not wait for a switch. They are checked
    // against their real values after the loop.
    if (lOffset == 12 || lOffset == 60) continue;  // the refraction scale and the noise speed
    EXPECT_EQ(buffer.Float(lOffset), 0.0f) << lOffset;
  }
  EXPECT_NE(buffer.Float(76), 0.4f);
  EXPECT_FLOAT_EQ(buffer.Float(12), 0.4f);
  // The file does not set the noise, so the loaded defaults are used: a speed of 0.8, quartered,
  // and a scale of 8, inverted.
  EXPECT_FLOAT_EQ(buffer.Float(60), 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(buffer.Float(80), 1.0f / 8);
}

// A liquid record of the geometry pass: model and normal matrices, the colour multiplier, the fade
// entry, then the liquid entry worked out from the renderable's amount, the renderer's clock and
// this type's own liquid variables, then the render colour and the fog-area colour weighted by the
// material's fog weight. The weight a file gives is held between 1e-7 and 1.
TEST_F(TranslucentTest, LiquidRecordsCarryTheLiquidEntryFromTheTypesOwnVariables) {
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 100), 0);
  // The clock stands at 5 for all the cases. Only a renderable with an automatic amount is
  // affected by it; one with a set amount uses that number as its time.
  mRenderer.IncreaseTimeCount(5);
  mRenderer.mFogAreaColor = cColor(0.5f, 0.25f, 1, 1);
  // An automatic amount is stored as a negative number: starting at 2 gives -(2 + 1) = -3, so
  // values below -1 can be told from amounts set by hand. The first two results come from the time
  // and the fade speeds, the last two from the edge size 0.24 and the dryness 0.3 in the file, 1 /
  // 0.25 and 0.3 * 2.
  const struct {
    const char* msName;
    bool mbLoop;
    cVector2f mvFade;
    float mfAmount;  // below -1: automatic, started at -(amount + 1)
    float mvExpected[4];
  } vCases[] = {
      // t = 0.25 as set: (t / in - 1, (out - t) / in, 1 / (edge + 0.01), dryness * 2)
      {"set", false, cVector2f(0.5f, 1), 0.25f, {0.25f / 0.5f - 1, (1 - 0.25f) / 0.5f, 1 / 0.25f, 0.6f}},
      // t = -3 + 1 + 5 = 3
      {"automatic", false, cVector2f(0.5f, 1), -3, {3 / 0.5f - 1, (1 - 3.0f) / 0.5f, 1 / 0.25f, 0.6f}},
      // t = 3 mod ((0.5 + 1) * 1.1) = 1.35
      {"looping", true, cVector2f(0.5f, 1), -3, {1.35f / 0.5f - 1, (1 - 1.35f) / 0.5f, 1 / 0.25f, 0.6f}},
      // no fade-out: the stay lasts a million seconds past t
      {"no fade-out", false, cVector2f(0.5f, 0), 0.25f, {0.25f / 0.5f - 1, 1000000 / 0.5f, 1 / 0.25f, 0.6f}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    cResourceVarsObject vars;
    vars.AddVarBool("LiquidTrickleLoopFade", c.mbLoop);
    vars.AddVarVector2f("LiquidTrickleFadeSpeed", c.mvFade);
    vars.AddVarFloat("LiquidTrickleEdgeSize", 0.24f);
    vars.AddVarFloat("LiquidTrickleDryness", 0.3f);
    vars.AddVarFloat("FogWeight", 0.5f);
    auto pMat = Make(vars);
    pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
    pMat->Compile();
    // Confirms that the liquid texture alone turns the liquid variant on; no switch in the file is
    // involved.
    ASSERT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kT_UseLiquid, 0u);
    class cTinted : public test::cTestRenderable {
     public:
      using test::cTestRenderable::cTestRenderable;
      cColor GetRenderColor() override { return cColor(0.1f, 0.2f, 0.3f, 0.4f); }
    } object("drip", pMat.get());
    if (c.mfAmount < -1)
      object.UseAutomaticLiquidAmount(-(c.mfAmount + 1));
    else
      object.SetLiquidAmount(c.mfAmount);
    // Checks the encoding itself before the record is built on it.
    ASSERT_EQ(object.GetLiquidAmount(), c.mfAmount);
    test::cFlagProgram program(T::kT_UseNormals | T::kT_UseLiquid | T::kT_UseFadeColor | T::kT_UseFog);
    // 160 + 16 liquid + 16 render colour + 16 fog.
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 13);
    std::vector<float> vRecord(14 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(),
                                             &program, 13, &mRenderer, false));
    // The tolerance suits the small values. For the case without a fade-out the expected number is
    // 2,000,000, where neighbouring floats are 0.125 apart, so it has to be met exactly.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(vRecord[40 + k], c.mvExpected[k], 1e-3f) << k;
    EXPECT_EQ(std::vector<float>(vRecord.begin() + 44, vRecord.begin() + 48),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // The weight of 0.5 multiplies all four parts of the fog-area colour, the alpha included.
    EXPECT_EQ(std::vector<float>(vRecord.begin() + 48, vRecord.begin() + 52),
              (std::vector<float>{0.25f, 0.125f, 0.5f, 0.5f}));
    EXPECT_EQ(vRecord[52], -1.0f);
  }

  // Zero and negative weights are both raised to 1e-7, and 4 is lowered to 1. Values inside the
  // range, its upper end included, pass through unchanged.
  const std::pair<float, float> vWeights[] = {{0, 1e-7f}, {-2, 1e-7f}, {0.5f, 0.5f}, {1, 1}, {4, 1}};
  for (const auto& [fFile, fHeld] : vWeights) {
    cResourceVarsObject vars;
    vars.AddVarFloat("FogWeight", fFile);
    auto pMat = Make(vars);
    EXPECT_FLOAT_EQ(mType.GetMaterialScalar(pMat.get()), fHeld) << fFile;
  }
}

// The record of each program, in 16-byte entries: 64 bytes in the depth passes, 208 with four
// force fields; in the geometry and illumination passes 96, or 160 with normals or angle fading,
// plus 64 for the UV matrix, 16 for the liquid, 144 for four force fields, 16 for the fade colour,
// 16 for the fog and 64 for the light probe.
TEST_F(TranslucentTest, EachProgramFlagAddsItsBytesToTheRecord) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("glass", pMat.get());
  // Sizes are written as sums of their parts so that each flag's share can be read off. Normals
  // and angle fade use the same normal matrix, so having both still costs 64 bytes and not 128. A
  // single force field takes no room in the record, while four take 144 bytes. All parts together
  // give 480 bytes, or 30 entries.
  const struct {
    const char* msName;
    uint32_t mlFlags;
    int mlBytes;
  } vCases[] = {
      {"bare", 0, 96},
      {"normals", T::kT_UseNormals, 160},
      {"angle fade", T::kT_UseAngleFade, 160},
      {"normals and angle fade", T::kT_UseNormals | T::kT_UseAngleFade, 160},
      {"uv animation", T::kT_UseUvAnimation, 96 + 64},
      {"liquid", T::kT_UseLiquid, 96 + 16},
      {"four force fields", T::kT_UseFourForceFields, 96 + 144},
      {"one force field", T::kT_UseSingleForceField, 96},
      {"fade colour", T::kT_UseFadeColor, 96 + 16},
      {"fog", T::kT_UseFog, 96 + 16},
      {"lit", T::kT_Lit, 96 + 64},
      {"everything",
       T::kT_UseNormals | T::kT_UseUvAnimation | T::kT_UseLiquid | T::kT_UseFourForceFields | T::kT_UseFadeColor |
           T::kT_UseFog | T::kT_Lit,
       160 + 64 + 16 + 144 + 16 + 16 + 64},
  };
  for (const auto& c : vCases) {
    test::cFlagProgram program(c.mlFlags);
    // Both passes must give the same size for the same flags, as they share one record layout.
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination})
      EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &program, &mRenderer), c.mlBytes / 16)
          << c.msName << " " << mode;
  }
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve}) {
    // These use the depth pass's own constants; the geometry constants for the same features are
    // other bits and would not be recognised here.
    test::cFlagProgram plain(0), fields(T::kZ_UseFourForceFields), single(T::kZ_UseSingleForceField);
    EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &plain, &mRenderer), 64 / 16) << mode;
    EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &fields, &mRenderer), 208 / 16) << mode;
    EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &single, &mRenderer), 64 / 16) << mode;
  }
}

}  // namespace
}  // namespace vyke
