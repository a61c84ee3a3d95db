#pragma once

// Translation of the engine's graphics enumerations to OpenGL constants, for the whole
// OpenGL back end. Every value not in a table gives 0 unless noted.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/system/Vector3.h"

namespace vyke {

unsigned int GetGLCompareFuncEnum(eDepthTestFunc aFunc);
unsigned int GetGLBlendEnum(eBlendFunc aFunc);
// Unknown values give GL_FUNC_ADD.
unsigned int GetGLBlendOpEnum(eBlendOp aOp);
unsigned int GetGLStencilOpEnum(eStencilOp aOp);
unsigned int GetGLTextureTargetEnum(eTextureType aType);
// Unknown values give GL_REPEAT.
unsigned int GetGLWrapEnum(eTextureWrap aMode);
unsigned int GetGLTextureCompareMode(eTextureCompareMode aMode);
unsigned int GetGLTextureCompareFunc(eTextureCompareFunc aFunc);
unsigned int GetGLPixelFormatEnum(ePixelFormat aFormat);
unsigned int GetGLInternalFormatEnum(ePixelFormat aFormat, bool abSRGB);
unsigned int GetGLPixelDataTypeEnum(ePixelFormat aFormat);
unsigned int GetGLCompressedFormatEnum(ePixelFormat aFormat, bool abSRGB);

// Bytes of one 4 x 4 block of a block-compressed format; 0 for other formats.
int GetCompressedBlockBytes(ePixelFormat aFormat);
// Bytes of a whole image of the size (components below 1 count as 1): whole 4 x 4 blocks for
// block-compressed formats, bytes per pixel times pixels for the others.
int64_t GetPixelDataSize(ePixelFormat aFormat, const cVector3<int>& avSize);

// GL has no type for the engine's three-byte Depth24 pixels, so they travel to and from GL as
// 32-bit integers with the depth in the top 24 bits. Depths are little-endian in memory.
void WidenDepth24(const unsigned char* apSrc, size_t alPixels, uint32_t* apDest);
void NarrowDepth24(const uint32_t* apSrc, size_t alPixels, unsigned char* apDest);
unsigned int GetGLTextureParamEnum(eTextureEnvParam aParam);
unsigned int GetGLTextureFuncEnum(eTextureEnvFunc aFunc);
unsigned int GetGLTextureSourceEnum(eTextureEnvSource aSource);
unsigned int GetGLTextureOpEnum(eTextureEnvOperand aOp);

// Attribute slots of the vertex elements: position at 0, every other element at its value + 1.
int GetVertexAttribLocation(int alElement);
// Null for elements that have no attribute name.
const char* GetVertexAttribName(int alElement);

// Tightly packed pixel rows (pack and unpack alignment 1) for the scope's lifetime, so rows
// that are not a multiple of 4 bytes are read and written as the engine stores them.
class cTightPixelStore {
 public:
  cTightPixelStore();
  ~cTightPixelStore();
  cTightPixelStore(const cTightPixelStore&) = delete;
  cTightPixelStore& operator=(const cTightPixelStore&) = delete;

 private:
  int mlUnpack = 4;
  int mlPack = 4;
};

}  // namespace vyke
