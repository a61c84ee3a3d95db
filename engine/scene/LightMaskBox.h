#pragma once

#include "engine/scene/Entity3D.h"

namespace vyke {

// A box that clips the lights that name it as their mask. Owned by its world.
class cLightMaskBox : public iEntity3D {
 public:
  explicit cLightMaskBox(const tString& asName) : iEntity3D(asName) {}

  eEntityType GetEntityType() const override { return eEntityType_LightMaskBox; }
  tString GetScriptableClassName() const override { return "cLightMaskBox"; }
};

}  // namespace vyke
