#pragma once

// cVertexBufferOGL_Array: a vertex buffer drawn straight from its CPU arrays as client-side
// attribute arrays; it holds no GL objects and never releases its arrays. Made by the device's
// CreateVertexBuffer when buffer objects are not asked for or not supported.

#include <cstdint>

#include "engine/graphics/VertexBufferOpenGL.h"

namespace vyke {

class cVertexBufferOGL_Array : public iVertexBufferOpenGL {
 public:
  cVertexBufferOGL_Array(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferDrawType aDrawType,
                         eVertexBufferUsage aUsage, bool abReleaseCpuData, int alReserveVertexNum,
                         int alReserveIndexNum);
  ~cVertexBufferOGL_Array() override;

  void UpdateData(int, bool, int = -1, int = -1) override {}
  void ReadBackGpuData(int, bool) override {}

  void Draw(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum, int alFirstIndex = 0,
            int alCount = -1) override;
  void DrawIndices(const uint32_t* apIndices, eVertexBufferDrawType aDrawType, int alFirstIndex,
                   int alCount) override;
  void DrawInstanced(int alInstances, eVertexBufferDrawType aDrawType = eVertexBufferDrawType_LastEnum,
                     int alFirstIndex = 0, int alCount = -1) override;
  void DrawIndicesInstanced(const uint32_t* apIndices, int alInstances, eVertexBufferDrawType aDrawType,
                            int alFirstIndex, int alCount) override;
  void Bind() override;
  void UnBindArrays() override;

  void SubmitBufferData() override {}
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                             bool abReleaseCpuData, int alReserveVertexNum,
                                             int alReserveIndexNum) override;

 private:
  bool IsCurrentOnDevice() const;
  void DrawRange(const uint32_t* apIndices, int alInstances, eVertexBufferDrawType aDrawType, int alCount);
};

}  // namespace vyke
