/*
 * Checks a material type that maps separate side, top and bottom textures through a projection
 * frame, from the variables of a material file to the bytes and programs given to the renderer.
 * The fixture's tests build a material with Make, fill texture slots and call Compile before they
 * read variant flags, texture units or uniform blocks. Object flags and instance records come from
 * a test renderable and a test program that carries a flag mask and a matrix layout. The tests
 * outside the fixture look at a bare variables object, or run LoadData on a fake device to reach
 * the program sets and count live programs.
 */
#include "engine/graphics/MaterialType_ProjectedUV.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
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

using T = cMaterialType_ProjectedUV;

// The fixture holds a type that never loads its data: flags, blocks, texture units and record
// layouts can be asked of it without shaders. Materials are locals of the test bodies, so they are
// gone before mType and mTex are destroyed.
class ProjectedUVTest : public ::testing::Test {
 protected:
  // On return the variables and the projection frame can be read at once. Tests that look at
  // flags, units or blocks set their textures first and then call Compile.
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "rock.mat", aVars);
  }
  // The cast is unchecked. It holds because the materials passed in come from Make, which loads
  // them with mType, and mType keeps its variables in this class.
  cMaterialType_ProjectedUV_Vars* Vars(cMaterial* apMat) {
    return static_cast<cMaterialType_ProjectedUV_Vars*>(apMat->GetVars());
  }
  // Both pointers are null, so tests that need real programs build a type of their own with
  // graphics and resources.
  T mType{nullptr, nullptr};
  // One texture is enough where a test asks only whether a slot is filled. Tests that must tell
  // slots apart make several and compare the pointers.
  cTestTexture mTex;
};

// With one texture in the top or the bottom slot, the three diffuse units all show it. The units
// are filled by substitution, but the flags follow the slots the material really holds.
TEST_F(ProjectedUVTest, MissingSideTopOrBottomTexturesAreStoodInForByTheOthers) {
  struct cCase {
    eMaterialTexture mSlot;
    bool mbBottomFlag;
  };
  // A new material for each case keeps the slot of the first case from filling units in the
  // second.
  for (const cCase& c : {cCase{eMaterialTexture_DiffuseTop, false}, cCase{eMaterialTexture_DiffuseBottom, true}}) {
    auto pMat = Make();
    pMat->SetTexture(c.mSlot, &mTex);
    pMat->Compile();
    for (int lUnit = 0; lUnit < 3; ++lUnit) EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, lUnit), &mTex);
    // Unit 3 is the first of the normal-map group. It stays empty because a diffuse texture is no
    // substitute in another group.
    EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), nullptr);
    const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
    EXPECT_NE(lFlags & T::kP_UseDiffuseMap, 0u);
    // Unit 2, the bottom unit, holds a texture in both cases. Only the case that fills the bottom
    // slot itself may have the flag, so a flag taken from the unit would fail for the top slot.
    EXPECT_EQ((lFlags & T::kP_UseBottomTexture) != 0, c.mbBottomFlag);
  }
  // Each unit prefers its own slot.
  cTestTexture side, top, bottom;
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_NMapSide, &side);
  pMat->SetTexture(eMaterialTexture_NMapTop, &top);
  pMat->SetTexture(eMaterialTexture_NMapBottom, &bottom);
  pMat->Compile();
  // The normal-map group has units 3 to 5 in the order side, top, bottom. Three different textures
  // make a swapped pair show up.
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), &side);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 4), &top);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 5), &bottom);
  // The whole mask is compared, so a stray diffuse, specular or blend bit fails here as well as a
  // missing one.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), uint32_t(T::kP_UseNormalMapping | T::kP_UseBottomTexture));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  // The dissolve bit comes with the mode itself: no slot or variable of this material asks for it.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z_Dissolve), uint32_t(T::kZ_UseDissolve));
  // The passes without a set of their own have no variant, whatever the material holds.
  for (int lMode : {3, 4})
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), static_cast<eMaterialRenderMode>(lMode)), 0u) << lMode;
}

// Each side, top or bottom slot alone turns on its group's flag, and a bottom slot of any group
// the bottom flag as well; a normal-map blend impact counts only above 0.
TEST_F(ProjectedUVTest, EachProjectedSlotAloneTurnsOnItsGroupsFlags) {
  // Each row fills one slot. A bottom row expects two bits, the group's own and the shared bottom
  // bit, whichever group it belongs to.
  const struct {
    eMaterialTexture mSlot;
    uint32_t mlExpected;
  } vCases[] = {
      {eMaterialTexture_DiffuseSide, T::kP_UseDiffuseMap},
      {eMaterialTexture_DiffuseTop, T::kP_UseDiffuseMap},
      {eMaterialTexture_DiffuseBottom, T::kP_UseDiffuseMap | T::kP_UseBottomTexture},
      {eMaterialTexture_NMapSide, T::kP_UseNormalMapping},
      {eMaterialTexture_NMapTop, T::kP_UseNormalMapping},
      {eMaterialTexture_NMapBottom, T::kP_UseNormalMapping | T::kP_UseBottomTexture},
      {eMaterialTexture_SpecularSide, T::kP_UseSpecular},
      {eMaterialTexture_SpecularTop, T::kP_UseSpecular},
      {eMaterialTexture_SpecularBottom, T::kP_UseSpecular | T::kP_UseBottomTexture},
      // The ordinary textures add nothing without the blend texture.
      {eMaterialTexture_Diffuse, 0},
      {eMaterialTexture_NMap, 0},
      {eMaterialTexture_Specular, 0},
  };
  for (const auto& c : vCases) {
    auto pMat = Make();
    pMat->SetTexture(c.mSlot, &mTex);
    pMat->Compile();
    EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), c.mlExpected) << c.mSlot;
    // The plain depth pass has no bits from the material, whichever slot is filled.
    EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u) << c.mSlot;
  }
  // The three values sit around the limit: -0.5 and 0 give no bit, 0.001 does. No texture is set,
  // so the bit depends on the variable alone and not on a normal map being there.
  for (const auto& [fImpact, lExpected] :
       {std::pair<float, uint32_t>{-0.5f, 0}, {0, 0}, {0.001f, T::kP_UseNormalMapBlendWeight}}) {
    cResourceVarsObject vars;
    vars.AddVarFloat("NormalMapBlendImpact", fImpact);
    auto pMat = Make(vars);
    pMat->Compile();
    EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), lExpected) << fImpact;
  }
}

// Two conditions work together: the switch must be on for any detail bit, and the mode word then
// adds a blend bit only on an exact match. "darken" with a small d keeps the detail bit but adds
// no blend bit, and "Darken" with the switch off gives 0.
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
    // The message prints both inputs, since "Darken" occurs in two rows that differ only in the
    // switch.
    EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), c.mlExpected) << c.msMode << " " << c.mbActive;
  }
  // Without the word in the file the mode is "Alpha".
  cResourceVarsObject vars;
  // This part mixes three sources of bits in one mask: the detail switch, a blend impact of 0.2,
  // which is above 0, and the blend texture with an ordinary normal map beside it.
  vars.AddVarBool("DetailTextureActive", true);
  vars.AddVarFloat("NormalMapBlendImpact", 0.2f);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_Blend, &mTex);
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kP_UseDetail | T::kP_DetailBlend_Alpha | T::kP_UseNormalMapBlendWeight | T::kP_UseBlend |
                     T::kP_UseBlendNormal));
  // The ordinary normal map goes to unit 12, apart from the projected normal maps in units 3 to 5.
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 12), &mTex);
}

// The first word is 1 minus the smoothness, held between 0 and 0.99. Smoothness 0 would give 1 and
// is cut to 0.99, 1.5 would give -0.5 and becomes 0, and 0.25 gives 0.75 unchanged.
TEST_F(ProjectedUVTest, MaterialBlockClampsTheSmoothnessAndInvertsTheScales) {
  for (const auto& [fSmoothness, fExpected] : {std::pair<float, float>{0, 0.99f}, {1.5f, 0}, {0.25f, 0.75f}}) {
    cResourceVarsObject vars;
    vars.AddVarFloat("BlendSmoothness", fSmoothness);
    // Only the side scale is set. The top and bottom scales keep their load default of 4, which is
    // where the two 0.25 words below come from.
    vars.AddVarFloat("TextureUVScaleSide", 8);
    vars.AddVarFloat("DetailBlendWeight", 3);
    auto pMat = Make(vars);
    pMat->Compile();
    test::cRecordingBuffer buffer;
    // The numbers after the buffer are the byte offset and the size of the range. The Float calls
    // below take byte offsets, so neighbouring words are 4 apart.
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 32, pMat.get(), nullptr, 0);
    EXPECT_FLOAT_EQ(buffer.Float(0), fExpected) << fSmoothness;
    // The file's detail weight of 3 is held to 1.
    EXPECT_FLOAT_EQ(buffer.Float(8), 1);
    // The detail scale is not set here, so its default of 0.3 is sent inverted, about 3.33.
    EXPECT_FLOAT_EQ(buffer.Float(12), 1 / 0.3f);
    // A scale of 8 is sent as 1 / 8: a larger scale makes smaller coordinates and so a bigger
    // texture.
    EXPECT_FLOAT_EQ(buffer.Float(16), 0.125f);
    EXPECT_FLOAT_EQ(buffer.Float(20), 0.25f);
    EXPECT_FLOAT_EQ(buffer.Float(24), 0.25f);
    EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Z], 32);
    // The depth passes bind variables per object and the surface pass does not.
    EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve]);
    EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  }
}

// The order of the two steps shows on the point (1, 0, 0). Rotating first gives (0, 0, ±1) and the
// offset then makes it (0.5, 0, ±1). Offsetting first would give (1.5, 0, 0) and, after the turn,
// (0, 0, ±1.5).
TEST_F(ProjectedUVTest, ProjectionFrameRotatesThenOffsets) {
  cResourceVarsObject vars;
  vars.AddVarVector3f("PlanarUVRotation", cVector3f(0, 90, 0));
  vars.AddVarVector3f("TextureUVOffset", cVector3f(0.5f, 0, 0));
  auto pMat = Make(vars);
  // The frame is ready without Compile, as it is worked out while the variables are loaded.
  const cMatrixf& mtx = Vars(pMat.get())->m_mtxProjection;
  // A quarter turn about y takes x to -z (or z, by the sign convention of MatrixRotateY); the
  // offset is added after the rotation.
  const cMatrixf mtxExpected =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0.5f, 0, 0)), cMath::MatrixRotateY(cMath::ToRad(90)));
  const cVector3f vX = cMath::MatrixMul(mtx, cVector3f(1, 0, 0));
  const cVector3f vXExpected = cMath::MatrixMul(mtxExpected, cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vX.y, 0, 1e-5f);
  // The length is checked without the sign here. The next check settles the sign against the same
  // maths functions.
  EXPECT_NEAR(std::fabs(vX.z), 1, 1e-5f);
  EXPECT_NEAR(vX.z, vXExpected.z, 1e-5f);
  // The stored inverse is tested by its effect: multiplied with the frame it must give the
  // identity, whatever way it was worked out.
  const cMatrixf mtxBack = cMath::MatrixMul(Vars(pMat.get())->m_mtxInvProjection, mtx);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(mtxBack.m[r][c], r == c ? 1 : 0, 1e-5f);
}

// Follows one partly covered object from its flags to its record. The coverage sets the dissolve
// flag, the program made with that flag lengthens the record by one entry, and the fill writes the
// coverage into it.
TEST_F(ProjectedUVTest, CoverageBelowOneDissolvesAndAddsTheDissolveEntry) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("rock", pMat.get());
  object.SetCoverageAmount(0.5f);
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  object.m_mtxModel = cMath::MatrixTranslate(cVector3f(3, 4, 5));
  // No renderer is passed, so distance fading plays no part and the flag comes from the coverage
  // of 0.5 alone.
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, nullptr);
  EXPECT_EQ(lFlags, uint32_t(T::kP_UseDissolve));
  object.mlBones = 2;
  // The depth pass answers with the skeleton bit only. The coverage is still 0.5 but adds nothing
  // to the mask of this pass.
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, nullptr), uint32_t(T::kZ_UseSkeleton));
  // The object goes back to no bones, so the record below has no bone entries and its length stays
  // at 14.
  object.mlBones = 0;

  test::cFlagProgram program(lFlags);
  // Sizes and strides count entries of four floats. Three matrices take 12 entries, the colour one
  // and the dissolve entry one, which makes 14.
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), 14);
  float vRecord[4 * 14] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 14,
                                           nullptr, false));
  // The model goes transposed (translation in the last row), then the frame, the frame's normal
  // matrix, the colour and the dissolve entry.
  EXPECT_FLOAT_EQ(vRecord[12], 3);
  // Floats 12 to 14 are the last row of the transposed model, so the translation (3, 4, 5) puts 5
  // in float 14.
  EXPECT_FLOAT_EQ(vRecord[14], 5);
  // Float 16 starts the second matrix. The frame is the identity for a material with default
  // variables, so its first element is 1.
  EXPECT_FLOAT_EQ(vRecord[16], 1);
  // The colour is entry 12, floats 48 to 51, straight after the three matrices of 16 floats each.
  EXPECT_FLOAT_EQ(vRecord[48], 0.1f);
  EXPECT_FLOAT_EQ(vRecord[51], 0.4f);
  // The dissolve entry is entry 13, so its first float is 13 * 4 = 52.
  EXPECT_FLOAT_EQ(vRecord[52], 0.5f);

  // Depth records are the model matrix, and in the dissolve mode the dissolve entry.
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z, &object, pMat.get(), nullptr, nullptr), 4);
  // Null is passed for the program in both depth modes: here the mode fixes the length and no flag
  // is looked up.
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z_Dissolve, &object, pMat.get(), nullptr, nullptr), 5);
  EXPECT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vRecord, &object, pMat.get(), nullptr, 5,
                                           nullptr, false));
  // In a depth record the dissolve entry follows the model matrix directly, at float 4 * 4 = 16.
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
  // Sub-meshes of a detail mesh carry two bits in each of the two passes, one for instancing and
  // one for the detail mesh itself.
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &grass, nullptr),
            uint32_t(T::kZ_UseMeshInstancing | T::kZ_UseDetailMesh));
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &grass, nullptr),
            uint32_t(T::kP_UseMeshInstancing | T::kP_UseDetailMesh));
  // Bones and a coverage of 0.5 are set before the other modes are asked. Both would give bits
  // elsewhere, so a result of 0 shows that modes 1, 3 and 4 take nothing from the object.
  grass.mlBones = 2;
  grass.SetCoverageAmount(0.5f);
  for (int lMode : {1, 3, 4})
    EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(lMode), &grass, nullptr), 0u) << lMode;

  cFadingRenderer renderer;
  // With a time of 1 and an inverse fade speed of 1, a stamp of 0.5 gives a fade of 0.5 and a
  // stamp of 0 a complete one.
  renderer.mfRenderTime = 1;
  renderer.mfInvDistanceCullFadeSpeed = 1;
  test::cTestRenderable rock("rock", pMat.get());
  rock.mfDistanceFade = 0.5f;  // half faded in at the renderer's time
  // The rows keep the two reasons to dissolve apart. Fading needs culling on, no occluder and a
  // fade below 1; a coverage below 1 is enough by itself, as the last two rows show with
  // occluders.
  const struct {
    bool mbCulling, mbOccluder;
    float mfFadeStamp, mfCoverage;
    uint32_t mlExpected;
  } vCases[] = {{true, false, 0.5f, 1, T::kP_UseDissolve},
                {true, true, 0.5f, 1, 0},
                {false, false, 0.5f, 1, 0},
                // Culling on but wholly faded in: nothing to dissolve.
                {true, false, 0, 1, 0},
                // A partly covered occluder dissolves all the same.
                {true, true, 0, 0.5f, T::kP_UseDissolve},
                {false, true, 0.5f, 0.5f, T::kP_UseDissolve}};
  for (const auto& c : vCases) {
    // The same renderer and object serve all rows, so the four inputs are written anew each time
    // and nothing is left over from the row before.
    renderer.mbDistanceCullActive = c.mbCulling;
    rock.mbOccluder = c.mbOccluder;
    rock.mfDistanceFade = c.mfFadeStamp;
    rock.SetCoverageAmount(c.mfCoverage);
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &rock, &renderer), c.mlExpected)
        << c.mbCulling << c.mbOccluder << " " << c.mfFadeStamp << " " << c.mfCoverage;
  }
  // The last row left culling off, the object an occluder and its coverage at 0.5. All are set
  // again so that only the distance fade acts on the record below.
  rock.mfDistanceFade = 0.5f;
  rock.SetCoverageAmount(1);
  renderer.mbDistanceCullActive = true;
  rock.mbOccluder = false;
  EXPECT_FLOAT_EQ(renderer.GetDistanceFadeAlpha(&rock), 0.5f);

  // Without a model matrix, the identity in either layout, and the fade in the dissolve entry.
  rock.mbHasMatrix = false;
  // The program is given the dissolve flag by hand, which makes the surface record 14 entries long
  // with the last one holding the fade.
  test::cFlagProgram program(T::kP_UseDissolve);
  program.mlMatrixLayout = 0;
  float vRecord[4 * 14];
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &rock, pMat.get(), &program, 14,
                                           &renderer, false));
  // In a 4x4 matrix stored as 16 floats the diagonal is at 0, 5, 10 and 15, the indices divisible
  // by 5. The identity equals its own transpose, so this check does not depend on the layout.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vRecord[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_FLOAT_EQ(vRecord[52], 0.5f);
  // Partly covered as well: the entry is the coverage times the fade, in both passes that dissolve.
  rock.SetCoverageAmount(0.5f);
  // The coverage of 0.5 and the fade of 0.5 multiply to 0.25. Both parts reach the shader in this
  // one value, and the other three floats of the entry must be written as 0.
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &rock, pMat.get(), &program, 14,
                                           &renderer, false));
  EXPECT_EQ(std::vector<float>(vRecord + 52, vRecord + 56), (std::vector<float>{0.25f, 0, 0, 0}));
  // The depth record overwrites the start of the same array. Its dissolve entry is at float 16,
  // which held part of the frame matrix after the surface fill.
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vRecord, &rock, pMat.get(), nullptr, 5,
                                           &renderer, false));
  EXPECT_EQ(std::vector<float>(vRecord + 16, vRecord + 20), (std::vector<float>{0.25f, 0, 0, 0}));
  // A mask of 0 means the object needs no variant of its own, so null comes back. That works on
  // this type although it has no graphics or resources.
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 0, nullptr), nullptr);
}

// Before any file is read a variables object holds its own start values, not the load defaults:
// the side scale 2 and the detail mode "Geometric", with both frame matrices the identity.
TEST(ProjectedUVVarsTest, ANewObjectHoldsTheStartValues) {
  // No loader touches this object, so the values below come from the class itself. Compare
  // ReadsTheLoadDefaultsAndWritesThemBack, where an empty file gives 4 for the side and bottom
  // scales and "Alpha" for the mode.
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
  // The block that is sent to the material's uniform buffer starts as zeros.
  for (float f : v.mvUniformBlock) EXPECT_EQ(f, 0.0f);
}

// The material is loaded from an empty variables object, so what is written back is the set of
// load defaults and not the start values of a new object.
TEST_F(ProjectedUVTest, ReadsTheLoadDefaultsAndWritesThemBack) {
  auto pMat = Make();
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  // The fallback given to each getter differs from the expected value, 0 against 4 and true
  // against false. A variable that was not written back therefore fails and cannot pass by its
  // fallback.
  EXPECT_FLOAT_EQ(saved.GetVarFloat("TextureUVScaleSide", 0), 4);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("TextureUVScaleBottom", 0), 4);
  EXPECT_EQ(saved.GetVarString("DetailBlendMode", ""), "Alpha");
  EXPECT_FALSE(saved.GetVarBool("DynamicObjectSupport", true));
  // The count is asserted before entry 11 is read, so a shorter list stops the test and is not
  // read past its end.
  ASSERT_EQ(mType.GetVarDecls().size(), 12u);
  EXPECT_EQ(mType.GetVarDecls()[11].mvEnumValues, (tStringVec{"Alpha", "Darken", "Lighten"}));
  ASSERT_EQ(mType.GetUsedTextures().size(), 13u);
  EXPECT_EQ(mType.GetUsedTextures()[9], eMaterialTexture_Blend);
  EXPECT_FALSE(mType.IsTranslucent());
}

TEST_F(ProjectedUVTest, TheBlendTextureMixesInTheOrdinaryTextures) {
  // Four different textures, so that two units with their contents exchanged cannot pass.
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
  // Specular takes unit 11 and the normal map unit 12, while the slot list names NMap before
  // Specular. The unit numbers do not follow the order of the slots.
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 11), &specular);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 12), &normals);
  // Units 0 to 8 belong to the side, top and bottom groups. The ordinary textures do not fill in
  // for those.
  for (int lUnit = 0; lUnit < 9; ++lUnit) EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, lUnit), nullptr);
  // Without the blend texture the ordinary ones add no flag.
  pMat->SetTexture(eMaterialTexture_Blend, nullptr);
  // Compile is run again after the slot is cleared, and the mask is read only then.
  pMat->Compile();
  // The impact of 0.25 still gives its bit, as it comes from a variable and has no need of the
  // blend texture.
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
  // Turned as well as stretched, so the model's inverse is not its own transpose.
  object.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)),
                                       cMath::MatrixMul(cMath::MatrixRotateX(0.5f), cMath::MatrixScale(cVector3f(2, 1, 4))));
  // The expected frame is built here from the two variables, offset times rotation, with the
  // file's 90 degrees turned into radians first.
  const cMatrixf mtxFrame = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0.25f, 0)),
                                             cMath::MatrixRotate(cVector3f(0, 0, cMath::ToRad(90)), eEulerRotationOrder_XYZ));
  const cMatrixf mtxNormal =
      cMath::MatrixMul(cMath::MatrixInverse(mtxFrame), cMath::MatrixInverse3x3(object.m_mtxModel, false));
  // A program reading by columns takes the model transposed and the two frame matrices as they
  // are; one reading by rows the other way round.
  test::cFlagProgram program(0);
  // One program is switched between the layouts, so the two runs differ in the storage order alone
  // and the expected matrices stay the same.
  for (int lLayout : {1, 0}) {
    program.mlMatrixLayout = lLayout;
    float vRecord[4 * 13] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 13,
                                             nullptr, false));
    // Reads element (r, c) of the record's matrix with the given number in either storage order.
    // The x translation of the model is element (0, 3): transposed it is at 3 * 4 + 0 = 12,
    // otherwise at 0 * 4 + 3 = 3.
    auto At = [&](int alMatrix, int r, int c, bool abTransposed) {
      return vRecord[alMatrix * 16 + (abTransposed ? c * 4 + r : r * 4 + c)];
    };
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(At(0, r, c, lLayout == 1), object.m_mtxModel.m[r][c], 1e-5f) << lLayout << " model " << r << c;
        // The flag is the opposite of the model's: where the model is stored transposed, the frame
        // and the normal matrix are not.
        EXPECT_NEAR(At(1, r, c, lLayout == 0), mtxFrame.m[r][c], 1e-5f) << lLayout << " frame " << r << c;
        EXPECT_NEAR(At(2, r, c, lLayout == 0), mtxNormal.m[r][c], 1e-5f) << lLayout << " normal " << r << c;
      }
    // The colour multiplier follows.
    EXPECT_FLOAT_EQ(vRecord[51], 1.0f);
    // The depth record is the model matrix in the program's layout.
    float vDepth[16] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z, vDepth, &object, pMat.get(), &program, 4, nullptr,
                                             false));
    // The model moves by 1 in x, so the 1 sits at float 12 in the transposed layout and at float 3
    // in the other.
    EXPECT_FLOAT_EQ(vDepth[lLayout == 1 ? 12 : 3], 1) << lLayout;
    // The dissolving depth record takes the model the same way, then its dissolve entry.
    float vDissolve[20] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vDissolve, &object, pMat.get(), &program,
                                             5, nullptr, false));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(vDissolve[lLayout == 1 ? c * 4 + r : r * 4 + c], object.m_mtxModel.m[r][c], 1e-5f)
            << lLayout << " dissolving model " << r << c;
    // Nothing lowers the coverage and no renderer adds a fade, so the dissolve entry holds the
    // full value of 1.
    EXPECT_FLOAT_EQ(vDissolve[16], 1) << lLayout;
  }
}

// The type's fixed answers: thirteen slots in order, twelve variables with their kinds, load
// defaults and help texts, no blending or decal settings, type variables in the surface pass
// only, the standard 416-byte per-view block and no renderer textures or UV animation.
TEST_F(ProjectedUVTest, DeclaresItsSlotsVariablesAndFixedAnswers) {
  const eMaterialTexture vSlots[] = {
      eMaterialTexture_DiffuseSide,  eMaterialTexture_DiffuseTop,    eMaterialTexture_DiffuseBottom,
      eMaterialTexture_NMapSide,     eMaterialTexture_NMapTop,       eMaterialTexture_NMapBottom,
      eMaterialTexture_SpecularSide, eMaterialTexture_SpecularTop,   eMaterialTexture_SpecularBottom,
      eMaterialTexture_Blend,        eMaterialTexture_Diffuse,       eMaterialTexture_NMap,
      eMaterialTexture_Specular};
  // Vectors are compared whole, so both the order and the number of slots count.
  EXPECT_EQ(mType.GetUsedTextures(), std::vector<eMaterialTexture>(std::begin(vSlots), std::end(vSlots)));
  // Defaults are held as text. Building the expected text with the same function keeps the test
  // free of assumptions about how many decimals a float is printed with.
  const tString sZero = cString::ToString(0.0f);
  const tString sZeroVec = sZero + " " + sZero + " " + sZero;
  const struct {
    const char* msName;
    int32_t mlType;
    tString msDefault;
    const char* msHelp;
  } vExpected[] = {
      {"TextureUVScaleSide", eMaterialVarType_Float, cString::ToString(4.0f),
       "The scale of the side textures. Higher means bigger texture"},
      {"TextureUVScaleTop", eMaterialVarType_Float, cString::ToString(4.0f),
       "The scale of the top texture. Higher means bigger texture"},
      {"TextureUVScaleBottom", eMaterialVarType_Float, cString::ToString(4.0f),
       "The scale of the bottom texture. Higher means bigger texture"},
      {"TextureUVOffset", eMaterialVarType_Vec3, sZeroVec,
       "Offset applied to the texture coords. This is applied before the UV is scaled. Values between 0-1"},
      {"PlanarUVRotation", eMaterialVarType_Vec3, sZeroVec,
       "The rotation of the planes that determine the UV mapping. Euler Angles in degrees."},
      {"BlendSmoothness", eMaterialVarType_Float, cString::ToString(0.5f),
       "How smooth the blending between the angles should be. Real value between 0-1"},
      {"NormalMapBlendImpact", eMaterialVarType_Float, sZero,
       "The impact the normal map has on the blending angle. Real value between 0-1"},
      {"DynamicObjectSupport", eMaterialVarType_Bool, "false",
       "If this material work on objects that are dynamic/skinned and can move in real time. For static objects "
       "this should always be false!"},
      {"DetailTextureActive", eMaterialVarType_Bool, "false",
       "Apply a second layer of the same textures as detail, at a different scale."},
      {"DetailTextureUVScale", eMaterialVarType_Float, cString::ToString(0.3f),
       "The scale of the detail texture uv. Higher means bigger details"},
      {"DetailBlendWeight", eMaterialVarType_Float, cString::ToString(0.5f),
       "Blend weight for the detail texture. Values between 0-1, 0.5 equal 50% of both"},
      {"DetailBlendMode", eMaterialVarType_Enum, "Alpha",
       "Which blend mode that should be used when combining the detail texture with the normal texture."},
  };
  const auto& vDecls = mType.GetVarDecls();
  // The loop below indexes both lists by the same number, so differing lengths must end the test
  // here.
  ASSERT_EQ(vDecls.size(), std::size(vExpected));
  for (size_t i = 0; i < std::size(vExpected); ++i) {
    // Names the variable in the message of any check that fails inside the loop.
    SCOPED_TRACE(vExpected[i].msName);
    EXPECT_EQ(vDecls[i].msName, vExpected[i].msName);
    EXPECT_EQ(vDecls[i].mlType, vExpected[i].mlType);
    EXPECT_EQ(vDecls[i].msDefaultValue, vExpected[i].msDefault);
    EXPECT_EQ(vDecls[i].msDescription, vExpected[i].msHelp);
  }
  EXPECT_FALSE(mType.IsTranslucent());
  EXPECT_FALSE(mType.IsDecal());
  EXPECT_FALSE(mType.SupportsUVAnimation());
  auto pMat = Make();
  // One projected slot is filled, so the checks below run on a material that does have a texture
  // of its own in its surface pass.
  pMat->SetTexture(eMaterialTexture_DiffuseSide, &mTex);
  pMat->Compile();
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    const auto mode = static_cast<eMaterialRenderMode>(lMode);
    EXPECT_EQ(mType.HasTypeSpecificProgramVars(mode), mode == eMaterialRenderMode_Diffuse) << lMode;
    EXPECT_EQ(mType.GetFrameSpecificDataSize(mode), 416) << lMode;
    for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit)
      EXPECT_EQ(mType.GetRendererTextureForUnit(pMat.get(), mode, nullptr, lUnit), nullptr) << lMode << " " << lUnit;
  }

  // The per-view block: the far and near planes, their ratio, 1 / far and the renderer's time.
  cFrustum frustum;
  // This view has its far plane at 100 and its near plane at 0.1, which the expected values below
  // rely on.
  test::SetUpSixtyDegreeView(frustum);
  cFadingRenderer renderer;
  renderer.IncreaseTimeCount(7.5f);
  test::cRecordingBuffer buffer;
  // Offset 0 and size 416 ask for the whole block, the same size that the type reports for each
  // mode above.
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 416, &renderer);
  EXPECT_EQ(buffer.mlLastSize, 416);
  EXPECT_FLOAT_EQ(buffer.Float(384), 100);
  EXPECT_FLOAT_EQ(buffer.Float(388), 0.1f);
  // Near over far: 0.1 / 100 = 0.001. The next word is 1 / 100 = 0.01.
  EXPECT_FLOAT_EQ(buffer.Float(392), 0.001f);
  EXPECT_FLOAT_EQ(buffer.Float(396), 0.01f);
  EXPECT_FLOAT_EQ(buffer.Float(400), 7.5f);
}

// Every unit of a side/top/bottom group, for every set of slots the material fills, carries the
// first filled slot of its own order; the blend group has no stand-ins, and no pass but the
// surface pass has unit textures.
TEST_F(ProjectedUVTest, EachUnitOfAGroupTakesTheFirstFilledSlotOfItsOrder) {
  // A group is three slots that substitute for one another, and the first of the three units in a
  // row that show them.
  struct cGroup {
    eMaterialTexture mSide, mTop, mBottom;
    int mlFirstUnit;
  };
  const cGroup vGroups[] = {
      {eMaterialTexture_DiffuseSide, eMaterialTexture_DiffuseTop, eMaterialTexture_DiffuseBottom, 0},
      {eMaterialTexture_NMapSide, eMaterialTexture_NMapTop, eMaterialTexture_NMapBottom, 3},
      {eMaterialTexture_SpecularSide, eMaterialTexture_SpecularTop, eMaterialTexture_SpecularBottom, 6}};
  cTestTexture side, top, bottom;
  for (const cGroup& g : vGroups) {
    // Unit order of the group: side, top, bottom; each with its two stand-ins.
    const eMaterialTexture vOrder[3][3] = {
        {g.mSide, g.mTop, g.mBottom}, {g.mTop, g.mBottom, g.mSide}, {g.mBottom, g.mTop, g.mSide}};
    // Bit 1 stands for the side slot, 2 for the top and 4 for the bottom. Masks 1 to 7 cover each
    // non-empty filling. With mask 5, side and bottom, the top unit tries top, then bottom, and so
    // shows the bottom texture although the side one is there too.
    for (int lMask = 1; lMask < 8; ++lMask) {
      auto pMat = Make();
      iTexture* vSet[3] = {(lMask & 1) ? &side : nullptr, (lMask & 2) ? &top : nullptr, (lMask & 4) ? &bottom : nullptr};
      pMat->SetTexture(g.mSide, vSet[0]);
      pMat->SetTexture(g.mTop, vSet[1]);
      pMat->SetTexture(g.mBottom, vSet[2]);
      pMat->Compile();
      // Gives back what this run put in a slot, so the expected texture is found from the test's
      // own data and not by asking the material.
      auto Slot = [&](eMaterialTexture aSlot) { return aSlot == g.mSide ? vSet[0] : aSlot == g.mTop ? vSet[1] : vSet[2]; };
      for (int lUnit = 0; lUnit < 3; ++lUnit) {
        iTexture* pExpected = nullptr;
        // The mask is never 0, so the search always ends on a filled slot.
        for (eMaterialTexture slot : vOrder[lUnit])
          if ((pExpected = Slot(slot)) != nullptr) break;
        // The type is asked directly here, while the tests above read the units that Compile
        // stored in the material.
        EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, g.mlFirstUnit + lUnit), pExpected)
            << g.mlFirstUnit + lUnit << " mask " << lMask;
        for (int lMode : {0, 1, 3, 4})
          EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), static_cast<eMaterialRenderMode>(lMode), g.mlFirstUnit + lUnit),
                    nullptr)
              << lMode;
      }
      // The other groups' units stay empty.
      for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit) {
        // Only the three units of this group may be filled. A texture showing up in another group
        // would mean that substitution crosses groups.
        if (lUnit < g.mlFirstUnit || lUnit >= g.mlFirstUnit + 3) {
          EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, lUnit), nullptr) << lUnit;
        }
      }
    }
  }
  // Units 9 to 12 take Blend, Diffuse, Specular and NMap and nothing else.
  auto pMat = Make();
  // The blend texture is left out on purpose: unit 10 still gets the diffuse texture, although
  // without the blend texture no flag turns its use on.
  pMat->SetTexture(eMaterialTexture_Diffuse, &side);
  pMat->Compile();
  for (int lUnit = 9; lUnit < kMaterialTextureUnitNum; ++lUnit)
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, lUnit), lUnit == 10 ? &side : nullptr)
        << lUnit;
  // Mode 2, the surface pass, is left out. Of the others only mode 1, the dissolving depth pass,
  // has a bit for a material with nothing but a diffuse texture.
  for (int lMode : {0, 1, 3, 4})
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), static_cast<eMaterialRenderMode>(lMode)),
              lMode == 1 ? uint32_t(T::kZ_UseDissolve) : 0u)
        << lMode;
}

// Every word of the block is clamped or inverted as its rule says; it is sent in the depth,
// surface and illumination passes, the surface pass binds material variables and the depth
// passes object variables; the block goes to the offset asked, as many bytes as asked.
TEST_F(ProjectedUVTest, MaterialBlockWordsAndTheModesThatSendIt) {
  // The impact is held to 0 to 1, so -1 becomes 0 and 2 becomes 1. The weights run from -0.5, held
  // to 0, through 0.25 to the upper end, 1.
  const struct {
    float mfImpact, mfWeight, mfExpectedImpact, mfExpectedWeight;
  } vCases[] = {{-1, -0.5f, 0, 0}, {2, 0.25f, 1, 0.25f}, {0.4f, 1, 0.4f, 1}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mfImpact);
    cResourceVarsObject vars;
    vars.AddVarFloat("NormalMapBlendImpact", c.mfImpact);
    vars.AddVarFloat("DetailBlendWeight", c.mfWeight);
    vars.AddVarFloat("DetailTextureUVScale", 0.5f);
    vars.AddVarFloat("TextureUVScaleTop", 2);
    vars.AddVarFloat("TextureUVScaleBottom", 0.125f);
    auto pMat = Make(vars);
    pMat->Compile();
    test::cRecordingBuffer buffer;
    // The write starts at byte 64, so the words are read at 64 plus their place in the block.
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 64, 32, pMat.get(), nullptr, 0);
    EXPECT_EQ(buffer.mlLastSize, 32);
    // The smoothness keeps its default of 0.5, and 1 - 0.5 is 0.5 again.
    EXPECT_FLOAT_EQ(buffer.Float(64 + 0), 0.5f);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 4), c.mfExpectedImpact);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 8), c.mfExpectedWeight);
    // A detail scale of 0.5 inverts to 2. The next three words are the side, top and bottom
    // scales: 1 / 4 from the default, 1 / 2, and 1 / 0.125 = 8.
    EXPECT_FLOAT_EQ(buffer.Float(64 + 12), 2);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 16), 0.25f);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 20), 0.5f);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 24), 8);
    // The bytes before the offset must stay as they were.
    EXPECT_FLOAT_EQ(buffer.Float(0), 0);
    // A smaller range takes only its bytes.
    test::cRecordingBuffer small;
    // Eight bytes hold just the first two words, the smoothness and the impact. The weight at byte
    // 8 must not be written, which the rows with a weight other than 0 can tell.
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &small, 0, 8, pMat.get(), nullptr, 0);
    EXPECT_EQ(small.mlLastSize, 8);
    EXPECT_FLOAT_EQ(small.Float(8), 0);
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
      // Modes 0, 2 and 4 are the depth, surface and illumination passes. The dissolving depth
      // pass, mode 1, binds object variables below but has no block.
      const bool bSent = lMode == 0 || lMode == 2 || lMode == 4;
      EXPECT_EQ(pMat->mlMaterialSpecificDataSize[lMode], bSent ? 32 : 0) << lMode;
      EXPECT_EQ(pMat->mbHasMaterialSpecificProgramVars[lMode], lMode == 2) << lMode;
      EXPECT_EQ(pMat->mbHasObjectSpecificProgramVars[lMode], lMode == 0 || lMode == 1) << lMode;
    }
  }
}

// Every variable of the file is read, and what the type writes back reads in again to the same
// material: the values, the projection frame and its inverse.
TEST_F(ProjectedUVTest, EveryVariableReadsInAndWritesBackToTheSameMaterial) {
  // Each value differs from its load default, so a variable that is not read shows up. The floats
  // are sums of powers of two and thus exact, which allows the exact comparisons below.
  cResourceVarsObject vars;
  vars.AddVarFloat("TextureUVScaleSide", 1.5f);
  vars.AddVarFloat("TextureUVScaleTop", 2.5f);
  vars.AddVarFloat("TextureUVScaleBottom", 3.5f);
  vars.AddVarVector3f("TextureUVOffset", cVector3f(0.25f, 0.5f, 0.75f));
  vars.AddVarVector3f("PlanarUVRotation", cVector3f(30, 45, 60));
  vars.AddVarFloat("BlendSmoothness", 0.125f);
  vars.AddVarFloat("NormalMapBlendImpact", 0.625f);
  vars.AddVarBool("DynamicObjectSupport", true);
  vars.AddVarBool("DetailTextureActive", true);
  vars.AddVarFloat("DetailTextureUVScale", 0.75f);
  vars.AddVarFloat("DetailBlendWeight", 0.875f);
  vars.AddVarString("DetailBlendMode", "Lighten");
  auto pMat = Make(vars);
  cMaterialType_ProjectedUV_Vars* p = Vars(pMat.get());
  EXPECT_EQ(p->mfTextureUVScaleSide, 1.5f);
  EXPECT_EQ(p->mfTextureUVScaleTop, 2.5f);
  EXPECT_EQ(p->mfTextureUVScaleBottom, 3.5f);
  EXPECT_EQ(p->mvTextureUVOffset, cVector3f(0.25f, 0.5f, 0.75f));
  EXPECT_EQ(p->mvPlanarUVRotation, cVector3f(30, 45, 60));
  EXPECT_EQ(p->mfBlendSmoothness, 0.125f);
  EXPECT_EQ(p->mfNormalMapBlendImpact, 0.625f);
  EXPECT_TRUE(p->mbDynamicObjectSupport);
  EXPECT_TRUE(p->mbDetailTextureActive);
  EXPECT_EQ(p->mfDetailTextureUVScale, 0.75f);
  EXPECT_EQ(p->mfDetailBlendWeight, 0.875f);
  EXPECT_EQ(p->msDetailBlendMode, "Lighten");
  // All three angles differ from 0, so a frame built with another rotation order, or with degrees
  // taken as radians, would not match.
  const cMatrixf mtxFrame =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0.25f, 0.5f, 0.75f)),
                       cMath::MatrixRotate(cVector3f(cMath::ToRad(30), cMath::ToRad(45), cMath::ToRad(60)),
                                           eEulerRotationOrder_XYZ));
  const cMatrixf mtxInv = cMath::MatrixInverse(mtxFrame);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(p->m_mtxProjection.m[r][c], mtxFrame.m[r][c], 1e-6f) << r << c;
      // The inverse gets a wider tolerance than the frame, 1e-5 against 1e-6, since inverting adds
      // rounding of its own.
      EXPECT_NEAR(p->m_mtxInvProjection.m[r][c], mtxInv.m[r][c], 1e-5f) << r << c;
    }

  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  // The second material sees only what the first one wrote back, so a variable left out would
  // return to its default and differ from p.
  auto pReopened = Make(saved);
  const cMaterialType_ProjectedUV_Vars* q = Vars(pReopened.get());
  EXPECT_EQ(q->mfTextureUVScaleSide, p->mfTextureUVScaleSide);
  EXPECT_EQ(q->mfTextureUVScaleTop, p->mfTextureUVScaleTop);
  EXPECT_EQ(q->mfTextureUVScaleBottom, p->mfTextureUVScaleBottom);
  EXPECT_EQ(q->mvTextureUVOffset, p->mvTextureUVOffset);
  EXPECT_EQ(q->mvPlanarUVRotation, p->mvPlanarUVRotation);
  EXPECT_EQ(q->mfBlendSmoothness, p->mfBlendSmoothness);
  EXPECT_EQ(q->mfNormalMapBlendImpact, p->mfNormalMapBlendImpact);
  EXPECT_EQ(q->mbDynamicObjectSupport, p->mbDynamicObjectSupport);
  EXPECT_EQ(q->mbDetailTextureActive, p->mbDetailTextureActive);
  EXPECT_EQ(q->mfDetailTextureUVScale, p->mfDetailTextureUVScale);
  EXPECT_EQ(q->mfDetailBlendWeight, p->mfDetailBlendWeight);
  EXPECT_EQ(q->msDetailBlendMode, p->msDetailBlendMode);
  // The frame is compared with the one expected from the file's values, which shows that it was
  // rebuilt from the saved offset and rotation.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(q->m_mtxProjection.m[r][c], mtxFrame.m[r][c], 1e-6f) << r << c;
  // Loading again keeps the material's object and reads the file's defaults into it.
  mType.LoadVariables(pReopened.get(), &vars);
  // The variables are refilled in place, so q stays valid and the checks after the next load can
  // go on using it.
  EXPECT_EQ(Vars(pReopened.get()), q);
  cResourceVarsObject empty;
  // An empty file must reset the values of the load before it. If missing variables were skipped,
  // the top scale would still be 2.5 and the mode "Lighten".
  mType.LoadVariables(pReopened.get(), &empty);
  EXPECT_EQ(q->mfTextureUVScaleTop, 4.0f);
  EXPECT_EQ(q->msDetailBlendMode, "Alpha");
  EXPECT_FALSE(q->mbDynamicObjectSupport);
  // Every other variable is back at its load default too, and the frame at the identity.
  EXPECT_EQ(q->mfTextureUVScaleSide, 4.0f);
  EXPECT_EQ(q->mfTextureUVScaleBottom, 4.0f);
  EXPECT_EQ(q->mfBlendSmoothness, 0.5f);
  EXPECT_EQ(q->mfNormalMapBlendImpact, 0.0f);
  EXPECT_FALSE(q->mbDetailTextureActive);
  EXPECT_EQ(q->mfDetailTextureUVScale, 0.3f);
  EXPECT_EQ(q->mfDetailBlendWeight, 0.5f);
  EXPECT_EQ(q->mvTextureUVOffset, cVector3f(0, 0, 0));
  EXPECT_EQ(q->mvPlanarUVRotation, cVector3f(0, 0, 0));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Both matrices must follow the reset offset and rotation, or the old projection would
      // remain beside the new variables.
      EXPECT_NEAR(q->m_mtxProjection.m[r][c], r == c ? 1 : 0, 1e-6f) << r << c;
      EXPECT_NEAR(q->m_mtxInvProjection.m[r][c], r == c ? 1 : 0, 1e-6f) << r << c;
    }
}

// A skinned object's record ends with its bones after the colour (two entries a bone); a stride
// without them fails the fill with the stride error.
TEST_F(ProjectedUVTest, SkinnedRecordsEndWithTheBonesAndAShortStrideFails) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("body", pMat.get());
  object.SetBones(3);
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, nullptr);
  EXPECT_EQ(lFlags, uint32_t(T::kP_UseSkeleton));
  test::cFlagProgram program(lFlags);
  // The usual 13 entries plus two for each of the three bones make 19.
  const int lEntries = 13 + 3 * 2;
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), lEntries);
  // Depth records carry the bones too: 4 + 6 = 10 entries in the plain mode and 5 + 6 = 11 in the
  // dissolving one.
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z, &object, pMat.get(), nullptr, nullptr), 4 + 6);
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z_Dissolve, &object, pMat.get(), nullptr, nullptr), 5 + 6);
  // Filled with -1, a value that none of the checks below expects, so an entry the fill skips is
  // noticed.
  std::vector<float> vRecord(4 * lEntries, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                           lEntries, nullptr, false));
  // Entry 13 is the first bone's first quaternion (x, y, z, w) = (1, 2, 3, 0), entry 18 the last
  // bone's second, w = 5.
  EXPECT_FLOAT_EQ(vRecord[13 * 4 + 0], 1);
  EXPECT_FLOAT_EQ(vRecord[13 * 4 + 3], 0);
  // Entry 18 is the last of the 19, so this float is the last one of the whole record: 18 * 4 + 3
  // = 75.
  EXPECT_FLOAT_EQ(vRecord[18 * 4 + 3], 5);
  // No dissolve entry between the colour and the bones without the variant.
  EXPECT_FLOAT_EQ(vRecord[12 * 4 + 3], 1);

  // The capture has to exist before the failing call, as it is then asked for the error that call
  // logs.
  test::cLogCapture capture;
  std::vector<float> vShort(4 * lEntries, 0.0f);
  // Only the stride is short, 13 against 19 needed; the array itself has its full length. The call
  // must return false, and the caller has to look at that result.
  EXPECT_FALSE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vShort.data(), &object, pMat.get(), &program,
                                            13, nullptr, false));
  // The message names the material, the object and both strides, and must be logged exactly once.
  EXPECT_EQ(capture.CountContaining(
                "Instance stride for Material rock.mat (13) does not match the stride for the Object body (19)"),
            1);
}

// Record lengths per pass: the depth pass the model matrix alone, whatever the program; the
// dissolving depth pass one entry more; every other pass the surface record of thirteen entries,
// fourteen with the dissolve variant. The illumination pass fills it as the surface pass does.
TEST_F(ProjectedUVTest, EachPassHasItsRecordLength) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("rock", pMat.get());
  object.m_mtxModel = cMath::MatrixTranslate(cVector3f(3, 4, 5));
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  // The two programs differ in the dissolve bit alone, so any difference in length comes from that
  // bit.
  test::cFlagProgram plain(0), dissolving(T::kP_UseDissolve);
  const struct {
    int mlMode;
    int mlPlain, mlDissolving;
  } vCases[] = {{0, 4, 4}, {1, 5, 5}, {2, 13, 14}, {3, 13, 14}, {4, 13, 14}};
  for (const auto& c : vCases) {
    const auto mode = static_cast<eMaterialRenderMode>(c.mlMode);
    EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &plain, nullptr), c.mlPlain) << c.mlMode;
    EXPECT_EQ(mType.GetInstanceDataSize(mode, &object, pMat.get(), &dissolving, nullptr), c.mlDissolving) << c.mlMode;
  }
  float vSurface[4 * 13] = {}, vIllumination[4 * 13] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vSurface, &object, pMat.get(), &plain, 13,
                                           nullptr, false));
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Illumination, vIllumination, &object, pMat.get(), &plain,
                                           13, nullptr, false));
  // Equal inputs must give equal floats, so the comparison is exact and covers all 52 of them.
  for (int i = 0; i < 4 * 13; ++i) EXPECT_EQ(vIllumination[i], vSurface[i]) << i;
  EXPECT_FLOAT_EQ(vIllumination[12], 3);    // the model, transposed
  EXPECT_FLOAT_EQ(vIllumination[48], 0.1f);  // the colour
}

// Depth passes draw from set 0, the surface pass from set 2; programs go back to the set that
// made them, and destroying the data frees every program. No other pass has a program.
TEST(ProjectedUVDataTest, ProgramsComeFromAndGoBackToTheSetOfTheirPass) {
  test::cTempFolder folder;
  // One vertex shader serves both passes and each pass has its own fragment shader. The text in
  // the files is only a token, because the device is a fake one.
  for (const char* sFile : {"deferred_projected_uv_vtx.vksl", "deferred_base_frag.vksl", "deferred_projected_uv_frag.vksl"})
    folder.Write(sFile, "x\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  // The type is declared after the graphics and resources it points to. Locals are destroyed in
  // reverse order, so it goes before they do.
  T type(&graphics, &resources);
  type.LoadData();
  {
    // The inner scope ends the texture and the material before the type and the resources they
    // were used with.
    cTestTexture tex;
    auto pMat = test::LoadedMaterial(type, "rock.mat", cResourceVarsObject());
    pMat->SetTexture(eMaterialTexture_DiffuseTop, &tex);
    pMat->Compile();
    ProgramComboManager* pManager = type.GetProgramComboManager();
    const struct {
      eMaterialRenderMode mMode;
      int mlSet;
    } vCases[] = {{eMaterialRenderMode_Z, 0}, {eMaterialRenderMode_Z_Dissolve, 0}, {eMaterialRenderMode_Diffuse, 2}};
    // Each round makes one program and gives it back, so the live count must go from 0 to 1 and to
    // 0 again before the next mode.
    for (const auto& c : vCases) {
      test::cLogCapture capture;
      iGpuProgram* pProgram = type.GetGpuProgram(pMat.get(), c.mMode);
      ASSERT_NE(pProgram, nullptr) << c.mMode;
      // The program's name is built from the set and the flags, so this one check shows that both
      // the right set and the material's own mask were used.
      EXPECT_EQ(pProgram->GetName(), pManager->GetGeneratedProgramName(c.mlSet, pMat->GetVariantFlags(c.mMode)))
          << c.mMode;
      EXPECT_EQ(device.mlLivePrograms, 1) << c.mMode;
      type.DestroyProgram(pMat.get(), c.mMode, pProgram);
      EXPECT_EQ(device.mlLivePrograms, 0) << c.mMode;
      // A program handed to a set that did not make it would be logged as not found. The mode
      // given to DestroyProgram must therefore be the one the program was made for.
      EXPECT_EQ(capture.CountContaining("Could not find and destroy"), 0) << c.mMode;
    }
    for (int lMode : {3, 4})
      EXPECT_EQ(type.GetGpuProgram(pMat.get(), static_cast<eMaterialRenderMode>(lMode)), nullptr) << lMode;
    // An object's own mask picks from the set of its pass.
    iGpuProgram* pSkinned = type.GetGpuProgramForFlags(eMaterialRenderMode_Z, pMat.get(), T::kZ_UseSkeleton, nullptr);
    ASSERT_NE(pSkinned, nullptr);
    EXPECT_EQ(pSkinned->GetName(), pManager->GetGeneratedProgramName(0, T::kZ_UseSkeleton));
    iGpuProgram* pSurface =
        type.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), T::kP_UseSkeleton, nullptr);
    ASSERT_NE(pSurface, nullptr);
    EXPECT_EQ(pSurface->GetName(), pManager->GetGeneratedProgramName(2, T::kP_UseSkeleton));
    EXPECT_EQ(type.GetGpuProgramForFlags(eMaterialRenderMode_Z, pMat.get(), 0, nullptr), nullptr);
    // The mask is 1 here, so null comes from the mode having no set and not from the rule that a
    // mask of 0 gives no program.
    for (int lMode : {3, 4})
      EXPECT_EQ(type.GetGpuProgramForFlags(static_cast<eMaterialRenderMode>(lMode), pMat.get(), 1, nullptr), nullptr)
          << lMode;
    // The skinned depth and surface programs are still held. DestroyData frees them without a
    // DestroyProgram call, and both pointers are dead after it.
    EXPECT_EQ(device.mlLivePrograms, 2);
    type.DestroyData();
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_FALSE(type.IsDataLoaded());
  }
}

// Where the device has shader model 3 the surface set takes the relief parallax.
class cShaderModel3Device : public test::cFakeShaderDevice {
 public:
  // Answers 1 for this one capability and 0 for the others, so nothing but the shader model can
  // change the defines.
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_ShaderModel_3 ? 1 : 0; }
};

TEST(ProjectedUVDataTest, TheSurfaceSetTakesTheReliefParallaxOnShaderModel3) {
  cShaderModel3Device device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  // No shader files are written for this test. Loading the data sets up the program sets, and
  // their defines can be read without making a program.
  type.LoadData();
  const cProgramComboSet* pSurface = type.GetProgramComboManager()->GetProgramSet(2);
  std::vector<tString> vNames;
  for (const auto& define : pSurface->mvDefines) {
    vNames.push_back(define.first);
    EXPECT_EQ(define.second, "") << define.first;
  }
  // One parallax define must be there and the other absent, since the two name alternative methods
  // for the same set.
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), "ParallaxMethod_Relief"), vNames.end());
  EXPECT_EQ(std::find(vNames.begin(), vNames.end(), "ParallaxMethod_Simple"), vNames.end());
  for (const auto& define : type.GetProgramComboManager()->GetProgramSet(0)->mvDefines)
    EXPECT_EQ(define.second, "") << define.first;
  type.DestroyData();
}

TEST(ProjectedUVDataTest, TheDepthAndSurfaceSetsTakeTheirDefines) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  // Collects the names into a sorted set, so the checks below do not depend on the order in which
  // the defines were added.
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
  // The flag list is compared with the table itself, so the set must take over the whole table.
  // The count beside it fixes the size, which would otherwise change unnoticed along with the
  // table.
  EXPECT_EQ(test::DescribeFlags(pZ), test::DescribeFlags(gvProjectedUVZFlags, std::size(gvProjectedUVZFlags)));
  EXPECT_EQ(Names(pZ), (std::set<tString>{"MaterialType_ProjectedUV", "UseTextureBuffer"}));
  const cProgramComboSet* pSurface = type.GetProgramComboManager()->GetProgramSet(2);
  EXPECT_EQ(pSurface->msName, "Diffuse");
  EXPECT_EQ(pSurface->msVtxShader, "deferred_projected_uv_vtx.vksl");
  EXPECT_EQ(pSurface->msFragShader, "deferred_projected_uv_frag.vksl");
  EXPECT_EQ(pSurface->mvFlags.size(), 18u);
  EXPECT_EQ(test::DescribeFlags(pSurface),
            test::DescribeFlags(gvProjectedUVDiffuseFlags, std::size(gvProjectedUVDiffuseFlags)));
  // This device does not report shader model 3, so the simple parallax define is expected where
  // the test above expects the relief one.
  EXPECT_EQ(Names(pSurface), (std::set<tString>{"UseLinearDepth", "UseUv", "UseColor", "UseColorMul", "UseNormals",
                                                "UseTextureBuffer", "MaterialType_ProjectedUV",
                                                "ParallaxMethod_Simple"}));
  type.DestroyData();
}

}  // namespace
}  // namespace vyke
