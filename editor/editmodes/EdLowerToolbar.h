#pragma once

// iEdPaneLowerToolbar: the pane along the bottom of the editor window. It works on the focused
// viewport (its grid, its camera's lock to the grid, enlarging it), on the world's two global
// lights and the object icons, and on the active edit mode's focus. It builds three groups of
// controls; the editor's own toolbar places them and may add more. Everything it shows is read
// back from the editor at each refresh, and every change goes through an undoable action.

#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

class cEdGrid;
class cEdInputNumber;
class cWidgetButton;
class cWidgetDummy;
class cWidgetGroup;
class iEdCameraController;
class iEdCameraMode;
class iEdWorld;

class iEdPaneLowerToolbar : public iEdPane {
 public:
  explicit iEdPaneLowerToolbar(iEditor* apEditor);

  // Each builds its group on the pane's background widget and returns the group's top widget at
  // (0, 0, 0), for the caller to place.
  iWidget* CreateGridControls();
  iWidget* CreateLightControls();
  iWidget* CreateViewControls();

  // The press of any of the groups' buttons; false for a button that is not one of them.
  bool OnButtonPressed(iWidget* apButton);
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  void OnWorldParamsChange() override { RequestRefresh(); }
  void OnViewportFocusChange(iEdViewport*) override { RequestRefresh(); }
  void OnViewportGridChange(iEdViewport*) override { RequestRefresh(); }
  // An undo or redo may change what the toolbar shows (the snap separation, a clip plane) without
  // any other message.
  void OnDoAction(iEdAction*) override { RequestRefresh(); }
  void OnUndoAction(iEdAction*) override { RequestRefresh(); }

  // ---- What the toolbar works on; null when there is none ----
  iEdViewport* GetFocusedEdViewport() const;
  cEdGrid* GetFocusedGrid() const;
  iEdCameraMode* GetFocusedCameraMode() const;
  iEdCameraController* GetFocusedController() const;
  iEdWorld* GetEdWorld() const;

  // ---- The groups' widgets, null until built ----
  cWidgetGroup* GetGridGroup() const { return mpGridGroup; }
  cWidgetButton* GetGridAxisButton() const { return mpGridAxisButton; }
  cWidgetButton* GetSnapButton() const { return mpSnapButton; }
  cEdInputNumber* GetGridHeightInput() const { return mpGridHeight; }
  cEdInputNumber* GetSnapSeparationInput() const { return mpSnapSeparation; }
  cWidgetDummy* GetLightGroup() const { return mpLightGroup; }
  cWidgetButton* GetAmbientLightButton() const { return mpAmbientButton; }
  cWidgetButton* GetPointLightButton() const { return mpPointButton; }
  cWidgetButton* GetIconsButton() const { return mpIconsButton; }
  cWidgetDummy* GetViewGroup() const { return mpViewGroup; }
  cWidgetButton* GetEnlargeButton() const { return mpEnlargeButton; }
  cWidgetButton* GetLockToGridButton() const { return mpLockButton; }
  cWidgetButton* GetFocusButton() const { return mpFocusButton; }

 protected:
  // A button on the parent with the press callback given (the common one when none).
  cWidgetButton* CreateButton(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                              iWidget* apParent, bool abToggle, const tWString& asToolTip,
                              tGuiCallbackFunc apCallback = nullptr);
  // The image, loaded through the GUI and drawn in white; a missing file leaves the button
  // without one (the GUI logs it).
  void SetButtonImage(cWidgetButton* apButton, const tString& asFile);
  // The viewports render only when told; the lights and icons change what they show.
  void RedrawViewports();

 private:
  static bool ButtonPressedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetGroup* mpGridGroup = nullptr;
  cWidgetButton* mpGridAxisButton = nullptr;
  cWidgetButton* mpSnapButton = nullptr;
  cEdInputNumber* mpGridHeight = nullptr;
  cEdInputNumber* mpSnapSeparation = nullptr;

  cWidgetDummy* mpLightGroup = nullptr;
  cWidgetButton* mpAmbientButton = nullptr;
  cWidgetButton* mpPointButton = nullptr;
  cWidgetButton* mpIconsButton = nullptr;

  cWidgetDummy* mpViewGroup = nullptr;
  cWidgetButton* mpEnlargeButton = nullptr;
  cWidgetButton* mpLockButton = nullptr;
  cWidgetButton* mpFocusButton = nullptr;
};

}  // namespace vyke
