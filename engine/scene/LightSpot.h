#pragma once

#include "engine/scene/Light.h"

namespace vyke {

// A spot light of a world, owned by the world.
class cLightSpot : public iLight {
 public:
  cLightSpot(const tString& asName, cResources* apResources) : iLight(asName, apResources, eLightType_Spot) {}

  eEntityType GetEntityType() const override { return eEntityType_LightSpot; }
  tString GetScriptableClassName() const override { return "cLightSpot"; }
};

}  // namespace vyke
