#pragma once

// cEdWindowMeshPoser: the poser's side window. A list of the bones, depth first and indented two
// blanks a level, whose rows select their bones; "Clear pose", "Save", "Cancel posing", "Import",
// which puts the pose of the file chosen in a load file picker on the bones, and "Export", which
// writes the pose file chosen in a save file picker.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdEditModeMeshPoser;
class cEdObjPosableBone;
class cGuiMessageData;
class cWidgetButton;
class cWidgetListBox;
class iEdObjBone;
class iWidget;

class cEdWindowMeshPoser : public iEdEditModePane {
 public:
  static constexpr float kHeight = 300;

  explicit cEdWindowMeshPoser(cEdEditModeMeshPoser* apMode);

  void OnCreateLayout() override;
  // Empties the list and fills it again from the root bone.
  void RebuildBoneList();
  // Each row that carries a bone shows it selected exactly when the bone is; the poser calls it
  // on every change of its selection.
  void UpdateRowSelection();

  cWidgetListBox* GetBoneList() const { return mpBoneList; }
  cWidgetButton* GetClearButton() const { return mpClearButton; }
  cWidgetButton* GetSaveButton() const { return mpSaveButton; }
  cWidgetButton* GetCancelButton() const { return mpCancelButton; }
  cWidgetButton* GetImportButton() const { return mpImportButton; }
  cWidgetButton* GetExportButton() const { return mpExportButton; }

 private:
  void AddBoneRows(iEdObjBone* apBone, int alDepth);
  void OnBoneRowSelected();
  void OnButton(iWidget* apWidget);
  static bool ListCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ImportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ExportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdEditModeMeshPoser* mpPoser;
  cWidgetListBox* mpBoneList = nullptr;
  cWidgetButton* mpClearButton = nullptr;
  cWidgetButton* mpSaveButton = nullptr;
  cWidgetButton* mpCancelButton = nullptr;
  cWidgetButton* mpImportButton = nullptr;
  cWidgetButton* mpExportButton = nullptr;
  bool mbUpdatingList = false;
  tWString msExportPath;
  tWStringVec mvImportPaths;
};

}  // namespace vyke
