/*
 * Holds one piece of a mesh: its material, its range in a vertex buffer, its colliders and its
 * bone weights. Bone pairs are collected first, then Compile sorts them into four slots per
 * vertex, normalises them and writes them to the vertex buffer as two streams. ReleaseBoneData
 * drops the source data, after which Compile has nothing left to skin. Material and vertex buffer
 * may be shared with others, so the destructor gives back one user of each.
 */
#include "engine/graphics/SubMesh.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/MaterialManager.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/WorldCompileCount.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
// A vertex stream holds 8-bit bone indices.
constexpr int kMaxSkinnedBones = 256;
}  // namespace

cSubMesh::cSubMesh(const tString& asName, cMaterialManager* apMaterialManager)
    : msName(asName), mpMaterialManager(apMaterialManager) {}

cSubMesh::~cSubMesh() {
  SetMaterial(nullptr);
  // A buffer merged from several pieces is shared by their sub-meshes; the last one deletes it.
  if (mpVtxBuffer && mpVtxBuffer->DecUserCount()) delete mpVtxBuffer;
}

tString cSubMesh::GetParentName() const { return mpParent ? mpParent->GetName() : tString(); }

void cSubMesh::SetMaterial(cMaterial* apMaterial) {
  // The sub-mesh is one user of its material; the manager takes that user back. Setting the
  // material it already holds keeps it: handing it back first could free what is then stored.
  if (mpMaterial && mpMaterial != apMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  mpMaterial = apMaterial;
}

// Adds no user to the buffer; its count must already include this sub-mesh, because the destructor
// takes one off.
void cSubMesh::SetVertexBuffer(iVertexBuffer* apVtxBuffer, int alFirstIndex, int alIndexNum) {
  mpVtxBuffer = apVtxBuffer;
  mlFirstIndex = alFirstIndex;
  mlIndexNum = alIndexNum;
  mlChangeStamp = glWorldCompileCount;
}

cMeshCollider* cSubMesh::CreateCollider(eCollideShapeType aType) {
  mvColliders.push_back(std::make_unique<cMeshCollider>(aType));
  // The sub-mesh owns the collider. The pointer stays valid when more are added, since the vector
  // holds pointers and not the objects.
  return mvColliders.back().get();
}

cMeshCollider* cSubMesh::GetCollider(int alIdx) {
  // Scripts reach this with any number.
  if (alIdx < 0 || static_cast<size_t>(alIdx) >= mvColliders.size()) {
    Error("Collider index %d is out of range in sub mesh '%s' in mesh '%s' (%d present)!\n", alIdx, msName.c_str(),
          GetParentName().c_str(), static_cast<int>(mvColliders.size()));
    return nullptr;
  }
  return mvColliders[alIdx].get();
}

iCollideShape* cSubMesh::CreateCollideShape(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) {
    Error("Sub mesh '%s': no physics world to create its collide shape in!\n", msName.c_str());
    return nullptr;
  }
  std::vector<iCollideShape*> vShapes;
  for (const auto& pCollider : mvColliders) {
    const cMatrixf* pOffset = &pCollider->m_mtxOffset;
    const cVector3f& vSize = pCollider->mvSize;
    iCollideShape* pShape = nullptr;
    // How mvSize is read depends on the type: a box takes the whole vector, a sphere only x, a
    // cylinder and a capsule x and y.
    switch (pCollider->mType) {
      case eCollideShapeType_Box: pShape = apWorld->CreateBoxShape(vSize, pOffset); break;
      case eCollideShapeType_Sphere: pShape = apWorld->CreateSphereShape(vSize.x, pOffset); break;
      case eCollideShapeType_Cylinder: pShape = apWorld->CreateCylinderShape(vSize.x, vSize.y, pOffset); break;
      case eCollideShapeType_Capsule: pShape = apWorld->CreateCapsuleShape(vSize.x, vSize.y, pOffset); break;
      default: break;
    }
    // A single collider needs no compound; its shape is returned directly, or null if its type
    // makes none.
    if (mvColliders.size() == 1) return pShape;
    if (pShape) vShapes.push_back(pShape);
  }
  // Several colliders of which none makes a shape: no empty compound.
  if (vShapes.empty()) return nullptr;
  return apWorld->CreateCompundShape(vShapes);
}

void cSubMesh::ResizeVertexBonePairs(int alSize) {
  // A negative size counts as 0. mlVertexBonePairNum mirrors the vector's size and has to follow
  // every change to it.
  mvVertexBonePairs.resize(static_cast<size_t>(std::max(alSize, 0)));
  mlVertexBonePairNum = static_cast<int32_t>(mvVertexBonePairs.size());
}

void cSubMesh::AddVertexBonePair(const cVertexBonePair& aPair) {
  mvVertexBonePairs.push_back(aPair);
  ++mlVertexBonePairNum;
}

void cSubMesh::ReleaseBoneData() {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<cVertexBonePair>().swap(mvVertexBonePairs);
  mlVertexBonePairNum = 0;
  std::vector<float>().swap(mvVertexWeights);
  std::vector<unsigned char>().swap(mvVertexBones);
}

// Builds the skinning data from the bone pairs. Needs the vertex buffer to be set and filled, as
// its vertex count sizes the arrays.
void cSubMesh::Compile() {
  mlChangeStamp = glWorldCompileCount;
  if (mvVertexBonePairs.empty() || mpVtxBuffer == nullptr) return;

  // A bone index is stored in one byte, so bone 256 would wrap round to bone 0.
  if (mpParent && mpParent->GetSkeleton() && mpParent->GetSkeleton()->GetBoneNum() > kMaxSkinnedBones) {
    Error("Sub mesh '%s' in mesh '%s' has a skeleton of %d bones; only %d can be skinned, no bone streams made!\n",
          msName.c_str(), GetParentName().c_str(), mpParent->GetSkeleton()->GetBoneNum(), kMaxSkinnedBones);
    return;
  }

  const int lVtxNum = std::max(mpVtxBuffer->GetVertexNum(), 0);
  // Vertex v owns the slots v * 4 to v * 4 + 3 in both arrays.
  const size_t lSlots = static_cast<size_t>(lVtxNum) * 4;
  mvVertexWeights.assign(lSlots, 0.0f);
  mvVertexBones.assign(lSlots, 0);

  bool bTooManyBones = false;
  bool bBadVertex = false;
  for (const cVertexBonePair& pair : mvVertexBonePairs) {
    if (pair.vtxIdx >= static_cast<uint32_t>(lVtxNum)) {
      // The flag limits the log to the first bad pair, though each one is skipped.
      if (!bBadVertex)
        Error("Vertex bone pair in sub mesh '%s' in mesh '%s' points to vertex %u of %d; skipped!\n",
              msName.c_str(), GetParentName().c_str(), pair.vtxIdx, lVtxNum);
      bBadVertex = true;
      continue;
    }
    float* pWeights = &mvVertexWeights[pair.vtxIdx * 4];
    unsigned char* pBones = &mvVertexBones[pair.vtxIdx * 4];
    // Weight 0 marks a free slot, so used slots are filled from the front without gaps. A pair of
    // weight 0 leaves its slot free for the next pair.
    int lSlot = 0;
    while (lSlot < 4 && pWeights[lSlot] != 0) ++lSlot;
    if (lSlot == 4) {
      if (!bTooManyBones)
        Warning("More than 4 bones on a vertex in submesh '%s' in mesh '%s' !\n", msName.c_str(),
                GetParentName().c_str());
      bTooManyBones = true;
      // The fifth and later pairs of a vertex are dropped in list order, whatever their weight;
      // the four kept are normalised below.
      continue;
    }
    pWeights[lSlot] = pair.weight;
    pBones[lSlot] = static_cast<unsigned char>(pair.boneIdx & 0xFF);
  }

  bool bUnconnected = false;
  for (int v = 0; v < lVtxNum; ++v) {
    float* pWeights = &mvVertexWeights[static_cast<size_t>(v) * 4];
    // Slots fill from the front, so an empty first slot means the vertex has no weight at all.
    if (pWeights[0] == 0) {
      bUnconnected = true;
      continue;
    }
    int lUsed = 0;
    float fSum = 0;
    while (lUsed < 4 && pWeights[lUsed] != 0) fSum += pWeights[lUsed++];
    // Weights of opposite signs can cancel out; such a vertex is left as loaded.
    if (fSum == 0) continue;
    // Scales the weights to a sum of 1: 0.6 and 0.2 add up to 0.8 and become 0.75 and 0.25.
    const float fInv = 1.0f / fSum;
    for (int i = 0; i < lUsed; ++i) pWeights[i] *= fInv;
  }
  if (bUnconnected)
    Warning("Some vertices in sub mesh '%s' in mesh '%s' are not connected to a bone!\n", msName.c_str(),
            GetParentName().c_str());

  // A buffer that already has bone indices keeps its streams; only the sub-mesh's own arrays were
  // renewed above.
  if (mpVtxBuffer->GetElementNum(eVertexBufferElement_BoneIndices) > 0) return;

  mpVtxBuffer->CreateElementArray(eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Float, 4, 0);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_BoneWeight, eVertexBufferElementFormat_Float, 4, 0);
  // The weights are sized at once and copied as a block, while the indices are appended vertex by
  // vertex because each byte must become a float.
  mpVtxBuffer->ResizeArray(eVertexBufferElement_BoneWeight, static_cast<int>(lSlots));
  if (float* pDest = mpVtxBuffer->GetFloatArray(eVertexBufferElement_BoneWeight))
    std::copy(mvVertexWeights.begin(), mvVertexWeights.end(), pDest);
  for (int v = 0; v < lVtxNum; ++v) {
    const unsigned char* pBones = &mvVertexBones[static_cast<size_t>(v) * 4];
    const float vBones[3] = {float(pBones[0]), float(pBones[1]), float(pBones[2])};
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_BoneIndices, vBones, float(pBones[3]));
  }
}

}  // namespace vyke
