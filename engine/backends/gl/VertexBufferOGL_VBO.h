#pragma once

// cVertexBufferOGL_VBO: a vertex buffer held in GL buffer objects — all elements in one array
// buffer (interleaved when static, one block per element otherwise), the indices in an element
// buffer, the attribute layout in a vertex-array object. Made by the device's CreateVertexBuffer.

#include <cstdint>

#include "engine/graphics/VertexBufferOpenGL.h"

namespace vyke {

class cVertexBufferOGL_VBO : public iVertexBufferOpenGL {
 public:
  cVertexBufferOGL_VBO(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferDrawType aDrawType,
                       eVertexBufferUsage aUsage, bool abReleaseCpuData, int alReserveVertexNum,
                       int alReserveIndexNum);
  ~cVertexBufferOGL_VBO() override;

  void UpdateData(int alElementMask, bool abIndices, int alVertexLimit = -1, int alIndexLimit = -1) override;
  void ReadBackGpuData(int alElementMask, bool abIndices) override;

  void Draw(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum, int alFirstIndex = 0,
            int alCount = -1) override;
  void DrawIndices(const uint32_t* apIndices, eVertexBufferDrawType aDrawType, int alFirstIndex,
                   int alCount) override;
  void DrawInstanced(int alInstances, eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum,
                     int alFirstIndex = 0, int alCount = -1) override;
  // With the vertex-array object bound, GL reads apIndices as a byte offset into this buffer's indices.
  void DrawIndicesInstanced(const uint32_t* apIndices, int alInstances, eVertexBufferDrawType aDrawType,
                            int alFirstIndex, int alCount) override;
  void Bind() override;
  void UnBindArrays() override;

  void SubmitBufferData() override;
  // Interleaved buffers upload in parts: the first call allocates both GL buffers, the next ones
  // copy rows of vertices and then runs of indices.
  bool CompilePart(int64_t alMaxBytes) override;
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                             bool abReleaseCpuData, int alReserveVertexNum,
                                             int alReserveIndexNum) override;

  bool IsInterleaved() const { return mbInterleaved; }
  // Bytes per vertex when interleaved, 0 for one block per element.
  int GetStride() const;
  // Byte offset of the element in the array buffer (within a vertex when interleaved); -1 when absent.
  int64_t GetElementOffset(eVertexBufferElement aElement) const;
  unsigned int GetArrayBufferHandle() const { return mlArrayBuffer; }
  unsigned int GetIndexBufferHandle() const { return mlGpuIndexBuffer; }
  bool HasVertexArrayObject() const { return mbVertexArrayMade; }
  unsigned int GetVertexArrayObjectHandle() const { return mlVertexArray; }

  // True while no buffer's vertex-array object is bound; shared by all buffer-object buffers.
  static bool IsNoVertexArrayBound() { return mbNoVertexArray; }
  // Binds vertex-array object 0; every kind calls it before touching buffers outside a draw.
  static void UnbindVertexArrayObject();

 private:
  int64_t GetTotalSize() const;
  // Copies every element whose bit is in the mask into the mapped array buffer.
  void CopyToMapped(unsigned char* apDest, int64_t alDestSize, int alElementMask);
  // Interleaved: the rows from alFirst, alNum of them, into apDest (alNum strides long).
  void CopyRows(unsigned char* apDest, int64_t alFirst, int64_t alNum);
  void DrawRange(const void* apIndexArg, int alInstances, eVertexBufferDrawType aDrawType, int alCount);
  void DeleteVertexArrayObject();

  static bool mbNoVertexArray;
  // The buffer whose vertex-array object is bound; null while none is. Main thread only.
  static cVertexBufferOGL_VBO* mpBoundBuffer;

  unsigned int mlArrayBuffer = 0;
  // Bytes GL holds for the arrays and the indices, as last allocated.
  int64_t mlArrayBufferBytes = 0;
  int64_t mlIndexBufferBytes = 0;
  // CompilePart's progress: rows and index bytes uploaded; -1 rows before the allocation.
  int64_t mlPartRows = -1;
  int64_t mlPartIndexBytes = 0;
  unsigned int mlVertexArray = 0;
  bool mbVertexArrayMade = false;
  bool mbInterleaved;
};

}  // namespace vyke
