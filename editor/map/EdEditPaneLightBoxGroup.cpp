/*
 * Adds a "BoxLights" tab to the pane of a group selection, from which the selected box lights are
 * put into or taken out of the map's irradiance sets and the sets rebuilt. AddSpecificInputs
 * compares the lights' set names with the map's sets and fills two lists, sets common to the
 * lights and sets none of them uses. Each list row carries its set as user data, which the button
 * handlers read back through PickedSet. Membership changes go out as transactions, and the pane is
 * rebuilt after them because its lists are worked out only when it is built.
 */
#include "editor/map/EdEditPaneLightBoxGroup.h"

#include <set>
#include <string>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/EdWindowIrradianceSetName.h"
#include "editor/map/EdWindowIrradianceSets.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

cVykeMap* cEdEditPaneLightBoxGroup::GetMap() const {
  return dynamic_cast<cVykeMap*>(GetObject() ? GetObject()->GetWorld() : nullptr);
}

// Reads the selection afresh at each call and leaves out components that are not box lights. An
// object that is not a selection gives an empty list.
std::vector<cEdObjBoxLight*> cEdEditPaneLightBoxGroup::GetLights() const {
  std::vector<cEdObjBoxLight*> vLights;
  if (auto* pSelection = dynamic_cast<cEdSelection*>(GetObject())) {
    for (iEdScnObject* pObject : pSelection->GetComponents()) {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject)) vLights.push_back(pLight);
    }
  }
  return vLights;
}

cWidgetButton* cEdEditPaneLightBoxGroup::AddButton(iWidget* apPage, cVector3f& avPos, const tWString& asText,
                                                   const tWString& asToolTip, float afGapAfter) {
  cWidgetButton* pButton = GetGuiSet()->CreateWidgetButton(avPos, cVector2f(150, 20), asText, apPage);
  pButton->SetDefaultFontSize(cVector2f(kEdInputFontSize));
  pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneLightBoxGroup::ButtonCallback);
  if (!asToolTip.empty()) {
    pButton->SetToolTip(asToolTip);
    pButton->SetToolTipEnabled(true);
  }
  // Moves the shared position past the 20-unit button and its gap: from y 10 with a gap of 5, the
  // next widget starts at 35.
  avPos.y += 20 + afGapAfter;
  return pButton;
}

void cEdEditPaneLightBoxGroup::AddSpecificInputs() {
  iEdEditPaneScnObjGroup::AddSpecificInputs();
  // Unlike the plain group pane's, this pane's batch name may hold blanks.
  if (GetNameBox()) GetNameBox()->SetIllegalChars(u"");
  cVykeMap* pMap = GetMap();
  cGuiSet* pSet = GetGuiSet();
  if (pMap == nullptr || pSet == nullptr || GetTabFrame() == nullptr) return;
  mpLightsTab = GetTabFrame()->AddTab(u"BoxLights");
  iWidget* pPage = mpLightsTab->GetContentFrame();
  const std::vector<cEdObjBoxLight*> vLights = GetLights();

  // The sets every light is in, and those any light is in; names the map does not know count not.
  std::set<cEdIrradianceSet*> setCommon, setUsed;
  // The common sets start as all the map's sets and are cut down light by light. With sets A, B
  // and C and lights in {A, B} and {B, C}, they shrink to {A, B} and then {B}, while the used sets
  // grow to {A, B, C}.
  for (const auto& pIrr : pMap->GetIrradianceSets()) setCommon.insert(pIrr.get());
  bool bAllInSets = !vLights.empty();
  for (cEdObjBoxLight* pLight : vLights) {
    // A light without set names does not narrow the common sets, but it clears the flag, so the
    // common list is not shown at all.
    if (pLight->GetIrradianceSetNames().empty()) {
      bAllInSets = false;
      continue;
    }
    std::set<cEdIrradianceSet*> setOwn;
    for (const tString& sName : pLight->GetIrradianceSetNames()) {
      if (cEdIrradianceSet* pIrr = pMap->GetIrradianceSet(sName)) setOwn.insert(pIrr);
    }
    setUsed.insert(setOwn.begin(), setOwn.end());
    std::set<cEdIrradianceSet*> setBoth;
    for (cEdIrradianceSet* pIrr : setCommon)
      if (setOwn.count(pIrr)) setBoth.insert(pIrr);
    setCommon.swap(setBoth);
  }

  cVector3f vPos(10, 10, 0.1f);
  // Removing and rebuilding a picked set need the common list, so these widgets exist only if
  // there is at least one light and each names a set.
  if (bAllInSets) {
    mpCommonSets = pSet->CreateWidgetListBox(vPos, cVector2f(150, 50), pPage);
    mpCommonSets->SetDefaultFontSize(cVector2f(kEdInputFontSize));
    mpCommonSets->AddCallback(eGuiMessage_SelectionChange, this, &cEdEditPaneLightBoxGroup::ListCallback);
    // In the map's order.
    for (const auto& pIrr : pMap->GetIrradianceSets()) {
      // The row keeps a raw pointer to the set, so it is good only while the map holds that set.
      if (setCommon.count(pIrr.get())) mpCommonSets->AddItem(cString::To16Char(pIrr->GetName()))->SetUserData(pIrr.get());
    }
    vPos.y += 50 + 5;
    mpRemove = AddButton(pPage, vPos, u"Remove from set", u"", 5);
    mpEditSets = AddButton(pPage, vPos, u"Edit SH IrrSets", u"", 15);
    mpRebuild = AddButton(pPage, vPos, u"Rebuild set", u"", 5);
    mpRebuildAll = AddButton(pPage, vPos, u"Rebuild all sets", u"", 15);
    // No row is picked yet; ListCallback enables these two buttons once one is.
    mpRemove->SetEnabled(false);
    mpRebuild->SetEnabled(false);
  }
  mpAddNew = AddButton(pPage, vPos, u"Add probes to new IrrSet",
                       u"Add selected lights as probes to a newly created irradiance set", 5);
  mpAddTo = AddButton(pPage, vPos, u"Add probes to IrrSet",
                      u"Add selected lights as probes to the irradiance set picked in the list below", 5);
  mpAddTo->SetEnabled(false);
  mpOtherSets = pSet->CreateWidgetListBox(vPos, cVector2f(150, 200), pPage);
  mpOtherSets->SetDefaultFontSize(cVector2f(kEdInputFontSize));
  mpOtherSets->AddCallback(eGuiMessage_SelectionChange, this, &cEdEditPaneLightBoxGroup::ListCallback);
  for (const auto& pIrr : pMap->GetIrradianceSets()) {
    // A set used by even one of the lights is left out, so the sets offered here are new to the
    // whole selection. "Default" is also left out when each light already names a set, but stays
    // on offer otherwise.
    if (setUsed.count(pIrr.get())) continue;
    if (bAllInSets && pIrr->GetName() == "Default") continue;
    mpOtherSets->AddItem(cString::To16Char(pIrr->GetName()))->SetUserData(pIrr.get());
  }
}

// A missing list and a list without a picked row both give null, which the handlers treat as
// nothing to do.
cEdIrradianceSet* cEdEditPaneLightBoxGroup::PickedSet(cWidgetListBox* apList) {
  const int lRow = apList ? apList->GetSelectedItem() : -1;
  return lRow >= 0 ? static_cast<cEdIrradianceSet*>(apList->GetItem(lRow)->GetUserData()) : nullptr;
}

void cEdEditPaneLightBoxGroup::OnRemoveFromSet() {
  cEdIrradianceSet* pIrr = PickedSet(mpCommonSets);
  if (pIrr == nullptr) return;
  // One removal per light in a single transaction, so one undo brings them all back. The
  // transaction's name matters: it contains "irradiance", the word RebuildOnIrradianceAction looks
  // for, and this handler asks for no rebuild itself.
  auto* pTransaction = new cEdTransaction(u"Remove lights from irradiance set");
  for (cEdObjBoxLight* pLight : GetLights()) pTransaction->AddAction(new cEdActionIrradianceSetRemoveLight(pIrr, pLight));
  AddAction(pTransaction);
}

void cEdEditPaneLightBoxGroup::OnEditSets() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pHandler) pHandler->AddPopUp(new cEdWindowIrradianceSets(mpEditor, tString()), true, true);
}

void cEdEditPaneLightBoxGroup::OnRebuildSet() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  cEdIrradianceSet* pIrr = PickedSet(mpCommonSets);
  // Checked before the status window is made, so an early return leaves no window without an
  // owner.
  if (pHandler == nullptr || pIrr == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(mpEditor);
  pWindow->AddSet(pIrr);
  pHandler->AddPopUp(pWindow, true, true);
}

void cEdEditPaneLightBoxGroup::OnRebuildAllSets() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  cVykeMap* pMap = GetMap();
  if (pHandler == nullptr || pMap == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(mpEditor);
  // Queues the map's sets in the map's order, including those that hold none of the selected
  // lights.
  for (const auto& pIrr : pMap->GetIrradianceSets()) pWindow->AddSet(pIrr.get());
  pHandler->AddPopUp(pWindow, true, true);
}

// Creating the set, adding the lights and building it form one transaction, so one undo takes back
// all three.
void cEdEditPaneLightBoxGroup::OnAddToNewSet() {
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr) return;
  tString sName;
  auto* pTransaction = new cEdTransaction(u"Add lights to new SH Irradiance Set as probes");
  // The action reports the name it chose through sName, which is how the new set is looked up
  // below. The pointer is kept because the naming window needs the action too.
  cEdActionAddIrradianceSet* pAddSet = pMap->CreateActionAddIrradianceSet("", &sName);
  pTransaction->AddAction(pAddSet);
  // The set is made at once, so the lights' steps below find it.
  pTransaction->DoNextAction();
  cEdIrradianceSet* pIrr = pMap->GetIrradianceSet(sName);
  if (pIrr == nullptr) {
    // The add-set step has already run, so it is undone before the transaction is deleted;
    // otherwise its effect on the map would remain with no undo step for it.
    pTransaction->UndoLastAction();
    delete pTransaction;
    return;
  }
  // The user names the set; the window renames it and the add-set action once confirmed.
  if (cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr) {
    pHandler->AddPopUp(new cEdWindowIrradianceSetName(mpEditor, GetHost(), pIrr, pAddSet), true, true);
  }
  pTransaction->AddAction(CreateAddLightsAction(pIrr, GetLights()));
  // Comes after the lights' step, so the build finds them in the set.
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pIrr, false));
  AddAction(pTransaction);
  if (GetHost()) GetHost()->RequestEditPaneRebuild();
}

void cEdEditPaneLightBoxGroup::OnAddToSet() {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pIrr = PickedSet(mpOtherSets);
  if (pMap == nullptr || pIrr == nullptr) return;
  auto* pTransaction = new cEdTransaction(u"Add lights to SH Irradiance set as probes");
  // The lights' step stands between two build actions that differ only in their last argument,
  // true before and false after. Keep the three in this order. The new-set handler has no leading
  // build, as its set starts without these lights.
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pIrr, true));
  pTransaction->AddAction(CreateAddLightsAction(pIrr, GetLights()));
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pIrr, false));
  AddAction(pTransaction);
  if (GetHost()) GetHost()->RequestEditPaneRebuild();
}

// Actions are recognised by their name alone, in lower case, so "Add lights to SH Irradiance set
// as probes" matches. An irradiance action named without that word would leave the lists out of
// date. Doing and undoing both come through here.
void cEdEditPaneLightBoxGroup::RebuildOnIrradianceAction(iEdAction* apAction) {
  if (apAction == nullptr || GetHost() == nullptr) return;
  if (cString::ToLowerCaseW(apAction->GetName()).find(u"irradiance") != tWString::npos) GetHost()->RequestEditPaneRebuild();
}

void cEdEditPaneLightBoxGroup::OnDoAction(iEdAction* apAction) { RebuildOnIrradianceAction(apAction); }
void cEdEditPaneLightBoxGroup::OnUndoAction(iEdAction* apAction) { RebuildOnIrradianceAction(apAction); }

// A static callback: apObject is the pane that AddButton registered, and the pressed widget is
// compared with the stored pointers to find the handler.
bool cEdEditPaneLightBoxGroup::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneLightBoxGroup*>(apObject);
  if (apWidget == pPane->mpRemove) pPane->OnRemoveFromSet();
  if (apWidget == pPane->mpEditSets) pPane->OnEditSets();
  if (apWidget == pPane->mpRebuild) pPane->OnRebuildSet();
  if (apWidget == pPane->mpRebuildAll) pPane->OnRebuildAllSets();
  if (apWidget == pPane->mpAddNew) pPane->OnAddToNewSet();
  if (apWidget == pPane->mpAddTo) pPane->OnAddToSet();
  return true;
}

// Picking a row changes only which buttons are enabled, never the map. The common list governs the
// remove and rebuild buttons, the other list the add button.
bool cEdEditPaneLightBoxGroup::ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneLightBoxGroup*>(apObject);
  if (apWidget == pPane->mpCommonSets) {
    const bool bPicked = PickedSet(pPane->mpCommonSets) != nullptr;
    if (pPane->mpRemove) pPane->mpRemove->SetEnabled(bPicked);
    if (pPane->mpRebuild) pPane->mpRebuild->SetEnabled(bPicked);
  } else if (apWidget == pPane->mpOtherSets && pPane->mpAddTo) {
    pPane->mpAddTo->SetEnabled(PickedSet(pPane->mpOtherSets) != nullptr);
  }
  return true;
}

}  // namespace vyke
