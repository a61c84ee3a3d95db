#pragma once

// cEdLowerToolbarLevel: the level editor's lower toolbar. It lays out the common grid, light and
// view groups, then its own clip-plane group and the version-control buttons. The clip-plane
// list is the only thing it keeps: it is rebuilt at a refresh after "+" (selecting the new, last
// plane), after "-" or a reset, and whenever it no longer matches the world's planes (an undo, a
// redo, a load), so no item ever stands for a deleted plane. The buttons and inputs find the
// selected plane by its ID each time.

#include "editor/editmodes/EdLowerToolbar.h"

namespace vyke {

class cEdClipPlane;
class cEdInputBool;
class cEdInputEnum;
class iEdScnWorld;

class cEdLowerToolbarLevel : public iEdPaneLowerToolbar {
 public:
  explicit cEdLowerToolbarLevel(iEditor* apEditor) : iEdPaneLowerToolbar(apEditor) {}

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

 private:
  static bool ClipPlaneButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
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
};

}  // namespace vyke
