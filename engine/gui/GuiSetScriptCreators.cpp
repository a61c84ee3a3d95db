/*
 * Lets a script create menu items, context menus and tab frames through a GUI set, with null as
 * the answer when no widget can be made. Arguments the widget kind has no use for are discarded.
 * Items go through their parent menu or parent item, while the other two kinds are made by the set
 * itself.
 */
#include "engine/gui/GuiSetScriptCreators.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cWidgetMenuItem* ScriptCreateWidgetMenuItem(cGuiSet* apSet, const cVector3f& avLocalPos, const cVector2f& avSize,
                                            const tWString& asText, iWidget* apParent, const tString& asName) {
  (void)avLocalPos;
  (void)avSize;
  // An item the set made without its menu would stay out of the menu's list: never placed,
  // never as wide as its neighbours, never highlighted.
  cWidgetMenuItem* pItem = nullptr;
  // The null tests come first so that GetSet is not called on a null parent. A parent from another
  // set is refused too, as the item would otherwise belong to a different set than the script
  // named.
  if (apSet != nullptr && apParent != nullptr && apParent->GetSet() == apSet) {
    if (auto* pMenu = dynamic_cast<iWidgetMenu*>(apParent)) {
      pItem = pMenu->AddMenuItem(asText);
    } else if (auto* pParentItem = dynamic_cast<cWidgetMenuItem*>(apParent)) {
      pItem = pParentItem->AddMenuItem(asText);
    }
  }
  // This covers a refused parent as well as an AddMenuItem call that gave no item.
  if (pItem == nullptr) {
    Error("CreateWidgetMenuItem: the parent is no menu or menu item of this set\n");
    return nullptr;
  }
  // AddMenuItem takes only the text, so the name has to be set afterwards.
  pItem->SetName(asName);
  return pItem;
}

cWidgetContextMenu* ScriptCreateWidgetContextMenu(cGuiSet* apSet, const cVector3f& avLocalPos,
                                                  const cVector2f& avSize, const tWString& asText,
                                                  iWidget* apParent, const tString& asName) {
  (void)avLocalPos;
  (void)avSize;
  (void)asText;
  return apSet ? apSet->CreateWidgetContextMenu(apParent, asName) : nullptr;
}

cWidgetTabFrame* ScriptCreateWidgetTabFrame(cGuiSet* apSet, const cVector3f& avLocalPos, const cVector2f& avSize,
                                            const tWString& asText, iWidget* apParent, bool abAllowHScroll,
                                            bool abAllowVScroll, const tString& asName) {
  (void)asText;
  return apSet ? apSet->CreateWidgetTabFrame(avLocalPos, avSize, apParent, abAllowHScroll, abAllowVScroll, asName)
               : nullptr;
}

}  // namespace vyke
