// The graphics module's GPU objects on the real device: shared temporary frame buffers, counted
// depth-stencil buffers and the teardown's report of what callers left behind.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;

class GraphicsOnDeviceTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    test::cLogCapture capture;
    mpGraphics = std::make_unique<cGraphics>(Device(), nullptr);
    mpGraphics->Init(320, 240, 32, 0, 0, 0, -1, "", cVector2l(-1, -1), Resources(), nullptr, 0);
  }
  void TearDown() override {
    test::cLogCapture capture;
    mpGraphics.reset();
  }

  std::unique_ptr<cGraphics> mpGraphics;
};

TEST_F(GraphicsOnDeviceTest, TempFrameBuffersAreSharedBySizeFormatAndIndexAndFreedWithTheirLastUser) {
  iFrameBuffer* pFirst = mpGraphics->GetTempFrameBuffer(cVector2l(512, 256), ePixelFormat_RGBA, 0);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetName(), "TempBuffer512x256:" + std::to_string(static_cast<int>(ePixelFormat_RGBA)));
  // Its colour is a render-target texture of that size that clamps at its edges.
  ASSERT_NE(pFirst->GetColorAttachment(0), nullptr);
  ASSERT_EQ(pFirst->GetColorAttachment(0)->GetFrameBufferAttachmentType(), 1);
  auto* pColor = static_cast<iTexture*>(pFirst->GetColorAttachment(0));
  EXPECT_EQ(pColor->GetName(), "TempBufferTexture512x256:" + std::to_string(static_cast<int>(ePixelFormat_RGBA)));
  EXPECT_EQ(pColor->GetType(), eTextureType_2D);
  EXPECT_EQ(pColor->GetUsage(), eTextureUsage_RenderTarget);
  EXPECT_EQ(pColor->GetWidth(), 512);
  EXPECT_EQ(pColor->GetSize().y, 256);
  EXPECT_EQ(pColor->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pColor->GetWrapT(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(mpGraphics->GetTempFrameBuffer(cVector2l(512, 256), ePixelFormat_RGBA, 0), pFirst);
  ASSERT_EQ(mpGraphics->GetTempFrameBuffers().size(), 1u);
  EXPECT_EQ(mpGraphics->GetTempFrameBuffers()[0].mlUserCount, 2);

  iFrameBuffer* pOtherIndex = mpGraphics->GetTempFrameBuffer(cVector2l(512, 256), ePixelFormat_RGBA, 1);
  ASSERT_NE(pOtherIndex, nullptr);
  EXPECT_NE(pOtherIndex, pFirst);
  EXPECT_EQ(pOtherIndex->GetName(), pFirst->GetName());

  // A request that differs only in the format gets its own buffer, whose texture has that format.
  iFrameBuffer* pOtherFormat = mpGraphics->GetTempFrameBuffer(cVector2l(512, 256), ePixelFormat_RGBA16, 0);
  ASSERT_NE(pOtherFormat, nullptr);
  EXPECT_NE(pOtherFormat, pFirst);
  EXPECT_EQ(pOtherFormat->GetName(), "TempBuffer512x256:" + std::to_string(static_cast<int>(ePixelFormat_RGBA16)));
  ASSERT_NE(pOtherFormat->GetColorAttachment(0), nullptr);
  EXPECT_EQ(static_cast<iTexture*>(pOtherFormat->GetColorAttachment(0))->GetPixelFormat(), ePixelFormat_RGBA16);
  EXPECT_EQ(pColor->GetPixelFormat(), ePixelFormat_RGBA);
  mpGraphics->ReleaseTempFrameBuffer(pOtherFormat);
  // So does one that differs only in the height, named by its own size.
  iFrameBuffer* pOtherHeight = mpGraphics->GetTempFrameBuffer(cVector2l(512, 128), ePixelFormat_RGBA, 0);
  ASSERT_NE(pOtherHeight, nullptr);
  EXPECT_NE(pOtherHeight, pFirst);
  EXPECT_EQ(pOtherHeight->GetName(), "TempBuffer512x128:" + std::to_string(static_cast<int>(ePixelFormat_RGBA)));
  EXPECT_EQ(mpGraphics->GetTempFrameBuffers()[0].mlUserCount, 2);
  mpGraphics->ReleaseTempFrameBuffer(pOtherHeight);

  mpGraphics->ReleaseTempFrameBuffer(pFirst);
  EXPECT_EQ(mpGraphics->GetTempFrameBuffers().size(), 2u);
  mpGraphics->ReleaseTempFrameBuffer(pFirst);
  ASSERT_EQ(mpGraphics->GetTempFrameBuffers().size(), 1u);
  EXPECT_EQ(mpGraphics->GetTempFrameBuffers()[0].mpFrameBuffer, pOtherIndex);
  mpGraphics->ReleaseTempFrameBuffer(pOtherIndex);
  EXPECT_TRUE(mpGraphics->GetTempFrameBuffers().empty());

  // Nothing is left to report at teardown.
  test::cLogCapture capture;
  mpGraphics.reset();
  EXPECT_EQ(capture.CountContaining("- FrameBuffer: "), 0);
  EXPECT_EQ(capture.CountContaining("- Texture: "), 0);
}

TEST_F(GraphicsOnDeviceTest, DepthStencilBuffersAreMatchedByAtLeastTheAskedBitsAndCounted) {
  iDepthStencilBuffer* pBuffer = mpGraphics->CreateDepthStencilBuffer(cVector2l(512, 512), 24, 8, false);
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(pBuffer->GetUserCount(), 1);
  EXPECT_EQ(mpGraphics->CreateDepthStencilBuffer(cVector2l(512, 512), 16, 0, true), pBuffer);
  EXPECT_EQ(pBuffer->GetUserCount(), 2);
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 24, 8), pBuffer);
  EXPECT_EQ(pBuffer->GetUserCount(), 2);
  // Only exactly its size matches: neither another width nor another height.
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(256, 512), 0, 0), nullptr);
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 1024), 0, 0), nullptr);
  // More bits than the buffer holds match nothing; without looking first a new buffer is made.
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 32, 8), nullptr);
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 24, 16), nullptr);
  iDepthStencilBuffer* pFresh = mpGraphics->CreateDepthStencilBuffer(cVector2l(512, 512), 24, 8, false);
  ASSERT_NE(pFresh, nullptr);
  EXPECT_NE(pFresh, pBuffer);
  EXPECT_EQ(pFresh->GetUserCount(), 1);
  EXPECT_EQ(pBuffer->GetUserCount(), 2);
  // Of two that match, the first listed is the one found and the one shared.
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 24, 8), pBuffer);
  EXPECT_EQ(mpGraphics->CreateDepthStencilBuffer(cVector2l(512, 512), 24, 8, true), pBuffer);
  EXPECT_EQ(pBuffer->GetUserCount(), 3);
  EXPECT_EQ(pFresh->GetUserCount(), 1);
  mpGraphics->DestroyDepthStencilBuffer(pBuffer);
  mpGraphics->DestroyDepthStencilBuffer(pFresh);

  iDepthStencilBuffer* pOther = mpGraphics->CreateDepthStencilBuffer(cVector2l(512, 256), 16, 0, true);
  ASSERT_NE(pOther, nullptr);
  EXPECT_NE(pOther, pBuffer);
  mpGraphics->DestroyDepthStencilBuffer(pBuffer);
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 0, 0), pBuffer);
  mpGraphics->DestroyDepthStencilBuffer(pBuffer);
  EXPECT_EQ(mpGraphics->FindDepthStencilBuffer(cVector2l(512, 512), 0, 0), nullptr);
}

TEST_F(GraphicsOnDeviceTest, TeardownReportsEveryObjectCallersDidNotDestroy) {
  mpGraphics->CreateFrameBuffer("LeftFrameBuffer");
  mpGraphics->CreateTexture("LeftTexture", eTextureType_2D, eTextureUsage_Normal);
  mpGraphics->CreateGpuProgramFromShaders("LeftProgram", "null_vtx.vksl", "null_frag.vksl", nullptr);
  mpGraphics->CreateGpuBufferObject("LeftBuffer", eGpuBufferType_Uniform, 64);
  mpGraphics->CreateHeightMap();
  mpGraphics->CreateDepthStencilBuffer(cVector2l(64, 64), 24, 8, false);
  test::cLogCapture capture;
  mpGraphics.reset();
  // Between its heading and its closing line, one line per object in the order of the kinds;
  // depth-stencil buffers and height maps go without a word.
  const std::vector<std::string> vReport = {"\n-------------------\n",  "Potential resource leaks\n",
                                            "-------------------\n",    "- FrameBuffer: LeftFrameBuffer\n",
                                            "- GpuProgram: LeftProgram\n", "- Texture: LeftTexture\n",
                                            "- BufferObject: LeftBuffer\n", "-------------------\n\n"};
  const std::vector<std::string>& vLines = capture.Lines();
  auto it = std::find(vLines.begin(), vLines.end(), vReport.front());
  ASSERT_NE(it, vLines.end());
  std::vector<std::string> vSeen;
  for (; it != vLines.end() && vSeen.size() < vReport.size(); ++it) {
    // The programs' own shaders may report on their way out; only the module's lines count.
    if (std::find(vReport.begin(), vReport.end(), *it) != vReport.end()) vSeen.push_back(*it);
  }
  EXPECT_EQ(vSeen, vReport);
  EXPECT_EQ(std::count_if(vLines.begin(), vLines.end(), [](const std::string& s) { return s.rfind("- ", 0) == 0; }), 4);
}

// Releasing the middle one of three temporary frame buffers moves the last into its place with
// its own texture; a frame buffer that is no temporary one, or none, is not released. The
// temporary ones still held at teardown go before the report, so only the plain one is listed.
TEST_F(GraphicsOnDeviceTest, ReleasingATempFrameBufferMovesTheLastIntoItsPlaceAndOthersAreIgnored) {
  iFrameBuffer* vTemps[3];
  for (int i = 0; i < 3; ++i) {
    vTemps[i] = mpGraphics->GetTempFrameBuffer(cVector2l(16 * (i + 1), 16), ePixelFormat_RGBA, 0);
    ASSERT_NE(vTemps[i], nullptr) << i;
  }
  iFrameBuffer* pPlain = mpGraphics->CreateFrameBuffer("Plain");
  ASSERT_NE(pPlain, nullptr);
  mpGraphics->ReleaseTempFrameBuffer(pPlain);
  mpGraphics->ReleaseTempFrameBuffer(nullptr);
  ASSERT_EQ(mpGraphics->GetTempFrameBuffers().size(), 3u);

  mpGraphics->ReleaseTempFrameBuffer(vTemps[1]);
  const std::vector<cTempFrameBufferEntry>& vEntries = mpGraphics->GetTempFrameBuffers();
  ASSERT_EQ(vEntries.size(), 2u);
  EXPECT_EQ(vEntries[0].mpFrameBuffer, vTemps[0]);
  EXPECT_EQ(vEntries[1].mpFrameBuffer, vTemps[2]);
  EXPECT_EQ(vEntries[1].mlWidth, 48);
  EXPECT_EQ(vEntries[1].mlUserCount, 1);
  // A request for the moved one finds it in its new place.
  EXPECT_EQ(mpGraphics->GetTempFrameBuffer(cVector2l(48, 16), ePixelFormat_RGBA, 0), vTemps[2]);
  EXPECT_EQ(vEntries[1].mlUserCount, 2);
  // Its texture moved with it: the last release of it frees the texture it draws into.
  mpGraphics->ReleaseTempFrameBuffer(vTemps[2]);
  mpGraphics->ReleaseTempFrameBuffer(vTemps[2]);
  ASSERT_EQ(vEntries.size(), 1u);
  EXPECT_EQ(vEntries[0].mpFrameBuffer, vTemps[0]);

  test::cLogCapture capture;
  mpGraphics.reset();
  EXPECT_EQ(capture.Count("- FrameBuffer: Plain\n"), 1);
  EXPECT_EQ(capture.CountContaining("- FrameBuffer: "), 1);
  EXPECT_EQ(capture.CountContaining("- Texture: "), 0);
}

}  // namespace
}  // namespace vyke
