/*
 * Builds the level editor's lower toolbar and keeps its clip-plane and SVN controls in step with
 * the current world. Callbacks turn an edit of a plane into an editor action and request a
 * refresh; the refresh then rebuilds the plane list if needed and copies the plane's settings back
 * into the controls. Two flags carry the wanted selection from the callbacks to that rebuild. The
 * sync half runs off the GUI's update message and polls the working copy through mpSync on a
 * countdown, pausing while a sync window is open.
 */
#include "editor/editmodes/EdLowerToolbarLevel.h"

#include <algorithm>
#include <list>
#include <string>

#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdClipPlane.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/input/InputTypes.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

iEdScnWorld* cEdLowerToolbarLevel::GetScnWorld() const {
  return mpEditor ? dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld()) : nullptr;
}

void cEdLowerToolbarLevel::OnCreateLayout() {
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  if (pSet == nullptr || pBG == nullptr) return;
  // Left to right, each group where the previous one ends.
  cVector3f vPos(5, 5, 0.1f);
  // The braces evaluate the calls in this order, so the groups are also created left to right. One
  // that comes back null takes no room.
  for (iWidget* pGroup : {CreateGridControls(), CreateLightControls(), CreateViewControls(), CreateClipPlaneControls()}) {
    if (pGroup == nullptr) continue;
    pGroup->SetPosition(vPos);
    vPos.x += pGroup->GetSize().x;
  }
  CreateSyncButtons(vPos);
}

cEdLowerToolbarLevel::~cEdLowerToolbarLevel() = default;

// Relies on OnCreateLayout having found the GUI set and the background widget, as neither is
// tested again here.
void cEdLowerToolbarLevel::CreateSyncButtons(cVector3f avPos) {
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  mpBackupButton = pSet->CreateWidgetButton(avPos, cVector2f(20, 20), u"Bck", pBG, true);
  avPos.x += mpBackupButton->GetSize().x;
  mpUpdateButton = pSet->CreateWidgetButton(avPos, cVector2f(100, 20), u"SVN Update", pBG, false);
  avPos.x += mpUpdateButton->GetSize().x;
  mpCommitButton = pSet->CreateWidgetButton(avPos, cVector2f(100, 20), u"SVN Commit", pBG, false);
  // Without a version-control handler the sync buttons stay out of the way.
  if (mpSync == nullptr) {
    for (cWidgetButton* pButton : {mpBackupButton, mpUpdateButton, mpCommitButton}) {
      pButton->SetEnabled(false);
      pButton->SetVisible(false);
    }
    return;
  }
  // An uninitialised handler leaves the buttons visible but disabled. Returning here also skips
  // the update callback, so the GUI never drives the status poll that could enable them.
  if (!mpSync->IsInitialised()) {
    for (cWidgetButton* pButton : {mpBackupButton, mpUpdateButton, mpCommitButton}) {
      pButton->SetToolTip(u"SVN Handler not initialized (check log for details)");
      pButton->SetEnabled(false);
    }
    return;
  }
  mpBackupButton->SetToolTip(u"Save backup when updating");
  mpUpdateButton->SetToolTip(u"Update map with changes on SVN");
  mpCommitButton->SetToolTip(u"Commit local changes");
  for (cWidgetButton* pButton : {mpUpdateButton, mpCommitButton})
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdLowerToolbarLevel::SyncButtonCallback);
  pBG->AddCallback(eGuiMessage_OnUpdate, this, &cEdLowerToolbarLevel::SyncUpdateCallback);
}

bool cEdLowerToolbarLevel::SyncButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  return static_cast<cEdLowerToolbarLevel*>(apObject)->OnSyncButtonPressed(apWidget);
}

bool cEdLowerToolbarLevel::SyncUpdateCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  static_cast<cEdLowerToolbarLevel*>(apObject)->UpdateSyncStatus(aData.mfVal);
  return true;
}

bool cEdLowerToolbarLevel::OnSyncButtonPressed(iWidget* apButton) {
  if (mpSync == nullptr || (apButton != mpUpdateButton && apButton != mpCommitButton)) return false;
  auto* pWorld = mpEditor ? dynamic_cast<iEdWorld*>(mpEditor->GetWorld()) : nullptr;
  if (pWorld == nullptr) return false;
  if (pWorld->GetCurrentFile().empty()) {
    Log("Error: Can't sync unsaved map\n");
    if (cGuiSet* pSet = GetGuiSet())
      pSet->CreatePopUpMessageBox(u"Error", u"Can't sync unsaved map", u"OK", u"", nullptr, nullptr);
    return true;
  }
  // The mode is 1 for commit and 0 for update. A null result simply lets UpdateSyncStatus go on
  // polling.
  mpSyncWindow = mpSync->OpenSyncWindow(mpBackupButton->IsPressed(), apButton == mpCommitButton ? 1 : 0);
  return true;
}

void cEdLowerToolbarLevel::UpdateSyncStatus(float afTimeStep) {
  if (mpSync == nullptr || mpEditor == nullptr) return;
  cEdWindowHandler* pHandler = mpEditor->GetWindowHandler();
  if (mpSyncWindow) {
    bool bOpen = false;
    if (pHandler) {
      const std::list<iEdPopUp*>& lstPopUps = pHandler->GetPopUps();
      // The handler owns the window and may already have deleted it, so its address is only looked
      // up in the list and not dereferenced. A window queued for destruction counts as closed.
      bOpen = std::find(lstPopUps.begin(), lstPopUps.end(), mpSyncWindow) != lstPopUps.end() &&
              !pHandler->IsQueuedForDestruction(mpSyncWindow);
    }
    if (bOpen) return;
    mpSyncWindow = nullptr;
    // The sync may have changed the working copy, so the status is due in this same update,
    // without waiting out the interval.
    mfStatusCountdown = 0;
  }
  auto* pWorld = dynamic_cast<iEdWorld*>(mpEditor->GetWorld());
  iEdWorldFileFormat* pFormat = pWorld ? pWorld->FindFileFormatForCurrentFile() : nullptr;
  if (pFormat == nullptr || pFormat->GetName() != "Split") {
    mpUpdateButton->SetEnabled(false);
    mpCommitButton->SetEnabled(false);
    return;
  }
  // With the interval at 20 and the countdown at 0, a step of 0.5 gives -0.5: the status is
  // requested, the countdown returns to 20, and the next request comes 40 such steps later.
  mfStatusCountdown -= afTimeStep;
  if (mfStatusCountdown > 0) return;
  mfStatusCountdown = mfStatusInterval;
  mpSync->RequestStatus([this](bool abNeedsUpdate, bool abHasFilesToCommit) {
    mpUpdateButton->SetEnabled(abNeedsUpdate);
    mpCommitButton->SetEnabled(abHasFilesToCommit);
  });
}

// Without a GUI this returns before making anything and mpClipGroup stays null. OnRefresh and
// UpdateClipPlaneControls test only that pointer before using the other controls, so all of them
// must be made here together.
iWidget* cEdLowerToolbarLevel::CreateClipPlaneControls() {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr || GetBGWidget() == nullptr) return nullptr;
  mpClipGroup = pSet->CreateWidgetGroup(cVector3f(0, 0, 0), cVector2f(275, 43), u"Clip planes", GetBGWidget());
  mpClipGroup->SetDefaultFontSize(cVector2f(12, 12));
  mpPlaneList = CreateInputEnum(cVector3f(5, 0, 0.1f), tWString(), mpClipGroup, 50);
  mpPlaneList->SetMaxShownItems(3);
  mpAddButton = CreateButton(cVector3f(60, 5, 0.1f), cVector2f(15, 15), u"+", mpClipGroup, false, tWString(),
                             &ClipPlaneButtonCallback);
  mpRemoveButton = CreateButton(cVector3f(60, 21, 0.1f), cVector2f(15, 15), u"-", mpClipGroup, false, tWString(),
                                &ClipPlaneButtonCallback);
  mpPlaneAxisButton = CreateButton(cVector3f(100, 10, 0.1f), cVector2f(25, 25), tWString(), mpClipGroup, false,
                                   u"Cycle through clip plane alignments", &ClipPlaneButtonCallback);
  mpPlaneHeight = CreateInputNumber(cVector3f(130, 5, 0.1f), u"Height", mpClipGroup, -1, 0.25f);
  // With the GUI only: the keys step the height whether or not the pane is shown.
  if (iWidget* pBox = mpPlaneHeight->GetInputWidget(0)) {
    pBox->AddShortcut(0, eKey_O, eGuiMessage_TextBoxValueUp);
    pBox->AddShortcut(0, eKey_L, eGuiMessage_TextBoxValueDown);
  }
  mpPlaneSideButton = CreateButton(cVector3f(185, 5, 0.1f), cVector2f(25, 25), tWString(), mpClipGroup, false,
                                   u"Set culled plane side", &ClipPlaneButtonCallback);
  mpPlaneActive = CreateInputBool(cVector3f(215, 5, 0.1f), u"Active", mpClipGroup);
  return mpClipGroup;
}

bool cEdLowerToolbarLevel::ClipPlaneButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  return static_cast<cEdLowerToolbarLevel*>(apObject)->OnClipPlaneButtonPressed(apWidget);
}

// Goes through the ID stored with the item, not the stored pointer, so a plane deleted since the
// last rebuild is not reached through its old address.
cEdClipPlane* cEdLowerToolbarLevel::GetSelectedClipPlane() const {
  iEdScnWorld* pWorld = GetScnWorld();
  if (mpPlaneList == nullptr || pWorld == nullptr) return nullptr;
  const int lIdx = mpPlaneList->GetValue();
  return lIdx < 0 ? nullptr : pWorld->GetClipPlane(mpPlaneList->GetValueUserValue(lIdx));
}

bool cEdLowerToolbarLevel::OnClipPlaneButtonPressed(iWidget* apButton) {
  if (OnButtonPressed(apButton)) return true;
  iEdScnWorld* pWorld = GetScnWorld();
  if (pWorld == nullptr || mpEditor == nullptr) return false;
  cEdClipPlane* pPlane = GetSelectedClipPlane();
  if (apButton == mpAddButton) {
    // Set ahead of AddAction so that the flag already stands if the action brings on a refresh at
    // once.
    mbSelectLast = true;
    mpEditor->AddAction(pWorld->CreateAddClipPlaneAction());
    RequestRefresh();
    return true;
  }
  if (apButton != mpRemoveButton && apButton != mpPlaneAxisButton && apButton != mpPlaneSideButton) return false;
  if (pPlane == nullptr) return true;
  if (apButton == mpRemoveButton) {
    // Must come before AddAction: OnWorldParamsChange reads the flag, and if it were unset would
    // select the last plane. With planes 1, 2 and 3 and 2 selected, the rebuild lists 1 and 3,
    // does not find ID 2 and selects nothing.
    mbRebuild = true;
    mpEditor->AddAction(pWorld->CreateRemoveClipPlaneAction(pPlane->GetID()));
  } else if (apButton == mpPlaneAxisButton) {
    mpEditor->AddAction(pPlane->CreateSetAxisAction(pPlane->GetAxis() + 1));
  } else {
    mpEditor->AddAction(pPlane->CreateSetCullingAction(!pPlane->GetCullingOnPositiveSide()));
  }
  RequestRefresh();
  return true;
}

bool cEdLowerToolbarLevel::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr || mpEditor == nullptr) return false;
  if (apInput == mpPlaneList) {
    UpdateClipPlaneControls();
    return true;
  }
  if (apInput == mpPlaneHeight || apInput == mpPlaneActive) {
    if (cEdClipPlane* pPlane = GetSelectedClipPlane()) {
      if (apInput == mpPlaneHeight) {
        // The plane has one height per axis and the input edits only that of the current axis:
        // heights (1, 2, 3) on axis 1 with 5 entered become (1, 5, 3).
        cVector3f vHeights = pPlane->GetHeights();
        vHeights[pPlane->GetAxis()] = mpPlaneHeight->GetValue();
        mpEditor->AddAction(pPlane->CreateSetHeightsAction(vHeights));
      } else {
        mpEditor->AddAction(pPlane->CreateSetActiveAction(mpPlaneActive->GetValue()));
      }
    }
    RequestRefresh();
    return true;
  }
  return iEdPaneLowerToolbar::OnInputValueChange(apInput);
}

// Compares the ID and the address, since a plane recreated under the same ID would otherwise pass
// while its item still held the old address. The count goes first, which keeps the index within
// the list.
bool cEdLowerToolbarLevel::ListMatchesWorld() const {
  iEdScnWorld* pWorld = GetScnWorld();
  if (mpPlaneList == nullptr) return true;
  if (pWorld == nullptr) return mpPlaneList->GetNumValues() == 0;
  const auto& mapPlanes = pWorld->GetClipPlanes();
  if (static_cast<int>(mapPlanes.size()) != mpPlaneList->GetNumValues()) return false;
  int lIdx = 0;
  for (const auto& [lID, pPlane] : mapPlanes) {
    if (mpPlaneList->GetValueUserValue(lIdx) != lID || mpPlaneList->GetValueUserData(lIdx) != pPlane.get()) return false;
    ++lIdx;
  }
  return true;
}

void cEdLowerToolbarLevel::RebuildClipPlaneList() {
  iEdScnWorld* pWorld = GetScnWorld();
  const int lSelectedIdx = mpPlaneList->GetValue();
  // The ID is remembered because indices shift: if ID 7 was at index 2 and an earlier plane is
  // gone, 7 is found again at index 1.
  const int lSelectedID = lSelectedIdx < 0 ? -1 : mpPlaneList->GetValueUserValue(lSelectedIdx);
  mpPlaneList->ClearValues();
  int lReselect = -1;
  if (pWorld) {
    for (const auto& [lID, pPlane] : pWorld->GetClipPlanes()) {
      const int lIdx = mpPlaneList->AddValue(cString::To16Char(std::to_string(lID)), pPlane.get(), lID);
      if (lID == lSelectedID) lReselect = lIdx;
    }
  }
  // A pending request for the last plane wins over the old selection. On an empty list it gives 0
  // - 1 = -1, the same value as no selection.
  mpPlaneList->SetValue(mbSelectLast ? mpPlaneList->GetNumValues() - 1 : lReselect, false);
  mbSelectLast = false;
  mbRebuild = false;
}

void cEdLowerToolbarLevel::OnRefresh() {
  iEdPaneLowerToolbar::OnRefresh();
  if (mpClipGroup == nullptr) return;
  // The list has to be settled before the controls are filled, because they find their plane
  // through its selected item.
  if (mbSelectLast || mbRebuild || !ListMatchesWorld()) RebuildClipPlaneList();
  UpdateClipPlaneControls();
}

void cEdLowerToolbarLevel::UpdateClipPlaneControls() {
  if (mpClipGroup == nullptr) return;
  cEdClipPlane* pPlane = GetSelectedClipPlane();
  const bool bSelected = pPlane != nullptr;
  mpPlaneHeight->SetEnabled(bSelected);
  mpPlaneSideButton->SetEnabled(bSelected);
  mpPlaneAxisButton->SetEnabled(bSelected);
  mpPlaneActive->SetEnabled(bSelected);
  if (!bSelected) return;
  mpPlaneHeight->SetValue(pPlane->GetHeight(), false);
  mpPlaneAxisButton->SetText(pPlane->GetAxisName());
  mpPlaneSideButton->SetText(pPlane->GetCullingOnPositiveSide() ? u"Pos" : u"Neg");
  mpPlaneActive->SetValue(pPlane->IsActive(), false);
}

// Forces the rebuild even if the list matches. Until the refresh, the flag also keeps
// OnWorldParamsChange from asking for the last plane.
void cEdLowerToolbarLevel::OnReset() {
  mbRebuild = true;
  mfStatusCountdown = 0;
  RequestRefresh();
}

void cEdLowerToolbarLevel::OnWorldParamsChange() {
  // A change that leaves the set of planes alone, such as a new height, finds the list matching
  // and keeps the selection.
  RequestRefresh();
  // The world sends this once it has taken in a change of its planes. A removal from the
  // toolbar already asked for its rebuild, which selects nothing.
  if (!mbRebuild && !ListMatchesWorld()) mbSelectLast = true;
}

}  // namespace vyke
