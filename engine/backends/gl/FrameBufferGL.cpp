/*
 * Keeps a GL frame buffer object and a record of its attachments in step. The texture setters pass
 * through AttachTexture, which checks the request, attaches under a cBindScope and then records
 * the pointer; render buffers are recorded in the same depth and stencil slots. CompileAndValidate
 * reads the colour record to choose draw buffers, so it has to run after the attachments are set.
 * PostBindUpdate walks the same record to refresh mipmaps. The attachments are kept as plain
 * pointers and are not deleted here.
 */
#include "engine/backends/gl/FrameBufferGL.h"

#include <GL/glew.h>

#include <vector>

#include "engine/backends/gl/DepthStencilBufferGL.h"
#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// Binds the frame buffer for the length of a scope, because GL's attach and status calls act on
// whichever one is bound. The one to restore comes from the device's record, not from GL, and is 0
// when there is no device or no current frame buffer. A scope opened inside another would
// therefore end on the device's frame buffer, not on the outer scope's.
cFrameBufferGL::cBindScope::cBindScope(cFrameBufferGL* apFrameBuffer) : mlPrevious(0) {
  iFrameBuffer* pCurrent =
      apFrameBuffer->mpLowLevelGraphics ? apFrameBuffer->mpLowLevelGraphics->GetCurrentFrameBuffer() : nullptr;
  if (pCurrent) mlPrevious = static_cast<cFrameBufferGL*>(pCurrent)->GetHandle();
  glBindFramebuffer(GL_FRAMEBUFFER, apFrameBuffer->mlHandle);
}

cFrameBufferGL::cBindScope::~cBindScope() { glBindFramebuffer(GL_FRAMEBUFFER, mlPrevious); }

cFrameBufferGL::cFrameBufferGL(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iFrameBuffer(asName, apLowLevelGraphics) {
  GLuint lHandle = 0;
  glGenFramebuffers(1, &lHandle);
  mlHandle = lHandle;
}

cFrameBufferGL::~cFrameBufferGL() {
  // The device would otherwise keep a pointer to this and call it at the next binding.
  if (mpLowLevelGraphics && mpLowLevelGraphics->GetCurrentFrameBuffer() == this)
    mpLowLevelGraphics->SetCurrentFrameBuffer(nullptr, cVector2l(0, 0), cVector2l(-1, -1));
  GLuint lHandle = mlHandle;
  glDeleteFramebuffers(1, &lHandle);
}

// Shared path of the texture setters. The slot is written only after the checks have passed, so a
// refused call leaves both GL and the record as they were.
void cFrameBufferGL::AttachTexture(unsigned int alAttachment, iFrameBufferAttachment** apSlot, iTexture* apTexture,
                                   eTextureType aRequiredType, int alFaceOrLayer, int alMipmapLevel) {
  // Detaching needs no type or level check, and leaves mvSize as it is.
  if (apTexture == nullptr) {
    cBindScope bind(this);
    glFramebufferTexture2D(GL_FRAMEBUFFER, alAttachment, GL_TEXTURE_2D, 0, 0);
    // The record follows GL: nothing is attached there any more. A kept pointer would still be
    // listed as a draw buffer and reach a texture its owner may since have deleted.
    *apSlot = nullptr;
    return;
  }
  // A texture of another type is ignored without a log entry.
  if (apTexture->GetType() != aRequiredType) return;
  // The level also shifts the size below, which a negative or huge level would make undefined.
  if (alMipmapLevel < 0 || alMipmapLevel > 30) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' cannot attach mip level %d\n", msName.c_str(), alMipmapLevel);
    return;
  }

  // GL refuses a face or layer the texture does not have, and the slot would then record a
  // texture that is not attached.
  if (aRequiredType == eTextureType_CubeMap && (alFaceOrLayer < 0 || alFaceOrLayer > 5)) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' cannot attach cube face %d\n", msName.c_str(), alFaceOrLayer);
    return;
  }
  if (aRequiredType == eTextureType_3D && (alFaceOrLayer < 0 || alFaceOrLayer >= apTexture->GetDepth())) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' cannot attach layer %d of %d\n", msName.c_str(), alFaceOrLayer,
          apTexture->GetDepth());
    return;
  }

  // The handle is read once, at this moment; if the texture later gets another handle, GL still
  // refers to this one until the texture is attached again.
  GLuint lHandle = static_cast<cSDLTexture*>(apTexture)->GetCurrentHandle();
  {
    cBindScope bind(this);
    if (aRequiredType == eTextureType_CubeMap)
      glFramebufferTexture2D(GL_FRAMEBUFFER, alAttachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + alFaceOrLayer, lHandle,
                             alMipmapLevel);
    else if (aRequiredType == eTextureType_3D)
      glFramebufferTexture3D(GL_FRAMEBUFFER, alAttachment, GL_TEXTURE_3D, lHandle, alMipmapLevel, alFaceOrLayer);
    else
      glFramebufferTexture2D(GL_FRAMEBUFFER, alAttachment, GetGLTextureTargetEnum(aRequiredType), lHandle,
                             alMipmapLevel);
  }
  *apSlot = apTexture;
  // An x of -1 marks a size not yet set, so the first attachment decides it and later ones do not
  // change it. A 1024 x 512 texture attached at level 2 gives 256 x 128.
  if (mvSize.x == -1) mvSize = cVector2l(apTexture->GetWidth() >> alMipmapLevel, apTexture->GetHeight() >> alMipmapLevel);
}

// A colour index past the four slots has no slot to record in and no attachment point GL would
// take, so it is refused with an error rather than written past the slot array.
void cFrameBufferGL::SetTexture2D(int alIdx, iTexture* apTexture, int alMipmapLevel) {
  if (alIdx < 0 || alIdx >= 4) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' has no colour attachment %d\n", msName.c_str(), alIdx);
    return;
  }
  // GL numbers its colour attachment points in sequence, so the slot index can simply be added.
  // The 0 is the face or layer, which a 2D texture does not use.
  AttachTexture(GL_COLOR_ATTACHMENT0 + alIdx, &mpColorAttachments[alIdx], apTexture, eTextureType_2D, 0,
                alMipmapLevel);
}

void cFrameBufferGL::SetTexture3D(int alIdx, iTexture* apTexture, int alZ, int alMipmapLevel) {
  if (alIdx < 0 || alIdx >= 4) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' has no colour attachment %d\n", msName.c_str(), alIdx);
    return;
  }
  AttachTexture(GL_COLOR_ATTACHMENT0 + alIdx, &mpColorAttachments[alIdx], apTexture, eTextureType_3D, alZ,
                alMipmapLevel);
}

void cFrameBufferGL::SetTextureCube(int alIdx, iTexture* apTexture, int alFace, int alMipmapLevel) {
  if (alIdx < 0 || alIdx >= 4) {
    Error(eLogLabel_Graphics, "Frame buffer '%s' has no colour attachment %d\n", msName.c_str(), alIdx);
    return;
  }
  AttachTexture(GL_COLOR_ATTACHMENT0 + alIdx, &mpColorAttachments[alIdx], apTexture, eTextureType_CubeMap, alFace,
                alMipmapLevel);
}

void cFrameBufferGL::SetDepthTexture2D(iTexture* apTexture, int alMipmapLevel) {
  // Only the depth slot changes; a stencil buffer attached earlier stays in place.
  AttachTexture(GL_DEPTH_ATTACHMENT, &mpDepthAttachment, apTexture, eTextureType_2D, 0, alMipmapLevel);
}

void cFrameBufferGL::SetDepthTextureCube(iTexture* apTexture, int alFace, int alMipmapLevel) {
  AttachTexture(GL_DEPTH_ATTACHMENT, &mpDepthAttachment, apTexture, eTextureType_CubeMap, alFace, alMipmapLevel);
}

// Attaches the buffer to each point it has bits for: one with 24 depth and 8 stencil bits goes to
// both, while one with depth alone leaves the present stencil attachment untouched. Null clears
// both points, including a depth texture set earlier.
void cFrameBufferGL::SetDepthStencilBuffer(iDepthStencilBuffer* apBuffer) {
  cBindScope bind(this);
  if (apBuffer == nullptr) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    // As with a null texture, the record follows GL, so no pointer to a detached buffer is kept.
    mpDepthAttachment = nullptr;
    mpStencilAttachment = nullptr;
    return;
  }
  GLuint lHandle = static_cast<cDepthStencilBufferGL*>(apBuffer)->GetHandle();
  if (apBuffer->GetDepthBits() > 0) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lHandle);
    mpDepthAttachment = apBuffer;
  }
  if (apBuffer->GetStencilBits() > 0) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, lHandle);
    mpStencilAttachment = apBuffer;
  }
  if (mvSize.x == -1) mvSize = apBuffer->GetSize();
}

// Each message is used by CompileAndValidate as a format string with the name as its one argument,
// so a new message must hold exactly one %s. Unlisted statuses get the general text.
const char* cFrameBufferGL::GetIncompleteStatusMessage(unsigned int alStatus) {
  const char* pMessage = "Frame buffer '%s' is not complete! Unknown error!\n";
  switch (alStatus) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      pMessage = "Frame buffer '%s' is not complete! Incomplete attachments!\n";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      pMessage = "Frame buffer '%s' is not complete! Missing attachments!\n";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
      pMessage = "Frame buffer '%s' is not complete! Incomplete dimensions!\n";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
      pMessage = "Frame buffer '%s' is not complete! Incomplete formats!\n";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
      pMessage = "Frame buffer '%s' is not complete! Incomplete draw buffer!\n";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
      pMessage = "Frame buffer '%s' is not complete! Incomplete read buffer!\n";
      break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
      pMessage = "Frame buffer '%s' is not complete! Format is unsupported!\n";
      break;
    default: break;
  }
  return pMessage;
}

bool cFrameBufferGL::CompileAndValidate() {
  cBindScope bind(this);
  std::vector<GLenum> vBuffers;
  for (int i = 0; i < 4; ++i)
    if (mpColorAttachments[i]) vBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
  // With no colour attachment, drawing and reading are switched off. A new frame buffer object
  // draws to colour attachment 0 by default, and many GL versions call a depth-only one incomplete
  // for that reason.
  if (vBuffers.empty()) {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  } else if (vBuffers.size() == 1) {
    glDrawBuffer(vBuffers[0]);
    glReadBuffer(vBuffers[0]);
  } else {
    // The list is packed, so shader outputs follow the order of used slots and not their numbers:
    // with slots 0 and 2 filled, output 1 writes to attachment 2.
    glDrawBuffers(static_cast<GLsizei>(vBuffers.size()), vBuffers.data());
  }

  // The status can depend on the draw and read buffers, so it is asked for after they are set and
  // while the scope still has this frame buffer bound.
  GLenum lStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (lStatus == GL_FRAMEBUFFER_COMPLETE) return true;
  const char* pMessage = GetIncompleteStatusMessage(lStatus);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  Error(eLogLabel_Graphics, pMessage, msName.c_str());
#pragma GCC diagnostic pop
  return false;
}

// Rebuilds the smaller mip levels of attached textures that use them, as drawing into one level
// does not update the others. A texture held in two slots is rebuilt twice.
void cFrameBufferGL::PostBindUpdate() {
  iFrameBufferAttachment* vAttachments[] = {mpColorAttachments[0], mpColorAttachments[1], mpColorAttachments[2],
                                            mpColorAttachments[3], mpDepthAttachment,     mpStencilAttachment};
  for (iFrameBufferAttachment* pAttachment : vAttachments) {
    // The type test guards the cast below: render buffers share these slots and must not be
    // treated as textures.
    if (pAttachment == nullptr || pAttachment->GetFrameBufferAttachmentType() != 1) continue;
    auto* pTexture = static_cast<iTexture*>(static_cast<cSDLTexture*>(pAttachment));
    if (pTexture->GetUseMipMaps()) pTexture->GenerateMipmaps();
  }
}

}  // namespace vyke
