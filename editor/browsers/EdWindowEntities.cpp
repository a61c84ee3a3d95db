/*
 * Supplies the entity side of the object browser: the index of "ent" files, the hidden preview
 * made from a picked file, and the data a new object is created from. The base window asks for the
 * index after its layout exists, and the entries carry the loader taken from the mode's type.
 * SetUpCreationData later reads the selected entry back and copies its name and file into the
 * object data.
 */
#include "editor/browsers/EdWindowEntities.h"

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/framework/EdVar.h"
#include "editor/world/EdEntityLoader.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdUserObject.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/String.h"

namespace vyke {

iEntity3D* cEdObjectBrowserEntryEntity::CreateEntity(cWorld* apWorld) {
  if (mpLoader == nullptr || apWorld == nullptr || mpFile == nullptr) return nullptr;
  iEntity3D* pEntity = mpLoader->LoadEntity("", cString::To8Char(mpFile->GetFullPath()), apWorld, false, false,
                                            false, false, false, false, true, false);
  if (pEntity == nullptr) return nullptr;
  pEntity->SetActive(false);
  if (auto* pMesh = dynamic_cast<cMeshEntity*>(pEntity)) pMesh->SetVisible(false);
  return pEntity;
}

cEdWindowEntities::cEdWindowEntities(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs)
    : cEdWindowObjectBrowser(apMode, avRootDirs) {
  SetRotationChanged();
}

iEdObjectBrowserIndex* cEdWindowEntities::CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) {
  // With a type other than cTypeRootEntity the loader is null: the index is still made, but
  // CreateEntity then returns null, so no preview appears.
  auto* pType = dynamic_cast<cTypeRootEntity*>(GetCreatorMode()->GetType());
  return new iEdObjectBrowserIndex(apEditor, u"Entities", u"ent", avRootDirs,
                                   new cObjectBrowserEntryEntityCreator(pType ? pType->GetLoader() : nullptr));
}

void cEdWindowEntities::OnCreateLayout() {
  cEdWindowObjectBrowser::OnCreateLayout();
  // The browser already reaches the bottom of the screen, which holds the blocks below it too.
  cEdWidgetThumbnailList* pList = GetThumbnailList();
  // The base layout must have run, since it makes the list. A list at y 235 and 310 high puts the
  // first block at y 550.
  cVector3f vPos(pList->GetPosition().x, pList->GetPosition().y + pList->GetSize().y + 5, 0.1f);
  AddPlacementControls(vPos);
}

bool cEdWindowEntities::SetUpCreationData(iEdObjectData* apData) {
  iEdObjectBrowserEntry* pEntry = GetSelectedIndexEntry();
  // The refusal comes before the first write, so apData is untouched when this returns false.
  if (pEntry == nullptr || pEntry->GetFile() == nullptr) return false;
  apData->SetName(pEntry->GetEntryName());
  apData->SetString(cTypeRootEntity::kPropFile, cString::To8Char(pEntry->GetFile()->GetFullPath()));
  if (!GetCreatorMode()->GetCreateOnSurface()) apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, GetRotation());
  if (auto* pUserData = dynamic_cast<iUserObjData*>(apData)) {
    cEdClassInstance* pVars = pUserData->GetVariables();
    if (pVars && pVars->GetVarInstanceByName(u"ColorMul"))
      pVars->SetVarValue(u"ColorMul", cString::To16Char(GetColor().ToString()));
  }
  return true;
}

}  // namespace vyke
