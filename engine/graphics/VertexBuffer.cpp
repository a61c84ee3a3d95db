#include "engine/graphics/VertexBuffer.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

bool gbKeepVertexCpuData = false;
int64_t glVertexBufferMemorySize = 0;

int GetElementBit(int alElement) {
  static constexpr int kBits[eVertexBufferElement_LastEnum] = {0x1,  0x2,  0x4,   0x8,   0x20,  0x40,  0x80,  0x10,
                                                               0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
  if (alElement < 0 || alElement >= eVertexBufferElement_LastEnum) return 0;
  return kBits[alElement];
}

int GetVertexElementFormatSize(int alFormat) {
  switch (alFormat) {
    case eVertexBufferElementFormat_Float:
    case eVertexBufferElementFormat_Int: return 4;
    case eVertexBufferElementFormat_Byte: return 1;
    default: return 0;
  }
}

iVertexBuffer::iVertexBuffer(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferType aType,
                             eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage, bool abReleaseCpuData,
                             int alReserveVertexNum, int alReserveIndexNum)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mType(aType),
      mDrawType(aDrawType),
      mUsage(aUsage),
      mbReleaseCpuData(abReleaseCpuData),
      mlReserveVertexNum(alReserveVertexNum),
      mlReserveIndexNum(alReserveIndexNum) {}

bool iVertexBuffer::ComputeBoundingBox() {
  EnsureCpuData();
  const float* pPos = GetFloatArray(eVertexBufferElement_Position);
  const int lStride = GetElementNum(eVertexBufferElement_Position);
  if (pPos == nullptr || lStride < 3) {
    Warning("Could not create AABB from buffer %x  because no position element was present!\n",
            static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)));
    DestroyCpuDataIfEnabled();
    return false;
  }

  const int lVertexNum = GetVertexNum();
  mvAABBMin = mvAABBMax = lVertexNum > 0 ? cVector3f(pPos[0], pPos[1], pPos[2]) : cVector3f(0, 0, 0);
  for (int i = 1; i < lVertexNum; ++i) {
    const float* pV = pPos + static_cast<size_t>(i) * lStride;
    mvAABBMin = cVector3f(std::min(mvAABBMin.x, pV[0]), std::min(mvAABBMin.y, pV[1]), std::min(mvAABBMin.z, pV[2]));
    mvAABBMax = cVector3f(std::max(mvAABBMax.x, pV[0]), std::max(mvAABBMax.y, pV[1]), std::max(mvAABBMax.z, pV[2]));
  }
  DestroyCpuDataIfEnabled();
  return true;
}

bool iVertexBuffer::DetectPlanar() {
  mbPlanar = false;
  if (mDrawType != eVertexBufferDrawType_Tri) return false;

  EnsureCpuData();
  const float* pPos = GetFloatArray(eVertexBufferElement_Position);
  const int lStride = GetElementNum(eVertexBufferElement_Position);
  const int lVertexNum = GetVertexNum();
  const uint32_t* pIndices = GetIndices();
  const int lCornerNum = pIndices ? GetIndexNum() : lVertexNum;
  if (pPos == nullptr || lStride < 3 || lCornerNum < 3) {
    DestroyCpuDataIfEnabled();
    return false;
  }

  auto corner = [&](int alCorner) -> cVector3f {
    const uint32_t lIdx = pIndices ? pIndices[alCorner] : static_cast<uint32_t>(alCorner);
    if (lIdx >= static_cast<uint32_t>(lVertexNum)) return cVector3f(0, 0, 0);
    const float* pV = pPos + static_cast<size_t>(lIdx) * lStride;
    return cVector3f(pV[0], pV[1], pV[2]);
  };

  bool bPlanar = true;
  cVector3f vFirst(0, 0, 0), vSum(0, 0, 0);
  for (int i = 0; i + 2 < lCornerNum && bPlanar; i += 3) {
    const cVector3f v0 = corner(i);
    cVector3f vNormal = cMath::Vector3Cross(corner(i + 1) - v0, corner(i + 2) - v0);
    vNormal.Normalize();
    if (i == 0)
      vFirst = vNormal;
    else if (cMath::Vector3Dot(vFirst, vNormal) < 0.95f)
      bPlanar = false;
    vSum += vNormal;
  }

  if (bPlanar) {
    cVector3f vPosSum(0, 0, 0);
    for (int i = 0; i < lVertexNum; ++i) {
      const float* pV = pPos + static_cast<size_t>(i) * lStride;
      vPosSum += cVector3f(pV[0], pV[1], pV[2]);
    }
    mbPlanar = true;
    mvPlaneNormal = cMath::Vector3Normalize(vSum);
    mvPlanePosition = lVertexNum > 0 ? vPosSum / static_cast<float>(lVertexNum) : cVector3f(0, 0, 0);
  }
  DestroyCpuDataIfEnabled();
  return mbPlanar;
}

}  // namespace vyke
