#pragma once

// cMapwrightMenu: the level editor's menu bar, "File" and "Edit".

#include "editor/framework/EdMenu.h"

namespace vyke {

class cMapwrightMenu : public cEdScnEditorMenu {
 public:
  explicit cMapwrightMenu(iEdWindow* apWindow) : cEdScnEditorMenu(apWindow) {}

  void OnCreateLayout() override;
  // The scene world's object export and import; nothing without a scene world.
  void OnExportObjects();
  void OnImportObjects();
  // A new "Level Settings" window, unless one is open already.
  void OnLevelSettings();
  // Opens "Manage SH" on the open map's irradiance sets; one at a time.
  void OnManageSH();
  // Opens the "Group Window" on the open map's groups; one at a time.
  void OnBrowseGroups();
  // A new "Projected Memory Usage" window, counted as it is shown.
  void OnShowMemUsage();
  void OnFindObjects();
  // Opens the map's sync in mode 0 (update) or 1 (commit); an unsaved map is refused with a
  // message.
  void OnSync(int alMode);

 private:
  static bool ExportObjectsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ImportObjectsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool MemUsageCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FindObjectsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool LevelSettingsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SyncCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetMenuItem* mpUpdateItem = nullptr;
  cWidgetMenuItem* mpCommitItem = nullptr;
  static bool ManageSHCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool BrowseGroupsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
};

}  // namespace vyke
