#pragma once

// The "Undergrowth" sub-mode of the Terrain edit mode: draws new undergrowth areas on the
// terrain with the creator of the area kind chosen in its creation pane (a circle dragged out
// from its centre, a convex polygon clicked point by point). The new area exists while it is
// shaped; the whole creation is one step "Create undergrowth area", which reaches the undo list
// only when the shape is finished. A cancelled creation is rolled back and leaves nothing.

#include <memory>

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/terrain/EdEditModeTerrain.h"

namespace vyke {

class cEdTerrainUndergrowthAreaCreatorCircle;
class cEdTerrainUndergrowthAreaCreatorPolygon;
class cEdTransaction;
class cUndergrowthSubModeCreatePane;
class iEdTerrainUndergrowthArea;
class iEdTerrainUndergrowthAreaCreator;

class cTerrainEditSubModeUndergrowth : public iEdEditModeScnObjCreator, public iTerrainEditSubMode {
 public:
  static constexpr const char16_t* kTransactionName = u"Create undergrowth area";

  explicit cTerrainEditSubModeUndergrowth(cEdEditModeTerrain* apMode);
  ~cTerrainEditSubModeUndergrowth() override;

  // The world's "Undergrowth Area" type when it has one, else a new one.
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // Material, blend type and section of the new area.
  bool SetUpCreationData(iEdObjectData* apData) override;
  // A creation in progress takes every release.
  bool IsBusy() const override { return mpCreator != nullptr; }

  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override { (void)apData; }
  void OnDraw(const cEdViewportDrawData* apData) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override;

  cUndergrowthSubModeCreatePane* GetPane() const;
  // The creator of an area kind ("Circle" or "Polygon"), or null.
  iEdTerrainUndergrowthAreaCreator* GetCreatorFor(const iEdObjectType* apType) const;
  // The creator at work; null while idle.
  iEdTerrainUndergrowthAreaCreator* GetActiveCreator() const { return mpCreator; }
  // The area being shaped; null while idle.
  iEdTerrainUndergrowthArea* GetCreatedArea() const { return mpArea; }

 private:
  void StartCreation();
  void EndCreation();

  std::unique_ptr<cEdTerrainUndergrowthAreaCreatorCircle> mpCircleCreator;
  std::unique_ptr<cEdTerrainUndergrowthAreaCreatorPolygon> mpPolygonCreator;
  iEdTerrainUndergrowthAreaCreator* mpCreator = nullptr;
  std::unique_ptr<cEdTransaction> mpTransaction;
  // Owned by the create step in the transaction.
  iEdObjectData* mpData = nullptr;
  // Owned by the world.
  iEdTerrainUndergrowthArea* mpArea = nullptr;
};

}  // namespace vyke
