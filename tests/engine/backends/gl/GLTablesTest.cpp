#include "engine/backends/gl/GLTables.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace vyke {
namespace {

int ComponentCount(unsigned int aGLFormat) {
  switch (aGLFormat) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_DEPTH_COMPONENT: return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG: return 2;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA:
    case GL_RGBA_INTEGER: return 4;
    default: return 0;
  }
}

// Bytes GL reads for one pixel of the format and type.
int GLBytesPerPixel(unsigned int aGLFormat, unsigned int aGLType) {
  if (aGLFormat == GL_DEPTH_STENCIL) return aGLType == GL_UNSIGNED_INT_24_8 ? 4 : 0;
  switch (aGLType) {
    case GL_UNSIGNED_BYTE: return ComponentCount(aGLFormat);
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2 * ComponentCount(aGLFormat);
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4 * ComponentCount(aGLFormat);
    default: return 0;
  }
}

TEST(GLTables, PixelDataTypesReadTheBytesTheEngineSizesAPixelAt) {
  for (int i = ePixelFormat_Alpha; i < ePixelFormat_LastEnum; ++i) {
    const auto format = static_cast<ePixelFormat>(i);
    if (IsCompressedPixelFormat(format)) continue;
    const int lGLBytes = GLBytesPerPixel(GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format));
    // GL has no three-byte depth; those pixels are widened to four on the way to GL.
    const int lExpected = format == ePixelFormat_Depth24 ? 4 : GetBytesPerPixel(format);
    EXPECT_EQ(lGLBytes, lExpected) << "format " << i;
  }
}

TEST(GLTables, CompressedDataIsSizedByWholeBlocks) {
  struct cCase {
    ePixelFormat mFormat;
    cVector3<int> mvSize;
    int64_t mlBytes;
  };
  const cCase vCases[] = {
      {ePixelFormat_DXT1, {8, 8, 1}, 4 * 8},   {ePixelFormat_DXT1, {5, 3, 1}, 2 * 8},
      {ePixelFormat_DXT1, {1, 1, 0}, 8},       {ePixelFormat_DXT3, {8, 4, 1}, 2 * 16},
      {ePixelFormat_DXT5, {16, 16, 2}, 32 * 16}, {ePixelFormat_3DC, {4, 4, 1}, 16},
      {ePixelFormat_RGB, {5, 3, 1}, 45},       {ePixelFormat_Depth24, {2, 2, 0}, 12},
  };
  for (const cCase& c : vCases)
    EXPECT_EQ(GetPixelDataSize(c.mFormat, c.mvSize), c.mlBytes)
        << "format " << c.mFormat << " " << c.mvSize.x << "x" << c.mvSize.y << "x" << c.mvSize.z;
}

TEST(GLTables, Depth24WidensToTheFullIntegerRangeAndNarrowsBack) {
  const unsigned char vDepths[] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12};
  uint32_t vWide[3] = {};
  WidenDepth24(vDepths, 3, vWide);
  EXPECT_EQ(vWide[0], 0u);
  EXPECT_EQ(vWide[1], 0xFFFFFFFFu);
  EXPECT_EQ(vWide[2], 0x12345612u);
  unsigned char vBack[9] = {};
  NarrowDepth24(vWide, 3, vBack);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vBack[i], vDepths[i]) << i;
}

}  // namespace
}  // namespace vyke
