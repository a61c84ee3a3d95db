#include "engine/scene/SubMeshEntity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
int SkinnedElementMask() {
  return GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Normal) |
         GetElementBit(eVertexBufferElement_Tangent);
}
}  // namespace

cSubMeshEntity::cSubMeshEntity(tString asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh,
                               cMaterialManager* apMaterialManager)
    : iRenderableEntity(std::move(asName)),
      mpSubMesh(apSubMesh),
      mpMeshEntity(apMeshEntity),
      mpMaterialManager(apMaterialManager) {
  if (!MeshHasSkeleton()) return;
  if (gbEditorMode) {
    CreateDynamicCopy(0, -1);
  } else {
    mbGpuSkinning = mpSubMesh->GetVertexWeights() != nullptr;
  }
}

cSubMeshEntity::~cSubMeshEntity() {
  DestroyDynamicCopy();
  // A reflecting material keeps occlusion memory per surface; the sub-mesh's material outlives
  // this entity, and a later entity at the same address must not inherit that memory.
  if (cMaterial* pOwn = mpSubMesh ? mpSubMesh->GetMaterial() : nullptr) pOwn->RemoveRenderableData(this);
  if (mpCustomMaterial) {
    mpCustomMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpCustomMaterial);
    mpCustomMaterial = nullptr;
  }
}

bool cSubMeshEntity::MeshHasSkeleton() const {
  return mpMeshEntity && mpMeshEntity->GetMesh() && mpMeshEntity->GetMesh()->GetSkeleton();
}

//------------------------------------------------------------------------------------------------

cMaterial* cSubMeshEntity::GetMaterial() { return mpCustomMaterial ? mpCustomMaterial : mpSubMesh->GetMaterial(); }

iVertexBuffer* cSubMeshEntity::GetVertexBuffer() {
  return mpDynVtxBuffer ? mpDynVtxBuffer : mpSubMesh->GetVertexBuffer();
}

int cSubMeshEntity::GetIndexStart() { return mpDynVtxBuffer ? 0 : mpSubMesh->GetFirstIndex(); }

int cSubMeshEntity::GetIndexCount() { return mpDynVtxBuffer ? -1 : mpSubMesh->GetIndexNum(); }

cMatrixf* cSubMeshEntity::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

const cQuaternion* cSubMeshEntity::GetBoneTransformData() {
  if (mpMeshEntity == nullptr) return nullptr;
  const std::vector<cQuaternion>& vDualQuats = mpMeshEntity->GetBoneDualQuaternions();
  return vDualQuats.empty() ? nullptr : vDualQuats.data();
}

int cSubMeshEntity::GetBoneTransformCount() {
  if (mpMeshEntity == nullptr) return -1;
  return static_cast<int>(mpMeshEntity->GetBoneDualQuaternions().size() / 2);
}

bool cSubMeshEntity::IsSkinnedAndAnimated() {
  return mbGpuSkinning && mpMeshEntity && mpMeshEntity->GetAnimationEnabled();
}

cBoundingVolume* cSubMeshEntity::GetBoundingVolume() {
  if (MeshHasSkeleton()) return mpMeshEntity->GetBoundingVolume();
  return mpBoundingVolume;
}

void cSubMeshEntity::OnWorldMatrixUpdated() {
  if (mpMeshEntity && !MeshHasSkeleton()) mpMeshEntity->OnSubMeshEntityMoved();
}

void cSubMeshEntity::UseAutomaticLiquidAmount(float afTime) { mfLiquidAmount = -std::fabs(afTime) - 1.0f; }

//------------------------------------------------------------------------------------------------

void cSubMeshEntity::CreateDynamicCopy(int alFirstIndex, int alIndexNum) {
  DestroyDynamicCopy();
  iVertexBuffer* pSource = mpSubMesh->GetVertexBuffer();
  if (pSource == nullptr) return;
  mpDynVtxBuffer = pSource->CreateCopy(eVertexBufferType_BufferObject, eVertexBufferUsage_Dynamic, false,
                                       iVertexBuffer::kAllElementBits, alFirstIndex, alIndexNum);
  if (mpDynVtxBuffer == nullptr) {
    Error(eLogLabel_Graphics, "Could not copy the vertices of sub mesh '%s' for skinning on the CPU\n",
          mpSubMesh->GetName().c_str());
    return;
  }

  // The copy of an index range holds only the vertices that range uses, from its lowest index on.
  mlDynFirstVertex = 0;
  if (!(alFirstIndex == 0 && alIndexNum == -1)) {
    pSource->EnsureCpuData();
    const uint32_t* pIndices = pSource->GetIndices();
    if (pIndices && alIndexNum > 0)
      mlDynFirstVertex = static_cast<int>(*std::min_element(pIndices + alFirstIndex, pIndices + alFirstIndex + alIndexNum));
    pSource->DestroyCpuDataIfEnabled();
  }

  mbDynBoneIndicesValid = true;
  const float* pWeights = mpSubMesh->GetVertexWeights();
  const unsigned char* pBones = mpSubMesh->GetVertexBones();
  cSkeleton* pSkeleton = mpMeshEntity->GetMesh()->GetSkeleton();
  const int lBoneNum = pSkeleton ? pSkeleton->GetBoneNum() : 0;
  const int lVertexNum = mpDynVtxBuffer->GetVertexNum();
  if (pWeights == nullptr || pBones == nullptr) return;
  for (int v = 0; v < lVertexNum && mbDynBoneIndicesValid; ++v) {
    const size_t lSlot = static_cast<size_t>(mlDynFirstVertex + v) * 4;
    for (int j = 0; j < 4 && pWeights[lSlot + j] != 0; ++j) {
      if (pBones[lSlot + j] < lBoneNum) continue;
      Error(eLogLabel_Graphics,
            "Vertex %d of sub mesh '%s' is bound to bone %d, but the skeleton has %d bones; it is not skinned on "
            "the CPU\n",
            mlDynFirstVertex + v, mpSubMesh->GetName().c_str(), pBones[lSlot + j], lBoneNum);
      mbDynBoneIndicesValid = false;
      break;
    }
  }
}

void cSubMeshEntity::DestroyDynamicCopy() {
  delete mpDynVtxBuffer;
  mpDynVtxBuffer = nullptr;
  mbDynBoneIndicesValid = false;
}

void cSubMeshEntity::SetSoftwareSkinning(bool abX) {
  // Already in the asked mode.
  if (mbGpuSkinning != abX) return;
  if (abX) {
    mbGpuSkinning = false;
    CreateDynamicCopy(mpSubMesh->GetFirstIndex(), mpSubMesh->GetIndexNum());
  } else {
    if (gbEditorMode) return;
    mbGpuSkinning = true;
    DestroyDynamicCopy();
  }
}

bool cSubMeshEntity::SetLocalNode(cNode3D* apNode) {
  mpLocalNode = apNode;
  return apNode ? apNode->AddEntity(this) : false;
}

void cSubMeshEntity::SetCustomMaterial(cMaterial* apMaterial, bool abDestroyOldCustom) {
  if (abDestroyOldCustom && mpCustomMaterial) {
    mpCustomMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpCustomMaterial);
  }
  mpCustomMaterial = apMaterial;
}

//------------------------------------------------------------------------------------------------

void cSubMeshEntity::UpdateGraphicsForFrame(float afFrameTime) {
  (void)afFrameTime;
  if (mpMeshEntity) mpMeshEntity->UpdateBoneMatrices();
  if (mpDynVtxBuffer == nullptr || mpMeshEntity == nullptr) return;
  if (mpMeshEntity->GetSkeletonPhysicsSleepCount() > 3 && mbGraphicsUpdated) return;
  mbGraphicsUpdated = true;
  if (!mbDynBoneIndicesValid) return;

  // Read back from the GPU once and kept, since every frame reads it.
  iVertexBuffer* pSource = mpSubMesh->GetVertexBuffer();
  pSource->EnsureCpuData();
  const float* pSrcPos = pSource->GetFloatArray(eVertexBufferElement_Position);
  const float* pSrcNormal = pSource->GetFloatArray(eVertexBufferElement_Normal);
  const float* pSrcTangent = pSource->GetFloatArray(eVertexBufferElement_Tangent);
  float* pDestPos = mpDynVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pDestNormal = mpDynVtxBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pDestTangent = mpDynVtxBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  const int lPosStride = pSource->GetElementNum(eVertexBufferElement_Position);
  const int lVertexNum = mpDynVtxBuffer->GetVertexNum();
  const float* pWeights = mpSubMesh->GetVertexWeights();
  const unsigned char* pBones = mpSubMesh->GetVertexBones();
  const std::vector<cMatrixf>& vBoneMatrices = mpMeshEntity->GetBoneMatrices();

  const bool bUsable = pSrcPos && pDestPos && lPosStride >= 3 && pWeights && pBones &&
                       mpSubMesh->GetVertexBonePairNum() >= lVertexNum &&
                       mlDynFirstVertex + lVertexNum <= pSource->GetVertexNum();
  if (bUsable) {
    for (int v = 0; v < lVertexNum; ++v) {
      const size_t lSrc = static_cast<size_t>(mlDynFirstVertex + v);
      const float* pW = pWeights + lSrc * 4;
      const unsigned char* pB = pBones + lSrc * 4;
      if (pW[0] == 0) continue;
      const float* pP = pSrcPos + lSrc * lPosStride;
      const cVector3f vPos(pP[0], pP[1], pP[2]);
      cVector3f vPosSum(0, 0, 0), vNormalSum(0, 0, 0), vTangentSum(0, 0, 0);
      for (int j = 0; j < 4 && pW[j] != 0; ++j) {
        const cMatrixf& mtx = vBoneMatrices[pB[j]];
        vPosSum += cMath::MatrixMul(mtx, vPos) * pW[j];
        if (pSrcNormal) {
          const float* pN = pSrcNormal + lSrc * 3;
          vNormalSum += cMath::MatrixMul3x3(mtx, cVector3f(pN[0], pN[1], pN[2])) * pW[j];
        }
        if (pSrcTangent) {
          const float* pT = pSrcTangent + lSrc * 4;
          vTangentSum += cMath::MatrixMul3x3(mtx, cVector3f(pT[0], pT[1], pT[2])) * pW[j];
        }
      }
      float* pDP = pDestPos + static_cast<size_t>(v) * lPosStride;
      pDP[0] = vPosSum.x;
      pDP[1] = vPosSum.y;
      pDP[2] = vPosSum.z;
      if (pSrcNormal && pDestNormal) {
        float* pDN = pDestNormal + static_cast<size_t>(v) * 3;
        pDN[0] = vNormalSum.x;
        pDN[1] = vNormalSum.y;
        pDN[2] = vNormalSum.z;
      }
      if (pSrcTangent && pDestTangent) {
        float* pDT = pDestTangent + static_cast<size_t>(v) * 4;
        pDT[0] = vTangentSum.x;
        pDT[1] = vTangentSum.y;
        pDT[2] = vTangentSum.z;
      }
    }
  }
  if (bUsable) mpDynVtxBuffer->UpdateData(SkinnedElementMask(), false);
}

}  // namespace vyke
