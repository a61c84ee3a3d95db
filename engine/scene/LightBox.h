#pragma once

#include "engine/scene/Light.h"

namespace vyke {

// A box light of a world, owned by the world.
class cLightBox : public iLight {
 public:
  cLightBox(const tString& asName, cResources* apResources) : iLight(asName, apResources, eLightType_Box) {}

  eEntityType GetEntityType() const override { return eEntityType_LightBox; }
  tString GetScriptableClassName() const override { return "cLightBox"; }
};

}  // namespace vyke
