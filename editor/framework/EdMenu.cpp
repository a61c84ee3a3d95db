/*
 * Builds the menu bar of an editor window and keeps it up to date. A menu attaches to its window
 * in the constructor and gets its bar at the layout step; items can be added only after that,
 * since AddItem needs the bar. A click or a shortcut sends the same button message to a static
 * callback, which casts its object pointer back to the menu and passes the call to the editor, its
 * world, its action handler or the active edit mode. The Update methods work the other way: they
 * set enabled states and the recent-file list from what the editor reports.
 */
#include "editor/framework/EdMenu.h"

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/Editor.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/system/String.h"

namespace vyke {

// ---- iEdMenu ----

iEdMenu::iEdMenu(iEdWindow* apWindow, const tWString& asName)
    : iEdModule(apWindow ? apWindow->GetEditor() : nullptr, u"Menu: " + asName) {
  SetWindow(apWindow);
}

// Destroys the bar only while the set still manages its widgets one by one; during a full teardown
// the set is already destroying them, and a second destroy here would touch the same widget.
iEdMenu::~iEdMenu() {
  cGuiSet* pSet = mpEditor ? mpEditor->GetSet() : nullptr;
  if (mpMainMenu && pSet && !pSet->IsDestroyingAll()) pSet->DestroyWidget(mpMainMenu, false);
}

// Attaches once: a null window or a second window is ignored. The member is set before SetMenu, so
// a call back into this menu already finds its window.
void iEdMenu::SetWindow(iEdWindow* apWindow) {
  if (mpWindow || apWindow == nullptr) return;
  mpWindow = apWindow;
  mpWindow->SetMenu(this);
}

// Makes the bar at the first call that finds both a set and a window; later calls keep the
// existing bar and its items.
void iEdMenu::OnCreateLayout() {
  cGuiSet* pSet = mpEditor ? mpEditor->GetSet() : nullptr;
  if (pSet == nullptr || mpWindow == nullptr || mpMainMenu) return;
  mpMainMenu = pSet->CreateWidgetMainMenu(mpWindow->GetBGWidget(), tString());
}

// A null parent puts the item on the bar itself, otherwise it goes below the parent. Callers must
// allow for a null result.
cWidgetMenuItem* iEdMenu::AddItem(const tWString& asText, cWidgetMenuItem* apParent, void* apObject,
                                  tGuiCallbackFunc apFunc, int alModifiers, eKey aKey, int alUserValue) {
  if (mpMainMenu == nullptr) return nullptr;
  cWidgetMenuItem* pItem = apParent ? apParent->AddMenuItem(asText) : mpMainMenu->AddMenuItem(asText);
  if (pItem == nullptr) return nullptr;
  // Both pointers are needed for a callback; an item that only holds a sub-menu passes null for
  // both.
  if (apObject && apFunc) pItem->AddCallback(eGuiMessage_ButtonPressed, apObject, apFunc);
  if (aKey != eKey_None) {
    // The shortcut sends the same message as a click, so the callback bound above serves both.
    cGuiGlobalShortcut* pShortcut =
        pItem->AddShortcut(alModifiers, aKey, eGuiMessage_ButtonPressed, cGuiMessageData(), true, true);
    if (mpWindow && pShortcut) mpWindow->AddShortcut(pShortcut);
  }
  pItem->SetUserValue(alUserValue);
  return pItem;
}

// Changes no item itself: it marks the update as pending and leaves the timing to the window's
// refresh.
void iEdMenu::RequestRefresh() {
  mbUpdatePending = true;
  if (mpWindow) mpWindow->RequestRefresh();
}

// ---- cEdGenericMenu ----

#define VYKE_MENU_CALLBACK(Class, Name, Body)                                           \
  bool Class::Name(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) { \
    (void)apWidget;                                                                     \
    (void)aData;                                                                        \
    auto* pMenu = static_cast<Class*>(apObject);                                        \
    Body;                                                                               \
    return true;                                                                        \
  }

// In these callbacks the object pointer must be the very class named first, because it comes back
// from void* by static_cast; the Add methods pass "this" from that same class. New to Quit go
// through virtual methods a derived menu can override, while the others call the editor or the
// edit mode directly. A body may hold no comma outside parentheses, or the preprocessor would take
// it for a further macro argument.
VYKE_MENU_CALLBACK(cEdGenericMenu, NewCallback, pMenu->OnNew())
VYKE_MENU_CALLBACK(cEdGenericMenu, OpenCallback, pMenu->OnOpen())
VYKE_MENU_CALLBACK(cEdGenericMenu, SaveCallback, pMenu->OnSave())
VYKE_MENU_CALLBACK(cEdGenericMenu, SaveAsCallback, pMenu->OnSaveAs())
VYKE_MENU_CALLBACK(cEdGenericMenu, QuitCallback, pMenu->OnQuit())
VYKE_MENU_CALLBACK(cEdGenericMenu, UndoCallback, if (pMenu->mpEditor && pMenu->mpEditor->GetActionHandler()) pMenu->mpEditor->GetActionHandler()->Undo())
VYKE_MENU_CALLBACK(cEdGenericMenu, RedoCallback, if (pMenu->mpEditor && pMenu->mpEditor->GetActionHandler()) pMenu->mpEditor->GetActionHandler()->Redo())
VYKE_MENU_CALLBACK(cEdGenericMenu, PreferencesCallback, if (pMenu->mpEditor) pMenu->mpEditor->ShowPreferencesWindow())
VYKE_MENU_CALLBACK(cEdScnEditorMenu, DuplicateCallback, iEdEditMode* pMode = pMenu->mpEditor ? pMenu->mpEditor->GetActiveEditMode() : nullptr; if (pMode) pMode->DuplicateInnermost())
VYKE_MENU_CALLBACK(cEdScnEditorMenu, DeleteCallback, iEdEditMode* pMode = pMenu->mpEditor ? pMenu->mpEditor->GetActiveEditMode() : nullptr; if (pMode) pMode->DeleteInnermost())

#undef VYKE_MENU_CALLBACK

bool cEdGenericMenu::RecentFileCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pMenu = static_cast<cEdGenericMenu*>(apObject);
  iEdDocument* pWorld = pMenu->mpEditor ? pMenu->mpEditor->GetWorld() : nullptr;
  if (pWorld == nullptr || apWidget == nullptr) return true;
  // Copied: the item goes when the list is rebuilt.
  const tWString sFile = apWidget->GetText();
  // The editor pointer needs no second test, as a world was obtained through it. The file's folder
  // is added to the resource folders before the path is handed to the world.
  if (cEdDirectoryHandler* pDirs = pMenu->mpEditor->GetDirectoryHandler()) {
    pDirs->AddResourceDir(cString::GetFilePathW(sFile), false);
  }
  pWorld->SetPendingLoadPath(sFile);
  pWorld->RemoveRecentFile(sFile);
  return true;
}

cWidgetMenuItem* cEdGenericMenu::AddNewItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey) {
  return AddItem(u"New", apParent, this, &cEdGenericMenu::NewCallback, alModifiers, aKey);
}
cWidgetMenuItem* cEdGenericMenu::AddOpenItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey) {
  return AddItem(u"Open", apParent, this, &cEdGenericMenu::OpenCallback, alModifiers, aKey);
}
cWidgetMenuItem* cEdGenericMenu::AddSaveItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey) {
  return AddItem(u"Save", apParent, this, &cEdGenericMenu::SaveCallback, alModifiers, aKey);
}
cWidgetMenuItem* cEdGenericMenu::AddSaveAsItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey) {
  return AddItem(u"Save As", apParent, this, &cEdGenericMenu::SaveAsCallback, alModifiers, aKey);
}
// The item has no callback as it is only the parent of the file entries. It is remembered so that
// loading or saving a world can refill it; a second call would leave the earlier item without
// updates.
cWidgetMenuItem* cEdGenericMenu::AddRecentFilesItem(cWidgetMenuItem* apParent) {
  mpRecentFilesItem = AddItem(u"Recent Files", apParent, nullptr, nullptr, eKeyModifier_None, eKey_None);
  UpdateRecentFilesItems();
  return mpRecentFilesItem;
}
cWidgetMenuItem* cEdGenericMenu::AddQuitItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey) {
  return AddItem(u"Quit", apParent, this, &cEdGenericMenu::QuitCallback, alModifiers, aKey);
}
void cEdGenericMenu::AddUndoRedoItems(cWidgetMenuItem* apParent) {
  mpUndoItem = AddItem(u"Undo", apParent, this, &cEdGenericMenu::UndoCallback, eKeyModifier_Ctrl, eKey_Z);
  mpRedoItem = AddItem(u"Redo", apParent, this, &cEdGenericMenu::RedoCallback, eKeyModifier_Ctrl, eKey_Y);
  UpdateUndoRedoItems();
}
cWidgetMenuItem* cEdGenericMenu::AddPreferencesItem(cWidgetMenuItem* apParent) {
  return AddItem(u"Preferences", apParent, this, &cEdGenericMenu::PreferencesCallback, eKeyModifier_None, eKey_None);
}

// Without an action handler both items are disabled. Each item is tested on its own, so this may
// run before the items are added.
void cEdGenericMenu::UpdateUndoRedoItems() {
  cEdActionHandler* pActions = mpEditor ? mpEditor->GetActionHandler() : nullptr;
  if (mpUndoItem) mpUndoItem->SetEnabled(pActions && pActions->CanUndo());
  if (mpRedoItem) mpRedoItem->SetEnabled(pActions && pActions->CanRedo());
}

// Rebuilds the whole list. The early return also matters for AddItem, which would put the files on
// the bar itself if the parent were null. Clearing comes before the world test, so no old entries
// stay when there is no world.
void cEdGenericMenu::UpdateRecentFilesItems() {
  if (mpRecentFilesItem == nullptr) return;
  mpRecentFilesItem->ClearMenuItems();
  iEdDocument* pWorld = mpEditor ? mpEditor->GetWorld() : nullptr;
  if (pWorld == nullptr) return;
  for (const tWString& sFile : pWorld->GetRecentFiles()) {
    // The path is the item's text, and RecentFileCallback reads it back from there.
    AddItem(sFile, mpRecentFilesItem, this, &cEdGenericMenu::RecentFileCallback, eKeyModifier_None, eKey_None);
  }
}

// Goes to the editor and not to the world, so unlike Open and Save it also works while no world
// exists.
void cEdGenericMenu::OnNew() {
  if (mpEditor) mpEditor->New();
}
void cEdGenericMenu::OnOpen() {
  if (mpEditor && mpEditor->GetWorld()) mpEditor->GetWorld()->Open();
}
void cEdGenericMenu::OnSave() {
  if (mpEditor && mpEditor->GetWorld()) mpEditor->GetWorld()->SaveCurrent(false);
}
void cEdGenericMenu::OnSaveAs() {
  if (mpEditor && mpEditor->GetWorld()) mpEditor->GetWorld()->SaveAs(false);
}
void cEdGenericMenu::OnQuit() {
  if (mpEditor) mpEditor->Exit();
}

// UpdateItems is virtual, so a derived menu's own items are brought up to date here as well.
void cEdGenericMenu::OnDoAction(iEdAction*) { UpdateItems(); }

// ---- cEdScnEditorMenu ----

void cEdScnEditorMenu::AddDuplicateDeleteItems(cWidgetMenuItem* apParent) {
  mpDuplicateItem = AddItem(u"Duplicate", apParent, this, &cEdScnEditorMenu::DuplicateCallback, eKeyModifier_Ctrl, eKey_D);
  mpDeleteItem = AddItem(u"Delete", apParent, this, &cEdScnEditorMenu::DeleteCallback, eKeyModifier_None, eKey_Delete);
  if (mpDeleteItem) {
    // AddItem takes a single key, so the second one is added by hand and given to the window in
    // the same way.
    cGuiGlobalShortcut* pSecond = mpDeleteItem->AddShortcut(eKeyModifier_None, eKey_BackSpace, eGuiMessage_ButtonPressed,
                                                            cGuiMessageData(), true, true);
    if (mpWindow && pSecond) mpWindow->AddShortcut(pSecond);
  }
  UpdateEditItems();
}

void cEdScnEditorMenu::OnDoAction(iEdAction*) {
  UpdateUndoRedoItems();
  RequestRefresh();
}

// Both items start out disabled, so they stay that way when no edit mode is active. Nothing is
// changed unless both items exist.
void cEdScnEditorMenu::UpdateEditItems() {
  if (mpDuplicateItem == nullptr || mpDeleteItem == nullptr) return;
  mpDuplicateItem->SetEnabled(false);
  mpDeleteItem->SetEnabled(false);
  iEdEditMode* pMode = mpEditor ? mpEditor->GetActiveEditMode() : nullptr;
  if (pMode == nullptr) return;
  // Preset to false, so a mode that leaves a flag untouched offers nothing.
  bool bDuplicate = false, bDelete = false;
  pMode->GetEditOffersInnermost(bDuplicate, bDelete);
  mpDuplicateItem->SetEnabled(bDuplicate);
  mpDeleteItem->SetEnabled(bDelete);
}

}  // namespace vyke
