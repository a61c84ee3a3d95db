// The world's road of opening and saving a map: the unsaved-changes check, the choice of format,
// the steps around the format's own reading and writing, and the session file beside each map.

#include <algorithm>
#include <memory>
#include <string_view>

#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdFunction.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdSessionData.h"
#include "editor/world/EdWorld.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/Crc32.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SafeFileWriter.h"
#include "engine/system/SHA1.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

namespace {

// A failed open may come from inside a window that holds the attention (a picker, a pop-up):
// the error box must not stay behind it.
void ClearAttention(iEditor* apEditor) {
  cGuiSet* pSet = apEditor ? apEditor->GetSet() : nullptr;
  while (pSet && pSet->GetAttentionStackSize() > 0) pSet->PopAttentionWidget(false);
}

constexpr int kSessionCrcPoly = 100;
constexpr int kSessionRetries = 4;

// Loads the chosen file at the next update.
class cLoadFileHelperAction : public iEdFunction {
 public:
  cLoadFileHelperAction(iEdWorld* apWorld, const tWString& asPath) : mpWorld(apWorld), msPath(asPath) {}
  void Call() override { mpWorld->SetPendingLoadPath(msPath); }

 private:
  iEdWorld* mpWorld;
  tWString msPath;
};

void LogBanner(const char* asLine, const tWString& asPath) {
  const tString sRule(153, '-');
  if (asPath.empty()) {
    Log("\n%s\n%s\n%s\n\n", sRule.c_str(), asLine, sRule.c_str());
  } else {
    Log("\n%s\n%s%s\n%s\n\n", sRule.c_str(), asLine, cSystem::WideToUtf8(asPath).c_str(), sRule.c_str());
  }
}

}  // namespace

void iEdWorldFileFormat::PostSave() {
  if (cEdObjectContainer* pMain = mpWorld ? mpWorld->GetMainObjectContainer() : nullptr) pMain->MarkSaved();
}

// ---- The unsaved-changes check ----

void iEdWorld::CheckForUnsavedChanges(iEdFunction* apFunction) {
  mpPendingOperation.reset(apFunction);
  if (IsModified()) {
    ShowUnsavedChangesPrompt();
    return;
  }
  std::unique_ptr<iEdFunction> pOperation = std::move(mpPendingOperation);
  if (pOperation) pOperation->Call();
}

void iEdWorld::AnswerUnsavedChanges(bool abSave) {
  std::unique_ptr<iEdFunction> pOperation = std::move(mpPendingOperation);
  if (abSave) {
    // The operation the user asked for goes on only over a saved map; an untitled map's save
    // goes through the Save As dialog, after which the user asks again.
    if (!SaveCurrent(false) || GetCurrentFile().empty() || IsModified()) return;
  }
  if (pOperation) pOperation->Call();
}

void iEdWorld::OpenFile(const tWString& asPath) { CheckForUnsavedChanges(new cLoadFileHelperAction(this, asPath)); }

void iEdWorld::LoadPendingFile() {
  if (msPendingLoadPath.empty()) return;
  const tWString sPath = msPendingLoadPath;
  msPendingLoadPath.clear();
  if (!Load(sPath) && mpEditor) mpEditor->Reset();
}

// ---- Load ----

bool iEdWorld::Load(const tWString& asPath) {
  LogBanner("-- Loading scene: ", asPath);
  iEdWorldFileFormat* pFormat = FindFileFormat(asPath, true);
  // A failed open always leaves an empty map.
  if (mpEditor) {
    mpEditor->Reset();
  } else {
    OnReset();
  }

  if (!cSystem::FileExists(asPath)) {
    Error("File %s does not exist\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  if (pFormat == nullptr) {
    Error("Couldn't find matching format for file %s\n", cSystem::WideToUtf8(asPath).c_str());
    ClearAttention(mpEditor);
    ShowMessage("Error", u"Couldn't find matching format for file " + asPath);
    return false;
  }

  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  if (pEngine && pEngine->GetResources()) {
    // The map's folder is searched while the map is open; one that was no resource folder
    // before leaves the search again at the next reset, so that another map's bare names
    // never find this map's copies.
    cResources* pResources = pEngine->GetResources();
    const tWString sFolder = cString::GetFilePathW(asPath);
    const auto& lstDirs = pResources->GetResourceDirs();
    const bool bKnown = std::any_of(lstDirs.begin(), lstDirs.end(),
                                    [&](const cResourceDirectory& aDir) { return aDir.msPath == sFolder; });
    pResources->AddResourceDir(sFolder, false, "*.*");
    if (!bKnown) msMapResourceDir = sFolder;
  }

  SetLoading(true);
  SetCurrentFile(asPath);
  if (iEdSessionData* pSession = GetSessionData()) {
    cXmlDocumentTiny doc("Session");
    // A map without a session file starts fresh, and so does one whose file does not parse, which
    // the log tells.
    const tWString sSessionFile = GetSessionFilePath(asPath);
    if (cSystem::FileExists(sSessionFile)) doc.CreateFromFile(sSessionFile);
    pSession->Load(&doc);
  }

  const bool bLoaded = pFormat->Load(asPath);
  const tWString sNotice = pFormat->TakeLoadNotice();
  if (!sNotice.empty()) ShowMessage("Warning", sNotice);
  cEdObjectContainer* pMain = GetMainObjectContainer();
  if (bLoaded) {
    FinishAllObjects(true);
    pFormat->StoreFileDates();
    SetLastFolder(cString::GetFilePathW(asPath));
    if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldLoad);
    LogBanner("-- Done loading scene", u"");
  } else {
    ClearAttention(mpEditor);
    ShowMessage("Error", u"Error loading file, resetting (Check log for details)");
    LogBanner("-- Error loading scene", u"");
    if (pMain) {
      cEdObjectIterator it;
      pMain->GetObjectIterator(it, false);
      while (it.HasNext()) it.Next()->DropData();
    }
  }

  if (pMain) {
    if (pMain->GetDefaultPool()) pMain->GetDefaultPool()->Reset();
    if (pMain->GetRedirectionsPool()) pMain->GetRedirectionsPool()->Reset();
  }
  SetLoading(false);
  return bLoaded;
}

// ---- Save ----

bool iEdWorld::SaveCurrent(bool abExitAfterSave) {
  if (GetCurrentFile().empty()) {
    ShowSaveAsDialog(abExitAfterSave);
    return true;
  }
  const bool bSaved = Save(GetCurrentFile());
  if (bSaved) {
    if (abExitAfterSave && mpEditor) mpEditor->Exit();
  } else {
    ShowSaveRetryPrompt(tWString(), abExitAfterSave);
  }
  return bSaved;
}

bool iEdWorld::SaveAs(const tWString& asPath) {
  mbSaveAsExitAfterSave = false;
  if (iEdWorldFileFormat* pFormat = FindFileFormat(asPath, false)) pFormat->ClearSharedState();
  const bool bSaved = Save(asPath);
  if (!bSaved) ShowSaveRetryPrompt(asPath, false);
  return bSaved;
}

bool iEdWorld::Save(const tWString& asPath) {
  iEdWorldFileFormat* pFormat = FindFileFormat(asPath, false);
  if (pFormat == nullptr) return false;
  if (!pFormat->Save(asPath)) return false;

  SetCurrentFile(asPath);
  pFormat->PostSave();
  SetLastFolder(cString::GetFilePathW(asPath));
  if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldSave);
  // A world that shows something of its parameters beside the saved file hears of the save here.
  OnWorldParamsChange();
  if (iEdSessionData* pSession = GetSessionData()) {
    cXmlDocumentTiny doc("Session");
    doc.SetAttributeString("File", cSystem::WideToUtf8(asPath));
    doc.SetPath(GetSessionFilePath(asPath));
    pSession->Save(&doc);
    // A session that could not be written costs only the layout; the map itself is saved.
    SaveDocumentChecked(&doc, kSessionCrcPoly, kSessionRetries);
  }
  return true;
}

bool iEdWorld::SaveDocumentChecked(iXmlDocument* apDoc, int alCRCPoly, int alRetries) {
  if (apDoc == nullptr || alRetries < 0) return false;
  const tString sPath = cSystem::WideToUtf8(apDoc->GetPath());
  cXmlWriter text;
  apDoc->WriteXml(text, 0);
  const std::string_view sText = text.GetText();
  const cCrc32& crc = cCrc32::ForThread(static_cast<uint32_t>(alCRCPoly));

  // The checked "_test" file is moved over the target in one rename rather than copied onto it,
  // so a crash mid-way never leaves the session file half written; a writer that did not move
  // its file removes it, so no stale "_test" file is left beside the sessions.
  cSafeFileWriter file(apDoc->GetPath());
  for (int lAttempt = 0; lAttempt <= alRetries; ++lAttempt) {
    uint32_t lWrittenCrc = 0;
    if (file.Write(sText.data(), sText.size(), &crc, &lWrittenCrc) && file.Check(sText.size(), crc, lWrittenCrc)) {
      if (file.Commit()) return true;
      Log("%s\n", file.GetError().c_str());
      Error("Could not save file %s - Error in duplication\n", sPath.c_str());
      return false;
    }
    Log("%s\n", file.GetError().c_str());
    Error("Could not save file %s - CRC failed%s\n", sPath.c_str(), lAttempt < alRetries ? ", retrying" : "");
  }
  return false;
}

tWString iEdWorld::GetSessionFilePath(const tWString& asPath) const {
  cEdDirectoryHandler* pDirs = mpEditor ? mpEditor->GetDirectoryHandler() : nullptr;
  const tWString sFolder = pDirs ? pDirs->GetSessionDir() : tWString();
  cSHA1 sha;
  sha.Update(asPath);
  tString sDigest;
  sha.GetHexDigest(sDigest);
  return sFolder + cString::To16Char(sDigest) + u"." + cString::GetFileExtW(asPath) + u"_session";
}

// ---- Pop-ups ----

namespace {

cGuiSet* GuiSetOf(iEditor* apEditor) { return apEditor ? apEditor->GetSet() : nullptr; }

// Where the open and save pickers start: the map open now, else the folder of the last map
// opened or saved (a place name such as "Working Directory" before any). Relative paths are
// made whole, so the picker finds them from any place.
tWString DialogStartPath(const tWString& asCurrentFile, const tWString& asLastFolder) {
  if (!asCurrentFile.empty()) return cSystem::GetFullFilePath(asCurrentFile);
  if (!asLastFolder.empty() && cSystem::FolderExists(asLastFolder))
    return cString::AddSlashAtEndW(cSystem::GetFullFilePath(asLastFolder), u'/');
  return asLastFolder;
}

}  // namespace

void iEdWorld::Open() { ShowOpenDialog(); }

void iEdWorld::ShowOpenDialog() {
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pWindows == nullptr || GuiSetOf(mpEditor) == nullptr) {
    Log("Open: no file picker without the editor's GUI\n");
    return;
  }
  // Every format the world reads, then every file (a map may carry another extension).
  tWStringVec vExtensions;
  for (const auto& pFormat : mvFileFormats) {
    const tWString sExt = pFormat->GetExtension().empty() ? tWString() : u"*." + pFormat->GetExtension();
    if (!sExt.empty() && std::find(vExtensions.begin(), vExtensions.end(), sExt) == vExtensions.end())
      vExtensions.push_back(sExt);
  }
  if (vExtensions.empty()) vExtensions.push_back(u"*." + msDefaultExt);
  mvOpenDialogResult.clear();
  cGuiPopUpFilePicker* pPicker =
      pWindows->CreateLoadFilePicker(mvOpenDialogResult, DialogStartPath(msCurrentFile, msLastFolder), this,
                                     &iEdWorld::OpenDialogClosed, GetName(), vExtensions);
  if (pPicker) pPicker->AddCategory(u"All files", u"*.*");
}

bool iEdWorld::OpenDialogClosed(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWorld = static_cast<iEdWorld*>(apObject);
  if (aData.mlVal == 1 && !pWorld->mvOpenDialogResult.empty()) pWorld->OpenFile(pWorld->mvOpenDialogResult.front());
  return true;
}

void iEdWorld::ShowSaveAsDialog(bool abExitAfterSave) {
  mbSaveAsExitAfterSave = abExitAfterSave;
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pWindows == nullptr || GuiSetOf(mpEditor) == nullptr) {
    Log("Save As: no file picker without the editor's GUI\n");
    return;
  }
  iEdWorldFileFormat* pFirst = GetFirstFileFormat();
  const tWString sExt = pFirst && !pFirst->GetExtension().empty() ? pFirst->GetExtension() : msDefaultExt;
  msSaveDialogResult = msCurrentFile;
  cGuiPopUpFilePicker* pPicker = pWindows->CreateSaveFilePicker(
      msSaveDialogResult, DialogStartPath(msCurrentFile, msLastFolder), this, &iEdWorld::SaveAsDialogClosed,
      GetName(), u"*." + sExt);
  // A name typed with the extension of another format is saved in that format; one without an
  // extension gets the first format's.
  for (const auto& pFormat : mvFileFormats) {
    const tWString sOther = pFormat->GetExtension();
    if (pPicker && !sOther.empty() && sOther != sExt) pPicker->AddCategoryFilter(0, u"*." + sOther);
  }
}

bool iEdWorld::SaveAsDialogClosed(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWorld = static_cast<iEdWorld*>(apObject);
  if (aData.mlVal == 1 && !pWorld->msSaveDialogResult.empty()) pWorld->SaveAs(pWorld->msSaveDialogResult);
  pWorld->mbSaveAsExitAfterSave = false;
  return true;
}

void iEdWorld::ShowUnsavedChangesPrompt() {
  Warning("There are unsaved changes, do you want to save them?\n");
  if (cGuiSet* pSet = GuiSetOf(mpEditor)) {
    pSet->CreatePopUpMessageBox(u"Warning", u"There are unsaved changes, do you want to save them?", u"Yes", u"No",
                                this, &iEdWorld::UnsavedChangesAnswered);
  }
}

bool iEdWorld::UnsavedChangesAnswered(void* apObject, iWidget*, const cGuiMessageData& aData) {
  static_cast<iEdWorld*>(apObject)->AnswerUnsavedChanges(aData.mlVal == 0);
  return true;
}

void iEdWorld::ShowMessage(const tString& asCaption, const tWString& asText) {
  Log("%s: %s\n", asCaption.c_str(), cSystem::WideToUtf8(asText).c_str());
  if (cGuiSet* pSet = GuiSetOf(mpEditor)) {
    pSet->CreatePopUpMessageBox(cString::To16Char(asCaption), asText, u"OK", u"", nullptr, nullptr);
  }
}

void iEdWorld::ShowSaveRetryPrompt(const tWString& asPath, bool abExitAfterSave) {
  Log("Error: Could not save file. Retry?\n");
  msRetryPath = asPath;
  mbRetryExitAfterSave = abExitAfterSave;
  if (cGuiSet* pSet = GuiSetOf(mpEditor)) {
    pSet->CreatePopUpMessageBox(u"Error", u"Could not save file. Retry?", u"OK", u"Cancel", this,
                                &iEdWorld::SaveRetryAnswered);
  }
}

bool iEdWorld::SaveRetryAnswered(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWorld = static_cast<iEdWorld*>(apObject);
  if (aData.mlVal != 0) return true;
  if (pWorld->msRetryPath.empty()) {
    pWorld->SaveCurrent(pWorld->mbRetryExitAfterSave);
  } else {
    pWorld->SaveAs(tWString(pWorld->msRetryPath));
  }
  return true;
}

}  // namespace vyke
