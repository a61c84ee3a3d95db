#pragma once

// cBillboard: a camera-facing quad placed in a world; drawn by its group when it has one.
// Owned by its world.

#include <list>

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBillboard;
class cBillboardGroup;
class cGraphics;
class cResources;

using tBillboardList = std::list<cBillboard*>;

enum eBillboardType {
  eBillboardType_Point,
  eBillboardType_Axis,
  eBillboardType_FixedAxis,
  eBillboardType_LastEnum
};

class cBillboard : public iRenderableEntity {
 public:
  cBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType, cResources* apResources,
             cGraphics* apGraphics);

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Billboard; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_Billboard; }
  tString GetScriptableClassName() const override { return "cBillboard"; }

  const cVector2f& GetSize() const { return mvSize; }
  eBillboardType GetType() const { return mType; }
  // The group that draws the billboard; set by the world only.
  cBillboardGroup* GetGroup() const { return mpGroup; }
  void SetGroup(cBillboardGroup* apGroup) { mpGroup = apGroup; }

 private:
  cVector2f mvSize;
  eBillboardType mType;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cBillboardGroup* mpGroup = nullptr;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
