// The GUI set's factories of menus, tabs, collapsible panes and groups, in the same manner as the
// basic ones: made, added under the parent (which initialises them), then set up.

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// Builds menus and the containers that group other widgets, constructing each with the set and its
// skin and adding it under its parent. Menu items and tabs depend on a particular kind of parent,
// so their factories take that type, check that it is of this set, and return null after logging
// an error when it is not. The remaining factories accept a plain widget as parent and do not
// check it. Position and size are set only where the factory has parameters for them.
cWidgetContextMenu* cGuiSet::CreateWidgetContextMenu(iWidget* apParent, const tString& asName) {
  auto* pMenu = new cWidgetContextMenu(this, mpSkin);
  AddWidget(pMenu, apParent);
  pMenu->SetName(asName);
  return pMenu;
}

// A main menu takes only a parent and a name, so neither position nor size is set here.
cWidgetMainMenu* cGuiSet::CreateWidgetMainMenu(iWidget* apParent, const tString& asName) {
  auto* pMenu = new cWidgetMainMenu(this, mpSkin);
  AddWidget(pMenu, apParent);
  pMenu->SetName(asName);
  return pMenu;
}

cWidgetMenuItem* cGuiSet::CreateWidgetMenuItem(iWidgetMenu* apParentMenu, const tWString& asText) {
  // An item must live in the same set as its menu. The null test comes first, as GetSet and the
  // later steps use the pointer.
  if (apParentMenu == nullptr || apParentMenu->GetSet() != this) {
    Error("CreateWidgetMenuItem: the menu is null or not a menu of set '%s'\n", msName.c_str());
    return nullptr;
  }
  // The menu is passed twice: here as the menu the item belongs to, and to AddWidget as its parent
  // widget. Both must be the same object.
  auto* pItem = new cWidgetMenuItem(this, mpSkin, apParentMenu);
  // The item sizes itself as a separator or a text row when initialised.
  pItem->SetText(asText);
  AddWidget(pItem, apParentMenu);
  return pItem;
}

// Both scroll permissions go to the constructor, so they are settled before AddWidget initialises
// the frame.
cWidgetTabFrame* cGuiSet::CreateWidgetTabFrame(const cVector3f& avLocalPos, const cVector2f& avSize,
                                               iWidget* apParent, bool abAllowHScroll, bool abAllowVScroll,
                                               const tString& asName) {
  auto* pFrame = new cWidgetTabFrame(this, mpSkin, abAllowHScroll, abAllowVScroll);
  AddWidget(pFrame, apParent);
  pFrame->SetPosition(avLocalPos);
  pFrame->SetSize(avSize);
  pFrame->SetName(asName);
  return pFrame;
}

cWidgetTab* cGuiSet::CreateWidgetTab(cWidgetTabFrame* apFrame, const tWString& asText, const tString& asName) {
  // A frame of another set is refused, so a tab never ends up in one set with its frame in
  // another.
  if (apFrame == nullptr || apFrame->GetSet() != this) {
    Error("CreateWidgetTab: the tab frame is null or not a frame of set '%s'\n", msName.c_str());
    return nullptr;
  }
  auto* pTab = new cWidgetTab(this, mpSkin, apFrame);
  AddWidget(pTab, apFrame);
  // A tab's text follows AddWidget, in contrast to a menu item, whose text has to be there before.
  pTab->SetText(asText);
  pTab->SetName(asName);
  return pTab;
}

cWidgetGroup* cGuiSet::CreateWidgetGroup(const cVector3f& avLocalPos, const cVector2f& avSize,
                                         const tWString& asText, iWidget* apParent, const tString& asName) {
  auto* pGroup = new cWidgetGroup(this, mpSkin);
  AddWidget(pGroup, apParent);
  pGroup->SetPosition(avLocalPos);
  pGroup->SetSize(avSize);
  pGroup->SetText(asText);
  pGroup->SetName(asName);
  return pGroup;
}

// There is no size parameter and SetSize is not called, so the size is left to the container
// itself.
cWidgetCollapsiblePaneContainer* cGuiSet::CreateWidgetCollapsiblePaneContainer(const cVector3f& avLocalPos,
                                                                               iWidget* apParent,
                                                                               const tString& asName) {
  auto* pContainer = new cWidgetCollapsiblePaneContainer(this, mpSkin);
  AddWidget(pContainer, apParent);
  pContainer->SetPosition(avLocalPos);
  pContainer->SetName(asName);
  return pContainer;
}

// As with the container, no size is set. The parent may be any widget, since the type is not
// narrowed to a pane container.
cWidgetCollapsiblePane* cGuiSet::CreateWidgetCollapsiblePane(const cVector3f& avLocalPos, const tWString& asText,
                                                             iWidget* apParent, const tString& asName) {
  auto* pPane = new cWidgetCollapsiblePane(this, mpSkin);
  AddWidget(pPane, apParent);
  pPane->SetPosition(avLocalPos);
  pPane->SetText(asText);
  pPane->SetName(asName);
  return pPane;
}

}  // namespace vyke
