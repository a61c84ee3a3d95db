#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

cVector3f ReadVector3(const float* apArray, int alStride, int alIdx) {
  const float* pV = apArray + static_cast<size_t>(alIdx) * static_cast<size_t>(alStride);
  return cVector3f(pV[0], pV[1], pV[2]);
}

// A unit vector perpendicular to the normal: the normal crossed with the axis it is least
// aligned with. Without a usable normal, the x axis.
cVector3f AnyPerpendicular(const cVector3f& avNormal) {
  cVector3f vN = avNormal;
  if (!(vN.Normalize() > 1e-8f)) return cVector3f(1, 0, 0);
  const float fX = std::fabs(vN.x), fY = std::fabs(vN.y), fZ = std::fabs(vN.z);
  const cVector3f vAxis = fX <= fY && fX <= fZ ? cVector3f(1, 0, 0) : fY <= fZ ? cVector3f(0, 1, 0) : cVector3f(0, 0, 1);
  cVector3f vPerp = cMath::Vector3Cross(vN, vAxis);
  vPerp.Normalize();
  return vPerp;
}

}  // namespace

bool cMath::GenerateTangents(float* apDestArray, const unsigned int* apIndexArray, int alIndexNum,
                             const float* apVertexArray, int alVertexStride, const float* apTexArray,
                             int alTexStride, const float* apNormalArray, int alVertexNum) {
  // The destination is checked with the inputs: a null one would only be written through.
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
  // Only vertices of one exact position and normal can merge, so they are grouped through a hash
  // table of those six floats, and each group is merged pair by pair in index order, as the walk
  // over all pairs would: the cost stays about linear in the vertex count.
  const auto Key = [&](int alIdx, std::array<float, 6>& aKey) {
    const float* pPos = apVertexArray + static_cast<size_t>(alIdx) * static_cast<size_t>(alVertexStride);
    const float* pNorm = apNormalArray + static_cast<size_t>(alIdx) * 3;
    aKey = {pPos[0], pPos[1], pPos[2], pNorm[0], pNorm[1], pNorm[2]};
    for (float f : aKey) {
      // A value that is no number equals nothing, not even itself: such a vertex merges with none.
      if (std::isnan(f)) return false;
    }
    return true;
  };
  const auto Hash = [](const std::array<float, 6>& aKey) {
    uint64_t lHash = 1469598103934665603ull;
    for (float f : aKey) {
      // +0 and -0 compare equal, so they hash alike.
      const uint32_t lBits = f == 0.0f ? 0u : std::bit_cast<uint32_t>(f);
      lHash = (lHash ^ lBits) * 1099511628211ull;
    }
    return lHash ^ (lHash >> 29);
  };
  size_t lSlots = 16;
  while (lSlots < static_cast<size_t>(alVertexNum) * 2) lSlots *= 2;
  // A slot holds the last vertex met of its group, vPrevious links each vertex to the one before
  // it in its group, and vGroupSlots lists the groups of more than one vertex.
  std::vector<int> vSlots(lSlots, -1);
  std::vector<int> vPrevious(static_cast<size_t>(alVertexNum), -1);
  std::vector<size_t> vGroupSlots;
  std::vector<int> vGroup;
  std::array<float, 6> key{}, other{};
  for (int i = 0; i < alVertexNum; ++i) {
    if (!Key(i, key)) continue;
    size_t lSlot = Hash(key) & (lSlots - 1);
    while (vSlots[lSlot] >= 0) {
      Key(vSlots[lSlot], other);
      if (key == other) break;
      lSlot = (lSlot + 1) & (lSlots - 1);
    }
    const int lLast = vSlots[lSlot];
    vSlots[lSlot] = i;
    if (lLast < 0) continue;
    vPrevious[static_cast<size_t>(i)] = lLast;
    if (vPrevious[static_cast<size_t>(lLast)] < 0) vGroupSlots.push_back(lSlot);
  }
  for (size_t lSlot : vGroupSlots) {
    vGroup.clear();
    for (int i = vSlots[lSlot]; i >= 0; i = vPrevious[static_cast<size_t>(i)]) vGroup.push_back(i);
    for (size_t a = vGroup.size(); a-- > 0;) {
      const int i = vGroup[a];
      for (size_t b = a; b-- > 0;) {
        const int j = vGroup[b];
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
  }

  for (int i = 0; i < alVertexNum; ++i) {
    const cVector3f vN = ReadVector3(apNormalArray, 3, i);
    const cVector3f& vT = vTan1[i];

    cVector3f vTangent = vT - vN * Vector3Dot(vN, vT);
    float fW = Vector3Dot(Vector3Cross(vN, vT), vTan2[i]) >= 0.0f ? 1.0f : -1.0f;
    if (vTangent.Normalize() <= 1e-8f) {
      // No texture direction reached this vertex (no texture coordinates, or only degenerate
      // ones): any unit vector perpendicular to the normal is as good as another, while a zero
      // tangent would make the mesh unusable. Values that are no numbers stay, for the callers'
      // checks to find.
      vTangent = AnyPerpendicular(vN);
      fW = 1.0f;
    }

    float* pDest = apDestArray + static_cast<size_t>(i) * 4;
    pDest[0] = vTangent.x;
    pDest[1] = vTangent.y;
    pDest[2] = vTangent.z;
    pDest[3] = fW;
  }

  return true;
}

}  // namespace vyke
