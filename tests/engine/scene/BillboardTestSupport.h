#pragma once

// A graphics device whose vertex buffers are CPU-only test buffers, counted as they are made and
// deleted, and a camera frustum at the origin looking down -z, for the billboard tests.

#include <array>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {

// Element arrays of floats and an index list on the CPU only.
class cBillboardTestBuffer : public iVertexBuffer {
 public:
  explicit cBillboardTestBuffer(int* apLive) : iVertexBuffer(false), mpLive(apLive) { ++*mpLive; }
  ~cBillboardTestBuffer() override { --*mpLive; }

  void CreateElementArray(eVertexBufferElement aType, eVertexBufferElementFormat, int alNum, int) override {
    mvNum[aType] = alNum;
  }
  void AddVertexVec3f(eVertexBufferElement aType, const float* apVec) override {
    mvFloats[aType].insert(mvFloats[aType].end(), apVec, apVec + 3);
  }
  void AddVertexVec3fWithW(eVertexBufferElement aType, const float* apVec, float afW) override {
    AddVertexVec3f(aType, apVec);
    mvFloats[aType].push_back(afW);
  }
  void AddVertexColor(eVertexBufferElement aType, const cColor& aColor) override {
    for (float f : {aColor.r, aColor.g, aColor.b, aColor.a}) mvFloats[aType].push_back(f);
  }
  void AddIndex(uint32_t alIdx) override { mvIndices.push_back(alIdx); }
  bool Compile(tVertexCompileFlag, bool, bool) override { return true; }
  void DestroyCpuData() override {}
  // Counts read-backs; a read-back makes the CPU copy current again.
  void ReadBackGpuData(int, bool) override {
    ++mlReadBacks;
    mbCpuDataReleased = false;
  }
  // As a buffer whose CPU copy was given up after an upload.
  void MarkCpuDataReleased() { mbCpuDataReleased = true; }
  int mlReadBacks = 0;
  int GetElementNum(eVertexBufferElement aType) override { return mvNum[aType]; }
  float* GetFloatArray(eVertexBufferElement aType) override {
    return mvFloats[aType].empty() ? nullptr : mvFloats[aType].data();
  }
  uint32_t* GetIndices() override { return mvIndices.empty() ? nullptr : mvIndices.data(); }
  int GetVertexNum() override {
    const int lNum = mvNum[eVertexBufferElement_Position];
    return lNum > 0 ? static_cast<int>(mvFloats[eVertexBufferElement_Position].size()) / lNum : 0;
  }
  int GetIndexNum() override { return static_cast<int>(mvIndices.size()); }
  void ResizeArray(eVertexBufferElement aType, int alNum) override { mvFloats[aType].resize(alNum); }
  void ResizeIndices(int alNum) override { mvIndices.resize(alNum); }

  std::vector<float>& Floats(eVertexBufferElement aType) { return mvFloats[aType]; }
  std::vector<uint32_t> mvIndices;

 private:
  std::array<std::vector<float>, eVertexBufferElement_LastEnum> mvFloats;
  std::array<int, eVertexBufferElement_LastEnum> mvNum{};
  int* mpLive;
};

class cBillboardTestDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    ++mlCreated;
    return mpLast = new cBillboardTestBuffer(&mlLive);
  }
  int mlCreated = 0;
  int mlLive = 0;
  cBillboardTestBuffer* mpLast = nullptr;
};

// 90 degrees wide, square, near 0.1 and far 100; the view matrix is the identity.
inline cFrustum MakeFrustumAtOrigin() {
  cFrustum frustum;
  const float fFov = cMath::ToRad(90);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), cMatrixf(), 100,
                               0.1f, fFov, 1, cVector3f(0, 0, 0));
  return frustum;
}

}  // namespace vyke::test
