#pragma once

// cMaterialType_SolidDiffuse: the solid diffuse material type. Its programs and variables come with the material
// types themselves; until then it only takes part in the graphics module's registration.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_SolidDiffuse : public iMaterialType {
 public:
  cMaterialType_SolidDiffuse(cGraphics* apGraphics, cResources* apResources) : iMaterialType(apGraphics, apResources) {}
};

}  // namespace vyke
