/*
 * Turns a physics rope into a strip of camera-facing quads that is rewritten on the CPU for each
 * viewport. The constructor fixes the size of the vertex buffer and fills in the indices once, so
 * later updates only overwrite vertex data in place and choose how many indices to draw.
 * Positions, normals, texture coordinates and tangents are rewritten for each viewport, while
 * colours are rewritten only by SetColor. Without low-level graphics there is no buffer, and the
 * drawing methods then return early.
 */
#include "engine/scene/RopeEntityBillboard.h"

#include <algorithm>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// Vectors too short to normalize come back unchanged, which avoids dividing by zero. A segment
// pointing straight along the view gives such a side vector, and its quad collapses to almost no
// width.
cVector3f NormalizedIfLong(const cVector3f& avVec) {
  const float fLength = avVec.Length();
  return fLength > 1e-8f ? avVec * (1 / fLength) : avVec;
}
}  // namespace

cRopeEntityBillboard::cRopeEntityBillboard(const tString& asName, cResources* apResources, cGraphics* apGraphics,
                                           iPhysicsRope* apRope, int alMaxSegments)
    : iRopeEntity(asName, apResources, apGraphics, apRope), mlMaxSegments(LimitedGeometryCount(alMaxSegments, "segment number")) {
  // A negative count would give negative buffer sizes, so it becomes an empty buffer here.
  const int lSegments = std::max(mlMaxSegments, 0);
  if (mpLowLevelGraphics)
    mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                         eVertexBufferUsage_Dynamic, false, lSegments * 4,
                                                         lSegments * 6);
  if (mpVtxBuffer == nullptr) return;
  // The component counts here (4, 3, 4, 3) are the strides that SetColor and
  // UpdateGraphicsForViewport step by, so they must change together.
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  const cVector3f vZero(0, 0, 0), vNormal(0, 0, 1);
  // Placeholder vertices bring every array to its full size before the compile; the per-frame
  // update writes through raw pointers and never adds a vertex.
  for (int i = 0; i < lSegments * 4; ++i) {
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vZero.x, 1);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
    mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, mColor);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vZero.x);
  }
  // Each quad is two triangles, 0-1-2 and 2-3-0, over its own four vertices. Quad 2, for example,
  // uses vertices 8 to 11. The corner order in UpdateGraphicsForViewport has to match this.
  for (int i = 0; i < lSegments; ++i)
    for (uint32_t lIdx : {0u, 1u, 2u, 2u, 3u, 0u}) mpVtxBuffer->AddIndex(lIdx + 4 * static_cast<uint32_t>(i));
  mpVtxBuffer->Compile(eVertexCompileFlag_CreateTangents);
}

void cRopeEntityBillboard::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  mColor = aColor;
  if (mpVtxBuffer == nullptr) return;
  // The member keeps the colour as given, so the comparison above works on unmultiplied values.
  // With multiplying on, (1, 0.5, 0, 0.5) is written as (0.5, 0.25, 0, 0.5).
  cColor written = mColor;
  if (mbMultiplyAlphaWithColor) written = cColor(mColor.r * mColor.a, mColor.g * mColor.a, mColor.b * mColor.a, mColor.a);
  float* pCol = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0);
  if (pCol == nullptr) return;
  // Covers the whole buffer, including quads not drawn now, so they have the right colour if the
  // rope draws more of them later.
  const int lVertexNum = mpVtxBuffer->GetVertexNum();
  for (int i = 0; i < lVertexNum; ++i, pCol += 4) {
    pCol[0] = written.r, pCol[1] = written.g, pCol[2] = written.b, pCol[3] = written.a;
  }
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
}

bool cRopeEntityBillboard::UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) {
  (void)afFrameTime;
  // Having nothing to update counts as success, so these early exits return true like the full
  // path.
  if (mpRope == nullptr || mpVtxBuffer == nullptr || apFrustum == nullptr) return true;
  mpRope->UpdateSmoothPositions();

  float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNormal = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pTex = mpVtxBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  // Made by the compile; a device without generated tangents leaves it out.
  float* pTangent = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  if (pPos == nullptr || pNormal == nullptr || pTex == nullptr) return true;

  // The limit applies to points, and n points make n - 1 quads, so the writes below stay inside
  // the buffer. With a limit of 10 and 20 particles, the first 10 particles give 9 quads.
  const int lPointNum = std::min(mpRope->GetParticleNum(), mlMaxSegments);
  const cVector3f vForward = apFrustum->GetForward();
  const float fSegmentLength = mpRope->GetSegmentLength();
  cVector3f vPrev = lPointNum > 0 ? mpRope->GetParticle(0)->GetPosition() : cVector3f(0, 0, 0);
  for (int i = 1; i < lPointNum; ++i) {
    const cVector3f vCur = mpRope->GetParticle(i)->GetSmoothPosition();
    const cVector3f vDelta = vCur - vPrev;
    const float fLength = vDelta.Length();
    const cVector3f vDir = fLength > 1e-8f ? vDelta * (1 / fLength) : cVector3f(0, 0, 0);
    // The side vector is perpendicular to both the segment and the view direction, which is what
    // turns the quad toward the viewer. Coincident points give a zero direction, and so a quad
    // without area.
    const cVector3f vSide = NormalizedIfLong(cMath::Vector3Cross(vDir, vForward));
    const cVector3f vNormal = cMath::Vector3Cross(vSide, vDir);

    // Every full segment spans the same V range, but the first one may be shorter than the rest.
    // Its range shrinks in proportion, so the texture isn't squeezed: with a tile amount of 2 and
    // a quarter of the segment length, V is 2 - 0.75 * 2 = 0.5.
    float fV = mfLengthTileAmount;
    if (i == 1) {
      if (fSegmentLength != 0 && fLength < fSegmentLength)
        fV = mfLengthTileAmount - (1 - fLength / fSegmentLength) * mfLengthTileAmount;
      else if (fSegmentLength == 0)
        fV = mfLengthTileAmount - (1 - fLength / mfLengthTileSize);
    }

    const cVector3f vSideR = vSide * mfRadius;
    // The corners go around the quad, two at the previous point and two at the current one. The
    // strip is therefore twice mfRadius wide, with U running from 0 to 1 toward +vSide.
    const cVector3f vCorners[4] = {vPrev + vSideR, vPrev - vSideR, vCur - vSideR, vCur + vSideR};
    const cVector3f vTex[4] = {cVector3f(1, fV, 0), cVector3f(0, fV, 0), cVector3f(0, 0, 0), cVector3f(1, 0, 0)};
    const int lFirst = (i - 1) * 4;
    for (int c = 0; c < 4; ++c) {
      float* pP = pPos + (lFirst + c) * 4;
      pP[0] = vCorners[c].x, pP[1] = vCorners[c].y, pP[2] = vCorners[c].z, pP[3] = 1;
      float* pN = pNormal + (lFirst + c) * 3;
      pN[0] = vNormal.x, pN[1] = vNormal.y, pN[2] = vNormal.z;
      float* pUV = pTex + (lFirst + c) * 3;
      pUV[0] = vTex[c].x, pUV[1] = vTex[c].y, pUV[2] = 0;
      if (pTangent) {
        float* pT = pTangent + (lFirst + c) * 4;
        // The tangent follows the direction in which U grows. The compiled tangents came from the
        // placeholder vertices, so they have to be replaced here.
        pT[0] = vSide.x, pT[1] = vSide.y, pT[2] = vSide.z, pT[3] = 1;
      }
    }
    vPrev = vCur;
  }
  // Five points draw 24 indices. Fewer than two draw none, which hides whatever an earlier update
  // left in the buffer.
  mpVtxBuffer->SetElementNumToDraw(lPointNum >= 2 ? 6 * (lPointNum - 1) : 0);
  // Colour is left out because SetColor uploads it itself.
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Normal) |
                              GetElementBit(eVertexBufferElement_TexCoord0) |
                              GetElementBit(eVertexBufferElement_Tangent),
                          false);
  return true;
}

void cRopeEntityBillboard::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class registers its variables one level higher, which keeps them apart from the ones
  // added here. Saving and loading have to use the same levels.
  iRopeEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("cRopeEntityBillboard", "mfLengthTileAmount", alLevel,
                              MemberOffset(mfLengthTileAmount), sizeof(float), eSavedVarType_Float);
  alstMemberVars.emplace_back("cRopeEntityBillboard", "mfLengthTileSize", alLevel, MemberOffset(mfLengthTileSize),
                              sizeof(float), eSavedVarType_Float);
}

void cRopeEntityBillboard::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  iRopeEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  // Handles the variables registered at this class's own level, after the base call has dealt with
  // the levels above.
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cRopeEntityBillboard::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                              int alLevel) {
  iRopeEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
