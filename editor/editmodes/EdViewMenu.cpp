/*
 * Builds a menu once and afterwards keeps it in step with the viewport it belongs to.
 * OnCreateLayout makes the fixed items; UpdateItems sets their check marks from the viewport and
 * its camera and refills the render mode and controller sub-menus. The static callbacks get the
 * menu back through apObject and, for the mode lists, the chosen index through the widget's user
 * value. They write to the viewport or the camera state, not to the check marks, which follow in
 * the next UpdateItems.
 */
#include "editor/editmodes/EdViewMenu.h"

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "engine/gui/WidgetMenuItem.h"

namespace vyke {

cEdViewMenu::cEdViewMenu(cEdMainEditionViewport* apViewport) : iEdMenu(apViewport, u"View"), mpViewport(apViewport) {}

void cEdViewMenu::OnCreateLayout() {
  iEdMenu::OnCreateLayout();
  cWidgetMenuItem* pView = AddItem(u"View", nullptr, nullptr, nullptr, 0, eKey_None, -1);
  // Without the root item the other item pointers stay null and the mode list empty, the case
  // UpdateItems tests for.
  if (pView == nullptr) return;
  cWidgetMenuItem* pModes = AddItem(u"Camera Mode", pView, nullptr, nullptr, 0, eKey_None, -1);
  cEdViewportCamera* pCamera = mpViewport->GetCamera();
  for (int i = 0; i < pCamera->GetModeStateNum(); ++i) {
    // A null result is pushed too, so that position i in the list stays the index of camera mode
    // i, which UpdateItems relies on.
    mvCameraModeItems.push_back(AddItem(pCamera->GetMode(i)->GetName(), pModes, this, SelectCameraMode, 0, eKey_None, i));
  }
  mpRenderModeItem = AddItem(u"Render Mode", pView, nullptr, nullptr, 0, eKey_None, -1);
  mpControllerItem = AddItem(u"Controller", pView, nullptr, nullptr, 0, eKey_None, -1);
  mpShowGridItem = AddItem(u"Show Grid", pView, this, ToggleGrid, 0, eKey_G, -1);
  mpShowAxesItem = AddItem(u"Show Axes", pView, this, ToggleAxes, 0, eKey_C, -1);
  RequestRefresh();
}

void cEdViewMenu::UpdateItems() {
  if (mpShowGridItem) mpShowGridItem->SetChecked(mpViewport->GetShowGrid());
  if (mpShowAxesItem) mpShowAxesItem->SetChecked(mpViewport->GetShowAxes());
  cEdViewportCamera* pCamera = mpViewport->GetCamera();
  for (size_t i = 0; i < mvCameraModeItems.size(); ++i) {
    if (mvCameraModeItems[i])
      mvCameraModeItems[i]->SetChecked(pCamera->IsCurrentModeState(pCamera->GetModeState(static_cast<int>(i))));
  }
  iEdCameraModeState* pState = pCamera->GetCurrentModeState();
  iEdCameraMode* pMode = pState ? pState->GetMode() : nullptr;
  if (mpControllerItem) {
    // Emptied first, as the entries of the last refresh would otherwise stay beside the new ones;
    // with no current mode the loop adds none and the sub-menu stays empty.
    mpControllerItem->ClearMenuItems();
    for (int i = 0; pMode && i < pMode->GetControllerNum(); ++i) {
      cWidgetMenuItem* pItem =
          AddItem(pMode->GetController(i)->GetName(), mpControllerItem, this, SelectController, 0, eKey_None, i);
      if (pItem) pItem->SetChecked(i == pState->GetControllerIndex());
    }
  }
  if (mpRenderModeItem) {
    mpRenderModeItem->ClearMenuItems();
    for (int i = 0; pMode && i < pMode->GetRenderModeNum(); ++i) {
      cEdRenderModeEntry* pEntry = pMode->GetRenderMode(i);
      cWidgetMenuItem* pItem = AddItem(pEntry->msName, mpRenderModeItem, this, SelectRenderMode, 0, eKey_None, i);
      if (pItem) {
        pItem->mpUserData = pEntry;
        pItem->SetChecked(i == pState->GetRenderModeIndex());
      }
    }
  }
}

bool cEdViewMenu::SelectCameraMode(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdViewMenu*>(apObject);
  pMenu->mpViewport->GetCamera()->SetCurrentMode(apWidget->GetUserValue());
  return true;
}

bool cEdViewMenu::SelectRenderMode(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdViewMenu*>(apObject);
  if (iEdCameraModeState* pState = pMenu->mpViewport->GetCamera()->GetCurrentModeState())
    pState->SetRenderMode(apWidget->GetUserValue());
  pMenu->RequestRefresh();
  return true;
}

bool cEdViewMenu::SelectController(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdViewMenu*>(apObject);
  if (iEdCameraModeState* pState = pMenu->mpViewport->GetCamera()->GetCurrentModeState())
    pState->SetController(apWidget->GetUserValue());
  pMenu->RequestRefresh();
  return true;
}

bool cEdViewMenu::ToggleGrid(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdViewMenu*>(apObject);
  // The item's mark mirrors the viewport's setting since the last UpdateItems, so its opposite is
  // the new setting: checked gives false. The mark itself is left to the requested refresh.
  pMenu->mpViewport->SetShowGrid(!pMenu->mpShowGridItem->IsChecked());
  pMenu->mpViewport->SetNeedsRedraw();
  pMenu->RequestRefresh();
  return true;
}

bool cEdViewMenu::ToggleAxes(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdViewMenu*>(apObject);
  pMenu->mpViewport->SetShowAxes(!pMenu->mpShowAxesItem->IsChecked());
  pMenu->mpViewport->SetNeedsRedraw();
  pMenu->RequestRefresh();
  return true;
}

}  // namespace vyke
