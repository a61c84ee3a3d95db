#pragma once

// The editor's menu bars. iEdMenu is a module that owns a main-menu bar on its window's root
// widget, adds items bound to calls and shortcuts, and keeps them in step with the editor through
// module messages. cEdGenericMenu adds the file and undo items; cEdScnEditorMenu adds Duplicate
// and Delete, which go to the active edit mode's innermost sub-mode. Main thread only.

#include "editor/framework/EdModule.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiTypes.h"
#include "engine/input/InputTypes.h"

namespace vyke {

class cWidgetMainMenu;
class cWidgetMenuItem;
class iEdWindow;

class iEdMenu : public iEdModule {
 public:
  // Module name "Menu: " + name; attaches itself to the window, which owns it from then on.
  iEdMenu(iEdWindow* apWindow, const tWString& asName);
  // Leaves the bar to the set when the set itself is being torn down.
  ~iEdMenu() override;

  void SetWindow(iEdWindow* apWindow);
  iEdWindow* GetWindow() const { return mpWindow; }
  cWidgetMainMenu* GetMainMenu() const { return mpMainMenu; }

  // None, nothing added, before the layout step. A key other than eKey_None becomes a shortcut
  // the owner window keeps.
  cWidgetMenuItem* AddItem(const tWString& asText, cWidgetMenuItem* apParent, void* apObject, tGuiCallbackFunc apFunc,
                           int alModifiers, eKey aKey, int alUserValue = -1);
  void RequestRefresh();
  virtual void UpdateItems() {}

  void OnCreateLayout() override;

 protected:
  iEdWindow* mpWindow = nullptr;
  cWidgetMainMenu* mpMainMenu = nullptr;
  bool mbUpdatePending = false;
};

class cEdGenericMenu : public iEdMenu {
 public:
  explicit cEdGenericMenu(iEdWindow* apWindow) : iEdMenu(apWindow, u"MainMenu") {}

  cWidgetMenuItem* AddNewItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey);
  cWidgetMenuItem* AddOpenItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey);
  cWidgetMenuItem* AddSaveItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey);
  cWidgetMenuItem* AddSaveAsItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey);
  cWidgetMenuItem* AddRecentFilesItem(cWidgetMenuItem* apParent);
  cWidgetMenuItem* AddQuitItem(cWidgetMenuItem* apParent, int alModifiers, eKey aKey);
  void AddUndoRedoItems(cWidgetMenuItem* apParent);
  cWidgetMenuItem* AddPreferencesItem(cWidgetMenuItem* apParent);

  cWidgetMenuItem* GetUndoItem() const { return mpUndoItem; }
  cWidgetMenuItem* GetRedoItem() const { return mpRedoItem; }
  cWidgetMenuItem* GetRecentFilesItem() const { return mpRecentFilesItem; }

  // Undo and Redo; the editor calls it at every change of the history.
  void UpdateItems() override { UpdateUndoRedoItems(); }
  virtual void UpdateUndoRedoItems();
  virtual void UpdateRecentFilesItems();
  virtual void OnNew();
  virtual void OnOpen();
  virtual void OnSave();
  virtual void OnSaveAs();
  virtual void OnQuit();

  void OnDoAction(iEdAction* apAction) override;
  void OnUndoAction(iEdAction* apAction) override { cEdGenericMenu::OnDoAction(apAction); }
  void OnWorldLoad() override { UpdateRecentFilesItems(); }
  void OnWorldSave() override { UpdateRecentFilesItems(); }

 private:
  static bool NewCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OpenCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveAsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool QuitCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool UndoCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RedoCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool PreferencesCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RecentFileCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetMenuItem* mpRecentFilesItem = nullptr;
  cWidgetMenuItem* mpUndoItem = nullptr;
  cWidgetMenuItem* mpRedoItem = nullptr;
};

class cEdScnEditorMenu : public cEdGenericMenu {
 public:
  explicit cEdScnEditorMenu(iEdWindow* apWindow) : cEdGenericMenu(apWindow) {}

  // "Duplicate" (Ctrl+D) and "Delete" (Delete, and BackSpace as a second shortcut).
  void AddDuplicateDeleteItems(cWidgetMenuItem* apParent);
  cWidgetMenuItem* GetDuplicateItem() const { return mpDuplicateItem; }
  cWidgetMenuItem* GetDeleteItem() const { return mpDeleteItem; }
  virtual void UpdateEditItems();
  void UpdateItems() override {
    cEdGenericMenu::UpdateItems();
    UpdateEditItems();
  }

  void OnSelectionChange() override { UpdateEditItems(); }
  // A change of the history brings Undo and Redo up to date at once. Duplicate and Delete ask
  // the whole selection, which may be a whole large map: they follow at the window's refresh,
  // asked here, so an edit walks the selection once, not once more for its message.
  void OnDoAction(iEdAction* apAction) override;
  void OnUndoAction(iEdAction* apAction) override { OnDoAction(apAction); }
  // A reset empties the history and the selection.
  void OnReset() override { UpdateItems(); }

 private:
  static bool DuplicateCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool DeleteCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetMenuItem* mpDuplicateItem = nullptr;
  cWidgetMenuItem* mpDeleteItem = nullptr;
};

}  // namespace vyke
