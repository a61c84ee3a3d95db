#include <cmath>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

cVector3f ReadVector3(const float* apArray, int alStride, int alIdx) {
  const float* pV = apArray + static_cast<size_t>(alIdx) * static_cast<size_t>(alStride);
  return cVector3f(pV[0], pV[1], pV[2]);
}

}  // namespace

bool cMath::GenerateTangents(float* apDestArray, const unsigned int* apIndexArray, int alIndexNum,
                             const float* apVertexArray, int alVertexStride, const float* apTexArray,
                             int alTexStride, const float* apNormalArray, int alVertexNum) {
  if (apIndexArray == nullptr || apVertexArray == nullptr || apTexArray == nullptr || apNormalArray == nullptr ||
      apDestArray == nullptr) {
    Error("GenerateTangents: missing destination, index, position, texture coordinate or normal array!\n");
    return false;
  }
  if (alVertexNum < 0 || alIndexNum < 0 || alVertexStride < 3 || alTexStride < 2) {
    Error("GenerateTangents: bad counts or strides (vertices %d, indices %d, strides %d and %d)!\n", alVertexNum,
          alIndexNum, alVertexStride, alTexStride);
    return false;
  }
  // An index past the vertices would write outside the work arrays, so the mesh is refused whole.
  for (int i = 0; i < alIndexNum; ++i) {
    if (apIndexArray[i] >= static_cast<unsigned int>(alVertexNum)) {
      Error("GenerateTangents: index %u at %d is outside the %d vertices!\n", apIndexArray[i], i, alVertexNum);
      return false;
    }
  }

  std::vector<cVector3f> vTan1(static_cast<size_t>(alVertexNum));
  std::vector<cVector3f> vTan2(static_cast<size_t>(alVertexNum));

  for (int i = 0; i + 2 < alIndexNum; i += 3) {
    const int lIdx1 = static_cast<int>(apIndexArray[i]);
    const int lIdx2 = static_cast<int>(apIndexArray[i + 1]);
    const int lIdx3 = static_cast<int>(apIndexArray[i + 2]);

    const cVector3f vP1 = ReadVector3(apVertexArray, alVertexStride, lIdx1);
    const cVector3f vP2 = ReadVector3(apVertexArray, alVertexStride, lIdx2);
    const cVector3f vP3 = ReadVector3(apVertexArray, alVertexStride, lIdx3);

    const float* pW1 = apTexArray + static_cast<size_t>(lIdx1) * static_cast<size_t>(alTexStride);
    const float* pW2 = apTexArray + static_cast<size_t>(lIdx2) * static_cast<size_t>(alTexStride);
    const float* pW3 = apTexArray + static_cast<size_t>(lIdx3) * static_cast<size_t>(alTexStride);

    const cVector3f vE1 = vP2 - vP1;
    const cVector3f vE2 = vP3 - vP1;
    const float fS1 = pW2[0] - pW1[0];
    const float fS2 = pW3[0] - pW1[0];
    const float fT1 = pW2[1] - pW1[1];
    const float fT2 = pW3[1] - pW1[1];

    // Degenerate texture coordinates give no direction; the triangle adds nothing rather than NaNs.
    const float fDet = fS1 * fT2 - fS2 * fT1;
    if (fDet == 0.0f) continue;
    const float fR = 1.0f / fDet;
    if (!std::isfinite(fR)) continue;

    const cVector3f vSDir = (vE1 * fT2 - vE2 * fT1) * fR;
    const cVector3f vTDir = (vE2 * fS1 - vE1 * fS2) * fR;

    vTan1[lIdx1] += vSDir;
    vTan1[lIdx2] += vSDir;
    vTan1[lIdx3] += vSDir;
    vTan2[lIdx1] += vTDir;
    vTan2[lIdx2] += vTDir;
    vTan2[lIdx3] += vTDir;
  }

  // Vertices split only by a texture seam share position and normal; give them one tangent frame.
  for (int i = 0; i < alVertexNum; ++i) {
    const cVector3f vPosI = ReadVector3(apVertexArray, alVertexStride, i);
    const cVector3f vNormI = ReadVector3(apNormalArray, 3, i);
    for (int j = i + 1; j < alVertexNum; ++j) {
      if (!(ReadVector3(apVertexArray, alVertexStride, j) == vPosI)) continue;
      if (!(ReadVector3(apNormalArray, 3, j) == vNormI)) continue;

      if (Vector3Dot(vTan1[j], vTan1[i]) >= -1.0f) {
        const cVector3f vSum = vTan1[i] + vTan1[j];
        vTan1[i] = vSum;
        vTan1[j] = vSum;
      }
      if (Vector3Dot(vTan2[j], vTan2[i]) >= -1.0f) {
        const cVector3f vSum = vTan2[i] + vTan2[j];
        vTan2[i] = vSum;
        vTan2[j] = vSum;
      }
    }
  }

  for (int i = 0; i < alVertexNum; ++i) {
    const cVector3f vN = ReadVector3(apNormalArray, 3, i);
    const cVector3f& vT = vTan1[i];

    cVector3f vTangent = vT - vN * Vector3Dot(vN, vT);
    vTangent.Normalize();

    const float fW = Vector3Dot(Vector3Cross(vN, vT), vTan2[i]) >= 0.0f ? 1.0f : -1.0f;

    float* pDest = apDestArray + static_cast<size_t>(i) * 4;
    pDest[0] = vTangent.x;
    pDest[1] = vTangent.y;
    pDest[2] = vTangent.z;
    pDest[3] = fW;
  }

  return true;
}

}  // namespace vyke
