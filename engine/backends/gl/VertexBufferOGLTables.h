#pragma once

// GL values of the vertex-buffer enumerations and the draw statistics, shared by the two GL
// vertex-buffer kinds.

#include "engine/graphics/VertexBuffer.h"

namespace vyke {

// GL_FLOAT, GL_INT or GL_UNSIGNED_BYTE; GL_FLOAT for unknown formats.
unsigned int GetGLVertexFormatEnum(int alFormat);
// GL_DYNAMIC_DRAW, GL_STREAM_DRAW, or GL_STATIC_DRAW for every other value.
unsigned int GetGLVertexUsageEnum(eVertexBufferUsage aUsage);
// GL_POINTS for Point and every value not listed.
unsigned int GetGLDrawTypeEnum(eVertexBufferDrawType aType);
// How many attribute locations the current GL has; element types past them have no attribute.
int GetGLVertexAttribNum();

}  // namespace vyke
