/*
 * Edits a selection of several objects: it lists them, renames them as a numbered batch and shows
 * how far the selection has moved since the pane was built. The list also feeds the rename, since
 * each row keeps its object and the row's place decides its number. A press on Rename goes through
 * OnRenamePressed, which either renames at once or first asks in a message box, whose answer
 * arrives in OnCollisionAnswer. The new names go into one transaction and so make a single undo
 * step.
 */
#include "editor/panes/EdEditPaneScnObjGroup.h"

#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr float kFontSize = 12;

// Asks the registry of the object's own type entry, so objects with different registries can be
// tested in one batch. A null object, or one without a registry, counts as free and never blocks a
// number.
bool IsFreeFor(iEdObject* apObject, const tWString& asName) {
  cEdObjectTypeEntry* pEntry = apObject ? apObject->GetEntry() : nullptr;
  cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
  return pRegistry == nullptr || pRegistry->IsNameFree(asName);
}

tWString Numbered(const tWString& asBase, int alNumber) { return asBase + cString::ToStringW(alNumber, 0); }

// The y just under the widget in its parent's space, from which the next row is placed: a widget
// at y 10 with height 25 gives 35. Null gives 0.
float Bottom(iWidget* apWidget) {
  return apWidget ? apWidget->GetLocalPosition().y + apWidget->GetSize().y : 0;
}

float Bottom(iEdInput* apInput) { return apInput ? Bottom(apInput->GetHandle()) : 0; }

}  // namespace

iEdEditPaneScnObjGroup::iEdEditPaneScnObjGroup(iEditor* apEditor, iEdScnObject* apSelection, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apSelection, apHost) {}

// The message box calls back into this pane, so it must not outlive it. Its destroy callback is
// taken off first, or the end of the box could reach a pane that is already going. When the set is
// destroying everything, the box is left to it.
iEdEditPaneScnObjGroup::~iEdEditPaneScnObjGroup() {
  cGuiSet* pSet = GetGuiSet();
  if (mpCollisionBox == nullptr || pSet == nullptr || pSet->IsDestroyingAll()) return;
  mpCollisionBox->SetDestroyCallback(nullptr, nullptr);
  mpCollisionBox->SelfDestruct();
}

// The host's selection object comes first; the pane's own object is used when the host has none or
// has one of another type. The result can be null, and the callers test for it.
cEdSelection* iEdEditPaneScnObjGroup::GetSelection() const {
  if (GetHost()) {
    if (auto* pSelection = dynamic_cast<cEdSelection*>(GetHost()->GetSelectionObject())) return pSelection;
  }
  return dynamic_cast<cEdSelection*>(GetScnObject());
}

void iEdEditPaneScnObjGroup::AddSpecificInputs() {
  cGuiSet* pSet = GetGuiSet();
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pSet == nullptr || pFrame == nullptr) return;
  cWidgetTab* pTab = pFrame->AddTab(u"General");
  iWidget* pParent = pTab ? pTab->GetContentFrame() : nullptr;
  const float fWidth = (pParent ? pParent->GetSize().x : pFrame->GetSize().x) - 20;
  cVector3f vPos(10, 10, 0.1f);

  // "Create Compound" (B) makes the selected objects one compound.
  AddCompoundControls(pTab, vPos);
  mpInpGlobalTransform = CreateInputBool(vPos, u"Global Transform", pParent);
  mpInpGlobalTransform->SetValue(false, false);
  vPos.y = Bottom(mpInpGlobalTransform) + 10;

  mpObjectList = pSet->CreateWidgetListBox(vPos, cVector2f(fWidth, 100), pParent);
  mpObjectList->SetDefaultFontSize(cVector2f(kFontSize));
  vPos.y = Bottom(mpObjectList) + 10;

  mpNameBox = pSet->CreateWidgetTextBox(vPos, cVector2f(fWidth, 20), tWString(), pParent);
  mpNameBox->SetDefaultFontSize(cVector2f(kFontSize));
  mpNameBox->SetIllegalChars(u" ");
  mpNameBox->AddCallback(eGuiMessage_TextChange, this, &iEdEditPaneScnObjGroup::NameChangeCallback);
  vPos.y = Bottom(mpNameBox) + 5;

  mpRenameButton = pSet->CreateWidgetButton(vPos, cVector2f(fWidth, 20), u"Rename", pParent);
  mpRenameButton->SetDefaultFontSize(cVector2f(kFontSize));
  mpRenameButton->AddCallback(eGuiMessage_ButtonPressed, this, &iEdEditPaneScnObjGroup::RenameCallback);
  // The button starts as the empty box leaves it: disabled.
  NameChangeCallback(this, mpNameBox, cGuiMessageData());
  vPos.y = Bottom(mpRenameButton) + 10;

  cEdSelection* pSelection = GetSelection();
  cEdSelectionType* pType = pSelection ? pSelection->GetSelectionType() : nullptr;
  // The selection type keeps its scale mode when the common type has none (lens flares): the
  // common type is asked too, so such a selection shows no scale row, like its manipulators.
  iEdScnObjType* pCommon = pType ? pType->GetCommonType() : nullptr;
  // Makes one display row at zero and stores the current value as its reference. It captures vPos
  // by reference, so the rows stack in the order of the calls and a row left out takes no space.
  auto AddRelative = [&](const tWString& asLabel, cVector3f& avReference, const cVector3f& avCurrent) {
    cEdInputVec3* pInput = CreateInputVec3(vPos, asLabel, u"X Y Z", pParent);
    pInput->SetDecimals(3);
    pInput->SetValue(cVector3f(0, 0, 0), false);
    // The rows only show how far the selection moved: typing into them would do nothing.
    pInput->SetEnabled(false);
    avReference = avCurrent;
    vPos.y = Bottom(pInput) + 5;
    return pInput;
  };
  if (pType && pCommon && pSelection) {
    if (pType->UsesTranslateManipulator() && pCommon->UsesTranslateManipulator()) {
      mpInpRelTranslation = AddRelative(u"Relative Translation", mvRefTranslation, pSelection->GetTranslation());
    }
    if (pType->UsesRotateManipulator() && pCommon->UsesRotateManipulator()) {
      mpInpRelRotation = AddRelative(u"Relative Rotation", mvRefRotation, pSelection->GetRotation());
    }
    if (pType->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_None &&
        pCommon->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_None) {
      mpInpRelScale = AddRelative(u"Relative Scale", mvRefScale, pSelection->GetScale());
    }
  }
  LockTabIfObjectLocked(pTab);
}

void iEdEditPaneScnObjGroup::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  cEdSelection* pSelection = GetSelection();
  if (pSelection == nullptr) return;
  // Shows the difference from the reference: with x 4 when the pane was built and 6.5 now, the row
  // reads 2.5.
  if (mpInpRelTranslation) mpInpRelTranslation->SetValue(pSelection->GetTranslation() - mvRefTranslation, false);
  // Filled again only when it would show other objects or names: every step of a move of the
  // selected objects refreshes the pane. While neither the selection's list nor any name changed
  // since the list last showed them, it still does, and a large selection is not walked.
  if (mpObjectList == nullptr) return;
  const uint64_t lComponents = pSelection->GetComponentsGeneration();
  // Both counters are needed, because a rename changes what a row should show without changing
  // which objects are selected.
  if (lComponents == mlListedComponents && iEdObject::GetNameGeneration() == mlListedNames) return;
  if (!ListShows(pSelection->GetComponents())) {
    mpObjectList->ClearItems();
    for (iEdScnObject* pObject : pSelection->GetComponents()) {
      if (pObject == nullptr) continue;
      cWidgetItem* pItem = mpObjectList->AddItem(pObject->GetName());
      // Cast to iEdObject before it becomes a void pointer, because ListShows and GetListedObjects
      // read it back as that type. Storing another base's pointer could give them a wrong address.
      if (pItem) pItem->SetUserData(static_cast<iEdObject*>(pObject));
    }
    // Set here only after a refill; when the rows already match, ListShows has stored it.
    mlListedNames = iEdObject::GetNameGeneration();
  }
  mlListedComponents = lComponents;
}

bool iEdEditPaneScnObjGroup::OnInputValueChange(iEdInput* apInput) {
  if (apInput != nullptr && apInput == mpInpGlobalTransform) {
    // Set directly on the selection and not through an action, so it makes no undo step.
    if (cEdSelection* pSelection = GetSelection()) pSelection->SetGlobalTransform(mpInpGlobalTransform->GetValue());
  }
  return true;
}

void iEdEditPaneScnObjGroup::OnObjectModify(iEdObject* apObject) {
  cEdSelection* pSelection = GetSelection();
  auto* pScnObject = dynamic_cast<iEdScnObject*>(apObject);
  if (pSelection && pScnObject && pSelection->HasObject(pScnObject)) RequestRefresh();
}

void iEdEditPaneScnObjGroup::OnObjectsModify(const tEdModuleObjectList& avObjects) {
  cEdSelection* pSelection = GetSelection();
  if (pSelection == nullptr) return;
  for (iEdObject* pObject : avObjects) {
    auto* pScnObject = dynamic_cast<iEdScnObject*>(pObject);
    if (pScnObject && pSelection->HasObject(pScnObject)) {
      // One refresh covers the whole batch, so the walk ends at the first selected object.
      RequestRefresh();
      return;
    }
  }
}

// Compares the rows with the objects in order, skipping null objects as the refill does, so the
// same objects in another order count as a difference. It is more than a query: on a match it
// records the current name generation, which lets later calls leave out the text comparison.
bool iEdEditPaneScnObjGroup::ListShows(const tEdScnObjList& alstObjects) {
  // While no name changed since the list last showed them all, the objects alone decide.
  const uint64_t lNames = iEdObject::GetNameGeneration();
  const bool bCompareNames = lNames != mlListedNames;
  int lIndex = 0;
  for (iEdScnObject* pObject : alstObjects) {
    if (pObject == nullptr) continue;
    cWidgetItem* pItem = lIndex < mpObjectList->GetItemNum() ? mpObjectList->GetItem(lIndex) : nullptr;
    if (pItem == nullptr || pItem->GetUserData() != static_cast<iEdObject*>(pObject) ||
        (bCompareNames && pItem->GetText() != pObject->GetName())) {
      return false;
    }
    ++lIndex;
  }
  // Rows left over mean that the selection shrank: three matching objects against five rows is a
  // stale list.
  if (lIndex != mpObjectList->GetItemNum()) return false;
  mlListedNames = lNames;
  return true;
}

std::vector<iEdObject*> iEdEditPaneScnObjGroup::GetListedObjects() const {
  std::vector<iEdObject*> vObjects;
  if (mpObjectList == nullptr) return vObjects;
  for (int i = 0; i < mpObjectList->GetItemNum(); ++i) {
    cWidgetItem* pItem = mpObjectList->GetItem(i);
    // A missing item still takes a null place, so an object's index stays equal to its row.
    vObjects.push_back(pItem ? static_cast<iEdObject*>(pItem->GetUserData()) : nullptr);
  }
  return vObjects;
}

// Finds a start at which every object j can take the number start + j. With three objects and
// number 2 taken, start 1 finds 3 free and 2 taken at j = 1, so the start becomes 1 + 2 = 3; then
// 5, 4 and 3 are free and 3 is returned. An empty list gives 1.
int iEdEditPaneScnObjGroup::FindFreeStartIndex(const tWString& asBase, const std::vector<iEdObject*>& avObjects) {
  const int lNum = static_cast<int>(avObjects.size());
  int lStart = 1;
  // Testing from the top of the window lets one collision skip every start that still holds it.
  for (int j = lNum - 1; j >= 0;) {
    if (!IsFreeFor(avObjects[static_cast<size_t>(j)], Numbered(asBase, lStart + j))) {
      lStart += j + 1;
      j = lNum - 1;
    } else {
      --j;
    }
  }
  return lStart;
}

void iEdEditPaneScnObjGroup::OnRenamePressed() {
  // One question at a time.
  if (mpCollisionBox || mpNameBox == nullptr || mpNameBox->GetText().empty()) return;
  const tWString sBase = mpNameBox->GetText() + u"_";
  const std::vector<iEdObject*> vObjects = GetListedObjects();
  for (size_t k = 0; k < vObjects.size(); ++k) {
    // Tries the numbering from 1. The first name that is not free stops the loop and puts the
    // question, and nothing is renamed until it is answered.
    if (IsFreeFor(vObjects[k], Numbered(sBase, static_cast<int>(k) + 1))) continue;
    if (cGuiSet* pSet = GetGuiSet()) {
      mpCollisionBox = pSet->CreatePopUpMessageBox(u"Warning",
                                  u"Name collision detected. Press OK to start numbering from the first index that "
                                  u"makes the whole batch valid, or cancel to use a different name.",
                                  u"OK", u"Cancel", this, &iEdEditPaneScnObjGroup::CollisionCallback);
      // The box may also go away without an answer. If the pointer were not cleared then, the test
      // at the top would block every later press.
      if (mpCollisionBox) mpCollisionBox->SetDestroyCallback(this, &iEdEditPaneScnObjGroup::CollisionBoxGoneCallback);
    }
    return;
  }
  Rename(sBase);
}

void iEdEditPaneScnObjGroup::OnCollisionAnswer(int alButton) {
  if (mpCollisionBox) {
    // Taken off first, since the pointer is cleared here and the callback has nothing left to do.
    mpCollisionBox->SetDestroyCallback(nullptr, nullptr);
    mpCollisionBox->SelfDestruct();
    mpCollisionBox = nullptr;
  }
  if (mpNameBox == nullptr) return;
  if (alButton == 0) {
    // The name is read from the box again, and Rename looks for the free start itself.
    Rename(mpNameBox->GetText() + u"_");
    return;
  }
  // Any other button returns to the name box with its whole text selected, so that typing replaces
  // it.
  if (cGuiSet* pSet = GetGuiSet()) pSet->SetFocusedWidget(mpNameBox);
  mpNameBox->SetSelectedText(0, static_cast<int>(mpNameBox->GetText().size()));
}

void iEdEditPaneScnObjGroup::Rename(const tWString& asBase) {
  const std::vector<iEdObject*> vObjects = GetListedObjects();
  // When no collision was found, this search returns 1, as the numbers from 1 have just been
  // tested.
  const int lStart = FindFreeStartIndex(asBase, vObjects);
  auto* pTransaction = new cEdTransaction(u"Rename objects");
  for (size_t j = 0; j < vObjects.size(); ++j) {
    // A null row uses up its number without an action, which keeps the names equal to those
    // FindFreeStartIndex tested.
    if (vObjects[j] == nullptr) continue;
    pTransaction->AddAction(vObjects[j]->CreateSetNameAction(Numbered(asBase, lStart + static_cast<int>(j))));
  }
  AddAction(pTransaction);
  RequestRefresh();
}

bool iEdEditPaneScnObjGroup::NameChangeCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<iEdEditPaneScnObjGroup*>(apObject);
  // AddSpecificInputs also calls this directly with an empty message, so it relies on the pane's
  // own widgets and not on the message.
  if (pPane->mpRenameButton && pPane->mpNameBox) pPane->mpRenameButton->SetEnabled(!pPane->mpNameBox->GetText().empty());
  return true;
}

bool iEdEditPaneScnObjGroup::RenameCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<iEdEditPaneScnObjGroup*>(apObject)->OnRenamePressed();
  return true;
}

// Runs when something other than this pane ends the box; OnCollisionAnswer and the destructor take
// it off before they destroy the box themselves.
bool iEdEditPaneScnObjGroup::CollisionBoxGoneCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<iEdEditPaneScnObjGroup*>(apObject)->mpCollisionBox = nullptr;
  return true;
}

bool iEdEditPaneScnObjGroup::CollisionCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  // The message value is the button's index, of which OnCollisionAnswer treats 0 as OK.
  static_cast<iEdEditPaneScnObjGroup*>(apObject)->OnCollisionAnswer(aData.mlVal);
  return true;
}

}  // namespace vyke
