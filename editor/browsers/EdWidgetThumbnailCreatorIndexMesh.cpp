/*
 * Turns the index entry behind a browser cell into a picture, and leaves saving and cleanup to the
 * end of the batch. BuildThumbnail notes a status change in mbStatusChanged, and OnBatchDone reads
 * and resets that flag, so a batch that changed nothing writes no cache. Both use the index's
 * lock, and each path out of BuildThumbnail after Lock must call Unlock.
 */
#include "editor/browsers/EdWidgetThumbnailCreatorIndexMesh.h"

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/Editor.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

bool cEdWidgetThumbnailCreatorIndexMesh::BuildThumbnail(cEdWidgetThumbnailItem* apItem) {
  auto* pEntry = static_cast<iEdObjectBrowserEntry*>(apItem->GetUserData());
  if (mpIndex == nullptr || pEntry == nullptr) return false;
  mpIndex->Lock();
  // An entry the background refresh released keeps its hourglass until the window rebuilds.
  if (pEntry->GetFile() == nullptr) {
    mpIndex->Unlock();
    // Returning false would make the caller replace the hourglass with the failed picture.
    return true;
  }
  const eEdObjectBrowserFileStatus status = pEntry->GetStatus();
  if (status == eEdObjectBrowserFileStatus_New || status == eEdObjectBrowserFileStatus_Outdated) pEntry->UpdateInfo();
  const eEdObjectBrowserFileStatus now = pEntry->GetStatus();
  // An entry going from Outdated to Valid sets the flag; one that was Valid already leaves it as
  // it was.
  if (now != status) mbStatusChanged = true;
  if (now == eEdObjectBrowserFileStatus_Valid) {
    const tWString sPath = pEntry->GetThumbnailPath();
    iEditor* pEditor = mpIndex->GetEditor();
    cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
    cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
    // The picture's path is added to the file searcher before the image is created from it.
    if (pResources && pResources->GetFileSearcher()) pResources->GetFileSearcher()->AddFile(sPath, true, false);
    cGui* pGui = apItem->GetList()->GetSet()->GetGui();
    apItem->SetImage(pGui->CreateGfxImage(cString::To8Char(sPath), eGuiMaterial_Alpha, cColor(1, 1, 1, 1)));
  }
  apItem->SetToolTipText(pEntry->GetEntryName());
  mpIndex->Unlock();
  return now != eEdObjectBrowserFileStatus_Failed;
}

void cEdWidgetThumbnailCreatorIndexMesh::OnBatchDone() {
  if (mpIndex == nullptr) return;
  if (mbStatusChanged) {
    mbStatusChanged = false;
    mpIndex->Lock();
    mpIndex->SaveCache();
    mpIndex->Unlock();
  }
  // This cleanup runs even when no status changed.
  if (cWorld* pWorld = mpIndex->GetMeasureWorld()) pWorld->DestroyAllEntities(0);
  iEditor* pEditor = mpIndex->GetEditor();
  if (cEdThumbnailBuilder* pBuilder = pEditor ? pEditor->GetThumbnailBuilder() : nullptr) pBuilder->CleanUp();
}

}  // namespace vyke
