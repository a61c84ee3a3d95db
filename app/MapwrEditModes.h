#pragma once

// The level editor's edit modes that live with the program: Static Objects and Detail Meshes;
// the other creator modes are in MapwrCreatorModes.h.

#include "app/MapwrCreatorModes.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/framework/EdEditMode.h"

namespace vyke {

// Places detail mesh entities of the mesh picked in its browser; the kind's type comes into the
// world with the mode. It draws no placement preview.
class cEdEditModeDetailMeshes : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeDetailMeshes(iEditor* apEditor);
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
};

}  // namespace vyke
