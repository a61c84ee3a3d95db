#include "engine/graphics/MaterialType_ProjectedUV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <set>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/system/Math.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_ProjectedUV;

class ProjectedUVTest : public ::testing::Test {
 protected:
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "rock.mat", aVars);
  }
  cMaterialType_ProjectedUV_Vars* Vars(cMaterial* apMat) {
    return static_cast<cMaterialType_ProjectedUV_Vars*>(apMat->GetVars());
  }
  T mType{nullptr, nullptr};
  cTestTexture mTex;
};

TEST_F(ProjectedUVTest, MissingSideTopOrBottomTexturesAreStoodInForByTheOthers) {
  struct cCase {
    eMaterialTexture mSlot;
    bool mbBottomFlag;
  };
  for (const cCase& c : {cCase{eMaterialTexture_DiffuseTop, false}, cCase{eMaterialTexture_DiffuseBottom, true}}) {
    auto pMat = Make();
    pMat->SetTexture(c.mSlot, &mTex);
    pMat->Compile();
    for (int lUnit = 0; lUnit < 3; ++lUnit) EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, lUnit), &mTex);
    EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), nullptr);
    const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
    EXPECT_NE(lFlags & T::kP_UseDiffuseMap, 0u);
    EXPECT_EQ((lFlags & T::kP_UseBottomTexture) != 0, c.mbBottomFlag);
  }
  // Each unit prefers its own slot.
  cTestTexture side, top, bottom;
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_NMapSide, &side);
  pMat->SetTexture(eMaterialTexture_NMapTop, &top);
  pMat->SetTexture(eMaterialTexture_NMapBottom, &bottom);
  pMat->Compile();
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), &side);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 4), &top);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 5), &bottom);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), uint32_t(T::kP_UseNormalMapping | T::kP_UseBottomTexture));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z_Dissolve), uint32_t(T::kZ_UseDissolve));
}

TEST_F(ProjectedUVTest, DetailFlagsNeedTheDetailSwitchAndTheExactModeWord) {
  const struct {
    bool mbActive;
    const char* msMode;
    uint32_t mlExpected;
  } vCases[] = {{true, "Darken", T::kP_UseDetail | T::kP_DetailBlend_Darken},
                {true, "Lighten", T::kP_UseDetail | T::kP_DetailBlend_Lighten},
                {true, "darken", T::kP_UseDetail},
                {false, "Darken", 0}};
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    vars.AddVarBool("DetailTextureActive", c.mbActive);
    vars.AddVarString("DetailBlendMode", c.msMode);
    auto pMat = Make(vars);
    pMat->Compile();
    EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), c.mlExpected) << c.msMode << " " << c.mbActive;
  }
  // Without the word in the file the mode is "Alpha".
  cResourceVarsObject vars;
  vars.AddVarBool("DetailTextureActive", true);
  vars.AddVarFloat("NormalMapBlendImpact", 0.2f);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_Blend, &mTex);
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kP_UseDetail | T::kP_DetailBlend_Alpha | T::kP_UseNormalMapBlendWeight | T::kP_UseBlend |
                     T::kP_UseBlendNormal));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 12), &mTex);
}

TEST_F(ProjectedUVTest, MaterialBlockClampsTheSmoothnessAndInvertsTheScales) {
  for (const auto& [fSmoothness, fExpected] : {std::pair<float, float>{0, 0.99f}, {1.5f, 0}, {0.25f, 0.75f}}) {
    cResourceVarsObject vars;
    vars.AddVarFloat("BlendSmoothness", fSmoothness);
    vars.AddVarFloat("TextureUVScaleSide", 8);
    vars.AddVarFloat("DetailBlendWeight", 3);
    auto pMat = Make(vars);
    pMat->Compile();
    test::cRecordingBuffer buffer;
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 32, pMat.get(), nullptr, 0);
    EXPECT_FLOAT_EQ(buffer.Float(0), fExpected) << fSmoothness;
    EXPECT_FLOAT_EQ(buffer.Float(8), 1);
    EXPECT_FLOAT_EQ(buffer.Float(12), 1 / 0.3f);
    EXPECT_FLOAT_EQ(buffer.Float(16), 0.125f);
    EXPECT_FLOAT_EQ(buffer.Float(20), 0.25f);
    EXPECT_FLOAT_EQ(buffer.Float(24), 0.25f);
    EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Z], 32);
    EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve]);
    EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  }
}

TEST_F(ProjectedUVTest, ProjectionFrameRotatesThenOffsets) {
  cResourceVarsObject vars;
  vars.AddVarVector3f("PlanarUVRotation", cVector3f(0, 90, 0));
  vars.AddVarVector3f("TextureUVOffset", cVector3f(0.5f, 0, 0));
  auto pMat = Make(vars);
  const cMatrixf& mtx = Vars(pMat.get())->m_mtxProjection;
  // A quarter turn about y takes x to -z (or z, by the sign convention of MatrixRotateY); the
  // offset is added after the rotation.
  const cMatrixf mtxExpected =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0.5f, 0, 0)), cMath::MatrixRotateY(cMath::ToRad(90)));
  const cVector3f vX = cMath::MatrixMul(mtx, cVector3f(1, 0, 0));
  const cVector3f vXExpected = cMath::MatrixMul(mtxExpected, cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vX.y, 0, 1e-5f);
  EXPECT_NEAR(std::fabs(vX.z), 1, 1e-5f);
  EXPECT_NEAR(vX.z, vXExpected.z, 1e-5f);
  const cMatrixf mtxBack = cMath::MatrixMul(Vars(pMat.get())->m_mtxInvProjection, mtx);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(mtxBack.m[r][c], r == c ? 1 : 0, 1e-5f);
}

TEST_F(ProjectedUVTest, CoverageBelowOneDissolvesAndAddsTheDissolveEntry) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("rock", pMat.get());
  object.SetCoverageAmount(0.5f);
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  object.m_mtxModel = cMath::MatrixTranslate(cVector3f(3, 4, 5));
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, nullptr);
  EXPECT_EQ(lFlags, uint32_t(T::kP_UseDissolve));
  object.mlBones = 2;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, nullptr), uint32_t(T::kZ_UseSkeleton));
  object.mlBones = 0;

  test::cFlagProgram program(lFlags);
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), 14);
  float vRecord[4 * 14] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 14,
                                           nullptr, false));
  // The model goes transposed (translation in the last row), then the frame, the frame's normal
  // matrix, the colour and the dissolve entry.
  EXPECT_FLOAT_EQ(vRecord[12], 3);
  EXPECT_FLOAT_EQ(vRecord[14], 5);
  EXPECT_FLOAT_EQ(vRecord[16], 1);
  EXPECT_FLOAT_EQ(vRecord[48], 0.1f);
  EXPECT_FLOAT_EQ(vRecord[51], 0.4f);
  EXPECT_FLOAT_EQ(vRecord[52], 0.5f);

  // Depth records are the model matrix, and in the dissolve mode the dissolve entry.
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z, &object, pMat.get(), nullptr, nullptr), 4);
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z_Dissolve, &object, pMat.get(), nullptr, nullptr), 5);
  EXPECT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vRecord, &object, pMat.get(), nullptr, 5,
                                           nullptr, false));
  EXPECT_FLOAT_EQ(vRecord[16], 0.5f);
}

// A renderer whose distance fading the test sets.
class cFadingRenderer : public test::cMaterialTestRenderer {
 public:
  using iRenderer::mbDistanceCullActive;
  using iRenderer::mfInvDistanceCullFadeSpeed;
  using iRenderer::mfRenderTime;
};

// Detail-mesh sub-meshes are drawn instanced in both passes; fading by distance dissolves an
// object only when culling is on and it is no occluder, whatever its coverage; the other modes
// add nothing; an object without a model matrix stands at the origin.
TEST_F(ProjectedUVTest, ObjectVariantsForDetailMeshesAndDistanceFading) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable grass("grass", pMat.get(), eRenderableType_DetailMesh);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &grass, nullptr),
            uint32_t(T::kZ_UseMeshInstancing | T::kZ_UseDetailMesh));
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &grass, nullptr),
            uint32_t(T::kP_UseMeshInstancing | T::kP_UseDetailMesh));
  grass.mlBones = 2;
  grass.SetCoverageAmount(0.5f);
  for (int lMode : {1, 3, 4})
    EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(lMode), &grass, nullptr), 0u) << lMode;

  cFadingRenderer renderer;
  renderer.mfRenderTime = 1;
  renderer.mfInvDistanceCullFadeSpeed = 1;
  test::cTestRenderable rock("rock", pMat.get());
  rock.mfDistanceFade = 0.5f;  // half faded in at the renderer's time
  const struct {
    bool mbCulling, mbOccluder;
    uint32_t mlExpected;
  } vCases[] = {{true, false, T::kP_UseDissolve}, {true, true, 0}, {false, false, 0}};
  for (const auto& c : vCases) {
    renderer.mbDistanceCullActive = c.mbCulling;
    rock.mbOccluder = c.mbOccluder;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &rock, &renderer), c.mlExpected)
        << c.mbCulling << c.mbOccluder;
  }
  renderer.mbDistanceCullActive = true;
  rock.mbOccluder = false;
  EXPECT_FLOAT_EQ(renderer.GetDistanceFadeAlpha(&rock), 0.5f);

  // Without a model matrix, the identity in either layout, and the fade in the dissolve entry.
  rock.mbHasMatrix = false;
  test::cFlagProgram program(T::kP_UseDissolve);
  program.mlMatrixLayout = 0;
  float vRecord[4 * 14];
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &rock, pMat.get(), &program, 14,
                                           &renderer, false));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vRecord[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_FLOAT_EQ(vRecord[52], 0.5f);
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 0, nullptr), nullptr);
}

// Before any file is read a variables object holds its own start values, not the load defaults:
// the side scale 2 and the detail mode "Geometric", with both frame matrices the identity.
TEST(ProjectedUVVarsTest, ANewObjectHoldsTheStartValues) {
  const cMaterialType_ProjectedUV_Vars v;
  EXPECT_EQ(v.mfTextureUVScaleSide, 2.0f);
  EXPECT_EQ(v.mfTextureUVScaleTop, 0.0f);
  EXPECT_EQ(v.mfTextureUVScaleBottom, 0.0f);
  EXPECT_EQ(v.mfBlendSmoothness, 0.5f);
  EXPECT_EQ(v.mfNormalMapBlendImpact, 0.0f);
  EXPECT_FALSE(v.mbDetailTextureActive);
  EXPECT_EQ(v.mfDetailTextureUVScale, 0.3f);
  EXPECT_EQ(v.mfDetailBlendWeight, 0.5f);
  EXPECT_EQ(v.msDetailBlendMode, "Geometric");
  EXPECT_FALSE(v.mbDynamicObjectSupport);
  EXPECT_EQ(v.mvTextureUVOffset, cVector3f(0, 0, 0));
  EXPECT_EQ(v.mvPlanarUVRotation, cVector3f(0, 0, 0));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(v.m_mtxProjection.m[r][c], r == c ? 1.0f : 0.0f);
      EXPECT_EQ(v.m_mtxInvProjection.m[r][c], r == c ? 1.0f : 0.0f);
    }
  for (float f : v.mvUniformBlock) EXPECT_EQ(f, 0.0f);
}

TEST_F(ProjectedUVTest, ReadsTheLoadDefaultsAndWritesThemBack) {
  auto pMat = Make();
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("TextureUVScaleSide", 0), 4);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("TextureUVScaleBottom", 0), 4);
  EXPECT_EQ(saved.GetVarString("DetailBlendMode", ""), "Alpha");
  EXPECT_FALSE(saved.GetVarBool("DynamicObjectSupport", true));
  ASSERT_EQ(mType.GetVarDecls().size(), 12u);
  EXPECT_EQ(mType.GetVarDecls()[11].mvEnumValues, (tStringVec{"Alpha", "Darken", "Lighten"}));
  ASSERT_EQ(mType.GetUsedTextures().size(), 13u);
  EXPECT_EQ(mType.GetUsedTextures()[9], eMaterialTexture_Blend);
  EXPECT_FALSE(mType.IsTranslucent());
}

TEST_F(ProjectedUVTest, TheBlendTextureMixesInTheOrdinaryTextures) {
  cTestTexture blend, diffuse, normals, specular;
  cResourceVarsObject vars;
  vars.AddVarFloat("NormalMapBlendImpact", 0.25f);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_Blend, &blend);
  pMat->SetTexture(eMaterialTexture_Diffuse, &diffuse);
  pMat->SetTexture(eMaterialTexture_NMap, &normals);
  pMat->SetTexture(eMaterialTexture_Specular, &specular);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kP_UseBlend | T::kP_UseBlendDiffuse | T::kP_UseBlendNormal | T::kP_UseBlendSpecular |
                     T::kP_UseNormalMapBlendWeight));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 9), &blend);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 10), &diffuse);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 11), &specular);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 12), &normals);
  for (int lUnit = 0; lUnit < 9; ++lUnit) EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, lUnit), nullptr);
  // Without the blend texture the ordinary ones add no flag.
  pMat->SetTexture(eMaterialTexture_Blend, nullptr);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), uint32_t(T::kP_UseNormalMapBlendWeight));
  EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z]);
  EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Illumination], 32);
}

// The record's third matrix turns a model-space normal into the projection frame: the frame's
// inverse times the model's inverse upper 3x3.
TEST_F(ProjectedUVTest, TheRecordCarriesTheFrameAndTheNormalToFrameMatrix) {
  cResourceVarsObject vars;
  vars.AddVarVector3f("PlanarUVRotation", cVector3f(0, 0, 90));
  vars.AddVarVector3f("TextureUVOffset", cVector3f(0, 0.25f, 0));
  auto pMat = Make(vars);
  pMat->Compile();
  test::cTestRenderable object("rock", pMat.get());
  object.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), cMath::MatrixScale(cVector3f(2, 1, 4)));
  const cMatrixf mtxFrame = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0.25f, 0)),
                                             cMath::MatrixRotate(cVector3f(0, 0, cMath::ToRad(90)), eEulerRotationOrder_XYZ));
  const cMatrixf mtxNormal =
      cMath::MatrixMul(cMath::MatrixInverse(mtxFrame), cMath::MatrixInverse3x3(object.m_mtxModel, false));
  // A program reading by columns takes the model transposed and the two frame matrices as they
  // are; one reading by rows the other way round.
  test::cFlagProgram program(0);
  for (int lLayout : {1, 0}) {
    program.mlMatrixLayout = lLayout;
    float vRecord[4 * 13] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 13,
                                             nullptr, false));
    auto At = [&](int alMatrix, int r, int c, bool abTransposed) {
      return vRecord[alMatrix * 16 + (abTransposed ? c * 4 + r : r * 4 + c)];
    };
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(At(0, r, c, lLayout == 1), object.m_mtxModel.m[r][c], 1e-5f) << lLayout << " model " << r << c;
        EXPECT_NEAR(At(1, r, c, lLayout == 0), mtxFrame.m[r][c], 1e-5f) << lLayout << " frame " << r << c;
        EXPECT_NEAR(At(2, r, c, lLayout == 0), mtxNormal.m[r][c], 1e-5f) << lLayout << " normal " << r << c;
      }
    // The colour multiplier follows.
    EXPECT_FLOAT_EQ(vRecord[51], 1.0f);
    // The depth record is the model matrix in the program's layout.
    float vDepth[16] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z, vDepth, &object, pMat.get(), &program, 4, nullptr,
                                             false));
    EXPECT_FLOAT_EQ(vDepth[lLayout == 1 ? 12 : 3], 1) << lLayout;
  }
}

TEST(ProjectedUVDataTest, TheDepthAndSurfaceSetsTakeTheirDefines) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  auto Names = [](const cProgramComboSet* apSet) {
    std::set<tString> names;
    for (const auto& define : apSet->mvDefines) names.insert(define.first);
    return names;
  };
  const cProgramComboSet* pZ = type.GetProgramComboManager()->GetProgramSet(0);
  EXPECT_EQ(pZ->msName, "Z");
  EXPECT_EQ(pZ->msVtxShader, "deferred_projected_uv_vtx.vksl");
  EXPECT_EQ(pZ->msFragShader, "deferred_base_frag.vksl");
  EXPECT_EQ(pZ->mvFlags.size(), 5u);
  EXPECT_EQ(test::DescribeFlags(pZ), test::DescribeFlags(gvProjectedUVZFlags, std::size(gvProjectedUVZFlags)));
  EXPECT_EQ(Names(pZ), (std::set<tString>{"MaterialType_ProjectedUV", "UseTextureBuffer"}));
  const cProgramComboSet* pSurface = type.GetProgramComboManager()->GetProgramSet(2);
  EXPECT_EQ(pSurface->msName, "Diffuse");
  EXPECT_EQ(pSurface->msFragShader, "deferred_projected_uv_frag.vksl");
  EXPECT_EQ(pSurface->mvFlags.size(), 18u);
  EXPECT_EQ(test::DescribeFlags(pSurface),
            test::DescribeFlags(gvProjectedUVDiffuseFlags, std::size(gvProjectedUVDiffuseFlags)));
  EXPECT_EQ(Names(pSurface), (std::set<tString>{"UseLinearDepth", "UseUv", "UseColor", "UseColorMul", "UseNormals",
                                                "UseTextureBuffer", "MaterialType_ProjectedUV",
                                                "ParallaxMethod_Simple"}));
  type.DestroyData();
}

}  // namespace
}  // namespace vyke
