#pragma once

// cEdPopUpTextureBrowser: the "Texture Browser" pop-up the texture and material inputs open.
// On the left the user walks the folders of the disk; on the right a grid of thumbnails shows the
// current folder's images (or materials), drawn from that folder's texture index. Each folder
// visited gets one index, kept while the browser is open and refreshed on a revisit; its cache
// lies in the editor's temp folder, named by the folder's hash. OK hands the chosen file back to
// the input; Cancel does not.

#include <cstdint>
#include <map>
#include <vector>

#include "editor/framework/EdFunction.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdTaskHandler.h"
#include "editor/framework/EdWindow.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/gui/FileBrowser.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

class cEdPopUpTextureBrowser;
class cEditorObjectIndexEntryTexture;
class cEditorObjectIndexTextures;
class cGuiGfxElement;
class cWidgetButton;
class cWidgetComboBox;
class cWidgetFrame;
class cWidgetImage;
class cWidgetLabel;
class cWidgetListBox;
class cWidgetTextBox;
class iTexture;

// One shown entry: a 130 x 175 frame with the picture and three lines of name, size and kind.
class cEdTextureBrowserThumbnail {
 public:
  cEdTextureBrowserThumbnail(cEdPopUpTextureBrowser* apBrowser, cEditorObjectIndexEntryTexture* apEntry,
                             iWidget* apParent);
  ~cEdTextureBrowserThumbnail();
  cEdTextureBrowserThumbnail(const cEdTextureBrowserThumbnail&) = delete;
  cEdTextureBrowserThumbnail& operator=(const cEdTextureBrowserThumbnail&) = delete;

  void SetPosition(const cVector3f& avPos);
  void SetSelected(bool abX);

  const cVector3f& GetPosition() const { return mvPosition; }
  cWidgetFrame* GetFrame() const { return mpFrame; }
  cWidgetImage* GetImage() const { return mpImage; }
  cWidgetLabel* GetLabelName() const { return mpLabelName; }
  cWidgetLabel* GetLabelSize() const { return mpLabelSize; }
  cWidgetLabel* GetLabelType() const { return mpLabelType; }
  cEditorObjectIndexEntryTexture* GetEntry() const { return mpEntry; }

  // "1234567890...dds" for a name wider than 125 pixels at the label's font size.
  static tWString ShortName(const tWString& asName, float afWidth);
  // "256x1", "64x64x16".
  static tWString SizeText(const cVector3l& avSize);

 private:
  static bool OnMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnDoubleClick(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cVector3f mvPosition = cVector3f(0, 0, 0);
  cEdPopUpTextureBrowser* mpBrowser;
  cWidgetFrame* mpFrame = nullptr;
  cWidgetImage* mpImage = nullptr;
  cGuiGfxElement* mpGfx = nullptr;
  iTexture* mpTexture = nullptr;
  cWidgetLabel* mpLabelName = nullptr;
  cWidgetLabel* mpLabelSize = nullptr;
  cWidgetLabel* mpLabelType = nullptr;
  cEditorObjectIndexEntryTexture* mpEntry;
};

// Shows an index's thumbnails once its completion task has ended.
class cEdTaskNotifierPopulateTextures : public iEdTaskNotifier {
 public:
  cEdTaskNotifierPopulateTextures(cEdPopUpTextureBrowser* apBrowser, cEditorObjectIndexTextures* apIndex)
      : mpBrowser(apBrowser), mpIndex(apIndex) {}
  void Notify(int alEvent) override;

 private:
  cEdPopUpTextureBrowser* mpBrowser;
  cEditorObjectIndexTextures* mpIndex;
};

// Shows an index's thumbnails when its refresh found nothing to change.
class cEdFuncContinuePopulateTextures : public iEdFunction {
 public:
  cEdFuncContinuePopulateTextures(cEdPopUpTextureBrowser* apBrowser, cEditorObjectIndexTextures* apIndex)
      : mpBrowser(apBrowser), mpIndex(apIndex) {}
  void Call() override;

 private:
  cEdPopUpTextureBrowser* mpBrowser;
  cEditorObjectIndexTextures* mpIndex;
};

class cEdPopUpTextureBrowser : public iEdPopUp, public iFileBrowser, public iEdInputBrowser {
 public:
  // apCaller, when given, is the input the result goes to; its picked-file string holds the
  // current file and receives the choice. The callback is the input's own result callback.
  cEdPopUpTextureBrowser(iEditor* apEditor, bool abMaterials, eTextureType aFilterType, const tWString& asStartFolder,
                         cEdInputFile* apCaller, void* apCallbackObject, tGuiCallbackFunc apCallback);
  ~cEdPopUpTextureBrowser() override;

  // The maker the texture and material inputs open the browser with.
  static iEdPopUp* MakeForInput(cEdInputTexture* apInput);

  void DetachCaller() override;
  void Close(bool abOK);
  void SetSelectedThumbnail(cEdTextureBrowserThumbnail* apThumbnail);
  // A path as the folder walk gives it: components joined by "/", ending with "/".
  void ShowFolder(const tWString& asPath);
  void PopulateThumbnails(cEditorObjectIndexTextures* apIndex);
  void ClearThumbnails();

  cWidgetComboBox* GetPathBox() const { return mpPathBox; }
  cWidgetListBox* GetFolderList() const { return mpFolderList; }
  cWidgetFrame* GetThumbFrame() const { return mpThumbFrame; }
  cWidgetTextBox* GetFileNameBox() const { return mpFileNameBox; }
  cWidgetButton* GetButtonOK() const { return mpButtonOK; }
  cWidgetButton* GetButtonCancel() const { return mpButtonCancel; }
  const std::vector<cEdTextureBrowserThumbnail*>& GetThumbnails() const { return mvThumbnails; }
  cEdTextureBrowserThumbnail* GetSelected() const { return mpSelected; }
  const std::map<uint64_t, cEditorObjectIndexTextures*>& GetIndexes() const { return mmapIndexes; }
  const tWString& GetCallerFile() const { return *mpCallerFile; }
  // The cache file of a folder's index.
  tWString GetCachePath(const tWString& asFolder) const;

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  void OnCategoriesChanged() override {}
  void OnCurrentDirChanged() override { PopulateFolderList(); }
  void PopulateFolderList();

 private:
  void FillFolderList();
  static bool OnPathSelected(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnFolderMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnFolderKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // Enters the folder selected in the folder list; "." stays.
  void EnterSelectedFolder();
  static bool OnFrameMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnOK(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnCancel(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetComboBox* mpPathBox = nullptr;
  cWidgetListBox* mpFolderList = nullptr;
  // The folder row of the last press and when it was pressed, for the double-click rule.
  int mlLastFolderPressRow = -1;
  uint32_t mlLastFolderPressTime = 0;
  cWidgetFrame* mpThumbFrame = nullptr;
  cWidgetTextBox* mpFileNameBox = nullptr;
  cWidgetButton* mpButtonOK = nullptr;
  cWidgetButton* mpButtonCancel = nullptr;
  bool mbMaterials;
  eTextureType mFilterType;
  // The caller's string while it is attached, else a string of the browser's own.
  tWString* mpCallerFile;
  tWString msOwnFile;
  cEdInputFile* mpCaller;
  void* mpCallbackObject;
  tGuiCallbackFunc mpCallback;
  bool mbFillingPathBox = false;
  int mlFolderListFills = 0;
  cEdTextureBrowserThumbnail* mpSelected = nullptr;
  std::vector<cEdTextureBrowserThumbnail*> mvThumbnails;
  std::map<uint64_t, cEditorObjectIndexTextures*> mmapIndexes;
};

}  // namespace vyke
