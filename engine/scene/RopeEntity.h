#pragma once

// iRopeEntity: the base of the two drawings of a physics rope, kept in one list by the world,
// which owns them; the rope belongs to the physics world.

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class iPhysicsRope;

enum eRopeType {
  eRopeType_3D = 0,
  eRopeType_Billboard = 1,
  eRopeType_LastEnum
};

class iRopeEntity : public iRenderableEntity {
 public:
  iRopeEntity(const tString& asName, iPhysicsRope* apRope, int alMaxSegments)
      : iRenderableEntity(asName), mpRope(apRope), mlMaxSegments(alMaxSegments) {}

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Rope; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  iPhysicsRope* GetPhysicsRope() const { return mpRope; }
  int GetMaxSegments() const { return mlMaxSegments; }

 private:
  iPhysicsRope* mpRope;
  int mlMaxSegments;
};

}  // namespace vyke
