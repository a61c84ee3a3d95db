#pragma once

// cWidgetMainMenu: the bar across the top of its parent (the set's root or a window). Its items
// stand side by side; a click on one opens its sub-menu below it. The bar itself never hides.

#include "engine/gui/WidgetMenu.h"

namespace vyke {

class cWidgetMainMenu : public iWidgetMenu {
 public:
  cWidgetMainMenu(cGuiSet* apSet, cGuiSkin* apSkin);

  tString GetScriptableClassName() const override { return "cWidgetMainMenu"; }

  void Hide() override;
  void OnCloseMenu() override;
  void PositionMenuItem(cWidgetMenuItem* apItem) override;
  void OnAddMenuItem(cWidgetMenuItem* apItem) override;

 protected:
  void OnLoadGraphics() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnUpdate(float afTimeStep) override;

 private:
  float mfItemSeparation = 0;
  float mfItemVPadding = 0;
  float mfItemTextPadding = 0;
  cGuiGfxElement* mpGfxBackground = nullptr;
};

}  // namespace vyke
