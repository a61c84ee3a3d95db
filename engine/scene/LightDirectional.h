#pragma once

#include "engine/scene/Light.h"

namespace vyke {

// The world's one sun light; owned by the world, kept out of its lists and identifiers.
class cLightDirectional : public iLight {
 public:
  cLightDirectional(const tString& asName, cResources* apResources)
      : iLight(asName, apResources, eLightType_Directional) {}

  eEntityType GetEntityType() const override { return eEntityType_LightDirectional; }
  tString GetScriptableClassName() const override { return "cLightDirectional"; }
};

}  // namespace vyke
