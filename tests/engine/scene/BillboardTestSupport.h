#pragma once

// A graphics device whose vertex buffers are CPU-only test buffers, counted as they are made and
// deleted, and a camera frustum at the origin looking down -z, for the billboard tests.

#include "engine/graphics/Graphics.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/graphics/TestVertexBuffer.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {

class cBillboardTestBuffer : public cTestVertexBuffer {
 public:
  explicit cBillboardTestBuffer(int* apLive) : mpLive(apLive) { ++*mpLive; }
  ~cBillboardTestBuffer() override { --*mpLive; }
  void AddVertexVec3f(eVertexBufferElement aType, const float* apVec) override {
    for (int i = 0; i < 3; ++i) mvElements[aType].mvFloats.push_back(apVec[i]);
  }
  void AddVertexColor(eVertexBufferElement aType, const cColor& aColor) override {
    for (float f : {aColor.r, aColor.g, aColor.b, aColor.a}) mvElements[aType].mvFloats.push_back(f);
  }
  std::vector<float>& Floats(eVertexBufferElement aType) { return mvElements[aType].mvFloats; }

 private:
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
