/*
 * Makes one GL render buffer in the constructor and deletes it in the destructor. ChooseFormat
 * first turns the two bit counts into a GL format, and GL is asked for a buffer only if there is
 * one; otherwise the handle stays 0.
 */
#include "engine/backends/gl/DepthStencilBufferGL.h"

#include <GL/glew.h>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// 0 when the combination has no render-buffer format; the reason is logged.
GLenum ChooseFormat(int alDepthBits, int alStencilBits) {
  // Zero or negative bits mean that part is not wanted. With neither wanted, this exit logs
  // nothing.
  if (alDepthBits <= 0 && alStencilBits <= 0) return 0;
  if (alDepthBits <= 0) {
    switch (alStencilBits) {
      case 1: return GL_STENCIL_INDEX1;
      case 4: return GL_STENCIL_INDEX4;
      case 8: return GL_STENCIL_INDEX8;
      case 16: return GL_STENCIL_INDEX16;
      default:
        Error(eLogLabel_Graphics, "Invalid stencil format: %d bits! Could not create stencil buffer\n", alStencilBits);
        return 0;
    }
  }
  if (alStencilBits <= 0) {
    switch (alDepthBits) {
      case 16: return GL_DEPTH_COMPONENT16;
      case 24: return GL_DEPTH_COMPONENT24;
      case 32: return GL_DEPTH_COMPONENT32;
      default:
        Error(eLogLabel_Graphics, "Invalid depth format: %d bits! Could not create depth buffer\n", alDepthBits);
        return 0;
    }
  }
  // Holding both parts in one buffer needs GL 3.0 or the packed depth-stencil extension.
  if (!GLEW_VERSION_3_0 && !GLEW_EXT_packed_depth_stencil) {
    Error(eLogLabel_Graphics, "Drivers does not support packed depth and stencil!\n");
    return 0;
  }
  // 24 and 8 is the one pair accepted; 32 and 8, for example, is logged and gives 0, though 32
  // depth bits alone are fine.
  if (alDepthBits == 24 && alStencilBits == 8) return GL_DEPTH24_STENCIL8;
  Error(eLogLabel_Graphics,
        "Depth-stencil has %d depth bits and %d stencil bits! Only a combination of 24 depth bits and 8 stencil bits "
        "is supported!\n",
        alDepthBits, alStencilBits);
  return 0;
}

}  // namespace

cDepthStencilBufferGL::cDepthStencilBufferGL(const cVector2l& avSize, int alDepthBits, int alStencilBits)
    : mvSize(avSize), mlDepthBits(alDepthBits), mlStencilBits(alStencilBits) {
  GLenum lFormat = ChooseFormat(alDepthBits, alStencilBits);
  if (lFormat == 0) return;
  GLuint lHandle = 0;
  glGenRenderbuffers(1, &lHandle);
  mlHandle = lHandle;
  // The buffer stays bound to GL_RENDERBUFFER after the constructor returns.
  glBindRenderbuffer(GL_RENDERBUFFER, mlHandle);
  glRenderbufferStorage(GL_RENDERBUFFER, lFormat, mvSize.x, mvSize.y);
}

cDepthStencilBufferGL::~cDepthStencilBufferGL() {
  if (mlHandle == 0) return;
  GLuint lHandle = mlHandle;
  glDeleteRenderbuffers(1, &lHandle);
}

}  // namespace vyke
