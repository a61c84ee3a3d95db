#pragma once

// A small skinned mesh built in code for the mesh-entity tests: a two-bone skeleton ("root" at
// the origin, "tip" one unit up), four vertices (one on each bone, one shared half and half,
// one bound to nothing) and pose animations whose "tip" track holds one translation and one
// turn about z for their whole length. The caller supplies the vertex buffer so the same mesh
// can live on the CPU or on a real device.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke::test {

// A CPU test buffer that can also copy itself (an index range keeps the vertices it uses) and
// counts its uploads.
class cCopyableTestVertexBuffer : public cTestVertexBuffer {
 public:
  void AddVertexVec3f(eVertexBufferElement aType, const float* apVec) override {
    for (int i = 0; i < 3; ++i) mvElements[aType].mvFloats.push_back(apVec[i]);
  }
  void UpdateData(int alElementMask, bool, int, int) override {
    ++mlUpdateCalls;
    mlLastUpdateMask = alElementMask;
  }
  iVertexBuffer* CreateCopy(eVertexBufferType, eVertexBufferUsage, bool, int, int alFirstIndex,
                            int alIndexNum) override {
    if (alIndexNum < 0) alIndexNum = GetIndexNum() - alFirstIndex;
    uint32_t lLow = ~0u, lHigh = 0;
    for (int i = alFirstIndex; i < alFirstIndex + alIndexNum; ++i) {
      lLow = std::min(lLow, mvIndices[i]);
      lHigh = std::max(lHigh, mvIndices[i]);
    }
    auto* pCopy = new cCopyableTestVertexBuffer();
    for (int e = 0; e < eVertexBufferElement_LastEnum; ++e) {
      const Element& src = mvElements[e];
      if (src.mFormat < 0) continue;
      Element& dst = pCopy->mvElements[e];
      dst = src;
      // An element shorter than the copied range (made for fewer vertices) gives what it has.
      const size_t lBegin = std::min<size_t>(lLow * src.mlNum, src.mvFloats.size());
      const size_t lEnd = std::min<size_t>((lHigh + 1) * src.mlNum, src.mvFloats.size());
      dst.mvFloats.assign(src.mvFloats.begin() + lBegin, src.mvFloats.begin() + lEnd);
    }
    for (int i = alFirstIndex; i < alFirstIndex + alIndexNum; ++i) pCopy->mvIndices.push_back(mvIndices[i] - lLow);
    return pCopy;
  }
  cVector3f Position(int alVtx) {
    const float* p = GetFloatArray(eVertexBufferElement_Position) + alVtx * GetElementNum(eVertexBufferElement_Position);
    return cVector3f(p[0], p[1], p[2]);
  }
  int mlUpdateCalls = 0;
  int mlLastUpdateMask = 0;
};

// Bind-pose positions; the last one has no bone.
inline const cVector3f kvSkinnedBindPositions[4] = {{0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {0, 3, 0}};

inline void FillSkinnedVertexBuffer(iVertexBuffer* apBuffer) {
  apBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  apBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  apBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);
  for (const cVector3f& vPos : kvSkinnedBindPositions) {
    const float vP[3] = {vPos.x, vPos.y, vPos.z};
    const float vN[3] = {1, 0, 0};
    const float vT[3] = {0, 1, 0};
    apBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, vP, 1);
    apBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vN);
    apBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, vT, 1);
  }
  for (uint32_t lIdx : {0u, 1u, 2u, 0u, 2u, 3u}) apBuffer->AddIndex(lIdx);
}

// alBadBone, when not negative, binds the shared vertex's second influence to that bone index.
inline std::unique_ptr<cMesh> MakeSkinnedMesh(iVertexBuffer* apBuffer, int alBadBone = -1) {
  auto pMesh = std::make_unique<cMesh>("bend.msh", u"/bend.msh", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  cBone* pRoot = pSkeleton->GetRootBone()->CreateChildBone("root", "root");
  pRoot->SetTransform(cMatrixf_Identity);
  cBone* pTip = pRoot->CreateChildBone("tip", "tip");
  pTip->SetTransform(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  pMesh->SetSkeleton(pSkeleton);

  cSubMesh* pSub = pMesh->CreateSubMesh("skin");
  FillSkinnedVertexBuffer(apBuffer);
  pSub->SetVertexBuffer(apBuffer);
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1));
  pSub->AddVertexBonePair(cVertexBonePair(1, 1, 1));
  pSub->AddVertexBonePair(cVertexBonePair(2, 0, 0.5f));
  pSub->AddVertexBonePair(cVertexBonePair(2, alBadBone >= 0 ? alBadBone : 1, 0.5f));
  pSub->Compile();
  pMesh->CompileBonesAndSubMeshes();
  apBuffer->Compile(0, false, true);
  pSub->SetBoundingBox(apBuffer->GetAABBMin(), apBuffer->GetAABBMax());
  return pMesh;
}

// An animation whose "tip" track holds the pose for its whole length.
inline cAnimation* MakePoseAnimation(const tString& asName, const cVector3f& avTipTrans, float afTipAngleZ,
                                     float afLength = 1) {
  auto* pAnim = new cAnimation(asName, u"", asName + ".anim");
  pAnim->SetAnimationName(asName);
  pAnim->SetLength(afLength);
  cAnimationTrack* pTrack = pAnim->CreateTrack("tip", 0);
  for (float fTime : {0.0f, afLength}) {
    cKeyFrame* pKey = pTrack->CreateKeyFrame(fTime);
    pKey->mvTrans = avTipTrans;
    pKey->SetRotation(cMath::QuaternionEuler(cVector3f(0, 0, afTipAngleZ), eEulerRotationOrder_XYZ));
  }
  return pAnim;
}

// Where a bind-pose point bound to "tip" lands when the tip bone moves by avTrans and turns by
// afAngle about z (the root stays put).
inline cVector3f TipPosed(const cVector3f& avBind, const cVector3f& avTrans, float afAngle) {
  const cVector3f vLocal = avBind - cVector3f(0, 1, 0);
  const float c = std::cos(afAngle), s = std::sin(afAngle);
  return cVector3f(c * vLocal.x - s * vLocal.y, s * vLocal.x + c * vLocal.y, vLocal.z) + cVector3f(0, 1, 0) + avTrans;
}

}  // namespace vyke::test
