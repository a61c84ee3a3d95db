#include "engine/graphics/GraphicsFormatTables.h"

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Texture.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kGraphicsLogLabel = 4;
constexpr int kTextureAttachmentType = 1;
}  // namespace

int GetVertexElementFlag(int alType) { return GetElementBit(alType); }

eVertexBufferElement GetVertexElementTypeFromFlag(int alFlag) {
  switch (alFlag) {
    case 0x1: return eVertexBufferElement_Normal;
    case 0x2: return eVertexBufferElement_Position;
    case 0x4: return eVertexBufferElement_Color0;
    case 0x8: return eVertexBufferElement_Color1;
    case 0x10: return eVertexBufferElement_TexCoord0;
    case 0x20: return eVertexBufferElement_Tangent;
    case 0x40: return eVertexBufferElement_BoneIndices;
    case 0x80: return eVertexBufferElement_BoneWeight;
    case 0x100: return eVertexBufferElement_TexCoord4;
    case 0x200: return eVertexBufferElement_TexCoord5;
    case 0x400: return eVertexBufferElement_TexCoord6;
    case 0x800: return eVertexBufferElement_TexCoord7;
    case 0x1000: return eVertexBufferElement_TexCoord8;
    default: return eVertexBufferElement_LastEnum;
  }
}

iTexture* ToTexture(iFrameBufferAttachment* apAttachment) {
  // An empty frame-buffer slot is an ordinary answer, not an error.
  if (apAttachment == nullptr) return nullptr;
  if (apAttachment->GetFrameBufferAttachmentType() != kTextureAttachmentType) return nullptr;
  // The attachment base sits at an offset inside iTexture, so the cast must know the real
  // object; a checked cast also keeps a wrongly reporting attachment from becoming a bad pointer.
  auto* pTexture = dynamic_cast<iTexture*>(apAttachment);
  if (pTexture == nullptr) {
    Error(kGraphicsLogLabel, "Frame buffer attachment %p reports a texture but is none\n",
          static_cast<void*>(apAttachment));
  }
  return pTexture;
}

}  // namespace vyke
