#pragma once

// A device whose CPU-only buffers count their uploads and make the tangent array a compile with
// generated tangents would add, for the rope and cloth tests.

#include "tests/engine/scene/BillboardTestSupport.h"

namespace vyke::test {

class cCountingTestBuffer : public cBillboardTestBuffer {
 public:
  explicit cCountingTestBuffer(int* apLive) : cBillboardTestBuffer(apLive) {}
  bool Compile(tVertexCompileFlag aFlags, bool, bool) override {
    if (aFlags & eVertexCompileFlag_CreateTangents) {
      CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4, 0);
      Floats(eVertexBufferElement_Tangent).assign(static_cast<size_t>(GetVertexNum()) * 4, 0.0f);
    }
    return true;
  }
  void AddVertexVec2f(eVertexBufferElement aType, const float* apVec) override {
    Floats(aType).insert(Floats(aType).end(), apVec, apVec + 2);
  }
  void UpdateData(int alElementMask, bool abIndices, int, int) override {
    ++mlUploads;
    mlLastMask = alElementMask;
    mbLastIndices = abIndices;
  }
  int mlUploads = 0;
  int mlLastMask = 0;
  bool mbLastIndices = false;
};

class cCountingTestDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return mpLast = new cCountingTestBuffer(&mlLive);
  }
  int mlLive = 0;
  cCountingTestBuffer* mpLast = nullptr;
};

}  // namespace vyke::test
