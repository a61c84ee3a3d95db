#include "editor/map/EdWindowDetailMeshes.h"

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/world/EdObjectData.h"
#include "engine/system/String.h"

namespace vyke {

iEdObjectBrowserIndex* cEdWindowDetailMeshes::CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) {
  return new iEdObjectBrowserIndex(apEditor, u"DetailMeshes", u"dae", avRootDirs,
                                   new cObjectBrowserEntryDetailMeshCreator());
}

void cEdWindowDetailMeshes::OnCreateLayout() {
  cEdWindowObjectBrowser::OnCreateLayout();
  // The browser reaches the bottom of the screen, which holds the blocks below it too.
  cEdWidgetThumbnailList* pList = GetThumbnailList();
  AddPlacementControls(cVector3f(pList->GetPosition().x, pList->GetPosition().y + pList->GetSize().y + 10, 0.1f));
}

bool cEdWindowDetailMeshes::SetUpCreationData(iEdObjectData* apData) {
  iEdObjectBrowserEntry* pEntry = GetSelectedIndexEntry();
  if (apData == nullptr || pEntry == nullptr || pEntry->GetFile() == nullptr) return false;
  cEdVirtualFile* pFile = pEntry->GetFile();
  // The folders below the root, each followed by "_", then the entry's name. The mesh's own
  // "Detail_" name replaces it as soon as the mesh is applied.
  tWString sName = pFile->GetDir() ? pFile->GetDir()->GetRelativePath() : tWString();
  if (!sName.empty() && sName.back() != u'/') sName += u'/';
  for (char16_t& c : sName)
    if (c == u'/') c = u'_';
  apData->SetName(sName + pEntry->GetEntryName());
  apData->SetString(cTypeDetailMeshEntity::kPropMesh, cString::To8Char(pFile->GetFullPath()));
  apData->SetColor(cTypeDetailMeshEntity::kPropColor, GetColor());
  return true;
}

}  // namespace vyke
