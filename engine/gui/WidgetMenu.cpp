#include "engine/gui/WidgetMenu.h"

#include <algorithm>

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetMenuItem.h"

namespace vyke {

iWidgetMenu::iWidgetMenu(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(aType, apSet, apSkin) {}

iWidgetMenu::~iWidgetMenu() {
  // A menu destroyed while open must not keep its step of the set's menu z; only when the whole
  // set goes (parents unlinked first) it does not matter.
  if (mpParent) ReleaseSetZ();
  if (mpSet && !mpSet->IsDestroyingAll()) ClearMenuItems();
  mvMenuItems.clear();
  mpHighlightedItem = nullptr;
}

void iWidgetMenu::OnInit() { SetDefaultFontSize(cVector2f(kFontSize, kFontSize)); }

cWidgetMenuItem* iWidgetMenu::AddMenuItem(const tWString& asText) {
  if (mpSet == nullptr) return nullptr;
  cWidgetMenuItem* pItem = mpSet->CreateWidgetMenuItem(this, asText);
  mvMenuItems.push_back(pItem);
  PositionMenuItem(pItem);
  OnAddMenuItem(pItem);
  return pItem;
}

void iWidgetMenu::ClearMenuItems() {
  // The list is emptied first: each item leaves it on destruction, and the highlight must not
  // outlive its item.
  std::vector<cWidgetMenuItem*> vItems;
  vItems.swap(mvMenuItems);
  mpHighlightedItem = nullptr;
  if (mpSet == nullptr) return;
  for (cWidgetMenuItem* pItem : vItems) mpSet->DestroyWidget(pItem);
}

void iWidgetMenu::ForgetMenuItem(cWidgetMenuItem* apItem) {
  mvMenuItems.erase(std::remove(mvMenuItems.begin(), mvMenuItems.end(), apItem), mvMenuItems.end());
  if (mpHighlightedItem == apItem) mpHighlightedItem = nullptr;
}

iWidgetMenu* iWidgetMenu::GetParentMenu() const { return mpParentItem ? mpParentItem->GetParentMenu() : nullptr; }

bool iWidgetMenu::IsSubmenuOpen() const {
  return mpHighlightedItem && mpHighlightedItem->GetChildMenu() && mpHighlightedItem->GetChildMenu()->IsVisible();
}

iWidgetMenu* iWidgetMenu::GetTopMostMenu() {
  iWidgetMenu* pMenu = this;
  while (iWidgetMenu* pParent = pMenu->GetParentMenu()) pMenu = pParent;
  return pMenu;
}

void iWidgetMenu::ReleaseSetZ() {
  if (!mbHoldsSetZ || mpSet == nullptr) return;
  mbHoldsSetZ = false;
  mpSet->ReleaseContextMenuZ(this);
}

}  // namespace vyke
