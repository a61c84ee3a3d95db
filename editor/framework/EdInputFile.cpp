/*
 * Turns a text box into a file input with a browse button, a check of the chosen file and a full
 * path kept beside the stored value. Picked files and values set by code meet in SetValueString,
 * which for most types runs SetFileValue: find the name in the resource folders, put it to the
 * type's CheckFile, then keep it or clear it. The subclasses differ mainly in CheckFile,
 * extensions and extra buttons. Texture and material inputs also hold what CheckFile loaded, so
 * there the check changes state and has to run before UpdatePreview.
 */
#include "editor/framework/EdInputFile.h"

#include "editor/framework/EdLoader.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Gives null as soon as one link from the window to the resources is missing, so callers test the
// result.
cResources* EditorResources(iEdWindow* apWindow) {
  iEditor* pEditor = apWindow ? apWindow->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

tWString WorkingDir(iEdWindow* apWindow) {
  iEditor* pEditor = apWindow ? apWindow->GetEditor() : nullptr;
  return pEditor ? pEditor->GetWorkingDir() : tWString();
}

// The sibling tools are outside programs the editor only starts. One that is not installed beside
// the editor (none is, on every system) is logged by RunProgram and told to the user in a message
// box, so that the button is not seen to do nothing; the input carries on.
void RunSiblingTool(cGuiSet* apSet, const tWString& asTool, const tWString& asProgram, const tWString& asPath) {
  if (cSystem::RunProgram(asProgram, asPath, u".", false) || apSet == nullptr) return;
  apSet->CreatePopUpMessageBox(u"Error", u"The " + asTool + u" '" + asProgram +
                                             u"' is not available: it is not installed beside the editor.",
                               u"OK", u"", nullptr, nullptr);
}

}  // namespace

// ---- File ----

cEdInputFile::cEdInputFile(iEdWindow* apWindow, const tWString& asCategory, iWidget* apParent)
    : cEdInputString(apWindow, apParent), msCategory(asCategory) {
  if (GetSet()) {
    mpBrowseButton = GetSet()->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20), u"...", mpWidgetArea);
    mpBrowseButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdInputFile::OnBrowseButton);
  }
  msStartFolder = cString::GetFilePathW(WorkingDir(apWindow));
  SetStartFolder(WorkingDir(apWindow));
}

void cEdInputFile::SetStartFolder(const tWString& asPath) {
  tWString sFolder = cString::GetFilePathW(asPath);
  // A folder that is not on disk is replaced by the working folder's, which is not checked in
  // turn.
  if (!cSystem::FolderExists(sFolder)) sFolder = cString::GetFilePathW(WorkingDir(mpWindow));
  msStartFolder = sFolder;
}

// The plain input asks only whether the file exists; the types further down replace this with a
// trial load.
bool cEdInputFile::CheckFile(const tWString& asFullPath) { return cSystem::FileExists(asFullPath); }

cEdInputFile::~cEdInputFile() {
  // The browser would write into this input's string and call it back.
  if (mpOpenBrowser) mpOpenBrowser->DetachCaller();
}

// Links one browser at a time. A different one still linked is detached first, so that it no
// longer writes into this input; passing null detaches the current one and leaves none.
void cEdInputFile::SetOpenBrowser(iEdInputBrowser* apBrowser) {
  if (mpOpenBrowser && mpOpenBrowser != apBrowser) mpOpenBrowser->DetachCaller();
  mpOpenBrowser = apBrowser;
}

// Takes over the browser it is given: without a window handler to pass it on to, it is deleted
// here, so the caller must not use it afterwards.
void cEdInputFile::ShowBrowser(iEdPopUp* apBrowser) {
  iEditor* pEditor = mpWindow ? mpWindow->GetEditor() : nullptr;
  cEdWindowHandler* pHandler = pEditor ? pEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) {
    delete apBrowser;
    return;
  }
  pHandler->AddPopUp(apBrowser, true, true);
}

void cEdInputFile::Browse() { OpenFilePicker(); }

// Without a browser maker the plain file picker serves. With one, a press while a browser is still
// linked does nothing, which keeps a second one from opening for the same input.
void cEdInputTexture::Browse() {
  if (mpBrowserMaker == nullptr) {
    OpenFilePicker();
  } else if (GetOpenBrowser() == nullptr) {
    ShowBrowser(mpBrowserMaker(this));
  }
}

void cEdInputSound::Browse() {
  if (mpBrowserMaker == nullptr) {
    OpenFilePicker();
  } else if (GetOpenBrowser() == nullptr) {
    ShowBrowser(mpBrowserMaker(this));
  }
}

void cEdInputFile::OpenFilePicker() {
  iEditor* pEditor = mpWindow ? mpWindow->GetEditor() : nullptr;
  cEdWindowHandler* pHandler = pEditor ? pEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return;
  // The picker gets mvPickedFiles for its result, and OnFilePicked reads it from there. It starts
  // from the current file, or from the start folder while no file is set.
  pHandler->CreateLoadFilePicker(mvPickedFiles, msFullPath.empty() ? msStartFolder : msFullPath, this,
                                 &cEdInputFile::OnFilePicked, msCategory, mvFilters);
}

bool cEdInputFile::OnBrowseButton(void* apObject, iWidget*, const cGuiMessageData&) {
  cEdInputFile* pInput = static_cast<cEdInputFile*>(apObject);
  // Emptied so that a file left from an earlier pick is not taken for the new one.
  pInput->mvPickedFiles.clear();
  pInput->Browse();
  return true;
}

bool cEdInputFile::OnFilePicked(void* apObject, iWidget*, const cGuiMessageData& aData) {
  // A message value other than 1 leaves the input as it was.
  if (aData.mlVal != 1) return true;
  cEdInputFile* pInput = static_cast<cEdInputFile*>(apObject);
  if (!pInput->mvPickedFiles.empty()) pInput->msPickedFile = pInput->mvPickedFiles.front();
  pInput->msFullPath = pInput->msPickedFile;
  // A browser gives the file's place on this machine; one the resources find is named as every
  // stored file is, relative to the working folder, so a map saved with it opens elsewhere too.
  iEditor* pEditor = pInput->mpWindow ? pInput->mpWindow->GetEditor() : nullptr;
  const tWString sValue = pEditor ? pEditor->GetRelativePath(pInput->msPickedFile) : pInput->msPickedFile;
  // A picked file is checked even where checking is switched off, and it counts as the user's
  // entry so that a refusal is logged. The input's own check setting is put back once the value is
  // through.
  const bool bCheck = pInput->mbCheckFile;
  pInput->mbCheckFile = true;
  pInput->mbUserEntry = true;
  pInput->SetValueString(sValue, true, true, false);
  pInput->mbUserEntry = false;
  pInput->mbCheckFile = bCheck;
  return true;
}

void cEdInputFile::UpdateValueFromWidget() {
  // Raised around the base call so that a refusal during it reaches the log; values set by code
  // are refused without a message.
  mbUserEntry = true;
  cEdInputString::UpdateValueFromWidget();
  mbUserEntry = false;
}

void cEdInputFile::LogRefused(const tWString& asValue, const char* asReason) const {
  // Emptying the box is a normal entry, so an empty value is not reported.
  if (!mbUserEntry || asValue.empty()) return;
  Error("File '%s' not taken: %s\n", cSystem::WideToUtf8(asValue).c_str(), asReason);
}

// Finds the name in the resource folders and checks the path found. A refusal empties both value
// and path and forces the widget to update, so the box does not go on showing the refused name;
// the callback, if asked for, still goes out, with the empty value. An empty name skips the search
// but is still put to CheckFile, which is how texture and material inputs let go of what they
// hold. With checking off the name is kept even if no path was found.
void cEdInputFile::SetFileValue(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                                bool abSkipChecks) {
  cResources* pResources = EditorResources(mpWindow);
  cFileSearcher* pSearcher = pResources ? pResources->GetFileSearcher() : nullptr;
  const tWString sFull = pSearcher && !asValue.empty() ? pSearcher->GetFilePath(cString::To8Char(asValue)) : tWString();
  if (!mbCheckFile || CheckFile(sFull)) {
    msValue = asValue;
    msFullPath = sFull;
  } else {
    LogRefused(asValue, sFull.empty() ? "no resource folder holds it" : "it does not load");
    msValue.clear();
    msFullPath.clear();
    abUpdateWidget = true;
  }
  iEdInput::SetValueString(msValue, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

void cEdInputFile::SetValueString(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                                  bool abSkipChecks) {
  SetFileValue(asValue, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

void cEdInputFile::UpdateWidgetFromValue() {
  // The box shows the name without its folder, while the handle's text keeps the whole value.
  if (mpTextBox) mpTextBox->SetText(cString::GetFileNameW(GetValueText()));
}

float cEdInputFile::GetDefaultWidgetWidth() {
  const cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  // Either flag is enough for the first width: 9 (horizontal, label beside) takes mfFileWidth1,
  // while 10 (vertical, label beside) takes mfFileWidth2.
  return (mlLayoutFlags & (eEdInputLayout_Horizontal | eEdInputLayout_LabelAbove)) ? defaults.mfFileWidth1
                                                                                     : defaults.mfFileWidth2;
}

void cEdInputFile::OnUpdateLayout() {
  iEdInput::OnUpdateLayout();
  if (mpTextBox == nullptr || mpBrowseButton == nullptr) return;
  const float fArea = mpWidgetArea->GetSize().x;
  const float fButton = mpBrowseButton->GetSize().x;
  // The box takes the whole area, the button goes to its right end, and the box then gives up the
  // button's width plus a gap of 5. With an area of 200, a button of 20 and the box at 0, the
  // button lands at 180 and the box ends up 175 wide.
  mpTextBox->SetSize(cVector2f(fArea, mpTextBox->GetSize().y));
  const cVector3f& vBox = mpTextBox->GetLocalPosition();
  mpBrowseButton->SetPosition(cVector3f(vBox.x + fArea - fButton, vBox.y, vBox.z));
  mpTextBox->SetSize(cVector2f(fArea - (fButton + 5), mpTextBox->GetSize().y));
}

// Fits both buttons inside the box's present width, so the box must have been sized just before; a
// second call without that would shrink it again. Both are taken to be as wide as the browse
// button. For a box at 0 that is 200 wide and buttons of 20, fX is 200 - 44 = 156: the box shrinks
// to 154, browse sits at 156 and edit at 178.
void cEdInputFile::LayoutEditButton(cWidgetButton* apEditButton) {
  if (mpTextBox == nullptr || mpBrowseButton == nullptr || apEditButton == nullptr) return;
  const float fButton = mpBrowseButton->GetSize().x;
  const cVector3f vBox = mpTextBox->GetLocalPosition();
  const float fRight = vBox.x + mpTextBox->GetSize().x;
  const float fX = fRight - 2 * (fButton + 2);
  mpTextBox->SetSize(cVector2f(fX - vBox.x - 2, mpTextBox->GetSize().y));
  mpBrowseButton->SetPosition(cVector3f(fX, vBox.y, vBox.z));
  apEditButton->SetPosition(cVector3f(fX + fButton + 2, vBox.y, vBox.z));
}

// ---- Model, entity, particle system ----

cEdInputModel::cEdInputModel(iEdWindow* apWindow, bool abAnimations, iWidget* apParent)
    : cEdInputFile(apWindow, abAnimations ? u"Animations" : u"Models", apParent) {
  if (abAnimations) {
    AddExtension(u"dae_anim");
    AddExtension(u"fbx");
  } else {
    AddExtension(u"dae");
  }
}

// Animation files go through the same mesh load as models do.
bool cEdInputModel::CheckFile(const tWString& asFullPath) { return cEdLoader::LoadMesh(cString::To8Char(asFullPath)); }

cEdInputEntity::cEdInputEntity(iEdWindow* apWindow, iWidget* apParent)
    : cEdInputFile(apWindow, u"Entities", apParent) {
  AddExtension(u"ent");
  if (GetSet()) {
    mpEditButton = GetSet()->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20), u"+", mpWidgetArea);
    mpEditButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdInputEntity::OnEditButton);
  }
}

bool cEdInputEntity::CheckFile(const tWString& asFullPath) {
  return cEdLoader::LoadEntityMesh(cString::To8Char(asFullPath));
}

void cEdInputEntity::OnUpdateLayout() {
  cEdInputFile::OnUpdateLayout();
  // Has to follow the base layout, which resets the box's width that the button positions are
  // measured from.
  LayoutEditButton(mpEditButton);
}

bool cEdInputEntity::OnEditButton(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pInput = static_cast<cEdInputEntity*>(apObject);
  // The tool is handed the full path, which is empty while no file has been found for the value.
  RunSiblingTool(pInput->GetSet(), u"model editor", u"./Shapewright.exe", pInput->GetFullPath());
  return true;
}

cEdInputParticleSystem::cEdInputParticleSystem(iEdWindow* apWindow, iWidget* apParent)
    : cEdInputFile(apWindow, u"Particle Systems", apParent) {
  AddExtension(u"ps");
}

bool cEdInputParticleSystem::CheckFile(const tWString& asFullPath) {
  return cEdLoader::LoadParticleSystem(cString::To8Char(asFullPath));
}

// ---- Sound ----

cEdInputSound::cEdInputSound(iEdWindow* apWindow, iWidget* apParent) : cEdInputFile(apWindow, u"Sounds", apParent) {}

bool cEdInputSound::CheckFile(const tWString& asFullPath) { return cEdLoader::LoadSound(cString::To8Char(asFullPath)); }

// Sorts the value by its extension, without regard to case. "door.SNT" goes the usual file way;
// "door.wav" is refused and the former value stays, with no callback; "door_open" has no extension
// and is taken as a sound event name. Such a name is checked as it stands, without a search of the
// resource folders, and serves as both value and full path. An event name that fails the check
// leaves the input empty.
void cEdInputSound::SetValueString(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                                   bool abSkipChecks) {
  const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(asValue));
  if (sExt == u"snt") {
    SetFileValue(asValue, abGenerateCallback, abUpdateWidget, abSkipChecks);
    return;
  }
  if (!sExt.empty()) {
    LogRefused(asValue, "only sound entity files (.snt) and sound event names are taken");
    return;
  }
  tWString sText;
  if (!GetCheckFile() || CheckFile(asValue)) {
    sText = asValue;
    msPickedFile = asValue;
    abUpdateWidget = true;
  } else {
    LogRefused(asValue, "no sound event has that name");
  }
  SetValueText(sText);
  SetFullPath(sText);
  iEdInput::SetValueString(sText, abGenerateCallback, abUpdateWidget, abSkipChecks);
}

// ---- Texture ----

cEdInputTexture::cEdInputTexture(iEdWindow* apWindow, int alType, iWidget* apParent)
    : cEdInputFile(apWindow, u"Textures", apParent), mlType(alType) {}

cEdInputTexture::~cEdInputTexture() {
  // The graphic shows the texture, so it goes before the texture is given back.
  DestroyPreviewGfx();
  ReleaseTexture();
}

void cEdInputTexture::DestroyPreviewGfx() {
  if (mpPreviewGfx == nullptr) return;
  // The image may be gone already with its set; the graphic belongs to the GUI module.
  if (mpPreviewImage && GetSet() && !GetSet()->IsDestroyingAll() && GetSet()->IsValidWidget(mpPreviewImage) &&
      mpPreviewImage->GetImage() == mpPreviewGfx) {
    mpPreviewImage->SetImage(nullptr);
  }
  // The GUI is asked first because it may have destroyed the graphic already.
  if (mpPreviewGui && mpPreviewGui->IsGfxLive(mpPreviewGfx)) mpPreviewGui->DestroyGfx(mpPreviewGfx);
  mpPreviewGfx = nullptr;
}

// Gives back this input's use of the texture and clears the pointer, so a repeated call does
// nothing.
void cEdInputTexture::ReleaseTexture() {
  cResources* pResources = EditorResources(mpWindow);
  if (mpTexture && pResources) pResources->GetTextureManager()->Destroy(mpTexture);
  mpTexture = nullptr;
}

// More than a test: the former texture is dropped before the new one is loaded, and the result is
// kept in mpTexture. mpPreviewTexture only borrows that pointer, and is set only once SetupPreview
// has made the image, so SetupPreview has to come before the value for the picture to appear.
bool cEdInputTexture::CheckFile(const tWString& asFullPath) {
  ReleaseTexture();
  mpPreviewTexture = nullptr;
  if (!cEdLoader::LoadTexture(cString::To8Char(asFullPath), mlType, &mpTexture, false, "none", false)) return false;
  if (mpPreviewImage) mpPreviewTexture = mpTexture;
  return true;
}

void cEdInputTexture::SetValueString(const tWString& asValue, bool abGenerateCallback, bool abUpdateWidget,
                                     bool abSkipChecks) {
  SetFileValue(asValue, abGenerateCallback, abUpdateWidget, abSkipChecks);
  // Comes after the check because CheckFile settles which texture the preview is to show.
  UpdatePreview();
}

// Creates the frame and image on the first call only; later calls just move and resize them. The
// image is a child of the frame and so needs no position of its own.
void cEdInputTexture::SetupPreview(const cVector3f& avPos, const cVector2f& avSize) {
  if (GetSet() == nullptr) return;
  if (mpPreviewFrame == nullptr) {
    mpPreviewFrame = GetSet()->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(0, 0), true, mpContents);
    mpPreviewFrame->SetDrawBackground(true);
    mpPreviewFrame->SetBackGroundColor(cColor(0, 0, 0, 1));
    mpPreviewImage = GetSet()->CreateWidgetImage("", cVector3f(0, 0, 0), cVector2f(0, 0), eGuiMaterial_Alpha,
                                                 false, mpPreviewFrame);
  }
  mpPreviewFrame->SetPosition(avPos);
  mpPreviewFrame->SetSize(avSize);
  mpPreviewImage->SetSize(avSize);
}

void cEdInputTexture::UpdatePreview() {
  if (mpPreviewImage == nullptr) return;
  // A graphic that already shows this texture is kept. Otherwise the old one is destroyed, and
  // without a preview texture the image stays empty.
  if (mpPreviewGfx && mpPreviewTexture && mpPreviewGfx->GetTexture(0) == mpPreviewTexture) return;
  DestroyPreviewGfx();
  mpPreviewImage->SetImage(nullptr);
  cGui* pGui = mpPreviewImage->GetGui();
  if (mpPreviewTexture && pGui) {
    mpPreviewGfx = pGui->CreateGfxTexture(mpPreviewTexture, false, eGuiMaterial_Diffuse);
    // Remembered so that DestroyPreviewGfx can still reach the GUI once the image widget is gone.
    mpPreviewGui = pGui;
    mpPreviewImage->SetImage(mpPreviewGfx);
  }
}

// ---- Material ----

cEdInputMaterial::cEdInputMaterial(iEdWindow* apWindow, iWidget* apParent) : cEdInputTexture(apWindow, 6, apParent) {
  if (GetSet()) {
    mpEditButton = GetSet()->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20), u"+", mpWidgetArea);
    mpEditButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdInputMaterial::OnEditButton);
  }
}

cEdInputMaterial::~cEdInputMaterial() { ReleaseMaterial(); }

void cEdInputMaterial::ReleaseMaterial() {
  cResources* pResources = EditorResources(mpWindow);
  if (pResources == nullptr) return;
  // The preview's extra user of the diffuse texture goes back with the material.
  if (mpHeldDiffuse) pResources->GetTextureManager()->Destroy(mpHeldDiffuse);
  mpHeldDiffuse = nullptr;
  if (mpMaterial) pResources->GetMaterialManager()->Destroy(mpMaterial);
  mpMaterial = nullptr;
}

// Lets go of the former material and preview before loading. When a preview exists, the diffuse
// texture gets a user of its own, recorded in mpHeldDiffuse so that ReleaseMaterial can give back
// exactly that one. A material without a diffuse texture is still accepted and simply has an empty
// preview.
bool cEdInputMaterial::CheckFile(const tWString& asFullPath) {
  ReleaseMaterial();
  SetPreviewTexture(nullptr);
  if (!cEdLoader::LoadMaterial(cString::To8Char(asFullPath), &mpMaterial)) return false;
  if (GetPreviewImage()) {
    iTexture* pDiffuse = mpMaterial->GetTexture(eMaterialTexture_Diffuse);
    if (pDiffuse) {
      pDiffuse->IncUserCount();
      mpHeldDiffuse = pDiffuse;
    }
    SetPreviewTexture(pDiffuse);
  }
  return true;
}

void cEdInputMaterial::OnUpdateLayout() {
  // Calls the root layout and passes over cEdInputFile's, which would set room aside for the
  // browse button. Here the box gets the whole area, and LayoutEditButton then carves the space
  // for both buttons out of it.
  iEdInput::OnUpdateLayout();
  if (mpTextBox) mpTextBox->SetSize(cVector2f(mpWidgetArea->GetSize().x, mpTextBox->GetSize().y));
  LayoutEditButton(mpEditButton);
}

bool cEdInputMaterial::OnEditButton(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pInput = static_cast<cEdInputMaterial*>(apObject);
  RunSiblingTool(pInput->GetSet(), u"material editor", u"./Tintwright.exe", pInput->GetFullPath());
  return true;
}

}  // namespace vyke
