/*
 * Reaches the map's version control for the lower toolbar by looking up the handler, the map and
 * the working copy anew on each call. A status request stores the toolbar's answer function, names
 * the track files and starts the check; OnStatusDone later passes the result to that function.
 */
#include "app/MapwrightToolbarSync.h"

#include "editor/framework/Editor.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/map/EdWindowSync.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

cVykeMapFileFormatSplit* SplitFormatOf(iEditor* apEditor) {
  auto* pMap = dynamic_cast<cVykeMap*>(apEditor ? apEditor->GetWorld() : nullptr);
  // Null if the editor is missing, its world is no cVykeMap or its "Split" format is of another
  // type.
  return pMap ? dynamic_cast<cVykeMapFileFormatSplit*>(pMap->GetFileFormat("Split")) : nullptr;
}

cEdSVNWorkingCopy* WorkingCopyOf(iEditor* apEditor) {
  cVykeMapFileFormatSplit* pFormat = SplitFormatOf(apEditor);
  return pFormat ? pFormat->GetWorkingCopy() : nullptr;
}

}  // namespace

cMapwrightToolbarSync::~cMapwrightToolbarSync() {
  // CheckStatus was given a raw pointer to this object, so it is withdrawn before the object goes.
  // The handler is found through the editor, which must still exist here.
  if (cEdSVNHandler* pHandler = mpEditor ? mpEditor->GetSVNHandler() : nullptr) pHandler->ForgetListener(this);
}

bool cMapwrightToolbarSync::IsInitialised() const {
  cEdSVNHandler* pHandler = mpEditor ? mpEditor->GetSVNHandler() : nullptr;
  return pHandler && pHandler->IsInitialised();
}

iEdPopUp* cMapwrightToolbarSync::OpenSyncWindow(bool abBackup, int alMode) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor ? mpEditor->GetWorld() : nullptr);
  return pMap ? pMap->OpenSyncWindow(abBackup, alMode) : nullptr;
}

bool cMapwrightToolbarSync::RequestStatus(std::function<void(bool, bool)> aAnswer) {
  cEdSVNWorkingCopy* pWorkingCopy = WorkingCopyOf(mpEditor);
  // False means that no check was started and the answer will not be called.
  if (pWorkingCopy == nullptr) return false;
  // Stored before the check starts, so it is in place whenever the callback comes. There is room
  // for one answer: a later request replaces it.
  mAnswer = std::move(aAnswer);
  // The status covers the map's track files, as the sync's own does.
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  const tWString sMain = pMap ? pMap->GetCurrentFile() : tWString();
  if (!sMain.empty())
    for (const auto& pTrack : SplitFormatOf(mpEditor)->GetTracks())
      pWorkingCopy->AddTrackedFile(cString::GetFileNameW(pTrack->MakeFilePath(sMain)));
  pWorkingCopy->CheckStatus({this, &cMapwrightToolbarSync::OnStatusDone});
  return true;
}

void cMapwrightToolbarSync::OnStatusDone(void* apObject, iEdSVNCommand* apCommand, int alState) {
  (void)apCommand, (void)alState;
  auto* pThis = static_cast<cMapwrightToolbarSync*>(apObject);
  // The working copy's own listener ran first, so its lists hold the new status.
  cEdSVNWorkingCopy* pWorkingCopy = WorkingCopyOf(pThis->mpEditor);
  if (pWorkingCopy && pThis->mAnswer) pThis->mAnswer(pWorkingCopy->NeedsUpdate(), pWorkingCopy->HasFilesToCommit());
}

}  // namespace vyke
