/*
 * Holds the batcher's main window and the panes of its two sub modes. The main window fills a list
 * with the mode's sub modes and hosts their panes in one frame; choosing an entry changes the
 * mode's current sub mode. The areas pane only triggers a recomputation of the area contents. The
 * batch pane edits the map's combos through editor actions and rebuilds its list after each action
 * done or undone, so the map stays the one source of what it shows.
 */
#include "editor/map/EdWindowStaticObjectBatcher.h"

#include <algorithm>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdScnObject.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetListBox.h"

namespace vyke {

namespace {

constexpr float kGap = 5;

// Gives the y just below an input, in its parent's coordinates, for stacking the next one: a
// handle at y 10 and 20 high gives 30, and kGap puts the next input at 35. An input without a
// handle counts as 0.
float Bottom(iEdInput* apInput) {
  iWidget* pHandle = apInput ? apInput->GetHandle() : nullptr;
  return pHandle ? pHandle->GetLocalPosition().y + pHandle->GetSize().y : 0;
}

}  // namespace

// ---- The mode's window ----

cEdWindowStaticObjectBatcher::cEdWindowStaticObjectBatcher(cEdEditModeStaticObjectBatcher* apMode)
    : iEdEditModePane(apMode->GetEditor(), u"Static Object Batcher", apMode) {}

void cEdWindowStaticObjectBatcher::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetHeight(-1);
  mpMode = CreateInputEnum(cVector3f(10, 10, 0.1f), u"Batcher Mode", pBG);
  const float fY = Bottom(mpMode) + kGap;
  // The frame takes the space left under the mode list; the max keeps its size from going negative
  // when the background is smaller than the margins.
  mpFrame = pSet->CreateWidgetFrame(
      cVector3f(10, fY, 0.1f),
      cVector2f(std::max(pBG->GetSize().x - 20, 0.0f), std::max(pBG->GetSize().y - fY, 0.0f)), false, pBG);
  iEdEditMode* pMode = GetEditMode();
  for (int i = 0; pMode && i < pMode->GetSubModeNum(); ++i) {
    iEdEditMode* pSub = pMode->GetSubMode(i);
    mpMode->AddValue(pSub->GetName(), pSub, i);
    // A pane that already has a parent is left alone, so it is not hosted twice. Of those adopted
    // here, only the current sub mode's pane starts active, since they all share the one frame.
    if (iEdWindow* pPane = pSub->GetWindow(); pPane && pPane->GetParentWindow() == nullptr) {
      pPane->SetHostWidget(mpFrame);
      AddChildWindow(pPane, 1);
      pPane->SetActive(pSub == pMode->GetCurrentSubMode());
    }
  }
}

void cEdWindowStaticObjectBatcher::OnReset() {
  // An empty list has no entry 0 to choose, so a mode without sub modes is left as it is.
  if (mpMode && mpMode->GetNumValues() > 0) mpMode->SetValue(0, true, true, true);
}

bool cEdWindowStaticObjectBatcher::OnInputValueChange(iEdInput* apInput) {
  if (apInput != mpMode) return false;
  // The entries were added with an iEdEditMode pointer as user data, so the cast back has to name
  // that same type.
  if (iEdEditMode* pMode = GetEditMode())
    pMode->SetCurrentSubMode(static_cast<iEdEditMode*>(mpMode->GetSelectedUserData()));
  return true;
}

// ---- Areas ----

cEdWindowStaticObjectBatcherAreas::cEdWindowStaticObjectBatcherAreas(cEdEditModeStaticObjectBatcherAreas* apMode)
    : iEdScnObjCreatorPane(apMode) {}

void cEdWindowStaticObjectBatcherAreas::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetHeight(kHeight);
  mpRefresh = pSet->CreateWidgetButton(cVector3f(0, 10, 0.1f), cVector2f(pBG->GetSize().x, 20), u"Refresh batching",
                                       pBG);
  mpRefresh->AddCallback(eGuiMessage_ButtonPressed, this, RefreshCallback);
}

bool cEdWindowStaticObjectBatcherAreas::RefreshCallback(void* apObject, iWidget* apWidget,
                                                        const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  auto* pWindow = static_cast<cEdWindowStaticObjectBatcherAreas*>(apObject);
  iEditor* pEditor = pWindow->GetEditor();
  // The static call works on the whole world and not on a selected area, so the pane needs no
  // state of its own.
  cTypeStaticObjectBatchArea::UpdateAreaContents(pEditor ? dynamic_cast<iEdWorld*>(pEditor->GetWorld()) : nullptr);
  return true;
}

// ---- Batch ----

cEdWindowStaticObjectBatcherBatch::cEdWindowStaticObjectBatcherBatch(cEdEditModeStaticObjectBatcherBatch* apMode)
    : iEdEditModePane(apMode->GetEditor(), u"Static Object Batch", apMode) {}

void cEdWindowStaticObjectBatcherBatch::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  cVector3f vPos(10, 10, 0.1f);
  mpShowAll = CreateInputBool(vPos, u"Show all batches", pBG);
  vPos.y = Bottom(mpShowAll) + kGap;
  mpBatches = CreateInputEnum(vPos, u"Batches", pBG, 80);
  // The buttons stand beside the list's box, level with its bottom.
  iWidget* pCombo = mpBatches->GetInputWidget();
  // With the box at local x 0 and 80 wide, Add starts at 10 + 5 + 80 = 95 and Rem at 95 + 40 + 5 =
  // 140.
  const float fButtonsX =
      vPos.x + kGap + (pCombo ? pCombo->GetLocalPosition().x + pCombo->GetSize().x : 80);
  const float fButtonsY = Bottom(mpBatches) - 20;
  mpAdd = pSet->CreateWidgetButton(cVector3f(fButtonsX, fButtonsY, 0.1f), cVector2f(40, 20), u"Add", pBG);
  mpAdd->AddCallback(eGuiMessage_ButtonPressed, this, AddCallback);
  mpRemove = pSet->CreateWidgetButton(cVector3f(fButtonsX + 40 + kGap, fButtonsY, 0.1f), cVector2f(40, 20), u"Rem", pBG);
  mpRemove->AddCallback(eGuiMessage_ButtonPressed, this, RemoveCallback);
  vPos.y = Bottom(mpBatches) + kGap;
  const char16_t* vModeNames[3] = {u"Add", u"Remove", u"Toggle"};
  for (int i = 0; i < 3; ++i) {
    mvModes[i] = CreateInputBool(vPos, vModeNames[i], pBG);
    vPos.y = Bottom(mvModes[i]) + kGap;
  }
  // One of the three boxes has to be set from the start, as they stand for a single choice.
  mvModes[0]->SetValue(true, false);
  mpColor = CreateInputColor(vPos, u"Color", pBG);
  vPos.y = Bottom(mpColor) + kGap;
  mpMembers = pSet->CreateWidgetListBox(vPos, cVector2f(160, 300), pBG);
  // No batch is listed yet, so this puts the colour, the Rem button and the member list into their
  // disabled state until the first refresh.
  ShowSelectedCombo();
}

cEdStaticObjectCombo* cEdWindowStaticObjectBatcherBatch::GetSelectedCombo() const {
  if (mpBatches == nullptr || mpBatches->GetValue() < 0) return nullptr;
  // The item carries the combo's ID, looked up again so that a removed combo is never handed out.
  auto* pMap = dynamic_cast<cVykeMap*>(GetEditor() ? GetEditor()->GetWorld() : nullptr);
  return pMap ? pMap->GetCombo(mpBatches->GetSelectedUserValue()) : nullptr;
}

// The result is the index of the box that is set: 0 adds, 1 removes, 2 toggles. It falls back to 0
// when none is set or the layout does not exist yet.
int cEdWindowStaticObjectBatcherBatch::GetClickMode() const {
  for (int i = 0; i < 3; ++i)
    if (mvModes[i] && mvModes[i]->GetValue()) return i;
  return 0;
}

bool cEdWindowStaticObjectBatcherBatch::GetShowAllBatches() const { return mpShowAll && mpShowAll->GetValue(); }

void cEdWindowStaticObjectBatcherBatch::ShowSelectedCombo() {
  cEdStaticObjectCombo* pCombo = GetSelectedCombo();
  if (mpColor) mpColor->SetEnabled(pCombo != nullptr);
  if (mpRemove) mpRemove->SetEnabled(pCombo != nullptr);
  if (mpMembers == nullptr) return;
  mpMembers->SetEnabled(pCombo != nullptr);
  // Cleared before the null test, so that with no batch selected the members of the previous one
  // do not stay listed. The items carry bare object pointers, which is one more reason to rebuild
  // them on each refresh.
  mpMembers->ClearItems();
  if (pCombo == nullptr) {
    if (mpColor) mpColor->SetValue(cColor(0, 0, 0, 1), false);
    return;
  }
  if (mpColor) mpColor->SetValue(pCombo->GetColor(), false);
  for (iEdScnObject* pObject : pCombo->GetObjects()) mpMembers->AddItem(pObject->GetName())->SetUserData(pObject);
}

bool cEdWindowStaticObjectBatcherBatch::OnInputValueChange(iEdInput* apInput) {
  if (apInput == mpBatches) {
    ShowSelectedCombo();
    return true;
  }
  if (apInput == mpColor) {
    cEdStaticObjectCombo* pCombo = GetSelectedCombo();
    if (pCombo && GetEditor()) {
      // The colour is changed through an action and not on the combo directly, which makes it
      // undoable; a null action means there is nothing to add.
      if (iEdAction* pAction = pCombo->CreateActionSetColor(mpColor->GetValue())) GetEditor()->AddAction(pAction);
    }
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (apInput != mvModes[i]) continue;
    // The three boxes are one choice: the one changed is set, the others cleared.
    for (int j = 0; j < 3; ++j) mvModes[j]->SetValue(j == i, false);
    return true;
  }
  // The show-all box needs no work here, because GetShowAllBatches reads it on demand.
  return apInput == mpShowAll;
}

void cEdWindowStaticObjectBatcherBatch::OnRefresh() {
  if (mpBatches == nullptr) return;
  // Both values have to be read before ClearValues, which drops the item they come from.
  cEdStaticObjectCombo* pPrevious = GetSelectedCombo();
  const bool bHadSelection = mpBatches->GetValue() >= 0;
  mpBatches->ClearValues();
  auto* pMap = dynamic_cast<cVykeMap*>(GetEditor() ? GetEditor()->GetWorld() : nullptr);
  int lSelect = -1;
  if (pMap) {
    for (const auto& pCombo : pMap->GetCombos()) {
      const int lIdx = mpBatches->AddValue(cEdEditModeStaticObjectBatcherBatch::GetComboItemText(pCombo->GetID()),
                                           pCombo.get(), pCombo->GetID());
      // The selection is found again by combo and not by index, since indices shift: if item 1 was
      // selected and item 0 is removed, the same combo is now item 0.
      if (pCombo.get() == pPrevious) lSelect = lIdx;
    }
  }
  const int lLast = mpBatches->GetNumValues() - 1;
  // A new batch, or a list that had no selection, selects the last entry; this relies on GetCombos
  // listing the newest combo last. If the selected combo was removed, pPrevious is null and
  // lSelect stays -1, so nothing is selected. An empty list gives -1 as well.
  if (mbJustAdded || !bHadSelection) lSelect = lLast;
  // Cleared here so that later refreshes keep the user's selection instead of jumping to the end
  // again.
  mbJustAdded = false;
  mpBatches->SetValue(lSelect, true, true, true);
  ShowSelectedCombo();
}

void cEdWindowStaticObjectBatcherBatch::OnDoAction(iEdAction* apAction) {
  (void)apAction;
  // Any action may touch combos, including an undo made from elsewhere in the editor, so the list
  // is rebuilt without looking at which one it was.
  RequestRefresh();
}

void cEdWindowStaticObjectBatcherBatch::OnUndoAction(iEdAction* apAction) {
  (void)apAction;
  RequestRefresh();
}

void cEdWindowStaticObjectBatcherBatch::OnAddPressed() {
  auto* pMap = dynamic_cast<cVykeMap*>(GetEditor() ? GetEditor()->GetWorld() : nullptr);
  if (pMap == nullptr) return;
  if (iEdAction* pAction = pMap->CreateActionAddStaticObjectCombo()) GetEditor()->AddAction(pAction);
  // Set ahead of the request below, because OnRefresh reads the flag and clears it.
  mbJustAdded = true;
  RequestRefresh();
}

void cEdWindowStaticObjectBatcherBatch::OnRemovePressed() {
  cEdStaticObjectCombo* pCombo = GetSelectedCombo();
  if (pCombo) {
    // The action is built from the combo's ID, and pCombo is not used after AddAction, since the
    // combo may be gone once the action has run.
    if (iEdAction* pAction = pCombo->GetMap()->CreateActionRemoveStaticObjectCombo(pCombo->GetID()))
      GetEditor()->AddAction(pAction);
  }
  RequestRefresh();
}

bool cEdWindowStaticObjectBatcherBatch::AddCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowStaticObjectBatcherBatch*>(apObject)->OnAddPressed();
  return true;
}

bool cEdWindowStaticObjectBatcherBatch::RemoveCallback(void* apObject, iWidget* apWidget,
                                                       const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowStaticObjectBatcherBatch*>(apObject)->OnRemovePressed();
  return true;
}

}  // namespace vyke
