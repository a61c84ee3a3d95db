/*
 * Checks a lens flare's colours, glare, iris geometry, matrices and occlusion queries against
 * figures worked out in the tests from the same inputs. The shared fixture puts one flare at depth
 * 10 before a camera at the origin; a test switches kinds on, sets cones, ranges, sizes or a seed,
 * and compares the result with a formula written out beside it. Iris vertices are read back from a
 * test vertex buffer, and occlusion samples come from a stand-alone renderer whose counts are set
 * by hand. The random iris layout is reproduced by reseeding the same global generator, so the
 * order of the draws is part of what these tests pin down.
 */
#include "engine/scene/LensFlare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Billboard.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/scene/BillboardTestSupport.h"

namespace vyke {
namespace {

using test::cBillboardTestDevice;
using test::MakeFrustumAtOrigin;

// An absolute tolerance for results that pass through trigonometry and division; values that are
// merely stored or cleared are compared exactly instead.
constexpr float kTol = 1e-4f;
const float kPi = std::numbers::pi_v<float>;

void ExpectColor(const cColor& aActual, const cColor& aExpected) {
  EXPECT_NEAR(aActual.r, aExpected.r, kTol);
  EXPECT_NEAR(aActual.g, aExpected.g, kTol);
  EXPECT_NEAR(aActual.b, aExpected.b, kTol);
  EXPECT_NEAR(aActual.a, aExpected.a, kTol);
}

// Turned about y so that its third row is (-sin, 0, cos): the flare faces along -(that row).
cMatrixf FacingMatrix(float afAngleY, const cVector3f& avPos) {
  // At an angle of pi the third row is (0, 0, -1), so the flare faces +z, from z = -10 straight at
  // the camera. At 0 it faces -z, away from the camera.
  const float s = std::sin(afAngleY), c = std::cos(afAngleY);
  return cMatrixf(c, 0, s, avPos.x, 0, 1, 0, avPos.y, -s, 0, c, avPos.z, 0, 0, 0, 1);
}

class cLensFlareTest : public ::testing::Test {
 protected:
  // The camera looks along -z, so this is distance 10 on the view axis, the figure that the range,
  // scale and screen position checks start from.
  cLensFlareTest() { mFlare.SetPosition(cVector3f(0, 0, -10)); }

  // Both steps are needed, because a kind that is on but has no material stays invisible. One
  // material can serve several kinds at once.
  void Show(eLensFlareType aType) {
    mFlare.SetMaterial(aType, &mMaterial);
    mFlare.SetFlareActive(aType, true);
  }

  // The order of these members matters: the flare points to the graphics object and the material,
  // and the graphics object to the device. Members are destroyed from the bottom up, so the flare
  // goes before the things it points to.
  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cMaterial mMaterial{"flare.mat", u"", nullptr, nullptr, nullptr};
  cLensFlare mFlare{"flare", &mGraphics, nullptr};
  cFrustum mFrustum = MakeFrustumAtOrigin();
};

TEST_F(cLensFlareTest, AKindShowsOnlyWhenOnAndGivenAMaterial) {
  EXPECT_FALSE(mFlare.IsVisible());
  // The switch comes first and the material second, so the checks between them show that the
  // switch alone is not enough.
  mFlare.SetFlareActive(eLensFlareType_Halo, true);
  EXPECT_FALSE(mFlare.IsVisible());
  EXPECT_EQ(mFlare.GetMaterial(), nullptr);
  mFlare.SetMaterial(eLensFlareType_Halo, &mMaterial);
  EXPECT_TRUE(mFlare.IsVisible());
  EXPECT_EQ(mFlare.GetMaterial(), &mMaterial);
  EXPECT_EQ(mFlare.GetVertexBuffer(), cBillboard::GetSharedQuad());
  EXPECT_EQ(mFlare.GetFirstActiveType(), eLensFlareType_Halo);
  EXPECT_EQ(mFlare.GetFlareTypeRenderable(eLensFlareType_Halo)->GetMaterial(), &mMaterial);
  EXPECT_TRUE(mFlare.GetFlareTypeRenderable(eLensFlareType_Halo)->IsExcludedFromRenderLists());

  // A fade time of 0 is over after a single logic step, however short. At fade 0 the flare is
  // hidden and fails the frustum test, although its kind is still on and still has a material.
  mFlare.FadeOut(0);
  mFlare.UpdateLogic(0.01f);
  EXPECT_EQ(mFlare.GetFade(), 0.0f);
  EXPECT_FALSE(mFlare.IsVisible());
  EXPECT_FALSE(mFlare.CollidesWithFrustum(&mFrustum));
  // Half a second of a one second fade gives 0.5.
  mFlare.FadeIn(1);
  mFlare.UpdateLogic(0.5f);
  EXPECT_NEAR(mFlare.GetFade(), 0.5f, 1e-3f);
}

TEST_F(cLensFlareTest, ColourFadesWithAngleRangeAndOcclusion) {
  Show(eLensFlareType_Halo);
  Show(eLensFlareType_AnamorphicFlare);
  mFlare.SetFlareColor(eLensFlareType_Halo, cColor(1, 0.5f, 0.25f, 1));
  mFlare.SetFlareColor(eLensFlareType_AnamorphicFlare, cColor(1, 1, 1, 1));

  // Seen from every side the angular factor is 1; shrinking makes visibility 0.5 count as 0.75.
  mFlare.SetAsPointLight();
  // Visibility 0.5 counts as (0.5 + 1) / 2 = 0.75. Alpha is scaled together with the colour
  // channels here, unlike the glare term of CalcGlare.
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 0.5f), cColor(0.75f, 0.375f, 0.1875f, 0.75f));
  mFlare.SetShrinkWhenOccluded(false);
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 0.5f), cColor(0.5f, 0.25f, 0.125f, 0.5f));

  // Inner cone 60 degrees, outer 120: at 45 degrees off the axis the factor is
  // (cos 45 - cos 60 + 0.0001) / (cos 30 - cos 60 + 0.0001); the streak takes its square.
  mFlare.SetInnerFieldOfView(kPi / 3);
  mFlare.SetOuterFieldOfView(2 * kPi / 3);
  // 180 degrees would face the camera, so 135 leaves the axis 45 degrees off. That lies between
  // the half angles 30 and 60, on the slope of the ramp, where neither end clamps the factor.
  mFlare.SetMatrix(FacingMatrix(kPi * 0.75f, cVector3f(0, 0, -10)));
  // About 0.2072 / 0.3661 = 0.566 for the halo, and 0.320 after squaring for the streak.
  const float fAngular = (std::cos(kPi / 4) - 0.5f + 0.0001f) / (std::cos(kPi / 6) - 0.5f + 0.0001f);
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 1), cColor(1, 0.5f, 0.25f, 1) * fAngular);
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_AnamorphicFlare, &mFrustum, 1),
              cColor(1, 1, 1, 1) * (fAngular * fAngular));
  // Facing away it is gone.
  mFlare.SetMatrix(FacingMatrix(0, cVector3f(0, 0, -10)));
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 1), cColor(0, 0, 0, 0));

  // Between 5 and 20 the far range leaves (20 - 10) / 15 at distance 10.
  mFlare.SetAsPointLight();
  // The flare was last turned away from the camera, so it had to become a point light again;
  // otherwise the angular factor of 0 would hide what the range does.
  mFlare.SetRangeMax(5, 20);
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 1), cColor(1, 0.5f, 0.25f, 1) * (10.0f / 15));
  // Equal ends make a step instead of a division by zero.
  mFlare.SetRangeMax(20, 20);
  // Distance 10 is short of the step at 20, so the colour is untouched; with the step at 8 it is
  // beyond, and nothing is left.
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 1), cColor(1, 0.5f, 0.25f, 1));
  mFlare.SetRangeMax(8, 8);
  ExpectColor(mFlare.CalcFlareColor(eLensFlareType_Halo, &mFrustum, 1), cColor(0, 0, 0, 0));
  // A range factor of 0 also takes the flare out of the frustum test. Removing the limit brings it
  // back without any other change.
  EXPECT_FALSE(mFlare.CollidesWithFrustum(&mFrustum));
  mFlare.DisableRangeMax();
  EXPECT_TRUE(mFlare.CollidesWithFrustum(&mFrustum));
}

TEST_F(cLensFlareTest, ConeSettersKeepTheOuterConeAtLeastAsWideAsTheInner) {
  mFlare.SetInnerFieldOfView(kPi / 2);
  // An outer cone of 45 degrees inside an inner one of 90 is not taken as given: the outer is held
  // at the inner's 90 and the inner stays as it was. Cosines fall as angles grow, so a wider outer
  // cone has the smaller or equal cosine.
  mFlare.SetOuterFieldOfView(kPi / 4);
  EXPECT_EQ(mFlare.GetOuterFieldOfViewCos(), mFlare.GetInnerFieldOfViewCos());
  EXPECT_NEAR(mFlare.GetInnerFieldOfView(), kPi / 2, 1e-5f);
  mFlare.SetInnerFieldOfView(kPi / 3);
  EXPECT_LE(mFlare.GetOuterFieldOfViewCos(), mFlare.GetInnerFieldOfViewCos());
}

TEST_F(cLensFlareTest, GlareComesFromStaringAtTheSource) {
  Show(eLensFlareType_Halo);
  mFlare.SetFlareColor(eLensFlareType_Halo, cColor(1, 0.5f, 0.25f, 1));
  mFlare.SetAsPointLight();
  cVector3f vScreen;
  // Looking straight at it with the glare cone at its default: only the stare term,
  // (1 - 0.9125) x 11.415528 x 0.2, times the side term 0.33 + 0.67 and the brightness 0.5.
  const cColor glare = mFlare.CalcGlare(&mFrustum, vScreen, 1);
  // About 0.0999. The flare colour enters squared, which is why the expected channels are 1, 0.25
  // and 0.0625 for a colour of 1, 0.5 and 0.25.
  const float g = 0.0875f * 11.415528f * 0.2f * 0.5f;
  // Alpha is the flare colour's own, not scaled with the glare.
  ExpectColor(glare, cColor(1 * g, 0.25f * g, 0.0625f * g, 1));
  // A source on the view axis lands in the middle of a screen that runs from 0 to 1.
  EXPECT_NEAR(vScreen.x, 0.5f, kTol);
  EXPECT_NEAR(vScreen.y, 0.5f, kTol);
  // Visibility scales the whole result, so alpha drops to 0.5 along with the colour.
  ExpectColor(mFlare.CalcGlare(&mFrustum, vScreen, 0.5f), glare * 0.5f);

  // Off to the side the camera no longer stares: no glare, no screen position.
  mFlare.SetPosition(cVector3f(8, 0, -10));
  // The cosine to the view axis is now 10 / sqrt(164), about 0.781, below the threshold 0.9125.
  // The screen position is reset to zero and does not keep the value of the previous call, while
  // alpha stays at the flare colour's 1.
  ExpectColor(mFlare.CalcGlare(&mFrustum, vScreen, 1), cColor(0, 0, 0, 1));
  EXPECT_EQ(vScreen, cVector3f(0, 0, 0));
}

TEST_F(cLensFlareTest, MultiIrisIsTheSameForTheSameSeedAndResumesTheGenerator) {
  Show(eLensFlareType_MultiIris);
  mFlare.SetAsPointLight();
  mFlare.SetPosition(cVector3f(3, 2, -10));
  mFlare.SetFlareSize(eLensFlareType_MultiIris, cVector2f(0.2f, 0.1f));
  mFlare.SetMultiIrisSeed(1234);

  // The build seeds the global generator with the flare's own seed, which would disturb other
  // users of it. It is expected to draw one number beforehand and to reseed with that number
  // afterwards. lResume is that draw, so the first number after the build must equal the first one
  // after Randomize(lResume).
  cMath::Randomize(77);
  const int lResume = cMath::RandRectl(0, 32767);
  cMath::Randomize(77);
  mFlare.BuildMultiIris(&mFrustum, 1);
  const int lAfterBuild = cMath::RandRectl(0, 32767);
  cMath::Randomize(lResume);
  EXPECT_EQ(lAfterBuild, cMath::RandRectl(0, 32767));

  auto* pBuffer = static_cast<test::cBillboardTestBuffer*>(mFlare.GetMultiIrisVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  // These two are copies, because the later builds write into the same buffer and would change
  // what a reference shows.
  const std::vector<float> vFirst = pBuffer->Floats(eVertexBufferElement_Position);
  const std::vector<float> vFirstColors = pBuffer->Floats(eVertexBufferElement_Color0);
  // The default of 16 irises, with four corners of four floats for each.
  ASSERT_EQ(vFirst.size(), 16u * 16);
  mFlare.BuildMultiIris(&mFrustum, 1);
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Position), vFirst);
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Color0), vFirstColors);
  mFlare.SetMultiIrisSeed(4321);
  mFlare.BuildMultiIris(&mFrustum, 1);
  EXPECT_NE(pBuffer->Floats(eVertexBufferElement_Position), vFirst);

  // The source at (3, 2, -10) is at screen (0.65, 0.4); every iris centre lies on one line
  // through it, is twice as wide as high and carries one colour; a 1 x 1 atlas uses the whole texture.
  const cVector2f vSource(0.65f, 0.4f);
  const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
  const std::vector<float>& vTex = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  const std::vector<float>& vCol = pBuffer->Floats(eVertexBufferElement_Color0);
  // The first iris gives the direction of the line that the others are compared with.
  cVector2f vFirstDir(0, 0);
  for (int i = 0; i < 16; ++i) {
    const float* p = &vPos[i * 16];
    // Corners are four floats apart, so the mean of the four corners is the iris centre.
    const cVector2f vCenter((p[0] + p[4] + p[8] + p[12]) / 4, (p[1] + p[5] + p[9] + p[13]) / 4);
    const cVector2f vDir = vCenter - vSource;
    if (i == 0) vFirstDir = vDir;
    // The 2D cross product of two parallel vectors is 0, whichever side of the source the iris
    // lies on.
    EXPECT_NEAR(vDir.x * vFirstDir.y - vDir.y * vFirstDir.x, 0, 1e-5f) << i;
    // Corners 0 and 1 span the width, corners 1 and 2 the height. The size 0.2 by 0.1 keeps its
    // ratio of 2 because this view is as wide as it is high.
    EXPECT_NEAR(p[4] - p[0], 2 * (p[9] - p[5]), 1e-5f) << i;
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(p[c * 4 + 2], p[2]);
      EXPECT_EQ(p[c * 4 + 3], 1.0f);
      EXPECT_EQ(vCol[i * 16 + c * 4], vCol[i * 16]);
    }
    // The corner order is (0, 0), (1, 0), (1, 1), (0, 1). Texture coordinates take three floats
    // for a corner, hence the stride of 12 for an iris.
    const float vCorners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(vTex[i * 12 + c * 3], vCorners[c * 2]);
      EXPECT_EQ(vTex[i * 12 + c * 3 + 1], vCorners[c * 2 + 1]);
    }
  }
}

TEST_F(cLensFlareTest, GlareAddsTheFieldOfViewTermAndFadesOverItsRange) {
  Show(eLensFlareType_Halo);
  mFlare.SetFlareColor(eLensFlareType_Halo, cColor(0.8f, 0.4f, 0.2f, 1));
  // Facing the camera straight: o = 1, w = -1, u = 1; a glare cone whose cosine is 0.5.
  mFlare.SetMatrix(FacingMatrix(kPi, cVector3f(0, 0, -10)));
  // Half of 120 degrees is 60, whose cosine is the 0.5 used in the formula below.
  mFlare.SetGlareFieldOfView(2 * kPi / 3);
  mFlare.SetGlareBrightness(1);
  struct tCase {
    // At distance 10 the negative pair sets no limit, 5 to 20 leaves 10 / 15, and 2 to 8 has
    // already ended.
    float mfStart, mfEnd, mfRange;
  } vCases[] = {{-1, -1, 1}, {5, 20, 10.0f / 15}, {2, 8, 0}};
  for (const tCase& c : vCases) {
    mFlare.SetGlareRange(c.mfStart, c.mfEnd);
    // With w = -1 the side term is 0.34, where the point light of the earlier glare test had 1.
    const double fSide = 0.33 * -1 + 0.67;
    // The stare term is about 0.1998 and the cone term about 0.9998, so g is about 0.408 without a
    // limit, 0.272 in the second case and 0 in the third.
    const float g =
        static_cast<float>(fSide * (0.0875f * 11.415528f * 0.2f + 0.5f / (1 - 0.5f + 0.0001f))) * c.mfRange;
    // Starting from values that no case expects shows that the call writes the position even when
    // the glare is 0.
    cVector3f vScreen(9, 9, 9);
    // The channels are the squares of 0.8, 0.4 and 0.2. Alpha follows only the visibility, so it
    // is 0.5 even where the glare is 0.
    ExpectColor(mFlare.CalcGlare(&mFrustum, vScreen, 0.5f),
                cColor(0.64f * g * 0.5f, 0.16f * g * 0.5f, 0.04f * g * 0.5f, 0.5f));
    EXPECT_EQ(vScreen, g > 0 ? cVector3f(0.5f, 0.5f, 0) : cVector3f(0, 0, 0)) << c.mfEnd;
  }
}

TEST_F(cLensFlareTest, IrisVerticesFollowTheSeededDrawsAndTheirAtlasCells) {
  Show(eLensFlareType_MultiIris);
  // The glare that multiplies the irises is taken from the first shown kind. The white halo fills
  // that place, so the iris colour enters the result only as its own factor.
  Show(eLensFlareType_Halo);
  mFlare.SetAsPointLight();
  mFlare.SetPosition(cVector3f(3, 2, -10));
  mFlare.SetFlareColor(eLensFlareType_MultiIris, cColor(0.5f, 1, 0.25f, 1));
  mFlare.SetFlareColor(eLensFlareType_Halo, cColor(1, 1, 1, 1));
  mFlare.SetFlareSize(eLensFlareType_MultiIris, cVector2f(0.2f, 0.1f));
  mFlare.SetBrightness(2);
  mFlare.SetMultiIrisSeed(99);
  mFlare.SetMultiIrisCount(6);
  mFlare.SetMultiIrisTextureAtlasGrid(cVector2l(3, 2));
  mFlare.SetMultiplyGlareWithMultiIris(true);
  // A wide view: 90 degrees high, 1.5 times as wide.
  const float fFov = cMath::ToRad(90), fAspect = 1.5f;
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, fAspect, false), cMatrixf(),
                               100, 0.1f, fFov, fAspect, cVector3f(0, 0, 0));
  const float v = 0.6f;
  mFlare.BuildMultiIris(&frustum, v);
  auto* pBuffer = static_cast<test::cBillboardTestBuffer*>(mFlare.GetMultiIrisVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  // The buffer gave up its CPU copy after an upload: the next build reads it back first.
  pBuffer->MarkCpuDataReleased();
  // The vertices checked below come from this second build, which starts from the same seed and
  // therefore repeats the same draws.
  mFlare.BuildMultiIris(&frustum, v);
  EXPECT_EQ(pBuffer->mlReadBacks, 1);
  EXPECT_FALSE(pBuffer->IsCpuDataReleased());

  // The source (3, 2, -10) projects to s = (3 / 15, 2 / 10, (100.1 - 2 / 1) / 99.9).
  const cVector2f q(0.2f * 0.5f + 0.5f, 1 - (0.2f * 0.5f + 0.5f));
  // q is (0.6, 0.4), with y flipped because screen y grows downwards. h maps the projected depth
  // from -1..1 to 0..1: about 0.98198 becomes 0.99099, and the iris corners carry it as their z.
  const float h = (100.1f / 99.9f - 20.0f / (99.9f * 10)) * 0.5f + 0.5f;
  // The glare of the first shown kind (white): u = w = 10 / |(3, 2, -10)|, no cone term.
  const float u = 10 / std::sqrt(113.0f);
  // u is about 0.9407, just above the threshold, which gives about 0.0644. The max keeps the term
  // from going negative for a smaller u.
  const float fStare = (std::max(u, 0.9125f) - 0.9125f) * 11.415528f * 0.2f;
  // The last two factors are the default glare brightness 0.5 and the brightness 2 set above; base
  // takes the brightness once more.
  const float fGlare = static_cast<float>((0.33 * 10 / std::sqrt(113.0) + 0.67) * fStare) * 0.5f * 2;
  // The iris colour (0.5, 1, 0.25) enters squared. The alpha of 0 is a filler that is not
  // compared.
  const cColor base(0.25f * 2 * v * fGlare, 1 * 2 * v * fGlare, 0.0625f * 2 * v * fGlare, 0);

  // From here the test repeats the draws of the build: two for m, then for an iris t, e1, e2, the
  // phase, the strength, the row and the column. One draw added, dropped or moved shifts those
  // after it, so a change to the build's order has to be made here too.
  cMath::Randomize(99);
  const cVector2f m(cMath::RandRectf(0.495f, 0.505f), cMath::RandRectf(0.495f, 0.505f));
  // The irises lie on the line from the source q through m, a point close to the screen centre. t
  // = 0 is the source, 1 is m and 2 the mirror image of the source.
  const cVector2f d = m - q;
  const float L = d.Length(), C = 1 / (3 * L + 1);
  const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
  const std::vector<float>& vCol = pBuffer->Floats(eVertexBufferElement_Color0);
  const std::vector<float>& vTex = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  // Positions have four floats for a corner; texture coordinates and tangents have three.
  ASSERT_EQ(vPos.size(), 16u * 6);
  ASSERT_EQ(vTex.size(), 12u * 6);
  ASSERT_EQ(pBuffer->Floats(eVertexBufferElement_Tangent).size(), 12u * 6);
  for (int i = 0; i < 6; ++i) {
    const float t = cMath::RandRectf(-0.5f, 2.25f);
    const float e1 = cMath::RandRectf(0.33f, 1), e2 = cMath::RandRectf(0.33f, 1);
    const float fPhi = cMath::RandRectf(0, 2 * kPi);
    // The strength may be negative here; it is squared where the colours are checked, so the sign
    // has no effect there.
    const float I = std::sin(fPhi + t * L * kPi) * cMath::RandRectf(0.5f, 1);
    const int lRow = cMath::RandRectl(0, 1), lColumn = cMath::RandRectl(0, 2);
    // With v = 0.6 the first factor is 0.4. The last one grows from 0.5 at the source to 1.0625 at
    // t = 2.25, so irises farther along the line tend to be larger.
    const float k = ((v + 1) * 0.25f) * e1 * e2 * C * (std::fabs(t * 0.25f) + 0.5f);
    const cVector2f vCenter = q + d * t;
    // Both screen axes run from 0 to 1, so in a view 1.5 times as wide as high the height needs
    // the factor 1.5 to keep the shape.
    const float fW = 0.2f * k, fH = 0.1f * k * fAspect;
    const float vSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
      const float* p = &vPos[(i * 4 + c) * 4];
      EXPECT_NEAR(p[0], vCenter.x + vSigns[c][0] * fW, 1e-5f) << i << c;
      EXPECT_NEAR(p[1], vCenter.y + vSigns[c][1] * fH, 1e-5f) << i << c;
      EXPECT_NEAR(p[2], h, 1e-5f);
      EXPECT_EQ(p[3], 1.0f);
      const float* pT = &vTex[(i * 4 + c) * 3];
      // A corner on the left takes the left edge of its cell and one on the right the next edge:
      // column 1 of 3 spans 1/3 to 2/3.
      EXPECT_NEAR(pT[0], (lColumn + (vSigns[c][0] > 0 ? 1 : 0)) / 3.0f, 1e-6f) << i << c;
      EXPECT_NEAR(pT[1], (lRow + (vSigns[c][1] > 0 ? 1 : 0)) / 2.0f, 1e-6f) << i << c;
      EXPECT_EQ(pT[2], 0.0f);
      const float* pC = &vCol[(i * 4 + c) * 4];
      EXPECT_NEAR(pC[0], base.r * I * I, 1e-5f) << i;
      EXPECT_NEAR(pC[1], base.g * I * I, 1e-5f) << i;
      EXPECT_NEAR(pC[2], base.b * I * I, 1e-5f) << i;
    }
  }
}

TEST_F(cLensFlareTest, IrisIndicesGrowOnlyForNewIrisesAndCountsAreCapped) {
  Show(eLensFlareType_MultiIris);
  mFlare.SetAsPointLight();
  mFlare.BuildMultiIris(&mFrustum, 1);
  auto* pBuffer = static_cast<test::cBillboardTestBuffer*>(mFlare.GetMultiIrisVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  // Six indices for each of the 16 irises.
  EXPECT_EQ(pBuffer->GetIndexNum(), 96);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 96);
  // The second quad starts at index 6 with vertex 4 and ends at index 11 with vertex 7.
  EXPECT_EQ(pBuffer->mvIndices[6], 4u);
  EXPECT_EQ(pBuffer->mvIndices[11], 7u);
  mFlare.SetMultiIrisCount(4);
  mFlare.BuildMultiIris(&mFrustum, 1);
  // Fewer irises leave the index data alone and only lower the number drawn, 4 x 6 = 24.
  EXPECT_EQ(pBuffer->GetIndexNum(), 96);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 24);
  mFlare.SetMultiIrisCount(20);
  mFlare.BuildMultiIris(&mFrustum, 1);
  // Going from 16 to 20 irises appends only the missing 4 x 6 = 24 indices; the last one is vertex
  // 79.
  EXPECT_EQ(pBuffer->GetIndexNum(), 120);
  EXPECT_EQ(pBuffer->mvIndices[119], 4u * 19 + 3);

  mFlare.SetMultiIrisCount(50000000);
  EXPECT_EQ(mFlare.GetMultiIrisCount(), cLensFlare::kMaxMultiIrisCount);
  mFlare.SetMultiIrisCount(-3);
  EXPECT_EQ(mFlare.GetMultiIrisCount(), 0);
  mFlare.SetMultiIrisTextureAtlasGrid(cVector2l(0, 100000));
  // The two axes are clamped separately. The lower limit is 1 because a cell's extent is 1 divided
  // by the cell count.
  EXPECT_EQ(mFlare.GetMultiIrisTextureAtlasGrid(), cVector2l(1, cLensFlare::kMaxMultiIrisAtlasCells));
}

TEST_F(cLensFlareTest, ModelMatrixFacesTheCameraAndGrowsWithDistance) {
  Show(eLensFlareType_Halo);
  mFlare.SetAsPointLight();
  mFlare.SetSizeChangeBasedOnDistance(0);
  // At depth 10 with no size kept: D = (10 - 1 + 1.5) x 1.5, times 1 + the angular factor 1.
  const float fScale = (10 - 1 + 1.5f) * 1.5f * 2;
  // The expected scale is 10.5 x 1.5 x 2 = 31.5 on the three axes, while the translation stays at
  // the flare's position.
  const cMatrixf mtx = *mFlare.GetModelMatrix(&mFrustum);
  EXPECT_NEAR(mtx.m[0][0], fScale, kTol);
  EXPECT_NEAR(mtx.m[1][1], fScale, kTol);
  EXPECT_NEAR(mtx.m[2][2], fScale, kTol);
  EXPECT_NEAR(mtx.m[2][3], -10, kTol);
  // Without a frustum there is no camera to turn to, so the plain world matrix comes back.
  EXPECT_EQ(*mFlare.GetModelMatrix(nullptr), mFlare.GetWorldMatrix());
}

// Local matrices of the kinds, from their sizes, the screen position s and the distance factor.
TEST_F(cLensFlareTest, KindsStretchAndTurnWithTheScreenPositionAndShrinkAtTheBorder) {
  Show(eLensFlareType_Halo);
  Show(eLensFlareType_AnamorphicFlare);
  Show(eLensFlareType_MultiIris);
  mFlare.SetFlareSize(eLensFlareType_AnamorphicFlare, cVector2f(0.4f, 0.1f));
  mFlare.SetFlareSize(eLensFlareType_Halo, cVector2f(0.2f, 0.2f));
  // At (5, 0, -10) under a 90 degree view: s = (0.5, 0), z = -10, D = ((1 - 0.5) * 9 + 1.5) * 1.5.
  mFlare.SetPosition(cVector3f(5, 0, -10));
  const float fVis = 0.5f;
  const cMatrixf& A = mFlare.CalcFlareTypeMatrix(eLensFlareType_AnamorphicFlare, &mFrustum, fVis);
  // (2 x 0.25 + 1) x 0.4 x 0.5 = 0.3, where 0.25 is the square of 0.5. Only the streak's length
  // changes with position and visibility; its height keeps the set 0.1.
  EXPECT_NEAR(A.m[0][0], (2 * 0.25f + 1) * 0.4f * fVis, kTol);
  EXPECT_NEAR(A.m[1][1], 0.1f, kTol);
  EXPECT_NEAR(A.m[2][2], 1, kTol);
  const cMatrixf& H = mFlare.CalcFlareTypeMatrix(eLensFlareType_Halo, &mFrustum, fVis);
  // About 0.448 radians.
  const float fTurn = -(std::atan2(0.4f, 0.5f) / 2 - kPi / 4);
  // The size 0.2 times visibility 0.5 gives 0.1. The z scale holds the shrink factor alone, and a
  // turn about z does not touch it, so the checks below read the factor from m[2][2].
  const cMatrixf expected =
      cMath::MatrixMul(cMath::MatrixRotateZ(fTurn), cMath::MatrixScale(cVector3f(0.1f, 0.1f, fVis)));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(H.m[r][c], expected.m[r][c], kTol) << r << "," << c;
  // Iris vertices are already built in screen coordinates, so this kind gets the identity.
  EXPECT_EQ(mFlare.CalcFlareTypeMatrix(eLensFlareType_MultiIris, &mFrustum, fVis), cMatrixf());
  mFlare.SetShrinkWhenOccluded(false);
  EXPECT_NEAR(mFlare.CalcFlareTypeMatrix(eLensFlareType_Halo, &mFrustum, fVis).m[2][2], 1, kTol);

  // At s.x = 0.99 the halo crosses the border: e = |size| D / 40, b = 0.01 - e / 2.
  mFlare.SetPosition(cVector3f(9.9f, 0, -10));
  const float D = (0.5f * 9 + 1.5f) * 1.5f;
  const float e = std::sqrt(0.08f) * D / 40, b = 0.01f - e / 2;
  // D is 9, e about 0.0636 and b about -0.0218, so a factor of about 0.657 is expected. If b were
  // not negative the halo would not cross the border and the check would prove nothing.
  ASSERT_LT(b, 0);
  EXPECT_NEAR(mFlare.CalcFlareTypeMatrix(eLensFlareType_Halo, &mFrustum, 1).m[2][2], (b + e) / e, kTol);

  // The volume reaches the longest kind that is on.
  EXPECT_NEAR(mFlare.GetRenderBV()->GetLocalMax().x, std::sqrt(0.17f), kTol);
  // The streak is the longest at sqrt(0.4 x 0.4 + 0.1 x 0.1). With it and the halo off, the iris's
  // default size of 0.125 by 0.125 decides, and with no kind on the volume falls back to 0.125.
  mFlare.SetFlareActive(eLensFlareType_AnamorphicFlare, false);
  mFlare.SetFlareActive(eLensFlareType_Halo, false);
  EXPECT_NEAR(mFlare.GetRenderBV()->GetLocalMax().x, std::sqrt(0.125f * 0.125f * 2), kTol);
  mFlare.SetFlareActive(eLensFlareType_MultiIris, false);
  EXPECT_NEAR(mFlare.GetRenderBV()->GetLocalMax().x, 0.125f, kTol);
}

// A renderer whose samples the test sets, recording the occlusion objects it is given.
class cSampleRenderer : public iRenderer {
 public:
  cSampleRenderer() : iRenderer("samples", nullptr, nullptr, nullptr) {}
  void AssignOcclusionObject(iRenderable*, int alCustomID, iVertexBuffer*, int, int, const cMatrixf* apMatrix,
                             bool abDepthTest) override {
    // The matrix is stored by value, since the pointer need only be valid during the call.
    mvAssigned.push_back({alCustomID, abDepthTest, *apMatrix});
  }
  int RetrieveOcclusionObjectSamples(iRenderable*, int alCustomID) override {
    // Id 0 is the query with the depth test and gives the visible samples; the one without it
    // gives the total to divide by.
    return alCustomID == 0 ? mlVisible : mlTotal;
  }
  struct tAssigned {
    int mlId;
    bool mbDepthTest;
    cMatrixf mMatrix;
  };
  std::vector<tAssigned> mvAssigned;
  int mlVisible = 0, mlTotal = 100;
  using iRenderer::mpCurrentFrustum;
};

TEST_F(cLensFlareTest, OcclusionQueriesMeasureTheSourceBoxOnScreen) {
  Show(eLensFlareType_Halo);
  mFlare.SetFlareSourceSize(cVector3f(0.5f, 0.5f, 0.5f));
  cSampleRenderer renderer;
  // No frame is rendered here, so the current frustum is set by hand before the queries are
  // assigned.
  renderer.mpCurrentFrustum = &mFrustum;
  mFlare.AssignOcclusionQuery(&renderer);
  ASSERT_EQ(renderer.mvAssigned.size(), 2u);
  EXPECT_EQ(renderer.mvAssigned[0].mlId, 0);
  EXPECT_TRUE(renderer.mvAssigned[0].mbDepthTest);
  EXPECT_EQ(renderer.mvAssigned[1].mlId, 1);
  EXPECT_FALSE(renderer.mvAssigned[1].mbDepthTest);
  // The box is the source size as scale, placed at the flare's position.
  EXPECT_NEAR(renderer.mvAssigned[0].mMatrix.m[0][0], 0.5f, kTol);
  EXPECT_NEAR(renderer.mvAssigned[0].mMatrix.m[2][3], -10, kTol);

  // No sample passed the depth test.
  EXPECT_FALSE(mFlare.RetrieveOcclusionQuery(&renderer));
  EXPECT_EQ(mFlare.GetQueryVisibility(), 0.0f);
  // Wholly on screen: the share of the samples.
  renderer.mlVisible = 40;
  EXPECT_TRUE(mFlare.RetrieveOcclusionQuery(&renderer));
  // The small addition to the total keeps a count of 0 from causing a division by zero.
  EXPECT_NEAR(mFlare.GetQueryVisibility(), 40 / 100.0001f, 1e-5f);

  // A source box behind the camera is off screen: 0, though the call succeeds.
  cSampleRenderer behind;
  // With 100 of 100 samples visible, the 0 can come only from the box being off screen.
  behind.mlVisible = 100;
  behind.mpCurrentFrustum = &mFrustum;
  cLensFlare back("back", &mGraphics, nullptr);
  back.SetMaterial(eLensFlareType_Halo, &mMaterial);
  back.SetFlareActive(eLensFlareType_Halo, true);
  back.SetPosition(cVector3f(0, 0, 10));
  back.AssignOcclusionQuery(&behind);
  EXPECT_TRUE(back.RetrieveOcclusionQuery(&behind));
  EXPECT_EQ(back.GetQueryVisibility(), 0.0f);

  // Faded out, no query is assigned and none is read.
  mFlare.FadeOut(0);
  mFlare.UpdateLogic(0.01f);
  renderer.mvAssigned.clear();
  mFlare.AssignOcclusionQuery(&renderer);
  EXPECT_TRUE(renderer.mvAssigned.empty());
  EXPECT_FALSE(mFlare.RetrieveOcclusionQuery(&renderer));
}

TEST_F(cLensFlareTest, SavedSettingsComeBack) {
  mFlare.SetFlareActive(eLensFlareType_AnamorphicFlare, true);
  mFlare.SetFlareColor(eLensFlareType_MultiIris, cColor(0.1f, 0.2f, 0.3f, 0.4f));
  mFlare.SetFlareSize(eLensFlareType_Halo, cVector2f(2, 3));
  mFlare.SetRangeMin(1, 2);
  mFlare.SetGlareRange(3, 4);
  mFlare.SetInnerFieldOfView(1);
  mFlare.SetBrightness(5);
  tMemberVarInfoList lstVars;
  mFlare.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("f", "cLensFlare", 0, "");
  mFlare.SaveScriptableVars(&data, lstVars, 0);
  // The list gathered from mFlare also serves this second object, which has neither graphics nor
  // resources: loading the settings does not need them.
  cLensFlare loaded("other", nullptr, nullptr);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_TRUE(loaded.IsFlareSwitchedOn(eLensFlareType_AnamorphicFlare));
  EXPECT_EQ(loaded.GetFlareColor(eLensFlareType_MultiIris), cColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(loaded.GetFlareSize(eLensFlareType_Halo), cVector2f(2, 3));
  EXPECT_EQ(loaded.GetRangeMinEnd(), 2.0f);
  EXPECT_EQ(loaded.GetGlareRangeMaxStart(), 3.0f);
  // The cone is kept as the cosine of its half angle, so a field of view of 1 comes back as
  // cos(0.5).
  EXPECT_EQ(loaded.GetInnerFieldOfViewCos(), std::cos(0.5f));
  EXPECT_EQ(loaded.GetBrightness(), 5.0f);
}

}  // namespace
}  // namespace vyke
