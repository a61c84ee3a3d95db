#pragma once

#include "engine/scene/Entity3D.h"

namespace vyke {

// A box that sets the tone-mapping exposure for a camera inside it. Owned by its world.
class cExposureArea : public iEntity3D {
 public:
  explicit cExposureArea(const tString& asName) : iEntity3D(asName) {}

  eEntityType GetEntityType() const override { return eEntityType_ExposureArea; }
  tString GetScriptableClassName() const override { return "cExposureArea"; }
};

}  // namespace vyke
