/*
 * Creates textures from bitmaps, raw pixels and compressed blocks, then asks GL itself for sizes,
 * parameters and texels and compares them with the source data. Most tests follow one path:
 * MakeBitmap or a byte vector supplies known content, Make obtains a texture from the device,
 * settings are chosen, a creation call uploads, and the fixture's helpers read the result back.
 * The helpers leave the texture bound, and several tests rely on that for direct GL queries that
 * follow. Pixel store alignment is shared GL state, so code that changes it puts it back to 4.
 */
#include "engine/backends/gl/SDLTexture.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cLogCapture;

// A bitmap whose bytes count up, so a changed or shifted byte shows.
std::unique_ptr<cBitmap> MakeBitmap(int alWidth, int alHeight, ePixelFormat aFormat, int alMips = 1, int alImages = 1) {
  auto pBmp = std::make_unique<cBitmap>();
  // The image and level slots are made first, because GetData below hands out one slot per image
  // and level. The pixel format must also be set before GetBytesPerPixel sizes the bytes.
  pBmp->SetUpData(alImages, alMips);
  pBmp->SetSize(cVector3l(alWidth, alHeight, 1));
  pBmp->SetPixelFormat(aFormat);
  for (int lImage = 0; lImage < alImages; ++lImage) {
    int w = alWidth, h = alHeight;
    for (int lMip = 0; lMip < alMips; ++lMip) {
      std::vector<unsigned char> vBytes(static_cast<size_t>(w) * h * pBmp->GetBytesPerPixel());
      // Levels and images start at different values, so swapped ones show as well. The cast wraps
      // at 256: byte 40 of level 1 in image 0 is 281, stored as 25.
      for (size_t i = 0; i < vBytes.size(); ++i) vBytes[i] = static_cast<unsigned char>(i * 7 + lMip + lImage * 31);
      pBmp->GetData(lImage, lMip)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
      // Sides halve rounding down and stop at 1, as GL sizes its levels: 24 x 12 gives 12 x 6, 6 x
      // 3, 3 x 1.
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
  }
  return pBmp;
}

class SDLTextureTest : public cGLDeviceTest {
 protected:
  // The name "tex" appears in the log messages that tests below compare, so changing it breaks
  // them.
  std::unique_ptr<cSDLTexture> Make(eTextureType aType = eTextureType_2D, eTextureUsage aUsage = eTextureUsage_Normal) {
    return std::unique_ptr<cSDLTexture>(static_cast<cSDLTexture*>(Device()->CreateTexture("tex", aType, aUsage)));
  }
  // Leaves the texture bound to GL_TEXTURE_2D; callers go on to read texels from it without
  // binding again. A query that GL rejects leaves lValue at -1, which no real size equals.
  static GLint LevelParam(cSDLTexture* apTex, int alLevel, GLenum aParam) {
    glBindTexture(GL_TEXTURE_2D, apTex->GetCurrentHandle());
    GLint lValue = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, alLevel, aParam, &lValue);
    return lValue;
  }
  // Also leaves the texture bound, which the float parameter queries after it depend on.
  static GLint TexParam(cSDLTexture* apTex, GLenum aParam) {
    glBindTexture(GL_TEXTURE_2D, apTex->GetCurrentHandle());
    GLint lValue = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, aParam, &lValue);
    return lValue;
  }
  // alBytes must cover the whole level, since glGetTexImage is given no buffer size and writes all
  // of it. Pack alignment 1 keeps rows tight: with the default of 4, rows of 18 bytes would be
  // padded to 20 and overrun the vector.
  static std::vector<unsigned char> ReadLevel(cSDLTexture* apTex, int alLevel, GLenum aFormat, int alBytes) {
    std::vector<unsigned char> vOut(static_cast<size_t>(alBytes), 0);
    glBindTexture(GL_TEXTURE_2D, apTex->GetCurrentHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, alLevel, aFormat, GL_UNSIGNED_BYTE, vOut.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return vOut;
  }
};

TEST_F(SDLTextureTest, UploadedBytesReadBackUnchanged) {
  struct cCase {
    int mlWidth;
    ePixelFormat mFormat;
    GLenum mGLFormat;
  };
  // Rows of 18 and 10 bytes are not a multiple of 4 and must still keep their bytes.
  const cCase vCases[] = {{8, ePixelFormat_RGBA, GL_RGBA}, {6, ePixelFormat_RGB, GL_RGB}, {5, ePixelFormat_BGR, GL_BGR},
                          {10, ePixelFormat_Luminance, GL_LUMINANCE}};
  for (const cCase& c : vCases) {
    auto pBmp = MakeBitmap(c.mlWidth, 4, c.mFormat);
    auto pTex = Make();
    ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
    EXPECT_EQ(pTex->GetMipMapCount(), 1) << c.mlWidth;
    cBitmapData* pData = pBmp->GetData(0, 0);
    std::vector<unsigned char> vExpected(pData->mpData, pData->mpData + pData->mlSize);
    // Reading in the bitmap's own channel order lets the bytes be compared directly, without
    // reordering BGR.
    EXPECT_EQ(ReadLevel(pTex.get(), 0, c.mGLFormat, pData->mlSize), vExpected) << c.mlWidth;
    EXPECT_EQ(pTex->GetMemorySize(), pData->mlSize);
  }
}

TEST_F(SDLTextureTest, SuppliedMipLevelsAreSkippedByReductionSteps) {
  // Ten levels are the full chain of 512: 512, 256 and so on down to 1.
  auto pBmp = MakeBitmap(512, 512, ePixelFormat_RGBA, 10);
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  // One reduction step drops the supplied level 0 and starts at level 1. That leaves 256 x 256
  // with 9 levels, whose highest index is 8.
  pTex->SetSizeDownScaleLevel(1);
  ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
  EXPECT_EQ(pTex->GetSize(), cVector3l(256, 256, 1));
  EXPECT_EQ(pTex->GetMipMapCount(), 9);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MAX_LEVEL), 8);
  EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_WIDTH), 256);
  // The bytes must equal the bitmap's level 1 exactly, which shows that the level was taken over
  // and not resampled from level 0.
  cBitmapData* pLevel1 = pBmp->GetData(0, 1);
  EXPECT_EQ(ReadLevel(pTex.get(), 0, GL_RGBA, pLevel1->mlSize),
            std::vector<unsigned char>(pLevel1->mpData, pLevel1->mpData + pLevel1->mlSize));
}

TEST_F(SDLTextureTest, SingleImagesAreResampledDownToTheMinimum) {
  struct cCase {
    int mlSize;
    ePixelFormat mFormat;
    int mlSteps;
    int mlExpected;
  };
  // 30-pixel RGB rows hold 90 bytes and 15-pixel ones 45: GLU must not read or write past them.
  const cCase vCases[] = {{24, ePixelFormat_RGBA, 2, 12}, {30, ePixelFormat_RGB, 3, 15}, {64, ePixelFormat_RGBA, 1, 32},
                          {16, ePixelFormat_RGBA, 2, 16}};
  // With no supplied levels a step has to resample. The steps asked for are a maximum: 24 halves
  // to 12 and stops although two were requested, 30 stops at 15 after one of three, and 16 is not
  // halved at all.
  for (const cCase& c : vCases) {
    auto pBmp = MakeBitmap(c.mlSize, c.mlSize, c.mFormat);
    auto pTex = Make();
    pTex->SetSizeDownScaleLevel(c.mlSteps);
    ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
    EXPECT_EQ(pTex->GetWidth(), c.mlExpected) << c.mlSize;
    // The size the texture reports and the size GL stores are checked separately, since one could
    // change without the other.
    EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_WIDTH), c.mlExpected) << c.mlSize;
  }
}

TEST_F(SDLTextureTest, ResampledFloatImagesKeepTheirValues) {
  // A 32 x 32 image of one value: the halved image holds that value in every texel. GLU scales
  // floats; half floats it can't scale, so they keep their size and their values.
  struct cCase {
    ePixelFormat mFormat;
    GLenum mReadFormat;
    int mlComponents;
    int mlExpectedWidth;
  };
  const cCase vCases[] = {{ePixelFormat_RGBA32, GL_RGBA, 4, 16}, {ePixelFormat_Luminance32, GL_LUMINANCE, 1, 16},
                          {ePixelFormat_R16, GL_RED, 1, 32}};
  for (const cCase& c : vCases) {
    auto pBmp = std::make_unique<cBitmap>();
    pBmp->SetUpData(1, 1);
    pBmp->SetSize(cVector3l(32, 32, 1));
    pBmp->SetPixelFormat(c.mFormat);
    std::vector<unsigned char> vBytes(32 * 32 * static_cast<size_t>(GetBytesPerPixel(c.mFormat)));
    // Bytes of one component, which decide what is copied below: 4 for the 32-bit float formats
    // and 2 for R16.
    const int lValueBytes = GetBytesPerPixel(c.mFormat) / c.mlComponents;
    const float fValue = 0.25f;
    // Exponent bits 01101 are 13, less the bias of 15 is -2, and the mantissa is zero: 2 to the
    // power -2.
    const uint16_t lHalf = 0x3400;  // 0.25
    for (size_t i = 0; i < vBytes.size(); i += lValueBytes)
      std::memcpy(vBytes.data() + i, lValueBytes == 4 ? static_cast<const void*>(&fValue) : &lHalf, lValueBytes);
    pBmp->GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));

    auto pTex = Make();
    pTex->SetSizeDownScaleLevel(1);
    ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
    EXPECT_EQ(pTex->GetWidth(), c.mlExpectedWidth) << c.mFormat;
    EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_WIDTH), c.mlExpectedWidth) << c.mFormat;
    std::vector<float> vRead(static_cast<size_t>(c.mlExpectedWidth) * c.mlExpectedWidth * c.mlComponents, -1.0f);
    // Reads from the texture that LevelParam has just bound. Floats are 4 bytes wide, so the
    // default pack alignment adds no padding.
    glGetTexImage(GL_TEXTURE_2D, 0, c.mReadFormat, GL_FLOAT, vRead.data());
    for (size_t i = 0; i < vRead.size(); ++i) {
      EXPECT_NEAR(vRead[i], 0.25f, 1e-4f) << c.mFormat << " @" << i;
      // One wrong texel is enough to report; without the break a bad image would print a failure
      // for each of its values.
      if (std::abs(vRead[i] - 0.25f) > 1e-4f) break;
    }
  }
}

TEST_F(SDLTextureTest, NonPowerOfTwoImageWithMipmapsKeepsItsLevelZero) {
  auto pBmp = MakeBitmap(24, 12, ePixelFormat_RGBA);
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
  // gluBuild2DMipmaps would first scale such an image to power-of-two sides, so an unchanged 24 x
  // 12 shows that level 0 was uploaded as supplied.
  EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_WIDTH), 24);
  EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_HEIGHT), 12);
  // 24 x 12, 12 x 6, 6 x 3, 3 x 1, 1 x 1.
  EXPECT_EQ(pTex->GetMipMapCount(), 5);
  EXPECT_EQ(LevelParam(pTex.get(), 4, GL_TEXTURE_WIDTH), 1);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MAX_LEVEL), 4);
  cBitmapData* pData = pBmp->GetData(0, 0);
  // The device's copy of level 0 fills exactly the bitmap's bytes.
  std::vector<unsigned char> vCopy(static_cast<size_t>(pData->mlSize) + 16, 0xAB);
  // The size passed is 24 * 12 * 4 = 1152 bytes, while the vector is 16 bytes longer. Those last
  // bytes hold 0xAB and would show a write past the end.
  Device()->CopyTextureToMemory(pTex.get(), vCopy.data(), pData->mlSize);
  EXPECT_TRUE(std::equal(pData->mpData, pData->mpData + pData->mlSize, vCopy.begin()));
  EXPECT_EQ(std::count(vCopy.begin() + pData->mlSize, vCopy.end(), 0xAB), 16);
}

TEST_F(SDLTextureTest, SuppliedLevelsOfUnalignedRowsAllUpload) {
  auto pBmp = MakeBitmap(8, 8, ePixelFormat_RGB, 4);
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
  EXPECT_EQ(pTex->GetMipMapCount(), 4);
  // Level 2 is 2 x 2, with rows of 6 bytes. An upload with 4-byte alignment would take its second
  // row from the wrong place.
  cBitmapData* pLevel2 = pBmp->GetData(0, 2);
  EXPECT_EQ(ReadLevel(pTex.get(), 2, GL_RGB, pLevel2->mlSize),
            std::vector<unsigned char>(pLevel2->mpData, pLevel2->mpData + pLevel2->mlSize));
}

TEST_F(SDLTextureTest, SingleLevelWithMipmapsGetsAFullChain) {
  auto pBmp = MakeBitmap(8, 8, ePixelFormat_RGBA);
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
  EXPECT_EQ(pTex->GetMipMapCount(), 4);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MAX_LEVEL), 3);
  EXPECT_EQ(LevelParam(pTex.get(), 3, GL_TEXTURE_WIDTH), 1);
  // The chain 8, 4, 2, 1 has 85 texels of 4 bytes, so the reported memory is 340 and covers the
  // derived levels too.
  EXPECT_EQ(pTex->GetMemorySize(), (64 + 16 + 4 + 1) * 4);

  auto pFloat = Make();
  pFloat->SetUseMipMaps(true);
  // Sixteen bytes a pixel: four 32-bit floats.
  std::vector<unsigned char> vZero(8 * 8 * 16, 0);
  ASSERT_TRUE(pFloat->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA32, vZero.data()));
  // Creation succeeds but no chain is made for this format, and the texture turns its own mipmap
  // setting off to say so.
  EXPECT_FALSE(pFloat->GetUseMipMaps());
}

// The levels derived from one level 0 must be those GL texture building has always given: the
// GLU builder's for power-of-two sizes, GL's own for the others.
TEST_F(SDLTextureTest, DerivedLevelsMatchTheGLUAndGLBuilders) {
  struct sCase {
    int mlWidth, mlHeight;
    ePixelFormat mFormat;
    GLenum mGLFormat;
    int mlBpp;
  } vCases[] = {
      {1, 1, ePixelFormat_RGBA, GL_RGBA, 4},  {2, 2, ePixelFormat_RGBA, GL_RGBA, 4},
      {64, 32, ePixelFormat_RGBA, GL_RGBA, 4}, {16, 1, ePixelFormat_RGB, GL_RGB, 3},
      {1, 8, ePixelFormat_BGRA, GL_BGRA, 4},  {8, 128, ePixelFormat_RGB, GL_RGB, 3},
      {32, 32, ePixelFormat_Alpha, GL_ALPHA, 1}, {12, 20, ePixelFormat_RGBA, GL_RGBA, 4},
      {7, 3, ePixelFormat_RGB, GL_RGB, 3},    {16, 6, ePixelFormat_BGRA, GL_BGRA, 4},
  };
  // Each once more from a bitmap whose reader halved the chain already.
  for (const sCase& c : vCases) for (bool bHalved : {false, true}) {
    auto pBmp = MakeBitmap(c.mlWidth, c.mlHeight, c.mFormat);
    if (bHalved) pBmp->BuildHalvedMipMaps();
    // Taken after the optional halving, so the pointer belongs to the bitmap in its final state.
    // Both reference builders start from these same bytes.
    const cBitmapData* pLevel0 = pBmp->GetData(0, 0);
    auto pTex = Make();
    pTex->SetUseMipMaps(true);
    ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get())) << c.mlWidth << "x" << c.mlHeight;

    GLuint lRef = 0;
    glGenTextures(1, &lRef);
    glBindTexture(GL_TEXTURE_2D, lRef);
    // The reference upload needs tight rows as well: 7 RGB pixels are 21 bytes, which the default
    // alignment would read as 24.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Both
    // sides must pass, so 16 x 6 goes to GL's own builder.
    bool bPow2 = (c.mlWidth & (c.mlWidth - 1)) == 0 && (c.mlHeight & (c.mlHeight - 1)) == 0;
    // Sized formats give the reference 8 bits a channel, so a difference in the bytes is not due
    // to GL choosing another precision.
    GLint lInternal = static_cast<GLint>(c.mGLFormat == GL_ALPHA ? GL_ALPHA8 : c.mlBpp == 3 ? GL_RGB8 : GL_RGBA8);
    if (bPow2) {
      ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, lInternal, c.mlWidth, c.mlHeight, c.mGLFormat, GL_UNSIGNED_BYTE,
                                  pLevel0->mpData),
                0);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, lInternal, c.mlWidth, c.mlHeight, 0, c.mGLFormat, GL_UNSIGNED_BYTE,
                   pLevel0->mpData);
      // Fills the levels below the one just uploaded to the bound texture, so it has to follow
      // glTexImage2D.
      glGenerateMipmap(GL_TEXTURE_2D);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    int w = c.mlWidth, h = c.mlHeight, lLevels = 0;
    // The loop has no condition because the 1 x 1 level must be compared before leaving. For 16 x
    // 6 it visits 16 x 6, 8 x 3, 4 x 1, 2 x 1 and 1 x 1, which makes lLevels 5.
    for (int lLevel = 0;; ++lLevel) {
      int lBytes = w * h * c.mlBpp;
      std::vector<unsigned char> vRef(static_cast<size_t>(lBytes), 0);
      // Bound again on each turn, because ReadLevel below switches the binding to the texture
      // under test.
      glBindTexture(GL_TEXTURE_2D, lRef);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, lLevel, c.mGLFormat, GL_UNSIGNED_BYTE, vRef.data());
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      EXPECT_EQ(ReadLevel(pTex.get(), lLevel, c.mGLFormat, lBytes), vRef)
          << c.mlWidth << "x" << c.mlHeight << " level " << lLevel;
      ++lLevels;
      if (w == 1 && h == 1) break;
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
    EXPECT_EQ(pTex->GetMipMapCount(), lLevels) << c.mlWidth << "x" << c.mlHeight;
    // The reference is a bare GL name with no owner, so it is deleted by hand.
    glDeleteTextures(1, &lRef);
  }
}

// A bitmap that brings its halved chain makes the texture the plain bitmap makes, whatever the
// texture's settings: format, sizes, levels, memory and texels, also where a reduction or a
// second creation on the same name leaves the chain unused.
TEST_F(SDLTextureTest, BitmapWithItsHalvedChainMakesThePlainBitmapsTexture) {
  struct sCase {
    const char* msCase;
    int mlSize;
    ePixelFormat mFormat;
    GLenum mGLFormat;
    bool mbMipMaps;
    int mlDownScale;
    bool mbRecreate;
  } vCases[] = {
      {"RGBA with mip maps", 16, ePixelFormat_RGBA, GL_RGBA, true, 0, false},
      {"BGR with mip maps", 8, ePixelFormat_BGR, GL_BGR, true, 0, false},
      {"luminance with mip maps", 8, ePixelFormat_Luminance, GL_LUMINANCE, true, 0, false},
      {"without mip maps", 16, ePixelFormat_RGBA, GL_RGBA, false, 0, false},
      {"reduced once", 64, ePixelFormat_RGBA, GL_RGBA, true, 1, false},
      {"created twice", 16, ePixelFormat_RGB, GL_RGB, true, 0, true},
  };
  // Levels from a file that lists more than its size has: those below 1 x 1 arrive as 1 x 1.
  {
    auto pBmp = MakeBitmap(4, 4, ePixelFormat_RGBA, 5);
    auto pTex = Make();
    pTex->SetUseMipMaps(true);
    ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
    EXPECT_EQ(pTex->GetMipMapCount(), 5);
    // Sides go 4, 2, 1, 1, 1, so level 2 is the first of a single texel and holds 4 bytes.
    EXPECT_EQ(ReadLevel(pTex.get(), 2, GL_RGBA, 4),
              std::vector<unsigned char>(pBmp->GetData(0, 2)->mpData, pBmp->GetData(0, 2)->mpData + 4));
  }
  // The channel sizes reveal which internal format GL stored, which the texel bytes alone would
  // not show.
  const GLenum vParams[] = {GL_TEXTURE_WIDTH,      GL_TEXTURE_HEIGHT,    GL_TEXTURE_RED_SIZE,
                            GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                            GL_TEXTURE_LUMINANCE_SIZE};
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.msCase);
    // Index 0 comes from the plain bitmap and is the reference; index 1 comes from the bitmap with
    // its chain.
    std::unique_ptr<cSDLTexture> vTex[2];
    const int lBytes0 = c.mlSize * c.mlSize * GetBytesPerPixel(c.mFormat);
    for (int i = 0; i < 2; ++i) {
      auto pBmp = MakeBitmap(c.mlSize, c.mlSize, c.mFormat);
      if (i == 1) {
        ASSERT_TRUE(pBmp->BuildHalvedMipMaps());
      }
      vTex[i] = Make();
      vTex[i]->SetUseMipMaps(c.mbMipMaps);
      vTex[i]->SetSizeDownScaleLevel(c.mlDownScale);
      if (c.mbRecreate) {
        // This first creation is 4 x 4, so leftovers from it would differ in size from the 16 x 16
        // that follows. The temporary bitmap is gone when the statement ends, so the texture
        // cannot lean on it later.
        ASSERT_TRUE(vTex[i]->CreateFromBitmap(MakeBitmap(4, 4, c.mFormat).get()));
      }
      ASSERT_TRUE(vTex[i]->CreateFromBitmap(pBmp.get()));
      // The bitmap's own level 0 arrived, on a name made again where the first one's storage was fixed.
      EXPECT_EQ(LevelParam(vTex[i].get(), 0, GL_TEXTURE_WIDTH), c.mlSize >> c.mlDownScale) << i;
      // After a reduction, level 0 no longer has the bitmap's bytes, so it is compared between the
      // two textures below and not with the bitmap.
      if (c.mlDownScale == 0) {
        EXPECT_EQ(ReadLevel(vTex[i].get(), 0, c.mGLFormat, lBytes0),
                  std::vector<unsigned char>(pBmp->GetData(0, 0)->mpData, pBmp->GetData(0, 0)->mpData + lBytes0))
            << i;
      }
    }
    ASSERT_EQ(vTex[1]->GetMipMapCount(), vTex[0]->GetMipMapCount());
    EXPECT_EQ(vTex[1]->GetSize(), vTex[0]->GetSize());
    EXPECT_EQ(vTex[1]->GetPixelFormat(), vTex[0]->GetPixelFormat());
    EXPECT_EQ(vTex[1]->GetMemorySize(), vTex[0]->GetMemorySize());
    EXPECT_EQ(TexParam(vTex[1].get(), GL_TEXTURE_MAX_LEVEL), TexParam(vTex[0].get(), GL_TEXTURE_MAX_LEVEL));
    // One side is enough to follow, since the bitmaps here are square.
    int w = vTex[0]->GetWidth();
    for (int lLevel = 0; lLevel < vTex[0]->GetMipMapCount(); ++lLevel, w = std::max(w / 2, 1)) {
      for (GLenum lParam : vParams)
        EXPECT_EQ(LevelParam(vTex[1].get(), lLevel, lParam), LevelParam(vTex[0].get(), lLevel, lParam))
            << "level " << lLevel << " parameter 0x" << std::hex << lParam;
      const int lBytes = w * w * GetBytesPerPixel(c.mFormat);
      EXPECT_EQ(ReadLevel(vTex[1].get(), lLevel, c.mGLFormat, lBytes),
                ReadLevel(vTex[0].get(), lLevel, c.mGLFormat, lBytes))
          << "level " << lLevel;
    }
  }
}

TEST_F(SDLTextureTest, FilterAndAnisotropyChosenBeforeCreationAreApplied) {
  // The settings are made while the texture has no GL name, so it must remember them and apply
  // them during creation.
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  pTex->SetFilter(eTextureFilter_Nearest);
  // A degree of 4 can be expected back only where the extension exists and its maximum is at least
  // 4. Elsewhere the check is skipped.
  bool bAniso = Device()->GetCaps(eGraphicCaps_AnisotropicFiltering) &&
                Device()->GetCaps(eGraphicCaps_MaxAnisotropicFiltering) >= 4;
  pTex->SetAnisotropyDegree(4);
  auto pBmp = MakeBitmap(8, 8, ePixelFormat_RGBA);
  ASSERT_TRUE(pTex->CreateFromBitmap(pBmp.get()));
  // Nearest filtering on a texture with mipmaps must also choose its level by nearest; plain
  // GL_NEAREST would ignore the chain.
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  if (bAniso) {
    GLfloat fDegree = 0;
    // Uses the binding left by the TexParam calls above.
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &fDegree);
    EXPECT_FLOAT_EQ(fDegree, 4.0f);
  }

  // The texture exists now, so a setter must change the GL state at once and not wait for another
  // creation.
  pTex->SetFilter(eTextureFilter_Trilinear);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  pTex->SetWrapSTR(eTextureWrap_ClampToEdge);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

TEST_F(SDLTextureTest, CompareAndLodChosenBeforeCreationAreApplied) {
  std::vector<unsigned char> vPixels(4 * 4 * 4, 0);
  auto pTex = Make();
  // These values differ from GL's initial ones, so reading them back shows that creation applied
  // them.
  pTex->SetCompareMode(eTextureCompareMode_RToTexture);
  pTex->SetCompareFunc(eTextureCompareFunc_GreaterOrEqual);
  pTex->SetMinLod(1.5f);
  pTex->SetMaxLod(3.0f);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_COMPARE_MODE), GL_COMPARE_R_TO_TEXTURE);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_COMPARE_FUNC), GL_GEQUAL);
  GLfloat fMin = 0, fMax = 0;
  // TexParam above left pTex bound, so these two queries read its limits.
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, &fMin);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, &fMax);
  EXPECT_FLOAT_EQ(fMin, 1.5f);
  EXPECT_FLOAT_EQ(fMax, 3.0f);

  // Nothing chosen: GL's own limits stay.
  auto pPlain = Make();
  ASSERT_TRUE(pPlain->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
  EXPECT_EQ(TexParam(pPlain.get(), GL_TEXTURE_COMPARE_MODE), GL_NONE);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, &fMin);
  // GL starts a texture with a minimum LOD of -1000. Any other value would mean creation wrote a
  // limit that nobody chose.
  EXPECT_FLOAT_EQ(fMin, -1000.0f);
}

TEST_F(SDLTextureTest, LevelsShorterThanTheirSizeAreNotRead) {
  struct cCase {
    int mlMips;
    int mlSteps;
    bool mbCreated;
    int mlUploaded;
  };
  // Level 0 short: nothing can be made. Level 2 short: the levels before it stay.
  const cCase vCases[] = {{1, 0, false, 0}, {1, 1, false, 0}, {4, 0, true, 2}};
  for (const cCase& c : vCases) {
    auto pBmp = MakeBitmap(32, 32, ePixelFormat_RGBA, c.mlMips);
    // A bitmap with a chain gets its fault at level 2, so there are good levels before it; a
    // single-level bitmap gets it at level 0.
    int lShortLevel = c.mlMips > 1 ? 2 : 0;
    unsigned char vFew[16] = {};
    pBmp->GetData(0, lShortLevel)->SetData(vFew, sizeof(vFew));
    auto pTex = Make();
    pTex->SetUseMipMaps(c.mlMips > 1);
    // In the second case a reduction step would feed the short level to the scaler, so its length
    // has to be checked before resampling and not just before the upload.
    pTex->SetSizeDownScaleLevel(c.mlSteps);
    cLogCapture capture;
    EXPECT_EQ(pTex->CreateFromBitmap(pBmp.get()), c.mbCreated) << c.mlMips << " " << c.mlSteps;
    // The last case counts 2, levels 0 and 1. Levels 2 and 3 are left out, though level 3 itself
    // has enough bytes.
    EXPECT_EQ(pTex->GetMipMapCount(), c.mlUploaded) << c.mlMips << " " << c.mlSteps;
    // Level 0 needs 32 * 32 * 4 = 4096 bytes and level 2 needs 8 * 8 * 4 = 256, against the 16
    // supplied.
    int lNeeded = (32 >> lShortLevel) * (32 >> lShortLevel) * 4;
    EXPECT_EQ(capture.Count("ERROR: Level " + std::to_string(lShortLevel) + " of texture 'tex' holds 16 bytes, " +
                            std::to_string(lNeeded) + " needed\n"),
              1);
  }
}

TEST_F(SDLTextureTest, CubeMapsNeedSixImagesOrBitmaps) {
  auto pCube = Make(eTextureType_CubeMap);
  // One bitmap holding five images; the vector below is the other route, with one image in each
  // bitmap. Both need six.
  auto pFive = MakeBitmap(4, 4, ePixelFormat_RGBA, 1, 5);
  cLogCapture capture;
  EXPECT_FALSE(pCube->CreateFromBitmap(pFive.get()));
  EXPECT_EQ(capture.Count("ERROR: Bitmap has to few images (5) to create cubmap texture 'tex'\n"), 1);

  // vBitmaps holds bare pointers, so vOwned has to keep the bitmaps alive until the creation calls
  // are done.
  std::vector<std::unique_ptr<cBitmap>> vOwned;
  tBitmapVec vBitmaps;
  for (int i = 0; i < 5; ++i) {
    vOwned.push_back(MakeBitmap(4, 4, ePixelFormat_RGBA));
    vBitmaps.push_back(vOwned.back().get());
  }
  EXPECT_FALSE(pCube->CreateCubeFromBitmapVec(vBitmaps));
  EXPECT_EQ(capture.Count("ERROR: Only 5 bitmaps supplied for creation of cube map, 6 needed."), 1);
  vOwned.push_back(MakeBitmap(4, 4, ePixelFormat_RGBA));
  vBitmaps.push_back(vOwned.back().get());
  // The same texture object succeeds once the sixth bitmap is there, so the earlier refusals left
  // it usable.
  EXPECT_TRUE(pCube->CreateCubeFromBitmapVec(vBitmaps));
  // Six bitmaps are not enough on their own: the texture must also be of the cube map type.
  EXPECT_FALSE(Make(eTextureType_2D)->CreateCubeFromBitmapVec(vBitmaps));

  auto pSix = MakeBitmap(4, 4, ePixelFormat_RGBA, 1, 6);
  EXPECT_TRUE(pCube->CreateFromBitmap(pSix.get()));
}

TEST_F(SDLTextureTest, AnimatedFramesShareNamesAndFallBackToFrameZero) {
  std::vector<std::unique_ptr<cBitmap>> vOwned;
  tBitmapVec vBitmaps;
  for (int i = 0; i < 3; ++i) {
    vOwned.push_back(MakeBitmap(4, 4, ePixelFormat_RGBA));
    vBitmaps.push_back(vOwned.back().get());
  }
  auto pAnim = Make();
  ASSERT_TRUE(pAnim->CreateAnimFromBitmapVec(vBitmaps));
  EXPECT_TRUE(pAnim->IsAnimated());
  EXPECT_EQ(pAnim->GetHandleNum(), 3);
  // Index 7 is past the three frames and yields frame 0 instead of null.
  EXPECT_EQ(pAnim->GetFrameTexture(7), pAnim->GetFrameTexture(0));
  EXPECT_NE(pAnim->GetFrameTexture(1), pAnim->GetFrameTexture(0));
  // A frame texture refers to one of the animation's GL names and has no separate copy: frame 0
  // has the name that the animation reports as current.
  EXPECT_EQ(pAnim->GetFrameTexture(0)->GetCurrentLowLevelHandle(), pAnim->GetCurrentLowLevelHandle());
  // Read before DestroyHandles, because the frame textures need not be usable after it. The plain
  // number can still be given to glIsTexture.
  GLuint lFrame1 = pAnim->GetFrameTexture(1)->GetCurrentLowLevelHandle();
  EXPECT_TRUE(glIsTexture(lFrame1));

  auto pPlain = Make();
  // A texture without frames answers with itself, so callers need not ask whether it is animated.
  // Before creation its name is 0.
  EXPECT_EQ(pPlain->GetFrameTexture(0), pPlain.get());
  EXPECT_EQ(pPlain->GetCurrentLowLevelHandle(), 0u);

  pAnim->DestroyHandles();
  EXPECT_EQ(pAnim->GetHandleNum(), 0);
  EXPECT_EQ(pAnim->GetMemorySize(), 0);
  EXPECT_FALSE(pAnim->IsAnimated());
  // Frame 1 is checked because it is not the current name: destroying must delete the names of the
  // other frames as well.
  EXPECT_FALSE(glIsTexture(lFrame1));
}

TEST_F(SDLTextureTest, RawDataAndSubImageUpdate) {
  auto pTex = Make();
  std::vector<unsigned char> vPixels(4 * 4 * 4, 10);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(4, 4, 0), ePixelFormat_RGBA, vPixels.data()));
  // A depth of 0 is taken as 1, otherwise the texel count would come out as 0.
  EXPECT_EQ(pTex->GetSize(), cVector3l(4, 4, 1));
  unsigned char vPatch[4 * 2 * 2];
  std::fill(std::begin(vPatch), std::end(vPatch), 99);
  // The 2 x 2 patch at offset (2, 2) covers the lower right quarter of the 4 x 4 image.
  pTex->SetRawData(0, cVector3l(2, 2, 0), cVector3l(2, 2, 1), ePixelFormat_RGBA, vPatch);
  std::vector<unsigned char> vOut = ReadLevel(pTex.get(), 0, GL_RGBA, 64);
  EXPECT_EQ(vOut[0], 10);
  // Row 3, column 3 starts at byte 60, the last texel. Texel 0 lies outside the patch and keeps
  // its 10.
  EXPECT_EQ(vOut[(3 * 4 + 3) * 4], 99);

  auto pEmpty = Make(eTextureType_2D, eTextureUsage_RenderTarget);
  // Null pixels ask for storage without content, as a render target needs.
  ASSERT_TRUE(pEmpty->CreateFromRawData(cVector3l(64, 16, 1), ePixelFormat_RGBA, nullptr));
  EXPECT_EQ(pEmpty->GetMipMapCount(), 6);
  EXPECT_EQ(LevelParam(pEmpty.get(), 0, GL_TEXTURE_HEIGHT), 16);
}

// Raw pixels of 3 x 2 in each format, with the value GL must read for every component.
TEST_F(SDLTextureTest, RawDepthAndSixteenBitPixelsArriveAsTheEngineSizesThem) {
  struct cCase {
    ePixelFormat mFormat;
    GLenum mReadFormat;
    int mlComponents;
  };
  const cCase vCases[] = {
      {ePixelFormat_Depth16, GL_DEPTH_COMPONENT, 1}, {ePixelFormat_Depth24, GL_DEPTH_COMPONENT, 1},
      {ePixelFormat_Depth32, GL_DEPTH_COMPONENT, 1}, {ePixelFormat_Alpha16, GL_ALPHA, 1},
      {ePixelFormat_LuminanceAlpha16, GL_LUMINANCE_ALPHA, 2},
  };
  // Half floats with exactly known values.
  const uint16_t vHalfBits[] = {0x0000, 0x3400, 0x3800, 0x3A00, 0x3C00, 0x4000};
  // For example 0x3A00 has exponent bits 14, less 15 is -1, and half of the mantissa range: 1.5 /
  // 2 = 0.75.
  const float vHalfValues[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f};
  constexpr int kPixels = 6;
  for (const cCase& c : vCases) {
    const int lBpp = GetBytesPerPixel(c.mFormat);
    std::vector<unsigned char> vData(static_cast<size_t>(kPixels) * lBpp);
    std::vector<float> vExpected;
    for (int i = 0; i < kPixels * c.mlComponents; ++i) {
      // Components are packed without gaps, so component i starts at i times the size of one
      // component.
      unsigned char* p = vData.data() + i * (lBpp / c.mlComponents);
      if (c.mFormat == ePixelFormat_Depth16) {
        // The largest is 5 * 13000 = 65000, which still fits 16 bits. GL reads the value back
        // divided by 65535.
        const uint16_t v = static_cast<uint16_t>(i * 13000);
        std::memcpy(p, &v, 2);
        vExpected.push_back(v / 65535.0f);
      } else if (c.mFormat == ePixelFormat_Depth24) {
        // 3355443 is a fifth of 16777215, so the six pixels step from 0 to the largest 24-bit
        // value in equal parts.
        const uint32_t v = (static_cast<uint32_t>(i) * 3355443u) & 0xFFFFFFu;
        // The three bytes go in lowest first, with no fourth byte to pad the pixel.
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
        vExpected.push_back(v / 16777215.0f);
      } else if (c.mFormat == ePixelFormat_Depth32) {
        // The steps run from 0 to 1, the range of depth values.
        const float f = i / 5.0f;
        std::memcpy(p, &f, 4);
        vExpected.push_back(f);
      } else {
        // Luminance with alpha has 12 components for 6 pixels, so the table of six values is gone
        // through twice.
        std::memcpy(p, &vHalfBits[i % 6], 2);
        vExpected.push_back(vHalfValues[i % 6]);
      }
    }
    auto pTex = Make();
    ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(3, 2, 1), c.mFormat, vData.data())) << c.mFormat;
    std::vector<float> vRead(vExpected.size(), -1.0f);
    glBindTexture(GL_TEXTURE_2D, pTex->GetCurrentHandle());
    glGetTexImage(GL_TEXTURE_2D, 0, c.mReadFormat, GL_FLOAT, vRead.data());
    for (size_t i = 0; i < vRead.size(); ++i) EXPECT_NEAR(vRead[i], vExpected[i], 1e-6f) << c.mFormat << " @" << i;

    // The device's copy back writes exactly the engine's bytes: the guard after them stays.
    std::vector<unsigned char> vCopy(vData.size() + 8, 0xAB);
    Device()->CopyTextureToMemory(pTex.get(), vCopy.data(), static_cast<int>(vData.size()));
    for (size_t i = vData.size(); i < vCopy.size(); ++i) EXPECT_EQ(vCopy[i], 0xAB) << c.mFormat << " guard " << i;
    // For Depth32 the values read as floats and the guard bytes are checked, but the bytes copied
    // back are not compared.
    if (c.mFormat != ePixelFormat_Depth32) {
      EXPECT_TRUE(std::equal(vData.begin(), vData.end(), vCopy.begin())) << c.mFormat;
    }
  }
}

TEST_F(SDLTextureTest, RawDepthWithStencilKeepsItsStencil) {
  // GL_UNSIGNED_INT_24_8 keeps depth in the upper 24 bits and stencil in the lower 8: the second
  // pixel is 0x80000007. Comparing whole words below checks both parts.
  const uint32_t vPixels[4] = {(0x000000u << 8) | 1u, (0x800000u << 8) | 7u, (0xFFFFFFu << 8) | 200u,
                               (0x123456u << 8) | 255u};
  auto pTex = Make();
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(2, 2, 1), ePixelFormat_Depth24Stencil8,
                                      reinterpret_cast<const unsigned char*>(vPixels)));
  uint32_t vRead[4] = {};
  glBindTexture(GL_TEXTURE_2D, pTex->GetCurrentHandle());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, vRead);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vRead[i], vPixels[i]) << i;
}

TEST_F(SDLTextureTest, RawCompressedDataIsSizedByBlocksAndRefusalsFail) {
  // One DXT1 block: both end colours pure red (565), every index 0, so every pixel is red.
  const unsigned char vRedBlock[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  struct cCase {
    cVector3l mvSize;
    int mlBlocks;
  };
  // Sides round up to whole blocks of 4: 8 x 8 takes 2 * 2 = 4 blocks, and 6 x 3 takes 2 * 1 = 2,
  // or 16 bytes. Sizing by pixels would give 6 x 3 too few.
  for (const cCase& c : {cCase{{8, 8, 1}, 4}, cCase{{6, 3, 1}, 2}}) {
    std::vector<unsigned char> vData;
    for (int i = 0; i < c.mlBlocks; ++i) vData.insert(vData.end(), vRedBlock, vRedBlock + 8);
    auto pTex = Make();
    ASSERT_TRUE(pTex->CreateFromRawData(c.mvSize, ePixelFormat_DXT1, vData.data())) << c.mvSize.x;
    EXPECT_EQ(LevelParam(pTex.get(), 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), c.mlBlocks * 8);
    EXPECT_EQ(pTex->GetMemorySize(), c.mlBlocks * 8);
    // Reading a compressed level as GL_RGBA makes GL decode it, so this vector is sized by pixels
    // and not by blocks.
    std::vector<unsigned char> vOut = ReadLevel(pTex.get(), 0, GL_RGBA, c.mvSize.x * c.mvSize.y * 4);
    for (size_t i = 0; i < vOut.size(); i += 4) {
      EXPECT_EQ(vOut[i], 255) << i;
      EXPECT_EQ(vOut[i + 1], 0) << i;
      EXPECT_EQ(vOut[i + 3], 255) << i;
    }
  }

  // DXT2 has no GL format: GL refuses the upload and the texture says so.
  std::vector<unsigned char> vBlock(16, 0);
  cLogCapture capture;
  auto pRefused = Make();
  EXPECT_FALSE(pRefused->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_DXT2, vBlock.data()));
  EXPECT_EQ(capture.Count("ERROR: GL refused 4 x 4 x 1 pixels of format 9 for texture 'tex' (error 0x500)\n"), 1);
  // The texture must have collected the error it reported. Left pending, it would be blamed on the
  // next GL call that is checked.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Block-compressed bitmaps: a supplied chain uploads level for level, down to the levels smaller
// than one block, which still take a whole block; a single level cannot get a chain.
TEST_F(SDLTextureTest, CompressedBitmapsUploadTheirChainAndGetNoneOfTheirOwn) {
  const unsigned char vRedBlock[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  // Builds a chain of solid red blocks, with the sides halving down to 1 as in MakeBitmap.
  auto MakeDXT1 = [&](int alSide, int alMips) {
    auto pBmp = std::make_unique<cBitmap>();
    pBmp->SetUpData(1, alMips);
    pBmp->SetSize(cVector3l(alSide, alSide, 1));
    pBmp->SetPixelFormat(ePixelFormat_DXT1);
    for (int lMip = 0, lSide = alSide; lMip < alMips; ++lMip, lSide = std::max(lSide / 2, 1)) {
      // Dividing by 4 rounds down, which fits the power-of-two sides passed here; the maximum with
      // 1 gives sides 2 and 1 their whole block. A side of 6 would need two blocks and get one.
      const int lBlocks = std::max(lSide / 4, 1) * std::max(lSide / 4, 1);
      std::vector<unsigned char> vData;
      for (int i = 0; i < lBlocks; ++i) vData.insert(vData.end(), vRedBlock, vRedBlock + 8);
      pBmp->GetData(0, lMip)->SetData(vData.data(), static_cast<int>(vData.size()));
    }
    return pBmp;
  };

  auto pChain = MakeDXT1(16, 5);
  auto pTex = Make();
  pTex->SetUseMipMaps(true);
  ASSERT_TRUE(pTex->CreateFromBitmap(pChain.get()));
  EXPECT_TRUE(pTex->IsCompressed());
  EXPECT_EQ(pTex->GetMipMapCount(), 5);
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MAX_LEVEL), 4);
  // No filter was chosen, so this is the texture's default where a chain exists; without one the
  // default is GL_LINEAR, as checked further down.
  EXPECT_EQ(TexParam(pTex.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  // 16 x 16 is 16 blocks, 8 x 8 four, and 4 x 4, 2 x 2 and 1 x 1 one each.
  const int vBlocks[] = {16, 4, 1, 1, 1};
  for (int lLevel = 0; lLevel < 5; ++lLevel) {
    EXPECT_EQ(LevelParam(pTex.get(), lLevel, GL_TEXTURE_WIDTH), 16 >> lLevel) << lLevel;
    EXPECT_EQ(LevelParam(pTex.get(), lLevel, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), vBlocks[lLevel] * 8) << lLevel;
  }
  // 23 blocks of 8 bytes are 184. Counting by pixels would miss the whole blocks that the two
  // smallest levels take.
  EXPECT_EQ(pTex->GetMemorySize(), (16 + 4 + 1 + 1 + 1) * 8);
  // Level 3 is 2 x 2, smaller than its block, and decodes to 4 texels.
  std::vector<unsigned char> vOut = ReadLevel(pTex.get(), 3, GL_RGBA, 2 * 2 * 4);
  for (size_t i = 0; i < vOut.size(); i += 4) EXPECT_EQ(vOut[i], 255) << i;

  auto pSingle = MakeDXT1(8, 1);
  auto pNoChain = Make();
  pNoChain->SetUseMipMaps(true);
  ASSERT_TRUE(pNoChain->CreateFromBitmap(pSingle.get()));
  // Mipmaps were asked for but cannot be derived from compressed data, so the setting is turned
  // off. Maximum level 0 and a filter without mipmaps go with that: a mipmap filter over a missing
  // chain would make the texture incomplete in GL.
  EXPECT_FALSE(pNoChain->GetUseMipMaps());
  EXPECT_EQ(pNoChain->GetMipMapCount(), 1);
  EXPECT_EQ(TexParam(pNoChain.get(), GL_TEXTURE_MAX_LEVEL), 0);
  EXPECT_EQ(TexParam(pNoChain.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(pNoChain->GetMemorySize(), 4 * 8);
}

// A buffer texture keeps its texels in a GL buffer: made at creation, updated in place by pixel
// offsets, deleted with the texture's names.
TEST_F(SDLTextureTest, BufferTextureHoldsItsTexelsInABuffer) {
  // The query answers for the texture bound to GL_TEXTURE_BUFFER, so that texture is bound first.
  // It gives the name of the buffer attached to it, or 0 for none.
  auto BoundBuffer = [](cSDLTexture* apTex) {
    glBindTexture(GL_TEXTURE_BUFFER, apTex->GetCurrentHandle());
    GLint lBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BUFFER_DATA_STORE_BINDING, &lBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    return static_cast<GLuint>(lBuffer);
  };
  // Here GL_TEXTURE_BUFFER is a buffer target: binding a buffer to it for reading does not change
  // which buffer a texture is attached to.
  auto ReadBuffer = [](GLuint alBuffer, int alBytes) {
    std::vector<unsigned char> vOut(static_cast<size_t>(alBytes), 0);
    glBindBuffer(GL_TEXTURE_BUFFER, alBuffer);
    glGetBufferSubData(GL_TEXTURE_BUFFER, 0, alBytes, vOut.data());
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return vOut;
  };

  std::vector<unsigned char> vTexels(16 * 4);
  for (size_t i = 0; i < vTexels.size(); ++i) vTexels[i] = static_cast<unsigned char>(i);
  auto pTex = Make(eTextureType_Buffer);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(16, 1, 1), ePixelFormat_RGBA, vTexels.data()));
  EXPECT_EQ(pTex->GetMemorySize(), 64);
  const GLuint lBuffer = BoundBuffer(pTex.get());
  ASSERT_NE(lBuffer, 0u);
  EXPECT_EQ(ReadBuffer(lBuffer, 64), vTexels);

  // Texels 4 and 5: bytes 16 to 23.
  const unsigned char vTwo[8] = {200, 201, 202, 203, 204, 205, 206, 207};
  // The offset counts texels: 4 texels of 4 bytes start at byte 16. The whole buffer is compared
  // afterwards, so a write outside bytes 16 to 23 shows.
  pTex->SetRawData(0, cVector3l(4, 0, 0), cVector3l(2, 1, 1), ePixelFormat_RGBA, vTwo);
  std::copy(vTwo, vTwo + 8, vTexels.begin() + 16);
  EXPECT_EQ(ReadBuffer(lBuffer, 64), vTexels);

  // Created again, the same buffer takes the new texels.
  std::vector<unsigned char> vNew(64, 9);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(16, 1, 1), ePixelFormat_RGBA, vNew.data()));
  // Keeping the same name shows that a second creation does not leave the first buffer behind.
  EXPECT_EQ(BoundBuffer(pTex.get()), lBuffer);
  EXPECT_EQ(ReadBuffer(lBuffer, 64), vNew);

  pTex->DestroyHandles();
  EXPECT_FALSE(glIsBuffer(lBuffer));
  EXPECT_EQ(pTex->GetMemorySize(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SDLTextureTest, SubImage_ReadsTightRowsAndRefusesCompressedPixels) {
  // Rows of 3 RGB pixels are 9 bytes: 4-byte alignment would shift the second row and read past.
  auto pTex = Make();
  std::vector<unsigned char> vZero(3 * 3 * 3, 0);
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(3, 3, 1), ePixelFormat_RGB, vZero.data()));
  std::vector<unsigned char> vPatch(3 * 2 * 3);
  for (size_t i = 0; i < vPatch.size(); ++i) vPatch[i] = static_cast<unsigned char>(10 + i);
  // The patch covers rows 1 and 2, bytes 9 to 26 of the image, and row 0 must stay zero.
  pTex->SetRawData(0, cVector3l(0, 1, 0), cVector3l(3, 2, 1), ePixelFormat_RGB, vPatch.data());
  std::vector<unsigned char> vOut = ReadLevel(pTex.get(), 0, GL_RGB, 27);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(vOut[i], 0) << i;
  for (size_t i = 0; i < vPatch.size(); ++i) EXPECT_EQ(vOut[9 + i], vPatch[i]) << i;

  cLogCapture capture;
  // The refusal has to be decided from the format, before pixels are read or GL is called. The
  // read below then finds the texture as it was.
  pTex->SetRawData(0, cVector3l(0, 0, 0), cVector3l(3, 3, 1), ePixelFormat_DXT1, vZero.data());
  EXPECT_EQ(capture.Count("ERROR: Cannot update a region of texture 'tex' with block-compressed pixels\n"), 1);
  EXPECT_EQ(ReadLevel(pTex.get(), 0, GL_RGB, 27), vOut);
}

TEST_F(SDLTextureTest, HalfFloatPixelsWithMipmapsGetAWholeChain) {
  // Every texel 0.5 as a half float, so every level of the chain averages to 0.5.
  struct cCase {
    ePixelFormat mFormat;
    GLenum mReadFormat;
    int mlComponents;
  };
  for (const cCase& c : {cCase{ePixelFormat_R16, GL_RED, 1}, cCase{ePixelFormat_LuminanceAlpha16, GL_LUMINANCE_ALPHA, 2}}) {
    // 0x3800 has exponent bits 14, less 15 is -1, and no mantissa: 0.5.
    std::vector<uint16_t> vHalves(4 * 4 * c.mlComponents, 0x3800);
    auto pTex = Make();
    pTex->SetUseMipMaps(true);
    ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(4, 4, 1), c.mFormat,
                                        reinterpret_cast<const unsigned char*>(vHalves.data())));
    // The chain of 4 x 4 is 4, 2, 1. Half floats get one, while the 32-bit float format tested
    // earlier has its mipmaps turned off.
    EXPECT_EQ(pTex->GetMipMapCount(), 3) << c.mFormat;
    EXPECT_EQ(LevelParam(pTex.get(), 2, GL_TEXTURE_WIDTH), 1) << c.mFormat;
    std::vector<float> vTexel(c.mlComponents, -1.0f);
    // LevelParam left the texture bound. Level 2 is a single texel, so the vector needs room for
    // its components alone.
    glGetTexImage(GL_TEXTURE_2D, 2, c.mReadFormat, GL_FLOAT, vTexel.data());
    for (float f : vTexel) EXPECT_NEAR(f, 0.5f, 1e-3f) << c.mFormat;
  }
}

TEST_F(SDLTextureTest, RawCubeMapWithMipmapsHasAChainOnEveryFace) {
  auto pCube = Make(eTextureType_CubeMap);
  pCube->SetUseMipMaps(true);
  // 64 bytes are the pixels of one 4 x 4 face, and that is all this call passes for the cube map.
  std::vector<unsigned char> vPixels(4 * 4 * 4, 200);
  ASSERT_TRUE(pCube->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
  EXPECT_EQ(pCube->GetMipMapCount(), 3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, pCube->GetCurrentHandle());
  for (int lFace = 0; lFace < 6; ++lFace) {
    GLint lWidth = -1;
    // The six face targets have consecutive values from POSITIVE_X on, so adding lFace reaches
    // each. Level 2 is 1 wide only if that face got its whole chain.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + lFace, 2, GL_TEXTURE_WIDTH, &lWidth);
    EXPECT_EQ(lWidth, 1) << lFace;
  }
}

TEST_F(SDLTextureTest, CreationFlagIsKeptOnlyInHardwareColourSpace) {
  auto pTex = Make();
  // The mode is static and thus shared by all textures, so it must be chosen before
  // SetCreationFlag, which drops the flag in mode 1 and keeps it in mode 3.
  cSDLTexture::SetColorSpaceMode(1);
  pTex->SetCreationFlag(true);
  EXPECT_FALSE(pTex->GetCreationFlag());
  cSDLTexture::SetColorSpaceMode(3);
  pTex->SetCreationFlag(true);
  EXPECT_TRUE(pTex->GetCreationFlag());
  // Put back to 0 so that later tests do not create their textures in mode 3. The checks above use
  // EXPECT, which goes on after a failure, so this line is still reached.
  cSDLTexture::SetColorSpaceMode(0);
}

}  // namespace
}  // namespace vyke
