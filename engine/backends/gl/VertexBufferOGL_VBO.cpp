/*
 * Moves a buffer's vertex elements and indices from their CPU arrays into GL storage, keeps that
 * storage current and draws from it. SubmitBufferData or repeated CompilePart calls allocate and
 * fill it, UpdateData rewrites it, and ReadBackGpuData restores released CPU arrays. Bind makes
 * the vertex-array object on first use, and a new layout discards it so that the next draw records
 * fresh offsets. Two statics shared by all instances track which vertex-array object is bound;
 * uploads bind object 0 first, since GL stores the element buffer binding inside the bound object.
 */
#include "engine/backends/gl/VertexBufferOGL_VBO.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/VertexBufferOGLTables.h"
#include "engine/graphics/RenderCounters.h"

namespace vyke {

// Starts false although nothing is bound yet. The draw methods also compare mpBoundBuffer with
// themselves, and its null start value makes the first draw call Bind.
bool cVertexBufferOGL_VBO::mbNoVertexArray = false;
cVertexBufferOGL_VBO* cVertexBufferOGL_VBO::mpBoundBuffer = nullptr;

namespace {

// Byte offset as GL's pointer argument.
const void* ByteOffset(int64_t alOffset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(alOffset)); }

}  // namespace

// The layout is fixed here for the buffer's whole life: static usage interleaves, every other
// usage gets one block per element. GetStride, the copy loops and CompilePart all branch on this
// flag.
cVertexBufferOGL_VBO::cVertexBufferOGL_VBO(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferDrawType aDrawType,
                                           eVertexBufferUsage aUsage, bool abReleaseCpuData,
                                           int alReserveVertexNum, int alReserveIndexNum)
    : iVertexBufferOpenGL(apLowLevelGraphics, eVertexBufferType_BufferObject, aDrawType, aUsage, abReleaseCpuData,
                          alReserveVertexNum, alReserveIndexNum),
      mbInterleaved(aUsage == eVertexBufferUsage_Static) {}

cVertexBufferOGL_VBO::~cVertexBufferOGL_VBO() {
  // mpBoundBuffer must not outlive the object. A later buffer allocated at the same address would
  // compare equal to it and skip Bind, drawing without its own vertex-array object.
  if (mpBoundBuffer == this) UnbindVertexArrayObject();
  // The device must not keep comparing against a buffer that is gone.
  if (auto* pDevice = dynamic_cast<cLowLevelGraphicsSDL*>(mpLowLevelGraphics)) {
    if (pDevice->GetCurrentVertexBuffer() == this) pDevice->SetCurrentVertexBuffer(nullptr);
  }
  if (mlArrayBuffer) glDeleteBuffers(1, &mlArrayBuffer);
  if (mlGpuIndexBuffer) glDeleteBuffers(1, &mlGpuIndexBuffer);
  DeleteVertexArrayObject();
}

// Both statics change together with the GL binding, so code that binds object 0 has to go through
// here. The device's current vertex buffer is left as it was; UnBindArrays is the method that
// clears it as well.
void cVertexBufferOGL_VBO::UnbindVertexArrayObject() {
  glBindVertexArray(0);
  mbNoVertexArray = true;
  mpBoundBuffer = nullptr;
}

void cVertexBufferOGL_VBO::DeleteVertexArrayObject() {
  // mbVertexArrayMade, not the handle, tells whether there is an object to delete, so repeated
  // calls do nothing. Clearing it makes the next Bind record the layout again.
  if (!mbVertexArrayMade) return;
  if (mpBoundBuffer == this) UnbindVertexArrayObject();
  glDeleteVertexArrays(1, &mlVertexArray);
  mlVertexArray = 0;
  mbVertexArrayMade = false;
}

//////////////////////////////////////////////////////////////////////////
// LAYOUT
//////////////////////////////////////////////////////////////////////////

int cVertexBufferOGL_VBO::GetStride() const {
  // GL takes a stride of 0 as tightly packed, which is what one block per element needs.
  // Interleaved, the sizes add up: elements of 4, 3 and 3 four-byte components give 16 + 12 + 12 =
  // 40 bytes.
  if (!mbInterleaved) return 0;
  int lStride = 0;
  for (const cVertexBufferElement& element : mvElements) lStride += element.GetComponentSize() * element.mlNum;
  return lStride;
}

int64_t cVertexBufferOGL_VBO::GetTotalSize() const {
  int64_t lTotal = 0;
  if (mbInterleaved) {
    // Every element's rows lie at the stride, so the longest element (doubled positions hold
    // twice the rows of the others) sets the size.
    int64_t lRows = 0;
    // GetValueNum counts components, so dividing by mlNum gives rows. With 100 vertices, doubled
    // positions of 4 components hold 800 values, or 200 rows; at a stride of 40 the buffer takes
    // 8000 bytes. An element with no components counts as 0 rows, which avoids a division by zero.
    for (const cVertexBufferElement& element : mvElements)
      lRows = std::max<int64_t>(lRows, element.mlNum > 0 ? element.GetValueNum() / element.mlNum : 0);
    return lRows * GetStride();
  }
  for (const cVertexBufferElement& element : mvElements) lTotal += element.GetComponentSize() * element.GetValueNum();
  return lTotal;
}

// Walks the elements in the order used by CopyToMapped and Bind; all three must advance the offset
// alike. If four-component float positions come first, the next element starts at byte 16 when
// interleaved, but at byte 1600 with 100 undoubled vertices in blocks.
int64_t cVertexBufferOGL_VBO::GetElementOffset(eVertexBufferElement aElement) const {
  int64_t lOffset = 0;
  for (const cVertexBufferElement& element : mvElements) {
    if (element.mType == aElement) return lOffset;
    lOffset += element.GetComponentSize() * (mbInterleaved ? element.mlNum : element.GetValueNum());
  }
  return -1;
}

void cVertexBufferOGL_VBO::CopyToMapped(unsigned char* apDest, int64_t alDestSize, int alElementMask) {
  const int64_t lStride = GetStride();
  int64_t lOffset = 0;
  for (cVertexBufferElement& element : mvElements) {
    const int64_t lVertexBytes = element.GetComponentSize() * element.mlNum;
    const auto* pSrc = static_cast<const unsigned char*>(element.GetData());
    const int64_t lSrcBytes = element.GetArrayLength() * element.GetComponentSize();
    // An element outside the mask, or one without CPU data, is skipped but still advances lOffset
    // below. Otherwise the elements after it would be written over its place.
    if ((element.mlBit & alElementMask) && pSrc) {
      if (mbInterleaved) {
        // Writes stop at the end of the mapped buffer, whatever the arrays' lengths.
        for (int64_t lSrc = 0, lDst = lOffset; lSrc + lVertexBytes <= lSrcBytes && lDst + lVertexBytes <= alDestSize;
             lSrc += lVertexBytes, lDst += lStride)
          std::memcpy(apDest + lDst, pSrc + lSrc, static_cast<size_t>(lVertexBytes));
      } else if (lOffset < alDestSize) {
        // A block is contiguous, so one copy does it, cut to whichever is shorter: the CPU array
        // or the room left behind lOffset.
        std::memcpy(apDest + lOffset, pSrc, static_cast<size_t>(std::min(lSrcBytes, alDestSize - lOffset)));
      }
    }
    lOffset += mbInterleaved ? lVertexBytes : element.GetComponentSize() * element.GetValueNum();
  }
}

//////////////////////////////////////////////////////////////////////////
// UPLOAD, UPDATE AND READ-BACK
//////////////////////////////////////////////////////////////////////////

void cVertexBufferOGL_VBO::SubmitBufferData() {
  // Binding the element buffer below must not change another buffer's vertex-array object.
  UnbindVertexArrayObject();
  // A recompile may move the elements; the next Bind records the new layout.
  DeleteVertexArrayObject();

  const GLenum lUsage = GetGLVertexUsageEnum(mUsageType);
  // The buffer name is made once and kept, so a recompile gives the same handle new storage
  // instead of leaking the old one.
  if (mlArrayBuffer == 0) glGenBuffers(1, &mlArrayBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
  // At least one stride is allocated, so an interleaved buffer that has elements but no vertices
  // yet still gets storage for one vertex.
  const int64_t lSize = std::max<int64_t>(GetTotalSize(), GetStride());
  // The null pointer only reserves storage with undefined contents; the mapped copy below fills in
  // what the arrays hold.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lSize), nullptr, lUsage);
  mlArrayBufferBytes = lSize;
  if (lSize > 0) {
    if (void* pMapped = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY)) {
      CopyToMapped(static_cast<unsigned char*>(pMapped), lSize, kAllElementBits);
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (mlGpuIndexBuffer == 0) glGenBuffers(1, &mlGpuIndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mvIndexArray.size() * sizeof(uint32_t)),
               mvIndexArray.empty() ? nullptr : mvIndexArray.data(), lUsage);
  mlIndexBufferBytes = static_cast<int64_t>(mvIndexArray.size() * sizeof(uint32_t));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Gathers rows from the separate element arrays into interleaved form in plain memory. Bytes of a
// row that an element has no data for are left untouched, so the caller supplies a zeroed
// destination.
void cVertexBufferOGL_VBO::CopyRows(unsigned char* apDest, int64_t alFirst, int64_t alNum) {
  const int64_t lStride = GetStride();
  int64_t lOffset = 0;
  for (cVertexBufferElement& element : mvElements) {
    const int64_t lVertexBytes = element.GetComponentSize() * element.mlNum;
    const auto* pSrc = static_cast<const unsigned char*>(element.GetData());
    const int64_t lSrcBytes = element.GetArrayLength() * element.GetComponentSize();
    // The bound stops at the last whole vertex of the source. An element with 16 bytes per vertex
    // and 100 vertices has 1600 bytes; row 100 would end at 1616, so nothing is copied for it when
    // doubled positions run on to row 200.
    if (pSrc)
      for (int64_t r = 0; r < alNum && (alFirst + r + 1) * lVertexBytes <= lSrcBytes; ++r)
        std::memcpy(apDest + r * lStride + lOffset, pSrc + (alFirst + r) * lVertexBytes, static_cast<size_t>(lVertexBytes));
    lOffset += lVertexBytes;
  }
}

// Called repeatedly until it returns true, with mlPartRows and mlPartIndexBytes carrying the
// progress. The arrays must keep their sizes between calls, because the totals are computed anew
// each time while the GL storage keeps the size from the first call. Block layouts, empty strides
// and budgets of 0 or less go to Compile(0) in one piece.
bool cVertexBufferOGL_VBO::CompilePart(int64_t alMaxBytes) {
  const int64_t lStride = GetStride();
  if (!mbInterleaved || lStride <= 0 || alMaxBytes <= 0) return Compile(0);
  const int64_t lSize = std::max<int64_t>(GetTotalSize(), lStride);
  const int64_t lRows = lSize / lStride;
  const int64_t lIndexBytes = static_cast<int64_t>(mvIndexArray.size() * sizeof(uint32_t));
  // The shortcut for data that fits the budget holds only before the allocation. Once parts have
  // begun, a larger budget just makes the remaining parts larger.
  if (mlPartRows < 0 && lSize + lIndexBytes <= alMaxBytes) return Compile(0);
  // Binding the element buffer must not change another buffer's vertex-array object.
  UnbindVertexArrayObject();
  const GLenum lUsage = GetGLVertexUsageEnum(mUsageType);
  if (mlPartRows < 0) {
    DeleteVertexArrayObject();
    if (mlArrayBuffer == 0) glGenBuffers(1, &mlArrayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lSize), nullptr, lUsage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mlArrayBufferBytes = lSize;
    if (mlGpuIndexBuffer == 0) glGenBuffers(1, &mlGpuIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lIndexBytes), nullptr, lUsage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mlIndexBufferBytes = lIndexBytes;
    mlPartRows = 0;
    mlPartIndexBytes = 0;
    // The allocating call copies nothing, so the cost of reserving storage and the cost of the
    // first rows fall into separate calls.
    return false;
  }
  if (mlPartRows < lRows) {
    // Whole rows only: a budget of 1000 bytes at a stride of 40 gives 25 rows. At least one row
    // goes up even when the stride exceeds the budget, so each call makes progress, and the last
    // run is cut to the rows left.
    const int64_t lNum = std::clamp<int64_t>(alMaxBytes / lStride, 1, lRows - mlPartRows);
    std::vector<unsigned char> vRows(static_cast<size_t>(lNum * lStride), 0);
    CopyRows(vRows.data(), mlPartRows, lNum);
    glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mlPartRows * lStride), static_cast<GLsizeiptr>(vRows.size()),
                    vRows.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mlPartRows += lNum;
  } else if (mlPartIndexBytes < lIndexBytes) {
    // The budget is rounded down to whole four-byte indices, so 1002 becomes 1000, and a budget
    // below 4 still sends one index. The final run takes just the bytes left.
    const int64_t lBytes = std::min<int64_t>(std::max<int64_t>(alMaxBytes / 4 * 4, 4), lIndexBytes - mlPartIndexBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(mlPartIndexBytes), static_cast<GLsizeiptr>(lBytes),
                    reinterpret_cast<const unsigned char*>(mvIndexArray.data()) + mlPartIndexBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mlPartIndexBytes += lBytes;
  }
  // A buffer without indices is complete as soon as its last row is up, since both index byte
  // counts are then 0.
  if (mlPartRows < lRows || mlPartIndexBytes < lIndexBytes) return false;
  // Back to -1, so that a later compile starts with a fresh allocation.
  mlPartRows = -1;
  FinishCompile();
  return true;
}

void cVertexBufferOGL_VBO::UpdateData(int alElementMask, bool abIndices, int alVertexLimit, int alIndexLimit) {
  // Without an array buffer nothing has been submitted yet, so there is no storage to update.
  if (mlArrayBuffer == 0) return;
  UnbindVertexArrayObject();

  const int lVertexNum = GetVertexNum();
  // A negative or too large limit means all vertices. The limit only takes effect in the block
  // layout with unchanged sizes; the other paths write whole elements.
  if (alVertexLimit < 0 || alVertexLimit > lVertexNum) alVertexLimit = lVertexNum;

  const int64_t lSize = std::max<int64_t>(GetTotalSize(), GetStride());
  // Appending (the add operations, DoublePositions) grows the arrays without flagging a size
  // change; writing them into the old allocation would run past it.
  if (lSize != mlArrayBufferBytes) mbSizesChanged = true;
  if (abIndices && static_cast<int64_t>(mvIndexArray.size() * sizeof(uint32_t)) != mlIndexBufferBytes &&
      !mbCpuDataReleased)
    mbSizesChanged = true;

  glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
  if (mbSizesChanged) {
    // Reallocating discards the old contents, which is why the paths below then write all elements
    // instead of just those in the mask.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lSize), nullptr, GetGLVertexUsageEnum(mUsageType));
    mlArrayBufferBytes = lSize;
  }

  if (mbInterleaved) {
    if (lSize > 0) {
      if (void* pMapped = glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE))
        CopyToMapped(static_cast<unsigned char*>(pMapped), lSize, mbSizesChanged ? kAllElementBits : alElementMask);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
  } else if (mbSizesChanged) {
    if (lSize > 0) {
      // The storage was allocated a moment ago and nothing draws from it yet, so its contents can
      // be invalidated and mapped without waiting for the GPU.
      void* pMapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lSize),
                                       GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
      if (pMapped) CopyToMapped(static_cast<unsigned char*>(pMapped), lSize, kAllElementBits);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
  } else {
    int64_t lOffset = 0;
    for (cVertexBufferElement& element : mvElements) {
      const int64_t lBlockBytes = element.GetComponentSize() * element.GetValueNum();
      const void* pData = element.GetData();
      if ((element.mlBit & alElementMask) && pData) {
        // Values are capped by the block's size, by what the array really holds and by the vertex
        // limit: a limit of 30 with 4 components allows 120 values.
        const int64_t lAvailable = std::min(element.GetValueNum(), element.GetArrayLength());
        const int64_t lLimit = static_cast<int64_t>(alVertexLimit) * element.mlNum;
        const int64_t lValues = std::min(lAvailable, lLimit);
        if (lValues > 0)
          glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(lOffset),
                          static_cast<GLsizeiptr>(lValues * element.GetComponentSize()), pData);
        // Doubled positions keep their w = 0 copies behind the vertices; the limit holds for them too.
        if (mbDoublePositions && element.mType == eVertexBufferElement_Position) {
          // With 100 vertices of 4 components the copies start at value 400, byte 1600 for floats.
          // A limit of 30 therefore writes values 0 to 119 and 400 to 519, leaving the rest of
          // both halves as they were.
          const int64_t lCopyStart = static_cast<int64_t>(lVertexNum) * element.mlNum;
          const int64_t lCopyValues = std::min(lAvailable - lCopyStart, lLimit);
          if (lCopyValues > 0)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(lOffset + lCopyStart * element.GetComponentSize()),
                            static_cast<GLsizeiptr>(lCopyValues * element.GetComponentSize()),
                            static_cast<const unsigned char*>(pData) + lCopyStart * element.GetComponentSize());
        }
      }
      lOffset += lBlockBytes;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (abIndices) {
    if (mlGpuIndexBuffer == 0) glGenBuffers(1, &mlGpuIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
    // New sizes replace the whole index storage and ignore alIndexLimit; otherwise only the first
    // alIndexLimit indices are overwritten in place.
    if (mbSizesChanged) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mvIndexArray.size() * sizeof(uint32_t)),
                   mvIndexArray.empty() ? nullptr : mvIndexArray.data(), GetGLVertexUsageEnum(mUsageType));
      mlIndexBufferBytes = static_cast<int64_t>(mvIndexArray.size() * sizeof(uint32_t));
    } else {
      const int lIndexNum = static_cast<int>(mvIndexArray.size());
      if (alIndexLimit < 0 || alIndexLimit > lIndexNum) alIndexLimit = lIndexNum;
      if (alIndexLimit > 0)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(alIndexLimit) * 4, mvIndexArray.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  // Block offsets depend on the value counts, so a vertex-array object recorded for the old sizes
  // would point into the wrong blocks.
  if (mbSizesChanged) DeleteVertexArrayObject();
  mbSizesChanged = false;
}

void cVertexBufferOGL_VBO::ReadBackGpuData(int alElementMask, bool abIndices) {
  // Works only while the CPU data is released. The flag is cleared right away, so one call has to
  // name all elements and indices that are wanted back.
  if (!mbCpuDataReleased) return;
  UnbindVertexArrayObject();
  mbCpuDataReleased = false;

  // Never read past what GL really holds, whatever the saved counts say.
  const int64_t lSize = std::min(std::max<int64_t>(GetTotalSize(), GetStride()), mlArrayBufferBytes);
  const int64_t lStride = GetStride();
  glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
  const auto* pMapped = mlArrayBuffer && lSize > 0 ? static_cast<const unsigned char*>(glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY))
                                                   : nullptr;
  int64_t lOffset = 0;
  for (cVertexBufferElement& element : mvElements) {
    const int64_t lVertexBytes = element.GetComponentSize() * element.mlNum;
    // The count is read before Resize and the reset of mlSavedCount, so that neither can affect
    // the sizes and offsets used in this pass.
    const int64_t lValueNum = element.GetValueNum();
    const int64_t lBlockBytes = element.GetComponentSize() * lValueNum;
    if (element.mlBit & alElementMask) {
      element.Resize(static_cast<size_t>(lValueNum));
      element.mlSavedCount = 0;
      auto* pDest = static_cast<unsigned char*>(element.GetData());
      if (pMapped && pDest) {
        if (mbInterleaved) {
          for (int64_t lDst = 0, lSrc = lOffset; lDst + lVertexBytes <= lBlockBytes && lSrc + lVertexBytes <= lSize;
               lDst += lVertexBytes, lSrc += lStride)
            std::memcpy(pDest + lDst, pMapped + lSrc, static_cast<size_t>(lVertexBytes));
        } else if (lOffset < lSize) {
          std::memcpy(pDest, pMapped + lOffset, static_cast<size_t>(std::min(lBlockBytes, lSize - lOffset)));
        }
      }
    }
    lOffset += mbInterleaved ? lVertexBytes : lBlockBytes;
  }
  if (mlArrayBuffer && lSize > 0) glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (abIndices) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
    const size_t lIndexNum = static_cast<size_t>(std::max(mlSavedIndexNum, 0));
    // New entries are 0, so indices that GL does not hold, or a failed mapping, leave zeros rather
    // than garbage.
    mvIndexArray.resize(lIndexNum, 0);
    mlSavedIndexNum = 0;
    if (mlGpuIndexBuffer && lIndexNum > 0) {
      const size_t lBytes = std::min(lIndexNum * sizeof(uint32_t), static_cast<size_t>(mlIndexBufferBytes));
      if (const void* pIndices = glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_READ_ONLY))
        std::memcpy(mvIndexArray.data(), pIndices, lBytes);
      glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
}

//////////////////////////////////////////////////////////////////////////
// BINDING AND DRAWING
//////////////////////////////////////////////////////////////////////////

void cVertexBufferOGL_VBO::Bind() {
  if (!mbVertexArrayMade) {
    glGenVertexArrays(1, &mlVertexArray);
    glBindVertexArray(mlVertexArray);
    // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the moment of the
    // call. It has to be bound before the loop and can be unbound afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, mlArrayBuffer);
    const GLsizei lStride = GetStride();
    const GLuint lMaxAttribs = static_cast<GLuint>(GetGLVertexAttribNum());
    int64_t lOffset = 0;
    for (const cVertexBufferElement& element : mvElements) {
      const GLuint lLocation = static_cast<GLuint>(GetVertexAttribLocation(element.mType));
      // A location the GL lacks can hold no array; the element still takes its room.
      if (lLocation < lMaxAttribs) {
        glVertexAttribPointer(lLocation, element.mlNum, GetGLVertexFormatEnum(element.mFormat), GL_FALSE, lStride,
                              ByteOffset(lOffset));
        glEnableVertexAttribArray(lLocation);
      }
      lOffset += element.GetComponentSize() * (mbInterleaved ? element.mlNum : element.GetValueNum());
    }
    // Recorded in the vertex-array object, which must still be bound here. Unbinding the element
    // buffer before object 0 is bound would erase the record, and draws would find no indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlGpuIndexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mbVertexArrayMade = true;
  }

  glBindVertexArray(mlVertexArray);
  mbNoVertexArray = false;
  mpBoundBuffer = this;
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentVertexBuffer(this);
  ++cRenderCounters::mlVertexBufferBinds;
}

void cVertexBufferOGL_VBO::UnBindArrays() {
  UnbindVertexArrayObject();
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentVertexBuffer(nullptr);
}

void cVertexBufferOGL_VBO::Draw(eVertexBufferDrawType aDrawType, int alFirstIndex, int alCount) {
  DrawInstanced(1, aDrawType, alFirstIndex, alCount);
}

void cVertexBufferOGL_VBO::DrawIndices(const uint32_t* apIndices, eVertexBufferDrawType aDrawType, int alFirstIndex,
                                       int alCount) {
  DrawIndicesInstanced(apIndices, 1, aDrawType, alFirstIndex, alCount);
}

void cVertexBufferOGL_VBO::DrawInstanced(int alInstances, eVertexBufferDrawType aDrawType, int alFirstIndex,
                                         int alCount) {
  // Another buffer's vertex-array object may be bound even while the flag is clear.
  if (mbNoVertexArray || mpBoundBuffer != this) Bind();

  const int lIndexNum = GetIndexNum();
  // A negative count means mlElementNum when that is set, else all indices. The range is then cut
  // to the index array: with 36 indices, first 30 and count 12 draw 6. A start beyond the end
  // gives a negative count, which DrawRange drops.
  if (alCount < 0) alCount = mlElementNum >= 0 ? mlElementNum : lIndexNum;
  if (alFirstIndex < 0) alFirstIndex = 0;
  if (alFirstIndex + alCount > lIndexNum) alCount = lIndexNum - alFirstIndex;
  DrawRange(ByteOffset(static_cast<int64_t>(alFirstIndex) * 4), alInstances, aDrawType, alCount);
}

void cVertexBufferOGL_VBO::DrawIndicesInstanced(const uint32_t* apIndices, int alInstances,
                                                eVertexBufferDrawType aDrawType, int alFirstIndex, int alCount) {
  if (mbNoVertexArray || mpBoundBuffer != this) Bind();
  // Both parts add up to one byte offset: a null apIndices with first index 6 starts at byte 24.
  // The count is passed on uncut, so the caller must keep the range inside the index buffer.
  const int64_t lOffset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(apIndices)) + static_cast<int64_t>(alFirstIndex) * 4;
  DrawRange(ByteOffset(lOffset), alInstances, aDrawType, alCount);
}

void cVertexBufferOGL_VBO::DrawRange(const void* apIndexArg, int alInstances, eVertexBufferDrawType aDrawType,
                                     int alCount) {
  if (alCount <= 0) return;
  if (aDrawType == eVertexBufferDrawType_LastEnum) aDrawType = mDrawType;
  const GLenum lPrimitive = GetGLDrawTypeEnum(aDrawType);
  if (alInstances > 1)
    glDrawElementsInstanced(lPrimitive, alCount, GL_UNSIGNED_INT, apIndexArg, alInstances);
  else
    glDrawElements(lPrimitive, alCount, GL_UNSIGNED_INT, apIndexArg);

  ++cRenderCounters::mlDrawCalls;
  // Counts three indices per triangle: 2 instances of 36 indices add 24.
  cRenderCounters::mlTriangles += alInstances * alCount / 3;
  cRenderCounters::mlInstances += std::max(alInstances, 1);
  const int lIndexNum = GetIndexNum();
  if (lIndexNum > 0) {
    // The vertex count is estimated from the share of indices drawn: 36 of 72 indices in a buffer
    // of 100 vertices add 50 per instance.
    const float fShare = static_cast<float>(alCount) / static_cast<float>(lIndexNum);
    cRenderCounters::mlVertices +=
        alInstances * static_cast<int>(std::floor(fShare * static_cast<float>(GetVertexNum())));
  }
}

iVertexBufferOpenGL* cVertexBufferOGL_VBO::CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType,
                                                                 eVertexBufferUsage aUsage, bool abReleaseCpuData,
                                                                 int alReserveVertexNum, int alReserveIndexNum) {
  // The caller owns the new buffer. It shares only the device with this one; no elements or
  // indices are copied.
  return new cVertexBufferOGL_VBO(mpLowLevelGraphics, aDrawType, aUsage, abReleaseCpuData, alReserveVertexNum,
                                  alReserveIndexNum);
}

}  // namespace vyke
