/*
 * Gives back ends a common shape for render targets. A derived frame buffer fills the protected
 * attachment pointers and the size, which callers then read through the plain getters here.
 * Textures and depth-stencil buffers share one attachment base, so a slot can hold either, and the
 * type number tells them apart.
 */
#pragma once

// Render targets: the attachment base shared by textures and depth-stencil buffers, the frame
// buffer and the depth-stencil buffer. The graphics module owns them; a frame buffer does not
// own its attachments.

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iLowLevelGraphics;
class iTexture;

class iFrameBufferAttachment {
 public:
  // Virtual, so an attachment can be deleted through a pointer to this base.
  virtual ~iFrameBufferAttachment() = default;
  // 1 for textures, 0 for depth-stencil buffers.
  virtual int GetFrameBufferAttachmentType() const = 0;
};

class iDepthStencilBuffer : public iFrameBufferAttachment, public iScriptableBaseClass {
 public:
  int GetFrameBufferAttachmentType() const override { return 0; }
  tString GetScriptableClassName() const override { return "iDepthStencilBuffer"; }

  virtual const cVector2l& GetSize() const = 0;
  virtual int GetDepthBits() const = 0;
  virtual int GetStencilBits() const = 0;

  // Kept by the graphics module, which shares buffers between frame buffers.
  int GetUserCount() const { return mlUserCount; }
  // Counting only: a count that falls to 0 frees nothing here, so the holder of the buffer must
  // check GetUserCount itself.
  void IncUserCount() { ++mlUserCount; }
  void DecUserCount() { --mlUserCount; }

 private:
  // Starts at 0, so making a buffer doesn't count as using it.
  int mlUserCount = 0;
};

class iFrameBuffer : public iScriptableBaseClass {
 public:
  // A new frame buffer has no attachments and no valid size yet; the device pointer is stored and
  // never deleted by this class.
  iFrameBuffer(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
      : mpLowLevelGraphics(apLowLevelGraphics), msName(asName) {}

  tString GetScriptableClassName() const override { return "iFrameBuffer"; }

  virtual void SetTexture2D(int alIdx, iTexture* apTexture, int alMipmapLevel = 0) = 0;
  virtual void SetTexture3D(int alIdx, iTexture* apTexture, int alZ, int alMipmapLevel = 0) = 0;
  virtual void SetTextureCube(int alIdx, iTexture* apTexture, int alFace, int alMipmapLevel = 0) = 0;
  virtual void SetDepthTexture2D(iTexture* apTexture, int alMipmapLevel = 0) = 0;
  virtual void SetDepthTextureCube(iTexture* apTexture, int alFace, int alMipmapLevel = 0) = 0;
  virtual void SetDepthStencilBuffer(iDepthStencilBuffer* apBuffer) = 0;
  virtual void SetFrameBufferValue(bool abX) = 0;
  virtual bool GetFrameBufferValue() const = 0;
  virtual bool CompileAndValidate() = 0;
  virtual void PostBindUpdate() = 0;

  const tString& GetName() const { return msName; }
  const cVector2l& GetSize() const { return mvSize; }
  // Indices 0 to 3 are valid. Null means either an index outside that range or an empty slot, so a
  // caller can't tell the two apart by the result.
  iFrameBufferAttachment* GetColorAttachment(int alIdx) const {
    return alIdx >= 0 && alIdx < 4 ? mpColorAttachments[alIdx] : nullptr;
  }
  iFrameBufferAttachment* GetDepthAttachment() const { return mpDepthAttachment; }
  iFrameBufferAttachment* GetStencilAttachment() const { return mpStencilAttachment; }

 protected:
  iLowLevelGraphics* mpLowLevelGraphics;
  tString msName;
  // The length must match the limit in GetColorAttachment, or slots become unreachable or reads
  // run past the end.
  iFrameBufferAttachment* mpColorAttachments[4] = {nullptr, nullptr, nullptr, nullptr};
  iFrameBufferAttachment* mpDepthAttachment = nullptr;
  iFrameBufferAttachment* mpStencilAttachment = nullptr;
  // Stays at -1, -1 until a derived class writes it, so don't use it as a real extent before then.
  cVector2l mvSize = cVector2l(-1, -1);
};

}  // namespace vyke
