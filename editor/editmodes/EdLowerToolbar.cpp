/*
 * Builds the bottom toolbar's three control groups, turns their presses and inputs into editor
 * changes, and shows the resulting state. Button presses reach OnButtonPressed through a static
 * callback, number inputs reach OnInputValueChange, and both find their target by comparing widget
 * pointers. The grid's axis and heights, the snap separation and the focus go through the editor's
 * AddAction, while the snap switch, lights, icons, enlarging and camera lock are set directly.
 * OnRefresh then copies the state of the editor, grid, world and camera back into the widgets. The
 * focused viewport is looked up afresh at each use, so no pointer to it is kept across a focus
 * change.
 */
#include "editor/editmodes/EdLowerToolbar.h"

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/input/InputTypes.h"
#include "engine/setup/Engine.h"

namespace vyke {

iEdPaneLowerToolbar::iEdPaneLowerToolbar(iEditor* apEditor) : iEdPane(apEditor, u"Lower Toolbar") {}

// ---- What the toolbar works on ----

iEdViewport* iEdPaneLowerToolbar::GetFocusedEdViewport() const {
  // The other focus getters start from this one, so no editor, no focused layout viewport or no
  // viewport inside it gives null in all of them.
  iEdLayoutViewport* pFocused = mpEditor ? mpEditor->GetFocusedViewport() : nullptr;
  return pFocused ? pFocused->GetMessageViewport() : nullptr;
}

cEdGrid* iEdPaneLowerToolbar::GetFocusedGrid() const {
  iEdViewport* pViewport = GetFocusedEdViewport();
  return pViewport ? pViewport->GetGrid() : nullptr;
}

iEdCameraMode* iEdPaneLowerToolbar::GetFocusedCameraMode() const {
  iEdViewport* pViewport = GetFocusedEdViewport();
  return pViewport && pViewport->GetCamera() ? pViewport->GetCamera()->GetCurrentMode() : nullptr;
}

iEdCameraController* iEdPaneLowerToolbar::GetFocusedController() const {
  iEdViewport* pViewport = GetFocusedEdViewport();
  iEdCameraModeState* pState = pViewport && pViewport->GetCamera() ? pViewport->GetCamera()->GetCurrentModeState()
                                                                    : nullptr;
  return pState ? pState->GetController() : nullptr;
}

iEdWorld* iEdPaneLowerToolbar::GetEdWorld() const {
  // The cast also gives null for a world that is not an iEdWorld, so callers have one check for
  // both cases.
  return mpEditor ? dynamic_cast<iEdWorld*>(mpEditor->GetWorld()) : nullptr;
}

// ---- Building ----

cWidgetButton* iEdPaneLowerToolbar::CreateButton(const cVector3f& avPos, const cVector2f& avSize,
                                                 const tWString& asText, iWidget* apParent, bool abToggle,
                                                 const tWString& asToolTip, tGuiCallbackFunc apCallback) {
  cWidgetButton* pButton = GetGuiSet()->CreateWidgetButton(avPos, avSize, asText, apParent, abToggle);
  if (!asToolTip.empty()) pButton->SetToolTip(asToolTip);
  // The widget gets this pane as a raw pointer, which ButtonPressedCallback casts back, so the
  // pane must be alive whenever a press is delivered.
  pButton->AddCallback(eGuiMessage_ButtonPressed, this, apCallback ? apCallback : &ButtonPressedCallback);
  return pButton;
}

void iEdPaneLowerToolbar::SetButtonImage(cWidgetButton* apButton, const tString& asFile) {
  cGui* pGui = mpEditor && mpEditor->GetEngine() ? mpEditor->GetEngine()->GetGui() : nullptr;
  cGuiGfxElement* pImage = pGui ? pGui->CreateGfxImage(asFile, eGuiMaterial_Alpha, cColor(1, 1, 1, 1)) : nullptr;
  if (pImage) apButton->SetImage(pImage, true);
}

iWidget* iEdPaneLowerToolbar::CreateGridControls() {
  // Without a GUI set or a background widget nothing is built and the group pointer is left
  // untouched; OnRefresh skips a group whose pointer is null.
  if (GetGuiSet() == nullptr || GetBGWidget() == nullptr) return nullptr;
  mpGridGroup = GetGuiSet()->CreateWidgetGroup(cVector3f(0, 0, 0), cVector2f(200, 43), u"Grid Controls", GetBGWidget());
  mpGridGroup->SetDefaultFontSize(cVector2f(12, 12));
  mpGridAxisButton = CreateButton(cVector3f(5, 10, 0.1f), cVector2f(25, 25), tWString(), mpGridGroup, false,
                                  u"Cycle through grid planes");
  mpSnapButton = CreateButton(cVector3f(33, 10, 0.1f), cVector2f(25, 25), tWString(), mpGridGroup, true,
                              u"Toggle grid snapping");
  SetButtonImage(mpSnapButton, "button_snap.tga");
  // The shortcut is also registered with the pane, unlike the focus button's, which is left to the
  // GUI alone.
  AddShortcut(mpSnapButton->AddShortcut(0, eKey_X, eGuiMessage_ButtonPressed));
  mpGridHeight = CreateInputNumber(cVector3f(65, 5, 0.1f), u"Height", mpGridGroup, -1, 0.25f);
  mpSnapSeparation = CreateInputNumber(cVector3f(120, 5, 0.1f), u"Snap sep.", mpGridGroup, -1, 0.25f);
  return mpGridGroup;
}

iWidget* iEdPaneLowerToolbar::CreateLightControls() {
  if (GetGuiSet() == nullptr || GetBGWidget() == nullptr) return nullptr;
  mpLightGroup = GetGuiSet()->CreateWidgetDummy(cVector3f(0, 0, 0), GetBGWidget());
  mpLightGroup->SetEncloseChildren(true, true);
  // A toggle button flips on a left press, so the shortcuts send one.
  const cGuiMessageData leftPress(static_cast<int>(eGuiMouseButton_Left));
  // Each row holds the address of a member pointer, so the loop below both creates the button and
  // stores it in the member that OnButtonPressed compares with.
  struct cLightButton {
    cWidgetButton** mppButton;
    const char16_t* msText;
    cVector3f mvPos;
    const char16_t* msToolTip;
    eKey mKey;
  };
  const cLightButton vButtons[] = {
      {&mpAmbientButton, u"A", cVector3f(0, 0, 0.1f), u"Toggle global ambient light", eKey_A},
      {&mpPointButton, u"P", cVector3f(0, 21, 0.1f), u"Toggle global point light", eKey_P},
      {&mpIconsButton, u"I", cVector3f(21, 0, 0.1f), u"Toggle icons visible", eKey_I},
  };
  for (const cLightButton& button : vButtons) {
    *button.mppButton = CreateButton(button.mvPos, cVector2f(19, 19), button.msText, mpLightGroup, true, button.msToolTip);
    AddShortcut((*button.mppButton)->AddShortcut(0, button.mKey, eGuiMessage_MouseDown, leftPress));
  }
  return mpLightGroup;
}

iWidget* iEdPaneLowerToolbar::CreateViewControls() {
  if (GetGuiSet() == nullptr || GetBGWidget() == nullptr) return nullptr;
  mpViewGroup = GetGuiSet()->CreateWidgetDummy(cVector3f(0, 0, 0), GetBGWidget());
  mpViewGroup->SetEncloseChildren(true, true);
  mpEnlargeButton = CreateButton(cVector3f(0, 0, 0), cVector2f(40, 40), tWString(), mpViewGroup, true,
                                 u"Enlarge current viewport");
  SetButtonImage(mpEnlargeButton, "button_enlarge.tga");
  AddShortcut(mpEnlargeButton->AddShortcut(0, eKey_Space, eGuiMessage_ButtonPressed));
  // The two small buttons stack beside the enlarge button and match its height: 19 + 2 + 19 = 40.
  mpLockButton = CreateButton(cVector3f(40, 0, 0), cVector2f(19, 19), u"LT", mpViewGroup, true,
                              u"Lock camera tracking to grid");
  mpFocusButton = CreateButton(cVector3f(40, 21, 0), cVector2f(19, 19), u"F", mpViewGroup, false,
                               u"Focus on selection");
  // Kept with the GUI only: focusing works whether or not the pane is shown.
  mpFocusButton->AddShortcut(0, eKey_F, eGuiMessage_ButtonPressed);
  return mpViewGroup;
}

// ---- Handling ----

bool iEdPaneLowerToolbar::ButtonPressedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  return static_cast<iEdPaneLowerToolbar*>(apObject)->OnButtonPressed(apWidget);
}

void iEdPaneLowerToolbar::RedrawViewports() {
  if (mpEditor == nullptr) return;
  for (iEdLayoutViewport* pLayout : mpEditor->GetLayoutViewports()) {
    if (iEdViewport* pViewport = pLayout ? pLayout->GetMessageViewport() : nullptr) pViewport->SetNeedsRedraw();
  }
}

bool iEdPaneLowerToolbar::OnButtonPressed(iWidget* apButton) {
  // The null check matters for the comparisons below: widgets of a group that was not built are
  // null too, and a null button would match the first of them.
  if (apButton == nullptr || mpEditor == nullptr) return false;
  if (apButton == mpEnlargeButton) {
    // The new state comes from the editor and not from the button; the refresh then sets the
    // button to match.
    mpEditor->SetViewportEnlarged(!mpEditor->IsViewportEnlarged());
    RequestRefresh();
    return true;
  }
  if (apButton == mpGridAxisButton) {
    // The next axis is passed on without wrapping here: from axis 2 the action is asked for 3.
    if (cEdGrid* pGrid = GetFocusedGrid()) mpEditor->AddAction(pGrid->CreateSetAxisAction(pGrid->GetAxis() + 1));
    return true;
  }
  if (apButton == mpSnapButton) {
    // The switch is process-wide, so this works without a focused grid. It adds no action and
    // therefore makes no undo step.
    cEdGrid::SetSnapEnabled(!cEdGrid::GetSnapEnabled());
    RequestRefresh();
    return true;
  }
  if (apButton == mpAmbientButton || apButton == mpPointButton) {
    if (iEdWorld* pWorld = GetEdWorld()) {
      auto* pButton = static_cast<cWidgetButton*>(apButton);
      if (apButton == mpAmbientButton) {
        // The lights take their state from the toggle button, unlike the snap and enlarge
        // switches, so the button must already have flipped when this runs.
        pWorld->SetAmbientLightVisible(pButton->IsPressed());
      } else {
        pWorld->SetPointLightVisible(pButton->IsPressed());
      }
      RedrawViewports();
    }
    return true;
  }
  if (apButton == mpIconsButton) {
    cObjectIcon::SetIconsVisible(mpIconsButton->IsPressed());
    RedrawViewports();
    return true;
  }
  if (apButton == mpLockButton) {
    // With no controller the press has no effect, yet it still counts as handled.
    if (iEdCameraController* pController = GetFocusedController()) pController->SetLockToGrid(mpLockButton->IsPressed());
    return true;
  }
  if (apButton == mpFocusButton) {
    // A mode without a focus action hands back none, which the editor ignores.
    if (iEdEditMode* pMode = mpEditor->GetActiveEditMode()) mpEditor->AddAction(pMode->Focus());
    return true;
  }
  return false;
}

bool iEdPaneLowerToolbar::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr || mpEditor == nullptr) return false;
  if (apInput == mpGridHeight) {
    if (cEdGrid* pGrid = GetFocusedGrid()) {
      // The action takes the heights of all three planes, so the current ones are copied and one
      // is replaced: heights (1, 2, 3) with axis 1 and an input of 5 become (1, 5, 3).
      cVector3f vHeights = pGrid->GetHeights();
      vHeights[pGrid->GetAxis()] = mpGridHeight->GetValue();
      mpEditor->AddAction(pGrid->CreateSetHeightsAction(vHeights));
    }
    // A refused value is shown as it was.
    RequestRefresh();
    return true;
  }
  if (apInput == mpSnapSeparation) {
    // The separation is shared by all grids, but its action does nothing without a grid, so none
    // is made when no viewport has focus.
    if (cEdGrid* pGrid = GetFocusedGrid()) {
      mpEditor->AddAction(cEdGrid::CreateSnapSeparationAction(pGrid, mpSnapSeparation->GetValue()));
    }
    // The field has to be read back because the setter clamps: an entered 3 is stored as 1.0, and
    // the refresh shows 1.0.
    RequestRefresh();
    return true;
  }
  return false;
}

void iEdPaneLowerToolbar::OnRefresh() {
  iEdViewport* pViewport = GetFocusedEdViewport();
  cEdGrid* pGrid = pViewport ? pViewport->GetGrid() : nullptr;
  iEdCameraMode* pMode = GetFocusedCameraMode();

  // Each group is checked on its own, as the caller may build only some of them. A group's widgets
  // are created together with it, so its pointer stands for them all.
  if (mpGridGroup) {
    mpGridAxisButton->SetText(pGrid ? tWString(pGrid->GetAxisName()) : tWString());
    // Cycling needs both a grid and a camera mode that allows it; with either one missing the
    // button is disabled.
    mpGridAxisButton->SetEnabled(pGrid && pMode && pMode->AllowsGridPlaneCycling());
    mpGridHeight->SetEnabled(pGrid != nullptr);
    // With no grid there is no height to show, so the disabled field keeps its last number.
    if (pGrid) mpGridHeight->SetValue(pGrid->GetHeight(), false);
    mpSnapSeparation->SetValue(cEdGrid::GetSnapSeparation(), false);
    mpSnapButton->SetPressed(cEdGrid::GetSnapEnabled(), false);
  }
  if (mpLightGroup) {
    iEdWorld* pWorld = GetEdWorld();
    // Without a world both light buttons show as not pressed; the icons button does not depend on
    // the world.
    mpAmbientButton->SetPressed(pWorld && pWorld->IsAmbientLightVisible(), false);
    mpPointButton->SetPressed(pWorld && pWorld->IsPointLightVisible(), false);
    mpIconsButton->SetPressed(cObjectIcon::GetIconsVisible(), false);
  }
  if (mpViewGroup) {
    mpEnlargeButton->SetPressed(mpEditor && mpEditor->IsViewportEnlarged(), false);
    // The camera mode decides whether locking is possible, while the controller holds the lock
    // state itself, so the two are looked up separately and either may be null.
    mpLockButton->SetEnabled(pMode && pMode->AllowsLockToGrid());
    iEdCameraController* pController = GetFocusedController();
    // Sent on, so the controller stores the value it already has.
    mpLockButton->SetPressed(pController && pController->GetLockToGrid(), true);
  }
}

}  // namespace vyke
