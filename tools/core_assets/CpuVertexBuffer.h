#pragma once

// cCpuVertexBuffer: the CPU arrays of the GL vertex buffers without a device behind them, for
// the generator, which only builds and writes meshes, and for its tests, which load them back.

#include "engine/graphics/VertexBufferOpenGL.h"

namespace vyke {

class cCpuVertexBuffer : public iVertexBufferOpenGL {
 public:
  explicit cCpuVertexBuffer(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_Tri)
      : iVertexBufferOpenGL(nullptr, eVertexBufferType_Array, aDrawType, eVertexBufferUsage_Static, false, 0, 0) {}
  void UpdateData(int, bool, int = -1, int = -1) override {}
  void ReadBackGpuData(int, bool) override {}
  void SubmitBufferData() override {}
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                             int) override {
    return new cCpuVertexBuffer(aDrawType);
  }
};

}  // namespace vyke
