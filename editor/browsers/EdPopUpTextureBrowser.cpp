/*
 * Runs a pop-up in which the user walks folders on the left and picks an image or material from a
 * thumbnail grid on the right. A folder change refills the path box and folder list, empties the
 * grid and asks that folder's index to rebuild or refresh. The index reports back through a
 * notifier or a continuation, and both end in PopulateThumbnails, which builds the grid. The
 * choice lives in one string reached through mpCallerFile: selecting a thumbnail writes it, and
 * Close only tells the caller whether it was accepted. Thumbnails point into index entries, so
 * they must not be used once their index is gone.
 */
#include "editor/browsers/EdPopUpTextureBrowser.h"

#include <memory>

#include "editor/browsers/EdFileBrowserPathBox.h"
#include "editor/browsers/EdTaskIndexEntryCompletionBlocking.h"
#include "editor/browsers/EditorObjectIndexTextures.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiDoubleClick.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FontData.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
constexpr float kFrameWidth = 130;
constexpr float kFrameHeight = 175;
// Distance between the origins of neighbouring thumbnails, both across and down. With 130 x 175
// frames this leaves 50 units between columns and 5 between rows.
constexpr float kGridStep = 180;
constexpr float kGridWidth = 600;
// Also the size at which the name is measured for shortening, so the measured width matches the
// label as drawn.
const cVector2f kNameFontSize(11.5f, 11.5f);
const cVector2f kInfoFontSize(10, 10);

// An equality test on the button value; modifier keys are not looked at, unlike in
// OnFolderMouseDown.
bool LeftButtonAlone(const cGuiMessageData& aData) { return aData.mlVal == eGuiMouseButton_Left; }
}  // namespace

// ---- cEdTextureBrowserThumbnail ----

cEdTextureBrowserThumbnail::cEdTextureBrowserThumbnail(cEdPopUpTextureBrowser* apBrowser,
                                                       cEditorObjectIndexEntryTexture* apEntry, iWidget* apParent)
    : mpBrowser(apBrowser), mpEntry(apEntry) {
  // The widgets belong to the browser's gui set, with the frame as parent of the picture and
  // labels. The destructor therefore destroys only the frame explicitly.
  cGuiSet* pSet = apBrowser->GetGuiSet();
  mpFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(kFrameWidth, kFrameHeight), false, apParent);
  mpFrame->SetClipActive(false);
  mpFrame->SetBackGroundColor(cColor(1, 1, 1, 1));
  mpFrame->SetDrawBackground(false);

  const tWString sName = cString::To16Char(apEntry->GetEntryName());
  const float fCentre = kFrameWidth / 2;
  auto MakeLabel = [&](float afY, const cVector2f& avFont, const tWString& asText) {
    cWidgetLabel* pLabel = pSet->CreateWidgetLabel(cVector3f(fCentre, afY, 0.1f), cVector2f(-1, -1), u"", mpFrame);
    pLabel->SetDefaultFontSize(avFont);
    pLabel->SetTextAlign(eFontAlign_Center);
    pLabel->SetText(asText);
    return pLabel;
  };
  // Without a default font the width counts as 0, so ShortName leaves the name whole.
  iFontData* pFont = mpFrame->GetDefaultFontType();
  const float fNameWidth = pFont ? pFont->GetLength(kNameFontSize, sName) : 0;
  mpLabelName = MakeLabel(130, kNameFontSize, ShortName(sName, fNameWidth));
  mpLabelSize = MakeLabel(145, kInfoFontSize, SizeText(apEntry->GetSize()));
  mpLabelType = MakeLabel(160, kInfoFontSize,
                          cString::To16Char(cEditorObjectIndexEntryTexture::GetTypeName(apEntry->GetTextureType())) +
                              u" texture");

  // The picture fits into 128 x 128 and is never enlarged; a side of 1 counts as 128.
  const cVector3l& vSize = apEntry->GetSize();
  // For example, a 256 x 1 texture counts as 256 x 128, is scaled by 0.5 to 128 x 64 and lands at
  // (1, 33), centred on (65, 65). A 64 x 64 one keeps its size and lands at (33, 33). The division
  // is reached only for a side above 128, so a size of zero cannot divide by zero.
  const float fW = vSize.x == 1 ? 128.0f : static_cast<float>(vSize.x);
  const float fH = vSize.y == 1 ? 128.0f : static_cast<float>(vSize.y);
  const float fLarger = fW > fH ? fW : fH;
  const float fScale = fLarger <= 128 ? 1.0f : 128.0f / fLarger;
  const cVector2f vImage(fW * fScale, fH * fScale);
  mpImage = pSet->CreateWidgetImage("", cVector3f(65 - vImage.x / 2, 65 - vImage.y / 2, 0.1f), vImage,
                                    eGuiMaterial_Diffuse, false, mpFrame);
  iEditor* pEditor = apBrowser->GetEditor();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  const tWString& sThumb = apEntry->GetThumbnailPathCached();
  // With no engine, no thumbnail path or no file on disk, the image widget stays without a
  // picture, but the entry is still shown and can be selected.
  if (pEngine && !sThumb.empty() && cSystem::FileExists(sThumb)) {
    std::unique_ptr<cBitmap> pBitmap(pEngine->GetResources()->GetBitmapLoaderHandler()->LoadBitmap(sThumb, 0, 0));
    iTexture* pTexture =
        pBitmap ? pEngine->GetGraphics()->CreateTexture("", eTextureType_2D, eTextureUsage_Normal) : nullptr;
    if (pTexture && pTexture->CreateFromBitmap(pBitmap.get())) {
      // The thumbnail destroys the texture itself: it is no resource of the texture manager.
      mpTexture = pTexture;
      mpGfx = pEngine->GetGui()->CreateGfxTexture(pTexture, false, eGuiMaterial_Diffuse, cColor(1, 1, 1, 1));
      mpImage->SetImage(mpGfx);
    } else if (pTexture) {
      // The texture was created but could not be filled. It is destroyed here because mpTexture
      // stays null and the destructor would not know of it.
      pEngine->GetGraphics()->DestroyTexture(pTexture);
    }
  }

  // The picture covers much of the frame, so both take the clicks. The object passed along is this
  // thumbnail, which lets the static handlers find their way back.
  for (iWidget* pWidget : {static_cast<iWidget*>(mpFrame), static_cast<iWidget*>(mpImage)}) {
    pWidget->AddCallback(eGuiMessage_MouseUp, this, &OnMouseUp);
    pWidget->AddCallback(eGuiMessage_MouseDoubleClick, this, &OnDoubleClick);
  }
  for (iWidget* pWidget : {static_cast<iWidget*>(mpFrame), static_cast<iWidget*>(mpImage),
                           static_cast<iWidget*>(mpLabelName)}) {
    // The tooltip carries the full name, which the label may show only in shortened form.
    pWidget->SetToolTip(sName);
    pWidget->SetToolTipEnabled(true);
  }
}

// The graphics element goes first, if the gui still holds it, then the widgets, and last the
// texture the element was made from. While the gui set is tearing down all its widgets, the
// element and frame are left alone here; the texture is destroyed either way, as long as there is
// an engine.
cEdTextureBrowserThumbnail::~cEdTextureBrowserThumbnail() {
  iEditor* pEditor = mpBrowser->GetEditor();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cGuiSet* pSet = mpBrowser->GetGuiSet();
  if (pSet && !pSet->IsDestroyingAll()) {
    if (mpGfx && pEngine && pEngine->GetGui()->IsGfxLive(mpGfx)) pEngine->GetGui()->DestroyGfx(mpGfx);
    pSet->DestroyWidget(mpFrame, true);
  }
  if (mpTexture && pEngine) pEngine->GetGraphics()->DestroyTexture(mpTexture);
}

// The limit of 125 keeps the text just inside the 130 wide frame. A longer name keeps its first
// ten characters and its extension; the result is not measured again.
tWString cEdTextureBrowserThumbnail::ShortName(const tWString& asName, float afWidth) {
  if (afWidth <= 125) return asName;
  return asName.substr(0, 10) + u"..." + cString::GetFileExtW(asName);
}

tWString cEdTextureBrowserThumbnail::SizeText(const cVector3l& avSize) {
  tString sText = std::to_string(avSize.x) + "x" + std::to_string(avSize.y);
  // Depth appears only for volume textures: a depth of 1 gives "256x256", a depth of 16 gives
  // "64x64x16".
  if (avSize.z > 1) sText += "x" + std::to_string(avSize.z);
  return cString::To16Char(sText);
}

void cEdTextureBrowserThumbnail::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  mpFrame->SetPosition(avPos);
}

void cEdTextureBrowserThumbnail::SetSelected(bool abX) { mpFrame->SetDrawBackground(abX); }

bool cEdTextureBrowserThumbnail::OnMouseUp(void* apObject, iWidget*, const cGuiMessageData& aData) {
  if (!LeftButtonAlone(aData)) return false;
  auto* pThumb = static_cast<cEdTextureBrowserThumbnail*>(apObject);
  pThumb->mpBrowser->SetSelectedThumbnail(pThumb);
  return true;
}

// Selects nothing itself: Close accepts whatever path is already in the caller's string, which the
// mouse-up handler writes when a thumbnail is clicked.
bool cEdTextureBrowserThumbnail::OnDoubleClick(void* apObject, iWidget*, const cGuiMessageData& aData) {
  if (!LeftButtonAlone(aData)) return false;
  static_cast<cEdTextureBrowserThumbnail*>(apObject)->mpBrowser->Close(true);
  return true;
}

// ---- notifier and continuation ----

void cEdTaskNotifierPopulateTextures::Notify(int alEvent) {
  if (alEvent == eEdTaskEvent_Ended) mpBrowser->PopulateThumbnails(mpIndex);
}

void cEdFuncContinuePopulateTextures::Call() { mpBrowser->PopulateThumbnails(mpIndex); }

// ---- cEdPopUpTextureBrowser ----

cEdPopUpTextureBrowser::cEdPopUpTextureBrowser(iEditor* apEditor, bool abMaterials, eTextureType aFilterType,
                                               const tWString& asStartFolder, cEdInputFile* apCaller,
                                               void* apCallbackObject, tGuiCallbackFunc apCallback)
    : iEdPopUp(apEditor, u"Texture Browser", true, false),
      iFileBrowser(apCaller && !apCaller->GetPickedFileString()->empty()
                       ? cString::GetFilePathW(*apCaller->GetPickedFileString())
                       : asStartFolder,
                   false),
      mbMaterials(abMaterials),
      mFilterType(aFilterType),
      mpCallerFile(apCaller ? apCaller->GetPickedFileString() : &msOwnFile),
      mpCaller(apCaller),
      mpCallbackObject(apCallbackObject),
      mpCallback(apCallback) {
  // Closing also destroys the browser, so code that runs after Close must not count on the object.
  SetDestroyOnClose(true);
  if (mpCaller) mpCaller->SetOpenBrowser(this);
}

cEdPopUpTextureBrowser::~cEdPopUpTextureBrowser() {
  // The input holds a pointer to this browser and must drop it before the object is gone. After
  // DetachCaller there is no input left to tell.
  if (mpCaller) mpCaller->ForgetBrowser(this);
  ClearThumbnails();
  // Each index takes a completion task still queued along; the cache files stay.
  for (auto& [lKey, pIndex] : mmapIndexes) delete pIndex;
  mmapIndexes.clear();
}

iEdPopUp* cEdPopUpTextureBrowser::MakeForInput(cEdInputTexture* apInput) {
  iEdWindow* pWindow = apInput->GetWindow();
  iEditor* pEditor = pWindow ? pWindow->GetEditor() : nullptr;
  if (pEditor == nullptr) return nullptr;
  *apInput->GetPickedFileString() = apInput->GetFullPath();
  // eTextureType_LastEnum stands for "no type filter". Materials are told apart by the material
  // flag instead, while a texture input shows only textures of its own type.
  const bool bMaterials = dynamic_cast<cEdInputMaterial*>(apInput) != nullptr;
  const eTextureType filter = bMaterials ? eTextureType_LastEnum : static_cast<eTextureType>(apInput->GetTextureType());
  return new cEdPopUpTextureBrowser(pEditor, bMaterials, filter, apInput->GetStartFolder(), apInput, apInput,
                                    &cEdInputFile::OnFilePicked);
}

void cEdPopUpTextureBrowser::DetachCaller() {
  if (mpCaller == nullptr) return;
  // The string is copied before the pointer moves, since the caller's string may not outlive the
  // call. From then on the browser still works, but Close has no callback to make.
  msOwnFile = *mpCallerFile;
  mpCallerFile = &msOwnFile;
  mpCaller = nullptr;
  mpCallbackObject = nullptr;
  mpCallback = nullptr;
}

tWString cEdPopUpTextureBrowser::GetCachePath(const tWString& asFolder) const {
  // The same hash of the same path text is the key in mmapIndexes, so a folder must be written the
  // same way each time, closing slash included, to find its cache again.
  const uint64_t lKey = cString::GetHash64W(asFolder);
  return cString::SetFileExtW(GetEditor()->GetTempDir() + u"/" + cString::ToStringW(lKey, 0), u"tls");
}

void cEdPopUpTextureBrowser::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  // Leaving here keeps all widget pointers null. The other methods test mpPathBox or mpThumbFrame
  // for that before they fill anything.
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(800, 550));
  pBG->SetText(u"Texture Browser");
  mpPathBox = pSet->CreateWidgetComboBox(cVector3f(5, 30, 10), cVector2f(200, 25), u"", pBG);
  mpPathBox->AddCallback(eGuiMessage_SelectionChange, this, &OnPathSelected);
  mpFolderList = pSet->CreateWidgetListBox(cVector3f(10, 60, 10), cVector2f(150, 425), pBG);
  // A second press on the same folder within the desktop's interval enters it, as Return does.
  mpFolderList->AddCallback(eGuiMessage_MouseDown, this, &OnFolderMouseDown);
  mpFolderList->AddCallback(eGuiMessage_KeyPress, this, &OnFolderKeyPress);
  mpThumbFrame = pSet->CreateWidgetFrame(cVector3f(175, 60, 1), cVector2f(600, 425), true, pBG, false, true);
  mpThumbFrame->SetDrawBackground(true);
  mpThumbFrame->SetBackGroundColor(cColor(0.4f, 0.4f, 0.4f, 1));
  mpThumbFrame->AddCallback(eGuiMessage_MouseUp, this, &OnFrameMouseUp);
  mpButtonOK = pSet->CreateWidgetButton(cVector3f(650, 490, 10), cVector2f(70, 25), u"OK", pBG);
  mpButtonOK->AddCallback(eGuiMessage_ButtonPressed, this, &OnOK);
  mpButtonCancel = pSet->CreateWidgetButton(cVector3f(725, 490, 10), cVector2f(70, 25), u"Cancel", pBG);
  mpButtonCancel->AddCallback(eGuiMessage_ButtonPressed, this, &OnCancel);
  mpFileNameBox = pSet->CreateWidgetTextBox(cVector3f(175, 490, 0.1f), cVector2f(375, 25), u"", pBG);
}

void cEdPopUpTextureBrowser::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  if (!abX || mpPathBox == nullptr) return;
  // Going to the start folder (or the working folder when it cannot be entered) refills the
  // lists through OnCurrentDirChanged; should it change nothing, they are filled here.
  const int lFilled = mlFolderListFills;
  GoToStartDir();
  // An unchanged counter means no directory change was reported, so the lists would otherwise stay
  // empty. Comparing counts also avoids filling them twice.
  if (mlFolderListFills == lFilled) PopulateFolderList();
}

void cEdPopUpTextureBrowser::PopulateFolderList() {
  if (mpPathBox == nullptr) return;
  ++mlFolderListFills;
  // mbFillingPathBox goes along so that OnPathSelected can ignore selection changes that come from
  // the filling and not from the user.
  FillFileBrowserPathBox(mpPathBox, *this, mbFillingPathBox, true);
  FillFolderList();
  // The old grid is emptied before ShowFolder, so thumbnails that a refresh puts up are not wiped
  // afterwards. Until the index reports, the grid stays empty.
  ClearThumbnails();
  ShowFolder(GetCurrentFullPath());
}

void cEdPopUpTextureBrowser::FillFolderList() {
  mpFolderList->ClearItems();
  const tWString& sPath = GetCurrentFullPath();
  // An empty path is the level above all drives or roots. ShowFolder does nothing there, so the
  // grid remains empty.
  if (sPath.empty()) {
    for (const tWString& sPlace : GetRootEntries()) mpFolderList->AddItem(sPlace);
    return;
  }
  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sPath, false, true);
  for (const tWString& sFolder : lstFolders) mpFolderList->AddItem(sFolder);
}

void cEdPopUpTextureBrowser::ShowFolder(const tWString& asPath) {
  if (asPath.empty()) return;
  const uint64_t lKey = cString::GetHash64W(asPath);
  auto it = mmapIndexes.find(lKey);
  if (it != mmapIndexes.end()) {
    it->second->Refresh();
    return;
  }
  tString sExtensions;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  if (pEngine) {
    for (const tString& sExt : pEngine->GetResources()->GetBitmapLoaderHandler()->GetSupportedTypes())
      sExtensions += sExt + ", ";
  }
  // "mat" closes the list without a comma, as in "png, dds, mat". Without an engine it is the
  // whole list, so materials are still found.
  sExtensions += "mat";
  auto* pIndex = new cEditorObjectIndexTextures(GetEditor(), asPath, sExtensions);
  pIndex->SetCompletionTaskFactory(&cEdTaskIndexEntryCompletionBlocking::CreateForAllEntries);
  // The task factory, notifier, continuation and cache path are all set before Rebuild starts the
  // work, so its end can be reported and its cache found.
  pIndex->SetTaskNotifier(new cEdTaskNotifierPopulateTextures(this, pIndex));
  pIndex->SetContinuation(new cEdFuncContinuePopulateTextures(this, pIndex));
  pIndex->SetCachePath(GetCachePath(asPath));
  mmapIndexes[lKey] = pIndex;
  pIndex->Rebuild();
}

void cEdPopUpTextureBrowser::PopulateThumbnails(cEditorObjectIndexTextures* apIndex) {
  if (mpThumbFrame == nullptr || apIndex->GetRootDir() == nullptr) return;
  // Only the folder on show: a task of a folder left meanwhile may end later.
  if (apIndex->GetRootPath() != cString::RemoveSlashAtEndW(GetCurrentFullPath())) return;
  ClearThumbnails();
  cVector3f vPos(10, 10, 0.1f);
  bool bTarget = false;
  cVector3f vTarget(0, 0, 0);
  for (const auto& [sName, pBaseEntry] : apIndex->GetRootDir()->GetEntries()) {
    auto* pEntry = static_cast<cEditorObjectIndexEntryTexture*>(pBaseEntry);
    if (pEntry->UpdateIsMaterial() != mbMaterials) continue;
    if (mFilterType != eTextureType_LastEnum && pEntry->GetTextureType() != mFilterType) continue;
    auto* pThumb = new cEdTextureBrowserThumbnail(this, pEntry, mpThumbFrame);
    mvThumbnails.push_back(pThumb);
    pThumb->SetPosition(vPos);
    if (pEntry->GetFullPath() == *mpCallerFile) {
      bTarget = true;
      vTarget = vPos;
      SetSelectedThumbnail(pThumb);
    }
    vPos.x += kGridStep;
    if (vPos.x + kFrameHeight > kGridWidth) {
      vPos.x = 10;
      vPos.y += kGridStep;
    }
  }
  mpThumbFrame->ScrollToPosition(bTarget ? cVector2f(vTarget.x, vTarget.y) : cVector2f(0, 0));
}

void cEdPopUpTextureBrowser::ClearThumbnails() {
  mpSelected = nullptr;
  for (cEdTextureBrowserThumbnail* pThumb : mvThumbnails) delete pThumb;
  mvThumbnails.clear();
}

void cEdPopUpTextureBrowser::SetSelectedThumbnail(cEdTextureBrowserThumbnail* apThumbnail) {
  if (apThumbnail == mpSelected) return;
  if (mpSelected) mpSelected->SetSelected(false);
  mpSelected = apThumbnail;
  if (mpSelected) {
    mpSelected->SetSelected(true);
    *mpCallerFile = mpSelected->GetEntry()->GetFullPath();
  } else {
    mpCallerFile->clear();
  }
  if (mpFileNameBox) mpFileNameBox->SetText(cString::GetFileNameW(*mpCallerFile));
}

void cEdPopUpTextureBrowser::Close(bool abOK) {
  if (mpCallback && mpCallbackObject) mpCallback(mpCallbackObject, nullptr, cGuiMessageData(abOK ? 1 : 0));
  SetActive(false);
}

bool cEdPopUpTextureBrowser::OnPathSelected(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pBrowser = static_cast<cEdPopUpTextureBrowser*>(apObject);
  if (pBrowser->mbFillingPathBox) return true;
  if (GoUpToFileBrowserPathBoxItem(pBrowser->mpPathBox, *pBrowser)) pBrowser->PopulateFolderList();
  return true;
}

void cEdPopUpTextureBrowser::EnterSelectedFolder() {
  const int lSelected = mpFolderList->GetSelectedItem();
  if (lSelected < 0 || mpFolderList->GetItem(lSelected) == nullptr) return;
  const tWString sName = mpFolderList->GetItem(lSelected)->GetText();
  mlLastFolderPressRow = -1;
  if (sName != u".") EnterDir(sName);
}

bool cEdPopUpTextureBrowser::OnFolderMouseDown(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pBrowser = static_cast<cEdPopUpTextureBrowser*>(apObject);
  if (aData.mlVal != eGuiMouseButton_Left || aData.mKeyPress.mlModifier != 0) return false;
  const int lRow = pBrowser->mpFolderList->GetSelectedItem();
  const uint32_t lTime = cGuiDoubleClick::PressTime(aData);
  if (lRow >= 0 && lRow == pBrowser->mlLastFolderPressRow &&
      cGuiDoubleClick::Within(pBrowser->mlLastFolderPressTime, lTime)) {
    pBrowser->EnterSelectedFolder();
    return true;
  }
  pBrowser->mlLastFolderPressRow = lRow;
  pBrowser->mlLastFolderPressTime = lTime;
  return false;
}

bool cEdPopUpTextureBrowser::OnFolderKeyPress(void* apObject, iWidget*, const cGuiMessageData& aData) {
  const eKey key = aData.mKeyPress.mKey;
  if (key != eKey_Return && key != eKey_KP_Enter) return false;
  static_cast<cEdPopUpTextureBrowser*>(apObject)->EnterSelectedFolder();
  return true;
}

bool cEdPopUpTextureBrowser::OnFrameMouseUp(void* apObject, iWidget*, const cGuiMessageData& aData) {
  if (!LeftButtonAlone(aData)) return false;
  static_cast<cEdPopUpTextureBrowser*>(apObject)->SetSelectedThumbnail(nullptr);
  return true;
}

bool cEdPopUpTextureBrowser::OnOK(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdPopUpTextureBrowser*>(apObject)->Close(true);
  return true;
}

bool cEdPopUpTextureBrowser::OnCancel(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdPopUpTextureBrowser*>(apObject)->Close(false);
  return true;
}

}  // namespace vyke
