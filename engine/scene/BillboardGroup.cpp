/*
 * Gathers billboards of one material into a single dynamic vertex buffer, so they draw in one go.
 * Adding or removing a billboard marks the bounds stale, and the next logic update or fill
 * recomputes them. For each viewport the fill culls the list against the frustum, orders the
 * survivors if blending needs it, and writes their corners in world space, which is why the
 * group's own model matrix is identity. The buffer holds one viewport's result at a time, so it
 * must be drawn before the next fill.
 */
#include "engine/scene/BillboardGroup.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

// Without low-level graphics or a buffer the constructor stops early; mpVtxBuffer then stays null
// and FillForViewport returns false.
cBillboardGroup::cBillboardGroup(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iRenderableEntity(asName) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  if (mpLowLevelGraphics == nullptr) return;
  // Room for one quad only; FillForViewport resizes the arrays to the number of billboards it
  // draws.
  mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                       eVertexBufferUsage_Dynamic, false, 4, 6);
  if (mpVtxBuffer == nullptr) return;
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  const cVector3f vPos[4] = {cVector3f(0.5f, -0.5f, 0), cVector3f(-0.5f, -0.5f, 0), cVector3f(-0.5f, 0.5f, 0),
                             cVector3f(0.5f, 0.5f, 0)};
  const cVector3f vTex[4] = {cVector3f(1, 0, 0), cVector3f(0, 0, 0), cVector3f(0, 1, 0), cVector3f(1, 1, 0)};
  const cVector3f vNormal(0, 0, 1);
  for (int i = 0; i < 4; ++i) {
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos[i].x, 1.0f);
    mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex[i].x);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
  }
  for (uint32_t lIdx : {0, 1, 2, 2, 3, 0}) mpVtxBuffer->AddIndex(lIdx);
  mpVtxBuffer->Compile(0);
}

// Deletes the buffer but leaves the billboards alone. The material forgets this renderable before
// its user is given back, because the material may not outlive that call.
cBillboardGroup::~cBillboardGroup() {
  delete mpVtxBuffer;
  if (mpMaterial) {
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
}

void cBillboardGroup::AddBillboard(cBillboard* apBillboard) {
  if (apBillboard == nullptr) return;
  mlstBillboards.push_back(apBillboard);
  mbGeometryChanged = true;
}

// Marks the bounds stale even when the billboard was not in the list, which costs only a
// recompute.
void cBillboardGroup::RemoveBillboard(cBillboard* apBillboard) {
  mlstBillboards.remove(apBillboard);
  mbGeometryChanged = true;
}

// An empty group counts as invisible, as does one whose billboards are all hidden.
bool cBillboardGroup::IsVisible() {
  if (!mbIsVisible) return false;
  return std::any_of(mlstBillboards.begin(), mlstBillboards.end(), [](cBillboard* pB) { return pB->IsVisible(); });
}

void cBillboardGroup::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  if (mbGeometryChanged) UpdateBoundingVolume();
}

// Takes the union of the billboards' boxes. An empty group gets a zero-sized box at the origin
// instead of the inverted start values.
void cBillboardGroup::UpdateBoundingVolume() {
  cVector3f vMin(0, 0, 0), vMax(0, 0, 0);
  if (!mlstBillboards.empty()) {
    vMin = cVector3f(100000, 100000, 100000);
    vMax = cVector3f(-100000, -100000, -100000);
    for (cBillboard* pBillboard : mlstBillboards) {
      cBoundingVolume* pBV = pBillboard->GetBoundingVolume();
      const cVector3f vBVMin = pBV->GetMin(), vBVMax = pBV->GetMax();
      vMin = cVector3f(std::min(vMin.x, vBVMin.x), std::min(vMin.y, vBVMin.y), std::min(vMin.z, vBVMin.z));
      vMax = cVector3f(std::max(vMax.x, vBVMax.x), std::max(vMax.y, vBVMax.y), std::max(vMax.z, vBVMax.z));
    }
  }
  // The world box is recomputed too: the group never moves, so nothing else would refresh it and
  // the group would be culled by its old box.
  mpBoundingVolume->SetLocalMinMax(vMin, vMax);
  mbGeometryChanged = false;
}

bool cBillboardGroup::UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) {
  (void)afFrameTime;
  // The blend mode comes from the material, so the null check has to precede the call.
  if (mpMaterial == nullptr) return false;
  return FillForViewport(apFrustum, mpMaterial->GetBlendMode());
}

bool cBillboardGroup::FillForViewport(cFrustum* apFrustum, eMaterialBlendMode aBlendMode) {
  if (apFrustum == nullptr || mpVtxBuffer == nullptr) return false;
  // Catches billboards added or removed since the last logic update.
  if (mbGeometryChanged) UpdateBoundingVolume();

  mvDrawList.clear();
  int lIndexNum = 0;
  for (cBillboard* pBillboard : mlstBillboards) {
    if (!pBillboard->IsVisible() || !pBillboard->IsActive()) continue;
    if (apFrustum->CollideBoundingVolume(pBillboard->GetBoundingVolume()) == eCollision_Outside) continue;
    // Zero alpha hides a billboard except in additive mode, where its colour may still contribute.
    if (pBillboard->GetColor().a <= 0 && aBlendMode != eMaterialBlendMode_Add) continue;
    // View-space z of the box centre, used as the sort key and kept in the draw list.
    const float fKey =
        cMath::MatrixMul(apFrustum->GetViewMatrix(), pBillboard->GetBoundingVolume()->GetWorldCenter()).z;
    mvDrawList.emplace_back(pBillboard, fKey);
    // A fixed-axis quad needs 12 indices for its two sides, the others 6: two point billboards and
    // one fixed-axis one give 24.
    lIndexNum += pBillboard->GetType() == eBillboardType_FixedAxis ? 12 : 6;
  }
  // Leaves the buffer as the previous fill left it; the false result tells the caller not to draw.
  if (mvDrawList.empty()) return false;

  const int lCount = static_cast<int>(mvDrawList.size());
  if (mpVtxBuffer->IsCpuDataReleased()) mpVtxBuffer->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
  // Sizes are in floats: four vertices of four components make 16 per billboard, four of three
  // make 12. Three billboards need 48 position floats and 36 normal floats.
  mpVtxBuffer->ResizeArray(eVertexBufferElement_Position, 16 * lCount);
  mpVtxBuffer->ResizeArray(eVertexBufferElement_Color0, 16 * lCount);
  mpVtxBuffer->ResizeArray(eVertexBufferElement_TexCoord0, 12 * lCount);
  mpVtxBuffer->ResizeArray(eVertexBufferElement_Normal, 12 * lCount);
  // The index array only grows, so a frame with fewer billboards draws a part of it.
  if (mpVtxBuffer->GetIndexNum() < lIndexNum) mpVtxBuffer->ResizeIndices(lIndexNum);

  // Smallest z goes first, so a quad at -30 is written before one at -5. The stable sort keeps
  // list order for equal depths, so such quads don't swap between frames.
  if (aBlendMode == eMaterialBlendMode_Alpha)
    std::stable_sort(mvDrawList.begin(), mvDrawList.end(),
                     [](const auto& aA, const auto& aB) { return aA.second < aB.second; });

  // Fetched only after the resizes, which may move the storage.
  float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pCol = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTex = mpVtxBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pNrm = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Normal);
  uint32_t* pIdx = mpVtxBuffer->GetIndices();
  if (!pPos || !pCol || !pTex || !pNrm || !pIdx) return false;

  static const float kCorner[4][2] = {{0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  static const float kUV[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  int lIdxPos = 0;
  for (int i = 0; i < lCount; ++i) {
    cBillboard* pBillboard = mvDrawList[i].first;
    const cMatrixf& mtxModel = *pBillboard->GetModelMatrix(apFrustum);
    // The 3x3 product leaves out translation, as a direction needs.
    const cVector3f vNormal = cMath::MatrixMul3x3(mtxModel, cVector3f(0, 0, 1));
    cColor color = pBillboard->GetColor().ToLinearSpace(2.0f, false);
    const float fBrightness = pBillboard->GetBrightness();
    // Brightness scales the colour after its conversion to linear space and leaves alpha
    // untouched.
    color.r *= fBrightness;
    color.g *= fBrightness;
    color.b *= fBrightness;
    // A per-billboard value, the same at all four corners, passed as the third texture coordinate:
    // ID 5 gives 0.3125. The unsigned cast keeps it from going negative.
    const float fPerBillboard = static_cast<float>(static_cast<unsigned int>(pBillboard->GetUniqueID())) * 0.0625f;
    for (int k = 0; k < 4; ++k) {
      const int v = 4 * i + k;
      // The model matrix already holds the billboard's size, so the corners are those of the unit
      // quad: a grouped billboard is as large as a lone one.
      const cVector3f vPos = cMath::MatrixMul(mtxModel, cVector3f(kCorner[k][0], kCorner[k][1], 0));
      pPos[v * 4 + 0] = vPos.x, pPos[v * 4 + 1] = vPos.y, pPos[v * 4 + 2] = vPos.z, pPos[v * 4 + 3] = 1;
      pCol[v * 4 + 0] = color.r, pCol[v * 4 + 1] = color.g, pCol[v * 4 + 2] = color.b, pCol[v * 4 + 3] = color.a;
      pTex[v * 3 + 0] = kUV[k][0], pTex[v * 3 + 1] = kUV[k][1], pTex[v * 3 + 2] = fPerBillboard;
      pNrm[v * 3 + 0] = vNormal.x, pNrm[v * 3 + 1] = vNormal.y, pNrm[v * 3 + 2] = vNormal.z;
    }
    // First vertex of this quad. For the second billboard b is 4, giving triangles 4,5,6 and
    // 4,6,7.
    const uint32_t b = static_cast<uint32_t>(4 * i);
    for (uint32_t lIdx : {b, b + 1, b + 2, b, b + 2, b + 3}) pIdx[lIdxPos++] = lIdx;
    // The same two triangles with reversed winding, so the back side survives face culling; with b
    // at 4 they are 6,5,4 and 7,6,4.
    if (pBillboard->GetType() == eBillboardType_FixedAxis)
      for (uint32_t lIdx : {b + 2, b + 1, b, b + 3, b + 2, b}) pIdx[lIdxPos++] = lIdx;
  }
  // Draws just the indices written in this fill, since the array may still hold older ones past
  // that point.
  mpVtxBuffer->SetElementNumToDraw(lIdxPos);
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Color0) |
                              GetElementBit(eVertexBufferElement_TexCoord0) |
                              GetElementBit(eVertexBufferElement_Normal),
                          true);
  return true;
}

}  // namespace vyke
