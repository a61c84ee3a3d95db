/*
 * Draws a physics rope as a tube: a row of vertex rings along a spline through the particles,
 * joined by triangles and closed by a cap at each end. The constructor and ResizeGeometry fix the
 * ring counts, the array sizes and the indices. UpdateGraphicsForFrame then rewrites only the
 * vertices, and only when the rope's update count differs from mlLastUpdateCount; setting that to
 * -1 forces a rebuild. Without a vertex buffer the settings are still stored but nothing is
 * written.
 */
#include "engine/scene/RopeEntity3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A vector too short to have a direction comes back unchanged, which avoids a division by zero;
// the result is then not of unit length.
cVector3f NormalizedIfLong(const cVector3f& avVec) {
  const float fLength = avVec.Length();
  return fLength > 1e-8f ? avVec * (1 / fLength) : avVec;
}

cVector3f Rotate(const cQuaternion& aqRot, const cVector3f& avVec) {
  // Computes q * v * conjugate(q). The conjugate equals the inverse only for a unit quaternion, so
  // aqRot has to be normalised.
  const cQuaternion qResult = aqRot * cQuaternion(0, avVec.x, avVec.y, avVec.z) *
                              cQuaternion(aqRot.w, -aqRot.v.x, -aqRot.v.y, -aqRot.v.z);
  return qResult.v;
}

// The shortest rotation taking unit vector avFrom to unit vector avTo; half a turn about x when
// they point apart, where the cross product gives no axis.
cQuaternion ShortestArc(const cVector3f& avFrom, const cVector3f& avTo) {
  // Normalising (1 + cosine, cross product) yields the half angle a quaternion needs without
  // trigonometry. From y to x the dot product is 0 and the cross product (0, 0, -1), giving a
  // quarter turn about -z.
  const float fW = 1 + cMath::Vector3Dot(avFrom, avTo);
  if (fW < 1e-6f) return cQuaternion(0, 1, 0, 0);
  const cVector3f vAxis = cMath::Vector3Cross(avFrom, avTo);
  cQuaternion qRot(fW, vAxis.x, vAxis.y, vAxis.z);
  qRot.Normalize();
  return qRot;
}

cVector3f CatmullRom(const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2, const cVector3f& avP3,
                     float afS) {
  // Cubic through the middle two points: avP1 at 0 and avP2 at 1, with the outer two shaping the
  // slope. It can be evaluated slightly outside 0..1, which the ring placement uses.
  const cVector3f vA = (avP2 - avP0) * 0.5f;
  const cVector3f vB = avP0 - avP1 * 2.5f + avP2 * 2 - avP3 * 0.5f;
  const cVector3f vC = avP0 * -0.5f + avP1 * 1.5f - avP2 * 1.5f + avP3 * 0.5f;
  return avP1 + vA * afS + vB * (afS * afS) + vC * (afS * afS * afS);
}

}  // namespace

int cRopeEntity3D::GetDrawIndexNum(int alSegments, int alRingVertices) {
  // Six indices for each side quad plus two caps of three indices per triangle. Three rings of 5
  // vertices need 24 * 2 + 2 * 6 = 60. Has to agree with what WriteIndices writes, since the index
  // array is sized by it.
  return (6 * alRingVertices - 6) * (alSegments - 1) + 2 * (3 * alRingVertices - 9);
}

// A ring has one vertex more than segments, because the seam vertex is stored twice with different
// texture coordinates: 4 segments make 5 vertices. The minimum of 3 for both counts keeps the cap
// index count from going negative and the later divisions by count minus one away from zero.
cRopeEntity3D::cRopeEntity3D(const tString& asName, cResources* apResources, cGraphics* apGraphics,
                             iPhysicsRope* apRope, int alMaxSegments, int alRingSegments)
    : iRopeEntity(asName, apResources, apGraphics, apRope),
      mlSegmentNum(std::max(LimitedGeometryCount(alMaxSegments, "segment number"), 3)),
      mlRingVertexNum(std::max(LimitedGeometryCount(alRingSegments, "ring segment number") + 1, 3)) {
  const int lVertexNum = mlSegmentNum * mlRingVertexNum;
  const int lIndexNum = GetDrawIndexNum(mlSegmentNum, mlRingVertexNum);
  if (mpLowLevelGraphics)
    mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                         eVertexBufferUsage_Dynamic, false, lVertexNum, lIndexNum);
  if (mpVtxBuffer == nullptr) return;
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);
  const cVector3f vZero(0, 0, 0), vTangent(0, 1, 0), vNormal(0, 0, 1);
  // Red, green and blue are stored in linear space; the alpha is taken from mColor unconverted.
  const cColor linear = mColor.ToLinearSpaceScaled(1, 2, false);
  // Placeholder values that bring each array to its full size; the per-frame update later
  // overwrites all but the colours in place.
  for (int i = 0; i < lVertexNum; ++i) {
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vZero.x, 1);
    mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(linear.r, linear.g, linear.b, mColor.a));
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vZero.x);
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, &vTangent.x, 0);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
  }
  // WriteIndices writes through a raw pointer and adds nothing, so the array has to have its full
  // length first.
  for (int i = 0; i < lIndexNum; ++i) mpVtxBuffer->AddIndex(0);
  WriteIndices();
  mpVtxBuffer->SetElementNumToDraw(lIndexNum);
  mpVtxBuffer->Compile(0);
}

void cRopeEntity3D::WriteIndices() {
  uint32_t* pIdx = mpVtxBuffer->GetIndices();
  if (pIdx == nullptr) return;
  const uint32_t lV = static_cast<uint32_t>(mlRingVertexNum), lS = static_cast<uint32_t>(mlSegmentNum);
  for (uint32_t j = 0; j + 1 < lS; ++j) {
    for (uint32_t k = 0; k + 1 < lV; ++k) {
      // lA is a vertex on ring j and lB its counterpart on the next ring. With 5 vertices per ring
      // the first quad becomes the triangles 0, 5, 1 and 5, 6, 1.
      const uint32_t lA = k + j * lV, lB = k + (j + 1) * lV;
      for (uint32_t lIdx : {lA, lB, lA + 1, lB, lB + 1, lA + 1}) *pIdx++ = lIdx;
    }
  }
  const uint32_t lLast = (lS - 1) * lV;
  // A fan around the ring's first vertex. The last vertex lies on the first, so the fan stops
  // before it: 5 vertices give 0, 1, 2 and 0, 2, 3.
  for (uint32_t k = 0; k + 3 < lV; ++k)
    for (uint32_t lIdx : {0u, k + 1, k + 2}) *pIdx++ = lIdx;
  // The far cap swaps its last two indices, so that it faces the opposite way from the near one.
  for (uint32_t k = 0; k + 3 < lV; ++k)
    for (uint32_t lIdx : {lLast, lLast + k + 2, lLast + k + 1}) *pIdx++ = lIdx;
}

void cRopeEntity3D::WriteColors() {
  float* pCol = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0);
  if (pCol == nullptr) return;
  // Has to use the same conversion as the constructor, or the colour would shift at the first
  // change.
  const cColor linear = mColor.ToLinearSpaceScaled(1, 2, false);
  const int lVertexNum = mlSegmentNum * mlRingVertexNum;
  for (int i = 0; i < lVertexNum; ++i, pCol += 4) {
    pCol[0] = linear.r;
    pCol[1] = linear.g;
    pCol[2] = linear.b;
    pCol[3] = mColor.a;
  }
}

void cRopeEntity3D::SetColor(const cColor& aColor) {
  // An unchanged colour costs no upload.
  if (aColor == mColor) return;
  mColor = aColor;
  if (mpVtxBuffer == nullptr) return;
  WriteColors();
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
}

void cRopeEntity3D::SetMaxSegmentNum(int alNum) {
  ResizeGeometry(std::max(LimitedGeometryCount(alNum, "segment number"), 3), mlRingVertexNum);
}

void cRopeEntity3D::SetRingSegmentNum(int alNum) {
  // Same limit, extra seam vertex and minimum as in the constructor.
  ResizeGeometry(mlSegmentNum, std::max(LimitedGeometryCount(alNum, "ring segment number") + 1, 3));
}

void cRopeEntity3D::ResizeGeometry(int alSegments, int alRingVertices) {
  if (alSegments == mlSegmentNum && alRingVertices == mlRingVertexNum) return;
  const int lOldVertexNum = mlSegmentNum * mlRingVertexNum;
  // Set before the arrays are touched, because WriteColors and WriteIndices read the counts from
  // the members.
  mlSegmentNum = alSegments;
  mlRingVertexNum = alRingVertices;
  // The geometry is rebuilt at the next frame whatever the rope did.
  mlLastUpdateCount = -1;
  if (mpVtxBuffer == nullptr) return;
  const int lVertexNum = mlSegmentNum * mlRingVertexNum;
  // Arrays only grow; a smaller tube uses their front part. The colours need rewriting only after
  // growth, since all existing vertices already share one colour.
  if (lVertexNum > lOldVertexNum) {
    for (eVertexBufferElement element :
         {eVertexBufferElement_Position, eVertexBufferElement_Color0, eVertexBufferElement_Tangent})
      mpVtxBuffer->ResizeArray(element, lVertexNum * 4);
    for (eVertexBufferElement element : {eVertexBufferElement_TexCoord0, eVertexBufferElement_Normal})
      mpVtxBuffer->ResizeArray(element, lVertexNum * 3);
    WriteColors();
  }
  const int lIndexNum = GetDrawIndexNum(mlSegmentNum, mlRingVertexNum);
  // Checked apart from the vertices, because the index count can grow alone: 10 rings of 5 and 5
  // rings of 10 both have 50 vertices, but need 228 and 258 indices.
  if (mpVtxBuffer->GetIndexNum() < lIndexNum) mpVtxBuffer->ResizeIndices(lIndexNum);
  WriteIndices();
  // Grown arrays go up whole; otherwise only the indices changed.
  mpVtxBuffer->UpdateData(lVertexNum > lOldVertexNum ? iVertexBuffer::kAllElementBits : 0, true);
  // Limits drawing to the current tube when the index array is longer than needed.
  mpVtxBuffer->SetElementNumToDraw(lIndexNum);
}

void cRopeEntity3D::UpdateGraphicsForFrame(float afFrameTime) {
  (void)afFrameTime;
  if (mpRope == nullptr || mpVtxBuffer == nullptr || mpRope->GetUpdateCount() == mlLastUpdateCount) return;
  mlLastUpdateCount = mpRope->GetUpdateCount();
  const int lPointNum = mpRope->GetParticleNum();
  if (lPointNum <= 0) return;

  // Has to run before the smooth positions are read below.
  mpRope->UpdateSmoothPositions();
  mvSplinePoints.resize(lPointNum);
  for (int i = 0; i < lPointNum; ++i) mvSplinePoints[i] = mpRope->GetParticle(i)->GetSmoothPosition();

  const int lS = mlSegmentNum, lV = mlRingVertexNum;
  mvRingCenters.resize(lS);
  mvRingDirections.resize(lS);
  const int lLast = lPointNum - 1;
  for (int i = 0; i < lS; ++i) {
    // Rings are spread evenly over the particle index, not over the length. With 5 particles and 9
    // rings, ring 3 gets 0.375 * 4 = 1.5: halfway between particles 1 and 2.
    const float fT = static_cast<float>(i) / static_cast<float>(lS - 1);
    const float fNT = static_cast<float>(lLast) * fT;
    // The last ring lands on the last particle with a remainder of 0; the minimum keeps the index
    // from passing it.
    const int lSeg = std::min(static_cast<int>(std::floor(fNT)), lLast);
    const float fS = fNT - static_cast<float>(lSeg);
    // Neighbours beyond either end repeat the end particle, so a rope of a single particle also
    // has four points to work with.
    auto point = [&](int alIdx) { return mvSplinePoints[std::clamp(alIdx, 0, lLast)]; };
    const cVector3f vP0 = point(lSeg - 1), vP1 = point(lSeg), vP2 = point(lSeg + 1), vP3 = point(lSeg + 2);
    // Two samples just before and after the ring's place: their middle is the centre and their
    // difference the direction, which points back towards the rope's start.
    const cVector3f vA = CatmullRom(vP0, vP1, vP2, vP3, fS - 0.05f);
    const cVector3f vB = CatmullRom(vP0, vP1, vP2, vP3, fS + 0.05f);
    mvRingCenters[i] = (vA + vB) * 0.5f;
    mvRingDirections[i] = NormalizedIfLong(vA - vB);
  }

  // Dividing by the larger side keeps the texture's proportions. Across the ring u runs to
  // mfUVScale * x / fW; along the rope v gains mfUVScale * y / fW for each length equal to the
  // circumference.
  const float fW = std::max(mvTextureSize.x, mvTextureSize.y);
  const float fUStep = mfUVScale * mvTextureSize.x / fW / static_cast<float>(lV - 1);
  const float fVStep = mpRope->GetTotalLength() / (static_cast<float>(lS - 1) * kTwoPi * mfRadius) * mfUVScale *
                       mvTextureSize.y / fW;

  float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNormal = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pTex = mpVtxBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pTangent = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  if (pPos == nullptr || pNormal == nullptr || pTex == nullptr || pTangent == nullptr) return;

  const cVector3f vUp(0, 1, 0), vSide(1, 0, 0);
  cVector3f vPrevSide(1, 0, 0);
  for (int i = 0; i < lS; ++i) {
    const cVector3f& vDir = mvRingDirections[i];
    // Rings are laid out in the xz plane around the y axis, so turning y onto the direction sets
    // them square to the rope.
    cQuaternion qRot = ShortestArc(vUp, vDir);
    if (i > 0) {
      // The shortest arc leaves the spin about the rope open. The previous ring's side vector is
      // flattened into this ring's plane and the ring is turned to match it, so that neighbouring
      // rings line up and the tube does not twist between them.
      const cVector3f vWanted = NormalizedIfLong(vPrevSide - vDir * cMath::Vector3Dot(vPrevSide, vDir));
      qRot = ShortestArc(Rotate(qRot, vSide), vWanted) * qRot;
    }
    for (int k = 0; k < lV; ++k) {
      // The last vertex comes out at a full turn, on top of the first but with the far u
      // coordinate: 5 vertices stand at 0, 90, 180, 270 and 360 degrees.
      const float fAngle = static_cast<float>(k) * kTwoPi / static_cast<float>(lV - 1);
      const cVector3f vR = Rotate(qRot, cVector3f(std::cos(fAngle), 0, std::sin(fAngle)));
      // vR has unit length, so it serves both as the offset direction here and as the normal
      // below.
      const cVector3f vPos = mvRingCenters[i] + vR * mfRadius;
      // Perpendicular to the normal and the rope direction, so it runs around the ring.
      const cVector3f vTangent = NormalizedIfLong(cMath::Vector3Cross(vR, vDir));
      const int lVtx = i * lV + k;
      float* pP = pPos + lVtx * 4;
      pP[0] = vPos.x, pP[1] = vPos.y, pP[2] = vPos.z, pP[3] = 1;
      float* pN = pNormal + lVtx * 3;
      pN[0] = vR.x, pN[1] = vR.y, pN[2] = vR.z;
      float* pT = pTangent + lVtx * 4;
      pT[0] = vTangent.x, pT[1] = vTangent.y, pT[2] = vTangent.z, pT[3] = 1;
      float* pUV = pTex + lVtx * 3;
      pUV[0] = static_cast<float>(k) * fUStep, pUV[1] = static_cast<float>(i) * fVStep, pUV[2] = 0;
    }
    // Taken from the corrected rotation, so the alignment carries on from ring to ring.
    vPrevSide = Rotate(qRot, vSide);
  }
  // Colours and indices do not depend on the rope's shape and are left out of the upload.
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Normal) |
                              GetElementBit(eVertexBufferElement_TexCoord0) |
                              GetElementBit(eVertexBufferElement_Tangent),
                          false);
}

void cRopeEntity3D::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRopeEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("cRopeEntity3D", "mfUVScale", alLevel, MemberOffset(mfUVScale), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back("cRopeEntity3D", "mvTextureSize", alLevel, MemberOffset(mvTextureSize),
                              sizeof(cVector2f), eSavedVarType_Vector2f);
}

void cRopeEntity3D::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iRopeEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  // Handles only this class's two members; the call above has dealt with the higher levels.
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cRopeEntity3D::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iRopeEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The loaded radius, texture scale and size change the vertices even if the rope has not moved,
  // so the next frame has to rebuild them.
  mlLastUpdateCount = -1;
}

}  // namespace vyke
