#pragma once

// cBeam: a beam stretched between the entity and its end, which it owns. Owned by its world.

#include <memory>

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBeam;
class cGraphics;
class cResources;

// The far end of a beam; moved on its own, owned by its beam.
class cBeamEnd : public iEntity3D {
 public:
  cBeamEnd(const tString& asName, cBeam* apBeam) : iEntity3D(asName), mpBeam(apBeam) {}

  eEntityType GetEntityType() const override { return eEntityType_BeamEnd; }
  tString GetScriptableClassName() const override { return "cBeamEnd"; }
  cBeam* GetBeam() const { return mpBeam; }

 private:
  cBeam* mpBeam;
};

class cBeam : public iRenderableEntity {
 public:
  cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics);

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Beam; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_Beam; }
  tString GetScriptableClassName() const override { return "cBeam"; }

  cBeamEnd* GetEnd() const { return mpEnd.get(); }

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  std::unique_ptr<cBeamEnd> mpEnd;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
