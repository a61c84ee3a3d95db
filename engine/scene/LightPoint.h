#pragma once

#include "engine/scene/Light.h"

namespace vyke {

// A point light of a world, owned by the world.
class cLightPoint : public iLight {
 public:
  cLightPoint(const tString& asName, cResources* apResources) : iLight(asName, apResources, eLightType_Point) {}

  eEntityType GetEntityType() const override { return eEntityType_LightPoint; }
  tString GetScriptableClassName() const override { return "cLightPoint"; }
};

}  // namespace vyke
