/*
 * Keeps a list of text items that the container creates, owns and deletes. Adding or clearing
 * items ends in UpdateItemsLayout, and an item reports changes of its selection back to its
 * container. Item pointers handed out are valid only until ClearItems or the container's
 * destruction.
 */
#include "engine/gui/WidgetItem.h"

#include "engine/system/String.h"

namespace vyke {

cWidgetItem::cWidgetItem(iWidgetItemContainer* apContainer, int alIndex, const tWString& asText)
    : mpContainer(apContainer), mlIndex(alIndex), msText(asText) {}

void cWidgetItem::SetSelected(bool abX) {
  if (abX == mbSelected) return;
  // Stored before the container is told, so a handler that sets the same state again stops at the
  // check above.
  mbSelected = abX;
  if (mpContainer == nullptr) return;
  if (abX)
    mpContainer->OnItemSelected(this);
  else
    mpContainer->OnItemDeselected(this);
}

void cWidgetItem::AddProperty(const tWString& asText) {
  cWidgetItemProperty prop;
  prop.msText = asText;
  prop.mlKind = cWidgetItemProperty::eKind_Text;
  mvProperties.push_back(prop);
}

void cWidgetItem::AddProperty(cGuiGfxElement* apGraphic) {
  cWidgetItemProperty prop;
  prop.mpGraphic = apGraphic;
  prop.mlKind = cWidgetItemProperty::eKind_Graphic;
  mvProperties.push_back(prop);
}

// The pointer goes into the vector, so a later AddProperty can invalidate it.
const cWidgetItemProperty* cWidgetItem::GetProperty(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetPropertyNum()) return nullptr;
  return &mvProperties[static_cast<size_t>(alIdx)];
}

iWidgetItemContainer::~iWidgetItemContainer() {
  for (cWidgetItem* pItem : mvItems) delete pItem;
  mvItems.clear();
}

cWidgetItem* iWidgetItemContainer::AddItem(const tWString& asText) {
  // The index is the count before the insertion, so the third item gets 2.
  auto* pItem = new cWidgetItem(this, GetItemNum(), asText);
  mvItems.push_back(pItem);
  UpdateItemsLayout();
  return pItem;
}

// The widening keeps every byte's value, so no narrow text is refused here.
cWidgetItem* iWidgetItemContainer::AddItem(const tString& asText) { return AddItem(cString::To16Char(asText)); }

cWidgetItem* iWidgetItemContainer::GetItem(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetItemNum()) return nullptr;
  return mvItems[static_cast<size_t>(alIdx)];
}

const tWString& iWidgetItemContainer::GetItemText(int alIdx) const {
  // Static because a reference is returned, which must outlive the call for a bad index too.
  static const tWString sEmpty;
  const cWidgetItem* pItem = GetItem(alIdx);
  return pItem ? pItem->GetText() : sEmpty;
}

void iWidgetItemContainer::ClearItems() {
  for (cWidgetItem* pItem : mvItems) delete pItem;
  mvItems.clear();
  UpdateItemsLayout();
}

}  // namespace vyke
