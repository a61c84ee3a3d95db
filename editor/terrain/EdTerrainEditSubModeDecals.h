#pragma once

// The "TerrainDecals" sub-mode of the Terrain edit mode: a left click places a terrain decal at
// the brush position with the settings of its creation pane, as one undoable step; while the
// button is held the new decal follows the brush, and on release its drop position is written
// into the step's data so that a redo re-creates it there. The pane then rolls its next random
// angle, size and UV cell.

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/terrain/EdEditModeTerrain.h"

namespace vyke {

class cEdTerrainDecal;
class cTerrainDecalEditSubModeCreatePane;

class cTerrainEditSubModeDecals : public iEdEditModeScnObjCreator, public iTerrainEditSubMode {
 public:
  explicit cTerrainEditSubModeDecals(cEdEditModeTerrain* apMode);
  // The creation pane hangs in the terrain window, which owns it.
  ~cTerrainEditSubModeDecals() override;

  // The world's "TerrainDecal" type when it has one, else a new one.
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  bool SetUpCreationData(iEdObjectData* apData) override;

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override { (void)apData; }
  // The object creators' placement marker does not apply: the decal lies on the terrain.
  void OnDraw(const cEdViewportDrawData* apData) override { (void)apData; }
  // The white outline of the decal the pane would place, on the terrain at the brush.
  void DrawHelpers(const cEdViewportDrawData* apData) override;
  // The outline's model matrix: turned about y by -angle, scaled by the size, at the position.
  static cMatrixf OutlineMatrix(const cVector3f& avPos, const cVector2f& avSize, float afAngle);

  cTerrainDecalEditSubModeCreatePane* GetPane() const;
  // The decal being placed; null while idle.
  cEdTerrainDecal* GetPlacedDecal() const { return mpDecal; }

 private:
  // Owned by the add-object step.
  iEdObjectData* mpData = nullptr;
  // Owned by the world.
  cEdTerrainDecal* mpDecal = nullptr;
  tString msMaterialPath;
};

}  // namespace vyke
