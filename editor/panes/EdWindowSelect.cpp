/*
 * Keeps the type buttons, the type entries and the selection's pick filter in step. Each box and
 * button reports to one callback, which changes the entries and the filter and then asks for a
 * refresh; the refresh reads them back into the widgets. Buttons and entries lie in two vectors
 * matched by index, so they must grow and be cleared together. The button changed last is
 * remembered, and without "MultiSelect" it is the one whose type may stay selectable.
 */
#include "editor/panes/EdWindowSelect.h"

#include <algorithm>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/panes/EdEditPane.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetGroup.h"

namespace vyke {

namespace {

constexpr float kButtonSize = 17;
constexpr float kButtonGap = 4;
constexpr float kButtonStartX = 10;
constexpr float kButtonStartY = 25;

}  // namespace

cEdWindowSelect::cEdWindowSelect(cEdEditModeSelect* apMode)
    : iEdEditModePane(apMode), mpSelectMode(apMode) {}

void cEdWindowSelect::OnCreateLayout() {
  SetHeight(95);
  cGuiSet* pSet = GetGuiSet();
  mpGroup = pSet->CreateWidgetGroup(cVector3f(5, 8, 0.1f), cVector2f(160, 80), u"Select Object Type", GetBGWidget());
  mpGroup->SetDefaultFontSize(cVector2f(11.5f, 11.5f));
  mpAll = pSet->CreateWidgetCheckBox(cVector3f(10, 10, 0.1f), cVector2f(0, 0), u"All", mpGroup);
  mpMultiSelect = pSet->CreateWidgetCheckBox(cVector3f(40, 10, 0.1f), cVector2f(0, 0), u"MultiSelect", mpGroup);
  for (cWidgetCheckBox* pBox : {mpAll, mpMultiSelect}) {
    pBox->SetDefaultFontSize(cVector2f(10, 10));
    pBox->AddCallback(eGuiMessage_CheckChange, this, &cEdWindowSelect::FilterCallback);
  }
}

void cEdWindowSelect::OnSetActive(bool abX) {
  if (abX) RequestRefresh();
}

cEdObjectTypeEntry* cEdWindowSelect::GetButtonEntry(cWidgetButton* apButton) const {
  const auto it = std::find(mvTypeButtons.begin(), mvTypeButtons.end(), apButton);
  return it == mvTypeButtons.end() ? nullptr : mvButtonEntries[static_cast<size_t>(it - mvTypeButtons.begin())];
}

void cEdWindowSelect::RebuildTypeButtons(cEdObjectTypeEntry* apRoot) {
  cGuiSet* pSet = GetGuiSet();
  for (cWidgetButton* pButton : mvTypeButtons) {
    // A button may already have been destroyed elsewhere, so the set is asked before it is
    // touched.
    if (pSet->IsValidWidget(pButton)) pSet->DestroyWidget(pButton, true);
  }
  mvTypeButtons.clear();
  mvButtonEntries.clear();
  // It would otherwise point at a button destroyed above.
  mpRemembered = nullptr;
  if (apRoot == nullptr) return;
  cVector3f vPos(kButtonStartX, kButtonStartY, 0.1f);
  for (size_t i = 0; i < apRoot->GetChildEntryNum(); ++i) {
    cEdObjectTypeEntry* pEntry = apRoot->GetChildEntry(static_cast<int>(i));
    iEdObjectType* pType = pEntry ? pEntry->GetType() : nullptr;
    if (pType == nullptr) continue;
    // Entries that share a type get one button, for the first of them.
    const bool bKnown = std::any_of(mvButtonEntries.begin(), mvButtonEntries.end(),
                                    [pType](cEdObjectTypeEntry* apOther) { return apOther->GetType() == pType; });
    if (bKnown) continue;
    cWidgetButton* pButton =
        pSet->CreateWidgetButton(vPos, cVector2f(kButtonSize, kButtonSize), pType->GetName().substr(0, 2), mpGroup, true);
    pButton->SetDefaultFontSize(cVector2f(10, 10));
    pButton->SetToolTip(pType->GetName());
    pButton->SetToolTipEnabled(true);
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowSelect::FilterCallback);
    mvTypeButtons.push_back(pButton);
    mvButtonEntries.push_back(pEntry);
    // The test uses the button just placed. In a group 160 wide the x positions run 10, 31 and so
    // on to 136, seven buttons; at 136 the sum is 177, so the next goes to x 10, one row or 21
    // lower.
    if (mpGroup->GetSize().x > vPos.x + 24 + kButtonSize) {
      vPos.x += kButtonSize + kButtonGap;
    } else {
      vPos.x = kButtonStartX;
      vPos.y += kButtonSize + kButtonGap;
    }
  }
}

void cEdWindowSelect::OnRefresh() {
  cUIPickFilter* pFilter = mpSelectMode->GetSelectionFilter();
  const bool bAll = pFilter && pFilter->GetAllPass();
  if (mpAll) mpAll->SetChecked(bAll, false);
  auto* pWorld = dynamic_cast<iEdWorld*>(GetEditMode()->GetWorld());
  cEdObjectContainer* pContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
  // The list mark is tested last, so it is not touched for a container that has an owner.
  if (pContainer && pContainer->IsOwnerless() && !pContainer->TestAndSetTypesListed())
    RebuildTypeButtons(pContainer->GetRootEntry());
  for (size_t i = 0; i < mvTypeButtons.size(); ++i) {
    cWidgetButton* pButton = mvTypeButtons[i];
    pButton->SetEnabled(!bAll);
    // "All" shows each button pressed without changing its entry, so the earlier choice reappears
    // once "All" is off.
    pButton->SetPressed(bAll || mvButtonEntries[i]->IsSelectable(), false);
  }
}

void cEdWindowSelect::OnTypeButtonChange(cWidgetButton* apButton) {
  cEdObjectTypeEntry* pEntry = GetButtonEntry(apButton);
  if (pEntry == nullptr) return;
  SetEntrySelectable(pEntry, apButton->IsPressed());
  const bool bMulti = mpMultiSelect && mpMultiSelect->IsChecked();
  // Pressing B while A is remembered releases A and handles that release by a nested call. A must
  // be released first, since the nested call reads its pressed state to turn its type off. That
  // call goes no deeper, because A is no longer pressed.
  if (!bMulti && apButton->IsPressed() && mpRemembered && mpRemembered != apButton) {
    cWidgetButton* pOther = mpRemembered;
    pOther->SetPressed(false, false);
    OnTypeButtonChange(pOther);
  }
  // Set last, because the nested call has just remembered the other button.
  mpRemembered = apButton;
}

// Leaves just the remembered button's type selectable; with none remembered, every listed type is
// turned off.
void cEdWindowSelect::ApplyMultiSelect() {
  if (mpMultiSelect == nullptr || mpMultiSelect->IsChecked()) return;
  for (size_t i = 0; i < mvTypeButtons.size(); ++i) SetEntrySelectable(mvButtonEntries[i], mvTypeButtons[i] == mpRemembered);
}

void cEdWindowSelect::SetEntrySelectable(cEdObjectTypeEntry* apEntry, bool abX) {
  apEntry->SetSelectable(abX);
  // The picking filter decides by type: it follows the entry, or nothing passes it without "All".
  cUIPickFilter* pFilter = mpSelectMode->GetSelectionFilter();
  if (pFilter && apEntry->GetType()) pFilter->SetTypeFilter(apEntry->GetType()->GetMainType(), abX);
}

void cEdWindowSelect::OnFilterChange(iWidget* apWidget) {
  // The buttons' own changes while a change is handled are not handled again.
  if (mbHandling) return;
  mbHandling = true;
  if (apWidget == mpAll) {
    if (cUIPickFilter* pFilter = mpSelectMode->GetSelectionFilter()) pFilter->SetAllPass(mpAll->IsChecked());
    ApplyMultiSelect();
  } else if (apWidget == mpMultiSelect) {
    ApplyMultiSelect();
  } else if (auto* pButton = dynamic_cast<cWidgetButton*>(apWidget)) {
    OnTypeButtonChange(pButton);
  }
  mbHandling = false;
  // Also brings the buttons into line after "All" or "MultiSelect" changed entries without
  // touching them.
  RequestRefresh();
}

// With this window at y 40, 95 high, on a screen 600 high, the pane starts at y 135 and is 465
// high.
void cEdWindowSelect::PlacePaneBelow(iEdEditPane* apPane) {
  if (apPane == nullptr || GetBGWidget() == nullptr) return;
  const cVector3f vPos = GetBGWidget()->GetGlobalPosition();
  const cVector2f vSize = GetBGWidget()->GetSize();
  apPane->SetPosition(cVector3f(vPos.x, vPos.y + vSize.y, vPos.z + 5));
  apPane->SetWidth(vSize.x);
  // Down to the bottom of the screen, whatever stands above this window.
  apPane->SetHeight(GetGuiSet()->GetVirtualSize().y - vPos.y - vSize.y);
}

bool cEdWindowSelect::FilterCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cEdWindowSelect*>(apObject)->OnFilterChange(apWidget);
  return true;
}

}  // namespace vyke
