/*
 * Builds and runs a popup for choosing a sound, either a *.snt file from disk or an event of a
 * sound event project. Two panels share one place in the window, one per mode, and a selection in
 * either replaces the single preview entity, fills the property list and decides whether the play
 * button is enabled. Load stores the path of that preview through mpValue, which points at the
 * calling input's string or, without a caller, at the browser's own, and Close then reports the
 * outcome through the callback. Activation fills the lists, so the layout must exist by then.
 */
#include "editor/browsers/EdPopUpSoundBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include "editor/browsers/EdFileBrowserPathBox.h"
#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/input/InputTypes.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// The row value FillFileList gets from GetFileTypeIndex for a sound file; OnFileSelected makes a
// preview only for rows that carry it.
constexpr int kTypeSound = 2;
// The object-index category of sounds.
constexpr int kSoundsCategory = 4;
const char* TrueFalse(bool abX) { return abX ? "true" : "false"; }

// Null when the editor or its world is absent, so callers test the result before creating or
// destroying a preview.
cWorld* EngineWorld(iEditor* apEditor) {
  return apEditor && apEditor->GetWorld() ? apEditor->GetWorld()->GetEngineWorld() : nullptr;
}
}  // namespace

// A non-empty value in the caller decides the start folder; asStartFolder counts only without a
// caller or when its value is empty. With a caller, mpValue is the address of the caller's own
// string, so a choice is written straight into the input.
cEdPopUpSoundBrowser::cEdPopUpSoundBrowser(iEditor* apEditor, const tWString& asStartFolder, cEdInputFile* apCaller,
                                           void* apCallbackObject, tGuiCallbackFunc apCallback)
    : iEdPopUp(apEditor, u"Sound Browser", true, false),
      iFileBrowser(apCaller && !apCaller->GetPickedFileString()->empty()
                       ? cString::GetFilePathW(*apCaller->GetPickedFileString())
                       : asStartFolder,
                   false),
      mpValue(apCaller ? apCaller->GetPickedFileString() : &msOwnValue),
      mpCaller(apCaller),
      mpCallbackObject(apCallbackObject),
      mpCallback(apCallback) {
  // This becomes category 0, the index FillFileList uses to get the file masks.
  AddCategory(u"Sounds", u"*.snt");
  SetDestroyOnClose(true);
  // The caller knows this browser from here on; the destructor withdraws that with ForgetBrowser,
  // unless DetachCaller has cut the link first.
  if (mpCaller) mpCaller->SetOpenBrowser(this);
}

// The preview lives in the engine world and has to be destroyed there explicitly. The two images
// stay null when the layout was made without an engine, and IsGfxLive keeps one the gui no longer
// holds from being destroyed again.
cEdPopUpSoundBrowser::~cEdPopUpSoundBrowser() {
  if (mpCaller) mpCaller->ForgetBrowser(this);
  DestroyPreview();
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  for (cGuiGfxElement* pGfx : {mpPlayImage, mpStopImage}) {
    if (pGfx && pEngine && pEngine->GetGui()->IsGfxLive(pGfx)) pEngine->GetGui()->DestroyGfx(pGfx);
  }
}

// Returns null when the input has no window or the window no editor. The input's full path is
// copied into its picked string before the constructor runs, because the constructor takes the
// start folder from that string: with "C:/game/sounds/door.snt" the browser starts in the folder
// of door.snt.
iEdPopUp* cEdPopUpSoundBrowser::MakeForInput(cEdInputSound* apInput) {
  iEdWindow* pWindow = apInput->GetWindow();
  iEditor* pEditor = pWindow ? pWindow->GetEditor() : nullptr;
  if (pEditor == nullptr) return nullptr;
  *apInput->GetPickedFileString() = apInput->GetFullPath();
  return new cEdPopUpSoundBrowser(pEditor, apInput->GetStartFolder(), apInput, apInput, &cEdInputFile::OnFilePicked);
}

// Cuts the link to the input while the browser stays open. Afterwards Load writes to msOwnValue,
// Close calls nobody and the destructor has no caller to notify; a second call does nothing.
void cEdPopUpSoundBrowser::DetachCaller() {
  if (mpCaller == nullptr) return;
  // Copied while mpValue still points at the caller's string; after the next line the old value
  // could no longer be reached from here.
  msOwnValue = *mpValue;
  mpValue = &msOwnValue;
  mpCaller = nullptr;
  mpCallbackObject = nullptr;
  mpCallback = nullptr;
}

// The override wins over the engine's own system. Null when a link of the chain from editor to
// low-level sound is absent; PopulateEventTree then lists no projects.
iSoundEventSystem* cEdPopUpSoundBrowser::EventSystem() const {
  if (mpEventSystemOverride) return mpEventSystemOverride;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  iLowLevelSound* pLow = pEngine && pEngine->GetSound() ? pEngine->GetSound()->GetLowLevel() : nullptr;
  return pLow ? pLow->GetEventSystem() : nullptr;
}

// Orders names without regard to case, a shorter name before a longer one that it begins: "Door"
// comes before "door_open". Names that differ only in case fall through to the exact comparison,
// so "Door" precedes "door" and two different names never count as equal.
bool cEdPopUpSoundBrowser::EventNameLess(const tString& asA, const tString& asB) {
  const size_t lNum = std::min(asA.size(), asB.size());
  for (size_t i = 0; i < lNum; ++i) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char for bytes above 127.
    const int a = std::tolower(static_cast<unsigned char>(asA[i]));
    const int b = std::tolower(static_cast<unsigned char>(asB[i]));
    if (a != b) return a < b;
  }
  if (asA.size() != asB.size()) return asA.size() < asB.size();
  return asA < asB;
}

// Day, month, year, then the time. The stored month counts from 0, so month_day 5, month 0, year
// 2024 at 9:03:07 gives "5/1/2024 9:03:07".
tWString cEdPopUpSoundBrowser::DateText(const cDate& aDate) {
  char sBuffer[64];
  snprintf(sBuffer, sizeof(sBuffer), "%d/%d/%d %d:%02d:%02d", aDate.month_day, aDate.month + 1, aDate.year,
           aDate.hours, aDate.minutes, aDate.seconds);
  return cString::To16Char(sBuffer);
}

tString cEdPopUpSoundBrowser::DistanceText(float afX) { return cString::ToString(afX, 3, true); }

// Leaves the widget pointers unset when the background or the gui set is missing; OnSetActive and
// PopulateFolderList test mpPathBox to notice that.
void cEdPopUpSoundBrowser::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(700, 430));
  pBG->SetText(u"Sound Browser");
  // A sound can end by itself without a gui event, so the image of the play button is checked on
  // each update instead of only when it is pressed.
  pBG->AddCallback(eGuiMessage_OnUpdate, this, &UpdatePlayButtonImage);

  mpModeInput = CreateInputEnum(cVector3f(15, 30, 0.1f), u"Browser Mode", pBG);
  // The rows follow the height of the mode input: with a height of 25 the panels start at 30 + 25
  // + 5 = 60 and the bottom row at 60 + 330 + 5 = 395, which leaves room for its 25 high buttons
  // in the 430 high window.
  const float fRow = 30 + mpModeInput->GetHandle()->GetSize().y + 5;

  mpEntityPanel = pSet->CreateWidgetDummy(cVector3f(15, fRow, 0), pBG);
  mpPathBox = pSet->CreateWidgetComboBox(cVector3f(0, 0, 0), cVector2f(200, 25), u"", mpEntityPanel);
  mpPathBox->SetCanEdit(false);
  mpPathBox->AddCallback(eGuiMessage_SelectionChange, this, &OnPathSelected);
  mpFileList = pSet->CreateWidgetMultiPropertyListBox(cVector3f(0, 30, 0), cVector2f(540, 300), mpEntityPanel);
  mpFileList->AddCallback(eGuiMessage_SelectionChange, this, &OnFileSelected);
  mpFileList->AddCallback(eGuiMessage_SelectionDoubleClick, this, &OnFileDoubleClick);
  // The order of these columns is the order in which FillFileList adds the properties of a row:
  // icon, name, size, date.
  const char* vHeaders[] = {"", "Name", "Size", "Date modified"};
  const float vWidths[] = {24, 300, 75, 125};
  for (int i = 0; i < 4; ++i) {
    mpFileList->AddColumn(vHeaders[i], i);
    mpFileList->SetColumnWidth(i, vWidths[i]);
  }
  mpEntityPanel->SetSize(cVector2f(540, 330));
  // The panel travels with the mode as its user data and the mode constant as its user value;
  // OnInputValueChange reads both back, so a new mode needs only its panel and one such call.
  mpModeInput->AddValue(u"Sound Entity", mpEntityPanel, kModeEntity);

  mpEventPanel = pSet->CreateWidgetDummy(cVector3f(15, fRow, 0), pBG);
  mpGroupTree = pSet->CreateWidgetTreeView(cVector3f(0, 0, 0), cVector2f(200, 325), mpEventPanel);
  mpGroupTree->AddCallback(eGuiMessage_SelectionChange, this, &OnGroupSelected);
  mpEventList = pSet->CreateWidgetListBox(cVector3f(210, 0, 1), cVector2f(300, 325), mpEventPanel);
  mpEventList->AddCallback(eGuiMessage_SelectionChange, this, &OnEventSelected);
  mpEventList->AddCallback(eGuiMessage_SelectionDoubleClick, this, &OnEventDoubleClick);
  mpEventPanel->SetSize(cVector2f(510, 325));
  mpModeInput->AddValue(u"Sound Event", mpEventPanel, kModeEvent);

  // The panel's x is 15, so the property list starts at 15 + 545 = 560 and ends at 685, clear of
  // both panels and 15 short of the window's right edge.
  const cVector3f& vEventPos = mpEventPanel->GetLocalPosition();
  mpPropertyList =
      pSet->CreateWidgetListBox(vEventPos + cVector3f(545, 0, 0.5f), cVector2f(125, 325), pBG);
  mpPropertyList->SetDefaultFontSize(cVector2f(12, 12));

  // Both start hidden because they overlap; OnSetActive shows the one of the current mode through
  // OnInputValueChange.
  for (iWidget* pPanel : {mpEntityPanel, mpEventPanel}) {
    pPanel->SetVisible(false);
    pPanel->SetEnabled(false);
  }

  const float fBottom = fRow + 330 + 5;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  if (pEngine) {
    mpPlayImage = pEngine->GetGui()->CreateGfxImage("gui_icon_play.tga", eGuiMaterial_Alpha);
    mpStopImage = pEngine->GetGui()->CreateGfxImage("gui_icon_stop.tga", eGuiMaterial_Alpha);
  }
  mpPlayButton = pSet->CreateWidgetButton(cVector3f(15, fBottom, 0.1f), cVector2f(22, 22), u"", pBG);
  mpPlayButton->SetImage(mpPlayImage, false);
  mpPlayButton->AddCallback(eGuiMessage_ButtonPressed, this, &OnPlayPressed);
  mpPlayButton->AddShortcut(eKeyModifier_None, eKey_M, eGuiMessage_ButtonPressed);
  mpPlayButton->SetEnabled(false);
  mpNameBox = pSet->CreateWidgetTextBox(cVector3f(15 + 22 + 2, fBottom, 0.1f), cVector2f(300, 25), u"", pBG);

  // The right edge of the event panel, 15 + 510 = 525. Cancel takes 455 to 525 and Load 380 to
  // 450, a gap of 5 between them.
  const float fRight = vEventPos.x + 510;
  mpButtonCancel = pSet->CreateWidgetButton(cVector3f(fRight - 70, fBottom, 0.1f), cVector2f(70, 25), u"Cancel", pBG);
  mpButtonLoad = pSet->CreateWidgetButton(cVector3f(fRight - 145, fBottom, 0.1f), cVector2f(70, 25), u"Load", pBG);
  for (cWidgetButton* pButton : {mpButtonLoad, mpButtonCancel})
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &OnButtonPressed);
}

// Refills the lists on each activation; deactivation only reaches the base class.
void cEdPopUpSoundBrowser::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  if (!abX || mpPathBox == nullptr) return;
  // Moving to the start folder may already have filled the folder list. The counter shows whether
  // it did, and the list is filled here only if it did not.
  const int lFilled = mlFolderListFills;
  GoToStartDir();
  if (mlFolderListFills == lFilled) PopulateFolderList();
  PopulateEventTree();
  // The mode constant is passed as the index of the value, so the AddValue calls in OnCreateLayout
  // must keep the order of the constants. OnInputValueChange is then called directly to bring the
  // panels into line.
  mpModeInput->SetValue(mlBrowserMode, false);
  OnInputValueChange(mpModeInput);
  if (mlBrowserMode != kModeEvent) return;
  tString sEvent;
  // PopulateEventTree has just emptied the event list. The loop below finds the event only because
  // selecting its group runs OnGroupSelected, which fills the list again.
  if (!SelectEventByName(cString::To8Char(*mpValue), sEvent)) return;
  const tWString sText = cString::To16Char(sEvent);
  for (int i = 0; i < mpEventList->GetItemNum(); ++i) {
    if (mpEventList->GetItem(i)->GetText() == sText) {
      mpEventList->SetSelectedItem(i, true, true);
      break;
    }
  }
}

// False for an input other than the mode selector. A negative index means that nothing is
// selected: the call counts as handled, and mode and panels stay as they are.
bool cEdPopUpSoundBrowser::OnInputValueChange(iEdInput* apInput) {
  if (apInput != mpModeInput) return false;
  const int lIdx = mpModeInput->GetValue();
  if (lIdx < 0) return true;
  mlBrowserMode = mpModeInput->GetValueUserValue(lIdx);
  for (iWidget* pPanel : {mpEntityPanel, mpEventPanel}) {
    pPanel->SetVisible(false);
    pPanel->SetEnabled(false);
  }
  auto* pChosen = static_cast<iWidget*>(mpModeInput->GetValueUserData(lIdx));
  if (pChosen) {
    pChosen->SetVisible(true);
    pChosen->SetEnabled(true);
  }
  return true;
}

// Called after a change of folder; does nothing before the layout exists. The counter is raised on
// each fill so that OnSetActive can tell whether one took place.
void cEdPopUpSoundBrowser::PopulateFolderList() {
  if (mpPathBox == nullptr) return;
  ++mlFolderListFills;
  // The folder on show becomes a resource directory for the files it lists, so that the sound
  // picked from it is found by name, as the input and the map name it.
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  const tWString& sFolder = GetCurrentFullPath();
  // An empty path stands for the list of places above the folders, which is no directory to
  // register.
  if (pEngine && pEngine->GetResources() && !sFolder.empty()) {
    for (int i = 0; i < GetCategoryNum(); ++i) {
      for (const tWString& sFilter : GetCategoryFilters(i))
        pEngine->GetResources()->AddResourceDir(sFolder, false, cString::To8Char(sFilter));
    }
  }
  FillFileBrowserPathBox(mpPathBox, *this, mbFillingPathBox, false);
  mpNameBox->SetText(u"");
  FillFileList();
}

// Lists the places to start from when the path is empty, otherwise the sub-folders and then the
// sound files. The user value of a row tells the click handlers whether it is a folder or which
// type of file it is.
void cEdPopUpSoundBrowser::FillFileList() {
  mpFileList->ClearItems();
  const tWString& sPath = GetCurrentFullPath();
  if (sPath.empty()) {
    for (const tWString& sPlace : GetRootEntries()) {
      cWidgetItem* pItem = mpFileList->AddItem(sPlace);
      pItem->SetUserValue(kTypeFolder);
      // Empty texts fill the icon, size and date columns; leaving one out would shift the
      // properties after it into the wrong column.
      pItem->AddProperty(u"");
      pItem->AddProperty(sPlace);
      pItem->AddProperty(u"");
      pItem->AddProperty(u"");
    }
    return;
  }
  cGuiSkin* pSkin = mpFileList->GetSkin();
  cGuiGfxElement* pFolderIcon = pSkin ? pSkin->GetGfx(eGuiSkinGfx_FilePickerIconFolder) : nullptr;
  cGuiGfxElement* pFileIcon = pSkin ? pSkin->GetGfx(eGuiSkinGfx_FilePickerIconSounds) : nullptr;
  // Path and name are joined without a separator, so the current path has to end with '/'.
  auto Add = [&](const tWString& asName, int alType, cGuiGfxElement* apIcon, const tWString& asSize) {
    const tWString sFull = sPath + asName;
    cWidgetItem* pItem = mpFileList->AddItem(asName);
    pItem->SetUserValue(alType);
    if (apIcon) pItem->AddProperty(apIcon);
    else pItem->AddProperty(u"");
    pItem->AddProperty(asName);
    pItem->AddProperty(asSize);
    pItem->AddProperty(DateText(cSystem::FileModifiedDate(sFull)));
  };
  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sPath, false, true);
  // std::sort needs random access, so the names are copied to a vector first. The order is by code
  // unit, unlike that of the events: "Zap" comes before "alarm".
  std::vector<tWString> vFolders(lstFolders.begin(), lstFolders.end());
  std::sort(vFolders.begin(), vFolders.end());
  for (const tWString& sFolder : vFolders) Add(sFolder, kTypeFolder, pFolderIcon, u"");
  std::vector<tWString> vFiles;
  // Nothing removes duplicates, so masks added to this category must not overlap, or a file that
  // matches two of them gets two rows.
  for (const tWString& sFilter : GetCategoryFilters(0)) {
    tWStringList lstFiles;
    cSystem::FindFilesInDir(lstFiles, sPath, sFilter, false);
    vFiles.insert(vFiles.end(), lstFiles.begin(), lstFiles.end());
  }
  std::sort(vFiles.begin(), vFiles.end());
  for (const tWString& sFile : vFiles)
    Add(sFile, GetFileTypeIndex(sFile), pFileIcon, cString::GetByteSizeStringW(cSystem::GetFileSize(sPath + sFile)));
}

// Appends the project names below a folder, those of the folder itself before those of its
// sub-folders. asFolder must end with '/'. Names lose their extension and carry no folder:
// "music/boss.fev" adds "boss".
void cEdPopUpSoundBrowser::FindEventProjects(const tWString& asFolder, tStringVec& avNames) {
  tWStringList lstFiles;
  cSystem::FindFilesInDir(lstFiles, asFolder, u"*.fev", false);
  for (const tWString& sFile : lstFiles) avNames.push_back(cString::To8Char(cString::SetFileExtW(sFile, u"")));
  tWStringList lstFolders;
  // The recursion ends only because this list holds real sub-folders; a "." or ".." in it would
  // lead back to folders already searched.
  cSystem::FindFoldersInDir(lstFolders, asFolder, false, false);
  for (const tWString& sFolder : lstFolders) FindEventProjects(asFolder + sFolder + u"/", avNames);
}

// Both lists are emptied before DestroyUnusedData runs: tree items hold project pointers and event
// rows hold tree items, and neither may outlive what it points at.
void cEdPopUpSoundBrowser::PopulateEventTree() {
  mpGroupTree->ClearItems();
  mpEventList->ClearItems();
  iSoundEventSystem* pEvents = EventSystem();
  tStringVec vNames;
  // The sounds lookup folder; one given relative to the working folder lies below it.
  cEdDirectoryHandler* pDirs = GetEditor()->GetDirectoryHandler();
  tWString sFolder = pDirs ? pDirs->GetLookupDir(kSoundsCategory) : tWString();
  // A leading '/' or a ':' as second character marks an absolute path. "sounds" with the working
  // folder "/home/game" becomes "/home/game/sounds" and gets its final '/' below, while "C:/snd"
  // only gets the '/'.
  if (!sFolder.empty() && sFolder.front() != u'/' && (sFolder.size() < 2 || sFolder[1] != u':'))
    sFolder = GetEditor()->GetWorkingDir() + u"/" + sFolder;
  if (!sFolder.empty() && sFolder.back() != u'/') sFolder += u"/";
  if (!sFolder.empty()) FindEventProjects(sFolder, vNames);
  if (pEvents) pEvents->DestroyUnusedData(0, -1, true, false);
  for (const tString& sName : vNames) {
    // A project that does not load lists nothing: it has no groups to show.
    iSoundEventProject* pProject = pEvents ? pEvents->LoadProject(sName) : nullptr;
    if (pProject == nullptr) continue;
    cWidgetTreeItem* pItem = mpGroupTree->AddItem(cString::To16Char(sName));
    // Only the root item carries the project; the groups below reach it through GetRoot. It must
    // be set before AddProjectGroups, which reads it at once.
    pItem->SetUserData(pProject);
    AddProjectGroups(pItem);
  }
}

// Adds the sub-groups of an item and descends into each, until a group has none. A project item
// asks with an empty path, which yields the top groups. A child is hung into the tree before the
// descent because its path is built from its ancestors.
void cEdPopUpSoundBrowser::AddProjectGroups(cWidgetTreeItem* apItem) {
  auto* pProject = static_cast<iSoundEventProject*>(apItem->GetRoot()->GetUserData());
  const tString sPath = apItem->GetParent() ? GetGroupPath(apItem) : tString();
  for (const tString& sGroup : pProject->GetGroupNames(sPath)) AddProjectGroups(apItem->AddChild(cString::To16Char(sGroup)));
}

// Joins the group names from the top group down and leaves out the project at the root. For "rain"
// below "weather" below the project "ambience", the parent "weather" has a parent itself, so the
// result is "weather/rain"; for "weather" the recursion stops and gives "weather".
tString cEdPopUpSoundBrowser::GetGroupPath(cWidgetTreeItem* apItem) {
  const tString sText = cString::To8Char(apItem->GetText());
  cWidgetTreeItem* pParent = apItem->GetParent();
  if (pParent && pParent->GetParent()) return GetGroupPath(pParent) + "/" + sText;
  return sText;
}

// The pointer is dropped even when the world is already gone, since the update callback reads it.
// mbPreviewIsEvent may keep its old value because it is read only while a preview exists.
void cEdPopUpSoundBrowser::DestroyPreview() {
  if (mpPreview) {
    cWorld* pWorld = EngineWorld(GetEditor());
    if (pWorld) pWorld->DestroySoundEntity(mpPreview);
  }
  mpPreview = nullptr;
  msPreviewPath.clear();
}

void cEdPopUpSoundBrowser::UpdatePlayButton() {
  if (mpPlayButton) mpPlayButton->SetEnabled(mpPreview != nullptr);
}

// Shows the play image while the preview is stopped and the stop image while it sounds, setting
// the image only when it differs. Without a preview the last image stays on the disabled button.
bool cEdPopUpSoundBrowser::UpdatePlayButtonImage(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  if (pBrowser->mpPreview == nullptr || pBrowser->mpPlayButton == nullptr) return true;
  cGuiGfxElement* pWanted = pBrowser->mpPreview->IsStopped() ? pBrowser->mpPlayImage : pBrowser->mpStopImage;
  if (pBrowser->mpPlayButton->GetImage() != pWanted) pBrowser->mpPlayButton->SetImage(pWanted, false);
  return true;
}

bool cEdPopUpSoundBrowser::OnPathSelected(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  // Filling the box can change its selection too; without this test that would be taken for a
  // choice by the user and start another fill.
  if (pBrowser->mbFillingPathBox) return true;
  if (GoUpToFileBrowserPathBoxItem(pBrowser->mpPathBox, *pBrowser)) pBrowser->PopulateFolderList();
  return true;
}

// Replaces the preview with one of the selected sound file. A file that yields no preview still
// shows its name, but the play button is disabled and the property list stays empty.
bool cEdPopUpSoundBrowser::OnFileSelected(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  pBrowser->DestroyPreview();
  pBrowser->mpPropertyList->ClearItems();
  const int lSelected = pBrowser->mpFileList->GetSelectedItem();
  cWidgetItem* pItem = lSelected >= 0 ? pBrowser->mpFileList->GetItem(lSelected) : nullptr;
  cWorld* pWorld = EngineWorld(pBrowser->GetEditor());
  if (pItem && pItem->GetUserValue() == kTypeSound) {
    pBrowser->mpNameBox->SetText(pItem->GetText());
    const tWString sFull = pBrowser->GetCurrentFullPath() + pItem->GetText();
    pBrowser->mpPreview = pWorld ? pWorld->CreateSoundEntityFromFile("", sFull, false) : nullptr;
    if (pBrowser->mpPreview) {
      pBrowser->mbPreviewIsEvent = false;
      pBrowser->msPreviewPath = sFull;
      // Stopped at once, so that it is heard only after the play button is pressed.
      pBrowser->mpPreview->Stop(false);
      cSoundEntityData* pData = pBrowser->mpPreview->GetSoundEntityData();
      pBrowser->mpPropertyList->AddItem("MinDist: " + DistanceText(pBrowser->mpPreview->GetMinDistance()));
      pBrowser->mpPropertyList->AddItem("MaxDist: " + DistanceText(pBrowser->mpPreview->GetMaxDistance()));
      // These three also read "false" when the entity has no data.
      pBrowser->mpPropertyList->AddItem(tString("Use3D: ") + TrueFalse(pData && pData->GetUse3D()));
      pBrowser->mpPropertyList->AddItem(tString("Looped: ") + TrueFalse(pData && pData->GetLoop()));
      pBrowser->mpPropertyList->AddItem(tString("Streamed: ") + TrueFalse(pData && pData->GetStream()));
    }
  } else {
    pBrowser->mpNameBox->SetText(u"");
  }
  pBrowser->UpdatePlayButton();
  return true;
}

// A folder row navigates; another row acts like the Load button, using the preview made when the
// row was selected. In the list of places only a name that IsRootEntry accepts is entered.
bool cEdPopUpSoundBrowser::OnFileDoubleClick(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  const int lSelected = pBrowser->mpFileList->GetSelectedItem();
  cWidgetItem* pItem = lSelected >= 0 ? pBrowser->mpFileList->GetItem(lSelected) : nullptr;
  if (pItem == nullptr) return true;
  if (pItem->GetUserValue() == kTypeFolder) {
    // A copy, because entering a folder refills the list and removes the item the text came from.
    const tWString sName = pItem->GetText();
    if (sName == u".") return true;
    if (sName == u"..") {
      pBrowser->GoUp();
    } else if (!pBrowser->IsAtRoot() || pBrowser->IsRootEntry(sName)) {
      pBrowser->EnterDir(sName);
    }
    return true;
  }
  OnButtonPressed(apObject, pBrowser->mpButtonLoad, cGuiMessageData());
  return true;
}

// Lists the events of the selected group in the order of EventNameLess. Each row keeps its tree
// item, from which OnEventSelected rebuilds the full path. With no group selected the list stays
// as it is.
bool cEdPopUpSoundBrowser::OnGroupSelected(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  cWidgetTreeItem* pItem = pBrowser->mpGroupTree->GetSelectedItem();
  if (pItem == nullptr) return true;
  auto* pProject = static_cast<iSoundEventProject*>(pItem->GetRoot()->GetUserData());
  pBrowser->mpEventList->ClearItems();
  if (pProject == nullptr) return true;
  tStringVec vNames = pProject->GetEventNames(GetGroupPath(pItem));
  std::sort(vNames.begin(), vNames.end(), &EventNameLess);
  for (const tString& sName : vNames) pBrowser->mpEventList->AddItem(sName)->SetUserData(pItem);
  return true;
}

bool cEdPopUpSoundBrowser::OnEventSelected(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  pBrowser->DestroyPreview();
  pBrowser->mpPropertyList->ClearItems();
  const int lSelected = pBrowser->mpEventList->GetSelectedItem();
  cWidgetItem* pItem = lSelected >= 0 ? pBrowser->mpEventList->GetItem(lSelected) : nullptr;
  cWorld* pWorld = EngineWorld(pBrowser->GetEditor());
  if (pItem && pWorld) {
    auto* pGroup = static_cast<cWidgetTreeItem*>(pItem->GetUserData());
    // Project, groups and event in one path: the event "heavy" in the example of GetGroupPath
    // becomes "ambience/weather/rain/heavy", the form that SelectEventByName takes apart again.
    const tString sFull = cString::To8Char(pGroup->GetRoot()->GetText()) + "/" + GetGroupPath(pGroup) + "/" +
                          cString::To8Char(pItem->GetText());
    pBrowser->mpPreview = pWorld->CreateSoundEntityEx("", sFull, false, true);
    if (pBrowser->mpPreview) {
      pBrowser->mbPreviewIsEvent = true;
      pBrowser->mpPreview->Stop(false);
      pBrowser->mpPropertyList->AddItem("MinDist: " + DistanceText(pBrowser->mpPreview->GetMinDistance()));
      pBrowser->mpPropertyList->AddItem("MaxDist: " + DistanceText(pBrowser->mpPreview->GetMaxDistance()));
      pBrowser->mpPropertyList->AddItem(tString("OneShot: ") + TrueFalse(pBrowser->mpPreview->IsOneShot()));
      pBrowser->mpPropertyList->AddItem(tString("HeadRelative: ") + TrueFalse(pBrowser->mpPreview->IsHeadRelative()));
      pBrowser->mpNameBox->SetText(cString::To16Char(sFull));
    }
  }
  // Covers both a cleared selection and an event that could not be created; unlike a file, such an
  // event leaves no name in the box.
  if (pBrowser->mpPreview == nullptr) pBrowser->mpNameBox->SetText(u"");
  pBrowser->UpdatePlayButton();
  return true;
}

bool cEdPopUpSoundBrowser::OnEventDoubleClick(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  if (pBrowser->mpEventList->GetSelectedItem() >= 0)
    OnButtonPressed(apObject, pBrowser->mpButtonLoad, cGuiMessageData());
  return true;
}

// Finds the group of an event path in the tree, selects it and returns the event's name.
// "ambience/weather/rain/heavy" has four pieces; the tree matches three, and the one left over is
// the event "heavy". Empty pieces from doubled or outer slashes are dropped, so an empty value
// matches nothing.
bool cEdPopUpSoundBrowser::SelectEventByName(const tString& asValue, tString& asEventName) {
  tStringVec vPieces;
  tString sPiece;
  for (char c : asValue) {
    if (c != '/') {
      sPiece += c;
    } else if (!sPiece.empty()) {
      vPieces.push_back(sPiece);
      sPiece.clear();
    }
  }
  if (!sPiece.empty()) vPieces.push_back(sPiece);
  size_t lNext = 0;
  // Compares an item with the next piece and goes down on a match; lNext counts the pieces matched
  // so far. Only an item without children completes a match.
  std::function<bool(cWidgetTreeItem*)> Match = [&](cWidgetTreeItem* apItem) -> bool {
    if (lNext >= vPieces.size() || cString::To16Char(vPieces[lNext]) != apItem->GetText()) return false;
    ++lNext;
    if (!apItem->HasChildren()) {
      mpGroupTree->SelectItem(apItem);
      return true;
    }
    for (int i = 0; i < apItem->GetNumChildren(); ++i) {
      if (Match(apItem->GetChild(i))) {
        // Done while the recursion unwinds, so each ancestor of the selected group is opened.
        apItem->SetExpanded(true);
        return true;
      }
    }
    // Gives the piece back after a failed descent; otherwise the next sibling would be compared
    // with a piece meant for a deeper level.
    --lNext;
    return false;
  };
  for (int i = 0; i < mpGroupTree->GetItemNum(); ++i) {
    lNext = 0;
    if (Match(mpGroupTree->GetItem(i))) break;
  }
  // Exactly one piece must remain. The test for 0 is needed for a value of a single piece:
  // unmatched "door" also leaves 1 - 0 = 1 and would pass as an event name.
  if (lNext == 0 || vPieces.size() - lNext != 1) return false;
  asEventName = vPieces[lNext];
  return true;
}

bool cEdPopUpSoundBrowser::OnPlayPressed(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  if (pBrowser->mpPreview == nullptr) return true;
  if (pBrowser->mpPreview->IsStopped()) pBrowser->mpPreview->Play();
  else pBrowser->mpPreview->Stop(false);
  return true;
}

// Serves both buttons and tells them apart by the widget. The value is written before Close, whose
// callback tells the caller that it is ready.
bool cEdPopUpSoundBrowser::OnButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpSoundBrowser*>(apObject);
  if (apWidget == pBrowser->mpButtonLoad) {
    // The value changes only on a choice; a Load without a preview keeps it and reports failure.
    if (pBrowser->mpPreview && !pBrowser->mbPreviewIsEvent) {
      *pBrowser->mpValue = pBrowser->msPreviewPath;
    } else if (pBrowser->mpPreview) {
      *pBrowser->mpValue = cString::To16Char(pBrowser->mpPreview->GetSoundEventPath());
    }
    pBrowser->Close(pBrowser->mpPreview != nullptr);
  } else if (apWidget == pBrowser->mpButtonCancel) {
    pBrowser->Close(false);
  }
  return true;
}

// Tells the caller 1 for a choice and 0 for none, then deactivates. SetActive comes last because
// the popup is set to be destroyed on closing, so no member may be used after it.
void cEdPopUpSoundBrowser::Close(bool abOK) {
  if (mpCallback && mpCallbackObject) mpCallback(mpCallbackObject, nullptr, cGuiMessageData(abOK ? 1 : 0));
  SetActive(false);
}

}  // namespace vyke
