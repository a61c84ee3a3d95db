#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cResources;
class iPhysicsCloth;
// A physics cloth drawn as a two-sided sheet. Owned by its world.
class cClothEntity : public iRenderableEntity {
 public:
  cClothEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsCloth* apCloth)
      : iRenderableEntity(asName), mpCloth(apCloth) {
    (void)apResources;
    (void)apGraphics;
  }

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    m_mtxModelMatrix = GetWorldMatrix();
    return &m_mtxModelMatrix;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Rope; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_ClothEntity; }
  tString GetScriptableClassName() const override { return "cClothEntity"; }
  iPhysicsCloth* GetPhysicsCloth() const { return mpCloth; }

 private:
  cMatrixf m_mtxModelMatrix;
  iPhysicsCloth* mpCloth;
};

}  // namespace vyke
