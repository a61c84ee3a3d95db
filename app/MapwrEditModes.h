#pragma once

// The level editor's eighteen edit modes. Select, Terrain and the creator modes are real ones;
// the others are plain iEdEditModes under their names, registered and driven by the edit-mode
// handler, until their own tools are built.

#include "app/MapwrCreatorModes.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/map/EdEditModeTerrain.h"
#include "editor/framework/EdEditMode.h"

namespace vyke {

#define VYKE_LEAST_EDIT_MODE(Name)                                                    \
  class cEdEditMode##Name : public iEdEditMode {                                      \
   public:                                                                            \
    explicit cEdEditMode##Name(iEditor* apEditor) : iEdEditMode(apEditor, u## #Name) {} \
  };

VYKE_LEAST_EDIT_MODE(LightMasks)

#undef VYKE_LEAST_EDIT_MODE

// Places detail mesh entities of the mesh picked in its browser; the kind's type comes into the
// world with the mode. It draws no placement preview.
class cEdEditModeDetailMeshes : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeDetailMeshes(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
};

}  // namespace vyke
