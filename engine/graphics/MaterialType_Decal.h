#pragma once

// cMaterialType_Decal: the decal material type. Its programs and variables come with the material
// types themselves; until then it only takes part in the graphics module's registration.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_Decal : public iMaterialType {
 public:
  cMaterialType_Decal(cGraphics* apGraphics, cResources* apResources) : iMaterialType(apGraphics, apResources) {
    mbIsTranslucent = true;
    mbIsDecal = true;
  }
};

}  // namespace vyke
