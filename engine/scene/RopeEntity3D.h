#pragma once

#include "engine/scene/RopeEntity.h"

namespace vyke {

class cGraphics;
class cResources;

// A physics rope drawn as a tube. Owned by its world.
class cRopeEntity3D : public iRopeEntity {
 public:
  cRopeEntity3D(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope,
               int alMaxSegments, int alRingSegments)
      : iRopeEntity(asName, apRope, alMaxSegments), mlRingSegments(alRingSegments) {
    (void)apResources;
    (void)apGraphics;
  }

  eEntityType GetEntityType() const override { return eEntityType_RopeEntity3D; }
  tString GetScriptableClassName() const override { return "cRopeEntity3D"; }
  int GetRingSegments() const { return mlRingSegments; }

 private:
  int mlRingSegments;
};

}  // namespace vyke
