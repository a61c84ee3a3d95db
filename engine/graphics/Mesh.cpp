/*
 * Holds the parts of a model and prepares them for drawing. Sub-meshes and animations are kept
 * twice, in a vector for access by index and in a multimap for access by name, and the two must be
 * changed together. After the parts are added, Compile finishes each sub-mesh, fetches materials
 * for streamed meshes, measures the bones from the skinned vertices and then compiles the vertex
 * buffers.
 */
#include "engine/graphics/Mesh.h"

#include <cmath>

#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Scripts reach the indexed getters with any number.
bool IsIndexInRange(int alIdx, size_t alCount, const char* asWhat, const tString& asMesh) {
  if (alIdx >= 0 && static_cast<size_t>(alIdx) < alCount) return true;
  Error("%s index %d is out of range in mesh '%s' (%d present)!\n", asWhat, alIdx, asMesh.c_str(),
        static_cast<int>(alCount));
  return false;
}

}  // namespace

cMesh::cMesh(const tString& asName, const tWString& asFullPath, cMaterialManager* apMaterialManager,
             cAnimationManager* apAnimationManager)
    : iResourceBase(asName, asFullPath, false),
      mpMaterialManager(apMaterialManager),
      mpAnimationManager(apAnimationManager),
      mpRootNode(new cNode3D("", true)) {}

cMesh::~cMesh() {
  for (cSubMesh* pSubMesh : mvSubMeshes) delete pSubMesh;
  delete mpSkeleton;
  for (cAnimation* pAnim : mvAnimations) delete pAnim;
  delete mpRootNode;
}

// A name may be used more than once: the multimap keeps every entry, and the vector keeps the
// order of creation that the index getters use.
cSubMesh* cMesh::CreateSubMesh(const tString& asName) {
  auto* pSubMesh = new cSubMesh(asName, mpMaterialManager);
  pSubMesh->SetParent(this);
  mvSubMeshes.push_back(pSubMesh);
  m_mapSubMeshes.emplace(asName, pSubMesh);
  return pSubMesh;
}

// The index is unsigned, so a negative number passed in turns into a very large one and gives
// nullptr through the same test.
cSubMesh* cMesh::GetSubMesh(unsigned int alIdx) { return alIdx < mvSubMeshes.size() ? mvSubMeshes[alIdx] : nullptr; }

int cMesh::GetSubMeshIndex(const tString& asName) {
  for (size_t i = 0; i < mvSubMeshes.size(); ++i)
    if (mvSubMeshes[i]->GetName() == asName) return static_cast<int>(i);
  return -1;
}

// Of several sub-meshes with the same name this gives the one created first, as GetSubMeshIndex
// does with its walk from the front.
cSubMesh* cMesh::GetSubMeshName(const tString& asName) {
  auto it = m_mapSubMeshes.lower_bound(asName);
  return (it == m_mapSubMeshes.end() || it->first != asName) ? nullptr : it->second;
}

// Counts three indices as one triangle and passes over sub-meshes that have no vertex buffer.
int cMesh::GetTriangleCount() {
  int lCount = 0;
  for (cSubMesh* pSubMesh : mvSubMeshes)
    if (pSubMesh->GetVertexBuffer()) lCount += pSubMesh->GetVertexBuffer()->GetIndexNum() / 3;
  return lCount;
}

void cMesh::AddAnimation(cAnimation* apAnimation) {
  // Scripts can pass a null handle; there is no name to index it by.
  if (apAnimation == nullptr) {
    Error("No animation given to add to mesh '%s'!\n", GetName().c_str());
    return;
  }
  // The vector grows first, so that size minus one is the new animation's own index when the map
  // entry is made.
  mvAnimations.push_back(apAnimation);
  m_mapAnimIndices.emplace(apAnimation->GetName(), static_cast<int>(mvAnimations.size()) - 1);
}

cAnimation* cMesh::GetAnimation(int alIndex) {
  return IsIndexInRange(alIndex, mvAnimations.size(), "Animation", GetName()) ? mvAnimations[alIndex] : nullptr;
}

cAnimation* cMesh::GetAnimationFromName(const tString& asName) {
  const int lIdx = GetAnimationIndex(asName);
  return lIdx < 0 ? nullptr : mvAnimations[lIdx];
}

int cMesh::GetAnimationIndex(const tString& asName) {
  // A multimap's find may land on any equal key; lower_bound gives the one added first.
  auto it = m_mapAnimIndices.lower_bound(asName);
  return (it == m_mapAnimIndices.end() || it->first != asName) ? -1 : it->second;
}

// With false the animations are only let go, and whoever else holds the pointers must delete them.
// The map goes too, since its indices would point into an empty vector.
void cMesh::ClearAnimations(bool abDeleteAll) {
  if (abDeleteAll)
    for (cAnimation* pAnim : mvAnimations) delete pAnim;
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  std::vector<cAnimation*>().swap(mvAnimations);
  m_mapAnimIndices.clear();
}

cNode3D* cMesh::GetNode(int alIdx) {
  return IsIndexInRange(alIdx, mvNodes.size(), "Node", GetName()) ? mvNodes[alIdx] : nullptr;
}

uint32_t cMesh::GetSkeletonHash() const {
  if (mpSkeleton == nullptr) return 0;
  tString sNames;
  for (int i = 0; i < mpSkeleton->GetBoneNum(); ++i) sNames += mpSkeleton->GetBoneByIndex(i)->GetName();
  return cString::GetHash(sNames);
}

float cMesh::GetBoneBoundingRadius(int alIdx) {
  return IsIndexInRange(alIdx, mvBoneBoundingRadii.size(), "Bone", GetName()) ? mvBoneBoundingRadii[alIdx] : 0.0f;
}

cNode3D* cMesh::GetNodeByName(const tString& asName) {
  for (cNode3D* pNode : mvNodes)
    if (pNode->GetName() == asName) return pNode;
  return nullptr;
}

// A bone's radius is the largest distance from the bone to a vertex paired with it. Positions are
// compared with the bones' world translations as they stand, so both must be in the same space
// when this runs. Without a skeleton nothing is measured and the old radii stay.
void cMesh::CompileBonesAndSubMeshes() {
  if (mpSkeleton == nullptr) return;
  mvBoneBoundingRadii.assign(static_cast<size_t>(mpSkeleton->GetBoneNum()), 0.0f);

  for (cSubMesh* pSubMesh : mvSubMeshes) {
    iVertexBuffer* pVtx = pSubMesh->GetVertexBuffer();
    if (pVtx == nullptr) continue;
    pVtx->EnsureCpuData();
    const float* pPos = pVtx->GetFloatArray(eVertexBufferElement_Position);
    const int lStride = pVtx->GetElementNum(eVertexBufferElement_Position);
    const int lVtxNum = pVtx->GetVertexNum();
    if (pPos && lStride >= 3) {
      for (int i = 0; i < pSubMesh->GetVertexBonePairNum(); ++i) {
        const cVertexBonePair& pair = pSubMesh->GetVertexBonePair(i);
        // Pairs that name a vertex or bone which does not exist are passed over, as they would
        // read outside the arrays.
        if (pair.vtxIdx >= static_cast<uint32_t>(lVtxNum)) continue;
        if (pair.boneIdx >= mvBoneBoundingRadii.size()) continue;
        const float* pV = pPos + static_cast<size_t>(pair.vtxIdx) * lStride;
        cBone* pBone = mpSkeleton->GetBoneByIndex(static_cast<int>(pair.boneIdx));
        const cVector3f vBonePos = pBone->GetWorldTransform().GetTranslation();
        const float fDx = pV[0] - vBonePos.x, fDy = pV[1] - vBonePos.y, fDz = pV[2] - vBonePos.z;
        const float fDistSqr = fDx * fDx + fDy * fDy + fDz * fDz;
        float& fRadius = mvBoneBoundingRadii[pair.boneIdx];
        // Squares are compared so that a root is taken only when the radius grows. Distances of 3,
        // 5 and 4 give 9 > 0 and 25 > 9, then 16 fails against 25, and the radius stays 5.
        if (fDistSqr > fRadius * fRadius) {
          fRadius = std::sqrt(fDistSqr);
          pBone->SetBoundingRadius(fRadius);
        }
      }
    }
    pVtx->DestroyCpuDataIfEnabled();
  }
}

void cMesh::Compile(bool abReleaseBoneData) {
  // A streamed mesh is filled without its materials and loads them here by name; a whole load
  // asked for them already, and a material it could not have is not asked for (and reported) twice.
  for (cSubMesh* pSubMesh : mvSubMeshes) {
    pSubMesh->Compile();
    if (mbCreatedForStreaming && pSubMesh->GetMaterial() == nullptr && !pSubMesh->GetMaterialName().empty() &&
        mpMaterialManager)
      pSubMesh->SetMaterial(mpMaterialManager->CreateMaterial(pSubMesh->GetMaterialName()));
  }

  // Must run before the loop below, which may release the vertex and bone pairs that the measuring
  // reads.
  CompileBonesAndSubMeshes();

  for (cSubMesh* pSubMesh : mvSubMeshes) {
    iVertexBuffer* pVtx = pSubMesh->GetVertexBuffer();
    if (pVtx == nullptr) continue;
    pVtx->Compile(0, true, true);
    if (abReleaseBoneData) pSubMesh->ReleaseBoneData();
    // The bounds are read from the buffer after its Compile, and a sub-mesh without a buffer keeps
    // the bounds it had.
    pSubMesh->SetBoundingBox(pVtx->GetAABBMin(), pVtx->GetAABBMax());
  }
}

}  // namespace vyke
