/*
 * Lays out buttons for the edit modes and links each to its mode through the button's user data. A
 * press or shortcut ends in the static callback, which reads that pointer, asks the edit mode
 * handler to switch and requests a refresh. OnRefresh then copies the modes' state back onto the
 * buttons, so the sidebar keeps no record of the active mode itself.
 */
#include "editor/framework/EdWindowEditModeSidebar.h"

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeButtons.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/input/Input.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

void cEdWindowEditModeSidebar::OnCreateLayout() {
  cGuiSet* pSet = GetGuiSet();
  cEdEditModeHandler* pModes = mpEditor ? mpEditor->GetEditModeHandler() : nullptr;
  if (pSet == nullptr || pModes == nullptr) return;
  cEngine* pEngine = mpEditor->GetEngine();
  iKeyboard* pKeyboard = pEngine && pEngine->GetInput() ? pEngine->GetInput()->GetKeyboard() : nullptr;
  cVector2f vSize(0, 0);
  // Place runs once, before the first pass of the loop, and fills vSize as well, so the size is
  // ready for SetSize below even if a button could not be created.
  for (const cEdEditModeButtonPlace& place : cEdEditModeButtons::Place(pModes->GetEditModes(), pKeyboard, &vSize)) {
    cWidgetButton* pButton =
        pSet->CreateWidgetButton(place.mvPos, cVector2f(cEdEditModeButtons::kButtonSize, cEdEditModeButtons::kButtonSize),
                                 tWString(), GetBGWidget(), true, tString());
    if (pButton == nullptr) continue;
    mvButtons.push_back(pButton);
    pButton->mpUserData = place.mpMode;
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowEditModeSidebar::ButtonPressedCallback);
    pButton->SetToolTip(cString::To16Char(place.msToolTip));
    pButton->SetToolTipEnabled(true);
    // The mode owns its icon and gives it back to the GUI.
    if (cGuiGfxElement* pIcon = place.mpMode->GetIcon()) pButton->SetImage(pIcon, false);
    // Works while the button is hidden, not while it is disabled, and only while the pane is active.
    AddShortcut(pButton->AddShortcut(place.mlModifiers, place.mKey, eGuiMessage_ButtonPressed, cGuiMessageData(),
                                     true, false));
  }
  SetSize(vSize);
}

// Visits every button, since activating one mode can also change the pressed state of another.
void cEdWindowEditModeSidebar::OnRefresh() {
  for (cWidgetButton* pButton : mvButtons) {
    auto* pMode = static_cast<iEdEditMode*>(pButton->mpUserData);
    if (pMode == nullptr) continue;
    pButton->SetPressed(pMode->IsActive(), false);
    pButton->SetEnabled(!pMode->IsDisabled());
  }
}

// apObject is the sidebar that OnCreateLayout registered with the callback. The refresh is
// requested even when no switch was made, so the buttons are set from the modes again.
bool cEdWindowEditModeSidebar::ButtonPressedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pSidebar = static_cast<cEdWindowEditModeSidebar*>(apObject);
  auto* pMode = static_cast<iEdEditMode*>(apWidget->mpUserData);
  if (pSidebar->mpEditor && pSidebar->mpEditor->GetEditModeHandler() && pMode) {
    pSidebar->mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  }
  pSidebar->RequestRefresh();
  return true;
}

}  // namespace vyke
