/*
 * Tests a line against the triangles of a vertex buffer, using the buffer's CPU copy. The index
 * range, and then each index in it, is checked before the triangle routine reads positions through
 * them, so bad data ends as a logged error and no hit. Once a buffer is given, every path runs on
 * to the end, where the CPU data is handed back.
 */
#include <cstdint>

#include "engine/graphics/VertexBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// A buffer without vertices passes only with an empty range. That test must come before the cast,
// since a negative count would become a huge unsigned limit and let any index through.
bool IndicesWithinVertices(const uint32_t* apIndices, int alFirstIndex, int alIndexNum, int alVertexNum) {
  if (alVertexNum <= 0) return alIndexNum == 0;
  for (int i = alFirstIndex; i < alFirstIndex + alIndexNum; ++i) {
    if (apIndices[i] >= static_cast<uint32_t>(alVertexNum)) return false;
  }
  return true;
}

}  // namespace

bool cMath::CheckLineVertexBufferIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                              const cMatrixf& a_mtxTransform, iVertexBuffer* apVtxBuffer,
                                              cVector3f* apIntersectionPos, float* apT, int* apTriIndex,
                                              bool abCull, int alFirstIndex, int alIndexNum) {
  if (apVtxBuffer == nullptr) {
    Error("CheckLineVertexBufferIntersection: no vertex buffer given!\n");
    return false;
  }

  apVtxBuffer->EnsureCpuData();
  // Here -1 means the buffer's whole index count, not what remains after alFirstIndex: with 36
  // indices and a start of 6 it gives 6 + 36 = 42, which the range test below turns down.
  if (alIndexNum == -1) alIndexNum = apVtxBuffer->GetIndexNum();

  bool bHit = false;
  const float* pPositions = apVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = apVtxBuffer->GetElementNum(eVertexBufferElement_Position);
  const uint32_t* pIndices = apVtxBuffer->GetIndices();
  if (pPositions == nullptr || pIndices == nullptr) {
    Error("CheckLineVertexBufferIntersection: the buffer has no positions or no indices!\n");
  } else if (alFirstIndex < 0 || alIndexNum < 0 || int64_t(alFirstIndex) + alIndexNum > apVtxBuffer->GetIndexNum()) {
    // A range past the index list would read beyond it.
    Error("CheckLineVertexBufferIntersection: indices %d to %d are outside the buffer's %d!\n", alFirstIndex,
          alFirstIndex + alIndexNum, apVtxBuffer->GetIndexNum());
  } else if (!IndicesWithinVertices(pIndices, alFirstIndex, alIndexNum, apVtxBuffer->GetVertexNum())) {
    // A corrupt index would read positions past the end of the array.
    Error("CheckLineVertexBufferIntersection: an index is outside the buffer's %d vertices!\n",
          apVtxBuffer->GetVertexNum());
  } else {
    bHit = CheckLineTriMeshIntersection(avLineStart, avLineEnd, a_mtxTransform, pIndices, alIndexNum, pPositions,
                                        lStride, apIntersectionPos, apT, apTriIndex, abCull, alFirstIndex);
  }

  apVtxBuffer->DestroyCpuDataIfEnabled();
  return bHit;
}

}  // namespace vyke
