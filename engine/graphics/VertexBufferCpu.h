#pragma once

// cVertexBufferCpu: the CPU arrays of the GL vertex buffers without a device behind them, for
// programs that only build, read and write meshes (the core-asset generator) and for tests.

#include "engine/graphics/VertexBufferOpenGL.h"

namespace vyke {

class cVertexBufferCpu : public iVertexBufferOpenGL {
 public:
  explicit cVertexBufferCpu(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_Tri)
      : iVertexBufferOpenGL(nullptr, eVertexBufferType_Array, aDrawType, eVertexBufferUsage_Static, false, 0, 0) {}
  void UpdateData(int, bool, int = -1, int = -1) override {}
  void ReadBackGpuData(int, bool) override {}
  void SubmitBufferData() override {}
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                             int) override {
    return new cVertexBufferCpu(aDrawType);
  }
};

}  // namespace vyke
