/*
 * Holds the device-independent part of a vertex buffer: element lookups, the constructor's
 * settings, and the bounding box and plane worked out from the vertex positions. Both calculations
 * first make sure the CPU copies are present, read positions and indices through raw pointers, and
 * then let those copies go again if the buffer is set up that way. The pointers must therefore not
 * be used after that last step. Results are kept in the members, and the return value tells
 * whether they were obtained.
 */
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

bool gbKeepVertexCpuData = false;
int64_t glVertexBufferMemorySize = 0;

// An element outside the enum gives 0, which adds nothing when combined into a mask.
int GetElementBit(int alElement) {
  static constexpr int kBits[eVertexBufferElement_LastEnum] = {0x1,  0x2,  0x4,   0x8,   0x20,  0x40,  0x80,  0x10,
                                                               0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
  if (alElement < 0 || alElement >= eVertexBufferElement_LastEnum) return 0;
  return kBits[alElement];
}

// The size is in bytes for one component, not for a whole element; an unknown format gives 0.
int GetVertexElementFormatSize(int alFormat) {
  switch (alFormat) {
    case eVertexBufferElementFormat_Float:
    case eVertexBufferElementFormat_Int: return 4;
    case eVertexBufferElementFormat_Byte: return 1;
    default: return 0;
  }
}

// The reserve counts are only stored here; no vertex or index memory is allocated by this
// constructor.
iVertexBuffer::iVertexBuffer(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferType aType,
                             eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage, bool abReleaseCpuData,
                             int alReserveVertexNum, int alReserveIndexNum)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mType(aType),
      mDrawType(aDrawType),
      mUsageType(aUsage),
      mbReleaseCpuData(abReleaseCpuData),
      mlReservedVertices(alReserveVertexNum),
      mlReservedIndices(alReserveIndexNum) {}

bool iVertexBuffer::ComputeAABB() {
  // The element count stays known when the CPU copies are released, so no read-back is needed.
  if (GetElementNum(eVertexBufferElement_Position) <= 0) {
    Warning("Could not create AABB from buffer %x  because no position element was present!\n",
            static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)));
    return false;
  }
  const int lVertexNum = GetVertexNum();
  if (lVertexNum <= 0) return false;

  EnsureCpuData();
  const float* pPos = GetFloatArray(eVertexBufferElement_Position);
  const int lStride = GetElementNum(eVertexBufferElement_Position);
  // A position element of fewer than three components has no box to give.
  const bool bHavePositions = pPos != nullptr && lStride >= 3;
  if (bHavePositions) {
    // The box starts at the first vertex, as starting from zero would stretch it to the origin for
    // a mesh that lies elsewhere. On failure the earlier box is left unchanged.
    mvMin = mvMax = cVector3f(pPos[0], pPos[1], pPos[2]);
    for (int i = 1; i < lVertexNum; ++i) {
      // The stride counts floats, not bytes: with four components, vertex 5 starts at float 20.
      // The cast makes the product a size_t, so it cannot overflow an int.
      const float* pV = pPos + static_cast<size_t>(i) * lStride;
      mvMin = cVector3f(std::min(mvMin.x, pV[0]), std::min(mvMin.y, pV[1]), std::min(mvMin.z, pV[2]));
      mvMax = cVector3f(std::max(mvMax.x, pV[0]), std::max(mvMax.y, pV[1]), std::max(mvMax.z, pV[2]));
    }
  }
  // Runs with or without usable positions, so each EnsureCpuData above is paired with a release.
  DestroyCpuDataIfEnabled();
  return bHavePositions;
}

namespace {

cVector3f NormalisedIfLong(const cVector3f& avX) {
  const float fLength = std::sqrt(cMath::Vector3Dot(avX, avX));
  // A vector too short to name a direction is returned unchanged, which avoids dividing by zero;
  // callers have to expect a result that is not of unit length.
  return fLength > 1e-8f ? avX / fLength : avX;
}

}  // namespace

bool iVertexBuffer::ComputePlane() {
  if (mDrawType != eVertexBufferDrawType_Tri) return false;

  const int lIndexNum = GetIndexNum();
  EnsureCpuData();
  const uint32_t* pIndices = lIndexNum > 0 ? GetIndices() : nullptr;
  const float* pPos = GetFloatArray(eVertexBufferElement_Position);
  const int lStride = GetElementNum(eVertexBufferElement_Position);
  const int lVertexNum = GetVertexNum();

  // Without triangles there is no normal to average, so no plane. Trailing indices that make no
  // whole triangle are left out, and an index past the vertices ends the search.
  bool bPlanar = pIndices != nullptr && pPos != nullptr && lStride >= 3 && lIndexNum >= 3;
  cVector3f vReference(0, 0, 0), vSum(0, 0, 0);
  int lCount = 0;
  for (int i = 0; bPlanar && i + 2 < lIndexNum; i += 3) {
    cVector3f vCorners[3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t lIdx = pIndices[i + k];
      if (lIdx >= static_cast<uint32_t>(lVertexNum)) {
        bPlanar = false;
        break;
      }
      const float* pV = pPos + static_cast<size_t>(lIdx) * lStride;
      vCorners[k] = cVector3f(pV[0], pV[1], pV[2]);
    }
    if (!bPlanar) break;
    // The edge order sets which way the normal points: corners (0,0,0), (1,0,0), (0,0,1) give
    // (0,1,0). Swapping the operands would flip the plane.
    const cVector3f vNormal =
        NormalisedIfLong(cMath::Vector3Cross(vCorners[2] - vCorners[0], vCorners[1] - vCorners[0]));
    // Every later triangle is measured against the first one, not its neighbour, so a gently
    // curved surface cannot pass step by step. A dot product of 0.95 allows about 18 degrees, and
    // a triangle facing the other way fails too.
    if (lCount == 0) {
      vReference = vNormal;
    } else if (cMath::Vector3Dot(vReference, vNormal) < 0.95f) {
      bPlanar = false;
      break;
    }
    vSum += vNormal;
    ++lCount;
  }

  // Cleared before the outcome is decided, so recomputing changed data cannot leave an old plane
  // marked as valid. The stored normal and point only count while this is true.
  mbHasPlane = false;
  if (bPlanar && lCount > 0) {
    // A zero reference (a first triangle of no area) fails every later comparison, so it can
    // only get here alone, where it names no direction.
    const cVector3f vNormal = NormalisedIfLong(vSum / static_cast<float>(lCount));
    if (cMath::Vector3Dot(vNormal, vNormal) > 0) {
      cVector3f vPosSum(0, 0, 0);
      for (int i = 0; i < lVertexNum; ++i) {
        const float* pV = pPos + static_cast<size_t>(i) * lStride;
        vPosSum += cVector3f(pV[0], pV[1], pV[2]);
      }
      mvPlaneNormal = vNormal;
      // The point is the average of all vertices, including those no index refers to, so it need
      // not coincide with a vertex. Corners (0,0,0), (2,0,0), (2,0,2) and (0,0,2) give (1,0,1).
      mvPlanePoint = vPosSum / static_cast<float>(lVertexNum);
      mbHasPlane = true;
    }
  }
  DestroyCpuDataIfEnabled();
  return mbHasPlane;
}

}  // namespace vyke
