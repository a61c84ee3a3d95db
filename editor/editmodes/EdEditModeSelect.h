#pragma once

// cEdEditModeSelect: the editor's first edit mode. The user picks objects by clicking (repeated
// clicks on one spot walk from the nearest object to the farthest, then to none) or by dragging a
// rectangle, and extends, toggles or reduces the selection with Shift and Ctrl. Every change of
// the selection is one undoable "Select objects" step. The mode owns its selection, its selectors,
// pick methods, filter and object picker, and the translate, rotate and scale manipulators that
// move the selection: a drag on a handle is one undoable "Transformation".

#include <functional>
#include <memory>
#include <vector>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/editmodes/EdManipulatorOwner.h"
#include "editor/editmodes/EdSelectModes.h"
#include "editor/framework/EdDrawable.h"
#include "editor/framework/EdEditMode.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdSelection.h"

namespace vyke {

class cEdEditModeSelect;
class cEdSelection;
class cEdTransaction;
class cGuiMessageData;
class iEdViewport;
class iScnObjManipulator;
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
  // Over the viewport's drawing, after the scene.
  virtual void Draw(const cEdViewportDrawData* apData) { (void)apData; }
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
  // While busy the drag offset follows the mouse in the focused viewport.
  void Update(float afTimeStep) override;
  // The white rectangle of a box selection, in the focused viewport only.
  void Draw(const cEdViewportDrawData* apData) override;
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
  // The highlighted objects in white, the hovered one among them in red; a hovered object outside
  // the list in green.
  void Draw(const cEdViewportDrawData* apData) override;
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

class cEdEditModeSelect : public iEdEditMode,
                          public iEdManipulatorOwner,
                          public iEdEditPaneHost,
                          public iEdSelectionHolder {
 public:
  // Makes the edit pane of the selection for the mode as its host; null for none. The panes
  // library installs one, which the edit modes cannot see.
  using tEditPaneBuilder = std::function<iEdWindow*(cEdEditModeSelect* apMode)>;

  // A mode built on this one (a temporary one with its own objects) passes its flags on.
  explicit cEdEditModeSelect(iEditor* apEditor, const tWString& asName = u"Select", bool abTemporary = false,
                             bool abOwnUndoContext = false);
  ~cEdEditModeSelect() override;

  bool IsBusy() const override;
  bool CanDuplicate() const override;
  bool CanDelete() const override;
  void GetEditOffers(bool& abDuplicate, bool& abDelete) const override;
  void Duplicate() override;
  void Delete() override;
  // A "Focus" step that puts every viewport's grid at the selection; the cameras turn to the
  // selection at once, outside the step. Null for an empty selection.
  iEdAction* CreateFocusAction();
  // The mode's focus command: the focus step above.
  iEdAction* Focus() override { return CreateFocusAction(); }
  void OnSelectedObjectDeleted(iEdObject* apObject) override;

  // Null gives the mouse back to the main selector.
  void SetSelector(iEdSelector* apSelector);
  iEdSelector* GetSelector() const { return mpSelector; }
  cEdSelectorMain* GetMainSelector() const { return mpMainSelector.get(); }

  // ---- iEdManipulatorOwner ----
  bool GetFocusedView(cEdManipulatorView& aView) override;
  bool IsSnapActive() const override;
  float GetSnapSeparation() const override;
  bool IsSelectorBusy() const override { return mpSelector && mpSelector->IsBusy(); }
  // Not pressed, pressed for 0.15 s or more, or the mouse moved this frame.
  bool IsDragAllowed() const override;
  void CancelSelector() override;

  // ---- iEdEditPaneHost ----
  const tEdManipulatorVec& GetManipulators() const override { return mvManipulators; }
  // Detaches the current one and points the new one (or none) at the selection.
  void SetCurrentManipulator(iEdManipulator* apManipulator) override;
  int GetPreviousManipulatorKind() const override { return mlLastManipulatorKind; }
  iEdScnObject* GetSelectionObject() override;
  void RequestEditPaneRebuild() override { mbEditPaneRebuild = true; }

  int GetManipulatorNum() const { return static_cast<int>(mvManipulators.size()); }
  iEdManipulator* GetManipulator(int alIndex) const { return mvManipulators[static_cast<size_t>(alIndex)]; }
  iScnObjManipulator* GetCurrentManipulator() const { return mpCurrentManipulator; }
  void SetEditPaneBuilder(tEditPaneBuilder aBuilder) { mEditPaneBuilder = std::move(aBuilder); }
  // The mode's side window comes from the same library; none without a builder.
  void SetWindowBuilder(tEditPaneBuilder aBuilder) { mWindowBuilder = std::move(aBuilder); }
  iEdWindow* CreateWindow() override { return mWindowBuilder ? mWindowBuilder(this) : nullptr; }
  iEdWindow* GetEditPane() const { return mpEditPane; }

  // The viewport mouse events, as the viewports report them; buttons as in a viewport click
  // (left 1, middle 2, right 4).
  void MouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons);
  void MouseMove(cEdViewport* apViewport, const cVector2l& avPos);
  void MouseUp(const cVector2l& avPos, int alButtons = 1);
  // The keyboard's Shift and Ctrl; read from the keyboard at every update when there is one.
  void SetModifiers(bool abShift, bool abCtrl) {
    mbShift = abShift;
    mbCtrl = abCtrl;
  }
  bool ShiftHeld() const { return mbShift; }
  bool CtrlHeld() const { return mbCtrl; }
  // The "Duplicate" input; read at every update when there is an input module.
  void SetDuplicateHeld(bool abX) { mbDuplicate = abX; }

  iEdSelectMode* ChooseSelectMode() const;
  cEdSelection* GetSelection() const override { return mpSelection.get(); }
  cEdObjectPicker* GetObjectPicker() const { return mpPicker.get(); }
  cUIPickFilter* GetSelectionFilter() const { return mpFilter.get(); }
  bool IsEditPaneRebuildRequested() const { return mbEditPaneRebuild; }
  bool ManipulatorsOutdated() const { return mbManipulatorsOutdated; }
  bool IsPressed() const { return mbPressed; }
  bool MouseMovedThisFrame() const;
  // Off while another window's selector has the mouse.
  void SetManipulatorsEnabled(bool abX) { mbManipulatorsEnabled = abX; }
  bool GetManipulatorsEnabled() const { return mbManipulatorsEnabled; }
  // The viewport the last press or move was in.
  cEdViewport* GetMouseViewport() const { return mpMouseViewport; }
  // The editor's focused viewport, or null.
  iEdViewport* GetFocusedViewport() const;
  // Brings a viewport's mouse ray up to date before a pick reads it.
  static void RefreshMouseRay(cEdViewport* apViewport);

  // ---- Drawing ----
  // The selected objects in their selected look, then the manipulator and the selector once
  // the viewport has drawn its scene.
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override;

 protected:
  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  void OnDraw(const cEdViewportDrawData* apData) override;
  void OnSelectionChange() override;
  void OnObjectAdd(iEdObject* apObject) override;
  void OnObjectRemove(iEdObject* apObject) override;
  void OnObjectModify(iEdObject* apObject) override;
  void OnObjectsModify(const tEdModuleObjectList& avObjects) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnActivate() override;
  void OnSuspend() override;
  void OnResume() override;
  void OnDeactivate() override;
  int GetDrawStage(const cEdViewportDrawData* apData) const override;
  // The pane goes now, for a mode whose objects go before its next update.
  void DestroyEditPane();

 private:
  void RebuildManipulators();
  void DestroyManipulators();
  void RebuildEditPane();
  void SetAllViewportsNeedRedraw();

  std::unique_ptr<cEdSelection> mpSelection;
  std::unique_ptr<cEdSelectMode_SelectMain> mpSelectMain;
  std::unique_ptr<cEdSelectMode_Toggle> mpToggle;
  std::unique_ptr<cEdSelectMode_Deselect> mpDeselect;
  iEdSelector* mpSelector = nullptr;
  std::unique_ptr<cEdSelectorMain> mpMainSelector;
  iScnObjManipulator* mpCurrentManipulator = nullptr;
  int mlLastManipulatorKind = -1;
  tEdManipulatorVec mvManipulators;
  bool mbPressed = false;
  float mfPressTime = 0;
  bool mbShift = false;
  bool mbCtrl = false;
  bool mbDuplicate = false;
  iEdObjectType* mpManipulatorType = nullptr;
  std::unique_ptr<cUIPickFilter> mpFilter;
  std::unique_ptr<cEdObjectPicker> mpPicker;
  bool mbManipulatorsEnabled = true;
  bool mbEditPaneRebuild = false;
  iEdWindow* mpEditPane = nullptr;
  tEditPaneBuilder mEditPaneBuilder;
  tEditPaneBuilder mWindowBuilder;
  bool mbManipulatorsOutdated = false;
  cEdTransaction* mpPendingTransaction = nullptr;
  bool mbMouseMoved = false;
  cEdViewport* mpMouseViewport = nullptr;
};

}  // namespace vyke
