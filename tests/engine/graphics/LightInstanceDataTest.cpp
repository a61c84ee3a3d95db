/*
 * Checks the data that light programs are given: the size and contents of per-light records, the
 * program flags, the volume matrices, the directional light's block and the complexity value. A
 * record is made of rows of four floats, so row r starts at float 4 r; GetRowCount tells how many
 * rows a light needs, and WriteRecord fills a buffer of that size. The fixture supplies one light
 * of each kind, and tests set the properties their numbers depend on. The shared gobo texture
 * outlives the fixtures and has to be detached from a light before that light is destroyed.
 */
#include "engine/graphics/LightInstanceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/graphics/ShadowMapJob.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// An absolute tolerance, for values that stay within a few tens; the spot volume lengths use a
// wider one.
constexpr float kTol = 1e-5f;

// Used both as a gobo and as a shadow depth texture, since these tests depend only on a texture
// being set, not on its contents.
cTestTexture gGobo;
iTexture* FakeGobo() { return &gGobo; }

class cLightInstanceDataTest : public ::testing::Test {
 public:
  cLightInstanceDataTest() {
    mpPoint = mWorld.CreateLightPoint("point", "", false);
    mpSpot = mWorld.CreateLightSpot("spot", "", false);
    mpBox = mWorld.CreateLightBox("box", false);
    mpMask = mWorld.CreateLightMaskBox("mask");
  }
  ~cLightInstanceDataTest() override {
    // The test gobo belongs to the test, not to a texture manager.
    mpSpot->SetGoboTexture(nullptr);
    mpPoint->SetGoboTexture(nullptr);
  }
  // The mode matters together with the texture: 1 selects a diffuse gobo and 3 a diffuse and
  // specular one, which changes both the row count and the program flags.
  void SetGobo(iLight* apLight, int alMode) {
    apLight->SetGoboTexture(FakeGobo());
    apLight->SetLightMode(alMode);
  }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  // These lights and the mask are created by the world, so the fixture keeps plain pointers and
  // does not delete them.
  cLightPoint* mpPoint;
  cLightSpot* mpSpot;
  cLightBox* mpBox;
  cLightMaskBox* mpMask;
  // Made directly, not through the world, and not covered by the destructor's gobo cleanup: a test
  // that gives it a gobo has to take it off again itself.
  cLightDirectional mDirectional{"sun", nullptr};
};

TEST_F(cLightInstanceDataTest, RecordSizesFollowKindGoboMaskShadowAndDebugView) {
  struct tCase {
    const char* msName;
    int mlExpected;
    std::function<void(cLightInstanceDataTest&)> mSetup;
    // A plain function pointer suffices because the getters capture nothing; the light is looked
    // up in the fixture passed in when the case runs.
    iLight* (*mGet)(cLightInstanceDataTest&);
    bool mbJob;
    bool mbDirShadow;
    bool mbComplexity;
  };
  auto point = [](cLightInstanceDataTest& t) -> iLight* { return t.mpPoint; };
  auto spot = [](cLightInstanceDataTest& t) -> iLight* { return t.mpSpot; };
  auto box = [](cLightInstanceDataTest& t) -> iLight* { return t.mpBox; };
  auto dir = [](cLightInstanceDataTest& t) -> iLight* { return &t.mDirectional; };
  auto none = [](cLightInstanceDataTest&) {};
  // A point light needs 4 matrix rows and 3 of its own, making 7. A spot adds 4 rows of view
  // projection and 1 of spot falloff, making 12. Harmonics add 9 rows to a box's 9, but the
  // complexity view leaves them out and adds its single row, hence 10 with or without them. A
  // shadow job adds a row only if the light also casts shadows, so the spot that casts none stays
  // at 12.
  const tCase vCases[] = {
      {"point", 7, none, point, false, false, false},
      {"point with mask", 9, [](cLightInstanceDataTest& t) { t.mpPoint->SetMask(t.mpMask); }, point, false, false, false},
      {"point, complexity view", 8, none, point, false, false, true},
      {"spot", 12, none, spot, false, false, false},
      {"spot, gobo diffuse", 11, [](cLightInstanceDataTest& t) { t.SetGobo(t.mpSpot, 1); }, spot, false, false, false},
      {"spot, gobo diffuse+specular, shadow job", 14,
       [](cLightInstanceDataTest& t) {
         t.SetGobo(t.mpSpot, 3);
         t.mpSpot->SetCastShadows(true);
       },
       spot, true, false, false},
      {"spot, job but no shadows cast", 12, none, spot, true, false, false},
      {"spot with mask", 15, [](cLightInstanceDataTest& t) { t.mpSpot->SetMask(t.mpMask); }, spot, false, false, false},
      {"box", 9, none, box, false, false, false},
      {"box, harmonics", 18, [](cLightInstanceDataTest& t) { t.mpBox->SetUseSphericalHarmonics(true); }, box, false,
       false, false},
      {"box, harmonics, complexity view", 10,
       [](cLightInstanceDataTest& t) { t.mpBox->SetUseSphericalHarmonics(true); }, box, false, false, true},
      {"box, complexity view", 10, none, box, false, false, true},
      {"directional", 7, none, dir, false, false, false},
      {"directional, slice 0 rendered", 8, none, dir, false, true, false},
  };
  // The cases share the fixture's lights, so the state an earlier case may have changed is reset
  // before each setup. A new case that alters another property needs its reset added here, or it
  // would leak into the cases after it.
  for (const tCase& c : vCases) {
    cLightInstanceDataTest& t = *this;
    mpPoint->SetMask(nullptr);
    mpSpot->SetMask(nullptr);
    mpSpot->SetGoboTexture(nullptr);
    mpSpot->SetLightMode(1);
    mpSpot->SetCastShadows(false);
    mpBox->SetUseSphericalHarmonics(false);
    c.mSetup(t);
    EXPECT_EQ(cLightInstanceData::GetRowCount(c.mGet(t), c.mbJob, c.mbDirShadow, c.mbComplexity), c.mlExpected)
        << c.msName;
  }
}

TEST_F(cLightInstanceDataTest, ProgramFlagsFollowTheLight) {
  const cLightProgramContext context;
  mpPoint->SetDiffuseColor(cColor(1, 1, 1, 0));
  // The second argument says whether the light is drawn with a shadow map, and the third holds
  // flags the caller has already chosen. Comparing the whole word also shows that alpha 0 leaves
  // the specular flag out.
  uint32_t lFlags = cLightInstanceData::GetProgramFlags(mpPoint, false, 0, context);
  EXPECT_EQ(lFlags, eDeferredLightFlag_UseTranslucency | eDeferredLightFlag_LightType_Point);

  mpPoint->SetDiffuseColor(cColor(1, 1, 1, 0.5f));
  mpPoint->SetMask(mpMask);
  lFlags = cLightInstanceData::GetProgramFlags(mpPoint, false, 0, context);
  EXPECT_EQ(lFlags, eDeferredLightFlag_UseTranslucency | eDeferredLightFlag_UseSpecular |
                        eDeferredLightFlag_LightType_Point | eDeferredLightFlag_BoxMask);

  // Shadow fade only for a spot with a maximum shadow distance.
  mpSpot->SetDiffuseColor(cColor(1, 1, 1, 0));
  lFlags = cLightInstanceData::GetProgramFlags(mpSpot, true, 0, context);
  EXPECT_TRUE(lFlags & eDeferredLightFlag_UseShadowMap);
  // No fade range has been set yet, so the shadow map flag stands alone; the range of 20 set next
  // is what brings in the fade flag.
  EXPECT_FALSE(lFlags & eDeferredLightFlag_UseShadowFade);
  mpSpot->SetShadowFadeRange(20);
  lFlags = cLightInstanceData::GetProgramFlags(mpSpot, true, 0, context);
  EXPECT_TRUE(lFlags & eDeferredLightFlag_UseShadowFade);

  // Gobo kinds, and the derivative-free gobo without world reflections.
  SetGobo(mpSpot, 3);
  cLightProgramContext noReflection;
  noReflection.mbRenderWorldReflection = false;
  noReflection.mbDebugComplexity = true;
  lFlags = cLightInstanceData::GetProgramFlags(mpSpot, false, eDeferredLightFlag_UseBatching, noReflection);
  // The batching flag passed in is kept in the result. Specular is missing because the spot's
  // alpha is still 0, and the shadow fade is missing although its range is still 20, because this
  // call asks for no shadow map.
  EXPECT_EQ(lFlags, eDeferredLightFlag_UseBatching | eDeferredLightFlag_UseTranslucency |
                        eDeferredLightFlag_LightType_Spot | eDeferredLightFlag_UseGobo |
                        eDeferredLightFlag_GoboType_Diffuse | eDeferredLightFlag_GoboType_Specular |
                        eDeferredLightFlag_Gobo_Derivate | eDeferredLightFlag_DebugComplexity);
}

TEST_F(cLightInstanceDataTest, VolumeMatricesScaleTheUnitMeshes) {
  cMatrixf mtx;
  mpSpot->SetFOV(std::numbers::pi_v<float> / 2);
  mpSpot->SetAspect(2);
  mpSpot->SetRadius(10);
  mpSpot->SetPosition(cVector3f(1, 2, 3));
  ASSERT_TRUE(cLightInstanceData::CalcLightVolumeMatrix(mtx, mpSpot, 1));
  // Half the field of view is 45 degrees, whose tangent is 1, so at radius 10 the volume is 2 x 10
  // = 20 high; the aspect of 2 makes it 40 wide, and its depth is the radius. Lengths are
  // compared, so the light's orientation does not matter.
  EXPECT_NEAR(mtx.GetRight().Length(), 40, 1e-3f);
  EXPECT_NEAR(mtx.GetUp().Length(), 20, 1e-3f);
  EXPECT_NEAR(mtx.GetForward().Length(), 10, 1e-3f);
  EXPECT_NEAR(mtx.GetTranslation().z, 3, kTol);

  mpPoint->SetRadius(5);
  ASSERT_TRUE(cLightInstanceData::CalcLightVolumeMatrix(mtx, mpPoint, cLightInstanceData::kVolumeScale));
  // The radius 5 is multiplied by the volume scale of 1.12 on each axis.
  EXPECT_NEAR(mtx.m[0][0], 5.6f, kTol);
  EXPECT_NEAR(mtx.m[1][1], 5.6f, kTol);
  EXPECT_NEAR(mtx.m[2][2], 5.6f, kTol);

  mpBox->SetSize(cVector3f(2, 4, 6));
  mpBox->SetPosition(cVector3f(-1, 0, 1));
  ASSERT_TRUE(cLightInstanceData::CalcLightVolumeMatrix(mtx, mpBox, cLightInstanceData::kVolumeScale));
  // A box takes its full size and its position as they are: the volume scale is passed in but does
  // not enlarge it.
  EXPECT_EQ(mtx, cMatrixf(2, 0, 0, -1, 0, 4, 0, 0, 0, 0, 6, 1, 0, 0, 0, 1));

  // A directional light has no volume, which the function reports by returning false.
  EXPECT_FALSE(cLightInstanceData::CalcLightVolumeMatrix(mtx, &mDirectional, 1));
}

TEST_F(cLightInstanceDataTest, PointRecordRowsHoldPositionColourAndFalloff) {
  mpPoint->SetPosition(cVector3f(1, 2, 3));
  mpPoint->SetRadius(4);
  mpPoint->SetDiffuseColor(cColor(0.5f, 0.25f, 1, 0.5f));
  mpPoint->SetBrightness(2);
  mpPoint->SetFalloffPow(1.5f);
  mpPoint->SetTranslucency(0.5f);
  cLightRecordContext context;
  context.mfFade = 0.5f;
  // Filling with -1 makes an entry that the writer skipped stand out, even where the expected
  // value is 0.
  std::vector<float> vRows(7 * 4, -1);
  cLightInstanceData::WriteRecord(vRows.data(), 7, mpPoint, context, 0);

  // Rows 0-3: the volume matrix, column by column (transposed).
  EXPECT_NEAR(vRows[0], 4 * 1.12f, kTol);
  EXPECT_NEAR(vRows[12], 1, kTol);  // translation x is the first column's last entry once transposed
  EXPECT_NEAR(vRows[13], 2, kTol);
  // These are rows 4 to 6, floats 16 to 27. The first ends in 1 / radius = 1 / 4. For red, 0.5
  // squared is 0.25, times brightness 2 and fade 0.5 is 0.25 again; the alpha of 0.5 is neither
  // squared nor scaled.
  const float vExpected[12] = {1, 2, 3, 0.25f,
                               // linear colour (squared) times brightness x fade, alpha kept
                               0.25f, 0.0625f, 1, 0.5f,
                               // falloff x 2, translucency^2 / 2, near clip
                               3, 0.125f, 0.05f, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(vRows[16 + i], vExpected[i], kTol) << i;
}

TEST_F(cLightInstanceDataTest, SpotRecordCarriesViewProjectionFalloffAndShadowRow) {
  mpSpot->SetPosition(cVector3f(0, 10, 0));
  mpSpot->SetRadius(10);
  mpSpot->SetSpotFalloffPow(3);
  mpSpot->SetCastShadows(true);
  mpSpot->SetShadowMapBlurAmount(2);
  mpSpot->SetShadowFadeRange(8);
  cShadowMapJob job;
  job.mpDepthTexture = FakeGobo();
  cLightRecordContext context;
  context.mvCameraPos = cVector3f(0, 10, 30);
  context.mpShadowJob = &job;
  const int lRows = cLightInstanceData::GetRowCount(mpSpot, true, false, false);
  // The 12 rows of a plain spot and one more for the shadow, which is row 12 and starts at float
  // 48.
  ASSERT_EQ(lRows, 13);
  std::vector<float> vRows(static_cast<size_t>(lRows) * 4, -1);
  cLightInstanceData::WriteRecord(vRows.data(), lRows, mpSpot, context, 0);

  // The matrix is stored transposed in rows 7 to 10, floats 28 to 43, so the expected one is
  // transposed before the entries are compared in sequence.
  const cMatrixf mtxVP = mpSpot->GetViewProjMatrix().GetTranspose();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(vRows[28 + i], (&mtxVP.m[0][0])[i], kTol) << i;
  EXPECT_NEAR(vRows[44], 6, kTol);  // spot falloff x 2
  const float fDist = cLightInstanceData::GetCameraDistance(mpSpot, context.mvCameraPos);
  // The fade runs over the last eighth of the range: with 8 it starts at distance 7 and is
  // complete just past 8, so 7.5 gives about 0.5. The small constant keeps the divisor above zero
  // when the range is 0.
  const float fFade = std::clamp((fDist - 8 * 0.875f) / (8 * 0.125f + 0.0001f), 0.0f, 1.0f);
  // The blur amount of 2 is divided by 1024 and stored in the first two entries of the row.
  EXPECT_NEAR(vRows[48], 2.0f / 1024, kTol);
  EXPECT_NEAR(vRows[49], 2.0f / 1024, kTol);
  EXPECT_NEAR(vRows[50], fFade, kTol);

  // Without a depth texture the row stays empty: the program then reads no shadow.
  job.mpDepthTexture = nullptr;
  // The buffer still holds the values of the first write, so reading 0 shows that the writer
  // clears the row instead of skipping it. The row itself remains, because the count was taken
  // with a job present.
  cLightInstanceData::WriteRecord(vRows.data(), lRows, mpSpot, context, 0);
  EXPECT_EQ(vRows[48], 0);
}

TEST_F(cLightInstanceDataTest, BoxRecordHoldsAmbientAndHarmonics) {
  mpBox->SetPosition(cVector3f(4, 5, 6));
  mpBox->SetSize(cVector3f(2, 2, 4));
  mpBox->SetDiffuseColor(cColor(1, 1, 1, 1));
  mpBox->SetAmbientColorSky(cColor(0.5f, 1, 1, 1));
  mpBox->SetWeight(0.5f);
  mpBox->SetUseSphericalHarmonics(true);
  cVector3f vCoeffs[9];
  // The x values run from 0 to 8, so rows of coefficients written in the wrong order would not
  // match.
  for (int i = 0; i < 9; ++i) vCoeffs[i] = cVector3f(static_cast<float>(i), 1, 2);
  mpBox->SetIrradianceSet(vCoeffs, "Default", false);
  mpBox->FadeIrradianceSet("Default", 0.01f);
  // The set is faded in, so an update is needed before the light's irradiance reflects it; the
  // step of 1 is far longer than the fade of 0.01.
  mpBox->UpdateTypeSpecific(1);
  cLightRecordContext context;
  context.mvCameraPos = cVector3f(1, 1, 1);
  std::vector<float> vRows(18 * 4, -1);
  cLightInstanceData::WriteRecord(vRows.data(), 18, mpBox, context, 0);
  // A box position is stored relative to the camera, 4 - 1 = 3 for x and 6 - 1 = 5 for z, unlike
  // the point record, which holds the position itself.
  EXPECT_NEAR(vRows[16], 3, kTol);  // position relative to the camera
  EXPECT_NEAR(vRows[18], 5, kTol);
  EXPECT_NEAR(vRows[22], 2, kTol);  // half size z
  EXPECT_NEAR(vRows[24], 0.25f, kTol);  // sky r squared
  EXPECT_NEAR(vRows[34], 0.5f, kTol);  // weight x fade
  const tIrradianceCoefficients& vIrr = mpBox->GetIrradiance();
  // Guards the loop below: if the fade had not taken effect, zeros would be compared with zeros
  // and pass.
  ASSERT_NE(vIrr[8].x, 0);
  // The nine coefficients fill rows 9 to 17, one to a row, which ends the record of 18.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(vRows[36 + i * 4], vIrr[static_cast<size_t>(i)].x, kTol) << i;
}

TEST_F(cLightInstanceDataTest, DirectionalBlockHasViewSpaceDirectionAndAmbientAtItsOffsets) {
  mDirectional.SetDirection(cVector3f(0, -1, 0));
  mDirectional.SetAmbientColorSky(cColor(0.5f, 0.5f, 0.5f, 1));
  mDirectional.SetAmbientColorGround(cColor(1, 0, 0, 1));
  mDirectional.SetBrightness(2);
  // A camera looking down -z from the origin, turned 90 degrees about x: view y = world -z.
  const cMatrixf mtxView = cMath::MatrixRotateX(std::numbers::pi_v<float> / 2);
  // The ground colour is the last value read, so the buffer ends 16 bytes past its offset.
  unsigned char vBlock[cLightInstanceData::kDirAmbientGroundOffset + 16] = {};
  cLightInstanceData::WriteDirectionalBlock(vBlock, &mDirectional, mtxView, cMath::MatrixInverse(mtxView));
  float vDir[3], vSky[3], vGround[3];
  // The values are copied out of the raw bytes because the block is a byte array, not an array of
  // floats. Each of the three starts 16 bytes after the one before, and its first three floats are
  // read.
  std::memcpy(vDir, vBlock + 848, 12);
  std::memcpy(vSky, vBlock + 864, 12);
  std::memcpy(vGround, vBlock + 880, 12);
  // The block holds the direction towards the light, the reverse of the way it shines: (0, -1, 0)
  // is turned into (0, 1, 0) before it goes to view space.
  const cVector3f vExpected = cMath::MatrixMul3x3(mtxView, cVector3f(0, 1, 0));
  EXPECT_NEAR(vDir[0], vExpected.x, kTol);
  EXPECT_NEAR(vDir[1], vExpected.y, kTol);
  EXPECT_NEAR(vDir[2], vExpected.z, kTol);
  EXPECT_NEAR(vSky[0], 0.5f, kTol);  // 0.5^2 x 2
  EXPECT_NEAR(vGround[0], 2, kTol);
  EXPECT_NEAR(vGround[1], 0, kTol);
}

// With a gobo the block carries scale(1 / gobo scale, 0) x R x inverse view at byte 480,
// transposed, R having the rows right = (0, 1, 0) x -direction, up = -direction x right and
// -direction. Light shining along -x: R's rows are (0, 0, -1), (0, 1, 0), (1, 0, 0); gobo scale
// (2, 4); the camera 5 along +z (inverse view a translation by 5 in z). The first row of the
// product is (0, 0, -0.5, -2.5), the second (0, 0.25, 0, 0), the third 0. Without a gobo the
// bytes stay as they were.
TEST_F(cLightInstanceDataTest, DirectionalBlockHoldsTheGoboMatrixOnlyWithAGobo) {
  mDirectional.SetDirection(cVector3f(-1, 0, 0));
  mDirectional.SetGoboScale(cVector2f(2, 4));
  const cMatrixf mtxInvView = cMath::MatrixTranslate(cVector3f(0, 0, 5));
  unsigned char vBlock[cLightInstanceData::kDirAmbientGroundOffset + 16] = {};
  // The view matrix is derived from the inverse view, so the two arguments describe the same
  // camera.
  cLightInstanceData::WriteDirectionalBlock(vBlock, &mDirectional, cMath::MatrixInverse(mtxInvView), mtxInvView);
  float vZero[16];
  std::memcpy(vZero, vBlock + 480, 64);
  // The block started zeroed, so zeros here mean that nothing was written to the gobo matrix.
  for (float f : vZero) EXPECT_EQ(f, 0.0f);

  mDirectional.SetGoboTexture(&gGobo);
  cLightInstanceData::WriteDirectionalBlock(vBlock, &mDirectional, cMath::MatrixInverse(mtxInvView), mtxInvView);
  // Detached at once, since the fixture's destructor clears only the spot and the point light.
  mDirectional.SetGoboTexture(nullptr);
  float v[16];
  std::memcpy(v, vBlock + 480, 64);
  // Stored transposed: float 4 c + r is row r, column c.
  const float vRows[4][4] = {{0, 0, -0.5f, -2.5f}, {0, 0.25f, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  // For example, the -2.5 of row 0, column 3 is read from float 4 x 3 + 0 = 12.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(v[4 * c + r], vRows[r][c], kTol) << r << "," << c;
}

TEST_F(cLightInstanceDataTest, ComplexityCountsShadowCasters) {
  // Without a shadow job a point light costs a flat 4, which is scaled by 0.4 / 128 to 0.0125.
  EXPECT_NEAR(cLightInstanceData::GetLightComplexity(mpPoint, nullptr), 4 * 0.4f / 128, kTol);
  cShadowMapJob job;
  job.mlSizeIndex = 2;
  job.mlCasterCount = 10;
  // The job's 10 casters cost 1.5 each, and with the 20 added the sum is 35, scaled to about
  // 0.109.
  EXPECT_NEAR(cLightInstanceData::GetLightComplexity(mpSpot, &job), (10 * 1.5f + 20) * 0.4f / 128, kTol);
  mpSpot->SetShadowCastersAffected(1);
  // Setting the affected casters to 1 cuts the same 35 to a quarter, 8.75, before the scaling.
  EXPECT_NEAR(cLightInstanceData::GetLightComplexity(mpSpot, &job), (10 * 1.5f + 20) * 0.25f * 0.4f / 128, kTol);
  mpBox->SetUseSphericalHarmonics(true);
  // A box with harmonics costs 8, twice the point light's 4.
  EXPECT_NEAR(cLightInstanceData::GetLightComplexity(mpBox, nullptr), 8 * 0.4f / 128, kTol);
}

}  // namespace
}  // namespace vyke
