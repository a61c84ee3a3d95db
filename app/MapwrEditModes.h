#pragma once

// The level editor's eighteen edit modes in their least form: each is a plain iEdEditMode under
// its name, registered and driven by the edit-mode handler, until its own tool is built.

#include "editor/framework/EdEditMode.h"

namespace vyke {

#define VYKE_LEAST_EDIT_MODE(Name)                                                    \
  class cEdEditMode##Name : public iEdEditMode {                                      \
   public:                                                                            \
    explicit cEdEditMode##Name(iEditor* apEditor) : iEdEditMode(apEditor, u## #Name) {} \
  };

VYKE_LEAST_EDIT_MODE(Select)
VYKE_LEAST_EDIT_MODE(Lights)
VYKE_LEAST_EDIT_MODE(LightMasks)
VYKE_LEAST_EDIT_MODE(Billboards)
VYKE_LEAST_EDIT_MODE(LensFlares)
VYKE_LEAST_EDIT_MODE(ParticleSystems)
VYKE_LEAST_EDIT_MODE(Sounds)
VYKE_LEAST_EDIT_MODE(StaticObjects)
VYKE_LEAST_EDIT_MODE(Entities)
VYKE_LEAST_EDIT_MODE(Areas)
VYKE_LEAST_EDIT_MODE(Primitives)
VYKE_LEAST_EDIT_MODE(Decals)
VYKE_LEAST_EDIT_MODE(FogAreas)
VYKE_LEAST_EDIT_MODE(StaticObjectBatcher)
VYKE_LEAST_EDIT_MODE(Terrain)
VYKE_LEAST_EDIT_MODE(ExposureAreas)
VYKE_LEAST_EDIT_MODE(Combos)
VYKE_LEAST_EDIT_MODE(DetailMeshes)

#undef VYKE_LEAST_EDIT_MODE

}  // namespace vyke
