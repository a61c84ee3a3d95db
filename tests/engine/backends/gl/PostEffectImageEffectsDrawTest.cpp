// The screen-space image effects on the real device: each changes a test image as its formula
// says and leaves it as it is at zero strength. Most inputs are a ramp across the screen, so a
// shift of the picture reads back as a change of value. The image fade's clock follows the main
// renderer's frames.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/PostEffect_ChromaticAberration.h"
#include "engine/graphics/PostEffect_FXAA.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ImageTrail.h"
#include "engine/graphics/PostEffect_RadialBlur.h"
#include "engine/graphics/PostEffect_VideoDistortion.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/Frustum.h"
#include "tests/support/PostEffectTestDevice.h"

namespace vyke {
namespace {

using test::cPostEffectTestDevice;
using test::cRgb;

constexpr int kW = cPostEffectTestDevice::kWidth;
constexpr int kH = cPostEffectTestDevice::kHeight;
constexpr float kTolerance = 2.5f / 255.0f;

float U(int alX) { return (static_cast<float>(alX) + 0.5f) / kW; }
float V(int alY) { return (static_cast<float>(alY) + 0.5f) / kH; }

class ImageEffectsDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new cPostEffectTestDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
    gpMainSettings.reset();
    gpMainFrustum.reset();
  }
  void SetUp() override {
    mpComposite = Graphics()->CreatePostEffectComposite();
    // Red follows the column, green the row, blue stays half.
    mpRamp = gpDevice->MakeInput([](int x, int y) { return cRgb{U(x), V(y), 0.5f}; });
  }
  void TearDown() override {
    Graphics()->DestroyPostEffectComposite(mpComposite);
    for (iPostEffect* pEffect : mvEffects) Graphics()->DestroyPostEffect(pEffect);
  }
  static cGraphics* Graphics() { return gpDevice->Graphics(); }

  template <class T>
  T* Make(const char* asType) {
    auto* pEffect = dynamic_cast<T*>(Graphics()->CreatePostEffectFromType(asType));
    EXPECT_NE(pEffect, nullptr) << asType;
    mvEffects.push_back(pEffect);
    mpComposite->AddPostEffect(pEffect, 0);
    return pEffect;
  }
  // Pixels that differ from the ramp by more than the tolerance.
  int CountChangedFromRamp(const std::vector<unsigned char>& avPixels) {
    int lChanged = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const cRgb c = cPostEffectTestDevice::Pixel(avPixels, x, y);
        if (std::fabs(c.r - U(x)) > kTolerance || std::fabs(c.g - V(y)) > kTolerance ||
            std::fabs(c.b - 0.5f) > kTolerance)
          ++lChanged;
      }
    }
    return lChanged;
  }

  static inline cPostEffectTestDevice* gpDevice = nullptr;
  static inline std::unique_ptr<cFrustum> gpMainFrustum;
  static inline std::unique_ptr<cRenderSettings> gpMainSettings;
  cPostEffectComposite* mpComposite = nullptr;
  iTexture* mpRamp = nullptr;
  std::vector<iPostEffect*> mvEffects;
};

TEST_F(ImageEffectsDrawTest, FxaaSmoothsAStaircaseAndLeavesSmoothAreas) {
  auto* pFxaa = Make<cPostEffect_FXAA>("FXAA");
  EXPECT_TRUE(pFxaa->IsActive());
  // A ramp has no edge worth smoothing.
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp)), 0);

  // A black and white diagonal: pixels on the staircase become grey, the flat sides stay.
  iTexture* pDiagonal = gpDevice->MakeInput([](int x, int y) {
    const float v = x > y + 16 ? 1.0f : 0.0f;
    return cRgb{v, v, v};
  });
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, pDiagonal);
  int lGrey = 0;
  for (int y = 8; y < 80; ++y) {
    for (int x = y + 14; x <= y + 18; ++x) {
      const float v = cPostEffectTestDevice::Pixel(vPixels, x, y).r;
      if (v > 0.05f && v < 0.95f) ++lGrey;
    }
  }
  EXPECT_GT(lGrey, 40);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(vPixels, 100, 20).r, 1.0f, kTolerance);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(vPixels, 10, 60).r, 0.0f, kTolerance);
  pFxaa->Reset();
  EXPECT_TRUE(pFxaa->IsActive());
}

TEST_F(ImageEffectsDrawTest, ImageFadeCoversTheImageWithItsColourWhereTheFadeAllows) {
  auto* pFade = Make<cPostEffect_ImageFadeFX>("ImageFadeFX");
  iTexture* pHalf = gpDevice->MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);
  iTexture* pRed = gpDevice->MakeInput([](int, int) { return cRgb{1, 0, 0}; }, 4, 4);
  // Fade value 0.5 at amount 0.5: the colour covers half; without an offset texture nothing moves.
  pFade->SetParams(0.5f, pHalf, pRed, nullptr);
  EXPECT_TRUE(pFade->IsActive());
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, mpRamp);
  for (int x : {5, 64, 120}) {
    for (int y : {7, 50, 90}) {
      const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, y);
      EXPECT_NEAR(c.r, (U(x) + 1) / 2, kTolerance) << x << "," << y;
      EXPECT_NEAR(c.g, V(y) / 2, kTolerance) << x << "," << y;
      EXPECT_NEAR(c.b, 0.25f, kTolerance) << x << "," << y;
    }
  }

  // At amount 0 the effect switches off; run anyway, it leaves the image as it is.
  pFade->SetParams(0, pHalf, pRed, nullptr);
  EXPECT_FALSE(pFade->IsActive());
  pFade->SetActive(true);
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp)), 0);
  pFade->Reset();
  float fAmount = 0;
  pFade->GetParams(fAmount);
  EXPECT_FLOAT_EQ(fAmount, 1.0f);
}

TEST_F(ImageEffectsDrawTest, ImageFadeTimeSumsTheMainRenderersFrameTimesAcrossResets) {
  auto* pFade = Make<cPostEffect_ImageFadeFX>("ImageFadeFX");
  iRenderer* pMain = Graphics()->GetRenderer(0);
  ASSERT_NE(pMain, nullptr);
  // The main renderer's frame time is the one its last frame was given.
  // The renderer keeps pointing at its last frame's frustum and settings: they outlive the device.
  if (gpMainFrustum == nullptr) gpMainFrustum = std::make_unique<cFrustum>();
  if (gpMainSettings == nullptr) gpMainSettings = std::make_unique<cRenderSettings>();
  auto mainFrame = [&](float afFrameTime) {
    pMain->BeginRendering(afFrameTime, gpMainFrustum.get(), nullptr, gpMainSettings.get(), nullptr, false, nullptr,
                          false);
    pMain->EndRendering(false);
  };
  iTexture* pHalf = gpDevice->MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);
  pFade->SetParams(0.5f, pHalf, pHalf, nullptr);
  // The composite's own frame time (0.02 here) plays no part.
  mainFrame(0.25f);
  gpDevice->Render(*mpComposite, mpRamp, 0.02f);
  gpDevice->Render(*mpComposite, mpRamp, 0.02f);
  EXPECT_FLOAT_EQ(pFade->GetTime(), 0.5f);
  // A reset restores the parameters but the clock goes on.
  pFade->Reset();
  EXPECT_TRUE(pFade->IsActive());
  mainFrame(0.125f);
  gpDevice->Render(*mpComposite, mpRamp, 0.02f);
  EXPECT_FLOAT_EQ(pFade->GetTime(), 0.625f);
  mainFrame(0);
}

TEST_F(ImageEffectsDrawTest, VideoDistortionShiftsAndDarkensTheImage) {
  auto* pVideo = Make<cPostEffect_VideoDistortion>("VideoDistortion");
  // No line jitter and no bend: the picture moves by the screen offset, and with a line density
  // of 0 the scan lines darken it evenly by 10 %.
  pVideo->SetParams(1, 0, 0, 0, cVector2f(0.25f, 0), cVector2f(0, 0));
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, mpRamp);
  for (int x : {3, 40, 90}) {
    const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, 30);
    EXPECT_NEAR(c.r, (U(x) + 0.25f) * 0.9f, kTolerance) << x;
    EXPECT_NEAR(c.g, V(30) * 0.9f, kTolerance) << x;
  }
  // Beyond the right edge the picture is mirrored back.
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(vPixels, 120, 30).r, (2 - (U(120) + 0.25f)) * 0.9f, kTolerance);

  pVideo->SetParams(0, 3, 0.15f, 1, cVector2f(0.25f, 0.1f), cVector2f(0.5f, 0.5f));
  EXPECT_FALSE(pVideo->IsActive());
  pVideo->SetActive(true);
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp)), 0);
}

TEST_F(ImageEffectsDrawTest, ChromaticAberrationShiftsRedAndBlueApart) {
  auto* pChroma = Make<cPostEffect_ChromaticAberration>("ChromaticAberration");
  EXPECT_FALSE(pChroma->IsActive()) << "a new one has amount 0";
  constexpr float kAmount = 0.05f;
  pChroma->SetParams(kAmount, 1.5707964f, 0, cVector2f(0, 0));
  ASSERT_TRUE(pChroma->IsActive());
  // Rotation a quarter turn: red reads one way along the rows, blue the other, green stays.
  const float fShift = kH * kAmount / kW;
  iTexture* pGrey = gpDevice->MakeInput([](int x, int) { return cRgb{U(x), U(x), U(x)}; });
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, pGrey);
  for (int x : {20, 64, 100}) {
    const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, 40);
    EXPECT_NEAR(c.r, U(x) + fShift, kTolerance) << x;
    EXPECT_NEAR(c.g, U(x), kTolerance) << x;
    EXPECT_NEAR(c.b, U(x) - fShift, kTolerance) << x;
  }

  pChroma->SetParams(0, 1.5707964f, 45, cVector2f(3, 3));
  EXPECT_FALSE(pChroma->IsActive());
  pChroma->SetActive(true);
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp)), 0);
}

TEST_F(ImageEffectsDrawTest, RadialBlurSmearsTowardTheCentreBeyondItsStartDistance) {
  auto* pBlur = Make<cPostEffect_RadialBlur>("RadialBlur");
  constexpr float kSize = 0.2f, kStart = 0.1f, kAlpha = 0.75f;
  pBlur->SetParams(kSize, kAlpha, kStart);
  ASSERT_TRUE(pBlur->IsActive());
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, mpRamp);
  for (int x : {10, 60, 70, 115}) {
    for (int y : {20, 48, 80}) {
      // Eight even samples from the pixel toward the centre average to half the spread.
      const float dx = U(x) - 0.5f, dy = V(y) - 0.5f;
      const float fDist = std::sqrt(dx * dx + dy * dy);
      const float fSpread = kSize * std::max(fDist - kStart, 0.0f) / fDist;
      const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, y);
      EXPECT_NEAR(c.r, U(x) - kAlpha * fSpread * dx / 2, kTolerance) << x << "," << y;
      EXPECT_NEAR(c.g, V(y) - kAlpha * fSpread * dy / 2, kTolerance) << x << "," << y;
    }
  }

  pBlur->SetParams(5, 0, 0);
  EXPECT_FALSE(pBlur->IsActive()) << "alpha 0 switches it off whatever the size";
  pBlur->SetActive(true);
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp)), 0);
  pBlur->Reset();
  EXPECT_FALSE(pBlur->IsActive());
}

TEST_F(ImageEffectsDrawTest, ImageTrailBlendsEachFrameOverTheTrail) {
  auto* pTrail = Make<cPostEffect_ImageTrail>("ImageTrail");
  ASSERT_NE(pTrail->GetTrailTexture(), nullptr);
  iTexture* pDark = gpDevice->MakeInput([](int, int) { return cRgb{0.2f, 0.2f, 0.2f}; });
  iTexture* pBright = gpDevice->MakeInput([](int, int) { return cRgb{0.8f, 0.8f, 0.8f}; });
  constexpr float kStep = 1.0f / 60;
  const float fAlpha = std::exp(-0.015f * 0.3f / kStep);
  ASSERT_NEAR(fAlpha, 0.763f, 0.001f);

  // The first frame starts the trail; the effect's image reaches the target through the copy.
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(gpDevice->Render(*mpComposite, pDark, kStep), 64, 48).r, 0.2f, kTolerance);
  const float fSecond = 0.8f * fAlpha + 0.2f * (1 - fAlpha);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(gpDevice->Render(*mpComposite, pBright, kStep), 64, 48).r, fSecond,
              kTolerance);
  const float fThird = 0.8f * fAlpha + fSecond * (1 - fAlpha);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(gpDevice->Render(*mpComposite, pBright, kStep), 64, 48).r, fThird,
              kTolerance);

  // Switched off and on again, or reset, it starts from a cleared trail.
  pTrail->SetActive(false);
  pTrail->SetActive(true);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(gpDevice->Render(*mpComposite, pDark, kStep), 64, 48).r, 0.2f, kTolerance);
  pTrail->Reset();
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(gpDevice->Render(*mpComposite, pBright, kStep), 64, 48).r, 0.8f,
              kTolerance);

  // At amount 0 each frame replaces the trail: the image is left as it is.
  pTrail->SetParams(0.0f);
  EXPECT_FALSE(pTrail->IsActive());
  pTrail->SetActive(true);
  gpDevice->Render(*mpComposite, pDark, kStep);
  EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(*mpComposite, mpRamp, kStep)), 0);
}


// The module makes an effect's buffers and hands it the block it was made from before giving it
// out (the type's defaults when made by type name). Destroying one through the module frees its
// buffers there: the trail texture each one made leaves the module's textures with it.
TEST_F(ImageEffectsDrawTest, EffectsComeFromTheModuleWithTheirBuffersAndTheirBlock) {
  const size_t lTexturesBefore = Graphics()->GetTextureNum();
  cPostEffectParams_ImageTrail block;
  block.mfAmount = 0.7f;
  auto* pFromBlock = dynamic_cast<cPostEffect_ImageTrail*>(Graphics()->CreatePostEffect(&block));
  ASSERT_NE(pFromBlock, nullptr);
  float fAmount = 0;
  pFromBlock->GetParams(fAmount);
  EXPECT_EQ(fAmount, 0.7f);
  ASSERT_NE(pFromBlock->GetTrailTexture(), nullptr);
  EXPECT_EQ(pFromBlock->GetTrailTexture()->GetSize(), cVector3l(kW, kH, 1));

  auto* pByName = dynamic_cast<cPostEffect_ImageTrail*>(Graphics()->CreatePostEffectFromType("ImageTrail"));
  ASSERT_NE(pByName, nullptr);
  pByName->GetParams(fAmount);
  EXPECT_EQ(fAmount, 0.3f);
  EXPECT_NE(pByName->GetTrailTexture(), nullptr);
  EXPECT_NE(pByName->GetTrailTexture(), pFromBlock->GetTrailTexture());

  // Destroyed through the module, each gives its own texture back.
  EXPECT_EQ(Graphics()->GetTextureNum(), lTexturesBefore + 2);
  Graphics()->DestroyPostEffect(pFromBlock);
  EXPECT_EQ(Graphics()->GetTextureNum(), lTexturesBefore + 1);
  Graphics()->DestroyPostEffect(pByName);
  EXPECT_EQ(Graphics()->GetTextureNum(), lTexturesBefore);
}
TEST_F(ImageEffectsDrawTest, EffectsWhoseProgramDidNotBuildPassTheImageThrough) {
  // Types that never built their programs stand for types whose programs failed to build.
  cPostEffectType_FXAA fxaaType(Graphics(), gpDevice->Resources());
  cPostEffectType_ImageFadeFX fadeType(Graphics(), gpDevice->Resources());
  cPostEffectType_VideoDistortion videoType(Graphics(), gpDevice->Resources());
  cPostEffectType_ChromaticAberration chromaType(Graphics(), gpDevice->Resources());
  std::unique_ptr<iPostEffect> pFxaa(fxaaType.CreatePostEffect(fxaaType.GetDefaultParams()));
  std::unique_ptr<cPostEffect_ImageFadeFX> pFade(
      static_cast<cPostEffect_ImageFadeFX*>(fadeType.CreatePostEffect(fadeType.GetDefaultParams())));
  std::unique_ptr<cPostEffect_VideoDistortion> pVideo(
      static_cast<cPostEffect_VideoDistortion*>(videoType.CreatePostEffect(videoType.GetDefaultParams())));
  std::unique_ptr<cPostEffect_ChromaticAberration> pChroma(
      static_cast<cPostEffect_ChromaticAberration*>(chromaType.CreatePostEffect(chromaType.GetDefaultParams())));
  // Strong settings that would change every pixel if a program ran.
  iTexture* pRed = gpDevice->MakeInput([](int, int) { return cRgb{1, 0, 0}; }, 4, 4);
  pFade->SetParams(1, pRed, pRed, nullptr);
  pVideo->SetParams(1, 0, 0, 0, cVector2f(0.25f, 0), cVector2f(0, 0));
  pChroma->SetParams(0.05f, 1.5707964f, 0, cVector2f(0, 0));
  struct tCase {
    const char* msName;
    std::vector<iPostEffect*> mvChain;
  };
  const tCase vCases[] = {
      {"FXAA", {pFxaa.get()}},
      {"ImageFadeFX", {pFade.get()}},
      {"VideoDistortion", {pVideo.get()}},
      {"ChromaticAberration", {pChroma.get()}},
      {"a chain of two", {pChroma.get(), pVideo.get()}},
  };
  for (const tCase& c : vCases) {
    cPostEffectComposite composite(Graphics());
    int lPrio = 0;
    for (iPostEffect* pEffect : c.mvChain) {
      ASSERT_TRUE(pEffect->IsActive()) << c.msName;
      composite.AddPostEffect(pEffect, lPrio++);
    }
    // As the last effect the unchanged image is still copied to the final target.
    EXPECT_EQ(CountChangedFromRamp(gpDevice->Render(composite, mpRamp)), 0) << c.msName;
  }
  EXPECT_FLOAT_EQ(pFade->GetTime(), 0) << "no time passes in a pass that did not run";
}

}  // namespace
}  // namespace vyke
