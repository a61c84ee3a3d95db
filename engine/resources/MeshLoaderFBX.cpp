/*
 * Converts an imported FBX scene into an engine mesh with skeleton, sub-meshes, materials and
 * colliders, and keeps the result in a cache. LoadMesh drives it: the cache is tried first, then
 * the scene is imported, checked and brought to engine axes and units before a bone is made for
 * each node below the root. Collecting the mesh nodes fills the sub-mesh list, writes global bind
 * matrices into the bones and adds to the collider list held in the loader. The bind matrices can
 * be made local only after that pass, and colliders are attached once the sub-meshes exist.
 */
#include "engine/resources/MeshLoaderFBX.h"

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kLogMask = 36;

}  // namespace

cMeshLoaderFBX::cMeshLoaderFBX(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader, bool abUseMshCache,
                               std::unique_ptr<iFbxImporter> apImporter)
    : iCachedMeshLoader(apLowLevelGraphics, apMshLoader, abUseMshCache, true),
      mpImporter(std::move(apImporter)) {
  AddSupportedExtension("fbx");
  AddSupportedExtension("fbx_anim");
}

cMeshLoaderFBX::~cMeshLoaderFBX() = default;

// ---- The scene ----

bool cMeshLoaderFBX::ImportScene(cFbxScene& aScene, const tString& asFile) {
  if (mpImporter == nullptr || !mpImporter->Import(asFile, aScene)) {
    Error(kLogMask, "Couldn't import FBX file '%s'\n", asFile.c_str());
    return false;
  }
  // The conversion indexes nodes, meshes and materials straight from the scene, so a scene that
  // fails this check must not get any further.
  tString sError;
  if (!aScene.Check(sError)) {
    Error(kLogMask, "FBX file '%s' is malformed: %s\n", asFile.c_str(), sError.c_str());
    return false;
  }
  return true;
}

// Must run before any transform or position is read, in mesh and animation loads alike; otherwise
// bones, vertices and keys would disagree in axes or scale.
void cMeshLoaderFBX::PrepareScene(cFbxScene& aScene) {
  aScene.ConvertToEngineAxes();
  aScene.ConvertToMetres();
}

// Node 0 is the scene root and makes no bone; its children hang from the skeleton's root bone.
// Mesh nodes get a bone too. The caller owns the result.
cSkeleton* cMeshLoaderFBX::CreateBonesFromNodes(const cFbxScene& aScene) {
  auto* pSkeleton = new cSkeleton();
  // An explicit stack: a file can nest its nodes deeper than the call stack would allow.
  std::vector<std::pair<int, cBone*>> vStack;
  const std::vector<int>& vTop = aScene.mvNodes[0].mvChildren;
  // Pushing in reverse makes the stack pop the first child first, so bones are created depth first
  // in file order.
  for (auto it = vTop.rbegin(); it != vTop.rend(); ++it) vStack.emplace_back(*it, pSkeleton->GetRootBone());
  while (!vStack.empty()) {
    auto [lNode, pParent] = vStack.back();
    vStack.pop_back();
    const cFbxNode& node = aScene.mvNodes[static_cast<size_t>(lNode)];
    cBone* pBone = pParent->CreateChildBone(node.msName, node.msName);
    // The bone stays at identity unless a skin cluster later gives it a bind matrix.
    pBone->SetTransform(cMatrixf_Identity);
    for (auto it = node.mvChildren.rbegin(); it != node.mvChildren.rend(); ++it) vStack.emplace_back(*it, pBone);
  }
  if (pSkeleton->GetRootBone()->GetChildNum() == 0) {
    delete pSkeleton;
    return nullptr;
  }
  return pSkeleton;
}

// Walks from parent to child, carrying each bone's global matrix along. Calling it twice on the
// same bones would treat local matrices as global ones.
void cMeshLoaderFBX::ConvertBindPosesToLocal(cSkeleton* apSkeleton, const std::set<cBone*>& aBindPose) {
  if (apSkeleton == nullptr) return;
  std::vector<std::pair<cBone*, cMatrixf>> vStack;
  for (cBone* pBone : apSkeleton->GetRootBone()->GetChildren()) vStack.emplace_back(pBone, cMatrixf_Identity);
  while (!vStack.empty()) {
    auto [pBone, mtxParent] = vStack.back();
    vStack.pop_back();
    cMatrixf mtxPass;
    if (aBindPose.count(pBone)) {
      // The global matrix is kept before it is overwritten, as the children are measured against
      // it. A parent at x = 3 and a bone at x = 5 leave a local x of 2.
      mtxPass = pBone->GetLocalTransform();
      pBone->SetTransform(cMath::MatrixMul(cMath::MatrixInverse(mtxParent), mtxPass));
    } else {
      // A bone without a bind pose keeps its local matrix, and its children get the product of the
      // two.
      mtxPass = cMath::MatrixMul(mtxParent, pBone->GetLocalTransform());
    }
    for (cBone* pChild : pBone->GetChildren()) vStack.emplace_back(pChild, mtxPass);
  }
}

// ---- Meshes ----

cMesh* cMeshLoaderFBX::LoadMesh(const tWString& asFile, uint32_t alFlags) {
  bool bCacheFound = false;
  if (cMesh* pMesh = LoadMeshFromCache(asFile, alFlags, bCacheFound)) return pMesh;

  cFbxScene scene;
  msCurrentFile = asFile;
  // Both members outlive a load, so leftovers from the file before must go: its colliders would
  // end up on this mesh.
  mvColliders.clear();
  mbLoadComplete = true;
  if (!ImportScene(scene, cString::To8Char(asFile))) return nullptr;
  PrepareScene(scene);
  std::unique_ptr<cSkeleton> pSkeleton(CreateBonesFromNodes(scene));

  std::vector<cFbxSubMeshData> vSubMeshes;
  std::set<cBone*> setBindPose;
  CollectMeshNodes(scene, &vSubMeshes, pSkeleton.get(), false, setBindPose);
  // Every mesh node has to be collected first, because each cluster writes a whole global matrix
  // into its bone.
  ConvertBindPosesToLocal(pSkeleton.get(), setBindPose);

  auto* pMesh = new cMesh(cString::To8Char(asFile), asFile, GetMaterialManager(), GetAnimationManager());
  // release() leaves the local pointer empty, so code below asks the mesh for its skeleton.
  if (pSkeleton) pMesh->SetSkeleton(pSkeleton.release());

  const tWString sFolder = cString::GetRelativePathW(cString::GetFilePathW(asFile), cSystem::GetWorkingDir());
  for (cFbxSubMeshData& data : vSubMeshes) {
    cSubMesh* pSub = pMesh->CreateSubMesh(data.msName);
    pSub->SetVertexBuffer(data.mpVertexBuffer, 0, -1);
    data.mpVertexBuffer = nullptr;
    for (const cVertexBonePair& pair : data.mvVertexBonePairs) pSub->AddVertexBonePair(pair);
    if (!data.msTextureFile.empty()) {
      // The material lives beside the model, whatever folder its texture is in.
      const tString sName = cString::GetFileName(data.msTextureFile);
      // Only the file name of the texture counts: "art/wood.png" on a model in "models/chair"
      // gives "models/chair/wood.mat".
      const tString sInFolder = sFolder.empty() ? sName : cString::SetFilePath(sName, cString::To8Char(sFolder));
      const tString sMaterial = cString::SetFileExt(sInFolder, "mat");
      pSub->SetMaterialName(sMaterial);
      // The name is stored even when materials are switched off; only the creation is skipped. A
      // material that fails to load is logged and the mesh goes on without it.
      if ((alFlags & kMeshLoadFlag_NoMaterials) == 0 && GetMaterialManager()) {
        cMaterial* pMaterial = GetMaterialManager()->CreateMaterial(sMaterial);
        if (pMaterial == nullptr) {
          Error(kLogMask, "Couldn't create material '%s' for object '%s'\n", sMaterial.c_str(), data.msName.c_str());
        }
        pSub->SetMaterial(pMaterial);
      }
    } else {
      pSub->SetMaterialName("");
    }
    pSub->Compile();
    if (iVertexBuffer* pBuffer = pSub->GetVertexBuffer()) {
      pBuffer->Compile(eVertexCompileFlag_CreateTangents, true, true);
      // ConvertMeshNode has already applied the node's global matrix to the positions, so this box
      // is in mesh space.
      pSub->SetBoundingBox(pBuffer->GetAABBMin(), pBuffer->GetAABBMax());
    }
  }

  if (pMesh->GetSubMeshNum() > 0) {
    for (const auto& pDesc : mvColliders) {
      // A collider carries the name of its parent node, which is the name of the sub-mesh it
      // belongs to. An empty name picks the first sub-mesh.
      cSubMesh* pSub = pDesc->msName.empty() ? pMesh->GetSubMesh(0) : pMesh->GetSubMeshName(pDesc->msName);
      if (pSub == nullptr) {
        Log("Sub mesh '%s' for collider was not found!\n", pDesc->msName.c_str());
        continue;
      }
      cMeshCollider* pCollider = pSub->CreateCollider(pDesc->mType);
      pCollider->msName = pDesc->msName;
      pCollider->mvSize = pDesc->mvSize;
      pCollider->m_mtxOffset = pDesc->m_mtxOffset;
      pCollider->mbCharCollider = pDesc->mbCharCollider;
    }
  }
  if (pMesh->GetSkeleton()) pMesh->CompileBonesAndSubMeshes();
  // A mesh that lost a node on the way would stand in for the whole file: it writes no cache.
  if (mbUseMshCache && mbLoadComplete) {
    const tWString sMsh = cMeshLoaderMSH::GetCachePath(asFile, "msh");
    if (CacheWritable(sMsh)) mpMshLoader->SaveMesh(pMesh, sMsh);
  }
  return pMesh;
}

}  // namespace vyke
