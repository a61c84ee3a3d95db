/*
 * Shows the poser's bones as an indented list and passes clicks on rows and buttons to the mesh
 * poser mode. Selection runs both ways: a clicked row becomes a select action, and
 * UpdateRowSelection copies the mode's selection back to the rows. mbUpdatingList is raised during
 * the window's own changes to the list, so that they do not come back as clicks. Import and export
 * finish later, in the file pickers' callbacks.
 */
#include "editor/panes/EdWindowMeshPoser.h"

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdEditModeMeshPoser.h"
#include "editor/world/EdObjBone.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/system/String.h"

namespace vyke {

cEdWindowMeshPoser::cEdWindowMeshPoser(cEdEditModeMeshPoser* apMode)
    : iEdEditModePane(apMode), mpPoser(apMode) {}

void cEdWindowMeshPoser::OnCreateLayout() {
  SetHeight(kHeight);
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  if (pSet == nullptr || pBG == nullptr) return;
  cVector3f vPos(10, 10, 0.1f);
  mpBoneList = pSet->CreateWidgetListBox(vPos, cVector2f(160, 180), pBG);
  mpBoneList->AddCallback(eGuiMessage_SelectionChange, this, &cEdWindowMeshPoser::ListCallback);
  vPos.y += 180 + 10;
  const cVector2f vButton(160, 20);
  mpClearButton = pSet->CreateWidgetButton(vPos, vButton, u"Clear pose", pBG);
  vPos.y += 20 + 5;
  mpSaveButton = pSet->CreateWidgetButton(vPos, vButton, u"Save", pBG);
  vPos.y += 20 + 5;
  mpCancelButton = pSet->CreateWidgetButton(vPos, vButton, u"Cancel posing", pBG);
  vPos.y += 20 + 5;
  mpImportButton = pSet->CreateWidgetButton(vPos, cVector2f(78, 20), u"Import", pBG);
  // Two buttons of 78 with a gap of 4 make up the 160 of the buttons above, hence the offset of
  // 82.
  mpExportButton = pSet->CreateWidgetButton(vPos + cVector3f(82, 0, 0), cVector2f(78, 20), u"Export", pBG);
  // All five buttons share one callback, and OnButton tells them apart by their widget pointer.
  for (cWidgetButton* pButton : {mpClearButton, mpSaveButton, mpCancelButton, mpImportButton, mpExportButton}) {
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowMeshPoser::ButtonCallback);
  }
}

void cEdWindowMeshPoser::RebuildBoneList() {
  if (mpBoneList == nullptr) return;
  // Guards against selection messages sent while the rows are cleared and added, which
  // OnBoneRowSelected would otherwise turn into select actions.
  mbUpdatingList = true;
  mpBoneList->ClearItems();
  if (mpPoser->GetRootBone()) AddBoneRows(mpPoser->GetRootBone(), 0);
  mbUpdatingList = false;
}

// Adds the bone and then its children, depth first, so each bone stands directly above its own
// subtree. The root at depth 0 has no prefix; a bone at depth 2 gets four spaces and a "-".
void cEdWindowMeshPoser::AddBoneRows(iEdObjBone* apBone, int alDepth) {
  tWString sText;
  if (alDepth > 0) sText = tWString(static_cast<size_t>(2 * alDepth), u' ') + u"-";
  cWidgetItem* pItem = mpBoneList->AddItem(sText + apBone->GetName());
  // A bone without a parent leaves its row's user data unset. OnBoneRowSelected then selects
  // nothing for that row, and UpdateRowSelection passes over it.
  if (apBone->GetParentBone()) pItem->SetUserData(apBone);
  for (iEdObjBone* pChild : apBone->GetChildBones()) AddBoneRows(pChild, alDepth + 1);
}

void cEdWindowMeshPoser::UpdateRowSelection() {
  if (mpBoneList == nullptr) return;
  cEdSelection* pSelection = mpPoser->GetSelection();
  mbUpdatingList = true;
  for (int i = 0; i < mpBoneList->GetItemNum(); ++i) {
    cWidgetItem* pItem = mpBoneList->GetItem(i);
    auto* pBone = static_cast<iEdObjBone*>(pItem->GetUserData());
    // Without a selection object, the row of each bone that has a parent is unmarked.
    if (pBone) pItem->SetSelected(pSelection && pSelection->HasObject(pBone));
  }
  mbUpdatingList = false;
}

void cEdWindowMeshPoser::OnBoneRowSelected() {
  if (mbUpdatingList || mpBoneList == nullptr) return;
  const int lRow = mpBoneList->GetSelectedItem();
  // A negative index means that no row is selected; the world's selection is then left as it is.
  if (lRow < 0) return;
  auto* pBone = static_cast<iEdObjBone*>(mpBoneList->GetItem(lRow)->GetUserData());
  tEdScnObjList lstObjects;
  // For the root's row the list stays empty, so the action replaces the selection with nothing.
  if (pBone) lstObjects.push_back(pBone);
  GetEditor()->AddAction(mpPoser->GetSelection()->CreateSelectObjectsAction(lstObjects));
}

void cEdWindowMeshPoser::OnButton(iWidget* apWidget) {
  if (apWidget == mpClearButton) {
    mpPoser->ClearPose();
  } else if (apWidget == mpSaveButton) {
    // The mode goes with its pop: nothing of it is read after this.
    mpPoser->CheckPoseChanged();
  } else if (apWidget == mpCancelButton) {
    mpPoser->Cancel();
  } else if (apWidget == mpImportButton) {
    // The picker is given the member itself and ImportCallback reads it after this method has
    // returned, so a local variable would not do. Clearing it first keeps the path of an earlier
    // import from being used again.
    mvImportPaths.clear();
    if (cEdWindowHandler* pWindows = GetEditor()->GetWindowHandler()) {
      pWindows->CreateLoadFilePicker(mvImportPaths, u"", this, &cEdWindowMeshPoser::ImportCallback, u"Poses",
                                     {u"*.entpos"});
    }
  } else if (apWidget == mpExportButton) {
    // Cleared for the same reason as the import paths: ExportCallback takes an empty path as
    // nothing chosen.
    msExportPath.clear();
    if (cEdWindowHandler* pWindows = GetEditor()->GetWindowHandler()) {
      pWindows->CreateSaveFilePicker(msExportPath, u"", this, &cEdWindowMeshPoser::ExportCallback, u"Poses",
                                     u"*.entpos");
    }
  }
}

bool cEdWindowMeshPoser::ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowMeshPoser*>(apObject)->OnBoneRowSelected();
  return true;
}

bool cEdWindowMeshPoser::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  static_cast<cEdWindowMeshPoser*>(apObject)->OnButton(apWidget);
  return true;
}

bool cEdWindowMeshPoser::ImportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pWindow = static_cast<cEdWindowMeshPoser*>(apObject);
  // Acts just when the picker reports 1 and a path has arrived. If there are several paths, the
  // first is imported and the others are ignored.
  if (aData.mlVal == 1 && !pWindow->mvImportPaths.empty()) pWindow->mpPoser->ImportPose(pWindow->mvImportPaths.front());
  return true;
}

bool cEdWindowMeshPoser::ExportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pWindow = static_cast<cEdWindowMeshPoser*>(apObject);
  // Needs both the picker's result 1 and a non-empty path; otherwise no pose is written.
  if (aData.mlVal == 1 && !pWindow->msExportPath.empty()) pWindow->mpPoser->ExportPose(pWindow->msExportPath);
  return true;
}

}  // namespace vyke
