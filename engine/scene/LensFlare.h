#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cResources;
// A lens flare that fades with angle, distance and occlusion. Owned by its world.
class cLensFlare : public iRenderableEntity {
 public:
  cLensFlare(const tString& asName, cGraphics* apGraphics, cResources* apResources)
      : iRenderableEntity(asName), mpGraphics(apGraphics), mpResources(apResources) {}

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    m_mtxModelMatrix = GetWorldMatrix();
    return &m_mtxModelMatrix;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Billboard; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_LensFlare; }
  tString GetScriptableClassName() const override { return "cLensFlare"; }
  // The size of the halo flare.
  void SetHaloSize(const cVector2f& avSize) { mvHaloSize = avSize; }
  const cVector2f& GetHaloSize() const { return mvHaloSize; }

 private:
  cMatrixf m_mtxModelMatrix;
  cGraphics* mpGraphics;
  cResources* mpResources;
  cVector2f mvHaloSize = cVector2f(1, 1);
};

}  // namespace vyke
