#pragma once

// cBillboardGroup: many billboards of one material drawn as one renderable, one quad per billboard
// written in world space for each viewport. The group holds its billboards without owning them;
// the world owns both.

#include <utility>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/scene/Billboard.h"

namespace vyke {

class cGraphics;
class cResources;

class cBillboardGroup : public iRenderableEntity {
 public:
  cBillboardGroup(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  ~cBillboardGroup() override;

  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return &m_mtxIdentity;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Billboard; }
  // Fills the buffer with the billboards this frustum sees; false when there is nothing to draw.
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override;
  bool IsVisible() override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_BillboardGroup; }
  tString GetScriptableClassName() const override { return "cBillboardGroup"; }
  void UpdateLogic(float afTimeStep) override;
  void UpdateBoundingVolume() override;

  // Takes over one user of the material, released through the material manager at destruction.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  // The vertex fill for a blend mode (the material's when drawn), without the material check;
  // quads are sorted back to front only for alpha blending.
  bool FillForViewport(cFrustum* apFrustum, eMaterialBlendMode aBlendMode);

  // Appends without a duplicate check; the world's AddBillboardToGroup also records the group.
  void AddBillboard(cBillboard* apBillboard);
  // Removes every occurrence.
  void RemoveBillboard(cBillboard* apBillboard);
  const tBillboardList& GetBillboards() const { return mlstBillboards; }
  void SetGeometryChanged() { mbGeometryChanged = true; }
  bool GetGeometryChanged() const { return mbGeometryChanged; }
  // The billboards of the last fill in drawing order, with their view-space z.
  const std::vector<std::pair<cBillboard*, float>>& GetDrawList() const { return mvDrawList; }

 private:
  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  cMatrixf m_mtxIdentity;
  tBillboardList mlstBillboards;
  std::vector<std::pair<cBillboard*, float>> mvDrawList;
  bool mbGeometryChanged = true;
};

}  // namespace vyke
