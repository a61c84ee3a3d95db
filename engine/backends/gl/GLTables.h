#pragma once

// Translation of the engine's graphics enumerations to OpenGL constants, for the whole
// OpenGL back end. Every value not in a table gives 0 unless noted.

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PixelFormat.h"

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
