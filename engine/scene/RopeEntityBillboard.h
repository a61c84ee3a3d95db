#pragma once

#include "engine/scene/RopeEntity.h"

namespace vyke {

class cGraphics;
class cResources;

// A physics rope drawn as a camera-facing strip. Owned by its world.
class cRopeEntityBillboard : public iRopeEntity {
 public:
  cRopeEntityBillboard(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope,
               int alMaxSegments)
      : iRopeEntity(asName, apRope, alMaxSegments) {
    (void)apResources;
    (void)apGraphics;
  }

  eEntityType GetEntityType() const override { return eEntityType_RopeEntityBillboard; }
  tString GetScriptableClassName() const override { return "cRopeEntityBillboard"; }
};

}  // namespace vyke
