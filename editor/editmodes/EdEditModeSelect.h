#pragma once

// cEdEditModeSelect: the editor's first edit mode. The user picks objects by clicking (repeated
// clicks on one spot walk from the nearest object to the farthest, then to none) or by dragging a
// rectangle, and extends, toggles or reduces the selection with Shift and Ctrl. Every change of
// the selection is one undoable "Select objects" step. The mode owns its selection, its selectors,
// pick methods, filter and object picker.

#include <memory>
#include <vector>

#include "editor/editmodes/EdObjectPicker.h"
#include "editor/editmodes/EdSelectModes.h"
#include "editor/framework/EdEditMode.h"

namespace vyke {

class cEdEditModeSelect;
class cEdSelection;

class iEdSelector {
 public:
  explicit iEdSelector(cEdEditModeSelect* apMode) : mpMode(apMode) {}
  virtual ~iEdSelector() = default;

  virtual bool IsBusy() const = 0;
  // Positions are in pixels inside the viewport's image; buttons as in a viewport click.
  virtual bool OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) = 0;
  virtual bool OnMouseUp(const cVector2l& avPos) = 0;
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void OnSetActive(bool abX) { (void)abX; }
  virtual void Cancel() {}

 protected:
  cEdEditModeSelect* mpMode;
  cUIPickMethodRay mRayMethod;
};

class cEdSelectorMain : public iEdSelector {
 public:
  static constexpr int kClickSlack = 4;

  using iEdSelector::iEdSelector;
  bool IsBusy() const override { return mbBusy; }
  bool OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) override;
  bool OnMouseUp(const cVector2l& avPos) override;
  void Cancel() override { mbBusy = false; }
  // Where the mouse is now, in the pressed viewport: the drag offset follows it.
  void SetMousePosition(const cVector2l& avPos);

  // The rectangle is shown once the drag leaves the click's slack.
  bool ShowsRectangle() const;
  const cVector2l& GetPressPosition() const { return mvPressPos; }
  const cVector2l& GetDragOffset() const { return mvDragOffset; }

 private:
  iEdScnObject* ChooseClickedObject(const std::vector<iEdScnObject*>& avPicked);

  bool mbBusy = false;
  cEdViewport* mpViewport = nullptr;
  cVector2l mvPressPos = cVector2l(0, 0);
  cVector2l mvDragOffset = cVector2l(0, 0);
  std::vector<iEdScnObject*> mvPreviousPick;
  cUIPickMethodBox mBoxMethod;
};

class cEdEditModeSelect : public iEdEditMode {
 public:
  explicit cEdEditModeSelect(iEditor* apEditor, const tWString& asName = u"Select");
  ~cEdEditModeSelect() override;

  bool IsBusy() const override;
  bool CanDuplicate() const override;
  bool CanDelete() const override;
  void Duplicate() override;
  void Delete() override;
  void OnSelectedObjectDeleted(iEdObject* apObject) override;

  // Null gives the mouse back to the main selector.
  void SetSelector(iEdSelector* apSelector);
  iEdSelector* GetSelector() const { return mpSelector; }
  cEdSelectorMain* GetMainSelector() const { return mpMainSelector.get(); }
  bool IsSelectorBusy() const { return mpSelector && mpSelector->IsBusy(); }
  void CancelSelector();

  // The viewport mouse events, as the viewports report them.
  void MouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons);
  void MouseMove(const cVector2l& avPos);
  void MouseUp(const cVector2l& avPos);
  // The keyboard's Shift and Ctrl; read from the keyboard at every update when there is one.
  void SetModifiers(bool abShift, bool abCtrl) {
    mbShift = abShift;
    mbCtrl = abCtrl;
  }
  bool ShiftHeld() const { return mbShift; }
  bool CtrlHeld() const { return mbCtrl; }

  iEdSelectMode* ChooseSelectMode() const;
  cEdSelection* GetSelection() const { return mpSelection.get(); }
  cEdObjectPicker* GetObjectPicker() const { return mpPicker.get(); }
  cUIPickFilter* GetSelectionFilter() const { return mpFilter.get(); }
  bool IsEditPaneRebuildRequested() const { return mbEditPaneRebuild; }
  bool ManipulatorsOutdated() const { return mbManipulatorsOutdated; }
  bool IsPressed() const { return mbPressed; }

 protected:
  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  void OnSelectionChange() override;
  void OnObjectAdd(iEdObject* apObject) override;
  void OnObjectRemove(iEdObject* apObject) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  std::unique_ptr<cEdSelection> mpSelection;
  std::unique_ptr<cEdSelectMode_SelectMain> mpSelectMain;
  std::unique_ptr<cEdSelectMode_Toggle> mpToggle;
  std::unique_ptr<cEdSelectMode_Deselect> mpDeselect;
  iEdSelector* mpSelector = nullptr;
  std::unique_ptr<cEdSelectorMain> mpMainSelector;
  bool mbPressed = false;
  float mfPressTime = 0;
  bool mbShift = false;
  bool mbCtrl = false;
  bool mbDuplicate = false;
  std::unique_ptr<cUIPickFilter> mpFilter;
  std::unique_ptr<cEdObjectPicker> mpPicker;
  bool mbEditPaneRebuild = false;
  bool mbManipulatorsOutdated = false;
};

}  // namespace vyke
