/*
 * Lets the user edit the map's irradiance sets: a list of sets on one side, the picked set's
 * properties and its probes, which are box lights, on the other. Refreshes copy the map into the
 * widgets; edits go back as editor actions, except for the preview, which is written directly.
 * mbFilling is raised while the window writes its own widgets, so that those writes aren't taken
 * for user edits. Row n of the set list is set n of the map, and set 0 is special: it can't be
 * renamed, deleted or chosen as a destination.
 */
#include "editor/map/EdWindowIrradianceSets.h"

#include <cmath>
#include <memory>

#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/system/String.h"

namespace vyke {

// asSetToSelect names the set to pick each time the window is activated; when it is empty,
// activation leaves the pick as it was.
cEdWindowIrradianceSets::cEdWindowIrradianceSets(iEditor* apEditor, const tString& asSetToSelect)
    : iEdPopUp(apEditor, kName, true, false), msSetToSelect(asSetToSelect) {
  SetDestroyOnClose(true);
}

cVykeMap* cEdWindowIrradianceSets::GetMap() const {
  return GetEditor() ? dynamic_cast<cVykeMap*>(GetEditor()->GetWorld()) : nullptr;
}

iEdEditMode* cEdWindowIrradianceSets::GetSelectMode() const {
  cEdEditModeHandler* pModes = GetEditor() ? GetEditor()->GetEditModeHandler() : nullptr;
  return pModes ? pModes->GetEditMode(u"Select") : nullptr;
}

// Captions are the keys here and in ButtonCallback. RefreshProperties relies on "Delete" and
// "Clone" being found, so renaming a button means changing each of these places.
cWidgetButton* cEdWindowIrradianceSets::GetButton(const tWString& asText) const {
  for (cWidgetButton* pButton : mvButtons)
    if (pButton->GetText() == asText) return pButton;
  return nullptr;
}

// The label is the input's key: RefreshProperties finds the widget by it and casts to the kind
// that OnCreateLayout made, so label and kind have to be changed together.
iEdInput* cEdWindowIrradianceSets::GetInput(const tWString& asLabel) const {
  for (iEdInput* pInput : mvInputs)
    if (pInput->GetLabelWidget() && pInput->GetLabelWidget()->GetText() == asLabel) return pInput;
  return nullptr;
}

// Uses the row directly as the map's set index and not the row's user data. That holds only while
// the rows are in map order, as FillSetList writes them.
cEdIrradianceSet* cEdWindowIrradianceSets::GetSelectedSet() const {
  cVykeMap* pMap = GetMap();
  const int lRow = mpSetList ? mpSetList->GetSelectedItem() : -1;
  return pMap && lRow >= 0 ? pMap->GetIrradianceSet(lRow) : nullptr;
}

void cEdWindowIrradianceSets::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  pBG->SetText(kName);
  SetSize(cVector2f(kWidth, kHeight));

  // A list box draws its background half a z step behind itself: both lists stand one step in
  // front of the window, or the window's background would cover theirs.
  mpSetList = pSet->CreateWidgetListBox(cVector3f(20, 35, 1), cVector2f(150, 150), pBG);
  mpSetList->AddCallback(eGuiMessage_SelectionChange, this, SetListCallback);
  // Buttons with mpGroup as parent act on the picked set. Those placed on the window stay outside
  // the group that RefreshProperties enables and disables, so "Delete" and "Clone" are switched
  // one by one there.
  auto Button = [&](const cVector3f& avPos, const cVector2f& avSize, const tWString& asText, const tWString& asTip,
                    iWidget* apParent) {
    cWidgetButton* pButton = pSet->CreateWidgetButton(avPos, avSize, asText, apParent);
    pButton->SetToolTip(asTip);
    pButton->SetToolTipEnabled(true);
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, ButtonCallback);
    mvButtons.push_back(pButton);
    return pButton;
  };
  Button(cVector3f(20, 190, 0.1f), cVector2f(70, 20), u"Create", u"Creates a new Irradiance set", pBG);
  Button(cVector3f(95, 190, 0.1f), cVector2f(70, 20), u"Delete", u"Deletes the currently selected Irradiance set",
         pBG);
  Button(cVector3f(20, 220, 0.1f), cVector2f(150, 20), u"Clone", u"Clones the currently selected Irradiance set", pBG);
  Button(cVector3f(20, 260, 0.1f), cVector2f(150, 20), u"Build all sets", u"Builds irradiance data for all sets.",
         pBG);

  mpGroup = pSet->CreateWidgetDummy(cVector3f(190, 35, 0.1f), pBG);
  float fY = 0;
  // Registers the input for GetInput and moves fY below it: an input 25 high at 0 puts the next
  // one at 35. The input is created with the old fY, since the argument is evaluated before this
  // body runs.
  auto Place = [&](iEdInput* apInput, const tWString& asHelp) {
    apInput->SetToolTip(asHelp);
    mvInputs.push_back(apInput);
    fY += apInput->GetHandle()->GetSize().y + 10;
    return apInput;
  };
  Place(CreateInputString(cVector3f(0, fY, 0.1f), u"Name", mpGroup), u"Name of the set");
  auto* pPriority = static_cast<cEdInputNumber*>(CreateInputNumber(cVector3f(0, fY, 0.1f), u"Priority", mpGroup, -1, 1));
  pPriority->SetDecimals(0);
  // Shares the row of "Priority", 20 to its right and half its height down. It must be made before
  // Place(pPriority) moves fY on, and it is registered by hand so that it takes no row of its own.
  cEdInputBool* pPreview = CreateInputBool(
      cVector3f(pPriority->GetHandle()->GetSize().x + 20, fY + pPriority->GetHandle()->GetSize().y * 0.5f, 0.1f),
      u"Preview", mpGroup);
  pPreview->SetToolTip(u"Preview this set");
  mvInputs.push_back(pPreview);
  Place(pPriority, u"Priority of this set. Lowest means it will be faded in first");
  auto* pBoost = CreateInputNumber(cVector3f(0, fY, 0.1f), u"LightBoost", mpGroup, -1, 0.1f);
  pBoost->SetLowerBound(true, 0);
  Place(pBoost, u"Factor that amplifies light generation");
  auto* pDistance = CreateInputNumber(cVector3f(0, fY, 0.1f), u"MaxDistance", mpGroup, -1, 10);
  pDistance->SetLowerBound(true, 0);
  Place(pDistance, u"Maximum distance a probe should search for bounces");
  auto* pBounces = CreateInputNumber(cVector3f(0, fY, 0.1f), u"BounceNum", mpGroup, -1, 1);
  pBounces->SetDecimals(0);
  pBounces->SetLowerBound(true, 0);
  Place(pBounces, u"Number of bounces the probes should do");
  cEdInputEnum* pQuality = CreateInputEnum(cVector3f(0, fY, 0.1f), u"Quality", mpGroup);
  // RefreshProperties picks the entry by its text, so these texts have to match what the set's
  // GetQualityText returns. The picked text is also what a change writes to the set.
  pQuality->AddValue(u"Test", nullptr, 2);
  pQuality->AddValue(u"Normal", nullptr, 1);
  pQuality->AddValue(u"Production", nullptr, 0);
  Place(pQuality, u"Quality of the generation");
  Place(CreateInputBool(cVector3f(0, fY, 0.1f), u"UseFog", mpGroup), u"Sets if fog should affect probes");
  Place(CreateInputBool(cVector3f(0, fY, 0.1f), u"UseDepthOfField", mpGroup),
        u"Sets if depth of field should affect probes");
  Place(CreateInputBool(cVector3f(0, fY, 0.1f), u"UseSkybox", mpGroup),
        u"Sets if the skybox should be used when no object is hit");
  Button(cVector3f(0, fY, 0.1f), cVector2f(150, 20), u"Build set",
         u"Builds irradiance data for the current set. Must be done for any changes to make effect.", mpGroup);

  mpProbeList = pSet->CreateWidgetListBox(cVector3f(200, 0, 1), cVector2f(150, 200), mpGroup);
  mpProbeList->SetAllowMultiSelection(true);
  mpProbeList->SetToolTip(u"Probes assigned to this set");
  mpProbeList->SetToolTipEnabled(true);
  mpProbeList->AddCallback(eGuiMessage_SelectionChange, this, ProbeListCallback);
  const tWString sAssignTip = u"Assign selected probes to the destination set";
  mpAssign = Button(cVector3f(200, 210, 0.1f), cVector2f(20, 20), u">", sAssignTip, mpGroup);
  mpDestination = pSet->CreateWidgetComboBox(cVector3f(230, 210, 0.1f), cVector2f(120, 20), u"", mpGroup);
  mpDestination->SetToolTip(sAssignTip);
  mpDestination->SetToolTipEnabled(true);
  Button(cVector3f(200, 235, 0.1f), cVector2f(150, 20), u"Remove probes", u"Remove selected probes from this set",
         mpGroup);
}

void cEdWindowIrradianceSets::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  if (!abX || mpSetList == nullptr) return;
  FillSetList();
  // The name is looked for among the rows just filled, and the first match wins. Without a match,
  // the row that FillSetList kept stays picked.
  if (!msSetToSelect.empty()) {
    for (int i = 0; i < mpSetList->GetItemNum(); ++i) {
      if (mpSetList->GetItem(i)->GetText() == cString::To16Char(msSetToSelect)) {
        mpSetList->SetSelectedItem(i, true, false);
        break;
      }
    }
  }
  // Called outright, so the properties are filled even when no row was picked above.
  RefreshProperties();
}

// The order matters: RefreshProperties reads the picked row, which FillSetList clears away and
// picks again.
void cEdWindowIrradianceSets::OnRefresh() {
  FillSetList();
  RefreshProperties();
}

// Filters by the action's name, in either case of letters. "Clone IrrSet" and "Remove light from
// set" don't contain the word, so OnClone and OnRemoveProbes have to ask for their refresh
// themselves.
void cEdWindowIrradianceSets::OnAction(iEdAction* apAction) {
  if (apAction == nullptr) return;
  if (cString::ToLowerCaseW(apAction->GetName()).find(u"irradiance") != tWString::npos) RequestRefresh();
}

// The probe rows show names read from the lights, so a changed box light makes them out of date.
// Changes to other types are passed over, as the list holds no such objects.
void cEdWindowIrradianceSets::OnObjectChange(iEdObject* apObject) {
  iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  cVykeMap* pMap = GetMap();
  iEdObjectType* pBoxType = pMap ? pMap->GetTypeByName(u"Light.Box") : nullptr;
  if (GetSelectedSet() && pType && pBoxType && pType->IsA(pBoxType)) FillProbeList();
}

// The rows' highlighting copies the Select mode's selection, so a selection made in a viewport
// must reach the list. The fill runs under mbFilling and therefore doesn't send the selection back
// as another action.
void cEdWindowIrradianceSets::OnSelectionChange() {
  if (GetSelectedSet()) FillProbeList();
}

void cEdWindowIrradianceSets::FillSetList() {
  cVykeMap* pMap = GetMap();
  if (mpSetList == nullptr || pMap == nullptr) return;
  mbFilling = true;
  // The pick is kept by row and not by set. With four sets and row 2 picked, deleting that set
  // leaves row 2 picked, now showing the former set 3; with row 3 picked, three rows remain and
  // none is picked again.
  const int lRow = mpSetList->GetSelectedItem();
  mpSetList->ClearItems();
  for (int i = 0; i < pMap->GetIrradianceSetNum(); ++i) {
    cEdIrradianceSet* pSet = pMap->GetIrradianceSet(i);
    mpSetList->AddItem(cString::To16Char(pSet->GetName()))->SetUserData(pSet);
  }
  if (lRow >= 0 && lRow < mpSetList->GetItemNum()) mpSetList->SetSelectedItem(lRow, true, false);
  mbFilling = false;
}

// Fills the right side from the picked set. Without one, it shows zeros and empty lists and
// disables the whole group, so no values of an earlier set stay behind.
void cEdWindowIrradianceSets::RefreshProperties() {
  if (mpSetList == nullptr) return;
  cEdIrradianceSet* pSet = GetSelectedSet();
  auto* pName = static_cast<cEdInputString*>(GetInput(u"Name"));
  auto Number = [this](const tWString& asLabel) { return static_cast<cEdInputNumber*>(GetInput(asLabel)); };
  auto Bool = [this](const tWString& asLabel) { return static_cast<cEdInputBool*>(GetInput(asLabel)); };
  auto* pQuality = static_cast<cEdInputEnum*>(GetInput(u"Quality"));
  mbFilling = true;
  if (pSet) {
    pName->SetValueString(cString::To16Char(pSet->GetName()), false);
    Number(u"Priority")->SetValue(static_cast<float>(pSet->GetPriority()), false);
    Bool(u"Preview")->SetValue(pSet->GetPreview(), false);
    Number(u"LightBoost")->SetValue(pSet->GetLightBoost(), false);
    Number(u"MaxDistance")->SetValue(pSet->GetMaxDistance(), false);
    Number(u"BounceNum")->SetValue(static_cast<float>(pSet->GetBounceNum()), false);
    pQuality->SetValueString(cString::To16Char(pSet->GetQualityText()), false);
    Bool(u"UseFog")->SetValue(pSet->GetUseFog(), false);
    Bool(u"UseDepthOfField")->SetValue(pSet->GetUseDepthOfField(), false);
    Bool(u"UseSkybox")->SetValue(pSet->GetUseSkybox(), false);
    // Comes after the values because FillProbeList ends with mbFilling false: an input written
    // below this line would no longer be guarded against being taken for an edit.
    FillProbeList();
    FillDestinationList();
    // Row 0 keeps its name. The same bound decides about "Delete" below and is checked again in
    // OnDelete.
    pName->SetCanEdit(mpSetList->GetSelectedItem() > 0);
  } else {
    pName->SetValueString(u"", false);
    for (const char16_t* pLabel : {u"Priority", u"LightBoost", u"MaxDistance", u"BounceNum"})
      Number(pLabel)->SetValue(0, false);
    for (const char16_t* pLabel : {u"Preview", u"UseFog", u"UseDepthOfField", u"UseSkybox"})
      Bool(pLabel)->SetValue(false, false);
    pQuality->SetValue(0, false);
    mpDestination->ClearItems();
    mpProbeList->ClearItems();
    mpAssign->SetEnabled(false);
  }
  mbFilling = false;
  // Row 0 and a negative row, meaning no pick, both disable "Delete". "Clone" takes any picked
  // set, row 0 included.
  GetButton(u"Delete")->SetEnabled(mpSetList->GetSelectedItem() > 0);
  GetButton(u"Clone")->SetEnabled(pSet != nullptr);
  mpGroup->SetEnabled(pSet != nullptr);
}

void cEdWindowIrradianceSets::FillProbeList() {
  cEdIrradianceSet* pSet = GetSelectedSet();
  if (mpProbeList == nullptr) return;
  mbFilling = true;
  // Scroll position and cursor are read before the rows go and put back by index, so that a
  // refill, which happens at each selection change, doesn't lose the user's place. An index past
  // the new end is dropped: a cursor at 6 isn't restored when five probes are left.
  const int lFirst = mpProbeList->GetFirstVisibleItem();
  const int lCursor = mpProbeList->GetCurrentItem();
  mpProbeList->ClearItems();
  iEdEditMode* pSelect = GetSelectMode();
  if (pSet) {
    // In the set's own order, the one its build walks.
    for (cEdObjBoxLight* pLight : pSet->GetLights()) {
      mpProbeList->AddItem(pLight->GetName())->SetUserData(pLight);
      // The row just added is the last one, hence the item count less one.
      if (pSelect && pLight->IsSelectedBy(pSelect))
        mpProbeList->SetSelectedItem(mpProbeList->GetItemNum() - 1, false, false, 1, false);
    }
  }
  if (lFirst >= 0 && lFirst < mpProbeList->GetItemNum()) mpProbeList->SetFirstVisibleItem(lFirst);
  if (lCursor >= 0 && lCursor < mpProbeList->GetItemNum()) mpProbeList->SetCurrentItem(lCursor, false);
  mbFilling = false;
  // The refill has rebuilt the highlighting on which the assign button depends, so its state is
  // worked out again.
  UpdateAssignButton();
}

void cEdWindowIrradianceSets::FillDestinationList() {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pSelected = GetSelectedSet();
  if (mpDestination == nullptr || pMap == nullptr) return;
  mpDestination->ClearItems();
  // Starts at 1, so set 0 is not offered, and leaves out the picked set: with sets 0 to 3 and set
  // 2 picked, the entries are sets 1 and 3. A combo row is therefore no set index, and OnAssign
  // takes the set from the item's user data.
  for (int i = 1; i < pMap->GetIrradianceSetNum(); ++i) {
    cEdIrradianceSet* pSet = pMap->GetIrradianceSet(i);
    if (pSet != pSelected) mpDestination->AddItem(cString::To16Char(pSet->GetName()))->SetUserData(pSet);
  }
  if (mpDestination->GetItemNum() > 0) mpDestination->SetSelectedItem(0, false, false);
  mpAssign->SetEnabled(mpDestination->GetItemNum() > 0);
}

// Goes from the selected rows to the lights that FillProbeList stored as their user data. The
// pointers are those of the last fill, so the rows must be refilled when a set's lights change.
// Empty when nothing is selected or there is no list yet.
std::vector<cEdObjBoxLight*> cEdWindowIrradianceSets::SelectedProbes() const {
  std::vector<cEdObjBoxLight*> vLights;
  for (int i = 0; mpProbeList && i < mpProbeList->GetMultiSelectedItemNum(); ++i) {
    cWidgetItem* pItem = mpProbeList->GetItem(mpProbeList->GetMultiSelectedItem(i));
    if (pItem) vLights.push_back(static_cast<cEdObjBoxLight*>(pItem->GetUserData()));
  }
  return vLights;
}

void cEdWindowIrradianceSets::UpdateAssignButton() {
  if (mpAssign && mpDestination)
    mpAssign->SetEnabled(mpDestination->GetSelectedItem() >= 0 && !SelectedProbes().empty());
}

// The label decides both the property and the type the input is cast to. Each accepted edit except
// "Preview" becomes one undoable action. False is returned during a fill, without a picked set and
// for an unknown label; a refused name returns true, as the message box has answered it.
bool cEdWindowIrradianceSets::OnInputValueChange(iEdInput* apInput) {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pSet = GetSelectedSet();
  if (mbFilling || pMap == nullptr || pSet == nullptr || GetEditor() == nullptr) return false;
  const tWString sLabel = apInput->GetLabelWidget() ? apInput->GetLabelWidget()->GetText() : tWString();
  auto Number = [apInput]() { return static_cast<cEdInputNumber*>(apInput)->GetValue(); };
  auto Bool = [apInput]() { return static_cast<cEdInputBool*>(apInput)->GetValue(); };
  iEdAction* pAction = nullptr;
  if (sLabel == u"Name") {
    const tString sName = cString::To8Char(static_cast<cEdInputString*>(apInput)->GetValueText());
    if (pMap->GetIrradianceSet(sName)) {
      GetGuiSet()->CreatePopUpMessageBox(u"Error", u"Name already in use, choose a different one", u"OK", u"",
                                         nullptr, nullptr);
      return true;
    }
    // The number counts within the template's type, so type and number together name the property.
    // Strings: 0 name, 1 quality. Integers: 0 bounces, 1 quality, 2 priority. Floats: 0 light
    // boost, 1 maximum distance. Booleans: 0 fog, 1 depth of field, 2 skybox. A wrong type with a
    // right number would change another property.
    pAction = new cEdActionSetIrradianceSetProperty<tString>(pSet, 0, sName);
  } else if (sLabel == u"Priority") {
    // The input holds a float, and trunc cuts it towards zero: 2.9 becomes 2 and -1.5 becomes -1.
    // "Priority" has no lower bound, so negative values do get here.
    pAction = new cEdActionSetIrradianceSetProperty<int>(pSet, 2, static_cast<int>(std::trunc(Number())));
  } else if (sLabel == u"Preview") {
    // Goes straight into the set with no undo step, so the map has to be told here to apply its
    // sets.
    pSet->SetPreview(Bool());
    pMap->ApplyIrradianceSets();
    return true;
  } else if (sLabel == u"LightBoost") {
    pAction = new cEdActionSetIrradianceSetProperty<float>(pSet, 0, Number());
  } else if (sLabel == u"MaxDistance") {
    pAction = new cEdActionSetIrradianceSetProperty<float>(pSet, 1, Number());
  } else if (sLabel == u"BounceNum") {
    pAction = new cEdActionSetIrradianceSetProperty<int>(pSet, 0, static_cast<int>(std::trunc(Number())));
  } else if (sLabel == u"Quality") {
    pAction = new cEdActionSetIrradianceSetProperty<tString>(
        pSet, 1, cString::To8Char(static_cast<cEdInputEnum*>(apInput)->GetSelectedValueString()));
  } else if (sLabel == u"UseFog" || sLabel == u"UseDepthOfField" || sLabel == u"UseSkybox") {
    const int lIndex = sLabel == u"UseFog" ? 0 : sLabel == u"UseDepthOfField" ? 1 : 2;
    pAction = new cEdActionSetIrradianceSetProperty<bool>(pSet, lIndex, Bool());
  } else {
    return false;
  }
  GetEditor()->AddAction(pAction);
  return true;
}

void cEdWindowIrradianceSets::OnCreate() {
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr || GetEditor() == nullptr) return;
  GetEditor()->AddAction(pMap->CreateActionAddIrradianceSet(""));
  RequestRefresh();
}

void cEdWindowIrradianceSets::OnDelete() {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pSet = GetSelectedSet();
  // Refuses row 0 by itself and doesn't lean on the button being disabled.
  if (pMap == nullptr || pSet == nullptr || mpSetList->GetSelectedItem() < 1 || GetEditor() == nullptr) return;
  GetEditor()->AddAction(pMap->CreateActionRemoveIrradianceSet(pSet));
  RequestRefresh();
}

// Puts the new set, its properties and its lights into one transaction, so a single undo takes
// back the whole clone.
void cEdWindowIrradianceSets::OnClone() {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pSource = GetSelectedSet();
  if (pMap == nullptr || pSource == nullptr || GetEditor() == nullptr) return;
  auto* pTransaction = new cEdTransaction(u"Clone IrrSet");
  tString sName;
  pTransaction->AddAction(pMap->CreateActionAddIrradianceSet(pSource->GetName(), &sName));
  // The add action has to run now, because the actions below need a pointer to the new set. The
  // set is then found by the name that came back in sName, since the source's own name is already
  // in use.
  pTransaction->DoNextAction();
  cEdIrradianceSet* pClone = pMap->GetIrradianceSet(sName);
  if (pClone) {
    // Values equal to the new set's defaults fail their Create and are left out.
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<int>(pClone, 0, pSource->GetBounceNum()));
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<float>(pClone, 0, pSource->GetLightBoost()));
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<float>(pClone, 1, pSource->GetMaxDistance()));
    // Copies the quality as a number, while the window's own input sets it as text through string
    // property 1.
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<int>(pClone, 1, pSource->GetQuality()));
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<bool>(pClone, 0, pSource->GetUseFog()));
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<bool>(pClone, 1, pSource->GetUseDepthOfField()));
    pTransaction->AddAction(new cEdActionSetIrradianceSetProperty<bool>(pClone, 2, pSource->GetUseSkybox()));
    // The clone refers to the same light objects as the source; no light is duplicated.
    for (cEdObjBoxLight* pLight : pSource->GetLights())
      pTransaction->AddAction(new cEdActionIrradianceSetAddLight(pClone, pLight));
  }
  GetEditor()->AddAction(pTransaction);
  RequestRefresh();
}

// Hands the sets to a build status window: in map order for all of them, or just the picked one.
// They are added before the pop-up is, so the window has its full list when it is shown.
void cEdWindowIrradianceSets::OnBuild(bool abAll) {
  cVykeMap* pMap = GetMap();
  cEdWindowHandler* pHandler = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  if (pMap == nullptr || pHandler == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(GetEditor());
  if (abAll) {
    for (int i = 0; i < pMap->GetIrradianceSetNum(); ++i) pWindow->AddSet(pMap->GetIrradianceSet(i));
  } else {
    pWindow->AddSet(GetSelectedSet());
  }
  pHandler->AddPopUp(pWindow, true, true);
}

void cEdWindowIrradianceSets::OnProbeSelectionChange() {
  // FillProbeList copies the selection from the editor into the list. Answering those changes
  // would send the same selection back as a new action.
  if (mbFilling) return;
  UpdateAssignButton();
  // A dynamic_cast of a null mode gives null, so a missing Select mode and one without a selection
  // both end at the check below.
  auto* pHolder = dynamic_cast<iEdSelectionHolder*>(GetSelectMode());
  cEdSelection* pSelection = pHolder ? pHolder->GetSelection() : nullptr;
  if (pSelection == nullptr || GetEditor() == nullptr) return;
  tEdScnObjList lstObjects;
  for (cEdObjBoxLight* pLight : SelectedProbes()) lstObjects.push_back(pLight);
  // The selection may give no action at all, and then no undo step is added.
  if (iEdAction* pAction = pSelection->CreateSelectObjectsAction(lstObjects)) GetEditor()->AddAction(pAction);
}

void cEdWindowIrradianceSets::OnAssign() {
  const std::vector<cEdObjBoxLight*> vLights = SelectedProbes();
  const int lRow = mpDestination ? mpDestination->GetSelectedItem() : -1;
  cWidgetItem* pItem = lRow >= 0 ? mpDestination->GetItem(lRow) : nullptr;
  auto* pDestination = pItem ? static_cast<cEdIrradianceSet*>(pItem->GetUserData()) : nullptr;
  if (vLights.empty() || pDestination == nullptr || GetEditor() == nullptr) return;
  // A null transaction adds no undo step, while the pane is asked to rebuild either way.
  if (cEdTransaction* pTransaction = CreateAddLightsAction(pDestination, vLights)) GetEditor()->AddAction(pTransaction);
  // The selected lights' pane lists their sets: it is made again with the new ones.
  if (auto* pHost = dynamic_cast<iEdEditPaneHost*>(GetSelectMode())) pHost->RequestEditPaneRebuild();
}

void cEdWindowIrradianceSets::OnRemoveProbes() {
  cVykeMap* pMap = GetMap();
  cEdIrradianceSet* pSet = GetSelectedSet();
  const std::vector<cEdObjBoxLight*> vLights = SelectedProbes();
  if (pMap == nullptr || pSet == nullptr || vLights.empty() || GetEditor() == nullptr) return;
  // One removal for each selected probe goes into a single transaction, so one undo puts them all
  // back.
  auto* pTransaction = new cEdTransaction(u"Remove light from set");
  for (cEdObjBoxLight* pLight : vLights) pTransaction->AddAction(new cEdActionIrradianceSetRemoveLight(pSet, pLight));
  // A pane of selected box lights lists their sets: it is made again once they left this one.
  auto* pHolder = dynamic_cast<iEdSelectionHolder*>(GetSelectMode());
  cEdSelectionType* pSelectionType =
      pHolder && pHolder->GetSelection() ? pHolder->GetSelection()->GetSelectionType() : nullptr;
  // Brought up to date first, so that the common type read next fits the present selection.
  if (pSelectionType) pSelectionType->UpdateFromSelection();
  iEdScnObjType* pCommon = pSelectionType ? pSelectionType->GetCommonType() : nullptr;
  iEdObjectType* pBoxType = pMap->GetTypeByName(u"Light.Box");
  // True only if the selection's common type is the box light type or derives from it. It is
  // worked out before the transaction runs, and the rebuild is asked for afterwards, so that the
  // new pane lists the sets as they are after the removal.
  const bool bRebuildPane = pCommon && pBoxType && pCommon->IsA(pBoxType);
  GetEditor()->AddAction(pTransaction);
  if (auto* pHost = dynamic_cast<iEdEditPaneHost*>(GetSelectMode()); pHost && bRebuildPane)
    pHost->RequestEditPaneRebuild();
  RequestRefresh();
}

// A new button needs its caption here as well as in OnCreateLayout; a caption that matches nothing
// is still reported as handled.
bool cEdWindowIrradianceSets::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowIrradianceSets*>(apObject);
  const tWString& sText = apWidget->GetText();
  if (sText == u"Create") pWindow->OnCreate();
  else if (sText == u"Delete") pWindow->OnDelete();
  else if (sText == u"Clone") pWindow->OnClone();
  else if (sText == u"Build all sets") pWindow->OnBuild(true);
  else if (sText == u"Build set") pWindow->OnBuild(false);
  else if (sText == u">") pWindow->OnAssign();
  else if (sText == u"Remove probes") pWindow->OnRemoveProbes();
  return true;
}

bool cEdWindowIrradianceSets::SetListCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowIrradianceSets*>(apObject);
  // While FillSetList clears and picks rows again, its callers go on to run RefreshProperties
  // themselves, so the notice is ignored here.
  if (!pWindow->mbFilling) pWindow->RefreshProperties();
  return true;
}

bool cEdWindowIrradianceSets::ProbeListCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // The guard against the window's own fills is inside the method called.
  static_cast<cEdWindowIrradianceSets*>(apObject)->OnProbeSelectionChange();
  return true;
}

}  // namespace vyke
