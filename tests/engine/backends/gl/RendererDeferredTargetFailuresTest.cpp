// The deferred renderer's light and screen-effect targets on a device that lets some of them
// down: a box-light frame buffer that does not validate and a local-reflection copy texture
// that cannot be filled. Each is reported by its own message and the renderer goes on loading.

#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "tests/support/CoreGraphicsDevice.h"
#include "tests/support/LogCapture.h"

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

// The device, except for the frame buffer and the texture of the names a test gives.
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
  tString msInvalidFrameBuffer;
  tString msUnfillableTexture;
};

class cOpenDeferred : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::mpDOFGaussianTexture;
  using cRendererDeferred::mpLocalReflectionCopyFrameBuffer;
  using cRendererDeferred::mpLocalReflectionCopyTexture;
  using cRendererDeferred::mpLocalReflectionProgram;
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
    cRendererDeferred::mbLocalReflectionLoaded = false;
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
  }
  EXPECT_EQ(pRenderer->mpLocalReflectionCopyTexture, nullptr);
  EXPECT_EQ(pRenderer->mpLocalReflectionCopyFrameBuffer, nullptr);
  EXPECT_NE(pRenderer->mpLocalReflectionProgram, nullptr);

  Device()->msUnfillableTexture.clear();
  {
    test::cLogCapture capture;
    EXPECT_TRUE(pRenderer->LoadRendererData());
    EXPECT_EQ(capture.CountContaining("Local Reflection Accumulation Copy"), 0);
  }
  EXPECT_NE(pRenderer->mpLocalReflectionCopyTexture, nullptr);
  EXPECT_NE(pRenderer->mpLocalReflectionCopyFrameBuffer, nullptr);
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

}  // namespace
}  // namespace vyke
