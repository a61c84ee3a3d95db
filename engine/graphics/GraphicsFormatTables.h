#pragma once

// Free functions that translate between the numbers vertex buffers, frame buffers and their
// users exchange. The flag of a type is GetElementBit's table and the byte size of a component
// is GetVertexElementFormatSize, both beside iVertexBuffer; this adds the names the mesh code
// uses and the way back from a flag and from an attachment.

#include "engine/graphics/VertexBuffer.h"

namespace vyke {

class iFrameBufferAttachment;
class iTexture;

// The element flag of a vertex element type; 0 for values outside 0 to 15.
int GetVertexElementFlag(int alType);

// The element type holding a flag; a flag two types share gives the lower one (Tangent,
// BoneIndices, BoneWeight). Anything but a single known flag gives eVertexBufferElement_LastEnum.
eVertexBufferElement GetVertexElementTypeFromFlag(int alFlag);

// The texture behind an attachment that reports itself as one; null for depth-stencil buffers
// and for a null attachment.
iTexture* ToTexture(iFrameBufferAttachment* apAttachment);

}  // namespace vyke
