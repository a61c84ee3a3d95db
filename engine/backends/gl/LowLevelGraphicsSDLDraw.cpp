/*
 * Draws immediate shapes and vertex batches through two lazily made vertex buffers, and copies
 * pixels between frame buffers, textures and memory. An immediate shape is written into the start
 * of the quad buffer's CPU arrays, uploaded and drawn in one call, so nothing is carried to the
 * next shape. Batch calls append to a second buffer that grows as needed, and a flush uploads and
 * draws it. Both paths write through cached array pointers, which must be fetched again after a
 * resize. The copy calls share one conversion from top-left rectangles to GL's bottom-left ones.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/SDLFontData.h"
#include "engine/backends/gl/VertexBufferOGL_Array.h"
#include "engine/backends/gl/VertexBufferOGL_VBO.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Upper limit for one immediate shape. The largest users are a circle, with at most about 129
// points, and a box, with 24; the writers do not check the index, so a bigger shape needs a bigger
// value.
constexpr int kQuadVertexNum = 256;
constexpr int kBatchVertexNum = 4096;
// Reserve size handed over at creation. The index array itself starts at kBatchVertexNum entries
// and grows from there.
constexpr int kBatchIndexReserve = 32768;
// Keeps a closed circle, whose start point may be repeated at the end, well inside kQuadVertexNum.
constexpr int kMaxCircleSegments = 128;
constexpr float kTwoPi = 6.2831855f;

// Bits of the element mask that tells UpdateData which arrays to upload. Position, colour and
// texture set 0 together make 0x2 | 0x4 | 0x10 = 0x16; a line, with position and colour, uses 0x6.
constexpr int kBitPosition = 0x2;
constexpr int kBitColor = 0x4;
constexpr int kBitNormal = 0x1;
// Runs parallel to kTexElements and to mvTex in cDrawBufferArrays: the same index means the same
// texture set in all three, so change them together.
constexpr int kTexBits[5] = {0x10, 0x20, 0x40, 0x80, 0x100};
constexpr eVertexBufferElement kTexElements[5] = {eVertexBufferElement_TexCoord0, eVertexBufferElement_TexCoord1,
                                                  eVertexBufferElement_TexCoord2, eVertexBufferElement_TexCoord3,
                                                  eVertexBufferElement_TexCoord4};

// The index is widened before the multiplication, so the offset is computed in size_t. No bounds
// are checked: the caller guarantees that the slot exists.
void Write3(float* apArray, int alIdx, const cVector3f& avVec) {
  float* p = apArray + static_cast<size_t>(alIdx) * 3;
  p[0] = avVec.x;
  p[1] = avVec.y;
  p[2] = avVec.z;
}

// Four floats per vertex, unlike the three of Write3, matching the colour array's element count.
void WriteColor(float* apArray, int alIdx, const cColor& aCol) {
  float* p = apArray + static_cast<size_t>(alIdx) * 4;
  p[0] = aCol.r;
  p[1] = aCol.g;
  p[2] = aCol.b;
  p[3] = aCol.a;
}

}  // namespace

//////////////////////////////////////////////////////////////////////////
// VERTEX BUFFERS
//////////////////////////////////////////////////////////////////////////

iVertexBuffer* cLowLevelGraphicsSDL::CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                                                        eVertexBufferUsage aUsage, bool abReleaseCpuData,
                                                        int alReserveVertexNum, int alReserveIndexNum) {
  // Both conditions are needed for a buffer object; a request for one without the capability falls
  // through to the client-array version, which takes the same arguments.
  if (aType == eVertexBufferType_BufferObject && GetCaps(eGraphicCaps_VertexBufferObject))
    return new cVertexBufferOGL_VBO(this, aDrawType, aUsage, abReleaseCpuData, alReserveVertexNum,
                                    alReserveIndexNum);
  return new cVertexBufferOGL_Array(this, aDrawType, aUsage, abReleaseCpuData, alReserveVertexNum,
                                    alReserveIndexNum);
}

// The caller owns the new object. It is given this device, which therefore has to outlive its use.
iFontData* cLowLevelGraphicsSDL::CreateFontData(const tString& asName) { return new cSDLFontData(asName, this); }

// Takes a snapshot of raw pointers into the buffer's CPU arrays. A resize can move those arrays,
// so a stale snapshot would send writes into freed memory.
void cLowLevelGraphicsSDL::FetchArrays(iVertexBuffer* apBuffer, cDrawBufferArrays& aArrays) {
  aArrays.mpPos = apBuffer->GetFloatArray(eVertexBufferElement_Position);
  aArrays.mpNormal = apBuffer->GetFloatArray(eVertexBufferElement_Normal);
  aArrays.mpColor = apBuffer->GetFloatArray(eVertexBufferElement_Color0);
  for (int i = 0; i < 5; ++i) aArrays.mvTex[i] = apBuffer->GetFloatArray(kTexElements[i]);
  aArrays.mpIndices = apBuffer->GetIndices();
}

void cLowLevelGraphicsSDL::CreateDrawBuffers() {
  // Runs at the head of nearly every draw and batch call, so the usual case is this single test.
  // The quad buffer stands for both, since they are made and destroyed together. Callers still
  // check their pointer afterwards, because an uninitialized device leaves it null.
  if (mpVtxBufferQuad || !mbInitialized) return;

  // The false keeps the CPU arrays after compiling. The draw calls write into them again and
  // again, so releasing them would leave the cached pointers with nothing behind them.
  mpVtxBufferQuad.reset(CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Quad,
                                           eVertexBufferUsage_Stream, false, kQuadVertexNum, kQuadVertexNum));
  mpVtxBufferQuad->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  for (eVertexBufferElement tex : kTexElements)
    mpVtxBufferQuad->CreateElementArray(tex, eVertexBufferElementFormat_Float, 3, 0);
  mpVtxBufferQuad->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
  mpVtxBufferQuad->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4, 0);
  for (int lType = 0; lType < eVertexBufferElement_LastEnum; ++lType) {
    const eVertexBufferElement type = static_cast<eVertexBufferElement>(lType);
    // Sizes count floats, not vertices: position takes 3 * 256 = 768 and colour 4 * 256 = 1024.
    mpVtxBufferQuad->ResizeArray(type, mpVtxBufferQuad->GetElementNum(type) * kQuadVertexNum);
  }
  mpVtxBufferQuad->ResizeIndices(kQuadVertexNum);
  uint32_t* pIndices = mpVtxBufferQuad->GetIndices();
  // The indices are simply 0, 1, 2 and so on, written once. Vertices are thus drawn in the order
  // they were written, and a draw call has no need to upload indices.
  for (int i = 0; i < kQuadVertexNum; ++i) pIndices[i] = static_cast<uint32_t>(i);
  mpVtxBufferQuad->Compile(0);
  // Fetched only after the last resize and the compile, so the snapshot holds the final addresses.
  FetchArrays(mpVtxBufferQuad.get(), mQuadArrays);

  mpVtxBufferBatch.reset(CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Quad,
                                            eVertexBufferUsage_Stream, false, kBatchVertexNum, kBatchIndexReserve));
  mpVtxBufferBatch->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  mpVtxBufferBatch->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3, 0);
  mpVtxBufferBatch->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
  mpVtxBufferBatch->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4, 0);
  // Sizes only the arrays created above, so texture sets 1 to 4 remain without storage in the
  // batch.
  ResizeBatchVertices(kBatchVertexNum);
  mpVtxBufferBatch->ResizeIndices(kBatchVertexNum);
  mpVtxBufferBatch->Compile(0);
  FetchArrays(mpVtxBufferBatch.get(), mBatchArrays);
  mlBatchVertexNum = mlBatchIndexNum = 0;
}

void cLowLevelGraphicsSDL::DestroyDrawBuffers() {
  mpVtxBufferQuad.reset();
  mpVtxBufferBatch.reset();
  // The snapshots point into the buffers just freed, so they are cleared with them; a texture set
  // then tests as null.
  mQuadArrays = cDrawBufferArrays();
  mBatchArrays = cDrawBufferArrays();
  mlBatchVertexNum = mlBatchIndexNum = 0;
}

void cLowLevelGraphicsSDL::ResizeBatchVertices(int alVertexNum) {
  for (int lType = 0; lType < eVertexBufferElement_LastEnum; ++lType) {
    const eVertexBufferElement type = static_cast<eVertexBufferElement>(lType);
    const int lComponents = mpVtxBufferBatch->GetElementNum(type);
    // Elements the batch does not have report no components and are left alone. For the others the
    // size is again in floats: 6144 vertices need 18432 for positions.
    if (lComponents > 0) mpVtxBufferBatch->ResizeArray(type, lComponents * alVertexNum);
  }
  // Done here so that no caller can resize and then write through the old pointers.
  FetchArrays(mpVtxBufferBatch.get(), mBatchArrays);
}

void cLowLevelGraphicsSDL::BindIfNotCurrent(iVertexBuffer* apBuffer) {
  if (mpCurrentVertexBuffer != apBuffer) apBuffer->Bind();
}

//////////////////////////////////////////////////////////////////////////
// IMMEDIATE DRAWING
//////////////////////////////////////////////////////////////////////////

void cLowLevelGraphicsSDL::DrawQuadBuffer(int alElementMask, eVertexBufferDrawType aDrawType, int alVertexNum) {
  // Uploads the first alVertexNum vertices of the arrays named in the mask. The false and the -1
  // leave out the indices, which stay as CreateDrawBuffers wrote them.
  mpVtxBufferQuad->UpdateData(alElementMask, false, alVertexNum, -1);
  BindIfNotCurrent(mpVtxBufferQuad.get());
  // As the indices equal the vertex numbers, the vertex count also serves as the index count.
  mpVtxBufferQuad->Draw(aDrawType, 0, alVertexNum);
}

// Fills position, texture set 0 and colour of one slot. The normal is not touched and is left out
// of the masks used for immediate shapes.
void cLowLevelGraphicsSDL::WriteQuadVertex(int alIdx, const cVector3f& avPos, const cVector3f& avTex,
                                           const cColor& aCol) {
  Write3(mQuadArrays.mpPos, alIdx, avPos);
  Write3(mQuadArrays.mvTex[0], alIdx, avTex);
  WriteColor(mQuadArrays.mpColor, alIdx, aCol);
}

void cLowLevelGraphicsSDL::DrawTriangle(const tVertexVec& avVtx) {
  // The size is tested before any buffer is made, so a wrong list costs nothing and the loop below
  // cannot read past its end.
  if (avVtx.size() != 3) return;
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  for (int i = 0; i < 3; ++i) WriteQuadVertex(i, avVtx[i].mvPos, avVtx[i].mvTex, avVtx[i].mCol);
  DrawQuadBuffer(kBitPosition | kBitColor | kTexBits[0], eVertexBufferDrawType_Tri, 3);
}

// Shared body of the four vertex-list quads. Null pointers stand for values to take from each
// vertex, which spares a copy of the loop for every combination.
void cLowLevelGraphicsSDL::DrawQuadFromVertices(const tVertexVec& avVtx, const float* apZ, const cColor* apCol) {
  if (avVtx.size() != 4) return;
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  for (int i = 0; i < 4; ++i) {
    cVector3f vPos = avVtx[i].mvPos;
    // Works on a copy of the position, so the caller's vertices keep their own depth.
    if (apZ) vPos.z = *apZ;
    WriteQuadVertex(i, vPos, avVtx[i].mvTex, apCol ? *apCol : avVtx[i].mCol);
  }
  DrawQuadBuffer(kBitPosition | kBitColor | kTexBits[0], eVertexBufferDrawType_Quad, 4);
}

void cLowLevelGraphicsSDL::DrawQuadAtDepthColored(const tVertexVec& avVtx, float afZ, const cColor& aCol) {
  DrawQuadFromVertices(avVtx, &afZ, &aCol);
}

void cLowLevelGraphicsSDL::DrawQuadAtDepth(const tVertexVec& avVtx, float afZ) {
  DrawQuadFromVertices(avVtx, &afZ, nullptr);
}

void cLowLevelGraphicsSDL::DrawQuadColored(const tVertexVec& avVtx, const cColor& aCol) {
  DrawQuadFromVertices(avVtx, nullptr, &aCol);
}

void cLowLevelGraphicsSDL::DrawQuadVertices(const tVertexVec& avVtx) { DrawQuadFromVertices(avVtx, nullptr, nullptr); }

// Shared body of the rectangle quads. Corners go round the outline from avPos: first along x, then
// along y, then back, as a quad needs; any other order would cross its edges.
void cLowLevelGraphicsSDL::DrawRectQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                                        const cVector2f& avMaxUV, const cVector2f* apMinUV2,
                                        const cVector2f* apMaxUV2, const cColor& aCol) {
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  const cVector3f vCorners[4] = {avPos, cVector3f(avPos.x + avSize.x, avPos.y, avPos.z),
                                 cVector3f(avPos.x + avSize.x, avPos.y + avSize.y, avPos.z),
                                 cVector3f(avPos.x, avPos.y + avSize.y, avPos.z)};
  auto uv = [](const cVector2f& avMin, const cVector2f& avMax, int i) {
    // Matches the corner order: corners 1 and 2 have the greater x, corners 2 and 3 the greater y.
    // With UVs from (0, 0) to (1, 1) the corners get (0,0), (1,0), (1,1) and (0,1).
    const bool bRight = i == 1 || i == 2, bBottom = i >= 2;
    return cVector3f(bRight ? avMax.x : avMin.x, bBottom ? avMax.y : avMin.y, 0);
  };
  int lMask = kBitPosition | kBitColor | kTexBits[0];
  for (int i = 0; i < 4; ++i) {
    WriteQuadVertex(i, vCorners[i], uv(avMinUV, avMaxUV, i), aCol);
    if (apMinUV2) Write3(mQuadArrays.mvTex[1], i, uv(*apMinUV2, *apMaxUV2, i));
  }
  // The second set is uploaded only when it was written; its bit turns the mask from 0x16 into
  // 0x36. Without the bit the values would stay in the CPU array.
  if (apMinUV2) lMask |= kTexBits[1];
  DrawQuadBuffer(lMask, eVertexBufferDrawType_Quad, 4);
}

void cLowLevelGraphicsSDL::DrawQuadRectUV(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                                          const cVector2f& avMaxUV, const cVector2f& avMinUV2,
                                          const cVector2f& avMaxUV2, const cColor& aCol) {
  DrawRectQuad(avPos, avSize, avMinUV, avMaxUV, &avMinUV2, &avMaxUV2, aCol);
}

void cLowLevelGraphicsSDL::DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize,
                                               const cVector2f& avMinUV, const cVector2f& avMaxUV,
                                               const cColor& aCol) {
  DrawRectQuad(avPos, avSize, avMinUV, avMaxUV, nullptr, nullptr, aCol);
}

void cLowLevelGraphicsSDL::DrawQuadRect(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) {
  DrawRectQuad(avPos, avSize, cVector2f(0, 0), cVector2f(1, 1), nullptr, nullptr, aCol);
}

void cLowLevelGraphicsSDL::DrawQuadMultiUV(const tVertexVec& avVtx, const tVector3fVec& avCoords) {
  if (avVtx.size() != 4) return;
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  // Counts complete groups of four, at most one for each of the five texture sets; leftover
  // coordinates are ignored. Ten coordinates make two groups, so only set 1 is filled below.
  const int lGroups = std::min(static_cast<int>(avCoords.size() / 4), 5);
  int lMask = kBitPosition | kBitColor | kTexBits[0];
  for (int i = 0; i < 4; ++i) WriteQuadVertex(i, avVtx[i].mvPos, avVtx[i].mvTex, avVtx[i].mCol);
  for (int lSet = 1; lSet < lGroups; ++lSet) {
    // Groups are numbered by texture set, so set 1 reads elements 4 to 7. Set 0 was taken from the
    // vertices, and elements 0 to 3 are not read.
    for (int i = 0; i < 4; ++i) Write3(mQuadArrays.mvTex[lSet], i, avCoords[static_cast<size_t>(lSet * 4 + i)]);
    lMask |= kTexBits[lSet];
  }
  DrawQuadBuffer(lMask, eVertexBufferDrawType_Quad, 4);
}

// Writes its two slots directly instead of using WriteQuadVertex, as a line has no texture
// coordinate to store.
void cLowLevelGraphicsSDL::DrawLineColored(const cVector3f& avBegin, const cColor& aBeginCol, const cVector3f& avEnd,
                                           const cColor& aEndCol) {
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  Write3(mQuadArrays.mpPos, 0, avBegin);
  WriteColor(mQuadArrays.mpColor, 0, aBeginCol);
  Write3(mQuadArrays.mpPos, 1, avEnd);
  WriteColor(mQuadArrays.mpColor, 1, aEndCol);
  DrawQuadBuffer(kBitPosition | kBitColor, eVertexBufferDrawType_Line, 2);
}

void cLowLevelGraphicsSDL::DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) {
  DrawLineColored(avBegin, aCol, avEnd, aCol);
}

void cLowLevelGraphicsSDL::DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) {
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  // Corners by (x, y) from max (true) or min (false); the faces at z = max, then z = min, then the joins.
  const std::pair<bool, bool> kFaceEdges[8] = {{true, true},  {false, true}, {true, true},  {true, false},
                                               {false, true}, {false, false}, {false, false}, {true, false}};
  // The joins link the two faces at their four corners. Two faces of 8 vertices and 4 joins of 2
  // make 24 vertices, or 12 lines: one for each edge of the box.
  const std::pair<bool, bool> kJoins[4] = {{true, true}, {false, true}, {false, false}, {true, false}};
  int lIdx = 0;
  // Appends one vertex and advances lIdx, so two calls in a row make one line and the final lIdx
  // is the count to draw.
  auto corner = [&](bool abX, bool abY, bool abZ) {
    Write3(mQuadArrays.mpPos, lIdx, cVector3f(abX ? avMax.x : avMin.x, abY ? avMax.y : avMin.y, abZ ? avMax.z : avMin.z));
    WriteColor(mQuadArrays.mpColor, lIdx, aCol);
    ++lIdx;
  };
  for (bool bZ : {true, false})
    for (const auto& edge : kFaceEdges) corner(edge.first, edge.second, bZ);
  for (const auto& join : kJoins) {
    corner(join.first, join.second, true);
    corner(join.first, join.second, false);
  }
  DrawQuadBuffer(kBitPosition | kBitColor, eVertexBufferDrawType_Line, lIdx);
}

void cLowLevelGraphicsSDL::DrawCircle(int alPlane, const cVector3f& avCenter, float afRadius, const cColor& aCol,
                                      int alSegments) {
  // No segments would never advance the angle.
  if (alSegments < 1) {
    Error(eLogLabel_Graphics, "A circle needs at least 1 segment, %d given!\n", alSegments);
    return;
  }
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  // The step uses the clamped count, so a request for 1000 segments still gives a full circle,
  // made of 128. Clamping the loop alone would leave an open arc.
  const float fStep = kTwoPi / static_cast<float>(std::min(alSegments, kMaxCircleSegments));
  int lIdx = 0;
  // The angle is summed in floats and the test includes the full turn, so the last point may land
  // on the first; the line loop closes the ring either way. The second condition keeps the writes
  // inside the buffer whatever the rounding does.
  for (float fAngle = 0.0f; fAngle <= kTwoPi && lIdx < kQuadVertexNum; fAngle += fStep, ++lIdx) {
    const float fSin = std::sin(fAngle) * afRadius, fCos = std::cos(fAngle) * afRadius;
    cVector3f vPos = avCenter;
    // The two axes of the plane get sine and cosine, while the third keeps the centre's
    // coordinate.
    if (alPlane == 0)
      vPos = cVector3f(avCenter.x, avCenter.y + fSin, avCenter.z + fCos);
    else if (alPlane == 1)
      vPos = cVector3f(avCenter.x + fCos, avCenter.y, avCenter.z + fSin);
    else
      vPos = cVector3f(avCenter.x + fCos, avCenter.y + fSin, avCenter.z);
    Write3(mQuadArrays.mpPos, lIdx, vPos);
    WriteColor(mQuadArrays.mpColor, lIdx, aCol);
  }
  DrawQuadBuffer(kBitPosition | kBitColor, eVertexBufferDrawType_LineLoop, lIdx);
}

void cLowLevelGraphicsSDL::DrawCircleYZ(const cVector3f& avCenter, float afRadius, const cColor& aCol,
                                        int alSegments) {
  DrawCircle(0, avCenter, afRadius, aCol, alSegments);
}

void cLowLevelGraphicsSDL::DrawCircleXZ(const cVector3f& avCenter, float afRadius, const cColor& aCol,
                                        int alSegments) {
  DrawCircle(1, avCenter, afRadius, aCol, alSegments);
}

void cLowLevelGraphicsSDL::DrawCircleXY(const cVector3f& avCenter, float afRadius, const cColor& aCol,
                                        int alSegments) {
  DrawCircle(2, avCenter, afRadius, aCol, alSegments);
}

void cLowLevelGraphicsSDL::DrawSphereAxisColors(const cVector3f& avCenter, float afRadius, const cColor& aColYZ,
                                                const cColor& aColXZ, const cColor& aColXY, int alSegments) {
  // Three great circles stand for the sphere, one in each axis plane. Each is uploaded and drawn
  // before the next overwrites the same slots.
  DrawCircle(0, avCenter, afRadius, aColYZ, alSegments);
  DrawCircle(1, avCenter, afRadius, aColXZ, alSegments);
  DrawCircle(2, avCenter, afRadius, aColXY, alSegments);
}

void cLowLevelGraphicsSDL::DrawSphere(const cVector3f& avCenter, float afRadius, const cColor& aCol, int alSegments) {
  DrawSphereAxisColors(avCenter, afRadius, aCol, aCol, aCol, alSegments);
}

void cLowLevelGraphicsSDL::DrawLineQuad(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) {
  CreateDrawBuffers();
  if (!mpVtxBufferQuad) return;
  // The first corner is repeated at the end because a line strip does not close itself: 5 points
  // give 4 sides.
  const cVector3f vCorners[5] = {avPos, cVector3f(avPos.x + avSize.x, avPos.y, avPos.z),
                                 cVector3f(avPos.x + avSize.x, avPos.y + avSize.y, avPos.z),
                                 cVector3f(avPos.x, avPos.y + avSize.y, avPos.z), avPos};
  for (int i = 0; i < 5; ++i) {
    Write3(mQuadArrays.mpPos, i, vCorners[i]);
    WriteColor(mQuadArrays.mpColor, i, aCol);
  }
  DrawQuadBuffer(kBitPosition | kBitColor, eVertexBufferDrawType_LineStrip, 5);
}

void cLowLevelGraphicsSDL::DrawLineRect(const cRect2f& aRect, float afZ, const cColor& aCol) {
  // The rectangle holds a corner and a size, which is the form DrawLineQuad takes; afZ supplies
  // the depth.
  DrawLineQuad(cVector3f(aRect.x, aRect.y, afZ), cVector2f(aRect.w, aRect.h), aCol);
}

void cLowLevelGraphicsSDL::DrawVertexArray(int alCount, int alComponents, const float* apData) {
  if (apData == nullptr || alCount <= 0) return;
  // The vertex array object and the buffer have to be unbound first: with a buffer bound, GL would
  // read apData as an offset into it rather than as an address in memory.
  cVertexBufferOGL_VBO::UnbindVertexArrayObject();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(alComponents, GL_FLOAT, 0, apData);
  glDrawArrays(GL_POINTS, 0, alCount);
  // Client state stays on until switched off, and a later draw would then go on reading from
  // apData, which may be gone by that time.
  glDisableClientState(GL_VERTEX_ARRAY);
  // Whatever buffer was bound has lost its arrays.
  mpCurrentVertexBuffer = nullptr;
}

//////////////////////////////////////////////////////////////////////////
// VERTEX BATCH
//////////////////////////////////////////////////////////////////////////

void cLowLevelGraphicsSDL::AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  // The normal is written before the call below, since that call moves mlBatchVertexNum on;
  // written afterwards, it would belong to the next vertex. The slot exists because the batch
  // grows as soon as it is full.
  Write3(mBatchArrays.mpNormal, static_cast<int>(mlBatchVertexNum), aVtx.mvNorm);
  // Only the position is transformed; the normal is stored as the vertex gives it.
  AddVertexToBatchPosColorTex(cMath::MatrixMul(a_mtxTransform, aVtx.mvPos), aVtx.mCol, aVtx.mvTex);
}

void cLowLevelGraphicsSDL::AddVertexToBatchOffset(const cVertex& aVtx, const cVector3f& avOffset) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  Write3(mBatchArrays.mpNormal, static_cast<int>(mlBatchVertexNum), aVtx.mvNorm);
  AddVertexToBatchPosColorTex(aVtx.mvPos + avOffset, aVtx.mCol, aVtx.mvTex);
}

void cLowLevelGraphicsSDL::AddVertexToBatchRaw(const cVertex& aVtx) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  Write3(mBatchArrays.mpNormal, static_cast<int>(mlBatchVertexNum), aVtx.mvNorm);
  AddVertexToBatchPosColorTex(aVtx.mvPos, aVtx.mCol, aVtx.mvTex);
}

void cLowLevelGraphicsSDL::AddVertexToBatchSize2D(const cVertex& aVtx, const cVector3f& avOffset,
                                                  const cVector2f& /*avUnused*/, float afX, float afY) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  Write3(mBatchArrays.mpNormal, static_cast<int>(mlBatchVertexNum), aVtx.mvNorm);
  // The z comes from the offset alone, as afX and afY replace just the two screen axes.
  AddVertexToBatchPosColorTex(cVector3f(afX + avOffset.x, afY + avOffset.y, avOffset.z), aVtx.mCol, aVtx.mvTex);
}

// Every way of adding a vertex ends here, and this is the one place that counts it and makes room.
// Called directly, it leaves the normal slot as it was, so a batch filled this way should not rely
// on normals.
void cLowLevelGraphicsSDL::AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol,
                                                       const cVector3f& avTex) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  const int lIdx = static_cast<int>(mlBatchVertexNum);
  Write3(mBatchArrays.mpPos, lIdx, avPos);
  WriteColor(mBatchArrays.mpColor, lIdx, aCol);
  Write3(mBatchArrays.mvTex[0], lIdx, avTex);
  ++mlBatchVertexNum;

  const int lCapacity = mpVtxBufferBatch->GetVertexNum();
  // Grows after the write, not before, so that a free slot is ready for the next vertex and for
  // the normal its caller stores first. On reaching 4096 vertices the arrays go to 4096 * 3 / 2 =
  // 6144.
  if (mlBatchVertexNum >= static_cast<uint64_t>(lCapacity)) ResizeBatchVertices(lCapacity * 3 / 2);
}

void cLowLevelGraphicsSDL::AddIndexToBatch(int alIndex) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  // Same rule as for vertices: the slot is known to be free, because the previous call grew the
  // array if it had become full.
  mBatchArrays.mpIndices[mlBatchIndexNum] = static_cast<uint32_t>(alIndex);
  ++mlBatchIndexNum;

  const int lCapacity = mpVtxBufferBatch->GetIndexNum();
  if (mlBatchIndexNum >= static_cast<uint64_t>(lCapacity)) {
    mpVtxBufferBatch->ResizeIndices(lCapacity * 3 / 2);
    // Only the index array was resized, so only its pointer is fetched again; the vertex pointers
    // remain good.
    mBatchArrays.mpIndices = mpVtxBufferBatch->GetIndices();
  }
}

void cLowLevelGraphicsSDL::AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) {
  CreateDrawBuffers();
  // Only set 0 exists in the batch; the others have no array to write to.
  if (!mpVtxBufferBatch || alUnit >= 5 || mBatchArrays.mvTex[alUnit] == nullptr) return;
  // Writes at the current count without advancing it, so the value goes to the slot of the next
  // vertex, not the last one added.
  Write3(mBatchArrays.mvTex[alUnit], static_cast<int>(mlBatchVertexNum), avCoord);
}

void cLowLevelGraphicsSDL::DrawBatch(eVertexBufferDrawType aDrawType, int alElementMask, bool abClear) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  // Drawing goes by indices, so vertices without any are not drawn. Clearing is done regardless,
  // and such vertices are dropped when abClear is set.
  if (mlBatchIndexNum > 0) {
    UpdateBatchBuffer(alElementMask);
    BindIfNotCurrent(mpVtxBufferBatch.get());
    // The count is one of indices, not vertices: a quad given as two triangles has 4 vertices but
    // passes 6.
    mpVtxBufferBatch->Draw(aDrawType, 0, static_cast<int>(mlBatchIndexNum));
  }
  if (abClear) ClearBatch();
}

void cLowLevelGraphicsSDL::FlushTriBatch(int alElementMask, bool abClear) {
  DrawBatch(eVertexBufferDrawType_Tri, alElementMask, abClear);
}

void cLowLevelGraphicsSDL::FlushQuadBatch(int alElementMask, bool abClear) {
  DrawBatch(eVertexBufferDrawType_Quad, alElementMask, abClear);
}

void cLowLevelGraphicsSDL::UpdateBatchBuffer(int alElementMask) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  // Uploads just the filled part of the arrays. The true includes the indices, which for the batch
  // change with its contents, unlike those of the quad buffer.
  mpVtxBufferBatch->UpdateData(alElementMask, true, static_cast<int>(mlBatchVertexNum),
                               static_cast<int>(mlBatchIndexNum));
}

void cLowLevelGraphicsSDL::DrawBatchRange(eVertexBufferDrawType aDrawType, int alFirst, int alLast) {
  CreateDrawBuffers();
  if (!mpVtxBufferBatch) return;
  BindIfNotCurrent(mpVtxBufferBatch.get());
  // Turns the end position into a count; alLast must not be smaller than alFirst.
  mpVtxBufferBatch->Draw(aDrawType, alFirst, alLast - alFirst);
}

void cLowLevelGraphicsSDL::ClearBatch() {
  // Only the counts go back to zero. The arrays keep the size they grew to, so a batch of similar
  // size need not grow again.
  mlBatchVertexNum = 0;
  mlBatchIndexNum = 0;
  // Unbinds only when the batch is the current buffer, so that arrays bound by someone else are
  // left in place.
  if (mpVtxBufferBatch && mpCurrentVertexBuffer == mpVtxBufferBatch.get()) mpVtxBufferBatch->UnBindArrays();
}

//////////////////////////////////////////////////////////////////////////
// READ-BACK AND COPIES
//////////////////////////////////////////////////////////////////////////

void cLowLevelGraphicsSDL::GetReadRect(const cVector2l& avPos, const cVector2l& avSize, int& alX, int& alY, int& alW,
                                       int& alH) {
  // Filled in before the y conversion, which needs the final height.
  alW = avSize.x > 0 ? avSize.x : mvViewportSize.x;
  alH = avSize.y > 0 ? avSize.y : mvViewportSize.y;
  alX = mvViewportPos.x + avPos.x;
  // GL wants the bottom edge counted from the bottom. In a frame buffer 1080 high with the
  // viewport at y 0, a read at y 100 with height 200 starts at 1080 - 0 - 100 - 200 = 780.
  alY = mvFrameBufferSize.y - mvViewportPos.y - avPos.y - alH;
}

ePixelFormat cLowLevelGraphicsSDL::GetReadPixelFormat(bool abDepth) {
  if (mpCurrentFrameBuffer) {
    iFrameBufferAttachment* pAttachment =
        abDepth ? mpCurrentFrameBuffer->GetDepthAttachment() : mpCurrentFrameBuffer->GetColorAttachment(0);
    // The cast gives null both for a missing attachment and for one that is not a texture. A
    // colour read then uses RGBA, as it does for the window, where no frame buffer object is
    // current.
    if (auto* pTexture = dynamic_cast<iTexture*>(pAttachment)) return pTexture->GetPixelFormat();
  }
  return ePixelFormat_RGBA;
}

cBitmap* cLowLevelGraphicsSDL::CopyFrameBufferToBitmap(const cVector2l& avPos, const cVector2l& avSize, bool abFlip) {
  int lX = 0, lY = 0, lW = 0, lH = 0;
  GetReadRect(avPos, avSize, lX, lY, lW, lH);
  // A rectangle of no pixels (a viewport of no size) has nothing to read: the bitmap would be
  // raised to 1 x 1 and left unfilled.
  if (lW <= 0 || lH <= 0) {
    Error(eLogLabel_Graphics, "Cannot read a %d x %d rectangle of the frame buffer!\n", lW, lH);
    return nullptr;
  }
  const ePixelFormat format = GetReadPixelFormat(false);
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(lW, lH, 1), format);
  cBitmapData* pData = pBitmap->GetData(0, 0);
  {
    // GL by default pads each row to a multiple of 4 bytes, so a row of three 3-byte pixels would
    // take 12 bytes instead of 9. The row arithmetic below counts on rows without padding.
    cTightPixelStore pixelStore;
    glReadPixels(lX, lY, lW, lH, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), pData->mpData);
  }
  // GL delivers the bottom row first; the flip puts the top row first.
  if (abFlip) {
    const size_t lRowBytes = static_cast<size_t>(lW) * static_cast<size_t>(pBitmap->GetBytesPerPixel());
    // Swaps rows pairwise from both ends in place. With 5 rows it swaps 0 with 4 and 1 with 3, and
    // the middle row stays where it is.
    for (int i = 0; i < lH / 2; ++i)
      std::swap_ranges(pData->mpData + i * lRowBytes, pData->mpData + (i + 1) * lRowBytes,
                       pData->mpData + (lH - 1 - i) * lRowBytes);
  }
  return pBitmap;
}

void cLowLevelGraphicsSDL::ReadPixelsColor(void* apDest, const cVector2l& avPos, const cVector2l& avSize) {
  if (apDest == nullptr) return;
  int lX = 0, lY = 0, lW = 0, lH = 0;
  GetReadRect(avPos, avSize, lX, lY, lW, lH);
  const ePixelFormat format = GetReadPixelFormat(false);
  // Has to stay alive until the read is done, hence a named local and not a temporary.
  cTightPixelStore pixelStore;
  glReadPixels(lX, lY, lW, lH, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), apDest);
}

void cLowLevelGraphicsSDL::ReadPixelsDepth(void* apDest, const cVector2l& avPos, const cVector2l& avSize) {
  if (apDest == nullptr) return;
  int lX = 0, lY = 0, lW = 0, lH = 0;
  GetReadRect(avPos, avSize, lX, lY, lW, lH);
  const ePixelFormat format = GetReadPixelFormat(true);
  cTightPixelStore pixelStore;
  if (format == ePixelFormat_Depth24) {
    // Checked before the vector is sized: a negative width cast to size_t would ask for an
    // enormous allocation.
    if (lW <= 0 || lH <= 0) return;
    std::vector<uint32_t> vWide(static_cast<size_t>(lW) * static_cast<size_t>(lH));
    glReadPixels(lX, lY, lW, lH, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), vWide.data());
    // GL delivers one 32-bit word per pixel here, while the destination has packed 24-bit values,
    // so the read goes through a buffer of its own. Reading straight into apDest would write a
    // third more than it is meant to hold.
    NarrowDepth24(vWide.data(), vWide.size(), static_cast<unsigned char*>(apDest));
    return;
  }
  // A depth texture is attached for its depth alone, so GL has no stencil to pack with it: the
  // depth fills the top 24 bits as in the packed layout, and the stencil byte reads 0.
  if (format == ePixelFormat_Depth24Stencil8 && mpCurrentFrameBuffer->GetStencilAttachment() == nullptr) {
    if (lW <= 0 || lH <= 0) return;
    glReadPixels(lX, lY, lW, lH, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, apDest);
    // The stencil is the low byte, the first in memory.
    auto* pBytes = static_cast<unsigned char*>(apDest);
    // Full depth arrives as 0xFFFFFFFF and becomes 0xFFFFFF00, which is the depth in the top 24
    // bits with a stencil of 0.
    for (size_t i = 0, n = static_cast<size_t>(lW) * static_cast<size_t>(lH); i < n; ++i) pBytes[i * 4] = 0;
    return;
  }
  glReadPixels(lX, lY, lW, lH, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), apDest);
}

void cLowLevelGraphicsSDL::CopyFrameBufferToTexture(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                                                    const cVector2l& avTexOffset) {
  if (apTex == nullptr) return;
  int lX = 0, lY = 0, lW = 0, lH = 0;
  GetReadRect(avPos, avSize, lX, lY, lW, lH);
  int lTexX = avTexOffset.x;
  // The texture offset is also measured from the top, so it is turned over using the texture's
  // height and the final copy height.
  int lTexY = apTex->GetHeight() - avTexOffset.y - lH;
  // A start outside the texture is cut off, and the source moves by the same amount so the
  // remaining pixels keep their place. With an offset of -5 and width 20, the copy starts 5 pixels
  // further right in the source and is 15 wide.
  if (lTexX < 0) {
    lX -= lTexX;
    lW += lTexX;
    lTexX = 0;
  }
  // Below 0 means past the texture's lower edge. Copying 150 rows to the top of a texture 100 high
  // gives -50: the source start rises by 50 rows and the top 100 rows are copied.
  if (lTexY < 0) {
    lY -= lTexY;
    lH += lTexY;
    lTexY = 0;
  }
  // Has to follow the two corrections above, as the room left is measured from the corrected
  // start. A negative start would make it look larger than it is.
  lW = std::min(lW, apTex->GetWidth() - lTexX);
  lH = std::min(lH, apTex->GetHeight() - lTexY);
  if (lW <= 0 || lH <= 0) return;

  // GL copies into the texture bound to the active unit, so the texture is bound first. It stays
  // bound to unit 0 afterwards.
  SetTexture(0, apTex);
  glCopyTexSubImage2D(GetGLTextureTargetEnum(apTex->GetType()), 0, lTexX, lTexY, lX, lY, lW, lH);
}

void cLowLevelGraphicsSDL::BlitFrameBuffer(iFrameBuffer* apSrc, int alMask, iFrameBuffer* apDest,
                                           const cVector2l& avSrcPos, const cVector2l& avSrcSize,
                                           const cVector2l& avDestPos, const cVector2l& avDestSize) {
  if (apSrc == nullptr) {
    Error(eLogLabel_Graphics, "Cannot blit from no frame buffer!\n");
    return;
  }
  // A size of 0 or less on either axis takes that of the whole source frame buffer.
  const int lSrcW = avSrcSize.x > 0 ? avSrcSize.x : apSrc->GetSize().x;
  const int lSrcH = avSrcSize.y > 0 ? avSrcSize.y : apSrc->GetSize().y;
  const int lSrcFrameH = apSrc->GetSize().y;
  const int lDestFrameH = avDestSize.y > 0 ? avDestSize.y : (apDest ? apDest->GetSize().y : mvScreenSize.y);

  // The engine's own flag values need not equal GL's bits, so each is translated. Flags other than
  // these three are ignored.
  GLbitfield lMask = 0;
  if (alMask & eClearFrameBufferFlag_Color) lMask |= GL_COLOR_BUFFER_BIT;
  if (alMask & eClearFrameBufferFlag_Depth) lMask |= GL_DEPTH_BUFFER_BIT;
  if (alMask & eClearFrameBufferFlag_Stencil) lMask |= GL_STENCIL_BUFFER_BIT;

  // The casts rely on both frame buffers having been made by this back end. No destination means
  // handle 0, the window's frame buffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<cFrameBufferGL*>(apSrc)->GetHandle());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, apDest ? static_cast<cFrameBufferGL*>(apDest)->GetHandle() : 0);
  // With a source 720 high, a start at y 20 and a height of 100, the lower edge is 720 - 20 - 100
  // = 600 and the blit covers rows 600 to 700.
  const int lSrcY = lSrcFrameH - avSrcPos.y - lSrcH;
  const int lDestY = lDestFrameH - avDestPos.y - lSrcH;
  // Both rectangles have the source's width and height, so pixels map one to one. GL also accepts
  // no filter other than nearest when depth or stencil is included.
  glBlitFramebuffer(avSrcPos.x, lSrcY, avSrcPos.x + lSrcW, lSrcY + lSrcH, avDestPos.x, lDestY, avDestPos.x + lSrcW,
                    lDestY + lSrcH, lMask, GL_NEAREST);
}

void cLowLevelGraphicsSDL::CopyTextureToMemory(iTexture* apTex, void* apDest, int alDestSize) {
  if (apTex == nullptr || apDest == nullptr) return;
  // The cast comes first so that the whole product is computed in 64 bits. At 8 bytes per pixel,
  // 16384 x 16384 needs 2147483648 bytes, one more than a 32-bit int can hold.
  const int64_t lNeeded = static_cast<int64_t>(GetBytesPerPixel(apTex->GetPixelFormat())) * apTex->GetDepth() *
                          apTex->GetHeight() * apTex->GetWidth();
  if (lNeeded > alDestSize) return;
  const GLenum lTarget = GetGLTextureTargetEnum(apTex->GetType());
  // The active unit keeps the texture its user bound there.
  GLenum lBindingQuery = GL_TEXTURE_BINDING_2D;
  // GL keeps a separate binding for each target, so the query has to fit the target; asking for
  // the wrong one would restore some other texture. The 2D case is covered by the starting value.
  switch (lTarget) {
    case GL_TEXTURE_1D: lBindingQuery = GL_TEXTURE_BINDING_1D; break;
    case GL_TEXTURE_3D: lBindingQuery = GL_TEXTURE_BINDING_3D; break;
    case GL_TEXTURE_CUBE_MAP: lBindingQuery = GL_TEXTURE_BINDING_CUBE_MAP; break;
    case GL_TEXTURE_RECTANGLE: lBindingQuery = GL_TEXTURE_BINDING_RECTANGLE; break;
    case GL_TEXTURE_2D_ARRAY: lBindingQuery = GL_TEXTURE_BINDING_2D_ARRAY; break;
    default: break;
  }
  GLint lPrevious = 0;
  glGetIntegerv(lBindingQuery, &lPrevious);
  glBindTexture(lTarget, apTex->GetCurrentLowLevelHandle());
  {
    cTightPixelStore pixelStore;
    const ePixelFormat format = apTex->GetPixelFormat();
    if (format == ePixelFormat_Depth24) {
      // Here lNeeded counts 3 bytes per pixel, so dividing by 3 gives the number of pixels, each
      // of which needs one 32-bit word.
      std::vector<uint32_t> vWide(static_cast<size_t>(lNeeded / 3));
      glGetTexImage(lTarget, 0, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), vWide.data());
      NarrowDepth24(vWide.data(), vWide.size(), static_cast<unsigned char*>(apDest));
    } else {
      glGetTexImage(lTarget, 0, GetGLPixelFormatEnum(format), GetGLPixelDataTypeEnum(format), apDest);
    }
  }
  // The bind above went straight to GL and not through SetTexture, so the old handle is put back
  // by the same route.
  glBindTexture(lTarget, static_cast<GLuint>(lPrevious));
}

}  // namespace vyke
