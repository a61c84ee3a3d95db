// The deferred renderer's light and screen-effect targets on a device that lets some of them
// down: a box-light frame buffer that does not validate, textures that cannot be filled, a fog
// program that does not link and occlusion programs that cannot be made. Each failure stays with
// what it was for: the renderer goes on loading and drawing the rest.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLSLProgram.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/CoreGraphicsDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlainFrame.h"
#include "tests/support/SixtyDegreeView.h"

namespace vyke {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A frame buffer the device reports as incomplete, though it is made like any other.
class cInvalidFrameBuffer : public cFrameBufferGL {
 public:
  using cFrameBufferGL::cFrameBufferGL;
  bool CompileAndValidate() override {
    cFrameBufferGL::CompileAndValidate();
    return false;
  }
};

// A texture whose storage cannot be made.
class cUnfillableTexture : public cSDLTexture {
 public:
  using cSDLTexture::cSDLTexture;
  bool CreateFromRawData(const cVector3l&, ePixelFormat, const unsigned char*) override { return false; }
};

// A program whose shaders compile but which does not link.
class cUnlinkableProgram : public cGLSLProgram {
 public:
  using cGLSLProgram::cGLSLProgram;
  bool Link() override { return false; }
};

// The device, except for the frame buffer, the texture and the programs of the names a test gives.
class cLettingDownDevice : public cLowLevelGraphicsSDL {
 public:
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override {
    if (asName == msInvalidFrameBuffer) return new cInvalidFrameBuffer(asName, this);
    return cLowLevelGraphicsSDL::CreateFrameBuffer(asName);
  }
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) override {
    if (asName == msUnfillableTexture) return new cUnfillableTexture(asName, aType, aUsage, this);
    return cLowLevelGraphicsSDL::CreateTexture(asName, aType, aUsage);
  }
  iGpuProgram* CreateGpuProgram(const tString& asName) override {
    if (asName == msUnlinkableProgram) return new cUnlinkableProgram(asName, this);
    if (asName == msUnmadeProgram) return nullptr;
    return cLowLevelGraphicsSDL::CreateGpuProgram(asName);
  }
  tString msInvalidFrameBuffer;
  tString msUnfillableTexture;
  tString msUnlinkableProgram;
  tString msUnmadeProgram;
};

class cOpenDeferred : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::mpDOFGaussianTexture;
  using cRendererDeferred::mpLocalReflectionCopyFrameBuffer;
  using cRendererDeferred::mpLocalReflectionCopyTexture;
  using cRendererDeferred::mpLocalReflectionProgram;
  using cRendererDeferred::mpSSAORenderProgram;
  using cRendererDeferred::mpSSAOTemporalFrameBuffer;
  using cRendererDeferred::mpSSAOTemporalTexture;
};

class RendererDeferredTargetFailuresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cCoreGraphicsDevice<cLettingDownDevice>(kWidth, kHeight, "deferred target failures");
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void TearDown() override {
    Device()->msInvalidFrameBuffer.clear();
    Device()->msUnfillableTexture.clear();
    Device()->msUnlinkableProgram.clear();
    Device()->msUnmadeProgram.clear();
    cRendererDeferred::mbLocalReflectionLoaded = false;
    cRendererDeferred::mbSSAOLoaded = false;
  }
  static cLettingDownDevice* Device() { return gpDevice->mpDevice.get(); }
  static inline test::cCoreGraphicsDevice<cLettingDownDevice>* gpDevice = nullptr;
};

// A box-light frame buffer that does not validate is reported; the buffer and its texture are
// kept for the pass to draw into, and the size change still succeeds. Made again on a sound
// device, it is made without a word.
TEST_F(RendererDeferredTargetFailuresTest, ABoxLightBufferThatDoesNotValidateIsReportedAndKept) {
  auto* pRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
  ASSERT_NE(pRenderer, nullptr);
  Device()->msInvalidFrameBuffer = "BoxLightBuffer";
  {
    test::cLogCapture capture;
    EXPECT_TRUE(pRenderer->LoadRendererData());
    EXPECT_EQ(capture.CountContaining("Could not create box light buffer"), 1);
  }
  ASSERT_NE(pRenderer->GetBoxLightFrameBuffer(), nullptr);
  EXPECT_NE(dynamic_cast<cInvalidFrameBuffer*>(pRenderer->GetBoxLightFrameBuffer()), nullptr);
  ASSERT_NE(pRenderer->GetBoxLightTexture(), nullptr);
  EXPECT_EQ(pRenderer->GetBoxLightTexture()->GetWidth(), kWidth);
  EXPECT_EQ(pRenderer->GetBoxLightTexture()->GetHeight(), kHeight);

  Device()->msInvalidFrameBuffer.clear();
  test::cLogCapture capture;
  EXPECT_TRUE(pRenderer->LoadRendererData());
  EXPECT_EQ(capture.CountContaining("Could not create box light buffer"), 0);
  EXPECT_EQ(dynamic_cast<cInvalidFrameBuffer*>(pRenderer->GetBoxLightFrameBuffer()), nullptr);
}

// With local reflection on, a copy texture that cannot be filled is reported, left null and has
// no frame buffer; the rest of local reflection loads and the renderer destroys cleanly.
TEST_F(RendererDeferredTargetFailuresTest, ALocalReflectionCopyThatCannotBeFilledIsReportedAndLeftNull) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  Device()->msUnfillableTexture = "Local Reflection Accumulation Copy";
  auto pRenderer = std::make_unique<cOpenDeferred>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(pRenderer->LoadData());
  {
    test::cLogCapture capture;
    EXPECT_TRUE(pRenderer->LoadRendererData());
    EXPECT_EQ(capture.CountContaining("Could not create texture Local Reflection Accumulation Copy"), 1);
    // As an error, whole, under the graphics label.
    EXPECT_EQ(capture.Count("ERROR: Could not create texture Local Reflection Accumulation Copy\n"), 1);
    EXPECT_EQ(capture.LabelsContaining("Could not create texture Local Reflection Accumulation Copy"),
              std::vector<int>{4});
  }
  EXPECT_EQ(pRenderer->mpLocalReflectionCopyTexture, nullptr);
  EXPECT_EQ(pRenderer->mpLocalReflectionCopyFrameBuffer, nullptr);
  EXPECT_NE(pRenderer->mpLocalReflectionProgram, nullptr);

  // A frame without the copy leaves the pass out rather than adding what an empty unit gives; with
  // the copy made again the pass runs once a frame.
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  cFrustum frustum;
  cRenderTarget target;
  cRenderSettings settings;
  test::SetUpPlainFrame(frustum, target, settings, kWidth, kHeight);
  settings.mbLog = true;
  const std::string sPassLine = "----------\n -- Start Rendering LocalReflection:\n----------\n";
  {
    test::cLogCapture log;
    pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_EQ(log.Count(sPassLine), 0);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
  }

  Device()->msUnfillableTexture.clear();
  {
    test::cLogCapture capture;
    EXPECT_TRUE(pRenderer->LoadRendererData());
    EXPECT_EQ(capture.CountContaining("Local Reflection Accumulation Copy"), 0);
  }
  EXPECT_NE(pRenderer->mpLocalReflectionCopyTexture, nullptr);
  EXPECT_NE(pRenderer->mpLocalReflectionCopyFrameBuffer, nullptr);
  {
    test::cLogCapture log;
    pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_EQ(log.Count(sPassLine), 1);
  }
  pRenderer->DestroyData();
}

// A depth-of-field lookup texture that cannot be filled keeps the sampling a fresh texture of the
// device has; filled on a sound device it clamps and filters bilinearly.
TEST_F(RendererDeferredTargetFailuresTest, AGaussianLookupThatCannotBeFilledKeepsTheDeviceDefaults) {
  std::unique_ptr<iTexture> pFresh(Device()->CreateTexture("fresh", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_NE(pFresh, nullptr);
  ASSERT_NE(pFresh->GetWrapS(), eTextureWrap_ClampToEdge);
  struct tCase {
    const char* msUnfillable;
    eTextureWrap mWrap;
    eTextureFilter mFilter;
  };
  const tCase vCases[] = {{"Guassian Lookup", pFresh->GetWrapS(), pFresh->GetFilter()},
                          {"", eTextureWrap_ClampToEdge, eTextureFilter_Bilinear}};
  for (const tCase& c : vCases) {
    Device()->msUnfillableTexture = c.msUnfillable;
    auto pRenderer = std::make_unique<cOpenDeferred>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(pRenderer->LoadData()) << c.msUnfillable;
    ASSERT_NE(pRenderer->mpDOFGaussianTexture, nullptr) << c.msUnfillable;
    EXPECT_EQ(pRenderer->mpDOFGaussianTexture->GetName(), "Guassian Lookup");
    EXPECT_EQ(pRenderer->mpDOFGaussianTexture->GetWrapS(), c.mWrap) << c.msUnfillable;
    EXPECT_EQ(pRenderer->mpDOFGaussianTexture->GetWrapT(), c.mWrap) << c.msUnfillable;
    EXPECT_EQ(pRenderer->mpDOFGaussianTexture->GetFilter(), c.mFilter) << c.msUnfillable;
    pRenderer->DestroyData();
    EXPECT_EQ(pRenderer->mpDOFGaussianTexture, nullptr) << c.msUnfillable;
  }
}

// An underwater world fog makes two records, the multiplying one and the blending one. When the
// program of one of them does not link, that record alone is left out: the other keeps its own
// program and the full-screen fog still runs.
TEST_F(RendererDeferredTargetFailuresTest, AFogProgramThatDoesNotLinkDropsOnlyItsRecord) {
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetFogActive(true);
  world.SetFogUnderwater(true);
  world.SetFogNoise(0);
  world.SetSecondaryFogActive(false);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  struct tCase {
    const char* msUnlinkable;
    std::vector<eMaterialBlendMode> mvBlends;
  };
  const tCase vCases[] = {{"", {eMaterialBlendMode_Mul, eMaterialBlendMode_Alpha}},
                          {"FogArea_Fog_UseUnderwaterFog", {eMaterialBlendMode_Alpha}},
                          {"FogArea_Fog", {eMaterialBlendMode_Mul}}};
  for (const tCase& c : vCases) {
    Device()->msUnlinkableProgram = c.msUnlinkable;
    // A renderer of its own, so that no variant is remembered from another case.
    auto pRenderer = std::make_unique<cOpenDeferred>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(pRenderer->LoadData()) << c.msUnlinkable;
    ASSERT_TRUE(pRenderer->LoadRendererData()) << c.msUnlinkable;
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    settings.mbLog = true;
    test::cLogCapture log;
    pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
    const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
    ASSERT_EQ(vRecords.size(), c.mvBlends.size()) << c.msUnlinkable;
    for (size_t i = 0; i < vRecords.size(); ++i) {
      EXPECT_EQ(vRecords[i].mBlendMode, c.mvBlends[i]) << c.msUnlinkable << " record " << i;
      ASSERT_NE(vRecords[i].mpProgram, nullptr) << c.msUnlinkable << " record " << i;
      EXPECT_NE(vRecords[i].mpProgram->GetName(), c.msUnlinkable) << c.msUnlinkable << " record " << i;
      EXPECT_TRUE(vRecords[i].mbFullScreen) << c.msUnlinkable << " record " << i;
    }
    EXPECT_EQ(log.Count("----------\n -- Start Rendering FullScreenFog:\n----------\n"), 1) << c.msUnlinkable;
    EXPECT_EQ(log.CountContaining("Could not link program '" + tString(c.msUnlinkable) + "'"),
              *c.msUnlinkable ? 1 : 0)
        << c.msUnlinkable;
    pRenderer->DestroyData();
  }
}

// An occlusion program the device cannot make is left null and the rest of the pass goes on: without
// its render program the whole pass is off (no step is logged, nothing is drawn), while a null
// blur or temporal program only leaves out its own draws. The result texture shows which: it is
// written by the last draw, the vertical blur.
TEST_F(RendererDeferredTargetFailuresTest, AnOcclusionProgramThatCannotBeMadeLeavesOutOnlyItsDraws) {
  cRendererDeferred::mbSSAOLoaded = true;
  cWorld world("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, static_cast<float>(kWidth) / kHeight);
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  struct tCase {
    const char* msUnmade;
    bool mbPassRuns;
    bool mbResultWritten;
  };
  const tCase vCases[] = {{"", true, true},
                          {"SSAORender", false, false},
                          {"SSAOBlurHori", true, true},
                          {"SSAOUpsampleTemporal", true, true},
                          {"SSAOBlurVertical", true, false}};
  constexpr float kUntouched = -7;
  for (const tCase& c : vCases) {
    SCOPED_TRACE(*c.msUnmade ? c.msUnmade : "every program made");
    Device()->msUnmadeProgram = c.msUnmade;
    auto pRenderer = std::make_unique<cOpenDeferred>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
    ASSERT_TRUE(pRenderer->LoadData());
    ASSERT_TRUE(pRenderer->LoadRendererData());
    EXPECT_EQ(pRenderer->mpSSAORenderProgram == nullptr, !c.mbPassRuns);
    ASSERT_NE(pRenderer->mpSSAOTemporalFrameBuffer, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<cFrameBufferGL*>(pRenderer->mpSSAOTemporalFrameBuffer)->GetHandle());
    glClearColor(kUntouched, kUntouched, kUntouched, kUntouched);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    settings.mbLog = true;
    ASSERT_TRUE(settings.mbSSAOActive);
    {
      test::cLogCapture log;
      pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, nullptr);
      for (const char* sStep : {"SSAO", "SSAO_Downsample", "SSAO_Render", "SSAO_Blur0", "SSAO_Blur1"})
        EXPECT_EQ(log.Count(std::string("----------\n -- Start Rendering ") + sStep + ":\n----------\n"),
                  c.mbPassRuns ? 1 : 0)
            << sStep;
    }
    gpDevice->mpDevice->FlushRendering();
    const std::vector<float> vResult = test::ReadTextureFloats(pRenderer->mpSSAOTemporalTexture);
    ASSERT_FALSE(vResult.empty());
    int lUntouched = 0;
    for (size_t i = 0; i < vResult.size(); i += 4) lUntouched += vResult[i] == kUntouched ? 1 : 0;
    EXPECT_EQ(lUntouched, c.mbResultWritten ? 0 : static_cast<int>(vResult.size() / 4));
    pRenderer->DestroyData();
  }
}

}  // namespace
}  // namespace vyke
