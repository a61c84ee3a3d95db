/*
 * Checks the GL buffer object on a real device by comparing its reported positions with bytes read
 * back from GL. A buffer made with a size works as a ring of aligned blocks, while one made with
 * size 0 is a stream from which ranges are reserved. A third kind carries texture data from source
 * textures into the mip levels of a destination. Expected offsets are worked out from the device's
 * own alignment, so the tests are not tied to one driver.
 */
#include "engine/backends/gl/BufferObjectGL.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/graphics/Texture.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cLogCapture;

class BufferObjectGLTest : public cGLDeviceTest {
 protected:
  // The caller owns the buffer. Size 0 selects stream mode, and the default type is the uniform
  // one, which the last check of the mip level copy test relies on.
  std::unique_ptr<cBufferObjectGL> Make(int alSize, eGpuBufferType aType = eGpuBufferType_Uniform) {
    return std::unique_ptr<cBufferObjectGL>(
        static_cast<cBufferObjectGL*>(Device()->CreateBufferObject("buffer", alSize, aType)));
  }
  // Reads GL's storage, not a copy held by the buffer object, so it shows what was really
  // uploaded. The range must lie inside the storage: otherwise GL raises an error and the zeros
  // remain.
  static std::vector<unsigned char> ReadBack(cBufferObjectGL* apBuffer, int64_t alOffset, int alSize) {
    std::vector<unsigned char> vOut(static_cast<size_t>(alSize), 0);
    glBindBuffer(GL_UNIFORM_BUFFER, apBuffer->GetHandle());
    glGetBufferSubData(GL_UNIFORM_BUFFER, alOffset, alSize, vOut.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return vOut;
  }
  // Integer division drops the remainder, so exact multiples stay as they are: 660 to 16 is 675 /
  // 16 = 42, times 16 = 672.
  static int64_t RoundUp(int64_t alX, int64_t alMultiple) { return (alX + alMultiple - 1) / alMultiple * alMultiple; }
};

TEST_F(BufferObjectGLTest, BlockMode_RoundsBlocksToTheDeviceAlignment) {
  auto pBuffer = Make(660);
  GLint lAlignment = 0;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &lAlignment);
  // With an alignment of 256, for example, 660 becomes 672 and then 768. 65535 / 768 is 85, which
  // the cap brings down to 64 blocks.
  int64_t lBlock = RoundUp(RoundUp(660, 16), lAlignment);
  EXPECT_EQ(pBuffer->GetBlockSize(), lBlock);
  EXPECT_EQ(pBuffer->GetBlockCount(), std::min<int64_t>(65535 / lBlock, 64));
  GLint64 lStorage = 0;
  glBindBuffer(GL_UNIFORM_BUFFER, pBuffer->GetHandle());
  glGetBufferParameteri64v(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &lStorage);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  EXPECT_EQ(lStorage, lBlock * pBuffer->GetBlockCount());
}

TEST_F(BufferObjectGLTest, BlockMode_ChangedDataGoesToTheNextBlockAndWrapsTheRing) {
  auto pBuffer = Make(64);
  int lBlock = pBuffer->GetBlockSize();
  std::vector<unsigned char> vData(64, 1);
  pBuffer->SetData(vData.data(), 64);
  // The first upload lands in the second block, not at 0, because the position moves on before the
  // data is written.
  EXPECT_EQ(pBuffer->GetWritePosition(), lBlock);
  EXPECT_EQ(ReadBack(pBuffer.get(), lBlock, 64), vData);

  // The bytes are unchanged, so the position must not move. Without this rule repeated uploads
  // would use up the ring.
  pBuffer->SetData(vData.data(), 64);
  EXPECT_EQ(pBuffer->GetWritePosition(), lBlock);

  // One change has already reached block 1, so count - 1 more bring the position round to 0. The
  // first byte runs from 2 upwards, so each upload differs from the one before.
  for (int i = 1; i < pBuffer->GetBlockCount(); ++i) {
    vData[0] = static_cast<unsigned char>(i + 1);
    pBuffer->SetData(vData.data(), 64);
  }
  EXPECT_EQ(pBuffer->GetWritePosition(), 0);
  EXPECT_EQ(ReadBack(pBuffer.get(), 0, 64), vData);
}

TEST_F(BufferObjectGLTest, BlockMode_NearSixtyFourKilobytesStillHasOneBlock) {
  // 65535 and 65521 both round up to 65536, and 65535 / 65536 is 0 in integers, so the count has
  // to be raised to 1. 70000 is above the limit from the start.
  for (int lSize : {65535, 65521, 70000}) {
    auto pBuffer = Make(lSize);
    EXPECT_EQ(pBuffer->GetBlockCount(), 1) << lSize;
    std::vector<unsigned char> vData(static_cast<size_t>(pBuffer->GetBlockSize()), 7);
    pBuffer->SetData(vData.data(), static_cast<int>(vData.size()));
    // With a single block the next block is the same one, so the position stays at 0.
    EXPECT_EQ(pBuffer->GetWritePosition(), 0) << lSize;
    EXPECT_EQ(ReadBack(pBuffer.get(), 0, 16), std::vector<unsigned char>(16, 7)) << lSize;
  }
}

TEST_F(BufferObjectGLTest, StreamMode_ReservesAlignedRangesAndStaysInsideItsStorage) {
  auto pBuffer = Make(0);
  ASSERT_TRUE(pBuffer->IsStreamMode());
  EXPECT_EQ(pBuffer->GetBlockSize(), cBufferObjectGL::kStreamSize);
  int lAlign = pBuffer->GetOffsetAlignment();
  // A reservation returns its start and moves the position to the aligned end. With an alignment
  // of 256 the two starts are 0 and 256, and the position ends at 512.
  EXPECT_EQ(pBuffer->ReserveRange(100), 0);
  EXPECT_EQ(pBuffer->GetWritePosition(), RoundUp(100, lAlign));
  EXPECT_EQ(pBuffer->ReserveRange(100), RoundUp(100, lAlign));

  {
    cLogCapture capture;
    // Ranges are already taken, so the full stream size no longer fits. The refusal returns -1,
    // logs once and must leave the position alone, as checked after this block.
    EXPECT_EQ(pBuffer->ReserveRange(cBufferObjectGL::kStreamSize), -1);
    EXPECT_EQ(capture.CountContaining("cannot reserve"), 1);
  }
  EXPECT_EQ(pBuffer->GetWritePosition(), 2 * RoundUp(100, lAlign));

  std::vector<unsigned char> vData(32, 5);
  pBuffer->WriteToStaging(vData.data(), 0, 32);
  // This write would end 16 bytes past the stream and the next would begin 8 bytes before it.
  // Neither may spoil the 32 bytes staged at offset 0.
  pBuffer->WriteToStaging(vData.data(), cBufferObjectGL::kStreamSize - 16, 32);
  pBuffer->WriteToStaging(vData.data(), -8, 32);
  pBuffer->FlushStaging();
  // The position is already a multiple of the alignment, so flushing must not move it.
  EXPECT_EQ(pBuffer->GetWritePosition(), RoundUp(2 * RoundUp(100, lAlign), lAlign));
  EXPECT_EQ(ReadBack(pBuffer.get(), 0, 32), vData);

  // Data that would run past the stream starts it over instead of writing beyond it.
  std::vector<unsigned char> vBig(cBufferObjectGL::kStreamSize - 64, 9);
  // Leaves just 64 bytes spare, fewer than are already reserved, so the first call has to restart
  // at 0, and so does the second.
  pBuffer->SetData(vBig.data(), static_cast<int>(vBig.size()));
  pBuffer->SetData(vBig.data(), static_cast<int>(vBig.size()));
  EXPECT_LE(pBuffer->GetWritePosition(), cBufferObjectGL::kStreamSize);
  EXPECT_EQ(ReadBack(pBuffer.get(), 0, 16), std::vector<unsigned char>(16, 9));
  {
    cLogCapture capture;
    // One byte more than the whole stream cannot fit even after a restart, so it is refused with
    // one log line.
    std::vector<unsigned char> vTooBig(cBufferObjectGL::kStreamSize + 1, 1);
    pBuffer->SetData(vTooBig.data(), static_cast<int>(vTooBig.size()));
    EXPECT_EQ(capture.CountContaining("cannot take"), 1);
  }
}

TEST_F(BufferObjectGLTest, StreamMode_ConcurrentReservationsDoNotOverlap) {
  auto pBuffer = Make(0);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::vector<std::vector<int64_t>> vStarts(kThreads);
  std::vector<std::thread> vWorkers;
  for (int t = 0; t < kThreads; ++t)
    vWorkers.emplace_back([&, t] {
      // Each thread appends to its own vector, and t is captured by value because the loop goes on
      // changing it. No GL context is made current here, so ReserveRange must manage without GL
      // calls.
      for (int i = 0; i < kPerThread; ++i) vStarts[t].push_back(pBuffer->ReserveRange(16));
    });
  for (std::thread& worker : vWorkers) worker.join();
  std::vector<int64_t> vAll;
  for (auto& v : vStarts) vAll.insert(vAll.end(), v.begin(), v.end());
  std::sort(vAll.begin(), vAll.end());
  // After sorting, equal starts would be neighbours. 800 distinct starts and a final position of
  // exactly 800 aligned steps show that no reservation was lost or shared.
  EXPECT_EQ(std::adjacent_find(vAll.begin(), vAll.end()), vAll.end());
  EXPECT_EQ(pBuffer->GetWritePosition(), int64_t(kThreads) * kPerThread * RoundUp(16, pBuffer->GetOffsetAlignment()));
}

TEST_F(BufferObjectGLTest, PixelTransfer_CopiesSourceLevelsIntoDestination) {
  // 1024 bytes hold the larger source, 16 x 16 RGBA. The 8 x 8 one needs 256.
  auto pBuffer = Make(16 * 16 * 4, eGpuBufferType_PixelTransfer);
  std::vector<unsigned char> vRed(16 * 16 * 4), vGreen(8 * 8 * 4);
  for (size_t i = 0; i < vRed.size(); i += 4) vRed[i] = 255, vRed[i + 3] = 255;
  for (size_t i = 0; i < vGreen.size(); i += 4) vGreen[i + 1] = 255, vGreen[i + 3] = 255;
  std::unique_ptr<iTexture> pSrc0(Device()->CreateTexture("src0", eTextureType_2D, eTextureUsage_Normal));
  std::unique_ptr<iTexture> pSrc1(Device()->CreateTexture("src1", eTextureType_2D, eTextureUsage_Normal));
  std::unique_ptr<iTexture> pDest(Device()->CreateTexture("dest", eTextureType_2D, eTextureUsage_RenderTarget));
  pSrc0->CreateFromRawData(cVector3l(16, 16, 1), ePixelFormat_RGBA, vRed.data());
  pSrc1->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, vGreen.data());
  // Set before creation so that the destination has a level 1 to receive the second source.
  pDest->SetUseMipMaps(true);
  pDest->CreateFromRawData(cVector3l(16, 16, 1), ePixelFormat_RGBA, nullptr);

  iTexture* vSources[] = {pSrc0.get(), pSrc1.get()};
  // A source's place in the array is its destination level: red goes to level 0, green to level 1.
  ASSERT_TRUE(pBuffer->CopyTexturesThroughBuffer(vSources, 2, pDest.get(), cVector3l(-1, 0, 0), cVector3l(-1, 0, 0)));
  std::vector<unsigned char> vOut(8 * 8 * 4);
  glBindTexture(GL_TEXTURE_2D, pDest->GetCurrentLowLevelHandle());
  // GL would take the pointer as an offset if a pixel pack buffer were bound, so the copy must
  // leave none bound.
  glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, vOut.data());
  EXPECT_EQ(vOut, vGreen);
  std::vector<unsigned char> vTop(16 * 16 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTop.data());
  EXPECT_EQ(vTop, vRed);

  // Make's default type is not PixelTransfer, and the copy is expected to return false.
  EXPECT_FALSE(Make(64)->CopyTexturesThroughBuffer(vSources, 2, pDest.get(), cVector3l(0, 0, 0), cVector3l(-1, 0, 0)));
}

TEST_F(BufferObjectGLTest, PixelTransfer_CopiesCompressedBlocksWhole) {
  // Four DXT1 blocks whose end colours are both pure red (565) and every index 0: an all-red 8 x 8.
  std::vector<unsigned char> vBlocks;
  for (int i = 0; i < 4; ++i) vBlocks.insert(vBlocks.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
  // 32 bytes, the compressed size: 8 x 8 texels as RGBA would need 256.
  auto pBuffer = Make(static_cast<int>(vBlocks.size()), eGpuBufferType_PixelTransfer);
  std::unique_ptr<iTexture> pSrc(Device()->CreateTexture("src", eTextureType_2D, eTextureUsage_Normal));
  std::unique_ptr<iTexture> pDest(Device()->CreateTexture("dest", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pSrc->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_DXT1, vBlocks.data()));
  // The destination starts out black, so red found there later must have come from the copy.
  std::vector<unsigned char> vBlack(vBlocks.size(), 0);
  ASSERT_TRUE(pDest->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_DXT1, vBlack.data()));

  iTexture* vSources[] = {pSrc.get()};
  ASSERT_TRUE(pBuffer->CopyTexturesThroughBuffer(vSources, 1, pDest.get(), cVector3l(-1, 0, 0), cVector3l(-1, 0, 0)));
  // GL reports a bad compressed upload through its error flag, so this catches a wrong size or
  // format that the return value might not show.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<unsigned char> vOut(8 * 8 * 4, 0);
  glBindTexture(GL_TEXTURE_2D, pDest->GetCurrentLowLevelHandle());
  // GL unpacks the blocks while reading, so the check can be made on plain RGBA texels.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vOut.data());
  for (size_t i = 0; i < vOut.size(); i += 4) {
    EXPECT_EQ(vOut[i], 255) << i;
    EXPECT_EQ(vOut[i + 1], 0) << i;
  }
}

}  // namespace
}  // namespace vyke
