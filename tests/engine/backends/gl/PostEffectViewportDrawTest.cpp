// A viewport's post effects on the real device: the scene draws the world with the main
// (deferred) renderer and runs the viewport's chain on the renderer's output texture, and the
// chain's last effect, the viewport's tone mapping, ends in the screen.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "tests/support/PostEffectTestDevice.h"

namespace vyke {
namespace {

using test::cPostEffectTestDevice;
using test::cRgb;

// An image fade that notes which texture the chain gave it.
class cRecordingFade : public cPostEffect_ImageFadeFX {
 public:
  using cPostEffect_ImageFadeFX::cPostEffect_ImageFadeFX;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    mvInputs.push_back(apInputTexture);
    return cPostEffect_ImageFadeFX::RenderEffect(apInputTexture, apFrameBuffer);
  }
  std::vector<iTexture*> mvInputs;
};

// The image fade's type among those the graphics module made, or null.
iPostEffectType* FadeType(cGraphics* apGraphics) {
  for (iPostEffectType* pType : apGraphics->GetPostEffectTypes())
    if (pType->GetName() == "ImageFadeFX") return pType;
  return nullptr;
}

// The scene drawn onto the screen cleared to magenta, and the screen read back.
std::vector<unsigned char> RenderOverMagenta(cScene* apScene) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  apScene->Render(0.02f, eSceneRenderFlag_All);
  glFinish();
  std::vector<unsigned char> vPixels(static_cast<size_t>(cPostEffectTestDevice::kWidth * cPostEffectTestDevice::kHeight * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, cPostEffectTestDevice::kWidth, cPostEffectTestDevice::kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
               vPixels.data());
  return vPixels;
}

TEST(PostEffectViewportDrawTest, TheViewportsChainRunsOnTheMainRenderersOutputIntoTheScreen) {
  cPostEffectTestDevice device({}, true);
  cGraphics* pGraphics = device.Graphics();
  iRenderer* pRenderer = pGraphics->GetRenderer(eRenderer_Main);
  ASSERT_NE(pRenderer, nullptr);
  ASSERT_NE(pRenderer->GetOutputTexture(), nullptr);

  auto pScene = std::make_unique<cScene>(pGraphics, device.Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  cWorld* pWorld = pScene->CreateWorld("empty");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  ASSERT_EQ(pViewport->GetRenderer(), pRenderer);
  cPostEffect_ToneMapping* pTone = pViewport->GetToneMappingEffect();
  ASSERT_NE(pTone, nullptr);
  pTone->SetBloomActive(false);
  pTone->SetFilmGrainActive(false);

  // Before the tone mapping, an image fade covers half the renderer's (black, unlit) image with
  // a grey of 0.5: the tone mapping then sees 0.25.
  iPostEffectType* pFadeType = FadeType(pGraphics);
  ASSERT_NE(pFadeType, nullptr);
  cRecordingFade fade(pGraphics, device.Resources(), pFadeType);
  iTexture* pHalf = device.MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);
  fade.SetParams(0.5f, pHalf, pHalf, nullptr);
  pViewport->GetPostEffectComposite()->AddPostEffect(&fade, 0);

  const std::vector<unsigned char> vPixels = RenderOverMagenta(pScene.get());

  ASSERT_EQ(fade.mvInputs.size(), 1u);
  EXPECT_EQ(fade.mvInputs[0], pRenderer->GetOutputTexture());

  // The tone curve at the exposure, white cut and key the scene gave the effect this frame.
  float fKey, fGamma, fGrain, fBright, fWidth, fFalloff;
  cColor tint;
  pTone->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
  const float v = 0.25f * std::pow(2.0f, pTone->GetExposure()) * fKey * 2.0f;
  const float fWhite = pTone->GetWhiteCut();
  const float fWant = std::pow(std::min(v * (1 + v / (fWhite * fWhite)) / (1 + v), 1.0f), 1 / fGamma);
  for (int x : {5, 64, 120}) {
    for (int y : {5, 48, 90}) {
      const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, y);
      EXPECT_NEAR(c.r, fWant, 2.5f / 255) << x << "," << y;
      EXPECT_NEAR(c.g, fWant, 2.5f / 255) << x << "," << y;
      EXPECT_NEAR(c.b, fWant, 2.5f / 255) << x << "," << y;
    }
  }

  // The fade's clock runs on the main renderer's frame time and a reset does not stop it.
  EXPECT_FLOAT_EQ(pRenderer->GetCurrentFrameTime(), 0.02f);
  EXPECT_FLOAT_EQ(fade.GetTime(), 0.02f);
  fade.Reset();
  fade.SetParams(0.5f, pHalf, pHalf, nullptr);
  RenderOverMagenta(pScene.get());
  EXPECT_FLOAT_EQ(fade.GetTime(), 0.04f);

  pViewport->GetPostEffectComposite()->RemovePostEffect(&fade);
  pScene.reset();
}

// A viewport without a world, as a window's GUI viewport, has no picture of its own: its chain
// does not run on whatever the renderer drew last, and the screen keeps what it held.
// The tone mapping of a new viewport is built with its world's grading table, so the first frame
// is already graded instead of fading in from none.
TEST(PostEffectViewportDrawTest, ANewViewportsToneMappingStartsWithItsWorldsGradingTable) {
  cPostEffectTestDevice device({}, true);
  cGraphics* pGraphics = device.Graphics();
  auto pScene = std::make_unique<cScene>(pGraphics, device.Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  iTexture* pTable = device.MakeGradingTable(4, [](float r, float g, float b) { return cRgb{b, g, r}; });
  cWorld* pGraded = pScene->CreateWorld("graded");
  pGraded->SetDefaultGradingTexture(pTable);
  cWorld* pPlain = pScene->CreateWorld("plain");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);

  cViewport* pViewport = pScene->CreateViewport(pCamera, pGraded, true);
  cPostEffect_ToneMapping* pTone = pViewport->GetToneMappingEffect();
  ASSERT_NE(pTone, nullptr);
  EXPECT_EQ(pTone->GetGradingTexture(), pTable);
  // Every other value is the parameter block's default.
  float fKey = 0, fGamma = 0, fGrain = 0, fBright = 0, fWidth = 0, fFalloff = 0;
  cColor tint(0, 0, 0, 0);
  pTone->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
  EXPECT_FLOAT_EQ(fKey, 0.5f);
  EXPECT_FLOAT_EQ(fGamma, 2.2f);
  EXPECT_FLOAT_EQ(fGrain, 1.0f);
  EXPECT_FLOAT_EQ(fBright, 0.75f);
  EXPECT_FLOAT_EQ(fWidth, 128.0f);
  EXPECT_EQ(tint, cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(fFalloff, 0.5f);
  EXPECT_FLOAT_EQ(pTone->GetExposure(), 0.0f);
  EXPECT_FLOAT_EQ(pTone->GetWhiteCut(), 3.2f);
  EXPECT_TRUE(pTone->GetColorGradingActive());
  EXPECT_TRUE(pTone->GetBloomActive());
  EXPECT_TRUE(pTone->GetFilmGrainActive());
  cViewport* pOther = pScene->CreateViewport(pCamera, pPlain, true);
  ASSERT_NE(pOther->GetToneMappingEffect(), nullptr);
  EXPECT_NE(pOther->GetToneMappingEffect()->GetGradingTexture(), pTable);
  pScene.reset();
}

// A new viewport's tone mapping sits at priority -100: an effect just above it runs first on the
// renderer's picture, one just below it runs after it on the tone-mapped picture.
TEST(PostEffectViewportDrawTest, ANewViewportsToneMappingRunsAtPriorityMinus100) {
  cPostEffectTestDevice device({}, true);
  cGraphics* pGraphics = device.Graphics();
  auto pScene = std::make_unique<cScene>(pGraphics, device.Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  cWorld* pWorld = pScene->CreateWorld("empty");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  iRenderer* pRenderer = pViewport->GetRenderer();
  ASSERT_NE(pRenderer, nullptr);
  ASSERT_NE(pViewport->GetToneMappingEffect(), nullptr);
  cPostEffectComposite* pComposite = pViewport->GetPostEffectComposite();
  ASSERT_EQ(pComposite->GetPostEffectNum(), 1);
  iPostEffectType* pFadeType = FadeType(pGraphics);
  ASSERT_NE(pFadeType, nullptr);
  iTexture* pHalf = device.MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);

  struct cCase {
    int mlPriority;
    bool mbBeforeToneMapping;
  };
  for (const cCase& c : {cCase{-99, true}, cCase{-101, false}}) {
    SCOPED_TRACE(c.mlPriority);
    cRecordingFade fade(pGraphics, device.Resources(), pFadeType);
    fade.SetParams(0.5f, pHalf, pHalf, nullptr);
    pComposite->AddPostEffect(&fade, c.mlPriority);
    RenderOverMagenta(pScene.get());
    pComposite->RemovePostEffect(&fade);
    ASSERT_EQ(fade.mvInputs.size(), 1u);
    ASSERT_NE(fade.mvInputs[0], nullptr);
    EXPECT_EQ(fade.mvInputs[0] == pRenderer->GetOutputTexture(), c.mbBeforeToneMapping);
  }
  pScene.reset();
}

TEST(PostEffectViewportDrawTest, AViewportWithoutAWorldRunsNoPostEffects) {
  cPostEffectTestDevice device({}, true);
  cGraphics* pGraphics = device.Graphics();
  auto pScene = std::make_unique<cScene>(pGraphics, device.Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  cViewport* pViewport = pScene->CreateViewport(nullptr, nullptr, true);
  ASSERT_NE(pViewport->GetRenderer(), nullptr);
  ASSERT_NE(pViewport->GetRenderer()->GetOutputTexture(), nullptr);
  ASSERT_TRUE(pViewport->GetPostEffectComposite()->HasActiveEffects());
  iPostEffectType* pFadeType = FadeType(pGraphics);
  ASSERT_NE(pFadeType, nullptr);
  cRecordingFade fade(pGraphics, device.Resources(), pFadeType);
  iTexture* pHalf = device.MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);
  fade.SetParams(0.5f, pHalf, pHalf, nullptr);
  pViewport->GetPostEffectComposite()->AddPostEffect(&fade, 0);

  const std::vector<unsigned char> vPixels = RenderOverMagenta(pScene.get());

  EXPECT_TRUE(fade.mvInputs.empty());
  for (int x : {5, 64, 120}) {
    for (int y : {5, 48, 90}) {
      const cRgb c = cPostEffectTestDevice::Pixel(vPixels, x, y);
      EXPECT_NEAR(c.r, 1.0f, 1.0f / 255) << x << "," << y;
      EXPECT_NEAR(c.g, 0.0f, 1.0f / 255) << x << "," << y;
      EXPECT_NEAR(c.b, 1.0f, 1.0f / 255) << x << "," << y;
    }
  }

  pViewport->GetPostEffectComposite()->RemovePostEffect(&fade);
  pScene.reset();
}

// A viewport with a frame buffer draws into it, not the screen: a size of (-1, -1) covers the
// whole frame buffer, a position and size only that rectangle, the rest keeping what it held. The
// position is the rectangle's top-left corner, on the screen as in a frame buffer. The picture is
// the black image with a grey of 0.25 over it, through the tone curve at the exposure, white cut
// and key of the frame.
TEST(PostEffectViewportDrawTest, AViewportDrawsIntoItsFrameBufferWholeOrInItsRectangle) {
  constexpr int kW = cPostEffectTestDevice::kWidth, kH = cPostEffectTestDevice::kHeight;
  cPostEffectTestDevice device({}, true);
  cGraphics* pGraphics = device.Graphics();
  auto pScene = std::make_unique<cScene>(pGraphics, device.Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  cWorld* pWorld = pScene->CreateWorld("empty");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  cPostEffect_ToneMapping* pTone = pViewport->GetToneMappingEffect();
  ASSERT_NE(pTone, nullptr);
  pTone->SetBloomActive(false);
  pTone->SetFilmGrainActive(false);
  iPostEffectType* pFadeType = FadeType(pGraphics);
  ASSERT_NE(pFadeType, nullptr);
  cRecordingFade fade(pGraphics, device.Resources(), pFadeType);
  iTexture* pHalf = device.MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; }, 4, 4);
  fade.SetParams(0.5f, pHalf, pHalf, nullptr);
  pViewport->GetPostEffectComposite()->AddPostEffect(&fade, 0);

  iTexture* pTexture = pGraphics->CreateTexture("viewport target", eTextureType_2D, eTextureUsage_RenderTarget);
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(kW, kH, 1), ePixelFormat_RGBA, nullptr));
  iFrameBuffer* pBuffer = pGraphics->CreateFrameBuffer("viewport target");
  pBuffer->SetTexture2D(0, pTexture);
  ASSERT_TRUE(pBuffer->CompileAndValidate());
  pViewport->SetFrameBuffer(pBuffer);

  struct tCase {
    const char* msName;
    bool mbScreen;
    cVector2l mvPos, mvSize;
    int mlLeft, mlRight, mlBottom, mlTop;  // the covered pixels, rows from the bottom
  };
  // Rows 8 to 31 from the top are rows 64 to 87 from the bottom.
  const tCase vCases[] = {{"whole", false, cVector2l(0, 0), cVector2l(-1, -1), 0, kW - 1, 0, kH - 1},
                          {"rectangle", false, cVector2l(16, 24), cVector2l(64, 48), 16, 79, 24, 71},
                          {"rectangle near the top", false, cVector2l(16, 8), cVector2l(64, 24), 16, 79, 64, 87},
                          {"rectangle near the top of the screen", true, cVector2l(16, 8), cVector2l(64, 24), 16, 79,
                           64, 87}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    pViewport->SetFrameBuffer(c.mbScreen ? nullptr : pBuffer);
    pViewport->SetPosition(c.mvPos);
    pViewport->SetSize(c.mvSize);
    fade.SetParams(0.5f, pHalf, pHalf, nullptr);
    // The screen and the frame buffer cleared to magenta.
    for (iFrameBuffer* pClear : {static_cast<iFrameBuffer*>(nullptr), pBuffer}) {
      pGraphics->GetLowLevel()->SetCurrentFrameBuffer(pClear);
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    pScene->Render(0.02f, eSceneRenderFlag_All);
    glFinish();
    float fKey, fGamma, fGrain, fBright, fWidth, fFalloff;
    cColor tint;
    pTone->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
    const float v = 0.25f * std::pow(2.0f, pTone->GetExposure()) * fKey * 2.0f;
    const float fWhite = pTone->GetWhiteCut();
    const float fWant = std::pow(std::min(v * (1 + v / (fWhite * fWhite)) / (1 + v), 1.0f), 1 / fGamma);

    std::vector<unsigned char> vBuffer(static_cast<size_t>(kW * kH * 4)), vScreen(vBuffer.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pGraphics->GetLowLevel()->SetCurrentFrameBuffer(pBuffer);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, vBuffer.data());
    pGraphics->GetLowLevel()->SetCurrentFrameBuffer(nullptr);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, vScreen.data());
    const std::vector<unsigned char>& vTarget = c.mbScreen ? vScreen : vBuffer;
    const std::vector<unsigned char>& vSpared = c.mbScreen ? vBuffer : vScreen;
    int lWrongInside = 0, lWrongOutside = 0, lSparedTouched = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const cRgb got = cPostEffectTestDevice::Pixel(vTarget, x, y);
        const bool bInside = x >= c.mlLeft && x <= c.mlRight && y >= c.mlBottom && y <= c.mlTop;
        const cRgb want = bInside ? cRgb{fWant, fWant, fWant} : cRgb{1, 0, 1};
        if (std::fabs(got.r - want.r) > 2.5f / 255 || std::fabs(got.g - want.g) > 2.5f / 255 ||
            std::fabs(got.b - want.b) > 2.5f / 255)
          ++(bInside ? lWrongInside : lWrongOutside);
        const cRgb spared = cPostEffectTestDevice::Pixel(vSpared, x, y);
        if (spared.r < 0.99f || spared.g > 0.01f || spared.b < 0.99f) ++lSparedTouched;
      }
    }
    EXPECT_EQ(lWrongInside, 0);
    EXPECT_EQ(lWrongOutside, 0);
    EXPECT_EQ(lSparedTouched, 0) << "the other target keeps what it held";
  }
  pViewport->GetPostEffectComposite()->RemovePostEffect(&fade);
  pViewport->SetFrameBuffer(nullptr);
  pScene.reset();
  pGraphics->DestroyFrameBuffer(pBuffer);
  pGraphics->DestroyTexture(pTexture);
}

}  // namespace
}  // namespace vyke
