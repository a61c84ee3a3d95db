#include "engine/scene/MeshEntity.h"

#include <new>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {
// Sub-mesh entities come from one pool of the memory manager.
constexpr uint32_t kSubMeshCategory = 2;
constexpr uint32_t kSubMeshSubId = 0;
}  // namespace

cMeshEntity::cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager,
                         cMeshManager* apMeshManager, cAnimationManager* apAnimationManager)
    : iEntity3D(asName),
      mpMesh(apMesh),
      mpMaterialManager(apMaterialManager),
      mpMeshManager(apMeshManager),
      mpAnimationManager(apAnimationManager) {
  for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSubMesh = apMesh->GetSubMesh(static_cast<unsigned>(i));
    void* pMem = cMemoryManager::PoolAllocate(kSubMeshCategory, kSubMeshSubId, sizeof(cSubMeshEntity), 4);
    if (pMem == nullptr) continue;
    auto* pSub = new (pMem) cSubMeshEntity(asName + "_" + pSubMesh->GetName(), this, pSubMesh, apMaterialManager);
    mvSubMeshes.push_back(pSub);
    AddChild(pSub);
  }
}

cMeshEntity::~cMeshEntity() {
  for (cSubMeshEntity* pSub : mvSubMeshes) cMemoryManager::PoolFree(pSub, kSubMeshCategory, kSubMeshSubId);
  mvSubMeshes.clear();
  if (mpMeshManager) mpMeshManager->Destroy(mpMesh);
}

cSubMeshEntity* cMeshEntity::GetSubMeshEntity(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetSubMeshEntityNum()) return nullptr;
  return mvSubMeshes[alIdx];
}

void cMeshEntity::WakeUp() {
  if (mbAwake || mbStatic) return;
  mbAwake = true;
  if (mpWorld) mpWorld->AddAwakeMeshEntity(this);
}

}  // namespace vyke
