#include "engine/scene/SubMeshEntity.h"

#include "engine/graphics/SubMesh.h"

namespace vyke {

cSubMeshEntity::cSubMeshEntity(const tString& asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh,
                               cMaterialManager* apMaterialManager)
    : iRenderableEntity(asName), mpMeshEntity(apMeshEntity), mpSubMesh(apSubMesh), mpMaterialManager(apMaterialManager) {}

cMaterial* cSubMeshEntity::GetMaterial() { return mpSubMesh->GetMaterial(); }

iVertexBuffer* cSubMeshEntity::GetVertexBuffer() { return mpSubMesh->GetVertexBuffer(); }

cMatrixf* cSubMeshEntity::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

}  // namespace vyke
