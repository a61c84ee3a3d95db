/*
 * Lays out the File and Edit menus and turns a click on one of their items into an action of the
 * editor. The items added here with a callback register this menu as the object; the static
 * callback casts it back and calls the matching On method. That method looks up the world, the
 * application class or the window handler at the time of the click, so nothing about the open
 * level is stored in the menu. Update and commit share one callback and are told apart by the two
 * item pointers kept during layout.
 */
#include "app/MapwrightMenu.h"

#include "app/Mapwright.h"

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/map/EdWindowIrradianceSets.h"
#include "editor/world/EdScnWorld.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

void cMapwrightMenu::OnCreateLayout() {
  iEdMenu::OnCreateLayout();
  // The level's own windows and the object export join these items as they are built.
  cWidgetMenuItem* pFile = AddItem(u"File", nullptr, nullptr, nullptr, eKeyModifier_None, eKey_None);
  // The items below hang under this one. If it can't be made, the layout stops here and the Edit
  // menu is left out too.
  if (pFile == nullptr) return;
  AddNewItem(pFile, eKeyModifier_Ctrl, eKey_N);
  pFile->AddSeparator();
  AddOpenItem(pFile, eKeyModifier_Ctrl, eKey_O);
  AddSaveItem(pFile, eKeyModifier_Ctrl, eKey_S);
  AddSaveAsItem(pFile, eKeyModifier_None, eKey_None);
  pFile->AddSeparator();
  AddRecentFilesItem(pFile);
  pFile->AddSeparator();
  AddItem(u"Export objects", pFile, this, &cMapwrightMenu::ExportObjectsCallback, eKeyModifier_None, eKey_None);
  AddItem(u"Import objects", pFile, this, &cMapwrightMenu::ImportObjectsCallback, eKeyModifier_None, eKey_None);
  pFile->AddSeparator();
  // Only with a version-control handler; disabled while it found no client.
  if (cEdSVNHandler* pSVN = mpEditor ? mpEditor->GetSVNHandler() : nullptr) {
    // Both pointers are kept because SyncCallback compares the clicked widget with the commit
    // item. They stay null when there is no handler.
    mpUpdateItem = AddItem(u"SVN Update", pFile, this, &cMapwrightMenu::SyncCallback, eKeyModifier_None, eKey_None);
    mpCommitItem = AddItem(u"SVN Commit", pFile, this, &cMapwrightMenu::SyncCallback, eKeyModifier_None, eKey_None);
    // The handler's state is read once, during layout, so the items keep the setting they get
    // here.
    for (cWidgetMenuItem* pItem : {mpUpdateItem, mpCommitItem}) pItem->SetEnabled(pSVN->IsInitialised());
    pFile->AddSeparator();
  }
  AddQuitItem(pFile, eKeyModifier_Alt, eKey_F4);

  cWidgetMenuItem* pEdit = AddItem(u"Edit", nullptr, nullptr, nullptr, eKeyModifier_None, eKey_None);
  AddUndoRedoItems(pEdit);
  pEdit->AddSeparator();
  AddDuplicateDeleteItems(pEdit);
  pEdit->AddSeparator();
  AddItem(u"Find Objects", pEdit, this, &cMapwrightMenu::FindObjectsCallback, eKeyModifier_Ctrl, eKey_F);
  AddItem(u"Browse Groups", pEdit, this, &cMapwrightMenu::BrowseGroupsCallback, eKeyModifier_None, eKey_None);
  AddItem(u"Level Settings", pEdit, this, &cMapwrightMenu::LevelSettingsCallback, eKeyModifier_None, eKey_None);
  AddItem(u"Manage SH", pEdit, this, &cMapwrightMenu::ManageSHCallback, eKeyModifier_None, eKey_None);
  AddItem(u"Show projected memory usage", pEdit, this, &cMapwrightMenu::MemUsageCallback, eKeyModifier_None,
          eKey_None);
  pEdit->AddSeparator();
  AddPreferencesItem(pEdit);
}

void cMapwrightMenu::OnExportObjects() {
  // A dynamic_cast of null gives null, so a missing editor, a missing world and a world of another
  // kind all end in the same way, with nothing done.
  if (auto* pWorld = dynamic_cast<iEdScnWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr)) pWorld->ShowExportDialog();
}

void cMapwrightMenu::OnImportObjects() {
  if (auto* pWorld = dynamic_cast<iEdScnWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr)) pWorld->ShowImportDialog();
}

void cMapwrightMenu::OnLevelSettings() {
  // The window is opened by the application class, so under any other kind of editor the cast
  // fails and the click has no effect.
  if (auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor)) pMapwright->ShowLevelSettings();
}

void cMapwrightMenu::OnFindObjects() {
  if (auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor)) pMapwright->ShowFindWindow();
}

bool cMapwrightMenu::FindObjectsCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // The static_cast checks nothing: the object given to AddItem must be a cMapwrightMenu, as it is
  // for the items in OnCreateLayout.
  static_cast<cMapwrightMenu*>(apObject)->OnFindObjects();
  return true;
}

void cMapwrightMenu::OnShowMemUsage() {
  // One at a time: asked again while it is open, the open window stays and the new one goes.
  if (auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor)) pMapwright->ShowMemoryUsage();
}

bool cMapwrightMenu::MemUsageCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnShowMemUsage();
  return true;
}

void cMapwrightMenu::OnManageSH() {
  if (mpEditor == nullptr || mpEditor->GetWindowHandler() == nullptr) return;
  // A new window is made on every call and handed to the window handler; no pointer to it is kept
  // here.
  mpEditor->GetWindowHandler()->AddPopUp(new cEdWindowIrradianceSets(mpEditor, tString()), true, true);
}

void cMapwrightMenu::OnBrowseGroups() {
  if (auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor)) pMapwright->ShowGroupBrowser();
}

bool cMapwrightMenu::BrowseGroupsCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnBrowseGroups();
  return true;
}

bool cMapwrightMenu::ManageSHCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnManageSH();
  return true;
}

bool cMapwrightMenu::LevelSettingsCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnLevelSettings();
  return true;
}

void cMapwrightMenu::OnSync(int alMode) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor ? mpEditor->GetWorld() : nullptr);
  if (pMap == nullptr) return;
  // An empty current file marks a map without a place on disk, so the request is turned down
  // before a sync window is opened. The log gets the error in any case, the message box appears
  // only if the editor has a GUI set.
  if (pMap->GetCurrentFile().empty()) {
    Log("Error: Can't sync unsaved map\n");
    if (cGuiSet* pSet = mpEditor->GetSet())
      pSet->CreatePopUpMessageBox(u"Error", u"Can't sync unsaved map", u"OK", u"", nullptr, nullptr);
    return;
  }
  pMap->OpenSyncWindow(false, alMode);
}

bool cMapwrightMenu::SyncCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pThis = static_cast<cMapwrightMenu*>(apObject);
  // A click on the commit item gives mode 1. Any other widget gives 0, so the update item needs no
  // test of its own.
  pThis->OnSync(apWidget == pThis->mpCommitItem ? 1 : 0);
  return true;
}

bool cMapwrightMenu::ExportObjectsCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnExportObjects();
  return true;
}

bool cMapwrightMenu::ImportObjectsCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cMapwrightMenu*>(apObject)->OnImportObjects();
  return true;
}

}  // namespace vyke
