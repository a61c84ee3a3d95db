#pragma once

// cEdViewMenu: the "View" menu of a main viewport: its camera mode, the render mode and camera
// controller of that mode, and the grid and axes switches (G and C while the viewport is focused).

#include <vector>

#include "editor/framework/EdMenu.h"

namespace vyke {

class cEdMainEditionViewport;

class cEdViewMenu : public iEdMenu {
 public:
  explicit cEdViewMenu(cEdMainEditionViewport* apViewport);

  void OnCreateLayout() override;
  // Check marks, and the two sub-menus rebuilt for the current camera mode; run by each refresh
  // of the viewport, which a RequestRefresh of the menu asks for.
  void UpdateItems() override;

  const std::vector<cWidgetMenuItem*>& GetCameraModeItems() const { return mvCameraModeItems; }
  cWidgetMenuItem* GetRenderModeItem() const { return mpRenderModeItem; }
  cWidgetMenuItem* GetControllerItem() const { return mpControllerItem; }
  cWidgetMenuItem* GetShowGridItem() const { return mpShowGridItem; }
  cWidgetMenuItem* GetShowAxesItem() const { return mpShowAxesItem; }

 private:
  static bool SelectCameraMode(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SelectRenderMode(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SelectController(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ToggleGrid(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ToggleAxes(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdMainEditionViewport* mpViewport;
  std::vector<cWidgetMenuItem*> mvCameraModeItems;
  cWidgetMenuItem* mpRenderModeItem = nullptr;
  cWidgetMenuItem* mpControllerItem = nullptr;
  cWidgetMenuItem* mpShowGridItem = nullptr;
  cWidgetMenuItem* mpShowAxesItem = nullptr;
};

}  // namespace vyke
