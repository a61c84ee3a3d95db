/*
 * Maps the engine's graphics enumerations to the constants that OpenGL calls expect, one switch
 * per kind of value, and holds the image-size and Depth24 conversions that go with them. A texture
 * upload draws on several tables at once: the internal format says how GL stores the image, while
 * pixel format and data type describe the bytes handed over, so these entries must agree for a
 * format. The functions keep no state; only cTightPixelStore touches GL, changing the pixel
 * alignment for its scope. The helpers at the end tie vertex elements to attribute slots and
 * shader names.
 */
#include "engine/backends/gl/GLTables.h"

#include <GL/glew.h>

#include <algorithm>

namespace vyke {

namespace {
// Element value that GetVertexAttribLocation moves to slot 0. It has to match the case in
// GetVertexAttribName that returns vtx_vPosition.
constexpr int kPositionElement = 1;
}

unsigned int GetGLCompareFuncEnum(eDepthTestFunc aFunc) {
  switch (aFunc) {
    case eDepthTestFunc_Never: return GL_NEVER;
    case eDepthTestFunc_Less: return GL_LESS;
    case eDepthTestFunc_LessOrEqual: return GL_LEQUAL;
    case eDepthTestFunc_Greater: return GL_GREATER;
    case eDepthTestFunc_GreaterOrEqual: return GL_GEQUAL;
    case eDepthTestFunc_Equal: return GL_EQUAL;
    case eDepthTestFunc_NotEqual: return GL_NOTEQUAL;
    case eDepthTestFunc_Always: return GL_ALWAYS;
    default: return 0;
  }
}

// GL_ZERO is itself 0, so an unknown factor gives the same result as eBlendFunc_Zero and a caller
// can't use 0 to detect a bad value.
unsigned int GetGLBlendEnum(eBlendFunc aFunc) {
  switch (aFunc) {
    case eBlendFunc_Zero: return GL_ZERO;
    case eBlendFunc_One: return GL_ONE;
    case eBlendFunc_SrcColor: return GL_SRC_COLOR;
    case eBlendFunc_OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case eBlendFunc_DestColor: return GL_DST_COLOR;
    case eBlendFunc_OneMinusDestColor: return GL_ONE_MINUS_DST_COLOR;
    case eBlendFunc_SrcAlpha: return GL_SRC_ALPHA;
    case eBlendFunc_OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case eBlendFunc_DestAlpha: return GL_DST_ALPHA;
    case eBlendFunc_OneMinusDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case eBlendFunc_SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    default: return 0;
  }
}

// Sub is source minus destination and RevSub destination minus source, both after the blend
// factors are applied. Min and Max compare the raw colours, as GL ignores the factors for them.
// Addition has no case and comes from the default.
unsigned int GetGLBlendOpEnum(eBlendOp aOp) {
  switch (aOp) {
    case eBlendOp_Sub: return GL_FUNC_SUBTRACT;
    case eBlendOp_RevSub: return GL_FUNC_REVERSE_SUBTRACT;
    case eBlendOp_Min: return GL_MIN;
    case eBlendOp_Max: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// The plain increment and decrement clamp, while the Wrap forms roll over: in an 8-bit stencil
// buffer GL_INCR leaves 255 as it is and GL_INCR_WRAP turns it into 0. GL_ZERO is 0, so an unknown
// operation reads as eStencilOp_Zero.
unsigned int GetGLStencilOpEnum(eStencilOp aOp) {
  switch (aOp) {
    case eStencilOp_Keep: return GL_KEEP;
    case eStencilOp_Zero: return GL_ZERO;
    case eStencilOp_Replace: return GL_REPLACE;
    case eStencilOp_Increment: return GL_INCR;
    case eStencilOp_Decrement: return GL_DECR;
    case eStencilOp_Invert: return GL_INVERT;
    case eStencilOp_IncrementWrap: return GL_INCR_WRAP;
    case eStencilOp_DecrementWrap: return GL_DECR_WRAP;
    default: return 0;
  }
}

unsigned int GetGLTextureTargetEnum(eTextureType aType) {
  switch (aType) {
    case eTextureType_1D: return GL_TEXTURE_1D;
    case eTextureType_2D: return GL_TEXTURE_2D;
    case eTextureType_CubeMap: return GL_TEXTURE_CUBE_MAP;
    case eTextureType_3D: return GL_TEXTURE_3D;
    case eTextureType_2DArray: return GL_TEXTURE_2D_ARRAY;
    case eTextureType_Buffer: return GL_TEXTURE_BUFFER;
    default: return 0;
  }
}

unsigned int GetGLWrapEnum(eTextureWrap aMode) {
  switch (aMode) {
    // Both modes repeat the edge texel, so filtering at the rim never mixes in the border colour;
    // that takes ClampToBorder.
    case eTextureWrap_Clamp:
    case eTextureWrap_ClampToEdge: return GL_CLAMP_TO_EDGE;
    case eTextureWrap_ClampToBorder: return GL_CLAMP_TO_BORDER;
    case eTextureWrap_MirrorRepeat: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
  }
}

unsigned int GetGLTextureCompareMode(eTextureCompareMode aMode) {
  // With comparison on, a depth texture lookup returns the outcome of testing the reference
  // coordinate against the stored depth; with GL_NONE it returns the depth itself. Every mode
  // other than RToTexture turns comparison off.
  return aMode == eTextureCompareMode_RToTexture ? GL_COMPARE_R_TO_TEXTURE : GL_NONE;
}

unsigned int GetGLTextureCompareFunc(eTextureCompareFunc aFunc) {
  switch (aFunc) {
    case eTextureCompareFunc_LessOrEqual: return GL_LEQUAL;
    case eTextureCompareFunc_GreaterOrEqual: return GL_GEQUAL;
    default: return 0;
  }
}

// The format names the channels and their order in client memory but not their width, so the 8, 16
// and 32-bit variants share a result and GetGLPixelDataTypeEnum tells them apart. Block-compressed
// formats give 0 here and go through GetGLCompressedFormatEnum.
unsigned int GetGLPixelFormatEnum(ePixelFormat aFormat) {
  switch (aFormat) {
    case ePixelFormat_Alpha:
    case ePixelFormat_Alpha16:
    case ePixelFormat_Alpha32: return GL_ALPHA;
    case ePixelFormat_Luminance:
    case ePixelFormat_Luminance16:
    case ePixelFormat_Luminance32: return GL_LUMINANCE;
    case ePixelFormat_LuminanceAlpha:
    case ePixelFormat_LuminanceAlpha16:
    case ePixelFormat_LuminanceAlpha32: return GL_LUMINANCE_ALPHA;
    case ePixelFormat_RGB:
    case ePixelFormat_RGB16:
    case ePixelFormat_RGB32: return GL_RGB;
    case ePixelFormat_RGBA:
    case ePixelFormat_RGBA16:
    case ePixelFormat_RGBA32: return GL_RGBA;
    case ePixelFormat_BGR: return GL_BGR;
    case ePixelFormat_BGRA: return GL_BGRA;
    case ePixelFormat_Depth16:
    case ePixelFormat_Depth24:
    case ePixelFormat_Depth32: return GL_DEPTH_COMPONENT;
    // Packed depth and stencil travel only as GL_DEPTH_STENCIL: GL refuses their 24_8 type with
    // the depth-only format.
    case ePixelFormat_Depth24Stencil8: return GL_DEPTH_STENCIL;
    case ePixelFormat_R16: return GL_RED;
    case ePixelFormat_RG16: return GL_RG;
    // Integer storage needs an _INTEGER format: GL rejects plain GL_RGBA pixels for a GL_RGBA32UI
    // texture.
    case ePixelFormat_RGBA32UInt: return GL_RGBA_INTEGER;
    default: return 0;
  }
}

// abSRGB counts only for the 8-bit RGB, BGR, RGBA and BGRA formats and is ignored for the rest.
// The BGR orders share the RGB storage because channel order matters only in client memory; GL
// reorders during the transfer.
unsigned int GetGLInternalFormatEnum(ePixelFormat aFormat, bool abSRGB) {
  switch (aFormat) {
    case ePixelFormat_Alpha: return GL_ALPHA;
    case ePixelFormat_Luminance: return GL_LUMINANCE;
    case ePixelFormat_LuminanceAlpha: return GL_LUMINANCE_ALPHA;
    case ePixelFormat_RGB:
    case ePixelFormat_BGR: return abSRGB ? GL_SRGB8 : GL_RGB;
    case ePixelFormat_RGBA:
    case ePixelFormat_BGRA: return abSRGB ? GL_SRGB8_ALPHA8 : GL_RGBA;
    case ePixelFormat_Depth16: return GL_DEPTH_COMPONENT16;
    case ePixelFormat_Depth24: return GL_DEPTH_COMPONENT24;
    case ePixelFormat_Depth32: return GL_DEPTH_COMPONENT32;
    case ePixelFormat_Alpha16: return GL_ALPHA16F_ARB;
    case ePixelFormat_Luminance16: return GL_LUMINANCE16F_ARB;
    case ePixelFormat_LuminanceAlpha16: return GL_LUMINANCE_ALPHA16F_ARB;
    case ePixelFormat_R16: return GL_R16F;
    case ePixelFormat_RG16: return GL_RG16F;
    case ePixelFormat_RGB16: return GL_RGB16F;
    case ePixelFormat_RGBA16: return GL_RGBA16F;
    case ePixelFormat_Alpha32: return GL_ALPHA32F_ARB;
    case ePixelFormat_Luminance32: return GL_LUMINANCE32F_ARB;
    case ePixelFormat_LuminanceAlpha32: return GL_LUMINANCE_ALPHA32F_ARB;
    case ePixelFormat_RGB32: return GL_RGB32F;
    case ePixelFormat_RGBA32: return GL_RGBA32F;
    case ePixelFormat_RGBA32UInt: return GL_RGBA32UI;
    case ePixelFormat_Depth24Stencil8: return GL_DEPTH24_STENCIL8;
    default: return 0;
  }
}

// Each type reads exactly the bytes GetBytesPerPixel sizes a pixel at, except Depth24, which
// travels widened (see WidenDepth24).
unsigned int GetGLPixelDataTypeEnum(ePixelFormat aFormat) {
  // A format without a case gets GL_UNSIGNED_BYTE, not 0, which is how 8-bit formats such as RGBA
  // and BGR find their type. A new format with wider channels needs its own case, or its pixels
  // are read as bytes.
  switch (aFormat) {
    case ePixelFormat_Depth16: return GL_UNSIGNED_SHORT;
    case ePixelFormat_Depth24: return GL_UNSIGNED_INT;
    case ePixelFormat_Depth24Stencil8: return GL_UNSIGNED_INT_24_8;
    case ePixelFormat_Depth32:
    case ePixelFormat_Alpha32:
    case ePixelFormat_Luminance32:
    case ePixelFormat_LuminanceAlpha32:
    case ePixelFormat_RGB32:
    case ePixelFormat_RGBA32: return GL_FLOAT;
    case ePixelFormat_Alpha16:
    case ePixelFormat_Luminance16:
    case ePixelFormat_LuminanceAlpha16:
    case ePixelFormat_R16:
    case ePixelFormat_RG16:
    case ePixelFormat_RGB16:
    case ePixelFormat_RGBA16: return GL_HALF_FLOAT;
    case ePixelFormat_RGBA32UInt: return GL_UNSIGNED_INT;
    default: return GL_UNSIGNED_BYTE;
  }
}

// Any compressed format other than DXT1 counts as 16 bytes, so a new one with 8-byte blocks must
// be added here or GetPixelDataSize doubles its size.
int GetCompressedBlockBytes(ePixelFormat aFormat) {
  if (!IsCompressedPixelFormat(aFormat)) return 0;
  return aFormat == ePixelFormat_DXT1 ? 8 : 16;
}

int64_t GetPixelDataSize(ePixelFormat aFormat, const cVector3<int>& avSize) {
  // The 64-bit operands keep the products below from overflowing: 16384 x 16384 pixels of 16 bytes
  // make 4294967296 bytes, beyond the range of a 32-bit int.
  const int64_t w = std::max(avSize.x, 1), h = std::max(avSize.y, 1), d = std::max(avSize.z, 1);
  // Width and height round up to whole blocks: a 5 x 5 DXT1 image has 2 x 2 blocks and takes 32
  // bytes, and a 1 x 1 mip level still takes a full block of 8. Blocks are flat, so depth is not
  // rounded.
  if (IsCompressedPixelFormat(aFormat)) return ((w + 3) / 4) * ((h + 3) / 4) * d * GetCompressedBlockBytes(aFormat);
  // For Depth24 this is the size of the engine's three-byte pixels; the widened copy that goes to
  // GL needs four bytes a pixel.
  return w * h * d * GetBytesPerPixel(aFormat);
}

// Writes four bytes for every three it reads, so apDest needs room for alPixels integers and must
// not overlap the source. The bytes 56 34 12 (hex) make lDepth 0x123456, stored as 0x12345612.
void WidenDepth24(const unsigned char* apSrc, size_t alPixels, uint32_t* apDest) {
  for (size_t i = 0; i < alPixels; ++i, apSrc += 3) {
    const uint32_t lDepth = apSrc[0] | (uint32_t(apSrc[1]) << 8) | (uint32_t(apSrc[2]) << 16);
    // The low byte repeats the top one, so the largest depth becomes the largest integer.
    apDest[i] = (lDepth << 8) | (lDepth >> 16);
  }
}

// Drops the low byte that WidenDepth24 filled in, so a round trip is exact: 0x12345612 becomes
// 0x123456 and is written as 56 34 12. Other low bits are cut off, not rounded.
void NarrowDepth24(const uint32_t* apSrc, size_t alPixels, unsigned char* apDest) {
  for (size_t i = 0; i < alPixels; ++i, apDest += 3) {
    const uint32_t lDepth = apSrc[i] >> 8;
    apDest[0] = static_cast<unsigned char>(lDepth);
    apDest[1] = static_cast<unsigned char>(lDepth >> 8);
    apDest[2] = static_cast<unsigned char>(lDepth >> 16);
  }
}

// The DXT1 entries are the variants with alpha, so blocks that use the one-bit transparency keep
// it; the RGB variants would decode those texels as opaque.
unsigned int GetGLCompressedFormatEnum(ePixelFormat aFormat, bool abSRGB) {
  switch (aFormat) {
    case ePixelFormat_DXT1:
      return abSRGB ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case ePixelFormat_DXT3:
      return abSRGB ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case ePixelFormat_DXT5:
      return abSRGB ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    // Sampling this format returns the first channel in red, green and blue and the second in
    // alpha, so shaders read the pair from there. It has no sRGB form, and abSRGB is ignored.
    case ePixelFormat_3DC: return GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT;
    default: return 0;
  }
}

// Picks the glTexEnv parameter of the fixed-function texture combiner, while the three tables
// after this one supply values for it. The two scale parameters take a number instead, and GL
// accepts only 1, 2 or 4.
unsigned int GetGLTextureParamEnum(eTextureEnvParam aParam) {
  switch (aParam) {
    case eTextureEnvParam_ColorFunc: return GL_COMBINE_RGB;
    case eTextureEnvParam_AlphaFunc: return GL_COMBINE_ALPHA;
    case eTextureEnvParam_ColorSource0: return GL_SOURCE0_RGB;
    case eTextureEnvParam_ColorSource1: return GL_SOURCE1_RGB;
    case eTextureEnvParam_ColorSource2: return GL_SOURCE2_RGB;
    case eTextureEnvParam_AlphaSource0: return GL_SOURCE0_ALPHA;
    case eTextureEnvParam_AlphaSource1: return GL_SOURCE1_ALPHA;
    case eTextureEnvParam_AlphaSource2: return GL_SOURCE2_ALPHA;
    case eTextureEnvParam_ColorOperand0: return GL_OPERAND0_RGB;
    case eTextureEnvParam_ColorOperand1: return GL_OPERAND1_RGB;
    case eTextureEnvParam_ColorOperand2: return GL_OPERAND2_RGB;
    case eTextureEnvParam_AlphaOperand0: return GL_OPERAND0_ALPHA;
    case eTextureEnvParam_AlphaOperand1: return GL_OPERAND1_ALPHA;
    case eTextureEnvParam_AlphaOperand2: return GL_OPERAND2_ALPHA;
    case eTextureEnvParam_ColorScale: return GL_RGB_SCALE;
    case eTextureEnvParam_AlphaScale: return GL_ALPHA_SCALE;
    default: return 0;
  }
}

// GL takes the two dot-product functions for GL_COMBINE_RGB only. GL_DOT3_RGBA also writes its
// result to alpha, overriding the alpha combiner.
unsigned int GetGLTextureFuncEnum(eTextureEnvFunc aFunc) {
  switch (aFunc) {
    case eTextureEnvFunc_Modulate: return GL_MODULATE;
    case eTextureEnvFunc_Replace: return GL_REPLACE;
    case eTextureEnvFunc_Add: return GL_ADD;
    case eTextureEnvFunc_Subtract: return GL_SUBTRACT;
    case eTextureEnvFunc_AddSigned: return GL_ADD_SIGNED;
    case eTextureEnvFunc_Interpolate: return GL_INTERPOLATE;
    case eTextureEnvFunc_Dot3RGB: return GL_DOT3_RGB;
    case eTextureEnvFunc_Dot3RGBA: return GL_DOT3_RGBA;
    default: return 0;
  }
}

unsigned int GetGLTextureSourceEnum(eTextureEnvSource aSource) {
  switch (aSource) {
    case eTextureEnvSource_Texture: return GL_TEXTURE;
    case eTextureEnvSource_Constant: return GL_CONSTANT;
    case eTextureEnvSource_Primary: return GL_PRIMARY_COLOR;
    case eTextureEnvSource_Previous: return GL_PREVIOUS;
    default: return 0;
  }
}

// Combiner operands reuse GL's blend-factor names; here they select the colour or alpha of the
// chosen combiner source, or one minus it.
unsigned int GetGLTextureOpEnum(eTextureEnvOperand aOp) {
  switch (aOp) {
    case eTextureEnvOperand_Color: return GL_SRC_COLOR;
    case eTextureEnvOperand_OneMinusColor: return GL_ONE_MINUS_SRC_COLOR;
    case eTextureEnvOperand_Alpha: return GL_SRC_ALPHA;
    case eTextureEnvOperand_OneMinusAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return 0;
  }
}

// Reads the old values before changing them, so nested scopes unwind correctly. With GL's default
// alignment of 4, a row of five RGB byte pixels would be taken as 16 bytes instead of 15, and
// later rows would be skewed.
cTightPixelStore::cTightPixelStore() {
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &mlUnpack);
  glGetIntegerv(GL_PACK_ALIGNMENT, &mlPack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Alignment is state of the GL context, so the context that was current at construction must be
// current here as well.
cTightPixelStore::~cTightPixelStore() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, mlUnpack);
  glPixelStorei(GL_PACK_ALIGNMENT, mlPack);
}

// Position (1) goes to slot 0 and normal (0) to slot 1; colour (2) goes to 3. Slot 2 stays free,
// because the element that would land there is the position.
int GetVertexAttribLocation(int alElement) { return alElement == kPositionElement ? 0 : alElement + 1; }

// An element can have a slot but no name: 3 maps to slot 4 yet gives null here. Callers must check
// for null before handing the name to GL.
const char* GetVertexAttribName(int alElement) {
  switch (alElement) {
    case 0: return "vtx_vNormal";
    case 1: return "vtx_vPosition";
    case 2: return "vtx_vColor";
    case 4: return "vtx_vTangent";
    case 5: return "vtx_vBoneIndices";
    case 6: return "vtx_vBoneWeight";
    case 7: return "vtx_vTexCoord0";
    case 8: return "vtx_vTexCoord1";
    default: return nullptr;
  }
}

}  // namespace vyke
