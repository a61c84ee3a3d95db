/*
 * Turns a mesh or an animation into a flat stream of fields appended to a binary buffer. A mesh
 * goes out as header, bone tree, node tree, sub-meshes and then animation records; a lone
 * animation gets its own header and the same record. The stream has no names or offsets for its
 * fields, so a reader relies on order and width alone, and each list is preceded by its count.
 * Changing the order, the width or a count here means changing the reader and the version number
 * with it.
 */
#include "engine/graphics/MeshWriterMSH.h"

#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

constexpr int kLogMask = 36;

// Appends x, y and z as three floats. With abClean false the components are stored bit for bit, as
// sub-mesh scales and collider sizes are; key frames and bounding boxes ask for cleaning.
void WriteVector(cBinaryBuffer& aBuffer, const cVector3f& avV, bool abClean) {
  aBuffer.AddFloat32(abClean ? cMeshWriterMSH::CleanFloat(avV.x) : avV.x);
  aBuffer.AddFloat32(abClean ? cMeshWriterMSH::CleanFloat(avV.y) : avV.y);
  aBuffer.AddFloat32(abClean ? cMeshWriterMSH::CleanFloat(avV.z) : avV.z);
}

// Writes the bone before its children, depth first, with the child count in between. That count is
// what lets a reader rebuild the tree without end markers: a bone with two leaf children gives a
// record with count 2, followed by two records with count 0.
void WriteBone(cBone* apBone, cBinaryBuffer& aBuffer) {
  aBuffer.AddString(apBone->GetName());
  aBuffer.AddString(apBone->GetSid());
  aBuffer.AddMatrixf(apBone->GetLocalTransform());
  aBuffer.AddInt32(apBone->GetChildNum());
  for (cBone* pChild : apBone->GetChildren()) WriteBone(pChild, aBuffer);
}

void WriteNode(cNode3D* apNode, cBinaryBuffer& aBuffer) {
  aBuffer.AddString(apNode->GetName());
  aBuffer.AddMatrixf(apNode->GetLocalMatrix());
  aBuffer.AddInt32(apNode->GetCustomFlags());
  aBuffer.AddInt32(apNode->GetChildNum());
  for (cNode3D* pChild : apNode->GetChildren()) WriteNode(pChild, aBuffer);
}

// A sub-mesh without a buffer still gets the five fields an empty buffer would give, so the reader
// finds the same layout in both cases.
void WriteVertexBuffer(iVertexBuffer* apVtx, cBinaryBuffer& aBuffer) {
  if (apVtx == nullptr) {
    aBuffer.AddInt32(0);  // vertices
    aBuffer.AddInt32(0);  // element arrays
    aBuffer.AddInt32(1);
    aBuffer.AddInt32(0);
    aBuffer.AddFloat32(0);
    return;
  }
  // The arrays read below need the data in main memory; the matching DestroyCpuDataIfEnabled at
  // the end must stay behind the last read of them.
  apVtx->EnsureCpuData();
  const int lVtxNum = apVtx->GetVertexNum();
  aBuffer.AddInt32(lVtxNum);

  // The bone streams are rebuilt by compiling, so they are left out.
  std::vector<eVertexBufferElement> vTypes;
  // The number of element arrays precedes the arrays themselves, so the types are collected first.
  // Types with no elements are left out and take no space.
  for (int t = 0; t < eVertexBufferElement_LastEnum; ++t) {
    if (t == eVertexBufferElement_BoneIndices || t == eVertexBufferElement_BoneWeight) continue;
    if (apVtx->GetElementNum(static_cast<eVertexBufferElement>(t)) > 0) vTypes.push_back(static_cast<eVertexBufferElement>(t));
  }
  aBuffer.AddInt32(static_cast<int32_t>(vTypes.size()));

  for (eVertexBufferElement type : vTypes) {
    const int lNum = apVtx->GetElementNum(type);
    const int lFormat = apVtx->GetElementFormat(type);
    aBuffer.AddInt16(type);
    aBuffer.AddInt16(lFormat);
    aBuffer.AddInt32(apVtx->GetElementProgramVarIndex(type));
    aBuffer.AddInt32(lNum);
    // Total values in the array, not vertices: 100 vertices with 3 elements each give 300.
    // Clamping at 0 keeps a negative vertex count from turning into a huge unsigned number.
    const size_t lValues = static_cast<size_t>(std::max(lVtxNum, 0)) * static_cast<size_t>(lNum);
    if (lFormat == eVertexBufferElementFormat_Float) {
      float* pData = apVtx->GetFloatArray(type);
      for (size_t i = 0; i < lValues; ++i) {
        const float fX = pData ? cMeshWriterMSH::CleanFloat(pData[i]) : 0.0f;
        // The cleaned value also goes back into the buffer's own array, so writing a mesh modifies
        // it, and memory and file then agree.
        if (pData) pData[i] = fX;
        aBuffer.AddFloat32(fX);
      }
    } else if (lFormat == eVertexBufferElementFormat_Int) {
      const int* pData = apVtx->GetIntArray(type);
      // A missing array is written as zeros, because the header has already promised this many
      // values.
      for (size_t i = 0; i < lValues; ++i) aBuffer.AddInt32(pData ? pData[i] : 0);
    } else if (lFormat == eVertexBufferElementFormat_Byte) {
      const unsigned char* pData = apVtx->GetByteArray(type);
      for (size_t i = 0; i < lValues; ++i) aBuffer.AddInt8(pData ? pData[i] : 0);
    } else {
      Error(kLogMask, "Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n");
      Error(kLogMask, "Vertex buffer has incorrect format when adding binary data during loading of MSH file!\n");
    }
  }

  const int lIndexNum = apVtx->GetIndexNum();
  aBuffer.AddInt32(1);
  aBuffer.AddInt32(lIndexNum);
  aBuffer.AddFloat32(0);
  const uint32_t* pIndices = apVtx->GetIndices();
  for (int i = 0; i < lIndexNum; ++i) aBuffer.AddInt32(pIndices ? static_cast<int32_t>(pIndices[i]) : 0);
  apVtx->DestroyCpuDataIfEnabled();
}

// The name, material, transform, scale and collide flag come first, then colliders, vertex-bone
// pairs and the vertex buffer. The pairs must be stored because the bone streams are not.
void WriteSubMesh(cSubMesh* apSub, cBinaryBuffer& aBuffer) {
  aBuffer.AddString(apSub->GetName());
  aBuffer.AddString(apSub->GetMaterialName());
  aBuffer.AddMatrixf(apSub->GetLocalTransform());
  WriteVector(aBuffer, apSub->GetModelScale(), false);
  aBuffer.AddBool(apSub->IsCollideShape());

  aBuffer.AddInt32(apSub->GetColliderNum());
  for (int i = 0; i < apSub->GetColliderNum(); ++i) {
    cMeshCollider* pCollider = apSub->GetCollider(i);
    aBuffer.AddInt16(pCollider->mType);
    aBuffer.AddMatrixf(pCollider->m_mtxOffset);
    WriteVector(aBuffer, pCollider->mvSize, false);
    aBuffer.AddBool(pCollider->mbCharCollider);
  }

  aBuffer.AddInt32(apSub->GetVertexBonePairNum());
  for (int i = 0; i < apSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = apSub->GetVertexBonePair(i);
    aBuffer.AddInt32(static_cast<int32_t>(pair.vtxIdx));
    aBuffer.AddInt32(static_cast<int32_t>(pair.boneIdx));
    aBuffer.AddFloat32(cMeshWriterMSH::CleanFloat(pair.weight));
  }
  WriteVertexBuffer(apSub->GetVertexBuffer(), aBuffer);
}

}  // namespace

// Squaring drops the sign, so one comparison covers both directions; the limit lies at a magnitude
// of about 1e-7. For example, -0.001 squares to 1e-6 and is kept, while 1e-8 squares to 1e-16 and
// becomes 0. A NaN fails the comparison and also becomes 0, but an infinity passes through.
float cMeshWriterMSH::CleanFloat(float afX) {
  const float fSqr = afX * afX;
  return fSqr >= 1e-14f ? afX : 0.0f;
}

// A null mesh is refused before anything is appended, so the buffer is then unchanged.
bool cMeshWriterMSH::WriteMesh(cMesh* apMesh, cBinaryBuffer& aBuffer) {
  if (apMesh == nullptr) {
    Error(kLogMask, "No mesh given to write as MSH!\n");
    return false;
  }
  aBuffer.AddInt32(kMshMagic);
  aBuffer.AddInt32(kMshMeshVersion);
  aBuffer.AddInt32(kMshContentFlags);
  aBuffer.AddInt32(apMesh->GetSubMeshNum());
  aBuffer.AddInt32(apMesh->GetAnimationNum());

  cSkeleton* pSkeleton = apMesh->GetSkeleton();
  // The flag tells the reader whether a bone tree follows at all. The root bone itself is not
  // stored, only its child count and the subtrees below it.
  aBuffer.AddBool(pSkeleton != nullptr);
  if (pSkeleton) {
    cBone* pRoot = pSkeleton->GetRootBone();
    aBuffer.AddInt32(pRoot->GetChildNum());
    for (cBone* pBone : pRoot->GetChildren()) WriteBone(pBone, aBuffer);
  }
  // As with the skeleton, the root node is implied and only its children are written. The root is
  // used without a null check, so a mesh must have one.
  cNode3D* pRootNode = apMesh->GetRootNode();
  aBuffer.AddInt32(pRootNode->GetChildNum());
  for (cNode3D* pNode : pRootNode->GetChildren()) WriteNode(pNode, aBuffer);

  for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) WriteSubMesh(apMesh->GetSubMesh(i), aBuffer);

  // The animation count appears a second time, directly before the records; both copies come from
  // the same getter and have to agree.
  aBuffer.AddInt32(apMesh->GetAnimationNum());
  for (int i = 0; i < apMesh->GetAnimationNum(); ++i) WriteAnimationRecord(apMesh->GetAnimation(i), aBuffer);
  return true;
}

bool cMeshWriterMSH::WriteAnimation(cAnimation* apAnimation, cBinaryBuffer& aBuffer) {
  if (apAnimation == nullptr) {
    Error(kLogMask, "No animation given to write as MSH!\n");
    return false;
  }
  aBuffer.AddInt32(kMshMagic);
  aBuffer.AddInt32(kMshAnimationVersion);
  WriteAnimationRecord(apAnimation, aBuffer);
  return true;
}

// Writes no magic or version, which is why the same record can sit inside a mesh file or behind
// the header of an animation file.
void cMeshWriterMSH::WriteAnimationRecord(cAnimation* apAnimation, cBinaryBuffer& aBuffer) {
  if (apAnimation == nullptr) {
    Error(kLogMask, "No animation given to write as MSH!\n");
    return;
  }
  aBuffer.AddString(apAnimation->GetName());
  aBuffer.AddFloat32(apAnimation->GetLength());
  // Both counts stand ahead of both lists: the tracks with their key frames come first, then the
  // bounding boxes.
  aBuffer.AddInt32(apAnimation->GetTrackNum());
  aBuffer.AddInt32(apAnimation->GetBoundingBoxNum());
  for (int t = 0; t < apAnimation->GetTrackNum(); ++t) {
    cAnimationTrack* pTrack = apAnimation->GetTrack(t);
    aBuffer.AddString(pTrack->GetName());
    // The flags are narrowed to 16 bits, so a flag above bit 15 would be lost.
    aBuffer.AddInt16(static_cast<int16_t>(pTrack->GetTransformFlags()));
    aBuffer.AddInt32(pTrack->GetKeyFrameNum());
    for (int k = 0; k < pTrack->GetKeyFrameNum(); ++k) {
      cKeyFrame* pKey = pTrack->GetKeyFrame(k);
      aBuffer.AddFloat32(pKey->mfTime);
      WriteVector(aBuffer, pKey->mvTrans, true);
      // The rotation is stored as x, y, z, w without cleaning, unlike the translation before it.
      const cQuaternion q = pKey->GetRotation();
      aBuffer.AddFloat32(q.v.x);
      aBuffer.AddFloat32(q.v.y);
      aBuffer.AddFloat32(q.v.z);
      aBuffer.AddFloat32(q.w);
    }
  }
  for (int i = 0; i < apAnimation->GetBoundingBoxNum(); ++i) {
    const cAnimationBoundingBox& sample = apAnimation->GetBoundingBox(i);
    aBuffer.AddFloat32(CleanFloat(sample.mfTime));
    WriteVector(aBuffer, sample.mvMin, true);
    WriteVector(aBuffer, sample.mvMax, true);
  }
}

}  // namespace vyke
