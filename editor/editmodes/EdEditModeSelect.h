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
class cGuiMessageData;
class iWidget;

class iEdSelector {
 public:
  explicit iEdSelector(cEdEditModeSelect* apMode) : mpMode(apMode) {}
  // A selector that goes while it has the mouse gives it back to the main selector.
  virtual ~iEdSelector();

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

// Lets another window pick one object with the mouse: the object under the mouse is hovered, and
// a release calls the window back. Candidates and highlighted objects are the caller's to fill.
class cEdSelectorHighlighter : public iEdSelector {
 public:
  using tCallback = bool (*)(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  explicit cEdSelectorHighlighter(cEdEditModeSelect* apMode);
  // Gives the mouse back while it can still switch the manipulators on again.
  ~cEdSelectorHighlighter() override;
  bool IsBusy() const override { return true; }
  bool OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) override;
  bool OnMouseUp(const cVector2l& avPos) override;
  void Update(float afTimeStep) override;
  void OnSetActive(bool abX) override;

  void SetCallback(void* apObject, tCallback apFunc) {
    mpCallbackObject = apObject;
    mpCallback = apFunc;
  }
  // When not empty, only these can be hovered.
  std::vector<iEdScnObject*>& GetCandidates() { return mvCandidates; }
  void SetHighlightedObjects(const tEdScnObjList& alstObjects) { mlstHighlighted = alstObjects; }
  void AddHighlightedObject(iEdScnObject* apObject);
  void RemoveHighlightedObject(iEdScnObject* apObject);
  const tEdScnObjList& GetHighlightedObjects() const { return mlstHighlighted; }
  iEdScnObject* GetHoveredObject() const { return mpHovered; }
  cUIPickFilter& GetFilter() { return mFilter; }

 private:
  std::vector<iEdScnObject*> mvCandidates;
  iEdScnObject* mpHovered = nullptr;
  cUIPickFilter mFilter{"Highlighter filter"};
  tEdScnObjList mlstHighlighted;
  void* mpCallbackObject = nullptr;
  tCallback mpCallback = nullptr;
  int mlButtons = 0;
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
  void MouseMove(cEdViewport* apViewport, const cVector2l& avPos);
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
  bool MouseMovedThisFrame() const { return mbMouseMoved; }
  // Off while another window's selector has the mouse.
  void SetManipulatorsEnabled(bool abX) { mbManipulatorsEnabled = abX; }
  bool GetManipulatorsEnabled() const { return mbManipulatorsEnabled; }
  // The viewport the last press or move was in.
  cEdViewport* GetMouseViewport() const { return mpMouseViewport; }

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
  bool mbManipulatorsEnabled = true;
  bool mbMouseMoved = false;
  cEdViewport* mpMouseViewport = nullptr;
};

}  // namespace vyke
