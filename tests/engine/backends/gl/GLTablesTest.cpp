/*
 * Compares the functions that translate engine enumerations to GL constants with expected values
 * written out by hand. The tests create no device and make no GL calls; the GL header supplies the
 * constants. The state tests step through an enumeration by integer value and use that value as
 * the index into an array of expected constants, so the arrays must follow the order of the
 * enumerators. The remaining tests check pixel sizes, the conversion of 24-bit depth and the
 * vertex attribute layout.
 */
#include "engine/backends/gl/GLTables.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace vyke {
namespace {

// A format that is not listed counts as 0 components, which makes GLBytesPerPixel give 0 as well.
// A pixel format that translates to a new GL format therefore fails the size test until it gets a
// case here.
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
  // The packed type holds depth and stencil in one 32-bit value, 24 + 8 bits or 4 bytes, so
  // multiplying a component size by a component count does not apply. With another type the result
  // is 0, which the size test reports as a mismatch.
  if (aGLFormat == GL_DEPTH_STENCIL) return aGLType == GL_UNSIGNED_INT_24_8 ? 4 : 0;
  // For the remaining formats the size is the bytes of one component times the component count:
  // GL_RGBA with GL_HALF_FLOAT gives 2 * 4 = 8, GL_RGB with GL_FLOAT gives 4 * 3 = 12.
  switch (aGLType) {
    case GL_UNSIGNED_BYTE: return ComponentCount(aGLFormat);
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2 * ComponentCount(aGLFormat);
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4 * ComponentCount(aGLFormat);
    default: return 0;
  }
}

// The format and the type come from two separate lookups, and GL derives its read stride from the
// pair. If they disagreed with GetBytesPerPixel, an upload would step through the engine's pixel
// data at the wrong pace.
TEST(GLTables, PixelDataTypesReadTheBytesTheEngineSizesAPixelAt) {
  // The loop runs over integer values, so an enumerator added between these two bounds is covered
  // without a change here.
  for (int i = ePixelFormat_Alpha; i < ePixelFormat_LastEnum; ++i) {
    const auto format = static_cast<ePixelFormat>(i);
    // Block formats have no size for a single pixel; CompressedDataIsSizedByWholeBlocks checks a
    // selection of them instead.
    if (IsCompressedPixelFormat(format)) continue;
    const int lGLBytes = GLBytesPerPixel(GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format));
    // GL has no three-byte depth; those pixels are widened to four on the way to GL.
    const int lExpected = format == ePixelFormat_Depth24 ? 4 : GetBytesPerPixel(format);
    EXPECT_EQ(lGLBytes, lExpected) << "format " << i;
  }
}

// A block covers 4 x 4 pixels and a partly covered block counts in full. DXT1 takes 8 bytes a
// block and the other block formats here 16. For DXT1 at 5 x 3 that is 2 blocks across and 1 down,
// so 16 bytes.
TEST(GLTables, CompressedDataIsSizedByWholeBlocks) {
  struct cCase {
    ePixelFormat mFormat;
    cVector3<int> mvSize;
    int64_t mlBytes;
  };
  // A depth of 0 counts as one layer, so DXT1 at 1 x 1 x 0 still takes one block of 8 bytes, while
  // 16 x 16 x 2 takes 4 * 4 * 2 = 32 blocks. Plain formats multiply out without rounding: RGB at 5
  // x 3 is 15 * 3 = 45 bytes, and Depth24 keeps its engine size of 3 bytes, giving 12 for 2 x 2.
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
  // Three pixels with the low byte first, so the last one, 0x56 0x34 0x12, is the depth 0x123456.
  const unsigned char vDepths[] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12};
  uint32_t vWide[3] = {};
  WidenDepth24(vDepths, 3, vWide);
  EXPECT_EQ(vWide[0], 0u);
  // The 24 bits land in the upper part and their top byte is repeated below them: 0x123456 becomes
  // 0x12345612. A plain shift would turn the largest depth into 0xFFFFFF00, just short of the full
  // range.
  EXPECT_EQ(vWide[1], 0xFFFFFFFFu);
  EXPECT_EQ(vWide[2], 0x12345612u);
  unsigned char vBack[9] = {};
  // The upper 24 bits of a widened value are the original depth, so 0x12345612 must come back as
  // the bytes 0x56 0x34 0x12 with nothing lost.
  NarrowDepth24(vWide, 3, vBack);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vBack[i], vDepths[i]) << i;
}

// The state tables, value by value; values past each enumeration take the table's default.
TEST(GLTables, StateEnumerationsTranslateValueByValue) {
  // The loops in this test include the LastEnum value, so an array needs one entry more than its
  // enumeration has values, the last being the default. The index is not checked against the
  // array, so a new enumerator needs its entry in the same place.
  const unsigned int vCompare[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS, 0};
  for (int i = 0; i <= eDepthTestFunc_LastEnum; ++i)
    EXPECT_EQ(GetGLCompareFuncEnum(static_cast<eDepthTestFunc>(i)), vCompare[i]) << "compare " << i;
  // GL_ZERO is itself 0, so the default at the end equals the first factor, and a value past the
  // enumeration translates like a zero factor.
  const unsigned int vBlend[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                 GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                 GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, 0};
  for (int i = 0; i <= eBlendFunc_LastEnum; ++i)
    EXPECT_EQ(GetGLBlendEnum(static_cast<eBlendFunc>(i)), vBlend[i]) << "blend factor " << i;
  // Here the default is a usable operation, GL_FUNC_ADD, and not 0.
  const unsigned int vOp[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX, GL_FUNC_ADD};
  for (int i = 0; i <= eBlendOp_LastEnum; ++i)
    EXPECT_EQ(GetGLBlendOpEnum(static_cast<eBlendOp>(i)), vOp[i]) << "blend op " << i;
  const unsigned int vStencil[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,     GL_DECR,
                                   GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP, 0};
  for (int i = 0; i <= eStencilOp_LastEnum; ++i)
    EXPECT_EQ(GetGLStencilOpEnum(static_cast<eStencilOp>(i)), vStencil[i]) << "stencil op " << i;
  const unsigned int vTarget[] = {GL_TEXTURE_1D,       GL_TEXTURE_2D,     GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D,
                                  GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BUFFER, 0};
  for (int i = 0; i <= eTextureType_LastEnum; ++i)
    EXPECT_EQ(GetGLTextureTargetEnum(static_cast<eTextureType>(i)), vTarget[i]) << "target " << i;
  // Two neighbouring wrap modes, values 1 and 2, share GL_CLAMP_TO_EDGE, so the GL value cannot be
  // translated back to one engine mode. The default is GL_REPEAT.
  const unsigned int vWrap[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT,
                                GL_REPEAT};
  for (int i = 0; i <= eTextureWrap_LastEnum; ++i)
    EXPECT_EQ(GetGLWrapEnum(static_cast<eTextureWrap>(i)), vWrap[i]) << "wrap " << i;
  // The casts give both sides of the comparison the same unsigned type, since the GL constants are
  // plain integer literals. The two lookups differ in their defaults: the mode falls back to
  // GL_NONE, the function to 0.
  EXPECT_EQ(GetGLTextureCompareMode(eTextureCompareMode_None), static_cast<unsigned int>(GL_NONE));
  EXPECT_EQ(GetGLTextureCompareMode(eTextureCompareMode_RToTexture), static_cast<unsigned int>(GL_COMPARE_R_TO_TEXTURE));
  EXPECT_EQ(GetGLTextureCompareMode(eTextureCompareMode_LastEnum), static_cast<unsigned int>(GL_NONE));
  EXPECT_EQ(GetGLTextureCompareFunc(eTextureCompareFunc_LessOrEqual), static_cast<unsigned int>(GL_LEQUAL));
  EXPECT_EQ(GetGLTextureCompareFunc(eTextureCompareFunc_GreaterOrEqual), static_cast<unsigned int>(GL_GEQUAL));
  EXPECT_EQ(GetGLTextureCompareFunc(eTextureCompareFunc_LastEnum), 0u);
}

// The texture-environment parameters by value, then the function, source and operand values
// each group translates through; the value after each table gives 0.
TEST(GLTables, TextureEnvironmentEnumerationsTranslateValueByValue) {
  // The order is the two combiners, then sources and operands with the colour group ahead of the
  // alpha group, then the two scales. A swapped pair would set the alpha combiner where the colour
  // one was meant.
  const unsigned int vParam[] = {GL_COMBINE_RGB,   GL_COMBINE_ALPHA,  GL_SOURCE0_RGB,    GL_SOURCE1_RGB,
                                 GL_SOURCE2_RGB,   GL_SOURCE0_ALPHA,  GL_SOURCE1_ALPHA,  GL_SOURCE2_ALPHA,
                                 GL_OPERAND0_RGB,  GL_OPERAND1_RGB,   GL_OPERAND2_RGB,   GL_OPERAND0_ALPHA,
                                 GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA, GL_RGB_SCALE,      GL_ALPHA_SCALE, 0};
  for (int i = 0; i <= eTextureEnvParam_LastEnum; ++i)
    EXPECT_EQ(GetGLTextureParamEnum(static_cast<eTextureEnvParam>(i)), vParam[i]) << "parameter " << i;
  const unsigned int vFunc[] = {GL_MODULATE,     GL_REPLACE,     GL_ADD,         GL_SUBTRACT, GL_ADD_SIGNED,
                                GL_INTERPOLATE,  GL_DOT3_RGB,    GL_DOT3_RGBA,   0};
  for (int i = 0; i <= eTextureEnvFunc_LastEnum; ++i)
    EXPECT_EQ(GetGLTextureFuncEnum(static_cast<eTextureEnvFunc>(i)), vFunc[i]) << "function " << i;
  const unsigned int vSource[] = {GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR, GL_PREVIOUS, 0};
  for (int i = 0; i <= eTextureEnvSource_LastEnum; ++i)
    EXPECT_EQ(GetGLTextureSourceEnum(static_cast<eTextureEnvSource>(i)), vSource[i]) << "source " << i;
  const unsigned int vOperand[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0};
  for (int i = 0; i <= eTextureEnvOperand_LastEnum; ++i)
    EXPECT_EQ(GetGLTextureOpEnum(static_cast<eTextureEnvOperand>(i)), vOperand[i]) << "operand " << i;
}

// Every pixel format's GL pixel format and internal format, with and without sRGB, and the
// block formats' compressed internal formats.
TEST(GLTables, PixelFormatsTranslateToTheirGLFormats) {
  // mlInternalSRGB is the answer when sRGB is asked for. Formats without an sRGB counterpart carry
  // the same value in both internal columns.
  struct tCase {
    ePixelFormat mFormat;
    unsigned int mlPixel, mlInternal, mlInternalSRGB;
  };
  // BGR and BGRA differ from RGB and RGBA in the pixel format alone, because the channel order
  // describes the data handed over and not the storage. Block formats give 0 in these lookups and
  // are translated by GetGLCompressedFormatEnum, checked further down.
  const tCase vCases[] = {
      {ePixelFormat_Unknown, 0, 0, 0},
      {ePixelFormat_Alpha, GL_ALPHA, GL_ALPHA, GL_ALPHA},
      {ePixelFormat_Luminance, GL_LUMINANCE, GL_LUMINANCE, GL_LUMINANCE},
      {ePixelFormat_LuminanceAlpha, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
      {ePixelFormat_RGB, GL_RGB, GL_RGB, GL_SRGB8},
      {ePixelFormat_RGBA, GL_RGBA, GL_RGBA, GL_SRGB8_ALPHA8},
      {ePixelFormat_BGR, GL_BGR, GL_RGB, GL_SRGB8},
      {ePixelFormat_BGRA, GL_BGRA, GL_RGBA, GL_SRGB8_ALPHA8},
      {ePixelFormat_DXT1, 0, 0, 0},
      {ePixelFormat_3DC, 0, 0, 0},
      {ePixelFormat_Depth16, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16},
      {ePixelFormat_Depth24, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT24},
      {ePixelFormat_Depth32, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT32},
      {ePixelFormat_Alpha16, GL_ALPHA, GL_ALPHA16F_ARB, GL_ALPHA16F_ARB},
      {ePixelFormat_Luminance16, GL_LUMINANCE, GL_LUMINANCE16F_ARB, GL_LUMINANCE16F_ARB},
      {ePixelFormat_LuminanceAlpha16, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA16F_ARB},
      {ePixelFormat_R16, GL_RED, GL_R16F, GL_R16F},
      {ePixelFormat_RG16, GL_RG, GL_RG16F, GL_RG16F},
      {ePixelFormat_RGB16, GL_RGB, GL_RGB16F, GL_RGB16F},
      {ePixelFormat_RGBA16, GL_RGBA, GL_RGBA16F, GL_RGBA16F},
      {ePixelFormat_Alpha32, GL_ALPHA, GL_ALPHA32F_ARB, GL_ALPHA32F_ARB},
      {ePixelFormat_Luminance32, GL_LUMINANCE, GL_LUMINANCE32F_ARB, GL_LUMINANCE32F_ARB},
      {ePixelFormat_LuminanceAlpha32, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA32F_ARB, GL_LUMINANCE_ALPHA32F_ARB},
      {ePixelFormat_RGB32, GL_RGB, GL_RGB32F, GL_RGB32F},
      {ePixelFormat_RGBA32, GL_RGBA, GL_RGBA32F, GL_RGBA32F},
      {ePixelFormat_RGBA32UInt, GL_RGBA_INTEGER, GL_RGBA32UI, GL_RGBA32UI},
      // Packed depth and stencil travel as GL_DEPTH_STENCIL, the one format GL takes their type with.
      {ePixelFormat_Depth24Stencil8, GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8},
      {ePixelFormat_LastEnum, 0, 0, 0},
  };
  for (const tCase& c : vCases) {
    EXPECT_EQ(GetGLPixelFormatEnum(c.mFormat), c.mlPixel) << c.mFormat;
    EXPECT_EQ(GetGLInternalFormatEnum(c.mFormat, false), c.mlInternal) << c.mFormat;
    EXPECT_EQ(GetGLInternalFormatEnum(c.mFormat, true), c.mlInternalSRGB) << c.mFormat;
  }
  struct tCompressed {
    ePixelFormat mFormat;
    unsigned int mlInternal, mlInternalSRGB;
  };
  // DXT2, DXT4 and the uncompressed RGBA have no compressed GL format and give 0. 3DC gives the
  // same format with and without sRGB.
  const tCompressed vCompressed[] = {
      {ePixelFormat_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT},
      {ePixelFormat_DXT2, 0, 0},
      {ePixelFormat_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT},
      {ePixelFormat_DXT4, 0, 0},
      {ePixelFormat_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
      {ePixelFormat_3DC, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT},
      {ePixelFormat_RGBA, 0, 0},
  };
  for (const tCompressed& c : vCompressed) {
    EXPECT_EQ(GetGLCompressedFormatEnum(c.mFormat, false), c.mlInternal) << c.mFormat;
    EXPECT_EQ(GetGLCompressedFormatEnum(c.mFormat, true), c.mlInternalSRGB) << c.mFormat;
  }
}

// The position element sits at attribute 0, every other element one past its value; the named
// elements carry their shader names.
TEST(GLTables, VertexElementsHaveTheirAttributeSlotsAndNames) {
  const char* vNames[] = {"vtx_vNormal",     "vtx_vPosition",   "vtx_vColor",     nullptr,         "vtx_vTangent",
                          "vtx_vBoneIndices", "vtx_vBoneWeight", "vtx_vTexCoord0", "vtx_vTexCoord1", nullptr};
  // Elements 0 and 1 trade places and the rest move up by one: 0 goes to slot 1, 1 to slot 0, 2 to
  // slot 3, 9 to slot 10. Slot 2 is taken by none of these ten. Elements 3 and 9 have a slot but
  // no shader name.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(GetVertexAttribLocation(i), i == 1 ? 0 : i + 1) << i;
    const char* pName = GetVertexAttribName(i);
    if (vNames[i] == nullptr) {
      EXPECT_EQ(pName, nullptr) << i;
    } else {
      ASSERT_NE(pName, nullptr) << i;
      EXPECT_STREQ(pName, vNames[i]) << i;
    }
  }
}

}  // namespace
}  // namespace vyke
