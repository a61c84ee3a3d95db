#pragma once

// cSubMeshEntity: one sub-mesh of a mesh entity as a renderable. Made, owned and freed by its
// mesh entity; registered in the world's identifiers and containers by the world.

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cMaterialManager;
class cMeshEntity;
class cSubMesh;

class cSubMeshEntity : public iRenderableEntity {
 public:
  cSubMeshEntity(const tString& asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh,
                 cMaterialManager* apMaterialManager);

  cMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override;
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_SubMesh; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_SubMeshEntity; }
  tString GetScriptableClassName() const override { return "cSubMeshEntity"; }

  cSubMesh* GetSubMesh() const { return mpSubMesh; }
  cMeshEntity* GetMeshEntity() const { return mpMeshEntity; }

 private:
  cMeshEntity* mpMeshEntity;
  cSubMesh* mpSubMesh;
  cMaterialManager* mpMaterialManager;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
