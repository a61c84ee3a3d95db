#pragma once

// The running level editor driven through its GUI's own entry points: the mouse moved, pressed
// and released on widgets, keys typed into the focused box and the main menu opened by clicks,
// each followed by the GUI pass the main loop would give it.

#include <gtest/gtest.h>

#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/input/InputTypes.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke::test {

class cGuiClickFixture : public cMapwrightFixture {
 protected:
  // The mouse to a set position, moved by what it moved since the last call.
  void MoveTo(const cVector2f& avPos) {
    const cVector2l vAt = ToWindow(avPos);
    mpEngine->GetGui()->ForwardMouseMove(vAt, vAt - mvMouse);
    mvMouse = vAt;
    Pass();
  }
  // 4 in from the widget's left edge, half-way down: clear of the captions of wide widgets.
  void Click(iWidget* apWidget) { ClickAt(apWidget, 4, apWidget->GetSize().y * 0.5f); }
  void ClickAt(iWidget* apWidget, float afX, float afY) {
    const cVector3f vPos = apWidget->GetGlobalPosition();
    MoveTo(cVector2f(vPos.x + afX, vPos.y + afY));
    mpEngine->GetGui()->ForwardMouseDown(eGuiMouseButton_Left);
    Pass();
    mpEngine->GetGui()->ForwardMouseUp(eGuiMouseButton_Left);
    Pass();
  }
  // What the focused box holds taken away with that many Backspace and Delete presses, the text
  // typed and Return pressed; no pass follows.
  void TypeOver(const char* asText, int alErase) {
    cGui* pGui = mpEngine->GetGui();
    for (int i = 0; i < alErase; ++i) pGui->ForwardKeyPress(cKeyPress(eKey_BackSpace, 0, 0));
    for (int i = 0; i < alErase; ++i) pGui->ForwardKeyPress(cKeyPress(eKey_Delete, 0, 0));
    for (const char* p = asText; *p; ++p) pGui->ForwardKeyPress(cKeyPress(eKey_None, *p, 0));
    pGui->ForwardKeyPress(cKeyPress(eKey_Return, 0, 0));
  }
  // The main menu's entry of that title, clicked open; null when the menu has none.
  cWidgetMenuItem* OpenMainMenu(const tWString& asTitle) {
    auto* pMenu = dynamic_cast<iEdMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
    if (pMenu == nullptr || pMenu->GetMainMenu() == nullptr) return nullptr;
    cWidgetMenuItem* pFound = nullptr;
    for (cWidgetMenuItem* pItem : pMenu->GetMainMenu()->GetMenuItems())
      if (pItem->GetText() == asTitle) pFound = pItem;
    if (pFound == nullptr) return nullptr;
    Click(pFound);
    Pass();
    return pFound;
  }
  // The entry of that text in the item's child menu, or null.
  static cWidgetMenuItem* MenuItemOf(cWidgetMenuItem* apParent, const tWString& asText) {
    if (apParent == nullptr || apParent->GetChildMenu() == nullptr) return nullptr;
    cWidgetMenuItem* pFound = nullptr;
    for (cWidgetMenuItem* pItem : apParent->GetChildMenu()->GetMenuItems())
      if (pItem->GetText() == asText) pFound = pItem;
    return pFound;
  }

  cVector2l mvMouse = cVector2l(0, 0);
};

}  // namespace vyke::test
