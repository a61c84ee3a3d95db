#pragma once

// cMaterialType_Water: the water material type. Its programs and variables come with the material
// types themselves; until then it only takes part in the graphics module's registration.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_Water : public iMaterialType {
 public:
  cMaterialType_Water(cGraphics* apGraphics, cResources* apResources) : iMaterialType(apGraphics, apResources) {
    mbIsTranslucent = true;
  }
};

}  // namespace vyke
