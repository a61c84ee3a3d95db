// The deferred renderer's environment-particle pass on the real device. Each particle object has
// one quad, placed per layer by the layer's offset (rotation cleared), so every layer draws one
// quad at a known place in front of the eye. The accumulation buffer is read back and compared
// with the colour, brightness and alpha the particles' formulas give: colour squared times the
// brightness, a last partial layer in the plain colour at its fraction of alpha, the distance
// fade, the depth test against the G-buffer, and with depth of field the split of each quad's
// alpha between the draw before the blur and the one after it.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderStateLog.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kNear = 0.1f;
constexpr float kFar = 100;
constexpr float kFov = 60;
constexpr float kBoxSize = 40;
const char* const kPassLog = "Start Rendering EnvironmentParticles";

struct cRgb {
  float r, g, b;
};

class RendererDeferredEnvParticlesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "env particles test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpRenderer, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpWorld->SetEnvParticlesActive(true);
    mFrustum.SetupPerspectiveProj(
        cMath::MatrixPerspectiveProjection(kNear, kFar, cMath::ToRad(kFov), Aspect(), false), cMatrixf_Identity,
        kFar, kNear, cMath::ToRad(kFov), Aspect(), cVector3f(0, 0, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
  }
  void TearDown() override { mpWorld.reset(); }

  static float Aspect() { return static_cast<float>(kWidth) / kHeight; }

  // One quad of the given size per layer, centred where the layer's entry says; no distance fade
  // unless the case sets one. The particles own (and free) the white texture they are given.
  cEnvironmentParticles* AddParticles(const tString& asName, const std::vector<cVector3f>& avCentres, float afSize,
                                      float afLayers) {
    cEnvironmentParticles* pParticles = mpWorld->CreateEnvironmentParticles(asName);
    // The quad's random point is read back from the buffer.
    const bool bKeptBefore = gbKeepVertexCpuData;
    gbKeepVertexCpuData = true;
    pParticles->Setup(kBoxSize, 1, cVector2f(afSize, afSize), cVector2l(1, 1), false,
                      test::CreateColorTexture(gpDevice->mpDevice.get(), "white", 255, 255, 255));
    gbKeepVertexCpuData = bKeptBefore;
    EXPECT_TRUE(pParticles->IsSetUp());
    pParticles->SetIterationNum(afLayers);
    const float* pPos = pParticles->GetVertexBuffer()->GetFloatArray(eVertexBufferElement_Position);
    const cVector3f vPoint(pPos[0], pPos[1], pPos[2]);
    for (size_t i = 0; i < avCentres.size(); ++i) {
      pParticles->SetLayerRotation(static_cast<int>(i), cVector3f(0, 0, 0));
      pParticles->SetLayerOffset(static_cast<int>(i), avCentres[i] - vPoint);
    }
    pParticles->SetFadeInStart(0);
    pParticles->SetFadeInEnd(0);
    pParticles->SetFadeOutStart(1000);
    pParticles->SetFadeOutEnd(2000);
    pParticles->SetColor(cColor(0.5f, 1, 0.25f, 1));
    pParticles->SetBrightness(2);
    return pParticles;
  }

  std::vector<float> RenderAndRead() {
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    return test::ReadTextureFloats(mpRenderer->GetAccumulationTextureOfKind(0));
  }

  // The accumulated colour of the pixel the view ray through a point in view space meets.
  static cRgb At(const std::vector<float>& avTexels, const cVector3f& avPoint) {
    const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f);
    const float fX = avPoint.x / (-avPoint.z * fTan * Aspect()), fY = avPoint.y / (-avPoint.z * fTan);
    const int lX = std::clamp(static_cast<int>((fX + 1) * 0.5f * kWidth), 0, kWidth - 1);
    const int lY = std::clamp(static_cast<int>((fY + 1) * 0.5f * kHeight), 0, kHeight - 1);
    const float* p = &avTexels[static_cast<size_t>(4 * (lY * kWidth + lX))];
    return {p[0], p[1], p[2]};
  }

  static void ExpectColor(const cRgb& aGot, const cRgb& aWant, float afTolerance, const std::string& asWhat) {
    EXPECT_NEAR(aGot.r, aWant.r, afTolerance) << asWhat;
    EXPECT_NEAR(aGot.g, aWant.g, afTolerance) << asWhat;
    EXPECT_NEAR(aGot.b, aWant.b, afTolerance) << asWhat;
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
};

// Colour (0.5, 1, 0.25) at brightness 2 is (0.25, 1, 0.0625) x 2 = (0.5, 2, 0.125), drawn with
// alpha 1 over the black lit image; the last of 2.5 layers is drawn in the plain colour at alpha
// 0.5. A second object fades out from 4 to 8 units: its corners lie sqrt(0.3^2 + 0.3^2 + 5^2)
// away, which leaves 1 - (5.018 - 4) / 4 of its alpha. A box nearer than a quad hides it.
TEST_F(RendererDeferredEnvParticlesTest, LayersDrawWithTheirColourBrightnessAndFade) {
  iTexture* pWhite = test::CreateColorTexture(gpDevice->mpDevice.get(), "white", 255, 255, 255);
  cMaterial material("white.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(),
                     gpDevice->mpGraphics->GetMaterialType("soliddiffuse"));
  material.SetAutoDestroyTextures(false);
  material.SetTexture(eMaterialTexture_Diffuse, pWhite);
  material.Compile();
  std::unique_ptr<iVertexBuffer> pBoxBuffer = test::CreateBox(gpDevice->mpDevice.get(), true);
  test::cTestRenderable box("box", &material);
  box.mpVertexBuffer = pBoxBuffer.get();
  box.SetPosition(cVector3f(1.6f, 0.9f, -3.5f));
  mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(&box);

  const cVector3f vLeft(-1.6f, 0.9f, -5), vRight(1.6f, 0.9f, -5), vBottom(0, -1.2f, -5), vCentre(0, 0, -5);
  AddParticles("layers", {vLeft, vRight, vBottom}, 1, 2.5f);
  cEnvironmentParticles* pFading = AddParticles("fading", {vCentre}, 0.6f, 1);
  pFading->SetFadeOutStart(4);
  pFading->SetFadeOutEnd(8);
  const std::vector<float> vAccum = RenderAndRead();

  const float fFade = 1 - (std::sqrt(0.09f + 0.09f + 25) - 4) / 4;
  ExpectColor(At(vAccum, vLeft), {0.5f, 2, 0.125f}, 0.01f, "first layer");
  // Seen from the eye the box (its near face and its left side, x = 1.1 from z = -3 to -4)
  // hides all of the right quad but a strip on its left.
  ExpectColor(At(vAccum, cVector3f(1.232f, 0.9f, -5)), {0.5f, 2, 0.125f}, 0.01f, "second layer");
  ExpectColor(At(vAccum, vRight), {0, 0, 0}, 0.01f, "second layer behind the box");
  ExpectColor(At(vAccum, vBottom), {0.25f, 0.5f, 0.125f}, 0.01f, "partial third layer");
  ExpectColor(At(vAccum, vCentre), {0.5f * fFade, 2 * fFade, 0.125f * fFade}, 0.01f, "faded object");
  // Beside the quads: nothing.
  ExpectColor(At(vAccum, cVector3f(-1.6f, -1.2f, -5)), {0, 0, 0}, 1e-3f, "between the quads");

  mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(&box);
  delete pWhite;
}

// Nothing reaches the image when the world's particles are off or there are none (the pass does
// not even start), nor from an object that was never set up, is hidden, or keeps its particles
// inside a box far from the eye.
TEST_F(RendererDeferredEnvParticlesTest, NothingIsDrawnWhenOffNoneNotSetUpHiddenOrClippedAway) {
  enum eCase { eCase_WorldOff, eCase_None, eCase_NotSetUp, eCase_Hidden, eCase_FarIntersectBox };
  struct cCase {
    eCase mCase;
    const char* msName;
    int mlPassLogs;
  };
  const cCase vCases[] = {{eCase_WorldOff, "world's particles off", 0},
                          {eCase_None, "no particles", 0},
                          {eCase_NotSetUp, "never set up", 1},
                          {eCase_Hidden, "hidden", 1},
                          {eCase_FarIntersectBox, "kept inside a far box", 1}};
  const cVector3f vCentre(0, 0, -5);
  for (const cCase& c : vCases) {
    SetUp();
    if (c.mCase == eCase_NotSetUp) {
      mpWorld->CreateEnvironmentParticles("bare");
    } else if (c.mCase != eCase_None) {
      cEnvironmentParticles* pParticles = AddParticles("p", {vCentre}, 2, 1);
      if (c.mCase == eCase_WorldOff) mpWorld->SetEnvParticlesActive(false);
      if (c.mCase == eCase_Hidden) pParticles->SetVisible(false);
      if (c.mCase == eCase_FarIntersectBox) {
        // 60 units ahead: farther than half the particles' box (20) and than the fade-out end.
        cDummyRenderable* pClip = mpWorld->CreateDummyRenderable("clip", false);
        pClip->SetPosition(cVector3f(0, 0, -60));
        pParticles->AddClipArea(pClip, false);
        pParticles->Update(0);
      }
    }
    mSettings.mbLog = true;
    test::cLogCapture log;
    const std::vector<float> vAccum = RenderAndRead();
    mSettings.mbLog = false;
    EXPECT_EQ(log.CountContaining(kPassLog), c.mlPassLogs) << c.msName;
    ExpectColor(At(vAccum, vCentre), {0, 0, 0}, 1e-3f, c.msName);
    TearDown();
  }
}

// Focus from 2 to 6 units, falloff 1. The pass gives the quads (z_end, k, a, b) with z_end and
// the z of a quad their clip depths, so (z - z_end) k = (6 - d) / 2 for a quad at depth d and its
// blur share is X = 1 - clamp((6 - d) / 2, 0, 1): 0.5 at 5 units, 0.75 at 5.5, 1 beyond 6. The
// first draw keeps X of its alpha and is blurred with the image; the second, after the blur,
// keeps 1 - X: the pixel ends as c (1 - X) + c X (1 - (1 - X)). Without depth of field only the
// first draw runs, with the whole alpha.
TEST_F(RendererDeferredEnvParticlesTest, DepthOfFieldSplitsEachQuadBetweenTheTwoDraws) {
  const cVector3f vMid(-1.8f, 0, -5), vNearEnd(1.8f, 0, -5.5f), vFar(0, 2.2f, -8);
  const cRgb c = {0.5f, 2, 0.125f};
  auto split = [&](float afX) {
    const float fShare = (1 - afX) + afX * afX;
    return cRgb{c.r * fShare, c.g * fShare, c.b * fShare};
  };
  // The clip depth of the focus end and the inverse half range, from the projection by hand:
  // z_clip(d) = d (f + n) / (f - n) - 2 f n / (f - n).
  const float fA = (kFar + kNear) / (kFar - kNear), fB = 2 * kFar * kNear / (kFar - kNear);
  const float fZEnd = 6 * fA - fB, fK = 1 / ((2 * fA - fB - fZEnd) * 0.5f);

  for (bool bDepthOfField : {true, false}) {
    SetUp();
    mpWorld->SetDepthOfFieldActive(bDepthOfField);
    mpWorld->SetDepthOfFieldFocusStart(2);
    mpWorld->SetDepthOfFieldFocusEnd(6);
    mpWorld->SetDepthOfFieldFalloff(1);
    cEnvironmentParticles* pParticles = AddParticles("p", {vMid, vNearEnd, vFar}, 2.4f, 3);
    mSettings.mbLog = true;
    test::cLogCapture log;
    const std::vector<float> vAccum = RenderAndRead();
    mSettings.mbLog = false;
    const std::string sWhat = bDepthOfField ? "with depth of field" : "without";
    EXPECT_EQ(log.CountContaining(kPassLog), bDepthOfField ? 2 : 1) << sWhat;

    // The fade values the last draw left.
    const cVector4f& vFade = mpRenderer->GetDepthOfFieldFade();
    EXPECT_NEAR(vFade.x, fZEnd, 1e-4f) << sWhat;
    EXPECT_NEAR(vFade.y, fK, 1e-4f) << sWhat;
    EXPECT_EQ(vFade.z, bDepthOfField ? 1.0f : 0.0f) << sWhat;
    EXPECT_EQ(vFade.w, bDepthOfField ? -1.0f : 1.0f) << sWhat;
    cPrepParserVarContainer vars;
    pParticles->GetProgramVariables(vars);
    EXPECT_EQ(vars.Exists("UseDepthOfField"), bDepthOfField) << sWhat;

    const float fTolerance = 0.02f;
    ExpectColor(At(vAccum, vMid), bDepthOfField ? split(0.5f) : c, fTolerance, sWhat + ", mid focus");
    ExpectColor(At(vAccum, vNearEnd), bDepthOfField ? split(0.75f) : c, fTolerance, sWhat + ", near the end");
    ExpectColor(At(vAccum, vFar), c, fTolerance, sWhat + ", beyond the focus");
    TearDown();
  }
}

// The fade's slope is the inverse half focus range in clip depth times the falloff; a falloff of
// zero or below counts as 1e-15, which flattens the slope to almost nothing.
TEST_F(RendererDeferredEnvParticlesTest, TheFadeSlopeFollowsTheFalloffAndClampsItAboveZero) {
  const float fA = (kFar + kNear) / (kFar - kNear), fB = 2 * kFar * kNear / (kFar - kNear);
  const float fZEnd = 6 * fA - fB, fZStart = 2 * fA - fB;
  struct cCase {
    float mfFalloff, mfUsed;
  };
  for (const cCase& c : {cCase{2, 2}, cCase{0.25f, 0.25f}, cCase{0, 1e-15f}, cCase{-3, 1e-15f}}) {
    SetUp();
    mpWorld->SetDepthOfFieldActive(true);
    mpWorld->SetDepthOfFieldFocusStart(2);
    mpWorld->SetDepthOfFieldFocusEnd(6);
    mpWorld->SetDepthOfFieldFalloff(c.mfFalloff);
    mpWorld->CreateEnvironmentParticles("bare");
    RenderAndRead();
    const cVector4f& vFade = mpRenderer->GetDepthOfFieldFade();
    const float fWant = 1 / ((fZStart - fZEnd) * 0.5f / c.mfUsed);
    EXPECT_NEAR(vFade.x, fZEnd, 1e-4f) << "falloff " << c.mfFalloff;
    EXPECT_NEAR(vFade.y, fWant, 1e-4f * std::fabs(fWant)) << "falloff " << c.mfFalloff;
    TearDown();
  }
}

// Each layer is drawn with the pass's own state, whatever the passes before left: depth tested
// but not written, all four channels, alpha blending and no culling; the pass turns culling back
// on at its end. (The frame log notes each change as it is made.)
TEST_F(RendererDeferredEnvParticlesTest, EachLayerDrawsTestedUnwrittenAlphaBlendedAndUnculled) {
  AddParticles("layers", {cVector3f(0, 0, -5)}, 1, 2);
  mSettings.mbLog = true;
  std::vector<std::string> vLines;
  {
    test::cLogCapture log;
    RenderAndRead();
    vLines = log.Lines();
  }
  mSettings.mbLog = false;
  const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
  const test::cPassStates* pPass = test::FindPass(vPasses, "EnvironmentParticles");
  ASSERT_NE(pPass, nullptr);
  ASSERT_EQ(pPass->mvDraws.size(), 2u);
  for (const test::tRenderState& draw : pPass->mvDraws) {
    EXPECT_EQ(test::PickRenderState(
                  draw, {"depth test active", "depth write active", "channel mode", "blend mode", "cull active"}),
              (test::tRenderState{{"depth test active", "1"},
                                  {"depth write active", "0"},
                                  {"channel mode", "RGBA"},
                                  {"blend mode", "Alpha"},
                                  {"cull active", "0"}}));
  }
  EXPECT_EQ(test::PickRenderState(pPass->mAtEnd, {"cull active"}), (test::tRenderState{{"cull active", "1"}}));
}

}  // namespace
}  // namespace vyke
