#pragma once

// cGuiPopUpFilePicker: the modal dialog in which the user picks a file to load or names a file to
// save. Shows the folder model of iFileBrowser: a path combo, up and new-folder buttons, a file
// list with icon, name, size and date columns, a name box, a type combo and OK / Cancel. In the list
// the user can rename the folder just created and delete files and folders. The result goes to the
// caller's string or list (not owned) and to a result callback (mlVal 1 confirmed, 0 cancelled).

#include <cstdint>
#include <vector>

#include "engine/gui/FileBrowser.h"
#include "engine/gui/GuiPopUp.h"

namespace vyke {

class cGuiGfxElement;
class cWidgetButton;
class cWidgetComboBox;
class cWidgetItem;
class cWidgetMultiPropertyListBox;
class cWidgetTextBox;

enum eFilePickerType : int {
  eFilePickerType_Save = 0,
  eFilePickerType_Load = 1,
  eFilePickerType_LastEnum = 2,
};

class cGuiPopUpFilePicker : public iGuiPopUp, public iFileBrowser {
 public:
  cGuiPopUpFilePicker(cGuiSet* apSet, eFilePickerType aType, const tWString& asStartPath, bool abShowHidden,
                      void* apCallbackObject, tGuiCallbackFunc apCallback, const tWString& asFileName = tWString());
  ~cGuiPopUpFilePicker() override;

  tString GetScriptableClassName() const override { return "cGuiPopUpFilePicker"; }

  // Builds the widgets and goes to the start folder; called once after construction.
  void Init();
  void SetSaveFileDest(tWString& asDest);
  void SetLoadFileDest(std::vector<tWString>& avDest);
  void RefreshFileList();
  // The first free name of base, base (2), base (3) ... in the folder; created. Empty on failure.
  tWString CreateUniqueFolder(const tWString& asFolder, const tWString& asBase);
  int FindItemByName(const tWString& asName) const;

  eFilePickerType GetType() const { return mType; }
  cWidgetComboBox* GetPathCombo() const { return mpPathCombo; }
  cWidgetMultiPropertyListBox* GetFileList() const { return mpFileList; }
  cWidgetTextBox* GetNameBox() const { return mpNameBox; }
  cWidgetComboBox* GetTypeCombo() const { return mpTypeCombo; }
  cWidgetButton* GetUpButton() const { return mpUpButton; }
  cWidgetButton* GetNewFolderButton() const { return mpNewFolderButton; }
  cWidgetButton* GetOkButton() const { return mpOkButton; }
  cWidgetButton* GetCancelButton() const { return mpCancelButton; }
  cWidgetTextBox* GetRenameBox() const { return mpRenameBox; }

  // "day/month/year hour:minutes:seconds", month from 1, no leading zeros but in minutes and seconds.
  static tWString FormatDate(int alDay, int alMonth, int alYear, int alHours, int alMinutes, int alSeconds);

 protected:
  void OnCategoriesChanged() override;
  void OnCurrentDirChanged() override;

 private:
  void AddFileRow(const tWString& asFullPath, const tWString& asName, int alIconIdx);
  tWString UniqueFolderName(const tWString& asFolder, const tWString& asBase) const;
  // Rows that stand for no deletable entry: ".", "..", and every row at the root.
  bool IsProtectedRow(const tWString& asName) const;
  void Confirm();
  // A typed folder (name or path) is opened and false returned; for a typed path to a file its
  // folder becomes current and the name box keeps the file's name. False after an error box.
  bool OpenTypedPath(const tWString& asName);
  void ConfirmName(const tWString& asName);
  // Enters the selected folder row or confirms the selected file row.
  void OpenSelectedRow();
  void StoreAndFinish(const tWString& asFullPath);
  void Finish(bool abOk);
  void RenameNewFolder();
  void AskDelete();
  void DeleteEntry(const tWString& asName, bool abConfirmedNonEmpty);
  void NewFolder();

  static bool PathComboChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool UpPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool NewFolderPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OkPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CancelPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool TypeComboChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FileListSelection(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FileListDoubleClick(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FileListMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FileListLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FileListKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool WindowUpdate(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool NameBoxKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RenameLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool RenameEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool DeleteAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool DeleteNonEmptyAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OverwriteAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  tWString msFileName;
  tWString* mpSaveDest = nullptr;
  std::vector<tWString>* mpLoadDest = nullptr;
  eFilePickerType mType;
  cGuiGfxElement* mvIcons[6] = {};
  cGuiGfxElement* mpUpIcon = nullptr;
  cGuiGfxElement* mpNewFolderIcon = nullptr;
  cWidgetComboBox* mpPathCombo = nullptr;
  cWidgetMultiPropertyListBox* mpFileList = nullptr;
  cWidgetTextBox* mpNameBox = nullptr;
  cWidgetComboBox* mpTypeCombo = nullptr;
  cWidgetButton* mpUpButton = nullptr;
  cWidgetButton* mpNewFolderButton = nullptr;
  cWidgetButton* mpOkButton = nullptr;
  cWidgetButton* mpCancelButton = nullptr;
  bool mbRenameFinished = false;
  // Set when the categories changed: the list is rebuilt at the next update.
  bool mbListPending = false;
  // The last press on a list row, for double clicks at the desktop's interval.
  int mlLastPressRow = -1;
  uint32_t mlLastPressTime = 0;
  // The second press of the pair that opened a row, for the double click reported after it.
  bool mbOpenedByPress = false;
  uint32_t mlOpenedByPressTime = 0;
  cWidgetTextBox* mpRenameBox = nullptr;
  // The name of the row the rename box stands on.
  tWString msRenameOldName;
  // The entry the open delete question is about.
  tWString msPendingDelete;
  tWString msPendingSave;
  void* mpCallbackObject;
  tGuiCallbackFunc mpCallback;
};

}  // namespace vyke
