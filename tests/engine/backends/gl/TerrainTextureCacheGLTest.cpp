/*
 * Builds the terrain texture caches on a real GL device and checks their sizes, the GL error state
 * and that the device's texture count returns to its start. The count is taken before the caches
 * exist, so it can be compared both after Init and after Destroy.
 */
#include "engine/graphics/TerrainTextureCache.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;

class TerrainTextureCacheGLTest : public cGLDeviceTest {};

// On the virtual display's device: every render and compression target completes, the DXT5
// texture array takes all fourteen layers, and destroying gives every texture back.
TEST_F(TerrainTextureCacheGLTest, CachesAreBuiltAndFreedOnTheDevice) {
  // glGetError hands back one recorded error a call, so the loop empties what came earlier; a
  // leftover would otherwise fail the check after Init.
  while (glGetError() != GL_NO_ERROR) {
  }
  const size_t lTexturesBefore = Graphics()->GetTextureNum();
  cTerrainTextureCaches caches(Graphics());
  {
    test::cLogCapture log;
    caches.Init();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(caches.GetTextureArrayMode()) << Device()->GetCaps(eGraphicCaps_MaxTextureArraySlices);
  EXPECT_EQ(caches.GetSlotNum(), 386);
  // Fatal, as the next check reads through this pointer.
  ASSERT_NE(caches.GetTextureArray(), nullptr);
  EXPECT_EQ(caches.GetTextureArray()->GetSize(), cVector3l(2048, 2048, 14));
  for (const auto& pCache : caches.GetCaches()) {
    ASSERT_NE(pCache->mpFrameBuffer, nullptr);
    EXPECT_EQ(pCache->mpRenderTexture->GetSize(), cVector3l(pCache->mlSize, pCache->mlSize, 1));
  }
  ASSERT_EQ(caches.GetCompressionBuffers().size(), 5u);
  for (iFrameBuffer* pBuffer : caches.GetCompressionBuffers()) EXPECT_NE(pBuffer, nullptr);
  EXPECT_EQ(Graphics()->GetTextureNum(), lTexturesBefore + 5 + 5 + 1);

  caches.Destroy();
  EXPECT_EQ(Graphics()->GetTextureNum(), lTexturesBefore);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vyke
