#pragma once

// cVertex: the vertex record of immediate drawing and the vertex batch.

#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cVertex {
 public:
  cVertex() = default;
  cVertex(const cVector3f& avPos, const cVector3f& avTex, const cColor& aCol) : mvPos(avPos), mvTex(avTex), mCol(aCol) {}
  cVertex(const cVector3f& avPos, const cColor& aCol) : mvPos(avPos), mCol(aCol) {}

  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector3f mvTex = cVector3f(0, 0, 0);
  // Not read by the device.
  cVector3f mvTangent = cVector3f(0, 0, 0);
  cVector3f mvNorm = cVector3f(0, 0, 0);
  cColor mCol;
};

using tVertexVec = std::vector<cVertex>;

}  // namespace vyke
