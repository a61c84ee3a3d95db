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
  void DrawRange(const void* apIndexArg, int alInstances, eVertexBufferDrawType aDrawType, int alCount);
  void DeleteVertexArrayObject();

  static bool mbNoVertexArray;
  // The buffer whose vertex-array object is bound; null while none is. Main thread only.
  static cVertexBufferOGL_VBO* mpBoundBuffer;

  unsigned int mlArrayBuffer = 0;
  // Bytes GL holds for the arrays and the indices, as last allocated.
  int64_t mlArrayBufferBytes = 0;
  int64_t mlIndexBufferBytes = 0;
  unsigned int mlVertexArray = 0;
  bool mbVertexArrayMade = false;
  bool mbInterleaved;
};

}  // namespace vyke
