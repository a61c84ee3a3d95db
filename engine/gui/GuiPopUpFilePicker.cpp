/*
 * Builds and drives the load and save file dialog on top of the folder navigation it inherits from
 * iFileBrowser. Init creates the widgets and goes to the start folder; OnCurrentDirChanged then
 * rebuilds the path combo and the file list. Widget events arrive in static callbacks that cast
 * apObject back to the picker and hand over to a member function. A choice runs through Confirm,
 * OpenTypedPath and ConfirmName to Finish, which calls the result callback with 1, while
 * cancelling calls it with 0. Work that cannot be done inside a callback, or that should be done
 * once for several changes, is flagged and carried out by WindowUpdate.
 */
#include "engine/gui/GuiPopUpFilePicker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDoubleClick.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// For a single folder name, as typed into the rename box: here "/" is barred too, so a rename
// cannot move the folder elsewhere.
const tWString kIllegalNameChars = u"\\/:*?<>|\"";
// The name box also takes a path typed into it: "/" separates its folders.
const tWString kIllegalPathChars = u"\\:*?<>|\"";

// The desktop's double-click rule.
uint32_t PressTime(const cGuiMessageData& aData) { return cGuiDoubleClick::PressTime(aData); }
bool WithinDoubleClick(uint32_t alEarlier, uint32_t alLater) { return cGuiDoubleClick::Within(alEarlier, alLater); }

// Looks at the entry itself and not at what it points to. An error, such as a missing path, gives
// false, and DeleteEntry goes on to its folder and file branches.
bool IsLink(const tWString& asPath) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::path(cSystem::ToSystemPath(asPath)), error);
}

// A folder that cannot be read counts as not empty, so DeleteEntry asks a second time instead of
// removing it unseen.
bool FolderIsEmpty(const tWString& asPath) {
  std::error_code error;
  const bool bEmpty = std::filesystem::is_empty(std::filesystem::path(cSystem::ToSystemPath(asPath)), error);
  return !error && bEmpty;
}
}  // namespace

// Only stores the settings and the proposed name. The widgets are made in Init, so functions that
// may run earlier test their widget pointers first.
cGuiPopUpFilePicker::cGuiPopUpFilePicker(cGuiSet* apSet, eFilePickerType aType, const tWString& asStartPath,
                                         bool abShowHidden, void* apCallbackObject, tGuiCallbackFunc apCallback,
                                         const tWString& asFileName)
    : iGuiPopUp(apSet, false, cVector2f(600, 500)),
      iFileBrowser(asStartPath, abShowHidden),
      mType(aType),
      mpCallbackObject(apCallbackObject),
      mpCallback(apCallback) {
  // An explicit file name wins. Without one, a start path that is itself an existing file supplies
  // it: "/home/me/a.map" proposes "a.map".
  msFileName = cString::GetFileNameW(asFileName);
  if (msFileName.empty() && cSystem::FileExists(asStartPath)) msFileName = cString::GetFileNameW(asStartPath);
  // A name equal to the whole start path is dropped, so a start path with no folder part proposes
  // nothing.
  if (msFileName == asStartPath) msFileName.clear();
}

// Expects the month counted from 1. Minutes and seconds are padded to two digits, the rest is not:
// 5, 3, 2024, 9, 7, 2 gives "5/3/2024 9:07:02".
tWString cGuiPopUpFilePicker::FormatDate(int alDay, int alMonth, int alYear, int alHours, int alMinutes,
                                         int alSeconds) {
  char vBuffer[64];
  std::snprintf(vBuffer, sizeof(vBuffer), "%d/%d/%d %d:%02d:%02d", alDay, alMonth, alYear, alHours, alMinutes,
                alSeconds);
  return cString::To16Char(vBuffer);
}

void cGuiPopUpFilePicker::Init() {
  const tWString sCaption = tWString(mType == eFilePickerType_Save ? u"Save" : u"Load") + u" file";
  mpWindow->SetText(sCaption);
  if (mpSkin) {
    // The six icons must follow each other in eGuiSkinGfx, in the order of the indexes that
    // GetFileTypeIndex and kFolderIconIndex use, because AddFileRow looks them up by that index.
    for (int i = 0; i < 6; ++i)
      mvIcons[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FilePickerIconGraphics + i));
    mpUpIcon = mpSkin->GetGfx(eGuiSkinGfx_FilePickerUpButton);
    mpNewFolderIcon = mpSkin->GetGfx(eGuiSkinGfx_FilePickerNewDirButton);
  }
  const float fH = mpWindow->GetDefaultFontSize().y + 2;

  mpPathCombo = mpSet->CreateWidgetComboBox(cVector3f(30, 60, 0.1f), cVector2f(400, fH), tWString(), mpWindow);
  // The path combo is for choosing a parent folder only; paths are typed into the name box.
  mpPathCombo->SetCanEdit(false);
  mpPathCombo->AddCallback(eGuiMessage_SelectionChange, this, PathComboChanged);

  mpUpButton = mpSet->CreateWidgetButton(cVector3f(435, 59, 0.1f), cVector2f(22, 22), tWString(), mpWindow, false);
  mpUpButton->SetImage(mpUpIcon, false);
  mpUpButton->AddCallback(eGuiMessage_ButtonPressed, this, UpPressed);

  mpNewFolderButton =
      mpSet->CreateWidgetButton(cVector3f(460, 59, 0.1f), cVector2f(22, 22), tWString(), mpWindow, false);
  mpNewFolderButton->SetImage(mpNewFolderIcon, false);
  mpNewFolderButton->AddCallback(eGuiMessage_ButtonPressed, this, NewFolderPressed);

  mpOkButton = mpSet->CreateWidgetButton(cVector3f(500, 425, 0.1f), cVector2f(70, 20), sCaption, mpWindow, false);
  mpOkButton->AddCallback(eGuiMessage_ButtonPressed, this, OkPressed);

  mpCancelButton = mpSet->CreateWidgetButton(cVector3f(500, 450, 0.1f), cVector2f(70, 20), u"Cancel", mpWindow, false);
  mpCancelButton->AddCallback(eGuiMessage_ButtonPressed, this, CancelPressed);

  mpNameBox = mpSet->CreateWidgetTextBox(cVector3f(30, 425, 0.5f), cVector2f(400, fH), msFileName, mpWindow,
                                         eWidgetTextBoxInputType_Normal, 1, true);
  mpNameBox->SetIllegalChars(kIllegalPathChars);
  mpNameBox->SetForceCallBackOnEnter(true);
  // Enter in the box does the same as the OK button. Merely leaving the box must not, or a click
  // into the list would confirm the dialog.
  mpNameBox->SetCallbackOnLostFocus(false);
  mpNameBox->AddCallback(eGuiMessage_TextBoxEnter, this, OkPressed);
  mpNameBox->AddCallback(eGuiMessage_KeyPress, this, NameBoxKeyPress);
  mpSet->SetFocusedWidget(mpNameBox);
  mpNameBox->SetSelectedText(0, -1);

  mpTypeCombo = mpSet->CreateWidgetComboBox(cVector3f(30, 450, 0.5f), cVector2f(300, fH), tWString(), mpWindow);
  mpTypeCombo->AddCallback(eGuiMessage_SelectionChange, this, TypeComboChanged);

  mpFileList = mpSet->CreateWidgetMultiPropertyListBox(cVector3f(30, 90, 1), cVector2f(540, 300), mpWindow);
  mpFileList->AddCallback(eGuiMessage_SelectionChange, this, FileListSelection);
  mpFileList->AddCallback(eGuiMessage_MouseDown, this, FileListMouseDown);
  mpFileList->AddCallback(eGuiMessage_LostFocus, this, FileListLostFocus);
  mpFileList->AddCallback(eGuiMessage_SelectionDoubleClick, this, FileListDoubleClick);
  mpFileList->AddCallback(eGuiMessage_KeyPress, this, FileListKeyPress);
  struct cColumnSetUp {
    const char* msName;
    eFontAlign mAlign;
    float mfWidth;
  };
  // The column order is also the property order of each row: 0 icon, 1 name, 2 size, 3 date.
  // Property 1 is read back as the entry's name throughout, so a new column must not shift it. The
  // widths add up to 524 of the list's 540 units.
  const cColumnSetUp vColumns[4] = {
      {"", eFontAlign_Left, 24}, {"Name", eFontAlign_Left, 300}, {"Size", eFontAlign_Right, 75},
      {"Date modified", eFontAlign_Left, 125}};
  for (int i = 0; i < 4; ++i) {
    mpFileList->AddColumn(vColumns[i].msName, i, vColumns[i].mAlign);
    mpFileList->SetColumnWidth(i, vColumns[i].mfWidth);
  }

  mpWindow->AddCallback(eGuiMessage_OnUpdate, this, WindowUpdate);
  // Must stay last: OnCurrentDirChanged and RefreshFileList return without doing anything while
  // their combo boxes or the list do not exist.
  GoToStartDir();
}

// Keeps the address, so the string must live until the dialog is done. It is written in
// StoreAndFinish and stays unchanged on cancel. Before Init there is no name box yet, and the
// constructor's name is the one shown.
void cGuiPopUpFilePicker::SetSaveFileDest(tWString& asDest) {
  mpSaveDest = &asDest;
  if (mpNameBox) mpNameBox->SetText(cString::GetFileNameW(asDest));
}

// Keeps the address as above. The vector is cleared and filled only when an existing file is
// confirmed, so a cancelled dialog leaves its contents alone.
void cGuiPopUpFilePicker::SetLoadFileDest(std::vector<tWString>& avDest) { mpLoadDest = &avDest; }

// Rebuilds the type combo with one line for each category, its filters in brackets: a category
// "Maps" with "*.map" and "*.txt" reads "Maps (*.map, *.txt)".
void cGuiPopUpFilePicker::OnCategoriesChanged() {
  if (mpTypeCombo == nullptr) return;
  mpTypeCombo->ClearItems();
  for (int i = 0; i < GetCategoryNum(); ++i) {
    tWString sText = GetCategoryName(i) + u" (";
    const auto& vFilters = GetCategoryFilters(i);
    for (size_t f = 0; f < vFilters.size(); ++f) sText += (f > 0 ? u", " : u"") + vFilters[f];
    mpTypeCombo->AddItem(sText + u")");
  }
  // Filters come one call each: the folder is listed once, at the window's next update, after
  // all of them were added.
  mpTypeCombo->SetSelectedItem(0, false, false);
  mbListPending = true;
}

// Item 0 is the root and each further item is one folder deeper, so the last one is the current
// folder. "/home/me" gives root, "home", "me", with index 2 selected. PathComboChanged and
// FileListSelection count on this layout.
void cGuiPopUpFilePicker::OnCurrentDirChanged() {
  if (mpPathCombo == nullptr) return;
  mpPathCombo->ClearItems();
  mpPathCombo->AddItem(GetRootLabel());
  for (const tWString& sComponent : GetPathComponents()) mpPathCombo->AddItem(sComponent);
  mpPathCombo->SetSelectedItem(mpPathCombo->GetItemNum() - 1, false, true);
  RefreshFileList();
}

void cGuiPopUpFilePicker::RefreshFileList() {
  if (mpTypeCombo == nullptr || mpFileList == nullptr) return;
  const int lType = mpTypeCombo->GetSelectedItem();
  // With no category selected there is nothing to filter by. mbListPending is left as it is, so a
  // pending listing is tried again at the next window update.
  if (lType < 0) return;
  mbListPending = false;
  // Row numbers change their meaning with a new listing. A press remembered from the old one must
  // not pair up with a press on a different entry.
  mlLastPressRow = -1;
  mpFileList->ClearItems();
  const tWString sPath = GetCurrentFullPath();
  // An empty path means the root, which lists places instead of a folder's contents. The rows show
  // no icon, size or date, but carry the folder index as user value so that OpenSelectedRow enters
  // them.
  if (sPath.empty()) {
    for (const tWString& sEntry : GetRootEntries()) {
      cWidgetItem* pItem = mpFileList->AddItem();
      pItem->SetUserValue(kFolderIconIndex);
      pItem->AddProperty(static_cast<cGuiGfxElement*>(nullptr));
      pItem->AddProperty(sEntry);
      pItem->AddProperty(tWString());
      pItem->AddProperty(tWString());
    }
    return;
  }
  std::vector<tWString> vFolders, vFiles;
  ListCurrentDir(lType, vFolders, vFiles);
  // Folders come before files. Names are joined straight to sPath, which relies on the current
  // path ending in a slash.
  for (const tWString& sFolder : vFolders) AddFileRow(sPath + sFolder, sFolder, kFolderIconIndex);
  for (const tWString& sFile : vFiles) AddFileRow(sPath + sFile, sFile, GetFileTypeIndex(sPath + sFile));
  mpFileList->SetCurrentItem(0, true, true);
}

// The icon index is kept as the row's user value, and that value, not the picture, later tells
// folders from files.
void cGuiPopUpFilePicker::AddFileRow(const tWString& asFullPath, const tWString& asName, int alIconIdx) {
  cWidgetItem* pItem = mpFileList->AddItem();
  pItem->SetUserValue(alIconIdx);
  const cDate date = cSystem::FileModifiedDate(asFullPath);
  // date.month counts from 0, so December is 11 there and is shown as 12.
  const tWString sDate = FormatDate(date.month_day, date.month + 1, date.year, date.hours, date.minutes, date.seconds);
  const tWString sSize =
      alIconIdx == kFolderIconIndex ? tWString() : cString::GetByteSizeStringW(cSystem::GetFileSize(asFullPath));
  // An index outside 0 to 5 is allowed and leaves the icon cell empty.
  pItem->AddProperty(alIconIdx >= 0 && alIconIdx < 6 ? mvIcons[alIconIdx] : nullptr);
  pItem->AddProperty(asName);
  pItem->AddProperty(sSize);
  pItem->AddProperty(sDate);
}

// Returns the first row whose name matches exactly, or -1 when there is none.
int cGuiPopUpFilePicker::FindItemByName(const tWString& asName) const {
  for (int i = 0; i < mpFileList->GetItemNum(); ++i) {
    const cWidgetItemProperty* pProp = mpFileList->GetItem(i)->GetProperty(1);
    if (pProp && pProp->msText == asName) return i;
  }
  return -1;
}

// Returns the base name itself while it is free, otherwise the first free numbered one. With "New
// Folder" and "New Folder (2)" present, the result is "New Folder (3)".
tWString cGuiPopUpFilePicker::UniqueFolderName(const tWString& asFolder, const tWString& asBase) const {
  const tWString sFolder = cString::AddSlashAtEndW(asFolder, u'/');
  tWString sCandidate = asBase;
  for (int lCounter = 2; cSystem::FolderExists(sFolder + sCandidate); ++lCounter)
    sCandidate = asBase + u" (" + cString::ToStringW(lCounter, 0) + u")";
  return sCandidate;
}

// Returns the bare name, not the full path. An empty result means that the folder could not be
// created.
tWString cGuiPopUpFilePicker::CreateUniqueFolder(const tWString& asFolder, const tWString& asBase) {
  const tWString sName = UniqueFolderName(asFolder, asBase);
  if (!cSystem::CreateFolder(cString::AddSlashAtEndW(asFolder, u'/') + sName)) return tWString();
  return sName;
}

// An empty name counts as protected because, joined to the current path, it would name the current
// folder itself.
bool cGuiPopUpFilePicker::IsProtectedRow(const tWString& asName) const {
  return IsAtRoot() || asName == u"." || asName == u".." || asName.empty();
}

void cGuiPopUpFilePicker::NewFolder() {
  // The root lists places, not a folder: its empty path would put the new folder at the top of
  // the file system. One rename box at a time.
  if (IsAtRoot() || mpRenameBox) return;
  // The folder is created at once under a free name and renamed afterwards, so leaving the rename
  // box unchanged still leaves a usable folder.
  const tWString sPath = GetCurrentFullPath();
  const tWString sName = CreateUniqueFolder(sPath, u"New Folder");
  RefreshFileList();
  if (sName.empty()) return;
  const int lRow = FindItemByName(sName);
  cWidgetItem* pItem = mpFileList->GetItem(lRow);
  if (pItem == nullptr) return;
  mpFileList->SetSelectedItem(lRow, true, false, 1, true);
  // The rename box is laid over the row's name cell: it takes the position and width of column 1
  // and sits one step higher in z, in front of the list.
  cVector3f vPos = mpFileList->GetItemPosOnList(pItem, 1);
  vPos.z += 1;
  const cVector2f vSize(mpFileList->GetColumnWidth(1), mpFileList->GetDefaultFontSize().y);
  mpRenameBox = mpSet->CreateWidgetTextBox(vPos, vSize, sName, mpFileList, eWidgetTextBoxInputType_Normal, 1, true);
  mpRenameBox->SetIllegalChars(kIllegalNameChars);
  // The name on disk is kept apart from the box, whose text changes as the user types;
  // RenameNewFolder needs both.
  msRenameOldName = sName;
  mpSet->SetFocusedWidget(mpRenameBox);
  mpRenameBox->SetSelectedText(0, -1);
  mpRenameBox->AddCallback(eGuiMessage_LostFocus, this, RenameLostFocus);
  mpRenameBox->AddCallback(eGuiMessage_TextBoxEnter, this, RenameEnter);
}

// Runs inside the rename box's own Enter or lost-focus callback. It therefore does not destroy the
// box but sets mbRenameFinished, and WindowUpdate removes it later.
void cGuiPopUpFilePicker::RenameNewFolder() {
  if (mpRenameBox == nullptr) return;
  const tWString sPath = GetCurrentFullPath();
  const tWString sOld = msRenameOldName;
  const tWString sNew = mpRenameBox->GetText();
  // An empty or unchanged name keeps the folder as it was created.
  if (!sNew.empty() && sNew != sOld) {
    // Renamed where it stands, so nothing put into the folder meanwhile is lost.
    const tWString sTarget = UniqueFolderName(sPath, sNew);
    // With the error code, rename reports a failure instead of throwing. The folder then keeps its
    // old name, and the refresh below shows what is really there.
    std::error_code error;
    std::filesystem::rename(cSystem::ToSystemPath(sPath + sOld), cSystem::ToSystemPath(sPath + sTarget), error);
    if (error)
      Error("Could not rename folder '%s' to '%s': %s\n", cSystem::WideToUtf8(sPath + sOld).c_str(),
            cSystem::WideToUtf8(sTarget).c_str(), error.message().c_str());
    RefreshFileList();
  }
  // Has to be set before the focus moves. Moving it makes the rename box lose the focus, and
  // RenameLostFocus would otherwise start the rename a second time.
  mbRenameFinished = true;
  mpSet->SetFocusedWidget(mpNameBox);
  mpNameBox->SetSelectedText(0, -1);
}

void cGuiPopUpFilePicker::AskDelete() {
  cWidgetItem* pItem = mpFileList->GetItem(mpFileList->GetSelectedItem());
  const cWidgetItemProperty* pName = pItem ? pItem->GetProperty(1) : nullptr;
  const tWString sName = pName ? pName->msText : tWString();
  // The up and current folder entries and the root entries stand for folders outside the list.
  if (pItem && IsProtectedRow(sName)) return;
  // The answer comes later through DeleteAnswer, so the name is stored now and the answer applies
  // to the entry that was asked about, even if the selection changes.
  msPendingDelete = sName;
  mpSet->CreatePopUpMessageBox(u"Warning", u"Are you sure you want to delete this entry?", u"Yes", u"No", this,
                               DeleteAnswer);
}

// A folder with contents passes through here twice: first from DeleteAnswer with false, which only
// asks again, then from DeleteNonEmptyAnswer with true, which removes it. The tests are made
// afresh each time, since the entry may have changed while the question was open.
void cGuiPopUpFilePicker::DeleteEntry(const tWString& asName, bool abConfirmedNonEmpty) {
  if (IsProtectedRow(asName)) return;
  const tWString sFull = GetCurrentFullPath() + asName;
  if (IsLink(sFull)) {
    // A link goes as a link, whatever its target holds; the target is never entered.
    cSystem::RemoveFolder(sFull, false, false);
  } else if (cSystem::FolderExists(sFull)) {
    // One question about "this entry" is too little for taking a whole tree of files with it:
    // a folder that holds anything is asked about again, by its name.
    if (!abConfirmedNonEmpty && !FolderIsEmpty(sFull)) {
      msPendingDelete = asName;
      mpSet->CreatePopUpMessageBox(u"Warning",
                                   u"The folder \"" + asName + u"\" is not empty. Delete it with everything in it?",
                                   u"Yes", u"No", this, DeleteNonEmptyAnswer);
      // Nothing has been deleted yet, so the list needs no refresh.
      return;
    }
    cSystem::RemoveFolder(sFull, true, true);
  } else {
    cSystem::RemoveFile(sFull);
  }
  RefreshFileList();
}

void cGuiPopUpFilePicker::Confirm() {
  const tWString sName = mpNameBox->GetText();
  if (sName.empty()) {
    // Without a name, Return opens the folder selected in the list.
    cWidgetItem* pItem = mpFileList->GetItem(mpFileList->GetSelectedItem());
    if (pItem && pItem->GetUserValue() == kFolderIconIndex) {
      OpenSelectedRow();
      return;
    }
    mpSet->CreatePopUpMessageBox(u"Error", u"File name must not be empty", u"OK", tWString(), nullptr, nullptr);
    return;
  }
  if (!OpenTypedPath(sName)) return;
  // The box is read again because OpenTypedPath may have replaced its text: for "sub/a.map" it now
  // holds "a.map", with "sub" as the current folder.
  ConfirmName(mpNameBox->GetText());
}

// Returns true when the name box holds a name for ConfirmName to check. False means the input is
// dealt with: a folder was opened or could not be entered, or an error was shown.
bool cGuiPopUpFilePicker::OpenTypedPath(const tWString& asName) {
  const bool bAbsolute = !asName.empty() && asName[0] == u'/';
  if (!bAbsolute && asName.find(u'/') == tWString::npos) {
    // A folder's name opens it (a place's at the root); a file's goes on to the choice.
    if (IsAtRoot()) {
      if (!IsRootEntry(asName)) return true;
      if (EnterDir(asName, true, false)) mpNameBox->SetText(tWString());
      return false;
    }
    if (!cSystem::FolderExists(GetCurrentFullPath() + asName)) return true;
    // The box is cleared only if the folder was entered; otherwise the typed text stays for
    // correction.
    if (EnterDir(asName, true, false)) mpNameBox->SetText(tWString());
    return false;
  }
  // At the root there is no current folder from which a relative path could start.
  if (IsAtRoot() && !bAbsolute) {
    mpSet->CreatePopUpMessageBox(u"Error", u"Folder does not exist: " + asName, u"OK", tWString(), nullptr, nullptr);
    return false;
  }
  // A relative path starts at the current folder: "sub/a.map" typed in "/home/me/" means
  // "/home/me/sub/a.map".
  const tWString sTarget = NormalizePath(bAbsolute ? asName : GetCurrentFullPath() + asName);
  if (cSystem::FolderExists(sTarget)) {
    if (GoToFolder(sTarget)) mpNameBox->SetText(tWString());
    return false;
  }
  // A path to a file: its folder becomes the current one, its name the chosen name.
  const tWString sFolder = ParentFolder(sTarget);
  const tWString sFile = cString::GetFileNameW(sTarget);
  // GoToFolder already changes the current folder here, and runs only when both parts are present.
  // Whether the file exists is left to ConfirmName, since a save may name a new one.
  if (sFolder.empty() || sFile.empty() || !GoToFolder(sFolder)) {
    mpSet->CreatePopUpMessageBox(u"Error", u"Folder does not exist: " + (sFolder.empty() ? asName : sFolder), u"OK",
                                 tWString(), nullptr, nullptr);
    return false;
  }
  mpNameBox->SetText(sFile);
  return true;
}

void cGuiPopUpFilePicker::ConfirmName(const tWString& asName) {
  const tWString sName = asName;
  const tWString sPath = GetCurrentFullPath();
  tWString sFull = sPath + sName;
  // Tested with the name as typed, before an extension is added to it.
  const bool bExists = cSystem::FileExists(sFull);
  if (mType == eFilePickerType_Load) {
    if (!bExists) {
      mpSet->CreatePopUpMessageBox(u"Error", u"File does not exist. Please choose a valid file.", u"OK", tWString(),
                                   nullptr, nullptr);
      return;
    }
    if (mpLoadDest) {
      // Load returns exactly one path, whatever the caller's vector held before.
      mpLoadDest->clear();
      mpLoadDest->push_back(sFull);
    }
    Finish(true);
    return;
  }
  // A category filter such as "*.*" names no extension; the typed name is kept as it is. A name
  // typed with the extension of one of the first category's filters keeps it (the file type the
  // user named); any other gets the first filter's.
  tWString sExt;
  if (GetCategoryNum() > 0 && !GetCategoryFilters(0).empty()) {
    sExt = cString::GetFileExtW(GetCategoryFilters(0)[0]);
    const tWString sTyped = cString::ToLowerCaseW(cString::GetFileExtW(sName));
    // A match empties sExt, which below means "leave the name alone". With the filters "*.map" and
    // "*.txt", "level" becomes "level.map", while "level.txt" and "level.MAP" stay as typed,
    // because the comparison ignores case.
    for (const tWString& sFilter : GetCategoryFilters(0)) {
      if (!sTyped.empty() && cString::ToLowerCaseW(cString::GetFileExtW(sFilter)) == sTyped) sExt.clear();
    }
  }
  if (!sExt.empty() && sExt != u"*") {
    sFull = cString::SetFileExtW(sFull, sExt);
    // The box gets the final name too: the user sees it, and the path to save is built from the
    // box's text below.
    mpNameBox->SetText(cString::SetFileExtW(sName, sExt));
  }
  if (bExists || cSystem::FileExists(sFull)) {
    // The complete path is kept for OverwriteAnswer, so a Yes applies to the very file the
    // question was about.
    msPendingSave = sPath + mpNameBox->GetText();
    mpSet->CreatePopUpMessageBox(u"Warning", u"File already exists. Overwrite?", u"Yes", u"No", this, OverwriteAnswer);
    return;
  }
  StoreAndFinish(sPath + mpNameBox->GetText());
}

// The end of a save, reached directly or after the overwrite question. The destination is written
// before Finish, so the result callback can already read it. Without a destination only the
// callback runs.
void cGuiPopUpFilePicker::StoreAndFinish(const tWString& asFullPath) {
  if (mpSaveDest) *mpSaveDest = asFullPath;
  Finish(true);
}

// The last step of a successful choice. The order matters: the folder is added to the resources
// first so that the callback finds it there, and SelfDestruct comes last because the callback's
// object and function are read from the picker.
void cGuiPopUpFilePicker::Finish(bool abOk) {
  if (abOk) {
    cResources* pResources = mpSet->GetGui() ? mpSet->GetGui()->GetResources() : nullptr;
    if (pResources) pResources->AddResourceDir(GetCurrentFullPath(), false, "*.*", false);
  }
  RunCallback(mpCallbackObject, mpCallback, nullptr, cGuiMessageData(abOk ? 1 : 0), true);
  SelfDestruct();
}

bool cGuiPopUpFilePicker::PathComboChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  const int lCount = pPicker->mpPathCombo->GetItemNum();
  const int lSelected = pPicker->mpPathCombo->GetSelectedItem();
  // The last item is the folder already shown, so there is nothing to do. This also makes the
  // selection that OnCurrentDirChanged sets itself harmless here.
  if (lSelected == lCount - 1 || lSelected < 0) return true;
  // Goes up one level for each item between the chosen one and the last: with 4 items and item 1
  // chosen, 4 - 1 - 1 = 2 levels. The count was read beforehand because rebuilding the combo
  // changes it. The display is then brought up to date once for the whole move.
  for (int i = 0; i < lCount - 1 - lSelected; ++i) pPicker->GoUp(true);
  pPicker->OnCurrentDirChanged();
  return true;
}

bool cGuiPopUpFilePicker::UpPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  static_cast<cGuiPopUpFilePicker*>(apObject)->GoUp(false);
  return true;
}

bool cGuiPopUpFilePicker::NewFolderPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  static_cast<cGuiPopUpFilePicker*>(apObject)->NewFolder();
  return true;
}

bool cGuiPopUpFilePicker::OkPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  static_cast<cGuiPopUpFilePicker*>(apObject)->Confirm();
  return true;
}

// Ends the dialog with 0 as the callback's value, and neither touches a destination nor adds a
// resource folder.
bool cGuiPopUpFilePicker::CancelPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  pPicker->RunCallback(pPicker->mpCallbackObject, pPicker->mpCallback, nullptr, cGuiMessageData(0), true);
  pPicker->SelfDestruct();
  return true;
}

bool cGuiPopUpFilePicker::TypeComboChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  static_cast<cGuiPopUpFilePicker*>(apObject)->RefreshFileList();
  return true;
}

bool cGuiPopUpFilePicker::FileListSelection(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Item 0 of the path combo is the root, whose rows are places and not file names.
  if (pPicker->mpPathCombo->GetSelectedItem() == 0) return true;
  cWidgetItem* pItem = pPicker->mpFileList->GetItem(pPicker->mpFileList->GetSelectedItem());
  const cWidgetItemProperty* pName = pItem ? pItem->GetProperty(1) : nullptr;
  if (pName == nullptr || pName->msText.empty()) return true;
  // Only files go into the name box, so a name typed for saving survives browsing through folders.
  if (!cSystem::FolderExists(pPicker->GetCurrentFullPath() + pName->msText)) pPicker->mpNameBox->SetText(pName->msText);
  return true;
}

bool cGuiPopUpFilePicker::FileListDoubleClick(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // The double click the input reports after a pair of presses that already opened the row.
  if (pPicker->mbOpenedByPress && WithinDoubleClick(pPicker->mlOpenedByPressTime, PressTime(aData))) {
    // The mark is good for one report only. Without this check the same double click would open a
    // second entry, whichever one is selected in the folder just entered.
    pPicker->mbOpenedByPress = false;
    return true;
  }
  pPicker->OpenSelectedRow();
  return true;
}

// Returns false for keys it does not use, so they are not reported as handled.
bool cGuiPopUpFilePicker::FileListKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  const eKey key = aData.mKeyPress.mKey;
  if (key == eKey_Return || key == eKey_KP_Enter) {
    pPicker->OpenSelectedRow();
    return true;
  }
  if (key != eKey_Delete) return false;
  pPicker->AskDelete();
  return true;
}

bool cGuiPopUpFilePicker::FileListMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Only a plain left press counts towards a double click; one with a modifier key held is left to
  // the list.
  if (aData.mlVal != eGuiMouseButton_Left || aData.mKeyPress.mlModifier != 0) return false;
  cWidgetMultiPropertyListBox* pList = pPicker->mpFileList;
  const int lRow = pList->GetSelectedItem();
  const uint32_t lTime = PressTime(aData);
  // The second press on the same row within the interval opens it. The presses' own times count,
  // not when a frame passed them on: a slow frame neither joins presses far apart nor parts close ones.
  const bool bDouble = lRow >= 0 && lRow == pPicker->mlLastPressRow &&
                       WithinDoubleClick(pPicker->mlLastPressTime, lTime);
  if (bDouble) {
    // Ends the pair, so a quick third press starts a new one instead of opening again. All of this
    // is recorded before OpenSelectedRow, which can finish the dialog.
    pPicker->mlLastPressRow = -1;
    pPicker->mbOpenedByPress = true;
    pPicker->mlOpenedByPressTime = lTime;
    pPicker->OpenSelectedRow();
    return true;
  }
  pPicker->mlLastPressRow = lRow;
  pPicker->mlLastPressTime = lTime;
  return false;
}

cGuiPopUpFilePicker::~cGuiPopUpFilePicker() {
  // The pop-up's own teardown takes the attention away from the list, whose focus callback would
  // then reach this picker after its members are gone.
  if (mpFileList) mpFileList->SetCallbacksDisabled(true);
}

bool cGuiPopUpFilePicker::FileListLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  // A press elsewhere in between ends the pair, as it does for the desktop.
  static_cast<cGuiPopUpFilePicker*>(apObject)->mlLastPressRow = -1;
  return false;
}

// A folder row is entered by its own name. A file row goes through Confirm, which takes the name
// from the name box, where FileListSelection has put it.
void cGuiPopUpFilePicker::OpenSelectedRow() {
  cWidgetItem* pItem = mpFileList->GetItem(mpFileList->GetSelectedItem());
  if (pItem == nullptr) return;
  if (pItem->GetUserValue() == kFolderIconIndex) {
    const cWidgetItemProperty* pName = pItem->GetProperty(1);
    if (pName) EnterDir(pName->msText, true, false);
  } else {
    Confirm();
  }
}

bool cGuiPopUpFilePicker::WindowUpdate(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Any number of category changes since the last update lead to one listing here.
  if (pPicker->mbListPending) pPicker->RefreshFileList();
  // Here the rename box is no longer inside one of its own callbacks and can be destroyed.
  // Clearing the pointer and the flag lets NewFolder open the next one.
  if (pPicker->mbRenameFinished && pPicker->mpRenameBox) {
    pPicker->mpSet->DestroyWidget(pPicker->mpRenameBox);
    pPicker->mpRenameBox = nullptr;
    pPicker->mbRenameFinished = false;
  }
  return false;
}

bool cGuiPopUpFilePicker::NameBoxKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // A text box takes every key as typing, so Escape would never reach the window that closes on
  // it while the name box has the focus, which it has from the start.
  if (aData.mKeyPress.GetKey() != eKey_Escape || aData.mKeyPress.GetModifier() != eKeyModifier_None) return false;
  // Passes the key to the window by hand, so Escape acts as if the window itself had the focus.
  return static_cast<cGuiPopUpFilePicker*>(apObject)->mpWindow->ProcessMessage(eGuiMessage_KeyPress, aData);
}

bool cGuiPopUpFilePicker::RenameLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Skips the call that RenameNewFolder causes itself when it moves the focus to the name box.
  if (!pPicker->mbRenameFinished) pPicker->RenameNewFolder();
  return false;
}

bool cGuiPopUpFilePicker::RenameEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  if (!pPicker->mbRenameFinished) pPicker->RenameNewFolder();
  return true;
}

// The value is the index of the pressed button: 0 is "Yes", the first one.
bool cGuiPopUpFilePicker::DeleteAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  if (aData.mlVal == 0 && !pPicker->msPendingDelete.empty()) pPicker->DeleteEntry(pPicker->msPendingDelete, false);
  return true;
}

bool cGuiPopUpFilePicker::DeleteNonEmptyAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Passing true skips the test for contents, so the question is not asked a third time.
  if (aData.mlVal == 0 && !pPicker->msPendingDelete.empty()) pPicker->DeleteEntry(pPicker->msPendingDelete, true);
  return true;
}

bool cGuiPopUpFilePicker::OverwriteAnswer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pPicker = static_cast<cGuiPopUpFilePicker*>(apObject);
  // Anything but Yes changes nothing: the picker stays open, and another name can be entered.
  if (aData.mlVal == 0 && pPicker->mType == eFilePickerType_Save) pPicker->StoreAndFinish(pPicker->msPendingSave);
  return true;
}

}  // namespace vyke
