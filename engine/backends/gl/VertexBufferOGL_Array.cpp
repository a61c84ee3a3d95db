/*
 * Draws vertex data straight from client memory, without GL buffer objects. Bind hands GL the
 * address of each element's array, and both the plain and the instanced draws end in DrawRange,
 * which issues the GL call and updates the render counters. The device remembers which buffer is
 * current, so repeated draws of one buffer can skip the binding. GL reads the arrays when it
 * draws, so their memory must stay in place from Bind until the draw.
 */
#include "engine/backends/gl/VertexBufferOGL_Array.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/VertexBufferOGLTables.h"
#include "engine/backends/gl/VertexBufferOGL_VBO.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cVertexBufferOGL_Array::cVertexBufferOGL_Array(iLowLevelGraphics* apLowLevelGraphics,
                                               eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                               bool abReleaseCpuData, int alReserveVertexNum, int alReserveIndexNum)
    : iVertexBufferOpenGL(apLowLevelGraphics, eVertexBufferType_Array, aDrawType, aUsage, abReleaseCpuData,
                          alReserveVertexNum, alReserveIndexNum) {}

cVertexBufferOGL_Array::~cVertexBufferOGL_Array() {
  // The device must not keep comparing against a buffer that is gone.
  if (IsCurrentOnDevice()) mpLowLevelGraphics->SetCurrentVertexBuffer(nullptr);
}

// False also when the device is null or of another class, in which case DrawInstanced binds on
// every call.
bool cVertexBufferOGL_Array::IsCurrentOnDevice() const {
  auto* pDevice = dynamic_cast<cLowLevelGraphicsSDL*>(mpLowLevelGraphics);
  return pDevice && pDevice->GetCurrentVertexBuffer() == this;
}

void cVertexBufferOGL_Array::Bind() {
  // With a buffer object's vertex-array object still bound, the pointers would be recorded in it
  // and the draws would read that buffer's indices.
  cVertexBufferOGL_VBO::UnbindVertexArrayObject();
  // With buffer 0 bound, GL takes the pointers given to it as memory addresses; with a buffer
  // object bound it would read them as offsets into that object.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  // Arrays left enabled by a buffer with more elements would point into memory that is not ours.
  const GLuint lMaxAttribs = static_cast<GLuint>(GetGLVertexAttribNum());
  for (int lType = 0; lType < eVertexBufferElement_LastEnum; ++lType) {
    // The unsigned cast turns a negative location into a huge one, so the range check drops it as
    // well.
    const GLuint lLocation = static_cast<GLuint>(GetVertexAttribLocation(lType));
    // A location the GL lacks can hold no array; asking for it only raises a GL error.
    if (lLocation >= lMaxAttribs) continue;
    cVertexBufferElement* pElement = GetElement(lType);
    if (pElement == nullptr) {
      glDisableVertexAttribArray(lLocation);
      continue;
    }
    glEnableVertexAttribArray(lLocation);
    // Stride 0 means tightly packed values. GL_FALSE leaves integers unscaled, so a byte of 255
    // reaches a float shader input as 255.0, not 1.0.
    glVertexAttribPointer(lLocation, pElement->mlNum, GetGLVertexFormatEnum(pElement->mFormat), GL_FALSE, 0,
                          pElement->GetData());
  }
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentVertexBuffer(this);
}

void cVertexBufferOGL_Array::UnBindArrays() {
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const GLuint lMaxAttribs = static_cast<GLuint>(GetGLVertexAttribNum());
  for (const cVertexBufferElement& element : mvElements) {
    const GLuint lLocation = static_cast<GLuint>(GetVertexAttribLocation(element.mType));
    if (lLocation < lMaxAttribs) glDisableVertexAttribArray(lLocation);
  }
  // Clearing the current buffer makes the next DrawInstanced call Bind again, which enables the
  // arrays switched off here.
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentVertexBuffer(nullptr);
}

void cVertexBufferOGL_Array::Draw(eVertexBufferDrawType aDrawType, int alFirstIndex, int alCount) {
  DrawInstanced(1, aDrawType, alFirstIndex, alCount);
}

void cVertexBufferOGL_Array::DrawIndices(const uint32_t* apIndices, eVertexBufferDrawType aDrawType,
                                         int alFirstIndex, int alCount) {
  DrawIndicesInstanced(apIndices, 1, aDrawType, alFirstIndex, alCount);
}

void cVertexBufferOGL_Array::DrawInstanced(int alInstances, eVertexBufferDrawType aDrawType, int alFirstIndex,
                                           int alCount) {
  // Being current is not enough: a vertex-array object bound since then brings its own attribute
  // pointers and index buffer, so that case binds again too.
  if (!IsCurrentOnDevice() || !cVertexBufferOGL_VBO::IsNoVertexArrayBound()) Bind();

  const int lIndexNum = GetIndexNum();
  // A negative count asks for the default: mlElementNum when it is not negative, otherwise every
  // index.
  if (alCount < 0) alCount = mlElementNum >= 0 ? mlElementNum : lIndexNum;
  if (alFirstIndex < 0) alFirstIndex = 0;
  // Clamps the range to the indices held. With 36 indices, first 30 and count 12 give 6; first 40
  // gives -4, which the next check rejects.
  if (alFirstIndex + alCount > lIndexNum) alCount = lIndexNum - alFirstIndex;
  if (alCount <= 0 || mvIndexArray.empty()) return;
  DrawRange(mvIndexArray.data() + alFirstIndex, alInstances, aDrawType, alCount);
}

void cVertexBufferOGL_Array::DrawIndicesInstanced(const uint32_t* apIndices, int alInstances,
                                                  eVertexBufferDrawType aDrawType, int alFirstIndex, int alCount) {
  if (apIndices == nullptr || alFirstIndex < 0) {
    Error(eLogLabel_Graphics, "Drawing a client-array vertex buffer needs an index array!\n");
    return;
  }
  // Another buffer's vertex-array object would lend its index buffer to this draw.
  if (!cVertexBufferOGL_VBO::IsNoVertexArrayBound()) Bind();
  // The length of apIndices is unknown here, so the caller must supply at least alFirstIndex +
  // alCount entries. Unlike in DrawInstanced, a negative count draws nothing.
  DrawRange(apIndices + alFirstIndex, alInstances, aDrawType, alCount);
}

void cVertexBufferOGL_Array::DrawRange(const uint32_t* apIndices, int alInstances, eVertexBufferDrawType aDrawType,
                                       int alCount) {
  if (alCount <= 0) return;
  // LastEnum stands for the draw type the buffer was created with.
  if (aDrawType == eVertexBufferDrawType_LastEnum) aDrawType = mDrawType;
  const GLenum lPrimitive = GetGLDrawTypeEnum(aDrawType);
  if (alInstances > 1)
    glDrawElementsInstanced(lPrimitive, alCount, GL_UNSIGNED_INT, apIndices, alInstances);
  else
    glDrawElements(lPrimitive, alCount, GL_UNSIGNED_INT, apIndices);

  ++cRenderCounters::mlDrawCalls;
  cRenderCounters::mlTriangles += alInstances * alCount / 3;
  // An index list can repeat vertices, so the count per instance is capped at the buffer's vertex
  // number: 6 indices over 4 vertices in 2 instances add 8.
  cRenderCounters::mlVertices += alInstances * std::min(alCount, GetVertexNum());
}

// The new buffer shares this one's device but receives none of its elements or indices. It is a
// plain heap object, so the caller must see to its deletion.
iVertexBufferOpenGL* cVertexBufferOGL_Array::CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType,
                                                                   eVertexBufferUsage aUsage, bool abReleaseCpuData,
                                                                   int alReserveVertexNum, int alReserveIndexNum) {
  return new cVertexBufferOGL_Array(mpLowLevelGraphics, aDrawType, aUsage, abReleaseCpuData, alReserveVertexNum,
                                    alReserveIndexNum);
}

}  // namespace vyke
