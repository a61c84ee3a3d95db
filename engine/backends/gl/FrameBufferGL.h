#pragma once

// cFrameBufferGL: an OpenGL frame-buffer object with up to four colour attachments and a
// depth and a stencil attachment. Made by the device, owned by the graphics module; its
// attachments live on their own.

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GraphicsTypes.h"

namespace vyke {

class cFrameBufferGL : public iFrameBuffer {
 public:
  cFrameBufferGL(const tString& asName, iLowLevelGraphics* apLowLevelGraphics);
  ~cFrameBufferGL() override;

  void SetTexture2D(int alIdx, iTexture* apTexture, int alMipmapLevel = 0) override;
  void SetTexture3D(int alIdx, iTexture* apTexture, int alZ, int alMipmapLevel = 0) override;
  void SetTextureCube(int alIdx, iTexture* apTexture, int alFace, int alMipmapLevel = 0) override;
  void SetDepthTexture2D(iTexture* apTexture, int alMipmapLevel = 0) override;
  void SetDepthTextureCube(iTexture* apTexture, int alFace, int alMipmapLevel = 0) override;
  void SetDepthStencilBuffer(iDepthStencilBuffer* apBuffer) override;
  void SetFrameBufferValue(bool abX) override { mbSRGBWritesOff = abX; }
  bool GetFrameBufferValue() const override { return mbSRGBWritesOff; }
  bool CompileAndValidate() override;
  void PostBindUpdate() override;

  unsigned int GetHandle() const { return mlHandle; }

  // The error format (one %s: the frame buffer's name) logged for a GL completeness status other
  // than complete.
  static const char* GetIncompleteStatusMessage(unsigned int alStatus);

 private:
  // Binds this frame buffer for the scope and rebinds the device's current one afterwards.
  class cBindScope {
   public:
    explicit cBindScope(cFrameBufferGL* apFrameBuffer);
    ~cBindScope();

   private:
    unsigned int mlPrevious;
  };

  void AttachTexture(unsigned int alAttachment, iFrameBufferAttachment** apSlot, iTexture* apTexture,
                     eTextureType aRequiredType, int alFaceOrLayer, int alMipmapLevel);

  unsigned int mlHandle = 0;
  bool mbSRGBWritesOff = false;
};

}  // namespace vyke
