#pragma once

// cEdLowerToolbarLevel: the level editor's lower toolbar. It lays out the common grid, light and
// view groups, then its own clip-plane group and the version-control buttons. The clip-plane
// list is the only thing it keeps: it is rebuilt at a refresh after "+" (selecting the new, last
// plane), after "-" or a reset, and whenever it no longer matches the world's planes (an undo, a
// redo, a load), so no item ever stands for a deleted plane. The buttons and inputs find the
// selected plane by its ID each time. The version-control buttons show only when the editor has
// a version-control handler; they then follow the map's working copy every status interval.

#include <memory>

#include "editor/editmodes/EdLowerToolbar.h"
#include "editor/editmodes/EdLowerToolbarSync.h"

namespace vyke {

class cEdClipPlane;
class cEdInputBool;
class cEdInputEnum;
class cGuiMessageData;
class iEdPopUp;
class iEdScnWorld;

class cEdLowerToolbarLevel : public iEdPaneLowerToolbar {
 public:
  explicit cEdLowerToolbarLevel(iEditor* apEditor) : iEdPaneLowerToolbar(apEditor) {}
  ~cEdLowerToolbarLevel() override;

  // The way to the map's version control, given before the layout when the editor has a
  // version-control handler; without one the sync buttons stay hidden.
  void SetSync(std::unique_ptr<iEdLowerToolbarSync> apSync) { mpSync = std::move(apSync); }

  void OnCreateLayout() override;
  void OnRefresh() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnReset() override;
  void OnWorldParamsChange() override;
  void OnAppGotInputFocus() override { mfStatusCountdown = 0; }
  void OnWorldSave() override { mfStatusCountdown = 0; }

  iWidget* CreateClipPlaneControls();
  bool OnClipPlaneButtonPressed(iWidget* apButton);
  // Enables the plane's controls only while one is selected and shows its settings.
  void UpdateClipPlaneControls();

  // The plane of the list's selected item; null when none is selected or it is gone.
  cEdClipPlane* GetSelectedClipPlane() const;

  cWidgetGroup* GetClipPlaneGroup() const { return mpClipGroup; }
  cEdInputEnum* GetClipPlaneList() const { return mpPlaneList; }
  cWidgetButton* GetAddPlaneButton() const { return mpAddButton; }
  cWidgetButton* GetRemovePlaneButton() const { return mpRemoveButton; }
  cWidgetButton* GetPlaneAxisButton() const { return mpPlaneAxisButton; }
  cEdInputNumber* GetPlaneHeightInput() const { return mpPlaneHeight; }
  cWidgetButton* GetPlaneSideButton() const { return mpPlaneSideButton; }
  cEdInputBool* GetPlaneActiveInput() const { return mpPlaneActive; }
  cWidgetButton* GetBackupButton() const { return mpBackupButton; }
  cWidgetButton* GetUpdateButton() const { return mpUpdateButton; }
  cWidgetButton* GetCommitButton() const { return mpCommitButton; }
  float GetStatusInterval() const { return mfStatusInterval; }
  float GetStatusCountdown() const { return mfStatusCountdown; }
  // "SVN Update" or "SVN Commit" pressed: an unsaved map is refused with a message box;
  // otherwise the map's sync window opens with the backup switch of "Bck".
  bool OnSyncButtonPressed(iWidget* apButton);
  // Once a GUI update: the sync buttons follow the working copy's status every status interval.
  void UpdateSyncStatus(float afTimeStep);

 private:
  static bool ClipPlaneButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SyncButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SyncUpdateCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void CreateSyncButtons(cVector3f avPos);
  iEdScnWorld* GetScnWorld() const;
  // The list's items are the world's planes, in the same order.
  bool ListMatchesWorld() const;
  void RebuildClipPlaneList();

  bool mbSelectLast = false;
  bool mbRebuild = false;
  cWidgetGroup* mpClipGroup = nullptr;
  cEdInputEnum* mpPlaneList = nullptr;
  cWidgetButton* mpAddButton = nullptr;
  cWidgetButton* mpRemoveButton = nullptr;
  cWidgetButton* mpPlaneAxisButton = nullptr;
  cEdInputNumber* mpPlaneHeight = nullptr;
  cWidgetButton* mpPlaneSideButton = nullptr;
  cEdInputBool* mpPlaneActive = nullptr;

  cWidgetButton* mpBackupButton = nullptr;
  cWidgetButton* mpUpdateButton = nullptr;
  cWidgetButton* mpCommitButton = nullptr;
  float mfStatusInterval = 20;
  float mfStatusCountdown = 0;
  std::unique_ptr<iEdLowerToolbarSync> mpSync;
  // The sync window opened from here, while the window handler shows it; only compared.
  iEdPopUp* mpSyncWindow = nullptr;
};

}  // namespace vyke
