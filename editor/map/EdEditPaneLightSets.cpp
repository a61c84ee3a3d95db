/*
 * Builds the irradiance set controls of a box light's pane and turns their clicks into map
 * actions. AddSetControls makes one of two layouts and stores the widgets; the static callbacks
 * get the pane back from the user pointer and compare the sender with those members. List rows
 * carry the set itself as user data, which SelectedSet reads back for the handlers. Membership
 * changes go out through AddAction and then ask the host to rebuild the pane, so the lists are
 * filled afresh.
 */
#include "editor/map/EdEditPaneLightSets.h"

#include <string>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/EdWindowIrradianceSetName.h"
#include "editor/map/EdWindowIrradianceSets.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

const char16_t* const kAddToNewTip = u"Add current light as a probe to a newly created irradiance set";

}  // namespace

cVykeMap* cEdEditPaneLightSets::GetMap() const {
  return dynamic_cast<cVykeMap*>(GetObject() ? GetObject()->GetWorld() : nullptr);
}

// Moves avPos below the new button by its height of 20 and a gap of 5: a button at y 10 leaves the
// next one at y 35. An empty asToolTip leaves the tooltip untouched.
cWidgetButton* cEdEditPaneLightSets::AddButton(iWidget* apPage, cVector3f& avPos, const tWString& asText,
                                               const tWString& asToolTip) {
  cWidgetButton* pButton = GetGuiSet()->CreateWidgetButton(avPos, cVector2f(150, 20), asText, apPage);
  pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneLightSets::ButtonCallback);
  if (!asToolTip.empty()) {
    pButton->SetToolTip(asToolTip);
    pButton->SetToolTipEnabled(true);
  }
  avPos.y += 20 + 5;
  return pButton;
}

cWidgetListBox* cEdEditPaneLightSets::AddList(iWidget* apPage, cVector3f& avPos, float afZStep) {
  cWidgetListBox* pList =
      GetGuiSet()->CreateWidgetListBox(cVector3f(avPos.x, avPos.y, avPos.z + afZStep), cVector2f(150, 80), apPage);
  pList->AddCallback(eGuiMessage_SelectionChange, this, &cEdEditPaneLightSets::ListCallback);
  avPos.y += 80 + 5;
  return pList;
}

// Controls that a layout lacks keep their null pointers, so the callbacks must cope with
// mpOwnSets, mpRemove and the like being null when abProbe is false. Without a map, a box light or
// a GUI set, no control is made.
void cEdEditPaneLightSets::AddSetControls(iWidget* apPage, cVector3f& avPos, bool abProbe) {
  cVykeMap* pMap = GetMap();
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(GetObject());
  if (pMap == nullptr || pLight == nullptr || GetGuiSet() == nullptr) return;
  if (!abProbe) {
    mpAddNew = AddButton(apPage, avPos, u"Add to new IrrSet as SH probe", kAddToNewTip);
    mpAddSelected = AddButton(apPage, avPos, u"Add to IrrSet as SH probe",
                              u"Add current light as a probe to the irradiance set selected below");
    mpJoinSets = AddList(apPage, avPos, 1);
    for (const auto& pSet : pMap->GetIrradianceSets()) mpJoinSets->AddItem(cString::To16Char(pSet->GetName()))->SetUserData(pSet.get());
  } else {
    mpOwnSets = AddList(apPage, avPos, 0.5f);
    // The recorded names are kept sorted.
    for (const tString& sName : pLight->GetIrradianceSetNames()) {
      // If the lookup gives null, the row still shows its name, but SelectedSet treats it as no
      // selection, so Remove and Rebuild stay disabled for it.
      mpOwnSets->AddItem(cString::To16Char(sName))->SetUserData(pMap->GetIrradianceSet(sName));
    }
    mpRemove = AddButton(apPage, avPos, u"Remove from set", u"");
    mpEditSets = AddButton(apPage, avPos, u"Edit Sets", u"");
    mpRebuild = AddButton(apPage, avPos, u"Rebuild set", u"");
    mpRebuildAll = AddButton(apPage, avPos, u"Rebuild all sets", u"");
    // AddButton has already left a gap of 5, so 10 more makes 15 and sets the joining controls
    // apart from those above.
    avPos.y += 15 - 5;
    mpAddNew = AddButton(apPage, avPos, u"Add to new IrrSet as SH probe", kAddToNewTip);
    mpAddSelected = AddButton(apPage, avPos, u"Add to other SH IrrSet", u"");
    mpJoinSets = AddList(apPage, avPos, 1);
    // The default set is never offered, nor one the light is in already.
    for (int i = 1; i < pMap->GetIrradianceSetNum(); ++i) {
      cEdIrradianceSet* pSet = pMap->GetIrradianceSet(i);
      if (pSet == nullptr) continue;
      bool bMember = false;
      // Names are resolved to sets before the comparison; pSet is non-null here, so a name that
      // finds nothing can't count as membership.
      for (const tString& sName : pLight->GetIrradianceSetNames()) bMember |= pMap->GetIrradianceSet(sName) == pSet;
      if (!bMember) mpJoinSets->AddItem(cString::To16Char(pSet->GetName()))->SetUserData(pSet);
    }
    // Buttons that act on a picked row start disabled until ListCallback sees a row with a set;
    // the others need no row.
    mpRemove->SetEnabled(false);
    mpRebuild->SetEnabled(false);
  }
  mpAddSelected->SetEnabled(false);
}

// Gives null for a missing list, for no selection (a row below 0) and for a row without a set, so
// handlers need one test. The cast relies on rows carrying nothing but cEdIrradianceSet pointers.
cEdIrradianceSet* cEdEditPaneLightSets::SelectedSet(cWidgetListBox* apList) {
  const int lRow = apList ? apList->GetSelectedItem() : -1;
  return lRow >= 0 ? static_cast<cEdIrradianceSet*>(apList->GetItem(lRow)->GetUserData()) : nullptr;
}

void cEdEditPaneLightSets::RequestRebuild() {
  if (GetHost()) GetHost()->RequestEditPaneRebuild();
}

void cEdEditPaneLightSets::OnAddToNewSet() {
  cVykeMap* pMap = GetMap();
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(GetObject());
  if (pMap == nullptr || pLight == nullptr || mpEditor == nullptr) return;
  tString sName;
  auto* pTransaction = new cEdTransaction(u"Add light to new Irradiance set");
  // This call fills sName, which is the key for finding the set once the action has run.
  cEdActionAddIrradianceSet* pAddSet = pMap->CreateActionAddIrradianceSet("", &sName);
  pTransaction->AddAction(pAddSet);
  // The set is made at once, so the light's steps below find it.
  pTransaction->DoNextAction();
  cEdIrradianceSet* pSet = pMap->GetIrradianceSet(sName);
  if (pSet == nullptr) {
    // Without a set the later steps have nothing to refer to. The transaction hasn't reached
    // AddAction yet, so it is unwound and freed here.
    pTransaction->UndoLastAction();
    delete pTransaction;
    return;
  }
  // The user names the set; the window renames it and the add-set action once confirmed.
  if (cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr) {
    pHandler->AddPopUp(new cEdWindowIrradianceSetName(mpEditor, GetHost(), pSet, pAddSet), true, true);
  }
  pTransaction->AddAction(new cEdActionIrradianceSetAddLight(pSet, pLight));
  // No build step flagged for undo is needed, because undoing the transaction takes the new set
  // away as well.
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pSet, false));
  AddAction(pTransaction);
  RequestRebuild();
}

void cEdEditPaneLightSets::OnAddToSelectedSet() {
  cVykeMap* pMap = GetMap();
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(GetObject());
  cEdIrradianceSet* pSet = SelectedSet(mpJoinSets);
  if (pMap == nullptr || pLight == nullptr || pSet == nullptr) return;
  auto* pTransaction = new cEdTransaction(u"Add light to Irradiance set");
  // Two build steps enclose the join. The last one rebuilds with the light in the set; when the
  // steps are undone in reverse, the first, flagged to build on undo, comes after the light has
  // left. Placed after the join, it would build with the light still a member.
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pSet, true));
  pTransaction->AddAction(new cEdActionIrradianceSetAddLight(pSet, pLight));
  pTransaction->AddAction(new cEdActionBuildIrradianceSet(pMap, pSet, false));
  AddAction(pTransaction);
  RequestRebuild();
}

void cEdEditPaneLightSets::OnRemoveFromSet() {
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(GetObject());
  cEdIrradianceSet* pSet = SelectedSet(mpOwnSets);
  if (pLight == nullptr || pSet == nullptr) return;
  AddAction(new cEdActionIrradianceSetRemoveLight(pSet, pLight));
  RequestRebuild();
}

void cEdEditPaneLightSets::OnEditSets() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pHandler) pHandler->AddPopUp(new cEdWindowIrradianceSets(mpEditor, tString()), true, true);
}

void cEdEditPaneLightSets::OnRebuildSet() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  cEdIrradianceSet* pSet = SelectedSet(mpOwnSets);
  if (pHandler == nullptr || pSet == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(mpEditor);
  pWindow->AddSet(pSet);
  pHandler->AddPopUp(pWindow, true, true);
}

void cEdEditPaneLightSets::OnRebuildAllSets() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  cVykeMap* pMap = GetMap();
  if (pHandler == nullptr || pMap == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(mpEditor);
  // Takes in the default set at index 0 too, which the probe layout doesn't offer for joining.
  for (const auto& pSet : pMap->GetIrradianceSets()) pWindow->AddSet(pSet.get());
  pHandler->AddPopUp(pWindow, true, true);
}

bool cEdEditPaneLightSets::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneLightSets*>(apObject);
  if (apWidget == pPane->mpAddNew) pPane->OnAddToNewSet();
  if (apWidget == pPane->mpAddSelected) pPane->OnAddToSelectedSet();
  if (apWidget == pPane->mpRemove) pPane->OnRemoveFromSet();
  if (apWidget == pPane->mpEditSets) pPane->OnEditSets();
  if (apWidget == pPane->mpRebuild) pPane->OnRebuildSet();
  if (apWidget == pPane->mpRebuildAll) pPane->OnRebuildAllSets();
  return true;
}

bool cEdEditPaneLightSets::ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneLightSets*>(apObject);
  if (apWidget == pPane->mpOwnSets) {
    const bool bSelected = SelectedSet(pPane->mpOwnSets) != nullptr;
    if (pPane->mpRemove) pPane->mpRemove->SetEnabled(bSelected);
    if (pPane->mpRebuild) pPane->mpRebuild->SetEnabled(bSelected);
  } else if (apWidget == pPane->mpJoinSets && pPane->mpAddSelected) {
    pPane->mpAddSelected->SetEnabled(SelectedSet(pPane->mpJoinSets) != nullptr);
  }
  return true;
}

}  // namespace vyke
