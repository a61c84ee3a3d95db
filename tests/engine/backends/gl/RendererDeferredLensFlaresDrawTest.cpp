// Lens flares and their glare drawn by the deferred renderer on the real device. The halo and the
// streak are drawn where their source is seen, in the colours their visibility gives; a wall over
// the source fades them out through the occlusion queries and they fade back once it is gone.
// Irises fade behind fog; the glare of a bright source spreads over the screen by its grid
// weights. Every expected value is worked out here from the formulas, with the fade of the
// visibility records run on the CPU.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 60;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

// Reaches the renderer's glare grid, whose jittered vertex positions the expected glare needs.
struct cGlareGridAccess : cRendererDeferred {
  static iVertexBuffer* Grid(cRendererDeferred* apRenderer) {
    return apRenderer->*(&cGlareGridAccess::mpGlareGrid);
  }
};

// One visibility record moved as the fade rules say: unseen aims at 0, a velocity pointing away
// from the target is dropped, then the spring step with x = min(15 dt, 1), clamped to 0..1.
struct cFadeModel {
  bool mbExists = false;
  float mfCurrent = 0, mfTarget = 0, mfVelocity = 0;
  bool mbSeen = false;

  void Fade(float afDt) {
    if (!mbExists) return;
    const float x = std::min(15 * afDt, 1.0f);
    if (!mbSeen) mfTarget = 0;
    mbSeen = false;
    const float fDiff = mfTarget - mfCurrent;
    if (!(fDiff * mfVelocity > 0)) mfVelocity = 0;
    mfVelocity += fDiff * x;
    mfCurrent = std::clamp(mfCurrent + mfVelocity * x, 0.0f, 1.0f);
  }
  void See(float afVisibility) {
    if (!mbExists) {
      *this = {true, afVisibility, afVisibility, 0, true};
      return;
    }
    mfTarget = afVisibility;
    mbSeen = true;
  }
};

// Where a world point lands on the target, in pixels with row 0 at the bottom.
cVector2l PixelOf(const cFrustum& aFrustum, const cVector3f& avPoint) {
  const cVector3f vNdc = cMath::MatrixMulDivideW(aFrustum.GetViewProjectionMatrix(), avPoint);
  return cVector2l(static_cast<int>((vNdc.x * 0.5f + 0.5f) * kWidth),
                   static_cast<int>((vNdc.y * 0.5f + 0.5f) * kHeight));
}

class RendererDeferredLensFlaresDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "lens flare test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpRenderer, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mFrustum.SetupPerspectiveProj(
        cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(kFov), kAspect, false), cMatrixf_Identity, 100,
        0.1f, cMath::ToRad(kFov), kAspect, cVector3f(0, 0, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    const std::vector<unsigned char> vWhite(4 * 4 * 4, 255);
    mpWhite = gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_TRUE(mpWhite->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite.data()));
    mpBox = test::CreateBox(gpDevice->mpDevice.get(), true);
  }
  void TearDown() override {
    for (iRenderable* pObject : mvInWorld) Container()->Remove(pObject);
    mvInWorld.clear();
    mvFlares.clear();
    mvWalls.clear();
    mpWorld.reset();
    mvMaterials.clear();
    mpBox.reset();
    delete mpWhite;
  }
  iRenderableContainer* Container() { return mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic); }

  // A translucent, additive part material that ignores depth, as flares are drawn over everything.
  cMaterial* PartMaterial() {
    iMaterialType* pType = gpDevice->mpGraphics->GetMaterialType("translucent");
    EXPECT_NE(pType, nullptr);
    auto pMaterial = std::make_unique<cMaterial>("flare.mat", u"", gpDevice->mpGraphics.get(),
                                                 gpDevice->mpResources.get(), pType);
    pMaterial->SetAutoDestroyTextures(false);
    cResourceVarsObject vars;
    pType->LoadVariables(pMaterial.get(), &vars);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, mpWhite);
    pMaterial->SetBlendMode(eMaterialBlendMode_Add);
    pMaterial->SetDepthTest(false);
    pMaterial->Compile();
    mvMaterials.push_back(std::move(pMaterial));
    return mvMaterials.back().get();
  }
  // A point-light flare with one part shown, neither shrinking with occlusion nor throwing glare.
  cLensFlare* AddFlare(const cVector3f& avPos, eLensFlareType aPart, const cColor& aColor) {
    mvFlares.push_back(std::make_unique<cLensFlare>("flare", gpDevice->mpGraphics.get(), nullptr));
    cLensFlare* pFlare = mvFlares.back().get();
    pFlare->SetAsPointLight();
    pFlare->SetShrinkWhenOccluded(false);
    pFlare->SetGlareStareAt(0);
    pFlare->SetMaterial(aPart, PartMaterial());
    pFlare->SetFlareActive(aPart, true);
    pFlare->SetFlareColor(aPart, aColor);
    pFlare->SetPosition(avPos);
    Container()->Add(pFlare);
    mvInWorld.push_back(pFlare);
    return pFlare;
  }
  test::cTestRenderable* AddWall(const cVector3f& avCentre, const cVector3f& avSize) {
    if (mpGrey == nullptr) {
      iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
      auto pMaterial = std::make_unique<cMaterial>("grey.mat", u"", gpDevice->mpGraphics.get(),
                                                   gpDevice->mpResources.get(), pSolid);
      pMaterial->SetAutoDestroyTextures(false);
      pMaterial->SetTexture(eMaterialTexture_Diffuse, mpWhite);
      pMaterial->Compile();
      mpGrey = pMaterial.get();
      mvMaterials.push_back(std::move(pMaterial));
    }
    mvWalls.push_back(std::make_unique<test::cTestRenderable>("wall", mpGrey));
    test::cTestRenderable* pWall = mvWalls.back().get();
    pWall->mpVertexBuffer = mpBox.get();
    pWall->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
    pWall->mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    pWall->mBV.SetPosition(avCentre);
    Container()->Add(pWall);
    mvInWorld.push_back(pWall);
    return pWall;
  }
  void Remove(iRenderable* apObject) {
    Container()->Remove(apObject);
    mvInWorld.erase(std::find(mvInWorld.begin(), mvInWorld.end(), apObject));
  }

  void RenderFrame(float afFrameTime) {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(afFrameTime, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    iTexture* pAccum = mpRenderer->GetOutputTexture();
    ASSERT_NE(pAccum, nullptr);
    ASSERT_EQ(pAccum->GetWidth(), kWidth);
    mvPixels = test::ReadTextureFloats(pAccum);
  }
  cColor Pixel(const cVector2l& avPixel) const {
    const float* p = &mvPixels[(static_cast<size_t>(avPixel.y) * kWidth + avPixel.x) * 4];
    return cColor(p[0], p[1], p[2], p[3]);
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  iTexture* mpWhite = nullptr;
  cMaterial* mpGrey = nullptr;
  std::unique_ptr<iVertexBuffer> mpBox;
  std::vector<std::unique_ptr<cMaterial>> mvMaterials;
  std::vector<std::unique_ptr<cLensFlare>> mvFlares;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvWalls;
  std::vector<iRenderable*> mvInWorld;
  std::vector<float> mvPixels;
};

// What an additive part leaves on black at its source for visibility v: the part colour squared
// into linear space, times (v + 1) / 2 on all four components, times v once more for the streak;
// the additive program then weighs the colour by its alpha.
cColor PartOnBlack(const cColor& aColor, eLensFlareType aType, float afV) {
  if (afV <= 0) return cColor(0, 0, 0, 0);
  float k = (afV + 1) / 2;
  if (aType == eLensFlareType_AnamorphicFlare) k *= afV;
  const float a = aColor.a * k;
  return cColor(aColor.r * aColor.r * k * a, aColor.g * aColor.g * k * a, aColor.b * aColor.b * k * a, 1);
}

void ExpectColorNear(const cColor& aPixel, const cColor& aExpected, float afTolerance, const std::string& asWhat) {
  EXPECT_NEAR(aPixel.r, aExpected.r, afTolerance) << asWhat;
  EXPECT_NEAR(aPixel.g, aExpected.g, afTolerance) << asWhat;
  EXPECT_NEAR(aPixel.b, aExpected.b, afTolerance) << asWhat;
}

// A halo up left and a streak down right; a wall is put over the halo's source for a while. With
// immediate queries a frame's results reach the records after its parts were set up, with delayed
// ones the last frame's results come before; either way the parts follow the fade frame by frame.
TEST_F(RendererDeferredLensFlaresDrawTest, PartsFollowTheirSourcesVisibilityThroughTheFade) {
  for (bool bDelayed : {false, true}) {
    SCOPED_TRACE(bDelayed ? "delayed queries" : "immediate queries");
    mSettings.ResetHistory(mpRenderer);
    mSettings.mbUseDelayedOcclusionQueries = bDelayed;
    // NDC (-0.5, 0.5) and (0.5, -0.5) at depth 5.
    const float fX = 0.5f * 5 * std::tan(cMath::ToRad(kFov) / 2) * kAspect;
    const float fY = 0.5f * 5 * std::tan(cMath::ToRad(kFov) / 2);
    const cVector3f vHaloPos(-fX, fY, -5), vStreakPos(fX, -fY, -5);
    const cColor haloColor(0.9f, 0.7f, 0.5f, 1), streakColor(0.4f, 0.8f, 1.0f, 1);
    cLensFlare* pHalo = AddFlare(vHaloPos, eLensFlareType_Halo, haloColor);
    AddFlare(vStreakPos, eLensFlareType_AnamorphicFlare, streakColor);
    const cVector2l vHaloPixel = PixelOf(mFrustum, vHaloPos), vStreakPixel = PixelOf(mFrustum, vStreakPos);
    ASSERT_EQ(vHaloPixel, cVector2l(40, 90));
    ASSERT_EQ(vStreakPixel, cVector2l(120, 30));

    // 1/120 s frames: x = 0.125, so the fade takes a few frames either way.
    const float fDt = 1.0f / 120;
    cFadeModel halo, streak;
    std::vector<bool> vHaloHidden;  // by the wall, as the queries of each frame see it
    test::cTestRenderable* pWall = nullptr;
    bool bSawMidFade = false, bSawZero = false, bSawBack = false;
    for (int lFrame = 0; lFrame < 48; ++lFrame) {
      if (lFrame == 12) pWall = AddWall(vHaloPos * 0.6f, cVector3f(1, 1, 0.1f));
      if (lFrame == 32) Remove(pWall);
      vHaloHidden.push_back(pWall != nullptr && lFrame < 32);
      // What the queries of a frame tell; before the first frame's there is no result (0).
      auto seenAt = [&](int alFrame) {
        return alFrame >= 0 && !vHaloHidden[static_cast<size_t>(alFrame)] ? 1.0f : 0.0f;
      };
      auto streakAt = [&](int alFrame) { return alFrame >= 0 ? 1.0f : 0.0f; };
      halo.Fade(fDt);
      streak.Fade(fDt);
      float fHaloV = 0, fStreakV = 0;
      if (bDelayed) {
        // The frame set-up reads the last frame's results before the parts take their visibility.
        halo.See(seenAt(lFrame - 1));
        streak.See(streakAt(lFrame - 1));
        fHaloV = halo.mfCurrent;
        fStreakV = streak.mfCurrent;
      } else {
        // The translucent pass reads this frame's results after the parts were set up.
        fHaloV = halo.mfCurrent;
        fStreakV = streak.mfCurrent;
        halo.See(seenAt(lFrame));
        streak.See(streakAt(lFrame));
      }
      RenderFrame(fDt);
      ExpectColorNear(Pixel(vHaloPixel), PartOnBlack(haloColor, eLensFlareType_Halo, fHaloV), 0.01f,
                      "halo, frame " + std::to_string(lFrame));
      ExpectColorNear(Pixel(vStreakPixel), PartOnBlack(streakColor, eLensFlareType_AnamorphicFlare, fStreakV), 0.01f,
                      "streak, frame " + std::to_string(lFrame));
      ExpectColorNear(Pixel(cVector2l(80, 60)), cColor(0, 0, 0, 0), 0.002f, "between the sources");
      if (fHaloV > 0.2f && fHaloV < 0.8f && lFrame > 12 && lFrame < 32) bSawMidFade = true;
      if (fHaloV == 0 && lFrame > 12 && lFrame < 32) bSawZero = true;
      if (lFrame == 47 && fHaloV > 0.99f) bSawBack = true;
    }
    EXPECT_TRUE(bSawMidFade);
    EXPECT_TRUE(bSawZero);
    EXPECT_TRUE(bSawBack);
    EXPECT_EQ(pHalo->GetRenderVisibility(), halo.mfCurrent);
    for (iRenderable* pObject : mvInWorld) Container()->Remove(pObject);
    mvInWorld.clear();
    mvFlares.clear();
  }
}

// A chain of irises from a source at the screen's centre: every iris lies over the centre, so the
// centre pixel sums them all. Fog in front scales the irises' alpha by (1 - a) f + (1 - f), with
// the fog's colour alpha a and f = 1 beyond the fog's end: half for a = 0.5, none for opaque fog.
// An iris material without a texture draws nothing.
TEST_F(RendererDeferredLensFlaresDrawTest, IrisesFadeBehindFogAndNeedTheirTexture) {
  cLensFlare* pFlare = AddFlare(cVector3f(0, 0, -5), eLensFlareType_MultiIris, cColor(1, 1, 1, 1));
  pFlare->SetFlareSize(eLensFlareType_MultiIris, cVector2f(2, 2));
  pFlare->SetMultiIrisCount(8);
  pFlare->SetMultiIrisSeed(7);
  const cVector2l vCentre(kWidth / 2, kHeight / 2);
  // The centre pixel of a frame with the flare held fully seen, less the same frame without it.
  auto irisLight = [&]() {
    mSettings.mvLensFlareRecords = {cLensFlareRecord{pFlare, 1, 1, 0, true}};
    RenderFrame(0.02f);
    const cColor with = Pixel(vCentre);
    Container()->Remove(pFlare);
    mSettings.mvLensFlareRecords.clear();
    RenderFrame(0.02f);
    const cColor without = Pixel(vCentre);
    Container()->Add(pFlare);
    return cColor(with.r - without.r, with.g - without.g, with.b - without.b, 1);
  };

  const cColor clear = irisLight();
  EXPECT_GT(clear.r, 0.05f);
  EXPECT_NEAR(clear.g, clear.r, 0.01f);  // white irises
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(1);
  mpWorld->SetFogEnd(2);
  mpWorld->SetFogFalloffExp(1);
  mpWorld->SetFogColor(cColor(0.2f, 0.3f, 0.4f, 0.5f));
  ExpectColorNear(irisLight(), clear * 0.5f, 0.01f, "half-opaque fog in front");
  mpWorld->SetFogColor(cColor(0.2f, 0.3f, 0.4f, 1));
  ExpectColorNear(irisLight(), cColor(0, 0, 0, 0), 1e-6f, "opaque fog in front");
  mpWorld->SetFogActive(false);

  pFlare->GetFlareMaterial(eLensFlareType_MultiIris)->SetTexture(eMaterialTexture_Diffuse, nullptr);
  ExpectColorNear(irisLight(), cColor(0, 0, 0, 0), 1e-6f, "no iris texture");
}

// A bright source at the screen's centre: its glare colour (the halo colour squared, times the
// stare term and the glare brightness) weighs each grid vertex by sqrt(2) / (128 |d|^4 + 1), and
// the device interpolates between the vertices. With no glare brightness the picture is the one
// without the flare.
TEST_F(RendererDeferredLensFlaresDrawTest, GlareSpreadsBySummedGridWeightsAndLeavesNoTraceWhenOff) {
  const cColor haloColor(0.8f, 0.6f, 0.4f, 1);
  cLensFlare* pFlare = AddFlare(cVector3f(0, 0, -5), eLensFlareType_Halo, haloColor);
  pFlare->SetFlareSize(eLensFlareType_Halo, cVector2f(0, 0));  // only the glare shows
  pFlare->SetGlareStareAt(1);
  pFlare->SetGlareBrightness(1);
  // A record that holds the flare fully seen, whatever this frame's queries say.
  auto holdVisible = [&] { mSettings.mvLensFlareRecords = {cLensFlareRecord{pFlare, 1, 1, 0, true}}; };

  holdVisible();
  RenderFrame(0.02f);
  iVertexBuffer* pGrid = cGlareGridAccess::Grid(mpRenderer);
  ASSERT_NE(pGrid, nullptr);
  // Looking straight at it: u = 1, so g = (1 - 0.9125) x 11.415528 x stare; point lights have no
  // facing term, and the source faces the camera (w = 1).
  const float g = (1 - 0.9125f) * 11.415528f;
  const cColor glare(haloColor.r * haloColor.r * g, haloColor.g * haloColor.g * g, haloColor.b * haloColor.b * g, 1);
  const float* pPos = pGrid->GetFloatArray(eVertexBufferElement_Position);
  ASSERT_NE(pPos, nullptr);
  // The expected colour of a pixel: its triangle's vertex weights, interpolated.
  auto expected = [&](const cVector2l& avPixel) {
    const float px = (static_cast<float>(avPixel.x) + 0.5f) / kWidth;
    const float py = 1 - (static_cast<float>(avPixel.y) + 0.5f) / kHeight;  // grid y runs down the screen
    auto weight = [&](int i) {
      const float dx = (pPos[4 * i] - 0.5f) * kAspect, dy = (1 - pPos[4 * i + 1]) - 0.5f, dz = pPos[4 * i + 2];
      const float d2 = dx * dx + dy * dy + dz * dz;
      return std::sqrt(2.0f) / (128 * d2 * d2 + 1);
    };
    for (int lRow = 1; lRow < 20; ++lRow)
      for (int lCol = 1; lCol < 20; ++lCol) {
        const int k = 20 * lRow + lCol;
        const int vTris[2][3] = {{k - 1, k - 21, k}, {k, k - 21, k - 20}};
        for (const auto& tri : vTris) {
          const float ax = pPos[4 * tri[0]], ay = pPos[4 * tri[0] + 1];
          const float bx = pPos[4 * tri[1]], by = pPos[4 * tri[1] + 1];
          const float cx = pPos[4 * tri[2]], cy = pPos[4 * tri[2] + 1];
          const float fDet = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
          const float l0 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / fDet;
          const float l1 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / fDet;
          const float l2 = 1 - l0 - l1;
          if (l0 < -1e-4f || l1 < -1e-4f || l2 < -1e-4f) continue;
          const float w = l0 * weight(tri[0]) + l1 * weight(tri[1]) + l2 * weight(tri[2]);
          return cColor(glare.r * w, glare.g * w, glare.b * w, 1);
        }
      }
    ADD_FAILURE() << "no grid triangle covers pixel " << avPixel.x << ", " << avPixel.y;
    return cColor(0, 0, 0, 0);
  };
  const cVector2l vNear(84, 62), vFar(6, 110);
  ExpectColorNear(Pixel(vNear), expected(vNear), 0.01f, "near the source");
  ExpectColorNear(Pixel(vFar), expected(vFar), 0.004f, "far from it");
  EXPECT_GT(Pixel(vNear).r, 0.5f);
  EXPECT_GT(Pixel(vFar).r, 0.002f);
  EXPECT_NEAR(mpRenderer->GetGlareColor().r, glare.r, 1e-4f);

  // No glare brightness: nothing is drawn, the frame equals the one without a flare at all.
  pFlare->SetGlareBrightness(0);
  holdVisible();
  RenderFrame(0.02f);
  const std::vector<float> vOff = mvPixels;
  Remove(pFlare);
  mSettings.mvLensFlareRecords.clear();
  RenderFrame(0.02f);
  EXPECT_EQ(vOff, mvPixels);
}

// The glare is drawn only once the frame's summed red, green and blue pass 1/255: a source whose
// glare sums to 0.9/255 leaves the frame as it is without the flare, though its vertex at the
// centre would get sqrt(2) times that; 3/255 shows. With lens flares off nothing of it is drawn.
TEST_F(RendererDeferredLensFlaresDrawTest, AFaintGlareOrFlaresOffDrawNothing) {
  RenderFrame(0.02f);
  const std::vector<float> vEmpty = mvPixels;
  const cColor haloColor(0.8f, 0.6f, 0.4f, 1);
  cLensFlare* pFlare = AddFlare(cVector3f(0, 0, -5), eLensFlareType_Halo, haloColor);
  pFlare->SetFlareSize(eLensFlareType_Halo, cVector2f(0, 0));  // only the glare shows
  pFlare->SetGlareStareAt(1);
  // Looking straight at it, as above: the glare is the halo colour squared times g and the
  // glare brightness, so its red, green and blue sum to 1.16 g brightness.
  const float g = (1 - 0.9125f) * 11.415528f;
  const float fSumPerBrightness = (0.64f + 0.36f + 0.16f) * g;
  auto frameWithSum = [&](float afSum) {
    pFlare->SetGlareBrightness(afSum / fSumPerBrightness);
    mSettings.mvLensFlareRecords = {cLensFlareRecord{pFlare, 1, 1, 0, true}};
    RenderFrame(0.02f);
    const cColor& sum = mpRenderer->GetGlareColor();
    EXPECT_NEAR(sum.r + sum.g + sum.b, afSum, 1e-5f);
    return mvPixels;
  };
  EXPECT_EQ(frameWithSum(0.9f / 255), vEmpty) << "a glare under 1/255";
  EXPECT_NE(frameWithSum(3.0f / 255), vEmpty) << "a glare of 3/255";

  mSettings.mbRenderLensFlares = false;
  pFlare->SetGlareBrightness(1);
  mSettings.mvLensFlareRecords = {cLensFlareRecord{pFlare, 1, 1, 0, true}};
  RenderFrame(0.02f);
  EXPECT_EQ(mvPixels, vEmpty) << "lens flares off";
  mSettings.mbRenderLensFlares = true;
}

}  // namespace
}  // namespace vyke
