#pragma once

// The static-object batcher edit mode, with two sub-modes: "StaticComboAreas" drags batch areas
// out as boxes and draws each area with the sub-meshes it holds in its own colour;
// "StaticObject Batch" adds the static objects and primitives picked in a viewport to the
// selected combo of the map, or removes them, each pick one undoable step. A press and release
// within 4 pixels is a click on the closest object; a larger drag picks every object in the box.
// Main thread only.

#include <memory>
#include <vector>

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/framework/EdEditMode.h"
#include "editor/world/EdPickMethod.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBoxCreator;
class cEdObjectPicker;
class cEdStaticObjectCombo;
class cEdWindowStaticObjectBatcherBatch;
class cVykeMap;
class iEdAction;
class iEdScnObject;

class cEdEditModeStaticObjectBatcher : public iEdEditMode {
 public:
  // The areas sub-mode, then the batch one.
  explicit cEdEditModeStaticObjectBatcher(iEditor* apEditor);
  iEdWindow* CreateWindow() override;
  // Every mouse-up goes to the current sub-mode.
  bool IsBusy() const override { return true; }
};

class cEdEditModeStaticObjectBatcherAreas : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cEdEditModeStaticObjectBatcherAreas(iEditor* apEditor);
  ~cEdEditModeStaticObjectBatcherAreas() override;
  iEdObjectType* CreateType() override;
  iEdWindow* CreateWindow() override;
  // The box creator's centre and size as the area's position and scale.
  bool SetUpCreationData(iEdObjectData* apData) override;
  // Every area of the world highlighted in its own colour.
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;

 private:
  cBoxCreator* mpBox;
};

class cEdEditModeStaticObjectBatcherBatch : public iEdEditMode {
 public:
  enum eClickMode : int { eClickMode_Add = 0, eClickMode_Remove = 1, eClickMode_Toggle = 2 };
  // A drag below this many pixels in both directions is a click.
  static constexpr int kBoxThreshold = 5;

  explicit cEdEditModeStaticObjectBatcherBatch(iEditor* apEditor);
  ~cEdEditModeStaticObjectBatcherBatch() override;

  bool IsBusy() const override { return mbDragging; }
  iEdWindow* CreateWindow() override;

  // The selected combo, the click mode and "Show all batches" are the window's, read at each
  // use; without a window (a mode made on its own) they are these members.
  void SetSelectedComboID(int alID) { mlSelectedComboID = alID; }
  cEdStaticObjectCombo* GetSelectedCombo() const;
  void SetClickMode(int alMode) { mlClickMode = alMode; }
  int GetClickMode() const;
  void SetShowAllBatches(bool abX) { mbShowAll = abX; }
  bool GetShowAllBatches() const;
  const std::vector<iEdScnObject*>& GetHighlighted() const { return mvHighlighted; }
  cUIPickFilter* GetPickFilter() const { return mpFilter.get(); }
  // Lets only static objects and primitives through the pick; the types are taken from the
  // world once it has them.
  void SetUpFilter();

  // The combo's edit of one object in a click mode: none for a missing object, an add of a
  // member or a removal of an object that is not one.
  static iEdAction* CreateObjectAction(cEdStaticObjectCombo* apCombo, iEdScnObject* apObject, int alMode);
  // A click's action for its object, or a box's "Add objects to combo" transaction of one action
  // per picked object, whatever the mode; null when nothing would change.
  static iEdAction* CreateEditAction(cEdStaticObjectCombo* apCombo, const std::vector<iEdScnObject*>& avPicked,
                                     int alMode, bool abBox);
  // Both components below the box threshold in absolute value.
  static bool IsClick(const cVector2l& avDragSize);
  // "Combo_" and the ID with at least two digits.
  static tWString GetComboItemText(int alID);

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnDraw(const cEdViewportDrawData* apData) override;
  // Queues the helper pass, which draws the combos over the scene.
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override;

 private:
  cEdWindowStaticObjectBatcherBatch* GetBatchWindow() const;
  cVykeMap* GetMap() const;
  // Runs the picker with the ray, or with the box over the drag; the picked objects, closest
  // first.
  std::vector<iEdScnObject*> Pick(cEdViewport* apViewport, bool abBox);
  void DrawCombos(const cEdViewportDrawData* apData) const;
  void DrawDragRect(const cEdViewportDrawData* apData) const;

  bool mbDragging = false;
  cVector2l mvDragStart = cVector2l(0, 0);
  cVector2l mvDragSize = cVector2l(0, 0);
  cEdViewport* mpDragViewport = nullptr;
  std::vector<iEdScnObject*> mvHighlighted;
  std::unique_ptr<cUIPickFilter> mpFilter;
  bool mbFilterSet = false;
  cUIPickMethodRay mRayMethod;
  cUIPickMethodBox mBoxMethod;
  std::unique_ptr<cEdObjectPicker> mpPicker;
  int mlSelectedComboID = -1;
  int mlClickMode = eClickMode_Add;
  bool mbShowAll = false;
};

}  // namespace vyke
