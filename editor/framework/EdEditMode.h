#pragma once

// iEdEditMode: an editor tool (Select, Lights, Terrain...). It may have a chain of current
// sub-modes, a side window and an undo history of its own. The edit-mode handler activates,
// suspends, resumes and deactivates it; each of those walks the chain of current sub-modes.
// The map's helper drawing draws the editor's active mode as a drawable once a frame.
// Main thread only.

#include <memory>
#include <vector>

#include "editor/framework/EdDrawable.h"
#include "editor/framework/EdModule.h"

namespace vyke {

class cEdObjectContainer;
class cGuiGfxElement;
class iEdDocument;
class iEdObject;
class iEdWindow;

class iEdEditMode : public iEdModule, public iEdDrawable {
 public:
  // A temporary mode is made on demand: its layout is built when it is pushed and the handler
  // deletes it when it is popped. An own undo context is pushed while the mode is active.
  iEdEditMode(iEditor* apEditor, const tWString& asName, bool abTemporary = false, bool abOwnUndoContext = false)
      : iEdModule(apEditor, asName), mbTemporary(abTemporary), mbOwnUndoContext(abOwnUndoContext) {}
  // A temporary mode's window goes with it; the others' belong to the window handler. The icon
  // is given back to the GUI.
  ~iEdEditMode() override;

  // Lifecycle messages reach every sub-mode, updates, moves and draws the current one after the
  // mode itself; a press or release reaches only the innermost current mode.
  void DispatchMessage(int alMessage, void* apData) override;

  // The editor's world.
  iEdDocument* GetWorld() const;
  // The container the mode works on, set on activation: its own one, or the world's active one.
  cEdObjectContainer* GetObjectContainer() const { return mpObjectContainer; }
  // This mode is the editor's active edit mode.
  bool IsActive() const;
  bool IsTemporary() const { return mbTemporary; }
  bool HasOwnUndoContext() const { return mbOwnUndoContext; }

  // The mode owns its sub-modes; null is ignored.
  void AddSubMode(iEdEditMode* apMode);
  int GetSubModeNum() const { return static_cast<int>(mvSubModes.size()); }
  iEdEditMode* GetSubMode(int alIndex) const { return mvSubModes[static_cast<size_t>(alIndex)].get(); }
  iEdEditMode* GetParentMode() const { return mpParent; }
  iEdEditMode* GetTopParentMode();
  iEdEditMode* GetCurrentSubMode() const { return mpCurrentSubMode; }
  // The old sub-mode's chain is deactivated and the new one's activated, whether or not this
  // mode is active; the same mode again changes nothing.
  void SetCurrentSubMode(iEdEditMode* apMode);
  iEdWindow* GetWindow() const { return mpWindow; }
  // The sidebar's icon: the image "EditMode_" + name without spaces.
  tString GetIconName() const;
  // The icon made at layout, which the sidebar's button shows; null for a sub-mode.
  cGuiGfxElement* GetIcon() const { return mpIcon; }

  // Each walks the chain of current sub-modes, outermost first; Deactivate gives back the inner
  // modes' contexts before the outer ones'.
  void Activate();
  void Suspend();
  void Resume();
  void Deactivate();

  bool CanDuplicateInnermost() const { return Innermost()->CanDuplicate(); }
  bool CanDeleteInnermost() const { return Innermost()->CanDelete(); }
  void GetEditOffersInnermost(bool& abDuplicate, bool& abDelete) const { Innermost()->GetEditOffers(abDuplicate, abDelete); }
  void DuplicateInnermost() { Innermost()->Duplicate(); }
  void DeleteInnermost() { Innermost()->Delete(); }

  // ---- What a mode supplies ----
  // A drag or a creation in progress: the mode gets the viewport's mouse-up.
  virtual bool IsBusy() const { return false; }
  virtual bool CanDuplicate() const { return false; }
  virtual bool CanDelete() const { return false; }
  // Both answers at once, for the menu that shows both: a mode whose answers share a costly
  // check (a walk of its selection) makes it once.
  virtual void GetEditOffers(bool& abDuplicate, bool& abDelete) const {
    abDuplicate = CanDuplicate();
    abDelete = CanDelete();
  }
  virtual void Duplicate() {}
  virtual void Delete() {}
  // An undoable action that points the cameras at what the mode works on; none by default.
  virtual iEdAction* Focus() { return nullptr; }
  // The sidebar greys out a disabled mode's button.
  virtual bool IsDisabled() const { return false; }
  // An object this mode selected is about to be deleted.
  virtual void OnSelectedObjectDeleted(iEdObject* apObject) { (void)apObject; }
  void ForwardPreCreateLayoutInit() { DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr); }
  void ForwardCreateLayout() { DispatchMessage(eEdModuleMsg_CreateLayout, nullptr); }
  void ForwardPostCreateLayoutInit() { DispatchMessage(eEdModuleMsg_PostCreateLayoutInit, nullptr); }
  void ForwardReset() { DispatchMessage(eEdModuleMsg_Reset, nullptr); }

  // Makes the icon, then the side window; a top-level mode's window goes to the window
  // handler's layout block 2, hidden until the mode is activated. A sub-mode's is hosted by its
  // parent's window.
  void OnCreateLayout() override;
  // The icon file GetIconName() + ".tga" as a GUI image in the GUI's list (alpha material,
  // white); null for a sub-mode, without a GUI, or when the file is missing (the GUI logs it).
  virtual cGuiGfxElement* CreateIcon();
  // The mode's side window, or null for none.
  virtual iEdWindow* CreateWindow() { return nullptr; }

  // ---- Drawing ----
  // The active mode draws itself and its chain of current sub-modes with DrawActive; any other
  // draws its parents from the outermost down, each with its current sub-mode, then itself and
  // its current sub-mode, with DrawInactive. The frame is the one of the Draw in progress.
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawHighlighted(const cEdViewportDrawData* apData) override { (void)apData; }
  void DrawSelected(const cEdViewportDrawData* apData) override { (void)apData; }
  virtual void DrawActive(const cEdViewportDrawData* apData, int alFrame) { (void)apData, (void)alFrame; }
  virtual void DrawInactive(const cEdViewportDrawData* apData, int alFrame) { (void)apData, (void)alFrame; }
  // The draw message (7) reaches the mode only for the main stage, after the scene.
  static constexpr int kMainDrawStage = 3;

 protected:
  virtual void OnActivate() {}
  virtual void OnSuspend() {}
  virtual void OnResume() {}
  virtual void OnDeactivate() {}
  virtual void OnPostDraw(const cEdViewportDrawData* apData) { (void)apData; }
  virtual void OnSetCurrentSubMode(iEdEditMode* apMode) { (void)apMode; }
  // Shows or hides the side window.
  virtual void SetWindowActive(bool abX);
  // The stage of a draw record. Its layout belongs to the viewports, which the framework does
  // not see: a mode that draws reads it (the main stage is kMainDrawStage). One that does not
  // answer is told of every stage.
  virtual int GetDrawStage(const cEdViewportDrawData* apData) const {
    (void)apData;
    return kMainDrawStage;
  }

  iEdWindow* mpWindow = nullptr;

 private:
  iEdEditMode* Innermost() const;
  // The layout viewport the mouse moved over draws again, with this mode's helpers.
  void MarkForRedraw(const cEdViewportMouseMove* apMove);

  bool mbTemporary;
  bool mbOwnUndoContext;
  iEdEditMode* mpParent = nullptr;
  std::vector<std::unique_ptr<iEdEditMode>> mvSubModes;
  iEdEditMode* mpCurrentSubMode = nullptr;
  cEdObjectContainer* mpObjectContainer = nullptr;
  cGuiGfxElement* mpIcon = nullptr;
};

}  // namespace vyke
