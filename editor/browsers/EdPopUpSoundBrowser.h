#pragma once

// cEdPopUpSoundBrowser: the "Sound Browser" pop-up the sound inputs open. In "Sound Entity" mode
// the user walks the disk for ".snt" files; in "Sound Event" mode the groups and events of the
// event projects found under the sounds lookup folder. A selection is previewed by a sound entity
// in the editor's world (M or the play button plays and stops it); "Load" hands the choice to the
// input, "Cancel" does not. Each folder shown joins the engine's resource folders for its ".snt"
// files; a sound-entity file is still previewed from its own path, never from a namesake found
// elsewhere.

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdWindow.h"
#include "engine/gui/FileBrowser.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/system/Date.h"

namespace vyke {

class cEdInputEnum;
class cGuiGfxElement;
class cSoundEntity;
class cWidgetButton;
class cWidgetComboBox;
class cWidgetListBox;
class cWidgetMultiPropertyListBox;
class cWidgetTextBox;
class cWidgetTreeItem;
class cWidgetTreeView;
class iSoundEventSystem;
class iWidget;

class cEdPopUpSoundBrowser : public iEdPopUp, public iFileBrowser, public iEdInputBrowser {
 public:
  static constexpr int kTypeFolder = 5;
  static constexpr int kModeEntity = 0;
  static constexpr int kModeEvent = 1;

  // apCaller, when given, is the input the result goes to; its picked-file string holds the
  // current value and receives the choice.
  cEdPopUpSoundBrowser(iEditor* apEditor, const tWString& asStartFolder, cEdInputFile* apCaller,
                       void* apCallbackObject, tGuiCallbackFunc apCallback);
  ~cEdPopUpSoundBrowser() override;

  static iEdPopUp* MakeForInput(cEdInputSound* apInput);
  // The event system the event tree is read from; null takes the sound back end's.
  static void SetEventSystem(iSoundEventSystem* apSystem) { mpEventSystemOverride = apSystem; }
  // The mode of the last browser, and of the next one: starts in "Sound Event".
  static int GetBrowserMode() { return mlBrowserMode; }
  static void SetBrowserMode(int alMode) { mlBrowserMode = alMode; }

  // Case-folded order, then the shorter name, then the names as they are: the last two keep it a
  // strict order, which the sort needs, for names that fold to one another or start one another.
  static bool EventNameLess(const tString& asA, const tString& asB);
  // "day/month/year h:mm:ss", the month counted from 1: the date keeps January as 0, which would
  // read as no month at all.
  static tWString DateText(const cDate& aDate);
  // At most three decimals, no trailing zeros or point.
  static tString DistanceText(float afX);

  void DetachCaller() override;
  void Close(bool abOK);
  bool SelectEventByName(const tString& asValue, tString& asEventName);

  cEdInputEnum* GetModeInput() const { return mpModeInput; }
  iWidget* GetEntityPanel() const { return mpEntityPanel; }
  iWidget* GetEventPanel() const { return mpEventPanel; }
  cWidgetComboBox* GetPathBox() const { return mpPathBox; }
  cWidgetMultiPropertyListBox* GetFileList() const { return mpFileList; }
  cWidgetTreeView* GetGroupTree() const { return mpGroupTree; }
  cWidgetListBox* GetEventList() const { return mpEventList; }
  cWidgetListBox* GetPropertyList() const { return mpPropertyList; }
  cWidgetButton* GetPlayButton() const { return mpPlayButton; }
  cWidgetTextBox* GetNameBox() const { return mpNameBox; }
  cWidgetButton* GetButtonLoad() const { return mpButtonLoad; }
  cWidgetButton* GetButtonCancel() const { return mpButtonCancel; }
  cSoundEntity* GetPreview() const { return mpPreview; }
  cGuiGfxElement* GetPlayImage() const { return mpPlayImage; }
  cGuiGfxElement* GetStopImage() const { return mpStopImage; }
  const tWString& GetCallerValue() const { return *mpValue; }

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnCategoriesChanged() override {}
  void OnCurrentDirChanged() override { PopulateFolderList(); }
  void PopulateFolderList();

 private:
  void FillFileList();
  void PopulateEventTree();
  void FindEventProjects(const tWString& asFolder, tStringVec& avNames);
  void AddProjectGroups(cWidgetTreeItem* apItem);
  static tString GetGroupPath(cWidgetTreeItem* apItem);
  void DestroyPreview();
  void UpdatePlayButton();
  iSoundEventSystem* EventSystem() const;

  static bool UpdatePlayButtonImage(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPathSelected(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnFileSelected(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnFileDoubleClick(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnGroupSelected(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnEventSelected(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnEventDoubleClick(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnPlayPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdInputEnum* mpModeInput = nullptr;
  iWidget* mpEntityPanel = nullptr;
  iWidget* mpEventPanel = nullptr;
  cWidgetComboBox* mpPathBox = nullptr;
  cWidgetMultiPropertyListBox* mpFileList = nullptr;
  cWidgetTreeView* mpGroupTree = nullptr;
  cWidgetListBox* mpEventList = nullptr;
  cWidgetListBox* mpPropertyList = nullptr;
  cWidgetButton* mpPlayButton = nullptr;
  cWidgetTextBox* mpNameBox = nullptr;
  cWidgetButton* mpButtonLoad = nullptr;
  cWidgetButton* mpButtonCancel = nullptr;
  cGuiGfxElement* mpPlayImage = nullptr;
  cGuiGfxElement* mpStopImage = nullptr;
  cSoundEntity* mpPreview = nullptr;
  // The kind of the preview: a sound-entity file (with its path) or an event.
  bool mbPreviewIsEvent = false;
  tWString msPreviewPath;
  // The caller's string while it is attached, else a string of the browser's own.
  tWString* mpValue;
  tWString msOwnValue;
  cEdInputFile* mpCaller;
  void* mpCallbackObject;
  tGuiCallbackFunc mpCallback;
  bool mbFillingPathBox = false;
  int mlFolderListFills = 0;

  static inline int mlBrowserMode = kModeEvent;
  static inline iSoundEventSystem* mpEventSystemOverride = nullptr;
};

}  // namespace vyke
