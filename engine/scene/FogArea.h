#pragma once

#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"

namespace vyke {

class cResources;

// A box of local fog. Owned by its world.
class cFogArea : public iRenderableEntity {
 public:
  cFogArea(const tString& asName, cResources* apResources) : iRenderableEntity(asName), mpResources(apResources) {
    mpBoundingVolume->SetSize(cVector3f(1, 1, 1));
  }

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    m_mtxModelMatrix = GetWorldMatrix();
    return &m_mtxModelMatrix;
  }
  eRenderableType GetRenderType() override { return eRenderableType_FogArea; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_FogArea; }
  tString GetScriptableClassName() const override { return "cFogArea"; }

 private:
  cResources* mpResources;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
