#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cGuiSet;
class cResources;

// A GUI set standing in the world as a quad. Owned by its world; the set is not.
class cGuiSetEntity : public iRenderableEntity {
 public:
  cGuiSetEntity(const tString& asName, cGuiSet* apSet, cResources* apResources, cGraphics* apGraphics)
      : iRenderableEntity(asName), mpGuiSet(apSet), mpResources(apResources), mpGraphics(apGraphics) {}

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    m_mtxModelMatrix = GetWorldMatrix();
    return &m_mtxModelMatrix;
  }
  eRenderableType GetRenderType() override { return eRenderableType_GuiSet; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_GuiSetEntity; }
  tString GetScriptableClassName() const override { return "cGuiSetEntity"; }

  cGuiSet* GetGuiSet() const { return mpGuiSet; }

 private:
  cGuiSet* mpGuiSet;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
