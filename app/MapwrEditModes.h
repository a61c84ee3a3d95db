#pragma once

// The level editor's eighteen edit modes. Select is the real one; Static Objects brings the
// static-object kind into the world; the others are plain iEdEditModes under their names,
// registered and driven by the edit-mode handler, until their own tools are built.

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/map/EdEditModeTerrain.h"
#include "editor/framework/EdEditMode.h"

namespace vyke {

#define VYKE_LEAST_EDIT_MODE(Name)                                                    \
  class cEdEditMode##Name : public iEdEditMode {                                      \
   public:                                                                            \
    explicit cEdEditMode##Name(iEditor* apEditor) : iEdEditMode(apEditor, u## #Name) {} \
  };

VYKE_LEAST_EDIT_MODE(Lights)
VYKE_LEAST_EDIT_MODE(LightMasks)
VYKE_LEAST_EDIT_MODE(Billboards)
VYKE_LEAST_EDIT_MODE(LensFlares)
VYKE_LEAST_EDIT_MODE(ParticleSystems)
VYKE_LEAST_EDIT_MODE(Sounds)
VYKE_LEAST_EDIT_MODE(Entities)
VYKE_LEAST_EDIT_MODE(Areas)
VYKE_LEAST_EDIT_MODE(Primitives)
VYKE_LEAST_EDIT_MODE(Decals)
VYKE_LEAST_EDIT_MODE(FogAreas)
VYKE_LEAST_EDIT_MODE(StaticObjectBatcher)
VYKE_LEAST_EDIT_MODE(ExposureAreas)

#undef VYKE_LEAST_EDIT_MODE

// Places static objects; the kind's type comes into the world with the mode.
class cEdEditModeStaticObjects : public iEdEditMode {
 public:
  explicit cEdEditModeStaticObjects(iEditor* apEditor);
};

// Places detail meshes; the detail mesh entities' type comes into the world with the mode.
class cEdEditModeDetailMeshes : public iEdEditMode {
 public:
  explicit cEdEditModeDetailMeshes(iEditor* apEditor);
};

}  // namespace vyke
