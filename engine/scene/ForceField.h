#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

// An invisible spherical force source the renderers read. Owned by its world.
class cForceField : public iRenderableEntity {
 public:
  explicit cForceField(const tString& asName) : iRenderableEntity(asName) {}

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    m_mtxModelMatrix = GetWorldMatrix();
    return &m_mtxModelMatrix;
  }
  eRenderableType GetRenderType() override { return eRenderableType_ForceField; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_ForceField; }
  tString GetScriptableClassName() const override { return "cForceField"; }

  void SetAutoRemove(bool abX) { mbAutoRemove = abX; }
  bool GetAutoRemove() const { return mbAutoRemove; }

 private:
  bool mbAutoRemove = false;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
