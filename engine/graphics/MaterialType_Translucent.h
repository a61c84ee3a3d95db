#pragma once

// cMaterialType_Translucent: the translucent material type. Its programs and variables come with the material
// types themselves; until then it only takes part in the graphics module's registration.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_Translucent : public iMaterialType {
 public:
  cMaterialType_Translucent(cGraphics* apGraphics, cResources* apResources) : iMaterialType(apGraphics, apResources) {
    mbIsTranslucent = true;
  }
};

}  // namespace vyke
