/*
 * Mirrors the map's object groups and the picked group's members in two list boxes, and turns menu
 * presses into editor actions. World, object and pick changes only set a stale flag and ask for a
 * refresh; OnRefresh then rebuilds the rows, so the lists are filled in one place. Row n of the
 * group list and entry n of mvGroupIDs must stay the same group, because GetPickedGroup turns a
 * row into a group through that id. The members' highlighting follows the Select mode's selection
 * and is set again at each refresh.
 */
#include "editor/map/EdWindowGroup.h"

#include <algorithm>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdObjectGroup.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The member highlighting and the select commands both work on this mode's selection, looked up by
// name and not by which mode is current. Null without an editor or a mode handler.
iEdEditMode* SelectMode(iEditor* apEditor) {
  cEdEditModeHandler* pModes = apEditor ? apEditor->GetEditModeHandler() : nullptr;
  return pModes ? pModes->GetEditMode(u"Select") : nullptr;
}

}  // namespace

cEdWindowGroup::cEdWindowGroup(iEditor* apEditor) : iEdPopUp(apEditor, kName, true, false) {
  SetDestroyOnClose(true);
}

cVykeMap* cEdWindowGroup::GetMap() const {
  return GetEditor() ? dynamic_cast<cVykeMap*>(GetEditor()->GetWorld()) : nullptr;
}

// Matches the whole caption. The "Edit" entry itself can be found too, as OnCreateLayout puts it
// first in mvItems.
cWidgetMenuItem* cEdWindowGroup::GetMenuItem(const tWString& asText) const {
  for (cWidgetMenuItem* pItem : mvItems)
    if (pItem->GetText() == asText) return pItem;
  return nullptr;
}

// Looks the group up afresh at each call: with ids {default, 4, 7}, row 2 asks the map for group
// 7. The default group has a getter of its own. No picked row, or a row without an id, gives null,
// so callers must check.
cEdObjectGroup* cEdWindowGroup::GetPickedGroup() const {
  const int lRow = mpGroups ? mpGroups->GetSelectedItem() : -1;
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr || lRow < 0 || lRow >= static_cast<int>(mvGroupIDs.size())) return nullptr;
  const int lID = mvGroupIDs[static_cast<size_t>(lRow)];
  return lID == cVykeMap::kDefaultGroupID ? pMap->GetDefaultGroup() : pMap->GetGroup(lID);
}

void cEdWindowGroup::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  pBG->SetText(u"Groups");
  SetSize(cVector2f(640, 480));

  mpMenu = pSet->CreateWidgetMainMenu(pBG);
  cWidgetMenuItem* pEdit = mpMenu->AddMenuItem(u"Edit");
  mvItems.push_back(pEdit);
  // The items share one callback that tells them apart by caption alone, so a caption changed here
  // must change in OnMenuItem as well.
  auto Item = [&](const tWString& asText) {
    cWidgetMenuItem* pItem = pEdit->AddMenuItem(asText);
    pItem->AddCallback(eGuiMessage_ButtonPressed, this, MenuCallback);
    mvItems.push_back(pItem);
    return pItem;
  };
  Item(u"New");
  Item(u"Delete");
  pEdit->AddSeparator();
  // These two make no step of their own (groups take their members elsewhere); a press with a
  // picked group only has the members list read again at the next refresh.
  Item(u"Add selected objects");
  Item(u"Remove selected objects");
  pEdit->AddSeparator();
  Item(u"Select objects in group");
  Item(u"Deselect objects in group");

  const cVector2f vFont(kEdInputFontSize);
  mpGroups = pSet->CreateWidgetListBox(cVector3f(10, 50, 0.1f), cVector2f(250, 340), pBG);
  mpGroups->SetDefaultFontSize(vFont);
  mpGroups->AddCallback(eGuiMessage_SelectionChange, this, GroupPickedCallback);
  mpMembers = pSet->CreateWidgetListBox(cVector3f(270, 50, 0.1f), cVector2f(340, 340), pBG);
  mpMembers->SetDefaultFontSize(vFont);
  mpMembers->SetAllowMultiSelection(true);
  cWidgetLabel* pLabel = pSet->CreateWidgetLabel(cVector3f(10, 400, 0.1f), cVector2f(0, 0), u"Group parameters", pBG);
  pLabel->SetDefaultFontSize(vFont);
  mpName = CreateInputString(cVector3f(10, 420, 0.1f), u"Name", pBG);
  // At 450, or below the name box where its caption and box reach further; the window grows to
  // hold it.
  const float fNameBottom = mpName->GetHandle()->GetLocalPosition().y + mpName->GetHandle()->GetSize().y;
  // A name box that ends at 440 leaves this at 450; one that ends at 455 moves it down to 460.
  mpVisible = CreateInputBool(cVector3f(10, std::max(450.0f, fNameBottom + 5), 0.1f), u"Visible", pBG);
  const float fVisibleBottom = mpVisible->GetHandle()->GetLocalPosition().y + mpVisible->GetHandle()->GetSize().y;
  if (fVisibleBottom + 10 > pBG->GetSize().y) SetSize(cVector2f(pBG->GetSize().x, fVisibleBottom + 10));
  RequestRefresh();
}

void cEdWindowGroup::OnWorldParamsChange() {
  mbGroupsStale = mbMembersStale = true;
  RequestRefresh();
}

void cEdWindowGroup::OnObjectAdd(iEdObject*) {
  mbMembersStale = true;
  RequestRefresh();
}

// The member rows hold raw object pointers as user data. The flag makes the next refresh rebuild
// them before it reads those pointers for the highlighting.
void cEdWindowGroup::OnObjectRemove(iEdObject*) {
  mbMembersStale = true;
  RequestRefresh();
}

void cEdWindowGroup::OnRefresh() {
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr || mpGroups == nullptr) return;
  // Keeps GroupPickedCallback from taking the list changes below for a user's pick, which would
  // mark the members stale and ask for yet another refresh.
  mbRefreshing = true;
  if (mbGroupsStale) {
    mbGroupsStale = false;
    // Read before the clearing, since the row and the ids are what names the picked group. If that
    // group has been deleted this is null, and no row is picked again.
    const cEdObjectGroup* pPicked = GetPickedGroup();
    mpGroups->ClearItems();
    mpGroups->ClearSelection();
    mvGroupIDs.clear();
    int lPickedRow = -1;
    auto Add = [&](cEdObjectGroup* apGroup) {
      // The item count before the row is added is the index the row is about to get.
      if (apGroup == pPicked) lPickedRow = mpGroups->GetItemNum();
      mpGroups->AddItem(cString::To16Char(apGroup->GetName()));
      mvGroupIDs.push_back(apGroup->GetID());
    };
    Add(pMap->GetDefaultGroup());
    for (const auto& pGroup : pMap->GetGroups()) Add(pGroup.get());
    if (lPickedRow >= 0) mpGroups->SetSelectedItem(lPickedRow, false, false);
  }
  // Resolved again, because the rebuild may have moved the pick to another row or dropped it.
  cEdObjectGroup* pGroup = GetPickedGroup();
  auto* pName = static_cast<cEdInputString*>(mpName);
  pName->SetValueString(pGroup ? cString::To16Char(pGroup->GetName()) : tWString(), false);
  if (pGroup) static_cast<cEdInputBool*>(mpVisible)->SetValue(pGroup->IsVisible(), false);
  mpName->SetEnabled(false);
  mpVisible->SetEnabled(false);

  if (mbMembersStale) {
    mbMembersStale = false;
    // The cursor is kept by index and clamped to the new length: at 7 with five members left it
    // goes to 4, and a negative one goes to 0.
    const int lCursor = mpMembers->GetCurrentItem();
    mpMembers->ClearItems();
    if (pGroup)
      for (iEdScnObject* pObject : pGroup->GetObjects()) mpMembers->AddItem(pObject->GetName())->SetUserData(pObject);
    if (mpMembers->GetItemNum() > 0)
      mpMembers->SetCurrentItem(std::clamp(lCursor, 0, mpMembers->GetItemNum() - 1), false);
  }
  // Done even when the rows were kept, because the selection can change without either stale flag
  // being set. Without the clearing, objects deselected elsewhere would stay highlighted.
  mpMembers->ClearSelection();
  iEdEditMode* pSelect = SelectMode(GetEditor());
  for (int i = 0; pSelect && i < mpMembers->GetItemNum(); ++i) {
    auto* pObject = static_cast<iEdScnObject*>(mpMembers->GetItem(i)->GetUserData());
    if (pObject && pObject->IsSelectedBy(pSelect)) mpMembers->SetSelectedItem(i, false, false, 1, false);
  }
  mbRefreshing = false;
}

// "New" is handled first because it needs no picked group; the other commands do nothing without
// one.
void cEdWindowGroup::OnMenuItem(const tWString& asText) {
  cVykeMap* pMap = GetMap();
  iEditor* pEditor = GetEditor();
  if (pMap == nullptr || pEditor == nullptr) return;
  if (asText == u"New") {
    pEditor->AddAction(pMap->CreateActionAddGroup());
    mbGroupsStale = true;
    return;
  }
  cEdObjectGroup* pGroup = GetPickedGroup();
  if (pGroup == nullptr) return;
  // A mode that is missing or holds no selection leaves pSelection null. The two select commands
  // then do nothing, while "Delete" still works.
  auto* pHolder = dynamic_cast<iEdSelectionHolder*>(SelectMode(pEditor));
  cEdSelection* pSelection = pHolder ? pHolder->GetSelection() : nullptr;
  if (asText == u"Delete") {
    pEditor->AddAction(pMap->CreateActionDeleteGroup(pGroup->GetID()));
    mbGroupsStale = true;
  } else if (asText == u"Add selected objects" || asText == u"Remove selected objects") {
    mbMembersStale = true;
  } else if (asText == u"Select objects in group" && pSelection) {
    pEditor->AddAction(pGroup->CreateSelectObjectsAction(pSelection));
  } else if (asText == u"Deselect objects in group" && pSelection) {
    pEditor->AddAction(pGroup->CreateDeselectObjectsAction(pSelection));
  }
}

bool cEdWindowGroup::MenuCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cEdWindowGroup*>(apObject)->OnMenuItem(apWidget->GetText());
  return true;
}

// A pick leaves the group rows alone and only has the members read again.
bool cEdWindowGroup::GroupPickedCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowGroup*>(apObject);
  if (pWindow->mbRefreshing) return true;
  pWindow->mbMembersStale = true;
  pWindow->RequestRefresh();
  return true;
}

}  // namespace vyke
