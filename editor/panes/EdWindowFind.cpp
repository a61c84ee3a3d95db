/*
 * Filters the world's objects by a typed text and keeps the results list and its marked rows in
 * step with the world. Typing refilters the sets at once, while changes in the world raise
 * mbRebuildList or mbMarkSelection and request a refresh, and OnRefresh then does the work. Clicks
 * on rows and buttons go the other way, as actions handed to the editor. mvSets holds at least set
 * 0 at all times, and each further set is a subset of the one before; several methods rely on both
 * rules.
 */
#include "editor/panes/EdWindowFind.h"

#include <algorithm>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
const cVector2f kFontSize(11, 11);

// A substring test, so the text may stand anywhere in the key; both sides must already be
// lower-cased. With asText "door" and alLength 2, the key "old dome" matches through "do".
bool KeyMatches(const tWString& asKey, const tWString& asText, size_t alLength) {
  return asKey.find(asText.substr(0, alLength)) != tWString::npos;
}
}  // namespace

// A missing editor, mode handler or "Select" mode leaves mpSelect null. Searching still works
// then, but no row is marked and clicks and buttons have no effect.
cEdWindowFind::cEdWindowFind(iEditor* apEditor) : iEdPopUp(apEditor, u"Find Objects", true, false) {
  cEdEditModeHandler* pModes = apEditor ? apEditor->GetEditModeHandler() : nullptr;
  mpSelect = pModes ? dynamic_cast<cEdEditModeSelect*>(pModes->GetEditMode(u"Select")) : nullptr;
}

// apObject must not be null. An object without a type gets an empty key, which no non-empty search
// text matches.
tWString cEdWindowFind::GetKey(iEdObject* apObject, int alKey) {
  if (alKey == eKey_Type) {
    iEdObjectType* pType = apObject->GetType();
    return pType ? cString::ToLowerCaseW(pType->GetName()) : tWString();
  }
  return cString::ToLowerCaseW(apObject->GetName());
}

// Falls back to the name while the combo box does not exist yet.
int cEdWindowFind::GetKeyChoice() const {
  return mpInList && mpInList->GetSelectedItem() == eKey_Type ? eKey_Type : eKey_Name;
}

void cEdWindowFind::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(640, 410));
  pBG->SetText(u"Find Objects");

  cWidgetLabel* pSearchLabel = pSet->CreateWidgetLabel(cVector3f(20, 35, 0.1f), cVector2f(-1, -1), u"", pBG);
  // Font, text and auto-size are set before GetSize is read, because the next widget is placed
  // from the label's measured width.
  pSearchLabel->SetDefaultFontSize(kFontSize);
  pSearchLabel->SetText(u"Search Text");
  pSearchLabel->SetAutogenerateSize(true);
  const cVector3f vSearchLabel = pSearchLabel->GetLocalPosition();
  mpSearchBox = pSet->CreateWidgetTextBox(
      cVector3f(vSearchLabel.x + pSearchLabel->GetSize().x + 5, vSearchLabel.y - 3, 0.1f), cVector2f(200, 0), u"", pBG);
  mpSearchBox->SetDefaultFontSize(kFontSize);
  mpSearchBox->AddCallback(eGuiMessage_TextChange, this, &SearchTextCallback);

  const cVector3f vBox = mpSearchBox->GetLocalPosition();
  cWidgetLabel* pInLabel = pSet->CreateWidgetLabel(
      cVector3f(vBox.x + mpSearchBox->GetSize().x + 15, vSearchLabel.y, 0.1f), cVector2f(-1, -1), u"", pBG);
  pInLabel->SetDefaultFontSize(kFontSize);
  pInLabel->SetText(u"In");
  pInLabel->SetAutogenerateSize(true);
  const cVector3f vInLabel = pInLabel->GetLocalPosition();
  mpInList = pSet->CreateWidgetComboBox(cVector3f(vInLabel.x + pInLabel->GetSize().x + 5, vInLabel.y - 3, 0.1f),
                                        cVector2f(100, 0), u"", pBG);
  // The order of the rows must follow eKey, since GetKeyChoice compares the selected index with
  // its values: 0 for the name, 1 for the type.
  mpInList->AddItem(u"Name");
  mpInList->AddItem(u"Type");
  mpInList->SetSelectedItem(eKey_Name, false, false);

  const cVector3f vIn = mpInList->GetLocalPosition();
  mpResultList = pSet->CreateWidgetMultiPropertyListBox(
      cVector3f(20, vIn.y + mpInList->GetSize().y + 10, 0.1f), cVector2f(600, 300), pBG);
  mpResultList->SetDefaultFontSize(kFontSize);
  mpResultList->SetAllowMultiSelection(true);
  // The column numbers 1 and 2 are the indexes of the properties RebuildList adds to each row. The
  // widths 350 and 250 fill the list's 600.
  mpResultList->AddColumn("Name", 1);
  mpResultList->SetColumnWidth(0, 350);
  mpResultList->AddColumn("Type", 2);
  mpResultList->SetColumnWidth(1, 250);
  mpResultList->AddCallback(eGuiMessage_SelectionChange, this, &ListOrButtonCallback);

  const cVector3f vList = mpResultList->GetLocalPosition();
  const float fButtonsY = vList.y + mpResultList->GetSize().y + 10;
  mpButtonFocus = pSet->CreateWidgetButton(cVector3f(500, fButtonsY, 0.1f), cVector2f(50, 20), u"Focus", pBG);
  mpButtonFocus->AddCallback(eGuiMessage_ButtonPressed, this, &ListOrButtonCallback);
  mpButtonDelete = pSet->CreateWidgetButton(cVector3f(560, fButtonsY, 0.1f), cVector2f(50, 20), u"Delete", pBG);
  mpButtonDelete->AddCallback(eGuiMessage_ButtonPressed, this, &ListOrButtonCallback);
}

// Showing the window rebuilds the list at once, so a pending rebuild is dropped, while marking is
// left to the requested refresh. Before the layout exists there is nothing to fill.
void cEdWindowFind::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  if (!abX || mpSearchBox == nullptr) return;
  mbRebuildList = false;
  mbMarkSelection = true;
  RebuildList();
  GetGuiSet()->SetFocusedWidget(mpSearchBox);
  mpSearchBox->SetSelectedText(0, -1);
  RequestRefresh();
}

bool cEdWindowFind::SearchTextCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdWindowFind*>(apObject)->OnSearchTextChange();
  return true;
}

void cEdWindowFind::OnSearchTextChange() {
  const tWString sText = cString::ToLowerCaseW(mpSearchBox->GetText());
  const int lKey = GetKeyChoice();
  // The sets beyond set 0 hold only what matched under the key they were built with.
  size_t lKeep = 0;
  // Under a changed key lKeep stays 0, so everything is filtered again from set 0, which does not
  // depend on the key.
  if (lKey == mlSetsKey) {
    const size_t lBoth = std::min(sText.size(), msSearchedText.size());
    while (lKeep < lBoth && sText[lKeep] == msSearchedText[lKeep]) ++lKeep;
    if (lKeep == lBoth) lKeep = 0;
  }
  // Sets exist for the prefixes of the remembered text only.
  lKeep = std::min(lKeep, mvSets.size() - 1);
  // Going from "dab" to "dob" under the same key gives lKeep 1: set 0 and the set for "d" stay,
  // and the loop filters for "do" and then for "dob".
  mvSets.resize(lKeep + 1);
  for (size_t i = lKeep; i < sText.size(); ++i) {
    // The new set is filled apart and appended after the inner loop, because push_back may move
    // the sets while mvSets[i] is still being read.
    tObjectSet next;
    for (iEdObject* pObject : mvSets[i])
      if (KeyMatches(GetKey(pObject, lKey), sText, i + 1)) next.insert(pObject);
    mvSets.push_back(std::move(next));
  }
  mlSetsKey = lKey;
  msSearchedText = sText;
  RebuildList();
  mbMarkSelection = true;
  RequestRefresh();
}

void cEdWindowFind::RebuildList() {
  if (mpResultList == nullptr) return;
  // The scroll position is read before the rows are cleared and put back afterwards, so that a
  // rebuild does not throw the user back to the top.
  const int lFirst = mpResultList->GetFirstVisibleItem();
  // With the flag up, OnListOrButton ignores any selection message the list sends while it is
  // emptied and filled, so a rebuild cannot change the world's selection.
  mbMarking = true;
  mpResultList->ClearItems();
  for (iEdObject* pObject : mvSets.back()) {
    cWidgetItem* pItem = mpResultList->AddItem(u"");
    // The pointer goes in as iEdObject*, so readers must cast the user data back to exactly that
    // type before any dynamic_cast.
    pItem->SetUserData(pObject);
    // An empty property takes index 0, which puts the name at 1 and the type at 2, as the columns
    // expect.
    pItem->AddProperty(u"");
    pItem->AddProperty(pObject->GetName());
    iEdObjectType* pType = pObject->GetType();
    pItem->AddProperty(pType ? pType->GetName() : tWString());
  }
  mpResultList->SetFirstVisibleItem(lFirst);
  mbMarking = false;
}

void cEdWindowFind::OnObjectAdd(iEdObject* apObject) {
  if (apObject == nullptr) return;
  mvSets[0].insert(apObject);
  // The key is the one the sets were built under, not the combo box's present choice; otherwise a
  // set could mix matches by name and by type.
  const tWString sKey = GetKey(apObject, mlSetsKey);
  size_t lReached = 0;
  for (size_t b = 1; b < mvSets.size(); ++b) {
    // A key that lacks a prefix lacks the longer ones too: without "do" it cannot contain "doo".
    // The remaining sets need no test.
    if (!KeyMatches(sKey, msSearchedText, b)) break;
    mvSets[b].insert(apObject);
    lReached = b;
  }
  // The rows show the last set, so they change just when the object got that far. With set 0
  // alone, 0 + 1 == 1 holds for any object.
  if (lReached + 1 == mvSets.size()) {
    mbRebuildList = true;
    RequestRefresh();
  }
}

void cEdWindowFind::OnObjectRemove(iEdObject* apObject) {
  // Rows hold raw object pointers, so the removed object's row must be gone before MarkSelection
  // reads through it.
  mbRebuildList = true;
  RequestRefresh();
  for (tObjectSet& set : mvSets) {
    // As the sets are nested, the first one without the object ends the search.
    if (set.erase(apObject) == 0) break;
  }
}

void cEdWindowFind::OnObjectModify(iEdObject* apObject) {
  // Changes of the mode's selection object are ignored, and so are those of objects outside the
  // last set, which have no row.
  if (mpSelect && apObject == mpSelect->GetSelectionObject()) return;
  if (mvSets.back().count(apObject) == 0) return;
  // The row shows the current name; the sets are not filtered again.
  mbRebuildList = true;
  mbMarkSelection = true;
  RequestRefresh();
}

void cEdWindowFind::OnObjectsModify(const tEdModuleObjectList& avObjects) {
  // The first listed object of the change decides: the others would only ask the same refresh.
  for (iEdObject* pObject : avObjects) {
    // Both tests of OnObjectModify are made here first. Without them the loop would return after
    // an object which that method turns away, and a listed one further on would be missed.
    if (mpSelect && pObject == mpSelect->GetSelectionObject()) continue;
    if (mvSets.back().count(pObject) == 0) continue;
    OnObjectModify(pObject);
    return;
  }
}

void cEdWindowFind::OnSelectionChange() {
  mbMarkSelection = true;
  RequestRefresh();
}

void cEdWindowFind::OnRefresh() {
  // Rebuilding comes before marking, since the marks belong on the new rows.
  if (mbRebuildList) {
    mbRebuildList = false;
    RebuildList();
  }
  if (mbMarkSelection) {
    mbMarkSelection = false;
    MarkSelection();
  }
}

void cEdWindowFind::MarkSelection() {
  if (mpResultList == nullptr) return;
  mbMarking = true;
  mpResultList->ClearSelection();
  bool bAnyLocked = false;
  for (int i = 0; i < mpResultList->GetItemNum(); ++i) {
    auto* pObject = static_cast<iEdObject*>(mpResultList->GetItem(i)->GetUserData());
    if (pObject->IsLocked()) bAnyLocked = true;
    auto* pScnObject = dynamic_cast<iEdScnObject*>(pObject);
    // Objects that are not scene objects have a row but are never marked.
    if (mpSelect && pScnObject && pScnObject->IsSelectedBy(mpSelect))
      mpResultList->SetSelectedItem(i, false, false, 1, false);
  }
  mbMarking = false;
  if (mpButtonDelete) mpButtonDelete->SetEnabled(!bAnyLocked);
}

bool cEdWindowFind::ListOrButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cEdWindowFind*>(apObject)->OnListOrButton(apWidget);
  return true;
}

// A changed row selection becomes an action that selects those objects in the world, with an empty
// list if no row is selected. Focus and Delete do not use lstObjects: they act on the select
// mode's current selection.
void cEdWindowFind::OnListOrButton(iWidget* apWidget) {
  if (mbMarking || mpSelect == nullptr || mpResultList == nullptr) return;
  tEdScnObjList lstObjects;
  for (int i = 0; i < mpResultList->GetMultiSelectedItemNum(); ++i) {
    cWidgetItem* pItem = mpResultList->GetItem(mpResultList->GetMultiSelectedItem(i));
    if (auto* pObject = pItem ? dynamic_cast<iEdScnObject*>(static_cast<iEdObject*>(pItem->GetUserData())) : nullptr)
      lstObjects.push_back(pObject);
  }
  iEdAction* pAction = nullptr;
  if (apWidget == mpResultList) {
    pAction = mpSelect->GetSelection()->CreateSelectObjectsAction(lstObjects);
  } else if (apWidget == mpButtonFocus) {
    pAction = mpSelect->CreateFocusAction();
  } else if (apWidget == mpButtonDelete) {
    pAction = mpSelect->GetSelection()->CreateDeleteObjectsAction();
  }
  if (pAction) GetEditor()->AddAction(pAction);
}

void cEdWindowFind::OnReset() {
  mvSets.assign(1, tObjectSet());
  mbRebuildList = true;
  RequestRefresh();
}

}  // namespace vyke
