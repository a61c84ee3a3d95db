#pragma once

// The GUI set's creators as scripts call them. A script's declarations pass a position, a size
// and a text or name to every creator; menus and tab frames use only what their set's creators
// take: a menu's size comes from its items, a context menu is placed when it is shown, an item
// is placed and sized by its menu, and a tab frame has no caption of its own. Main thread only.

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGuiSet;
class cWidgetContextMenu;
class cWidgetMenuItem;
class cWidgetTabFrame;
class iWidget;

// An item appended to the menu under apParent, or to the sub-menu of the item under apParent,
// so it takes its place and width there. Null (logged) for any other parent.
cWidgetMenuItem* ScriptCreateWidgetMenuItem(cGuiSet* apSet, const cVector3f& avLocalPos, const cVector2f& avSize,
                                            const tWString& asText, iWidget* apParent, const tString& asName);
// Hidden and of size zero whatever position and size are given.
cWidgetContextMenu* ScriptCreateWidgetContextMenu(cGuiSet* apSet, const cVector3f& avLocalPos,
                                                  const cVector2f& avSize, const tWString& asText,
                                                  iWidget* apParent, const tString& asName);
cWidgetTabFrame* ScriptCreateWidgetTabFrame(cGuiSet* apSet, const cVector3f& avLocalPos, const cVector2f& avSize,
                                            const tWString& asText, iWidget* apParent, bool abAllowHScroll,
                                            bool abAllowVScroll, const tString& asName);

}  // namespace vyke
