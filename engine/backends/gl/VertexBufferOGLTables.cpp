/*
 * Translates the engine's vertex-buffer enumerations into GL constants and asks the driver how
 * many attribute locations it has. The translations are plain switches that keep no state, and
 * each falls back to a valid GL constant instead of reporting an unlisted value. The attribute
 * query needs a current GL context.
 */
#include "engine/backends/gl/VertexBufferOGLTables.h"

#include <GL/glew.h>

namespace vyke {

unsigned int GetGLVertexFormatEnum(int alFormat) {
  switch (alFormat) {
    case eVertexBufferElementFormat_Int: return GL_INT;
    case eVertexBufferElementFormat_Byte: return GL_UNSIGNED_BYTE;
    default: return GL_FLOAT;
  }
}

unsigned int GetGLVertexUsageEnum(eVertexBufferUsage aUsage) {
  switch (aUsage) {
    case eVertexBufferUsage_Dynamic: return GL_DYNAMIC_DRAW;
    case eVertexBufferUsage_Stream: return GL_STREAM_DRAW;
    default: return GL_STATIC_DRAW;
  }
}

unsigned int GetGLDrawTypeEnum(eVertexBufferDrawType aType) {
  switch (aType) {
    case eVertexBufferDrawType_Tri: return GL_TRIANGLES;
    case eVertexBufferDrawType_TriStrip: return GL_TRIANGLE_STRIP;
    case eVertexBufferDrawType_TriFan: return GL_TRIANGLE_FAN;
    case eVertexBufferDrawType_Quad: return GL_QUADS;
    case eVertexBufferDrawType_QuadStrip: return GL_QUAD_STRIP;
    case eVertexBufferDrawType_Line: return GL_LINES;
    case eVertexBufferDrawType_LineLoop: return GL_LINE_LOOP;
    case eVertexBufferDrawType_LineStrip: return GL_LINE_STRIP;
    case eVertexBufferDrawType_Patch: return GL_PATCHES;
    default: return GL_POINTS;
  }
}

int GetGLVertexAttribNum() {
  // Starts at 0 because glGetIntegerv leaves its output untouched on an error; a caller that
  // compares locations with the result then skips them all.
  GLint lMaxAttribs = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &lMaxAttribs);
  return lMaxAttribs;
}

}  // namespace vyke
