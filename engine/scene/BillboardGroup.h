#pragma once

// cBillboardGroup: many billboards of one material drawn as one renderable. The group holds
// its billboards without owning them; the world owns both.

#include "engine/scene/Billboard.h"

namespace vyke {

class cGraphics;
class cResources;

class cBillboardGroup : public iRenderableEntity {
 public:
  cBillboardGroup(const tString& asName, cResources* apResources, cGraphics* apGraphics);

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Billboard; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_BillboardGroup; }
  tString GetScriptableClassName() const override { return "cBillboardGroup"; }

  void AddBillboard(cBillboard* apBillboard) { mlstBillboards.push_back(apBillboard); }
  // Removes every occurrence.
  void RemoveBillboard(cBillboard* apBillboard) { mlstBillboards.remove(apBillboard); }
  const tBillboardList& GetBillboards() const { return mlstBillboards; }

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  tBillboardList mlstBillboards;
};

}  // namespace vyke
